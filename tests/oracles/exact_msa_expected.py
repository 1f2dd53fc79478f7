# Writes tests/script/est/exact_msa.out, the expected output of exact_msa.do,
# from the echo layout, the command's log, notes and refusals, and R's
# enumeration (tests/oracles/exact_msa.R, tests/data/exact/space.csv):
#   python3 tests/oracles/exact_msa_expected.py > tests/script/est/exact_msa.out
# The log: an empty line (logistic), "Enumerating sample-space combinations:",
# then per observation "observation %d:", column 18, "enumerations = %10d"
# with the nodes of the stage (the distinct partial statistics). The memory
# report is a paragraph filled to 79 columns.
import csv, itertools, os, sys, textwrap
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import echo_layout
root = os.path.dirname(os.path.dirname(here))

with open(os.path.join(root, 'tests/data/exact/space.csv')) as h:
    VECTORS = {}
    for r in csv.DictReader(h):
        VECTORS[int(r['case'])] = VECTORS.get(int(r['case']), 0) + 1

def log(x):
    """Logistic, one covariate, weights 1, no conditioning."""
    out = ['', 'Enumerating sample-space combinations:']
    for k in range(1, len(x) + 1):
        nodes = {sum(y * v for y, v in zip(ys, x)) for ys in itertools.product((0, 1), repeat=k)}
        out.append(('observation %d:' % k).ljust(17) + 'enumerations = %10d' % len(nodes))
    return out

MEM = 10485760
REFUSE = {'_exact_msa y x, eps(nosuch)': (['f() required'], 198),
          '_exact_msa y x, f(f) eps(e1)': (['invalid epsilon'], 198),
          '_exact_msa y x, f(x)': ([], 198),
          '_exact_msa y x, f(1f)': (['1f invalid name'], 198),
          '_exact_msa y x, f(f) condvars(y)': ([], 111),
          '_exact_msa y x, f(f)': (['depvar has missing values'], 416),
          '_exact_msa y x1-x10, f(f) nolog':
              (textwrap.wrap('exceeded memory limit of %.1fM bytes; use the memory() option to '
                             'increase the memory limit' % (MEM / 2 ** 20), 79), 499)}
refused = echo_layout.Refusals(REFUSE)

def outputs(cmd, k):
    if cmd.startswith('chkspace '):
        c = int(cmd.split()[1])
        return ['case %d: %d vectors' % (c, VECTORS[c])]
    if cmd.startswith('input '):
        return echo_layout.input_header(cmd.split()[1:])
    if cmd == '_exact_msa y x, f(f)':
        return log([1, 2, 4])
    if refused(cmd) is not None:
        return refused.lines
    if cmd == 'replace y = . in 2':
        return ['(1 real change made, 1 to missing)']
    if cmd == 'replace y = 0 in 2':
        return ['(1 real change made)']
    if cmd.startswith('_exact_msa y x, f(f) hashsize(3) blocksize(1024)'):
        # the smallest table size, and a block size that is a power of 2
        return ['note: hash table is set to size 7001', 'note: memory block size 1024']
    if cmd == 'set obs 17':
        return ['obs was 0, now 17']
    return []

sys.stdout.write(echo_layout.render(os.path.join(root, 'tests/script/est/exact_msa.do'), outputs))
