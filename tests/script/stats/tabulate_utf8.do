* tabulate pads string values, value labels and variable labels by their
* display width, and prints Cramér's V in UTF-8
clear
input str12 s g y
"café" 1 1
"naïve" 2 0
"plain" 1 1
"日本" 2 1
"über" 1 0
end
label define gl 1 "Größe" 2 "Überschrift lang"
label values g gl
label variable s "Straße"
tabulate s
tabulate g
tabulate s g
tabulate g y, chi2 V
