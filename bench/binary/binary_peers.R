# R's glm on the data of the binary-model benchmark.
args <- commandArgs(trailingOnly = TRUE)
n <- if (length(args)) as.numeric(args[1]) else 1e6
j <- as.numeric(seq_len(n))
primes <- c(7919, 7927, 7933, 7937, 7949, 7951, 7963, 7993, 8009, 8011)
X <- sapply(1:10, function(k) (j * primes[k]) %% 1009 / 1009 + k / 10)
eta <- 0.5 * (X[, 1] - X[, 2]) + 0.3 * (X[, 3] - X[, 4]) - 0.2 * (X[, 5] - X[, 6]) +
  0.1 * (X[, 7] - X[, 8] + X[, 9] - X[, 10])
y <- as.numeric((j * 104729) %% 2003 / 2003 < 1 / (1 + exp(-eta)))
for (link in c("logit", "probit")) {
  t <- system.time(glm.fit(cbind(X, 1), y, family = binomial(link)))[["elapsed"]]
  cat(sprintf("%-34s %8.3f\n", paste("R glm.fit", link), t))
}
