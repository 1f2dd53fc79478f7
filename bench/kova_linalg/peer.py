"""What the numpy sides of the bench/kova_linalg benchmarks share: the best
of three timings of a step, and the BLAS and LAPACK libraries the process
has loaded."""
import time


def best(f):
    t = []
    for _ in range(3):
        t0 = time.perf_counter()
        f()
        t.append(time.perf_counter() - t0)
    return min(t)


def loaded():
    return " ".join(sorted({l.split()[-1] for l in open("/proc/self/maps") if "blas" in l or "lapack" in l}))
