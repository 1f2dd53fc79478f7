# Reference values for tobit on the shipped dataset orchards (run from the
# repository root: Rscript tests/oracles/tobit_orchards.R). The data are read
# from the input block of ado/data/orchards.do, the float columns rounded to
# single precision as the dataset stores them; each fit is a gaussian
# survreg, whose last parameter is log(sigma), so the standard error of sigma
# is sigma times that of log(sigma). Prints the assert lines of
# tests/script/est/tobit_orchards.do.
suppressPackageStartupMessages(library(survival))
src <- readLines("ado/data/orchards.do")
rows <- src[(grep("^input ", src) + 1):(grep("^end$", src) - 1)]
d <- read.table(text = rows, col.names = c("id", "name", "region", "crop", "organic", "area", "trees",
                                           "age", "rain", "workers", "harvest", "price"))
f32 <- function(x) readBin(writeBin(x, raw(), size = 4), "double", size = 4, n = length(x))
d$area <- f32(d$area)
d$harvest <- f32(d$harvest)
ctl <- survreg.control(rel.tolerance = 1e-13, iter.max = 200)
g17 <- function(v) formatC(v, digits = 16, format = "g")
fit <- function(tag, lo, hi) {
  s <- Surv(lo, hi, type = "interval2")
  m <- survreg(s ~ area + rain, data = d, dist = "gaussian", control = ctl)
  m0 <- survreg(s ~ 1, data = d, dist = "gaussian", control = ctl)
  sig <- m$scale
  nm <- c("area", "rain", "(Intercept)", "Log(scale)")
  se <- sqrt(diag(vcov(m)[nm, nm])) * c(1, 1, 1, sig)
  b <- c(coef(m)[nm[1:3]], sig)
  cat("* ", tag, "\n", sep = "")
  stripe <- c("area", "rain", "_cons", "_se")
  for (i in 1:4) cat(sprintf("assert reldif(_b[%s], %s) < 1e-8\n", stripe[i], g17(b[i])))
  for (i in 1:4) cat(sprintf("assert reldif(_se[%s], %s) < 1e-7\n", stripe[i], g17(se[i])))
  cat(sprintf("assert reldif(e(ll), %s) < 1e-10\n", g17(m$loglik[2])))
  cat(sprintf("assert reldif(e(ll_0), %s) < 1e-10\n", g17(m0$loglik[2])))
}
y <- d$harvest
fit("ll(50)", ifelse(y <= 50, NA, y), ifelse(y <= 50, 50, y))
fit("ul(500)", ifelse(y >= 500, 500, y), ifelse(y >= 500, NA, y))
fit("ll(50) ul(500)", ifelse(y <= 50, NA, ifelse(y >= 500, 500, y)), ifelse(y <= 50, 50, ifelse(y >= 500, NA, y)))
fit("ll(10): nothing censored", y, y)
