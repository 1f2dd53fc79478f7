# Reference sample spaces for the exact logistic and Poisson enumeration
# (run from the repository root: Rscript tests/oracles/exact_msa.R). Every
# response vector is enumerated (expand.grid), the sufficient statistics
# T = sum y w x and their frequencies tabulated under the conditioning of
# each case. Written to tests/data/exact/ and copied beside the script test:
#   data.csv   case,y,x1,x2,w,g,e     the data of each case
#   space.csv  case,f,x1,x2           the attainable T with its frequency
#                                     (logistic: a count; Poisson: the
#                                     weight normalised to sum 1)
#   rvals.csv  case,rn,nobs,sy,yx1,yx2  r(n) (Poisson: normalised), r(N),
#                                     r(sy), r(yx)
# Cases: 1 logistic, no conditioning; 2 condcons; 3 group(g); 4 condcons
# and condvars(x1); 5 fweights with condcons; 6 Poisson condcons with
# exposure(e); 7 Poisson group(g) with exposure(e); 8 group(g) and
# condvars(x1); 9 condcons and condvars(x2 x1) (a 0/1 and a wider one).
out <- "tests/data/exact"
dir.create(out, recursive = TRUE, showWarnings = FALSE)
set.seed(20261220)
f17 <- function(v) trimws(formatC(v, digits = 17, format = "g"))
mk <- function(case, n, pois = FALSE, w = rep(1, n), g = rep(1, n)) {
  x1 <- sample(0:3, n, replace = TRUE); x2 <- sample(0:1, n, replace = TRUE)
  y <- if (pois) rpois(n, 0.8) else rbinom(n, 1, 0.5)
  e <- round(runif(n, 0.5, 2), 2)
  data.frame(case = case, y = y, x1 = x1, x2 = x2, w = w, g = g, e = e)
}
cases <- list(mk(1, 8), mk(2, 10), mk(3, 10, g = rep(1:2, c(5, 5))), mk(4, 10),
              mk(5, 6, w = c(1, 2, 3, 1, 2, 2)), mk(6, 6, pois = TRUE), mk(7, 6, pois = TRUE, g = rep(1:2, each = 3)),
              mk(8, 12, g = rep(1:3, each = 4)), mk(9, 12))
d <- do.call(rbind, cases)
space <- NULL; rv <- NULL
for (k in 1:9) {
  dk <- d[d$case == k, ]
  n <- nrow(dk)
  pois <- k %in% c(6, 7)
  top <- if (pois) sum(dk$y) else dk$w
  grid <- as.matrix(expand.grid(lapply(seq_len(n), function(i) 0:(if (pois) top else top[i]))))
  sy <- sum(dk$y * dk$w)
  keep <- rep(TRUE, nrow(grid))
  if (k %in% c(2, 4, 5, 6, 9)) keep <- rowSums(grid) == sy   # w folded into y for fweights
  if (k %in% c(3, 7, 8)) for (gg in unique(dk$g)) keep <- keep & rowSums(grid[, dk$g == gg, drop = FALSE]) == sum(dk$y[dk$g == gg])
  if (k %in% c(4, 8, 9)) keep <- keep & drop(grid %*% dk$x1) == sum(dk$y * dk$x1)
  if (k == 9) keep <- keep & drop(grid %*% dk$x2) == sum(dk$y * dk$x2)
  grid <- grid[keep, , drop = FALSE]
  wt <- if (pois) apply(grid, 1, function(yy) prod(dk$e^yy / factorial(yy)))
        else apply(grid, 1, function(yy) prod(choose(dk$w, yy)))
  T1 <- drop(grid %*% dk$x1); T2 <- drop(grid %*% dk$x2)
  tab <- aggregate(wt, list(x1 = T1, x2 = T2), sum)
  if (pois) tab$x <- tab$x / sum(tab$x)
  space <- rbind(space, data.frame(case = k, f = f17(tab$x), x1 = tab$x1, x2 = tab$x2))
  o1 <- sum(dk$y * dk$w * dk$x1); o2 <- sum(dk$y * dk$w * dk$x2)
  rn <- tab$x[tab$x1 == o1 & tab$x2 == o2]
  rv <- rbind(rv, data.frame(case = k, rn = f17(rn), nobs = sum(dk$w), sy = sy, yx1 = o1, yx2 = o2))
}
write.csv(d, file.path(out, "data.csv"), row.names = FALSE, quote = FALSE)
write.csv(space, file.path(out, "space.csv"), row.names = FALSE, quote = FALSE)
write.csv(rv, file.path(out, "rvals.csv"), row.names = FALSE, quote = FALSE)
for (f in c("data", "space", "rvals"))
  file.copy(file.path(out, paste0(f, ".csv")), paste0("tests/script/est/fixtures/ex", f, ".csv"), overwrite = TRUE)
