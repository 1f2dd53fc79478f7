#!/usr/bin/env python3
"""Checks the house rule of command files: for every handler bound to the
built-in command table, its definition and its registration line are in one
file, named <word>_cmd.cpp after one of the words that reach it (a leading
underscore dropped) or <family>_cmds.cpp after its family; and no other file
registers anything. Prints each breach; exit status 1 when there is one.

  usage: check_command_files.py [--list]   (--list: every handler and its file)
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIND = re.compile(r'\.bind\(\s*"(\w+)"\s*,\s*(\w+|\[[^\]]*\]\s*\([^)]*\)\s*\{\s*return\s+(\w+))')
ROW = re.compile(r'TV_(?:BUILTIN|SKIP)\(\s*\'.\'\s*,\s*"([^"]+)"\s*,\s*\d+\s*,\s*"(\w+)"')


def engine_files():
    for d, _, files in os.walk(os.path.join(ROOT, "engine")):
        for f in files:
            if f.endswith((".cpp", ".h", ".def")):
                yield os.path.relpath(os.path.join(d, f), ROOT)


def read(p):
    with open(os.path.join(ROOT, p), encoding="utf-8", errors="replace") as fh:
        return fh.read()


def defines(text, fn):
    """True when text holds the definition (not a declaration) of fn."""
    pat = re.compile(r"^[A-Za-z_][\w:<>\s\*&]*?\b" + re.escape(fn) + r"\s*\(", re.M)
    for m in pat.finditer(text):
        rest = text[m.end():]
        depth = 1
        i = 0
        while i < len(rest) and depth:
            depth += {"(": 1, ")": -1}.get(rest[i], 0)
            i += 1
        tail = rest[i:].lstrip()
        if tail.startswith("{") or tail.startswith("noexcept {") or tail.startswith("noexcept{"):
            return True
    return False


def main():
    files = {p: read(p) for p in engine_files()}
    words = {}
    for p, t in files.items():
        if p.endswith(".def"):
            for w, h in ROW.findall(t):
                words.setdefault(h, set()).add(w)
    bad = []
    listing = []
    for p, t in sorted(files.items()):
        if not p.endswith(".cpp"):
            continue
        for m in BIND.finditer(t):
            handler = m.group(1)
            fn = m.group(3) or m.group(2)
            base = os.path.basename(p)[:-4]
            listing.append(f"{handler:<16} {fn:<16} {p}")
            if not (base.endswith("_cmd") or base.endswith("_cmds")):
                bad.append(f"{p}: binds {handler} but is not a command file (<word>_cmd.cpp or <family>_cmds.cpp)")
                continue
            if not defines(t, fn):
                where = [q for q, u in files.items() if q.endswith(".cpp") and q != p and defines(u, fn)]
                bad.append(f"{p}: binds {handler}, whose handler {fn} is defined in {', '.join(where) or '?'}")
                continue
            if base.endswith("_cmd"):
                stem = base[:-4]
                names = {w.lstrip("_").lower() for w in words.get(handler, set())} | {handler.lstrip("_").lower()}
                # a handler named <word>cmd (countcmd, factorcmd) names its word
                names |= {n[:-3] for n in names if n.endswith("cmd") and len(n) > 3}
                if stem.lower() not in names:
                    bad.append(f"{p}: binds {handler} ({', '.join(sorted(words.get(handler, [])))}) but is named after none of its words")
    if "--list" in sys.argv:
        print("\n".join(listing))
    for b in bad:
        print(b)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
