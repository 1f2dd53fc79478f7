# Reference values for the user words qreg and ivreg (run from the
# repository root: Rscript tests/oracles/userwords.R; needs r-cran-quantreg).
# The fixtures are the committed tests/data/censored/fixture.csv (y x1 x2,
# frequency weights w) and tests/data/iv/fixture.csv; the results are saved
# as name,value rows in tests/data/userwords/ref.csv and copied beside the
# script tests, so the tests need no R.
#   q<qq>[w]_b<i>, q<qq>[w]_V<i>_<j> (order x1 x2 _cons): quantreg::rq
#     (method br) and the variance q(1-q)/f^2 (X'WX)^-1, f the density of
#     the residuals at zero estimated from the sorted residuals with the
#     bandwidth sqrt(W) (the k zero residuals of the basis counted out)
#   iv<case>_b<i>, iv<case>_V<i>_<j>: two-stage least squares by the textbook
#     formulas b = (X'PX)^-1 X'Py, P = Z(Z'Z)^-1 Z', V = s2 (X'PX)^-1 with
#     s2 = e'e/(N-k) from the structural residuals e = y - Xb; "r" the
#     robust sandwich (X'PX)^-1 Xh' diag(e^2) Xh (X'PX)^-1 N/(N-k), Xh = PX;
#     "w" frequency weights; order x1 x2 x3 _cons
#   rr_b<i>, rr_V<i>_<j>, rr_s (order x1 x2 _cons): robust regression of y
#     on x1 x2 of the censored fixture, MASS::rlm with Huber weights from
#     least squares, then biweights (4.685) from the Huber solution, the
#     scale median|r|/0.6745; the sandwich A^-1 B A^-1 with A = X'diag(psi')X,
#     B = X'diag(psi^2)X, psi = s psi_bw(r/s), at the final residuals
suppressPackageStartupMessages({library(quantreg); library(MASS)})
out <- "tests/data/userwords"
dir.create(out, recursive = TRUE, showWarnings = FALSE)
f17 <- function(v) trimws(formatC(v, digits = 17, format = "g"))
rows <- data.frame(name = character(), value = character())
put <- function(name, value) rows <<- rbind(rows, data.frame(name = name, value = f17(value)))
putV <- function(p, V) for (i in seq_len(nrow(V))) for (j in seq_len(ncol(V)))
  put(sprintf("%s_V%d_%d", p, i, j), V[i, j])

d <- read.csv("tests/data/censored/fixture.csv")
X <- cbind(d$x1, d$x2, 1)
dens <- function(r, w, q, k) {
  r[abs(r) < 1e-9] <- 0
  o <- order(r); r <- r[o]; w <- w[o]; n <- length(r); W <- sum(w); h <- sqrt(W)
  cw <- cumsum(w); p <- which(cw >= q * W - 1e-12)[1]
  above <- cw[p] - q * W; below <- w[p] - above
  j1 <- p
  while (!(above >= h && r[j1] > 0) && j1 < n) { j1 <- j1 + 1; above <- above + w[j1] }
  j2 <- p
  while (!(below >= h && r[j2] < 0) && j2 > 1) { j2 <- j2 - 1; below <- below + w[j2] }
  ((min(above, h) + min(below, h) - k) / W) / (r[j1] - r[j2])
}
for (q in c(0.25, 0.5, 0.9)) for (wt in c(FALSE, TRUE)) {
  w <- if (wt) d$w else rep(1, nrow(d))
  d$wq <- w
  m <- rq(y ~ x1 + x2, tau = q, data = d, weights = wq, method = "br")
  b <- coef(m)[c("x1", "x2", "(Intercept)")]
  p <- sprintf("q%02d%s", round(100 * q), if (wt) "w" else "")
  f <- dens(drop(d$y - X %*% b), w, q, 3)
  put(paste0(p, "_b", 1:3), b)
  put(paste0(p, "_f"), f)
  putV(p, q * (1 - q) / f^2 * solve(crossprod(X * sqrt(w))))
}

h <- rlm(y ~ x1 + x2, data = d, psi = psi.huber, scale.est = "MAD", maxit = 1000, acc = 1e-15)
bw <- rlm(y ~ x1 + x2, data = d, psi = psi.bisquare, init = coef(h), scale.est = "MAD", maxit = 1000, acc = 1e-15)
b <- coef(bw)[c("x1", "x2", "(Intercept)")]
r <- drop(d$y - X %*% b); s <- median(abs(r)) / 0.6745; u <- r / s; cb <- 4.685
inside <- abs(u) < cb
psi <- ifelse(inside, r * (1 - (u / cb)^2)^2, 0)
dpsi <- ifelse(inside, (1 - (u / cb)^2) * (1 - 5 * (u / cb)^2), 0)
Ai <- solve(crossprod(X * dpsi, X))
put(paste0("rr_b", 1:3), b)
put("rr_s", s)
putV("rr", Ai %*% crossprod(X * psi) %*% Ai)

iv <- read.csv("tests/data/iv/fixture.csv")
tsls <- function(p, w = rep(1, nrow(iv)), robust = FALSE) {
  X <- cbind(iv$x1, iv$x2, iv$x3, 1); Z <- cbind(iv$z1, iv$z2, iv$z3, iv$x3, 1); y <- iv$y
  N <- sum(w); k <- ncol(X)
  ZWZ <- crossprod(Z * w, Z)
  Xh <- Z %*% solve(ZWZ, crossprod(Z * w, X))
  A <- solve(crossprod(Xh * w, Xh))
  b <- drop(A %*% crossprod(Xh * w, y))
  e <- drop(y - X %*% b)
  V <- if (robust) A %*% crossprod(Xh * (w * e^2), Xh) %*% A * N / (N - k)
       else sum(w * e^2) / (N - k) * A
  put(paste0(p, "_b", 1:4), b)
  putV(p, V)
}
tsls("iv")
tsls("ivr", robust = TRUE)
tsls("ivw", w = iv$w)
write.csv(rows, file.path(out, "ref.csv"), row.names = FALSE, quote = FALSE)
file.copy(file.path(out, "ref.csv"), "tests/script/adobase/fixtures/uwref.csv", overwrite = TRUE)
