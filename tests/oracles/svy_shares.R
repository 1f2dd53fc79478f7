# Oracle for the svy: test of tests/script/stats/svy.do on a design whose
# strata and units cross the fixed blocks of the survey passes: 60,000 rows
# made from the row number i = 0, 1, ... (the do-file builds the same data):
# one stratum of 20,000 rows in three units of 7,000, 7,000 and 6,000 rows,
# 999 strata of 40 rows in units of 3 rows (the last of a stratum 1 row),
# and a last stratum of 40 rows in a single unit, analysed with R's survey
# package (a single-unit stratum adds nothing: survey.lonely.psu "remove").
# Prints the values the test compares with, to 17 significant digits.
suppressMessages(library(survey))
options(digits = 17, survey.lonely.psu = "remove")
i <- 0:59999
s <- ifelse(i < 20000, 1, 2 + floor((i - 20000) / 40))
u <- ifelse(i < 20000, 1 + floor(i / 7000), s * 100 + floor(((i - 20000) %% 40) / 3))
u[s == 1001] <- 100100
d <- data.frame(i = i, s = s, u = u, y = ((7 * i + 3) %% 23) + i / 60000, x = (5 * i) %% 17, w = 1 + (i %% 5))
show <- function(label, v) cat(label, paste(formatC(as.vector(v), digits = 17, format = "g"), collapse = ", "), "\n")
des <- svydesign(ids = ~u, strata = ~s, weights = ~w, data = d)
m <- svymean(~y + x, des)
show("strata mean y x: b", coef(m)); show("strata mean y x: V (row order)", t(vcov(m)))
t1 <- svytotal(~y, des)
show("strata total y: b", coef(t1)); show("strata total y: V", vcov(t1))
r1 <- svyratio(~y, ~x, des)
show("strata ratio y/x: b", coef(r1)); show("strata ratio y/x: V", vcov(r1))
dif <- d[d$i %% 11 != 0, ]
msub <- svymean(~y + x, svydesign(ids = ~u, strata = ~s, weights = ~w, data = dif))
show("if i mod 11 != 0, mean y x: b", coef(msub)); show("if: V (row order)", t(vcov(msub)))
mpsu <- svymean(~y + x, svydesign(ids = ~u, weights = ~w, data = d))
show("units alone, mean y x: b", coef(mpsu)); show("units alone: V (row order)", t(vcov(mpsu)))
d$g <- 1 + (d$i >= 59000) + (d$i >= 59990)
mg <- svyby(~y, ~g, des <- svydesign(ids = ~u, strata = ~s, weights = ~w, data = d), svymean, covmat = TRUE)
show("over(g), g = 3 in the last 10 rows, mean y: b", coef(mg)); show("over(g): V (row order)", t(vcov(mg)))
