# Reference values of tests/script/stats/cox_processors.do (run from the
# repository root: Rscript tests/oracles/cox_processors.R): coxph on the
# 120,000 observations of the test with the times cut to 15 values (tq), so
# that one group of tied failures (44,400 of them) spans several of the
# scan's blocks; Breslow and Efron, strata, and an if subsample.
suppressPackageStartupMessages(library(survival))
n <- 1:120000
x1 <- ((n * 7919) %% 1009) / 1009 - .5
x2 <- ((n * 7927) %% 1013) / 1013 - .5
u <- (((n * 104729) %% 999983) + .5) / 999983
t <- round(-log(u) * exp(-(.5 * x1 - .3 * x2)) * 10) + 1
d <- as.numeric(((n * 7) %% 10) >= 3)
s <- floor(n / 7) %% 5
tq <- ceiling(t / 8)
k <- (n %% 3) != 1
stopifnot(length(unique(tq)) == 15, max(table(tq[d == 1])) == 44400)
p <- function(tag, f)
  cat(tag, formatC(c(coef(f), sqrt(diag(vcov(f)))[2], f$loglik[2]), digits = 15, format = "g"), "\n")
p("breslow", coxph(Surv(tq, d) ~ x1 + x2, ties = "breslow"))
p("efron", coxph(Surv(tq, d) ~ x1 + x2, ties = "efron"))
p("efron strata(s)", coxph(Surv(tq, d) ~ x1 + x2 + strata(s), ties = "efron"))
p("if: efron strata(s)", coxph(Surv(tq, d) ~ x1 + x2 + strata(s), ties = "efron", subset = k))
p("if: breslow", coxph(Surv(tq, d) ~ x1 + x2, ties = "breslow", subset = k))
