# Writes the panel of the benchmark (G panels of 10 periods: y dynamic in
# its first lag, 9 covariates, a panel effect) to the CSV named, then times
# pgmm's two-step difference GMM on it.
#   usage: Rscript xtab_data.R FILE.csv [G]
suppressPackageStartupMessages(library(plm))
a <- commandArgs(TRUE)
G <- if (length(a) > 1) as.integer(a[2]) else 10000L
set.seed(20261218)
Tn <- 10
d <- data.frame(id = rep(seq_len(G), each = Tn), t = rep(seq_len(Tn), G))
for (k in 1:9) d[[paste0("x", k)]] <- round(rnorm(nrow(d)), 4)
eff <- rep(rnorm(G), each = Tn)
y <- numeric(nrow(d))
for (i in seq_len(nrow(d))) {
  prev <- if (d$t[i] == 1) 0 else y[i - 1]
  y[i] <- .5 * prev + .1 * d$x1[i] - .2 * d$x2[i] + .05 * d$x3[i] + eff[i] + rnorm(1)
}
d$y <- round(y, 6)
write.csv(d, a[1], row.names = FALSE)
d <- read.csv(a[1])
f <- y ~ lag(y, 1) + x1 + x2 + x3 + x4 + x5 + x6 + x7 + x8 + x9 |
  lag(y, 2:99) | x1 + x2 + x3 + x4 + x5 + x6 + x7 + x8 + x9
pd <- pdata.frame(d, index = c("id", "t"))
s <- system.time(m <- pgmm(f, pd, effect = "individual", model = "twosteps", transformation = "d"))
cat(sprintf("pgmm twosteps panels %d: %8.3f s (b1 %.10g)\n", G, s[["elapsed"]], coef(m)[1]))
