#!/usr/bin/env python3
"""House-layout figures of the engine, measured the same way before and after
a reorganisation:

  externs      names declared `extern` in engine headers (one per declarator)
  upward       includes between folders that run from a lower floor to a
               higher one (floors below); --list prints each of them
  cmdloop_fanin files under engine/ and console/ that include engine/core/cmdloop.h
  splits       hand-written per-thread shares (`t * B` starts outside worksplit)
  obsloops     observation loops written by hand: a for loop over observations
               whose next lines test the break flag
  upward_from_ground  upward includes whose including file is on the ground
               floor (statfn, output services, core/base): none
  largest_folder  the folder under engine/ with the most source and header
               files, and how many it holds (a folder holds at most 60)

Floors, from the ground: statfn, output services, the interpreter's base
services in core/base (0); lang, expr (1); data, files, net (2); est, matrix,
the subsystem folders of stats (stats/regress, stats/describe, stats/ml,
stats/anova) and of kova (kova/compiler, kova/vm, kova/builtins,
kova/numerics), graph (3); the command loop in core (4); command files
anywhere (5: *_cmd.*, *_cmds.*, *_register.cpp, or a file with a bind line);
console (6). The Kova run-time return code, where the variate generators
leave a break, is a base header (engine/core/base/kova_xrc.h). A folder is
the first two levels below engine/ (engine/stats/ml, engine/core/base), or
the first for a file directly in a top folder
(engine/stats/stats_register.cpp is in stats).
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FLOOR = {"statfn": 0, "output": 0, "core/base": 0, "lang": 1, "expr": 1, "data": 2, "files": 2,
         "net": 2, "est": 3, "matrix": 3, "stats": 3, "kova": 3, "graph": 3,
         "stats/regress": 3, "stats/describe": 3, "stats/ml": 3, "stats/anova": 3, "stats/panel": 3,
         "stats/gllamm": 3, "stats/survival": 3, "stats/cluster": 3, "stats/tseries": 3,
         "kova/compiler": 3, "kova/vm": 3, "kova/builtins": 3, "kova/numerics": 3,
         "lang/class": 1, "lang/macro": 1, "data/labels": 2, "data/listing": 2,
         "files/odbc": 2, "files/xml": 2, "core": 4, "core/settings": 4}
GROUND = set()  # single files placed on the ground outside the ground folders
FOLDER_MAX = 60
CMD_NAME = re.compile(r"(_cmds?|_register)\.(cpp|h)$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"((?:engine|console)/[^"]+)"')


def sources():
    for top in ("engine", "console"):
        for d, _, files in os.walk(os.path.join(ROOT, top)):
            for f in files:
                if f.endswith((".cpp", ".h", ".def")):
                    yield os.path.relpath(os.path.join(d, f), ROOT)


def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as fh:
        return fh.read()


def is_command_file(path, text):
    base = os.path.basename(path)
    if CMD_NAME.search(base):
        return True
    if path.endswith(".cpp") and '.bind("' in text:
        return True
    if path.endswith(".h"):
        cpp = path[:-2] + ".cpp"
        if os.path.exists(os.path.join(ROOT, cpp)) and '.bind("' in read(cpp):
            return True
    return False


def folder_of(path):
    parts = path.split("/")
    if parts[0] == "console":
        return "console"
    if len(parts) > 3:
        return parts[1] + "/" + parts[2]
    return parts[1]


def floor_of(path, text):
    folder = folder_of(path)
    if folder == "console":
        return 6
    if path in GROUND:
        return 0
    if is_command_file(path, text):
        return 5
    return FLOOR.get(folder, 3)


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


def main():
    files = {p: read(p) for p in sources()}
    floors = {p: floor_of(p, t) for p, t in files.items()}
    externs = sum(count_externs(t) for p, t in files.items() if p.endswith(".h"))
    between = upward = 0
    up_list = []
    fanin = 0
    splits = 0
    obsloops = 0
    for p, t in files.items():
        for line in t.splitlines():
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(1)
            if target == "engine/core/cmdloop.h":
                fanin += 1
            if target not in files or folder_of(target) == folder_of(p):
                continue
            between += 1
            if floors[target] > floors[p]:
                upward += 1
                up_list.append(f"{p} ({floors[p]}) -> {target} ({floors[target]})")
        if p.endswith(".cpp") and not p.startswith("engine/core/base/worksplit"):
            lines = t.splitlines()
            splits += sum(1 for l in lines if SPLIT.search(l) and "//" not in l.split("B")[0])
            for i, l in enumerate(lines):
                if OBSFOR.search(l) and any("breakpending()" in x for x in lines[i:i + 4]):
                    obsloops += 1
    nfiles = sum(1 for p in files if p.endswith(".cpp"))
    ground = sum(1 for u in up_list if u.split(" (", 1)[1].startswith("0)"))
    sizes = {}
    for p in files:
        if p.startswith("engine/") and p.endswith((".cpp", ".h")):
            sizes[folder_of(p)] = sizes.get(folder_of(p), 0) + 1
    largest = max(sizes, key=lambda f: sizes[f])
    print(f"externs {externs}")
    print(f"includes_between_folders {between}")
    print(f"upward {upward}")
    print(f"cmdloop_fanin {fanin} of {nfiles} .cpp files")
    print(f"splits {splits}")
    print(f"obsloops {obsloops}")
    print(f"upward_from_ground {ground}")
    print(f"largest_folder {largest} {sizes[largest]}")
    over = sorted(f for f in sizes if sizes[f] > FOLDER_MAX)
    if over:
        print("folders_over_" + str(FOLDER_MAX) + " " + " ".join(f"{f}({sizes[f]})" for f in over))
    if "--list" in sys.argv:
        print("\n".join(sorted(up_list)))


if __name__ == "__main__":
    main()
