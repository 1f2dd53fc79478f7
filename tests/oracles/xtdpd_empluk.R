# Reference values of difference GMM on the employment panel of plm's
# EmplUK data (140 firms, 1976-1984), for zodarer and the Kova routine of
# the dynamic-panel built-ins. Run from the repository root:
#   Rscript tests/oracles/xtdpd_empluk.R
# It writes the data as tests/script/stats/panel/fixtures/empluk.csv
# (firm,year,emp,wage,capital), reads them back as written, fits
#   n = ln emp on L.n L2.n w L.w k, instruments n at lags 2 and up (GMM),
#   w, L.w, k (standard), first differences, one-step and two-step, and
#   one-step with the GMM lags cut at 3,
# and writes the results as globals of tests/script/stats/panel/fixtures/
# empluk_ref.do.in, so the tests need no R.
suppressPackageStartupMessages(library(plm))
data("EmplUK", package = "plm")
fx <- "tests/script/stats/panel/fixtures/empluk.csv"
write.csv(EmplUK[, c("firm", "year", "emp", "wage", "capital")], fx, row.names = FALSE)
d <- read.csv(fx)
f <- log(emp) ~ lag(log(emp), 1:2) + lag(log(wage), 0:1) + log(capital) |
  lag(log(emp), 2:99) | lag(log(wage), 0:1) + log(capital)
one <- pgmm(f, pdata.frame(d, index = c("firm", "year")), effect = "individual",
            model = "onestep", transformation = "d")
two <- update(one, model = "twosteps")
# the GMM columns cut at lag 3
f3 <- log(emp) ~ lag(log(emp), 1:2) + lag(log(wage), 0:1) + log(capital) |
  lag(log(emp), 2:3) | lag(log(wage), 0:1) + log(capital)
three <- pgmm(f3, pdata.frame(d, index = c("firm", "year")), effect = "individual",
              model = "onestep", transformation = "d")
g <- function(x) formatC(x, digits = 17, format = "g")
lines <- c("* written by tests/oracles/xtdpd_empluk.R",
  paste0("global b1 ", paste(g(coef(one)), collapse = " ")),
  paste0("global se1 ", paste(g(sqrt(diag(vcovHC(one)))), collapse = " ")),
  paste0("global sargan1 ", g(sargan(one)$statistic)),
  paste0("global df1 ", sargan(one)$parameter),
  paste0("global b2 ", paste(g(coef(two)), collapse = " ")),
  # the two-step variance without the small-sample correction
  paste0("global se2 ", paste(g(sqrt(diag(vcov(two, robust = FALSE)))), collapse = " ")),
  paste0("global sargan2 ", g(sargan(two)$statistic)),
  paste0("global b3 ", paste(g(coef(three)), collapse = " ")),
  paste0("global df3 ", sargan(three)$parameter),
  paste0("global ng ", length(unique(d$firm))))
writeLines(lines, "tests/script/stats/panel/fixtures/empluk_ref.do.in")
