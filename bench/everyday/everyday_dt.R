# Peer of `sort g x` in the everyday-commands benchmark: data.table setorder
# on the same keys, best of three. Prints "sort_g_x <seconds>".
suppressMessages(library(data.table))
n <- as.numeric(commandArgs(TRUE)[1])
j <- seq_len(n)
dt <- data.table(g = as.integer((j * 104729) %% 1000 + 1), x = ((j * 7933) %% 1000003) / 1000003)
r <- (j * 7919) %% n
dt <- dt[order(r)]
best <- Inf
for (rep in 1:3) {
  d <- copy(dt)
  t <- system.time(setorder(d, g, x))[["elapsed"]]
  best <- min(best, t)
}
cat(sprintf("sort_g_x %.4f\n", best))
