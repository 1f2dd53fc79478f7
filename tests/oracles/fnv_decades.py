#!/usr/bin/env python3
"""Reads lines "daynumber text" (one per day, in order) and writes, for each
decade (by the year in the last four characters of the text), the decade's
first year and the 64-bit FNV-1a hash of its lines, each with its line feed."""
import sys

FNV_OFFSET, FNV_PRIME, MASK = 0xcbf29ce484222325, 0x100000001b3, (1 << 64) - 1
print("# decade-start-year fnv1a64")
cur, h = None, FNV_OFFSET
for line in sys.stdin:
    y0 = int(line.rstrip("\n")[-4:]) // 10 * 10
    if y0 != cur:
        if cur is not None:
            print(f"{cur} {h:016x}")
        cur, h = y0, FNV_OFFSET
    for b in line.encode():
        h = ((h ^ b) * FNV_PRIME) & MASK
print(f"{cur} {h:016x}")
