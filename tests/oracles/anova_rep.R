# Reference values for repeated-measures anova: writes the fixture
# tests/script/stats/fixtures/anova_rep.csv (long form: case, subj, group,
# time, a, b, y, f) and anova_rep_expected.csv (case, stat, value, tol)
# from the multivariate linear model of the wide data, anova(mlm, X =, M =,
# idata =, test = "Spherical"), and its sphericity corrections. Cases:
#   one    8 subjects x 4 times, one group
#   grp    12 subjects (numbered 1-4 within each of 3 groups) x 4 times
#   two    8 subjects x a (2 levels) x b (3 levels)
# Run from the repository root:  Rscript tests/oracles/anova_rep.R
# The files are committed, so the tests need no R (r-base-core).
out <- "tests/script/stats/fixtures"
set.seed(43)
rows <- list()
add <- function(case, stat, value, tol = 1e-8) {
  rows[[length(rows) + 1]] <<- data.frame(case = case, stat = stat, value = sprintf("%.17g", value), tol = tol)
}
# A covariance far from sphericity: AR(1)-like with unequal variances.
gen <- function(n, J) {
  L <- chol(outer(1:J, 1:J, function(i, j) 0.7^abs(i - j)) * outer(sqrt(1:J), sqrt(1:J)))
  z <- matrix(rnorm(n * J), n, J) %*% L
  round(z, 3)
}
long <- list()
# --- one group ------------------------------------------------------------
Y1 <- gen(8, 4) + matrix(c(10, 11, 13, 12), 8, 4, byrow = TRUE)
long[[1]] <- data.frame(case = "one", subj = rep(1:8, each = 4), group = 1, time = rep(1:4, 8),
                        a = 0, b = 0, y = as.vector(t(Y1)), f = 1)
# --- three groups ------------------------------------------------------------
g <- rep(1:3, each = 4)
Y2 <- gen(12, 4) + matrix(c(10, 11, 13, 12), 12, 4, byrow = TRUE) + outer(g, c(0, .5, 1, 1.5))
long[[2]] <- data.frame(case = "grp", subj = rep(rep(1:4, 3), each = 4), group = rep(g, each = 4),
                        time = rep(1:4, 12), a = 0, b = 0, y = as.vector(t(Y2)), f = 1)
# --- two repeated variables --------------------------------------------------------
idata3 <- expand.grid(b = factor(1:3), a = factor(1:2))[, c("a", "b")]
Y3 <- gen(8, 6) + matrix(c(10, 11, 13, 12, 14, 12), 8, 6, byrow = TRUE)
long[[3]] <- data.frame(case = "two", subj = rep(1:8, each = 6), group = 1, time = 0,
                        a = rep(as.integer(idata3$a), 8), b = rep(as.integer(idata3$b), 8),
                        y = as.vector(t(Y3)), f = 1)
write.csv(do.call(rbind, long), file.path(out, "anova_rep.csv"), row.names = FALSE, quote = FALSE)

# The epsilons of one combination k of repeated variables: Greenhouse-
# Geisser from R, Box as 1 over the df of the combination's own term, and
# Huynh-Feldt from R (hf_from_R, where the formulas coincide: one group)
# or from the between-subjects error term's levels N and df dfb.
eps <- function(case, k, mlm, X, M, idata, N, dfb, hf_from_R) {
  s <- stats:::sphericity(SSD(mlm), X = X, M = M, idata = idata)
  t <- anova(mlm, X = X, M = M, idata = idata, test = "Spherical")
  p <- t["(Intercept)", "num Df"]
  hf <- if (hf_from_R) s$HF.eps else (N * p * s$GG.eps - 2) / (p * (dfb - p * s$GG.eps))
  add(case, paste0("gg", k), s$GG.eps); add(case, paste0("box", k), 1 / p); add(case, paste0("hf", k), hf)
  c(gg = s$GG.eps, hf = hf, box = 1 / p)
}
# One row r of the within tests (R's row name row) with the combination's
# epsilons e: F, its df, and the four p-values, the G-G one (and the H-F
# one of one group) as R reports them.
within <- function(case, r, mlm, X, M, idata, row, e, hf_from_R) {
  t <- anova(mlm, X = X, M = M, idata = idata, test = "Spherical")
  F <- t[row, "F"]; df <- t[row, "num Df"]; dfd <- t[row, "den Df"]
  add(case, paste0("F", r), F); add(case, paste0("df", r), df); add(case, paste0("dfden", r), dfd)
  add(case, paste0("p", r), t[row, "Pr(>F)"], 1e-10)
  add(case, paste0("pgg", r), t[row, "G-G Pr"], 1e-10)
  phf <- if (hf_from_R) t[row, "H-F Pr"] else pf(F, df * min(e[["hf"]], 1), dfd * min(e[["hf"]], 1), lower.tail = FALSE)
  add(case, paste0("phf", r), phf, 1e-10)
  add(case, paste0("pbox", r), pf(F, df * e[["box"]], dfd * e[["box"]], lower.tail = FALSE), 1e-10)
}

id1 <- data.frame(time = factor(1:4))
m1 <- lm(Y1 ~ 1)
e <- eps("one", 1, m1, ~1, ~time, id1, 8, 7, TRUE)
within("one", 1, m1, ~1, ~time, id1, "(Intercept)", e, TRUE)
add("one", "Nbse", 8); add("one", "dfbse", 7)
S <- crossprod(scale(Y1, scale = FALSE)) / 7
for (i in 1:4) for (j in 1:4) add("one", sprintf("S%d%d", i, j), S[i, j], 1e-10)

G <- factor(g)
m2 <- lm(Y2 ~ G)
e <- eps("grp", 1, m2, ~1, ~time, id1, 12, 9, FALSE)
within("grp", 1, m2, ~1, ~time, id1, "(Intercept)", e, FALSE)
within("grp", 2, m2, ~1, ~time, id1, "G", e, FALSE)
add("grp", "Nbse", 12); add("grp", "dfbse", 9)
S <- crossprod(residuals(m2)) / 9
for (i in 1:4) for (j in 1:4) add("grp", sprintf("S%d%d", i, j), S[i, j], 1e-10)

m3 <- lm(Y3 ~ 1)
tests <- list(list(M = ~a, X = ~1), list(M = ~b, X = ~1), list(M = ~a * b, X = ~a + b))
for (k in 1:3) {
  tk <- tests[[k]]
  e <- eps("two", k, m3, tk$X, tk$M, idata3, 8, 7, FALSE)
  within("two", k, m3, tk$X, tk$M, idata3, "(Intercept)", e, FALSE)
}
add("two", "Nbse", 8); add("two", "dfbse", 7)
write.csv(do.call(rbind, rows), file.path(out, "anova_rep_expected.csv"), row.names = FALSE, quote = FALSE)
