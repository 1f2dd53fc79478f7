# Oracle for the survey built-ins and svy: words (tests/script/kova/svy_*.do,
# tests/script/stats/svy_*.do): a two-stage stratified design made from the
# row number i = 0, 1, ... by the formulas below (the do-files build the same
# data), analysed with R's survey package. Prints the values the tests
# compare with, to 17 significant digits.
suppressMessages(library(survey))
options(digits = 17)
design_data <- function(n) {
  i <- 0:(n - 1)
  data.frame(s = floor(i / 12) + 1, psu = (floor(i / 4) %% 3) + 1, ssu = (floor(i / 2) %% 2) + 1,
             y = ((7 * i + 3) %% 23) + 1, w = 1 + (i %% 5), g = (i %% 3) + 1,
             f1 = 0.1, f2 = 0.2, x = (3 * i) %% 7, ps = (i %% 2) + 1)
}
show <- function(label, v) cat(label, paste(formatC(as.vector(v), digits = 17, format = "g"), collapse = ", "), "\n")

d <- design_data(36)
des <- svydesign(ids = ~psu + ssu, strata = ~s, fpc = ~f1 + f2, weights = ~w, nest = TRUE, data = d)
m <- svyby(~y, ~g, des, svymean, covmat = TRUE)
show("mean by g: b", coef(m))
show("mean by g: V (row order)", t(vcov(m)))
m1 <- svymean(~y, des, deff = TRUE)
show("mean: b", coef(m1)); show("mean: V", vcov(m1))
t1 <- svytotal(~y, des)
show("total: b", coef(t1)); show("total: V", vcov(t1))
r1 <- svyratio(~y, ~x, des)
show("ratio y/x: b", coef(r1)); show("ratio y/x: V", vcov(r1))
fit <- svyglm(y ~ x, des)
show("regress: b (x, _cons)", coef(fit)[c(2, 1)])
show("regress: V (x, _cons)", vcov(fit)[c(2, 1), c(2, 1)])
# Robust variance of the regression's scores on the same design: the
# per-row score matrix w * resid * X through the design's variance.
X <- cbind(d$x, 1)
res <- d$y - X %*% coef(fit)[c(2, 1)]
sc <- as.vector(d$w) * as.vector(res) * X
vr <- svyrecvar(sc, des$cluster, des$strata, des$fpc, postStrata = NULL)
show("robust scores w*e*(x,1): vmat", vr)

# Post-strata of sizes 600 and 900 by ps = i mod 2 + 1.
pdes <- postStratify(des, ~ps, data.frame(ps = 1:2, Freq = c(600, 900)))
pm1 <- svymean(~y, pdes)
show("post mean: b", coef(pm1)); show("post mean: V", vcov(pm1))
pm <- svyby(~y, ~g, pdes, svymean)
show("post mean by g: b", coef(pm)); show("post mean by g: diag V", SE(pm)^2)
pt <- svytotal(~y, pdes)
show("post total: b", coef(pt)); show("post total: V", vcov(pt))

# Forty rows: stratum 4 has a single PSU.
d40 <- design_data(40)
des40 <- svydesign(ids = ~psu + ssu, strata = ~s, fpc = ~f1 + f2, weights = ~w, nest = TRUE, data = d40)
for (mode in c("remove", "average", "adjust")) {
  options(survey.lonely.psu = mode)
  mm <- svymean(~y, des40)
  show(paste0("lonely ", mode, ": b"), coef(mm)); show(paste0("lonely ", mode, ": V"), vcov(mm))
}

# Three thousand rows whose strata and units cross the borders of the
# row blocks the passes use (tests/script/kova/bi_svy_procs.do); second-stage
# units of a single sampling unit are centred at the mean (singlemode 3).
options(survey.lonely.psu = "adjust")
i <- 0:2999
b <- data.frame(s = floor(i / 97) + 1, u1 = floor(i / 13) + 1, u2 = floor(i / 4) + 1, f1 = 0.05, f2 = 0.3,
                y1 = ((7 * i + 3) %% 23) + 1, y2 = (5 * i) %% 17, w = 1 + (i %% 5), g = (i %% 4) + 1)
b$u1s <- paste(b$s, b$u1)
bdes <- svydesign(ids = ~u1s + u2, strata = ~s, fpc = ~f1 + f2, weights = ~w, nest = TRUE, data = b)
bm <- svyby(~y1 + y2, ~g, bdes, svymean, covmat = TRUE)
show("blocks: mean of y1, y2 by g: b", coef(bm))
show("blocks: V diagonal", diag(vcov(bm)))
show("blocks: V[y1 g1, y2 g3]", vcov(bm)[1, 7])
# A stratum with a single unit, left out of the variance (tests/script/stats/svy.do)
d1 <- data.frame(y = 1:7, st = c(1, 1, 2, 2, 3, 3, 3), psu = c(1, 2, 3, 4, 5, 5, 5), w = c(1, 1, 2, 1, 1, 2, 1),
                 x = c(2, 1, 4, 3, 6, 5, 9))
options(survey.lonely.psu = "remove")
des1 <- svydesign(ids = ~psu, strata = ~st, weights = ~w, data = d1)
m1s <- svymean(~y, des1)
cat("single mean", sprintf("%.17g", c(coef(m1s), SE(m1s))), "\n")
f1s <- svyglm(y ~ x, des1)
cat("single regress", sprintf("%.17g", c(coef(f1s), sqrt(diag(vcov(f1s))))), "\n")
options(survey.lonely.psu = "fail")
