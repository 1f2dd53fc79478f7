# Reference values for the random-effects ML fits, the adaptive locations
# and scales, the starting value of rho and the GEE fits on fixture F
# (run from the repository root: Rscript tests/oracles/re_gee.R > tests/oracles/re_gee.txt).
# - the linear random-intercept model by lme4's lmer(REML = FALSE);
# - the probit random-intercept model maximising the same 8-node
#   Gauss-Hermite sum (statmod's rule) with rho = e^t/(1 + e^t), by optim;
# - per panel, the mode of the logit integrand exp(sum log F) * phi_su(u)
#   and (-(log f)'')^(-1/2) there, at b = (.7, .5, 0);
# - the grid of 12-node log likelihoods over rho = 0, .1, ...;
# - geepack's geeglm for the binomial (logit, exchangeable), the linear
#   (independence, ar1, unstructured) models with sandwich variances.
suppressPackageStartupMessages({library(statmod); library(lme4); library(geepack)})
source("tests/oracles/re_fixture_f.R")
d <- data.frame(id = id, x = x, y = y, yn = yn)
m <- lmer(yn ~ x + (1 | id), data = d, REML = FALSE,
          control = lmerControl(optimizer = "bobyqa", optCtrl = list(rhobeg = .1, rhoend = 1e-12, maxfun = 1e5)))
out("lmer_ll", as.numeric(logLik(m)))
out("lmer_x", fixef(m)[["x"]])
out("lmer_cons", fixef(m)[["(Intercept)"]])
vc <- as.data.frame(VarCorr(m))
out("lmer_su", vc$sdcor[1])
out("lmer_se", vc$sdcor[2])
out("lmer_se_x", sqrt(vcov(m)[2, 2])); out("lmer_se_cons", sqrt(vcov(m)[1, 1]))
gq8 <- gauss.quad(8, "hermite")
ghll <- function(b, fam, nodes) {
  rho <- exp(b[3]) / (1 + exp(b[3]))
  g <- sqrt(2 * rho / (1 - rho))
  tot <- 0
  for (k in unique(id)) {
    s <- id == k
    xb <- b[1] * x[s] + b[2]
    L <- sapply(seq_along(nodes$nodes), function(j) exp(sum(lp[[fam]](y[s], xb + g * nodes$nodes[j]))))
    tot <- tot + log(sum(nodes$weights * L) / sqrt(pi))
  }
  tot
}
o <- optim(c(.45, .34, -1), function(b) -ghll(b, "probit", gq8), method = "BFGS",
           control = list(reltol = 1e-15, maxit = 1000))
o <- optim(o$par, function(b) -ghll(b, "probit", gq8), method = "Nelder-Mead",
           control = list(reltol = 1e-15, maxit = 5000))
out("probit8_ll", -o$value)
out("probit8_x", o$par[1]); out("probit8_cons", o$par[2]); out("probit8_t", o$par[3])
# adaptive location and scale, logit, b = (.7, .5, 0): su = 1
for (k in c(1, 3)) {
  s <- id == k
  xb <- .7 * x[s] + .5
  lf <- function(u) sum(lp$logit(y[s], xb + u)) - u^2 / 2
  h <- optimize(lf, c(-20, 20), maximum = TRUE, tol = 1e-14)$maximum
  e <- 1e-4
  d2 <- (lf(h + e) - 2 * lf(h) + lf(h - e)) / e^2
  # the exact second derivative: -sum p(1-p) - 1
  p <- plogis(xb + h)
  d2 <- -sum(p * (1 - p)) - 1
  out(sprintf("adap_h%d", k), h); out(sprintf("adap_s%d", k), (-d2)^(-1/2))
}
# GEE
g1 <- geeglm(y ~ x, id = id, data = d, family = binomial("logit"), corstr = "exchangeable",
             control = geese.control(epsilon = 1e-12, maxit = 100))
out("gee_ex_cons", coef(g1)[[1]]); out("gee_ex_x", coef(g1)[[2]])
out("gee_ex_alpha", g1$geese$alpha[[1]])
out("gee_ex_Vx", vcov(g1)[2, 2]); out("gee_ex_Vcons", vcov(g1)[1, 1])
g2 <- geeglm(yn ~ x, id = id, data = d, family = gaussian, corstr = "independence")
out("gee_in_cons", coef(g2)[[1]]); out("gee_in_x", coef(g2)[[2]])
out("gee_in_Vx", vcov(g2)[2, 2]); out("gee_in_Vcons", vcov(g2)[1, 1])
g3 <- geeglm(yn ~ x, id = id, data = d, family = gaussian, corstr = "exchangeable",
             control = geese.control(epsilon = 1e-12, maxit = 100))
out("gee_gx_cons", coef(g3)[[1]]); out("gee_gx_x", coef(g3)[[2]])
out("gee_gx_alpha", g3$geese$alpha[[1]]); out("gee_gx_Vx", vcov(g3)[2, 2])
# the grid of _GetRho: 12-node logit log likelihoods at rho = 0, .1, ..., .6
gq12 <- gauss.quad(12, "hermite")
for (r in seq(0, .6, by = .1)) {
  t <- if (r == 0) -Inf else log(r / (1 - r))
  out(sprintf("rho_logit_%.1f", r), ghll(c(.74507869077924604, .57073030868236685, t), "logit", gq12))
}
# geepack with the time index t = 1..8 within each panel: ar1 and unstructured
d$t <- rep(1:8, 50)
g4 <- geeglm(yn ~ x, id = id, waves = t, data = d, family = gaussian, corstr = "ar1",
             control = geese.control(epsilon = 1e-12, maxit = 100))
out("gee_ar_x", coef(g4)[[2]]); out("gee_ar_alpha", g4$geese$alpha[[1]]); out("gee_ar_Vx", vcov(g4)[2, 2])
g5 <- geeglm(yn ~ x, id = id, waves = t, data = d, family = gaussian, corstr = "unstructured",
             control = geese.control(epsilon = 1e-12, maxit = 100))
out("gee_un_x", coef(g5)[[2]]); out("gee_un_a12", g5$geese$alpha[[1]]); out("gee_un_Vx", vcov(g5)[2, 2])
# a fixed working correlation, .5^|j - k|
cf <- outer(1:8, 1:8, function(a, b) .5^abs(a - b))
zc <- fixed2Zcor(cf, id = d$id, waves = d$t)
g6 <- geeglm(y ~ x, id = id, waves = t, data = d, family = binomial("logit"), corstr = "fixed", zcor = zc,
             control = geese.control(epsilon = 1e-12, maxit = 100))
out("gee_fx_x", coef(g6)[[2]]); out("gee_fx_cons", coef(g6)[[1]]); out("gee_fx_Vx", vcov(g6)[2, 2])
# the model-based (naive) variance of the binomial exchangeable fit
out("gee_ex_naive_Vx", g1$geese$vbeta.naiv[2, 2])
# Poisson (log link) exchangeable and gamma (reciprocal link) independence fits
g7 <- geeglm(yc ~ x, id = id, data = data.frame(d, yc = yc), family = poisson, corstr = "exchangeable",
             control = geese.control(epsilon = 1e-12, maxit = 100))
out("gee_po_x", coef(g7)[[2]]); out("gee_po_alpha", g7$geese$alpha[[1]]); out("gee_po_Vx", vcov(g7)[2, 2])
g8 <- geeglm(yg ~ x, id = id, data = data.frame(d, yg = yc + 1), family = Gamma, corstr = "independence",
             control = geese.control(epsilon = 1e-12, maxit = 100))
out("gee_ga_x", coef(g8)[[2]]); out("gee_ga_Vx", vcov(g8)[2, 2])
# the probit grid of _GetRho (12 nodes) at rho = 0, .1, .2, .3
for (r in seq(0, .3, by = .1)) {
  t <- if (r == 0) -Inf else log(r / (1 - r))
  out(sprintf("rho_probit_%.1f", r), ghll(c(.44924309067084467, .34086907301365776, t), "probit", gq12))
}
# the probit link, exchangeable, and the complementary log-log link, independence
g9 <- geeglm(y ~ x, id = id, data = d, family = binomial("probit"), corstr = "exchangeable",
             control = geese.control(epsilon = 1e-12, maxit = 100))
out("gee_pr_x", coef(g9)[[2]]); out("gee_pr_naive_Vx", g9$geese$vbeta.naiv[2, 2])
g10 <- geeglm(y ~ x, id = id, data = d, family = binomial("cloglog"), corstr = "independence",
              control = geese.control(epsilon = 1e-12, maxit = 100))
out("gee_cl_x", coef(g10)[[2]]); out("gee_cl_cons", coef(g10)[[1]])
# standard errors of the linear model's ML fit from numDeriv's Hessian of the
# closed-form log likelihood in (x, _cons, sigma_u, sigma_e) at lmer's estimates
suppressPackageStartupMessages(library(numDeriv))
llre <- function(p) {
  tot <- 0
  for (k in unique(id)) {
    s <- id == k; e <- yn[s] - p[1] * x[s] - p[2]; T <- sum(s)
    u <- p[3]^2; v <- p[4]^2; o <- v + T * u
    tot <- tot - .5 * (sum(e^2) / v - (u / o) * sum(e)^2 / v + log(1 + T * u / v) + T * log(2 * pi * v))
  }
  tot
}
se <- sqrt(diag(solve(-hessian(llre, c(fixef(m)[["x"]], fixef(m)[["(Intercept)"]], vc$sdcor[1], vc$sdcor[2])))))
out("re_se_su", se[3]); out("re_se_se", se[4])
