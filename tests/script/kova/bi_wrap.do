* Dates and periods (29feb2000 is day 14669)
kova: mdy(2, 30, 2000)
kova: mdy(., 1, 2000)
kova: mdy((1,2), (1,29), 2000) == (14610, 14669)
kova: d = 14669
kova: ans = (month(d), day(d), year(d), yofd(d), dow(14610), doy(d))
kova: ans == (2, 29, 2000, 2000, 6, 60)
kova: (quarter(d), halfyear(d), week(d)) == (1, 1, 9)
kova: (mofd(d), qofd(d), hofd(d), wofd(d)) == (481, 160, 80, 2088)
kova: (dofm(481), dofq(160), dofh(80), dofy(2000)) == (14641, J(1,3,14610))
kova: (ym(2000,2), yq(2000,2), yh(2000,2), yw(2000,3)) == (481,161,81,2082)
kova: month(.)
kova: dofd(.a)
kova: month("a")
* Clock values
kova: hms(24, 0, 0)
kova: hms(10, 30, 0) == 37800000; dhms(1, 0, 0, 1) == 86401000
kova: t = 14610*86400000 + 37800000
kova: mdyhms(1, 1, 2000, 10, 30, (0, 30)) == (t, t + 30000)
kova: rows(mdyhms(1, 1, 2000, 0, 0, (1\2\3)))
kova: mdyhms(1, 1, 2000, 0, 0, "0")
kova: (hh(t), mm(t), ss(t + 1500), hours(5400000)) == (10, 30, 1.5, 1.5)
kova: dofc(t) == 14610; cofd(14610) == 14610*86400000
kova: Cofc(cofd(14610)) - cofd(14610); cofC(Cofc(t)) == t
kova: (msofhours(1), msofminutes(1), msofseconds(1)) == (3600000,60000,1000)
* Parsers: strings and masks broadcast; the top year is real
kova: date(("1jan2000","2jan2000"), "DMY") == (14610, 14611)
kova: date("1jan2000", ("DMY"\"MDY"\"YMD")) == (14610\.\.)
kova: date(J(2,3,"1jan2000"), J(3,2,"DMY"))
kova: date(1, "DMY")
kova: clock("1jan2000", "DMY", "2000")
kova: date("1/1/50", "MDY", 2020) == mdy(1, 1, 1950)
kova: clock("1jan2000 10:30:00", "DMYhms") == t
kova: Clock("1jan2000 10:30:00", "DMYhms") == Cofc(t)
kova: (monthly("2000m2", "YM"), quarterly("2000q2", "YQ")) == (481, 161)
kova: (yearly("2000", "Y"), halfyearly("2000h2", "YH")) == (2000, 81)
kova: weekly("2000w3", "YW") == 2082
* Distributions, against values computed independently
kova: r = (.39346934028736658, .63212055882855767, .77686983985157021)
kova: mreldif(chi2(2, (1,2,3)), r) < 1e-14
kova: mreldif(chi2tail(2, (1,2,3)), 1 :- r) < 1e-14
kova: rows(chi2((1\2), (1,2,3))) + 10*cols(chi2((1\2), (1,2,3)))
kova: chi2((1,2), (1,2,3))
kova: chi2("a", 1)
kova: v = (normal(1.5), invnormal(.975), ttail(5, 2), F(3, 10, 2))
kova: v = v, (Ftail(3, 10, 2), gammap(2, 3), ibeta(2, 3, .4))
kova: r = (.93319279873114191, 1.9599639845400536, .05096973941492914)
kova: r = r, (.8219925926248246, .1780074073751754, .80085172652854419)
kova: mreldif(v, (r, .5248)) < 1e-12
kova: v = (binomial(10, 3, .4), binomialtail(10, 3, .4), nchi2(3, 2, 4))
kova: v = v, (digamma(2.5), trigamma(2.5), invchi2(3, .5))
kova: r = (.38228060159999988, .83271024640000002, .48388135838807439)
kova: r = r, (.70315664064524341, .49035775610023491, 2.3659738843753377)
kova: mreldif(v, r) < 1e-10
kova: F(., 1, 1)
* Rounding and arithmetic
kova: mod(-1, 3)
kova: (mod(7.5, 2), mod(5, 0), mod(5, -3)) == (1.5, ., .)
kova: round(1234, 100)
kova: round(2.5)
kova: (trunc(.a), floor(-1.5), ceil(-1.5), trunc(-1.5)) == (.a,-2,-1,-1)
kova: atan2(1, 0)
kova: atan2(0, 1) == 3.141592653589793/2
kova: comb(5, 2)
kova: v = (normalden(0, 2), normalden(1, 0, 2), lnnormalden(1, 2))
kova: r = (.19947114020071635, .17603266338214976, -2.1120857137646181)
kova: mreldif(v, r) < 1e-14
kova: (normalden(0, 0), lnnormalden(0, -1)) == (., .)
kova: floatround(.1) == .100000001490116119384765625
