#!/usr/bin/env python3
"""Writes dmyhms_strings.txt: random date-time texts in the forms a user
types for the mask "DMYhms" (day, month as a name, its abbreviation or a
number, four-digit year, hours, minutes, seconds, optional fraction; varied
separators), each with its clock value (milliseconds since 01jan1960
00:00:00) as read by Python's datetime.strptime with the matching format."""
import datetime
import random

rng = random.Random(20091215)
origin = datetime.datetime(1960, 1, 1)
forms = [  # (text format, strptime format)
    ("{d:02d}{mon}{y:04d} {H:02d}:{M:02d}:{S:02d}", "%d%b%Y %H:%M:%S"),
    ("{d} {month} {y:04d} {H}:{M:02d}:{S:02d}", "%d %B %Y %H:%M:%S"),
    ("{d:02d}/{m:02d}/{y:04d} {H:02d}:{M:02d}:{S:02d}", "%d/%m/%Y %H:%M:%S"),
    ("{d}-{mon}-{y:04d} {H:02d}.{M:02d}.{S:02d}", "%d-%b-%Y %H.%M.%S"),
    ("{d:02d}{mon}{y:04d} {H:02d}:{M:02d}:{S:02d}.{f:03d}", "%d%b%Y %H:%M:%S.%f"),
    ("{d:02d} {MON} {y:04d}, {H:02d}:{M:02d}:{S:02d}", "%d %b %Y, %H:%M:%S"),
]
with open("dmyhms_strings.txt", "w") as out:
    out.write("# text<TAB>clock value (ms since 01jan1960 00:00:00.000)\n")
    for _ in range(2000):
        t = datetime.datetime(100, 1, 1) + datetime.timedelta(
            seconds=rng.randrange(0, int((datetime.datetime(9999, 12, 31, 23, 59, 59) -
                                          datetime.datetime(100, 1, 1)).total_seconds())))
        text_fmt, parse_fmt = rng.choice(forms)
        f = rng.randrange(1000)
        text = text_fmt.format(d=t.day, m=t.month, y=t.year, H=t.hour, M=t.minute, S=t.second, f=f,
                               mon=t.strftime("%b").lower(), month=t.strftime("%B"),
                               MON=t.strftime("%b").upper())
        p = datetime.datetime.strptime(text, parse_fmt)
        delta = p - origin
        ms = (delta.days * 86400 + delta.seconds) * 1000 + delta.microseconds // 1000
        out.write(f"{text}\t{ms}\n")
