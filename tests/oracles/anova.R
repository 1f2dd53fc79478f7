# Reference values for anova: writes the fixture
# tests/script/stats/fixtures/anova.csv (N = 200, factor a with 3 levels and
# b with 4, every cell filled but unbalanced, a continuous x, integer
# weights f and non-integer weights w) and anova_expected.csv (case, stat,
# value, tol) from lm, anova() (sequential), and car::Anova(type = 3) with
# sum-to-zero contrasts (partial). Run from the repository root:
#   Rscript tests/oracles/anova.R
# The files are committed, so the tests need no R (r-base-core, r-cran-car).
suppressMessages(library(car))
options(contrasts = c("contr.sum", "contr.poly"))
out <- "tests/script/stats/fixtures"
set.seed(41)
n <- 200
a <- c(rep(1:3, each = 12), sample(1:3, n - 36, TRUE, prob = c(.5, .3, .2)))
b <- c(rep(1:4, 9), sample(1:4, n - 36, TRUE, prob = c(.1, .2, .3, .4)))
x <- round(runif(n, 0, 10), 2)
y <- round(5 + a * 0.8 - (b == 2) * 1.1 + (a == 3 & b == 4) * 1.5 + 0.3 * x + rnorm(n, sd = 1.5), 3)
f <- sample(1:3, n, TRUE)
w <- round(runif(n, 0.5, 3), 3)
d <- data.frame(y = y, a = a, b = b, x = x, f = f, w = w)
write.csv(d, file.path(out, "anova.csv"), row.names = FALSE, quote = FALSE)
d$A <- factor(d$a); d$B <- factor(d$b)

rows <- list()
add <- function(case, stat, value, tol = 1e-9) {
  rows[[length(rows) + 1]] <<- data.frame(case = case, stat = stat, value = sprintf("%.17g", value), tol = tol)
}
fitstats <- function(case, fit, cons = TRUE) {
  s <- summary(fit)
  e <- residuals(fit); wt <- if (is.null(weights(fit))) rep(1, length(e)) else weights(fit)
  rss <- sum(wt * e^2)
  yy <- fit$model[[1]]
  tss <- if (cons) sum(wt * (yy - weighted.mean(yy, wt))^2) else sum(wt * yy^2)
  add(case, "rss", rss); add(case, "mss", tss - rss)
  add(case, "df_r", fit$df.residual); add(case, "r2", s$r.squared); add(case, "r2_a", s$adj.r.squared)
  add(case, "rmse", s$sigma); add(case, "F", s$fstatistic[["value"]])
}
terms3 <- function(case, fit, names) {
  t3 <- Anova(fit, type = 3)
  for (i in seq_along(names)) {
    add(case, paste0("ss_", i), t3[names[i], "Sum Sq"]); add(case, paste0("df_", i), t3[names[i], "Df"])
    add(case, paste0("F_", i), t3[names[i], "F value"]); add(case, paste0("p_", i), t3[names[i], "Pr(>F)"], 1e-10)
  }
}
seqterms <- function(case, fit, names) {
  t1 <- anova(fit)
  for (i in seq_along(names)) {
    add(case, paste0("ss_", i), t1[names[i], "Sum Sq"]); add(case, paste0("df_", i), t1[names[i], "Df"])
    add(case, paste0("F_", i), t1[names[i], "F value"])
  }
}
# partial and sequential sums of squares of a b a*b
fit <- lm(y ~ A * B, d)
fitstats("full", fit); terms3("full", fit, c("A", "B", "A:B"))
seqterms("seq", fit, c("A", "B", "A:B"))
# a covariate
fit <- lm(y ~ A + x, d)
fitstats("cov", fit); terms3("cov", fit, c("A", "x"))
# no constant
fit <- lm(y ~ A - 1, d)
fitstats("nocons", fit, FALSE)
# frequency weights: the rows repeated
de <- d[rep(seq_len(n), d$f), ]
fit <- lm(y ~ A * B, de)
fitstats("fw", fit); terms3("fw", fit, c("A", "B", "A:B"))
add("fw", "N", nrow(de))
# analytic weights: F, R-squared and p as with weights w; sums of squares
# divided by the mean weight
fit <- lm(y ~ A * B, d, weights = w)
fitstats("aw", fit); terms3("aw", fit, c("A", "B", "A:B"))
mw <- mean(d$w)
for (i in seq_along(rows)) if (rows[[i]]$case == "aw" && rows[[i]]$stat %in% c("rss", "mss", "ss_1", "ss_2", "ss_3"))
  rows[[i]]$value <- sprintf("%.17g", as.numeric(rows[[i]]$value) / mw)
for (i in seq_along(rows)) if (rows[[i]]$case == "aw" && rows[[i]]$stat == "rmse")
  rows[[i]]$value <- sprintf("%.17g", as.numeric(rows[[i]]$value) / sqrt(mw))
# a tested against the nested b|a, b|a against the residual
fit <- lm(y ~ A + A:B, d)
t3 <- Anova(fit, type = 3)
ssa <- t3["A", "Sum Sq"]; dfa <- t3["A", "Df"]; ssb <- t3["A:B", "Sum Sq"]; dfb <- t3["A:B", "Df"]
add("nest", "ss_1", ssa); add("nest", "df_1", dfa); add("nest", "ssdenom_1", ssb); add("nest", "dfdenom_1", dfb)
add("nest", "F_1", (ssa / dfa) / (ssb / dfb)); add("nest", "ss_2", ssb); add("nest", "F_2", t3["A:B", "F value"])
# predictions after a covariance model: the linear prediction, residual,
# standard error of the prediction and leverage of observations 1-3
fit <- lm(y ~ A * B + x, d)
p <- predict(fit, se.fit = TRUE)
for (i in 1:3) {
  add("pred", paste0("xb_", i), p$fit[[i]]); add("pred", paste0("r_", i), residuals(fit)[[i]])
  add("pred", paste0("s_", i), p$se.fit[[i]]); add("pred", paste0("h_", i), hatvalues(fit)[[i]])
}
write.csv(do.call(rbind, rows), file.path(out, "anova_expected.csv"), row.names = FALSE, quote = FALSE)
