* gdi init keeps the class system's current graph name only for a live graph
quietly cd fixtures
._Gr_Global = .grglobal.new
gdi init 6 4 255 255 255, live
display "[`._Gr_Global.current_graph']"
gdi end
gdi init 6 4 255 255 255, usepens live
display "[`._Gr_Global.current_graph']"
gdi end
gdi init 6 4 255 255 255
display "[`._Gr_Global.current_graph'] `gdi(xbeta)'"
gdi end
cap noi gdi init 6 4 255 255 255, usepen
display _rc
