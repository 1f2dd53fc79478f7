# Writes tests/script/est/clogit_lf.out, the expected output of clogit_lf.do,
# from the echo layout and the evaluator's notes and refusals; the notes'
# counts come from the data (the committed fixture, the small input):
#   python3 tests/oracles/clogit_lf_expected.py > tests/script/est/clogit_lf.out
# Notes: "multiple positive outcomes within groups encountered." when a group
# has more than one positive (a dropped all-positive group of two or more
# counts); then for the groups with all outcomes positive or all 0, "1 group
# (" or "%d groups (" (each group counted by its frequency weight under
# fweights), the dropped observations (the frequency-weight total under
# fweights) and " obs) dropped because of all positive or", and
# "      all negative outcomes." on the next line.
import csv, os, sys
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import echo_layout
root = os.path.dirname(os.path.dirname(here))

def notes(rows):
    """rows: (group, outcome, weight)."""
    groups = {}
    for g, y, w in rows:
        groups.setdefault(g, []).append((y, w))
    out = []
    if any(sum(y != 0 for y, _ in v) > 1 for v in groups.values()):
        out.append('note: multiple positive outcomes within groups encountered.')
    dropped = [v for v in groups.values() if len({y != 0 for y, _ in v}) == 1]
    if dropped:
        n = sum(v[0][1] for v in dropped)
        out.append('note: ' + ('1 group (' if n == 1 else '%d groups (' % n) +
                   '%d obs) dropped because of all positive or' % sum(w for v in dropped for _, w in v))
        out.append('      all negative outcomes.')
    return out

with open(os.path.join(root, 'tests/data/clogit_lf/fixture.csv')) as h:
    FIXTURE = [(int(r['g']), float(r['y']), 1) for r in csv.DictReader(h)]
# the input of the notes section: g, y
SMALL = [(1, 1), (1, 0), (2, 1), (2, 0), (2, 1), (3, 1), (3, 1), (3, 1), (4, 0), (4, 0)]

REFUSE = {'_clogit_lf y x, group(g)': ('invalid beta()', 198),
          '_clogit_lf y x, group(g) beta(b2)': ('dimension of beta incorrect', 503),
          '_clogit_lf y x [fw=w], group(g) beta(b)':
              ('weights must be the same for all observations in a group', 407),
          '_clogit_lf y x if g > 2, group(g) beta(b)': ('outcome does not vary in any group', 2000),
          '_clogit_lf y, group(g) beta(b)': ('option beta() not allowed', 198),
          '_clogit_lf y x, beta(b)': ('group() required', 100)}
refused = echo_layout.Refusals(REFUSE)

def outputs(cmd, k):
    if cmd == '_clogit_lf y x1 x2 x3, group(g) beta(b) lnf(ll) grad(G) h(H) score(s)':
        return notes(FIXTURE)
    if cmd == '_clogit_lf y x, group(g) beta(b) lnf(ll)':
        return notes([(g, y, 1) for g, y in SMALL])
    if cmd == '_clogit_lf y x if g != 4, group(g) beta(b) lnf(ll)':
        return notes([(g, y, 1) for g, y in SMALL if g != 4])
    if cmd == '_clogit_lf y [fw=g], group(g) lnf(ll)':
        return notes([(g, y, g) for g, y in SMALL])
    if cmd == 'input g y double x':
        return echo_layout.input_header(['g', 'y', 'x'], doubles=['x'])
    if refused(cmd) is not None:
        return refused.lines
    return []

sys.stdout.write(echo_layout.render(os.path.join(root, 'tests/script/est/clogit_lf.do'), outputs))
