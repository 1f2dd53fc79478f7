#!/usr/bin/python3
"""The numpy side of the expression benchmark: the same three expressions,
vectorised, on the same doubles (NaN for missing), and the comparison with the
figures expr_eval_bench wrote as JSON.

usage: expr_eval_numpy.py DATAFILE BENCH_JSON
"""
import json
import sys
import time

import numpy as np


def best_of(reps, f):
    best = float("inf")
    for _ in range(reps):
        t0 = time.perf_counter()
        f()
        best = min(best, time.perf_counter() - t0)
    return best


def main():
    x = np.fromfile(sys.argv[1], dtype="<f8")
    n = x.size
    with open(sys.argv[2]) as f:
        runs = json.load(f)["benchmarks"]
    exprs = {
        "ln(x) + 2*x^2": lambda: np.log(x) + 2 * x ** 2,
        "cond(x>.5, sqrt(x), -x)": lambda: np.where(x > .5, np.sqrt(x), -x),
        "x > .2 & x < .4": lambda: (x > .2) & (x < .4),
    }
    ours = {}
    for r in runs:
        threads = int(r["name"].split("/")[2])
        ours[(r["label"], threads)] = (r["ns_per_obs"], r["allocs_per_pass"])
    procs = max(t for _, t in ours)
    print("%-26s %10s %10s %10s %8s %8s %10s %8s" % ("expression", "numpy", "talvo 1", "talvo %d" % procs,
                                                   "1 / np", "speedup", "target", "allocs"))
    ok = True
    with np.errstate(invalid="ignore"):
        for text, f in exprs.items():
            ns_np = best_of(5, f) * 1e9 / n
            one, a1 = ours[(text, 1)]
            many, an = ours[(text, procs)]
            speedup = one / many
            target = 0.7 * procs
            print("%-26s %10.2f %10.2f %10.2f %8.2f %8.2f %10.2f %8d" % (text, ns_np, one, many, one / ns_np, speedup,
                                                                    target, max(a1, an)))
            ok = ok and one / ns_np <= 5 and speedup >= target and max(a1, an) < 1000
    print("ns per observation; 'allocs' counts the heap allocations of a whole pass of %d observations" % n)
    print("targets met" if ok else "targets NOT met")


if __name__ == "__main__":
    main()
