// Markup directives: the name recogniser of execcmd, argument reading, and
// the directives for colours, fonts, underlining, characters and line
// drawing, rules ("hline", ".-"), joining lines ("..."), columns, tabs and
// the links "search", "help" and "clearmore". Any other name is not a
// directive and shows literally.
#include "engine/output/tml_directives.h"

#include <cstring>

namespace talvo {

namespace {

bool at_end(const tmlcursor* c) { return c->pos >= c->end; }

void skip_blanks(tmlcursor* c) {
    while (c->pos < c->end && *c->pos == ' ') ++c->pos;
}

// Interprets the rest of the directive (its ":text") as markup.
void interp_rest(tmlcursor* c) {
    tml_interp(c->s, c->pos, c->end - c->pos);
    c->pos = c->end;
}

// Places n copies of a line-drawing byte.
void place_wide(tmldf* s, unsigned char code, int n) {
    char buf[255];
    std::memset(buf, code, sizeof buf);
    while (n > 0) {
        const int k = n > 255 ? 255 : n;
        tml_addtext(s, buf, k, static_cast<tmlattr>(s->attr | tmlattr_wide));
        n -= k;
    }
}

void place_blanks(tmldf* s, int n) {
    char buf[255];
    std::memset(buf, ' ', sizeof buf);
    while (n > 0) {
        const int k = n > 255 ? 255 : n;
        tml_addtext(s, buf, k, s->attr);
        n -= k;
    }
}

// ---- attribute directives ----

// Sets the bits of mask to value; with ":text" only for the text.
int set_attr_bits(tmlcursor* c, tmlattr mask, tmlattr value) {
    int flag = 0;
    if (chk_std_syntax(c, &flag)) return 1;
    tmldf* s = c->s;
    const tmlattr saved = s->attr;
    s->attr = static_cast<tmlattr>((s->attr & ~mask) | value);
    if (flag) {
        interp_rest(c);
        s->attr = static_cast<tmlattr>((s->attr & ~mask) | (saved & mask));
    }
    return 0;
}

int d_colour(tmlcursor* c, int colour) {
    return set_attr_bits(c, tmlattr_colour, static_cast<tmlattr>(colour));
}

int d_font(tmlcursor* c, int font) { return set_attr_bits(c, tmlattr_font, static_cast<tmlattr>(font)); }

int d_ul(tmlcursor* c, int) {
    const char* t = tmlgettok(c, ':');
    tmldf* s = c->s;
    if (std::strcmp(t, ":") == 0) {
        const tmlattr saved = s->attr;
        s->attr |= tmlattr_ul;
        interp_rest(c);
        s->attr = static_cast<tmlattr>((s->attr & ~tmlattr_ul) | (saved & tmlattr_ul));
        return 0;
    }
    const bool on = std::strcmp(t, "on") == 0;
    if (!on && std::strcmp(t, "off") != 0) return 1;
    if (tmlgeteol(c)) return 1;
    if (on) s->attr |= tmlattr_ul;
    else s->attr = static_cast<tmlattr>(s->attr & ~tmlattr_ul);
    return 0;
}

int d_reset(tmlcursor* c, int) {
    if (tmlgeteol(c)) return 1;
    c->s->attr = tmlcol_text;
    return 0;
}

// ---- characters ----

struct charname {
    const char* name;
    unsigned char code;
    bool wide;
};

constexpr charname kChars[] = {
    {"-", '-', true},   {"|", '|', true},   {"+", '+', true},    {"TT", tml_tt, true},
    {"BT", tml_bt, true}, {"LT", tml_lt, true}, {"RT", tml_rt, true}, {"BRC", tml_brc, true},
    {"BLC", tml_blc, true}, {"TRC", tml_trc, true}, {"TLC", tml_tlc, true}, {"-(", '{', false},
    {")-", '}', false},
};

int d_char(tmlcursor* c, int) {
    const char* t = tmlgettok(c, ' ');
    if (*t == '\0' || tmlgeteol(c)) return 1;
    for (const charname& n : kChars) {
        if (std::strcmp(t, n.name) == 0) {
            if (n.wide) addwidechar(c->s, n.code);
            else addonechar(c->s, n.code);
            return 0;
        }
    }
    int code;
    if (t[0] == '0' && t[1] == 'x') {
        if (std::strlen(t) != 4) return 1;
        const int hi = hexdigit(t[2]), lo = hexdigit(t[3]);
        if (hi < 0 || lo < 0) return 1;
        code = hi * 16 + lo;
    } else {
        code = mkdecimalnumber(t);
        if (code < 0 || code > 255) return 1;
    }
    addonechar(c->s, code);
    return 0;
}

// ---- rules, joining, columns, tabs ----

int d_hline(tmlcursor* c, int) {
    tmldf* s = c->s;
    const char* t = tmlgettok(c, ':');
    int n;
    if (*t == '\0') {
        if (s->mode != tmlmode_line) return 1;
        n = s->width - s->linelen;
        if (n < 0) n = 0;
    } else {
        int err = 0;
        const int v = mksigneddecimalnumber(t, &err);
        if (err || tmlgeteol(c)) return 1;
        n = t[0] == '-' ? s->width - s->linelen + v : v;  // v <= 0 here
        if (n < 0 || n > 255) return 1;
    }
    place_wide(s, '-', n);
    return 0;
}

int d_rule(tmlcursor* c, int) {
    if (tmlgeteol(c)) return 1;
    tmldf* s = c->s;
    finishline(s);
    const int n = s->width - s->linelen;
    if (n <= 0) return 1;
    place_wide(s, '-', n);
    tml_newline(s);
    s->eolarmed = 0;
    return 0;
}

int d_join(tmlcursor* c, int) {
    if (tmlgeteol(c)) return 1;
    if (c->s->mode != tmlmode_para) c->s->eolarmed = 0;
    return 0;
}

int d_tab(tmlcursor* c, int) {
    if (tmlgeteol(c)) return 1;
    tmldf* s = c->s;
    if (s->mode == tmlmode_line) place_blanks(s, 8 - s->linelen % 8);
    return 0;
}

int d_col(tmlcursor* c, int) {
    tmldf* s = c->s;
    const char* t = tmlgettok(c, ':');
    if (*t == '\0' || *t == ':') return 1;
    int err = 0;
    int v = mksigneddecimalnumber(t, &err);
    if (err || v > 255) return 1;
    const char* t2 = tmlgettok(c, ':');
    const bool text = std::strcmp(t2, ":") == 0;
    if (!text && *t2 != '\0') return 1;
    if (s->mode != tmlmode_line) {
        if (text) interp_rest(c);
        return 0;
    }
    if (v < 0) return 0;  // a negative column moves nowhere
    if (v == 0) v = 1;
    const int target = v - 1;
    if (!text) {
        if (s->linelen < target) place_blanks(s, target - s->linelen);
        return 0;
    }
    const char* start = c->pos;
    while (s->linelen < target) {
        const int before = s->linelen;
        tml_interp(s, start, c->end - start);
        if (s->linelen <= before) break;  // nothing added, or the line wrapped
    }
    c->pos = c->end;
    return 0;
}

// ---- links ----

enum class target_rule { required, optional, none };

int do_link(tmlcursor* c, int kind, target_rule rule) {
    tmldf* s = c->s;
    if (s->linkstate == 2) return 1;  // links do not nest
    const char* target = "";
    bool hastext = false;
    skip_blanks(c);
    if (!at_end(c) && *c->pos == ':') {
        hastext = true;
        ++c->pos;
    } else if (!at_end(c)) {
        target = tmlgetstr(c);
        skip_blanks(c);
        if (!at_end(c)) {
            if (*c->pos != ':') return 1;
            hastext = true;
            ++c->pos;
        }
    }
    if (rule == target_rule::none && *target) return 1;
    if (rule == target_rule::required && !*target) return 1;
    if (hastext) {
        const char* p = c->pos;
        while (p < c->end && *p == ' ') ++p;
        if (p == c->end) return 1;
    } else if (!*target) {
        return 1;
    }
    if (tml_linkopen(s, kind, target)) return 1;
    const tmlattr saved = s->attr;
    s->attr = static_cast<tmlattr>((s->attr & ~tmlattr_colour) | tmlcol_link);
    if (hastext) interp_rest(c);
    else tml_addtext(s, target, static_cast<int>(std::strlen(target)), s->attr);
    const tmlattr mask = tmlattr_colour | tmlattr_font;
    s->attr = static_cast<tmlattr>((s->attr & ~mask) | (saved & mask));
    tml_linkclose(s);
    return 0;
}

int d_help(tmlcursor* c, int) { return do_link(c, 12, target_rule::required); }
int d_search(tmlcursor* c, int) { return do_link(c, 14, target_rule::required); }
int d_clearmore(tmlcursor* c, int) { return do_link(c, 8, target_rule::none); }

// ---- the table ----

using directivefn = int (*)(tmlcursor*, int);

struct directive {
    const char* name;
    directivefn fn;
    int arg;
};

constexpr directive kDirectives[] = {
    {"res", d_colour, tmlcol_result},   {"result", d_colour, tmlcol_result},
    {"yellow", d_colour, tmlcol_result}, {"ye", d_colour, tmlcol_result},
    {"txt", d_colour, tmlcol_text},     {"text", d_colour, tmlcol_text},
    {"green", d_colour, tmlcol_text},   {"gr", d_colour, tmlcol_text},
    {"err", d_colour, tmlcol_error},    {"error", d_colour, tmlcol_error},
    {"red", d_colour, tmlcol_error},    {"re", d_colour, tmlcol_error},
    {"com", d_colour, tmlcol_input},    {"command", d_colour, tmlcol_input},
    {"input", d_colour, tmlcol_input},  {"inp", d_colour, tmlcol_input},
    {"white", d_colour, tmlcol_input},  {"wh", d_colour, tmlcol_input},
    {"hi", d_colour, tmlcol_hilite},    {"hilite", d_colour, tmlcol_hilite},
    {"cmd", d_colour, tmlcol_hilite},   {"bf", d_font, tmlattr_bold},
    {"it", d_font, tmlattr_italic},     {"sf", d_font, 0},
    {"rm", d_font, 0},                  {"ul", d_ul, 0},
    {"reset", d_reset, 0},              {"char", d_char, 0},
    {"c", d_char, 0},                   {"hline", d_hline, 0},
    {".-", d_rule, 0},                  {"...", d_join, 0},
    {"col", d_col, 0},                  {"tab", d_tab, 0},
    {"search", d_search, 0},            {"help", d_help, 0},
    {"clearmore", d_clearmore, 0},
};

const directive* find_directive(const char* name, std::size_t len) {
    for (const directive& d : kDirectives)
        if (std::strncmp(d.name, name, len) == 0 && d.name[len] == '\0') return &d;
    return nullptr;
}

}  // namespace

int execcmd(tmldf* s, const char* start, const char* end) {
    tmlcursor c{s, start, end};
    skip_blanks(&c);
    if (at_end(&c)) return 1;
    if (*c.pos == '*') return 0;  // a comment
    bool tolerant = false;
    if (*c.pos == '?') {
        tolerant = true;
        ++c.pos;
    }
    const char* name = c.pos;
    while (c.pos < end && *c.pos != ':' && *c.pos != ' ') ++c.pos;
    const std::size_t len = static_cast<std::size_t>(c.pos - name);
    if (len == 0 || len >= 14) return 1;
    const directive* d = find_directive(name, len);
    if (d) return d->fn(&c, d->arg);
    if (!tolerant) return 1;
    // A tolerant unknown name: only the text after the first ":" shows.
    const void* colon = std::memchr(c.pos, ':', static_cast<std::size_t>(end - c.pos));
    if (colon) tml_interp(s, static_cast<const char*>(colon) + 1, end - static_cast<const char*>(colon) - 1);
    return 0;
}

// ---- argument reading ----

const char* tmlgettok(tmlcursor* c, char delim) {
    char* tok = c->s->token;
    tok[0] = '\0';
    skip_blanks(c);
    if (at_end(c)) return tok;
    const char* p = c->pos;
    const char* e = c->end;
    const char* from;
    const char* to;
    const char* next;
    if (*p == '"') {
        const void* q = std::memchr(p + 1, '"', static_cast<std::size_t>(e - p - 1));
        if (!q) {
            c->pos = e;
            return tok;
        }
        from = p;
        to = static_cast<const char*>(q);
        next = to + 1;
    } else if (*p == '`' && p + 1 < e && p[1] == '"') {
        int level = 1;
        const char* q = p + 2;
        for (; q + 1 < e; ++q) {
            if (q[0] == '`' && q[1] == '"') {
                ++level;
                ++q;
            } else if (q[0] == '"' && q[1] == '\'') {
                if (--level == 0) break;
                ++q;
            }
        }
        if (level != 0 || q + 1 >= e) {
            c->pos = e;
            return tok;
        }
        from = p + 1;  // the token keeps the opening double quote
        to = q;
        next = q + 2;
    } else if (*p == delim && delim != ' ') {
        from = p;
        to = p + 1;
        next = to;
    } else {
        const char* q = p;
        while (q < e && *q != ' ' && *q != delim) ++q;
        from = p;
        to = q;
        next = q;
    }
    const std::size_t n = static_cast<std::size_t>(to - from);
    if (n >= 255) {
        c->pos = e;
        return tok;
    }
    std::memcpy(tok, from, n);
    tok[n] = '\0';
    c->pos = next;
    return tok;
}

const char* tmlgetstr(tmlcursor* c) {
    char* out = c->s->linktarget;
    out[0] = '\0';
    skip_blanks(c);
    const char* start = c->pos;
    const char* t = tmlgettok(c, ':');
    if (t[0] == '"') {
        std::strcpy(out, t + 1);
        return out;
    }
    const char* q = start;
    while (q < c->end && *q != ':') ++q;
    const char* last = q;
    while (last > start && last[-1] == ' ') --last;  // trailing blanks are not part of it
    const std::size_t n = static_cast<std::size_t>(last - start);
    if (n > 254) {
        c->pos = c->end;
        return out;
    }
    std::memcpy(out, start, n);
    out[n] = '\0';
    c->pos = q;
    return out;
}

int tmlgeteol(tmlcursor* c) {
    skip_blanks(c);
    return at_end(c) ? 0 : 1;
}

int chk_std_syntax(tmlcursor* c, int* flag) {
    const char* t = tmlgettok(c, ':');
    if (*t == '\0') {
        if (flag) *flag = 0;
        return 0;
    }
    if (flag && t[0] == ':' && t[1] == '\0') {
        *flag = 1;
        return 0;
    }
    return 1;
}

int mkdecimalnumber(const char* text) {
    long v = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return -1;
        v = v * 10 + (*p - '0');
        if (v > 1000000000L) return -1;
    }
    return static_cast<int>(v);
}

int mksigneddecimalnumber(const char* text, int* err) {
    *err = 0;
    int sign = 1;
    if (*text == '-' || *text == '+') {
        if (*text == '-') sign = -1;
        ++text;
    }
    const int v = *text ? mkdecimalnumber(text) : -1;
    if (v < 0) {
        *err = 1;
        return 0;
    }
    return sign * v;
}

int hexdigit(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void addonechar(tmldf* s, int byte) {
    const char b = static_cast<char>(byte);
    tml_addtext(s, &b, 1, s->attr);
}

void addwidechar(tmldf* s, int byte) {
    const char b = static_cast<char>(byte);
    tml_addtext(s, &b, 1, static_cast<tmlattr>(s->attr | tmlattr_wide));
}

void finishline(tmldf* s) { tml_finishline(s); }

int add_tag(tmldf* s, const char* name) {
    const int n = static_cast<int>(std::strlen(name));
    if (n == 0 || s->tagpos + n + 1 >= tpl_maxtags) return 1;
    std::memcpy(s->tags + s->tagpos, name, static_cast<std::size_t>(n) + 1);
    s->tagpos += n + 1;
    s->tags[s->tagpos] = 0;
    return 0;
}

}  // namespace talvo
