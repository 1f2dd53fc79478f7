# Reference matches for the regular-expression engine, written to
# tests/data/regex/search.txt (run from the repository root:
# python3 tests/oracles/regex.py). The file is committed, so the unit tests
# need no Python. Patterns are drawn at random from the engine's syntax
# (literals, ".", sets and ranges, groups, alternatives, greedy "*", "+",
# "?", anchors, escaped specials); subjects have up to 245 characters.
# Patterns that Python rejects are not written; patterns the engine rejects
# are skipped by the test. A repeated group holds no repetition itself, so
# that no search takes exponential time. Each case is three lines:
#   P <pattern>
#   S <subject>
#   R <0|1> then, for a match, ten fields "start:end" or "-" for groups 0-9
import random
import re

random.seed(20261217)
ALPHA = "abc"
SUBJ = "abcx-"


def atom(depth, groups):
    r = random.random()
    if r < 0.40:
        return random.choice(ALPHA)
    if r < 0.50:
        return "."
    if r < 0.62:
        body = "".join(random.sample("abcx", random.randint(1, 3)))
        if random.random() < 0.3:
            body = "a-c" if random.random() < 0.5 else "b-x"
        return "[" + ("^" if random.random() < 0.3 else "") + body + "]"
    if r < 0.67:
        return "\\" + random.choice(".*+?()[|$^")
    if depth < 3 and groups[0] < 9:
        groups[0] += 1
        return "(" + alternation(depth + 1, groups) + ")"
    return random.choice(ALPHA)


def piece(depth, groups):
    a = atom(depth, groups)
    if a.startswith("(") and any(c in a for c in "*+?"):
        return a  # no nested repetition: its search time explodes
    q = random.random()
    if q < 0.2:
        return a + "*"
    if q < 0.32:
        return a + "+"
    if q < 0.42:
        return a + "?"
    return a


def branch(depth, groups):
    out = "".join(piece(depth, groups) for _ in range(random.randint(1, 4)))
    if depth == 0 and random.random() < 0.15:
        out = "^" + out
    if depth == 0 and random.random() < 0.15:
        out = out + "$"
    return out


def alternation(depth, groups):
    parts = [branch(depth, groups)]
    while random.random() < 0.25 and len(parts) < 3:
        parts.append(branch(depth, groups))
    return "|".join(parts)


def subject():
    n = random.choice([0, 1, 2, 5, 10, 30, 80, 245])
    n = random.randint(0, n)
    return "".join(random.choice(SUBJ) for _ in range(n))


def main():
    cases = []
    while len(cases) < 3000:
        pat = alternation(0, [0])
        try:
            rx = re.compile(pat)
        except re.error:
            continue
        for _ in range(3):
            s = subject()
            m = rx.search(s)
            if m is None:
                cases.append((pat, s, "0"))
                continue
            spans = []
            for k in range(10):
                if k <= rx.groups and m.start(k) >= 0:
                    spans.append("%d:%d" % m.span(k))
                else:
                    spans.append("-")
            cases.append((pat, s, "1 " + " ".join(spans)))
    with open("tests/data/regex/search.txt", "w") as f:
        for pat, s, r in cases:
            f.write("P %s\nS %s\nR %s\n" % (pat, s, r))


main()
