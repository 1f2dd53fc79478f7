# Reference values for the estimation services, written as CSV tables under
# tests/data/estimation/ (run from the repository root:
# Rscript tests/oracles/estimation.R). The tables are committed, so the
# tests need no R. The fixture itself is drawn once here and written as
# fixture.csv; every reference is computed from that file as written.
#   fixture.csv  id,y,x1,x2,x3,yc,g,s,fpc (40 observations)
#   logit.csv    name,value: glm logit of y on x1 x2 (epsilon 1e-14):
#                b_x1 b_x2 b_cons ll ll_0 V_i_j (inverse information),
#                wald_x1x2 = b'V^-1 b over x1 and x2; p_x1 p_x2 p_cons p_ll of
#                the probit fit
#   tests.csv    name,F,df1,df2,p: Wald F tests after lm(yc ~ x1 + x2 + x3)
#   robust.csv   name,value: sandwich variances of that fit with the OLS
#                residual as score: hc (N/(N-1)), cl (clusters g, G/(G-1)),
#                st (strata s, psu g, fpc rate fpc)
out <- "tests/data/estimation"
dir.create(out, recursive = TRUE, showWarnings = FALSE)
fx <- file.path(out, "fixture.csv")
if (!file.exists(fx)) {
  set.seed(20261217)
  n <- 40
  x1 <- round(rnorm(n), 2)
  x2 <- round(runif(n, -1, 2), 2)
  x3 <- round(rnorm(n, 1, 2), 2)
  eta <- -0.3 + 1.1 * x1 - 0.8 * x2
  y <- as.integer(runif(n) < plogis(eta))
  yc <- round(1 + 0.5 * x1 - 0.7 * x2 + 0.2 * x3 + rnorm(n), 3)
  g <- rep(1:8, each = 5)
  s <- ifelse(g <= 4, 1, 2)
  fpc <- ifelse(s == 1, 0.1, 0.25)
  write.csv(data.frame(id = 1:n, y, x1, x2, x3, yc, g, s, fpc), fx, row.names = FALSE)
  # The script tests read a copy beside them.
  file.copy(fx, "tests/script/est/fixtures/estfixture.csv", overwrite = TRUE)
}
d <- read.csv(fx)
f17 <- function(v) formatC(v, digits = 17, format = "g")
put <- function(name, value) data.frame(name = name, value = f17(value))

# logit
m <- glm(y ~ x1 + x2, family = binomial("logit"), data = d, control = glm.control(epsilon = 1e-14, maxit = 100))
m0 <- glm(y ~ 1, family = binomial("logit"), data = d, control = glm.control(epsilon = 1e-14, maxit = 100))
b <- coef(m)[c("x1", "x2", "(Intercept)")]
V <- vcov(m)[c("x1", "x2", "(Intercept)"), c("x1", "x2", "(Intercept)")]
rows <- rbind(put(c("b_x1", "b_x2", "b_cons"), b), put("ll", as.numeric(logLik(m))),
              put("ll_0", as.numeric(logLik(m0))))
for (i in 1:3) for (j in 1:3) rows <- rbind(rows, put(sprintf("V_%d_%d", i, j), V[i, j]))
rows <- rbind(rows, put("wald_x1x2", as.numeric(t(b[1:2]) %*% solve(V[1:2, 1:2]) %*% b[1:2])))
mp <- glm(y ~ x1 + x2, family = binomial("probit"), data = d, control = glm.control(epsilon = 1e-14, maxit = 100))
# glm's scoring converges slowly for probit: finish with Newton steps on
# the observed information.
X <- cbind(d$x1, d$x2, 1)
bp <- coef(mp)[c("x1", "x2", "(Intercept)")]
q <- 2 * d$y - 1
for (it in 1:6) {
  eta <- as.vector(X %*% bp)
  lam <- q * dnorm(eta) / pnorm(q * eta)
  bp <- bp + solve(crossprod(X, X * (lam * (lam + eta))), crossprod(X, lam))[, 1]
}
eta <- as.vector(X %*% bp)
rows <- rbind(rows, put(c("p_x1", "p_x2", "p_cons"), bp), put("p_ll", sum(pnorm(q * eta, log.p = TRUE))))
write.csv(rows, file.path(out, "logit.csv"), row.names = FALSE, quote = FALSE)

# Wald tests after least squares (coefficients x1 x2 x3 _cons)
r <- lm(yc ~ x1 + x2 + x3, data = d)
bl <- coef(r)[c("x1", "x2", "x3", "(Intercept)")]
Vl <- vcov(r)[names(bl), names(bl)]
dfr <- df.residual(r)
wald <- function(name, R, q) {
  R <- matrix(R, ncol = 4, byrow = TRUE)
  u <- R %*% bl - q
  F <- as.numeric(t(u) %*% solve(R %*% Vl %*% t(R)) %*% u) / nrow(R)
  data.frame(name = name, F = f17(F), df1 = nrow(R), df2 = dfr,
             p = f17(pf(F, nrow(R), dfr, lower.tail = FALSE)))
}
tests <- rbind(
  wald("x1 x2", c(1, 0, 0, 0, 0, 1, 0, 0), c(0, 0)),
  wald("x1 = x2", c(1, -1, 0, 0), 0),
  wald("x1 + x2 = 1", c(1, 1, 0, 0), 1),
  wald("(x1 = 0) (x2 = x3)", c(1, 0, 0, 0, 0, 1, -1, 0), c(0, 0)),
  wald("x3", c(0, 0, 1, 0), 0),
  wald("x1 x2 x3", c(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0), c(0, 0, 0)))
write.csv(tests, file.path(out, "tests.csv"), row.names = FALSE, quote = FALSE)

# sandwich variances with the OLS residual as score
X <- cbind(d$x1, d$x2, d$x3, 1)
e <- resid(r)
A <- solve(crossprod(X))
N <- nrow(X)
S <- X * e
hc <- A %*% crossprod(S) %*% A * N / (N - 1)
Z <- rowsum(S, d$g)
G <- nrow(Z)
cl <- A %*% crossprod(Z) %*% A * G / (G - 1)
M <- matrix(0, 4, 4)
for (h in unique(d$s)) {
  Zh <- rowsum(S[d$s == h, , drop = FALSE], d$g[d$s == h])
  nh <- nrow(Zh)
  fh <- d$fpc[d$s == h][1]
  C <- sweep(Zh, 2, colMeans(Zh))
  M <- M + (1 - fh) * nh / (nh - 1) * crossprod(C)
}
st <- A %*% M %*% A
rows <- NULL
for (nm in c("hc", "cl", "st")) {
  W <- get(nm)
  for (i in 1:4) for (j in 1:4) rows <- rbind(rows, put(sprintf("%s_%d_%d", nm, i, j), W[i, j]))
}
write.csv(rows, file.path(out, "robust.csv"), row.names = FALSE, quote = FALSE)
