# Peers of the multilevel likelihood benchmark on the same data: the
# binomial log likelihood of a logit per observation, and its sum by unit.
a <- commandArgs(TRUE)
N <- if (length(a)) as.integer(a[1]) else 1000000L
j <- as.numeric(1:N)
g <- ceiling(j / 10)
y <- (j * 7919) %% 3
eta <- ((j * 7927) %% 1009) / 1009 - .5
t1 <- system.time(ll <- dbinom(y, 2, plogis(eta), log = TRUE))[["elapsed"]]
t2 <- system.time(s <- rowsum(ll, g))[["elapsed"]]
cat(sprintf("%-35s %8.3f s\n", "R dbinom(plogis()) log", t1))
cat(sprintf("%-35s %8.3f s\n", "R rowsum by unit", t2))
