# Writes tests/script/stats/anova_rep_table.out, the expected output of
# anova_rep_table.do, from the layout rules of the anova table and the
# repeated-measures tables, with the values of R: the anova tables from
# lm() and car::Anova(type = 3) on fixtures/anova_rep.csv, the epsilons
# and p-values from fixtures/anova_rep_expected.csv (tests/oracles/anova_rep.R).
#   python3 tests/oracles/anova_rep_table_expected.py > tests/script/stats/anova_rep_table.out
import csv, os, sys
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
from anova_layout import row, rule, bar, head, top
ref = {}
with open(os.path.join(here, '..', 'script', 'stats', 'fixtures', 'anova_rep_expected.csv')) as f:
    for r in csv.DictReader(f):
        ref[r['case'] + '_' + r['stat']] = float(r['value'])
MISS = None
def eps(label, e):
    return ' ' * 42 + label + ('   .' if e is MISS else '%7.4f' % e)
def bse(term, levels, df, subv, pooled=None):
    out = ['', '', 'Between-subjects error term:  ' + term,
           ' ' * 21 + 'Levels:  ' + '%d' % levels + ' ' * (10 - len('%d' % levels)) + '(%d df)' % df,
           ' ' * 5 + 'Lowest b.s.e. variable:  ' + subv]
    if pooled:
        out.append(' ' * 5 + 'Covariance pooled over:  ' + pooled + ' ' * (2 if len(pooled) > 8 else 10 - len(pooled)) +
                   '(for repeated variable)')
    return out
def rephead(var, hf, gg, box, w):
    out = ['', ('Repeated variables: ' if '*' in var else 'Repeated variable: ') + var, eps('Huynh-Feldt epsilon        = ', hf)]
    if hf is not MISS and hf > 1:
        out.append(' ' * 42 + '*Huynh-Feldt epsilon reset to 1.0000')
    out += [eps('Greenhouse-Geisser epsilon = ', gg), eps("Box's conservative epsilon = ", box), '',
            ' ' * 44 + '-' * 12 + ' Prob > F ' + '-' * 12,
            ' ' * 18 + 'Source |     df      F    Regular    H-F      G-G      Box', rule(w)]
    return out
def rrow(stub, df, F=None, ps=()):
    s = '%24s | ' % stub + '%6d' % df
    if F is not None:
        s += ' %8.2f' % F
        for i, p in enumerate(ps):
            s += ('     .' + ('   ' if i < 3 else '')) if p is MISS else '  %7.4f' % p
    return s
def R(case, k):
    return [ref['%s_%s%d' % (case, s, k)] for s in ('p', 'phf', 'pgg', 'pbox')]
out = []
E = lambda c: out.extend(['', '. ' + c])
E('* The repeated-measures tables: the between-subjects block, a table per')
E('* combination of repeated variables, the replay in sequential sums of')
E('* squares, a Huynh-Feldt epsilon above 1 reset for its p-value,')
E('* missing epsilons when no group has two complete subjects, and two')
E('* repeated variables with their error terms.')
E('quietly insheet using fixtures/anova_rep.csv, clear double')
E('preserve')
E('quietly keep if case == "grp"')
grp_terms = [row('group', 24.6567840417, 2, 24.6567840417 / 2, 1.56326111518, 0.261383452359),
             row('subj|group', 70.9769641875, 9, 70.9769641875 / 9), rule(11),
             row('time', 195.4804178958, 3, 195.4804178958 / 3, 80.08762, 1.4712e-13),
             row('group*time', 4.7809317917, 6, 4.7809317917 / 6, 0.97937, 0.45822), bar,
             row('Residual', 21.9674870625, 27, 0.813610631944), rule(11),
             row('Total', 317.862584979, 47, 6.76303372296)]
def grp_table(kind):
    return (top(48, 0.930889987999, '.902004', 0.879697386517) + head(kind, 11) +
            [row('Model', 295.895097917, 20, 14.7947548958, 18.1840727185, 7.59013212452e-11), bar] + grp_terms +
            bse('subj|group', 12, 9, 'subj', 'group') +
            rephead('time', ref['grp_hf1'], ref['grp_gg1'], ref['grp_box1'], 11) +
            [rrow('time', 3, ref['grp_F1'], R('grp', 1)), rrow('group*time', 6, ref['grp_F2'], R('grp', 2)),
             rrow('Residual', 27), rule(11)])
E('anova y group / subj|group time group*time, repeated(time)')
out += grp_table(1)
E('anova, sequential')
out += grp_table(2)
E('restore')
E('quietly keep if case == "one"')
E('anova y subj time, repeated(time)')
out += (top(32, 0.818623750881, '1.12583', 0.732254108444) + head(1, 11) +
        [row('Model', 120.135116563, 10, 12.0135116562, 9.47814217796, 9.3427815943e-06), bar,
         row('subj', 77.3354714688, 7, 77.3354714688 / 7, 8.71634, 4.967e-05),
         row('time', 42.7996450938, 3, 42.7996450938 / 3, 11.25569, 0.00012979), bar,
         row('Residual', 26.6174256563, 21, 1.26749645982), rule(11),
         row('Total', 146.752542219, 31, 4.7339529748)] +
        bse('subj', 8, 7, 'subj') + rephead('time', ref['one_hf1'], ref['one_gg1'], ref['one_box1'], 11) +
        [rrow('time', 3, ref['one_F1'], R('one', 1)), rrow('Residual', 21), rule(11)])
E('anova y subj time if !(subj > 1 & time == 4), repeated(time)')
F = 12.68868
out += (top(25, 0.851526373274, '1.07929', 0.745473782755) + head(1, 11) +
        [row('Model', 93.5313371433, 10, 9.35313371433, 8.02928404774, 0.000301470032523), bar,
         row('subj', 46.4640738333, 7, 46.4640738333 / 7, 5.69822, 0.00284398),
         row('time', 44.3422929167, 3, 44.3422929167 / 3, F, 0.00027919), bar,
         row('Residual', 16.3082874167, 14, 1.16487767262), rule(11),
         row('Total', 109.83962456, 24, 4.57665102333)] +
        bse('subj', 8, 7, 'subj') + rephead('time', MISS, MISS, 1 / 3, 11) +
        [rrow('time', 3, F, [0.000279193012751, MISS, MISS, 0.0181745501994]), rrow('Residual', 14), rule(11)])
E('display e(gg1) " " e(hf1) " " e(box1)')
out += ['. . .33333333']
E('quietly insheet using fixtures/anova_rep.csv, clear double')
E('quietly keep if case == "two"')
E('anova y subj a / subj*a b / subj*b a*b, repeated(a b)')
out += (top(48, 0.945740991876, '1.03126', 0.817844758441) + head(1, 11) +
        [row('Model', 259.516075771, 33, 7.86412350821, 7.39459612276, 0.000134136650719), bar,
         row('subj', 53.42889581, 7, 53.42889581 / 7, 1.12395492879, 0.440723015877),
         row('a', 49.68859519, 1, 49.68859519, 7.31690566152, 0.0304191595724),
         row('subj*a', 47.53651098, 7, 47.53651098 / 7), rule(11),
         row('b', 28.97420129, 2, 28.97420129 / 2, 5.89509555887, 0.0138903863794),
         row('subj*b', 34.40477038, 14, 34.40477038 / 14), rule(11),
         row('a*b', 45.48310212, 2, 45.48310212 / 2, 21.38377, 5.5488e-05), bar,
         row('Residual', 14.8889442083, 14, 1.06349601488), rule(11),
         row('Total', 274.405019979, 47, 5.83840468041)] + bse('subj', 8, 7, 'subj'))
for k, var, stub, dfd, err in ((1, 'a', 'a', 7, ('subj*a', 7)), (2, 'b', 'b', 14, ('subj*b', 14)),
                               (3, 'a*b', 'a*b', 14, ('Residual', 14))):
    out += rephead(var, ref['two_hf%d' % k], ref['two_gg%d' % k], ref['two_box%d' % k], 11)
    out += [rrow(stub, int(ref['two_df%d' % k]), ref['two_F%d' % k], R('two', k)), rrow(*err), rule(11)]
E('')
sys.stdout.write('\n'.join(out))
