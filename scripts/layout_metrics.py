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

Floors, from the ground: statfn, output services, the interpreter's base
services in core/base (0); lang, expr (1); data, files, net (2); est, matrix,
stats, kova, graph (3); the command loop in core (4); command files anywhere
(5: *_cmd.*, *_cmds.*, *_register.cpp, or a file with a bind line); console
(6). The Kova run-time return code, where the variate generators leave a
break, is a base header (engine/core/base/kova_xrc.h).
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FLOOR = {"statfn": 0, "output": 0, "core/base": 0, "lang": 1, "expr": 1, "data": 2, "files": 2,
         "net": 2, "est": 3, "matrix": 3, "stats": 3, "kova": 3, "graph": 3,
         "core": 4}
GROUND = set()  # single files placed on the ground outside the ground folders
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
    if parts[1] == "core" and len(parts) > 3:
        return "core/" + parts[2]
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
    print(f"externs {externs}")
    print(f"includes_between_folders {between}")
    print(f"upward {upward}")
    print(f"cmdloop_fanin {fanin} of {nfiles} .cpp files")
    print(f"splits {splits}")
    print(f"obsloops {obsloops}")
    if "--list" in sys.argv:
        print("\n".join(sorted(up_list)))


if __name__ == "__main__":
    main()
