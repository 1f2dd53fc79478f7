# R on the data of the manova benchmark: summary(manova()) for every test.
args <- commandArgs(trailingOnly = TRUE)
n <- as.numeric(args[1]); L <- as.numeric(args[2])
j <- as.numeric(seq_len(n))
a <- (j * 7919) %% L + 1
b <- ((floor(j / L) * 104729 + j * 13) %% L) + 1
e <- (j * 7927) %% 1009 / 1009
y1 <- 0.1 * a + 0.05 * b + 0.3 * (a == b) + e
y2 <- 0.2 * a - 0.1 * b + (j * 6151) %% 1013 / 1013
y3 <- 0.05 * a * b / 20 + (j * 3571) %% 997 / 997 + 0.5 * e
d <- data.frame(a = factor(a), b = factor(b))
Y <- cbind(y1, y2, y3)
t <- system.time({
  f <- manova(Y ~ a * b, data = d)
  s <- lapply(c("Wilks", "Pillai", "Hotelling-Lawley", "Roy"), function(x) summary(f, test = x))
})[["elapsed"]]
cat(sprintf("%-44s %8.3f s  Wilks_3 %.15g  Pillai_3 %.15g\n", "R manova + summary (4 tests)", t,
            s[[1]]$stats[3, 2], s[[2]]$stats[3, 2]))
