* gph: drawing on the legacy page from version-7 programs
version 7
clear
input y x
100 200
. 300
300 400
end
capture noisily gph open
display _rc
program define drawit
    version 7
    gph open
    gph line 100 100 2000 3000
    gph vline y x
    display r(N) " " r(nobs1) " " r(nobs2)
    capture gph vpoly y x y
    display _rc
end
drawit
* the graph the program opened is closed when it ends
capture gph pen 1
display _rc
program define failing
    version 7
    gph open
    gph `0'
end
* failures come back without a message and close the graph
local cases `""pen 10" "arc 100 100 10 40000 30000 1" "clear 5 0 4 0" "text 1 2 x y hello" "line 1 2 3" "box 1 2 3 4 5" "point 1 2 3 8" "font -1 0" "vtext y x" "vseg y x y" "vpoint y" "bogus""'
foreach c of local cases {
    capture failing `c'
    display "`c': " _rc
}
program define penthenpen
    version 7
    gph open
    capture gph pen 10
    display _rc
    capture gph pen 1
    display _rc
end
penthenpen
* accepted forms
program define good
    version 7
    gph open, xsize(5) ysize(3)
    gph arc 100 100 10 40000 50000 1
    gph text 100 200 0 0 hello
    gph box 0 0 23063 32000 4
    gph point 10 10 300 7
    gph vpoint y x, symbol(2) size(300)
    display r(N)
    gph vseg y x y x
    display r(N)
    gph close
    capture gph pen 1
    display _rc
end
good
* a graph open in a caller stays open when a called program ends
program define inner
    version 7
    gph line 10 10 20 20
end
program define outer
    version 7
    gph open
    inner
    gph line 30 30 40 40
    gph close
end
capture noisily outer
display _rc
* the graph size
program define sized
    version 7
    gph open, xsize(30)
end
capture noisily sized
display _rc
* saving(): the graph file is written while the graph is drawn
program define saved
    version 7
    gph open, saving(g)
    gph line 100 100 2000 3000
    gph close
end
saved
hexdump g.gph, from(0) to(4)
