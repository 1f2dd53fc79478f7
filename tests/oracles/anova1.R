# Reference values for oneway: writes the fixture
# tests/script/stats/fixtures/anova1.csv (response y, group g of 5 groups of
# unequal size, integer weights wi and non-integer weights wn) and
# anova1_expected.csv (case, stat, value, tol) from aov, oneway.test and
# bartlett.test, and tests/data/anova1_pairs.csv with the adjusted levels
# of every pair of group means (pairwise.t.test with the pooled standard
# deviation). Run from the repository root:
#   Rscript tests/oracles/anova1.R
# The files are committed, so the tests need no R (r-base-core).
out <- "tests/script/stats/fixtures"
set.seed(34)
sizes <- c(7, 12, 5, 9, 15)
g <- rep(1:5, sizes)
y <- round(10 + g * 0.7 + rnorm(length(g), sd = 1 + g / 4), 3)
wi <- sample(1:4, length(g), TRUE)
wn <- round(runif(length(g), 0.5, 2.5), 3)
d <- data.frame(y = y, g = g, wi = wi, wn = wn)
write.csv(d, file.path(out, "anova1.csv"), row.names = FALSE, quote = FALSE)

rows <- list()
add <- function(case, stat, value, tol = 1e-10) {
  rows[[length(rows) + 1]] <<- data.frame(case = case, stat = stat, value = sprintf("%.17g", value), tol = tol)
}
anova_case <- function(case, y, g, w = NULL) {
  fit <- if (is.null(w)) aov(y ~ factor(g)) else aov(y ~ factor(g), weights = w)
  s <- summary(fit)[[1]]
  add(case, "mss", s[1, "Sum Sq"]); add(case, "df_m", s[1, "Df"])
  add(case, "rss", s[2, "Sum Sq"]); add(case, "df_r", s[2, "Df"])
  add(case, "F", s[1, "F value"])
}
anova_case("plain", y, g)
ot <- oneway.test(y ~ factor(g), var.equal = TRUE)
stopifnot(abs(ot$statistic - summary(aov(y ~ factor(g)))[[1]][1, "F value"]) < 1e-9)
b <- bartlett.test(y ~ factor(g))
add("plain", "chi2bart", unname(b$statistic)); add("plain", "df_bart", unname(b$parameter))
# frequency weights: the rows repeated
anova_case("fw", rep(y, wi), rep(g, wi))
b <- bartlett.test(rep(y, wi) ~ factor(rep(g, wi)))
add("fw", "chi2bart", unname(b$statistic))
# analytic weights: normalised to mean 1
anova_case("aw", y, g, wn / mean(wn))
d2 <- do.call(rbind, rows)
write.csv(d2, file.path(out, "anova1_expected.csv"), row.names = FALSE, quote = FALSE)

# Pairs: t from the pooled standard deviation, and the three levels.
k <- 5; N <- length(y); df <- N - k
m <- tapply(y, g, mean); n <- tapply(y, g, length)
msw <- sum(tapply(y, g, function(v) sum((v - mean(v))^2))) / df
pb <- pairwise.t.test(y, g, pool.sd = TRUE, p.adjust.method = "bonferroni")$p.value
pn <- pairwise.t.test(y, g, pool.sd = TRUE, p.adjust.method = "none")$p.value
mm <- k * (k - 1) / 2
pr <- list()
for (r in 2:k) for (j in 1:(r - 1)) {
  t <- abs(m[r] - m[j]) / sqrt((1 / n[j] + 1 / n[r]) * msw)
  pr[[length(pr) + 1]] <- data.frame(t = sprintf("%.17g", t), k = k, df = df,
    bonferroni = sprintf("%.17g", pb[r - 1, j]),
    scheffe = sprintf("%.17g", pf(t^2 / (k - 1), k - 1, df, lower.tail = FALSE)),
    sidak = sprintf("%.17g", min(1, 1 - (1 - pn[r - 1, j])^mm)))
}
write.csv(do.call(rbind, pr), "tests/data/anova1_pairs.csv", row.names = FALSE, quote = FALSE)
