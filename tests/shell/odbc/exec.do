* exec and sqlfile against SQLite: results shown as blocks, statements run
* whole, and the refusals.
odbc exec("select 1 as id, 'x' as fullname"), dsn("testdsn")
return list
odbc exec("CREATE TABLE q(a TEXT, b INTEGER)"), dsn("testdsn")
return list
odbc exec("DELETE FROM q WHERE b = 99"), dsn("testdsn")
odbc exec("select '{res}br}ace' as v, '012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789' as long, NULL as n"), dsn(testdsn)
local L L
forvalues i = 1/12 {
  local L `L'abcdefghij
}
local q select 1 as "`L'", '0123456789012345678901234' as v
odbc exec(`"`q'"'), dsn(testdsn)
odbc exec("select a from q")
odbc exec, dsn("testdsn")
odbc sqlfile, dsn(testdsn)
odbc sqlfile("nosuch.sql"), dsn(testdsn)
odbc exec("selec"), dsn(testdsn)
return list
odbc sqlfile("f.sql"), dsn(testdsn) loud
odbc sqlfile("fail.sql"), dsn(testdsn)
odbc exec("select count(*) as n from q"), dsn(testdsn)
