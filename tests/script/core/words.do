
   
* note
   *note
abcdefghijabcdefghijabcdefghijabcdefghij
1abc
.obj.method
_probit
s
_e
