* PostScript text is Latin-1: UTF-8 is decoded (a character Latin-1 lacks
* becomes "?"), a Latin-1 byte is kept; graph text likewise.
tempname fh
file open `fh' using u.txt, write text replace
file write `fh' "caf" _char(195) _char(169) " " _char(226) _char(130) _char(172) " x" _n
file close `fh'
file open `fh' using l.txt, write text replace
file write `fh' "caf" _char(233) " y" _n
file close `fh'
quietly translate u.txt u.ps, translator(txt2ps)
quietly translate l.txt l.ps, translator(txt2ps)
capture program drop haspiece
program haspiece
    args file piece
    tempname h
    file open `h' using `"`file'"', read text
    file read `h' line
    local found 0
    while r(eof) == 0 {
        if strpos(`"`macval(line)'"', `"`piece'"') local found 1
        file read `h' line
    }
    file close `h'
    assert `found' 
end
haspiece u.ps "(caf\351 ? x)"
haspiece l.ps "(caf\351 y)"
gdi init 6 4 255 255 255
gdi text 1000 1000 caf`=char(195)'`=char(169)'
gdi end
quietly translate @Graph g.ps, translator(Graph2ps)
haspiece g.ps "(caf\351)"
