# Reference values for the conditional-logit likelihood evaluator (run from
# the repository root: Rscript tests/oracles/clogit_lf.R). The fixture is
# drawn once and written as tests/data/clogit_lf/fixture.csv (copied beside
# the script test); every reference is computed from that file as written
# and saved as name,value rows in ref.csv, and the scores as scores.csv.
#   fixture.csv  id,g,y,x1,x2,x3,o,w (300 groups of 2-8 observations with
#                1-4 positives, an offset o and weights w constant in groups)
# The log likelihood, gradient, negative Hessian and scores come from an
# enumeration of every subset of each group (combn); the unweighted log
# likelihood also from survival::clogit (exact, iter.max = 0), and at
# clogit's own estimate its variance.
suppressPackageStartupMessages(library(survival))
out <- "tests/data/clogit_lf"
dir.create(out, recursive = TRUE, showWarnings = FALSE)
fx <- file.path(out, "fixture.csv")
if (!file.exists(fx)) {
  set.seed(20261219)
  G <- 300
  size <- sample(2:8, G, replace = TRUE)
  g <- rep(1:G, size)
  n <- length(g)
  x1 <- round(rnorm(n), 3); x2 <- round(runif(n, -1, 2), 3); x3 <- round(rnorm(n, 0.5), 3)
  o <- round(rnorm(n, 0, 0.3), 3)
  w <- rep(sample(1:3, G, replace = TRUE), size)
  y <- integer(n)
  for (k in 1:G) {
    idx <- which(g == k)
    np <- sample(1:min(4, length(idx) - 1), 1)
    p <- exp(0.8 * x1[idx] - 0.5 * x2[idx] + 0.3 * x3[idx] + o[idx])
    y[idx[sample(length(idx), np, prob = p / sum(p))]] <- 1L
  }
  # shuffle the rows so that the evaluator sorts them into groups
  ord <- sample(n)
  write.csv(data.frame(id = 1:n, g = g[ord], y = y[ord], x1 = x1[ord], x2 = x2[ord], x3 = x3[ord],
                       o = o[ord], w = w[ord]), fx, row.names = FALSE)
  file.copy(fx, "tests/script/est/fixtures/clfixture.csv", overwrite = TRUE)
}
d <- read.csv(fx)
f17 <- function(v) trimws(formatC(v, digits = 17, format = "g"))
rows <- data.frame(name = character(), value = character())
put <- function(name, value) rows <<- rbind(rows, data.frame(name = name, value = f17(value)))
X <- as.matrix(d[, c("x1", "x2", "x3")])

# Enumeration over the subsets of each group of the size of its positives.
enumerate <- function(b, off, wt) {
  ll <- 0; gr <- rep(0, 3); H <- matrix(0, 3, 3); sc <- rep(0, nrow(d))
  for (k in unique(d$g)) {
    idx <- which(d$g == k)
    np <- sum(d$y[idx]); w <- wt[idx[1]]
    eta <- drop(X[idx, , drop = FALSE] %*% b) + off[idx]
    S <- combn(length(idx), np)
    se <- apply(S, 2, function(s) sum(eta[s]))
    m <- max(se); pr <- exp(se - m); pr <- pr / sum(pr)
    obs <- which(d$y[idx] == 1)
    ll <- ll + w * (sum(eta[obs]) - m - log(sum(exp(se - m))))
    sx <- t(apply(S, 2, function(s) colSums(X[idx[s], , drop = FALSE])))
    if (np == 1 && is.null(dim(sx))) sx <- matrix(sx, ncol = 3)
    if (nrow(sx) != ncol(S)) sx <- t(sx)
    ex <- colSums(pr * sx)
    gr <- gr + w * (colSums(X[idx[obs], , drop = FALSE]) - ex)
    cx <- sweep(sx, 2, ex)
    H <- H + w * crossprod(cx * sqrt(pr))
    inset <- sapply(seq_along(idx), function(i) sum(pr[apply(S, 2, function(s) i %in% s)]))
    sc[idx] <- d$y[idx] - inset
  }
  list(ll = ll, g = gr, H = H, sc = sc)
}
b <- c(0.5, -0.3, 0.2)
put_set <- function(prefix, e) {
  put(paste0(prefix, "_ll"), e$ll)
  put(paste0(prefix, "_g", 1:3), e$g)
  for (i in 1:3) for (j in 1:3) put(paste0(prefix, "_H", i, j), e$H[i, j])
}
one <- rep(1, nrow(d))
e0 <- enumerate(b, rep(0, nrow(d)), one); put_set("pl", e0)
eo <- enumerate(b, d$o, one); put_set("of", eo)
ew <- enumerate(b, d$o, d$w); put_set("wt", ew)
# the same log likelihoods from clogit
cl <- function(off) {
  m <- clogit(y ~ x1 + x2 + x3 + strata(g) + offset(off), data = cbind(d, off = off), method = "exact",
              init = b, control = coxph.control(iter.max = 0))
  m$loglik[1]
}
put("pl_cl", cl(rep(0, nrow(d))))
put("of_cl", cl(d$o))
# clogit's estimate and variance (with the offset)
m <- clogit(y ~ x1 + x2 + x3 + strata(g) + offset(o), data = d, method = "exact",
            control = coxph.control(eps = 1e-12, iter.max = 100))
put(paste0("est_b", 1:3), coef(m))
V <- vcov(m)
for (i in 1:3) for (j in 1:3) put(paste0("est_V", i, j), V[i, j])
# without covariates: -sum w ln C(d, k)
lc <- 0
for (k in unique(d$g)) { idx <- which(d$g == k); lc <- lc - d$w[idx[1]] * lchoose(length(idx), sum(d$y[idx])) }
put("nocov_wll", lc)
write.csv(rows, file.path(out, "ref.csv"), row.names = FALSE, quote = FALSE)
file.copy(file.path(out, "ref.csv"), "tests/script/est/fixtures/clref.csv", overwrite = TRUE)
sc <- data.frame(id = d$id, s_pl = f17(e0$sc), s_wt = f17(ew$sc))
write.csv(sc, file.path(out, "scores.csv"), row.names = FALSE, quote = FALSE)
file.copy(file.path(out, "scores.csv"), "tests/script/est/fixtures/clscores.csv", overwrite = TRUE)
