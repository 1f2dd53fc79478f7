quietly set obs 1
quietly generate x = 1
_label variable x "weight"
_label define yn 1 yes
_label values x yn
quietly _label language
display r(k) " " r(language)
display "`x[_lang_c]'" "`_dta[_lang_c]'" "/" "`_dta[_lang_list]'"
_label language fr, new
display "[`: variable label x'][`: value label x']"
_label variable x "poids"
_label language default
display "[`: variable label x'][`: value label x']"
_label language fr
display "[`: variable label x'][`: value label x']"
_label language fr
quietly _label language
display r(k) " " r(language) " " r(languages)
_label language fr, new rename
_label language xx
_label language abcdefghijklmnopqrstuvwxy, new
_label language default, delete
display "[`: variable label x'][`: value label x']"
_label language fr, delete
_label language de, rename
quietly _label language
display r(k) " " r(language) " " r(languages)
