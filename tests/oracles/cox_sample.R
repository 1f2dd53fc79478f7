# Reference values of tests/script/stats/cox_sample.do (run from the
# repository root: Rscript tests/oracles/cox_sample.R): coxph on the first
# 40 of the 60 observations, where x2 = 2*x1 and coxph leaves x2 out.
suppressPackageStartupMessages(library(survival))
n <- 1:60
x1 <- ((n * 7) %% 11) / 3
x2 <- ifelse(n <= 40, 2 * x1, (n * 5) %% 13)
x3 <- (n * 3) %% 7
t <- (n * 13) %% 17 + n / 100
d <- as.numeric(n %% 4 != 0)
s <- n <= 40
f <- coxph(Surv(t[s], d[s]) ~ x1[s] + x2[s] + x3[s], ties = "breslow")
stopifnot(is.na(coef(f)[2]))
f <- coxph(Surv(t[s], d[s]) ~ x1[s] + x3[s], ties = "breslow")
p <- function(name, v) cat(name, formatC(v, digits = 17, format = "g"), "\n")
p("b", coef(f)); p("se", sqrt(diag(vcov(f)))); p("ll_0 ll", f$loglik); p("chi2", 2 * diff(f$loglik))
