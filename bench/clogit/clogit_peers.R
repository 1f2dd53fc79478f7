# Peer of the conditional-logit benchmark on the same data: survival::clogit
# (exact) evaluated at the same coefficients (iter.max = 0).
suppressPackageStartupMessages(library(survival))
a <- commandArgs(TRUE)
G <- if (length(a)) as.integer(a[1]) else 100000L
n <- G * 10
j <- as.numeric(1:n)
primes <- c(7919, 7927, 7933, 7937, 7949)
X <- sapply(1:5, function(k) ((j * primes[k]) %% 1009) / 1009 + k / 10)
g <- ceiling(j / 10)
pos <- j - 10 * (g - 1)
y1 <- as.numeric(pos == 1 + (g * 7) %% 10)
y3 <- as.numeric(pos == 1 + (g * 7) %% 10 | pos == 1 + (g * 7 + 3) %% 10 | pos == 1 + (g * 7 + 6) %% 10)
d <- data.frame(X, g, y1, y3)
b <- c(0.5, -0.3, 0.2, 0.1, -0.4)
for (y in c("y1", "y3")) {
  f <- as.formula(paste(y, "~ X1 + X2 + X3 + X4 + X5 + strata(g)"))
  t <- system.time(clogit(f, data = d, method = "exact", init = b, control = coxph.control(iter.max = 0)))[["elapsed"]]
  cat(sprintf("%-34s %8.3f\n", paste("R clogit exact", y), t))
}
