# Writes tests/script/stats/anova_table.out, the expected output of
# anova_table.do, from the layout rules of the anova table and the values of
# R (aov, anova(), car::Anova(type = 3)) on fixtures/anova_small.csv:
#   python3 tests/oracles/anova_table_expected.py > tests/script/stats/anova_table.out
import os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from anova_layout import g, row, rule, bar, head, top
fit = lambda: top(9, 53/60, '1.52753', 1 - (7/3)/(60/8)) + head(1, 11)
MODEL = lambda: [row('Model', 53, 5, 10.6, 4.54, 0.1214), bar]
TAIL = lambda: [row('Residual', 7, 3, 2.33333333), rule(11), row('Total', 60, 8, 7.5)]
out = []
E = lambda c: out.extend(['', '. ' + c])
E('* The anova table: partial and sequential sums of squares, replay in the')
E('* other kind, a term tested against a nested error term, the term test,')
E('* the factor-level report.')
E('quietly insheet using fixtures/anova_small.csv, clear')
E('anova y a b a*b')
out += fit()
out += MODEL() + [row('a', 33.4444444, 2, 16.7222222, 7.17, 0.0720),
                 row('b', 5.55555556, 1, 5.55555556, 2.38, 0.2205),
                 row('a*b', 4.77777778, 2, 2.38888889, 1.02, 0.4582), bar] + TAIL()
E('anova, sequential')
out += top(9, 53/60, '1.52753', 1 - (7/3)/(60/8)) + head(2, 11)
out += MODEL() + [row('a', 42.6666667, 2, 21.3333333, 9.14, 0.0529),
                 row('b', 5.55555556, 1, 5.55555556, 2.38, 0.2205),
                 row('a*b', 4.77777778, 2, 2.38888889, 1.02, 0.4582), bar] + TAIL()
E('display e(sstype) " " e(term_3) " " e(cmd)')
out += ['partial a*b anova']
E('test a*b')
out += head(1, 11) + [row('a*b', 4.77777778, 2, 2.38888889, 1.02, 0.4582), row('Residual', 7, 3, 2.33333333)]
E('assert reldif(r(ss), 43/9) < 1e-9 & r(df) == 2 & r(rss) == 7 & r(df_r) == 3')
E('anova y a / b|a /')
out += fit()
out += MODEL() + [row('a', 33.4444444, 2, 16.7222222, 4.85, 0.1147),
                 row('b|a', 10.3333333, 3, 3.44444444), rule(11),
                 row('b|a', 10.3333333, 3, 3.44444444, 1.48, 0.3783), bar] + TAIL()
E('display e(errorterm_1) " " e(dfdenom_1)')
out += ['b|a 3']
E('anova y a / b|a')
out += fit()
out += MODEL() + [row('a', 33.4444444, 2, 16.7222222, 4.85, 0.1147),
                 row('b|a', 10.3333333, 3, 3.44444444), rule(11), bar] + TAIL()
E('test a / b|a')
out += head(1, 11) + [row('a', 33.4444444, 2, 16.7222222, 4.85, 0.1147), row('b|a', 10.3333333, 3, 3.44444444)]
E('assert reldif(r(F), (301/9/2)/(31/3/3)) < 1e-9 & r(df_r) == 3')
E('quietly insheet using fixtures/anova_levels.csv, clear')
def pair(l, v): return '%2d ' % l + v + ' ' * (12 - len(v))
hdr = ['', '  Factor        Value          Value          Value          Value', '  ' + '-' * 72]
E('anova y a b, detail noanova')
out += hdr + ['  a' + ' ' * 12 + pair(1, '0') + pair(2, '1'), '',
              '  b' + ' ' * 12 + pair(2, '2') + pair(5, '5') + pair(9, '9')]
E('anova y c, detail noanova')
out += hdr + ['  c' + ' ' * 12 + ''.join(pair(i, str(i)) for i in range(1, 5)), ' ' * 15 + pair(5, '5')]
E('')
import sys; sys.stdout.write('\n'.join(out))
