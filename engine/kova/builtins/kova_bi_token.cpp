// Kova built-ins that take strings apart and rewrite them: tokens (the
// command language's tokenizer), subinstr and subinword, strofreal and
// _strtoreal (the display formats and the number parser), and _tokenget,
// the engine of Kova's configurable tokenizer.
#include <string>
#include <vector>

#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/lang/lexical.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/numfmt.h"

namespace talvo {

using namespace kovabi;

namespace {

// A string result of shape R x C filled from strings; false (result freed)
// when a cell cannot be made.
bool storestr(mobjdf* r, i64 k, const std::string& s) {
    if (s.empty()) return true;
    if (selreplace(r, k, s.data(), static_cast<i64>(s.size()))) {
        mo_freemat(r);
        return false;
    }
    return true;
}

// --- tokens -----------------------------------------------------------------

// The tokens of text under the parse characters pc. Quoted tokens come
// whole from the text (without their quotes); an unclosed quote makes the
// rest of the text the last token.
std::vector<std::string> tokenize(std::string text, const std::string& pc) {
    std::vector<std::string> out;
    const delimset ds(pc.c_str());
    // The tokenizer is shared with the command being run: its state is put
    // back afterwards, so that it never points into this function's copy.
    tokhold_guard hold;
    settok(text.data());
    for (;;) {
        const char* t = gettok(ds);
        if (t[0] == '\0') break;
        if (t[0] != '"') {
            out.emplace_back(t);
            continue;
        }
        char* at = lwheretok();
        char *s = nullptr, *e = nullptr, *a = nullptr;
        if (parse_quoted_string(at, &s, &e, &a) == 0) {
            out.emplace_back(s, e);
            settok(a);
            continue;
        }
        while (*at == ' ') ++at;
        if (*at == '`') ++at;
        if (*at == '"') ++at;
        out.emplace_back(at);
        break;
    }
    return out;
}

void bitokens(int n) {
    mvm.m_xeqerrid = "tokens()";
    const mobjdf* s = arg(n, 0);
    if (notmat(s) || strarg(s) || not1x1(s)) return;
    std::string pc = " ";
    if (n == 2) {
        const mobjdf* p = arg(n, 1);
        if (notmat(p) || strarg(p) || not1x1(p)) return;
        const strel e(p, 0);
        pc.assign(e.text, static_cast<std::size_t>(e.len));
    }
    const strel e(s, 0);
    const std::vector<std::string> toks = tokenize(std::string(e.text, static_cast<std::size_t>(e.len)), pc);
    mobjdf* r = m_mkmat(m_tname, kElString, 1, static_cast<i32>(toks.size()));
    if (!r) return;
    for (std::size_t k = 0; k < toks.size(); ++k)
        if (!storestr(r, static_cast<i64>(k), toks[k])) return;
    result(n, r);
}

// --- subinstr and subinword -------------------------------------------------

// s with old replaced by new at most limit times (limit < 0: no limit);
// with word, only whole blank-delimited words. Replaced text is not
// searched again.
void subinstr_wrk(std::string& out, const char* s, i64 ls, const char* old, i64 lo, const char* nw, i64 ln,
                  i64 limit, bool word) {
    out.clear();
    if (lo == 0 || limit == 0) return void(out.assign(s, static_cast<std::size_t>(ls)));
    i64 count = 0;
    bool start = true;
    i64 i = 0;
    while (i < ls) {
        if (limit >= 0 && count >= limit) break;
        if (s[i] == old[0] && (!word || start) && lo <= ls - i && std::memcmp(s + i, old, lo) == 0 &&
            (!word || i + lo == ls || s[i + lo] == ' ')) {
            out.append(nw, static_cast<std::size_t>(ln));
            i += lo;
            ++count;
            start = ln > 0 && nw[ln - 1] == ' ';
            continue;
        }
        start = s[i] == ' ';
        out.push_back(s[i++]);
    }
    out.append(s + i, static_cast<std::size_t>(ls - i));
}

void bisubinstr_wrk(int n, bool word) {
    mvm.m_xeqerrid = "subinstr()";
    const mobjdf* s = arg(n, 0);
    const mobjdf* o = arg(n, 1);
    const mobjdf* w = arg(n, 2);
    const mobjdf* c = n == 4 ? arg(n, 3) : nullptr;
    if (notmat(s) || strarg(s) || notmat(o) || strarg(o) || notmat(w) || strarg(w)) return;
    if (c && (notmat(c) || notrealarg(c))) return;
    i32 R, C;
    if (!(c ? bcshape({s, o, w, c}, &R, &C) : bcshape({s, o, w}, &R, &C))) return;
    mobjdf* r = m_mkmat(m_tname, kElString, R, C);
    if (!r) return;
    std::string out;
    for (i32 i = 0; i < R; ++i)
        for (i32 j = 0; j < C; ++j) {
            const strel x(s, cconformidx(R, C, i, j, s));
            const strel y(o, cconformidx(R, C, i, j, o));
            const strel z(w, cconformidx(R, C, i, j, w));
            i64 limit = -1;
            if (c) {
                const double v = rel(c, cconformidx(R, C, i, j, c));
                limit = miss(v) ? -1 : v < 0 ? 0 : v >= 9.2e18 ? -1 : static_cast<i64>(v);
            }
            try {
                subinstr_wrk(out, x.text, x.len, y.text, y.len, z.text, z.len, limit, word);
            } catch (const std::bad_alloc&) {
                mo_freemat(r);
                return void(fail(3900));
            }
            if (out.size() > 2147483646u) {
                mo_freemat(r);
                return void(fail(3492));
            }
            if (!storestr(r, i64{i} * C + j, out)) return;
        }
    result(n, r);
}
void bisubinstr(int n) { bisubinstr_wrk(n, false); }
void bisubinword(int n) { bisubinstr_wrk(n, true); }

// --- strofreal and _strtoreal ---------------------------------------------

void bistrofreal(int n) {
    mvm.m_xeqerrid = "strofreal()";
    const mobjdf* x = arg(n, 0);
    const mobjdf* f = n == 2 ? arg(n, 1) : nullptr;
    if (notmat(x) || notrealarg(x)) return;
    if (f && (notmat(f) || strarg(f))) return;
    i32 R = x->rows, C = x->cols;
    if (f && !bcshape({x, f}, &R, &C)) return;
    mobjdf* r = m_mkmat(m_tname, kElString, R, C);
    if (!r) return;
    const dpc_off period;  // the decimal point is a period whatever the setting
    const bool onefmt = !f || isscalar(f);
    std::string fmt0 = "%9.0g";
    if (f) {
        const strel f0(f, 0);
        fmt0.assign(f0.text, static_cast<std::size_t>(f0.len));
    }
    const bool valid0 = chkfmt(fmt0.c_str(), 1) == 0;
    numfmtplan plan;
    if (valid0) makefmtplan(fmt0.c_str(), &plan);
    char buf[512];
    for (i32 i = 0; i < R; ++i)
        for (i32 j = 0; j < C; ++j) {
            const double v = rel(x, cconformidx(R, C, i, j, x));
            const char* t = "";
            if (onefmt) {
                if (valid0) t = sreforms_plan(plan, v);
            } else {
                const strel fe(f, cconformidx(R, C, i, j, f));
                const std::string fmt(fe.text, static_cast<std::size_t>(fe.len));
                if (chkfmt(fmt.c_str(), 1) == 0) t = safereforms(buf, fmt.c_str(), v);
            }
            while (*t == ' ') ++t;
            if (*t && selreplace(r, i64{i} * C + j, t, static_cast<i64>(std::strlen(t)))) return void(mo_freemat(r));
        }
    result(n, r);
}

// One text to a real: blanks trimmed; an empty text, one longer than 500
// bytes or one the number parser refuses is missing and a failure.
bool strtoreal_u(const char* t, i64 len, double* out) {
    *out = kKovaMisval;
    while (len > 0 && *t == ' ') ++t, --len;
    while (len > 0 && t[len - 1] == ' ') --len;
    if (len == 0 || len > 500) return false;
    char buf[501];
    std::memcpy(buf, t, static_cast<std::size_t>(len));
    buf[len] = '\0';
    double v = 0.0;
    if (cnvstoz(buf, &v, 1) != 0) return false;
    *out = v;
    return true;
}

void bi_strtoreal(int n) {
    mvm.m_xeqerrid = "_strtoreal()";
    const mobjdf* s = arg(n, 0);
    mobjdf* r = arg(n, 1);
    if (notmat(s) || strarg(s) || notmat(r)) return;
    std::vector<double> v;
    try {
        v.resize(static_cast<std::size_t>(nel(s)));
    } catch (const std::bad_alloc&) {
        return void(fail(3900));
    }
    int bad = 0;
    for (i64 k = 0; k < nel(s); ++k) {
        const strel e(s, k);
        bad += strtoreal_u(e.text, e.len, &v[k]) ? 0 : 1;
    }
    // r may be s itself: the values are read before it is re-made.
    if (m_remkmat(r, kElReal, 0, s->rows, s->cols)) return;
    std::copy(v.begin(), v.end(), dbl(r));
    resultdbl(n, bad);
}

// --- _tokenget ----------------------------------------------------------------

struct tokspec {
    const char* s;
    i64 len;
    std::string white, delim;
    std::vector<std::string> parse, quotes;
    int mode;
    bool isdelim(i64 p) const { return delim.find(s[p]) != std::string::npos; }
    bool endordelim(i64 p) const { return p == len || isdelim(p); }
    bool at(i64 p, const std::string& t) const {
        return static_cast<i64>(t.size()) <= len - p && std::memcmp(s + p, t.data(), t.size()) == 0;
    }
};

// The end of the quote that opens at p, or -1.
i64 matchq(const tokspec& t, i64 p) {
    for (const std::string& q : t.quotes) {
        const std::size_t h = q.size() / 2;
        if ((q.size() != 2 && q.size() != 4) || !t.at(p, q.substr(0, h))) continue;
        const std::string open = q.substr(0, h), close = q.substr(h);
        if (open == close) {
            for (i64 k = p + static_cast<i64>(h); k < t.len; ++k)
                if (t.at(k, close)) return k + static_cast<i64>(h);
            return -1;
        }
        int depth = 1;
        for (i64 k = p + static_cast<i64>(h); k < t.len;) {
            if (t.at(k, open)) {
                ++depth;
                k += static_cast<i64>(h);
            } else {
                if (t.at(k, close) && --depth == 0) return k + static_cast<i64>(h);
                ++k;
            }
        }
        return -1;
    }
    return -1;
}

bool isdig(char c) { return c >= '0' && c <= '9'; }
bool ishex(char c) { return getdigit(static_cast<unsigned char>(c)) >= 0; }

// The end of a decimal number at p, or -1.
i64 trynum(const tokspec& t, i64 p) {
    i64 k = p;
    if (k < t.len && (t.s[k] == '+' || t.s[k] == '-')) ++k;
    i64 digits = 0;
    while (k < t.len && isdig(t.s[k])) ++k, ++digits;
    if (k < t.len && t.s[k] == '.') {
        ++k;
        while (k < t.len && isdig(t.s[k])) ++k, ++digits;
    }
    if (digits == 0) return -1;
    if (k < t.len && (t.s[k] == 'e' || t.s[k] == 'E')) {
        i64 x = k + 1;
        if (x < t.len && (t.s[x] == '+' || t.s[x] == '-')) ++x;
        i64 ed = 0;
        while (x < t.len && isdig(t.s[x]) && ed < 3) ++x, ++ed;
        if (ed > 0 && t.endordelim(x)) return x;
        return t.isdelim(k) ? k : -1;
    }
    return t.endordelim(k) ? k : -1;
}

// The end of a number in the hexadecimal notation at p, or -1.
i64 tryhex(const tokspec& t, i64 p) {
    i64 k = p;
    if (k < t.len && (t.s[k] == '+' || t.s[k] == '-')) ++k;
    if (!(k + 1 < t.len && (t.s[k] == '0' || t.s[k] == '1') && t.s[k + 1] == '.')) return -1;
    k += 2;
    const i64 m0 = k;
    while (k < t.len && ishex(t.s[k])) ++k;
    if (k == m0 || !(k < t.len && (t.s[k] == 'x' || t.s[k] == 'X'))) return -1;
    ++k;
    if (!(k < t.len && (t.s[k] == '+' || t.s[k] == '-'))) return -1;
    ++k;
    i64 ed = 0;
    while (k < t.len && ishex(t.s[k]) && ed < 3) ++k, ++ed;
    return ed > 0 && t.endordelim(k) ? k : -1;
}

// The token at *pos: its span [*b, *e); *pos is the offset after it. false
// when *pos is to be left as it was.
bool tokenget_u(const tokspec& t, double pos, i64* b, i64* e, i64* newpos) {
    i64 p = !(pos < static_cast<double>(t.len)) ? t.len : pos < 0 ? 0 : static_cast<i64>(pos);
    *b = *e = p;
    if (t.white.empty()) {
        if (p == t.len) return false;
    } else {
        while (p < t.len && t.white.find(t.s[p]) != std::string::npos) ++p;
        *b = *e = *newpos = p;
        if (p == t.len) return true;
    }
    *b = *e = *newpos = p;
    if (!t.delim.empty() && t.isdelim(p)) {
        const i64 q = matchq(t, p);
        if (q >= 0) return *e = *newpos = q, true;
        // Parse strings are matched whole, bounded by the text that remains.
        for (const std::string& ps : t.parse)
            if (!ps.empty() && t.at(p, ps)) return *e = *newpos = p + static_cast<i64>(ps.size()), true;
    }
    i64 q = -1;
    if (t.mode != 2) q = trynum(t, p);
    if (q < 0 && (t.mode == 2 || t.mode == 3)) q = tryhex(t, p);
    if (q < 0) {
        q = p;
        while (q < t.len && !t.isdelim(q)) ++q;
    }
    *e = *newpos = q;
    return true;
}

// Checks of one _tokenget argument: a matrix, of the element type, of the
// shape (a 1x1, or one row), an array.
bool tokarg(const mobjdf* m, bool str, bool row) {
    if (notmat(m) || (str ? strarg(m) : notrealarg(m))) return false;
    if (row ? (m->rows != 1 && fail(3202)) : not1x1(m)) return false;
    return !notarray(m);
}

std::string celltext(const mobjdf* m, i64 k) { return std::string(ctext(cells(m)[k]), clen(cells(m)[k])); }

void bi_tokenget(int n) {
    mvm.m_xeqerrid = "_tokenget()";
    static constexpr bool kStr[7] = {true, false, true, true, true, true, false};
    static constexpr bool kRow[7] = {false, false, false, true, true, false, false};
    for (int k = 0; k < 7; ++k)
        if (!tokarg(arg(n, k), kStr[k], kRow[k])) return;
    tokspec t;
    t.s = ctext(cells(arg(n, 0))[0]);
    t.len = clen(cells(arg(n, 0))[0]);
    mobjdf* pos = arg(n, 1);
    t.white = celltext(arg(n, 2), 0);
    for (i64 k = 0; k < nel(arg(n, 3)); ++k) t.parse.push_back(celltext(arg(n, 3), k));
    for (i64 k = 0; k < nel(arg(n, 4)); ++k) t.quotes.push_back(celltext(arg(n, 4), k));
    t.delim = celltext(arg(n, 5), 0);
    const double mode = dbl(arg(n, 6))[0];
    t.mode = mode == 2.0 ? 2 : mode == 3.0 ? 3 : 1;
    i64 b = 0, e = 0, np = 0;
    if (tokenget_u(t, dbl(pos)[0], &b, &e, &np)) dbl(pos)[0] = static_cast<double>(np);
    mobjdf* r = m_mkmat(m_tname, kElString, 1, 1);
    if (!r) return;
    if (e > b && selreplace(r, 0, t.s + b, e - b)) return void(mo_freemat(r));
    result(n, r);
}

}  // namespace

void kova_bi_token_install() {
    cbilist[145] = bitokens;
    cbilist[303] = bisubinstr;
    cbilist[304] = bisubinword;
    cbilist[305] = bistrofreal;
    cbilist[309] = bi_strtoreal;
    cbilist[398] = bi_tokenget;
}

}  // namespace talvo
