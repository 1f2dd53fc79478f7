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

from var_delta import fevd_cells, fevd_delta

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

beta0 = np.concatenate([np.r_[res.params[1:, e], res.params[0, e]] for e in range(K)])
sig0 = res.sigma_u[np.tril_indices(K)]
for h in (1, 4):
    assert np.allclose(fevd_cells(beta0, sig0, K, p, h),
                       np.vstack([res.fevd(h).decomp[j][h - 1] for j in range(K)]).ravel())
    fe, se = fevd_delta(res, h)
    print("fevd h=%d (cells j,k in row order)" % h, " ".join("%.16g" % v for v in fe))
    print("fevd se h=%d" % h, " ".join("%.13g" % v for v in se))

rn = VAR(y).fit(2, trend="n")
print("noconstant params (y1 then y2: L.y1 L.y2 L2.y1 L2.y2)", " ".join("%.16g" % v for v in rn.params.T.ravel()))
print("noconstant sigma_u", " ".join("%.16g" % v for v in rn.sigma_u.ravel()))
