// Paragraph, two-column, as-is and old help layouts: word filling between
// indents with sentence spacing and hard spaces, the column settings and
// entries of two-column and option tables, text shown byte for byte, and the
// old help format's "@" links and "^" highlights; with the directives that
// enter and shape these modes.
#include "engine/output/tml_modes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace talvo {

namespace {

// ---- paragraph filling ----

bool ends_sentence(char c) { return c == '.' || c == '?' || c == '!' || c == ':'; }

// The blanks between the last word and the next one.
int separator(const tmldf* s) {
    if (s->wordstat == 2 && s->blanks == 0) return 0;
    if (s->wordstat == 1 && s->blanks >= 2) return 2;
    return 1;
}

// Makes room for a word of n bytes: nothing on a line that holds only its
// indent; a new line when the word and its separator do not fit; else the
// separator blanks.
void settle(tmldf* s, long n) {
    if (s->lineempty) return;
    const int sep = separator(s);
    if (s->linelen + n + sep > s->width) {
        tml_newline(s);
        return;
    }
    if (sep > 0) tml_addtext(s, "  ", sep, s->blankattr);
}

// Places bytes of one attribute into the line; hard spaces become blanks.
void place_plain(tmldf* s, const char* p, long n, tmlattr a) {
    if (n <= 0) return;
    if (!std::memchr(p, tml_hardspace, static_cast<std::size_t>(n))) {
        tml_addtext(s, p, static_cast<int>(n), a);
        return;
    }
    char buf[256];
    while (n > 0) {
        const long k = n > 256 ? 256 : n;
        for (long i = 0; i < k; ++i) buf[i] = p[i] == tml_hardspace ? ' ' : p[i];
        tml_addtext(s, buf, static_cast<int>(k), a);
        p += k;
        n -= k;
    }
}

void close_word_link(tmldf* s) {
    if (!s->linkinword) return;
    s->linkinword = 0;
    tml_linkclose(s);
}

// Places the pending word run by run; a link waiting in it ends at its
// first byte that is not in the link colour, or after its last byte.
void place_pending(tmldf* s) {
    int i = 0;
    while (i < s->wordlen) {
        const tmlattr a = s->wordattr[i];
        int j = i + 1;
        while (j < s->wordlen && s->wordattr[j] == a) ++j;
        if ((a & tmlattr_colour) != tmlcol_link) close_word_link(s);
        place_plain(s, s->word + i, j - i, a);
        i = j;
    }
    s->wordlen = 0;
    close_word_link(s);
}

// The pending word is complete: placed after its separator.
void complete_pending(tmldf* s) {
    if (s->wordlen == 0) return;
    settle(s, s->wordlen);
    const char last = s->word[s->wordlen - 1];
    place_pending(s);
    s->wordstat = ends_sentence(last) ? 1 : 0;
    s->blanks = 0;
}

// Adds bytes to the pending word. A word that would reach 256 bytes goes to
// a line of its own and on, wrapping with continuation lines.
void append(tmldf* s, const char* p, long n, tmlattr a) {
    if (n <= 0) return;
    if (s->wordlen + n >= 256) {
        if (!s->lineempty) tml_newline(s);
        place_pending(s);
        place_plain(s, p, n, a);
        s->wordstat = 2;
        s->blanks = 0;
        return;
    }
    std::memcpy(s->word + s->wordlen, p, static_cast<std::size_t>(n));
    std::memset(s->wordattr + s->wordlen, a, static_cast<std::size_t>(n));
    s->wordlen += static_cast<std::int32_t>(n);
}

// Inside "bind": every blank is a hard space, so the whole piece joins the word.
void append_bound(tmldf* s, const char* p, long n) {
    char buf[256];
    while (n > 0) {
        const long k = n > 256 ? 256 : n;
        for (long i = 0; i < k; ++i) buf[i] = p[i] == ' ' ? tml_hardspace : p[i];
        append(s, buf, k, s->attr);
        p += k;
        n -= k;
    }
}

const char* find_blank(const char* p, const char* e) {
    return static_cast<const char*>(std::memchr(p, ' ', static_cast<std::size_t>(e - p)));
}

// A piece of paragraph text without line feeds.
void para_piece(tmldf* s, const char* p, long n) {
    if (n <= 0) return;
    if (s->bindon) {
        append_bound(s, p, n);
        return;
    }
    const char* e = p + n;
    if (s->wordlen > 0) {
        if (*p == ' ') {
            complete_pending(s);
        } else {
            // The piece continues the pending word.
            const char* b = find_blank(p, e);
            if (!b) {
                append(s, p, n, s->attr);
                return;
            }
            settle(s, s->wordlen + (b - p));
            place_pending(s);
            place_plain(s, p, b - p, s->attr);
            s->wordstat = ends_sentence(b[-1]) ? 1 : 0;
            s->blanks = 0;
            p = b;
        }
    }
    while (p < e) {
        if (*p == ' ') {
            const char* q = p;
            while (q < e && *q == ' ') ++q;
            s->blanks += static_cast<std::int32_t>(q - p);
            s->blankattr = s->attr;
            p = q;
            continue;
        }
        const char* b = find_blank(p, e);
        if (!b) {
            append(s, p, e - p, s->attr);  // may be continued by the next piece
            return;
        }
        settle(s, b - p);
        place_plain(s, p, b - p, s->attr);
        s->wordstat = ends_sentence(b[-1]) ? 1 : 0;
        s->blanks = 0;
        p = b;
    }
}

// A line end counts as two blanks.
void para_line_end(tmldf* s) {
    complete_pending(s);
    s->blanks += 2;
    s->blankattr = s->attr;
}

// "{break}" as the column directives use it.
void para_break(tmldf* s) {
    complete_pending(s);
    tml_finishline(s);
    s->eolarmed = 1;
    s->paralines = 0;
}

// ---- old help format ----

struct oldhelp_prefix {
    const char* name;
    int kind;
    int action;  // 0 required, 1 must be empty, 2 the whole target
};

constexpr oldhelp_prefix kPrefixes[] = {
    {"http", 9, 2},      {"browser", 9, 0},  {"web", 9, 0},      {"search", 14, 0},
    {"net", 15, 0},      {"ado", 16, 0},     {"update", 17, 0},  {"adorm", 10, 0},
    {"rnethelp", 18, 0}, {"back", 11, 1},    {"netfrom", 4, 1},  {"nsdialog", 3, 1},
    {"sdialog", 5, 1},   {"adosearch", 1, 1}, {"cdialog", 2, 1}, {"vdialog", 7, 1},
    {"updatebox", 6, 1},
};

// Text with each tab expanded to blanks up to the next multiple of 8.
void put_tabbed(tmldf* s, const char* p, long n, tmlattr a) {
    const char* e = p + n;
    while (p < e) {
        const char* t = static_cast<const char*>(std::memchr(p, '\t', static_cast<std::size_t>(e - p)));
        const char* stop = t ? t : e;
        if (stop > p) tml_addtext(s, p, static_cast<int>(stop - p), a);
        if (!t) return;
        tml_addtext(s, "        ", 8 - s->linelen % 8, a);
        p = t + 1;
    }
}

// Copies text between markers, a doubled marker becoming one; the length.
long collapse(const char* p, const char* e, char m, char* out) {
    long n = 0;
    while (p < e) {
        out[n++] = *p;
        p += (*p == m && p + 1 < e && p[1] == m) ? 2 : 1;
    }
    return n;
}

// The partner of the marker at p (a doubled marker does not count), or null.
const char* partner(const char* p, const char* e, char m) {
    for (const char* q = p + 1; q < e; ++q) {
        if (*q != m) continue;
        if (q + 1 < e && q[1] == m) {
            ++q;
            continue;
        }
        return q;
    }
    return nullptr;
}

bool oldhelp_link(tmldf* s, const char* t, long n);

// Scans old help text for "^" pairs and, when links is set, "@" pairs.
void oldhelp_scan(tmldf* s, const char* p, long n, bool links) {
    const char* e = p + n;
    const char* start = p;
    const char* i = p;
    char buf[2048];
    while (i < e) {
        const char m = *i;
        if ((m != '^' && !(links && m == '@')) || i == e - 1) {
            ++i;
            continue;
        }
        put_tabbed(s, start, i - start, s->attr);
        if (i[1] == m) {  // an empty pair: the marker itself
            put_tabbed(s, i, 1, s->attr);
            i += 2;
            start = i;
            continue;
        }
        const char* j = partner(i, e, m);
        if (!j) {  // no partner: an ordinary character
            start = i;
            ++i;
            continue;
        }
        const long len = (j - i - 1) < static_cast<long>(sizeof buf) ? collapse(i + 1, j, m, buf) : -1;
        if (m == '^' && len >= 0) {
            put_tabbed(s, buf, len, static_cast<tmlattr>((s->attr & ~tmlattr_colour) | tmlcol_hilite));
        } else if (len < 0 || !oldhelp_link(s, buf, len)) {
            put_tabbed(s, i, j - i + 1, s->attr);  // shown as text, markers and all
        }
        i = j + 1;
        start = i;
    }
    put_tabbed(s, start, e - start, s->attr);
}

// A link between at-signs; false when it breaks the rules.
bool oldhelp_link(tmldf* s, const char* t, long n) {
    while (n > 0 && *t == ' ') {
        ++t;
        --n;
    }
    if (n == 0) return false;
    const char* e = t + n;
    const char* bang = static_cast<const char*>(std::memchr(t, '!', static_cast<std::size_t>(n)));
    char action[256];
    int kind = 12;
    const char* shown = t;
    const char* shown_end = e;
    if (!bang) {
        if (n > 254) return false;
        std::memcpy(action, t, static_cast<std::size_t>(n));
        action[n] = '\0';
        if (n >= 5 && std::memcmp(t, "http:", 5) == 0) kind = 9;
    } else {
        shown = bang + 1;
        while (shown < e && *shown == ' ') ++shown;
        const long tl = bang - t;
        if (shown == e || tl == 0 || tl > 254) return false;
        const char* colon = static_cast<const char*>(std::memchr(t, ':', static_cast<std::size_t>(tl)));
        const char* act = t;
        if (colon) {
            const long pl = colon - t;
            if (pl < 1 || pl > 13) return false;
            const oldhelp_prefix* found = nullptr;
            for (const oldhelp_prefix& x : kPrefixes)
                if (std::strlen(x.name) == static_cast<std::size_t>(pl) && std::memcmp(x.name, t, static_cast<std::size_t>(pl)) == 0)
                    found = &x;
            if (!found) return false;
            kind = found->kind;
            if (found->action != 2) act = colon + 1;
            if (found->action == 0 && act == bang) return false;
            if (found->action == 1 && act != bang) return false;
        }
        std::memcpy(action, act, static_cast<std::size_t>(bang - act));
        action[bang - act] = '\0';
    }
    if (tml_linkopen(s, kind, action)) return false;
    const tmlattr saved = s->attr;
    s->attr = static_cast<tmlattr>((s->attr & ~tmlattr_colour) | tmlcol_link);
    oldhelp_scan(s, shown, shown_end - shown, false);
    s->attr = saved;
    tml_linkclose(s);
    return true;
}

bool only(const char* p, const char* e, const char* set) {
    for (; p < e; ++p)
        if (!std::strchr(set, *p)) return false;
    return true;
}

// One line of old help text (without its line feed).
void oldhelp_line(tmldf* s, const char* p, long n) {
    const char* e = p + n;
    if (n >= 1 && *p == '.' && only(p + 1, e, " ")) {
        tml_newline(s);  // "." alone: an empty line
        return;
    }
    const char* q = p;
    while (q < e && (*q == ' ' || *q == '\t')) ++q;
    if (q < e && *q == '.') {
        const char* r = q + 1;
        while (r < e && (*r == ' ' || *r == '\t')) ++r;
        if (r < e && *r == '-' && only(r + 1, e, " \t")) {
            const int w = s->width - s->linelen;
            char rule[255];
            std::memset(rule, '-', sizeof rule);
            if (w > 0) tml_addtext(s, rule, w, static_cast<tmlattr>(s->attr | tmlattr_wide));
            tml_newline(s);
            return;
        }
    }
    oldhelp_scan(s, p, n, true);
    tml_newline(s);
}

// Holds a part of a line until its line feed arrives; a held part that
// reaches 1023 bytes is handled as a line of its own.
void oldhelp_hold(tmldf* s, const char* p, long n) {
    while (n > 0) {
        if (s->pendlen == 1023) {
            oldhelp_line(s, s->pend, s->pendlen);
            s->pendlen = 0;
        }
        const long take = std::min<long>(n, 1023 - s->pendlen);
        std::memcpy(s->pend + s->pendlen, p, static_cast<std::size_t>(take));
        s->pendlen += static_cast<std::int32_t>(take);
        p += take;
        n -= take;
    }
}

// ---- directive helpers ----

bool is_colon(const char* t) { return t[0] == ':' && t[1] == '\0'; }

bool top(const tmlcursor* c) { return c->s->depth == 1; }

void interp_rest(tmlcursor* c) {
    tml_interp(c->s, c->pos, c->end - c->pos);
    c->pos = c->end;
}

// Reads up to max numbers before ":" or the end; answers how many, or -1
// when one is not a number (signed when sign is set). *colon tells whether
// a ":" followed.
int read_numbers(tmlcursor* c, int* v, int max, bool sign, bool* colon) {
    int n = 0;
    *colon = false;
    for (;;) {
        const char* t = tmlgettok(c, ':');
        if (*t == '\0') return n;
        if (is_colon(t)) {
            *colon = true;
            return n;
        }
        if (n == max) return -1;
        if (sign) {
            int err = 0;
            v[n] = mksigneddecimalnumber(t, &err);
            if (err) return -1;
        } else {
            v[n] = mkdecimalnumber(t);
            if (v[n] < 0) return -1;
        }
        ++n;
    }
}

// A two-column entry: a paragraph from first indent first and later indent
// cc - 1, the first column, then the second column from column c2.
int p2col_entry(tmlcursor* c, int first, int c2, int cc, int ri) {
    tmldf* s = c->s;
    if (tml_para_start(s, first, cc - 1, ri, 0)) return 1;
    interp_rest(c);
    if (s->mode != tmlmode_para) return 0;
    complete_pending(s);
    s->wordstat = 2;  // the second column joins what follows the directive
    s->blanks = 0;
    const int col = c2 - 1;
    if (s->linelen <= col) {
        char sp[255];
        std::memset(sp, tml_hardspace, sizeof sp);
        append(s, sp, col - s->linelen, s->attr);
    } else {
        para_break(s);
    }
    return 0;
}

void p2line_draw(tmldf* s, int l, int r) {
    int sp = s->p2c1 - 1 + l;
    int ri = s->p2ri + r;
    if (sp < 0) sp = 0;
    if (ri < 0) ri = 0;
    char buf[255];
    std::memset(buf, ' ', sizeof buf);
    if (sp > 0) tml_addtext(s, buf, sp, s->attr);
    const int h = s->width - s->linelen - ri;
    std::memset(buf, '-', sizeof buf);
    if (h > 0) tml_addtext(s, buf, std::min(h, 255), static_cast<tmlattr>(s->attr | tmlattr_wide));
}

}  // namespace

// ---- paragraph filling (exported) ----

void tml_para_text(tmldf* s, const char* p, long n) {
    while (n > 0) {
        const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(n));
        if (!lf) {
            para_piece(s, p, n);
            return;
        }
        const long k = static_cast<const char*>(lf) - p;
        para_piece(s, p, k);
        para_line_end(s);
        p += k + 1;
        n -= k + 1;
    }
}

void tml_para_addbytes(tmldf* s, const char* p, int n, tmlattr attr) { append(s, p, n, attr); }

void tml_para_flushword(tmldf* s) { complete_pending(s); }

void tml_para_prelink(tmldf* s, int firstlen) {
    if (s->wordlen > 0) {
        settle(s, s->wordlen + firstlen);
        place_pending(s);
    } else {
        settle(s, firstlen);
    }
    s->wordstat = 2;
    s->blanks = 0;
}

void tml_para_finish(tmldf* s) {
    complete_pending(s);
    close_word_link(s);
    if (!s->lineempty) tml_deliver(s);
    if (s->parablank) {
        s->indent1 = s->indent2 = 0;
        s->paralines = 0;
        tml_initline(s);
        tml_deliver(s);
    }
    s->bindon = 0;
    s->width = s->savedwidth;
}

int tml_para_start(tmldf* s, int a, int b, int c, int w) {
    if (a < 0 || b < 0 || c < 0 || w < 0 || a > 255 || b > 255) return 1;
    // The width the paragraph is cut from: a paragraph in force gives its
    // own back first.
    const int base = s->mode == tmlmode_para ? s->savedwidth : s->width;
    const int W = w == 0 ? base : std::clamp(w, 40, 255);
    a = std::min(a, W - 20);
    b = std::min(b, W - 20);
    c = std::min(c, std::max(0, W - 20 - std::max(a, b)));
    unsigned char tags[tpl_maxtags + 1];
    int ntags = 0;
    if (s->lineempty && s->tagpos > 0) {
        ntags = s->tagpos;
        std::memcpy(tags, s->tags, static_cast<std::size_t>(ntags));
    }
    initmode(s, tmlmode_line);
    s->indent1 = a;
    s->indent2 = b;
    initmode(s, tmlmode_para);
    if (w > 0) s->width = W;
    s->width -= c;
    if (ntags > 0) {
        std::memcpy(s->tags, tags, static_cast<std::size_t>(ntags));
        s->tagpos = ntags;
        s->tags[ntags] = 0;
    }
    return 0;
}

// ---- as-is and old help text ----

void tml_asis_text(tmldf* s, const char* p, long n) {
    if (n <= 0) return;
    if (s->skiplf) {
        s->skiplf = 0;
        if (*p == '\n') {
            ++p;
            --n;
        }
    }
    while (n > 0) {
        const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(n));
        const long k = lf ? static_cast<const char*>(lf) - p : n;
        if (k > 0) tml_addtext(s, p, static_cast<int>(k), s->attr);
        if (!lf) return;
        tml_newline(s);
        p += k + 1;
        n -= k + 1;
    }
}

void tml_oldhelp_text(tmldf* s, const char* p, long n) {
    if (n <= 0) return;
    if (s->skiplf) {
        s->skiplf = 0;
        if (*p == '\n' && s->pendlen == 0) {
            ++p;
            --n;
        }
    }
    while (n > 0) {
        const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(n));
        if (!lf) {
            oldhelp_hold(s, p, n);
            return;
        }
        const long k = static_cast<const char*>(lf) - p;
        if (s->pendlen > 0) {
            oldhelp_hold(s, p, k);
            // The held text is copied first: handling it may hold nothing new.
            char line[1024];
            const int len = s->pendlen;
            std::memcpy(line, s->pend, static_cast<std::size_t>(len));
            s->pendlen = 0;
            oldhelp_line(s, line, len);
        } else {
            oldhelp_line(s, p, k);
        }
        p += k + 1;
        n -= k + 1;
    }
}

// ---- directives ----

int tmld_p(tmlcursor* c, int) {
    if (!top(c)) return 1;
    int v[4] = {0, 0, 0, 0};
    bool colon = false;
    if (read_numbers(c, v, 4, true, &colon) < 0 || colon) return 1;
    return tml_para_start(c->s, v[0], v[1], v[2], v[3]);
}

int tmld_pfixed(tmlcursor* c, int which) {
    static constexpr int kIndents[][2] = {{4, 4},  {4, 13},  {4, 8},   {8, 8},   {8, 8},  {8, 12},
                                          {12, 12}, {12, 12}, {12, 16}, {16, 16}, {16, 16}};
    if (!top(c) || tmlgeteol(c)) return 1;
    return tml_para_start(c->s, kIndents[which][0], kIndents[which][1], 2, 0);
}

int tmld_p_end(tmlcursor* c, int) {
    tmldf* s = c->s;
    if (!top(c) || s->mode != tmlmode_para || tmlgeteol(c)) return 1;
    s->parablank = 0;
    initmode(s, tmlmode_line);
    return 0;
}

int tmld_bind(tmlcursor* c, int) {
    int flag = 0;
    if (chk_std_syntax(c, &flag)) return 1;
    if (!flag) return 0;
    tmldf* s = c->s;
    const bool bind = s->mode == tmlmode_para &&
                      !std::memchr(c->pos, tml_hardspace, static_cast<std::size_t>(c->end - c->pos));
    const unsigned char saved = s->bindon;
    if (bind) s->bindon = 1;
    interp_rest(c);
    s->bindon = saved;
    return 0;
}

int tmld_p2colset(tmlcursor* c, int) {
    tmldf* s = c->s;
    int v[5];
    int n = 0;
    for (;;) {
        const char* t = tmlgettok(c, ':');
        if (*t == '\0') break;
        if (n == 5) return 1;
        if (n < 4) {
            v[n] = mkdecimalnumber(t);
            if (v[n] < 0) return 1;
        } else {
            int err = 0;
            v[4] = mksigneddecimalnumber(t, &err);
            if (err) return 1;
        }
        ++n;
    }
    if (n < 4) return 1;
    const int io = n == 5 ? v[4] : s->p2io;
    if (io < 0 && v[0] <= -io) return 1;
    for (int i = 0; i < 3; ++i)
        if (v[i] == 0) v[i] = 1;
    if (v[0] > 255 || v[1] > 255 || v[2] > 255 || v[0] >= v[1]) return 1;
    s->p2c1 = v[0];
    s->p2c2 = v[1];
    s->p2cc = v[2];
    s->p2ri = v[3];
    s->p2io = io;
    return 0;
}

void tml_p2col_defaults(tmldf* s) {
    s->p2c1 = p2c1def;
    s->p2c2 = p2c2def;
    s->p2cc = p2ccdef;
    s->p2ri = p2ridef;
    s->p2io = p2iodef;
}

int tmld_p2colreset(tmlcursor* c, int) {
    if (tmlgeteol(c)) return 1;
    tmldf* s = c->s;
    tml_p2col_defaults(s);
    return 0;
}

int tmld_p2col(tmlcursor* c, int) {
    if (!top(c)) return 1;
    tmldf* s = c->s;
    int v[4];
    bool colon = false;
    const int n = read_numbers(c, v, 4, false, &colon);
    if (!colon || (n != 0 && n != 4)) return 1;
    if (n == 0) return p2col_entry(c, s->p2c1 - 1, s->p2c2, s->p2cc, s->p2ri);
    for (int i = 0; i < 3; ++i)
        if (v[i] == 0) v[i] = 1;
    if (v[0] > 255 || v[1] > 255 || v[2] > 255 || v[0] >= v[1]) return 1;
    return p2col_entry(c, v[0] - 1, v[1], v[2], v[3]);
}

int tmld_p2coldent(tmlcursor* c, int) {
    if (!top(c)) return 1;
    int flag = 0;
    if (chk_std_syntax(c, &flag) || !flag) return 1;
    tmldf* s = c->s;
    return p2col_entry(c, s->p2c1 - 1 + s->p2io, s->p2c2, s->p2cc, s->p2ri);
}

int tmld_p2line(tmlcursor* c, int) {
    tmldf* s = c->s;
    int v[2] = {0, 0};
    bool colon = false;
    const int n = read_numbers(c, v, 2, true, &colon);
    if (colon || (n != 0 && n != 2)) return 1;
    if (s->p2c1 - 1 + v[0] > 255 || s->p2ri + v[1] > 255) return 1;
    if (s->mode == tmlmode_line) p2line_draw(s, v[0], v[1]);
    return 0;
}

int tmld_p2linedent(tmlcursor* c, int) {
    if (tmlgeteol(c)) return 1;
    tmldf* s = c->s;
    if (s->p2c1 - 1 + s->p2io > 255 || s->p2ri > 255) return 1;
    if (s->mode == tmlmode_line) p2line_draw(s, s->p2io, 0);
    return 0;
}

int tmld_synoptset(tmlcursor* c, int) {
    tmldf* s = c->s;
    int width = 20;
    int variant = 0;
    const char* t = tmlgettok(c, ':');
    if (*t >= '0' && *t <= '9') {
        width = mkdecimalnumber(t);
        if (width < 0) return 1;
        t = tmlgettok(c, ':');
    }
    if (*t != '\0') {
        if (std::strcmp(t, "tabbed") == 0) variant = 1;
        else if (std::strcmp(t, "notes") == 0) variant = 2;
        else return 1;
        if (tmlgeteol(c)) return 1;
    }
    static constexpr int kSets[3][5] = {{5, 7, 9, 2, 0}, {7, 7, 9, 2, -2}, {9, 9, 11, 2, -4}};
    const int* k = kSets[variant];
    const long c2 = static_cast<long>(width) + k[1];
    const long cc = static_cast<long>(width) + k[2];
    if (c2 > 255 || cc > 255) return 1;
    s->p2c1 = k[0];
    s->p2c2 = static_cast<int>(c2);
    s->p2cc = static_cast<int>(cc);
    s->p2ri = k[3];
    s->p2io = k[4];
    return 0;
}

int tmld_synopthdr(tmlcursor* c, int) {
    if (!top(c)) return 1;
    int flag = 0;
    if (chk_std_syntax(c, &flag)) return 1;
    tmldf* s = c->s;
    const char* text = flag ? c->pos : "options";
    const long len = flag ? c->end - c->pos : 7;
    char buf[64];
    std::snprintf(buf, sizeof buf, "{space %3d}{it}", s->p2c1 - 1 + s->p2io);
    tml_interp(s, buf, static_cast<long>(std::strlen(buf)));
    tml_interp(s, text, len);
    long gap = s->p2c2 - s->p2io - s->p2c1 - len;
    if (gap < 1) gap = 1;
    std::snprintf(buf, sizeof buf, "{sf}{space %3ld}description", gap);
    tml_interp(s, buf, static_cast<long>(std::strlen(buf)));
    c->pos = c->end;
    return 0;
}

int tmld_syntab(tmlcursor* c, int) {
    if (!top(c)) return 1;
    int flag = 0;
    if (chk_std_syntax(c, &flag) || !flag) return 1;
    tmldf* s = c->s;
    const int ind = s->p2c1 - 1 + s->p2io;
    if (tml_para_start(s, ind, ind, s->p2ri, 0)) return 1;
    interp_rest(c);
    if (s->mode != tmlmode_para) return 1;
    s->parablank = 0;
    initmode(s, tmlmode_line);
    // The line feed after the directive is swallowed once, by the disarmed
    // line end (as "{...}" does), not a second time by the p_end rule.
    s->skiplfpara = 0;
    s->eolarmed = 0;
    return 0;
}

int tmld_asis(tmlcursor* c, int) {
    if (!top(c) || tmlgeteol(c)) return 1;
    initmode(c->s, tmlmode_asis);
    return 0;
}

int tmld_s6hlp(tmlcursor* c, int) {
    if (!top(c) || tmlgeteol(c)) return 1;
    initmode(c->s, tmlmode_oldhelp);
    return 0;
}

}  // namespace talvo
