# Reference values of Kova's hash1() for tests/script/kova/bi_hash.do,
# computed from the one-at-a-time byte hash and its epilog as the system
# defines them (run: python3 tests/oracles/kova_hash1.py). Each line is the
# Kova expression and the value bi_hash.out must show: reals hashed as the
# 8 bytes of each double, least significant byte first (byte order 2) or
# most significant first (1); complex values as the real part's bytes then
# the imaginary part's; strings as their bytes with no separator.
import struct

M = 0xFFFFFFFF


def mix(h, data):
    for b in data:
        h = (h + b) & M
        h = (h + (h << 10)) & M
        h ^= h >> 6
    return h


def epilog(h, n):
    h = (h + (h << 3)) & M
    h ^= h >> 11
    h = (h + (h << 15)) & M
    if n == 0:
        return h
    if h == M:
        return n - 1
    return int(h * (n / 4294967295.0))


def reals(values, n=0, order=2):
    h = 0
    for v in values:
        b = struct.pack("<d", v)
        h = mix(h, b[::-1] if order == 1 else b)
    return epilog(h, n) + 1


def strings(texts, n=0):
    h = 0
    for t in texts:
        h = mix(h, t.encode())
    return epilog(h, n) + 1


for expr, value in [
    ('hash1("a")', strings(["a"])),
    ('hash1(("ab", "c")) == hash1(("a", "bc"))', int(strings(["ab", "c"]) == strings(["a", "bc"]))),
    ('hash1("")', strings([""])),
    ('hash1(("x", "y"), 1)', strings(["x", "y"], 1)),
    ("hash1(1)", reals([1])),
    ("hash1(1, ., 1)", reals([1], 0, 1)),
    ("hash1((1, 2))", reals([1, 2])),
    ("hash1((1, 2), 10)", reals([1, 2], 10)),
    ("hash1((1, 2), 10, 1)", reals([1, 2], 10, 1)),
    ("hash1((1, 2), 10.9, 2)", reals([1, 2], 10)),
]:
    print(expr, value)
