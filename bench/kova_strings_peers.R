# The R peers of kova_strings.sh: order() on two real keys and on strings
# (byte order), best of 3, one line each.
set.seed(1)
X <- matrix(floor(runif(2e6) * 1000), ncol = 2)
s <- paste0("Ab", floor(runif(1e6) * 1e6))
best <- function(f) min(sapply(1:3, function(i) system.time(f())[["elapsed"]]))
cat("R_order_reals", sprintf("%.6f", best(function() order(X[, 1], X[, 2]))), "\n")
cat("R_order_strings", sprintf("%.6f", best(function() order(s, method = "radix"))), "\n")
