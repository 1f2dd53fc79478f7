* tabs, line ends, control bytes, star-bang lines
type fixtures/f.txt
type fixtures/f.txt, showtabs
cat fixtures/vers.txt
type fixtures/vers.txt, starbang
type nosuch.txt
view fixtures/f.txt
* where commands come from
which sort
which foo.txt
which zzz
which nosuch.hlp
global S_ADO "fixtures;BASE"
which myado
which myado.ado
which sort, all
