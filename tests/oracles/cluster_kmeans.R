# k-means groups of the first two variables of cluster40.csv from the first
# three observations as centres (Lloyd), written to cluster40_kmeans.csv for
# tests/script/stats/cluster_oracle.do.
# Run: Rscript tests/oracles/cluster_kmeans.R  (from the source tree's top)
d <- read.csv("tests/script/stats/fixtures/cluster40.csv")
X <- as.matrix(d[, c("x1", "x2")])
k <- kmeans(X, centers = X[1:3, ], algorithm = "Lloyd", iter.max = 100)
write.csv(data.frame(group = k$cluster), "tests/script/stats/fixtures/cluster40_kmeans.csv", row.names = FALSE)
cat(format(k$centers, digits = 17), "\n")
# k-means of six variables of 60,000 formula observations from the first
# five (the four-at-a-time path for any number of variables), checked by
# tests/script/stats/cluster_processors.do at 1, 2 and 8 processors: the
# group sizes and the sum of group times observation number.
n <- 60000
i <- seq_len(n)
primes <- c(7919, 7927, 7933, 7937, 7949, 7951)
X <- sapply(1:6, function(q) ((i * primes[q]) %% 10007) / 10007 + ((i * (q + 3)) %% 101) / 997)
k <- kmeans(X, centers = X[1:5, ], algorithm = "Lloyd", iter.max = 10000)
cat(k$size, sum(k$cluster * i), "\n")  # 12064 12531 12399 10425 12581 5367137120
