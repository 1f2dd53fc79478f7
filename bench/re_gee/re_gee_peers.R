# Peers of the random-effects and GEE benchmark on the same data: lme4's
# lmer(REML = FALSE) and geepack's geeglm (binomial, exchangeable); prints
# "R xtreg_mle <seconds> <log likelihood>" and "R xtgee <seconds> <x1's
# coefficient>".
suppressPackageStartupMessages({library(lme4); library(geepack)})
a <- commandArgs(TRUE)
G <- if (length(a)) as.integer(a[1]) else 100000L
n <- G * 8
j <- as.numeric(1:n)
id <- ceiling(j / 8)
primes <- c(7919, 7927, 7933, 7937, 7949)
X <- sapply(1:5, function(k) ((j * primes[k]) %% 1009) / 1009 - .5)
xb <- .2 + X %*% (((1:5) %% 3 - 1) / 2)
u <- ((id * 37) %% 11 - 5) / 5
y <- as.numeric(((j * 104729) %% 2003) / 2003 < 1 / (1 + exp(-(xb + u))))
yn <- as.numeric(xb + u + (((j * 7907) %% 2003) / 2003 - .5) * 2)
d <- data.frame(X, id, y, yn)
t <- system.time(f <- lmer(yn ~ X1 + X2 + X3 + X4 + X5 + (1 | id), data = d, REML = FALSE))[["elapsed"]]
cat(sprintf("R xtreg_mle %.3f %.6f\n", t, as.numeric(logLik(f))))
t <- system.time(g <- geeglm(y ~ X1 + X2 + X3 + X4 + X5, id = id, data = d, family = binomial,
                             corstr = "exchangeable"))[["elapsed"]]
cat(sprintf("R xtgee %.3f %.12f\n", t, coef(g)[["X1"]]))
