#!/usr/bin/python3
"""Peers of bench/tsengines: statsmodels' Kalman filter log-likelihood per
observation on the 3-state model and data of tsengines.sh, and the numpy
delta method (central differences over statsmodels' decomposition, as in
tests/oracles/var_macro.py) for a VAR(2) of 6 equations at step 20."""
import sys
import time
import warnings

import numpy as np
from statsmodels.tsa.api import VAR
from statsmodels.tsa.statespace.kalman_filter import KalmanFilter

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
K, p, h = 6, 2, 20
t0 = time.perf_counter()
res = VAR(Y).fit(p, trend="c")
nreg = K * p + 1
beta0 = np.concatenate([np.r_[res.params[1:, e], res.params[0, e]] for e in range(K)])
rows, cols = np.tril_indices(K)
sig0 = res.sigma_u[rows, cols]


def decomp(beta, sig):
    coefs = np.zeros((p, K, K))
    for e in range(K):
        b = beta[e * nreg:(e + 1) * nreg]
        for lag in range(p):
            coefs[lag, e, :] = b[lag * K:(lag + 1) * K]
    S = np.zeros((K, K))
    S[rows, cols] = sig
    S[cols, rows] = sig
    phis = [np.eye(K)]
    for i in range(1, h):
        phis.append(sum(phis[i - 1 - j] @ coefs[j] for j in range(min(i, p))))
    P = np.linalg.cholesky(S)
    num = np.zeros((K, K))
    mse = np.zeros(K)
    out = []
    for ph in phis:
        num += (ph @ P) ** 2
        mse += np.diag(ph @ S @ ph.T)
        out.append((num / mse[:, None]).ravel())
    return np.concatenate(out)


def jac(f, x0, eps=1e-6):
    return np.array([(f(x0 + e) - f(x0 - e)) / (2 * eps) for e in np.eye(len(x0)) * eps]).T


V = np.kron(res.sigma_u, np.linalg.inv(res.endog_lagged.T @ res.endog_lagged))
Jb = jac(lambda b: decomp(b, sig0), beta0)
Js = jac(lambda s: decomp(beta0, s), sig0)
Dm = np.zeros((K * K, len(sig0)))
for c, (i, j) in enumerate(zip(rows, cols)):
    Dm[i * K + j, c] = Dm[j * K + i, c] = 1
Dp = np.linalg.pinv(Dm)
Ssig = 2 * Dp @ np.kron(res.sigma_u, res.sigma_u) @ Dp.T / res.nobs
se = np.sqrt(np.abs(np.einsum("ij,jk,ik->i", Jb, V, Jb) + np.einsum("ij,jk,ik->i", Js, Ssig, Js)))
print("numpy delta method K=6 step 20: %8.3f s" % (time.perf_counter() - t0))
