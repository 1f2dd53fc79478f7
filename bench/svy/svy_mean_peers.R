# Peer of svy_mean.sh on the same data: survey::svymean of y1 and y2 under
# the two designs, then svytotal of y1 and y2 and svyratio of y1 to y2 under
# the stratified one, printed as "R <task> <seconds> <first se>" (the least
# of the runs the second argument asks for).
suppressMessages(library(survey))
a <- commandArgs(TRUE)
n <- as.numeric(a[1])
reps <- if (length(a) > 1) as.integer(a[2]) else 1
i <- 0:(n - 1)
d <- data.frame(s = floor(i * 1000 / n) + 1, u = floor(i * 10000 / n) + 1, y1 = (7 * i + 3) %% 23,
                y2 = (5 * i) %% 17, w = 1 + i %% 5)
des <- list(psu = svydesign(ids = ~u, weights = ~w, data = d),
            strata = svydesign(ids = ~u, strata = ~s, weights = ~w, nest = TRUE, data = d))
best <- function(f) min(sapply(seq_len(reps), function(r) system.time(m <<- f())[["elapsed"]]))
for (k in names(des)) {
  t <- best(function() svymean(~y1 + y2, des[[k]]))
  cat(sprintf("R %s %.3f %.12g\n", k, t, SE(m)[1]))
}
t <- best(function() svytotal(~y1 + y2, des$strata))
cat(sprintf("R total %.3f %.12g\n", t, SE(m)[1]))
t <- best(function() svyratio(~y1, ~y2, des$strata))
cat(sprintf("R ratio %.3f %.12g\n", t, SE(m)[1]))
