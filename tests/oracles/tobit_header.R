# Expected figures of tests/script/est/tobit_header.do (run from the
# repository root: Rscript tests/oracles/tobit_header.R): the data are read
# from the do-file's input block; each fit is a gaussian survreg, whose last
# parameter is log(sigma). Prints the assert lines of the likelihood-ratio
# test and the output each fit shows: the header with LR chi2(2) and its
# chi2 p-value, the table with t statistics on N - 2 degrees of freedom
# (e(df_r) of these fits), and the observation summary.
suppressPackageStartupMessages(library(survival))
src <- readLines("tests/script/est/tobit_header.do")
rows <- src[(grep("^input ", src) + 1):(grep("^end$", src) - 1)]
d <- read.table(text = rows, col.names = c("y", "x1", "x2", "c"))
ctl <- survreg.control(rel.tolerance = 1e-13, iter.max = 200)
# %W.0g for the values shown here: seven significant places after any
# integer digits, the leading 0 dropped.
g <- function(x, digits = 7, width = 9) {
  if (x == 0) return(formatC("0", width = width))
  intd <- if (abs(x) >= 1) nchar(as.character(trunc(abs(x)))) else 0
  s <- sprintf("%.*f", max(digits - intd, 0), x)
  if (grepl("\\.", s)) s <- sub("\\.$", "", sub("0+$", "", s))
  s <- sub("^(-?)0\\.", "\\1.", s)
  formatC(s, width = width)
}
g17 <- function(v) formatC(v, digits = 16, format = "g")
fit <- function(title, s, summary) {
  m <- survreg(s ~ x1 + x2, data = d, dist = "gaussian", control = ctl)
  m0 <- survreg(s ~ 1, data = d, dist = "gaussian", control = ctl)
  N <- nrow(d)
  ll <- m$loglik[2]
  ll0 <- m0$loglik[2]
  chi2 <- 2 * (ll - ll0)
  p <- pchisq(chi2, 2, lower.tail = FALSE)
  cat(sprintf("assert reldif(e(chi2), %s) < 1e-7\n", g17(chi2)))
  cat(sprintf("assert reldif(e(p), %s) < 1e-7\n", g17(p)))
  cat("\n")
  cat(sprintf("%-50sNumber of obs   = %10d\n", title, N))
  cat(sprintf("%50s%-16s= %10.2f\n", "", "LR chi2(2)", chi2))
  cat(sprintf("%50sProb > chi2     = %10.4f\n", "", p))
  cat(sprintf("%-50sPseudo R2       = %10.4f\n", paste0("Log likelihood = ", trimws(g(ll, 8, 10))), 1 - ll / ll0))
  cat("\n")
  sig <- m$scale
  nm <- c("x1", "x2", "(Intercept)", "Log(scale)")
  b <- c(coef(m)[nm[1:3]], sig)
  se <- sqrt(diag(vcov(m)[nm, nm])) * c(1, 1, 1, sig)
  df <- N - 2
  q <- qt(0.975, df)
  line <- strrep("-", 78)
  cat(line, "\n", sprintf("%12s |      Coef.   Std. Err.      t    P>|t|     [95%% Conf. Interval]", "y"), "\n",
      strrep("-", 13), "+", strrep("-", 64), "\n", sep = "")
  stub <- c("x1", "x2", "_cons", "_se")
  for (i in 1:4) {
    t <- b[i] / se[i]
    cat(sprintf("%12s |  %s  %s%9.2f%8.3f    %s   %s\n", stub[i], g(b[i]), g(se[i]), t,
                2 * pt(-abs(t), df), g(b[i] - q * se[i]), g(b[i] + q * se[i])))
  }
  cat(line, "\n\n", sep = "")
  cat(summary, sep = "\n")
  cat("\n")
}
# Counts as %9.0g; tobit names the limit of each censored category.
counts <- function(n, at) {
  lines <- character()
  kinds <- c("  left-", "     un", " right-")
  for (k in 1:3) {
    if (n[k] == 0) next
    lead <- if (length(lines)) strrep(" ", 17) else "  Obs. summary:  "
    l <- sprintf("%s%9d%scensored observation%s", lead, n[k], kinds[k], if (n[k] == 1) " " else "s")
    if (k != 2 && at[k] != "") l <- paste0(l, at[k])
    lines <- c(lines, l)
  }
  lines
}
cat("* tobit y x1 x2, ll(0)\n")
fit("Tobit estimates", Surv(d$y, d$y > 0, type = "left"),
    counts(c(sum(d$y <= 0), sum(d$y > 0), 0), c(" at y<=0", "", "")))
cat("* cnreg y x1 x2, censored(c)\n")
lo <- ifelse(d$c < 0, NA, d$y)
hi <- ifelse(d$c > 0, NA, d$y)
fit("Censored normal regression", Surv(lo, hi, type = "interval2"),
    counts(c(sum(d$c < 0), sum(d$c == 0), sum(d$c > 0)), c("", "", "")))
