* mlogit over _mlogit against R (nnet::multinom polished by Newton steps;
* tests/oracles/mlogit.R, fixtures/mlref.csv from fixtures/mlfixture.csv)
run fixtures/near.do
readref fixtures/mlref.csv
quietly insheet using fixtures/mlfixture.csv, clear double
* p the reference prefix, eqs the equations, opts the options of the fit
program define chkml
  args p eqs opts
  quietly mlogit y x1 x2 `opts'
  local i 0
  foreach e of local eqs {
    foreach v in x1 x2 _cons {
      local ++i
      near [`e']_b[`v'] r_`p'_b`i' 1e-6
      near [`e']_se[`v'] r_`p'_se`i' 1e-6
    }
  }
  near e(ll) r_`p'_ll 1e-8
  assert "`e(cmd)'" == "mlogit"
end
chkml pl "2 3 4" ", tol(1e-10)"
near e(ll_0) r_pl_ll0 1e-8
chkml b3 "1 2 4" ", baseoutcome(3) tol(1e-10)"
assert e(baseout) == 3
chkml fw "2 3 4" "[fw=f], tol(1e-10)"
constraint 1 [2]_cons = 0
chkml c1 "2 3 4" ", constraints(1) tol(1e-10)"
* robust and cluster standard errors against the sandwiches
program define chkse
  args p opts
  quietly mlogit y x1 x2, `opts' tol(1e-10)
  local i 0
  foreach e in 2 3 4 {
    foreach v in x1 x2 _cons {
      local ++i
      near [`e']_se[`v'] r_`p'_se`i' 1e-6
    }
  }
end
chkse rb robust
chkse cl cluster(g)
* the table with relative-risk ratios, and the replay without a varlist
* shows the same table
mlogit y x1 x2, rrr nolog
mlogit, rrr
capture noisily mlogit y x1 x2, baseoutcome(7)
di _rc
