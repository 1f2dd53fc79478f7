# The data of svy.sh in R's survey package: svyby means with covmat and
# deff, and svyrecvar of the 20 score columns of _robust; times in seconds.
suppressMessages(library(survey))
n <- as.numeric(commandArgs(TRUE)[1])
i <- 0:(n - 1)
d <- data.frame(s = floor(i * 1000 / n) + 1, u1 = floor(i * 10000 / n) + 1, u2 = floor(i * 100000 / n) + 1,
                f1 = 0.01, f2 = 0.1, y1 = (7 * i + 3) %% 23, y2 = (5 * i) %% 17, y3 = (11 * i) %% 13,
                y4 = (3 * i) %% 29, y5 = (13 * i) %% 31, w = 1 + (i %% 5), g = (i %% 4) + 1)
des <- svydesign(ids = ~u1 + u2, strata = ~s, fpc = ~f1 + f2, weights = ~w, nest = TRUE, data = d)
t1 <- system.time(m <- svyby(~y1 + y2 + y3 + y4 + y5, ~g, des, svymean, covmat = TRUE, deff = TRUE))
cat(sprintf("R svyby means (K = 20): %.3f s\n", t1[["elapsed"]]))
Y <- as.matrix(d[, c("y1", "y2", "y3", "y4", "y5")])
G <- sapply(1:4, function(k) as.numeric(d$g == k))
X <- do.call(cbind, lapply(1:5, function(v) Y[, v] * G))
sc <- d$w * (d$y1 - 11) * X
t2 <- system.time(v <- svyrecvar(sc, des$cluster, des$strata, des$fpc, postStrata = NULL))
cat(sprintf("R svyrecvar (20 scores): %.3f s\n", t2[["elapsed"]]))
