// The data ranges, axes, titles and keys of the legacy graphs. Registers
// nothing.
#include "engine/graph/legacy/legacy_byopt.h"
#include "engine/graph/legacy/legacy_axes.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/base/dataset_rec.h"
#include "engine/data/sample.h"
#include "engine/expr/fn_math.h"
#include "engine/graph/legacy/gci.h"
#include "engine/graph/legacy/legacy_box.h"
#include "engine/graph/linestyle.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"
#include "engine/stats/regress/regress_core.h"

namespace talvo {

// The missing test comes first because pltrnge leaves an unfilled range at stmissing and
// -stmissing, which must become -1 to 1. Equal ends such as 5 and 5 become 4 and 6, so later
// divisions by max - min have a nonzero divisor.
void clean(double* min, double* max) {
    if (!(*min < stmissing)) {
        *min = -1.0;
        *max = 1.0;
    } else if (*min == *max) {
        *min -= 1.0;
        *max += 1.0;
    }
}

int pltrnge(std::int32_t obs1, std::int32_t obs2, int ny, std::int32_t xvar, double* ymin, double* ymax,
            double* xmin, double* xmax) {
    // The ranges start inverted, so the first value found replaces both ends. A y variable without
    // values keeps this state, which clean() and pltclps rely on.
    std::fill(ymin, ymin + ny, stmissing);
    std::fill(ymax, ymax + ny, -stmissing);
    *xmin = stmissing;
    *xmax = -stmissing;
    const int rc = for_each_selobs(obs1, obs2, [&](std::int32_t j) {
        const double x = talvo_data(xvar, j);
        // An observation with no y value must not stretch the x range, so it is dropped before x
        // is looked at.
        if (!(x < stmissing) || !anylhs(ny, j)) return;
        *xmin = std::min(*xmin, x);
        *xmax = std::max(*xmax, x);
        for (int i = 0; i < ny; ++i) {
            const double y = talvo_data(vlist.varlist_vr[static_cast<std::size_t>(i)], j);
            // A missing y skips just this variable; the others in the same observation still
            // count.
            if (!(y < stmissing)) continue;
            ymin[i] = std::min(ymin[i], y);
            ymax[i] = std::max(ymax[i], y);
        }
    });
    if (rc != 0) return rc;
    // The y ranges leave here uncleaned. pltclps or pltcln finishes them, depending on whether the
    // variables share one range.
    clean(xmin, xmax);
    return 0;
}

int legacy_groups(std::int32_t var, int maxgroups, int* totals, std::int32_t* starts, std::int32_t* ends) {
    int n = byoptc(var, ifin.nobs1, ifin.nobs2, starts, ends, maxgroups);
    // Callers tell failure from a count by the sign, so the code goes back negated.
    if (n < 0) return -error(-n);
    if (n == 0 || ifin.nobs2 < ifin.nobs1) return 0;
    // With one group the total would repeat it.
    if (n == 1) *totals = 0;
    if (*totals != 0) {
        // The total needs index n, so n may be at most maxgroups - 1: with room for 10 entries, 9
        // groups and a total fit, while 10 groups give 134.
        if (n > maxgroups - 1) return -error(134);
        starts[n] = ifin.nobs1;
        ends[n] = ifin.nobs2;
        ++n;
    }
    return n;
}

// Needs ny of at least 1 and ranges that are not yet cleaned. Ranges 2 to 5 and 3 to 9 both become
// 2 to 9. An empty variable still holds its inverted start values and so does not affect the
// result; cleaned first, it would pull -1 to 1 into the common range.
void pltclps(int ny, double* ymin, double* ymax) {
    const double lo = *std::min_element(ymin, ymin + ny);
    const double hi = *std::max_element(ymax, ymax + ny);
    for (int i = 0; i < ny; ++i) {
        ymin[i] = lo;
        ymax[i] = hi;
        clean(&ymin[i], &ymax[i]);
    }
}

void pltcln(int ny, double* ymin, double* ymax) {
    for (int i = 0; i < ny; ++i) clean(&ymin[i], &ymax[i]);
}

namespace {

// name(numbers) with bare use: *bare 1 when given bare; count of values.
int axvalues(const std::string& name, int min, double* values, unsigned char* bare) {
    *bare = findopt(name.c_str(), min, 0) == 1 ? 1 : 0;
    // A bare option reports no values here; setnatl fills them in once the range is known.
    if (*bare != 0) return 0;
    const int n = findoptv(name.c_str(), min, values, kAxisValues, 0);
    return n;
}

}  // namespace

int axlbl(char letter, axisdf* ax, bool only_flags, bool flags) {
    const std::string l(1, letter);
    ax->autolabel = ax->autotick = 0;
    // Without flags the two options are not even looked up, and both fields stay 0.
    ax->reverse = flags && findopt((l + "reverse").c_str(), 2, 0) == 1 ? 1 : 0;
    ax->log = flags && findopt((l + "log").c_str(), 3, 0) == 1 ? 1 : 0;
    // Clearing the counts makes the later steps treat this as an axis with nothing to draw.
    if (only_flags) {
        ax->nscale = ax->ntick = ax->nline = ax->nlabel = 0;
        ax->tickbare = ax->linebare = ax->labelbare = ax->shown = 0;
        return 0;
    }
    ax->nscale = findoptv((l + "scale").c_str(), 2, ax->scale, 2, 0);
    // A scale is either absent or exactly two values. Zero values with optl.lastio set are
    // refused, and so is a single one, as in yscale(5).
    if (ax->nscale == 0 && optl.lastio != 0) return 198;
    if (ax->nscale != 0 && ax->nscale != 2) return 198;
    ax->ntick = axvalues(l + "tick", 2, ax->tick, &ax->tickbare);
    ax->nline = axvalues(l + "line", 3, ax->line, &ax->linebare);
    ax->nlabel = axvalues(l + "label", 3, ax->label, &ax->labelbare);
    // The bare flags have to be tested as well, since a bare option still has a count of 0 at this
    // point.
    ax->shown = ax->nscale != 0 || ax->ntick != 0 || ax->nline != 0 || ax->nlabel != 0 || ax->tickbare != 0 ||
                        ax->linebare != 0 || ax->labelbare != 0
                    ? 1
                    : 0;
    return 0;
}

// Drops the values that setnatl and dfltlbl generated, so that they can be made again for another
// range, and keeps those the user typed. Lines have no auto flag because dfltlbl makes none.
void fixauto(axisdf* ax) {
    if (ax->labelbare != 0 || ax->autolabel != 0) ax->nlabel = 0;
    if (ax->tickbare != 0 || ax->autotick != 0) ax->ntick = 0;
    if (ax->linebare != 0) ax->nline = 0;
}

// Widens through the axis's pointers, so the caller's own range changes. It never narrows: 2 to 8
// with the values 0 and 5 becomes 0 to 8. Missing values are passed over.
void adjminmax(axisdf* ax, const double* values, int count) {
    for (int i = 0; i < count; ++i) {
        const double v = values[i];
        if (!(v < stmissing)) continue;
        *ax->pmin = std::min(*ax->pmin, v);
        *ax->pmax = std::max(*ax->pmax, v);
    }
}

// Lists with a count of 0 have no effect. Values made by setnatl sit in the same lists, so a call
// after it also stretches the range to the nice values.
void clean2axis(axisdf* ax) {
    adjminmax(ax, ax->scale, ax->nscale);
    adjminmax(ax, ax->tick, ax->ntick);
    adjminmax(ax, ax->line, ax->nline);
    adjminmax(ax, ax->label, ax->nlabel);
}

int setnatl(axisdf* ax, int log) {
    if (log < 0) log = ax->log;
    if (ax->tickbare == 0 && ax->linebare == 0 && ax->labelbare == 0) return 0;
    double lo = 0, hi = 0, step = 0;
    const int m = natscale1(*ax->pmin, *ax->pmax, 5, &lo, &hi, &step);
    double v[kAxisValues];
    for (int i = 0; i < m; ++i) {
        // Each value is computed from lo rather than from its predecessor, so rounding errors do
        // not add up along the axis.
        v[i] = lo + i * step;
        adjto0(&v[i], step);
    }
    // Zero and negative values have no logarithm. When the nice values for 3 to 97 begin at 0,
    // that first one is replaced by 3.
    if (log != 0 && m > 0 && !(v[0] > 0)) v[0] = *ax->pmin;
    auto fill = [&](double* dst, std::int32_t* n) {
        std::copy(v, v + m, dst);
        *n = m;
    };
    // All bare options of an axis get the same values, so labels, ticks and lines coincide.
    if (ax->labelbare != 0) fill(ax->label, &ax->nlabel);
    if (ax->tickbare != 0) fill(ax->tick, &ax->ntick);
    if (ax->linebare != 0) fill(ax->line, &ax->nline);
    return 1;
}

// Labels the two ends of the range when nothing else supplied labels. The auto flags let fixauto
// discard these values later.
void dfltlbl(axisdf* ax, int junk) {
    if (ax->nlabel != 0) return;
    ax->autolabel = 1;
    ax->label[0] = *ax->pmin;
    ax->label[1] = *ax->pmax;
    ax->nlabel = 2;
    // Ticks go to the midpoint and the two quarter points, 4, 2 and 6 for a range of 0 to 8. They
    // are taken in data units, even on a log axis.
    if (ax->ntick == 0 && junk != 0) {
        ax->autotick = 1;
        const double m = (*ax->pmin + *ax->pmax) / 2;
        ax->tick[0] = m;
        ax->tick[1] = (*ax->pmin + m) / 2;
        ax->tick[2] = (m + *ax->pmax) / 2;
        ax->ntick = 3;
    }
}

double zmap(int log, double value) { return log != 0 ? stlog(value) : value; }

// The ends are mapped independently and not sorted, so a reversed pair stays reversed.
void minmax(int log, double a, double b, double* out1, double* out2) {
    *out1 = zmap(log, a);
    *out2 = zmap(log, b);
}

// Works on exactly five values, so both arrays must hold that many; dst may be src itself.
void adjlog(double* dst, const double* src, int log) {
    for (int i = 0; i < 5; ++i) dst[i] = zmap(log, src[i]);
}

void dswap(double* a, double* b) { std::swap(*a, *b); }

void axlb2(const axisdf& ax, const spopdf& frame, int side, int other, int mode, int labelflag,
           const axfmtdf& fmt, bool noticks) {
    if (ax.ntick == 0 && ax.nline == 0 && ax.nlabel == 0) return;
    if (mode != 1 && mode != 4 && mode != 5) return;
    const boxdf& plot = frame.plot;
    const bool horiz = side == kSideTop || side == kSideBottom;
    double lo = 0, hi = 0, slope = 0, icpt = 0;
    // The range ends are mapped before the line is fitted, and pos() maps each value the same way,
    // so log axes are linear in the logarithm. With 0 to 10 between left 1000 and right 6000, the
    // slope is 500, the intercept 1000, and the value 4 lands at 3000.
    minmax(ax.log, *ax.pmin, *ax.pmax, &lo, &hi);
    if (horiz) scpscal(hi, lo, plot.right, plot.left, &slope, &icpt);
    else scpscal(hi, lo, plot.top, plot.bottom, &slope, &icpt);
    const int orient = side == kSideLeft ? 1 : side == kSideRight ? -1 : 0;
    const boxdf& ticks = frame.slot[band(side, 4)];
    const boxdf& labels = frame.slot[band(side, 2)];
    auto pos = [&](double v) { return gcipos(slope * zmap(ax.log, v) + icpt); };
    auto tick = [&](int p) {
        // noticks silences only the axis's own strip; the opposite side still gets its ticks.
        if (!noticks) boxlin(&ticks, p, orient);
        if (other >= 0) boxlin(&frame.slot[band(other, 4)], p, orient);
    };
    for (int i = 0; i < ax.nlabel; ++i) {
        const int p = pos(ax.label[i]);
        // In mode 5 without labelflag just the text is left out. The tick below is still drawn.
        if (mode != 5 || labelflag != 0) boxlbl(&labels, sreforml(fmt.fmt, fmt.vltab, ax.label[i]), p, orient);
        tick(p);
    }
    for (int i = 0; i < ax.ntick; ++i) tick(pos(ax.tick[i]));
    for (int i = 0; i < ax.nline; ++i) {
        const int p = pos(ax.line[i]);
        if (horiz) gciline(plot.bottom, p, plot.top, p);
        else gciline(p, plot.left, p, plot.right);
    }
}

void outline2(const boxdf& b, int mode) {
    // A box without height or width draws nothing.
    if (b.bottom == b.top || b.right == b.left || mode == 0) return;
    gcipen(1);
    // The segments form one continuous path: mode 2 starts at the top left and runs over the right
    // side, then the shared part follows the bottom and climbs the left side.
    if (mode == 2) {
        gciline(b.top, b.left, b.top, b.right);
        gciline(b.top, b.right, b.bottom, b.right);
    }
    gciline(b.bottom, b.right, b.bottom, b.left);
    gciline(b.bottom, b.left, b.top, b.left);
}

// Titles come in pairs for each side, and the remainder picks the line within the pair: title 5 is
// the bottom side's band 1.
int titleband(int title) {
    static constexpr int kSide[kTitles] = {kSideTop,    kSideTop,    kSideLeft,  kSideLeft,
                                           kSideBottom, kSideBottom, kSideRight, kSideRight};
    return band(kSide[title], title % 2);
}

// Flags are only set, never cleared, so a band switched on for another purpose stays on.
void titlebands(const titlesdf& titles, spopdf* frame) {
    for (int i = 0; i < kTitles; ++i)
        if (titles.t[i][0] != '\0') frame->on[titleband(i)] = 1;
}

void dispttls(const titlesdf& titles, const spopdf& frame) {
    gcipen(1);
    // The test matches the one in titlebands, so text goes only to bands that were requested
    // there. The first two titles pass -1 to boxtxt, the others 0.
    for (int i = 0; i < kTitles; ++i)
        if (titles.t[i][0] != '\0') boxtxt(&frame.slot[titleband(i)], titles.t[i], i < 2 ? -1 : 0);
}

namespace {

int keyoption_err(const char* name) {
    spouterrat(("error in option " + std::string(name) + "()\n").c_str());
    return 198;
}

// c(style) or s(marker): the text of the current token up to the next
// blank, which must end with ")". The inner text, or nothing.
bool parenthesised(const char* tok, std::string* inner) {
    // The rest is copied as raw characters, so the tokenizer cannot split the style. For c(l) the
    // inner text is l. A blank ends the copy, so a style containing one fails the check for the
    // closing parenthesis.
    std::string t(tok);
    const char* rest = wheretok();
    while (*rest != '\0' && *rest != ' ') t += *rest++;
    // The tokenizer is moved past the copied text; otherwise it would return the same characters
    // again as new tokens.
    settok(const_cast<char*>(rest));
    if (t.size() < 3 || t[1] != '(' || t.back() != ')') return false;
    *inner = t.substr(2, t.size() - 3);
    return true;
}

// Items may come in any order, each kind at most once. A parser code from scpcon_s or scpsym_s is
// passed on as it is; other errors go through keyoption_err.
int keyoption_u(const char* name, keyspecdf* key) {
    bool have_c = false, have_s = false, have_p = false, have_t = false;
    int items = 0;
    for (;;) {
        char* tok = gettok(prsestd);
        if (tok[0] == '\0') break;
        if (tok[0] == '"') {
            if (have_t) return keyoption_err(name);
            have_t = true;
            std::string t = tok + 1;
            std::strncpy(key->text, t.c_str(), 31);
            // strncpy writes no terminator when the text has 31 characters or more.
            key->text[31] = '\0';
        } else if ((std::strcmp(tok, "c") == 0 || std::strcmp(tok, "s") == 0) && *wheretok() == '(') {
            const bool isc = tok[0] == 'c';
            if (isc ? have_c : have_s) return keyoption_err(name);
            std::string inner;
            if (!parenthesised(tok, &inner)) return keyoption_err(name);
            if (isc) {
                have_c = true;
                conspecdf c;
                if (const int rc = scpcon_s(inner.c_str(), 1, 1, &c, nullptr); rc != 0) return rc;
                if (c.con != 0) std::strcpy(key->pat, c.pat);
            } else {
                have_s = true;
                symspecdf s;
                if (const int rc = scpsym_s(inner.c_str(), 1, 0, &s); rc != 0) return rc;
                // A text marker has no symbol to show in a key, so it is stored as 255, which
                // dokey skips.
                key->sym = s.istext != 0 ? 255 : s.sym;
            }
        } else if (std::strcmp(tok, "p") == 0) {
            if (have_p) return keyoption_err(name);
            have_p = true;
            if (std::strcmp(gettok(prsestd), "(") != 0) return keyoption_err(name);
            const std::string d = gettok(prsestd);
            // The pen is a single digit, so p(3) is accepted and p(12) is not.
            if (d.size() != 1 || d[0] < '0' || d[0] > '9') return keyoption_err(name);
            key->pen = d[0] - '0';
            if (std::strcmp(gettok(prsestd), ")") != 0) return keyoption_err(name);
        } else {
            return keyoption_err(name);
        }
        ++items;
    }
    if (items > 0) key->used = 1;
    return 0;
}

}  // namespace

int keyoption(const char* name, int minabbrev, keyspecdf* key) {
    *key = keyspecdf{};
    char buf[200] = {};
    findargasis(name, minabbrev, buf, sizeof buf);
    if (buf[0] == '\0') return 0;
    tokholddf hold;
    // The tokenizer's state is shared, so it is put aside while the option text is read. Errors
    // come back through rc, not an early return, so that return_gettok always runs.
    borrow_gettok(&hold);
    settok(buf);
    keyspecdf k;
    const int rc = keyoption_u(name, &k);
    return_gettok(&hold);
    // Parsing fills a local copy, so after an error *key still holds its defaults.
    if (rc == 0 && k.used != 0) *key = k;
    return rc;
}

namespace {

// Something is visible when there is a marker or a connect code other than 0, 5 and 6.
// setdefaultkey applies the same code test before copying a pattern.
bool displayed(const keysrcdf& s, int i) {
    const int c = s.cons[i].con;
    return s.syms[i].sym != 255 || (c != 0 && c != 5 && c != 6);
}

}  // namespace

int only(const keysrcdf& src, int yscales, unsigned char* single) {
    int shown = 0, marked = 0, which = -1;
    for (int i = 0; i < src.ny; ++i) {
        if (displayed(src, i)) ++shown;
        if (src.syms[i].sym != 255) {
            ++marked;
            which = i;
        }
    }
    *single = shown <= 1 ? 1 : 0;
    if (marked == 0) return 0;
    if (yscales < 2) {
        // The result is offset by one so that 0 can mean none: a lone marker on the variable with
        // index 2 gives 3.
        if (marked == 1) return 1 + which;
        *single = 0;
        return 0;
    }
    *single = 0;
    return yscales == 2 ? 1 : 0;
}

void setdefaultkey(const keysrcdf& src, keyspecdf keys[4]) {
    // A single key given by the user turns off all default keys.
    for (int i = 0; i < 4; ++i)
        if (keys[i].used != 0) return;
    int k = 0;
    for (int i = 0; i < src.ny && k < 4; ++i) {
        // k advances only for variables that pass the tests, so skipped ones leave no gap among
        // the keys.
        if (src.pens[i] == 0 || !displayed(src, i)) continue;
        const std::string label = scprlab(i, 31);
        if (label.rfind("__", 0) == 0) continue;
        keyspecdf& key = keys[k++];
        key = keyspecdf{};
        key.used = 1;
        key.pen = src.pens[i];
        if (src.syms[i].istext == 0) key.sym = src.syms[i].sym;
        const int c = src.cons[i].con;
        if (c != 0 && c != 5 && c != 6) std::strcpy(key.pat, src.cons[i].pat);
        std::strncpy(key.text, label.c_str(), 31);
    }
}

void dokey(const keyspecdf keys[4], const spopdf& frame) {
    for (int i = 0; i < 4; ++i) {
        const keyspecdf& k = keys[i];
        if (k.used == 0) continue;
        // The keys form a two by two grid in the top title bands: 0 and 1 are the left and right
        // halves of band 0, 2 and 3 those of band 1. Top titles use the same bands.
        boxdf half = frame.slot[band(kSideTop, i < 2 ? 0 : 1)];
        const int mid = half.left + (half.right - half.left) / 2;
        if (i % 2 == 0) half.right = mid;
        else half.left = mid;
        boxdf sample, text;
        boxsplit(&half, 1, 2900, &sample, &text);
        gcipen(k.pen);
        const int row = sample.top / 2 + sample.bottom / 2;
        if (k.sym != 255) gcipt(row, sample.left / 2 + sample.right / 2, k.sym);
        // The pattern "X" is the keyspecdf default and means that no line sample is drawn.
        if (std::strcmp(k.pat, "X") != 0) {
            lstrackdf t;
            ls_gciinit(&t, k.pat);
            ls_line(&t, row, sample.left);
            ls_line(&t, row, sample.right);
            ls_finish(&t);
        }
        // The text is drawn in pen 1, not in the pen of the sample.
        gcipen(1);
        boxtxt(&text, (" " + std::string(k.text)).c_str(), -1);
    }
}

int ioption(int* value, const char* name, int minabbrev, int dflt, int lo, int hi) {
    *value = findopta(name, minabbrev, dflt);
    // The default is range-checked like a typed value, so dflt must lie within lo and hi.
    return chkrange((std::string(name) + "()").c_str(), *value, lo, hi);
}

// opened must be true only once the graph was begun; otherwise there is nothing to close. Codes
// other than 411 are returned without a message.
int done(int rc, unsigned char wasopen, bool opened) {
    if (opened) gciclose(wasopen);
    if (rc == 411) error(411);
    return rc;
}

}  // namespace talvo
