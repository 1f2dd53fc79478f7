# scipy.special on the arguments of distributions_bench (one thread).
import time

import numpy as np
from scipy import special as sp

n = 1000000
u = (np.arange(n) + 0.5) / n
cases = {
    "normal": lambda: sp.ndtr(-8 + 16 * u),
    "invnormal": lambda: sp.ndtri(u),
    "ttail": lambda: sp.stdtr(10, -(-8 + 16 * u)),
    "invttail": lambda: sp.stdtrit(10, 1 - u),
    "ibeta": lambda: sp.betainc(2.5, 3.5, u),
    "chi2tail": lambda: sp.chdtrc(5, 30 * u),
    "nchi": lambda: sp.chndtr(30 * u, 4, 2.5),
}
for name, f in cases.items():
    f()
    t = time.perf_counter()
    f()
    print(f"scipy {name:10s} {(time.perf_counter() - t) / n * 1e9:9.1f} ns per call")
