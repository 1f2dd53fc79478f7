* list pads and cuts string values, value labels and headings by their
* display width (two columns for each ideograph), never inside a character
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
list
list s g, string(2) noobs
list s, clean noobs
