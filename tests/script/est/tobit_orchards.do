* tobit on the shipped orchards data against R's survreg (the assert lines
* are printed by tests/oracles/tobit_orchards.R). Rainfall in millimetres
* beside areas in hectares: the Hessian at the start (zero slopes) is
* indefinite and badly scaled, and the fit must still reach the optimum.
quietly exuse orchards, clear
* ll(50)
quietly tobit harvest area rain, ll(50)
assert reldif(_b[area], 12.69732545688567) < 1e-8
assert reldif(_b[rain], 0.2620949043935429) < 1e-8
assert reldif(_b[_cons], -225.2465615877979) < 1e-8
assert reldif(_b[_se], 79.28399156641611) < 1e-8
assert reldif(_se[area], 1.004358633247652) < 1e-7
assert reldif(_se[rain], 0.05523570900070442) < 1e-7
assert reldif(_se[_cons], 50.58346305699636) < 1e-7
assert reldif(_se[_se], 7.534535441130203) < 1e-7
assert reldif(e(ll), -320.9584725209161) < 1e-10
assert reldif(e(ll_0), -367.2727665061983) < 1e-10
* ul(500)
quietly tobit harvest area rain, ul(500)
assert reldif(_b[area], 11.32962609358979) < 1e-8
assert reldif(_b[rain], 0.2471647777906605) < 1e-8
assert reldif(_b[_cons], -180.9783256132889) < 1e-8
assert reldif(_b[_se], 66.41893999033957) < 1e-8
assert reldif(_se[area], 0.794804056908599) < 1e-7
assert reldif(_se[rain], 0.04519604875828633) < 1e-7
assert reldif(_se[_cons], 39.80025508170979) < 1e-7
assert reldif(_se[_se], 6.346222151154612) < 1e-7
assert reldif(e(ll), -318.4366429404843) < 1e-10
assert reldif(e(ll_0), -367.7477443639924) < 1e-10
* ll(50) ul(500)
quietly tobit harvest area rain, ll(50) ul(500)
assert reldif(_b[area], 12.04211147126643) < 1e-8
assert reldif(_b[rain], 0.264169600788285) < 1e-8
assert reldif(_b[_cons], -215.0686584896441) < 1e-8
assert reldif(_b[_se], 68.64105841972822) < 1e-8
assert reldif(_se[area], 0.889677175220056) < 1e-7
assert reldif(_se[rain], 0.04812570690256805) < 1e-7
assert reldif(_se[_cons], 44.43804610946975) < 1e-7
assert reldif(_se[_se], 6.871797555446251) < 1e-7
assert reldif(e(ll), -294.3705412094096) < 1e-10
assert reldif(e(ll_0), -344.4316493348641) < 1e-10
* ll(10): nothing censored
quietly tobit harvest area rain, ll(10)
assert reldif(_b[area], 11.85613819810253) < 1e-8
assert reldif(_b[rain], 0.2442644571660583) < 1e-8
assert reldif(_b[_cons], -186.2853185796476) < 1e-8
assert reldif(_b[_se], 77.02772711460499) < 1e-8
assert reldif(_se[area], 0.906276481218985) < 1e-7
assert reldif(_se[rain], 0.05217698336240252) < 1e-7
assert reldif(_se[_cons], 45.75510879701348) < 1e-7
assert reldif(_se[_se], 7.031637282336903) < 1e-7
assert reldif(e(ll), -345.786238958287) < 1e-10
assert reldif(e(ll_0), -390.7633573662507) < 1e-10
assert e(N) == 60 & e(llopt) == 10 & e(ulopt) == .
