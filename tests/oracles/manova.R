# Reference values for manova and manovatest: writes the fixtures
# tests/script/stats/fixtures/manova.csv (balanced: a 3 levels x b 4, five
# observations a cell) and manova_unbal.csv (unbalanced, every cell filled),
# three dependent variables y1 y2 y3 each, and manova_expected.csv (case,
# stat, value, tol), predictions after manova included. The four statistics come from R's own summary.manova
# helpers; the unbalanced terms from car::Manova(type = 3) with sum-to-zero
# contrasts. Run from the repository root:
#   Rscript tests/oracles/manova.R
# The files are committed, so the tests need no R (r-base-core, r-cran-car).
suppressMessages(library(car))
args <- commandArgs(trailingOnly = TRUE)
out <- if (length(args)) args[1] else "tests/script/stats/fixtures"
set.seed(43)
mk <- function(a, b) {
  n <- length(a)
  e <- matrix(rnorm(3 * n), n, 3) %*% chol(matrix(c(1, .4, .2, .4, 1, .3, .2, .3, 1), 3))
  y1 <- 2 + 0.6 * a - 0.4 * (b == 2) + 0.5 * (a == 3 & b == 4) + e[, 1]
  y2 <- 1 - 0.3 * a + 0.2 * b + e[, 2]
  y3 <- 0.5 + 0.4 * (a == 2) * b + e[, 3]
  data.frame(y1 = round(y1, 4), y2 = round(y2, 4), y3 = round(y3, 4), a = a, b = b)
}
bal <- mk(rep(rep(1:3, each = 4), 5), rep(rep(1:4, 3), 5))
ua <- c(rep(rep(1:3, each = 4), 2), sample(1:3, 66, TRUE, prob = c(.5, .3, .2)))
ub <- c(rep(rep(1:4, 3), 2), sample(1:4, 66, TRUE, prob = c(.1, .2, .3, .4)))
unb <- mk(ua, ub)
write.csv(bal, file.path(out, "manova.csv"), row.names = FALSE, quote = FALSE)
write.csv(unb, file.path(out, "manova_unbal.csv"), row.names = FALSE, quote = FALSE)

rows <- list()
add <- function(case, stat, value, tol = 1e-8) {
  rows[[length(rows) + 1]] <<- data.frame(case = case, stat = stat, value = sprintf("%.17g", value), tol = tol)
}
# The four statistics of H against E with q hypothesis and dfe error degrees
# of freedom: rows W P L R, columns stat F df1 df2 p.
four <- function(case, H, E, q, dfe) {
  eig <- Re(eigen(qr.coef(qr(E), H), symmetric = FALSE, only.values = TRUE)$values)
  tests <- list(W = stats:::Wilks, P = stats:::Pillai, L = stats:::HL, R = stats:::Roy)
  for (t in names(tests)) {
    v <- tests[[t]](eig, q, dfe)
    add(case, paste0(t, "_stat"), v[1]); add(case, paste0(t, "_F"), v[2])
    add(case, paste0(t, "_df1"), v[3]); add(case, paste0(t, "_df2"), v[4])
    add(case, paste0(t, "_p"), pf(v[2], v[3], v[4], lower.tail = FALSE), 1e-10)
  }
}
Ymat <- function(d) as.matrix(d[, c("y1", "y2", "y3")])
sscp <- function(f) crossprod(residuals(f))

# Balanced: summary(manova()) gives the terms; the model is the fit
# against the constant alone.
d <- bal; d$A <- factor(d$a); d$B <- factor(d$b); Y <- Ymat(d)
fit <- manova(Y ~ A * B, data = d)
E <- sscp(fit); dfe <- fit$df.residual
for (t in c("Wilks", "Pillai", "Hotelling-Lawley", "Roy")) s <- summary(fit, test = t)
ss <- summary(fit)$SS
four("bal_1", ss$A, E, 2, dfe); four("bal_2", ss$B, E, 3, dfe); four("bal_3", ss$`A:B`, E, 6, dfe)
four("bal_m", sscp(lm(Y ~ 1)) - E, E, 11, dfe)
for (i in 1:3) for (j in 1:3) add("bal", paste0("E_", i, j), E[i, j], 1e-9)
add("bal", "N", nrow(d)); add("bal", "df_r", dfe)
# Check on R's own table for one term and statistic.
stopifnot(abs(summary(fit, test = "Roy")$stats["A:B", 2] - stats:::Roy(Re(eigen(solve(E, ss$`A:B`))$values), 6, dfe)[1]) < 1e-12)

# Unbalanced: type III with sum-to-zero contrasts.
options(contrasts = c("contr.sum", "contr.poly"))
d <- unb; d$A <- factor(d$a); d$B <- factor(d$b); Y <- Ymat(d)
fit <- lm(Y ~ A * B, data = d)
m3 <- Manova(fit, type = 3)
E <- m3$SSPE; dfe <- m3$error.df
four("unb_1", m3$SSP$A, E, 2, dfe); four("unb_2", m3$SSP$B, E, 3, dfe); four("unb_3", m3$SSP$`A:B`, E, 6, dfe)
four("unb_m", sscp(lm(Y ~ 1)) - E, E, 11, dfe)
options(contrasts = c("contr.treatment", "contr.poly"))

# manovatest after manova y1 y2 y3 = a / b|a on the balanced data: a
# against the SSCP of b within a (9 df).
d <- bal; d$A <- factor(d$a); d$B <- factor(d$b); Y <- Ymat(d)
f0 <- lm(Y ~ 1, data = d); fa <- lm(Y ~ A, data = d); fab <- lm(Y ~ A:B, data = d)
four("nest", sscp(f0) - sscp(fa), sscp(fa) - sscp(fab), 2, 9)
# manovatest, test(C) after manova y1 y2 y3 = a b: C picks a1 - a2, the
# treatment coefficient of a2 with its sign turned (H is the same).
fm <- lm(Y ~ A + B, data = d)
b2 <- coef(fm)["A2", ]
v <- solve(crossprod(model.matrix(fm)))["A2", "A2"]
four("con", tcrossprod(b2) / v, sscp(fm), 1, fm$df.residual)
# manovatest a, ytransform(T) after manova y1 y2 y3 = a b a*b with T =
# (1, -1, 0 \ 0, 1, -1): the fit of Y T' on the same design.
Tm <- rbind(c(1, -1, 0), c(0, 1, -1))
Z <- Y %*% t(Tm)
fz <- manova(Z ~ A * B, data = d)
four("ytr", summary(fz)$SS$A, sscp(fz), 2, fz$df.residual)

# _predict after manova y1 y2 y3 = a b a*b (balanced), observations 1-3:
# the prediction and residual of y2, its standard error, and the standard
# error of the difference of the predictions of y1 and y3.
fy2 <- lm(y2 ~ A * B, data = d); fd <- lm(I(y1 - y3) ~ A * B, data = d)
p2 <- predict(fy2, se.fit = TRUE); pd <- predict(fd, se.fit = TRUE)
for (i in 1:3) {
  add("pred", paste0("xb_", i), p2$fit[i], 1e-10); add("pred", paste0("r_", i), residuals(fy2)[i], 1e-10)
  add("pred", paste0("sp_", i), p2$se.fit[i], 1e-10); add("pred", paste0("dd_", i), pd$se.fit[i], 1e-10)
}

write.csv(do.call(rbind, rows), file.path(out, "manova_expected.csv"), row.names = FALSE, quote = FALSE)
