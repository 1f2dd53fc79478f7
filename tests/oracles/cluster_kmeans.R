# k-means groups of the first two variables of cluster40.csv from the first
# three observations as centres (Lloyd), written to cluster40_kmeans.csv for
# tests/script/stats/cluster_oracle.do.
# Run: Rscript tests/oracles/cluster_kmeans.R  (from the source tree's top)
d <- read.csv("tests/script/stats/fixtures/cluster40.csv")
X <- as.matrix(d[, c("x1", "x2")])
k <- kmeans(X, centers = X[1:3, ], algorithm = "Lloyd", iter.max = 100)
write.csv(data.frame(group = k$cluster), "tests/script/stats/fixtures/cluster40_kmeans.csv", row.names = FALSE)
cat(format(k$centers, digits = 17), "\n")
