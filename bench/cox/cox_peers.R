# Peer of the cox benchmark on the same data: survival::coxph with the
# Breslow and Efron methods, few ties (t), many (t1) and a 1/200 grid
# (t2), printed as
# "R <task> <seconds> <ll> <b1> <b5>" for cox.sh (the least of the runs the
# second argument asks for).
suppressPackageStartupMessages(library(survival))
a <- commandArgs(TRUE)
N <- if (length(a)) as.integer(a[1]) else 1000000L
reps <- if (length(a) > 1) as.integer(a[2]) else 1
j <- as.numeric(1:N)
primes <- c(7919, 7927, 7933, 7937, 7949)
X <- sapply(1:5, function(k) ((j * primes[k]) %% 1009) / 1009 - .5)
u <- (((j * 104729) %% 999983) + .5) / 999983
e <- -log(u) * exp(-drop(X %*% c(.5, -.3, .2, .1, -.4)))
t <- ceiling(e * 4000000)
t1 <- pmax(floor(e * 10 + .5) / 10, .1)
t2 <- ceiling(e * 200) / 200
d <- as.numeric((j * 7) %% 10 >= 3)
df <- data.frame(X, t, t1, t2, d)
for (tv in c("t", "t1", "t2")) {
  ft <- df[[tv]][d == 1]
  cat(sprintf("%s: %d distinct failure times, %.1f %% of failures tied\n", tv, length(unique(ft)),
              100 * mean(duplicated(ft) | duplicated(ft, fromLast = TRUE))))
  for (m in c("breslow", "efron")) {
    fm <- as.formula(sprintf("Surv(%s, d) ~ X1 + X2 + X3 + X4 + X5", tv))
    tm <- min(sapply(seq_len(reps), function(r) system.time(f <<- coxph(fm, df, ties = m,
      control = coxph.control(eps = 1e-12, toler.chol = 1e-13)))[["elapsed"]]))
    cat(sprintf("R %s_%s %.3f %.6f %.12f %.12f\n", m, tv, tm, f$loglik[2], coef(f)[1], coef(f)[5]))
  }
}
