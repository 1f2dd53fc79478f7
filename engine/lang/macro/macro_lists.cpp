// The macro list functions: uniq, dups, sort, sizeof, retokenize, clean,
// posof and the set operations |, &, -, in, == and ===.
#include "engine/lang/macro/macro_lists.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/macros.h"
#include "engine/lang/lexical.h"
#include "engine/lang/macro/macro_ext.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Works on macros as lists: maclistfcn picks the function from the first word, operand looks the
// macro up and setxmac splits its text into elements, and the survivors are joined again into the
// caller's buffer. Elements are compared by text alone, so "a" in quotes equals a bare a, while
// the quote type is kept for writing. The operations select by the mark, which starts at 1 and is
// set to 0 when an element is matched or found to repeat. An element at 0 is passed over by
// xinlist, so repeated elements are paired one to one.
bool tokis(const char* t, const char* s) { return std::strcmp(t, s) == 0; }
std::size_t buflen() { return static_cast<std::size_t>(curcmd.macrolen > 1 ? curcmd.macrolen : 1); }

// The written form of an element in its quote type.
std::string quoted(const std::string& text, int quote) {
    if (quote == 1) return "\"" + text + "\"";
    if (quote == 2) return "`\"" + text + "\"'";
    return text;
}

// Appends an element to the result when it fits (one blank before every
// element but the first); false when it does not.
bool addtores(std::string& out, const std::string& text, int quote) {
    const std::string w = quoted(text, quote);
    // The first element is taken whatever its length; the bound in setresult then applies to it.
    if (out.empty()) {
        out = w;
        return true;
    }
    // Room is kept for the terminator: with a buffer of 10 and 4 characters written, a 4-character
    // element fits (9) and a 5-character one does not (10).
    if (out.size() + 1 + w.size() >= buflen()) return false;
    out += ' ';
    out += w;
    return true;
}

// Writes the elements in order until one does not fit.
template <class Pred>
std::string writelist(const std::vector<xmacelem>& v, Pred keep) {
    // Running out of room is not reported to the caller, which gets the shorter list with code 0;
    // the union checks its length itself and returns 920.
    std::string out;
    for (const auto& e : v)
        if (keep(e) && !addtores(out, e.text, e.quote)) break;
    return out;
}

void setresult(char* buf, const std::string& text) { stccpy(buf, text.c_str(), buflen()); }

// An operand macro whose first word t has been read: a bare name (a local),
// or "local"/"global" followed by the name, bare or in parentheses.
int getmacname(const char* t, std::string& stored) {
    std::string name;
    bool local = true;
    // These two words are read as keywords first, so a local macro that is itself named "global"
    // has to be written "local global".
    if (tokis(t, "local") || tokis(t, "global")) {
        local = tokis(t, "local");
        const char* n = gettok(prsestd);
        if (tokis(n, "(")) {
            name = gettok(prsestd);
            if (!tokis(gettok(prsestd), ")")) return error(198);
        } else {
            name = n;
        }
    } else {
        name = t;
    }
    if (name.empty()) return error(198);
    // The underscore counts in the name check: a local "1" passes as "_1" where a global "1"
    // fails, and a local name may have 31 characters, not 32.
    stored = local ? "_" + name : name;
    return chkname(stored.c_str(), 1);
}

// Reads an operand and splits its text.
int operand(const char* t, std::vector<xmacelem>& v, std::string* raw = nullptr) {
    std::string stored;
    if (const int rc = getmacname(t, stored); rc != 0) return rc;
    const char* text = macptr(stored.c_str());
    // An undefined macro is an empty list, not an error.
    v = setxmac(text ? text : "");
    if (raw) *raw = text ? text : "";
    return 0;
}

int endofline() { return gettok(prsestd)[0] == '\0' ? 0 : error(198); }

// The first element of a with mark != 0 equal to text, from the front or the
// back; -1 when none.
int xinlist(const std::vector<xmacelem>& a, const std::string& text, bool fromback) {
    const int n = static_cast<int>(a.size());
    for (int k = 0; k < n; ++k) {
        const int i = fromback ? n - 1 - k : k;
        if (a[static_cast<std::size_t>(i)].mark != 0 && a[static_cast<std::size_t>(i)].text == text) return i;
    }
    return -1;
}

int uniqfcn(char* buf, bool uniq) {
    std::vector<xmacelem> a;
    if (const int rc = operand(gettok(prsestd), a); rc != 0) return rc;
    if (const int rc = endofline(); rc != 0) return rc;
    // Runs from the back and compares with what stands before, so the first occurrence keeps its
    // mark. For "a b a c a", uniq gives "a b c" and dups "a a". The loop ends with index 1 and
    // does nothing for lists of fewer than two elements.
    for (std::size_t i = a.size(); i-- > 1;)
        for (std::size_t j = 0; j < i; ++j)
            if (a[j].text == a[i].text) {
                a[i].mark = 0;
                break;
            }
    setresult(buf, writelist(a, [uniq](const xmacelem& e) { return (e.mark == 1) == uniq; }));
    return 0;
}

int sortfcn(char* buf) {
    std::vector<xmacelem> a;
    if (const int rc = operand(gettok(prsestd), a); rc != 0) return rc;
    if (const int rc = endofline(); rc != 0) return rc;
    // The order is by bytes, not by numeric value: "9 10" becomes "10 9", and capitals come before
    // small letters. Whole elements are swapped, so each keeps its quote type.
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = i + 1; j < a.size(); ++j)
            if (std::strcmp(a[i].text.c_str(), a[j].text.c_str()) > 0) std::swap(a[i], a[j]);
    setresult(buf, writelist(a, [](const xmacelem&) { return true; }));
    return 0;
}

int sizeoffcn(char* buf) {
    std::vector<xmacelem> a;
    if (const int rc = operand(gettok(prsestd), a); rc != 0) return rc;
    if (const int rc = endofline(); rc != 0) return rc;
    setresult(buf, std::to_string(a.size()));
    return 0;
}

int retokfcn(char* buf, bool clean) {
    std::vector<xmacelem> a;
    if (const int rc = operand(gettok(prsestd), a); rc != 0) return rc;
    if (const int rc = endofline(); rc != 0) return rc;
    // Clean picks the lightest quoting that still reads back as one element: compound if the text
    // holds a quote mark, simple if it holds a blank, otherwise none. Without it, only the blanks
    // between elements change.
    if (clean)
        for (auto& e : a)
            e.quote = e.text.find('"') != std::string::npos ? 2 : e.text.find(' ') != std::string::npos ? 1 : 0;
    setresult(buf, writelist(a, [](const xmacelem&) { return true; }));
    return 0;
}

int posoffcn(char* buf) {
    std::string sought;
    if (const int rc = read_quoted(false, &sought); rc != 0) return rc;
    if (!tokis(gettok(prsestd), "in")) return error(198);
    std::vector<xmacelem> a;
    if (const int rc = operand(gettok(prsestd), a); rc != 0) return rc;
    if (const int rc = endofline(); rc != 0) return rc;
    // Positions count from 1, which leaves 0 to mean not found: "b" in "a b c" gives 2.
    std::size_t pos = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].text == sought) {
            pos = i + 1;
            break;
        }
    setresult(buf, std::to_string(pos));
    return 0;
}

int macrotoolong() {
    const outlev_keeper keep;
    outlevs.c_outlev = 3;
    spout21("extended macro function list:  resulting macro too long");
    newline();
    return 920;
}

int binaryfcn(char* buf, const char* first) {
    std::vector<xmacelem> a, b;
    std::string araw;
    if (const int rc = operand(first, a, &araw); rc != 0) return rc;
    std::string op = gettok(prsestd);
    // The tokenizer delivers "===" as "==" and "=", so one more token is read and put back when it
    // is something else.
    if (op == "==") {
        if (tokis(gettok(prsestd), "="))
            op = "===";
        else
            ungettok();
    }
    if (op != "|" && op != "&" && op != "-" && op != "in" && op != "==" && op != "===") return error(198);
    if (const int rc = operand(gettok(prsestd), b); rc != 0) return rc;
    if (const int rc = endofline(); rc != 0) return rc;

    if (op == "|") {
        // The union starts from the left macro's text as written, with its own spacing, and only
        // appends.
        std::string out = araw;
        if (out.size() >= buflen()) return macrotoolong();
        for (const auto& e : b) {
            const int i = xinlist(a, e.text, false);
            if (i >= 0) {
                // Each left element excuses one right element: "a b" | "a a c" gives "a b a c",
                // because the second a finds no partner.
                a[static_cast<std::size_t>(i)].mark = 0;
                continue;
            }
            const std::string w = quoted(e.text, e.quote);
            const std::size_t need = out.size() + (out.empty() ? 0 : 1) + w.size();
            // The whole result must fit with its terminator; nothing is written to buf when it
            // does not.
            if (need > buflen() - 1) return macrotoolong();
            if (!out.empty()) out += ' ';
            out += w;
        }
        setresult(buf, out);
        return 0;
    }
    if (op == "&" || op == "-") {
        for (const auto& e : b) {
            // The intersection pairs from the front and the difference from the back, so early
            // elements stay. With "a b a" and "a", & gives "a" and - gives "a b".
            const int i = xinlist(a, e.text, op == "-");
            if (i >= 0) a[static_cast<std::size_t>(i)].mark = 0;
        }
        // A mark of 0 now means paired with a right element: & writes these, - writes the others.
        // The output follows the order of the left list.
        const unsigned char want = op == "&" ? 0 : 1;
        setresult(buf, writelist(a, [want](const xmacelem& e) { return e.mark == want; }));
        return 0;
    }
    bool result = true;
    // Repeats count: "a a" in "a b" is 0, since the single a is used up by the first. An empty
    // left list is in any list.
    if (op == "in") {
        for (const auto& e : a) {
            const int i = xinlist(b, e.text, false);
            if (i < 0) {
                result = false;
                break;
            }
            b[static_cast<std::size_t>(i)].mark = 0;
        }
    } else if (op == "==") {
        // Compares position by position, so "a b" == "b a" is 0, though the two are equal under
        // ===.
        result = a.size() == b.size();
        for (std::size_t i = 0; result && i < a.size(); ++i) result = a[i].text == b[i].text;
    } else {  // ===
        result = a.size() == b.size();
        // With equal sizes, a partner for each right element means no left element is left over,
        // so one direction is enough.
        for (std::size_t k = 0; result && k < b.size(); ++k) {
            const int i = xinlist(a, b[k].text, false);
            if (i < 0)
                result = false;
            else
                a[static_cast<std::size_t>(i)].mark = 0;
        }
    }
    setresult(buf, result ? "1" : "0");
    return 0;
}

}  // namespace

std::vector<xmacelem> setxmac(const char* text) {
    std::vector<xmacelem> out;
    const char* p = text;
    for (;;) {
        while (*p == ' ') ++p;
        if (*p == '\0') break;
        xmacelem e;
        // A closing quote ends the element even when no blank follows, so the characters right
        // after it start another one.
        if (*p == '"') {
            const char* s = ++p;
            while (*p != '\0' && *p != '"') ++p;
            e.text.assign(s, p);
            e.quote = 1;
            if (*p == '"') ++p;
        } else if (p[0] == '`' && p[1] == '"') {
            p += 2;
            const char* s = p;
            // Inner compound quotes are counted and stay in the text: `"x `"y"' z"' goes from
            // level 1 to 2, back to 1 and to 0, and yields x `"y"' z as one element.
            int level = 1;
            const char* end = nullptr;
            while (*p != '\0') {
                if (p[0] == '`' && p[1] == '"') {
                    ++level;
                    p += 2;
                } else if (p[0] == '"' && p[1] == '\'') {
                    if (--level == 0) {
                        end = p;
                        p += 2;
                        break;
                    }
                    p += 2;
                } else {
                    ++p;
                }
            }
            e.text.assign(s, end ? end : p);
            e.quote = 2;
        } else {
            // Only a blank ends a bare word, so a quote mark inside it is an ordinary character.
            const char* s = p;
            while (*p != '\0' && *p != ' ') ++p;
            e.text.assign(s, p);
        }
        out.push_back(std::move(e));
    }
    return out;
}

int maclistfcn(char* buf) {
    // Gives the caller an empty string when a function fails before writing.
    buf[0] = '\0';
    const std::string w = gettok(prsestd);
    if (w == "uniq") return uniqfcn(buf, true);
    if (w == "dups") return uniqfcn(buf, false);
    if (w == "sort") return sortfcn(buf);
    if (w == "sizeof") return sizeoffcn(buf);
    // Abbreviations down to "retok" are accepted; a longer word such as "retokenizer" does not
    // compare equal.
    if (w.size() >= 5 && std::string("retokenize").compare(0, w.size(), w) == 0) return retokfcn(buf, false);
    if (w == "clean") return retokfcn(buf, true);
    if (w == "posof") return posoffcn(buf);
    if (w.empty()) return error(198);
    // Any other first word is the left operand, so a local macro named like a function, say sort,
    // has to be written "local sort" here.
    return binaryfcn(buf, w.c_str());
}

}  // namespace talvo
