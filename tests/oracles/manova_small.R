# Reference values for manova_table.do: writes the fixture
# tests/script/stats/fixtures/manova_small.csv (12 observations, a 2 levels x
# b 3, two observations a cell, two dependent variables) and prints, for each
# table of the test, the rows (statistic, F, df1, df2, p) of Wilks, Pillai,
# Lawley-Hotelling and Roy that tests/oracles/manova_table_expected.py holds.
#   Rscript tests/oracles/manova_small.R
out <- "tests/script/stats/fixtures"
a <- rep(1:2, each = 6); b <- rep(rep(1:3, each = 2), 2)
y1 <- c(3, 5, 4, 6, 8, 7, 2, 3, 6, 5, 9, 12)
y2 <- c(1, 2, 2, 1, 4, 3, 5, 4, 2, 4, 6, 5)
d <- data.frame(y1, y2, a, b)
write.csv(d, file.path(out, "manova_small.csv"), row.names = FALSE, quote = FALSE)
A <- factor(a); B <- factor(b); Y <- cbind(y1, y2)
four <- function(H, E, q, dfe) {
  eig <- Re(eigen(solve(E, H))$values)
  r <- rbind(stats:::Wilks(eig, q, dfe), stats:::Pillai(eig, q, dfe), stats:::HL(eig, q, dfe), stats:::Roy(eig, q, dfe))
  r <- cbind(r, pf(r[, 2], r[, 3], r[, 4], lower.tail = FALSE))
  print(r, digits = 10)
  cat(sprintf("[%s],\n", paste(apply(r, 1, function(x) sprintf("(%s)", paste(sprintf("%.10g", x), collapse = ", "))), collapse = ", ")))
}
sscp <- function(f) crossprod(residuals(f))
f <- manova(Y ~ A * B); E <- sscp(f); s <- summary(f)$SS
cat("model\n"); four(sscp(lm(Y ~ 1)) - E, E, 5, 6)
cat("a\n"); four(s$A, E, 1, 6); cat("b\n"); four(s$B, E, 2, 6); cat("ab\n"); four(s$`A:B`, E, 2, 6)
f1 <- manova(Y ~ A); E1 <- sscp(f1)
cat("one a\n"); four(summary(f1)$SS$A, E1, 1, 10)
# a / b|a: a against b within a (4 df)
fa <- lm(Y ~ A); fab <- lm(Y ~ A:B)
cat("nest model\n"); four(sscp(lm(Y ~ 1)) - sscp(fab), sscp(fab), 5, 6)
cat("nest a\n"); four(sscp(lm(Y ~ 1)) - sscp(fa), sscp(fa) - sscp(fab), 1, 4)
# manovatest, test((1, -1, 2.5)) after manova y1 y2 = b, noconstant
fb <- lm(Y ~ B - 1); cb <- c(1, -1, 2.5)
Cb <- t(cb) %*% coef(fb)
v <- drop(t(cb) %*% solve(crossprod(model.matrix(fb))) %*% cb)
cat("con b\n"); four(t(Cb) %*% Cb / v, sscp(fb), 1, 9)
