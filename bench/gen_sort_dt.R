# The sorting steps of gen_sort in data.table on the same data, on one
# thread and on THREADS (default: all the machine's): "sort <args>
# <threads> <seconds>".
#   usage: Rscript gen_sort_dt.R [N [THREADS]]
suppressMessages(library(data.table))
args <- commandArgs(trailingOnly = TRUE)
n <- if (length(args) > 0) as.integer(args[1]) else 10000000L
i <- seq_len(n)
DT <- data.table(x = ((as.numeric(i) * 7919) %% 10000019) / 10000019,
                 g = as.integer((as.numeric(i) * 104729) %% 1000 + 1),
                 id = i)
all <- getDTthreads(verbose = FALSE)
for (step in list(list("x", "x"), list("g x", c("g", "x")), list("x, stable", "x"))) {
  for (th in unique(c(1L, if (length(args) > 1) as.integer(args[2]) else parallel::detectCores()))) {
    setDTthreads(th)
    setorder(DT, id)
    t0 <- proc.time()[["elapsed"]]
    setorderv(DT, step[[2]])
    s <- proc.time()[["elapsed"]] - t0
    cat(sprintf("sort %-10s %2d %8.3f\n", step[[1]], th, s))
  }
}
