// Factor-variable lists: reading the list into terms (variables, operated
// variables, factors with their base preference, interactions), the plain
// parsed list written alongside (the testfv and dumpfv commands are in
// fvlist_cmds.cpp).
#include "engine/lang/fvlist.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/results.h"
#include "engine/core/base/vallab.h"
#include "engine/lang/findvar.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/lang/varlist.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Reads a variable list that may hold factor variables into a table of entries and, alongside it,
// appends variable numbers to the plain list in vlist. fvlist drops the former list, then getterms
// hands each i(...) group to gettermlist and other elements to getvarlistel. These end in
// save_var, save_factor or new_interaction, which append entries; add_term makes an entry a term.
// Entries, terms and information records refer to one another by index, so a growing vector breaks
// no link. A failed read wipes the list; prsperm.parinfo.toc is set once the read has succeeded.
constexpr std::size_t kNameMax = 32;

// One object serves all lists in turn: fvlist empties and refills it, so a pointer from fv_last
// keeps its address while the contents behind it change.
fvtocdf g_toc;          // the list last read
bool g_have = false;    // g_toc holds a list


// Appends one element to the plain parsed list.
int plain_append(std::int32_t v) { return varlist_append(v) ? error(103) : 0; }

// nterms and terms grow together, which fvtocdf::term and loops up to nterms rely on. The first
// test stays one below the limit: with maxmaxvar at 10 the ninth term is accepted (8 + 1 < 10) and
// the tenth refused (9 + 1 >= 10).
int add_term(fvtocdf& toc, int h) {
    if (toc.nterms + 1 >= memlimits.maxmaxvar || toc.nterms >= kFvMaxTerms) return error(103);
    toc.terms.push_back(h);
    ++toc.nterms;
    return 0;
}

// Records variable v under name: a term when term is set; plain adds the
// variable to the plain list where the rules ask for it. *out gets the entry.
int save_var(fvtocdf& toc, int* out, std::int32_t v, const std::string& name, bool term, bool plain = true) {
    const int old = toc.find(fvkind_variable, name);
    // A known variable that is not a term, and whose handle nobody wants, needs no entry. With out
    // set a copy is pushed even for a known variable.
    if (old >= 0 && !term && out == nullptr) return 0;
    const int h = toc.push_var(old, v, name);
    if (term) {
        if (const int rc = add_term(toc, h); rc != 0) return rc;
        ++toc.nvars;
    }
    // A variable seen before joins the plain list again only as a term.
    if (plain && (old < 0 || term))
        if (const int rc = plain_append(v); rc != 0) return rc;
    if (out != nullptr) *out = h;
    return 0;
}

int save_factor(fvtocdf& toc, int* out, std::int32_t v, const fvfactorinfodf& info, bool term) {
    const std::string name = dataset.varlist[v - 1];
    // Must be asked before the new entry is pushed, or find would meet that entry and the variable
    // would be left out of the plain list. The search covers factors alone, so a variable seen so
    // far just as a plain variable is still appended below.
    const bool existed = toc.find(fvkind_factor, name) >= 0;
    // Each mention of a factor gets a record of its own, so i(a(1) a(2)) keeps two base
    // preferences for a. Copies of a variable entry share one record instead.
    toc.factorinfo.push_back(info);
    fvtermdf e;
    e.kind = fvkind_factor;
    e.varnum = e.srcvar = v;
    e.name = name;
    e.info = static_cast<int>(toc.factorinfo.size()) - 1;
    toc.entries.push_back(e);
    const int h = static_cast<int>(toc.entries.size()) - 1;
    if (term) {
        if (const int rc = add_term(toc, h); rc != 0) return rc;
        ++toc.nfactors;
    }
    if (!existed)
        if (const int rc = plain_append(v); rc != 0) return rc;
    if (out != nullptr) *out = h;
    return 0;
}

// Makes the entry and its information record but no term; gettermlist calls add_term when the last
// member is in. Interactions all carry the same name, so they are told apart by handle and not
// through find.
int new_interaction(fvtocdf& toc) {
    toc.interinfo.emplace_back();
    fvtermdf e;
    e.kind = fvkind_interaction;
    e.info = static_cast<int>(toc.interinfo.size()) - 1;
    e.name = "fv_interaction";
    toc.entries.push_back(e);
    return static_cast<int>(toc.entries.size()) - 1;
}

// Looks a name up as a variable: its number, or minus the code.
int lookup(const char* name) { return talvo_findvar(name, 1, 0); }

// One member or term of a term list, read from token text t.
struct member {
    bool continuous = false;
    std::int32_t var = 0;
    fvfactorinfodf info;
};

// Reads the base of variable v from the text behind the parenthesis, up to and including the
// closing one. An integer is tried first, then the words freq and none, then a text of the
// variable's value label. So b(2) gives basepref 2 and baseidx 2, b(freq) gives basepref 1, and a
// label text that stands for 3 gives basepref 2 and baseidx 3.
int getbasecat(fvfactorinfodf& info, std::int32_t v, char* after_paren) {
    info = fvfactorinfodf{};
    settok(after_paren);
    std::string t = gettok(prsenum);
    long n = 0;
    if (!t.empty() && chkifint(t.c_str()) == 0 && cnvstol(t.c_str(), &n) == 0) {
        info.basepref = 2;
        info.baseidx = static_cast<std::int32_t>(n);
    } else if (!t.empty() && t[0] == '#') {
        return error(198);
    } else {
        if (!t.empty() && t[0] == '"') t.erase(0, 1);
        if (t == "freq") {
            info.basepref = 1;
        } else if (t == "none") {
            info.basepref = 3;
        } else {
            const char* lab = dataset.lbllist[v - 1];
            if (lab[0] == '\0')
                return errtext(std::string("variable ") + dataset.varlist[v - 1] + " does not have a value label\n", 111);
            const vallabdf* tab = vlfind(lab);
            if (tab == nullptr) return gnrnotfound(t.c_str());
            double val = 0;
            if (vlfindtxt(tab, t.c_str(), &val) != 0)
                return errtext("\"" + t + "\" not found in value label " + lab + "\n", 111);
            info.basepref = 2;
            info.baseidx = static_cast<std::int32_t>(val);
        }
    }
    const std::string close = gettok(prsefvtl);
    if (close != ")") return notalow(close.c_str());
    return 0;
}

// Reads one term of a term list whose first token is in `token` (read with
// prsefvtl) and starts at start.
int getterm(member& m, char* start) {
    m = member{};
    const std::string t = tokstate.token;
    // Tested before the general form, so c(x) is a continuous x and not a variable c with base x.
    // A bare c goes on to the lookup below.
    if ((t[0] == 'c' || t[0] == 'C') && t.size() > 1 && t[1] == '(') {
        m.continuous = true;
        settok(start + 2);
        const std::string name = gettok(prsefvtl);
        if (name.size() > kNameMax) return notalow(name.c_str());
        const int v = lookup(name.c_str());
        // A negative result is a negated return code, so the sign is turned back before it is
        // passed up; real variable numbers start at 1.
        if (v < 0) return -v;
        m.var = v;
        const std::string close = gettok(prsefvtl);
        if (close != ")") return notalow(close.c_str());
        return 0;
    }
    // In b(2) the parenthesis is at 1: the name is b, and getbasecat restarts the tokenizer at
    // start + 2, on the 2. Without a parenthesis substr takes the whole token.
    const std::size_t paren = t.find('(', 1);
    const std::string name = t.substr(0, paren);
    if (name.size() > kNameMax) return notalow(name.c_str());
    const int v = lookup(name.c_str());
    if (v < 0) return -v;
    m.var = v;
    if (paren != std::string::npos) return getbasecat(m.info, v, start + paren + 1);
    return 0;
}

// Where the last token starts (blanks skipped).
char* token_start() {
    char* p = tokstate.lc_ptr;
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

// Saves m as an entry that is not a term and puts its handle into the interaction. Factors and
// continuous members are limited separately, so one interaction can hold kFvMaxMembers of each. A
// variable new to its kind still joins the plain list.
int record_member(fvtocdf& toc, fvinterinfodf* inter, const member& m) {
    if (m.continuous) {
        if (inter->vars.size() >= static_cast<std::size_t>(kFvMaxMembers))
            return errtext("too many terms in interaction\n", 103);
        int h = -1;
        if (const int rc = save_var(toc, &h, m.var, dataset.varlist[m.var - 1], false); rc != 0) return rc;
        inter->vars.push_back(h);
    } else {
        if (inter->factors.size() >= static_cast<std::size_t>(kFvMaxMembers))
            return errtext("too many terms in interaction\n", 103);
        int h = -1;
        if (const int rc = save_factor(toc, &h, m.var, m.info, false); rc != 0) return rc;
        inter->factors.push_back(h);
    }
    return 0;
}

// Steps over the two characters of the opening "i(", then reads a member and the token after it,
// which decides what the member is. In i(a b*c(x)) a is followed by b and becomes a factor term; b
// is followed by * and opens an interaction; c(x) is followed by the closing parenthesis, so it
// completes the interaction, the second term.
int gettermlist(fvtocdf& toc) {
    settok(token_start() + 2);
    std::string t = gettok(prsefvtl);
    // An empty i() is accepted and adds no term.
    if (t == ")") return 0;
    if (t.empty()) return error(198);
    int inter = -1;  // entry of the interaction being built
    for (;;) {
        member m;
        if (const int rc = getterm(m, token_start()); rc != 0) return rc;
        const std::string next = gettok(prsefvtl);
        if (next == "*") {
            // Created at the first * and reused at later ones, so a*b*c ends as one interaction
            // with three factors.
            if (inter < 0) inter = new_interaction(toc);
            fvinterinfodf& info = toc.interinfo[static_cast<std::size_t>(toc.entry(inter).info)];
            if (const int rc = record_member(toc, &info, m); rc != 0) return rc;
            // getterm takes its text from tokstate.token, so the member behind the * has to be the
            // current token when the loop comes round.
            t = gettok(prsefvtl);
            if (t.empty()) return error(198);
            continue;
        }
        if (inter >= 0) {
            // toc.interinfo may grow while a member is recorded; look it up again.
            const int info_h = toc.entry(inter).info;
            fvinterinfodf tmp = toc.interinfo[static_cast<std::size_t>(info_h)];
            if (const int rc = record_member(toc, &tmp, m); rc != 0) return rc;
            toc.interinfo[static_cast<std::size_t>(info_h)] = std::move(tmp);
            // The interaction becomes a term after its last member, although its entry stands
            // ahead of its members' entries in the table.
            if (const int rc = add_term(toc, inter); rc != 0) return rc;
            ++toc.ninteractions;
            inter = -1;
        } else if (m.continuous) {
            if (const int rc = save_var(toc, nullptr, m.var, dataset.varlist[m.var - 1], true); rc != 0) return rc;
        } else {
            if (const int rc = save_factor(toc, nullptr, m.var, m.info, true); rc != 0) return rc;
        }
        if (next == ")") return 0;
        if (next.empty()) return error(198);
        t = next;  // the token just read starts the next term
    }
}

// An element with time-series operators: read by the plain reader, which
// appends its elements with their recipes; each becomes a variable term.
int opervlist_fv(fvtocdf& toc) {
    // Marks the end of the plain list before the reader runs; whatever lies from here on was added
    // by this element.
    const std::int32_t first = vlist.lnvar;
    if (const int rc = opervlist(); rc != 0) return rc;
    for (std::int32_t k = first; k < vlist.lnvar; ++k) {
        const auto ku = static_cast<std::size_t>(k);
        const auto* rcp = static_cast<const recipedf*>(vlist.varlist_rcp[ku].recipe);
        const std::int32_t src = rcp != nullptr ? vlist.varlist_rcp[ku].varno : vlist.varlist_vr[ku];
        // An operated variable is entered under its operator text and name, so find keeps it apart
        // from the bare variable.
        const std::string name = rcp != nullptr ? std::string(rcpvarname(rcp, src)) : std::string(dataset.varlist[src - 1]);
        int h = -1;
        // plain is false because opervlist has already appended these elements; a second append
        // would list them twice.
        if (const int rc = save_var(toc, &h, src, name, true, false); rc != 0) return rc;
        fvtermdf& e = toc.entry(h);
        e.srcvar = src;
        e.varnum = src;
        e.recipe = rcp != nullptr ? static_cast<int>(rcp - rcpstore.recipeheap) : -1;
        // Makes fvlist finish with rcpxeqinit.
        if (rcp != nullptr) toc.ops = true;
    }
    return 0;
}

int getvarlistel(fvtocdf& toc) {
    const std::string t = tokstate.token;
    if (cvtype(t.c_str()) != 0 || t == "_skip") return notalow(t.c_str());
    if (t.find('(', 1) != std::string::npos || (t.size() > 1 && t.find('.', 1) != std::string::npos)) {
        // restart the element at its first character for the operator reader
        char* s = token_start();
        settok(s);
        gettok(prsestd2);
        tokstate.lc_ptr = s;
        return opervlist_fv(toc);
    }
    if (t.size() > kNameMax) return notalow(t.c_str());
    const bool star = t.find_first_of("*?") != std::string::npos;
    const bool tilde = t.find('~') != std::string::npos;
    if (!star && !tilde) {
        const int v = lookup(t.c_str());
        if (v < 0) return -v;
        // The first variable is saved before a dash is looked for, so the range loop below starts
        // at v + 1, and a-a adds a single term.
        if (const int rc = save_var(toc, nullptr, v, dataset.varlist[v - 1], true); rc != 0) return rc;
        const std::string dash = gettok(prsestd2);
        if (dash != "-") {
            // The token belongs to the next element; getterms reads it again under its own rules.
            ungettok();
            return 0;
        }
        const std::string endname = gettok(prsestd2);
        const int w = lookup(endname.c_str());
        if (w < 0) return -w;
        if (w < v) return errtext("Variables out of order\n", 111);
        for (int k = v + 1; k <= w; ++k) {
            if (is_hidden_marker(dataset.varlist[k - 1])) continue;
            if (const int rc = save_var(toc, nullptr, k, dataset.varlist[k - 1], true); rc != 0) return rc;
        }
        return 0;
    }
    std::string pattern = t;
    if (tilde) {
        if (star) return errtext(t + ":  may not combine ~ and *-or-? notation\n", 198);
        for (char& c : pattern)
            if (c == '~') c = '*';
    }
    int found = 0;
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
        if (!wildmatch(pattern.c_str(), static_cast<int>(pattern.size()), dataset.varlist[v - 1],
                       static_cast<int>(std::strlen(dataset.varlist[v - 1]))))
            continue;
        // A pattern with ~ has to name a single variable: x~z is matched as x*z, and a second
        // match ends the read. The first match is saved by then, but fvlist discards the list on
        // any error from getterms.
        if (tilde && found > 0) return ambiguous(t.c_str());
        ++found;
        if (const int rc = save_var(toc, nullptr, v, dataset.varlist[v - 1], true); rc != 0) return rc;
    }
    if (found == 0) return errtext("variable " + t + " not found\n", 111);
    return 0;
}

int getterms(fvtocdf& toc) {
    vlist.lnvar = 0;
    for (;;) {
        const std::string t = gettok(prsefv);
        if (t.empty()) return 0;
        if (t == ",") {
            // A comma or a keyword ends the list without error and is put back for whoever reads
            // on.
            ungettok();
            return 0;
        }
        int rc = 0;
        if ((t[0] == 'i' || t[0] == 'I') && t.size() > 1 && t[1] == '(') {
            rc = gettermlist(toc);
        } else if (iskeyorb(t.c_str())) {
            ungettok();
            return 0;
        } else {
            rc = getvarlistel(toc);
        }
        if (rc != 0) return rc;
    }
}

}  // namespace

fvstatedf fvstate;

int fvtocdf::find(std::int32_t kind, const std::string& name) const {
    // Going backwards makes the newest entry win. The index is tested before it is lowered, so the
    // unsigned loop stops after entry 0 and an empty table gives -1.
    for (std::size_t i = entries.size(); i-- > 0;)
        if (entries[i].kind == kind && entries[i].name == name) return static_cast<int>(i);
    return -1;
}

int fvtocdf::push_var(int old, std::int32_t v, const std::string& name) {
    fvtermdf e;
    if (old >= 0) {
        // The copy keeps info, so both entries point at one fvvarinfodf and share its mean.
        // Copying into e first also keeps the reference into entries from being used across the
        // push_back.
        e = entry(old);
    } else {
        e.kind = fvkind_variable;
        e.varnum = e.srcvar = v;
        e.name = name;
        varinfo.emplace_back();
        e.info = static_cast<int>(varinfo.size()) - 1;
    }
    entries.push_back(e);
    return static_cast<int>(entries.size()) - 1;
}


fvtocdf* fv_current() { return static_cast<fvtocdf*>(prsperm.parinfo.toc); }
fvtocdf* fv_last() { return g_have ? &g_toc : nullptr; }

void fv_cleanup() {
    // The command's pointer is cleared just when it refers to this list. Handles and references
    // taken from the old list mean nothing after the reset below.
    if (prsperm.parinfo.toc == &g_toc) prsperm.parinfo.toc = nullptr;
    g_toc = fvtocdf{};
    g_have = false;
    while (void* p = dmfind0(kFvTocName, kDmFvToc)) dmrm(p);
}

int fvlist() {
    fv_cleanup();
    // Recipes are stored from the start of the heap again, which would change what an earlier
    // list's recipe indexes refer to; that list is already gone here.
    rcpstore.recipeheap_next = 0;
    if (dmadd(kFvTocName, kDmFvToc, 0, 8) == nullptr) {
        fv_cleanup();
        return error(950);
    }
    g_have = true;
    fvtocdf& toc = g_toc;
    toc.state = 1;
    if (const int rc = getterms(toc); rc != 0) {
        fv_cleanup();
        return rc;
    }
    toc.state = 2;
    if (prsperm.vable == perm_required && toc.nterms == 0) return required("varlist");
    if (toc.nterms > 0) vlist.vrange = 1;
    // Set after the error returns above, so fv_current does not hand out a list whose reading
    // failed.
    prsperm.parinfo.toc = &toc;
    if (toc.ops) return rcpxeqinit();
    return 0;
}

}  // namespace talvo
