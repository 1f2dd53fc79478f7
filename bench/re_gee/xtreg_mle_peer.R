# Peer of the xtreg, mle benchmark on the same data: lme4's
# lmer(REML = FALSE) on G panels of T with two covariates; prints
# "R xtreg_mle <seconds> <log likelihood>".
suppressPackageStartupMessages(library(lme4))
a <- commandArgs(TRUE)
G <- if (length(a) >= 1) as.integer(a[1]) else 200000L
T <- if (length(a) >= 2) as.integer(a[2]) else 5L
j <- as.numeric(1:(G * T))
id <- ceiling(j / T)
x1 <- ((j * 7919) %% 1009) / 1009 - .5
x2 <- ((j * 7927) %% 1009) / 1009 - .5
u <- ((id * 37) %% 11 - 5) / 5
y <- .2 + x1 - .5 * x2 + u + (((j * 7907) %% 2003) / 2003 - .5) * 2
d <- data.frame(id, x1, x2, y)
t <- system.time(f <- lmer(y ~ x1 + x2 + (1 | id), data = d, REML = FALSE))[["elapsed"]]
cat(sprintf("R xtreg_mle %.3f %.6f\n", t, as.numeric(logLik(f))))
