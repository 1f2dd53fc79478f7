#!/usr/bin/env python3
"""Checks of the pages a newcomer reads first.

  check_docs.py map     every markdown table of README.md and docs/ renders
                        whole (no row with more or fewer cells than its
                        header: a `|` inside a cell must be escaped, even in
                        a code span); the folder table of docs/ARCHITECTURE.md
                        keeps one short line a cell, names folders that
                        exist, and has a row for every folder of engine/
                        (two levels) and gui/ (one level) that holds sources
  check_docs.py readme  the first session shown in README.md is the expected
                        output of its script test, and the tests the README
                        names exist
  check_docs.py names   every path or file name in backticks on the pages
                        (README.md, docs/, each folder's README.md) names
                        a file or folder of the tree, or one the build makes
  check_docs.py habits  the commits after HABITS_BASE have subjects of at
                        most 72 characters, and the C++ lines changed since
                        then (a moved file's changed lines only) are as
                        clang-format would leave them

Prints each fault and exits with 1 when there is one.
"""
import difflib
import glob
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CELL_MAX = 130
SESSION_MARK = "<!-- the output of tests/script/docs/first_session.do -->"
SESSION_OUT = "tests/script/docs/first_session.out"
# The habits check holds for the commits after this one (the last commit
# before the check came in) and the lines changed since.
HABITS_BASE = "aeb2571a"
SUBJECT_MAX = 72
# What reads as a file name in backticks: a name with one of the tree's
# extensions, or a path below one of its top folders.
NAME_EXT = re.compile(r"\.(cpp|h|def|inc|py|sh|txt|md|do|out|tvhlp|kova|dlg|ado|cmake|supp|mnu|maint|key)$")
NAME_TOP = re.compile(r"^(engine|gui|console|tests|scripts|docs|ado|bench|\.ci)(/|$)")


def read(rel):
    with open(os.path.join(ROOT, rel), encoding="utf-8") as fh:
        return fh.read()


def cells(line):
    body = line.strip()
    if body.startswith("|"):
        body = body[1:]
    if body.endswith("|") and not body.endswith("\\|"):
        body = body[:-1]
    return [c.strip() for c in re.split(r"(?<!\\)\|", body)]


def tables(text):
    """Yields (line number, header cells, [(line number, cells)]) per table."""
    lines = text.splitlines()
    fence = False
    i = 0
    while i < len(lines):
        if lines[i].lstrip().startswith("```"):
            fence = not fence
        if (not fence and lines[i].lstrip().startswith("|") and i + 1 < len(lines)
                and re.fullmatch(r"\s*\|?\s*:?-+:?\s*(\|\s*:?-+:?\s*)*\|?\s*", lines[i + 1])):
            head = cells(lines[i])
            rows = []
            j = i + 2
            while j < len(lines) and lines[j].lstrip().startswith("|"):
                rows.append((j + 1, cells(lines[j])))
                j += 1
            yield i + 1, head, rows
            i = j
            continue
        i += 1


def check_map():
    faults = []
    pages = ["README.md"] + sorted(os.path.relpath(p, ROOT) for p in glob.glob(os.path.join(ROOT, "docs", "*.md")))
    for page in pages:
        for _, head, rows in tables(read(page)):
            for n, row in rows:
                if len(row) != len(head):
                    faults.append(f"{page}:{n}: {len(row)} cells where the header has {len(head)} (an unescaped '|'?)")
    arch = "docs/ARCHITECTURE.md"
    folder_table = [t for t in tables(read(arch)) if t[1] and t[1][0] == "folder"]
    if len(folder_table) != 1:
        return faults + [f"{arch}: no single table whose first column is 'folder'"]
    listed = set()
    for n, row in folder_table[0][2]:
        for c in row:
            if len(c) > CELL_MAX:
                faults.append(f"{arch}:{n}: a cell of {len(c)} characters (at most {CELL_MAX}: the inventory goes in the folder's README.md)")
        for name in re.findall(r"`([^`]+)`", row[0]):
            listed.add(name)
            if not os.path.isdir(os.path.join(ROOT, name)):
                faults.append(f"{arch}:{n}: folder {name} does not exist")
    def holds_sources(d):
        return any(f.endswith((".cpp", ".h")) for f in os.listdir(os.path.join(ROOT, d)))
    wanted = [os.path.relpath(p, ROOT) for p in glob.glob(os.path.join(ROOT, "engine", "*")) + glob.glob(os.path.join(ROOT, "engine", "*", "*")) + glob.glob(os.path.join(ROOT, "gui", "*"))]
    for d in sorted(wanted):
        if os.path.isdir(os.path.join(ROOT, d)) and holds_sources(d) and d not in listed:
            faults.append(f"{arch}: folder {d} has no row in the folder table")
    return faults


def fenced_after(text, mark):
    lines = text.splitlines()
    if mark not in lines:
        return None
    i = lines.index(mark) + 1
    while i < len(lines) and not lines[i].startswith("```"):
        i += 1
    block = []
    for line in lines[i + 1:]:
        if line.startswith("```"):
            return block
        block.append(line)
    return None


def strip_blank(lines):
    while lines and not lines[0].strip():
        lines = lines[1:]
    while lines and not lines[-1].strip():
        lines = lines[:-1]
    return lines


def check_readme():
    faults = []
    text = read("README.md")
    block = fenced_after(text, SESSION_MARK)
    if block is None:
        faults.append(f"README.md: no fenced block after the line {SESSION_MARK}")
    else:
        # The shown session ends where the program's last prompt stands.
        expected = strip_blank(read(SESSION_OUT).splitlines())
        if expected and expected[-1].strip() == ".":
            expected = strip_blank(expected[:-1])
        shown = strip_blank(block)
        if shown != expected:
            for k, (a, b) in enumerate(zip(shown + [""] * len(expected), expected + [""] * len(shown))):
                if a != b:
                    faults.append(f"README.md: the first session differs from {SESSION_OUT} at its line {k + 1}:\n  shown:    {a!r}\n  expected: {b!r}")
                    break
    for name in re.findall(r"-R '\^([^']+)\$'", text):
        name = name.replace("\\.", ".")
        parts = name.split(".")
        if parts[0] == "script" and not os.path.isfile(os.path.join(ROOT, "tests", *parts[:-1], parts[-1] + ".do")):
            faults.append(f"README.md: test {name} does not exist")
    return faults


def git(*args):
    return subprocess.run(["git", "-C", ROOT, *args], capture_output=True, text=True)


def tracked_files():
    r = git("ls-files")
    if r.returncode == 0:
        return r.stdout.split()
    out = []
    for d, _, files in os.walk(ROOT):
        if "/build" in d or "/.git" in d:
            continue
        out += [os.path.relpath(os.path.join(d, f), ROOT) for f in files]
    return out


def check_names():
    """A path or file name in backticks names something that exists: a
    tracked file or folder (by its path from the top, from the page's
    folder, or by the end of its path, since file names are unique in the
    tree), or a file the build makes (named in a CMakeLists.txt or .cmake
    file)."""
    faults = []
    files = tracked_files()
    fileset = set(files)
    dirs = set()
    for f in files:
        d = os.path.dirname(f)
        while d and d not in dirs:
            dirs.add(d)
            d = os.path.dirname(d)
    ends = set()
    for f in files:
        parts = f.split("/")
        for k in range(len(parts)):
            ends.add("/".join(parts[k:]))
    made = set()
    for f in files:
        if f.endswith(("CMakeLists.txt", ".cmake")):
            made.update(re.findall(r"[A-Za-z0-9_.-]+", read(f)))
    pages = ["README.md"] + sorted(f for f in files if (f.startswith("docs/") and f.endswith(".md"))
                                   or (f.endswith("/README.md") and not f.startswith("docs/")))
    for page in pages:
        text = read(page)
        lines = text.splitlines()
        fence = False
        for n, line in enumerate(lines, 1):
            if line.lstrip().startswith("```"):
                fence = not fence
            if fence:
                continue
            for m in re.finditer(r"`([^`]+)`", line):
                s = m.group(1).strip()
                if any(c in s for c in " *<>{}$|…") or "..." in s or "#" in s:
                    continue
                if not (NAME_EXT.search(s) or ("/" in s and NAME_TOP.match(s))):
                    continue
                s = s.rstrip("/")
                rel = os.path.normpath(os.path.join(os.path.dirname(page), s))
                if s in fileset or s in dirs or rel in fileset or rel in dirs or s in ends:
                    continue
                if os.path.basename(s) in made:
                    continue
                faults.append(f"{page}:{n}: `{s}` names no file or folder of the tree")
    return faults


def changed_cpp_lines(base):
    """{path: [(first, last), ...]}: the C++ lines the working tree adds or
    changes since base. A file that was moved or renamed counts only the
    lines its move changed (git diff follows renames), so that a move never
    asks for a whole file to be formatted."""
    d = git("diff", "-M", "-U0", "--no-color", "--diff-filter=AMR", base, "--", "*.cpp", "*.h")
    out, path = {}, None
    for line in d.stdout.splitlines():
        if line.startswith("+++ "):
            path = line[6:] if line.startswith("+++ b/") else None
        elif line.startswith("@@") and path:
            m = re.search(r"\+(\d+)(?:,(\d+))?", line)
            first, n = int(m.group(1)), int(m.group(2) or 1)
            if n > 0:
                out.setdefault(path, []).append((first, first + n - 1))
    return out


def check_habits():
    faults = []
    if git("rev-parse", "--verify", "--quiet", HABITS_BASE + "^{commit}").returncode != 0:
        print(f"check_docs.py habits: commit {HABITS_BASE} is not in this checkout (a shallow clone?); skipped")
        return []
    log = git("log", "--no-merges", "--format=%h %s", f"{HABITS_BASE}..HEAD")
    for line in log.stdout.splitlines():
        h, _, subject = line.partition(" ")
        if len(subject) > SUBJECT_MAX:
            faults.append(f"commit {h}: subject of {len(subject)} characters (at most {SUBJECT_MAX}): {subject}")
    shown = 0
    for path, ranges in sorted(changed_cpp_lines(HABITS_BASE).items()):
        text = read(path)
        args = ["clang-format", "--style=file", "--assume-filename=" + path]
        args += [f"--lines={a}:{b}" for a, b in ranges]
        r = subprocess.run(args, input=text, capture_output=True, text=True, cwd=ROOT)
        if r.returncode != 0:
            faults.append(f"clang-format did not run on {path}: {r.stderr.strip()}")
        elif r.stdout != text:
            faults.append(f"{path}: lines changed since {HABITS_BASE} are not in the house style "
                          f"(format them: clang-format -i {' '.join(args[3:])} {path})")
            if shown < 4:
                shown += 1
                sys.stdout.writelines(difflib.unified_diff(text.splitlines(True), r.stdout.splitlines(True),
                                                           path, path + " (formatted)", n=1))
    return faults


def main():
    checks = {"map": check_map, "readme": check_readme, "names": check_names, "habits": check_habits}
    if len(sys.argv) != 2 or sys.argv[1] not in checks:
        print(__doc__)
        return 2
    faults = checks[sys.argv[1]]()
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
