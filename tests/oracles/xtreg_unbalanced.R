# Reference values for xtreg, mle on panels of unequal sizes (1, 3, 5, 2, 9
# and 4 observations in turn, 150 panels, two covariates), as built in
# tests/script/stats/panel/xtreg.do, by lme4's lmer(REML = FALSE).
#   Rscript tests/oracles/xtreg_unbalanced.R
suppressPackageStartupMessages(library(lme4))
n <- 1:600
p <- (n - 1) %% 24
id <- floor((n - 1) / 24) * 6 + (p >= 1) + (p >= 4) + (p >= 9) + (p >= 11) + (p >= 20) + 1
x1 <- ((n * 7919) %% 1009) / 1009 - .5
x2 <- ((n * 7927) %% 1013) / 1013 - .5
u <- ((id * 37) %% 11 - 5) / 5
yn <- .3 + x1 - .5 * x2 + u + (((n * 7907) %% 2003) / 2003 - .5) * 2
m <- lmer(yn ~ x1 + x2 + (1 | id), REML = FALSE,
          control = lmerControl(optimizer = "bobyqa", optCtrl = list(rhobeg = .1, rhoend = 1e-12, maxfun = 1e5)))
vc <- as.data.frame(VarCorr(m))
f <- function(name, v) cat(sprintf("%s %.17g\n", name, v))
f("ll", as.numeric(logLik(m)))
f("x1", fixef(m)[["x1"]]); f("x2", fixef(m)[["x2"]]); f("cons", fixef(m)[["(Intercept)"]])
f("su", vc$sdcor[1]); f("se", vc$sdcor[2])
f("se_x1", sqrt(vcov(m)[2, 2])); f("se_cons", sqrt(vcov(m)[1, 1]))
f("groups", length(unique(id)))
