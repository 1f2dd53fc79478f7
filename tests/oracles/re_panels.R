# Reference values for the random-intercept panel likelihoods on fixture F
# (run from the repository root: Rscript tests/oracles/re_panels.R > tests/oracles/re_panels.txt).
# Fixture F: 400 observations, 50 panels of 8 (see tests/script/stats/xtllcalc_oracle.do).
# - the 12-node Gauss-Hermite sums of each family at b = (.7, .5, 0) (statmod's
#   rule), with gradient and negative Hessian by numDeriv (Richardson; the
#   negative Hessian by numDeriv's hessian() with the steps set below);
# - the logit integral by integrate() per panel (what adaptive quadrature
#   with 30 points approximates);
# - the interval-regression (all points) likelihood in closed form, the panel
#   being multivariate normal with covariance su^2 J + se^2 I.
suppressPackageStartupMessages({library(statmod); library(numDeriv)})
source("tests/oracles/re_fixture_f.R")
gq <- gauss.quad(12, "hermite")
ghll <- function(b, fam, yy) {
  kappa <- sqrt(2 * exp(b[3]))
  tot <- 0
  for (k in unique(id)) {
    s <- id == k
    xb <- b[1] * x[s] + b[2]
    L <- sapply(seq_along(gq$nodes), function(m) exp(sum(lp[[fam]](yy[s], xb + kappa * gq$nodes[m]))))
    tot <- tot + log(sum(gq$weights * L) / sqrt(pi))
  }
  tot
}
b0 <- c(.7, .5, 0)
# numDeriv's default steps for a zero coordinate (1e-4) are too small for
# second differences here; larger first steps with six Richardson levels
ma <- list(eps = 1e-2, d = 1e-2, r = 6)
for (fam in names(lp)) {
  yy <- if (fam == "poisson") yc else y
  out(paste0(fam, "_ll"), ghll(b0, fam, yy))
  g <- grad(ghll, b0, fam = fam, yy = yy)
  H <- -hessian(ghll, b0, fam = fam, yy = yy, method.args = ma)
  for (j in 1:3) out(paste0(fam, "_g", j), g[j])
  for (j in 1:3) for (k in j:3) out(paste0(fam, "_H", j, k), H[j, k])
}
# the integral itself, panel by panel
tot <- 0
for (k in unique(id)) {
  s <- id == k
  xb <- .7 * x[s] + .5
  f <- function(v) sapply(v, function(vv) exp(sum(lp$logit(y[s], xb + vv)))) * dnorm(v)
  tot <- tot + log(integrate(f, -Inf, Inf, rel.tol = 1e-12)$value)
}
out("logit_integral", tot)
ir <- function(b) {
  tot <- 0
  for (k in unique(id)) {
    s <- id == k
    e <- yn[s] - (b[1] * x[s] + b[2])
    T <- sum(s)
    V <- b[3]^2 * matrix(1, T, T) + diag(b[4]^2, T)
    tot <- tot - .5 * (T * log(2 * pi) + determinant(V)$modulus + sum(e * solve(V, e)))
  }
  tot
}
bi <- c(1, .5, 1.2, .5)
out("intreg_ll", ir(bi))
g <- grad(ir, bi)
for (j in 1:4) out(paste0("intreg_g", j), g[j])
H <- -hessian(ir, bi, method.args = ma)
for (j in 1:4) out(paste0("intreg_H", j, j), H[j, j])
