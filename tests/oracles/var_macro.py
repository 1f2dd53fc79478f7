#!/usr/bin/python3
"""Reference results of the VAR tests (tests/script/stats/tseries/var.do).

Writes the fixture tests/script/stats/tseries/fixtures/var_macro.csv: t, y1, y2 with
y1, y2 = 100 x the log-differences of realgdp and realcons over the first 81
rows of statsmodels' macrodata (80 observations), and prints the reference
values: the VAR(2) coefficients and residual covariance, the dynamic
forecasts and their standard errors with coefficient uncertainty, and the
forecast-error variance decomposition with delta-method standard errors
(central differences of statsmodels' decomposition over the coefficients
and the distinct elements of the residual covariance).

Run: /usr/bin/python3 tests/oracles/var_macro.py
"""
import os
import warnings

import numpy as np
from statsmodels.datasets import macrodata
from statsmodels.tsa.api import VAR

warnings.simplefilter("ignore")
HERE = os.path.dirname(os.path.abspath(__file__))
FIX = os.path.join(HERE, "..", "script", "stats", "tseries", "fixtures", "var_macro.csv")

d = macrodata.load_pandas().data.iloc[:81]
y = 100 * np.diff(np.log(d[["realgdp", "realcons"]].values), axis=0)
with open(FIX, "w") as f:
    f.write("t,y1,y2\n")
    for i, (a, b) in enumerate(y, 1):
        f.write("%d,%.17g,%.17g\n" % (i, a, b))

res = VAR(y).fit(2, trend="c")
K, p, T = 2, 2, res.nobs
print("N", T)
print("params (rows: _cons L.y1 L.y2 L2.y1 L2.y2; columns y1 y2)")
print(np.array2string(res.params, precision=17, separator=" "))
print("sigma_u")
print(np.array2string(res.sigma_u, precision=17, separator=" "))
fc = res.forecast(y[-p:], 3)
cov = res.forecast_cov(3, method="auto")
print("forecast y1", " ".join("%.16g" % v for v in fc[:, 0]))
print("forecast y2", " ".join("%.16g" % v for v in fc[:, 1]))
print("se y1", " ".join("%.16g" % np.sqrt(c[0, 0]) for c in cov))
print("se y2", " ".join("%.16g" % np.sqrt(c[1, 1]) for c in cov))

# The decomposition as a function of the coefficients (equation by
# equation: L.y1 L.y2 L2.y1 L2.y2 _cons) and of vech(sigma_u).
nreg = K * p + 1
beta0 = np.concatenate([np.r_[res.params[1:, e], res.params[0, e]] for e in range(K)])
rows, cols = np.tril_indices(K)
sig0 = res.sigma_u[rows, cols]


def decomp(beta, sig, h):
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
    num = sum((ph @ P) ** 2 for ph in phis)
    mse = sum(np.diag(ph @ S @ ph.T) for ph in phis)
    return (num / mse[:, None]).ravel()


V = np.kron(res.sigma_u, np.linalg.inv(res.endog_lagged.T @ res.endog_lagged))
# the layout of V above is equation-major with regressors _cons first;
# move _cons last in each equation
perm = np.concatenate([np.r_[np.arange(1, nreg), 0] + e * nreg for e in range(K)])
V = V[np.ix_(perm, perm)]
Dm = np.zeros((K * K, len(sig0)))
for c, (i, j) in enumerate(zip(rows, cols)):
    Dm[i * K + j, c] = Dm[j * K + i, c] = 1
Dp = np.linalg.pinv(Dm)
Ssig = 2 * Dp @ np.kron(res.sigma_u, res.sigma_u) @ Dp.T / T


def jac(f, x0, eps=1e-6):
    cols_ = []
    for i in range(len(x0)):
        e = np.zeros_like(x0)
        e[i] = eps
        cols_.append((f(x0 + e) - f(x0 - e)) / (2 * eps))
    return np.array(cols_).T


for h in (1, 4):
    assert np.allclose(decomp(beta0, sig0, h), np.vstack([res.fevd(h).decomp[j][h - 1] for j in range(K)]).ravel())
for h in (1, 4):
    fe = decomp(beta0, sig0, h)
    Jb = jac(lambda b: decomp(b, sig0, h), beta0)
    Js = jac(lambda s: decomp(beta0, s, h), sig0)
    se = np.sqrt(np.abs(np.diag(Jb @ V @ Jb.T + Js @ Ssig @ Js.T)))
    print("fevd h=%d (cells j,k in row order)" % h, " ".join("%.16g" % v for v in fe))
    print("fevd se h=%d" % h, " ".join("%.13g" % v for v in se))

rn = VAR(y).fit(2, trend="n")
print("noconstant params (y1 then y2: L.y1 L.y2 L2.y1 L2.y2)", " ".join("%.16g" % v for v in rn.params.T.ravel()))
print("noconstant sigma_u", " ".join("%.16g" % v for v in rn.sigma_u.ravel()))
