# Reference values for correlate: writes the fixture
# tests/script/stats/fixtures/corr1.csv (the oneway fixture's response y,
# group g and weights wi (integer) and wn (non-integer), with four more
# variables x1-x4, x4 on a large common offset) and corr1_expected.csv
# (case, i, j, value, tol): correlations from cor, covariances from var,
# frequency weights as the rows repeated, analytic weights from cov.wt for
# correlations and the divisor n - 1 for covariances (weights scaled to mean
# 1), and the coefficient matrices of a linear fit (vcov, cov2cor). Run from
# the repository root:
#   Rscript tests/oracles/correlate.R
# The files are committed, so the tests need no R (r-base-core).
out <- "tests/script/stats/fixtures"
d <- read.csv(file.path(out, "anova1.csv"))
set.seed(1034)
n <- nrow(d)
d$x1 <- round(d$y * 0.5 + rnorm(n), 4)
d$x2 <- round(rnorm(n, 3, 2) - 0.3 * d$g, 4)
d$x3 <- round(d$x1 - d$x2 + rnorm(n, sd = 0.5), 4)
d$x4 <- round(1e6 + d$x2 * 0.25 + rnorm(n, sd = 0.1), 4)
d <- d[, c("y", "g", "x1", "x2", "x3", "x4", "wi", "wn")]
write.csv(d, file.path(out, "corr1.csv"), row.names = FALSE, quote = FALSE)

vars <- c("y", "x1", "x2", "x3", "x4")
X <- as.matrix(d[, vars])
rows <- list()
add <- function(case, C, tol) {
  for (i in seq_len(nrow(C))) for (j in seq_len(i))
    rows[[length(rows) + 1]] <<- data.frame(case = case, i = i, j = j, value = sprintf("%.17g", C[i, j]), tol = tol)
}
add("cor", cor(X), 1e-12)
add("cov", var(X), 1e-10)
Xf <- X[rep(seq_len(n), d$wi), ]
add("fwcor", cor(Xf), 1e-12)
add("fwcov", var(Xf), 1e-10)
w <- d$wn / mean(d$wn)
add("awcor", cov.wt(X, wt = d$wn, cor = TRUE)$cor, 1e-12)
m <- colSums(X * w) / sum(w)
Xc <- sweep(X, 2, m)
add("awcov", t(Xc * w) %*% Xc / (n - 1), 1e-10)
# The coefficients in the order x1 x2 x3 _cons.
fit <- lm(y ~ x1 + x2 + x3, data = d)
o <- c(2, 3, 4, 1)
V <- vcov(fit)[o, o]
add("coefcov", V, 1e-10)
add("coefcor", cov2cor(V), 1e-12)
write.csv(do.call(rbind, rows), file.path(out, "corr1_expected.csv"), row.names = FALSE, quote = FALSE)
