* The same sums at one processor and at two, where the kernels change
* their work order (250/251 columns) or open a region (200/201 rows)
quietly set processors 1
kova: X = sin((1::201) * J(1,251,1) + J(201,1,2) * (1..251)); X[7,5] = .; w = (1::201) / 100
kova: A1 = cross(X[1..200,1..3], 1, X[1..200,1..3], 1); A2 = cross(X[.,1..3], 1, X[.,1..3], 1)
kova: B1 = cross(X[.,1..250], w, X[.,1..250]); B2 = quadcross(X, 1, X, 1); B3 = crossdev(X, 1, J(1,251,.5), w, X[.,1..3], 0, (0,0,0))
quietly set processors `=min(2, c(processors_max))'
kova: cross(X[1..200,1..3], 1, X[1..200,1..3], 1) == A1, cross(X[.,1..3], 1, X[.,1..3], 1) == A2
kova: cross(X[.,1..250], w, X[.,1..250]) == B1, quadcross(X, 1, X, 1) == B2, crossdev(X, 1, J(1,251,.5), w, X[.,1..3], 0, (0,0,0)) == B3
