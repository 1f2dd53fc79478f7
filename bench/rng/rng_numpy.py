# numpy's Generator on the draws of rng_bench: 10^7 each, nanoseconds per draw.
import time

import numpy as np

n = 10_000_000
g = np.random.default_rng(12345)
cases = {
    "uniform": lambda: g.random(n),
    "normal": lambda: g.standard_normal(n),
    "rgamma(2.5,1)": lambda: g.gamma(2.5, 1.0, n),
    "rbinomial(1e6,.4)": lambda: g.binomial(1_000_000, 0.4, n),
    "rpoisson(200)": lambda: g.poisson(200.0, n),
    "rbeta(2,3)": lambda: g.beta(2.0, 3.0, n),
}
for name, f in cases.items():
    f()  # the first call also pays for the pages of its result
    t = time.perf_counter()
    f()
    print(f"numpy {name:18s} {(time.perf_counter() - t) / n * 1e9:7.1f} ns per draw")
