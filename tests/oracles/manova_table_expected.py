# Writes tests/script/stats/manova_table.out, the expected output of
# manova_table.do, from the layout rules of the manova table and of the
# displays of manovatest, and the values of R (tests/oracles/manova_small.R)
# on fixtures/manova_small.csv:
#   python3 tests/oracles/manova_table_expected.py > tests/script/stats/manova_table.out
# Stubs %24s; letter; statistic %8.4f; df %6d on the first line; df1 and
# df2 %7.1f; F %8.2f; p %7.4f; then e (exact), a (approximate) or u (upper
# bound): Wilks' F is exact when p <= 2 or the hypothesis has at most 2 df;
# Pillai's and Lawley's when Wilks' is and their df equal Wilks'; Roy's when
# the hypothesis has 1 df or there is one dependent variable.
P = 2  # dependent variables

def rule(w, tee='+'):
    return ' ' * (25 - w) + '-' * w + tee + '-' * 50

OPEN = ' ' * 25 + '|' + '-' * 50

def legend(w):
    return ['', ' ' * 27 + "W = Wilks' lambda" + ' ' * 6 + 'L = Lawley-Hotelling trace',
            ' ' * 27 + "P = Pillai's trace" + ' ' * 5 + "R = Roy's largest root", '',
            ' ' * 18 + 'Source |  Statistic     df   F(df1,    df2) =   F   Prob>F', rule(w)]

def head(N, w):
    return ['', ' ' * 27 + 'Number of obs =' + '%8d' % N] + legend(w)

# manovatest: the legend, the tested source, an open rule, the residual or
# error-term line and the closing rule; the stub width is 1 + the longest
# label (at least 10), "manovatest" in the constraint form.
def mtest(stub, df, vals, den, dfden, w=10):
    return legend(w + 1) + stats(stub, df, vals) + [OPEN] + dfline(den, dfden) + [rule(w + 1, '-')] + FOOT

# A listed row: one blank, "(i)", three blanks, the combination.
def listed(title, rows):
    return ['', ' ' + title] + [' (%d)   ' % (i + 1) + r for i, r in enumerate(rows)]

def stats(stub, df, vals):
    out = []
    wilks = vals[0][2:4]
    for i, (letter, v) in enumerate(zip('WPLR', vals)):
        stat, F, d1, d2, p = v
        if i == 0:
            ex = P <= 2 or df <= 2
        elif i < 3:
            ex = (P <= 2 or df <= 2) and (d1, d2) == wilks
        else:
            ex = df == 1 or P == 1
        flag = 'e' if ex else ('u' if i == 3 else 'a')
        s = '%24s | ' % (stub if i == 0 else '') + letter + ' ' + '%8.4f' % stat
        s += (' %6d ' % df) if i == 0 else ' ' * 8
        s += '%7.1f' % d1 + ' ' + '%7.1f' % d2 + ' ' + '%8.2f' % F + '%7.4f' % p + ' ' + flag
        out.append(s)
    return out

def dfline(stub, df):
    return ['%24s | ' % stub + ' ' * 10 + ' %6d' % df]

FOOT = [' ' * 25 + '  e = exact, a = approximate, u = upper bound on F']

# R's values: (statistic, F, df1, df2, p) for Wilks, Pillai, Lawley, Roy.
MODEL = [(0.01690540246, 6.691078479, 10, 10, 0.002967063169), (1.647276958, 5.604205318, 10, 12, 0.003293731491),
         (18.86451613, 7.545806452, 10, 8, 0.004302701364), (16.48061391, 19.77673669, 5, 6, 0.001150413186)]
A = [(0.1869722557, 10.87096774, 2, 5, 0.01511621008), (0.8130277443, 10.87096774, 2, 5, 0.01511621008),
     (4.348387097, 10.87096774, 2, 5, 0.01511621008), (4.348387097, 10.87096774, 2, 5, 0.01511621008)]
B = [(0.04616186434, 9.135856013, 4, 10, 0.002255170285), (1.293574566, 5.49346543, 4, 12, 0.009477683685),
     (13.30322581, 13.30322581, 4, 8, 0.001306164478), (12.7248556, 38.17456679, 2, 6, 0.000386791257)]
AB = [(0.4154567791, 1.378618671, 4, 10, 0.3089742418), (0.6651775743, 1.49497992, 4, 12, 0.2647494464),
      (1.212903226, 1.212903226, 4, 8, 0.3768860602), (1.023221978, 3.069665934, 2, 6, 0.1207450673)]
ONE_A = [(0.5089919775, 4.341003786, 2, 9, 0.04788496977), (0.4910080225, 4.341003786, 2, 9, 0.04788496977),
         (0.9646675079, 4.341003786, 2, 9, 0.04788496977), (0.9646675079, 4.341003786, 2, 9, 0.04788496977)]
CON_B = [(0.07064853419, 52.61830137, 2, 8, 2.4912231e-05), (0.9293514658, 52.61830137, 2, 8, 2.4912231e-05),
         (13.15457534, 52.61830137, 2, 8, 2.4912231e-05), (13.15457534, 52.61830137, 2, 8, 2.4912231e-05)]
NEST_A = [(0.3714124108, 2.538637257, 2, 3, 0.2263521466), (0.6285875892, 2.538637257, 2, 3, 0.2263521466),
          (1.692424838, 2.538637257, 2, 3, 0.2263521466), (1.692424838, 2.538637257, 2, 3, 0.2263521466)]

out = []
E = lambda c: out.extend(['', '. ' + c])
E('* The manova table: the model block before several terms, one term')
E('* alone, a term tested against a nested error term; the displays of')
E('* manovatest.')
E('quietly insheet using fixtures/manova_small.csv, clear')
E('manova y1 y2 = a b a*b')
w = 11
out += head(12, w) + stats('Model', 5, MODEL) + [OPEN] + dfline('Residual', 6) + [rule(w)]
for stub, df, v in (('a', 1, A), ('b', 2, B), ('a*b', 2, AB)):
    out += stats(stub, df, v) + [OPEN]
out += dfline('Residual', 6) + [rule(w)] + dfline('Total', 11) + [rule(w, '-')] + FOOT
E('manova y1 y2 = a')
out += head(12, w) + stats('a', 1, ONE_A) + [OPEN] + dfline('Residual', 10) + [rule(w)] + dfline('Total', 11) + [rule(w, '-')] + FOOT
E('manova y1 y2 = a / b|a')
out += head(12, w) + stats('Model', 5, MODEL) + [OPEN] + dfline('Residual', 6) + [rule(w)]
out += stats('a', 1, NEST_A) + [OPEN] + dfline('b|a', 4) + [rule(w)]
out += dfline('Residual', 6) + [rule(w)] + dfline('Total', 11) + [rule(w, '-')] + FOOT
E('display e(term_1) " " e(errorterm_1) " " e(df_2) " " e(cmd)')
out += ['a b|a 4 manova']
# manovatest: constraints (a repeated row is dropped), a constraint with a
# coefficient other than 1 and -1, a transformation, terms.
E('quietly manova y1 y2 = a')
E('matrix C = (0,1,-1\\0,1,-1)')
E('manovatest, test(C)')
out += listed('Test constraints', [' a[1] - a[2] = 0'] * 2) + [' Constraint 2 dropped']
out += mtest('manovatest', 1, ONE_A, 'Residual', 10)
E('display r(df) " " r(df_r)')
out += ['1 10']
E('quietly manova y1 y2 = b, noconstant')
E('matrix C = (1,-1,2.5)')
E('manovatest, test(C)')
out += listed('Test constraint', [' b[1] - b[2] + 2.5 b[3] = 0']) + mtest('manovatest', 1, CON_B, 'Residual', 9)
E('quietly manova y1 y2 = a b a*b')
E('matrix T = (1,-1\\1,1)')
E('manovatest a, ytransform(T)')
out += listed('Transformations of the dependent variables', [' y1 - y2', ' y1 + y2']) + mtest('a', 1, A, 'Residual', 6)
E('manovatest b*a')
out += mtest('a*b', 2, AB, 'Residual', 6)
# e(b), e(V), the dropped columns and the r() results of manovatest.
E('* The stacked coefficients: two equations of the twelve design columns;')
E('* the columns dropped as collinear (a[2], b[3] and four cells of a*b) are')
E('* zero in the inverse, in B and in every block of the variance, and leave')
E('* six used columns (df_m 5).')
E('quietly manova y1 y2 = a b a*b')
E('matrix b = e(b)')
E('matrix V = e(V)')
E('matrix G = e(xpxinv)')
E('matrix B = e(B)')
E('matrix E = e(E)')
E('display colsof(b) " " rowsof(V) " " colsof(V) " " e(df_m)')
out += ['24 24 24 5']
E('local names : colfullnames e(b)')
E('tokenize "`names\'"')
E('display "`1\' `12\' `13\' `24\'"')
out += ['y1:c1 y1:c12 y2:c1 y2:c12']
E('display G[3,3] " " B[3,1] " " B[3,2] " " V[3,3] " " V[15,15] " " V[3,15]')
out += ['0 0 0 0 0 0']
E('assert reldif(V[14,17], E[2,2] / 6 * G[2,5]) < 1e-14')
E('assert reldif(V[4,17], E[1,2] / 6 * G[4,5]) < 1e-14')
E('quietly manovatest a')
E('assert mreldif(r(stat), e(stat_1)) < 1e-12')
E('assert mreldif(r(H), e(H_1)) < 1e-12')
E('assert mreldif(r(E), e(E)) < 1e-12')
E('assert mreldif(r(aux), e(aux_1)) < 1e-12')
E('assert mreldif(r(eigvals), e(eigvals_1)) < 1e-12')
E('display r(df) " " r(df_r)')
out += ['1 6']
# The level report: a header, a rule, per categorical variable a line of
# "%2d" levels and their values (each pair 15 wide, the name 13 wide after two
# blanks; later variables after an empty line), and manova's closing rule.
E('* The factor-level report of manova ends with a rule.')
E('manova y1 y2 = a b, detail nomanova')
pair = lambda l, v: '%2d ' % l + v + ' ' * (12 - len(v))
out += ['', '  Factor        Value          Value          Value          Value', '  ' + '-' * 72,
        '  a' + ' ' * 12 + pair(1, '1') + pair(2, '2'), '',
        '  b' + ' ' * 12 + pair(1, '1') + pair(2, '2') + pair(3, '3'), '  ' + '-' * 72]
E('')
import sys; sys.stdout.write('\n'.join(out))
