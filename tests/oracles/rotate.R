# Reference values for the factor rotation: from the unrotated
# principal-component factor loadings of the fixture tests/script/stats/fixtures/factor1.csv
# (two and three factors, from eigen), the rotations of
# stats::varimax (eps = 1e-14; normalize for Horst) and of promax with
# power 3 written as stats::promax's steps on varimax(L, normalize = FALSE)
# (stats::promax always normalises). Writes tests/data/rotate_ref.csv
# (case, what, i, j, value): what is Ld (input), L (rotated loadings) or T
# (the promax transformation). Run from the repository root:
#   Rscript tests/oracles/rotate.R
X <- as.matrix(read.csv("tests/script/stats/fixtures/factor1.csv"))
R <- cor(X)
pfload <- function(q) {
  e <- eigen(R, symmetric = TRUE)
  e$vectors[, 1:q] %*% diag(sqrt(e$values[1:q]))
}
# R stops when the criterion gains less than eps, which leaves the
# loadings about sqrt(eps) from the optimum: restarting from its own result
# carries the iteration on to the optimum.
vmax <- function(L, normalize) {
  for (r in 1:50) L <- unclass(varimax(L, normalize = normalize, eps = 1e-14)$loadings)
  L
}
rows <- list()
put <- function(case, what, M) {
  for (i in seq_len(nrow(M))) for (j in seq_len(ncol(M)))
    rows[[length(rows) + 1]] <<- data.frame(case = case, what = what, i = i, j = j, value = sprintf("%.17g", M[i, j]))
}
for (q in 2:3) {
  Ld <- pfload(q)
  put(paste0("varimax", q), "Ld", Ld)
  put(paste0("varimax", q), "L", vmax(Ld, FALSE))
  put(paste0("horst", q), "Ld", Ld)
  put(paste0("horst", q), "L", vmax(Ld, TRUE))
  x <- vmax(Ld, FALSE)
  Q <- x * abs(x)^(3 - 1)
  U <- lm.fit(x, Q)$coefficients
  d <- diag(solve(t(U) %*% U))
  U <- U %*% diag(sqrt(d))
  put(paste0("promax", q), "Ld", Ld)
  put(paste0("promax", q), "L", x %*% U)
  put(paste0("promax", q), "T", U)
}
write.csv(do.call(rbind, rows), "tests/data/rotate_ref.csv", row.names = FALSE, quote = FALSE)
