#!/usr/bin/env python3
"""House-layout figures of the engine, measured the same way before and after
a reorganisation:

  externs      names declared `extern` in engine headers (one per declarator)
  includes_between_folders  includes from a file of engine/ or console/ to
               a header of another folder
  upward       those that run from a lower floor to a higher one; --list
               prints each of them
  upward_gui   the same within gui/
  cmdloop_fanin files under engine/ and console/ that include engine/core/cmdloop.h
  splits       hand-written per-thread shares (`t * B` starts outside worksplit)
  obsloops     observation loops written by hand: a for loop over observations
               whose next lines test the break flag
  upward_from_ground  upward includes whose including file is on the ground
               floor (statfn, output services, core/base)
  umbrella_gui files of gui/ outside gui/kit and tests that include the
               umbrella gui/kit/tvkit.h (layout.floors holds it at 0)
  largest_folder  the folder under engine/ with the most source and header
               files, and how many it holds (a folder holds at most 60)

The floors, and how a file is placed on one, are those of scripts/floors.txt
as scripts/floors.py reads them; the test layout.floors holds them against
the allow-list scripts/floors_allow.txt.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import floors  # noqa: E402

FOLDER_MAX = 60


def count_externs(text):
    n = 0
    for line in text.splitlines():
        s = line.strip()
        if not s.startswith("extern ") or s.startswith('extern "C"'):
            continue
        decl = s.split("//")[0].rstrip().rstrip(";")
        depth = 0
        commas = 0
        for ch in decl:
            if ch in "([{<":
                depth += 1
            elif ch in ")]}>":
                depth -= 1
            elif ch == "," and depth == 0:
                commas += 1
        n += 1 + commas
    return n


SPLIT = re.compile(r"(static_cast<std::int64_t>\(t\)|\bt)\s*\*\s*(s\.|split\.|sp\.)?B\b")
OBSFOR = re.compile(r"\bfor\s*\(.*(nobs|first|last|obs|\bj\s*<=|\bi\s*<=)")


SPLIT = re.compile(r"(static_cast<std::int64_t>\(t\)|\bt)\s*\*\s*(s\.|split\.|sp\.)?B\b")
OBSFOR = re.compile(r"\bfor\s*\(.*(nobs|first|last|obs|\bj\s*<=|\bi\s*<=)")


def main():
    files = {p: floors.read(p) for p in floors.sources(("engine", "console"))}
    up, between = floors.upward_includes(("engine", "console"))
    up_gui, _ = floors.upward_includes(("gui",))
    externs = sum(count_externs(t) for p, t in files.items() if p.endswith(".h"))
    fanin = splits = obsloops = 0
    for p, t in files.items():
        fanin += sum(1 for l in t.splitlines()
                     if (m := floors.INCLUDE.match(l)) and m.group(1) == "engine/core/cmdloop.h")
        if p.endswith(".cpp") and not p.startswith("engine/core/base/worksplit"):
            lines = t.splitlines()
            splits += sum(1 for l in lines if SPLIT.search(l) and "//" not in l.split("B")[0])
            for i, l in enumerate(lines):
                if OBSFOR.search(l) and any("breakpending()" in x for x in lines[i:i + 4]):
                    obsloops += 1
    nfiles = sum(1 for p in files if p.endswith(".cpp"))
    ground = sum(1 for u in up if u[2] == 0)
    sizes = {}
    for p in files:
        if p.startswith("engine/") and p.endswith((".cpp", ".h")):
            sizes[floors.folder_of(p)] = sizes.get(floors.folder_of(p), 0) + 1
    largest = max(sizes, key=lambda f: sizes[f])
    print(f"externs {externs}")
    print(f"includes_between_folders {between}")
    print(f"upward {len(up)}")
    print(f"upward_gui {len(up_gui)}")
    print(f"cmdloop_fanin {fanin} of {nfiles} .cpp files")
    print(f"splits {splits}")
    print(f"obsloops {obsloops}")
    print(f"upward_from_ground {ground}")
    print(f"umbrella_gui {len(floors.umbrella_includers())}")
    print(f"largest_folder {largest} {sizes[largest]}")
    over = sorted(f for f in sizes if sizes[f] > FOLDER_MAX)
    if over:
        print("folders_over_" + str(FOLDER_MAX) + " " + " ".join(f"{f}({sizes[f]})" for f in over))
    if "--list" in sys.argv:
        print("\n".join(f"{p} ({a}) -> {t} ({b})" for p, t, a, b in up + up_gui))


if __name__ == "__main__":
    main()
