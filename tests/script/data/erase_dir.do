* dir runs the lister on what the pattern matches, never through a shell
dir fixtures/*.txt, wide
ls "fixtures/a.txt;touch pwned"
* a name that looks like an option is still a name
dir "--help"
capture confirm file pwned
display _rc
dir fixtures/*.txt, nosuch
* erase: missing files, web addresses, a second erase
erase nosuch.txt
erase http://x/y
erase fixtures/b.txt
rm fixtures/b.txt
confirm file fixtures/a.txt
