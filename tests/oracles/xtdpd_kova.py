# Reference results of the dynamic-panel Kova built-ins on random stacked
# panels (run from the repository root: python3 tests/oracles/xtdpd_kova.py).
# Writes tests/script/kova/fixtures/xtdpd_data.do.in: kova: lines that
# define the inputs and the expected results (names ending in _x), each
# computed here with numpy products and block sums.
import numpy as np

rng = np.random.default_rng(20261218)
out = []


def lit(M):
    M = np.atleast_2d(M)
    if M.size == 0:
        return "J(%d,%d,0)" % M.shape
    return "(" + "\\".join(",".join(repr(float(x)) for x in row) for row in M) + ")"


def put(name, M):
    out.append("kova: %s = %s" % (name, lit(M)))


def ints(r, c):
    return rng.integers(-4, 5, size=(r, c)).astype(float)


def rand(r, c):
    return rng.standard_normal((r, c))


# _xtdpd_inmult3i: the four (ta, tb) forms on blocks of A (5 x 4), B (5 x 5), C (6 x 5)
A, B, C = rand(5, 4), rand(5, 5), rand(6, 5)
put("A", A); put("B", B); put("C", C)
x = C.copy(); x[1:4, 1:4] += A[1:5, 0:3].T @ B[1:5, 1:4]; put("C10_x", x)      # acc 1
x = C.copy(); x[0:2, 0:3] = A[0:2, 0:4] @ B[0:4, 0:3]; put("C00_x", x)         # acc 0
x = C.copy(); x[0:2, 0:3] = A[0:5, 0:2].T @ B[0:3, 0:5].T; put("C11_x", x)
x = C.copy(); x[2:4, 2:5] = A[2:4, 0:4] @ B[1:4, 0:4].T; put("C01_x", x)
x = C.copy(); x[0:4, 0:5] = A[0:5, 0:4].T @ B[0:5, 0:5]; put("Cend_x", x)      # ends at rows(A)

# stacked panels of 3, 0, 4 and 2 rows
h = [3, 0, 4, 2]
N = sum(h)
Z, X, e, u = rand(N, 3), rand(N, 2), rand(N, 1), rand(N, 1)
put("Z", Z); put("X", X); put("e", e); put("u", u)
put("P", np.array(h, float)[:, None])
starts = np.cumsum([0] + h[:-1])
R4s = np.zeros((3, 3)); R4g = np.zeros((3, 2)); R4z = np.zeros((3, 3))
for s, k in zip(starts, h):
    if k == 0:
        continue
    r = slice(s, s + k)
    v = e[r].T @ Z[r]
    R4s += v.T @ v
    R4g += (Z[r].T @ e[r]) @ (u[r].T @ X[r])
    R4z += (Z[r].T @ e[r]) @ (u[r].T @ Z[r])
put("R4s_x", R4s); put("R4g_x", R4g); put("R4z_x", R4z)

# _xtdpd_glsaccum3i: periods of each panel's rows (the last panel listed 3, 1)
per = [[1, 2, 3], [], [2, 3, 4, 5], [3, 1]]
Wt = rand(5, 5)
put("Wt", Wt)
PG = np.zeros((4, 3 + 4))
for i, (s, k) in enumerate(zip(starts, h)):
    PG[i, 0] = k
    PG[i, 1] = s + 1
    PG[i, 3:3 + k] = per[i]
put("PG", PG)
R = np.zeros((3, 2))
for i, (s, k) in enumerate(zip(starts, h)):
    if k == 0:
        continue
    t = np.array(per[i]) - 1
    R += Z[s:s + k].T @ Wt[np.ix_(t, t)] @ X[s:s + k]
put("RG_x", R)

# _xtdpd_mka3ji with column 2 of X: sum of Z_i'(B + B')Z_i, B = u x'
PM = np.zeros((4, 5)); PM[:, 4] = h
put("PM", PM)
A3 = np.zeros((3, 3))
for s, k in zip(starts, h):
    if k == 0:
        continue
    r = slice(s, s + k)
    Bm = u[r] @ X[r, 1:2].T
    A3 += Z[r].T @ (Bm + Bm.T) @ Z[r]
put("A3_x", A3)

# the system forms: level rows and differenced rows of 3 panels (the second
# without differenced rows, the third without level rows)
nl, nd = 5, 6
ZL1, ZD2, ZL3, ZD4 = rand(nl, 2), rand(nd, 3), rand(nl, 2), rand(nd, 2)
eL, eD, XL, XD = rand(nl, 1), rand(nd, 1), rand(nl, 2), rand(nd, 2)
for n_, m_ in [("ZL1", ZL1), ("ZD2", ZD2), ("ZL3", ZL3), ("ZD4", ZD4), ("eL", eL), ("eD", eD), ("XL", XL), ("XD", XD)]:
    put(n_, m_)
lev = [(1, 2), (3, 5), None]      # rows (first, last), 1-based
dif = [(1, 3), None, (4, 6)]
PL = np.zeros((3, 7)); PD = np.zeros((3, 3))
for i in range(3):
    if lev[i]:
        PL[i, 4] = lev[i][1] - lev[i][0] + 1; PL[i, 5:7] = lev[i]
    if dif[i]:
        PD[i, 0:2] = dif[i]; PD[i, 2] = dif[i][1] - dif[i][0] + 1
put("PL", PL); put("PD", PD)
S = 2 + 3 + 2
w = rand(S, 1)
put("w", w)


def rows(M, rr):
    return M[rr[0] - 1:rr[1]] if rr else M[0:0]


Asys = np.zeros((S, 2)); AzL = np.zeros((4, 2)); A2x = np.zeros((7, 2)); A2 = np.zeros((7, 7))
for i in range(3):
    L, D = lev[i], dif[i]
    zx = np.vstack([rows(ZL1, L).T @ rows(XL, L), rows(ZD2, D).T @ rows(XD, D),
                    rows(ZL3, L).T @ rows(XL, L) + rows(ZD4, D).T @ rows(XD, D)])
    ze = np.vstack([rows(ZL1, L).T @ rows(eL, L), rows(ZD2, D).T @ rows(eD, D),
                    rows(ZL3, L).T @ rows(eL, L) + rows(ZD4, D).T @ rows(eD, D)])
    Asys += (ze.T @ w)[0, 0] * zx + ze @ (w.T @ zx)
    # zL0i: blocks ZL1 (level only) and a shared block, ZL3 on level rows and ZD4 on differenced rows
    zx2 = np.vstack([rows(ZL1, L).T @ rows(XL, L), rows(ZL3, L).T @ rows(XL, L) + rows(ZD4, D).T @ rows(XD, D)])
    ze2 = np.vstack([rows(ZL1, L).T @ rows(eL, L), rows(ZL3, L).T @ rows(eL, L) + rows(ZD4, D).T @ rows(eD, D)])
    AzL += (ze2.T @ w[0:4])[0, 0] * zx2 + ze2 @ (w[0:4].T @ zx2)
    zrow = np.hstack([rows(eL, L).T @ rows(ZL1, L), rows(eD, D).T @ rows(ZD2, D),
                      rows(eL, L).T @ rows(ZL3, L) + rows(eD, D).T @ rows(ZD4, D)])
    A2x += zrow.T @ (rows(eL, L).T @ rows(XL, L))
    A2 += zrow.T @ zrow
put("Asys_x", Asys); put("AzL_x", AzL); put("A2x_x", A2x); put("A2_x", A2)

# _xtdpd_update_tinfoi: the periods of two panels (observations 1-4 and 5-9)
tv = np.array([1, 2, 3, 4, 2, 3, 4, 5, np.nan])
out.append("kova: tvals = " + lit(np.where(np.isnan(tv), 1e308, tv)[:, None]).replace("1e+308", "."))
T = np.zeros((6, 4)); T[0:5, 0] = [1, 2, 3, 4, 5]
a_, b_ = 1, 2
for p in range(5):
    y = T[p, 0]
    m = max(sum(1 for o in range(s, e) if not np.isnan(tv[o]) and y - b_ <= tv[o] <= y - a_)
            for s, e in [(0, 4), (4, 9)])
    T[p, 1:4] = [m, a_, m + a_ - 1]
T[5, 1] = T[0:5, 1].sum()
put("T_x", T)

with open("tests/script/kova/fixtures/xtdpd_data.do.in", "w") as f:
    f.write("* written by tests/oracles/xtdpd_kova.py\n")
    f.write("\n".join(out) + "\n")
