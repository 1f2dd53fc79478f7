# Reference values for prediction after regression and for the binary
# models on a larger sample (run from the repository root:
# Rscript tests/oracles/predict.R). The files are committed, so the tests
# need no R. The data are drawn once; every reference is computed from the
# files as written.
#   tests/script/stats/fixtures/reg30.csv   id,y,x1,x2,w and, from lm, the
#       per-observation xb res hat stdp stdf stdr rsta rstu cook, plain
#       (e_*) and with the rows repeated w times (f_*: frequency weights)
#   tests/script/stats/fixtures/bin400.csv  id,y,x1,x2,w,g,o and the logit
#       (l*) and probit (p*) predictions: probability, index, stdp
#   tests/script/stats/fixtures/bin400_expected.csv  name,value,tol: the
#       binary fits (plain, fw, robust, cluster, offset)
dir <- "tests/script/stats/fixtures"
f17 <- function(v) trimws(formatC(v, digits = 17, format = "g"))

# --- regression -------------------------------------------------------------
rf <- file.path(dir, "reg30.csv")
if (!file.exists(rf)) {
  set.seed(20261217)
  n <- 30
  x1 <- round(rnorm(n, 2, 1), 2)
  x2 <- round(runif(n, 0, 5), 2)
  y <- round(1 + 0.8 * x1 - 0.5 * x2 + rnorm(n), 3)
  w <- sample(1:3, n, replace = TRUE)
  write.csv(data.frame(id = 1:n, y, x1, x2, w), rf, row.names = FALSE)
}
d <- read.csv(rf)[, c("id", "y", "x1", "x2", "w")]
diag_of <- function(m, newd) {
  # Statistics of the rows of newd under fit m (rows of the fit itself).
  s <- summary(m)$sigma
  X <- model.matrix(~ x1 + x2, newd)
  XtXi <- summary(m)$cov.unscaled
  h <- rowSums((X %*% XtXi) * X)
  xb <- as.vector(X %*% coef(m))
  r <- newd$y - xb
  dfr <- m$df.residual
  si2 <- (dfr * s^2 - r^2 / (1 - h)) / (dfr - 1)
  data.frame(xb = xb, res = r, hat = h, stdp = s * sqrt(h), stdf = s * sqrt(1 + h),
             stdr = s * sqrt(1 - h), rsta = r / (s * sqrt(1 - h)),
             rstu = r / sqrt(si2 * (1 - h)), cook = h * r^2 / (3 * s^2 * (1 - h)^2))
}
m <- lm(y ~ x1 + x2, data = d)
e <- diag_of(m, d)
# The same quantities from R's own functions, as a check of the formulas.
stopifnot(max(abs(e$hat - hatvalues(m))) < 1e-12,
          max(abs(e$rsta - rstandard(m))) < 1e-10,
          max(abs(e$rstu - rstudent(m))) < 1e-10,
          max(abs(e$cook - cooks.distance(m))) < 1e-10,
          max(abs(e$stdp - predict(m, se.fit = TRUE)$se.fit)) < 1e-12)
names(e) <- paste0("e_", names(e))
dx <- d[rep(seq_len(nrow(d)), d$w), ]
mf <- lm(y ~ x1 + x2, data = dx)
ef <- diag_of(mf, d)
names(ef) <- paste0("f_", names(ef))
out <- cbind(d, e, ef)
out[] <- lapply(out, function(v) if (is.double(v)) f17(v) else v)
write.csv(out, rf, row.names = FALSE, quote = FALSE)

# --- binary models ----------------------------------------------------------
bf <- file.path(dir, "bin400.csv")
if (!file.exists(bf)) {
  set.seed(29)
  n <- 400
  x1 <- round(rnorm(n), 3)
  x2 <- round(runif(n, -1, 2), 3)
  g <- rep(1:20, each = 20)
  o <- round(runif(n, -0.5, 0.5), 3)
  eta <- 0.2 + 0.9 * x1 - 0.7 * x2 + rnorm(20, 0, 0.5)[g]
  y <- as.integer(runif(n) < plogis(eta))
  w <- sample(1:4, n, replace = TRUE)
  write.csv(data.frame(id = 1:n, y, x1, x2, w, g, o), bf, row.names = FALSE)
}
d <- read.csv(bf)[, c("id", "y", "x1", "x2", "w", "g", "o")]
X <- cbind(d$x1, d$x2, 1)
ctl <- glm.control(epsilon = 1e-14, maxit = 100)
rows <- data.frame(name = character(), value = character(), tol = character())
put <- function(name, value, tol) {
  rows <<- rbind(rows, data.frame(name = name, value = f17(value), tol = format(tol)))
}
# Newton on the observed information from b (glm's scoring stops short for
# probit); weights w, offset off. The estimate, its variance and ll.
newton <- function(link, b, w, off) {
  q <- 2 * d$y - 1
  for (it in 1:50) {
    eta <- as.vector(X %*% b) + off
    if (link == "logit") {
      p <- plogis(eta)
      g <- crossprod(X, w * (d$y - p))
      H <- crossprod(X, X * (w * p * (1 - p)))
    } else {
      lam <- q * dnorm(eta) / pnorm(q * eta)
      g <- crossprod(X, w * lam)
      H <- crossprod(X, X * (w * lam * (lam + eta)))
    }
    step <- solve(H, g)[, 1]
    b <- b + step
    if (max(abs(step)) < 1e-15) break
  }
  eta <- as.vector(X %*% b) + off
  ll <- if (link == "logit") sum(w * plogis(q * eta, log.p = TRUE)) else sum(w * pnorm(q * eta, log.p = TRUE))
  list(b = b, V = solve(H), ll = ll, eta = eta)
}
fit <- function(link, w = rep(1, nrow(d)), off = rep(0, nrow(d))) {
  m <- glm(y ~ x1 + x2, family = binomial(link), data = d, weights = w, offset = off, control = ctl)
  newton(link, coef(m)[c("x1", "x2", "(Intercept)")], w, off)
}
putfit <- function(tag, f, withV = TRUE) {
  put(paste0(tag, "_b", 1:3), f$b, 1e-9)
  put(paste0(tag, "_ll"), f$ll, 1e-10)
  if (withV) for (i in 1:3) for (j in 1:i) put(sprintf("%s_V%d%d", tag, i, j), f$V[i, j], 1e-7)
}
# The scores of each observation and the sandwich.
scores <- function(link, f) {
  eta <- f$eta
  if (link == "logit") d$y - plogis(eta)
  else ifelse(d$y == 1, dnorm(eta) / pnorm(eta), -dnorm(eta) / pnorm(-eta))
}
sandwich <- function(f, s, cluster = NULL) {
  U <- X * s
  if (!is.null(cluster)) U <- rowsum(U, cluster)
  G <- nrow(U)
  f$V %*% crossprod(U) %*% f$V * G / (G - 1)
}
for (link in c("logit", "probit")) {
  t <- substr(link, 1, 1)
  f <- fit(link)
  putfit(t, f)
  m0 <- glm(y ~ 1, family = binomial(link), data = d, control = ctl)
  put(paste0(t, "_ll0"), as.numeric(logLik(m0)), 1e-10)
  xb <- as.vector(X %*% f$b)
  d[[paste0(t, "xb")]] <- xb
  d[[paste0(t, "p")]] <- if (link == "logit") plogis(xb) else pnorm(xb)
  d[[paste0(t, "stdp")]] <- sqrt(rowSums((X %*% f$V) * X))
  if (link == "logit") {
    pr <- predict(glm(y ~ x1 + x2, family = binomial, data = d, control = ctl), type = "link", se.fit = TRUE)
    stopifnot(max(abs(pr$se.fit - d$lstdp)) < 1e-6)
  }
  putfit(paste0(t, "fw"), fit(link, w = d$w))
  s <- scores(link, f)
  Vr <- sandwich(f, s)
  Vc <- sandwich(f, s, d$g)
  for (i in 1:3) for (j in 1:i) {
    put(sprintf("%srob_V%d%d", t, i, j), Vr[i, j], 1e-7)
    put(sprintf("%scl_V%d%d", t, i, j), Vc[i, j], 1e-7)
  }
  putfit(paste0(t, "off"), fit(link, off = d$o), withV = FALSE)
}
out <- d
out[] <- lapply(out, function(v) if (is.double(v)) f17(v) else v)
write.csv(out, bf, row.names = FALSE, quote = FALSE)
write.csv(rows, file.path(dir, "bin400_expected.csv"), row.names = FALSE, quote = FALSE)

# --- the table of outcomes ----------------------------------------------------
# Counts of outcome by fitted probability below or at least one half for the
# logit fit of tests/script/est/fixtures/estfixture.csv (plain; weights g as
# frequency weights, whose weighted sums the table shows; the same fit under
# importance weights shows the plain counts and these sums), printed for
# tests/script/est/logit_outcomes.out.
e <- read.csv("tests/script/est/fixtures/estfixture.csv")
for (w in list(rep(1, nrow(e)), e$g)) {
  p <- fitted(glm(y ~ x1 + x2, family = binomial, data = e, weights = w, control = ctl))
  print(table(y = e$y, high = p >= 0.5))
  print(tapply(w, list(y = e$y, high = p >= 0.5), sum))
}
