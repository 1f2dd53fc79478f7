# Reference values for two-way tabulate: writes the fixtures
# tests/script/stats/fixtures/tab_<name>.csv (variables a, b and, for the
# weighted one, w) and tab_expected.csv (fixture, stat, value, tol) with the
# tests and measures computed here. Run from the repository root:
#   Rscript tests/oracles/tables.R
# The files are committed, so the tests need no R (r-base-core).
out <- "tests/script/stats/fixtures"
dir.create(out, recursive = TRUE, showWarnings = FALSE)
set.seed(20261217)

rows <- list()
add <- function(name, stat, value, tol) {
  rows[[length(rows) + 1]] <<- data.frame(fixture = name, stat = stat, value = value, tol = tol)
}

# Observations from a table of counts, sorted so that the first values met
# are the lowest (the table order is then that of R's table()).
expand <- function(m) {
  a <- rep(row(m), m)
  b <- rep(col(m), m)
  o <- order(a, b)
  data.frame(a = a[o], b = b[o])
}

measures <- function(name, m, exact_tol) {
  N <- sum(m)
  rt <- rowSums(m); ct <- colSums(m)
  R <- nrow(m); C <- ncol(m)
  ch <- suppressWarnings(chisq.test(m, correct = FALSE))
  add(name, "chi2", unname(ch$statistic), 1e-9)
  add(name, "p", ch$p.value, 1e-9)
  e <- outer(rt, ct) / N
  nz <- m > 0
  lr <- 2 * sum(m[nz] * log(m[nz] / e[nz]))
  add(name, "chi2_lr", lr, 1e-9)
  add(name, "p_lr", pchisq(lr, (R - 1) * (C - 1), lower.tail = FALSE), 1e-9)
  d <- expand(m)
  if (R == 2 && C == 2) {
    V <- cor(as.numeric(d$a == 2), as.numeric(d$b == 2))
  } else {
    V <- sqrt(unname(ch$statistic) / (N * (min(R, C) - 1)))
  }
  add(name, "CramersV", V, 1e-9)
  # A(i, j): cells below-right plus above-left; D(i, j): below-left plus above-right.
  A <- D <- matrix(0, R, C)
  for (i in 1:R) for (j in 1:C) {
    s <- function(ii, jj) if (length(ii) && length(jj)) sum(m[ii, jj, drop = FALSE]) else 0
    A[i, j] <- s(seq_len(R)[-(1:i)], seq_len(C)[-(1:j)]) + s(seq_len(i - 1), seq_len(j - 1))
    D[i, j] <- s(seq_len(R)[-(1:i)], seq_len(j - 1)) + s(seq_len(i - 1), seq_len(C)[-(1:j)])
  }
  P <- sum(m * A); Q <- sum(m * D)
  # gamma from pairs counted once each
  conc <- 0; disc <- 0
  for (i in 1:R) for (j in 1:C) {
    if (i < R && j < C) conc <- conc + m[i, j] * sum(m[(i + 1):R, (j + 1):C])
    if (i < R && j > 1) disc <- disc + m[i, j] * sum(m[(i + 1):R, 1:(j - 1)])
  }
  add(name, "gamma", (conc - disc) / (conc + disc), 1e-9)
  add(name, "ase_gam", 4 * sqrt(sum(m * (Q * A - P * D)^2)) / (P + Q)^2, 1e-9)
  add(name, "taub", cor(d$a, d$b, method = "kendall"), 1e-9)
  vr <- N^2 - sum(rt^2); vc <- N^2 - sum(ct^2); w <- sqrt(vr * vc)
  tb <- (P - Q) / w
  dd <- 2 * w * (A - D) + tb * (outer(rep(1, R), ct) * vr + outer(rt, rep(1, C)) * vc)
  add(name, "ase_taub", sqrt(sum(m * dd^2) - N^3 * tb^2 * (vr + vc)^2) / w^2, 1e-9)
  add(name, "p_exact", fisher.test(m, workspace = 2e8)$p.value, exact_tol)
  if (R == 2 && C == 2) {
    E <- rt[1] * ct[1] / N
    lo <- fisher.test(m, alternative = "less")$p.value
    hi <- fisher.test(m, alternative = "greater")$p.value
    p1 <- if (E > m[1, 1]) lo else if (E < m[1, 1]) hi else min(lo, hi)
    add(name, "p1_exact", p1, 1e-9)
  }
}

fixture <- function(name, m, exact_tol = 1e-7) {
  write.csv(expand(m), file.path(out, paste0("tab_", name, ".csv")), row.names = FALSE, quote = FALSE)
  measures(name, m, exact_tol)
}

fixture("t22", matrix(c(12, 5, 7, 15), 2, byrow = TRUE), 1e-9)
fixture("t23", matrix(c(10, 20, 30, 20, 20, 10), 2, byrow = TRUE))
fixture("t33", matrix(c(8, 3, 2, 4, 9, 5, 1, 6, 11), 3, byrow = TRUE))
fixture("t45", matrix(c(5, 0, 3, 2, 1, 2, 4, 0, 6, 3, 0, 1, 7, 2, 4, 3, 2, 0, 1, 5), 4, byrow = TRUE))
# Sparse. R's network algorithm disagrees with its own simulated p-value
# (fisher.test(simulate.p.value = TRUE, B = 1e5)) on many sparse 6 x 8
# tables; this one is among those where the two agree.
set.seed(3)
m68 <- matrix(rpois(48, 1.1), 6, 8)
fixture("t68", m68)

# Frequency weights: one row per cell with its count.
mw <- matrix(c(14, 6, 9, 3, 11, 8, 5, 7, 16), 3, byrow = TRUE)
dw <- data.frame(a = as.vector(row(mw)), b = as.vector(col(mw)), w = as.vector(mw))
dw <- dw[order(dw$a, dw$b), ]
write.csv(dw, file.path(out, "tab_tfw.csv"), row.names = FALSE, quote = FALSE)
measures("tfw", mw, 1e-7)

d <- do.call(rbind, rows)
d$value <- sprintf("%.17g", d$value)
write.csv(d, file.path(out, "tab_expected.csv"), row.names = FALSE, quote = FALSE)
