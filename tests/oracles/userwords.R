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
f17 <- function(v) if (length(v) == 1 && is.na(v)) "." else trimws(formatC(v, digits = 17, format = "g"))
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

# Exact logistic and Poisson regression (written to ex*.csv in the same
# folders): every response vector is enumerated (logistic: every 0/1
# vector with the observed number of successes; Poisson: every vector of
# counts with the observed total, weighted by prod e^y / y!), the
# conditional distribution of each statistic T_j = sum y x_j given the
# others at their observed values tabulated, and from it the conditional
# maximum-likelihood estimate (the median unbiased one at an end of the
# support), the limits of the 95% interval and the two-sided p-value
# 2 min(P(T >= t), P(T <= t)) at beta = 0.
#   exlfix.csv  y,x1,x2 (12 observations)      exl_<b|lb|ub|p|mue><j>
#   expfix.csv  y,x1,x2,e (7 observations)     exp_<b|lb|ub|p|mue><j>
#   exgfix.csv  y,x1,x2,g (14 observations in 3 groups whose numbers of
#               successes are each held fixed)  exg_<b|lb|ub|p|mue><j>
set.seed(20261218)
exl <- data.frame(x1 = sample(0:3, 12, replace = TRUE), x2 = sample(0:1, 12, replace = TRUE))
exl$y <- rbinom(12, 1, plogis(-1 + 0.6 * exl$x1 + 0.3 * exl$x2))
exl <- exl[, c("y", "x1", "x2")]
exp_ <- data.frame(x1 = sample(0:2, 7, replace = TRUE), x2 = sample(0:1, 7, replace = TRUE),
                   e = round(runif(7, 0.5, 2), 2))
exp_$y <- rpois(7, exp_$e * exp(-0.2 + 0.4 * exp_$x1))
exp_ <- exp_[, c("y", "x1", "x2", "e")]
exg <- data.frame(g = rep(1:3, c(5, 4, 5)), x1 = sample(0:3, 14, replace = TRUE), x2 = round(runif(14, 0, 2), 1))
exg$y <- rbinom(14, 1, plogis(-0.5 + 0.5 * exg$x1 - 0.4 * exg$x2))
exg$y[c(1, 6, 10)] <- c(1, 1, 0); exg$y[c(2, 7, 11)] <- c(0, 0, 1)
exg <- exg[, c("y", "x1", "x2", "g")]
write.csv(exl, file.path(out, "exlfix.csv"), row.names = FALSE)
write.csv(exg, file.path(out, "exgfix.csv"), row.names = FALSE)
write.csv(exp_, file.path(out, "expfix.csv"), row.names = FALSE)
compositions <- function(total, n) {
  if (n == 1) return(matrix(total, 1, 1))
  do.call(rbind, lapply(0:total, function(a) cbind(a, compositions(total - a, n - 1))))
}
exact_rows <- function(pre, d, Y, wt) {
  X <- as.matrix(d[, c("x1", "x2")])
  Tall <- Y %*% X; tobs <- drop(d$y %*% X)
  for (j in 1:2) {
    o <- 3 - j
    sel <- abs(Tall[, o] - tobs[o]) < 1e-9
    tv <- tapply(wt[sel], Tall[sel, j], sum)
    t <- as.numeric(names(tv)); f <- as.numeric(tv); t0 <- tobs[j]
    pr <- function(b) { e <- f * exp(b * t - max(b * t)); e / sum(e) }
    ge <- function(b) sum(pr(b)[t >= t0 - 1e-9]); le <- function(b) sum(pr(b)[t <= t0 + 1e-9])
    mn <- function(b) sum(pr(b) * t)
    root <- function(g, target) uniroot(function(b) g(b) - target, c(-40, 40), tol = 1e-14)$root
    mue <- t0 == min(t) || t0 == max(t)
    b <- if (t0 == min(t)) root(le, 0.5) else if (t0 == max(t)) root(ge, 0.5) else root(mn, t0)
    put(paste0(pre, "_b", j), b)
    put(paste0(pre, "_mue", j), as.numeric(mue))
    put(paste0(pre, "_lb", j), if (t0 == min(t)) NA else root(ge, 0.025))
    put(paste0(pre, "_ub", j), if (t0 == max(t)) NA else root(le, 0.025))
    put(paste0(pre, "_p", j), min(1, 2 * min(ge(0), le(0))))
  }
}
n <- nrow(exl)
Yl <- t(apply(combn(n, sum(exl$y)), 2, function(s) { v <- numeric(n); v[s] <- 1; v }))
exact_rows("exl", exl, Yl, rep(1, nrow(Yl)))
# groups: every combination of each group's successes within the group
per <- lapply(split(seq_len(nrow(exg)), exg$g), function(ix)
  t(apply(combn(length(ix), sum(exg$y[ix])), 2, function(s) { v <- numeric(length(ix)); v[s] <- 1; v })))
Yg <- as.matrix(Reduce(function(a, b) {
  m <- merge(data.frame(a, ia = seq_len(nrow(a))), data.frame(b, ib = seq_len(nrow(b))), by = NULL)
  cbind(a[m$ia, , drop = FALSE], b[m$ib, , drop = FALSE])
}, lapply(per, as.matrix)))
exact_rows("exg", exg, Yg, rep(1, nrow(Yg)))
Yp <- compositions(sum(exp_$y), nrow(exp_))
exact_rows("exp", exp_, Yp, apply(Yp, 1, function(v) prod(exp_$e^v / factorial(v))))
write.csv(rows, file.path(out, "ref.csv"), row.names = FALSE, quote = FALSE)
for (f in c("ref.csv", "exlfix.csv", "expfix.csv", "exgfix.csv"))
  file.copy(file.path(out, f), file.path("tests/script/adobase/fixtures", sub("ref.csv", "uwref.csv", f)), overwrite = TRUE)
