# The peers of iv_huber_bench on the same data (see its header for the formulas).
suppressMessages({library(AER); library(sandwich)})
n <- as.integer(commandArgs(TRUE)[1]); if (is.na(n)) n <- 5000000L
j <- as.numeric(seq_len(n))
primes <- c(7919, 7927, 7933, 7937, 7949, 7951, 7963, 7993, 8009, 8011, 8017, 8039, 8053, 8059, 8069)
d <- data.frame(row.names = NULL, j = j)
u <- ((j * 104729) %% 2003 - 1001) / 1001
for (k in 1:15) d[[paste0("v", k)]] <- ((j * primes[k]) %% 1009) / 1009 + k / 10
for (k in 1:10) d[[paste0("x", k)]] <- d[[paste0("v", k)]]
for (k in 1:5) d[[paste0("z", k)]] <- d[[paste0("v", k + 10)]]
d$x1 <- d$x1 + 0.5 * d$z1 + 0.3 * u; d$x2 <- d$x2 + 0.5 * d$z2 - 0.2 * u
y <- u; for (k in 1:10) y <- y + k * d[[paste0("x", k)]]; d$y <- y
tm <- function(label, expr) { t <- system.time(expr)[["elapsed"]]; cat(sprintf("%-34s %8.3f\n", label, t)) }
tm("ivreg", f <- ivreg(y ~ x1 + x2 + x3 + x4 + x5 + x6 + x7 + x8 + x9 + x10 |
                         x3 + x4 + x5 + x6 + x7 + x8 + x9 + x10 + z1 + z2 + z3 + z4 + z5, data = d))
m <- lm(y ~ x1 + x2 + x3 + x4 + x5 + x6 + x7 + x8 + x9 + x10, data = d)
tm("vcovHC HC0", v <- vcovHC(m, type = "HC0"))
