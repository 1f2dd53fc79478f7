# Reference values for the multinomial logit (run from the repository root:
# Rscript tests/oracles/mlogit.R). The fixture is drawn once and written as
# tests/data/mlogit/fixture.csv (copied beside the script test); every
# reference is computed from that file as written and saved as name,value
# rows in ref.csv, so the tests need no R.
#   fixture.csv  id,y,x1,x2,f,g (600 observations)
#     y   outcomes 1..4 (1 the most frequent), f integer weights 1..3,
#     g   20 clusters of 30
# Fits start at nnet::multinom and are polished by Newton steps on the
# analytic gradient and Hessian; standard errors come from the inverse of
# that Hessian, robust ones from the sandwich of the per-observation
# scores (x N/(N-1)), cluster ones from the cluster sums (x G/(G-1)).
# Constrained fits maximise over the free parameters (optim, BFGS, then
# Newton in the free space).
suppressPackageStartupMessages(library(nnet))
out <- "tests/data/mlogit"
dir.create(out, recursive = TRUE, showWarnings = FALSE)
fx <- file.path(out, "fixture.csv")
if (!file.exists(fx)) {
  set.seed(20261218)
  n <- 600
  x1 <- round(rnorm(n), 3)
  x2 <- round(runif(n, -1, 2), 3)
  f <- sample(1:3, n, replace = TRUE)
  g <- rep(1:20, each = 30)
  eta <- cbind(0, -0.4 + 0.8 * x1 - 0.5 * x2, -0.9 - 0.6 * x1 + 0.7 * x2, -1.2 + 0.3 * x1 + 0.4 * x2)
  p <- exp(eta) / rowSums(exp(eta))
  y <- apply(p, 1, function(r) sample(1:4, 1, prob = r))
  write.csv(data.frame(id = 1:n, y, x1, x2, f, g), fx, row.names = FALSE)
  dir.create("tests/script/est/fixtures", showWarnings = FALSE)
  file.copy(fx, "tests/script/est/fixtures/mlfixture.csv", overwrite = TRUE)
}
d <- read.csv(fx)
f17 <- function(v) trimws(formatC(v, digits = 17, format = "g"))
rows <- data.frame(name = character(), value = character())
put <- function(name, value) rows <<- rbind(rows, data.frame(name = name, value = f17(value)))

# The model in this system's layout: equations of the non-base outcomes
# ascending, inside each the regressors then the constant.
design <- function(cons) if (cons) cbind(d$x1, d$x2, 1) else cbind(d$x1, d$x2)
probs <- function(beta, X, base) {
  m <- ncol(X); outs <- setdiff(1:4, base)
  E <- matrix(0, nrow(X), 4)
  for (q in seq_along(outs)) E[, outs[q]] <- X %*% beta[(q - 1) * m + 1:m]
  P <- exp(E); P / rowSums(P)
}
llf <- function(beta, X, base, w) { P <- probs(beta, X, base); sum(w * log(P[cbind(1:nrow(X), d$y)])) }
# per-observation scores (unweighted): columns equation by equation
scoremat <- function(beta, X, base) {
  P <- probs(beta, X, base); outs <- setdiff(1:4, base)
  do.call(cbind, lapply(outs, function(o) ((d$y == o) - P[, o]) * X))
}
hess <- function(beta, X, base, w) {
  P <- probs(beta, X, base); outs <- setdiff(1:4, base); m <- ncol(X); K <- length(outs) * m
  H <- matrix(0, K, K)
  for (q in seq_along(outs)) for (r in seq_along(outs)) {
    wt <- w * (P[, outs[q]] * (q == r) - P[, outs[q]] * P[, outs[r]])
    H[(q - 1) * m + 1:m, (r - 1) * m + 1:m] <- crossprod(X * wt, X)
  }
  H  # the negative Hessian of the log likelihood
}
newton <- function(beta, X, base, w, A = diag(length(beta)), c0 = 0) {
  th <- qr.solve(A, beta - c0)
  for (it in 1:50) {
    b <- drop(A %*% th + c0)
    gr <- crossprod(A, colSums(w * scoremat(b, X, base)))
    Hh <- t(A) %*% hess(b, X, base, w) %*% A
    th <- th + drop(solve(Hh, gr))
  }
  list(b = drop(A %*% th + c0), V = A %*% solve(t(A) %*% hess(drop(A %*% th + c0), X, base, w) %*% A) %*% t(A))
}
fit <- function(prefix, base, cons = TRUE, w = rep(1, nrow(d)), robust = FALSE) {
  d$yy <- relevel(factor(d$y), ref = as.character(base))
  fm <- if (cons) yy ~ x1 + x2 else yy ~ x1 + x2 - 1
  mm <- multinom(fm, data = d, weights = w, reltol = 1e-15, abstol = 1e-300, maxit = 10000, Hess = TRUE, trace = FALSE)
  cf <- coef(mm)  # rows: non-base levels in level order (base first among the levels)
  cf <- cf[order(as.numeric(rownames(cf))), , drop = FALSE]
  X <- design(cons)
  start <- as.vector(t(if (cons) cf[, c("x1", "x2", "(Intercept)")] else cf[, c("x1", "x2")]))
  nf <- newton(start, X, base, w)
  b <- nf$b; V <- nf$V
  K <- length(b)
  put(paste0(prefix, "_b", 1:K), b)
  put(paste0(prefix, "_se", 1:K), sqrt(diag(V)))
  put(paste0(prefix, "_ll"), llf(b, X, base, w))
  if (cons) {
    tw <- sapply(1:4, function(o) sum(w[d$y == o]))
    put(paste0(prefix, "_ll0"), sum(tw * log(tw / sum(tw))))
  } else put(paste0(prefix, "_ll0"), sum(w) * log(1 / 4))
  put(paste0(prefix, "_N"), sum(w))
  list(b = b, V = V, X = X)
}
# the plain fit, base 1 (the most frequent outcome)
pl <- fit("pl", 1)
P <- probs(pl$b, pl$X, 1)
for (i in 1:5) put(paste0("pl_p", i, "_", 1:4), P[i, ])
fw <- fit("fw", 1, w = d$f)
b3 <- fit("b3", 3)
nc <- fit("nc", 1, cons = FALSE)
# robust and cluster variances of the plain fit
S <- scoremat(pl$b, pl$X, 1); N <- nrow(d)
Vr <- pl$V %*% crossprod(S) %*% pl$V * N / (N - 1)
put(paste0("rb_se", 1:9), sqrt(diag(Vr)))
Sg <- rowsum(S, d$g); G <- nrow(Sg)
Vc <- pl$V %*% crossprod(Sg) %*% pl$V * G / (G - 1)
put(paste0("cl_se", 1:9), sqrt(diag(Vc)))
# Wald chi2 of the slopes (constants excluded) under robust
sl <- c(1, 2, 4, 5, 7, 8)
put("rb_chi2", drop(t(pl$b[sl]) %*% solve(Vr[sl, sl]) %*% pl$b[sl]))

# Constrained fits, base 1 (equations 2, 3, 4): beta = A theta + c0.
cfit <- function(prefix, A, c0) {
  X <- design(TRUE); w <- rep(1, nrow(d))
  th0 <- qr.solve(A, pl$b - c0)
  nll <- function(th) -llf(drop(A %*% th + c0), X, 1, w)
  gr <- function(th) -drop(crossprod(A, colSums(scoremat(drop(A %*% th + c0), X, 1))))
  o <- optim(th0, nll, gr, method = "BFGS", control = list(reltol = 1e-15, maxit = 10000))
  nf <- newton(drop(A %*% o$par + c0), X, 1, w, A, c0)
  put(paste0(prefix, "_b", 1:9), nf$b)
  put(paste0(prefix, "_se", 1:9), sqrt(pmax(diag(nf$V), 0)))
  put(paste0(prefix, "_ll"), llf(nf$b, X, 1, w))
}
# [2]_cons = 0 (coefficient 3)
A <- diag(9)[, -3]; cfit("c1", A, rep(0, 9))
# [2]x1 = [3]x1 (coefficients 1 and 4)
A <- diag(9)[, -4]; A[4, 1] <- 1; cfit("c2", A, rep(0, 9))
# both at once (coefficients 3 and 4 follow from the others)
A <- diag(9)[, -c(3, 4)]; A[4, 1] <- 1; cfit("c12", A, rep(0, 9))
write.csv(rows, file.path(out, "ref.csv"), row.names = FALSE, quote = FALSE)
file.copy(file.path(out, "ref.csv"), "tests/script/est/fixtures/mlref.csv", overwrite = TRUE)
