# Peer of the multinomial-logit benchmark on the same data: nnet::multinom.
suppressPackageStartupMessages(library(nnet))
a <- commandArgs(TRUE)
n <- if (length(a)) as.integer(a[1]) else 1000000L
j <- as.numeric(1:n)
primes <- c(7919, 7927, 7933, 7937, 7949, 7951, 7963, 7993, 8009, 8011)
X <- sapply(1:10, function(k) ((j * primes[k]) %% 1009) / 1009 + k / 10)
u <- (((j * 104729) %% 2003) + 0.5) / 2003
e2 <- exp(0.5 * (X[, 1] - X[, 2]) + 0.2 * X[, 3])
e3 <- exp(-0.3 * (X[, 4] - X[, 5]) + 0.1 * X[, 6] - 0.2)
e4 <- exp(0.4 * (X[, 7] - X[, 8]) - 0.1 * X[, 9] + 0.1)
e5 <- exp(0.2 * (X[, 10] - X[, 1]) + 0.3 * X[, 2] - 0.4)
s <- 1 + e2 + e3 + e4 + e5
y <- 1 + (u > 1 / s) + (u > (1 + e2) / s) + (u > (1 + e2 + e3) / s) + (u > (1 + e2 + e3 + e4) / s)
d <- data.frame(y = factor(y), X)
t <- system.time(multinom(y ~ ., data = d, trace = FALSE, maxit = 1000))[["elapsed"]]
cat(sprintf("%-34s %8.3f\n", "R nnet::multinom", t))
