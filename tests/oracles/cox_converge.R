# The Efron fit of tests/script/stats/cox_converge.do (500,000 subjects,
# few tied times) by survival::coxph run to eps = 1e-12: the coefficients
# and the log partial likelihood the test checks.
# Run: Rscript tests/oracles/cox_converge.R
suppressPackageStartupMessages(library(survival))
N <- 500000
j <- as.numeric(1:N)
primes <- c(7919, 7927, 7933, 7937, 7949)
X <- sapply(1:5, function(k) ((j * primes[k]) %% 1009) / 1009 - .5)
u <- (((j * 104729) %% 999983) + .5) / 999983
e <- -log(u) * exp(-drop(X %*% c(.5, -.3, .2, .1, -.4)))
t <- ceiling(e * 4000000)
d <- as.numeric((j * 7) %% 10 >= 3)
f <- coxph(Surv(t, d) ~ X, ties = "efron", control = coxph.control(eps = 1e-12, toler.chol = 1e-13, iter.max = 100))
cat(sprintf("%.15f", coef(f)), sprintf("%.8f", f$loglik[2]), "\n")
# 0.500643624598519 -0.300326664600197 0.200638168651022 0.100137311816096 -0.399621329890819 -4234943.21265837
