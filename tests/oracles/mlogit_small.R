# Reference values for the printed tables of the small multinomial fits in
# tests/script/est/mlogit.do (run from the repository root:
# Rscript tests/oracles/mlogit_small.R); written as name,value rows in
# tests/data/mlogit/small.csv, read by tests/oracles/mlogit_expected.py.
#   s3: the twelve observations, base 2 (the most frequent), outcomes 1 and 3
#   s2: those with y != 2 leaving out the eleventh, base 1
suppressPackageStartupMessages(library(nnet))
y <- c(1, 2, 2, 3, 3, 2, 1, 3, 1, 2, 3, 2)
# input stores x as a float: the fits use x rounded to single precision
x <- c(.1, .5, .2, .9, .4, .3, .8, .6, .7, .15, .35, .45)
x <- readBin(writeBin(x, raw(), size = 4), "numeric", size = 4, n = length(x))
f17 <- function(v) trimws(formatC(v, digits = 17, format = "g"))
rows <- data.frame(name = character(), value = character())
put <- function(name, value) rows <<- rbind(rows, data.frame(name = name, value = f17(value)))
# Newton on the analytic gradient and negative Hessian from multinom's fit;
# coefficients equation by equation (non-base outcomes ascending), x then
# the constant.
fit <- function(prefix, y, x, base) {
  outs <- setdiff(sort(unique(y)), base); X <- cbind(x, 1); m <- 2; K <- m * length(outs)
  yy <- relevel(factor(y), ref = as.character(base))
  mm <- multinom(yy ~ x, reltol = 1e-15, abstol = 1e-300, maxit = 10000, trace = FALSE)
  cf <- matrix(coef(mm), ncol = 2)
  b <- as.vector(t(cf[, c(2, 1), drop = FALSE]))
  probs <- function(b) {
    E <- sapply(seq_along(outs), function(q) X %*% b[(q - 1) * m + 1:m])
    E <- cbind(0, E); P <- exp(E); P / rowSums(P)  # column 1 the base
  }
  for (it in 1:50) {
    P <- probs(b)
    g <- unlist(lapply(seq_along(outs), function(q) colSums(((y == outs[q]) - P[, q + 1]) * X)))
    H <- matrix(0, K, K)
    for (q in seq_along(outs)) for (r in seq_along(outs))
      H[(q - 1) * m + 1:m, (r - 1) * m + 1:m] <- crossprod(X * (P[, q + 1] * (q == r) - P[, q + 1] * P[, r + 1]), X)
    b <- b + drop(solve(H, g))
  }
  P <- probs(b)
  lv <- c(base, outs)
  ll <- sum(log(P[cbind(seq_along(y), match(y, lv))]))
  tw <- table(y)
  put(paste0(prefix, "_b", 1:K), b)
  put(paste0(prefix, "_se", 1:K), sqrt(diag(solve(H))))
  put(paste0(prefix, "_ll"), ll)
  put(paste0(prefix, "_ll0"), sum(tw * log(tw / sum(tw))))
}
fit("s3", y, x, 2)
keep <- y != 2 & seq_along(y) != 11
fit("s2", y[keep], x[keep], 1)
write.csv(rows, "tests/data/mlogit/small.csv", row.names = FALSE, quote = FALSE)
