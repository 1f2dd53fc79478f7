# R's survreg, polr, clogit (exact) and rq (br) on the data of the
# censored, ordered, conditional and quantile benchmark.
suppressPackageStartupMessages({
  library(survival); library(MASS); library(quantreg)
})
args <- commandArgs(trailingOnly = TRUE)
n <- if (length(args)) as.numeric(args[1]) else 1e6
mk <- function(n) {
  j <- as.numeric(seq_len(n))
  primes <- c(7919, 7927, 7933, 7937, 7949, 7951, 7963, 7993, 8009, 8011)
  X <- sapply(1:10, function(k) (j * primes[k]) %% 1009 / 1009 + k / 10)
  colnames(X) <- paste0("x", 1:10)
  eta <- 0.5 * (X[, 1] - X[, 2]) + 0.3 * (X[, 3] - X[, 4]) - 0.2 * (X[, 5] - X[, 6]) +
    0.1 * (X[, 7] - X[, 8] + X[, 9] - X[, 10])
  u <- ((j * 104729) %% 2003 + 0.5) / 2003
  data.frame(X, eta = eta, u = u)
}
tm <- function(label, expr) cat(sprintf("%-34s %8.3f\n", label, system.time(expr)[["elapsed"]]))
d <- mk(n)
d$y <- pmax(0, 0.55 + d$eta + qnorm(d$u))
f10 <- paste("x", 1:10, sep = "", collapse = " + ")
tm(sprintf("R survreg N %d", n), survreg(as.formula(paste("Surv(y, y > 0, type = 'left') ~", f10)),
                                          data = d, dist = "gaussian"))
d <- mk(n / 5)
lat <- d$eta + log(d$u / (1 - d$u))
d$yo <- factor(1 + (lat > -1) + (lat > -0.3) + (lat > 0.4) + (lat > 1.1))
for (m in c("logistic", "probit"))
  tm(sprintf("R polr %s N %d", m, n / 5), polr(as.formula(paste("yo ~", f10)), data = d, method = m))
d$g <- ceiling(seq_len(nrow(d)) / 5)
pos <- seq_len(nrow(d)) - 5 * (d$g - 1)
d$yg <- as.numeric(pos == 1 + (d$g * 7) %% 5 | (d$g %% 2 == 0 & pos == 1 + (d$g * 11 + 2) %% 5))
tm(sprintf("R clogit exact N %d", n / 5), clogit(as.formula(paste("yg ~", f10, "+ strata(g)")),
                                                 data = d, method = "exact"))
d <- mk(n / 10)
d$yq <- 1 + d$x1 - d$x2 + 0.5 * d$x3 + d$x4 - d$x5 + qnorm(d$u)
for (q in c(0.5, 0.9))
  tm(sprintf("R rq br q %.1f N %d", q, n / 10), rq(yq ~ x1 + x2 + x3 + x4 + x5, tau = q, data = d, method = "br"))
