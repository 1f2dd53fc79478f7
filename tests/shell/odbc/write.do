* odbc insert and update: the statements sqlshow prints, the values bound as
* parameters, and the refusals.
clear
input str10 make int price double mpg
"O'Brien" . 1.5
"back\slash" 4099 1e-25
"x'); DROP " 12 .1
"" -3 123456789.123456789
end
odbc insert make price mpg, table("cars") dsn("testdsn") create sqlshow
odbc insert in 2/9 if price > 0, table("cars") dsn(testdsn) quoted sqlshow
odbc insert, table("cars") dsn("testdsn") create overwrite
odbc insert, table("cars")
odbc insert, table("a3") dsn(testdsn) create as(id name) sqlshow
odbc update price, table("cars") dsn("testdsn")
replace price = price * 2
odbc update price in 1/2, table("cars") dsn("testdsn") where(make) sqlshow
replace make = "nomatch" in 1
odbc update price, table("cars") dsn("testdsn") where(make)
display r(sqlerror)
clear
input double key v
0 1
1e-7 2
end
odbc insert, table("k") dsn("testdsn") create
replace v = 20 in 2
odbc update v in 2, table("k") dsn("testdsn") where(key)
odbc exec("CREATE TABLE e(key FLOAT(53), v INTEGER)"), dsn(testdsn)
odbc insert, table("e") dsn("testdsn") overwrite
odbc exec("CREATE TABLE u(key REAL PRIMARY KEY, v INTEGER)"), dsn(testdsn)
replace key = 0 in 2
odbc insert, table("u") dsn(testdsn)
clear
odbc insert, table("k") dsn(testdsn)
