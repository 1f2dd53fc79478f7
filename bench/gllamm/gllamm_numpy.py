# Peer of i_xtgm_get_G in the multilevel likelihood benchmark: the logistic
# log-likelihood kernel y @ eta - sum(log1p(exp(eta))) on the same data.
import sys
import time

import numpy as np

N = int(sys.argv[1]) if len(sys.argv) > 1 else 1000000
j = np.arange(1, N + 1, dtype=float)
y = (j * 7919) % 3
eta = ((j * 7927) % 1009) / 1009 - .5
t = time.perf_counter()
G = y @ eta - np.log1p(np.exp(eta)).sum()
print("%-35s %8.3f s" % ("numpy y @ eta - log1p(exp(eta))", time.perf_counter() - t))
