// Variable lists: the list reader of the parser (existing and new
// variables, groups, time-series operated elements), option variable lists,
// lists of other named objects, the by copy of the parsed list and the
// display abbreviation of variable names.
#include "engine/lang/varlist.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/results.h"
#include "engine/data/dataset.h"
#include "engine/lang/fvlist.h"
#include "engine/lang/lexical.h"
#include "engine/lang/numlist.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

abvardf abvarstate;

namespace {

constexpr const char* kByCopyName = "symbol";
constexpr std::size_t kNameMax = 32;  // longest variable name
constexpr std::size_t kOpMax = 240;   // operator texts this long or longer are refused
constexpr int kMaxGroups = 4;         // closing parentheses a list may hold
constexpr int kMaxLags = 100;         // numbers in an operator's number list
constexpr int kMaxLag = 2147483000;

// Set while a list uses time-series operators.
bool ops_used = false;

bool tokis(const char* t, const char* word) { return std::strcmp(t, word) == 0; }

// The hidden sample markers are never named in a list, and skipped by _all,
// ranges, wildcards and the default list.
bool is_esample(std::int32_t v) { return is_hidden_marker(dataset.varlist[v - 1]); }

std::string cut_name(const char* text) { return std::string(text, strnlen(text, kNameMax)); }


// Appends one element to the parsed list: at most maxvrl - 1 of them.
int append(std::int32_t v) { return varlist_append(v) ? error(103) : 0; }

template <class Add>
int add_all(Add add) {
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
        if (is_esample(v)) continue;
        if (const int rc = add(v); rc != 0) return rc;
    }
    return 0;
}

bool wildmatch_str(const std::string& pattern, const char* name) {
    return wildmatch(pattern.c_str(), static_cast<int>(pattern.size()), name,
                     static_cast<int>(std::strlen(name))) != 0;
}

// One element of a list of existing variables, the typed word given (steps
// shared by the parsed list and option lists): _all, a name or abbreviation
// with an optional range "a - b", a "~" abbreviation, or a wildcard pattern.
template <class Add>
int existing_element(const std::string& typed, Add add) {
    if (typed == "_all") return add_all(add);
    const std::string name = cut_name(typed.c_str());
    const bool tilde = name.find('~') != std::string::npos;
    const bool wild = name.find_first_of("*?") != std::string::npos;

    if (!tilde && !wild) {
        const int v = talvo_findvar(name.c_str(), 1, 0);
        if (v < 0) return -v;
        if (const int rc = add(v); rc != 0) return rc;
        if (!tokis(gettok(prsestd2), "-")) {
            ungettok();
            return 0;
        }
        const std::string last = cut_name(gettok(prsestd2));
        const int v2 = talvo_findvar(last.c_str(), 1, 0);
        if (v2 < 0) return -v2;
        if (v2 < v) return errtext("Variables out of order\n", 111);
        for (std::int32_t k = v + 1; k <= v2; ++k) {
            if (is_esample(k)) continue;
            if (const int rc = add(k); rc != 0) return rc;
        }
        return 0;
    }

    std::string pattern = name;
    if (tilde) {
        if (wild) return errtext(name + ":  may not combine ~ and *-or-? notation\n", 198);
        for (char& c : pattern)
            if (c == '~') c = '*';
        std::int32_t hit = 0;
        for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
            if (!wildmatch_str(pattern, dataset.varlist[v - 1])) continue;
            if (hit != 0) return ambiguous(name.c_str());
            hit = v;
        }
        if (hit != 0) return add(hit);
    } else {
        bool any = false;
        for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
            if (!wildmatch_str(pattern, dataset.varlist[v - 1])) continue;
            any = true;
            if (const int rc = add(v); rc != 0) return rc;
        }
        if (any) return 0;
    }
    return varnotfound(name.c_str());
}

// Group boundaries of the parsed list.
void open_group() {
    if (vlist.blist[vlist.nblist] == 0) vlist.blist[vlist.nblist] = vlist.lnvar;
}

int close_group() {
    if (vlist.nblist >= kMaxGroups) return error(198);
    ++vlist.nblist;
    vlist.blist[vlist.nblist] = vlist.lnvar;
    return 0;
}

// The digits at the end of a name: their position, or npos when none.
std::size_t trailing_digits(const std::string& name) {
    std::size_t k = name.size();
    while (k > 0 && std::isdigit(static_cast<unsigned char>(name[k - 1]))) --k;
    return k == name.size() ? std::string::npos : k;
}

// A run of digits as a number, saturating far above any count of variables.
std::int64_t digits_value(const std::string& digits) {
    std::int64_t x = 0;
    for (const char c : digits) {
        x = x * 10 + (c - '0');
        if (x > (std::int64_t{1} << 40)) return std::int64_t{1} << 40;
    }
    return x;
}

void set_label(std::int32_t v, const std::string& label) {
    stccpy(dataset.lbllist[v - 1], label.c_str(), kVarNameSize);
}

// The rest of a numbered range of new names after "-": x1-x3 creates x2
// and x3 after x1 (the variable first).
int new_range(std::int32_t first, unsigned char type) {
    const std::string name = dataset.varlist[first - 1];
    const std::size_t d = trailing_digits(name);
    if (d == std::string::npos) return error(198);
    const std::string stub = name.substr(0, d);
    const std::string last = gettok(prsestd);
    if (last.size() <= stub.size() || last.compare(0, stub.size(), stub) != 0) return error(198);
    const std::string lastdigits = last.substr(stub.size());
    for (const char c : lastdigits)
        if (!std::isdigit(static_cast<unsigned char>(c))) return error(198);
    const std::int64_t a = digits_value(name.substr(d));
    const std::int64_t b = digits_value(lastdigits);
    if (b < a + 1) return error(198);

    const std::int32_t firstelem = vlist.lnvar - 1;
    for (std::int64_t k = a + 1; k <= b; ++k) {
        const std::string next = stub + std::to_string(k);
        if (const int rc = addvar(next.c_str(), type); rc != 0) return rc;
        if (const int rc = append(dataset.nvar); rc != 0) return rc;
    }
    if (!tokis(gettok(prsestd), ":")) {
        ungettok();
        return 0;
    }
    const std::string label = cut_name(gettok(prsestd));
    for (std::int32_t i = firstelem; i < vlist.lnvar; ++i) set_label(vlist.varlist_vr[static_cast<std::size_t>(i)], label);
    return 0;
}

// The operator part of an operated element: its prefix, the numbers of its
// number list (none: one recipe) and its suffix.
struct opparts {
    std::string prefix, suffix;
    std::vector<int> lags;
    bool haslags = false;
};

int initextractrecipe(opparts* work, const std::string& op) {
    if (op.size() >= kOpMax) return rcptoolong(op.c_str());
    const std::size_t lp = op.find('(');
    if (lp == std::string::npos) {
        work->prefix = op;
        return 0;
    }
    int depth = 0;
    std::size_t rp = lp;
    for (; rp < op.size(); ++rp) {
        if (op[rp] == '(') ++depth;
        else if (op[rp] == ')' && --depth == 0) break;
    }
    if (rp >= op.size()) return vlistinvalid();
    work->prefix = op.substr(0, lp);
    work->suffix = op.substr(rp + 1);
    const std::string text = op.substr(lp + 1, rp - lp - 1);
    int lags[kMaxLags];
    const int n = sinumlist(text.c_str(), lags, 1, kMaxLags, nl_lower | nl_upper, 0, kMaxLag, nullptr);
    if (n < 0) return errtext(op + "\n" + "numlist in operator invalid\n", 198);
    work->lags.assign(lags, lags + n);
    work->haslags = true;
    return 0;
}

// The recipe text of lag number j of the operator (the prefix alone
// without a number list).
std::string extractrecipe(const opparts& work, std::size_t j) {
    if (!work.haslags) return work.prefix;
    return work.prefix + std::to_string(work.lags[j]) + work.suffix;
}

// Points the tokenizer at a position when it goes out of scope.
class settok_on_exit {
public:
    explicit settok_on_exit(char* p) : p_(p) {}
    ~settok_on_exit() { settok(p_); }
    settok_on_exit(const settok_on_exit&) = delete;
    settok_on_exit& operator=(const settok_on_exit&) = delete;

private:
    char* p_;
};

}  // namespace

int varlist_append(std::int32_t v) {
    if (vlist.lnvar >= memlimits.maxmaxvar - 1) return 103;
    const auto need = static_cast<std::size_t>(vlist.lnvar) + 1;
    if (vlist.varlist_vr.size() < need) {
        vlist.varlist_vr.resize(need);
        vlist.varlist_rcp.resize(need);
    }
    vlist.varlist_vr[static_cast<std::size_t>(vlist.lnvar)] = v;
    vlist.varlist_rcp[static_cast<std::size_t>(vlist.lnvar)] = rcpslotdf{nullptr, v};
    ++vlist.lnvar;
    return 0;
}

// ---------------------------------------------------------------------------
// small services

int vlistinvalid() { return errtext("invalid varlist\n", 198); }

int ambiguous(const char* text) { return error2(4, text); }

void subback(char* text) {
    for (char* p = text; *p != '\0'; ++p)
        if (*p == '*') *p = '~';
}

int indexc(const char* str, const char* chars) {
    for (const char* p = str; *p != '\0'; ++p)
        if (std::strchr(chars, *p) != nullptr) return static_cast<int>(p - str);
    return -1;
}

int wildmatch(const char* pattern, int patlen, const char* name, int namelen) {
    if (namelen >= 3 && is_hidden_marker(std::string(name, static_cast<std::size_t>(namelen)).c_str())) return 0;
    int p = 0, n = 0, star = -1, mark = 0;
    while (n < namelen) {
        if (p < patlen && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < patlen && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star >= 0) {
            p = star + 1;
            n = ++mark;
        } else {
            return 0;
        }
    }
    while (p < patlen && pattern[p] == '*') ++p;
    return p == patlen ? 1 : 0;
}

int genfindvar(const char* name) {
    if (std::strchr(name, '~') == nullptr) {
        const int v = talvo_findvar(name, 1, 0);
        return v;  // already minus the code on failure
    }
    if (std::strlen(name) > kNameMax) return -varnotfound(name);
    std::string pattern = name;
    for (char& c : pattern)
        if (c == '~') c = '*';
    std::int32_t hit = 0;
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
        if (!wildmatch_str(pattern, dataset.varlist[v - 1])) continue;
        if (hit != 0) return -ambiguous(name);
        hit = v;
    }
    if (hit == 0) return -varnotfound(name);
    return hit;
}

int genfindnumvar(const char* name) {
    const int v = genfindvar(name);
    return v > 0 && isstrtype(dataset.typlist[static_cast<std::size_t>(v) - 1]) ? -error(109) : v;
}

int varlist_numeric() {
    for (std::int32_t k = 0; k < vlist.lnvar && static_cast<std::size_t>(k) < vlist.varlist_vr.size(); ++k) {
        const std::int32_t v = vlist.varlist_vr[static_cast<std::size_t>(k)];
        if (v > 0 && isstrtype(dataset.typlist[static_cast<std::size_t>(v) - 1])) return error(109);
    }
    return 0;
}

// ---------------------------------------------------------------------------
// the list reader

int ssvlist() {
    prsperm.parinfo.toc = nullptr;
    fv_set_use_fv();
    if (prsperm.parinfo.fvable == perm_required) return fvlist();
    return ssvlist_nofv();
}

int ssvlist_nofv() {
    rcpstore.recipeheap_next = 0;
    ops_used = false;
    vlist.nblist = 0;
    for (std::int32_t& b : vlist.blist) b = 0;
    const bool existing = prsperm.vexists != 0;
    const delimset& delims = existing ? prsestd2 : prsestd;

    const char* t = gettok(delims);
    if (iskeyorb(t)) {
        vlist.lnvar = 0;
        if (existing && prsperm.vable != perm_notallowed) {
            // a list that must be numeric takes the numeric variables by default
            const auto numeric = [](std::int32_t v) {
                return isstrtype(dataset.typlist[static_cast<std::size_t>(v) - 1]) ? 0 : append(v);
            };
            if (const int rc = prsperm.vnumeric ? add_all(numeric) : add_all(append); rc != 0) return rc;
        }
        vlist.blist[0] = vlist.lnvar;
        if (prsperm.vable == perm_required) return required("varlist");
        ungettok();
        return 0;
    }
    if (prsperm.vable == perm_notallowed) {
        vlist.lnvar = 0;
        return notalow("varlist");
    }
    vlist.vrange = 1;
    vlist.lnvar = 0;

    bool ingroup = false;
    unsigned char type = datastate.deftype;
    while (!iskeyorb(t)) {
        const std::string w = t;
        int rc = 0;
        if (existing) {
            if (cvtype(w.c_str()) != 0 || w == "_skip") {
                rc = notalow(w.c_str());
            } else if (w == "(") {
                if (ingroup) rc = notalow("(");
                open_group();
                ingroup = true;
            } else if (w == ")") {
                if (!ingroup) rc = notalow(")");
                else rc = close_group();
                ingroup = false;
            } else {
                rc = ssvlist1();
            }
        } else if (w == "_all") {
            rc = notalow("_all");
        } else if (w == ")") {
            if (!ingroup) rc = notalow(")");
            else rc = close_group();
            ingroup = false;
            type = datastate.deftype;
        } else if (const unsigned char ty = cvtype(w.c_str()); ty != 0) {
            if (ingroup) {
                rc = notalow(w.c_str());
            } else {
                type = ty;
                if (tokis(gettok(prsestd), "(")) {
                    open_group();
                    ingroup = true;
                } else {
                    ungettok();
                }
            }
        } else {
            rc = ssvlist0(type);
            if (!ingroup) type = datastate.deftype;
        }
        if (rc != 0) return rc;
        t = gettok(delims);
    }
    if (ingroup) return error(198);
    vlist.blist[vlist.nblist] = vlist.lnvar;
    ungettok();
    if (ops_used) return rcpxeqinit();
    return 0;
}

int ssvlist1() {
    const std::string typed = tokstate.token;
    if (*tokstate.c_ptr == '(' || (typed.size() > 1 && typed.find('.', 1) != std::string::npos)) return opervlist();
    return existing_element(typed, append);
}

int ssvlist0(unsigned char type) {
    const std::string name = tokstate.token;
    if (name == "_skip") {
        if (prsperm.allowskip != 1) return notalow("_skip");
        std::int64_t n = 1;
        if (tokis(gettok(prsestd), "(")) {
            const std::string count = gettok(prsestd);
            int k = 0;
            if (chkifint(count.c_str()) != 0 || cnvstoi(count.c_str(), &k) != 0 || k < 1) return error(198);
            if (!tokis(gettok(prsestd), ")")) return error(198);
            n = k;
        } else {
            ungettok();
        }
        for (std::int64_t k = 0; k < n; ++k)
            if (const int rc = append(-1); rc != 0) return rc;
        return 0;
    }
    if (name[0] == '-') return error(198);
    if (const int rc = addvar(name.c_str(), type); rc != 0) return rc;
    const std::int32_t v = dataset.nvar;
    if (const int rc = append(v); rc != 0) return rc;

    if (tokis(gettok(prsestd), ":")) {
        if (!isnumtype(dataset.typlist[v - 1])) return error(181);
        set_label(v, cut_name(gettok(prsestd)));
    } else {
        ungettok();
    }
    if (tokis(gettok(prsestd), "-")) return new_range(v, type);
    ungettok();
    return 0;
}

int opervlist() {
    if (prsperm.parinfo.tsable == perm_notallowed) return error(6101);
    char* start = tokstate.lc_ptr;
    if (start == nullptr) return vlistinvalid();
    while (*start == ' ') ++start;

    // The element: up to a blank, comma or "[" outside parentheses, or up to
    // a ")" that closes no parenthesis of its own.
    char* end = start;
    int depth = 0;
    bool paren = false;
    for (; *end != '\0'; ++end) {
        const char c = *end;
        if (c == '(') {
            ++depth;
            paren = true;
        } else if (c == ')') {
            if (depth == 0) break;
            --depth;
        } else if (depth == 0 && (c == ' ' || c == ',' || c == '[')) {
            break;
        }
    }
    if (depth > 0) return vlistinvalid();
    settok_on_exit after(end);

    const std::string elem(start, end);
    std::size_t split = std::string::npos;
    const bool group = paren && !elem.empty() && elem.back() == ')';
    split = group ? elem.rfind('(') : elem.rfind('.');
    if (split == std::string::npos) return vlistinvalid();
    const std::string op = elem.substr(0, split);
    const std::string vars = elem.substr(split + 1, group ? elem.size() - split - 2 : std::string::npos);

    opparts work;
    if (const int rc = initextractrecipe(&work, op); rc != 0) return rc;
    const std::size_t nrecipes = work.haslags ? work.lags.size() : 1;

    std::vector<char> text(vars.begin(), vars.end());
    text.push_back('\0');
    settok(text.data());
    for (;;) {
        const std::string word = gettok(prsevar);
        if (word.empty()) break;
        std::string inner, name = word;
        if (const std::size_t dot = word.rfind('.'); dot != std::string::npos) {
            inner = word.substr(0, dot);
            name = word.substr(dot + 1);
            if (inner.size() >= kOpMax) return rcptoolong(inner.c_str());
        }
        const int v = genfindvar(name.c_str());
        if (v < 0) return -v;
        if (isstrtype(dataset.typlist[v - 1]))
            return errtext(std::string(dataset.varlist[v - 1]) + ":  may not use time-series operators on string variables\n",
                           109);
        for (std::size_t j = 0; j < nrecipes; ++j) {
            recipedf recipe{};
            if (const int rc = rcpnormalize(&recipe, (extractrecipe(work, j) + inner).c_str()); rc != 0) return rc;
            if (const int rc = append(v); rc != 0) return rc;
            if (const int rc = rcpattach(&recipe, vlist.lnvar - 1); rc != 0) return rc;
        }
    }
    ops_used = true;
    return 0;
}

// ---------------------------------------------------------------------------
// option variable lists

int varlistoption(int* out, int* count, int max, int endchar) {
    *count = 0;
    for (;;) {
        const char* t = gettok(prsestd2);
        if (t[0] == '\0') return 0;
        if (endchar != 0 && t[0] == endchar && t[1] == '\0') {
            ungettok();
            return 0;
        }
        if (iskeyorb(t)) return errtext(std::string(t) + " is invalid variable name\n", 198);
        if (cvtype(t) != 0 || tokis(t, "_skip")) return notalow(t);
        if (t[0] != '\0' && std::strchr(t + 1, '.') != nullptr) return error(6101);
        if (const int rc = varlistoption1(out, count, max); rc != 0) return rc;
    }
}

int varlistoption1(int* out, int* count, int max) {
    return existing_element(tokstate.token, [&](std::int32_t v) {
        if (*count >= max) return error(103);
        out[(*count)++] = v;
        return 0;
    });
}

// ---------------------------------------------------------------------------
// lists of other named objects

int chkdvlist(int objtype, int allowempty, int leaverest, const char* kindword) {
    tokposdf start;
    stattok(&start);
    bool names = false, all = false;
    for (;;) {
        const std::string t = gettok(prsestd);
        if (iskey(t.c_str())) break;
        names = true;
        if (t == "_all") {
            all = true;
            continue;
        }
        if (const int rc = chkname(t.c_str(), 1); rc != 0) return rc;
        if (dmfind0(t.c_str(), objtype) == nullptr) {
            outlevs.c_outlev = 3;
            spout21(kindword);
            spout21(" ");
            return gnrnotfound(t.c_str());
        }
    }
    if (leaverest) {
        ungettok();
    } else {
        const bool leftover = tokstate.token[0] != '\0';
        resettok(&start);
        if (leftover) return error(198);
    }
    if (!names) return allowempty ? -2 : required("name or _all");
    return all ? -1 : 0;
}

// ---------------------------------------------------------------------------
// the by copy: vlist.nblist, vlist.blist[0 .. vlist.nblist-1], the variable numbers, the slots

int savevlist() {
    rmvlist();
    const std::uint64_t n = static_cast<std::uint64_t>(vlist.lnvar);
    const std::uint64_t size = sizeof(std::int32_t) * (1 + static_cast<std::uint64_t>(vlist.nblist) + n) +
                               sizeof(rcpslotdf) * n;
    auto* mem = static_cast<unsigned char*>(dmadd(kByCopyName, kDmVarlist, vlist.lnvar, size));
    if (mem == nullptr) return 950;
    unsigned char* p = mem;
    std::memcpy(p, &vlist.nblist, sizeof vlist.nblist);
    p += sizeof vlist.nblist;
    std::memcpy(p, vlist.blist, sizeof(std::int32_t) * static_cast<std::size_t>(vlist.nblist));
    p += sizeof(std::int32_t) * static_cast<std::size_t>(vlist.nblist);
    if (n > 0) {
        std::memcpy(p, vlist.varlist_vr.data(), sizeof(std::int32_t) * n);
        p += sizeof(std::int32_t) * n;
        std::memcpy(p, vlist.varlist_rcp.data(), sizeof(rcpslotdf) * n);
    }
    return 0;
}

void loadvlist() {
    int length = 0;
    auto* mem = static_cast<const unsigned char*>(dmfind(kByCopyName, kDmVarlist, &length));
    if (mem == nullptr) {
        vlist.nblist = vlist.lnvar = 0;
        return;
    }
    vlist.lnvar = length;
    const auto n = static_cast<std::size_t>(vlist.lnvar);
    if (vlist.varlist_vr.size() < n) {
        vlist.varlist_vr.resize(n);
        vlist.varlist_rcp.resize(n);
    }
    const unsigned char* p = mem;
    std::memcpy(&vlist.nblist, p, sizeof vlist.nblist);
    p += sizeof vlist.nblist;
    std::memcpy(vlist.blist, p, sizeof(std::int32_t) * static_cast<std::size_t>(vlist.nblist));
    p += sizeof(std::int32_t) * static_cast<std::size_t>(vlist.nblist);
    vlist.blist[vlist.nblist] = vlist.lnvar;
    if (n > 0) {
        std::memcpy(vlist.varlist_vr.data(), p, sizeof(std::int32_t) * n);
        p += sizeof(std::int32_t) * n;
        std::memcpy(vlist.varlist_rcp.data(), p, sizeof(rcpslotdf) * n);
    }
}

void rmvlist() { dmrm(dmfind0(kByCopyName, kDmVarlist)); }

void stealvarlist() {
    vlist.lnvar = 0;
    rcpstore.recipeheap_next = 0;
}

// ---------------------------------------------------------------------------
// display abbreviation

namespace {

// The candidate of the first p and the last t characters: acceptable when
// at most one variable (normally the named one) has at least p + t
// characters with the same beginning and end.
bool abvar_try(const std::string& name, std::size_t p, std::size_t t) {
    int hits = 0;
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
        const char* o = dataset.varlist[v - 1];
        const std::size_t ol = std::strlen(o);
        if (ol < p + t) continue;
        if (std::strncmp(o, name.c_str(), p) != 0) continue;
        if (std::memcmp(o + ol - t, name.c_str() + name.size() - t, t) != 0) continue;
        if (++hits > 1) return false;
    }
    return true;
}

std::string abvar_mk(const std::string& name, std::size_t p, std::size_t t) {
    return name.substr(0, p) + "~" + name.substr(name.size() - t);
}

// first character, "~", width - 4 characters after the prefix the name
// shares with another variable, "~", last character; empty when unusable.
std::string abvar_spec(const std::string& name, std::size_t width) {
    std::size_t h = 0;
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
        const char* o = dataset.varlist[v - 1];
        if (name == o) continue;
        std::size_t k = 0;
        while (k < name.size() && o[k] == name[k]) ++k;
        h = std::max(h, k);
    }
    if (h < 2 || name.size() < h + 1 || name.size() - h - 1 <= width - 4) return {};
    const std::string mid = name.substr(h, width - 4);
    const std::string form = name.substr(0, 1) + "~" + mid + "~" + name.back();
    const std::string pattern = name.substr(0, 1) + "*" + mid + "*" + name.back();
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
        const char* o = dataset.varlist[v - 1];
        if (name != o && wildmatch_str(pattern, o)) return {};
    }
    return form;
}

bool other_starts_with(const std::string& name, const std::string& prefix) {
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
        const char* o = dataset.varlist[v - 1];
        if (name != o && std::strncmp(o, prefix.c_str(), prefix.size()) == 0) return true;
    }
    return false;
}

std::string abvar_form(const std::string& name, std::size_t width) {
    const std::size_t len = name.size();
    if (len <= width) return name;
    if (len >= 2 && std::isdigit(static_cast<unsigned char>(name[len - 2]))) {
        std::size_t k = len - 2;
        while (k > 0 && std::isdigit(static_cast<unsigned char>(name[k - 1]))) --k;
        const std::size_t t = len - k;  // the digits and the last character
        if (width > t + 1) {
            const std::size_t p = width - t - 1;
            if (abvar_try(name, p, t)) return abvar_mk(name, p, t);
        }
    }
    for (std::size_t t = 1; t + 2 <= width; ++t) {
        const std::size_t p = width - 1 - t;
        if (abvar_try(name, p, t)) return abvar_mk(name, p, t);
    }
    if (std::string s = abvar_spec(name, width); !s.empty()) return s;
    if (const std::string prefix = name.substr(0, width - 1); !other_starts_with(name, prefix))
        return prefix + "~";
    if (abvar_try(name, 0, width - 1)) return abvar_mk(name, 0, width - 1);
    return name.substr(0, width - 2) + "..";
}

}  // namespace

char* abvar(const char* name, int width) {
    const std::size_t w = static_cast<std::size_t>(width < 5 ? 5 : width > 32 ? 32 : width);
    stccpy(abvarstate.abvarret, abvar_form(cut_name(name), w).c_str(), sizeof abvarstate.abvarret);
    return abvarstate.abvarret;
}

}  // namespace talvo
