# The by-group running sum of by_assert in data.table on the same data, at
# each thread count given: "<step> <threads> <seconds>".
#   usage: Rscript by_assert_dt.R N THREADS...
suppressMessages(library(data.table))
args <- commandArgs(trailingOnly = TRUE)
n <- as.integer(args[1])
threads <- as.integer(args[-1])
i <- seq_len(n)
u <- (i - 1) / n
DT <- data.table(g = as.integer(floor(10000 * u * u)),
                 x = ((as.numeric(i) * 7919) %% 1009) / 1009)
setkey(DT, g)
for (th in threads) {
  setDTthreads(th)
  t0 <- proc.time()[["elapsed"]]
  DT[, s := cumsum(x), by = g]
  t <- proc.time()[["elapsed"]] - t0
  cat(sprintf("%-36s %2d %8.3f\n", "by g: generate double s = sum(x)", th, t))
  DT[, s := NULL]
}
