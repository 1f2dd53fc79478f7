// The if statement of dialog programs: its blocks and else blocks, and the
// conditions, read from the text of the line by splitting it at "|", "&"
// and "!" outside parentheses: the functions D, H, Hcc and default, _rc and
// _stbusy, control names and member tests such as iseq("text").
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "engine/lang/class/cls_access.h"
#include "engine/lang/numlist.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/numtext.h"
#include "gui/dialogs/dlgpgm.h"
#include "gui/dialogs/dlgutil.h"
#include "gui/dialogs/dlgvalues.h"
#include "gui/textwin/keyring.h"

namespace talvo::gui::dialogs {

namespace {

// Longest term, in characters, that ifexp_name accepts; anything longer ends in 9008. The same
// number is the limit handed to dlg_cut for member tests and for the literals they compare with.
constexpr std::size_t kTermMax = 169;
constexpr std::size_t kLiteralMax = 5399;

// Unbalanced parentheses, unmatched quotes and a quoted number are reported through errmsgline
// here; the other faults in this code go to pgm_debug.
int always(const char* text, int rc) { return errmsgline(text, rc); }

// The span [b, e) of the line.
struct span {
    // Both pointers point into text owned elsewhere, here the tokenizer's line, so a span is good
    // only as long as that text. c_if finishes with the condition before it loads the lines of the
    // block.
    const char* b;
    const char* e;
    std::string str() const { return std::string(b, e); }
};

void trim(span& s) {
    while (s.b < s.e && *s.b == ' ') ++s.b;
    while (s.e > s.b && s.e[-1] == ' ') --s.e;
}

// True only when the first parenthesis is closed by the last character. "((a)|(b))" qualifies,
// while "(a)|(b)" does not: its depth is back at 0 after "(a)", and stripping the ends would leave
// "a)|(b".
bool parensmatch(span s) {
    if (s.e - s.b < 2 || *s.b != '(' || s.e[-1] != ')') return false;
    int depth = 0;
    for (const char* p = s.b; p < s.e - 1; ++p) {
        if (*p == '(') ++depth;
        else if (*p == ')') --depth;
        if (depth == 0) return false;
    }
    return true;
}

// Finds the first c at depth 0, or null. In iseq("a|b") the bar sits at depth 1, so the test stays
// in one piece. As the first match is taken, a|b|c splits into a and b|c, and ifexp splits the
// rest in turn.
const char* split_at(span s, char c) {
    int depth = 0;
    for (const char* p = s.b; p < s.e; ++p) {
        if (*p == '(') ++depth;
        else if (*p == ')') --depth;
        else if (*p == c && depth == 0) return p;
    }
    return nullptr;
}

// After the parenthesis that closes the leading one; null when there is
// none or nothing follows it.
const char* findcloseparen(const char* p) {
    int depth = 0;
    for (; *p; ++p) {
        if (*p == '(') ++depth;
        else if (*p == ')' && --depth == 0) return p[1] ? p + 1 : nullptr;
    }
    return nullptr;
}

int ifexp(dlgpgmrundf& rs, bool& r, span s);

// Evaluates one of the four functions on the control named by arg. A nonzero code from makename or
// findobj goes back as it is, with r left as the caller set it.
int fcn(dlgpgmrundf& rs, bool& r, const std::string& name, span arg) {
    std::string a = arg.str();
    if (int rc = makename(a)) return rc;
    dlgobjrefdf ref;
    if (int rc = findobj(rs, ref, a, name != "default", false)) return rc;
    // ifexp lets only D, H, Hcc and default through, so the last branch stands for default. Hcc
    // holds for an enabled string control whose value is exactly "custom"; default is false for a
    // hidden control.
    if (name == "D") r = ref.disabled;
    else if (name == "H") r = ref.hidden;
    else if (name == "Hcc") r = ref.vtype == t_str && !ref.disabled && objsval(ref) == "custom";
    else r = !ref.hidden && isdefault(ref);
    return 0;
}

// The text of another control named by inside: 0 with its key in *k
// (nullkey when it does not exist).
int named_control(dlgpgmrundf& rs, const std::string& inside, clskey* k) {
    // The lookup name is the dialog's resource name, a dot and the word: "mydlg" and "list" give
    // "mydlg.list". A control that does not exist is no error here, because the callers differ: a
    // string test takes the word as its literal, a numeric test reports it.
    const std::string r = get_text(rs.dialog, "_dlg_rsrcname");
    if (r.empty()) return pgm_debug("resource name not found", 111);
    const std::string full = r + "." + inside;
    if (full.size() > 168) return pgm_debug("Name too long", 198);
    *k = drilled(cls_keyofnm(full));
    return 0;
}

// These values start at 0, which leaves the negative codes free for the tests without an argument
// in the table of member_test.
enum test { t_eq, t_neq, t_eqic, t_starts, t_ends, t_contains, t_lt, t_le, t_gt, t_ge };

// Folds only A to Z, whatever the locale; other bytes must be identical to match.
bool ascii_lower_eq(char a, char b) {
    auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return low(a) == low(b);
}
// Compares n characters of a, from at on, with the start of b. It checks no bounds: at + n must
// not pass the end of a, nor n the end of b, so callers compare the lengths first. With n = 0 the
// answer is true.
bool eq_ic(const std::string& a, const std::string& b, std::size_t at, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (!ascii_lower_eq(a[at + i], b[i])) return false;
    return true;
}

// lit arrives with its parentheses, such as ("abc"), and the type of the control decides how the
// inside is read. r starts as false, so a control that is neither string nor number gives false
// with code 0.
int evaluate_pgm_literal(dlgpgmrundf& rs, const dlgobjrefdf& ref, std::string lit, test t, bool& r) {
    r = false;
    if (lit.size() > kLiteralMax) lit.resize(kLiteralMax);
    // member_test passes text that begins with "(", so once the last character is known to be ")"
    // there are at least two characters and size() - 2 below cannot wrap around.
    if (lit.empty() || lit.back() != ')') return always("Parenthesis do not balance", 198);
    const std::string inside = lit.substr(1, lit.size() - 2);
    if (ref.vtype == t_str) {
        std::string l;
        if (const std::size_t q = inside.find('"'); q != std::string::npos) {
            l = dlg_cut(inside.substr(q + 1), kTermMax);
            // For "abc" the text after the first quote is abc", whose last character must be the
            // closing quote and is then dropped. An empty pair of quotes leaves one quote here and
            // so an empty literal.
            if (l.empty() || l.back() != '"') return always("Quotes do not match", 198);
            l.pop_back();
        } else {
            clskey k = nullkey;
            if (int rc = named_control(rs, inside, &k)) return rc;
            if (k != nullkey) {
                const clskey v = dlg_member(k, "value");
                const char* s = v != nullkey ? cls_get_str(v) : nullptr;
                if (!s) return pgm_debug("Incompatible types", 4027);
                l = dlg_cut(s, kTermMax);
            } else {
                // A word that names no control is the literal itself.
                l = inside;
            }
        }
        const std::string v = objsval(ref);
        // The ordering tests follow byte order, not numeric value: in a string control "10" is
        // less than "9".
        const int c = std::strcmp(v.c_str(), l.c_str());
        switch (t) {
        case t_eq: r = c == 0; break;
        case t_neq: r = c != 0; break;
        case t_lt: r = c < 0; break;
        case t_le: r = c <= 0; break;
        case t_gt: r = c > 0; break;
        case t_ge: r = c >= 0; break;
        // The size check comes first because eq_ic reads l.size() characters of v without looking
        // at its length.
        case t_eqic: r = v.size() == l.size() && eq_ic(v, l, 0, l.size()); break;
        case t_starts: r = v.size() >= l.size() && eq_ic(v, l, 0, l.size()); break;
        // The offset lines up the two ends: value "report.txt" (10) with literal ".TXT" (4) is
        // compared from position 6 and matches.
        case t_ends: r = v.size() >= l.size() && eq_ic(v, l, v.size() - l.size(), l.size()); break;
        case t_contains:
            if (l.size() > v.size()) r = false;
            else if (l.empty()) r = true;
            else {
                const std::size_t at = v.find(l[0]);
                r = at != std::string::npos && v.size() - at >= l.size() && eq_ic(v, l, at, l.size());
            }
            break;
        }
        return 0;
    }
    if (ref.vtype == t_num) {
        if (lit.find('"') != std::string::npos) return always("Numeric literal illegally quoted", 198);
        double z = 0;
        // The argument is tried as a number first; only text that does not convert is looked up as
        // a control. Unlike the string case, a word that names no control is then an error.
        if (cnvstoz(inside.c_str(), &z, 0) != 0) {
            clskey k = nullkey;
            if (int rc = named_control(rs, inside, &k)) return rc;
            if (k == nullkey) return pgm_debug(inside + " -- object not found", 111);
            const clskey v = dlg_member(k, "value");
            if (v == nullkey || cls_type(v) != cls_double) return pgm_debug("Incompatible types", 4027);
            z = cls_get_num(v);
        }
        const double x = objzval(ref);
        switch (t) {
        case t_eq: r = x == z; break;
        case t_neq: r = x != z; break;
        case t_lt: r = x < z; break;
        case t_le: r = x <= z; break;
        case t_gt: r = x > z; break;
        case t_ge: r = x >= z; break;
        // The text tests, such as startswith or contains, are simply false for a numeric control;
        // they raise no error.
        default: r = false; break;
        }
        return 0;
    }
    return 0;
}

// Handles control.test(argument). The split at the parenthesis comes before the search for the
// dot, so s1.iseq("a.b") gives control s1 and member iseq("a.b"), and the dot in the literal is
// not taken. quietrc is the code of the failed lookup in ifexp_name; it goes back when the term
// lacks a parenthesis or a dot.
int member_test(dlgpgmrundf& rs, bool& r, const std::string& term, int quietrc) {
    const std::string t = dlg_cut(term, kTermMax);
    const std::size_t paren = t.rfind('(');
    if (paren == std::string::npos) return quietrc;
    const std::string front = t.substr(0, paren), arg = t.substr(paren);
    const std::size_t dot = front.rfind('.');
    if (dot == std::string::npos) return quietrc;
    dlgobjrefdf ref;
    if (int rc = findobj(rs, ref, front.substr(0, dot), false, false)) return rc;
    const std::string member = front.substr(dot + 1) + arg;
    // Words keep their opening parenthesis because the comparison is by prefix: "iseq(" cannot
    // match "iseqignorecase(", so the order of the entries does not matter. Keep the parenthesis
    // when adding a word.
    static const struct {
        const char* word;
        int test;  // -1 isvisible, -2 isenabled, -3 isdefault, -4 isnumlist
    } table[] = {{"iseq(", t_eq},
                 {"isEqual(", t_eq},
                 {"equals(", t_eq},
                 {"isneq(", t_neq},
                 {"isNotEqual(", t_neq},
                 {"iseqignorecase(", t_eqic},
                 {"isEqualIgnoreCase(", t_eqic},
                 {"startswith(", t_starts},
                 {"startsWith(", t_starts},
                 {"endswith(", t_ends},
                 {"endsWith(", t_ends},
                 {"contains(", t_contains},
                 {"islt(", t_lt},
                 {"isLessThan(", t_lt},
                 {"isle(", t_le},
                 {"isLessThanEqual(", t_le},
                 {"isgt(", t_gt},
                 {"isGreaterThan(", t_gt},
                 {"isge(", t_ge},
                 {"isGreaterThanEqual(", t_ge},
                 {"isvisible()", -1},
                 {"isenabled()", -2},
                 {"isdefault()", -3},
                 {"isnumlist()", -4}};
    for (const auto& e : table) {
        if (member.compare(0, std::strlen(e.word), e.word) != 0) continue;
        r = false;
        switch (e.test) {
        case -1: {
            // Reads the hidden member itself instead of ref.hidden; any value but 1 counts as
            // visible.
            const clskey h = dlg_member(ref.key, "hidden");
            if (h == nullkey) return pgm_debug("Unable to evaluate isvisible()", 111);
            r = cls_get_num(h) != 1;
            return 0;
        }
        case -2: r = !ref.disabled; return 0;
        case -3: r = isdefault(ref); return 0;
        case -4: {
            const clskey v = dlg_member(ref.key, "value");
            if (v == nullkey) return pgm_debug("Unable to evaluate isnumlist()", 111);
            const char* s = cls_get_str(v);
            if (!s) return pgm_debug("Unable to evaluate isnumlist()", 198);
            std::vector<double> vals(kNumlistMax);
            // Only the sign of the returned count matters; the numbers written to vals are
            // dropped.
            r = sznumlist(s, vals.data(), 1, kNumlistMax, 0, nullptr, 0, 0) > 0;
            return 0;
        }
        default:
            return evaluate_pgm_literal(rs, ref, member.substr(member.find('(')), static_cast<test>(e.test), r);
        }
    }
    return pgm_debug(member + " Invalid dialog member program", 198);
}

// Tries the term as _rc, then _stbusy, then a control, and last a member test, which is reached
// after any failed lookup of the whole term. A string control is true when not empty, a number
// when neither zero nor missing.
int ifexp_name(dlgpgmrundf& rs, bool& r, span s) {
    const std::string term = s.str();
    r = false;
    if (term.size() > kTermMax) return pgm_debug("name " + term + "too long", 9008);
    if (term == "_rc") {
        r = rs.hidden_rc != 0;
        return 0;
    }
    if (term == "_stbusy") {
        r = textwin::keyring.talvo_busy != 0;
        return 0;
    }
    dlgobjrefdf ref;
    const int q = findobj(rs, ref, term, true, true);
    if (q == 0) {
        if (ref.vtype == t_str) r = !objsval(ref).empty();
        else if (ref.vtype == t_num) {
            const double z = objzval(ref);
            r = z != 0 && !is_missing_value(z);
        }
        // The second lookup is made only in debug mode, with both flags off. Its result and code
        // are ignored, so it does not alter r.
        if (outdiag.talvo_debug) {
            dlgobjrefdf again;
            findobj(rs, again, term, false, false);
        }
        return 0;
    }
    return member_test(rs, r, term, q);
}

// Recursive descent over the span. "|" is tried before "&", so it binds loosest: a|b&c means
// a|(b&c). "!" is looked at only when no operator is left at depth 0, so !a&b means (!a)&b.
int ifexp(dlgpgmrundf& rs, bool& r, span s) {
    trim(s);
    r = false;
    // Also catches a missing operand: "a |" leaves an empty right side.
    if (s.b == s.e) return pgm_debug("expression error", 9008);
    if (parensmatch(s)) return ifexp(rs, r, {s.b + 1, s.e - 1});
    for (char op : {'|', '&'}) {
        if (const char* p = split_at(s, op)) {
            bool a = false, b = false;
            // Both sides are evaluated even when the left one settles the result, so a fault on
            // the right is still reported. If both fail, the code of the left side wins.
            const int ra = ifexp(rs, a, {s.b, p});
            const int rb = ifexp(rs, b, {p + 1, s.e});
            if (ra) return ra;
            if (rb) return rb;
            r = op == '|' ? (a || b) : (a && b);
            return 0;
        }
    }
    if (*s.b == '!' || *s.b == '~') {
        bool x = false;
        const int rc = ifexp(rs, x, {s.b + 1, s.e});
        r = !x;
        return rc;
    }
    // The search is bounded by the span, which has no terminating null of its own; strchr could
    // run on into the rest of the line.
    const char* open = static_cast<const char*>(std::memchr(s.b, '(', static_cast<std::size_t>(s.e - s.b)));
    if (open) {
        // Only letters before the parenthesis mean a function. s1.iseq("x") has a dot there, so it
        // goes on to ifexp_name as a member test.
        bool letters = true;
        for (const char* p = s.b; p < open; ++p) letters = letters && std::isalpha(static_cast<unsigned char>(*p));
        if (letters) {
            const std::string name(s.b, open);
            if (name != "D" && name != "H" && name != "Hcc" && name != "default")
                return pgm_debug(name + "() unrecognized", 9008);
            // The last character closes the argument ("D(" has none).
            return fcn(rs, r, name, {open + 1, s.e - 1 > open ? s.e - 1 : open + 1});
        }
    }
    return ifexp_name(rs, r, s);
}

// Finds where the condition ends and leaves the tokenizer there, for c_if to read "{". After a
// leading "(" the condition is that group alone: (a) | (b) { leaves "| (b) {" unread, and c_if
// fails.
int ifexp_top(dlgpgmrundf& rs, bool& r) {
    trimtokwhite();
    const char* b = wheretok();
    const char* e = nullptr;
    if (*b == '(') {
        e = findcloseparen(b);
        if (!e) return pgm_debug("expression error", 9008);
    } else {
        // Without a leading parenthesis the condition is everything but the line's last character,
        // which has to be the "{". An empty rest keeps e at b, and ifexp reports the empty span.
        const std::size_t n = std::strlen(b);
        e = n ? b + n - 1 : b;
    }
    settok(const_cast<char*>(e));
    return ifexp(rs, r, {b, e});
}

// The first word of line i (the line loaded).
std::string first_word(dlgpgmrundf& rs, int i) {
    // The tokenizer is left just after the word, which lets c_if read the "{" that follows else.
    load_line(rs, i);
    return p_gettok();
}

}  // namespace

// Runs the statement from its first line and, on success, leaves rs.idx on the closing "}", not
// past it. The look ahead for else may have loaded the following line by then, so the loaded line
// and rs.idx can differ.
int c_if(dlgpgmrundf& rs, bool execute) {
    bool result = false;
    // When the statement is only read, code 9016 from the condition is let pass, as the result is
    // not used. Any other failure stops even then.
    if (const int rc = ifexp_top(rs, result); rc != 0 && !(rc == 9016 && !execute))
        return pgm_debug("expression error", 9008);
    if (p_gettok() != "{") return pgm_debug("expression error", 9008);
    if (int rc = p_geteol()) return rc;
    // run tells whether the current block is executed; ended is set once by -2 and keeps the else
    // block off as well.
    bool run = execute && result, inelse = false, ended = false;
    for (++rs.idx; rs.idx < rs.count; ++rs.idx) {
        if (first_word(rs, rs.idx) == "}") {
            if (inelse) return 0;
            // else is looked for only as the first word of the line after "}". A statement whose
            // "}" is the last line ends here without loading another.
            if (rs.idx + 1 >= rs.count || first_word(rs, rs.idx + 1) != "else") return 0;
            if (p_gettok() != "{") return pgm_debug("expression error", 9008);
            if (int rc = p_geteol()) return rc;
            if (execute) run = !result && !ended;
            inelse = true;
            // On to the else block's first line, which may be its "}".
            rs.idx += 1;
            continue;
        }
        // Lines of a block that is not taken are handed over too, with run false, so an error code
        // from them can still end the statement.
        const int rc = execute_line(rs, run);
        if (rc == 0) continue;
        if (rc == -2) {
            // The rest of the statement is read without running it.
            ended = true;
            run = false;
            continue;
        }
        // -1 is passed straight up without update_error. For other codes update_error decides:
        // nonzero ends the statement with rc, zero goes on with the next line.
        if (rc == -1) return -1;
        if (update_error(rs, rc)) return rc;
    }
    return pgm_debug("unexpected end-of-lines", 9009);
}

}  // namespace talvo::gui::dialogs
