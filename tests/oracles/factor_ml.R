# Reference values for maximum-likelihood factoring and factor scores, from
# the fixture tests/script/stats/fixtures/factor1.csv (300 x 6, two-factor
# model) with stats::factanal (two factors, no rotation):
#  - tests/data/factor_ml_ref.csv (what, i, j, value): the correlation
#    matrix R, the uniquenesses psi, the loadings L, the log likelihood
#    ll = -(N/2) * objective, and chi2_1 on the system's N-based
#    correction, STATISTIC * (N - c) / (N - 1 - c), c = (2p + 5)/6 + 2q/3;
#  - tests/script/stats/fixtures/factor_scores_expected.csv (obs, reg1,
#    reg2, bart1, bart2): regression and Bartlett scores of the first 12
#    observations.
# Run from the repository root:  Rscript tests/oracles/factor_ml.R
X <- as.matrix(read.csv("tests/script/stats/fixtures/factor1.csv"))
N <- nrow(X); p <- ncol(X); q <- 2
R <- cor(X)
ctl <- list(opt = list(factr = 1))
fit <- factanal(covmat = R, factors = q, n.obs = N, rotation = "none", control = ctl)
rows <- list()
put <- function(what, M) {
  M <- as.matrix(M)
  for (i in seq_len(nrow(M))) for (j in seq_len(ncol(M)))
    rows[[length(rows) + 1]] <<- data.frame(what = what, i = i, j = j, value = sprintf("%.17g", M[i, j]))
}
put("R", R)
put("psi", matrix(fit$uniquenesses, 1))
put("L", unclass(fit$loadings))
put("ll", -(N / 2) * fit$criteria[["objective"]])
put("df_1", fit$dof)
cc <- (2 * p + 5) / 6 + 2 * q / 3
put("chi2_1", fit$STATISTIC * (N - cc) / (N - 1 - cc))
write.csv(do.call(rbind, rows), "tests/data/factor_ml_ref.csv", row.names = FALSE, quote = FALSE)
reg <- factanal(X, factors = q, rotation = "none", scores = "regression", control = ctl)$scores
bart <- factanal(X, factors = q, rotation = "none", scores = "Bartlett", control = ctl)$scores
k <- 1:12
out <- data.frame(obs = k, reg1 = sprintf("%.12g", reg[k, 1]), reg2 = sprintf("%.12g", reg[k, 2]),
                  bart1 = sprintf("%.12g", bart[k, 1]), bart2 = sprintf("%.12g", bart[k, 2]))
write.csv(out, "tests/script/stats/fixtures/factor_scores_expected.csv", row.names = FALSE, quote = FALSE)
