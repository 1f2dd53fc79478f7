* The PostScript text translators take font sizes 1 to 200 only: 0 would
* divide the page by nothing. Nothing is written when refused.
tempname fh
file open `fh' using f.txt, write text replace
file write `fh' "one line" _n
file close `fh'
capture erase f.ps
translate f.txt f.ps, fontsize(0)
translate f.txt f.ps, fontsize(201)
capture confirm file f.ps
assert _rc == 601
quietly translate f.txt f.ps, fontsize(200)
confirm file f.ps
