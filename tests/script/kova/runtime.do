do fixtures/calls
kova: if (.) "yes"
kova: if ("a") 1
kova: if ((1\2)) 1
kova: p = NULL; *p
kova: x = 1; p = &x; *p = 5; x
kova: y = (1,2,3); y[2] = 7; y
kova: y[|1\2|] = (8,9); y
kova: y[|1\2|] = (8,9,10)
kova: y
