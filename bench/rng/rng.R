# R's generators on the draws of rng_bench: 10^7 each, nanoseconds per draw.
n <- 1e7
set.seed(12345)
cases <- list(
  "uniform" = function() runif(n),
  "normal" = function() rnorm(n),
  "rgamma(2.5,1)" = function() rgamma(n, 2.5, 1),
  "rbinomial(1e6,.4)" = function() rbinom(n, 1e6, 0.4),
  "rpoisson(200)" = function() rpois(n, 200),
  "rbeta(2,3)" = function() rbeta(n, 2, 3)
)
for (name in names(cases)) {
  cases[[name]]()
  t <- system.time(cases[[name]]())[["elapsed"]]
  cat(sprintf("R     %-18s %7.1f ns per draw\n", name, t / n * 1e9))
}
