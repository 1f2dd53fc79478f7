# The layout of the coefficient table of a maximum-likelihood fit, shared by
# the writers of expected outputs: values %9.0g (seven digits, the leading 0
# dropped), z %8.2f, p %8.3f, normal 95% intervals; the header's statistics
# %10.0g, chi2 %11.2f, probabilities and pseudo R2 %11.4f.
import math

Z975 = 1.959963984540054

def g(x, digits=7, width=9):
    """%W.0g: `digits` significant places after any integer digits."""
    if x == 0:
        return '0'.rjust(width)
    intd = len(str(int(abs(x)))) if abs(x) >= 1 else 0
    s = '%.*f' % (max(digits - intd, 0), x)
    if '.' in s:
        s = s.rstrip('0').rstrip('.')
    s = s.replace('0.', '.', 1) if s.lstrip('-').startswith('0.') else s
    return s.rjust(width)

def normp(z):  # two-sided
    return math.erfc(abs(z) / math.sqrt(2))

def chi2p(x, df):  # upper tail, df 1, 2 or an even df
    if df == 1:
        return math.erfc(math.sqrt(x / 2))
    t = sum((x / 2) ** i / math.factorial(i) for i in range(df // 2))
    return math.exp(-x / 2) * t

def row(stub, b, se, eform=False):
    if se == 0:
        return '%12s |  (dropped)' % stub
    z = b / se
    lo, hi = b - Z975 * se, b + Z975 * se
    if eform:
        b, se, lo, hi = math.exp(b), math.exp(b) * se, math.exp(lo), math.exp(hi)
    return '%12s |  ' % stub + g(b) + '  ' + g(se) + '%9.2f' % z + '%8.3f' % normp(z) + '    ' + g(lo) + '   ' + g(hi)

def header(title, N, df, ll, ll0):
    chi2 = 2 * (ll - ll0)
    llg = g(ll, 8, 10).strip()
    return ['', title.ljust(50) + 'Number of obs   =' + '%11d' % N,
            ' ' * 50 + ('LR chi2(%d)' % df).ljust(16) + '=' + '%11.2f' % chi2,
            ' ' * 50 + 'Prob > chi2     =' + '%11.4f' % chi2p(chi2, df),
            ('Log likelihood = ' + llg).ljust(50) + 'Pseudo R2       =' + '%11.4f' % (1 - ll / ll0), '']

def table(depvar, eqs, eform=False):
    """eqs: [(equation, [(name, b, se)])]."""
    line = '-' * 78
    out = [line, '%12s |' % depvar + ('        RRR' if eform else '      Coef.') +
           '   Std. Err.      z    P>|z|     [95% Conf. Interval]', '-' * 13 + '+' + '-' * 64]
    for eq, rows in eqs:
        out.append(eq.ljust(13) + '|')
        out += [row(n, b, se, eform) for n, b, se in rows]
    return out + [line]
