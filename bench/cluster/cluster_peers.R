# Peers of bench/cluster/cluster.sh in R: hclust and fastcluster::hclust
# average linkage, fastcluster::hclust.vector single linkage, and kmeans
# (Lloyd, from the first 10 rows; the time of 5 passes more than 1), on the
# data of the benchmark.
a <- as.numeric(commandArgs(TRUE))
mk <- function(n, p) {
  primes <- c(7919, 7927, 7933, 7937, 7949, 7951, 7963, 7993, 8009, 8011)
  i <- seq_len(n)
  sapply(seq_len(p), function(k) ((i * primes[k]) %% 10007) / 10007 + ((i * (k + 3)) %% 101) / 997)
}
fc <- requireNamespace("fastcluster", quietly = TRUE)
for (n in a[1:2]) {
  X <- mk(n, 10)
  t <- system.time(stats::hclust(dist(X), "average"))[["elapsed"]]
  cat(sprintf("R hclust average N=%d: %8.3f s\n", n, t))
  if (fc) {
    t <- system.time(fastcluster::hclust(dist(X), "average"))[["elapsed"]]
    cat(sprintf("R fastcluster average N=%d: %8.3f s\n", n, t))
  }
}
if (fc) {
  X <- mk(a[3], 5)
  t <- system.time(fastcluster::hclust.vector(X, "single"))[["elapsed"]]
  cat(sprintf("R fastcluster hclust.vector single N=%d: %8.3f s\n", a[3], t))
}
X <- mk(a[4], 5)
km <- function(it) system.time(suppressWarnings(kmeans(X, centers = X[1:10, ], algorithm = "Lloyd", iter.max = it)))[["elapsed"]]
t <- (km(6) - km(1)) / 5
cat(sprintf("R kmeans N=%d per pass: %8.4f s\n", a[4], t))
