#!/usr/bin/python3
"""Reference results of the VAR standard-error matrix operations
(tests/unit/varmat_ops_test.cpp): random operands and their products,
product with a transpose, Kronecker product, inner product, row product
and quadratic forms, computed by numpy. Writes varmat_ops.txt beside this
script, one matrix a line: name, rows, columns, elements row by row.

Run: /usr/bin/python3 tests/oracles/varmat_ops.py
"""
import os

import numpy as np

rng = np.random.default_rng(81)
m = {
    "A": rng.normal(size=(3, 4)),
    "B": rng.normal(size=(4, 2)),
    "Bt": rng.normal(size=(5, 4)),
    "W": rng.normal(size=(4, 4)),
    "C": rng.normal(size=(3, 4)),
    "a": rng.normal(size=(1, 4)),
    "c": rng.normal(size=(1, 4)),
    "K1": rng.normal(size=(2, 3)),
    "K2": rng.normal(size=(3, 2)),
    "R": rng.normal(size=(6, 4)),
}
m["AB"] = m["A"] @ m["B"]
m["ABt"] = m["A"] @ m["Bt"].T
m["AWC"] = m["A"] @ m["W"] @ m["C"].T
m["aWc"] = m["a"] @ m["W"] @ m["c"].T
m["ac"] = m["a"] @ m["c"].T
m["K"] = np.kron(m["K1"], m["K2"])
m["AR5"] = m["A"] @ m["R"][4:5].T  # A times the transpose of row 5 of R
m["A2B"] = m["A"][1:2] @ m["B"][:, :1]  # row 2 of A times column 1 of B

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "varmat_ops.txt"), "w") as f:
    for k, v in m.items():
        f.write("%s %d %d %s\n" % (k, v.shape[0], v.shape[1], " ".join("%.17g" % x for x in v.ravel())))
