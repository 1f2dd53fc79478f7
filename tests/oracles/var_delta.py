"""The forecast-error variance decomposition of a fitted statsmodels VAR as a
function of its coefficients (equation by equation: the lags, lag-major,
then _cons) and of vech(sigma_u), and its delta-method standard errors by
central differences: V = sigma_u (x) inv(Z'Z) for the coefficients and
2 D+ (sigma_u (x) sigma_u) D+' / T for vech(sigma_u). Used by var_macro.py
and bench/tsengines/tsengines_peers.py."""
import numpy as np


def fevd_cells(beta, sig, K, p, h, every=False):
    """Cells (j, k) in row order at horizon h, or at horizons 1..h stacked."""
    nreg = K * p + 1
    rows, cols = np.tril_indices(K)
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
    return np.concatenate(out) if every else out[-1]


def fevd_delta(res, h, every=False, eps=1e-6):
    """(cells, standard errors) of the decomposition of res (a VAR fit with
    a constant) at horizon h, or at horizons 1..h with every set."""
    K, p = res.neqs, res.k_ar
    nreg = K * p + 1
    beta0 = np.concatenate([np.r_[res.params[1:, e], res.params[0, e]] for e in range(K)])
    rows, cols = np.tril_indices(K)
    sig0 = res.sigma_u[rows, cols]

    def jac(f, x0):
        return np.array([(f(x0 + e) - f(x0 - e)) / (2 * eps) for e in np.eye(len(x0)) * eps]).T

    V = np.kron(res.sigma_u, np.linalg.inv(res.endog_lagged.T @ res.endog_lagged))
    # the layout above has _cons first in each equation: move it last
    perm = np.concatenate([np.r_[np.arange(1, nreg), 0] + e * nreg for e in range(K)])
    V = V[np.ix_(perm, perm)]
    Dm = np.zeros((K * K, len(sig0)))
    for c, (i, j) in enumerate(zip(rows, cols)):
        Dm[i * K + j, c] = Dm[j * K + i, c] = 1
    Dp = np.linalg.pinv(Dm)
    Ssig = 2 * Dp @ np.kron(res.sigma_u, res.sigma_u) @ Dp.T / res.nobs
    Jb = jac(lambda b: fevd_cells(b, sig0, K, p, h, every), beta0)
    Js = jac(lambda s: fevd_cells(beta0, s, K, p, h, every), sig0)
    var = np.einsum("ij,jk,ik->i", Jb, V, Jb) + np.einsum("ij,jk,ik->i", Js, Ssig, Js)
    return fevd_cells(beta0, sig0, K, p, h, every), np.sqrt(np.abs(var))
