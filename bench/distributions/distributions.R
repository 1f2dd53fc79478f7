# R's vectorised distribution functions on the arguments of distributions_bench.
n <- 1000000
u <- (seq_len(n) - 0.5) / n
cases <- list(
  normal = function() pnorm(-8 + 16 * u),
  invnormal = function() qnorm(u),
  ttail = function() pt(-8 + 16 * u, 10, lower.tail = FALSE),
  invttail = function() qt(u, 10, lower.tail = FALSE),
  ibeta = function() pbeta(u, 2.5, 3.5),
  chi2tail = function() pchisq(30 * u, 5, lower.tail = FALSE),
  nchi = function() pchisq(30 * u, 4, ncp = 2.5)
)
for (nm in names(cases)) {
  t <- system.time(cases[[nm]]())[["elapsed"]]
  cat(sprintf("R     %-10s %9.1f ns per call\n", nm, t / n * 1e9))
}
