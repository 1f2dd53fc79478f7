#!/usr/bin/env python3
"""The floors of engine/, console/ and gui/ (read from scripts/floors.txt) and
the check that holds them: every include between folders that runs from a
lower floor to a higher one must be listed in scripts/floors_allow.txt with
its reason, and every line of that list must still be such an include, so
the list can only shrink. Outside gui/kit a GUI file that is not a test
includes the concern headers of tvkit it uses, never the umbrella tvkit.h.
Prints each breach; exit status 1 when there is one.

  usage: floors.py [--list] [--by-folder]
    --list       every upward include and its entry
    --by-folder  also count the upward includes with every header on its
                 folder's floor, as if its body stood beside it

The allow-list holds lines "<including file> -> <included file>  # reason";
it may hold at most MAX_ALLOWED lines. Lower MAX_ALLOWED when entries go.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FLOORS_FILE = os.path.join(ROOT, "scripts", "floors.txt")
ALLOW_FILE = os.path.join(ROOT, "scripts", "floors_allow.txt")
MAX_ALLOWED = 19
TOPS = ("engine", "console", "gui")
CMD_NAME = re.compile(r"(_cmds?|_register)\.(cpp|h)$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"((?:engine|console|gui)/[^"]+)"')
DEFAULT_FLOOR = {"engine": 3}  # the subsystem folders of stats and kova
UNPLACED = set()  # folders of gui/ that floors.txt does not name


def load_floors():
    floors = {}
    with open(FLOORS_FILE, encoding="utf-8") as fh:
        for line in fh:
            words = line.split("#", 1)[0].split()
            if len(words) >= 2:
                floors[words[0]] = int(words[1])
    return floors


FLOOR = load_floors()


def sources(tops=TOPS):
    for top in tops:
        for d, _, files in os.walk(os.path.join(ROOT, top)):
            for f in files:
                if f.endswith((".cpp", ".h", ".def")):
                    yield os.path.relpath(os.path.join(d, f), ROOT)


def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as fh:
        return fh.read()


def folder_of(path):
    """The folder as floors.txt names it, without the leading engine/."""
    parts = path.split("/")
    if parts[0] == "console":
        return "console"
    if parts[0] == "gui":
        return "gui/" + parts[1] if len(parts) > 2 else "gui"
    if len(parts) > 3:
        return parts[1] + "/" + parts[2]
    return parts[1]


def is_command_file(path, text):
    if not path.startswith("engine/"):
        return False
    if CMD_NAME.search(os.path.basename(path)):
        return True
    if path.endswith(".cpp") and '.bind("' in text:
        return True
    if path.endswith(".h"):
        cpp = path[:-2] + ".cpp"
        if os.path.exists(os.path.join(ROOT, cpp)) and '.bind("' in read(cpp):
            return True
    return False


def floor_of(path, text):
    folder = folder_of(path)
    if folder == "console" or folder.startswith("gui"):
        if folder not in FLOOR:
            UNPLACED.add(folder)
            return max(FLOOR.values())
        return FLOOR[folder]
    if is_command_file(path, text):
        return FLOOR["command-files"]
    key = "engine/" + folder
    if key in FLOOR:
        return FLOOR[key]
    top = "engine/" + folder.split("/")[0]
    return FLOOR.get(top, DEFAULT_FLOOR["engine"])


def body_of(header, files, named):
    """The body of header, the .cpp of the same name: the one in its own
    folder, else the one file of that name elsewhere in the tree (a name
    that more than one folder holds gives none), or None. named maps a
    file name to the .cpp files that bear it."""
    if not header.endswith(".h"):
        return None
    beside = header[:-2] + ".cpp"
    if beside in files:
        return beside
    others = named.get(os.path.basename(beside), [])
    return others[0] if len(others) == 1 else None


def upward_includes(tops=TOPS, by_body=True):
    """(including file, included file, its floor, their floor), sorted, and the
    number of includes between folders. With by_body a header stands on the
    floor of its body (body_of) when that is higher than its own folder's:
    what it declares is defined there; without, on its folder's."""
    files = {p: read(p) for p in sources()}
    floors = {p: floor_of(p, t) for p, t in files.items()}
    if by_body:
        named = {}
        for p in files:
            if p.endswith(".cpp"):
                named.setdefault(os.path.basename(p), []).append(p)
        for p in files:
            b = body_of(p, files, named)
            if b is not None and floors[b] > floors[p]:
                floors[p] = floors[b]
    up = []
    between = 0
    for p in sorted(files):
        if not p.startswith(tops):
            continue
        for line in files[p].splitlines():
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(1)
            if target not in files or folder_of(target) == folder_of(p):
                continue
            between += 1
            if floors[target] > floors[p]:
                up.append((p, target, floors[p], floors[target]))
    return up, between


UMBRELLA = "gui/kit/tvkit.h"


def umbrella_includers():
    """Files of gui/ outside gui/kit and outside tests/ folders that include
    the umbrella tvkit.h (the umbrella is for tests and the layer itself)."""
    out = []
    for p in sources(("gui",)):
        if p.startswith("gui/kit/") or "/tests/" in p:
            continue
        if any((m := INCLUDE.match(l)) and m.group(1) == UMBRELLA for l in read(p).splitlines()):
            out.append(p)
    return sorted(out)


def load_allow():
    entries = {}
    bad = []
    with open(ALLOW_FILE, encoding="utf-8") as fh:
        for n, line in enumerate(fh, 1):
            s = line.strip()
            if not s or s.startswith("#"):
                continue
            pair, _, reason = s.partition("#")
            src, arrow, dst = pair.partition("->")
            if not arrow or not src.strip() or not dst.strip() or not reason.strip():
                bad.append(f"floors_allow.txt:{n}: needs \"file -> header  # reason\": {s}")
                continue
            key = (src.strip(), dst.strip())
            if key in entries:
                bad.append(f"floors_allow.txt:{n}: listed twice: {pair.strip()}")
            entries[key] = reason.strip()
    return entries, bad


def main():
    up, _ = upward_includes()
    allow, breaches = load_allow()
    found = {(p, t) for p, t, _, _ in up}
    for p, t, fp, ft in up:
        if (p, t) not in allow:
            breaches.append(f"upward include not allowed: {p} (floor {fp}) -> {t} (floor {ft})")
    for p, t in sorted(allow):
        if (p, t) not in found:
            breaches.append(f"floors_allow.txt lists an include that is gone or no longer upward "
                            f"(delete the line): {p} -> {t}")
    for f in sorted(UNPLACED):
        breaches.append(f"{f} has no floor in scripts/floors.txt")
    for f in umbrella_includers():
        breaches.append(f"{f} includes {UMBRELLA}: include the concern headers it uses")
    if len(allow) > MAX_ALLOWED:
        breaches.append(f"floors_allow.txt has {len(allow)} entries, more than {MAX_ALLOWED}")
    if "--list" in sys.argv:
        for p, t, fp, ft in up:
            print(f"{p} ({fp}) -> {t} ({ft})  # {allow.get((p, t), 'NOT ALLOWED')}")
    for b in breaches:
        print(b)
    if "--by-folder" in sys.argv:
        print(f"{len(upward_includes(by_body=False)[0])} upward includes counted at the headers' folders")
    print(f"{len(up)} upward includes, {len(allow)} allowed")
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main())
