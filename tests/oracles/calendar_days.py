#!/usr/bin/env python3
"""Writes calendar_days.txt: for each decade of the calendar (years 100 to
9999), the day number of its first day (days since 01jan1960) and the 64-bit
FNV-1a hash of one line per day: "daynumber month day year dow doy\n", with
dow 0 for Sunday. Computed with Python's datetime (proleptic Gregorian);
the unit test computes the same hash with the system's calendar routines."""
import datetime

FNV_OFFSET, FNV_PRIME, MASK = 0xcbf29ce484222325, 0x100000001b3, (1 << 64) - 1
origin = datetime.date(1960, 1, 1).toordinal()

with open("calendar_days.txt", "w") as out:
    out.write("# decade-start-year first-daynumber ndays fnv1a64\n")
    for y0 in range(100, 10000, 10):
        first = datetime.date(y0, 1, 1)
        last = datetime.date(min(y0 + 9, 9999), 12, 31)
        h = FNV_OFFSET
        n = 0
        for o in range(first.toordinal(), last.toordinal() + 1):
            d = datetime.date.fromordinal(o)
            dow = d.isoweekday() % 7
            doy = d.timetuple().tm_yday
            line = f"{o - origin} {d.month} {d.day} {d.year} {dow} {doy}\n".encode()
            for b in line:
                h = ((h ^ b) * FNV_PRIME) & MASK
            n += 1
        out.write(f"{y0} {first.toordinal() - origin} {n} {h:016x}\n")
