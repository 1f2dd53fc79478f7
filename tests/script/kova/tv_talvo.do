* Command lines run and macros expanded from Kova
kova: rc = _talvo("nosuchcmd", 1); rc
kova: talvo("nosuchcmd")
kova: talvo("display 1+1")
kova: _talvo("   ")
local z 7
kova: tv_macroexpand("  a " + char(96) + "z' b")
kova: _talvo("local w " + char(96) + "z'", 0, 1); tv_local("w")
kova: _talvo("local w " + char(96) + "z'"); tv_local("w")
kova: _talvo(200000*"a")
kova: o = "x"; rc = _tv_macroexpand(o, "b " + char(96) + "z'"); rc; o
kova: talvo("local v 3", 1)
display "`v'"
kova: _talvo("summarize nosuch", 1)
kova: talvo(1)
kova: talvo("display 1", (1,0))
