# Reference values for _KDE, _KDE2 and _LOWESS: writes the fixture
# tests/script/stats/fixtures/smooth1.csv (500 observations: x with integer
# weights w, 101 evaluation points a, and y over the equally spaced xs) and
# smooth1_expected.csv (case, obs, value, tol: an absolute tolerance).
#   - kernel densities at a, width 0.6, frequency weights: every kernel and
#     the squared-kernel sums of _KDE2 as direct sums (1e-12 relative); the
#     kernels R has also from density() (bw = the kernel's standard
#     deviation times the width, 2^16 points, interpolated), 1e-4 relative
#     where f > 1e-2 max f (below that R's binned, transformed estimate is
#     off by about 1e-7 absolutely, 2e-4 relative at 1.6e-3 max f);
#   - lowess of y on xs with bandwidth 0.1 (k = 24): R's lowess with
#     f = (2k + 1)/n, iter = 0, delta = 0 at the interior positions
#     k + 1 .. n - k (1e-4 times the range of y; R weighs with h, the
#     window rule with 1.0001 h), and every position from a weighted lm on
#     the rank window (1e-10 times the range of y).
# Run from the repository root:   Rscript tests/oracles/smoothers.R
# The files are committed, so the tests need no R (r-base-core).
out <- "tests/script/stats/fixtures"
set.seed(40)
n <- 500
x <- round(c(rnorm(300, 0, 1), rnorm(200, 3, 0.7)), 4)
w <- sample(1:5, n, TRUE)
a <- rep(NA, n)
a[1:101] <- seq(-3.5, 5.5, length.out = 101)
xs <- 1:n
y <- round(sin(xs / 50) + rnorm(n, sd = 0.3), 4)
write.csv(data.frame(x = x, w = w, a = a, xs = xs, y = y), file.path(out, "smooth1.csv"),
          row.names = FALSE, quote = FALSE, na = "")

rows <- list()
add <- function(case, obs, value, tol) {
  rows[[length(rows) + 1]] <<- data.frame(case = case, obs = obs, value = sprintf("%.17g", value),
                                          tol = sprintf("%.3g", tol))
}
h <- 0.6
pts <- a[1:101]
kern <- list(
  epanechnikov = function(z) ifelse(abs(z) < sqrt(5), 0.75 * (1 - z^2 / 5) / sqrt(5), 0),
  epan2 = function(z) ifelse(abs(z) < 1, 0.75 * (1 - z^2), 0),
  biweight = function(z) ifelse(abs(z) < 1, 0.9375 * (1 - z^2)^2, 0),
  cosine = function(z) ifelse(abs(z) < 0.5, 1 + cos(2 * pi * z), 0),
  gaussian = function(z) dnorm(z),
  parzen = function(z) ifelse(abs(z) < 0.5, 4 / 3 - 8 * z^2 * (1 - abs(z)),
                       ifelse(abs(z) < 1, 8 / 3 * (1 - abs(z))^3, 0)),
  rectangle = function(z) ifelse(abs(round(z * 1e8) / 1e8) < 1, 0.5, 0),
  triangle = function(z) ifelse(abs(z) < 1, 1 - abs(z), 0))
S <- sum(w)
for (k in names(kern)) {
  f <- sapply(pts, function(p) sum(w * kern[[k]]((x - p) / h))) / (S * h)
  for (i in 1:101) add(k, i, f[i], 1e-12 * abs(f[i]))
  if (k == "epanechnikov") {
    f2 <- sapply(pts, function(p) sum(w * kern[[k]]((x - p) / h)^2)) / (S * h^2)
    for (i in 1:101) add("kde2", i, f2[i], 1e-12 * abs(f2[i]))
  }
}
# density(): R's kernel name and the standard deviation of the kernel as written.
rk <- list(epanechnikov = c("epanechnikov", 1), gaussian = c("gaussian", 1),
           epan2 = c("epanechnikov", 1 / sqrt(5)), biweight = c("biweight", 1 / sqrt(7)),
           triangle = c("triangular", 1 / sqrt(6)), cosine = c("cosine", 0.5 * sqrt(1 / 3 - 2 / pi^2)))
for (k in names(rk)) {
  d <- density(x, bw = as.numeric(rk[[k]][2]) * h, kernel = rk[[k]][1], weights = w / S,
               n = 2^16, from = -3.5, to = 5.5)
  f <- approx(d$x, d$y, xout = pts)$y
  for (i in 1:101) if (f[i] > 1e-2 * max(f)) add(paste0("R_", k), i, f[i], 1e-4 * f[i])
}
# lowess
b <- 0.1
k <- trunc((n * b - 0.5) / 2)
ry <- diff(range(y))
r <- lowess(xs, y, f = (2 * k + 1) / n, iter = 0, delta = 0)$y
for (d in (k + 1):(n - k)) add("R_lowess", d, r[d], 1e-4 * ry)
tric <- function(z) ifelse(abs(z) < 1, (70 / 81) * (1 - abs(z)^3)^3, 0)
for (d in 1:n) {
  lo <- max(1, d - k); hi <- min(n, d + k)
  x0 <- xs[d]; D <- max(xs[hi] - x0, x0 - xs[lo]) * 1.0001
  ww <- tric((xs[lo:hi] - x0) / D)
  fit <- lm(y[lo:hi] ~ I(xs[lo:hi] - x0), weights = ww)
  add("lowess", d, unname(coef(fit)[1]), 1e-10 * ry)
}
write.csv(do.call(rbind, rows), file.path(out, "smooth1_expected.csv"), row.names = FALSE, quote = FALSE)
