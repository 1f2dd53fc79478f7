set foo
set lo
set li 300
set linesize 300
version 6: set linesize 300
set linesize 79
set timeout2 0
set timeout2 32001
set type long
version 7: set type long
set type float
set type text
set more 5, permanently
set copycolor
set cmdtitl
set IBM
version 7: set IBM
set level 95.125
set level
set beep
set beep maybe
set beep on off
set adosize 20, verbose
set maxiter 16001
set output foo
set printcolor red
set logtype xml
set charset ebcdic
set odbcmgr oracle
set tracedepth 0
set tracedepth 32001
set scheme nosuch
set tol 0 1e-10
set dp comma
display 1234.5
set dp period
display 1234.5
set obs 1
generate x = 1
sort x
by x: set beep on
