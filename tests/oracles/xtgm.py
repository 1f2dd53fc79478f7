# Reference values of the mixed-model Kova built-ins' tests
# (tests/script/kova/bi_xtgm.do); run from the repository root:
# /usr/bin/python3 tests/oracles/xtgm.py > tests/oracles/xtgm.txt
import numpy as np

def out(name, v):
    print(name, repr(float(v)))

# the log-likelihood kernel y*eta - B(eta) of one component and the penalty
y = np.array([1, 0, 2.]); off = np.array([.1, .2, .3])
XB = np.array([[.5, 1], [-.5, .2], [0, .3]])
M = np.array([[1, 0], [.5, 2]]); u = np.array([1, -1.])
P = ((M @ u) ** 2).sum()
eta = XB.sum(1) + off
t = np.array([2, 3, 4.])
out("G_index1", (y * (XB[:, 0] + off)).sum() - P / 2)
out("G_poisson", (y * XB[:, 1] - np.exp(eta)).sum() - P / 2)
out("G_bernoulli", (y * XB[:, 1] - np.log1p(np.exp(eta))).sum() - P / 2)
out("G_binomial", (y * XB[:, 1] - t * np.log1p(np.exp(eta))).sum() - P / 2)
out("G_rows23", (y[1:] * XB[1:, 1] - np.exp(eta[1:])).sum() - P / 2)
out("G_empty", -P / 2)
# the random effects of level 2 given level 1 (blocks of F2 coupling the
# levels, the upper triangle of level 1's factor)
F1 = np.array([[2, 0], [1, 3], [9, 9.]]); v1 = np.array([1, 2.])
F2 = np.array([[4, 1, 2.]]); v2 = np.array([5.])
out("gamma_k1_1", 10 + F1[0:2, 0:2][0] @ v1)
out("gamma_k1_2", 20 + F1[0:2, 0:2][1] @ v1)
A = F2[:, 1:3] @ np.triu(F1[0:2, 0:2])
c = v2 - A @ v1
out("gamma_k2", 1 + (F2[:, 0:1] @ c)[0])
