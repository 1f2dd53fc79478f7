# Reference values for two-stage least squares, the M-estimate sandwich and
# the analysis-of-variance regression finish, written as CSV tables under
# tests/data/iv/ (run from the repository root: Rscript tests/oracles/iv_huber.R;
# needs r-cran-aer and r-cran-sandwich). The tables are committed, so the
# tests need no R. The fixtures are drawn once here and written as CSV;
# every reference is computed from the files as written.
#   fixture.csv  y,x1,x2,x3,z1,z2,z3,w,g,g2 (400 observations; x1 and x2
#                endogenous, x3 exogenous, z1-z3 excluded instruments,
#                integer weights w, 20 clusters g in order, g2 in runs of 10)
#   iv.csv       name,value: <case>_b<i>, <case>_V<i>_<j> (order x1 x2 x3 _cons),
#                <case>_rmse, rss, F, r2, r2_a, N, df_m, df_r
#   huber.csv    name,value: hc0_V<i>_<j>, cl_V<i>_<j>, run_V<i>_<j>, fw_V<i>_<j>
#                (order x1 x2 _cons) after lm(y ~ x1 + x2) with psi the residual
#   anofix.csv   y,a,b (unbalanced 3 x 2 design)
#   anoreg.csv   name,value: mss rss df_m df_r F r2 r2_a rmse ll ll_0, b<i>
#                over the full indicator design (constant, a1-a3, b1-b2, a1b1..a3b2;
#                0 where lm reports NA)
suppressMessages({library(AER); library(sandwich)})
out <- "tests/data/iv"
dir.create(out, recursive = TRUE, showWarnings = FALSE)
fx <- file.path(out, "fixture.csv")
if (!file.exists(fx)) {
  set.seed(4117)
  n <- 400
  z1 <- round(rnorm(n), 3); z2 <- round(rnorm(n), 3); z3 <- round(runif(n, -1, 1), 3)
  x3 <- round(rnorm(n, 1), 3)
  u <- rnorm(n)
  x1 <- round(0.8 * z1 + 0.3 * z2 + 0.2 * x3 + 0.5 * u + rnorm(n, 0, 0.5), 3)
  x2 <- round(-0.4 * z1 + 0.9 * z3 + 0.6 * z2 - 0.4 * u + rnorm(n, 0, 0.5), 3)
  y <- round(1 + 0.7 * x1 - 1.2 * x2 + 0.4 * x3 + u, 3)
  w <- sample(1:4, n, replace = TRUE)
  g <- rep(1:20, each = 20)
  g2 <- ((seq_len(n) - 1) %/% 10) %% 3
  write.csv(data.frame(y, x1, x2, x3, z1, z2, z3, w, g, g2), fx, row.names = FALSE)
}
d <- read.csv(fx)
f17 <- function(v) formatC(v, digits = 17, format = "g")
put <- function(name, value) data.frame(name = name, value = f17(value))
vmat <- function(pre, V) {
  r <- NULL
  for (i in seq_len(nrow(V))) for (j in seq_len(ncol(V))) r <- rbind(r, put(sprintf("%s_V%d_%d", pre, i, j), V[i, j]))
  r
}
ord <- c("x1", "x2", "x3", "(Intercept)")
ivcase <- function(pre, fit, V = vcov(fit), dfr = df.residual(fit), cons = TRUE) {
  o <- if (cons) ord else ord[1:3]
  b <- coef(fit)[o]; V <- V[o, o]
  e <- residuals(fit); wt <- if (is.null(weights(fit))) rep(1, length(e)) else weights(fit)
  rss <- sum(wt * e^2)
  yv <- fit$y
  tss <- if (cons) sum(wt * (yv - weighted.mean(yv, wt))^2) else sum(wt * yv^2)
  k <- length(b); N <- sum(wt)
  dfm <- if (cons) k - 1 else k
  s <- if (cons) 1:3 else 1:3
  Fw <- if (cons) as.numeric(t(b[1:3]) %*% solve(V[1:3, 1:3]) %*% b[1:3]) / 3 else NA
  r2 <- 1 - rss / tss
  r2a <- 1 - (1 - r2) * (N - cons) / (N - k)
  rows <- rbind(put(sprintf("%s_b%d", pre, seq_along(b)), b), vmat(pre, V),
                put(paste0(pre, c("_rmse", "_rss", "_F", "_r2", "_r2_a", "_N", "_df_m", "_df_r")),
                    c(sqrt(rss / (N - k)), rss, Fw, r2, r2a, N, dfm, dfr)))
  rows
}
f_ov <- ivreg(y ~ x1 + x2 + x3 | x3 + z1 + z2 + z3, data = d, y = TRUE)
f_ji <- ivreg(y ~ x1 + x2 + x3 | x3 + z1 + z2, data = d, y = TRUE)
f_nc <- ivreg(y ~ x1 + x2 + x3 - 1 | x3 + z1 + z2 + z3 - 1, data = d, y = TRUE)
f_aw <- ivreg(y ~ x1 + x2 + x3 | x3 + z1 + z2 + z3, data = d, weights = w, y = TRUE)
de <- d[rep(seq_len(nrow(d)), d$w), ]
f_fw <- ivreg(y ~ x1 + x2 + x3 | x3 + z1 + z2 + z3, data = de, y = TRUE)
rows <- rbind(ivcase("ov", f_ov), ivcase("ji", f_ji), ivcase("nc", f_nc, cons = FALSE),
              ivcase("aw", f_aw), ivcase("fw", f_fw),
              ivcase("rb", f_ov, vcovHC(f_ov, type = "HC1")),
              ivcase("cl", f_ov, vcovCL(f_ov, cluster = ~g, type = "HC1"), dfr = 19))
write.csv(rows, file.path(out, "iv.csv"), row.names = FALSE, quote = FALSE)

# The M-estimate sandwich with psi = the least-squares residual, psi' = 1.
o2 <- c("x1", "x2", "(Intercept)")
m <- lm(y ~ x1 + x2, data = d)
run <- cumsum(c(1, diff(d$g2) != 0))
mw <- lm(y ~ x1 + x2, data = d, weights = w)
X <- cbind(d$x1, d$x2, 1); e <- residuals(mw)
B <- solve(crossprod(X, X * d$w))
Vfw <- B %*% crossprod(X, X * (d$w * e^2)) %*% B
rows <- rbind(vmat("hc0", vcovHC(m, type = "HC0")[o2, o2]),
              vmat("cl", vcovCL(m, cluster = ~g, type = "HC0", cadjust = FALSE)[o2, o2]),
              vmat("run", vcovCL(m, cluster = run, type = "HC0", cadjust = FALSE)[o2, o2]),
              vmat("fw", Vfw))
write.csv(rows, file.path(out, "huber.csv"), row.names = FALSE, quote = FALSE)

# The analysis-of-variance finish on an unbalanced two-way design.
fa <- file.path(out, "anofix.csv")
if (!file.exists(fa)) {
  set.seed(77)
  a <- rep(c(1, 2, 3), c(11, 9, 10)); b <- c(rep(1:2, c(5, 6)), rep(1:2, c(3, 6)), rep(1:2, c(7, 3)))
  y <- round(2 + a * 0.5 - b + 0.3 * a * b + rnorm(30), 2)
  write.csv(data.frame(y, a, b), fa, row.names = FALSE)
}
da <- read.csv(fa)
av <- anova(aov(y ~ factor(a) * factor(b), data = da))
Xd <- cbind(1, sapply(1:3, function(l) as.numeric(da$a == l)), sapply(1:2, function(l) as.numeric(da$b == l)))
for (i in 1:3) for (j in 1:2) Xd <- cbind(Xd, as.numeric(da$a == i & da$b == j))
lf <- lm(da$y ~ Xd - 1)
l0 <- lm(y ~ 1, data = da)
bb <- coef(lf); bb[is.na(bb)] <- 0
N <- nrow(da); rk <- lf$rank
rss <- sum(residuals(lf)^2); mss <- sum(av[["Sum Sq"]][1:3])
tss <- sum((da$y - mean(da$y))^2)
rows <- rbind(put(c("mss", "rss", "df_m", "df_r", "F", "r2", "r2_a", "rmse", "ll", "ll_0"),
                  c(mss, rss, rk - 1, N - rk, (mss / (rk - 1)) / (rss / (N - rk)), 1 - rss / tss,
                    1 - (rss / (N - rk)) / (tss / (N - 1)), sqrt(rss / (N - rk)),
                    as.numeric(logLik(lf)), as.numeric(logLik(l0)))),
              put(sprintf("b%d", seq_along(bb)), bb))
write.csv(rows, file.path(out, "anoreg.csv"), row.names = FALSE, quote = FALSE)
