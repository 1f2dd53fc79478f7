# Peer of the random-intercept benchmark on the same data: lme4's glmer with
# nAGQ = 12, one evaluation of its deviance function and the whole fit.
suppressPackageStartupMessages(library(lme4))
a <- commandArgs(TRUE)
G <- if (length(a)) as.integer(a[1]) else 100000L
n <- G * 8
j <- as.numeric(1:n)
id <- ceiling(j / 8)
primes <- c(7919, 7927, 7933, 7937, 7949, 7951, 7963, 7993, 8009, 8011)
X <- sapply(1:10, function(k) ((j * primes[k]) %% 1009) / 1009 - .5)
xb <- .2 + X %*% (((1:10) %% 3 - 1) / 2)
u <- ((id * 37) %% 11 - 5) / 5
y <- as.numeric(((j * 104729) %% 2003) / 2003 < 1 / (1 + exp(-(xb + u))))
d <- data.frame(X, id, y)
f <- y ~ X1 + X2 + X3 + X4 + X5 + X6 + X7 + X8 + X9 + X10 + (1 | id)
dev <- glmer(f, data = d, family = binomial, nAGQ = 12, devFunOnly = TRUE)
th <- c(1, rep(.1, 11))
t <- system.time(dev(th))[["elapsed"]]
cat(sprintf("%-34s %8.3f\n", "R glmer nAGQ=12 deviance", t))
t <- system.time(glmer(f, data = d, family = binomial, nAGQ = 12))[["elapsed"]]
cat(sprintf("%-34s %8.3f\n", "R glmer nAGQ=12 fit", t))
