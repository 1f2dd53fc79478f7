# Writes tests/script/est/mlogit.out, the expected output of mlogit.do, from
# the echo and coefficient-table layouts, the messages of the command and the
# values of R (tests/oracles/mlogit.R, mlogit_small.R and mlogit_fresh.R, whose
# few values the do-file holds itself):
#   python3 tests/oracles/mlogit_expected.py > tests/script/est/mlogit.out
import csv, math, os, sys
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import echo_layout, coef_layout as C
root = os.path.dirname(os.path.dirname(here))
R = {}
for f in ('ref.csv', 'small.csv'):
    with open(os.path.join(root, 'tests/data/mlogit', f)) as h:
        R.update({r['name']: float(r['value']) for r in csv.DictReader(h)})

# Under constraints e(ll_0) is the log likelihood at the starting values
# (the constant-only estimates) after the constraints are applied: with
# [2]_cons = 0 and [2]x1 = [3]x1, outcome 2 gets the base's predictor 0 and
# outcomes 3 and 4 keep ln(n_l / n_1).
def ll0_c12():
    n = {}
    with open(os.path.join(root, 'tests/data/mlogit/fixture.csv')) as h:
        for r in csv.DictReader(h):
            n[int(r['y'])] = n.get(int(r['y']), 0) + 1
    e = {1: 1.0, 2: 1.0, 3: n[3] / n[1], 4: n[4] / n[1]}
    return sum(n[o] * math.log(e[o] / sum(e.values())) for o in n)

def eqs(p, names, outs):
    k = len(names)
    return [(str(o), [(n, R['%s_b%d' % (p, q * k + i + 1)], R['%s_se%d' % (p, q * k + i + 1)])
                      for i, n in enumerate(names)]) for q, o in enumerate(outs)]

def fit(p, N, df, names, outs, base, ll0, cns=(), eform=False):
    h = C.header('Multinomial logistic regression', N, df, R[p + '_ll'], ll0)
    if cns:
        h += [' (%2d)  ' % (i + 1) + c for i, c in enumerate(cns)]
    return h + C.table('y', eqs(p, names, outs), eform) + ['(y==%d is the base outcome)' % base]

REFUSE = {'_mlogit y x1 x2, constraints(1 3)': ('redundant or inconsistent constraints', 412),
          '_mlogit y x1 x2, constraints(2 4 5)': ('redundant or inconsistent constraints', 412),
          '_mlogit y x, baseoutcome(9)': ('basecategory not found', 111),
          '_mlogit y51 x': ('too many categories', 149),
          '_mlogit one x': ('too few categories', 148),
          '_mlogit': ('last estimates not found', 301),
          # refused in the first by-group, after its header
          'by y: _mlogit y51 x, score(s*)':
              (['', '-' * 79, '-> y = 1', 'option score may not be combined with by', ''], 190)}
refused = echo_layout.Refusals(REFUSE)

def outputs(cmd, k):
    if cmd == '_mlogit y x1 x2, constraints(1 2) nolog':
        # 9 coefficients less 2 constraints less the 3 constants
        return fit('c12', 600, 9 - 2 - 3, ['x1', 'x2', '_cons'], [2, 3, 4], 1, ll0_c12(),
                   ['[2]_cons = 0', '[2]x1 - [3]x1 = 0'])
    if cmd == '_mlogit y x, nolog':
        return fit('s3', 12, 2, ['x', '_cons'], [1, 3], 2, R['s3_ll0'])
    if cmd == '_mlogit y x if y != 2 & _n != 11, nolog rrr':
        return fit('s2', 6, 1, ['x', '_cons'], [3], 1, R['s2_ll0'], eform=True)
    if refused(cmd) is not None:
        return refused.lines
    if cmd == 'input y x':
        return echo_layout.input_header(['y', 'x'])
    if cmd == 'set obs 60':
        return ['obs was 12, now 60']
    if cmd == 'set obs 20':
        return ['obs was 0, now 20']
    if cmd.startswith('replace '):
        return ['(48 real changes made)']
    return []

sys.stdout.write(echo_layout.render(os.path.join(root, 'tests/script/est/mlogit.do'), outputs))
