* the text-mode plot
clear
input x y y2
1 2 1
2 4 4
3 3 5
4 5 1
5 1 1
end
plot y x, lines(13) columns(40)
* two y variables share one scale: A and B, "*" where both fall in a cell
label variable x "the x"
plot y y2 x, l(13) c(30)
* each its own scale: no y extremes in the margin
plot y y2 x, l(13) c(30) rescale
* grid lines: "-" every 3 rows, "|" every 5 columns, "+" where they cross
plot y x in 1/3, l(13) c(30) hl(3) vl(5)
* refusals
capture noisily plot y y2 y y2 x
display _rc
capture noisily plot y
display _rc
capture noisily plot y x, columns(20)
display _rc
capture noisily plot y x, hlines(21)
display _rc
capture noisily plot y x, lines(84)
display _rc
capture noisily plot y x, bogus
display _rc
* encode counts the points in a cell: eleven show "A"
clear
set obs 12
generate x = cond(_n <= 11, 1, 2)
generate y = x
plot y x, encode l(13) c(30)
* with set plot off under an old version, plot draws a twoway graph
version 7
set plot off
plot y x
display r(xmin) " " r(xmax) " " r(ymin) " " r(ymax)
