// The display and format commands: the directive reader of display (quoted
// strings under string formats, expressions under display formats, styles,
// _skip, _char, _column, _dup, _newline, _quote, _request, _continue, _page,
// _asis), its macro mode, and format's setting and listing of variables'
// display formats.
#include "engine/output/display_cmd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/settings.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/startup.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/fmtword.h"
#include "engine/lang/lexical.h"
#include "engine/lang/parser.h"
#include "engine/lang/scratch_pool.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Markup mode of display's text: 0 plain (braces shown as such), 1 markup in
// the colour of the current output level, 2 markup without setting a colour.
unsigned char tmclmode = 2;

constexpr const char* kDefaultFmt = "%10.0g";
constexpr int kMaxArg = 400;

// The state of one display run.
struct dispstate {
    char* dest = nullptr;      // macro mode: the text goes here
    char fmt[49] = "%10.0g";   // the format for the next string or expression
    int fmtkind = 0;           // 0 the default, 1 numeric, 2 string
    int rep = 1;               // the repeat count
    int col = 1;               // the current column
    bool finalnl = true;       // a new line at the end
    bool styled = false;       // a style was given in this command

    void resetfmt() {
        std::strcpy(fmt, kDefaultFmt);
        fmtkind = 0;
        rep = 1;
    }
};

bool tokis(const char* t, const char* word) { return std::strcmp(t, word) == 0; }

// Appends text to the destination, or writes it by the markup mode.
int outstr(char* dest, const char* text) {
    if (dest != nullptr) {
        const std::size_t have = std::strlen(dest), add = std::strlen(text);
        if (have + add < static_cast<std::size_t>(curcmd.macrolen)) std::memcpy(dest + have, text, add + 1);
        return 0;
    }
    switch (tmclmode) {
    case 0: return spout21(text);
    case 1: spout_setcoloroflev(); return spouttml(text);
    default: return spouttml(text);
    }
}

int outblnk(char* dest, int n) {
    if (dest != nullptr) {
        std::size_t have = std::strlen(dest);
        for (; n > 0 && have + 1 < static_cast<std::size_t>(curcmd.macrolen); --n) dest[have++] = ' ';
        dest[have] = '\0';
        return 0;
    }
    return dupblnk(n);
}

// Writes text under the current format, repeat-count times.
void dispstr(const char* text, dispstate& st) {
    const int len = static_cast<int>(std::strlen(text));
    fmtdescdf d;
    const bool padded = st.fmtkind != 0 && chkfmt(st.fmt, 12, &d) == 0 && d.width > len;
    for (int k = 0; k < st.rep; ++k) {
        if (!padded) {
            outstr(st.dest, text);
            st.col += len;
            continue;
        }
        const int p = d.width - len;
        const int before = d.just < 0 ? 0 : d.just > 0 ? p : p / 2;
        outblnk(st.dest, before);
        outstr(st.dest, text);
        outblnk(st.dest, p - before);
        st.col += d.width;
    }
}

// Where the quoted string that starts at the current token lies: compound
// quotes nest, a plain double quote ends at the next one, an unclosed string
// runs to the end of the line.
struct quotedspan {
    char* begin;  // the first character of the text
    char* end;    // one past its last
    char* after;  // one past the closing quote (the terminator when unclosed)
};

quotedspan findquoted() {
    char* p = tokstate.lc_ptr;
    while (*p == ' ') ++p;
    quotedspan q;
    if (p[0] == '`' && p[1] == '"') {
        int depth = 0;
        q.after = pcompoundquotes(p, &depth);
        q.begin = p + 2;
        q.end = depth == 0 ? q.after - 2 : q.after;
    } else {
        int unclosed = 0;
        q.after = psimplequotes(p, &unclosed);
        q.begin = p + 1;
        q.end = unclosed ? q.after : q.after - 1;
    }
    return q;
}

// Whether a binary operator follows the quoted string that starts at the
// current token: the string then begins an expression ("a" + "b", "a" == s).
bool operatorfollows() {
    const char* p = findquoted().after;
    while (*p == ' ') ++p;
    if (*p == '\0') return false;
    if (std::strchr("|&<>+-*/^", *p) != nullptr) return true;
    return p[1] == '=' && (p[0] == '=' || p[0] == '!' || p[0] == '~');
}

// Writes the quoted string that starts at the current token; the tokenizer
// resumes after the closing quote.
void getanddispstr(dispstate& st) {
    const quotedspan q = findquoted();
    char* after = q.after;
    const std::string text(q.begin, std::max(q.begin, q.end));
    tokstate.c_ptr = after;
    tokstate.lc_ptr = nullptr;
    dispstr(text.c_str(), st);
    st.resetfmt();
}

// The output level of a style word, or -1.
int stylelevel(const char* w) {
    struct style {
        const char* word;
        int min;  // 0: the whole word
        int level;
    };
    static constexpr style kStyles[] = {
        {"yellow", 1, 0}, {"result", 3, 0}, {"green", 1, 1}, {"text", 0, 1},    {"txt", 0, 1},
        {"blue", 1, 1},   {"red", 1, 3},    {"error", 3, 3}, {"white", 1, 4},   {"command", 3, 4},
        {"input", 3, 4},
    };
    for (const auto& s : kStyles) {
        const bool hit = s.min == 0 ? tokis(w, s.word) : cmdcmp(w, s.word, s.min) != 0;
        if (hit) return s.level;
    }
    return -1;
}

// A directive argument that must be given: the next token is "(".
int requiredarg(int* out) {
    if (*peektok_chr() != '(') return error(198);
    return getarg(out, 0);
}

// "_request(name)": the reply to a line read from the keyboard goes into the
// macro; 0, or a return code after its message.
int request(dispstate& st, bool* endnow) {
    if (!tokis(gettok(prsestd), "(")) return error(198);
    char name[sizeof tokstate.token];
    std::strcpy(name, gettok(prsestd));
    if (const int rc = chkname(name, 1); rc != 0) return rc;

    std::string reply;
    if (startup.nokbrd || frontend().readcons == nullptr || curcmd.console == nullptr) {
        error(8002);
    } else {
        // The console line is the command being run: read the reply into it
        // and put the command back afterwards.
        charmark mark;
        const std::size_t len = std::strlen(curcmd.console) + 1;
        char* line = allocchar(len);
        if (line == nullptr) return 9710;
        std::memcpy(line, curcmd.console, len);
        tokposdf pos;
        stattok(&pos);
        const int n = frontend().readcons(std::min(curcmd.macrolen, curcmd.conslen), 0, 0, 0);
        reply.assign(curcmd.console, static_cast<std::size_t>(std::max(n, 0)));
        std::memcpy(curcmd.console, line, len);
        resettok(&pos);
    }
    const std::size_t b = reply.find_first_not_of(' ');
    const std::size_t e = reply.find_last_not_of(' ');
    reply = b == std::string::npos ? std::string() : reply.substr(b, e - b + 1);
    if (const int rc = macresave(name, reply.c_str()); rc != 0) return error(rc);

    if (!tokis(gettok(prsestd), ")")) return error(198);
    if (*peektok_chr() == '\0') {
        *endnow = true;
        return 0;
    }
    st.col = 1;
    return 0;
}

// The expression at the tokenizer position, written under the current format.
int dispexp(dispstate& st) {
    auto pgm = std::make_unique<exppgmdf>();
    if (const int rc = compexp(pgm.get(), 3, 0, 0); rc != 0) return rc;
    if (pgm->restype == restype_str) {
        char buf[strslot_size];
        sxeq(pgm.get(), ifin.nobs1, buf);
        dispstr(buf, st);
    } else {
        const double v = xeq(pgm.get(), ifin.nobs1);
        char text[sizeof outtext.outbuf];
        safereforms(text, st.fmtkind == 1 ? st.fmt : kDefaultFmt, v);
        const char* t = text;
        if (st.fmtkind == 0) {
            while (*t == ' ') ++t;
            char* e = text + std::strlen(text);
            while (e > t && e[-1] == ' ') *--e = '\0';
        }
        const int len = static_cast<int>(std::strlen(t));
        for (int k = 0; k < st.rep; ++k) {
            outstr(st.dest, t);
            st.col += len;
        }
    }
    st.resetfmt();
    return 0;
}

// Carries out one directive (the token in t). 0 to go on, a return code,
// or -1 when the command ends at once without its final new line.
int directive(const char* t, dispstate& st) {
    const bool screen = st.dest == nullptr;
    if (t[0] == '"') {
        if (operatorfollows()) {
            ungettok();
            return dispexp(st);
        }
        getanddispstr(st);
        return 0;
    }
    if (screen && (tokis(t, "in") || tokis(t, "as"))) {
        const char* w = gettok(prsestd);
        if (w[0] == '\0') return error(198);
        if (const int level = stylelevel(w); level >= 0) {
            outlevs.c_outlev = static_cast<unsigned char>(level);
            if (tmclmode != 0) tmclmode = 1;
            st.styled = true;
            return 0;
        }
        if (cmdcmp(w, "tmcl", 1)) {
            tmclmode = st.styled ? 1 : 2;
            return 0;
        }
        return error(198);
    }
    if (screen && cmdcmp(t, "_continue", 1)) {
        st.finalnl = false;
        return 0;
    }
    if (screen && cmdcmp(t, "_page", 2)) {
        spout20("");
        return 0;
    }
    if (cmdcmp(t, "_skip", 2)) {
        int n = 1;
        if (const int rc = getarg(&n, 1); rc != 0) return rc;
        const int blanks = std::max(0, n) * st.rep;
        outblnk(st.dest, blanks);
        st.col += blanks;
        st.rep = 1;
        return 0;
    }
    if (cmdcmp(t, "_char", 5)) {
        int n = 0;
        if (const int rc = requiredarg(&n); rc != 0) return rc;
        if (n < 1 || n > 255) return error(198);
        const char ch[2] = {static_cast<char>(n), '\0'};
        for (int k = 0; k < st.rep; ++k) outstr(st.dest, ch);
        st.col += std::max(st.rep, 0);
        st.rep = 1;
        return 0;
    }
    if (cmdcmp(t, "_column", 4)) {
        int n = 0;
        if (const int rc = requiredarg(&n); rc != 0) return rc;
        if (n < 1) n = 0;
        if (tmclmode != 0) {
            char buf[24];
            std::snprintf(buf, sizeof buf, "{col %d}", n);
            outstr(st.dest, buf);
            st.col = std::max(n, 1);
        } else {
            if (st.col < n) outblnk(st.dest, n - st.col);
            st.col = std::max(st.col, n);
        }
        return 0;
    }
    if (cmdcmp(t, "_dup", 2)) {
        int n = 0;
        if (const int rc = requiredarg(&n); rc != 0) return rc;
        if (n < 0) return error(198);
        st.rep *= n;
        return 0;
    }
    if (screen && cmdcmp(t, "_newline", 2)) {
        int n = 1;
        if (const int rc = getarg(&n, 1); rc != 0) return rc;
        if (n < 0) return error(198);
        const int lines = n * st.rep;
        for (int k = 0; k < lines; ++k)
            if (newline() != 0) return breakcode();
        st.col = 1;
        st.rep = 1;
        return 0;
    }
    if (screen && cmdcmp(t, "_quote", 6)) {
        for (int k = 0; k < st.rep; ++k) outstr(st.dest, "\"");
        st.col += std::max(st.rep, 0);
        st.rep = 1;
        return 0;
    }
    if (screen && cmdcmp(t, "_request", 2)) {
        bool endnow = false;
        if (const int rc = request(st, &endnow); rc != 0) return rc;
        return endnow ? -1 : 0;
    }
    if (tokis(t, "%")) {
        const int kind = getfmt(st.fmt, 13);
        if (kind < 0) {
            std::strcpy(st.fmt, kDefaultFmt);
            return kind == -1 ? error(120) : -kind;
        }
        st.fmtkind = kind;
        return 0;
    }
    if (tokis(t, ",")) {
        if (tokis(gettok(prsestd), ",")) return 0;  // ",," writes nothing
        ungettok();
        outstr(st.dest, " ");
        ++st.col;
        return 0;
    }
    if (tokis(t, "_asis")) {
        tmclmode = 0;
        return 0;
    }
    if (!tokis(t, "=")) ungettok();
    return dispexp(st);
}

// The listing of one variable's format at the text level.
bool fmtrow(std::int32_t v, int n) {
    outlevs.c_outlev = 1;
    if (spout21("  ") != 0) return false;
    spout21(dataset.varlist[v - 1]);
    dupblnk(n + 2 - static_cast<int>(std::strlen(dataset.varlist[v - 1])));
    outlevs.c_outlev = 0;
    spout21(dataset.fmtlist[v - 1]);
    return newline() == 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// display

int dispu(char* dest) {
    if (verstate.vernum < 700) {
        tmclmode = 0;
    } else {
        tmclmode = 2;
        if (!pgmrun.runprog) spout_setcoloroflev();
    }
    dispstate st;
    st.dest = dest;
    if (dest != nullptr) dest[0] = '\0';
    outlevs.c_outlev = 0;

    char t[sizeof tokstate.token];
    for (;;) {
        std::strcpy(t, gettok(prsestd));
        if (t[0] == '\0') break;
        const int rc = directive(t, st);
        if (rc == -1) return breakcode();
        if (rc != 0) return rc;
    }
    if (dest == nullptr) {
        if (st.finalnl) newline();
        spoutflush();
    }
    return breakcode();
}

int displaycmd(char* dest) {
    if (bystate.byvar != 0) return error(190);
    ifin.nobs1 = ifin.nobss1 = 1;
    ifin.nobs2 = ifin.nobss2 = dataset.nobs;
    initialize_compexp_xeq();
    const unsigned char saved = outlevs.s_outlev;
    if (verstate.vernum < 220) outlevs.s_outlev = 0;
    const int rc = dispu(dest);
    if (verstate.vernum < 220) outlevs.s_outlev = saved;
    return rc;
}

int di_gcmd() { return uiset.talvo_di_g ? displaycmd(nullptr) : 0; }

int getarg(int* out, int dflt) {
    if (!tokis(gettok(prsestd), "(")) {
        ungettok();
        *out = dflt;
        return 0;
    }
    const char* t = gettok(prsenum);
    int n = 0;
    if (chkifint(t) != 0 || cnvstoi(t, &n) != 0 || n > kMaxArg) return error(198);
    if (!tokis(gettok(prsestd), ")")) return error(198);
    *out = n;
    return 0;
}

// ---------------------------------------------------------------------------
// format

int drawline(int width) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "  {hline %d}\n", width);
    outlevs.c_outlev = 1;
    spout_setcoloroflev();
    return spouttml(buf);
}

int formatcmd() {
    for (const char* p = tokstate.c_ptr; *p != '\0';) {
        while (*p == ' ') ++p;
        if (*p == '%') return setformatcmd();
        while (*p != '\0' && *p != ' ') ++p;
    }
    return queryformatcmd();
}

int setformatcmd() {
    const prspermdf perm{.vable = perm_required, .ifable = perm_notallowed, .oable = perm_notallowed};
    char fmt[49];
    int kind = 0;
    if (tokis(gettok(prsestd), "%")) {
        kind = getfmt(fmt, 3);
        if (kind < 0) return kind == -1 ? error(120) : -kind;
        if (const int rc = parse(perm); rc != 0) return rc;
    } else {
        ungettok();
        prspermdf extra = perm;
        extra.lvxtra = 1;  // the format follows the variables
        if (const int rc = parse(extra); rc != 0) return rc;
        const char* t = gettok(prsestd);
        if (t[0] == '\0') return required("%fmt");
        if (!tokis(t, "%")) return error(120);
        kind = getfmt(fmt, 3);
        if (kind < 0) return kind == -1 ? error(120) : -kind;
    }
    if (vlist.lnvar == 0) return error(111);

    int nstr = 0, nnum = 0;
    for (std::int32_t k = 0; k < vlist.lnvar; ++k) {
        const std::int32_t v = vlist.varlist_vr[static_cast<std::size_t>(k)];
        if (v < 1) continue;
        (isstrtype(dataset.typlist[v - 1]) ? nstr : nnum)++;
    }
    if (nstr > 0 && nnum > 0) {
        outlevs.c_outlev = 3;
        spout21("varlist must contain all numeric or all string variables\n");
        return 109;
    }
    if (nstr > 0 && kind != 2) {
        outlevs.c_outlev = 3;
        spout21("string %fmt required for string variables\n");
        return 120;
    }
    if (nnum > 0 && kind == 2) {
        outlevs.c_outlev = 3;
        spout21("numeric %fmt required for numeric variables\n");
        return 120;
    }
    for (std::int32_t k = 0; k < vlist.lnvar; ++k) {
        const std::int32_t v = vlist.varlist_vr[static_cast<std::size_t>(k)];
        if (v >= 1) std::strcpy(dataset.fmtlist[v - 1], fmt);
    }
    datastate.newdata = 1;
    return 0;
}

int queryformatcmd() {
    if (const int rc = parse({.vable = perm_allowed, .ifable = perm_notallowed,
                              .oable = perm_notallowed}); rc != 0) return rc;
    std::vector<std::int32_t> list;
    for (std::int32_t k = 0; k < vlist.lnvar; ++k) {
        const std::int32_t v = vlist.varlist_vr[static_cast<std::size_t>(k)];
        if (v < 1) continue;
        if (vlist.vrange || std::strlen(dataset.fmtlist[v - 1]) > 11) list.push_back(v);
    }
    if (list.empty()) return 0;
    int n = 13, f = 14;
    for (const std::int32_t v : list) {
        n = std::max(n, static_cast<int>(std::strlen(dataset.varlist[v - 1])));
        f = std::max(f, static_cast<int>(std::strlen(dataset.fmtlist[v - 1])));
    }
    outlevs.c_outlev = 1;
    newline();
    spout21("  variable name");
    dupblnk(n - 11);
    spout21("display format\n");
    drawline(f + n + 2);
    for (std::size_t k = 0; k < list.size(); ++k) {
        if ((k + 1) % 5 == 0 && drawline(f + n + 2) != 0) return breakcode();
        if (!fmtrow(list[k], n)) return breakcode();
    }
    drawline(f + n + 2);
    return 0;
}

void register_builtins_display(builtin_binder& b) {
    b.bind("displaycmd", [](int) { return displaycmd(nullptr); });
    b.bind("di_gcmd", di_gcmd);
    b.bind("formatcmd", formatcmd);
}

}  // namespace talvo
