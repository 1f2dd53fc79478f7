# Probit of y on x for tests/shell/level_table.sh, and the intervals at 90 and
# 80 per cent: b -/+ z se with z the normal quantile.
import numpy as np
import statsmodels.api as sm
from scipy.stats import norm

n = 20
x = np.arange(1, n + 1) / 4.0
y = np.array([1 if ((7 * i) % 5 < 2 or i > 14) else 0 for i in range(1, n + 1)])
m = sm.Probit(y, sm.add_constant(x)).fit(disp=0, tol=1e-12)
for level in (0.90, 0.80):
    z = norm.ppf(1 - (1 - level) / 2)
    print(level, m.params[1] - z * m.bse[1], m.params[1] + z * m.bse[1])
