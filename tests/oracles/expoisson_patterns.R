# Reference exact Poisson fits for tests/script/adobase/exact_patterns.do
# (run from the repository root: Rscript tests/oracles/expoisson_patterns.R
# > tests/oracles/expoisson_patterns.txt). The data are made by formulas,
# 36 records each:
#   six patterns: x1 = n mod 2, x2 = floor((n - 1)/2) mod 3,
#     y = 7n mod 3 + x1 (54 events);
#   eight patterns: x1 = n mod 2, x2 = floor((n - 1)/2) mod 4,
#     y = 7n mod 5 + x1 + (n <= 3) (93 events; a 94 x 280 space).
# The joint distribution of (T1, T2) given the number of events is built by
# multiplying, pattern by pattern, the generating functions
# sum_y n_p^y / y! t^y z1^(x1 y) z2^(x2 y) of the pattern totals (n_p
# records each); each statistic's conditional distribution given the other
# then gives the conditional maximum-likelihood estimate, the exact 95%
# limits and the two-sided p-value, as expoisson defines them.
fits <- function(name, f, t0) {
  t <- seq_along(f) - 1
  keep <- f > 0
  t <- t[keep]
  f <- f[keep]
  wt <- function(b) { e <- f * exp(b * t - max(b * t)); e / sum(e) }
  mean_t <- function(b) sum(t * wt(b))
  ge <- function(b) sum(wt(b)[t >= t0])
  le <- function(b) sum(wt(b)[t <= t0])
  root <- function(g, target) uniroot(function(b) g(b) - target, c(-20, 20), tol = 1e-15)$root
  b <- root(mean_t, t0)
  p <- min(1, 2 * min(ge(0), le(0)))
  cat(sprintf("%s t0 %d b %.17g lb %.17g ub %.17g p %.17g\n", name, t0, b, root(ge, 0.025), root(le, 0.025), p))
}
space <- function(x1, x2, y) {
  SY <- sum(y)
  pat <- unique(data.frame(x1, x2))
  A <- array(0, c(SY + 1, max(x1) * SY + 1, max(x2) * SY + 1))
  A[1, 1, 1] <- 1
  for (p in seq_len(nrow(pat))) {
    np <- sum(x1 == pat$x1[p] & x2 == pat$x2[p])
    B <- array(0, dim(A))
    for (yy in 0:SY) {
      w <- np^yy / factorial(yy)
      s <- 1:(SY + 1 - yy)
      a1 <- 1:(dim(A)[2] - pat$x1[p] * yy)
      a2 <- 1:(dim(A)[3] - pat$x2[p] * yy)
      B[s + yy, a1 + pat$x1[p] * yy, a2 + pat$x2[p] * yy] <-
        B[s + yy, a1 + pat$x1[p] * yy, a2 + pat$x2[p] * yy] + w * A[s, a1, a2]
    }
    A <- B
  }
  A[SY + 1, , ]
}
n <- 1:36
for (case in 1:2) {
  x1 <- n %% 2
  if (case == 1) {
    x2 <- floor((n - 1) / 2) %% 3
    y <- (7 * n) %% 3 + x1
  } else {
    x2 <- floor((n - 1) / 2) %% 4
    y <- (7 * n) %% 5 + x1 + (n <= 3)
  }
  D <- space(x1, x2, y)
  cat(sprintf("data %d events %d space %d x %d vectors %d\n", case, sum(y), nrow(D), ncol(D), sum(D > 0)))
  t1 <- sum(y * x1)
  t2 <- sum(y * x2)
  fits("x1", D[, t2 + 1], t1)
  fits("x2", D[t1 + 1, ], t2)
}
