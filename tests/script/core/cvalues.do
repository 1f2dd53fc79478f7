display "`c(talvo_version)'|`c(version)'|`c(flavor)'"
version 9
display "`c(version)'|`c(flavor)'"
version 10.1
display "[`c(Version)']"
display "`c(width)'|`c(max_width_theory)'|`c(namelen)'"
display c(changed)
set obs 2
generate x = 1
generate double y = 2
display "`c(N)'|`c(k)'|`c(width)'|`c(changed)'"
display "`c(Months)'"
display as text "{ccl namelen}|{ccl Mons}|{ccl nosuch}|"
display c(Version)
creturn l x
creturn
creturn lists
