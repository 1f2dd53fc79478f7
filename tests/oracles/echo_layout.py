# The echo of a do-file fed to the console, shared by the writers of expected
# outputs that print more than the commands: each command after an empty
# line as ". command"; the lines of a program definition or of a braced
# block as "%3d." and the line, numbered from 1 in a program and from 2 in a
# block (its opening line is the command); the text after the prefix goes
# 77 characters to a line, the rest after "> " on the next lines (an empty
# "> " after a text of exactly 77). The rows of input follow its header
# (the command's own output) numbered from 1, "end" included.
import re

def wrap(prefix, text):
    out = [prefix + text[:77]]
    full = len(text) >= 77
    text = text[77:]
    while full:
        out.append('> ' + text[:77])
        full = len(text) >= 77
        text = text[77:]
    return out

def numbered(lines, i, n, braces=False):
    """The lines from i numbered from n, up to "end" or, with braces, up to
    the brace that closes the block; returns the next index and the echo."""
    echo, depth = [], 1
    while True:
        body = lines[i]
        i += 1
        echo += wrap('%3d. ' % n, body)
        n += 1
        if braces:
            depth += body.count('{') - body.count('}')
            if not depth:
                return i, echo
        elif body.strip() == 'end':
            return i, echo

def commands(lines):
    """Yields (command, echoed lines, lines echoed after its output) for the
    top-level commands of a do-file."""
    i = 0
    while i < len(lines):
        line = lines[i]
        echo = wrap('. ', line)
        i += 1
        tail = []
        if re.match(r'input\b', line):
            i, tail = numbered(lines, i, 1)
        elif re.match(r'program\s+define\b', line):
            i, body = numbered(lines, i, 1)
            echo += body
        elif line.rstrip().endswith('{'):
            i, body = numbered(lines, i, 2, braces=True)
            echo += body
        yield line, echo, tail

def render(dofile, outputs):
    """The expected output: the echo, and after a command the lines that
    outputs(command, occurrence) gives (an empty list when it prints nothing)."""
    seen = {}
    out = []
    with open(dofile) as f:
        lines = f.read().split('\n')
    if lines and lines[-1] == '':
        lines.pop()
    for cmd, echo, tail in commands(lines):
        seen[cmd] = seen.get(cmd, 0) + 1
        out += [''] + echo + outputs(cmd, seen[cmd]) + tail
    out += ['', '. ']
    return '\n'.join(out)

def input_header(names, doubles=()):
    """input's header: an empty line, then the names right-aligned in their
    display widths (11 for a float, 12 for a double) after two blanks."""
    return ['', '  ' + ''.join(n.rjust(12 if n in doubles else 11) for n in names)]

class Refusals:
    """The output of `capture [noisily] command` and of the `di _rc` after
    it: table maps a command to (message, or a list of lines, return code);
    a quiet capture shows no message. A call keeps the lines in .lines."""
    def __init__(self, table):
        self.table, self.rc = table, None

    def __call__(self, cmd):
        """The lines for cmd, or None when cmd is neither."""
        self.lines = None
        words = cmd.split(' ', 2)
        if cmd == 'di _rc':
            self.lines = [str(self.rc)]
        elif words[0] == 'capture':
            noisy = words[1] == 'noisily'
            text, self.rc = self.table[words[2] if noisy else cmd.split(' ', 1)[1]]
            self.lines = ([text] if isinstance(text, str) else list(text)) if noisy else []
        return self.lines
