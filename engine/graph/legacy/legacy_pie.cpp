// The pie and star graphs of the legacy graph command. Both lay the page
// out as a drawing area with a legend in the right third: the pie graph
// shows the shares of the totals of 2 to 16 variables, one pie per
// by-group; the star graph one star per observation, a ray per variable
// scaled to that variable's range. Registers nothing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/sample.h"
#include "engine/graph/gdi.h"
#include "engine/graph/legacy/gci.h"
#include "engine/graph/legacy/legacy_axes.h"
#include "engine/graph/legacy/legacy_byopt.h"
#include "engine/graph/legacy/legacy_graphs.h"
#include "engine/graph/legacy/legacy_scatter.h"
#include "engine/lang/findvar.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/numutil.h"

namespace talvo {

namespace {

// Draws shares of totals as pies and scaled observations as stars. Both commands take the same
// path: get the bounding box, parse the options, compute totals or ranges, lay out the page, open
// the device, draw titles and legend, then fill the cells and close. One struct per graph carries
// the options and the working numbers from the parser to the drawing helpers, and parts of it are
// refilled for each cell, so a cell must be drawn before the next is computed. An empty selection
// is turned away before the device opens; early returns after that close it first.
constexpr int kMaxVars = 16, kMaxPies = 64, kMaxStars = 81;

// The variable number of element i, where i counts from 0.
std::int32_t var(int i) { return vlist.varlist_vr[static_cast<std::size_t>(i)]; }

// The upper limit also guards the arrays of kMaxVars entries in both structs, so this runs before
// nvars is used as a loop bound.
int varcount() {
    if (vlist.lnvar > kMaxVars) return error(103);
    if (vlist.lnvar < 2) return error(102);
    return 0;
}

// The page of both graphs: title bands, the drawing area and the legend
// box in the right third of the plot region.
void pagebox(const titlesdf& titles, const boxdf& bbox, spopdf* f, boxdf* area, boxdf* legend) {
    // The order matters: titlebands() marks the bands in use, spcrbox() lays them out in bbox, and
    // only then are the plot and work regions read.
    spopinit(f);
    titlebands(titles, f);
    spcrbox(&bbox, f);
    boxdf p = f->plot;
    // Rows come from the plot region but columns from the wider work region. For a work width of
    // 3000 the legend gets 990 columns, and the drawing area the other 2010 less a gap of 80.
    p.left = f->work.left;
    p.right = f->work.right;
    boxsplit(&p, kSideRight, axboc32(f->work.right - f->work.left, 33, 100), legend, area);
    area->right -= (area->right - area->left) / 25;
    boxmtxt(legend, 70);
}

// The legend entries from the top of the legend box: h/2 of space, then an
// entry of 4h/3 rows whose left glyphwidth columns get the glyph of
// variable v (drawn by glyph) and whose rest its text. 0 or the break code.
template <class G>
int legend(const boxdf& box, int glyphwidth, G&& glyph, const std::vector<std::string>& texts) {
    boxdf rest = box;
    const int h = box.theight;
    for (std::size_t v = 0; v < texts.size(); ++v) {
        // With h = 60 an entry uses 30 rows of space and 80 of its own. rest shrinks with each
        // split, so the entries run downwards without keeping a row counter.
        boxsplit(&rest, kSideTop, h / 2, nullptr, &rest);
        boxdf entry, g, text;
        boxsplit(&rest, kSideTop, axboc32(h, 4, 3), &entry, &rest);
        boxsplit(&entry, kSideLeft, glyphwidth, &g, &text);
        if (const int rc = glyph(static_cast<int>(v), g); rc != 0) return rc;
        // The glyph sets a pen of its own, so pen 1 is chosen again for the text.
        gcipen(1);
        boxtxt(&text, texts[v].c_str(), -1);
    }
    return 0;
}

// A cell of the grid of n drawings inside area: its caption in top band 1
// and *inner its plot region.
void gridcell(int k, int n, int total, int bsize, const boxdf& area, const std::string& caption, boxdf* inner) {
    boxdf cell;
    unsigned char edges[4];
    boxsub(k, n, total, &area, &cell, edges);
    spopdf f;
    spopinit(&f);
    // The caption band must be switched on and sized before spcrbox(), which then leaves f.plot as
    // the room under it.
    f.on[band(kSideTop, 1)] = 1;
    f.mag[band(kSideTop, 1)] = bsize;
    spcrbox(&cell, &f);
    gcipen(1);
    boxtxt(&f.slot[band(kSideTop, 1)], caption.c_str(), -1);
    *inner = f.plot;
}

// --- pie ---------------------------------------------------------------------

struct sppidf {
    int nvars = 0, totals = 0, ngroup = 0, accum = 0;
    std::int32_t byvar = 0;
    const vallabdf* bylab = nullptr;
    int bsize = 90, any = 0;
    int shades[kMaxVars] = {}, pens[kMaxVars] = {};
    double share[kMaxVars] = {};
    titlesdf titles;
};

int sppiprse(sppidf* s) {
    if (const int rc = varcount(); rc != 0) return rc;
    s->nvars = vlist.lnvar;
    // byoptp() gives the by-variable, 0 for none, or a return code with its sign turned.
    const int bv = byoptp();
    if (bv < 0) return -bv;
    s->byvar = bv;
    // These options are looked up only when there is a by-variable. Without one they stay unread
    // when chkopt() runs.
    if (bv != 0) {
        s->accum = findopt("accumulate", 2, 0) == 1;
        s->totals = findopt("totals", 1, 0) == 1;
        if (const int rc = scpsize(&s->bsize, 'b', 1, 90); rc != 0) return rc;
        s->bylab = varvltab(bv);
    }
    scpttl(&s->titles);
    if (const int rc = scppen(1, s->nvars, s->pens); rc != 0) return rc;
    static constexpr int kShades[4] = {2, 0, 3, 1};
    // The default shades repeat as 2, 0, 3, 1. They must be in place before scpshade(), which
    // overwrites just the entries the user gave a digit for.
    for (int v = 0; v < s->nvars; ++v) s->shades[v] = kShades[v % 4];
    if (const int rc = scpshade(2, s->nvars, s->shades); rc != 0) return rc;
    // This check comes last, after the other options have been looked up.
    return chkopt();
}

// Fills share for the selected observations first to last, replacing what an earlier call left.
// Sums of 30, 50 and 20 become 0.3, 0.5 and 0.2. A total that is not positive leaves any at 0 and
// the sums undivided.
int setsums(sppidf* s, std::int32_t first, std::int32_t last) {
    std::fill(s->share, s->share + s->nvars, 0.0);
    const int rc = for_each_selobs(first, last, [&](std::int32_t j) {
        double w = 1;
        if (!legacy_weight(j, &w)) return;
        for (int v = 0; v < s->nvars; ++v) {
            const double x = talvo_data(var(v), j);
            // A missing value drops out of its own variable's sum; the other variables of that
            // observation still count.
            if (x < stmissing) s->share[v] += x * w;
        }
    });
    if (rc != 0) return rc;
    double total = 0;
    for (int v = 0; v < s->nvars; ++v) total += s->share[v];
    s->any = total > 0 ? 1 : 0;
    if (s->any != 0)
        for (int v = 0; v < s->nvars; ++v) s->share[v] /= total;
    return 0;
}

int drawpie(const sppidf& s, const boxdf& box) {
    // A group without a positive total leaves its cell without a pie, which is not an error.
    if (s.any == 0) return 0;
    // The radius is 3/8 of the width, so the pie spans three quarters of its box.
    const int r = axboc32(box.right - box.left, 3, 8);
    const int row = box.top / 2 + box.bottom / 2, col = box.left / 2 + box.right / 2;
    int a = 0;
    for (int v = 0; v < s.nvars; ++v) {
        if (breakpending()) return obsbreak();
        disp_graph(CurGi);
        // A full circle is 32767 units. Shares 0.3, 0.5 and 0.2 end at 9830, 26213 and 32767: the
        // last slice is sent to the end so that the fractions lost by rounding down leave no gap.
        const int b = v == s.nvars - 1 ? 32767 : a + static_cast<int>(std::floor(s.share[v] * 32767));
        gcipen(s.pens[v]);
        gciarc(row, col, r, a, b, s.shades[v]);
        a = b;
    }
    return 0;
}

}  // namespace

int sppi() {
    boxdf bbox, strip;
    int given = 0;
    if (const int rc = getbbox(&bbox, &strip, &given); rc != 0) return rc;
    sppidf s;
    if (const int rc = sppiprse(&s); rc != 0) return rc;
    std::vector<std::int32_t> starts(kMaxPies + 1), ends(kMaxPies + 1);
    // A negative result is a return code with its sign turned. Otherwise n counts the pies to
    // draw, the Total pie included.
    const int n = legacy_groups(s.byvar, kMaxPies, &s.totals, starts.data(), ends.data());
    if (n < 0) return -n;
    if (n == 0) return noobsnoerr();
    s.ngroup = n;
    if (given == 0) boxset(&bbox, &strip, kPageRows, kPageCols);
    spopdf f;
    boxdf area, legbox;
    pagebox(s.titles, bbox, &f, &area, &legbox);
    // This first pass covers the whole sample, because the legend shows overall percentages. The
    // loop over the groups overwrites s.share, so the legend texts have to be built before it.
    if (const int rc = setsums(&s, ifin.nobs1, ifin.nobs2); rc != 0) return rc;
    if (s.any == 0) return noobsnoerr();
    unsigned char wasopen = 0;
    gciopen(&wasopen, 1, graphsize.xsize, graphsize.ysize);
    dispttls(s.titles, f);
    std::vector<std::string> texts;
    for (int v = 0; v < s.nvars; ++v) {
        char pct[32];
        // A share of 0.25 is printed as " 25"; the fixed width of three lines up the percentages.
        std::snprintf(pct, sizeof pct, "%3.0f", s.share[v] * 100);
        texts.push_back(" " + std::string(pct) + "% " + scprlab(v, 32));
    }
    const auto glyph = [&](int v, const boxdf& g) {
        gcipen(s.pens[v]);
        // The width of 570 is the same as the glyph width given to legend(), so the swatch fills
        // its column.
        gcibox(g.top, g.left, g.bottom, g.left + 570, s.shades[v]);
        return 0;
    };
    if (const int rc = legend(legbox, 570, glyph, texts); rc != 0) {
        gciclose(wasopen);
        return rc;
    }
    for (int g = 0; g < n; ++g) {
        boxdf box = area;
        // A single pie takes the whole drawing area and has no caption.
        if (n > 1) {
            const std::string cap = s.totals != 0 && g == n - 1 ? std::string("Total")
                                                                : scpvlab(s.byvar, starts[static_cast<std::size_t>(g)], s.bylab);
            gridcell(g + 1, n, s.totals, s.bsize, area, cap, &box);
        }
        // With accumulate, groups ending at observations 20 and 50 give pies over the start of the
        // sample to 20 and then to 50, instead of each group by itself.
        const std::int32_t first = s.accum != 0 ? ifin.nobs1 : starts[static_cast<std::size_t>(g)];
        int rc = setsums(&s, first, ends[static_cast<std::size_t>(g)]);
        if (rc == 0) rc = drawpie(s, box);
        // A break or other error must still close the device with the wasopen value that gciopen()
        // filled in.
        if (rc != 0) {
            gciclose(wasopen);
            return rc;
        }
    }
    if (const int rc = gciclose(wasopen); rc != 0) return rc;
    legacy_post(nullptr, nullptr, 0);
    savegbox(&bbox);
    return 0;
}

// --- star --------------------------------------------------------------------

namespace {

// Options and working numbers of a star graph. value holds one observation, raw from valid() and
// then scaled by drawstar(); slope and icpt map each variable to 0 to 1, and sin and cos give the
// direction of its ray. first and last bound the stars drawn, not the observations that set the
// scale.
struct spstdf {
    int nvars = 0;
    std::int32_t labvar = 0;
    const vallabdf* lablab = nullptr;
    int pen = 2;
    std::int32_t first = 0, last = 0;
    int bsize = 90, nstar = 0;
    double value[kMaxVars] = {}, slope[kMaxVars] = {}, icpt[kMaxVars] = {};
    double sin[kMaxVars] = {}, cos[kMaxVars] = {};
    titlesdf titles;
};

int spstprse(spstdf* s) {
    if (const int rc = varcount(); rc != 0) return rc;
    s->nvars = vlist.lnvar;
    scpttl(&s->titles);
    s->pen = findopta("pen", 1, 2);
    if (const int rc = chkrange("pen()", s->pen, 0, 9); rc != 0) return rc;
    char name[40] = {};
    findargasis("label", 2, name, 33);
    // lastio tells that label() was given, so an empty argument is refused instead of being taken
    // as no option.
    if (optl.lastio != 0) {
        std::string t = name;
        const auto a = t.find_first_not_of(' ');
        t = a == std::string::npos ? std::string() : t.substr(a, t.find_last_not_of(' ') - a + 1);
        if (t.empty() || t.size() > 8) return invalid("label()");
        const int v = talvo_findvar(t.c_str(), 1, 0);
        if (v < 0) return -v;
        s->labvar = v;
        s->lablab = varvltab(v);
    }
    s->first = ifin.nobs1;
    s->last = ifin.nobs2;
    // Both ends start as missing, so a number left out, as in select(5), keeps the end of the
    // sample.
    double sel[2] = {stmissing, stmissing};
    const int k = findoptv("select", 1, sel, 2, 1);
    if (k > 0) {
        if (sel[0] < stmissing) s->first = static_cast<std::int32_t>(sel[0]);
        if (k > 1 && sel[1] < stmissing) s->last = static_cast<std::int32_t>(sel[1]);
        // Tested before the clipping below. A range wholly past the data, such as select(200 300)
        // with 100 observations, passes here, is clipped to 200 to 100, and ends as "no
        // observations" because nstar stays 0.
        if ((sel[0] < stmissing && sel[0] < 1) || s->last < s->first) return error(198);
        s->first = std::max(s->first, ifin.nobs1);
        s->last = std::min(s->last, ifin.nobs2);
    } else if (optl.lastio != 0) {
        return error(198);
    }
    if (const int rc = scpsize(&s->bsize, 'b', 1, 90); rc != 0) return rc;
    return chkopt();
}

// An observation needs all its variables non-missing to become a star. setslope() and the drawing
// loop both use this test, so the count of stars and the stars drawn agree. values may be partly
// filled when the result is false.
bool valid(const spstdf& s, std::int32_t j, double* values) {
    if (ifin.ifclause && !selobs(j)) return false;
    for (int v = 0; v < s.nvars; ++v) {
        values[v] = talvo_data(var(v), j);
        if (!(values[v] < stmissing)) return false;
    }
    return true;
}

int setslope(spstdf* s) {
    std::vector<double> lo(static_cast<std::size_t>(s->nvars), stmissing), hi(lo.size(), -stmissing);
    s->nstar = 0;
    double x[kMaxVars];
    // The ranges come from the whole sample and not just from select(), so a star looks the same
    // whether or not others are drawn with it.
    const int rc = for_each_obs(ifin.nobs1, ifin.nobs2, [&](std::int32_t j) {
        if (!valid(*s, j, x)) return;
        for (std::size_t v = 0; v < lo.size(); ++v) {
            lo[v] = std::min(lo[v], x[v]);
            hi[v] = std::max(hi[v], x[v]);
        }
        if (j >= s->first && j <= s->last) ++s->nstar;
    });
    if (rc != 0) return rc;
    for (int v = 0; v < s->nvars; ++v) {
        const double d = hi[static_cast<std::size_t>(v)] - lo[static_cast<std::size_t>(v)];
        if (d > 0) {
            // For a range of 10 to 30 the slope is 0.05 and the intercept -0.5, so 20 becomes 0.5.
            s->slope[v] = 1 / d;
            s->icpt[v] = -lo[static_cast<std::size_t>(v)] / d;
        } else {
            const double m = lo[static_cast<std::size_t>(v)];
            // A constant variable has no range: a nonzero constant is scaled to 1, a full ray, and
            // zero stays 0. A start value still missing means no observation was valid.
            s->slope[v] = m == 0 || !(m < stmissing) ? 0 : 1 / m;
            s->icpt[v] = 0;
        }
    }
    return 0;
}

void setphi(spstdf* s) {
    // Two variables are set at a right angle instead of half a turn apart; three or more share the
    // circle evenly.
    const double step = s->nvars == 2 ? M_PI / 2 : 2 * M_PI / s->nvars;
    for (int v = 0; v < s->nvars; ++v) {
        s->sin[v] = std::sin(v * step);
        s->cos[v] = std::cos(v * step);
    }
}

void drawst0(const spstdf& s, const boxdf& box, const double* values, bool legend) {
    boxdf in = box;
    boxind(&in, &box, 2);
    // Two rays need one quarter of the plane, so zero is put in the lower left corner. Otherwise
    // the scale runs from -1 to 1 and zero falls in the middle.
    const double r0 = s.nvars == 2 ? 0 : -1;
    double ay = 0, by = 0, ax = 0, bx = 0;
    scpscal(1, r0, in.top, in.bottom, &ay, &by);
    scpscal(1, r0, in.right, in.left, &ax, &bx);
    // The intercepts are the device position of the value 0, which is the centre of the star.
    const int crow = static_cast<int>(std::floor(by)), ccol = static_cast<int>(std::floor(bx));
    int rows[kMaxVars], cols[kMaxVars];
    for (int v = 0; v < s.nvars; ++v) {
        // Cosine moves along the rows and sine along the columns, so the first ray points straight
        // up and the next ones follow clockwise.
        rows[v] = gcipos(std::floor(by + values[v] * ay * s.cos[v]));
        cols[v] = gcipos(std::floor(bx + values[v] * ax * s.sin[v]));
    }
    gcipen(s.pen);
    for (int v = 0; v < s.nvars; ++v) gciline(crow, ccol, rows[v], cols[v]);
    for (int v = 0; v < s.nvars; ++v) {
        // The remainder brings the last ray back to the first and closes the outline.
        const int w = (v + 1) % s.nvars;
        gciline(rows[v], cols[v], rows[w], cols[w]);
    }
    if (legend && s.nvars >= 3) {
        gcipen(1);
        // ax is the length in columns of a ray of value 1, so it gives the size of the circle
        // around the legend star.
        gcispt(crow, ccol, gcipos(std::floor(ax)), 1);
    }
}

void drawstar(spstdf* s, const boxdf& box) {
    // The scaling is done in place, so s->value must be refilled by valid() before the next star.
    for (int v = 0; v < s->nvars; ++v) s->value[v] = s->value[v] * s->slope[v] + s->icpt[v];
    drawst0(*s, box, s->value, false);
}

}  // namespace

int spst() {
    boxdf bbox, strip;
    int given = 0;
    if (const int rc = getbbox(&bbox, &strip, &given); rc != 0) return rc;
    spstdf s;
    if (const int rc = spstprse(&s); rc != 0) return rc;
    if (const int rc = setslope(&s); rc != 0) return rc;
    if (s.nstar == 0) return noobsnoerr();
    if (s.nstar > kMaxStars) return error(134);
    // Needed before the legend, since drawst0() reads the directions for the legend glyphs too.
    setphi(&s);
    if (given == 0) boxset(&bbox, &strip, kPageRows, kPageCols);
    spopdf f;
    boxdf area, legbox;
    pagebox(s.titles, bbox, &f, &area, &legbox);
    unsigned char wasopen = 0;
    gciopen(&wasopen, 1, graphsize.xsize, graphsize.ysize);
    dispttls(s.titles, f);
    std::vector<std::string> texts;
    for (int v = 0; v < s.nvars; ++v) texts.push_back(" " + scprlab(v, 32));
    const auto glyph = [&](int v, const boxdf& g) {
        double one[kMaxVars] = {};
        // One ray at full length and the others at 0 show which direction belongs to v. The value
        // is on the 0 to 1 scale already, so drawst0() is called without drawstar().
        one[v] = 1;
        boxdf b = g;
        b.right = b.left + 900;
        drawst0(s, b, one, true);
        return 0;
    };
    legend(legbox, 900, glyph, texts);
    int k = 0;
    const int rc = for_each_obs(s.first, s.last, [&](std::int32_t j) {
        if (!valid(s, j, s.value)) return;
        disp_graph(CurGi);
        // k moves only for valid observations and so runs from 1 to nstar, the number of cells in
        // the grid.
        ++k;
        boxdf box = area;
        // When the range is a single observation its star fills the area and gets no caption.
        if (s.first != s.last) {
            const std::string cap = s.labvar != 0 ? scpvlab(s.labvar, j, s.lablab) : std::to_string(j);
            gridcell(k, s.nstar, 0, s.bsize, area, cap, &box);
        }
        drawstar(&s, box);
    });
    if (rc != 0) {
        gciclose(wasopen);
        return rc;
    }
    if (const int crc = gciclose(wasopen); crc != 0) return crc;
    legacy_post(nullptr, nullptr, 0);
    savegbox(&bbox);
    return 0;
}

}  // namespace talvo
