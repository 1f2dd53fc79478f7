.zebra = {}
.apple = 1
.mid = "m"
_cls toplevel
display "`r(list)'"
_cls toplevel, noclasstype dots
display "`r(list)'"
_cls set logging maybe
_cls set logging on
_cls nosuchword
_cls free _all
_cls toplevel
display "[`r(list)'] [`.apple']"
forvalues i = 1/27000 {
    .g`i' = 1
}
_cls toplevel, noclasstype
_cls free _all
_cls toplevel
display "[`r(list)']"
