# R on the data of the anova benchmark: lm + anova() and car::Anova(type = 3).
args <- commandArgs(trailingOnly = TRUE)
n <- as.numeric(args[1]); L <- as.numeric(args[2])
j <- as.numeric(seq_len(n))
a <- (j * 7919) %% L + 1
b <- ((floor(j / L) * 104729 + j * 13) %% L) + 1
y <- 0.1 * a + 0.05 * b + 0.3 * (a == b) + (j * 7927) %% 1009 / 1009
d <- data.frame(y = y, a = factor(a), b = factor(b))
options(contrasts = c("contr.sum", "contr.poly"))
suppressMessages(library(car))
t <- system.time({ f <- lm(y ~ a * b, d); s1 <- anova(f) })[["elapsed"]]
cat(sprintf("%-40s %8.3f s  F_3 %9.4f\n", "R lm + anova()", t, s1[3, "F value"]))
t <- system.time({ f <- lm(y ~ a * b, d); s3 <- Anova(f, type = 3) })[["elapsed"]]
cat(sprintf("%-40s %8.3f s  F_3 %9.4f\n", "R lm + car::Anova(type = 3)", t, s3["a:b", "F value"]))
