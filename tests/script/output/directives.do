display
display "ab" "cd"
display "a","b"
display "a",,"b"
display _dup(3) "ab"
display %~9s "ab" "|"
display %-5s "ab" "|"
display %5s "ab" "|"
display %1s "abc" "|"
display _char(65)
display _char(65) _char(66)
display _skip(3) "x"
display _skip(0) "x"
display _skip(-3) "x"
display _dup(2) _skip(2) "x"
display _dup(2) as error "x"
display _dup(0) "gone" "kept"
display "a" _column(10) "b"
display _asis "a" _column(10) "b"
display "abc" _column(2) "d"
display `"say "hi""'
display "unclosed
display _newline(2) "x"
display _quote "q" _quote
display as text "t" as result "r" in white "w" in green "g"
display as txt "a" as res "b" as err "c" as com "d" as inp "e"
