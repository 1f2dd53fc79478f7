set maxobs 1000
quietly set maxobs 1000 width 100
set maxobs 1000 color 5
set old_maxvar 0
set memory 99k
set memory 100000b
set memory 10x
set memory
set memory +
set memory 0
set memory 99999999999999999999
quietly set memory 10m
set memory - 1g
set memory + 18446744073709551615b
set maxvar 2047
set maxvar 32768
set maxvar many
set matsize 9
set matsize 11001
quietly set memory 200m
set obs 10000000
set obs 10.5
set maxvar 6000
set maxvar junk
set memory 20m
set memory junk
set old_maxvar 100 maxobs 10
set matsize 800 900
quietly set matsize 800
