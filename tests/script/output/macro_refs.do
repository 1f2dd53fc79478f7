display "$S_OS"
display "$S_MODE"
display "$S_ADO"
display "\$S_OS"
display "${S_OS}x"
display "`=2+2'"
display "[`=2+2']"
display "`="a"+"b"'"
display "[`=(1'|]"
local i 1
local a1 ok
display "`a`i''"
local x 5
display "`x++'"
display "`++x'"
global g \$g
display "$g"
