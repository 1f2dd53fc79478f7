"""Peers of the smoothers benchmark: statsmodels' direct kernel density
(Epanechnikov and Gaussian, no FFT) at the 1,000 points of a and its
lowess (no robustness iterations, delta 0) on the data written by
talvo-px.   usage: smoothers_peers.py DATA.csv"""
import sys
import time

import numpy as np
from statsmodels.nonparametric.kde import KDEUnivariate
from statsmodels.nonparametric.smoothers_lowess import lowess

d = np.genfromtxt(sys.argv[1], delimiter=",", names=True)
x, y, a = d["x"], d["y"], d["a"]
a = a[~np.isnan(a)]
for name, kern in (("kde_epan", "epa"), ("kde_gauss", "gau")):
    # fit evaluates on its own grid (as many points as observations
    # unless told): 1,000 points, like the evaluation, and timed apart.
    k = KDEUnivariate(x)
    t0 = time.perf_counter()
    k.fit(kernel=kern, bw=0.3, fft=False, gridsize=1000)
    t1 = time.perf_counter()
    k.evaluate(a)
    t2 = time.perf_counter()
    print(f"statsmodels {name} fit {t1 - t0:9.3f} evaluate {t2 - t1:9.3f}")
t0 = time.perf_counter()
lowess(y, x, frac=0.05, it=0, delta=0.0)
print(f"statsmodels lowess {time.perf_counter() - t0:9.3f}")
