# Reference values for the censored, ordered, conditional and quantile
# regression engines (run from the repository root:
# Rscript tests/oracles/censored_ordered.R). The fixture is drawn once and
# written as fixture.csv; every reference is computed from that file as
# written and saved as name,value rows in ref.csv, so the tests need no R.
#   fixture.csv  id,y,x1,x2,w,aw,g,o,c,yo,yg (300 observations)
#     y   outcome censored below at 0 and above at 10
#     c   censoring variable of cnreg (-1, 0, 1), yo an ordered outcome 1..4,
#     g   groups of 5 (60 groups), yg a 0/1 outcome with 1-2 positives a group,
#     w   frequency weights 1..3 constant within groups, aw analytic weights,
#     o   an offset
suppressPackageStartupMessages({
  library(survival); library(MASS); library(quantreg); library(sandwich)
})
out <- "tests/data/censored"
dir.create(out, recursive = TRUE, showWarnings = FALSE)
fx <- file.path(out, "fixture.csv")
if (!file.exists(fx)) {
  set.seed(20261217)
  n <- 300
  x1 <- round(rnorm(n), 3)
  x2 <- round(runif(n, -1, 2), 3)
  g <- rep(1:60, each = 5)
  w <- rep(sample(1:3, 60, replace = TRUE), each = 5)
  aw <- round(runif(n, 0.5, 2), 2)
  o <- round(rnorm(n, 0, 0.3), 3)
  ys <- 3 + 2 * x1 - 1.5 * x2 + rnorm(n, 0, 3)
  y <- round(pmin(pmax(ys, 0), 10), 3)
  c <- ifelse(ys < 0.5, -1, ifelse(ys > 9, 1, 0))
  lat <- 0.8 * x1 - 0.6 * x2 + rlogis(n)
  yo <- as.integer(cut(lat, c(-Inf, -1, 0.3, 1.5, Inf)))
  yg <- integer(n)
  for (k in 1:60) {
    idx <- which(g == k)
    np <- sample(1:2, 1)
    p <- exp(0.9 * x1[idx] - 0.7 * x2[idx])
    yg[sample(idx, np, prob = p / sum(p))] <- 1L
  }
  write.csv(data.frame(id = 1:n, y, x1, x2, w, aw, g, o, c, yo, yg), fx, row.names = FALSE)
  file.copy(fx, "tests/script/est/fixtures/censfixture.csv", overwrite = TRUE)
}
d <- read.csv(fx)
f17 <- function(v) trimws(formatC(v, digits = 17, format = "g"))
rows <- data.frame(name = character(), value = character())
put <- function(name, value) rows <<- rbind(rows, data.frame(name = name, value = f17(value)))

# Censored normal regression; R's last parameter is log(sigma).
survfit <- function(prefix, s, data, weights = NULL) {
  m <- survreg(s ~ x1 + x2, data = data, dist = "gaussian", weights = weights,
               control = survreg.control(rel.tolerance = 1e-12, maxiter = 200))
  m0 <- survreg(s ~ 1, data = data, dist = "gaussian", weights = weights,
                control = survreg.control(rel.tolerance = 1e-12, maxiter = 200))
  b <- coef(m)[c("x1", "x2", "(Intercept)")]
  sig <- m$scale
  J <- diag(c(1, 1, 1, sig))
  V <- J %*% vcov(m)[c("x1", "x2", "(Intercept)", "Log(scale)"), c("x1", "x2", "(Intercept)", "Log(scale)")] %*% J
  put(paste0(prefix, c("_b1", "_b2", "_b3", "_b4")), c(b, sig))
  for (i in 1:4) put(paste0(prefix, "_se", i), sqrt(V[i, i]))
  put(paste0(prefix, "_V14"), V[1, 4])
  put(paste0(prefix, "_ll"), m$loglik[2])
  put(paste0(prefix, "_ll0"), m0$loglik[2])
}
lo <- ifelse(d$y <= 0, NA, d$y)
survfit("tl", Surv(ifelse(d$y <= 0, NA, d$y), d$y, type = "interval2"), d)
lo <- ifelse(d$y <= 0, NA, d$y); hi <- ifelse(d$y >= 10, NA, d$y)
survfit("tlu", Surv(lo, hi, type = "interval2"), d)
survfit("tlw", Surv(lo, hi, type = "interval2"), d, weights = d$w)
# without a constant
mn <- survreg(Surv(ifelse(d$y <= 0, NA, d$y), d$y, type = "interval2") ~ x1 + x2 - 1, data = d,
              dist = "gaussian", control = survreg.control(rel.tolerance = 1e-12, maxiter = 200))
put(c("tn_b1", "tn_b2", "tn_b3"), c(coef(mn)[c("x1", "x2")], mn$scale))
put("tn_ll", mn$loglik[2])
clo <- ifelse(d$c < 0, NA, d$y); chi <- ifelse(d$c > 0, NA, d$y)
survfit("cn", Surv(clo, chi, type = "interval2"), d)
# aweights with nothing censored: weighted least squares, sigma^2 = sum w e^2 / sum w
u <- subset(d, y > 0 & y < 10)
m <- lm(y ~ x1 + x2, data = u, weights = aw)
put(c("ta_b1", "ta_b2", "ta_b3"), coef(m)[c("x1", "x2", "(Intercept)")])
put("ta_sig", sqrt(sum(u$aw * resid(m)^2) / sum(u$aw)))

# Ordered logit and probit: polr's F(zeta - eta) form, so the cut points
# compare directly; plain and with frequency weights.
ordfit <- function(prefix, method, weights = NULL) {
  d$wt <- if (is.null(weights)) 1 else weights
  m <- polr(factor(yo) ~ x1 + x2, data = d, weights = wt, method = method, Hess = TRUE,
            control = list(reltol = 1e-15, maxit = 1000))
  # polr stops on its own reltol; finish with Newton steps on its gradient
  # by re-running optim from the estimates.
  m <- polr(factor(yo) ~ x1 + x2, data = d, weights = wt, method = method, Hess = TRUE,
            start = c(coef(m), m$zeta), control = list(reltol = 1e-15, maxit = 1000))
  V <- vcov(m)
  put(paste0(prefix, c("_b1", "_b2")), coef(m)[c("x1", "x2")])
  put(paste0(prefix, "_cut", 1:3), m$zeta)
  for (i in 1:5) put(paste0(prefix, "_se", i), sqrt(V[i, i]))
  put(paste0(prefix, "_ll"), as.numeric(logLik(m)))
  p <- tapply(d$wt, d$yo, sum) / sum(d$wt)
  put(paste0(prefix, "_ll0"), sum(d$wt * log(p[as.character(d$yo)])))
}
# robust (N/(N - 1)) and cluster (G/(G - 1)) standard errors of the logit
m <- polr(factor(yo) ~ x1 + x2, data = d, method = "logistic", Hess = TRUE, control = list(reltol = 1e-15))
put(paste0("olr_se", 1:5), sqrt(diag(sandwich(m)) * nrow(d) / (nrow(d) - 1)))
put(paste0("olc_se", 1:5), sqrt(diag(vcovCL(m, cluster = ~g, type = "HC0", cadjust = TRUE))))
ordfit("ol", "logistic")
ordfit("op", "probit")
ordfit("olw", "logistic", d$w)
ordfit("opw", "probit", d$w)

# Quantile regression (exact simplex fits); the objective is 2 sum w rho_q.
for (q in c(0.25, 0.5, 0.9)) for (wt in c(FALSE, TRUE)) {
  d$wq <- if (wt) d$w else 1
  m <- rq(y ~ x1 + x2, tau = q, data = d, weights = wq, method = "br")
  p <- sprintf("q%02d%s", round(100 * q), if (wt) "w" else "")
  put(paste0(p, c("_b1", "_b2", "_b3")), coef(m)[c("x1", "x2", "(Intercept)")])
  r <- resid(m)
  put(paste0(p, "_adev"), 2 * sum(d$wq * r * (q - (r < 0))))
}

# Conditional logit (exact likelihood): plain, with an offset, and with
# frequency weights by repeating each group w times.
cfit <- function(prefix, data, off = FALSE) {
  f <- if (off) yg ~ x1 + x2 + offset(o) + strata(g) else yg ~ x1 + x2 + strata(g)
  m <- clogit(f, data = data, method = "exact", control = coxph.control(eps = 1e-12, toler.chol = 1e-14, iter.max = 100))
  put(paste0(prefix, c("_b1", "_b2")), coef(m)[c("x1", "x2")])
  V <- vcov(m)
  put(paste0(prefix, c("_V11", "_V12", "_V22")), c(V[1, 1], V[1, 2], V[2, 2]))
  put(paste0(prefix, c("_ll", "_ll0")), c(m$loglik[2], m$loglik[1]))
}
cfit("cl", d)
cfit("clo", d, off = TRUE)
dw <- d[rep(seq_len(nrow(d)), d$w), ]
dw$g <- paste(dw$g, ave(seq_len(nrow(dw)), dw$id, FUN = seq_along))
cfit("clw", dw)

write.csv(rows, file.path(out, "ref.csv"), row.names = FALSE, quote = FALSE)
