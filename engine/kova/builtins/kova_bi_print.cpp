// Kova built-ins that print: printf, errprintf and sprintf (a format of
// plain text, escapes and directives, formatted by the display formats),
// display (the lines of a string column), displayas (the output level and
// its colour) and displayflush. Printing goes through the output layer, as
// markup unless said otherwise, so it obeys quietly and reaches the logs.
#include <string>

#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/core/base/cmdstate.h"
#include "engine/lang/lexical.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"

namespace talvo {

using namespace kovabi;

namespace {

// Where formatted pieces go: the output (as markup) or, for sprintf, a
// buffer that must stay below macrolen bytes.
class sink {
public:
    explicit sink(std::string* buf) : buf_(buf) {}
    bool put(const char* p, std::size_t len) {
        if (len == 0) return true;
        if (!buf_) {
            spouttml(std::string(p, len).c_str());
            return true;
        }
        if (buf_->size() + len >= static_cast<std::size_t>(curcmd.macrolen)) return !fail(3492);
        buf_->append(p, len);
        return true;
    }
    bool put(const std::string& s) { return put(s.data(), s.size()); }
    bool blanks(i64 k) {
        if (k <= 0) return true;
        if (!buf_) {
            dupblnk(static_cast<int>(k));
            return true;
        }
        // A width past the buffer's room fails before any blank is made.
        if (k >= curcmd.macrolen) return !fail(3492);
        return put(std::string(static_cast<std::size_t>(k), ' '));
    }

private:
    std::string* buf_;
};

enum class dkind { number, date, string };

struct directive {
    dkind kind;
    std::string text;
    int align = 1;  // strings: 1 right, -1 left, 0 centred
    i64 width = 0;  // strings: 0 when no width was given
};

bool isdigit_a(char c) { return c >= '0' && c <= '9'; }
bool isletter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The directive at f[j] (a percent sign); false when it has no known form
// or is longer than 78 bytes.
bool setifmt(const char* f, i64 L, i64 j, directive* d) {
    i64 k = j + 1;
    const i64 q = k < L && f[k] == '-' ? k + 1 : k;
    if (q < L && (f[q] == 'd' || f[q] == 't')) {
        d->kind = dkind::date;
        while (k < L && f[k] != ' ') ++k;
    } else {
        d->align = 1;
        if (k < L && f[k] == '-')
            d->align = -1, ++k;
        else if (k < L && f[k] == '~')
            d->align = 0, ++k;
        const i64 w0 = k;
        while (k < L && isdigit_a(f[k])) ++k;
        const bool haswidth = k > w0;
        if (k < L && f[k] == 's') {
            if (d->align == 0 && !haswidth) return false;
            d->kind = dkind::string;
            d->width = haswidth ? std::stoll(std::string(f + w0, f + std::min(k, w0 + 12))) : 0;
            ++k;
        } else {
            if (d->align == 0) return false;
            if (k < L && (f[k] == '.' || f[k] == ',')) {
                if (!haswidth) return false;
                ++k;
                while (k < L && isdigit_a(f[k])) ++k;
            }
            if (!(k < L && isletter(f[k]) && f[k] != 's')) return false;
            ++k;
            if (k < L && f[k] == 'c') ++k;
            d->kind = dkind::number;
        }
    }
    if (k - j > 78) return false;
    d->text.assign(f + j, static_cast<std::size_t>(k - j));
    return true;
}

bool prreal(sink& out, const directive& d, const mobjdf* a) {
    if (notrealarg(a) || not1x1(a)) return false;
    const bool bare = d.text == "%f" || d.text == "%g" || d.text == "%e";
    const std::string fmt = !bare ? d.text : d.text == "%e" ? "%11.8e" : "%11.0g";
    if (chkfmt(fmt.c_str(), 1) != 0) return !fail(3302);
    std::string t = sreforms(fmt.c_str(), first(a));
    if (bare) {
        t.erase(0, std::min(t.find_first_not_of(' '), t.size()));
        t.erase(t.find_last_not_of(' ') + 1);
    }
    return out.put(t);
}

bool prstr(sink& out, const directive& d, const mobjdf* a) {
    if (strarg(a) || not1x1(a)) return false;
    const strel e(a, 0);
    const i64 pad = d.width - e.len;
    const i64 before = pad <= 0 ? 0 : d.align == 1 ? pad : d.align == 0 ? (pad + 1) / 2 : 0;
    const i64 after = pad <= 0 ? 0 : pad - before;
    return out.blanks(before) && out.put(e.text, static_cast<std::size_t>(e.len)) && out.blanks(after);
}

// The shared worker: false with m_xrc set on failure (what was printed
// stays printed; the arguments stay on the stack).
bool biprintf_u(int n, std::string* buf) {
    const mobjdf* fm = arg(n, 0);
    if (notmat(fm) || strarg(fm) || not1x1(fm) || notarray(fm)) return false;
    sink out(buf);
    const mstrdf* cell = cells(fm)[0];
    const char* f = ctext(cell);
    const i64 L = clen(cell);
    int next = 1;
    for (i64 i = 0; i < L;) {
        i64 j = i;
        while (j < L && f[j] != '%' && f[j] != '\\' && f[j] != '\n') ++j;
        if (!out.put(f + i, static_cast<std::size_t>(j - i))) return false;
        if (j == L) break;
        if (f[j] == '\n') {
            if (!out.put("\n", 1)) return false;
            i = j + 1;
        } else if (f[j] == '\\') {
            const char c = j + 1 < L ? f[j + 1] : '\0';
            const char* esc = c == 'n' ? "\n" : c == 't' ? "\t" : c == 'r' ? "\r" : c == '\\' ? "\\" : nullptr;
            if (!out.put(esc ? esc : "\\", 1)) return false;
            i = esc ? j + 2 : j + 1;
        } else if (j + 1 < L && f[j + 1] == '%') {
            if (!out.put("%", 1)) return false;
            i = j + 2;
        } else {
            if (next >= n) return !fail(3001);
            directive d;
            if (!setifmt(f, L, j, &d)) return !fail(3302);
            const mobjdf* a = arg(n, next++);
            if (notmat(a)) return false;
            if (!(d.kind == dkind::string ? prstr(out, d, a) : prreal(out, d, a))) return false;
            i = j + static_cast<i64>(d.text.size());
        }
    }
    return next == n || !fail(3001);
}

void biprintf(int n) {
    mvm.m_xeqerrid = "printf()";
    if (!biprintf_u(n, nullptr) || (breakpending() && fail(kXrcBreak))) return;
    resultvoid(n);
}

void bierrprintf(int n) {
    mvm.m_xeqerrid = "errprintf()";
    outlevs.c_outlev = 3;
    spout_setcoloroflev();
    if (!biprintf_u(n, nullptr) || (breakpending() && fail(kXrcBreak))) return;
    resultvoid(n);
}

void bisprintf(int n) {
    mvm.m_xeqerrid = "sprintf()";
    std::string buf;
    if (!biprintf_u(n, &buf)) return;
    popoff(n);
    pushstr(buf.data(), static_cast<i32>(buf.size()));
}

// --- display, displayas, displayflush ---------------------------------------

void bidisplay(int n) {
    mvm.m_xeqerrid = "display()";
    const mobjdf* s = arg(n, 0);
    if (notmat(s) || (s->cols != 1 && fail(3203)) || strarg(s)) return;
    bool asis = false;
    if (n == 2) {
        const mobjdf* a = arg(n, 1);
        if (notmat(a) || not1x1(a) || notrealarg(a)) return;
        asis = first(a) != 0.0;
    }
    std::string line;
    for (i64 k = 0; k < s->rows; ++k) {
        const strel e(s, k);
        line.assign(e.text, static_cast<std::size_t>(e.len));
        line.push_back('\n');
        if (asis)
            spout21(line.c_str());
        else
            spouttml(line.c_str());
        if (brk()) return;
    }
    resultvoid(n);
}

// The output level named by an abbreviation (at least three letters) of
// result, error or input, or by text or txt; -1 for any other text.
int levelofname(const std::string& s) {
    auto abbrev = [&](const char* word) {
        return s.size() >= 3 && s.size() <= std::strlen(word) && std::strncmp(word, s.c_str(), s.size()) == 0;
    };
    if (abbrev("result")) return 0;
    if (s == "text" || s == "txt") return 1;
    if (abbrev("error")) return 3;
    if (abbrev("input")) return 4;
    return -1;
}

void bidisplayas(int n) {
    mvm.m_xeqerrid = "displayas()";
    const mobjdf* a = arg(n, 0);
    if (notmat(a) || notarray(a) || not1x1(a)) return;
    if (!(isreal(a) || isstr(a)) && fail(3255)) return;
    int lev = -1;
    if (isstr(a)) {
        lev = levelofname(std::string(ctext(cells(a)[0]), clen(cells(a)[0])));
    } else {
        static constexpr int kLevel[5] = {-1, 0, 1, 3, 4};
        const double v = dbl(a)[0];
        if (v >= 1.0 && v < 5.0 && !(v > 4.0)) lev = kLevel[static_cast<int>(v)];
    }
    if (lev < 0 && fail(3300)) return;
    outlevs.c_outlev = static_cast<unsigned char>(lev);
    spout_setcoloroflev();
    resultvoid(n);
}

void bidisplayflush(int n) {
    spoutflush();
    resultvoid(n);
}

}  // namespace

void kova_bi_print_install() {
    cbilist[23] = biprintf;
    cbilist[22] = bierrprintf;
    cbilist[155] = bisprintf;
    cbilist[154] = bidisplay;
    cbilist[88] = bidisplayas;
    cbilist[156] = bidisplayflush;
}

}  // namespace talvo
