* checksum of a local file: shown and returned, or written to a .sum file
checksum fixtures/abc.txt
assert r(version) == 1 & r(filelen) == 3 & r(checksum) == 1219131554
checksum using fixtures/empty.txt
assert r(checksum) == 4294967295 & r(filelen) == 0
checksum fixtures/abc.txt, save
type abc.sum
checksum fixtures/abc.txt, save
checksum fixtures/abc.txt, save replace
checksum fixtures/abc.txt, saving(mine.sum)
type mine.sum
checksum fixtures/abc.txt, saving(mine.sum, replace) save
checksum fixtures/.hidden, save
type .hidden.sum
checksum nosuch.txt
* copy: replace, append, both, text
copy fixtures/abc.txt b.txt
copy fixtures/abc.txt b.txt
copy fixtures/abc.txt b.txt, replace
copy fixtures/abc.txt b.txt, append
type b.txt
copy fixtures/abc.txt b.txt, replace append
copy fixtures/crlf.txt lf.txt, t
checksum lf.txt
copy nosuch.txt c.txt
copy
* mkdir and rmdir
mkdir d
mkdir d
mkdir d/e, public
rmdir d
rmdir d/e, x
rmdir d/e
rmdir d
rmdir d
