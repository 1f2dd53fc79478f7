# Reference fits of the random-intercept words at the edge of their models
# (run from the repository root: Rscript tests/oracles/re_edges.R >
# tests/oracles/re_edges.txt). With a single panel the variance of the
# effect runs off towards 0, where the panel likelihood is that of the
# model without the effect: the binary outcome of
# tests/script/stats/panel/fixtures/single_panel.csv with its offset, and
# a count with an offset made from a formula, fitted by Newton's method
# with the analytic gradient (glm's iterations do not reach the probit and
# complementary log-log fits from their start).
suppressPackageStartupMessages(library(numDeriv))
d <- read.csv("tests/script/stats/panel/fixtures/single_panel.csv")
fit <- function(name, y, X, off, fam) {
  ll <- function(b) {
    eta <- drop(X %*% b) + off
    if (fam == "poisson") return(sum(y * eta - exp(eta) - lgamma(y + 1)))
    p <- binomial(fam)$linkinv(eta)
    sum(ifelse(y == 1, log(p), log1p(-p)))
  }
  gr <- function(b) {
    eta <- drop(X %*% b) + off
    if (fam == "poisson") return(drop(t(X) %*% (y - exp(eta))))
    f <- binomial(fam)
    p <- f$linkinv(eta)
    drop(t(X) %*% ((y - p) * f$mu.eta(eta) / (p * (1 - p))))
  }
  b <- c(0, 0)
  for (i in 1:100) b <- b - solve(jacobian(gr, b), gr(b))
  cat(sprintf("%s ll %.17g b_x %.17g b_cons %.17g grad %.1e\n", name, ll(b), b[2], b[1], max(abs(gr(b)))))
}
X <- cbind(1, d$xr)
for (fam in c("logit", "probit", "cloglog")) fit(fam, d$y, X, d$offr, fam)
n <- 1:30
x <- sin(n)
off <- 3 * cos(1.7 * n)
yc <- round(exp(.5 * x + off + .3 * cos(5 * n)))
fit("poisson", yc, cbind(1, x), off, "poisson")
