# Peer of kmeans.sh on the same data: kmeans(algorithm = "Lloyd") from the
# first 5 rows for each size and number of variables, printed as
# "R km_<p>v_<n> <seconds> <group sizes>" (below 2 x 10^5 rows the time of
# as many fits as make 2 x 10^5 rows, divided by their number; the least
# of the runs the first argument asks for).
a <- commandArgs(TRUE)
reps <- as.integer(a[1])
sizes <- as.numeric(strsplit(a[2], " ")[[1]])
vars <- as.integer(strsplit(a[3], " ")[[1]])
primes <- c(7919, 7927, 7933, 7937, 7949, 7951, 7963, 7993, 8009, 8011, 8017, 8039, 8053, 8059, 8069, 8081, 8087,
            8089, 8093, 8101)
for (n in sizes) {
  i <- seq_len(n)
  for (p in vars) {
    X <- sapply(seq_len(p), function(q) ((i * primes[q]) %% 10007) / 10007 + ((i * (q + 3)) %% 101) / 997)
    m <- max(1, floor(200000 / n))
    t <- min(sapply(seq_len(reps), function(r) system.time(for (j in seq_len(m))
      f <<- kmeans(X, centers = X[1:5, ], algorithm = "Lloyd", iter.max = 10000))[["elapsed"]])) / m
    cat(sprintf("R km_%dv_%d %.4f %s\n", p, n, t, paste(f$size, collapse = " ")))
  }
}
