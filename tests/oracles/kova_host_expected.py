# Writes the expected outputs of the script tests of Kova's command-line and
# saved-results built-ins (tests/script/kova/tv_talvo.do and tv_usb.do) from
# the rules: the echo of each command, a Kova value listed after two blanks,
# and a run-time error as the built-in's line, the <istmt> line and r(code).
# usage: python3 kova_host_expected.py   (writes the .out files beside the do-files)
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from echo_layout import render

here = os.path.dirname(os.path.abspath(__file__))
kova = os.path.join(here, '..', 'script', 'kova')

MESSAGES = {3001: 'incorrect number of arguments', 3202: 'rowvector required',
            3204: 'matrix found where scalar required', 3254: 'nonstring found where string required',
            3300: 'argument out of range', 3598: 'Talvo returned error'}


def err(name, code):
    return ['%24s: %5d  %s' % (name, code, MESSAGES[code]),
            '%24s: %5s  %s' % ('<istmt>', '-', 'function returned error'), 'r(%d);' % code]


def vals(*v):
    return ['  ' + str(x) for x in v]


def write(name, table):
    do = os.path.join(kova, name + '.do')
    with open(do) as f:
        cmds = [l.rstrip('\n') for l in f if l.startswith('kova:')]
    def outputs(cmd, _):
        if cmd.startswith('kova:'):
            return table[cmds.index(cmd)]
        return table.get(cmd, [])
    with open(os.path.join(kova, name + '.out'), 'w') as f:
        f.write(render(do, outputs))


# tv_talvo.do: by the position of each kova: line, then the other commands.
talvo = {
    0: vals(199),
    1: ['unrecognized command:  nosuchcmd'] + err('talvo()', 3598),
    2: ['2'],
    3: vals(0),
    4: vals('a 7 b'),
    5: vals(0, "`z'"),
    6: vals(0, 7),
    7: err('_talvo()', 3300),
    8: vals(0, 'b 7'),
    9: [],
    10: vals(111),
    11: err('talvo()', 3254),
    12: err('talvo()', 3204),
    'display "`v\'"': ['3'],
}
write('tv_talvo', talvo)

rt = vals(20)  # a rebuilt pair copied out again unchanged
usb = [
    vals(0),                          # no results: two empty words
    vals('regress f'),
    vals(0),                          # Probit: not a word of the table
    vals(111, 1),                     # absent: R and S left 1 by 0
    vals(0, 31, 2, 'y'),
    vals(0, 110),
    vals(0, 2),
    vals(610, 459),
    vals(459),                        # 256 in a byte field
    vals(459),                        # a missing value in an int32 field
    vals(111),                        # nothing was written
    vals(0, 11, 2, '.1'),             # (X'X)^-1 packed: 8 + 3 elements
    vals(459),                        # a name of 33 characters
    vals(111),                        # and no object left
    vals(0, 'x|_cons'),
    vals(0, 110),
    vals(111),
    vals(110),
    vals(0),
    vals(11),
    [], vals(0), rt,                  # 2
    [], rt,                           # 3
    [], rt,                           # 4
    [], rt,                           # 5
    [], rt,                           # 6
    [], rt,                           # 7
    [], rt,                           # 8
    vals(459),                        # 8 with 31 elements
    [], rt,                           # 9
    [], rt,                           # 10
    [], rt,                           # 11
    [], rt,                           # 12
    [], rt,                           # 13
    [], rt,                           # 15
    [], rt,                           # 17
    [], rt,                           # full matrix
    [], rt,                           # symmetric
    [], rt,                           # sparse
    vals(459), vals(459), vals(459), vals(459), vals(459), vals(459), vals(459),
    vals(1, 'probit t'),
    vals(0, 1),
    vals(0, 'probit'),
    err('tv_sys_lastest()', 3202),
    err('tv_sys_lastest()', 3001),
    err('tv_sys_putusb()', 3202),
    ['  5'],                          # u10 to u13 and u17; nl was never made
    ['  u15', '  0'],                 # a stripe is a name list, not a record
]
usb = dict(enumerate(usb))
usb['set obs 5'] = ['obs was 0, now 5']
write('tv_usb', usb)
