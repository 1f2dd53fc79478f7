
   
* note
   *note
abcdefghijabcdefghijabcdefghijabcdefghij
1abc
.obj.method
_predict
s
_e
