* Statement-long settings are tested through functions, one statement each
do fixtures/console
* Paging: switched now, or recorded for the end of the statement
kova: setmore(0); setmore()
kova: setmore()
kova: setmore(2); setmore()
kova: more(); "no keyboard: no prompt"
kova: pgon()
kova: setmore()
kova: pgoff()
kova: setmore()
kova: setmore((1, 1))
kova: setmoreonexit("a")
kova: setmoreonexit((1 \ 1))
* Break handling: switched off for the statement, put back when it ends
kova: brk()
kova: setbreakintr(0)
kova: querybreakintr()
kova: breakkeyreset(); breakkey()
kova: setbreakintr((1 \ 1))
kova: setbreakintr("on")
* The caller's version and the memory summary
version 8
kova: callersversion()
version 10
kova: callersversion()
kova: m = sys_memory(); (rows(m), cols(m), m[5, 1], m[5, 2] == 80 * (m[1, 1] + m[2, 1] + m[3, 1] + m[4, 1]))
