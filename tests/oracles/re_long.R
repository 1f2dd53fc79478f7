# Reference values of the random-intercept words on long panels and large
# counts (run from the repository root: Rscript tests/oracles/re_long.R >
# tests/oracles/re_long.txt); the data of
# tests/script/stats/panel/fixtures/long_panels.do.in.
# Fits: lme4's glmer with nAGQ points at each panel's mode, refined from
# glmer's optimum by Newton steps on its deviance function (numDeriv), so
# that the optimum is found to the precision of the likelihood; glmer's
# Poisson log likelihood leaves out the saturated one, added back here. The
# linear model by lmer.
# The plain 12-point rule (intmethod(ghermite)) and _GetRho's grid: the
# Gauss-Hermite likelihood summed in logs, maximised by Newton steps
# (numDeriv), or at rho = 0, .1, ... _GetAdap: each panel's mode by optimize() and the
# curvature of the log integrand there (the root of its derivative by
# uniroot()).
suppressPackageStartupMessages({library(lme4); library(numDeriv); library(statmod)})
out <- function(name, v) cat(name, sprintf("%.17g", v), "\n")
longlogit <- function(P, n) {
  i <- 1:(P * n); id <- ceiling(i / n)
  x <- (i * 7919) %% 1009 / 1009 - .5
  u <- ((id * 37) %% 11 - 5) / 5
  y <- as.numeric((i * 104729) %% 2003 / 2003 < 1 / (1 + exp(-(.3 + x + u))))
  data.frame(id = id, x = x, y = y)
}
bigcounts <- function(P, n, sc, lv) {
  i <- 1:(P * n); id <- ceiling(i / n)
  x <- (i * 7927) %% 1013 / 1013 - .5
  off <- lv + sc * qnorm(((i * 7919) %% 1009 + .5) / 1009)
  u <- ((id * 37) %% 11 - 5) / 5
  r <- (i * 104729) %% 2003 / 2003
  data.frame(id = id, x = x, off = off, yc = floor(exp(.3 * x + off + u) * 2 * r))
}
fit <- function(tag, form, d, fam, Q) {
  pois <- identical(fam, poisson)
  d$id <- factor(d$id)
  m <- glmer(form, data = d, family = fam, nAGQ = Q,
             control = glmerControl(optimizer = "bobyqa", tolPwrss = 1e-12,
                                    optCtrl = list(rhoend = 1e-12, maxfun = 1e5)))
  dev <- update(m, devFunOnly = TRUE)
  p <- c(getME(m, "theta"), fixef(m))
  for (k in 1:4) p <- p - solve(hessian(dev, p), grad(dev, p))
  sat <- if (pois) sum(dpois(d$yc, d$yc, log = TRUE)) else 0
  out(paste0(tag, "_ll"), -dev(p) / 2 + sat)
  out(paste0(tag, "_x"), p[3]); out(paste0(tag, "_cons"), p[2]); out(paste0(tag, "_lnsig2u"), log(p[1]^2))
}
# the reproducers: four logit panels of 1,500; forty Poisson panels of 5
# with offsets 3z
fit("L1", y ~ x + (1 | id), longlogit(4, 1500), binomial, 12)
p1 <- bigcounts(40, 5, 3, 0)
fit("P1", yc ~ x + offset(off) + (1 | id), p1, poisson, 12)
fit("P1q20", yc ~ x + offset(off) + (1 | id), p1, poisson, 20)
# counts near 10^5 a panel, beyond the reach of the posterior moments
fit("P2", yc ~ x + offset(off) + (1 | id), bigcounts(6, 10, .5, 9), poisson, 12)
# more panels: 200 logit panels of 50, 300 Poisson panels of 4 with 2z
fit("L2", y ~ x + (1 | id), longlogit(200, 50), binomial, 12)
fit("P3", yc ~ x + offset(off) + (1 | id), bigcounts(300, 4, 2, 0), poisson, 12)
# short panels whose variance a first Newton step overshoots towards 0,
# where the likelihood is convex in it: 30 and 60 panels of 10, logit and
# probit
for (P in c(30, 60)) {
  fit(paste0("S", P, "logit"), y ~ x + (1 | id), longlogit(P, 10), binomial, 12)
  fit(paste0("S", P, "probit"), y ~ x + (1 | id), longlogit(P, 10), binomial(link = "probit"), 12)
}
g <- gauss.quad(12, "hermite")
lse <- function(a) { m <- max(a); m + log(sum(exp(a - m))) }
# the linear model on L1's panels by lmer(REML = FALSE), what xtintreg
# with only point observations fits
d <- longlogit(4, 1500)
d$yn <- .3 + d$x + ((d$id * 37) %% 11 - 5) / 5 + ((1:6000 * 7907) %% 2003 / 2003 - .5) * 2
m <- lmer(yn ~ x + (1 | id), data = d, REML = FALSE)
vc <- as.data.frame(VarCorr(m))
out("I1_ll", as.numeric(logLik(m))); out("I1_x", fixef(m)[2]); out("I1_cons", fixef(m)[1])
out("I1_sigma_u", vc$sdcor[1]); out("I1_sigma_e", vc$sdcor[2])
# L1 by the plain 12-point rule (intmethod(ghermite)), summed in logs. On
# panels this long the rule's likelihood has many maxima (a dozen from
# starts over _cons and lnsig2u), where the nodes pass the integrands'
# peaks: the one near (1, .08, -1.39), by Newton steps from there
plain <- function(tag, d, lp, p) {
  ll <- function(b) {
    tot <- 0
    for (k in unique(d$id)) {
      s <- d$id == k; eta <- b[1] * d$x[s] + b[2] + d$off[s]
      r <- sapply(g$nodes, function(t) sum(lp(s, eta + sqrt(2) * exp(b[3] / 2) * t)))
      tot <- tot + lse(r + log(g$weights)) - log(sqrt(pi))
    }
    tot
  }
  for (k in 1:6) p <- p - solve(hessian(ll, p), grad(ll, p))
  stopifnot(all(eigen(hessian(ll, p))$values < 0))
  out(paste0(tag, "_ll"), ll(p)); out(paste0(tag, "_x"), p[1]); out(paste0(tag, "_cons"), p[2])
  out(paste0(tag, "_lnsig2u"), p[3])
}
d <- longlogit(4, 1500); d$off <- 0
plain("L1gh", d, function(s, eta) plogis(ifelse(d$y[s] == 1, 1, -1) * eta, log.p = TRUE), c(1, .08, -1.39))
# _GetRho's grid on P1 at b = (0, .1) (x, _cons), 12 points
for (rho in c(0, .1, .2, .3)) {
  s <- sqrt(2 * rho / (1 - rho)); tot <- 0
  for (k in unique(p1$id)) {
    q <- p1[p1$id == k, ]
    r <- sapply(g$nodes, function(t) sum(dpois(q$yc, exp(.1 + q$off + s * t), log = TRUE)))
    tot <- tot + lse(r + log(g$weights)) - log(sqrt(pi))
  }
  out(paste0("rho_P1_", rho), tot)
}
# _GetAdap on panel 383 of longlogit(20000, 10) at b = (1 - 4e-6, .3, -1)
d <- longlogit(20000, 10); q <- d[d$id == 383, ]
su <- exp(-1 / 2)
dl <- function(v) sum(q$y - plogis(.3 + (1 - 4e-6) * q$x + v)) - v / su^2
v <- uniroot(dl, c(-2, 2), tol = 1e-15)$root
p <- plogis(.3 + (1 - 4e-6) * q$x + v)
out("adap383_h", v); out("adap383_s", 1 / sqrt(sum(p * (1 - p)) + 1 / su^2))
# _GetAdap on panel 9 of P1 at b = (0, .1, ln(.1/.9))
q <- p1[p1$id == 9, ]; su <- sqrt(.1 / .9)
dl <- function(v) sum(q$yc - exp(.1 + q$off + v)) - v / su^2
v <- uniroot(dl, c(-3, 3), tol = 1e-15)$root
out("adapP1_9_h", v); out("adapP1_9_s", 1 / sqrt(sum(exp(.1 + q$off + v)) + 1 / su^2))
# _GetAdap on panel 2 of longlogit(4, 1500) at b = (1, .3, 0)
d <- longlogit(4, 1500); q <- d[d$id == 2, ]
dl <- function(v) sum(q$y - plogis(.3 + q$x + v)) - v
v <- uniroot(dl, c(-3, 3), tol = 1e-15)$root
p <- plogis(.3 + q$x + v)
out("adapL1_2_h", v); out("adapL1_2_s", 1 / sqrt(sum(p * (1 - p)) + 1))
