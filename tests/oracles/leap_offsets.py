#!/usr/bin/env python3
"""Writes leap_offsets.txt from tzdata's list of leap seconds
(/usr/share/zoneinfo/leap-seconds.list): for every day that ends with a leap
second, the %tc clock value of the last millisecond of that day and of the
first millisecond of the next, each with Cofc(c) - c, the milliseconds of
leap seconds passed by then."""
import datetime

rows = [l.split() for l in open("/usr/share/zoneinfo/leap-seconds.list")
        if l.strip() and not l.startswith("#")]
origin = datetime.date(1960, 1, 1)
with open("leap_offsets.txt", "w") as out:
    out.write("# %tc clock value<TAB>Cofc(c) - c\n")
    for k, r in enumerate(rows[1:]):
        nextday = datetime.date(1900, 1, 1) + datetime.timedelta(days=int(r[0]) // 86400)
        c = (nextday - origin).days * 86400000
        out.write(f"{c - 1}\t{k * 1000}\n{c}\t{(k + 1) * 1000}\n")
