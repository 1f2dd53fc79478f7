// Questions about the current serset: the extended macro function serset
// (names, counts, types, formats, extremes, and the hit tests that find the
// marker, line or area under a point) and the expression functions serset()
// and strserset(). Nothing here changes the store's state.
#include "engine/graph/serset_query.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/expr/expr_tables.h"
#include "engine/expr/fn_math.h"
#include "engine/graph/serset.h"
#include "engine/lang/lexical.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/statfn/numutil.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

void setresult(char* buf, const std::string& text) {
    stccpy(buf, text.c_str(), static_cast<std::size_t>(curcmd.macrolen > 1 ? curcmd.macrolen : 1));
}

void setint(char* buf, long n) { setresult(buf, std::to_string(n)); }

bool at_end() { return gettok(prsestd)[0] == '\0'; }

// --- arguments of the hit tests -------------------------------------------------------

// Reads the arguments of one hit test in order; the first failure sticks
// and every later read gives 0.
class args {
public:
    // A 0-based variable index.
    int var() {
        const int n = integer();
        if (rc_ == 0 && (n < 0 || n >= serset_nv())) rc_ = error(198);
        return rc_ == 0 ? n : 0;
    }
    int integer() {
        const char* t = next();
        int n = 0;
        if (rc_ == 0 && (chkifint(t) != 0 || cnvstoi(t, &n) != 0)) rc_ = error(198);
        return rc_ == 0 ? n : 0;
    }
    double number(bool allowmissing = false) {
        const char* t = next();
        double x = 0;
        if (rc_ == 0 && cnvstoz(t, &x, allowmissing ? 1 : 0) != 0) rc_ = error(198);
        return rc_ == 0 ? x : 0;
    }
    // 0 when every argument was good and nothing follows them; else 198.
    int finish() {
        if (rc_ == 0 && gettok(prsenum)[0] != '\0') rc_ = error(198);
        return rc_;
    }

private:
    const char* next() {
        if (rc_ != 0) return "";
        const char* t = gettok(prsenum);
        if (t[0] == '\0') rc_ = error(198);
        return t;
    }
    int rc_ = 0;
};

// A coordinate on the plotted scale: the logarithm when asked (values <= 0
// become missing), then the factor; a missing value stays missing.
double scaled(double x, int logflag, double factor = 1.0) {
    if (ismissing(x)) return stmissing;
    if (logflag) {
        x = stlog(x);
        if (ismissing(x)) return stmissing;
    }
    return x * factor;
}

double coord(int v, std::int32_t i, int logflag, double factor = 1.0) {
    return scaled(serset_data(v, i), logflag, factor);
}

struct pt {
    double a, b;
    bool missing() const { return ismissing(a) || ismissing(b); }
};

// The distance from q to the segment p1-p2; missing when an end is missing
// or the foot of the perpendicular falls outside the segment.
double point_to_line(pt p1, pt p2, pt q) {
    if (p1.missing() || p2.missing() || q.missing()) return stmissing;
    const double da = p2.a - p1.a, db = p2.b - p1.b;
    const double len = da * da + db * db;
    const double u = len == 0 ? 0.0 : ((q.a - p1.a) * da + (q.b - p1.b) * db) / len;
    if (u < 0 || u > 1) return stmissing;
    const double fa = q.a - (p1.a + u * da), fb = q.b - (p1.b + u * db);
    return stsqrt(fa * fa + fb * fb);
}

bool near(pt p1, pt p2, pt q, double tol) {
    const double d = point_to_line(p1, p2, q);
    return !ismissing(d) && d < tol;
}

// --- the keys ----------------------------------------------------------------------------

int macser_onpoints(char* buf) {
    args g;
    const int a = g.var(), b = g.var();
    double pa = g.number(), pb = g.number();
    const double ha = g.number() / 2, hb = g.number() / 2;
    const int la = g.integer(), lb = g.integer();
    if (const int rc = g.finish(); rc != 0) return rc;
    pa = scaled(pa, la);
    pb = scaled(pb, lb);
    const std::int32_t no = serset_no();
    for (std::int32_t i = 0; i < no; ++i) {
        const double ai = coord(a, i, la), bi = coord(b, i, lb);
        if (ismissing(ai) || ismissing(bi)) continue;
        if (pb - hb <= bi && bi <= pb + hb && pa - ha <= ai && ai <= pa + ha) {
            setint(buf, i + 1);
            return 0;
        }
    }
    setresult(buf, "0");
    return 0;
}

int macser_onlines(char* buf) {
    args g;
    const int a = g.var(), b = g.var();
    double pa = g.number(), pb = g.number();
    const double t = g.number() / 2, s = g.number();
    const int m = g.integer(), la = g.integer(), lb = g.integer(), style = g.integer();
    if (const int rc = g.finish(); rc != 0) return rc;
    const pt q{scaled(pa, la, s), scaled(pb, lb)};
    const std::int32_t no = serset_no();
    setresult(buf, "0");
    if (no < 2) return 0;
    auto point = [&](std::int32_t i) { return pt{coord(a, i, la, s), coord(b, i, lb)}; };
    pt prev = point(0);
    for (std::int32_t i = 1; i < no; ++i) {
        const pt cur = point(i);
        bool hit = false;
        if (style == 1) {
            hit = near(prev, cur, q, t);
        } else if (style == 2) {
            const pt corner{prev.a, cur.b};
            hit = near(prev, corner, q, t) || near(corner, cur, q, t);
        } else if (style == 3) {
            const pt corner{cur.a, prev.b};
            hit = near(prev, corner, q, t) || near(corner, cur, q, t);
        }
        if (hit) {
            setresult(buf, "1");
            return 0;
        }
        if (!cur.missing() || m == 0) prev = cur;
    }
    return 0;
}

int macser_onpclines(char* buf) {
    args g;
    const int a1 = g.var(), b1 = g.var(), a2 = g.var(), b2 = g.var();
    const double pa = g.number(), pb = g.number();
    const double t = g.number() / 2, s = g.number();
    const int la = g.integer(), lb = g.integer();
    if (const int rc = g.finish(); rc != 0) return rc;
    const pt q{scaled(pa, la, s), scaled(pb, lb)};
    const std::int32_t no = serset_no();
    for (std::int32_t i = 0; i < no; ++i) {
        const pt p1{coord(a1, i, la, s), coord(b1, i, lb)};
        const pt p2{coord(a2, i, la, s), coord(b2, i, lb)};
        if (near(p1, p2, q, t)) {
            setint(buf, i + 1);
            return 0;
        }
    }
    setresult(buf, "0");
    return 0;
}

// Even-odd test of q against the closed polygon.
bool inside(const std::vector<pt>& poly, pt q) {
    bool in = false;
    const std::size_t n = poly.size();
    for (std::size_t k = 0; k < n; ++k) {
        const pt p = poly[k], r = poly[(k + 1) % n];
        if (p.a == r.a) continue;
        const bool between = (p.a < q.a && q.a < r.a) || (r.a < q.a && q.a < p.a);
        if (!between) continue;
        if (p.b + (q.a - p.a) / (r.a - p.a) * (r.b - p.b) < q.b) in = !in;
    }
    return in;
}

// One observation of an area test: its point on the first curve and on the
// second; missing when any coordinate is.
struct areapt {
    pt first, second;
    bool missing;
};

// A run closed into a polygon: the first curve, then, with two curves, the
// second curve backwards; the closing edge back to the start is implied.
std::vector<pt> polygon(const std::vector<areapt>& run, bool two) {
    std::vector<pt> poly;
    for (const areapt& p : run) poly.push_back(p.first);
    if (two)
        for (auto it = run.rbegin(); it != run.rend(); ++it) poly.push_back(it->second);
    return poly;
}

// Cuts the observations into runs (broken at missing points unless m is
// nonzero), closes each into a polygon and tests the point.
template <class Get>
int area_test(char* buf, int m, pt q, bool two, Get get) {
    const std::int32_t no = serset_no();
    std::vector<areapt> run;
    auto test_run = [&]() {
        const bool hit = !run.empty() && inside(polygon(run, two), q);
        run.clear();
        return hit;
    };
    for (std::int32_t i = 0; i < no; ++i) {
        const areapt p = get(i);
        if (!p.missing) {
            run.push_back(p);
        } else if (m == 0 && test_run()) {
            setresult(buf, "1");
            return 0;
        }
    }
    setresult(buf, test_run() ? "1" : "0");
    return 0;
}

// The area under a curve, closed by its chord or, with a base, by the line
// A = base (the base's points all have that A, so the edges along it are
// never crossed and the run of them closes the polygon as the two corners do).
int macser_inarea(char* buf) {
    args g;
    const int a = g.var(), b = g.var();
    const double pa = g.number(), pb = g.number(), base = g.number(true);
    const int m = g.integer(), la = g.integer(), lb = g.integer();
    if (const int rc = g.finish(); rc != 0) return rc;
    const pt q{scaled(pa, la), scaled(pb, lb)};
    return area_test(buf, m, q, !ismissing(base), [&](std::int32_t i) {
        const pt p{coord(a, i, la), coord(b, i, lb)};
        return areapt{p, {base, p.b}, p.missing()};
    });
}

// The region between the curves (a1, b1) and (a2, b2), the rest of the
// arguments still to be read.
int band_test(char* buf, args& g, int a1, int b1, int a2, int b2) {
    const double pa = g.number(), pb = g.number();
    const int m = g.integer(), la = g.integer(), lb = g.integer();
    if (const int rc = g.finish(); rc != 0) return rc;
    const pt q{scaled(pa, la), scaled(pb, lb)};
    return area_test(buf, m, q, true, [&](std::int32_t i) {
        const pt p1{coord(a1, i, la), coord(b1, i, lb)}, p2{coord(a2, i, la), coord(b2, i, lb)};
        return areapt{p1, p2, p1.missing() || p2.missing()};
    });
}

// Two curves over a common second coordinate.
int macser_inrarea(char* buf) {
    args g;
    const int a1 = g.var(), a2 = g.var(), b = g.var();
    return band_test(buf, g, a1, b, a2, b);
}

int macser_inpolyarea(char* buf) {
    args g;
    const int a1 = g.var(), b1 = g.var(), a2 = g.var(), b2 = g.var();
    return band_test(buf, g, a1, b1, a2, b2);
}

// A serset variable argument followed by nothing: its index, or -rc.
int one_var() {
    const std::string t = gettok(prsevar);
    if (t.empty()) return -error(198);
    const int v = serset_varnum(t.c_str(), 1);
    if (v < 0) return v;
    if (!at_end()) return -error(198);
    return v;
}

int extreme(char* buf, bool max) {
    const int v = one_var();
    if (v < 0) return -v;
    const dpc_off dot;
    char text[64];
    stccpy(text, sreforms("%18.0g", max ? serset_max(v) : serset_min(v)), sizeof text);
    const char* p = text;
    while (*p == ' ') ++p;
    setresult(buf, p);
    return 0;
}

}  // namespace

int macserfcn(char* buf) {
    buf[0] = '\0';
    const std::string key = gettok(prsestd);
    if (key == "varnames") {
        if (!at_end()) return error(198);
        if (const int rc = chk_inuse(); rc != 0) return rc;
        std::string names;
        for (int v = 0; v < serset_nv(); ++v) {
            if (v > 0) names += ' ';
            names += serset_varname(v);
        }
        setresult(buf, names);
        return 0;
    }
    if (key == "N" || key == "k") {
        if (!at_end()) return error(198);
        if (const int rc = chk_inuse(); rc != 0) return rc;
        setint(buf, key == "N" ? serset_no() : serset_nv());
        return 0;
    }
    if (const int rc = chk_inuse(); rc != 0) return rc;
    if (key == "min" || key == "max") return extreme(buf, key == "max");
    if (key == "id") {
        setint(buf, serstore.serstat);
        return 0;
    }
    if (key == "varnum" || key == "type" || key == "format") {
        const int v = one_var();
        if (v < 0) return -v;
        if (key == "varnum")
            setint(buf, v + 1);
        else if (key == "type")
            setresult(buf, exvtype(serset_vartype(v)));
        else
            setresult(buf, serstore.serhdr.format[v]);
        return 0;
    }
    if (key == "onpoints") return macser_onpoints(buf);
    if (key == "onlines") return macser_onlines(buf);
    if (key == "onpclines") return macser_onpclines(buf);
    if (key == "inarea") return macser_inarea(buf);
    if (key == "inrarea") return macser_inrarea(buf);
    if (key == "inpolyarea") return macser_inpolyarea(buf);
    return error(198);
}

double ef_serset(double v, double i) {
    if (serset_nv() < 0 || ismissing(v) || ismissing(i)) return stmissing;
    return serset_data(int4ofdouble(v) - 1, int4ofdouble(i) - 1);
}

void ef_strserset(char* out, double v, double i) {
    out[0] = '\0';
    if (serset_nv() < 0 || ismissing(v) || ismissing(i)) return;
    serset_sdata(int4ofdouble(v) - 1, int4ofdouble(i) - 1, out);
}

}  // namespace talvo
