
   
* note
   *note
abcdefghijabcdefghijabcdefghijabcdefghij
1abc
.obj.method
_cox
s
_e
