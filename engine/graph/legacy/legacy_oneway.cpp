// The oneway graph of the legacy graph command: one horizontal strip per
// variable and by-group with a tick (or jittered dots) at every value, an
// optional box plot above it and the caption with the scale's ends below
// it. Registers nothing.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/data/sample.h"
#include "engine/graph/gdi.h"
#include "engine/graph/legacy/gci.h"
#include "engine/graph/legacy/legacy_axes.h"
#include "engine/graph/legacy/legacy_byopt.h"
#include "engine/graph/legacy/legacy_graphs.h"
#include "engine/graph/legacy/legacy_quart.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/statfn/numutil.h"

namespace talvo {

namespace {

// Stacks strips down the page, variable by variable and within each by group, and marks the values
// of one strip at a time. sp1 settles the number of strips and, unless rescale is on, a range
// common to all of them; doit then draws a strip from the range, observations and variable that
// sp1 has put into sp1df. Within a strip, allocbx must run before anything is drawn, as it sets
// the boxes for the box plot, the points and the caption.
constexpr int kMaxVars = 20, kMaxGroups = 52, kMaxStrips = 60;

// rescale is 0 for a common range, 1 for a range per strip; sp1 also sets it to 2 for a while, to
// make minmax extend the range it already has.
struct sp1df {
    int nvars = 0, nplot = 0, iplot = 0, rescale = 0;
    std::int32_t byvar = 0;
    const vallabdf* bylab = nullptr;
    int box = 0, jitter = 0;
    int pens[kMaxVars] = {};
    double sumw = 0;
    unsigned char accum = 0, totals = 0;
    titlesdf titles;
    double min = 0, max = 0;
    std::int32_t first = 0, last = 0, var = 0;
    int elem = 0;
    boxdf region, boxbox, points, caption;
};

int sp1prse(sp1df* s) {
    s->nvars = vlist.lnvar;
    if (s->nvars > kMaxVars) return error(103);
    if (s->nvars < 1) return error(102);
    if (const int rc = scppen(1, s->nvars, s->pens); rc != 0) return rc;
    s->rescale = findopt("rescale", 1, 0) == 1 || findopt("Rescale", 1, 0) == 1;
    s->box = findopt("box", 1, 0) == 1;
    if (const int rc = ioption(&s->jitter, "jitter", 1, 0, 0, 20); rc != 0) return rc;
    const int bv = byoptp();
    if (bv < 0) return -bv;
    s->byvar = bv;
    if (bv != 0) {
        // Read only with by(), so both stay 0 without groups.
        s->accum = findopt("accumulate", 1, 0) == 1;
        s->totals = findopt("totals", 1, 0) == 1;
        s->bylab = varvltab(bv);
    }
    scpttl(&s->titles);
    return chkopt();
}

// sumw, and the range under rescale (1 starts it afresh), over the strip's
// observations. 0 or the break code.
int minmax(sp1df* s) {
    s->sumw = 0;
    if (s->rescale == 1) {
        s->min = stmissing;
        s->max = -stmissing;
    }
    // With a fixed range and no weights there is nothing to collect; sumw stays 0 and is not used
    // then.
    if (s->rescale == 0 && wgt.weclause == 0) return 0;
    return for_each_selobs(s->first, s->last, [&](std::int32_t j) {
        const double x = talvo_data(s->var, j);
        double w = 1;
        // A missing value adds nothing to sumw either, so the dots are shared out among the values
        // that can be drawn.
        if (!(x < stmissing) || !legacy_weight(j, &w)) return;
        s->sumw += w;
        if (s->rescale != 0) {
            s->min = std::min(s->min, x);
            s->max = std::max(s->max, x);
        }
    });
}

// A band of height rows off the top of box into out, inset horizontally.
void splitin(boxdf* box, int height, boxdf* out, int inset) {
    // What is left of box goes back into box, so successive calls work their way down a strip.
    boxsplit(box, 0, height, out, box);
    out->left += inset;
    out->right -= inset;
}

// Finds strip iplot in the region and divides it from top to bottom into an optional box plot, the
// points and the caption, with gaps between them. All heights are multiples of the text height, so
// the strip shrinks as a whole.
void allocbx(sp1df* s) {
    const boxdf& r = s->region;
    const int t = r.theight;
    const int d = (r.bottom - r.top) / s->nplot;
    boxdf strip = r;
    strip.top = r.top + s->iplot * d;
    strip.bottom = strip.top + d;
    // The strip's height in percent of the text height. The box plot accounts for the difference
    // of 130: 100 for itself and 30 for its gap.
    const int per = s->box != 0 ? 483 : 353;
    const int need = axboc32(t, per, 100);
    int tt = t;
    // Too little room reduces the text: at text height 200 a strip needs 706, so if only 400 is
    // available the height becomes about 113. It is then stored directly, because going through a
    // whole percentage would lose some of it. With room to spare the strip is centred.
    if (d < need) {
        tt = axboc32(d, 100, per);
        boxmtxt(&strip, axboc32(tt, 100, t));
        strip.theight = tt;
    } else {
        strip.top += (d - need) / 2;
    }
    const int g = axboc32(tt, 30, 100);
    // Three percent on both sides keeps marks at the ends of the range away from the edge; the
    // caption uses the full width.
    const int h = axboc32(r.right - r.left, 3, 100);
    if (s->box != 0) {
        boxsplit(&strip, 0, g, nullptr, &strip);
        splitin(&strip, tt, &s->boxbox, h);
    }
    boxsplit(&strip, 0, g, nullptr, &strip);
    splitin(&strip, axboc32(tt, 4, 3), &s->points, h);
    boxsplit(&strip, 0, g, nullptr, &strip);
    splitin(&strip, tt, &s->caption, 0);
}

// Removes blanks at both ends and turns all-blank text into an empty string, which showlbl tests
// for.
std::string trim(const std::string& t) {
    const auto a = t.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : t.substr(a, t.find_last_not_of(' ') - a + 1);
}

void showlbl(const sp1df& s, std::int32_t labelobs, bool islast) {
    gcipen(1);
    std::string text = scprlab(s.elem, 40);
    if (s.byvar != 0) {
        const std::string g = s.totals != 0 && islast ? std::string("Total") : scpvlab(s.byvar, labelobs, s.bylab);
        text = trim(text).empty() ? g : g + ", " + text;
    }
    boxtxt(&s.caption, text.c_str(), 0);
    const char* fmt = dataset.fmtlist[s.var - 1];
    // The ends are numbers, so a string format, or one not beginning with a percent sign, is
    // replaced by a numeric one.
    if (fmt[0] != '%' || std::strchr("sS", fmt[std::strlen(fmt) - 1]) != nullptr) fmt = "%8.0g";
    boxtxt(&s.caption, trim(sreforms(fmt, s.min)).c_str(), -1);
    boxtxt(&s.caption, trim(sreforms(fmt, s.max)).c_str(), 1);
}

// Draws one strip and returns 0, an error or the break code; closing the graph is up to the
// caller.
int doit(sp1df* s, std::int32_t labelobs, int pen, bool islast, int dotsize) {
    // A single strip can skip this: sp1 has switched rescale off and already has the range and the
    // weight sum from its own pass.
    if ((s->rescale != 0 || wgt.weclause != 0) && s->nplot > 1)
        if (const int rc = minmax(s); rc != 0) return rc;
    // A constant gets a range of nonzero length for the slope below. Where adding 1 is lost in
    // rounding, as for 1e17, the value is doubled, or halved if negative, which also moves it
    // upwards.
    if (s->min == s->max) {
        s->max = s->max + 1;
        if (s->min == s->max) s->max = s->min < 0 ? s->min * 0.5 : s->min * 2;
    }
    allocbx(s);
    showlbl(*s, labelobs, islast);
    double ax = 0, bx = 0;
    scpscal(s->max, s->min, s->points.right, s->points.left, &ax, &bx);
    gcipen(pen);
    const double n = s->last - s->first + 1;
    const int rc = for_each_selobs(s->first, s->last, [&](std::int32_t j) {
        disp_graph(CurGi);
        const double x = talvo_data(s->var, j);
        if (!(x < stmissing)) return;
        const int c = gcipos(std::floor(ax * x + bx));
        int dots = s->jitter;
        if (wgt.weclause != 0) {
            double w = 0;
            // An observation gets dots in proportion to its share of the weight. With jitter 3, 4
            // observations and a weight sum of 10, a weight of 5 gives 6 dots, while a weight of 1
            // gives 1.2 and hence 1 dot.
            dots = legacy_weight(j, &w) ? static_cast<int>(std::floor(w / s->sumw * s->jitter * n)) : 0;
        }
        if (s->jitter > 0) {
            // The dots share the column of their value and differ only in their row within the
            // strip.
            for (int k = 0; k < dots; ++k) gcispt(scprnum(s->points.top, s->points.bottom), c, dotsize, 0);
        } else {
            gciline(s->points.top, c, s->points.bottom, c);
        }
    });
    if (rc != 0) return rc;
    if (s->box != 0) {
        // The box plot takes over the strip's range and observations, so that it lines up with the
        // marks below it.
        scatdf rec;
        rec.box = s->boxbox;
        rec.xmin = s->min;
        rec.xmax = s->max;
        rec.xvar = rec.yvar = s->var;
        rec.obs1 = s->first;
        rec.obs2 = s->last;
        quartdf q = quart_unset();
        if (const int brc = plotbox(&rec, true, &q); brc != 0) return brc;
    }
    return obsbreak();
}

void sp1box(const sp1df& s, const boxdf& bbox, spopdf* f) {
    spopinit(f);
    titlebands(s.titles, f);
    spcrbox(&bbox, f);
}

}  // namespace

// Runs the command. The strips are counted and the common range is found before the graph is
// opened, so those failures need no closing.
int sp1() {
    boxdf bbox, strip;
    int given = 0;
    if (const int rc = getbbox(&bbox, &strip, &given); rc != 0) return rc;
    sp1df s;
    if (const int rc = sp1prse(&s); rc != 0) return rc;
    std::vector<std::int32_t> starts(kMaxGroups + 1), ends(kMaxGroups + 1);
    int totals = s.totals;
    const int n = legacy_groups(s.byvar, kMaxGroups, &totals, starts.data(), ends.data());
    if (n < 0) return -n;
    if (n == 0) return noobsnoerr();
    s.totals = static_cast<unsigned char>(totals);
    s.nplot = s.nvars * n;
    if (s.nplot > kMaxStrips) return error(134);
    // With one strip its own range and the common one are the same, and doit relies on rescale
    // being off in that case.
    if (s.nplot == 1) s.rescale = 0;
    // A plain tick cannot show a weight, so weighted data are drawn as dots even if jitter was not
    // asked for.
    if (wgt.weclause != 0 && s.jitter == 0) s.jitter = 3;
    const auto var = [](int i) { return vlist.varlist_vr[static_cast<std::size_t>(i)]; };
    if (s.rescale == 0) {
        s.first = ifin.nobs1;
        s.last = ifin.nobs2;
        for (int v = 0; v < s.nvars; ++v) {
            s.var = var(v);
            // The first variable starts the range and the others extend it: 1 to 5 and then 3 to 9
            // give 1 to 9. rescale is put back to 0 after the loop, as doit reads it.
            s.rescale = v == 0 ? 1 : 2;
            if (const int rc = minmax(&s); rc != 0) return rc;
        }
        s.rescale = 0;
    }
    if (given == 0) boxset(&bbox, &strip, kPageRows, kPageCols);
    spopdf f;
    sp1box(s, bbox, &f);
    s.region = f.work;
    boxind(&s.region, &f.work, 2);
    boxmtxt(&s.region, 70);
    unsigned char wasopen = 0;
    gciopen(&wasopen, 1, graphsize.xsize, graphsize.ysize);
    dispttls(s.titles, f);
    // Kept aside because doit may move the upper end of a constant range; the loop restores both
    // ends for the next strip.
    const double common[2] = {s.min, s.max};
    for (int v = 0; v < s.nvars; ++v) {
        for (int g = 0; g < n; ++g) {
            s.var = var(v);
            s.elem = v;
            // Under accumulate a group also takes in the observations before it, while its own
            // start is still passed to doit for the caption.
            s.first = s.accum != 0 ? ifin.nobs1 : starts[static_cast<std::size_t>(g)];
            s.last = ends[static_cast<std::size_t>(g)];
            if (s.rescale == 0) {
                s.min = common[0];
                s.max = common[1];
            }
            if (const int rc = doit(&s, starts[static_cast<std::size_t>(g)], s.pens[v], g == n - 1, 166); rc != 0) {
                gciclose(wasopen);
                return rc;
            }
            ++s.iplot;
        }
    }
    if (const int rc = gciclose(wasopen); rc != 0) return rc;
    // Under rescale these are the ends of the last strip drawn.
    const double res[2] = {s.min, s.max};
    static const char* const kNames[2] = {"xmin", "xmax"};
    legacy_post(kNames, res, 2);
    savegbox(&bbox);
    return obsbreak();
}

}  // namespace talvo
