version
version 7: version
version
version 9.123
version 123
version 99999999999
version 9a
version 9 x
version 9
version
version 10.05
version
version 9.2: version
version 7: error 111
version
version 8, missing
version
version 7, missing
version
version 7
version
version 7, nosuch
version
error 111
error 106
error 180
error 950
error -5
error 0
error 100001
