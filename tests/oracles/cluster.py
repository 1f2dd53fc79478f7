#!/usr/bin/python3
# Reference results of the cluster tests (tests/script/stats/cluster_*.do),
# computed with scipy and written beside the data into
# tests/script/stats/fixtures: cluster40.csv (40 observations of three
# variables without ties), cluster40_expected.csv (sorted average-linkage
# heights, the cophenetic distances of every pair, and the three groups of
# fcluster), clusterbin.csv (0/1 data) and clusterbin_expected.csv (the
# similarities of every observation to observation 3 as 1 minus the scipy
# dissimilarities). The k-means groups come from cluster_kmeans.R.
# Run: /usr/bin/python3 tests/oracles/cluster.py
import os
import numpy as np
from scipy.cluster.hierarchy import linkage, cophenet, fcluster
from scipy.spatial.distance import pdist, squareform, cdist

out = os.path.join(os.path.dirname(__file__), "..", "script", "stats", "fixtures")
rng = np.random.default_rng(20261218)
X = np.round(rng.normal(size=(40, 3)) * [3, 1, 2] + [10, 0, 5], 4)
with open(os.path.join(out, "cluster40.csv"), "w") as f:
    f.write("x1,x2,x3\n")
    for r in X:
        f.write(",".join(repr(float(v)) for v in r) + "\n")
Z = linkage(X, "average")
coph = squareform(cophenet(Z))
groups = fcluster(Z, 3, "maxclust")
with open(os.path.join(out, "cluster40_expected.csv"), "w") as f:
    f.write("kind,i,j,value\n")
    for k, h in enumerate(sorted(Z[:, 2])):
        f.write("height,%d,0,%r\n" % (k + 1, float(h)))
    for i in range(40):
        for j in range(i):
            f.write("coph,%d,%d,%r\n" % (i + 1, j + 1, float(coph[i, j])))
    for i in range(40):
        f.write("group,%d,0,%d\n" % (i + 1, groups[i]))

B = rng.integers(0, 2, size=(30, 8))
with open(os.path.join(out, "clusterbin.csv"), "w") as f:
    f.write(",".join("b%d" % (k + 1) for k in range(8)) + "\n")
    for r in B:
        f.write(",".join(str(int(v)) for v in r) + "\n")
Bb = B.astype(bool)
with open(os.path.join(out, "clusterbin_expected.csv"), "w") as f:
    f.write("measure,i,value\n")
    for word, metric in [("Jaccard", "jaccard"), ("Dice", "dice"), ("Rogers", "rogerstanimoto"),
                         ("Russell", "russellrao"), ("antiDice", "sokalsneath"), ("Yule", "yule"),
                         ("matching", "hamming")]:
        d = cdist(Bb[2:3], Bb, metric)[0]
        for i, v in enumerate(d):
            if np.isfinite(v):
                f.write("%s,%d,%r\n" % (word, i + 1, float(1 - v)))
