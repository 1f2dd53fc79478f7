# Reference values of the small multinomial logit in tests/script/est/mlogit.do
# (run: Rscript tests/oracles/mlogit_fresh.R): g = 1 + mod(n, 3) on x = n,
# n = 1..20, base outcome 2 (the most frequent, the lowest value of the tie);
# Newton iterations on the analytic gradient and Hessian from zero, printed
# with 17 digits.
n <- 1:20; x <- n; g <- 1 + n %% 3
X <- cbind(x, 1); outs <- c(1, 3); base <- 2
ll <- function(b) {
  E <- matrix(0, 20, 3)
  for (q in 1:2) E[, outs[q]] <- X %*% b[(q - 1) * 2 + 1:2]
  sum(E[cbind(n, g)] - log(rowSums(exp(E))))
}
b <- rep(0, 4)
for (it in 1:100) {
  E <- matrix(0, 20, 3)
  for (q in 1:2) E[, outs[q]] <- X %*% b[(q - 1) * 2 + 1:2]
  P <- exp(E) / rowSums(exp(E))
  gr <- c(); H <- matrix(0, 4, 4)
  for (q in 1:2) gr <- c(gr, colSums(X * ((g == outs[q]) - P[, outs[q]])))
  for (q in 1:2) for (r in 1:2) {
    w <- P[, outs[q]] * ((q == r) - P[, outs[r]])
    H[(q - 1) * 2 + 1:2, (r - 1) * 2 + 1:2] <- -t(X) %*% (X * w)
  }
  b <- b - solve(H, gr)
}
V <- solve(-H)
p0 <- table(g) / 20
ll0 <- sum(table(g) * log(p0))
f <- function(v) formatC(v, digits = 17, format = "g")
cat("b", f(b), "\n"); cat("se", f(sqrt(diag(V))), "\n"); cat("ll", f(ll(b)), "ll0", f(ll0), "\n")
