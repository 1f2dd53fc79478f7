* The cox command's refusals, its replay, and the layout of its output.
clear
input t d double x1 x2 g s
2 1 .5 1 1 1
3 1 -1.2 0 1 2
3 1 .3 1 2 1
5 0 1.1 1 2 2
5 1 -.4 0 3 1
5 1 .8 0 3 2
7 1 -.9 1 4 1
8 0 .2 0 4 2
8 1 1.5 1 5 1
10 1 -.3 1 5 2
12 1 .7 0 6 1
12 0 -1.1 1 6 2
14 1 .4 0 7 1
15 1 -.6 0 7 2
18 0 .9 1 8 1
end
* Before any fit there is nothing to show.
cox
* Refusals: nothing is estimated.
quietly cox t x1 x2, dead(d)
cox t x1 x2, dead(d) efron exactp
cox t x1 x2 [aw=x2+1], dead(d) efron
cox t x1 x2 [fw=1], dead(d) exactp
cox t x1 x2 [pw=x2+1], dead(d) exactm
cox t x1 x2, dead(d) exactp cluster(g)
cox t x1, dead(d) exactm tvc(x2)
cox t x1 x2, dead(d) exactp schoenfeld(a b)
cox t x1 x2, dead(d) texp(t)
cox t x1 x2, dead(d) theta(0) gampen(g)
cox t x1 x2, dead(d) theta(.) gampen(g)
cox t x1 x2, dead(d) gampen(g)
cox t x1 x2, dead(d) theta(1) gampen(x1)
cox t x1 x2 [iw=x2+1], dead(d) robust
cox t x1 x2, dead(d) t0(t)
cox t x1 x2, dead(d) t0(x2) id(g)
cox t x1 x2, dead(d) esr(a)
cox t x1 x2, dead(d) esr(a b c)
cox t x1 x2, dead(d) esr(s* x)
cox t, dead(d) esr(q*)
cox t x1 if _n == 1, dead(d)
gen big = cond(_n == 1, 1e10, 1)
cox t x1, dead(d) theta(1) gampen(big)
* Every refusal after the parse clears the results.
display "`e(cmd)'"
cox t x1 x2, dead(d) id(g)
* By-groups: one observation is skipped; a redisplay is refused.
sort s
by s: cox t x1 if _n == 1, dead(d)
by s: cox
* Output: title and sample line, the strata line, hazard ratios, replay.
cox t x1 x2, dead(d) nolog
cox, nocoef
cox, noheader hr
cox t x1 x2, dead(d) strata(s) efron nolog noheader
cox t x1 x2, dead(d) efron nolog noheader
cox t x1 x2, dead(d) efron nolog nocoef
cox
cox t x1, dead(d) tvc(x2) nolog
cox t x1, dead(d) strata(x2) efron nolog
