// Markup directives: the name recogniser of execcmd, argument reading, and
// the directives themselves: attributes, characters, rules and spacing,
// alignment and titles, links, tags, and the shorthands of syntax diagrams.
// The paragraph, column, as-is and old help directives are in tml_modes.cpp;
// the table below names them too.
#include "engine/output/tml_directives.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "engine/core/base/hashcode.h"
#include "engine/output/tml_modes.h"

namespace talvo {

namespace {

// The source in place until another is set: it leaves an empty value and answers 0, so d_ccl shows
// nothing.
int no_ccl(const char*, char* out, int cap) {
    if (cap > 0) out[0] = '\0';
    return 0;
}

}  // namespace

tmldirsdf tmldirs{1, no_ccl};

namespace {

bool at_end(const tmlcursor* c) { return c->pos >= c->end; }

void skip_blanks(tmlcursor* c) {
    while (c->pos < c->end && *c->pos == ' ') ++c->pos;
}

// Interprets the rest of the directive (its ":text") as markup.
void interp_rest(tmlcursor* c) {
    // The text may hold directives of its own, which run through the same stream and overwrite its
    // token buffer. A token needed after this call has to be copied first.
    tml_interp(c->s, c->pos, c->end - c->pos);
    c->pos = c->end;
}

void interp_str(tmldf* s, const char* markup) { tml_interp(s, markup, static_cast<long>(std::strlen(markup))); }

bool is_line(const tmldf* s) { return s->mode == tmlmode_line; }
bool is_para(const tmldf* s) { return s->mode == tmlmode_para; }

// Bytes placed by a directive: into the line, or into the pending word of a
// paragraph.
void emit(tmldf* s, const char* p, int n, tmlattr a) {
    // Callers may pass a computed count of zero or less; nothing is placed then.
    if (n <= 0) return;
    if (is_para(s)) tml_para_addbytes(s, p, n, a);
    else tml_addtext(s, p, n, a);
}

// Goes out in chunks of at most 255 bytes: 600 characters become 255, 255 and 90. In a paragraph
// they join the pending word, which line_repeat avoids.
void emit_repeat(tmldf* s, char ch, int n, tmlattr a) {
    char buf[255];
    std::memset(buf, ch, sizeof buf);
    while (n > 0) {
        const int k = n > 255 ? 255 : n;
        emit(s, buf, k, a);
        n -= k;
    }
}

// The extra bit marks a byte as a line-drawing piece, so that a '-' of a rule can be told from a
// typed hyphen.
tmlattr wide_attr(const tmldf* s) { return static_cast<tmlattr>(s->attr | tmlattr_wide); }

// Directly into the line, whatever the mode.
void line_repeat(tmldf* s, char ch, int n, tmlattr a) {
    char buf[255];
    std::memset(buf, ch, sizeof buf);
    while (n > 0) {
        const int k = n > 255 ? 255 : n;
        tml_addtext(s, buf, k, a);
        n -= k;
    }
}

void line_blanks(tmldf* s, int n) { line_repeat(s, ' ', n, s->attr); }
void line_rule(tmldf* s, int n) { line_repeat(s, '-', n, wide_attr(s)); }
void line_wide(tmldf* s, unsigned char code) {
    const char b = static_cast<char>(code);
    tml_addtext(s, &b, 1, wide_attr(s));
}

// Reads "# :" style numbers: an unsigned number 0..max, or -1.
int number_arg(const char* t, int max) {
    // mkdecimalnumber reads an empty text as 0, so a missing number has to be caught here. Its -1
    // for a bad number passes through the range test unchanged.
    if (*t == '\0') return -1;
    const int v = mkdecimalnumber(t);
    return v > max ? -1 : v;
}

bool is_colon(const char* t) { return t[0] == ':' && t[1] == '\0'; }

// A bounded text builder for the markup the shorthands send.
class markup_buf {
public:
    markup_buf& add(const char* p, std::size_t n) {
        // One byte stays free for the closing zero, so at most 4095 characters fit. A piece that
        // does not fit is dropped whole and full_ stays set, which makes send refuse the text
        // instead of interpreting a damaged one.
        if (len_ + n >= sizeof buf_) {
            full_ = true;
            return *this;
        }
        std::memcpy(buf_ + len_, p, n);
        len_ += n;
        buf_[len_] = '\0';
        return *this;
    }
    markup_buf& add(const char* p) { return add(p, std::strlen(p)); }
    markup_buf& add(const char* p, const char* e) { return add(p, static_cast<std::size_t>(e - p)); }
    markup_buf& add(char ch) { return add(&ch, 1); }
    bool full() const { return full_; }
    // Interprets the text; 1 when it did not fit.
    int send(tmldf* s) const {
        if (full_) return 1;
        tml_interp(s, buf_, static_cast<long>(len_));
        return 0;
    }

private:
    char buf_[4096] = {};
    std::size_t len_ = 0;
    bool full_ = false;
};

// ---- attribute directives ----

// Sets the bits of mask to value; with ":text" only for the text.
int set_attr_bits(tmlcursor* c, tmlattr mask, tmlattr value) {
    // chk_std_syntax leaves flag 0 for the bare directive, whose change lasts, and 1 for the
    // ":text" form, whose change ends with the text.
    int flag = 0;
    if (chk_std_syntax(c, &flag)) return 1;
    tmldf* s = c->s;
    const tmlattr saved = s->attr;
    s->attr = static_cast<tmlattr>((s->attr & ~mask) | value);
    if (flag) {
        interp_rest(c);
        // Only the bits of mask go back to their saved state. Other changes made inside the text
        // last: after {bf:a {ul on}b} the font is the old one and underlining is still on.
        s->attr = static_cast<tmlattr>((s->attr & ~mask) | (saved & mask));
    }
    return 0;
}

int d_colour(tmlcursor* c, int colour) { return set_attr_bits(c, tmlattr_colour, static_cast<tmlattr>(colour)); }

int d_font(tmlcursor* c, int font) { return set_attr_bits(c, tmlattr_font, static_cast<tmlattr>(font)); }

// Takes {ul:text}, {ul on} and {ul off}. The first puts back the underline bit alone, so a colour
// set inside the text remains; a bare {ul} is refused.
int d_ul(tmlcursor* c, int) {
    const char* t = tmlgettok(c, ':');
    tmldf* s = c->s;
    if (is_colon(t)) {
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
    // The whole attribute is replaced, so bold, italic and underline go as well as the colour.
    c->s->attr = tmlcol_text;
    return 0;
}

// ---- characters ----

struct charname {
    const char* name;
    // For a wide entry this is the code of the line-drawing piece that addwidechar places.
    unsigned char latin1;  // the code, or the Latin-1 code of an accented letter
    unsigned char mac;     // the Mac code (the same for characters with one code)
    bool wide;
};

// Names are compared exactly and with case: "O/" and "o/" are two letters, and "A'" does not match
// "A'g". The searches stop at the first match, so a name entered twice would use its first row.
constexpr charname kChars[] = {
    {"-", '-', '-', true},     {"|", '|', '|', true},     {"+", '+', '+', true},
    {"TT", tml_tt, tml_tt, true}, {"BT", tml_bt, tml_bt, true}, {"LT", tml_lt, tml_lt, true},
    {"RT", tml_rt, tml_rt, true}, {"BRC", tml_brc, tml_brc, true}, {"BLC", tml_blc, tml_blc, true},
    {"TRC", tml_trc, tml_trc, true}, {"TLC", tml_tlc, tml_tlc, true},
    {"-(", '{', '{', false},   {")-", '}', '}', false},   {"'g", '`', '`', false},
    {"S|", '$', '$', false},   {"$|", '$', '$', false},
    {"L-", 163, 163, false},   {"Y=", 165, 180, false},   {"C=", 128, 69, false},
    {"r!", 161, 193, false},   {"r?", 191, 192, false},   {"ss", 223, 167, false},
    {"AE", 198, 174, false},   {"ae", 230, 190, false},   {"O/", 216, 175, false},
    {"o/", 248, 191, false},   {"C,", 199, 130, false},   {"c,", 231, 141, false},
    {"N~", 209, 132, false},   {"n~", 241, 150, false},
    // Vowels with accents: acute ('), grave ('g), umlaut (:), circumflex (^), tilde (~).
    {"A'", 193, 231, false},   {"A'g", 192, 203, false},  {"A:", 196, 128, false},
    {"A^", 194, 229, false},   {"A~", 195, 204, false},
    {"E'", 201, 131, false},   {"E'g", 200, 233, false},  {"E:", 203, 232, false},
    {"E^", 202, 230, false},
    {"I'", 205, 234, false},   {"I'g", 204, 237, false},  {"I:", 207, 236, false},
    {"I^", 206, 235, false},
    {"O'", 211, 238, false},   {"O'g", 210, 241, false},  {"O:", 214, 133, false},
    {"O^", 212, 239, false},   {"O~", 213, 205, false},
    {"U'", 218, 242, false},   {"U'g", 217, 244, false},  {"U:", 220, 134, false},
    {"U^", 219, 243, false},
    {"Y'", 221, 89, false},
    {"a'", 225, 135, false},   {"a'g", 224, 136, false},  {"a:", 228, 138, false},
    {"a^", 226, 137, false},   {"a~", 227, 139, false},
    {"e'", 233, 142, false},   {"e'g", 232, 143, false},  {"e:", 235, 145, false},
    {"e^", 234, 144, false},
    {"i'", 237, 146, false},   {"i'g", 236, 147, false},  {"i:", 239, 149, false},
    {"i^", 238, 148, false},
    {"o'", 243, 151, false},   {"o'g", 242, 152, false},  {"o:", 246, 154, false},
    {"o^", 244, 153, false},   {"o~", 245, 155, false},
    {"u'", 250, 156, false},   {"u'g", 249, 157, false},  {"u:", 252, 159, false},
    {"u^", 251, 158, false},
    {"y'", 253, 121, false},   {"y:", 255, 216, false},
};

}  // namespace

// Answers 0 for an unknown name and leaves both outputs untouched, 1 when they hold the two codes
// of a character, and 2 when both hold the plain character that replaces a line-drawing piece.
int tml_charcode(const char* name, int* latin1, int* mac) {
    for (const charname& n : kChars) {
        if (std::strcmp(name, n.name) != 0) continue;
        if (!n.wide) {
            *latin1 = n.latin1;
            *mac = n.mac;
            return 1;
        }
        // The line-drawing pieces as the plain characters they resemble.
        int plain = '+';
        // Horizontal pieces become '-', vertical ones '|', and what is left, the corners and the
        // plus, stays '+'. So TT gives '-', LT gives '|' and TLC gives '+'.
        if (n.latin1 == '-' || n.latin1 == tml_tt || n.latin1 == tml_bt) plain = '-';
        if (n.latin1 == '|' || n.latin1 == tml_lt || n.latin1 == tml_rt) plain = '|';
        *latin1 = *mac = plain;
        return 2;
    }
    return 0;
}

namespace {

int d_char(tmlcursor* c, int) {
    // The blank is the delimiter because a colon can be part of a name: with ':' the name "A:"
    // would be cut to "A".
    const char* t = tmlgettok(c, ' ');
    if (*t == '\0' || tmlgeteol(c)) return 1;
    // Names are tried before numbers; a text that is no name has to be a code from 0 to 255.
    for (const charname& n : kChars) {
        if (std::strcmp(t, n.name) == 0) {
            if (n.wide) addwidechar(c->s, n.latin1);
            else addonechar(c->s, tmldirs.tmlcharset ? n.latin1 : n.mac);
            return 0;
        }
    }
    int code;
    // The hexadecimal form needs exactly two digits: 0x41 gives 4 * 16 + 1 = 65, while 0x5 is
    // refused.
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

// ---- rules, joining, spacing, columns, tabs, tags ----

int d_hline(tmlcursor* c, int) {
    tmldf* s = c->s;
    const char* t = tmlgettok(c, ':');
    int n;
    if (*t == '\0') {
        // Without a number the rule fills the rest of the line, which has a meaning in line mode
        // only.
        if (!is_line(s)) return 1;
        n = s->width - s->linelen;
        if (n < 0) n = 0;
    } else {
        int err = 0;
        const int v = mksigneddecimalnumber(t, &err);
        if (err || tmlgeteol(c)) return 1;
        // A minus sign counts back from the right edge: with width 80 and 20 columns used, -5
        // gives 80 - 20 - 5 = 55. The sign is tested in the text because -0 is a valid way to ask
        // for the full rest.
        n = t[0] == '-' ? s->width - s->linelen + v : v;  // v <= 0 after a minus
        if (n < 0 || n > 255) return 1;
    }
    emit_repeat(s, '-', n, wide_attr(s));
    return 0;
}

int d_rule(tmlcursor* c, int) {
    if (tmlgeteol(c)) return 1;
    tmldf* s = c->s;
    // Pending output has to be ended first, as the room for the rule is measured from the line
    // length that is left afterwards.
    finishline(s);
    const int n = s->width - s->linelen;
    if (n <= 0) return 1;
    line_rule(s, n);
    tml_newline(s);
    // The rule has already ended its own line, so the flag is cleared after tml_newline.
    s->eolarmed = 0;
    return 0;
}

int d_join(tmlcursor* c, int) {
    if (tmlgeteol(c)) return 1;
    if (!is_para(c->s)) c->s->eolarmed = 0;
    return 0;
}

int d_break(tmlcursor* c, int) {
    tmldf* s = c->s;
    // Refused unless depth is 1, because ending the line would disturb a directive that is still
    // working on it.
    if (s->depth != 1 || tmlgeteol(c)) return 1;
    finishline(s);
    s->eolarmed = 1;
    if (is_para(s)) s->paralines = 0;  // the next line is a first line again
    return 0;
}

int d_space(tmlcursor* c, int) {
    const int n = number_arg(tmlgettok(c, ':'), 255);
    if (n < 0 || tmlgeteol(c)) return 1;
    tmldf* s = c->s;
    // In a paragraph the blanks are hard spaces in the pending word, so that they are not taken
    // for a gap between words. In a line ordinary blanks do.
    if (is_para(s)) emit_repeat(s, tml_hardspace, n, s->attr);
    else line_blanks(s, n);
    return 0;
}

int d_tab(tmlcursor* c, int) {
    if (tmlgeteol(c)) return 1;
    tmldf* s = c->s;
    // From length 10 this adds 6 blanks and reaches 16; from 16 it adds a full 8. Outside line
    // mode the directive is accepted without effect.
    if (is_line(s)) line_blanks(s, 8 - s->linelen % 8);
    return 0;
}

int d_dup(tmlcursor* c, int) {
    const int n = number_arg(tmlgettok(c, ':'), 999);
    if (n < 0 || !is_colon(tmlgettok(c, ':'))) return 1;
    // The start points into the source text, not into the token buffer, so it stays valid while
    // directives in the text read tokens. Each round interprets the text anew, and a count of 0
    // shows nothing.
    const char* start = c->pos;
    for (int i = 0; i < n; ++i) tml_interp(c->s, start, c->end - start);
    c->pos = c->end;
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
    const bool text = is_colon(t2);
    if (!text && *t2 != '\0') return 1;
    // Columns have no meaning outside line mode, so the text form shows its text once and the
    // plain form does nothing.
    if (!is_line(s)) {
        if (text) interp_rest(c);
        return 0;
    }
    if (v < 0) return 0;  // a negative column moves nowhere
    if (v == 0) v = 1;
    // Columns count from 1 and linelen from 0: for column 20 the target is 19, and a line of
    // length 7 gets 12 blanks. A line already past the target is left alone.
    const int target = v - 1;
    if (!text) {
        if (s->linelen < target) line_blanks(s, target - s->linelen);
        return 0;
    }
    // The text is the filler, repeated until the target is reached. It is not cut, so a filler of
    // two columns may end one column beyond the target.
    const char* start = c->pos;
    while (s->linelen < target) {
        const int before = s->linelen;
        tml_interp(s, start, c->end - start);
        if (s->linelen <= before) break;  // nothing added, or the line wrapped
    }
    c->pos = c->end;
    return 0;
}

int d_newpage(tmlcursor* c, int) {
    if (tmlgeteol(c)) return 1;
    // The form feed goes into the same tag list as the marker names, and a full list makes the
    // directive fail.
    return add_tag(c->s, "\f");
}

int d_marker(tmlcursor* c, int) {
    const char* t = tmlgettok(c, ':');
    if (*t == '\0' || is_colon(t)) return 1;
    char name[33];
    std::snprintf(name, sizeof name, "%s", t);  // at most 32 characters
    if (tmlgeteol(c)) return 1;
    return add_tag(c->s, name);
}

// ---- alignment and titles ----

enum align_kind { al_center, al_rcenter, al_right, al_ralign, al_lalign };

// A field width is optional for center and rcenter, required for ralign and lalign, and refused
// for right, which works on the rest of the line.
int d_align(tmlcursor* c, int which) {
    tmldf* s = c->s;
    const char* t = tmlgettok(c, ':');
    int field = -1;
    if (!is_colon(t)) {
        if (which == al_right) return 1;
        field = number_arg(t, 255);
        if (field < 0 || !is_colon(tmlgettok(c, ':'))) return 1;
    } else if (which == al_ralign || which == al_lalign) {
        return 1;
    }
    const char* text = c->pos;
    const char* end = c->end;
    if (!is_line(s)) {
        interp_rest(c);
        return 0;
    }
    // The blanks before the text go out first, so the displayed length has to be known before the
    // text is interpreted.
    const int len = lenoftml(text, end);
    int before = 0, after = 0;
    if (field >= 0) {
        // With a field of 20 and a text of 7, 13 blanks are left: center puts 6 before and 7
        // after, rcenter 7 and 6, ralign 13 and 0, lalign 0 and 13. A longer text is not cut and
        // gets no blanks.
        const int left = field - len > 0 ? field - len : 0;
        switch (which) {
        case al_center: before = left / 2; break;
        case al_rcenter: before = left - left / 2; break;
        case al_ralign: before = left; break;
        default: break;
        }
        after = left - before;
    } else {
        int left = s->width - s->linelen - len;
        // A text that does not fit the rest of a started line moves to a new one, and the room is
        // measured again there. On an empty line a new one would gain nothing.
        if (left < 0 && !s->lineempty) {
            tml_newline(s);
            left = s->width - s->linelen - len;
        }
        if (left > 0) {
            if (which == al_right) before = left;
            else before = which == al_center ? left / 2 : left - left / 2;
            if (which != al_right) after = left - before;
        }
    }
    line_blanks(s, before);
    interp_rest(c);
    line_blanks(s, after);
    return 0;
}

// In character mode 1 the title is bold and underlined by attribute; in the others it is bold with
// a rule of dashes on the next line.
int d_title(tmlcursor* c, int) {
    tmldf* s = c->s;
    int flag = 0;
    if (chk_std_syntax(c, &flag) || !flag) return 1;
    if (!is_line(s)) {
        interp_rest(c);
        return 0;
    }
    const int len = lenoftml(c->pos, c->end);
    // An empty title ends here, since the code below would still put out a new line.
    if (len == 0) {
        c->pos = c->end;
        return 0;
    }
    // Kept because the rule has to begin under the title: for a title of 10 columns at position 4,
    // the next line gets 4 blanks and 10 dashes.
    const int start = s->linelen;
    const tmlattr saved = s->attr;
    s->attr = static_cast<tmlattr>((s->attr & ~tmlattr_font) | tmlattr_bold);
    if (s->charmode == 1) s->attr |= tmlattr_ul;
    interp_rest(c);
    // Font and underline alone are restored; a colour set inside the title stays in force.
    s->attr = static_cast<tmlattr>((s->attr & ~(tmlattr_font | tmlattr_ul)) | (saved & (tmlattr_font | tmlattr_ul)));
    if (s->charmode == 1) return 0;
    const int room = s->width - start;
    tml_newline(s);
    line_blanks(s, start);
    line_rule(s, len < room ? len : (room > 0 ? room : 0));
    return 0;
}

int d_dlgtab(tmlcursor* c, int) {
    tmldf* s = c->s;
    // The indent and the right margin, in this order. {dlgtab 8:Main} replaces just the indent,
    // and a third number is refused.
    int nums[2] = {4, 2};
    int k = 0;
    for (;;) {
        const char* t = tmlgettok(c, ':');
        if (is_colon(t)) break;
        if (*t == '\0' || k == 2) return 1;
        nums[k] = number_arg(t, 255);
        if (nums[k++] < 0) return 1;
    }
    if (!is_line(s)) {
        interp_rest(c);
        return 0;
    }
    int li = nums[0], rm = nums[1];
    const int len = lenoftml(c->pos, c->end);
    const int start = s->linelen;
    // The 8 columns are the 4 dashes, the two corners and the two blanks around the text. When the
    // tab is too wide, the right margin is given up first and the indent is reduced after that,
    // down to 0.
    if (start + li + 8 + len + rm > s->width) {
        rm = 0;
        if (start + li + 8 + len > s->width) li = std::max(0, s->width - start - 8 - len);
    }
    // The top corner lands at start + li + 4, as the current line already holds start columns. The
    // second line begins at 0 and needs start + li blanks and 4 dashes to bring its corner under
    // it.
    line_blanks(s, li + 4);
    line_wide(s, tml_tlc);
    line_rule(s, len + 2);
    line_wide(s, tml_trc);
    tml_newline(s);
    line_blanks(s, start + li);
    line_rule(s, 4);
    line_wide(s, tml_brc);
    line_blanks(s, 1);
    interp_rest(c);
    line_blanks(s, 1);
    line_wide(s, tml_blc);
    // Draws up to the right margin: with width 80, the default numbers and the text Main at
    // position 0, 16 columns are used and 80 - 2 - 16 = 62 dashes follow.
    line_rule(s, std::max(0, s->width - rm - s->linelen));
    return 0;
}

// ---- links ----

enum class target_rule { required, optional, none };

constexpr int kind_cmd = -1, kind_kova = -2;  // the stream's own link kinds

// The displayed length of the first word of plain text.
int first_word_len(const char* p, std::size_t n) {
    const void* b = std::memchr(p, ' ', n);
    return b ? static_cast<int>(static_cast<const char*>(b) - p) : static_cast<int>(n);
}

// Reads an optional target and an optional ":text", checks them against rule, opens the link,
// shows the text in the link colour and closes the link or leaves that to the paragraph. All
// syntax checks come before tml_linkopen, so a refused directive opens nothing.
int do_link(tmlcursor* c, int kind, target_rule rule, bool bold) {
    tmldf* s = c->s;
    // Links do not nest (a link waiting in a paragraph's pending word is done).
    if (s->linkstate == 2 && !s->linkinword) return 1;
    const char* target = "";
    bool hastext = false;
    skip_blanks(c);
    if (!at_end(c) && *c->pos == ':') {
        hastext = true;
        ++c->pos;
    } else if (!at_end(c)) {
        // The target lies in the stream's linktarget and not in its token buffer, so reading more
        // tokens does not overwrite it.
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
    const std::size_t tlen = std::strlen(target);
    if (hastext) {
        const char* p = c->pos;
        while (p < c->end && *p == ' ') ++p;
        // A text of blanks alone is refused, as the link would have nothing to show.
        if (p == c->end) return 1;
    } else if (tlen == 0) {
        return 1;
    }
    // Has to come before the link is opened: it gets the length of the first word that will show,
    // from the text if there is one and else from the target.
    if (is_para(s))
        tml_para_prelink(s, hastext ? lenoftmlword(c->pos, c->end) : first_word_len(target, tlen));
    // The two negative kinds stand for kinds that the stream holds, so they are replaced just
    // before the link opens.
    const int k = kind == kind_cmd ? s->cmdlinkkind : kind == kind_kova ? s->kovalinkkind : kind;
    if (tml_linkopen(s, k, target)) return 1;
    const tmlattr saved = s->attr;
    s->attr = static_cast<tmlattr>((s->attr & ~tmlattr_colour) | tmlcol_link);
    if (bold) s->attr = static_cast<tmlattr>((s->attr & ~tmlattr_font) | tmlattr_bold);
    // A text is markup and is interpreted; a target that stands for its own text goes through
    // tml_puttext instead.
    if (hastext) interp_rest(c);
    else tml_puttext(s, s->linkaction, static_cast<long>(tlen));
    // Underline is not in the mask, so an {ul on} inside the link text outlasts the link.
    const tmlattr mask = tmlattr_colour | tmlattr_font;
    s->attr = static_cast<tmlattr>((s->attr & ~mask) | (saved & mask));
    // In a paragraph the link ends with the word that holds the end of its text.
    if (is_para(s) && s->wordlen > 0) s->linkinword = 1;
    else tml_linkclose(s);
    return 0;
}

struct link_spec {
    int kind;
    target_rule rule;
    bool bold;
};

// The rows are chosen by position: the arg of each d_link entry in kDirectives is an index into
// this table. Inserting or removing a row means renumbering those entries.
constexpr link_spec kLinks[] = {
    {12, target_rule::required, false},        // 0 help
    {12, target_rule::required, true},         // 1 helpb
    {14, target_rule::required, false},        // 2 search
    {15, target_rule::required, false},        // 3 net
    {16, target_rule::required, false},        // 4 ado
    {10, target_rule::required, false},        // 5 adorm
    {18, target_rule::required, false},        // 6 rnethelp
    {9, target_rule::required, false},         // 7 browse
    {19, target_rule::required, false},        // 8 view
    {25, target_rule::required, false},        // 9 dialog
    {kind_cmd, target_rule::required, false},  // 10 talvo
    {kind_kova, target_rule::required, false}, // 11 kovacmd
    {17, target_rule::optional, false},        // 12 update
    {11, target_rule::none, false},            // 13 back
    {8, target_rule::none, false},             // 14 clearmore
    {20, target_rule::none, false},            // 15 news
    {1, target_rule::none, false},             // 16 ado_d, asdialog
    {2, target_rule::none, false},             // 17 help_d, cdialog
    {3, target_rule::none, false},             // 18 net_d, nsdialog
    {4, target_rule::none, false},             // 19 netfrom_d, nfdialog
    {5, target_rule::none, false},             // 20 search_d, sdialog
    {6, target_rule::none, false},             // 21 update_d, ufdialog
    {7, target_rule::none, false},             // 22 view_d, vdialog
};

int d_link(tmlcursor* c, int which) {
    // No range check is made, so the index has to come from kDirectives.
    const link_spec& l = kLinks[which];
    return do_link(c, l.kind, l.rule, l.bold);
}

// ---- shorthands of syntax diagrams ----

constexpr const char* kVarWords[] = {"varname", "varlist", "depvar", "depvarlist", "indepvars", "newvar"};

int d_varword(tmlcursor* c, int which) {
    int flag = 0;
    if (chk_std_syntax(c, &flag)) return 1;
    const char* w = kVarWords[which];
    markup_buf b;
    // {varlist} becomes {it:{help varlist}}, and {varlist:_x} becomes {it:{help
    // varlist:varlist_x}}: the text is appended to the word, not shown in its place.
    b.add("{it:{help ").add(w);
    if (flag) b.add(":").add(w).add(c->pos, c->end);
    b.add("}}");
    c->pos = c->end;
    return b.send(c->s);
}

// Indexed by the arg of the d_fixed entries in kDirectives, so the order of both has to agree.
constexpr const char* kFixed[] = {
    "[{it:{help if}}] [{it:{help in}}]",  // ifin
    "[{it:{help weight}}]",               // weight
    "[{it:{help datatypes:type}}]",       // dtype
};

int d_fixed(tmlcursor* c, int which) {
    if (tmlgeteol(c)) return 1;
    interp_str(c->s, kFixed[which]);
    return 0;
}

// {manhelp topic manual} and {manhelpi ...}, optionally with ":text".
int d_manhelp(tmlcursor* c, int italic) {
    // Both arguments are copied because the next tmlgettok call overwrites the token it returned
    // before.
    char topic[256], manual[256];
    const char* t = tmlgettok(c, ':');
    if (*t == '\0' || is_colon(t)) return 1;
    std::snprintf(topic, sizeof topic, "%s", t);
    t = tmlgettok(c, ':');
    if (*t == '\0' || is_colon(t)) return 1;
    std::snprintf(manual, sizeof manual, "%s", t);
    t = tmlgettok(c, ':');
    const bool text = is_colon(t);
    if (!text && *t != '\0') return 1;
    markup_buf b;
    // {manhelp regress R} gives {help regress:{bf:[R] regress}}, and the italic form gives {help
    // regress:{bf:[R]} {it:regress}}. Either way two braces are open at this point, which the last
    // add closes.
    b.add("{help ").add(topic).add(":{bf:[").add(manual).add(italic ? "]} {it:" : "] ");
    if (text) b.add(c->pos, c->end);
    else b.add(topic);
    b.add("}}");
    c->pos = c->end;
    return b.send(c->s);
}

// The argument of "opt" run by run.
void opt_argument(markup_buf& b, const char* p, const char* e) {
    // Brackets, bars and dots pass unmarked, operators are shown as command text, and each run of
    // other characters in italics: "a|b" becomes {it:a}|{it:b}, and "#,#" becomes
    // {it:#}{cmd:,}{it:#}.
    while (p < e) {
        const char ch = *p;
        if (std::strchr(".[]{|}", ch)) {
            b.add(ch);
            ++p;
        } else if (std::strchr("%()*,:=", ch)) {
            b.add("{cmd:").add(ch).add("}");
            ++p;
        } else {
            const char* q = p;
            while (q < e && !std::strchr(".[]{|}%()*,:=", *q)) ++q;
            b.add("{it:").add(p, q).add("}");
            p = q;
        }
    }
}

// Translates an option into simpler directives: {opt r:obust} becomes {cmdab:r:obust}, {opt
// level(#)} becomes {cmd:level(}{it:#}{cmd:)}, and {opth gen(newvar)} puts {it:{help newvar}}
// between the parentheses.
int d_opt(tmlcursor* c, int help) {
    skip_blanks(c);
    const char* p = c->pos;
    const char* e = c->end;
    while (e > p && e[-1] == ' ') --e;
    if (e - p > 255) return 1;
    const char* colon = static_cast<const char*>(std::memchr(p, ':', static_cast<std::size_t>(e - p)));
    // The part that may hold "(argument)": the whole, or what follows the
    // minimum abbreviation.
    const char* part = colon ? colon + 1 : p;
    const char* paren = static_cast<const char*>(std::memchr(part, '(', static_cast<std::size_t>(e - part)));
    const char* name_end = paren ? paren : e;
    // The closing parenthesis has to be the last character, so "level(#" and "level(#)x" are
    // refused.
    if (paren && (e - paren < 2 || e[-1] != ')')) return 1;
    if ((colon ? colon : name_end) == p) return 1;  // no name
    const bool hasarg = paren && e - paren > 2;
    // The help form links the argument, so "gen" and "gen()" are not enough for it.
    if (help && !hasarg) return 1;
    markup_buf b;
    if (colon) b.add("{cmdab:").add(p, colon).add(":").add(part, name_end);
    else b.add("{cmd:").add(p, name_end);
    if (paren) {
        // After an abbreviation the parenthesis becomes the third part of cmdab, so {opt
        // l:evel(#)} starts with {cmdab:l:evel:(}. After a plain name it simply continues the
        // command text.
        const char* sep = colon ? ":" : "";
        if (!hasarg) {
            b.add(sep).add("()");
        } else {
            b.add(sep).add("(}");
            if (help) b.add("{it:{help ").add(paren + 1, e - 1).add("}}");
            else opt_argument(b, paren + 1, e - 1);
            // Left open on purpose: every branch arrives at the closing brace below with one
            // directive still open.
            b.add("{cmd:)");
        }
    }
    b.add("}");
    c->pos = c->end;
    return b.send(c->s);
}

// {cmdab:min:rest} and {cmdab:min:rest:suffix}.
int d_cmdab(tmlcursor* c, int) {
    int flag = 0;
    if (chk_std_syntax(c, &flag) || !flag) return 1;
    tmldf* s = c->s;
    const char* p = c->pos;
    const char* e = c->end;
    const char* parts[3] = {p, nullptr, nullptr};
    const char* ends[3] = {e, nullptr, nullptr};
    int n = 1;
    // Splits at the first two colons at most, and each split moves the end of the last part. Later
    // colons stay in the suffix.
    for (const char* q = p; q < e && n < 3; ++q) {
        if (*q == ':') {
            ends[n - 1] = q;
            parts[n] = q + 1;
            ends[n] = e;
            ++n;
        }
    }
    const bool mode1 = s->charmode == 1;
    // In character mode 1 everything is highlighted and the minimum is underlined too. In the
    // other modes the minimum and the suffix are highlighted and the rest keeps the current
    // attribute, so the abbreviation shows by colour.
    const tmlattr hi = static_cast<tmlattr>((s->attr & ~tmlattr_colour) | tmlcol_hilite);
    const tmlattr min_attr = mode1 ? static_cast<tmlattr>(hi | tmlattr_ul) : hi;
    const tmlattr rest_attr = mode1 ? hi : s->attr;
    const tmlattr suffix_attr = mode1 ? rest_attr : min_attr;
    auto show = [s](const char* a, const char* z, tmlattr attr) {
        const tmlattr saved = s->attr;
        // The full attribute is put back after each part, so nothing set inside one reaches the
        // next or the text that follows.
        s->attr = attr;
        tml_interp(s, a, z - a);
        s->attr = saved;
    };
    // A text without a colon has no minimum to point out, so it is highlighted without an
    // underline in both cases.
    if (n == 1) {
        show(parts[0], ends[0], mode1 ? rest_attr : min_attr);
    } else {
        show(parts[0], ends[0], min_attr);
        show(parts[1], ends[1], rest_attr);
        if (n == 3) show(parts[2], ends[2], suffix_attr);
    }
    c->pos = c->end;
    return 0;
}

int d_ccl(tmlcursor* c, int) {
    const char* t = tmlgettok(c, ':');
    // A name over 32 characters is refused here, so the copy below does not shorten it.
    if (*t == '\0' || is_colon(t) || std::strlen(t) > 32) return 1;
    char name[33];
    std::snprintf(name, sizeof name, "%s", t);
    if (tmlgeteol(c)) return 1;
    char value[499];
    value[0] = '\0';
    const int n = tmldirs.tml_ccl_source ? tmldirs.tml_ccl_source(name, value, static_cast<int>(sizeof value)) : 0;
    const int len = static_cast<int>(strnlen(value, sizeof value - 1));
    // The value is interpreted as markup and may hold directives. No value or an empty one shows
    // nothing and is still a success.
    if (n > 0 && len > 0) tml_interp(c->s, value, len);
    return 0;
}

// ---- the table ----

using directivefn = int (*)(tmlcursor*, int);

// The arg lets one function serve several names; depending on fn it is a colour, a font, a flag or
// an index into one of the tables above.
struct directive {
    const char* name;
    directivefn fn;
    int arg;
};

// Names have to be shorter than 14 characters, as execcmd refuses longer ones before looking them
// up. Aliases are separate rows with the same function and arg.
constexpr directive kDirectives[] = {
    {"res", d_colour, tmlcol_result}, {"result", d_colour, tmlcol_result},
    {"yellow", d_colour, tmlcol_result}, {"ye", d_colour, tmlcol_result},
    {"txt", d_colour, tmlcol_text}, {"text", d_colour, tmlcol_text},
    {"green", d_colour, tmlcol_text}, {"gr", d_colour, tmlcol_text},
    {"err", d_colour, tmlcol_error}, {"error", d_colour, tmlcol_error},
    {"red", d_colour, tmlcol_error}, {"re", d_colour, tmlcol_error},
    {"com", d_colour, tmlcol_input}, {"command", d_colour, tmlcol_input},
    {"input", d_colour, tmlcol_input}, {"inp", d_colour, tmlcol_input},
    {"white", d_colour, tmlcol_input}, {"wh", d_colour, tmlcol_input},
    {"hi", d_colour, tmlcol_hilite}, {"hilite", d_colour, tmlcol_hilite},
    {"cmd", d_colour, tmlcol_hilite}, {"bf", d_font, tmlattr_bold},
    {"it", d_font, tmlattr_italic}, {"sf", d_font, 0},
    {"rm", d_font, 0}, {"ul", d_ul, 0},
    {"reset", d_reset, 0},
    {"char", d_char, 0}, {"c", d_char, 0},
    {"hline", d_hline, 0}, {".-", d_rule, 0},
    {"...", d_join, 0}, {"break", d_break, 0},
    {"space", d_space, 0}, {"tab", d_tab, 0},
    {"dup", d_dup, 0}, {"col", d_col, 0},
    {"newpage", d_newpage, 0}, {"marker", d_marker, 0},
    {"center", d_align, al_center}, {"centre", d_align, al_center},
    {"rcenter", d_align, al_rcenter}, {"rcentre", d_align, al_rcenter},
    {"right", d_align, al_right}, {"ralign", d_align, al_ralign},
    {"lalign", d_align, al_lalign}, {"title", d_title, 0},
    {"dlgtab", d_dlgtab, 0},
    {"help", d_link, 0}, {"helpb", d_link, 1},
    {"search", d_link, 2}, {"net", d_link, 3},
    {"ado", d_link, 4}, {"adorm", d_link, 5},
    {"rnethelp", d_link, 6}, {"browse", d_link, 7},
    {"view", d_link, 8}, {"dialog", d_link, 9},
    {"talvo", d_link, 10}, {"kovacmd", d_link, 11},
    {"update", d_link, 12}, {"back", d_link, 13},
    {"clearmore", d_link, 14}, {"news", d_link, 15},
    {"ado_d", d_link, 16}, {"asdialog", d_link, 16},
    {"help_d", d_link, 17}, {"cdialog", d_link, 17},
    {"net_d", d_link, 18}, {"nsdialog", d_link, 18},
    {"netfrom_d", d_link, 19}, {"nfdialog", d_link, 19},
    {"search_d", d_link, 20}, {"sdialog", d_link, 20},
    {"update_d", d_link, 21}, {"ufdialog", d_link, 21},
    {"view_d", d_link, 22}, {"vdialog", d_link, 22},
    {"varname", d_varword, 0}, {"var", d_varword, 0},
    {"varlist", d_varword, 1}, {"vars", d_varword, 1},
    {"depvar", d_varword, 2}, {"depvarlist", d_varword, 3},
    {"depvars", d_varword, 3}, {"indepvars", d_varword, 4},
    {"newvar", d_varword, 5},
    {"ifin", d_fixed, 0}, {"weight", d_fixed, 1}, {"dtype", d_fixed, 2},
    {"manhelp", d_manhelp, 0}, {"manhelpi", d_manhelp, 1},
    {"opt", d_opt, 0}, {"opth", d_opt, 1},
    {"cmdab", d_cmdab, 0}, {"ccl", d_ccl, 0},
    {"asis", tmld_asis, 0}, {"s6hlp", tmld_s6hlp, 0},
    {"p", tmld_p, 0},
    {"pstd", tmld_pfixed, 0}, {"psee", tmld_pfixed, 1},
    {"phang", tmld_pfixed, 2}, {"pmore", tmld_pfixed, 3},
    {"pin", tmld_pfixed, 4}, {"phang2", tmld_pfixed, 5},
    {"pmore2", tmld_pfixed, 6}, {"pin2", tmld_pfixed, 7},
    {"phang3", tmld_pfixed, 8}, {"pmore3", tmld_pfixed, 9},
    {"pin3", tmld_pfixed, 10},
    {"p_end", tmld_p_end, 0}, {"bind", tmld_bind, 0},
    {"p2colset", tmld_p2colset, 0}, {"p2colreset", tmld_p2colreset, 0},
    {"p2col", tmld_p2col, 0}, {"p2coldent", tmld_p2coldent, 0},
    {"p2line", tmld_p2line, 0}, {"p2linedent", tmld_p2linedent, 0},
    {"synoptset", tmld_synoptset, 0}, {"synopthdr", tmld_synopthdr, 0},
    {"synopt", tmld_p2col, 0}, {"synoptline", tmld_p2linedent, 0},
    {"syntab", tmld_syntab, 0},
};
constexpr std::size_t kNDirectives = sizeof kDirectives / sizeof kDirectives[0];

// The table by name: an open-addressed hash of the names. Every line of
// output names a few directives, so a lookup is one short hash and mostly
// one comparison.
struct directive_index {
    static constexpr std::size_t kSlots = 512;  // a power of two, over four times the names
    std::array<const directive*, kSlots> slot{};
    static std::size_t hash(const char* p, std::size_t n) {
        return hashcode_epilog(hashcode(0, 2, p, static_cast<std::int64_t>(n)), 0) & (kSlots - 1);
    }
    // A name whose slot is taken moves on to the next free one, wrapping at the end.
    // find_directive walks the same way and stops at the first empty slot, so the table must never
    // become full.
    directive_index() {
        for (const directive& d : kDirectives) {
            std::size_t k = hash(d.name, std::strlen(d.name));
            while (slot[k] != nullptr) k = (k + 1) & (kSlots - 1);
            slot[k] = &d;
        }
    }
};

const directive* find_directive(const char* name, std::size_t len) {
    // Built on the first lookup and kept for the rest of the run.
    static const directive_index index;
    for (std::size_t k = directive_index::hash(name, len);; k = (k + 1) & (directive_index::kSlots - 1)) {
        const directive* d = index.slot[k];
        if (d == nullptr) return nullptr;
        // The name is a stretch of the source text without a closing zero, so the table name must
        // also end at len; otherwise "p" would match "pstd". The comparison comes first, so that
        // name[len] is read only for a name that long.
        if (std::strncmp(d->name, name, len) == 0 && d->name[len] == '\0') return d;
    }
}

}  // namespace

// Classifies a directive without running it: "res" gives its colour, "c TLC" gives tmlpiece_char
// combined with the code of the piece, and anything else gives -1, including plain characters and
// numeric codes.
int tml_piece_code(const char* text) {
    const char* blank = std::strchr(text, ' ');
    const std::size_t len = blank ? static_cast<std::size_t>(blank - text) : std::strlen(text);
    const directive* d = find_directive(text, len);
    if (d == nullptr) return -1;
    if (!blank) return d->fn == d_colour ? d->arg : -1;
    if (d->fn != d_char) return -1;
    for (const charname& n : kChars)
        if (n.wide && std::strcmp(blank + 1, n.name) == 0) return tmlpiece_char | n.latin1;
    return -1;
}

// Runs one directive from its text without the braces: 0 when it was carried out, 1 when its name
// or syntax is not accepted. The cursor is local, so what a directive leaves unread is dropped.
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
    // The length limit keeps long runs of ordinary text in braces from being hashed.
    if (len == 0 || len >= 14) return 1;
    const directive* d = find_directive(name, len);
    if (d) return d->fn(&c, d->arg);
    if (!tolerant) return 1;
    // A tolerant unknown name: its tokens are skipped up to the first ":",
    // and only the text after it shows.
    for (;;) {
        // {?foo a b:text} passes over "a" and "b" and shows "text"; without a colon the directive
        // shows nothing and still succeeds.
        const char* t = tmlgettok(&c, ':');
        if (*t == '\0') return 0;
        if (is_colon(t)) break;
    }
    interp_rest(&c);
    return 0;
}

// ---- argument reading ----

const char* tmlgettok(tmlcursor* c, char delim) {
    // The result lies in the stream's one token buffer and lasts until the next call. An empty
    // token stands for the end of the text, an unclosed quote or a token of 255 bytes or more; in
    // the last two cases the cursor also moves to the end.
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
        // The opening quote stays and the closing one goes, so a quoted ":" comes back as two
        // characters and is not mistaken for the delimiter.
        from = p;
        to = static_cast<const char*>(q);
        next = to + 1;
    } else if (*p == '`' && p + 1 < e && p[1] == '"') {
        // Quotes of this form nest, so the token ends at the closing pair that brings the level
        // back to 0.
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
        // The delimiter is a token of its own: "8 2:Main" read with ':' gives "8", "2", ":" and
        // then "Main".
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
    // A quoted target is taken without its quote mark, and the cursor already stands behind the
    // closing one.
    if (t[0] == '"') {
        std::strcpy(out, t + 1);
        return out;
    }
    // An unquoted target is read again from its start up to the colon, because the token ended at
    // the first blank: {help two words:text} has the target "two words".
    const char* q = start;
    while (q < c->end && *q != ':') ++q;
    const char* last = q;
    while (last > start && last[-1] == ' ') --last;  // trailing blanks are not part of it
    const std::size_t n = static_cast<std::size_t>(last - start);
    if (n > 254) {
        // A target that is too long comes back empty with the text used up, which do_link refuses
        // when a target is required.
        c->pos = c->end;
        return out;
    }
    std::memcpy(out, start, n);
    out[n] = '\0';
    // The colon is left unread, as do_link uses it to see that a text follows.
    c->pos = q;
    return out;
}

// Answers 0 when nothing but blanks is left, and 1 when there is more, so callers can return it as
// a syntax error.
int tmlgeteol(tmlcursor* c) {
    skip_blanks(c);
    return at_end(c) ? 0 : 1;
}

// Accepts an empty rest or ":text" and tells them apart through flag. With a null flag the text
// form is refused too.
int chk_std_syntax(tmlcursor* c, int* flag) {
    const char* t = tmlgettok(c, ':');
    if (*t == '\0') {
        if (flag) *flag = 0;
        return 0;
    }
    if (flag && is_colon(t)) {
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
        // Tested after every digit, so a long run of digits stops early and the result fits an
        // int.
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
    // A lone sign would read as 0 in mkdecimalnumber, so the empty rest is made an error here.
    // Errors need their own flag because -1 is a valid result.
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
    emit(s, &b, 1, s->attr);
}

void addwidechar(tmldf* s, int byte) {
    const char b = static_cast<char>(byte);
    emit(s, &b, 1, wide_attr(s));
}

void finishline(tmldf* s) {
    // The pending word has to reach the line before the line is ended, or it would be missing from
    // it.
    if (is_para(s)) tml_para_flushword(s);
    tml_finishline(s);
}

int add_tag(tmldf* s, const char* name) {
    const int n = static_cast<int>(std::strlen(name));
    // An empty name is refused because an empty string marks the end of the list. The limit leaves
    // room for the name, its zero and that end mark.
    if (n == 0 || s->tagpos + n + 1 >= tpl_maxtags) return 1;
    std::memcpy(s->tags + s->tagpos, name, static_cast<std::size_t>(n) + 1);
    // Steps over the name and its zero; the next byte then closes the list and is overwritten by
    // the next tag. After "ab" and "c" the bytes are a, b, 0, c, 0, 0.
    s->tagpos += n + 1;
    s->tags[s->tagpos] = 0;
    return 0;
}

}  // namespace talvo
