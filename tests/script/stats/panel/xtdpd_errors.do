* Refusals of the dynamic-panel accumulators: options, lists that do not
* match their counts, matsize, the panel search and a short panel. After a
* refusal inside the panel loop no named matrix is left.
quietly run fixtures/xtdpd3.do
local zv "y y y y y y"
local tm "3 4 4 5"
local lv "2 2 3 2 3 4"
_xtzv e, $ZI zvname(ZV)
capture matrix list ZV
assert _rc == 111
local tm "3 4 4 5 5 5"
local lv "2 2 3 2 3"
_xtzv e, $ZI zvname(ZV)
local lv "2 2 3 2 3 x"
_xtzv e, $ZI zvname(ZV)
local lv "2 2 3 2 3 4"
* seven words for six columns
local zv "y y y y y y y"
_xtzv e, $ZI zvname(ZV)
local zv "y y y y y y"
* a period without a row of Z_i
local tm "2 4 4 5 5 5"
_xtzv e, $ZI zvname(ZV)
local tm "3 4 4 5 5 5"
* options
_xtzv e, $ZL touse(touse) ivar(id) tvar(t) imax(3) $ZP zvname(ZV)
_xtzv e, $ZI zvname(ZV) bogus
_xtzw y, $ZI wvmac(wv) wwords(1) aname(1a) zwname(zw) zyname(zy)
_xtwhw e, $ZI zhname(zh) wwname(ww)
* the panel search
_xtzv e, $ZL touse(touse) ivar(id) tvar(t) imax(4) $ZP zwords(6) zvname(ZV)
preserve
replace id = id + 1
_xtzv e, $ZI zvname(ZV)
restore
* storage types
generate float fid = id
generate int itouse = touse
_xtzv e, $ZL touse(touse) ivar(fid) tvar(t) imax(3) $ZP zwords(6) zvname(ZV)
_xtzv e, $ZL touse(itouse) ivar(id) tvar(t) imax(3) $ZP zwords(6) zvname(ZV)
_xtzv e, $ZL touse(touse) ivar(id) tvar(fid) imax(3) $ZP zwords(6) zvname(ZV)
* matsize: ten instruments fit, eleven do not
quietly set matsize 10
local zv "y y y y y y y y y y"
local tm "5 5 5 5 5 5 5 5 5 5"
local lv "2 2 2 2 2 2 2 2 2 2"
_xtzv e, $ZL touse(touse) ivar(id) tvar(t) imax(3) $ZP zwords(10) zvname(ZV)
display rowsof(ZV)
local zv "`zv' y"
local tm "`tm' 5"
local lv "`lv' 2"
_xtzv e, $ZL touse(touse) ivar(id) tvar(t) imax(3) $ZP zwords(11) zvname(ZV)
quietly set matsize 400
* the last panel one observation short: the results made so far go
local zv "y y y y y y"
local tm "3 4 4 5 5 5"
local lv "2 2 3 2 3 4"
matrix ZV = (1)
drop in l
_xtzv e, $ZI zvname(ZV)
capture matrix list ZV
assert _rc == 111
