# Fixture F of the random-intercept tests (tests/script/stats/panel/fixtures/fixture_f.do.in)
# and the log probability of one observation of each binary or count family.
n <- 400; i <- 1:n
id <- ceiling(i / 8)
x <- (i * 7919) %% 1009 / 1009 - .5
u <- ((id * 37) %% 11 - 5) / 2.5
r <- (i * 104729) %% 2003 / 2003
y <- as.numeric(r < 1 / (1 + exp(-(.5 + x + u))))
yc <- floor(exp(.3 + .5 * x + u / 2) * 2 * r)
yn <- .5 + x + u + ((i * 7907) %% 2003 / 2003 - .5) * 2
lp <- list(
  logit = function(y, eta) ifelse(y != 0, plogis(eta, log.p = TRUE), plogis(-eta, log.p = TRUE)),
  probit = function(y, eta) ifelse(y != 0, pnorm(eta, log.p = TRUE), pnorm(-eta, log.p = TRUE)),
  cloglog = function(y, eta) ifelse(y != 0, log(-expm1(-exp(eta))), -exp(eta)),
  poisson = function(y, eta) dpois(y, exp(eta), log = TRUE))
out <- function(name, v) cat(name, sprintf("%.17g", v), "\n")
