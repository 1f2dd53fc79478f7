#!/usr/bin/python3
"""Peers of bench/tsengines: statsmodels' Kalman filter log-likelihood per
observation on the 3-state model and data of tsengines.sh, and the numpy
delta method (central differences over statsmodels' decomposition,
tests/oracles/var_delta.py) for a VAR(2) of 6 equations at step 20."""
import os
import sys
import time
import warnings

import numpy as np
from statsmodels.tsa.api import VAR
from statsmodels.tsa.statespace.kalman_filter import KalmanFilter

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "oracles"))
from var_delta import fevd_delta  # noqa: E402

warnings.simplefilter("ignore")
N = int(sys.argv[1]) if len(sys.argv) > 1 else 1000000
n = np.arange(1, N + 1)
y = np.sin(n / 10) + np.mod(n * 7919, 1009) / 1009
kf = KalmanFilter(k_endog=1, k_states=3)
kf.bind(y[:, None])
kf["design"] = np.ones((1, 3))
kf["transition"] = np.array([[.5, .2, 0], [0, .3, .1], [0, 0, .8]])
kf["selection"] = np.eye(3)
kf["state_cov"] = .1 * np.eye(3)
kf["obs_cov"] = np.array([[.5]])
kf.initialize_known(np.zeros(3), np.eye(3))
t0 = time.perf_counter()
ll = kf.loglikeobs()
print("statsmodels loglikeobs N=%d: %8.3f s (loglik %.10f)" % (N, time.perf_counter() - t0, ll.sum()))

T = 400
t = np.arange(1, T + 1)
Y = np.column_stack([np.sin(t * k / 7) + np.mod(t * (7919 + k), 1009) / 1009 for k in range(1, 7)])
t0 = time.perf_counter()
res = VAR(Y).fit(2, trend="c")
fevd_delta(res, 20, every=True)
print("numpy delta method K=6 step 20: %8.3f s" % (time.perf_counter() - t0))
