// The expansion of macro references in the command line, in place in
// console, before the command runs: local and global references, nested and
// compound references, increments, function references (`c(...)', `r(...)',
// ...), expression, extended-function, class and characteristic forms, and
// the old-style pass of language versions before 3.2. The stored macros and
// the hooks of the reference forms are the macro store's (engine/core/base/macros.h).
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/clock.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/version_state.h"
#include "engine/core/cmdloop.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"

namespace talvo {

namespace {


// Expansion state.
int xpand_depth = 0;   // nesting depth of the reference being expanded (1: in the line)
int skip_len = 0;      // length of a substituted text that is not to be scanned again
int doold = 0;         // the line also gets the old-style pass (versions before 3.2)
char shortstr[40];     // the text an increment reference leaves in the line

// A 21st successful expansion at one position is refused.
constexpr int kMaxRepeat = 20;
// References nested inside one another are expanded recursively; a line may
// nest tens of thousands of them, so nesting deeper than this is refused
// (920) before the stack runs out.
constexpr int kMaxNesting = 1000;
// The old-style pass restarts after every substitution; a value that names
// itself would never end, so the pass gives up after this many.
constexpr int kMaxOldSubs = 10000;
// The result space of an expression reference.
constexpr std::size_t kResultSpace = 245;

// --- names ----------------------------------------------------------------------

bool is_ref_start(char c) { return c == '`' || c == '$'; }
bool is_name_first(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Longest name of a reference, underscore included.
std::size_t name_cut() { return verstate.vernum < 700 ? 8 : kDmNameMax; }

// Length of the name that starts at p: "_*", or a letter or underscore
// followed by letters, digits and underscores; 0 when none starts there.
std::size_t name_end(const char* p) {
    if (p[0] == '_' && p[1] == '*') return 2;
    if (!is_name_first(p[0])) return 0;
    std::size_t n = 1;
    while (is_name_char(p[n])) ++n;
    return n;
}

int report(int rc) {
    const unsigned char old = outlevs.c_outlev;
    const int r = error(rc);
    outlevs.c_outlev = old;
    return r;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The text without blanks and tabs at either end.
std::string trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return std::string(s);
}


// --- scratch buffers ------------------------------------------------------------------

// Buffers taken and given back in stack order, kept for reuse; a buffer that
// cannot be had leaves data() null.
class scratch {
public:
    explicit scratch(std::size_t size) {
        auto& pool = free_list();
        for (auto it = pool.begin(); it != pool.end(); ++it) {
            if (it->first >= size) {
                size_ = it->first;
                mem_ = std::move(it->second);
                pool.erase(it);
                break;
            }
        }
        if (!mem_) {
            mem_.reset(new (std::nothrow) char[size]);
            size_ = mem_ ? size : 0;
        }
        if (mem_) mem_[0] = '\0';
    }
    ~scratch() {
        if (!mem_) return;
        auto& pool = free_list();
        if (pool.size() < 8) pool.emplace_back(size_, std::move(mem_));
    }
    scratch(const scratch&) = delete;
    scratch& operator=(const scratch&) = delete;
    char* data() { return mem_.get(); }
    std::size_t size() const { return size_; }

private:
    static std::vector<std::pair<std::size_t, std::unique_ptr<char[]>>>& free_list() {
        static std::vector<std::pair<std::size_t, std::unique_ptr<char[]>>> pool;
        return pool;
    }
    std::unique_ptr<char[]> mem_;
    std::size_t size_ = 0;
};

std::size_t buffer_size(int n) { return n > 0 ? static_cast<std::size_t>(n) : 1; }

// --- expansion -------------------------------------------------------------------------

int xpand(std::size_t pos);

// Replaces oldlen characters at pos by the text; 920 when the line would not
// stay shorter than conslen (the line is then unchanged).
int subin(std::size_t pos, std::size_t oldlen, const char* text, std::size_t n) {
    const std::size_t len = std::strlen(curcmd.console);
    if (len - oldlen + n >= static_cast<std::size_t>(curcmd.conslen)) return 920;
    std::memmove(curcmd.console + pos + n, curcmd.console + pos + oldlen, len - pos - oldlen + 1);
    std::memcpy(curcmd.console + pos, text, n);
    doold = 0;
    return 0;
}

int subin(std::size_t pos, std::size_t oldlen, const std::string& text) {
    return subin(pos, oldlen, text.data(), text.size());
}

// Removes the character at pos.
void drop_char(std::size_t pos) {
    std::memmove(curcmd.console + pos, curcmd.console + pos + 1, std::strlen(curcmd.console + pos + 1) + 1);
}

// The close quote matching the open quote at pos.
bool find_close(std::size_t pos, std::size_t* close) {
    int depth = 0;
    for (std::size_t i = pos; curcmd.console[i]; ++i) {
        if (curcmd.console[i] == '`') ++depth;
        else if (curcmd.console[i] == '\'' && --depth == 0) {
            *close = i;
            return true;
        }
    }
    return false;
}

// The brace matching the "{" at pos.
bool find_brace(std::size_t pos, std::size_t* close) {
    int depth = 0;
    for (std::size_t i = pos; curcmd.console[i]; ++i) {
        if (curcmd.console[i] == '{') ++depth;
        else if (curcmd.console[i] == '}' && --depth == 0) {
            *close = i;
            return true;
        }
    }
    return false;
}

// Expands every reference between start and the end that refind gives
// again after each expansion. Answers 920, or 1 when anything was expanded
// (0 otherwise); false in *closed when the end was lost.
template <class Refind>
int expand_inside(std::size_t start, std::size_t* end, Refind refind, bool* closed) {
    int any = 0;
    std::size_t q = start;
    *closed = true;
    while (q < *end) {
        if (!is_ref_start(curcmd.console[q])) {
            ++q;
            continue;
        }
        const int r = xpand(q);
        if (r == 920) return 920;
        any |= r;
        if (!refind(end)) {
            *closed = false;
            return any;
        }
        if (skip_len) {
            q += static_cast<std::size_t>(skip_len);
            skip_len = 0;
        } else if (is_ref_start(curcmd.console[q])) {
            ++q;
        }
    }
    return any;
}

void gettimeordate(bool date, std::string& val) {
    timerecdf t;
    gettime(&t, 1);
    char buf[32];
    if (date) mkwdate(buf, t.month, t.day, t.year);
    else std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    val = buf;
}

void exp_xpand(const char* text, std::string& val) {
    double num = 0;
    char str[kResultSpace] = "";
    int kind;
    {
        tokhold_guard keep;
        kind = macrohooks().evalexp(text, &num, str);
    }
    if (kind == 0) {
        dpc_off off;
        char buf[64] = "";
        macrohooks().numtext(num, buf);
        val = trim(buf);
    } else if (kind == 1) {
        val.assign(str, strnlen(str, kResultSpace - 1));
    }
}

int extended_xpand(const char* text, std::string& val) {
    scratch buf(buffer_size(curcmd.macrolen));
    if (!buf.data()) return 920;
    cmdstatedf st;
    save_cmd_state(&st);
    prsperm.ifable = prsperm.oable = prsperm.vable = perm_allowed;
    prsperm.opable = prsperm.byable = prsperm.wable = prsperm.uable = prsperm.wgtable = perm_notallowed;
    int rc;
    {
        tokhold_guard keep;
        std::string line = text;
        settok(line.data());
        rc = macrohooks().macexfcn(buf.data());
    }
    restore_cmd_state(&st);
    if (rc == 0) val.assign(buf.data(), strnlen(buf.data(), buf.size() - 1));
    return 0;
}

// The value of a name the reference forms produced.
int macsub(const std::string& name, std::string& val) {
    val.clear();
    if (name == "S_DATE" || name == "S_TIME") {
        gettimeordate(name == "S_DATE", val);
        return 0;
    }
    if (name == "_*") {
        for (int i = 1;; ++i) {
            const std::string arg = "_" + std::to_string(i);
            const char* p = macptr(arg.c_str());
            if (!p) break;
            if (i > 1) val += ' ';
            val += p;
            if (val.size() > static_cast<std::size_t>(curcmd.conslen)) return 920;
        }
        return 0;
    }
    if (name.size() >= 2 && name[0] == '_') {
        const char* rest = name.c_str() + 2;
        switch (name[1]) {
        case '.': {
            const char* v = macrohooks().cls_xpand(rest);
            if (v) val = v;
            return 0;
        }
        case '=': exp_xpand(rest, val); return 0;
        case ':': return extended_xpand(rest, val);
        default: break;
        }
    }
    if (const char* p = macptr(name.c_str())) val = p;
    return 0;
}

// `name(arg)'.
void fcnsub(const std::string& fname, const std::string& arg, std::string& val) {
    val.clear();
    dpc_off off;
    if (fname == "macval") {
        if (xpand_depth > 1 || arg.size() > 31) return;
        if (!arg.empty() && arg[0] == '.') {
            if (const char* v = macrohooks().cls_xpand(arg.c_str() + 1)) val = v;
            return;
        }
        if (const char* p = macptr(("_" + arg).c_str())) val = p;
        skip_len = static_cast<int>(val.size());
        return;
    }
    const fcnsub_fn fn = fcnsub_for(fname);
    if (!fn) return;
    scratch buf(buffer_size(curcmd.macrolen));
    if (!buf.data()) return;
    fn(arg.c_str(), buf.data(), buf.size());
    val.assign(buf.data(), strnlen(buf.data(), buf.size() - 1));
    if (fname == "e" && val.empty()) {
        if ((arg == "b" && dmfind0("_b", kDmEstResult)) || (arg == "V" && dmfind0("VCE", kDmEstResult)))
            val = "matrix";
    }
}

// An increment inside a reference: its text, or "" after its message.
std::string incr_value(const std::string& lname, char op, int when) {
    shortstr[0] = '\0';
    if (macincr(lname.c_str(), op, shortstr, when) != 0) return {};
    return shortstr;
}

// A reference that begins with "$" at pos.
int dlr(std::size_t pos) {
    int any = 0;
    if (is_ref_start(curcmd.console[pos + 1])) {
        const int r = xpand(pos + 1);
        if (r == 920) return 920;
        any |= r;
        skip_len = 0;
    }
    std::string val;
    if (curcmd.console[pos + 1] == '{') {
        std::size_t close;
        auto refind = [pos](std::size_t* e) { return find_brace(pos + 1, e); };
        if (!refind(&close)) return any;
        bool closed;
        const int r = expand_inside(pos + 2, &close, refind, &closed);
        if (r == 920) return 920;
        any |= r;
        if (!closed) return any;
        std::size_t n = name_end(curcmd.console + pos + 2);
        if (n > name_cut()) n = name_cut();
        if (n > 0 && macsub(std::string(curcmd.console + pos + 2, n), val) == 920) return 920;
        if (subin(pos, close - pos + 1, val) != 0) return 920;
        return 1;
    }
    std::size_t n = name_end(curcmd.console + pos + 1);
    if (n == 0) return any;
    if (n > name_cut()) n = name_cut();
    if (macsub(std::string(curcmd.console + pos + 1, n), val) == 920) return 920;
    if (subin(pos, n + 1, val) != 0) return 920;
    return 1;
}

// A reference that begins with an open quote at pos.
int quote(std::size_t pos) {
    if (curcmd.console[pos + 1] == '"') return 0;
    std::size_t close;
    auto refind = [pos](std::size_t* e) { return find_close(pos, e); };
    if (!refind(&close)) return 0;
    bool closed;
    const int r = expand_inside(pos + 1, &close, refind, &closed);
    if (r == 920) return 920;
    if (!closed) return r;

    const std::string text(curcmd.console + pos + 1, close - pos - 1);
    std::string val;
    const char first = text.empty() ? '\0' : text[0];
    if (first != '\0' && std::strchr("+-.:=", first)) {
        std::size_t n = 0;
        if ((first == '+' || first == '-') && text.size() > 1 && text[1] == first &&
            (n = name_end(text.c_str() + 2)) > 0) {
            std::string lname = "_" + text.substr(2, n);
            if (lname.size() > name_cut()) lname.resize(name_cut());
            val = incr_value(lname, first, 1);
        } else {
            const std::size_t limit = curcmd.macrolen > 1 ? static_cast<std::size_t>(curcmd.macrolen) - 1 : 0;
            while (n < text.size() && n < limit) {
                const unsigned char c = static_cast<unsigned char>(text[n]);
                if (std::iscntrl(c) || c == '$' || c == '`' || c == '\'') break;
                ++n;
            }
            if (macsub("_" + text.substr(0, n), val) == 920) return 920;
        }
    } else {
        const std::string s = "_" + text;
        std::size_t n = name_end(s.c_str());
        if (n > name_cut()) n = name_cut();
        const std::string lname = s.substr(0, n);
        const char* after = s.c_str() + n;
        if (lname == "_*") {
            if (macsub(lname, val) == 920) return 920;
        } else if (after[0] == '(') {
            const char* rp = std::strrchr(after, ')');
            if (rp) fcnsub(lname.substr(1), trim(std::string_view(after + 1, static_cast<std::size_t>(rp - after - 1))), val);
        } else if ((after[0] == '+' || after[0] == '-') && after[1] == after[0]) {
            val = incr_value(lname, after[0], -1);
        } else if (after[0] == '[') {
            const char* rb = std::strchr(after, ']');
            if (rb) {
                scratch buf(buffer_size(curcmd.macrolen));
                if (!buf.data()) return 920;
                const std::string charname = trim(std::string_view(after + 1, static_cast<std::size_t>(rb - after - 1)));
                macrohooks().charload(lname.c_str() + 1, charname.c_str(), buf.data());
                val.assign(buf.data(), strnlen(buf.data(), buf.size() - 1));
            }
        } else {
            if (macsub(lname, val) == 920) return 920;
        }
    }
    if (subin(pos, close - pos + 1, val) != 0) return 920;
    return 1;
}

int xpand(std::size_t pos) {
    int count = 0;
    int any = 0;
    while (is_ref_start(curcmd.console[pos])) {
        if (xpand_depth >= kMaxNesting) return 920;
        ++xpand_depth;
        skip_len = 0;
        const int r = curcmd.console[pos] == '$' ? dlr(pos) : quote(pos);
        --xpand_depth;
        if (r == 920) return 920;
        if (r == 0) break;
        any = 1;
        if (++count > kMaxRepeat) return 920;
        if (skip_len) break;
    }
    return any;
}

// Lines of language versions before 3.2: open quotes are deleted and "%name"
// is replaced by the global (or, for "_name", local) macro.
int oldmacexp() {
    int subs = 0;
    std::size_t i = 0;
    while (curcmd.console[i]) {
        if (curcmd.console[i] == '`') {
            drop_char(i);
            continue;
        }
        if (curcmd.console[i] == '%' && is_name_first(curcmd.console[i + 1])) {
            std::size_t n = 1;
            while (is_name_char(curcmd.console[i + 1 + n])) ++n;
            if (n > name_cut()) n = name_cut();
            const char* p = macptr(std::string(curcmd.console + i + 1, n).c_str());
            const std::string val = p ? p : "";
            if (subin(i, n + 1, val) != 0 || ++subs > kMaxOldSubs) return report(920);
            i = 0;
            continue;
        }
        ++i;
    }
    return 0;
}

int macexp_work() {
    xpand_depth = 0;
    skip_len = 0;
    doold = verstate.vernum < 320 ? 1 : 0;
    int rc = 0;
    std::size_t i = 0;
    while (curcmd.console[i]) {
        const char c = curcmd.console[i];
        if (is_ref_start(c)) {
            const int r = xpand(i);
            if (r == 920) {
                rc = 920;
                break;
            }
            if (skip_len) {
                i += static_cast<std::size_t>(skip_len);
                skip_len = 0;
            } else if (is_ref_start(curcmd.console[i])) {
                ++i;
            }
        } else if (c == '\\' && is_ref_start(curcmd.console[i + 1])) {
            drop_char(i);
            ++i;
        } else if (c == '\\' && curcmd.console[i + 1] == '\\') {
            if (verstate.vernum < 900 || is_ref_start(curcmd.console[i + 2])) {
                drop_char(i);
                ++i;
            } else {
                i += 2;
            }
        } else {
            ++i;
        }
    }
    xpand_depth = 0;
    skip_len = 0;
    settok(curcmd.console);
    if (rc == 920) return report(920);
    return doold ? oldmacexp() : 0;
}

}  // namespace

int macexp() {
    if (!cmdloop.procflg || !curcmd.console) return 0;
    try {
        return macexp_work();
    } catch (const std::bad_alloc&) {
        xpand_depth = 0;
        skip_len = 0;
        settok(curcmd.console);
        return report(920);
    }
}

}  // namespace talvo
