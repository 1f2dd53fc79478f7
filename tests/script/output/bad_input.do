display _char(0)
display _char
display _char(65
display _skip(401)
display _dup(-1) "x"
display _column
display _column(x)
display as
display in foo "x"
display as foo "x"
display %9.9f 1
display %bad 1
display %~9.2f 1
display _request x
display _request(1x)
