* gdi: gdi() through a graph's life, refusals and no-ops, scales
display "`gdi(xalpha)' [`gdi(topwindow)']"
gdi init 6 4 255 255 255
foreach k in xbeta xtransform xreverse record maybedraw {
  display "`k': `gdi(`k')'"
}
foreach k in xmetric ymetric xsize ysize jitterseed {
  display "`k': `gdi(`k')'"
}
gdi xbounds = 10 0
display "`gdi(xreverse)' `gdi(yreverse)'"
gdi record = no
display "`gdi(record)'"
display "[`gdi(XALPHA)'] [`gdi(nosuchkey)'] [`gdi(topwindow)']"
gdi record = yes
gdi xbeta = 2*3
gdi ytransform = ln
display "`gdi(xbeta)' `gdi(ytransform)'"
local s = `gdi(newjitterseed)'
assert `s' == int(`s') & `s' >= 10001 & `s' <= 999999 & mod(`s', 2) == 1
* refusals and lines that draw nothing
cap noi gdi
display _rc
cap noi gdi scatterla 1 1 2
display _rc
cap noi gdi pen = 10
display _rc
cap noi gdi pen = 3 extra
display _rc
cap noi gdi textrgb = 0 0 256
display _rc
cap noi gdi symbol = sm
display _rc
cap noi gdi rectangle 1 1 1 5
display _rc
cap noi gdi line . 1 2 3
display _rc
cap noi gdi linedash = 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19
display _rc
cap noi gdi textangle = 400
display _rc
cap noi gdi xalpha 3
display _rc
cap noi gdi shadepattern = pattern11
display _rc
cap noi gdi update now
display _rc
cap noi gdi init 30 4 0 0 0
display _rc
cap noi gdi init 6 4 0 0 0, bogus
display _rc
display "`gdi(xbeta)'"
gdi natscale 0 1 1
display r(n) " " r(min) " " r(max) " " r(delta)
gdi natscale 0 100 5
display r(n) " " r(min) " " r(max) " " r(delta)
cap noi gdi tsnatscale 0 100 5
display _rc
gdi text 0.5 0.5 a {c 0x41} label
gdi end
display "`gdi(xalpha)'"
* with no graph, lines are checked and then ignored
gdi line 1 1 2 2
cap noi gdi pen = 10
display _rc
gdi end
* the console has no graph editor
_gedi mode on
display "[`_gedi(mode)']"
