capture noisily chelp nosuch
display _rc
set loghelp on
global S_ADO "./fixtures/hlp"
chelp nosuch
man Linear  Models
chelp a
chelp deep
chelp inc
chelp r( 601 )
chelp r(602)
chelp SUM()
chelp lm
HELPCHK nosuch
HELPCHK a
HELPCHK deep
_findhlpalias lm
assert "`r(name)'" == "linear_models"
_findhlpalias zz
assert "`r(name)'" == ""
_findhlpalias
_findhlpalias a b
chelp longl
chelp longm
