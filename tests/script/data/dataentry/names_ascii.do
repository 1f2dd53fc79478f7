* Names are ASCII: a letter of more than one byte is refused where a
* variable is made or renamed, and a heading that holds one becomes a
* valid name with the heading as its label.
set obs 1
generate größe = 1
generate x = 1
rename x größe
capture confirm new variable größe
display _rc
insheet using fixtures/nonascii.csv, clear
confirm variable gre age
display "`: variable label gre'|`: variable label age'"
