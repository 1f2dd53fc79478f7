#!/usr/bin/env python3
"""The pandas peer of bench_strings_dates: 10^6 texts like "15mar2009
12:30:05"; to_datetime for the day and the clock value, str.match for the
pattern, str.slice and upper for the substrings, dt.strftime for %td."""
import time

import numpy as np
import pandas as pd

n = 1_000_000
i = np.arange(1, n + 1)
day = pd.to_datetime("2009-03-15") + pd.to_timedelta(i % 20000 - 10000, unit="D")
s = pd.Series(day.strftime("%d%b%Y").str.lower()) + " " + pd.Series(i % 24).map("{:02d}".format) + ":" + \
    pd.Series(i % 60).map("{:02d}".format) + ":" + pd.Series((i // 7) % 60).map("{:02d}".format)


def timed(name, f):
    t0 = time.perf_counter()
    r = f()
    print(f"pandas: {name:<60} {(time.perf_counter() - t0) * 1e9 / n:7.1f} ns per observation")
    return r


d = timed("to_datetime(s.str.slice(0, 9), format='%d%b%Y')",
          lambda: pd.to_datetime(s.str.slice(0, 9), format="%d%b%Y"))
timed("to_datetime(s, format='%d%b%Y %H:%M:%S')", lambda: pd.to_datetime(s, format="%d%b%Y %H:%M:%S"))
timed("s.str.match('^[0-9]+[a-z]+')", lambda: s.str.match(r"^[0-9]+[a-z]+"))
timed("s.str.slice(1, 4) + s.str.split().str[0].str.upper()",
      lambda: s.str.slice(1, 4) + s.str.split().str[0].str.upper())
timed("d.dt.strftime('%d%b%Y').str.lower()", lambda: d.dt.strftime("%d%b%Y").str.lower())
