
   
* note
   *note
abcdefghijabcdefghijabcdefghijabcdefghij
1abc
.obj.method
su
s
_e
