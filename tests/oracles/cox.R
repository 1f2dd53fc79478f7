# Reference values of the proportional-hazards fits of the cox script tests
# (run from the repository root: Rscript tests/oracles/cox.R > tests/oracles/cox.txt).
# Data D (15 observations) and the toy data of the evaluation test are typed
# in the tests as here.
suppressPackageStartupMessages(library(survival))
options(digits = 15)
D <- data.frame(
  t = c(2, 3, 3, 5, 5, 5, 7, 8, 8, 10, 12, 12, 14, 15, 18),
  d = c(1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 0),
  x1 = c(.5, -1.2, .3, 1.1, -.4, .8, -.9, .2, 1.5, -.3, .7, -1.1, .4, -.6, .9),
  x2 = c(1, 0, 1, 1, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1),
  g = c(1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8),
  s = c(1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1))
p <- function(name, v) cat(sprintf("%s %s\n", name, paste(sprintf("%.12g", v), collapse = " ")))
fitp <- function(tag, f) {
  p(paste0(tag, ".b"), coef(f)); p(paste0(tag, ".V"), as.vector(vcov(f)))
  p(paste0(tag, ".ll"), f$loglik)
}
toy <- data.frame(t = c(1, 1, 2, 3), d = 1, x = c(.5, -1, 2, 0))
for (m in c("breslow", "efron", "exact")) {
  f <- coxph(Surv(t, d) ~ x, toy, ties = m, init = 0, control = coxph.control(iter.max = 0))
  p(paste0("toy.", m, ".minuslnf"), -f$loglik[1])
}
br <- coxph(Surv(t, d) ~ x1 + x2, D, ties = "breslow"); fitp("breslow", br)
fitp("efron", coxph(Surv(t, d) ~ x1 + x2, D, ties = "efron"))
fitp("exact", coxph(Surv(t, d) ~ x1 + x2, D, ties = "exact"))
fitp("tvc", coxph(Surv(t, d) ~ x1 + tt(x2), D, ties = "breslow", tt = function(x, t, ...) x * t))
fitp("strata", coxph(Surv(t, d) ~ x1 + x2 + strata(s), D, ties = "efron"))
p("mgale", residuals(br, "martingale"))
sc <- residuals(br, "score"); p("esr1", sc[, 1]); p("esr2", sc[, 2])
sch <- residuals(br, "schoenfeld"); p("sch1", sch[, 1]); p("sch2", sch[, 2])
ss <- residuals(br, "scaledsch"); p("ssch1", ss[, 1]); p("ssch2", ss[, 2])
bh <- basehaz(br, centered = FALSE); p("basehaz.time", bh$time); p("basehaz", bh$hazard)
sf <- survfit(br, newdata = data.frame(x1 = 0, x2 = 0), stype = 1, ctype = 1)
p("survfit.time", sf$time); p("survfit.surv", sf$surv)
cl <- coxph(Surv(t, d) ~ x1 + x2, D, ties = "breslow", cluster = g); p("cluster.V", as.vector(vcov(cl)))
rb <- coxph(Surv(t, d) ~ x1 + x2, D, ties = "breslow", robust = TRUE); p("robust.V", as.vector(vcov(rb)))
ef <- coxph(Surv(t, d) ~ x1 + x2, D, ties = "efron")
p("efron.mgale", residuals(ef, "martingale"))
esf <- residuals(ef, "score"); p("efron.esr1", esf[, 1])
p("efron.sch1", residuals(ef, "schoenfeld")[, 1])
fr <- coxph(Surv(t, d) ~ x1 + x2 + frailty(g, theta = 1, sparse = FALSE), D, ties = "breslow")
p("frailty.b", coef(fr))
# Delayed entry: the first nine observations enter at t0 = t - 2 (below t).
D$t0 <- ifelse(seq_len(15) <= 9, pmax(D$t - 2, 0), 0)
fitp("t0", coxph(Surv(t0, t, d) ~ x1 + x2, D, ties = "breslow"))
# A frequency weight of 2 on observation 4.
D$fw <- ifelse(seq_len(15) == 4, 2, 1)
fitp("fweight", coxph(Surv(t, d) ~ x1 + x2, D, ties = "breslow", weights = fw))
fitp("strata.x2", coxph(Surv(t, d) ~ x1 + strata(x2), D, ties = "efron"))
fitp("texp.log", coxph(Surv(t, d) ~ x1 + tt(x2), D, ties = "breslow", tt = function(x, t, ...) x * log(t)))
fitp("offset", coxph(Surv(t, d) ~ x1 + offset(x2 / 2), D, ties = "breslow"))
