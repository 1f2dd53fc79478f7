* odbc load: storage types, formats, labels, NULLs, dates and clocks, the
* column list, the row selection and the refusals.
odbc load, table("sales") dsn("testdsn") clear lowercase
confirm long variable id
confirm double variable unit_price d ts t
confirm str20 variable name big
confirm str244 variable note
confirm int variable tiny
assert "`: variable label unit_price'" == "Unit Price"
assert "`: format d'" == "%td" & "`: format ts'" == "%tc" & "`: format t'" == "%tcHH:MM:SS"
assert _N == 5
assert id == _n
assert name == "O'Brien" in 1
assert big == "9007199254740993" in 1
assert tiny == 200 in 1
assert d == mdy(3,15,2009) in 1
assert ts == dhms(mdy(3,15,2009),13,45,30) in 1
assert t == dhms(0,13,45,30) in 1
assert length(note) == 244 in 1
assert substr(note, 1, 3) == "abc" & substr(note, 244, 1) == "j" in 1
assert unit_price == . & name == "" & d == . & ts == . & t == . & tiny == . & big == "" & note == "" in 2
assert unit_price == -.125 & big == "-12" & d == mdy(1,1,1960) & ts == 0 & t == 1000 in 3
assert unit_price == 1e-25 & d == mdy(2,29,2024) & ts == dhms(mdy(2,29,2024),23,59,59) in 4
assert unit_price == 1234567.75 & d == -1 & ts == -43200000 in 5
odbc load, table("sales") dsn("testdsn")
odbc load, table("sales") clear
confirm double variable Unit_Price
odbc load id price = "Unit Price" in 3/5, table("sales") clear
assert _N == 3 & id == _n + 2
assert price == -.125 in 1
confirm double variable price
assert "`: variable label price'" == "Unit Price"
quietly describe, varlist
assert "`r(varlist)'" == "id price"
odbc load if id != 4 in 2/5, exec("select id, name from sales") clear
assert _N == 3
assert id == 2 in 1
assert id == 5 in 3
version 9: odbc load, table("sales") clear
assert "`: format ts'" == "%td"
assert ts == mdy(3,15,2009) in 1
confirm string variable t
assert t == "13:45:30" in 1
odbc load, exec(`"select id as "1st", d from sales"') clear datestring
confirm long variable var1
confirm str10 variable d
local L L
forvalues i = 1/30 {
  local L `L'abcdefghij
}
odbc load, exec(`"select 1 as "`L'", 2 as "a b""') clear
assert "`: variable label var1'" == substr("`L'", 1, 80)
assert "`: variable label a_b'" == "a b"
odbc load id nosuch, table("sales") clear
odbc load, table("sales") exec("select 1") clear
odbc load, clear
odbc load, table("nosuch") clear
