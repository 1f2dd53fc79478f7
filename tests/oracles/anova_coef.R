# Reference coefficients for coef_anova.do: anova and manova estimate one
# column per level (and level combination) and drop, by the sweep in column
# order, the columns collinear with those before them, which leaves the last
# level of each factor (and the interaction cells of a last level) at zero.
# That is lm with treatment contrasts against the last level. Prints the
# values the test holds. Run from the repository root:
#   Rscript tests/oracles/anova_coef.R
d <- read.csv("tests/script/stats/fixtures/anova.csv")
lastbase <- function(v) {
  f <- factor(v)
  contrasts(f) <- contr.treatment(nlevels(f), base = nlevels(f))
  f
}
d$A <- lastbase(d$a); d$B <- lastbase(d$b)
show <- function(label, fit) {
  cf <- summary(fit)$coefficients
  cat(label, "\n")
  for (i in seq_len(nrow(cf))) cat(sprintf("  %-10s b %.17g se %.17g\n", rownames(cf)[i], cf[i, 1], cf[i, 2]))
}
show("y a b a*b", lm(y ~ A * B, d))
show("y a x, continuous(x)", lm(y ~ A + x, d))
show("y a, noconstant", lm(y ~ A - 1, d))
m <- read.csv("tests/script/stats/fixtures/manova_small.csv")
m$A <- lastbase(m$a); m$B <- lastbase(m$b)
cat("manova y1 y2 = a b a*b\n")
print(coef(lm(cbind(y1, y2) ~ A * B, m)), digits = 17)
cat("standard errors\n")
for (y in c("y1", "y2")) {
  cf <- summary(lm(as.formula(paste(y, "~ A * B")), m))$coefficients
  cat(y, sprintf("%s %.17g", rownames(cf), cf[, 2]), "\n")
}
