# Reference values for the distribution and special functions, written as
# CSV tables under tests/data/distributions/ (run from the repository root:
# Rscript tests/oracles/distributions.R). The tables are committed, so the
# unit tests need no R. Each row: fn,x1,x2,x3,x4,ref,tol,mode where the
# arguments are in the order of the expression function, ref is the
# reference value, and mode says how a value v passes:
#   r  |v - ref| <= tol * max(|ref|, 1e-300)
#   a  |v - ref| <= tol
#   m  |v - ref| <= tol * max(|ref|, 1)
#   g  an inverse: |G(v) - ref| <= tol * ref for its forward function G
#   d  an inverse: |G(v) - ref| <= tol
# Needs r-base-core; mvtnorm and numDeriv where noted.
suppressMessages({
  library(mvtnorm)
  library(numDeriv)
})
out <- "tests/data/distributions"
dir.create(out, recursive = TRUE, showWarnings = FALSE)

rows <- list()
add <- function(fn, args, ref, tol, mode = "r") {
  args <- as.matrix(args)
  n <- nrow(args)
  a <- matrix(0, n, 4)
  a[, seq_len(ncol(args))] <- args
  keep <- is.finite(ref)
  rows[[length(rows) + 1]] <<- data.frame(fn = fn, x1 = a[keep, 1], x2 = a[keep, 2], x3 = a[keep, 3],
                                          x4 = a[keep, 4], ref = ref[keep], tol = tol, mode = mode)
}
flush <- function(file) {
  d <- do.call(rbind, rows)
  f <- function(v) sprintf("%.17g", v)
  txt <- paste(d$fn, f(d$x1), f(d$x2), f(d$x3), f(d$x4), f(d$ref), f(d$tol), d$mode, sep = ",")
  writeLines(c("fn,x1,x2,x3,x4,ref,tol,mode", txt), file.path(out, file))
  rows <<- list()
}
# An inverse: checked in x where R's own quantile q round-trips through its
# distribution function G to 1e-14 relative, otherwise (R's quantile is not
# good to that, or the target is within 1e-10 of 0 or 1) by the value of the
# forward function at the computed x, |G(x) - p| <= tol * p (mode g; the
# test knows the forward function of each inverse).
addinv <- function(fn, args, p, q, G, tol) {
  args <- as.matrix(args)
  pm <- pmin(p, 1 - p)
  # a quantile below the double range: G at the least normal number already
  # lies beyond the target
  tiny <- 2.2250738585072014e-308
  up <- G(1) > G(1e-10)
  under <- is.finite(q) & q < tiny & (if (up) G(tiny) > p else G(tiny) < p)
  back <- G(q)
  # where G changes by more than the tolerance over 1e-15 relative in x (the
  # resolution of the search), x is the finer test, provided R's quantile is
  # as good as that resolution
  res <- abs(G(q * (1 + 1e-15)) - G(q * (1 - 1e-15))) / 2
  err <- abs(back - p)
  good <- is.finite(q) & q > 0 & (err <= 1e-14 * pm | (res > 0.5 * tol * pm & err <= 4 * res))
  good <- good & !under & pm > 1e-10
  g <- !good & !under
  if (any(good)) add(fn, cbind(args[good, , drop = FALSE], p[good]), q[good], tol)
  # (the g test allows for the resolution of x, e.g. near x = 1)
  if (any(g)) add(fn, cbind(args[g, , drop = FALSE], p[g]), p[g], pmax(1e-12, 2 * res[g] / pm[g]), "g")
}
grid <- function(...) as.matrix(expand.grid(..., KEEP.OUT.ATTRS = FALSE))
targets <- c(1e-300, 1e-100, 1e-20, 1e-8, .01, .3, .5, .7, .99, 1 - 1e-12)

# --- normal
z <- sort(unique(c(-37.5, -37, -30, -20, -10, -8, -5.656854, -5.65685425, -5, -3, -2, -1, -0.67448975, -0.5,
                   -1e-3, 1e-20, 1e-3, 0.5, 0.67448975, 0.7, 1, 2, 3, 5, 5.656854, 5.65685425, 6, 8, 8.5)))
add("normal", cbind(z), pnorm(z), 1e-14)
zl <- c(z[z > -37.5], -37.6, -40, -100, -1e3, -1e5, 10, 20, 37)
add("lnnormal", cbind(zl), pnorm(zl, log.p = TRUE), 1e-13)
p <- sort(unique(c(targets[targets < 1], 1e-200, 1e-50, 1e-5, .025, .1, .425, .5, .575, .9, .975, 1 - 1e-5)))
addinv("invnormal", matrix(0, length(p), 0), p, qnorm(p), pnorm, 1e-14)
zd <- c(-37, -20, -5, -1, 0, .5, 1, 3, 10, 37)
add("normalden", cbind(zd), dnorm(zd), 1e-14)
add("lnnormalden", cbind(zd), dnorm(zd, log = TRUE), 1e-14)
add("normalden3", cbind(c(1, 3, -2), c(.5, 1, 4), c(2, .1, 3)), dnorm(c(1, 3, -2), c(.5, 1, 4), c(2, .1, 3)), 1e-14)
bn <- grid(h = c(-7.9, -3, -1, -.2, 0, .4, 1.5, 4, 7.9), k = c(-5, -1, 0, .3, 2, 6), r = c(-.99, -.6, -.1, 0, .3, .8, .999))
bref <- apply(bn, 1, function(v) {
  if (v[3] == 0) return(pnorm(v[1]) * pnorm(v[2]))
  pmvnorm(upper = v[1:2], corr = matrix(c(1, v[3], v[3], 1), 2), algorithm = TVPACK(abseps = 1e-15))[1]
})
bref[bref < 1e-15] <- 0
add("binormal", bn, bref, 1e-12, "a")
# (the series of the positive half-line part cancels beyond |m/s| of about 3)
ek <- grid(m = c(-3, -.5, 0, .7, 2.5), s = c(1, 2), k = c(.5, 1, 1.5, 2, 3, 4.5))
eref <- apply(ek, 1, function(v) {
  f <- function(x) abs(x)^v[3] * dnorm(x, v[1], v[2])
  cuts <- sort(unique(c(v[1] - 40 * v[2], min(0, v[1]), max(0, v[1]), v[1] + 40 * v[2])))
  sum(sapply(seq_len(length(cuts) - 1), function(i)
    integrate(f, cuts[i], cuts[i + 1], rel.tol = 1e-13, abs.tol = 0, subdivisions = 1000, stop.on.error = FALSE)$value))
})
add("_Eabsk", ek, eref, 1e-11)
flush("normal.csv")

# --- gamma, chi-squared, Poisson (current forms)
# (above 1e5 R's own pgamma is no reference: at a = x = 1e16 it gives
# 0.4999999973 where P(a, a) = 1/2 + 1/(3 sqrt(2 pi a)) + O(1/a); the unit
# tests check that expansion there instead)
shapes <- c(1e-10, 1e-7, 1e-3, .1, .5, 1, 1.5, 2, 2.5, 7.5, 19.5, 30, 100, 1e3, 1e5)
for (a in shapes) {
  x <- unique(c(a * c(1e-3, .1, .5, .9, .99, 1, 1.01, 1.1, 2, 10), a + 1, 1, a + 10 * sqrt(a), a - 5 * sqrt(a)))
  x <- x[x > 0 & (a < 1e4 | abs(x / a - 1) < 1)]
  # the kernel forms exp(-a rlog(x/a)) from x/a: its relative error grows
  # with a rlog(x/a) and with |x - a| (measured bound below)
  y <- a * (x / a - 1 - log(x / a))
  tol <- pmax(1e-13, 3e-16 * (y + abs(x - a)))
  add("gammap", cbind(a, x), pgamma(x, a), tol)
  add("gammaptail", cbind(a, x), pgamma(x, a, lower.tail = FALSE), tol)
}
df <- c(2e-10, 1e-3, .5, 1, 2, 3, 10, 57, 1000, 1e6)
for (d in df) {
  x <- unique(d * c(.01, .5, 1, 2, 5) + c(0, 0, 0, 1, 10))
  add("chi2", cbind(d, x), pchisq(x, d), 1e-13)
  add("chi2tail", cbind(d, x), pchisq(x, d, lower.tail = FALSE), 1e-13)
}
for (m in c(1e-10, .01, .5, 1, 3, 10.5, 100, 1e4, 1e5)) {
  k <- unique(floor(c(0, 1, 2, m / 2, m, m + 3 * sqrt(m), 3 * m + 10)))
  tol <- pmax(1e-13, 3e-16 * abs(k - m))  # as for the gamma kernel above
  add("poisson", cbind(m, k), ppois(k, m), tol)
  add("poissontail", cbind(m, k), ppois(k - 1, m, lower.tail = FALSE), tol)
  # a difference of two tails: about 5e-14 / p absolute error for large means
  add("poissonp", cbind(m, k), dpois(k, m), if (m >= 1e4) 1e-9 else 1e-12)
}
for (a in c(1e-3, .1, .5, 1, 2.5, 10, 100, 1e4)) {
  pp <- targets
  pp <- pp[qgamma(pp, a) > 0]
  addinv("invgammap", cbind(rep(a, length(pp))), pp, qgamma(pp, a), function(q) pgamma(q, a), 1e-12)
  addinv("invgammaptail", cbind(rep(a, length(pp))), pp, qgamma(pp, a, lower.tail = FALSE),
         function(q) pgamma(q, a, lower.tail = FALSE), 1e-12)
}
for (d in c(.5, 1, 4, 30, 1e3)) {
  dd <- cbind(rep(d, length(targets)))
  addinv("invchi2", dd, targets, qchisq(targets, d), function(q) pchisq(q, d), 1e-12)
  addinv("invchi2tail", dd, targets, qchisq(targets, d, lower.tail = FALSE),
         function(q) pchisq(q, d, lower.tail = FALSE), 1e-12)
}
flush("gamma.csv")

# --- beta, t, F, binomial, negative binomial (current forms)
bp <- c(1e-10, 1e-4, .05, .5, 1, 1.5, 2, 2.5, 10, 39.5, 40, 150, 1e3, 1e5, 1e8)
for (a in bp) for (b in bp) {
  mu <- a / (a + b)
  x <- unique(c(1e-300, 1e-100, 1e-10, 1e-3, .1, .3, .5, .7, .9, .999, mu * c(.5, .9, 1, 1.1), 1 - 1e-10))
  x <- x[x > 0 & x < 1]
  add("ibeta", cbind(a, b, x), pbeta(x, a, b), 1e-13)
  add("ibetatail", cbind(a, b, x), pbeta(x, a, b, lower.tail = FALSE), 1e-13)
}
for (d in c(2e-10, .1, .5, 1, 2, 3, 10, 30, 100, 1e4, 1e10)) {
  t <- c(-1e10, -50, -5, -2, -.5, -1e-5, 1e-5, .5, 1, 2, 5, 50, 1e10, 1e100)
  add("ttail", cbind(d, t), pt(t, d, lower.tail = FALSE), 1e-13)
  add("tprob", cbind(d, t), 2 * pt(-abs(t), d), 1e-13)
  pp <- targets[targets != .5]
  q <- qt(pp, d, lower.tail = FALSE)
  ok <- is.finite(q) & abs(q) < 1e150
  addinv("invttail", cbind(rep(d, sum(ok))), pp[ok], q[ok], function(q) pt(q, d, lower.tail = FALSE), 1e-12)
}
for (d1 in c(.1, 1, 2, 5, 30, 1e4)) for (d2 in c(.5, 1, 3, 10, 100, 1e6)) {
  f <- c(1e-10, .01, .3, 1, 2, 5, 20, 1e4)
  add("F", cbind(d1, d2, f), pf(f, d1, d2), 1e-13)
  add("Ftail", cbind(d1, d2, f), pf(f, d1, d2, lower.tail = FALSE), 1e-13)
  pp <- c(1e-8, .01, .3, .5, .7, .99)
  dd <- cbind(rep(d1, length(pp)), d2)
  addinv("invF", dd, pp, qf(pp, d1, d2), function(q) pf(q, d1, d2), 1e-12)
  addinv("invFtail", dd, pp, qf(pp, d1, d2, lower.tail = FALSE), function(q) pf(q, d1, d2, lower.tail = FALSE), 1e-12)
}
for (a in c(.1, .5, 1, 2.5, 10, 200)) for (b in c(.2, 1, 3, 50)) {
  pp <- c(1e-20, 1e-8, .01, .3, .5, .7, .99)
  dd <- cbind(rep(a, length(pp)), b)
  addinv("invibeta", dd, pp, qbeta(pp, a, b), function(q) pbeta(q, a, b), 1e-12)
  addinv("invibetatail", dd, pp, qbeta(pp, a, b, lower.tail = FALSE), function(q) pbeta(q, a, b, lower.tail = FALSE),
         1e-12)
}
for (n in c(1, 5, 20, 100, 1e4, 1e6)) for (pr in c(1e-6, .01, .3, .5, .9, .999)) {
  k <- unique(pmin(n, floor(c(0, 1, n * pr, n * pr + 3 * sqrt(n * pr + 1), n / 2, n - 1, n))))
  add("binomial", cbind(n, k, pr), pbinom(k, n, pr), 1e-13)
  add("binomialtail", cbind(n, k, pr), pbinom(k - 1, n, pr, lower.tail = FALSE), 1e-13)
  add("binomialp", cbind(n, k, pr), dbinom(k, n, pr), 1e-12)
}
for (n in c(.5, 1, 3.5, 20, 1e3)) for (pr in c(.01, .3, .5, .9)) {
  mu <- n * (1 - pr) / pr
  k <- unique(floor(c(0, 1, 2, mu / 2, mu, mu + 3 * sqrt(mu / pr) + 1)))
  add("nbinomial", cbind(n, k, pr), pnbinom(k, n, pr), 1e-13)
  add("nbinomialtail", cbind(n, k, pr), pnbinom(k - 1, n, pr, lower.tail = FALSE), 1e-13)
  # a difference of two tails: measured up to 1.3e-11 in the far tail
  add("nbinomialp", cbind(n, k, pr), dnbinom(k, n, pr), 2e-11)
}
flush("beta.csv")

# --- noncentral
for (d in c(1, 2, 3, 10, 57, 200)) for (l in c(.5, 2.5, 10, 100, 1000)) {
  x <- unique(c(.1, d / 2, d + l, d + l + 3 * sqrt(2 * (d + 2 * l)), 2 * (d + l), 1430))
  add("nchi", cbind(d, l, x), pchisq(x, d, ncp = l), 1e-9, "a")
  pp <- c(.01, .3, .5, .9, .99)
  q <- qchisq(pp, d, ncp = l)
  ok <- q < 1440
  add("invnchi", cbind(d, l, pp[ok]), pp[ok], 1e-9, "g")
}
# noncentral beta as the Poisson mixture of central beta probabilities
pnbeta_mix <- function(x, a, b, l) {
  i <- 0:(qpois(1e-17, l / 2, lower.tail = FALSE) + 50)
  sum(dpois(i, l / 2) * pbeta(x, a + i, b))
}
dnbeta_mix <- function(x, a, b, l) {
  i <- 0:(qpois(1e-17, l / 2, lower.tail = FALSE) + 50)
  sum(dpois(i, l / 2) * dbeta(x, a + i, b))
}
for (a in c(.5, 2, 10)) for (b in c(1, 3.5, 30)) for (l in c(.5, 4, 50, 900)) {
  x <- c(.05, .3, .6, .9, .99)
  add("nibeta", cbind(a, b, l, x), sapply(x, pnbeta_mix, a, b, l), 1e-9, "a")
  # densities: the mixture stops at total weight 1 - 1e-10, so 1e-9 absolute
  # and relative above 1
  add("nbetaden", cbind(a, b, l, x), sapply(x, dnbeta_mix, a, b, l), 1e-9, "m")
}
for (d1 in c(1, 4, 20)) for (d2 in c(2, 10, 100)) for (l in c(1, 10, 200)) {
  f <- c(.2, 1, 3, 10)
  u <- d1 * f / (d2 + d1 * f)
  add("nFtail", cbind(d1, d2, l, f), 1 - sapply(u, pnbeta_mix, d1 / 2, d2 / 2, l), 1e-9, "a")
  add("nFden", cbind(d1, d2, l, f), sapply(u, dnbeta_mix, d1 / 2, d2 / 2, l) * (d1 / d2) / (1 + f * d1 / d2)^2,
      1e-9, "m")
}
flush("noncentral.csv")

# --- hypergeometric and expected reciprocals
for (N in c(10, 50, 1000, 10000, 80000)) for (K in unique(c(1, 3, floor(N / 3), N - 1))) for (n in unique(c(1, 4, floor(N / 2), N - 1))) {
  lo <- max(0, K + n - N)
  hi <- min(K, n)
  k <- unique(floor(c(lo, lo + 1, (lo + hi) / 2, hi - 1, hi)))
  k <- k[k >= lo & k <= hi]
  # the exact running product has up to n rounded factors: 5e-12 at N = 10000
  tol <- if (N < 10000) 1e-12 else if (N == 10000) 5e-12 else 1e-9
  add("hypergeometricp", cbind(N, K, n, k), dhyper(k, K, N - K, n), tol)
  add("hypergeometric", cbind(N, K, n, k), phyper(k, K, N - K, n), tol)
}
for (N in c(10, 40, 500)) for (K in c(2, floor(N / 3), N - 1)) for (n in c(2, 7, N - 3)) {
  i <- max(1, K + n - N):min(K, n)
  hyp <- sum(dhyper(i, K, N - K, n) / i) / (1 - dhyper(0, K, N - K, n))
  bin <- sum(dbinom(1:n, n, K / N) / (1:n)) / (1 - dbinom(0, n, K / N))
  # terms formed as exp of sums of ln gamma near 3000: 5e-12
  add("E1overkHyp", cbind(N, K, n), hyp, 5e-12)
  add("E1overkBin", cbind(N, K, n), bin, 1e-12)
}
flush("hypergeometric.csv")

# --- special functions and densities
x <- c(-9.5, -2.5, -.5, 1e-5, .1, .5, .999, 1, 1.0005, 1.3, 2, 2.4, 3.7, 9.9, 10.5, 1e3, 1e10)
# the series constants near 1 carry 11 to 12 digits: 3e-11 there
tx <- ifelse(x < 1.5 & x != 1, 3e-11, 1e-11)
add("digamma", cbind(x), digamma(x), tx)
add("trigamma", cbind(x), trigamma(x), tx)
for (a in c(.5, 1, 2.5, 40)) for (b in c(.5, 1, 3, 20)) {
  xx <- c(.01, .3, .5, .9, .999)
  add("betaden", cbind(a, b, xx), dbeta(xx, a, b), 1e-13)
}
for (d1 in c(1, 2, 5, 50)) for (d2 in c(1, 4, 30)) {
  f <- c(.01, .5, 1, 4, 100)
  add("Fden", cbind(d1, d2, f), df(f, d1, d2), 1e-13)
}
for (d in c(.5, 1, 3, 30, 1e6)) {
  t <- c(-20, -1, 0, .3, 2, 50)
  # the constant is exp of a difference of ln gamma at df/2: about df * 1e-15
  add("tden", cbind(d, t), dt(t, d), 1e-13 + d * 1e-15)
}
for (a in c(.5, 1, 3, 100)) for (b in c(.5, 2)) {
  xx <- c(.5, 2, 10, 300)
  add("gammaden", cbind(a, b, 0, xx), dgamma(xx, a, scale = b), 1e-13)
}
hyp <- function(x) {
  f <- function(u) 3 * (1 - u^3)^(1 / 3) * (1 - x * u^3)^(-2 / 3)
  if (x == 1) return(gamma(5 / 3) * gamma(2 / 3) / gamma(4 / 3))
  integrate(f, 0, 1, rel.tol = 1e-14, subdivisions = 1000, stop.on.error = FALSE)$value / beta(1 / 3, 4 / 3)
}
xh <- c(-50, -3, -1, -.7, -.2, .1, .5, .85, .95, .999, 1)
add("_hyp2f1", cbind(xh), sapply(xh, hyp), 1e-12)
bk <- grid(x = c(.05, .3, 1, 4), n = c(2, 3, 5, 10, 30))
lnb <- log(besselK(1 / bk[, 1], bk[, 2] - .5, expon.scaled = TRUE)) - 0.5 * log(pi * bk[, 1] / 2)
add("_lnbk", bk, lnb, 1e-13)
dib <- apply(bk, 1, function(v) grad(function(x) log(besselK(1 / x, v[2] - .5, TRUE)) - .5 * log(pi * x / 2), v[1]))
add("_dibk", bk, dib, 1e-8)
flush("special.csv")

# --- earlier forms (older language versions) and gamma derivatives
for (a in c(.05, .5, 1, 2.5, 10, 100, 1e3)) {
  x <- unique(c(a * c(.01, .5, .9, 1, 1.1, 2, 5), a + 1, 1))
  add("_gammap_old", cbind(a, x), pgamma(x, a), 1e-12, "m")
  add("_chi2_old", cbind(2 * a, 2 * x), pchisq(2 * x, 2 * a), 1e-12, "m")
  add("_chi2tail_old", cbind(2 * a, 2 * x), pchisq(2 * x, 2 * a, lower.tail = FALSE), 1e-12, "m")
  add("dgammapdx", cbind(a, x), dgamma(x, a), 1e-12)
  add("dgammapdxdx", cbind(a, x), dgamma(x, a) * ((a - 1) / x - 1), 1e-11, "m")
  if (a >= .5) {
    add("dgammapda", cbind(a, x), sapply(x, function(xx) grad(function(s) pgamma(xx, s), a)), 1e-8, "m")
    add("dgammapdadx", cbind(a, x), sapply(x, function(xx) grad(function(s) dgamma(xx, s), a)), 1e-8, "m")
    add("dgammapdada", cbind(a, x), sapply(x, function(xx) hessian(function(s) pgamma(xx, s), a)[1]), 1e-7, "m")
  }
  # (a quantile that 100 halvings of [0, 500] cannot reach gives . by design)
  pp <- c(1e-8, .01, .3, .5, .7, .99)
  pp <- pp[qgamma(pp, a) > 500 * 2^-90]
  add("_invgammap_old", cbind(a, pp), qgamma(pp, a), 1e-9)
  add("_invchi2_old", cbind(2 * a, pp), qchisq(pp, 2 * a), 1e-9)
  pp <- c(1e-8, .01, .3, .5, .7, .99)
  pp <- pp[qgamma(pp, a, lower.tail = FALSE) > 500 * 2^-90]
  add("_invchi2tail_old", cbind(2 * a, pp), qchisq(pp, 2 * a, lower.tail = FALSE), 1e-9)
}
for (a in c(.5, 1, 2.5, 10, 60)) for (b in c(.5, 2, 7.5, 100)) {
  x <- c(.01, .2, .5, .8, .99)
  add("_ibeta_old", cbind(a, b, x), pbeta(x, a, b), 1e-12, "m")
  pp <- c(1e-6, .01, .3, .5, .7, .99)
  add("_invibeta_old", cbind(a, b, pp), qbeta(pp, a, b), 1e-9)
}
for (d1 in c(1, 2, 5, 30)) for (d2 in c(1, 3, 10, 200)) {
  f <- c(.05, .5, 1, 2, 10)
  add("_F_old", cbind(d1, d2, f), pf(f, d1, d2), 1e-12, "m")
  add("_Ftail_old", cbind(d1, d2, f), pf(f, d1, d2, lower.tail = FALSE), 1e-12, "m")
  pp <- c(.01, .3, .5, .7, .99)
  add("_invF_old", cbind(d1, d2, pp), qf(pp, d1, d2), 1e-9)
  add("_invFtail_old", cbind(d1, d2, pp), qf(pp, d1, d2, lower.tail = FALSE), 1e-9)
}
for (d in c(1, 2.5, 10, 100)) {
  t <- c(-4, -1, 0.5, 2, 6)
  add("_ttail_old", cbind(d, t), pt(t, d, lower.tail = FALSE), 1e-12, "m")
  pp <- c(.001, .05, .3, .7, .99)
  add("_invttail_old", cbind(d, pp), qt(pp, d, lower.tail = FALSE), 1e-9)
}
for (n in c(5, 20, 300)) for (pr in c(.05, .4, .9)) {
  k <- unique(floor(c(1, n * pr, n - 1)))
  add("_Binomial_old", cbind(n, k, pr), pbinom(k - 1, n, pr, lower.tail = FALSE), 1e-12, "m")
  P <- c(.1, .4, .6, .9)
  for (kk in k) {
    # P(X >= k) = P for P <= 0.5, P(X >= k + 1) = P above
    ref <- ifelse(P <= .5, qbeta(P, kk, n - kk + 1), qbeta(P, kk + 1, n - kk))
    add("_invbinomial_old", cbind(n, kk, P), ref, 1e-9)
  }
}
for (d in c(2, 5, 30)) for (l in c(1, 10, 100)) {
  pp <- c(.05, .5, .95)
  add("_invnchi2_old", cbind(d, l, pp), pp, 1e-5, "d")
  x <- qchisq(.5, d, ncp = l)
  lo <- pchisq(x, d, ncp = 1000)
  hi <- pchisq(x, d)
  pp <- c(.2, .5, .8) * (hi - lo) + lo
  add("npnchi", cbind(d, x, pp), pp, 1e-6, "d")
}
for (a in c(1, 3)) for (b in c(2, 10)) for (l in c(2, 30)) {
  pp <- c(.05, .5, .95)
  add("_invnibeta_old", cbind(a, b, l, pp), pp, 1e-9, "d")
  add("_invnFtail_old", cbind(2 * a, 2 * b, l, pp), pp, 1e-9, "d")
}
flush("earlier.csv")
