# Varimax rotations of a 6 x 3 loading matrix for tests/script/matrix/rotate_mat.do
# (stats::varimax: the same criterion and polar-factor update; normalize is
# the row normalisation that horst asks for).
L <- matrix(c(.8,.7,.6,.2,.1,.3, .3,.2,.4,.7,.8,.6, .1,.3,-.2,.2,.1,.4), 6, 3)
f <- function(m) paste(apply(m, 1, function(r) paste(sprintf("%.17g", r), collapse=",")), collapse="\\")
v3 <- varimax(L, normalize=FALSE, eps=1e-15)
cat("matrix input R_v = (", f(unclass(v3$loadings)), ")\n", sep="")
cat("matrix input R_T = (", f(v3$rotmat), ")\n", sep="")
vh <- varimax(L, normalize=TRUE, eps=1e-15)
cat("matrix input R_h = (", f(unclass(vh$loadings)), ")\n", sep="")
v2 <- varimax(L[,1:2], normalize=FALSE, eps=1e-15)
cat("matrix input R_2 = (", f(unclass(v2$loadings)), ")\n", sep="")
# Three of four factors (rotate_mat.do's L4, whose first three columns are L)
# rotate as L itself: R_v and R_T above.
