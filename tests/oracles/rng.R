# R's goodness-of-fit statistics on the variates of the distribution tests,
# written to tests/data/rng/r_tests.csv (committed, so the tests need no R).
# First let the tests write their draws, then run this from the repository
# root:
#   mkdir /tmp/d && TALVO_RNG_DUMP=/tmp/d build/tests/talvo_unit_tests --gtest_filter='RngDistSlow.*'
#   Rscript tests/oracles/rng.R /tmp/d
# Continuous cases: ks.test of the draws against R's distribution function
# (D and the asymptotic p-value); discrete cases: chisq.test of the test's
# pooled cells (observed counts against expected counts). Needs r-base-core.
args <- commandArgs(trailingOnly = TRUE)
dir <- args[1]
# id,kind,name (the name holds commas)
lines <- readLines(file.path(dir, "index.csv"))
idx <- data.frame(id = sub(",.*", "", lines), kind = sub("^[^,]*,([^,]*),.*", "\\1", lines),
                  name = sub("^[^,]*,[^,]*,", "", lines))
# "gen(a,b)" -> generator and parameters
cdf_of <- function(name) {
  gen <- sub("\\(.*", "", name)
  p <- as.numeric(strsplit(sub(".*\\((.*)\\)", "\\1", name), ",")[[1]])
  switch(gen,
    rnormal = function(x) pnorm(x, p[1], p[2]),
    rgamma = function(x) pgamma(x, p[1], scale = 3),
    rchi2 = function(x) pchisq(x, p[1]),
    rt = function(x) pt(x, p[1]),
    rbeta = function(x) pbeta(x, p[1], p[2]),
    stop("no distribution for ", name))
}
rows <- character()
for (i in seq_len(nrow(idx))) {
  f <- file.path(dir, paste0(idx$id[i], ".bin"))
  v <- readBin(f, "double", n = file.size(f) / 8)
  if (idx$kind[i] == "ks") {
    # many repeats (draws that underflow to 0 at tiny gamma shapes or round
    # to 1 at tiny beta shapes; 10^6 draws of 2^32 uniforms repeat about 120
    # times) are an atom that ks.test does not allow for: such rows are
    # marked, and the test does not compare their D
    t <- suppressWarnings(ks.test(v, cdf_of(idx$name[i]), exact = FALSE))
    if (sum(duplicated(v)) > 5e-4 * length(v)) idx$kind[i] <- "ks_ties"
  } else {
    m <- matrix(v, ncol = 2, byrow = TRUE)
    # a single pooled cell (nearly every draw 0) leaves nothing to test
    t <- if (nrow(m) < 2) list(statistic = 0, p.value = 1) else chisq.test(m[, 1], p = m[, 2], rescale.p = TRUE)
  }
  rows <- c(rows, sprintf("%s,%s,%.17g,%.6g", idx$name[i], idx$kind[i], t$statistic, t$p.value))
}
out <- "tests/data/rng"
dir.create(out, recursive = TRUE, showWarnings = FALSE)
writeLines(c("name,kind,statistic,p", rows), file.path(out, "r_tests.csv"))
