# Reference fits of the random-intercept words on fixture F (run from the
# repository root: Rscript tests/oracles/re_fits.R > tests/oracles/re_fits.txt):
# maximum likelihood over (x, _cons, ln sigma_u^2) by optim() (BFGS with
# numDeriv's gradient), each panel's integral by 80 Gauss-Hermite points
# placed at the mode of the panel's integrand (found by optimize()) and
# scaled by its curvature; at the maximum the log likelihood is formed again
# with integrate() (written as _ll; _llgh is the quadrature's). The linear
# model by lme4's lmer(REML = FALSE).
suppressPackageStartupMessages({library(statmod); library(numDeriv); library(lme4)})
source("tests/oracles/re_fixture_f.R")
gq <- gauss.quad(80, "hermite")
panel_h <- function(b, fam, yy, s) {
  su <- exp(b[3] / 2)
  xb <- b[1] * x[s] + b[2]
  function(v) sapply(v, function(vv) sum(lp[[fam]](yy[s], xb + vv))) + dnorm(v, 0, su, log = TRUE)
}
llgh <- function(b, fam, yy) {
  tot <- 0
  for (k in unique(id)) {
    h <- panel_h(b, fam, yy, id == k)
    m <- optimize(h, c(-15, 15), maximum = TRUE, tol = 1e-10)$maximum
    c2 <- -(h(m + 1e-4) - 2 * h(m) + h(m - 1e-4)) / 1e-8
    sc <- sqrt(2 / c2)
    tot <- tot + log(sum(gq$weights * exp(gq$nodes^2 + h(m + sc * gq$nodes))) * sc)
  }
  tot
}
llint <- function(b, fam, yy) {
  tot <- 0
  for (k in unique(id)) {
    h <- panel_h(b, fam, yy, id == k)
    m <- optimize(h, c(-15, 15), maximum = TRUE, tol = 1e-10)
    tot <- tot + m$objective + log(integrate(function(v) exp(h(v) - m$objective), -Inf, Inf, rel.tol = 1e-13,
                                             subdivisions = 1000L)$value)
  }
  tot
}
for (fam in names(lp)) {
  yy <- if (fam == "poisson") yc else y
  f <- function(b) -llgh(b, fam, yy)
  o <- optim(c(.7, .5, 0), f, function(b) grad(f, b), method = "BFGS", control = list(reltol = 1e-16, maxit = 500))
  for (j in 1:3) out(paste0(fam, "_b", j), o$par[j])
  out(paste0(fam, "_llgh"), -o$value)
  out(paste0(fam, "_ll"), llint(o$par, fam, yy))
}
m <- lmer(yn ~ x + (1 | id), REML = FALSE)
out("intreg_b1", fixef(m)[2]); out("intreg_b2", fixef(m)[1])
vc <- as.data.frame(VarCorr(m))
out("intreg_b3", vc$sdcor[1]); out("intreg_b4", vc$sdcor[2])
out("intreg_ll", as.numeric(logLik(m)))
