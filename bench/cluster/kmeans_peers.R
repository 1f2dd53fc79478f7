# Peer of kmeans.sh on the same data: kmeans(algorithm = "Lloyd") from the
# first 5 rows, printed as "R kmeans <seconds> <group sizes>" (the least of
# the runs the second argument asks for).
a <- commandArgs(TRUE)
n <- as.numeric(a[1])
reps <- if (length(a) > 1) as.integer(a[2]) else 1
i <- seq_len(n)
X <- cbind(((i * 7919) %% 10007) / 10007 + ((i * 4) %% 101) / 997, ((i * 7927) %% 10007) / 10007 + ((i * 5) %% 101) / 997)
t <- min(sapply(seq_len(reps), function(r)
  system.time(f <<- kmeans(X, centers = X[1:5, ], algorithm = "Lloyd", iter.max = 10000))[["elapsed"]]))
cat(sprintf("R kmeans %.3f %s\n", t, paste(f$size, collapse = " ")))
