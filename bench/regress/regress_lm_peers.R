# Peers of regress_lm.sh on the same data: lm(y ~ x1 + x2 + x3) and lm on
# x1..x10 at each size of the second argument, and quantreg's rq on x1..x3
# (method "fn", and "br" up to 10^5) at each size of the third, printed as
# "R <task> <seconds> <b of x1> <constant>" (below 10^6 rows the time of
# as many fits as make 10^6 rows, divided by their number, for lm; the
# least of the runs the first argument asks for).
suppressPackageStartupMessages(library(quantreg))
a <- commandArgs(TRUE)
reps <- as.integer(a[1])
sizes <- as.numeric(strsplit(a[2], " ")[[1]])
qsizes <- as.numeric(strsplit(a[3], " ")[[1]])
primes <- c(7919, 7927, 7933, 7937, 7949, 7951, 7963, 7993, 8009, 8011)
mkdata <- function(n) {
  j <- as.numeric(seq_len(n))
  d <- data.frame(y = ((j * 104729) %% 2003) / 1001 - 1)
  for (k in 1:10) {
    x <- ((j * primes[k]) %% 1009) / 1009 + k / 10
    d[[paste0("x", k)]] <- x
    d$y <- d$y + k * x
  }
  d
}
timed <- function(task, n, fit, m = max(1, floor(1e6 / n))) {
  t <- min(sapply(seq_len(reps), function(r) system.time(for (i in seq_len(m)) f <<- fit())[["elapsed"]])) / m
  b <- coef(f)
  cat(sprintf("R %s %.5f %.12f %.12f\n", task, t, b[["x1"]], b[["(Intercept)"]]))
}
f10 <- as.formula(paste("y ~", paste0("x", 1:10, collapse = " + ")))
for (n in sizes) {
  d <- mkdata(n)
  timed(sprintf("reg3_%d", n), n, function() lm(y ~ x1 + x2 + x3, d))
  timed(sprintf("reg10_%d", n), n, function() lm(f10, d))
}
for (n in qsizes) {
  d <- mkdata(n)
  timed(sprintf("qreg_fn_%d", n), n, function() rq(y ~ x1 + x2 + x3, tau = .5, data = d, method = "fn"), 1)
  if (n <= 1e5) timed(sprintf("qreg_br_%d", n), n, function() rq(y ~ x1 + x2 + x3, tau = .5, data = d, method = "br"), 1)
}
