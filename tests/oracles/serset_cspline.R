# Natural cubic spline through the knots (1,0) (2,1) (3,0) (4,1) with five
# evenly spaced points inside each interval, as serset create_cspline y x,
# n(5) writes them (knot, 5 points, ..., last knot). Prints x and y with 17
# significant digits; the script test reads them rounded to float.
f <- splinefun(c(1, 2, 3, 4), c(0, 1, 0, 1), method = "natural")
xs <- c()
for (j in 1:3) xs <- c(xs, j + (0:5) / 6)
xs <- c(xs, 4)
for (x in xs) cat(sprintf("%.17g %.17g\n", x, f(x)))
