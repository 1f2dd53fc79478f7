kova: (1,2\2,1)
kova: (1, 2+1i \ 2-1i, 3)
kova: (1, 2+1i \ 2+1i, 3)
kova: 1::5
set linesize 79
kova: 1..30
kova: 2+3i
kova: 2-3i
kova: 0+2i
kova: ("ab", "c")
quietly kova: (1,2\3,4)
set linesize 80
kova: ("a" * 66 \ "b")
