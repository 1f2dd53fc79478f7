# Reference values of the multilevel likelihood commands' tests
# (tests/script/stats/gllamm; run from the repository root:
# Rscript tests/oracles/gllamm.R > tests/oracles/gllamm.txt).
suppressPackageStartupMessages(library(statmod))
out <- function(name, v) cat(name, sprintf("%.17g", v), "\n")
# one observation: y = 3, d = 5, xb = .5, zu = -.3, s = 1.5
y <- 3; d <- 5; eta <- .5 - .3; s <- 1.5
out("binom_logit", dbinom(y, d, plogis(eta), log = TRUE))
out("poiss_log", dpois(y, exp(eta), log = TRUE))
out("gauss_ident", dnorm(y, eta, s, log = TRUE))
shape <- 1 / s^2
out("gamma_log", dgamma(y, shape = shape, rate = shape / exp(eta), log = TRUE))
out("poiss_logit", dpois(y, plogis(eta), log = TRUE))
out("poiss_probit", dpois(y, pnorm(eta), log = TRUE))
out("binom_cll", dbinom(y, d, 1 - exp(-exp(eta)), log = TRUE))
out("binom_ll", dbinom(y, d, exp(-exp(eta)), log = TRUE))
out("gauss_recip", dnorm(y, 1 / eta, s, log = TRUE))
out("gauss_sprobit", dnorm(y, pnorm(eta / s), s, log = TRUE))
out("gamma_mu_floor", dgamma(y, shape = shape, rate = shape / 1e-4, log = TRUE))
# ordinal: categories 1 2 3, xb .4, thresholds -.5 and 1, zu 0
p1 <- plogis(.4 + .5); p2 <- plogis(.4 - 1)
out("ologit_y1", log(1 - p1))
out("ologit_y2", log(p1 - p2))
out("ologit_y3", log(p2))
q1 <- pnorm(.4 + .5); q2 <- pnorm(.4 - 1)
out("oprobit_y2", log(q1 - q2))
c1 <- 1 - exp(-exp(.4 + .5)); c2 <- 1 - exp(-exp(.4 - 1))
out("ocll_y3", log(c2))
out("soprobit_y1", log(1 - pnorm((.4 + .5) / 2)))
# three-point Gauss-Hermite random-intercept Poisson log likelihood on
# fixture F (xb = .7x + .5, sd of the intercept 1)
source("tests/oracles/re_fixture_f.R")
gq <- gauss.quad(3, "hermite")
for (m in 1:3) out(paste0("gh3_node", m), gq$nodes[m])
for (m in 1:3) out(paste0("gh3_lw", m), log(gq$weights[m] / sqrt(pi)))
tot <- 0
for (k in unique(id)) {
  sel <- id == k
  xb <- .7 * x[sel] + .5
  L <- sapply(1:3, function(m) exp(sum(dpois(yc[sel], exp(xb + sqrt(2) * gq$nodes[m]), log = TRUE))))
  tot <- tot + log(sum(gq$weights / sqrt(pi) * L))
}
out("gh3_poisson_ll", tot)
