* rotate_cmd8: the refusals (no factor results, after pc, factors(0), two
* rotations) and the title of the rotated table.
quietly insheet using fixtures/factor1.csv, clear double
rotate_cmd8
quietly factor_cmd8 v1-v6, pc
rotate_cmd8
quietly factor_cmd8 v1-v6, pcf
rotate_cmd8, factors(0)
rotate_cmd8, varimax promax
quietly rotate_cmd8, promax(.5) factors(5)
