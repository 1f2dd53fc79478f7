# Reference values for factor_cmd8: writes the fixture
# tests/script/stats/fixtures/factor1.csv (300 observations of six variables
# from a two-factor model) and factor1_expected.csv (case, stat, value,
# tol): the eigenvalues of the correlation and covariance matrices (eigen)
# for pc, and for pcf, pf and ipf with citerate(k) the eigenvalues of the
# last pass, the passes written here with eigen from the squared multiple
# correlations. Run from the repository root:
#   Rscript tests/oracles/factor.R
# The files are committed, so the tests need no R (r-base-core).
out <- "tests/script/stats/fixtures"
set.seed(4060)
n <- 300
f1 <- rnorm(n); f2 <- rnorm(n)
L <- rbind(c(.8, .1), c(.7, .2), c(.75, 0), c(.1, .8), c(.2, .7), c(0, .6))
X <- cbind(f1, f2) %*% t(L) + matrix(rnorm(n * 6), n) %*% diag(sqrt(c(.35, .45, .4, .3, .4, .6)))
X <- round(X * c(1, 2, 5, 1, 10, 3)[col(X)], 4)
colnames(X) <- paste0("v", 1:6)
write.csv(X, file.path(out, "factor1.csv"), row.names = FALSE, quote = FALSE)

rows <- list()
add <- function(case, stat, value, tol) {
  rows[[length(rows) + 1]] <<- data.frame(case = case, stat = stat, value = sprintf("%.17g", value), tol = tol)
}
lam <- function(case, v, tol) for (j in seq_along(v)) add(case, paste0("lambda", j), v[j], tol)
R <- cor(X)
lam("pc", eigen(R, symmetric = TRUE)$values, 1e-12)
lam("pccov", eigen(cov(X), symmetric = TRUE)$values, 1e-12)
# pcf: the first pass on R; q = the eigenvalues above 1.
e <- eigen(R, symmetric = TRUE)
lam("pcf", e$values, 1e-12)
add("pcf", "k_f", sum(e$values > 1), 0)
# pf and ipf: passes on R with 1 - psi on the diagonal.
passes <- function(k, q) {
  psi <- 1 / diag(solve(R))
  for (pass in 1:(k + 1)) {
    Rr <- R; diag(Rr) <- 1 - psi
    e <- eigen(Rr, symmetric = TRUE)
    m <- sum(e$values > 5e-6); qq <- min(q, m)
    Lq <- e$vectors[, 1:qq, drop = FALSE] %*% diag(sqrt(e$values[1:qq]), qq)
    psi <- 1 - rowSums(Lq^2)
  }
  list(values = e$values, psi = psi, q = qq)
}
p <- passes(0, 6)
lam("pf", p$values, 1e-10)
add("pf", "k_f", p$q, 0)
p <- passes(5, 2)
lam("ipf5", p$values, 1e-10)
add("ipf5", "k_f", p$q, 0)
write.csv(do.call(rbind, rows), file.path(out, "factor1_expected.csv"), row.names = FALSE, quote = FALSE)
