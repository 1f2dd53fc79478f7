program define label
_label `macval(0)'
end
_label define yn 0 no 1 yes
_label define t 1 "costs in \$US"
_label save yn using f
_label save yn t using f
_label save yn t using f, replace
_label drop _all
_label dir
run f
_label dir
display "`r(names)'"
_label list t yn
