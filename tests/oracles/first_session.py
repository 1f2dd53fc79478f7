#!/usr/bin/python3
"""Reference figures of the README's first session
(tests/script/docs/first_session.do), computed with numpy and scipy from the
orchards data as ado/data/orchards.do types it. The session writes the data
to a CSV file and reads it back, so area and harvest are float variables:
they are rounded to single precision here too.

usage: tests/oracles/first_session.py   (prints the figures to compare with
                                         first_session.out)
"""
import os
import re

import numpy as np
from scipy import stats

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
lines = open(os.path.join(ROOT, "ado", "data", "orchards.do")).read().splitlines()
start = next(i for i, l in enumerate(lines) if l.startswith("input "))
rows = [re.findall(r'"[^"]*"|\S+', l) for l in lines[start + 1:lines.index("end")]]
area = np.array([float(r[5]) for r in rows], dtype=np.float32).astype(float)
rain = np.array([float(r[8]) for r in rows])
harvest = np.array([float(r[10]) for r in rows], dtype=np.float32).astype(float)

print("summarize: variable, obs, mean, sd, min, max")
for name, x in (("harvest", harvest), ("area", area), ("rain", rain)):
    print(f"  {name:8s} {len(x)} {x.mean():.7g} {x.std(ddof=1):.7g} {x.min():.7g} {x.max():.7g}")

n, k = len(harvest), 3
X = np.column_stack([area, rain, np.ones(n)])
b = np.linalg.lstsq(X, harvest, rcond=None)[0]
e = harvest - X @ b
df = n - k
s2 = e @ e / df
se = np.sqrt(np.diag(s2 * np.linalg.inv(X.T @ X)))
r2 = 1 - e @ e / ((harvest - harvest.mean()) ** 2).sum()
f = (r2 / (k - 1)) / ((1 - r2) / df)
print(f"regress: N {n}  F({k - 1},{df}) {f:.2f}  Prob>F {stats.f.sf(f, k - 1, df):.4f}  "
      f"R2 {r2:.4f}  adj R2 {1 - (1 - r2) * (n - 1) / df:.4f}  Root MSE {np.sqrt(s2):.8g}")
tq = stats.t.ppf(0.975, df)
for name, bi, si in zip(("area", "rain", "_cons"), b, se):
    t = bi / si
    print(f"  {name:6s} {bi:.7g} {si:.7g} t {t:.2f} P {2 * stats.t.sf(abs(t), df):.3f} "
          f"[{bi - tq * si:.7g}, {bi + tq * si:.7g}]")
