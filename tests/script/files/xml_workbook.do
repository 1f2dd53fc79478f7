* XML workbooks: a dataset written as a workbook reads back with its names
* and values (labels stay behind), a workbook in the form spreadsheet
* programs write loads by sheet, range and type options, and inconsistent
* or malformed sheets are refused, the data in memory left as they were.
clear
quietly set obs 4
generate byte b = _n - 2
generate int i = 1000 * _n
generate long l = 100000 * _n
generate float f = _n / 4
generate double d = _n / 3
generate str12 s = "x"
replace s = "  a<b & 'c'  " in 1
replace s = char(233) + ">" in 2
replace s = "" in 3
replace d = .a in 2
replace f = . in 3
replace d = 1e-9 in 4
label define bl -1 "minus one"
label values b bl
label variable d "a label"
xmlsave w, doctype(excel)
xmluse w, clear firstrow
display "`: type b' `: type i' `: type l' `: type f' `: type d' `: type s' [`: value label b'] [`: variable label d']"
assert b == _n - 2 & i == 1000 * _n & l == 100000 * _n
assert f[1] == 0.25 & f[2] == 0.5 & f[3] == . & f[4] == 1
assert d[1] == 1/3 & d[2] == . & d[3] == 1 & d[4] == 1e-9
assert s[1] == "a<b & 'c'" & s[2] == char(233) + ">" & s[3] == "" & s[4] == "x"
display "$S_FN"
xmluse w, clear cells(B2:D4)
display _N " " c(k) " " var2[1] " " var3[3] " " var4[2]
xmluse w, clear firstrow nocompress
display "`: type b' `: type s'"
capture noisily xmlsave w, doctype(excel)
display _rc

* A variable list, an if condition and the indented layout.
xmlsave s b using w2 if b > 0, doctype(excel) legible
file open fh using w2.xml, read
file read fh line
while r(eof) == 0 {
    if strpos(`"`macval(line)'"', "Table ss:") | strpos(`"`macval(line)'"', "Number") {
        display subinstr(`"`macval(line)'"', char(9), "<TAB>", .)
    }
    file read fh line
}
file close fh
xmluse w2, clear firstrow
local vl
foreach v of varlist _all {
    local vl "`vl' `v'"
}
display _N "`vl' " s[2] " " b[1]

* A workbook as spreadsheet programs write it: the first sheet by default,
* dates as day numbers with %td, gaps left by ss:Index on cells and rows.
xmluse fixtures/book, clear firstrow
display _N " " c(k) " `: type first_name' `: type born' `: format born' `: type member' `: type score' `: type note' `: type extra'"
assert first_name[1] == "Ann" & first_name[2] == "Bob & Co" & first_name[3] == "" & first_name[4] == "Cl" + char(233) + "o"
assert born[1] == mdy(3, 15, 2008) & born[2] == . & born[3] == . & born[4] == 0
assert member[1] == 1 & member[2] == 0 & member[3] == . & member[4] == .
assert score[1] == 2.5 & score[2] == -0.001 & score[3] == . & score[4] == 1234567.125
assert note[1] == "#DIV/0!" & note[2] == "" & note[3] == "" & note[4] == "bold text"
assert extra[1] == 7 & extra[2] == 8 & extra[3] == . & extra[4] == .

* The second sheet: a Number column holding a String cell.
capture noisily xmluse fixtures/book, clear sheet(prices) firstrow
display _rc " " _N " " c(k) " [$S_FN]"
xmluse fixtures/book, clear sheet(prices) firstrow missing
display _N " `: type item' `: type price' `: type when' `: format when' " %td when[2] " " price[1] " " price[3]
xmluse fixtures/book, clear sheet(prices) firstrow allstring
display "`: type price' " price[3] " " when[1]
xmluse fixtures/book, clear sheet(prices) firstrow datestring missing
display "`: type when' " when[2] " " price[2]
capture noisily xmluse fixtures/book, clear sheet(nosuch)
display _rc " " _N " " c(k)

* Cell ranges.
xmluse fixtures/book, clear cells(B2:D3)
display _N " " c(k) " `: format var2' " %td var2[1] " " var3[2] " " var4[2]
xmluse fixtures/book, clear cells(d1:f3) firstrow
display _N " " c(k) " " note[1] " " extra[2] " `: type score'"
xmluse fixtures/book, clear cells(A3:F3)
display c(k) " `: type var1' `: type var2' `: type var3' `: type var4' `: type var5' `: type var6'"
xmluse fixtures/book, clear cells(A2:H9) nocompress
display _N " " c(k)
foreach r in B2 D2:B4 B4:D2 A0:B2 {
    capture noisily xmluse fixtures/book, clear cells(`r')
    display _rc
}
capture noisily xmluse fixtures/book, clear doctype(dta)
display _rc

* Made-up names and types, and malformed sheets.
file open fh using odd.xml, write
file write fh `"<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet"><Worksheet ss:Name="s">"'
file write fh `"<Table ss:ExpandedRowCount="2" ss:ExpandedColumnCount="2"><Row><Cell><Data ss:Type="String">2x</Data></Cell>"'
file write fh `"<Cell><Data ss:Type="String">a b</Data></Cell></Row><Row><Cell><Data ss:Type="Odd">q</Data></Cell>"'
file write fh `"<Cell><Data ss:Type="Number">5</Data></Cell></Row></Table></Worksheet></Workbook>"' _n
file close fh
xmluse odd, clear firstrow
display var1[1] " " a_b[1]
file open fh using nocount.xml, write
file write fh `"<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet"><Worksheet ss:Name="s"><Table>"'
file write fh `"<Row><Cell><Data ss:Type="Number">1</Data></Cell></Row></Table></Worksheet></Workbook>"' _n
file close fh
capture noisily xmluse nocount, clear
display _rc " " _N " " c(k)
file open fh using nosheet.xml, write
file write fh `"<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet"><Table>"'
file write fh `"<Row><Cell><Data ss:Type="Number">1</Data></Cell></Row></Table></Workbook>"' _n
file close fh
capture noisily xmluse nosheet, clear
display _rc
file open fh using baddate.xml, write
file write fh `"<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet"><Worksheet ss:Name="s">"'
file write fh `"<Table ss:ExpandedRowCount="2" ss:ExpandedColumnCount="1"><Row><Cell><Data ss:Type="DateTime">2008-03-15T00:00:00.000</Data></Cell></Row>"'
file write fh `"<Row><Cell><Data ss:Type="DateTime">15/03/2008</Data></Cell></Row></Table></Worksheet></Workbook>"' _n
file close fh
capture noisily xmluse baddate, clear
display _rc " " _N
xmluse baddate, clear missing
display %td var1[1] " " var1[2]
