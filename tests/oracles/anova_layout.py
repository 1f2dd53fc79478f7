# The layout of the anova table, shared by the writers of expected outputs
# (anova_table_expected.py, anova_rep_table_expected.py):
# stubs %24s, SS %11.0g, df %6d, MS %11.0g, F %8.2f, p %7.4f.
def g(x):  # %11.0g for the values used here
    s = ('%.9g' % x)
    if '.' in s:
        s = s[:10] if x >= 1 else s
    if s.startswith('0.'):
        s = s[1:]
    return s.rjust(11)
def row(stub, ss, df, ms=None, F=None, p=None):
    s = '%24s | ' % stub + g(ss) + '%6d' % df
    if df:
        s += ' ' + g(ms) + '   '
        if F is not None:
            s += '%8.2f' % F + '    ' + '%7.4f' % p
    return s
rule = lambda w: ' ' * (25 - w) + '-' * w + '+' + '-' * 52
bar = ' ' * 25 + '|'
def head(kind, w):
    h = ' ' * 18 + 'Source |' + ('  Partial SS    ' if kind == 1 else '    Seq. SS     ') + 'df       MS           F     Prob > F'
    return ['', h, rule(w)]
def top(N, r2, rmse, r2a):
    return ['', ' ' * 27 + 'Number of obs =' + '%8d' % N + '     R-squared     =' + '%8.4f' % r2,
            ' ' * 27 + 'Root MSE      =' + rmse.rjust(8) + '     Adj R-squared =' + '%8.4f' % r2a]
