#!/usr/bin/python3
"""Writes serset_sort_ties.txt: the order in which the serset sort leaves
observations with tied keys and missing values, for the console test
tests/script/graph/serset_sort_ties.do.

The serset sort orders an index of observation numbers the way the
dataset's index sort does on one processor: unless the keys are all equal,
already ordered or ordered the other way, the n entries get (n - 1) // 2
exchanges of pairs drawn by the sort seed's generator over 1..n, then the
quicksort with the last item as pivot. Ties are left where that puts them.
This script carries out those rules on the test's data and prints two
checksums of the resulting order of the id variable per case:
sum of mod(id * k, 1000003) and sum of id * mod(k, 1009) over positions k.

Run from this folder: /usr/bin/python3 serset_sort_ties.py > serset_sort_ties.txt
"""
import sys

N = 60007
MISS, MISS_A = 1e300, 2e300  # . and .a: above every number, . below .a


def data(i):
    x = float((i * 7919) % 13)
    if i % 17 == 0:
        x = MISS
    if i % 29 == 0:
        x = MISS_A
    s = "abcde"[(i * 31) % 5] + "xyz"[i % 3] * (i % 2)
    return x, s


def sign(a, b):
    return -1 if a < b else (1 if a > b else 0)


class Draws:
    def __init__(self, seed, a, b):
        self.seed, self.base, self.diff = seed, a, float(b - a)

    def next(self):
        self.seed = (self.seed * 68969) & 0x7FFFFFFF
        return self.base + int(self.seed / 2147483646.0 * self.diff + 0.5)


def quicksort(L, first, last, cmp):
    while first < last:
        P = L[last]
        i, j = first, last - 1
        while True:
            while cmp(L[i], P) < 0:
                i += 1
            while j > i and cmp(L[j], P) > 0:
                j -= 1
            if i >= j:
                break
            L[i], L[j] = L[j], L[i]
            i += 1
            j -= 1
        if i == last or cmp(L[i], P) > 0:
            L[i], L[last] = L[last], L[i]
            quicksort(L, first, i - 1, cmp)
            first = i + 1
        else:
            k = i + 1
            while k < last and cmp(L[k], P) == 0:
                k += 1
            L[k], L[last] = L[last], L[k]
            quicksort(L, k + 1, last, cmp)
            m = i - 1
            while m >= first and cmp(L[m], L[i]) == 0:
                m -= 1
            last = m


def index_sort(keyof, n, seed):
    L = list(range(1, n + 1))

    def cmp(a, b):
        ka, kb = keyof(a), keyof(b)
        for u, v in zip(ka, kb):
            c = sign(u, v)
            if c:
                return c
        return 0

    r = 0
    k = 0
    while k + 1 < n:
        r = cmp(L[k], L[k + 1])
        if r:
            break
        k += 1
    if r == 0:
        return L
    ordered = all(cmp(L[m], L[m + 1]) in (0, r) for m in range(k + 1, n - 1))
    if ordered:
        return L[::-1] if r == 1 else L
    d = Draws(seed, 1, n)
    for _ in range((n - 1) // 2):
        a = d.next() - 1
        b = d.next() - 1
        L[a], L[b] = L[b], L[a]
    quicksort(L, 0, n - 1, cmp)
    return L


def checksums(order):
    c1 = sum((obs * k) % 1000003 for k, obs in enumerate(order, 1))
    c2 = sum(obs * (k % 1009) for k, obs in enumerate(order, 1))
    return c1, c2


def main():
    sys.setrecursionlimit(100000)
    rows = [None] + [data(i) for i in range(1, N + 1)]
    cases = {
        "x": lambda o: (rows[o][0],),
        "s_x": lambda o: (rows[o][1], rows[o][0]),
    }
    print("# case checksum1 checksum2 (sort seed 1001, one processor, %d observations)" % N)
    for name, keyof in cases.items():
        c1, c2 = checksums(index_sort(keyof, N, 1001))
        print(name, c1, c2)


main()
