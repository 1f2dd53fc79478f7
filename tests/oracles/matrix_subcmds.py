#!/usr/bin/python3
"""Reference results of the matrix subcommands for tests/script/matrix/
accum_oracle.do, la_decomp.do and glsaccum.do, computed with numpy.

The data are those the do-files generate: for observation n = 1..40,
  x1 = mod(7n, 13)/4,  x2 = mod(5n, 11) - 3.5,  y = mod(3n, 7) + x1/2,
  w  = mod(n, 3) + 1,  and x2 missing where mod(n, 9) == 0.
Prints the matrices as `matrix input` lines to paste into the do-files.
"""
import numpy as np


def row(name, m):
    m = np.atleast_2d(m)
    body = "\\".join(",".join(repr(float(v)) for v in r) for r in m)
    return f"matrix input {name} = ({body})"


def sign_fix(vecs):
    """Columns made to have their element of largest magnitude positive."""
    out = vecs.copy()
    for j in range(out.shape[1]):
        k = np.argmax(np.abs(out[:, j]))
        if out[k, j] < 0:
            out[:, j] = -out[:, j]
    return out


n = np.arange(1, 41)
x1 = np.mod(7 * n, 13) / 4
x2 = np.mod(5 * n, 11) - 3.5
y = np.mod(3 * n, 7) + x1 / 2
w = np.mod(n, 3) + 1.0
keep = np.mod(n, 9) != 0          # x2 missing there
X = np.column_stack([x1, x2])[keep]
yk, wk = y[keep], w[keep]
Xc = np.column_stack([X, np.ones(len(X))])

print("* accum")
print(row("R_acc", Xc.T @ Xc))
print(row("R_nocons", X.T @ X))
mu = X.mean(axis=0)
D = np.column_stack([X - mu, np.ones(len(X))])
print(row("R_dev", D.T @ D))
print(row("R_means", np.append(mu, 1.0)))
print(row("R_fw", Xc.T @ (Xc * wk[:, None])))
a = wk * len(wk) / wk.sum()       # analytic weights scaled to sum to N
print(row("R_aw", Xc.T @ (Xc * a[:, None])))
print(row("R_vec", yk @ Xc))

print("* decompositions")
S = np.array([[4.0, 1, 0.5, 0], [1, 3, 0.25, 1], [0.5, 0.25, 2, 0.5], [0, 1, 0.5, 5]])
vals, vecs = np.linalg.eigh(S)
order = np.argsort(vals)[::-1]
print(row("R_symval", vals[order]))
print(row("R_symvec", sign_fix(vecs[:, order])))
G = np.array([[1.0, 2, 0, 1], [-2, 1, 1, 0], [0, 0, 3, 1], [1, 0, 0, 2]])
ev = np.linalg.eigvals(G)
ev = sorted(ev, key=lambda z: (-abs(z), -z.real, -z.imag))
print(row("R_re", [z.real for z in ev]))
print(row("R_im", [z.imag for z in ev]))
for name, A in (("T", np.array([[1.0, 2], [3, 4], [5, 7]])), ("W", np.array([[2.0, 0, 1], [1, 3, -1]]))):
    u, s, vt = np.linalg.svd(A, full_matrices=False)
    v = vt.T
    for j in range(v.shape[1]):
        k = np.argmax(np.abs(v[:, j]))
        if v[k, j] < 0:
            v[:, j], u[:, j] = -v[:, j], -u[:, j]
    print(row(f"R_{name}u", u))
    print(row(f"R_{name}w", s))
    print(row(f"R_{name}v", v))
H = np.array([[1.0 / (i + j + 1) for j in range(10)] for i in range(10)]) + 2 * np.eye(10)
print(row("R_det", np.linalg.det(H)))

print("* glsaccum")
# obs 1..10: group = 1 (obs 1-4), 2 (5-7), 3 (8-10); row = position in group;
# x1 = mod(3n, 5), x2 = n/2; W the 4 x 4 matrix below
n = np.arange(1, 11)
group = np.where(n <= 4, 1, np.where(n <= 7, 2, 3))
rowpos = np.array([1, 2, 3, 4, 1, 2, 3, 1, 2, 3])
Xg = np.column_stack([np.mod(3 * n, 5), n / 2, np.ones(10)])
Wm = np.array([[2.0, .5, 0, .25], [.5, 3, 1, 0], [0, 1, 4, .5], [.25, 0, .5, 1]])
G = np.zeros((3, 3))
for g in (1, 2, 3):
    idx = group == g
    r = rowpos[idx] - 1
    G += Xg[idx].T @ Wm[np.ix_(r, r)] @ Xg[idx]
print(row("R_gls", G))
