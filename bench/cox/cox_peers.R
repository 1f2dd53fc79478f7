# Peer of the cox benchmark on the same data: survival::coxph with the
# Breslow and Efron methods and the robust variance.
suppressPackageStartupMessages(library(survival))
a <- commandArgs(TRUE)
N <- if (length(a)) as.integer(a[1]) else 1000000L
j <- as.numeric(1:N)
primes <- c(7919, 7927, 7933, 7937, 7949)
X <- sapply(1:5, function(k) ((j * primes[k]) %% 1009) / 1009 - .5)
u <- (((j * 104729) %% 999983) + .5) / 999983
eta <- drop(X %*% c(.5, -.3, .2, .1, -.4))
t <- ceiling(-log(u) * exp(-eta) * 4000000)
d <- as.numeric((j * 7) %% 10 >= 3)
df <- data.frame(X, t, d)
ft <- t[d == 1]
cat(sprintf("failure times tied: %.1f %%, censored %.1f %%\n", 100 * mean(duplicated(ft) | duplicated(ft, fromLast = TRUE)), 100 * mean(d == 0)))
# The robust variance of coxph takes minutes from 10^5 subjects on: it runs
# on the first 10^5 only.
for (m in list(c("breslow", FALSE), c("efron", FALSE), c("breslow", TRUE))) {
  if (as.logical(m[2]) && N > 100000) df <- df[1:100000, ]
  tm <- system.time(f <- coxph(Surv(t, d) ~ X1 + X2 + X3 + X4 + X5, df, ties = m[1], robust = as.logical(m[2])))[["elapsed"]]
  cat(sprintf("R coxph %-7s robust %-5s N %7d %8.3f s  ll %15.6f\n", m[1], m[2], nrow(df), tm, f$loglik[2]))
}
