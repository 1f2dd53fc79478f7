# Reference values of difference GMM on the shipped dataset firms where the
# instruments are as many as the groups or more (run from the repository
# root: Rscript tests/oracles/zodarer_firms.R). The data are read from the
# input block of ado/data/firms.do, rounded to single precision as the
# dataset stores them, and fitted by plm's pgmm: n on L.n L2.n w L.w k with
# n at lags 2 and up as GMM instruments (30 columns). Prints the lines of
# tests/script/stats/panel/zodarer_groups.do that hold the references.
suppressPackageStartupMessages(library(plm))
src <- readLines("ado/data/firms.do")
rows <- src[(grep("^input ", src) + 1):(grep("^end$", src) - 1)]
d <- read.table(text = rows, col.names = c("firm", "year", "n", "w", "k"))
f32 <- function(x) readBin(writeBin(x, raw(), size = 4), "double", size = 4, n = length(x))
for (v in c("n", "w", "k")) d[[v]] <- f32(d[[v]])
f <- n ~ lag(n, 1:2) + lag(w, 0:1) + k | lag(n, 2:99) | lag(w, 0:1) + k
g <- function(x) paste(trimws(formatC(x, digits = 16, format = "g")), collapse = " ")
fit <- function(G, model) {
  suppressWarnings(pgmm(f, pdata.frame(subset(d, firm <= G), index = c("firm", "year")),
                        effect = "individual", model = model, transformation = "d"))
}
for (G in c(29, 30)) {
  cat(sprintf("* pgmm's one-step Sargan statistic with %d groups: %s\n", G, g(sargan(fit(G, "onestep"))$statistic)))
}
one <- fit(30, "onestep")
cat(sprintf("global b30 %s\n", g(coef(one))))
cat(sprintf("global se30 %s\n", g(sqrt(diag(vcovHC(one))))))
two <- fit(30, "twosteps")
cat(sprintf("global b30t %s\n", g(coef(two))))
cat(sprintf("global sargan30t %s\n", g(sargan(two)$statistic)))
one <- fit(31, "onestep")
cat(sprintf("global b31 %s\n", g(coef(one))))
cat(sprintf("global sargan31 %s\n", g(sargan(one)$statistic)))
