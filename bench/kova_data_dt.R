# data.table peers of kova_data.sh: as.matrix of 20 double columns, set() of
# 20 columns, as.matrix of two string columns, as.matrix times 1, shift().
suppressMessages(library(data.table))
n <- 1e6
set.seed(1)
dt <- as.data.table(matrix(runif(n * 20), n, 20))
X <- matrix(runif(n * 20), n, 20)
s <- data.table(s1 = paste0("abcdefghij", (seq_len(n) %% 7)), s2 = rep("klmnopqrstuvw", n))
best <- function(f) min(replicate(3, system.time(f())[["elapsed"]]))
cat("read", best(function() as.matrix(dt)), "\n")
cat("store", best(function() for (j in 1:20) set(dt, j = j, value = X[, j])), "\n")
cat("sread", best(function() as.matrix(s)), "\n")
cat("view", best(function() as.matrix(dt) * 1), "\n")
cat("lag", best(function() shift(dt$V1, 1)), "\n")
