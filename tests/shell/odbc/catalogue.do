* Dispatch, the catalogue of a SQLite database and the refusals.
odbc
odbc l
odbc q
odbc list extra
odbc query "testdsn"
odbc query, verbose
odbc describe "sales", dsn("testdsn")
odbc describe
odbc query, dialog(Prompt)
odbc query nosuchdsn
