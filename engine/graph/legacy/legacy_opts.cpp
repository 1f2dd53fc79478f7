// Pieces the legacy graph commands share. Registers nothing.
#include "engine/graph/legacy/legacy_opts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/base/vallab.h"
#include "engine/expr/fn_math.h"
#include "engine/graph/gcoord.h"
#include "engine/lang/findvar.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tsops.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"

namespace talvo {

// Turns the option text of a legacy graph command into numbers and small structs, and supplies the
// captions and the data-to-device map that the drawing code needs. The option parsers start from
// defaults, their own or the caller's, then fetch the option and overwrite what the user gave,
// returning 0 or a return code. Markers and connect styles are read in two stages: one function
// fetches the option and its _s partner walks the text. The globals defined here are shared state,
// from which the drawing code takes the graph size and the work variable that a sort fills.
graphsizedf graphsize;
splotvarsdf splotvars;

// The intercept is anchored at the hi end. With hi 10, lo 0, devhi 100 and devlo 600 the slope is
// -50 and the intercept 100 + 500 = 600, so a device axis that runs downwards needs no special
// case.
void scpscal(double hi, double lo, int devhi, int devlo, double* slope, double* intercept) {
    *slope = (devhi - devlo) / (hi - lo);
    // Equal hi and lo give an infinity, or a NaN when the device ends coincide too; testing the
    // quotient catches both, and also a tiny difference that overflows.
    if (!std::isfinite(*slope)) {
        // A range too narrow for the slope (a point, or subnormal numbers):
        // every value goes to the middle of the device range.
        *slope = 0;
        *intercept = (static_cast<double>(devhi) + devlo) / 2;
        return;
    }
    *intercept = devhi - *slope * hi;
}

std::string scplab(std::int32_t var, std::size_t len) {
    std::string label(len + 1, '\0');
    getvarlabshort(var, label.data(), len + 1);
    label.resize(label.find('\0'));
    return label.empty() ? std::string(dataset.varlist[var - 1]).substr(0, len) : label;
}

// element counts from 0 in the parsed list, while variable numbers count from 1. An operated
// element is shown as operator, dot and name, and the name is never cut.
std::string scprlab(int element, std::size_t len) {
    const recipedf* r = realrcp(element);
    if (r == nullptr || rcptrivial(*r)) return scplab(vlist.varlist_vr[static_cast<std::size_t>(element)], len);
    const std::string name = dataset.varlist[realvarlist(element) - 1];
    const std::string op = rcpstr(r, 0);
    // With len 32 and a 5-letter name, an operator of up to 25 characters is shown whole. A longer
    // one is cut to 24 and joined with two dots, so both forms stay within 31 characters.
    if (op.size() + 1 + name.size() < len) return op + "." + name;
    // Here the name alone leaves no room for the dots, and the caller gets an empty caption.
    if (len < name.size() + 3) return {};
    return op.substr(0, len - name.size() - 3) + ".." + name;
}

const vallabdf* varvltab(std::int32_t var) {
    return dataset.lbllist[var - 1][0] != '\0' ? vlfind(dataset.lbllist[var - 1]) : nullptr;
}

namespace {

// Blanks go from both ends before the cut, so leading padding from a format does not use up the
// cut characters. Text of blanks alone gives an empty string.
std::string trimmed(const char* s, std::size_t cut) {
    std::string t(s);
    const auto a = t.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    t = t.substr(a, t.find_last_not_of(' ') - a + 1);
    return t.substr(0, cut);
}

}  // namespace

std::string scpvlab(std::int32_t var, std::int32_t obs, const vallabdf* vltab) {
    if (isstrtype(dataset.typlist[var - 1])) {
        char buf[kStrMax + 1];
        std::string t = stalvo_data(var, obs, buf);
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t.substr(0, 32);
    }
    // A numeric value passes through the variable's display format, and through the table when
    // there is one. Without a table the caption names the variable, as in x==3, since a bare
    // number would not tell what it belongs to.
    const std::string v = trimmed(sreforml(dataset.fmtlist[var - 1], vltab, talvo_data(var, obs)), 32);
    if (vltab != nullptr) return v;
    return std::string(dataset.varlist[var - 1]) + "==" + v;
}

// For a draw of 0.5 with a = 1 and b = 6 the result is 1 + floor(3.0) = 4. The + 1 is what lets b
// itself come up.
int scprnum(int a, int b) { return a + static_cast<int>(std::floor((b - a + 1) * strandom())); }

namespace {

int splot_getxysize_u(const char* name, int min, double* value) {
    double z = 0;
    if (findoptv(name, min, &z, 1, 0) != 1) return 0;
    // The test is written as a negated "inside" so that a NaN, which fails both comparisons, is
    // refused as well. On refusal *value keeps its default.
    if (!(z >= 0.5 && z <= 20.0)) {
        spoutat(3, name, "() must be between .5 and 20.0\n");
        return 198;
    }
    *value = z;
    return 0;
}

// The one-word argument of option name into buf (size bytes): 1 when
// present, 0 absent, -1 when present but malformed.
int oneword(const char* name, int min, char* buf, std::size_t size, int maxwords = 1) {
    // An empty buffer is the sign that nothing was read, so it has to be emptied before the call;
    // optl.lastio then separates an absent option from a malformed one.
    buf[0] = '\0';
    findargn(name, min, buf, size, maxwords);
    if (buf[0] != '\0') return 1;
    return optl.lastio != 0 ? -1 : 0;
}

}  // namespace

int splot_getxysize(double* xsize, double* ysize) {
    *xsize = 6.0;
    *ysize = 4.0;
    if (const int rc = splot_getxysize_u("ysize", 5, ysize); rc != 0) return rc;
    return splot_getxysize_u("xsize", 5, xsize);
}

int scppen(int minabbrev, int n, int* pens) {
    // Default pens run 2, 3, ... 9, 1 and then repeat. Pen 0 is not among them but can be asked
    // for as a digit.
    for (int i = 0; i < n; ++i) pens[i] = (i + 1) % 9 + 1;
    char buf[64];
    // The size passed is n + 1, one digit per variable and the terminator, which keeps the loop
    // below inside pens. Variables beyond the last digit keep their default pen.
    const int got = oneword("pen", minabbrev, buf, std::min(static_cast<std::size_t>(n) + 1, sizeof buf));
    if (got < 0) return 198;
    if (got == 0) return 0;
    for (int i = 0; buf[i] != '\0'; ++i) {
        if (buf[i] < '0' || buf[i] > '9') return 198;
        pens[i] = buf[i] - '0';
    }
    return 0;
}

// No defaults are set here: the caller fills shades first. The digits 1 to 4 are stored as 0 to 3.
int scpshade(int minabbrev, int n, int* shades) {
    char buf[64];
    const int got = oneword("shading", minabbrev, buf, std::min(static_cast<std::size_t>(n) + 1, sizeof buf));
    if (got < 0) return 198;
    for (int i = 0; got > 0 && buf[i] != '\0'; ++i) {
        if (buf[i] < '1' || buf[i] > '4') return 198;
        shades[i] = buf[i] - '1';
    }
    return 0;
}

int scpsize(int* value, char letter, int minabbrev, int base) {
    char name[8] = " size";
    // The letter replaces the leading blank, so 'b' makes the option name bsize. With base 90,
    // bsize(150) gives 135, and an absent option counts as 100 percent.
    name[0] = letter;
    const int pct = findopta(name, minabbrev, 100);
    if (const int rc = chkrange((std::string(name) + "()").c_str(), pct, 5, 800); rc != 0) return rc;
    *value = static_cast<int>(axboc(base, pct, 100));
    return 0;
}

int scptrim(int* value, int minabbrev) {
    *value = findopta("trim", minabbrev, 8);
    return chkrange("trim()", *value, 1, 32);
}

int scpsym(int minabbrev, int n, symspecdf* syms) {
    for (int i = 0; i < n; ++i) {
        syms[i].istext = 0;
        // The first three markers keep the sym the caller put there; from the fourth on the
        // default is a dot.
        if (i >= 3) syms[i].sym = 0;
    }
    char buf[200];
    const int got = oneword("symbol", minabbrev, buf, sizeof buf, 199);
    if (got < 0) return 198;
    return got == 0 ? 0 : scpsym_s(buf, n, 0, syms);
}

// Codes may follow one another with or without blanks, so "Oi" gives sym 1 and then 255. Entries
// past the last code stay as they were, which is why init can set them to "none" beforehand.
int scpsym_s(const char* text, int n, int init, symspecdf* syms) {
    if (init != 0)
        for (int i = 0; i < n; ++i) syms[i] = symspecdf{255, nullptr, 0};
    int k = 0;
    for (const char* p = text; *p != '\0';) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        if (k >= n) return 198;
        symspecdf& s = syms[k];
        s.istext = 0;
        s.vltab = nullptr;
        static const char kCodes[] = ".OSTodpx";
        if (const char* c = std::strchr(kCodes, *p); c != nullptr) {
            // The position in kCodes is the sym number itself, so the order of that string must
            // match the numbering of symspecdf.
            s.sym = static_cast<int>(c - kCodes);
            ++p;
        } else if (*p == 'i') {
            s.sym = 255;
            ++p;
        } else if (*p == '[') {
            const char* close = std::strchr(p, ']');
            if (close == nullptr) return 198;
            std::string name(p + 1, close);
            const auto a = name.find_first_not_of(' ');
            name = a == std::string::npos ? std::string() : name.substr(a, name.find_last_not_of(' ') - a + 1);
            if (name == "_n") {
                s.sym = 0;
            } else {
                const int v = talvo_findvar(name.c_str(), 1, 0);
                // A negative result is a return code with its sign turned, handed on as it is.
                if (v < 0) return -v;
                if (v == 0 || v > dataset.nvar) return error(111);
                s.sym = v;
                s.vltab = varvltab(v);
            }
            s.istext = 1;
            p = close + 1;
        } else {
            return 198;
        }
        ++k;
    }
    return 0;
}

const char* maybefillpat(conspecdf* con, const char* text) {
    const char open = *text;
    if (open != '[' && open != '(') return text;
    const char close = open == '[' ? ']' : ')';
    std::string pat;
    const char* p = text + 1;
    // At most 7 characters fit, since pat holds 8 with the terminator. The end of the text is
    // tested before strchr, which would otherwise find the terminator of its own set. con->pat
    // changes only after the closing bracket is reached.
    for (; *p != close; ++p) {
        if (*p == '\0' || std::strchr("#-._l", *p) == nullptr || pat.size() >= 7) return nullptr;
        pat += *p;
    }
    std::strcpy(con->pat, pat.c_str());
    return p + 1;
}

int scpcon(int minabbrev, int n, int nvar, conspecdf* cons, int* needsort) {
    for (int i = 0; i < n; ++i) cons[i] = conspecdf{};
    if (needsort != nullptr) *needsort = 0;
    char buf[200];
    const int got = oneword("connect", minabbrev, buf, sizeof buf, 199);
    if (got < 0) return 198;
    return got == 0 ? 0 : scpcon_s(buf, n, nvar, cons, needsort);
}

int scpcon_s(const char* text, int n, int nvar, conspecdf* cons, int* needsort) {
    for (int i = 0; i < n; ++i) cons[i] = conspecdf{};
    if (needsort != nullptr) *needsort = 0;
    const char* p = text;
    while (*p == ' ') ++p;
    int k = 0;
    while (*p != '\0') {
        if (k >= n) return 198;
        conspecdf& c = cons[k];
        int width = 1;
        switch (*p) {
        case '.': c.con = 0; ++p; break;
        case 'l': c.con = 1; ++p; break;
        // Median bands and splines are the styles that ask the caller for sorted data.
        case 'm': c.con = 2; ++p; if (needsort != nullptr) *needsort = 1; break;
        case 's': c.con = 3; ++p; if (needsort != nullptr) *needsort = 1; break;
        case 'J': c.con = 4; ++p; break;
        case 'L': c.con = 7; ++p; break;
        case '|':
        case 'I':
            if (p[1] != p[0] || k + 1 >= nvar || k + 1 >= n) return 198;
            c.con = *p == '|' ? 5 : 6;
            p += 2;
            width = 2;
            break;
        default: return 198;
        }
        if (c.con != 0 || width == 2) {
            // For a pair the pattern is read into the second entry, freshly reset so that its con
            // is 0 and its pattern the default, and then copied to the first.
            conspecdf& holder = width == 2 ? cons[k + 1] : c;
            if (width == 2) holder = conspecdf{};
            p = maybefillpat(&holder, p);
            if (p == nullptr) return 198;
            if (width == 2) std::strcpy(c.pat, holder.pat);
        }
        k += width;
        while (*p == ' ') ++p;
    }
    return 0;
}

void scpttl(titlesdf* titles) {
    // The order must match the enum kT1 ... kR2, because the index is used directly as the slot.
    static const char* const kNames[kTitles] = {"t1title", "t2title", "l1title", "l2title",
                                                "b1title", "b2title", "r1title", "r2title"};
    for (int i = 0; i < kTitles; ++i) {
        titles->t[i][0] = '\0';
        findargn(kNames[i], 2, titles->t[i], kTitleLen, 1000);
    }
    char buf[kTitleLen] = {};
    findargn("title", 5, buf, kTitleLen, 1000);
    // title() is read last and so wins over b1title() when both are given.
    if (buf[0] != '\0') std::memcpy(titles->t[kB1], buf, kTitleLen);
}

}  // namespace talvo
