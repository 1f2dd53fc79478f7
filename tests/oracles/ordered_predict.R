# Reference predictions after ordered logit and probit for
# tests/script/est/ordered_predict.do: MASS::polr on the ordered outcome yo
# of fixtures/censfixture.csv, its estimates finished by Newton steps on the
# analytic gradient (polr stops on optim's relative tolerance), then polr's
# own predict() for the outcome probabilities; the index x'b and its
# standard error from the inverse Hessian. Writes
# tests/script/est/fixtures/ordpred.csv (the fixture's yo x1 x2 and, per
# model ol/op: p1..p4, xb, stdp). Run from the repository root:
#   Rscript tests/oracles/ordered_predict.R
suppressPackageStartupMessages(library(MASS))
d <- read.csv("tests/script/est/fixtures/censfixture.csv")
X <- cbind(d$x1, d$x2)
y <- d$yo
J <- 4
out <- d[, c("yo", "x1", "x2")]
for (method in c("logistic", "probit")) {
  F <- if (method == "logistic") plogis else pnorm
  f <- if (method == "logistic") dlogis else dnorm
  parts <- function(th) {
    z <- c(-Inf, th[3:(J + 1)], Inf)
    eta <- drop(X %*% th[1:2])
    list(hi = z[y + 1] - eta, lo = z[y] - eta)
  }
  nll <- function(th) {
    p <- parts(th)
    -sum(log(F(p$hi) - F(p$lo)))
  }
  gr <- function(th) {
    p <- parts(th)
    P <- F(p$hi) - F(p$lo)
    fh <- f(p$hi); fl <- f(p$lo)
    g <- numeric(length(th))
    g[1:2] <- colSums(X * ((fh - fl) / P))
    for (k in 1:(J - 1)) g[2 + k] <- -sum(fh[y == k] / P[y == k]) + sum(fl[y == k + 1] / P[y == k + 1])
    g
  }
  m <- polr(factor(yo) ~ x1 + x2, data = d, method = method, Hess = TRUE,
            control = list(reltol = 1e-15, maxit = 1000))
  th <- c(coef(m), m$zeta)
  for (it in 1:20) th <- th - solve(optimHess(th, nll, gr), gr(th))
  stopifnot(max(abs(gr(th))) < 1e-9)
  m$coefficients[] <- th[1:2]
  m$zeta[] <- th[3:(J + 1)]
  pr <- predict(m, newdata = d, type = "probs")
  V <- solve(optimHess(th, nll, gr))[1:2, 1:2]
  pfx <- if (method == "logistic") "ol" else "op"
  for (k in 1:J) out[[paste0(pfx, "_p", k)]] <- pr[, k]
  out[[paste0(pfx, "_xb")]] <- drop(X %*% th[1:2])
  out[[paste0(pfx, "_stdp")]] <- sqrt(rowSums((X %*% V) * X))
  cat(method, sprintf("%.17g", th), "\n")
}
out[] <- lapply(out, function(v) if (is.double(v)) sprintf("%.17g", v) else v)
write.csv(out, "tests/script/est/fixtures/ordpred.csv", row.names = FALSE, quote = FALSE)
