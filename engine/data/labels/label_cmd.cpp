// The label command: its subcommands variable, values, data, dir, list,
// drop, define, copy, save and language.
#include "engine/data/labels/label_cmd.h"

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/results.h"
#include "engine/core/base/vallab.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/file_open.h"
#include "engine/data/labels/label_lang.h"
#include "engine/files/replace_file.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/varlist.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Carries out the label command: labelcmd reads the subcommand word and calls one handler, which
// reads the rest of the line from the shared tokenizer state. Label texts and the value and text
// pairs of define go through next_item, which moves the same cursor as gettok but keeps quoted
// texts whole; names and options go through the ordinary tokenizer and option parser. The handlers
// then change the variable labels, the data label, the label names attached to variables or the
// value-label tables. A nonzero return is a return code or the break flag and ends the command.
void skipblanks() {
    while (*tokstate.c_ptr == ' ' || *tokstate.c_ptr == '\t') ++tokstate.c_ptr;
}

// One item of the rest of the line: a double-quoted or compound-quoted
// text (quotes removed, quoted set), a lone comma, or a run of characters up
// to a blank, comma or quote. Empty at the end of the line.
struct item {
    std::string text;
    bool quoted = false;
    bool comma = false;
    bool end = false;
    bool bad = false;  // an unclosed quote
};

item next_item() {
    item it;
    skipblanks();
    char* p = tokstate.c_ptr;
    // Marks where the item starts; define_options uses this to return to the comma it has found.
    tokstate.lc_ptr = p;
    if (*p == '\0') {
        it.end = true;
        return it;
    }
    if (*p == ',') {
        it.comma = true;
        it.text = ",";
        tokstate.c_ptr = p + 1;
        return it;
    }
    // A quoted text whose quotes are `width` characters each, ending before
    // after; bad when the quote is not closed.
    const auto quoted = [&](char* after, bool closed, std::ptrdiff_t width) {
        // The cursor moves past the text even when the quote is not closed, and the caller decides
        // on the error from bad.
        tokstate.c_ptr = after;
        if (!closed) {
            it.bad = true;
            return it;
        }
        // Here after points just past the closing quote. For "ab" in plain quotes it is p + 4, so
        // p + 1 to p + 3 is taken; in compound quotes it is p + 6, and p + 2 to p + 4 is taken.
        it.text.assign(p + width, after - width);
        it.quoted = true;
        return it;
    };
    if (*p == '"') {
        int unclosed = 0;
        char* after = psimplequotes(p, &unclosed);
        return quoted(after, unclosed == 0, 1);
    }
    if (p[0] == '`' && p[1] == '"') {
        int depth = 0;
        char* after = pcompoundquotes(p, &depth);
        return quoted(after, depth == 0, 2);
    }
    // The first character is already known to be no blank, comma, quote or end, so the run has at
    // least one character and the caller's loop moves on. Stopping at a quote lets 1"low" be read
    // as two items.
    char* q = p;
    while (*q != '\0' && *q != ' ' && *q != '\t' && *q != ',' && *q != '"' && !(q[0] == '`' && q[1] == '"')) ++q;
    it.text.assign(p, q);
    tokstate.c_ptr = q;
    return it;
}

// A label text: quoted or a bare word; nothing is an empty text. Texts over
// 80 characters are cut with a note. Anything after it is 198.
int read_label(std::string& out) {
    // A bare word ends at a blank, so a label of several words must be quoted; otherwise the
    // second word is met by the check at the end and gives 198.
    const item it = next_item();
    if (it.bad) return error(198);
    if (it.comma) return error(198);
    out = it.end ? std::string() : it.text;
    if (out.size() > static_cast<std::size_t>(kLabelMax)) {
        out.resize(kLabelMax);
        label_say(1, "note: label truncated to " + std::to_string(kLabelMax) + " characters\n");
    }
    skipblanks();
    if (*tokstate.c_ptr != '\0') return error(198);
    return 0;
}

int find_variable(std::int32_t* v) {
    const std::string w = gettok(prsestd2);
    if (w.empty()) return required("varname");
    // A negative result is a return code with its sign turned, a positive one the variable's
    // number, counted from 1.
    const int r = genfindvar(w.c_str());
    if (r < 0) return -r;
    *v = r;
    return 0;
}

int labvar() {
    std::int32_t v = 0;
    if (const int rc = find_variable(&v); rc != 0) return rc;
    std::string text;
    if (const int rc = read_label(text); rc != 0) return rc;
    // An empty text is passed on as well; putvarlab then only removes the old label.
    return putvarlab(v, text.c_str());
}

int labdat() {
    std::string text;
    if (const int rc = read_label(text); rc != 0) return rc;
    stccpy(datastate.datalbl, text.c_str(), kDataLabelSize);
    return 0;
}

int labvls() {
    std::int32_t v = 0;
    if (const int rc = find_variable(&v); rc != 0) return rc;
    if (isstrtype(dataset.typlist[v - 1])) return label_fail("may not label strings", 181);
    const std::string name = gettok(prsestd);
    // With no name after the variable the label is detached; the table itself stays.
    if (name.empty()) {
        dataset.lbllist[v - 1][0] = '\0';
        return 0;
    }
    // Only the form of the name is checked. The table need not exist, so a label may be attached
    // first and defined later.
    if (const int rc = chkname(name.c_str(), 1); rc != 0) return rc;
    bool fix = true;
    const std::string c = gettok(prsestd);
    if (!c.empty()) {
        if (c != ",") return error(198);
        // The single option is read by hand: fix is the default, a comma with nothing after it is
        // accepted, and any further word is refused.
        const std::string o = gettok(prsestd);
        if (o == "nofix") fix = false;
        else if (o != "fix" && !o.empty()) return notalow(o.c_str());
        const std::string more = gettok(prsestd);
        if (!more.empty()) return notalow(more.c_str());
    }
    stccpy(dataset.lbllist[v - 1], name.c_str(), kVarNameSize);
    if (fix) fixfmts(v, v);
    return 0;
}

// Widens the display formats of the variables that use table name.
void fixvars(const char* name) {
    for (std::int32_t v = 1; v <= dataset.nvar; ++v)
        if (std::strcmp(dataset.lbllist[v - 1], name) == 0) fixfmts(v, v);
}

int labdir() {
    const std::string w = gettok(prsestd);
    if (!w.empty()) return notalow(w.c_str());
    retval_clear();
    std::string names;
    bool full = false;
    char nm[kDmNameField];
    int out = 0;
    for (void* p = dmnext(nullptr, nm, kDmValLabel, &out); p != nullptr; p = dmnext(p, nm, kDmValLabel, &out)) {
        if (breakpending()) return 1;
        label_say(0, std::string(nm) + "\n");
        if (full) continue;
        // The length to add counts the separating blank for all but the first name.
        const std::size_t add = (names.empty() ? 0 : 1) + std::strlen(nm);
        // The joined names must stay shorter than macrolen. Once one does not fit, no later name
        // is added even if it is shorter, so the result is an unbroken start of the printed list.
        if (names.size() + add >= static_cast<std::size_t>(curcmd.macrolen)) {
            full = true;
            continue;
        }
        if (!names.empty()) names += ' ';
        names += nm;
    }
    if (!names.empty()) return retval_set_local("names", names.c_str());
    return 0;
}

// The names of a list of value-label tables up to a parser keyword (checked
// by chkdvlist); every table for none or _all. The tokenizer ends at the
// keyword after the names.
int table_names(std::vector<std::string>& out, int allowempty, int leaverest) {
    tokposdf start;
    stattok(&start);
    // The list is read twice: chkdvlist checks it as a whole, then the tokenizer is set back and
    // the words are collected.
    const int rc = chkdvlist(kDmValLabel, allowempty, leaverest, "value label");
    if (rc > 0) return rc;
    resettok(&start);
    out.clear();
    for (;;) {
        const std::string t = gettok(prsestd);
        if (iskey(t.c_str())) {
            ungettok();
            break;
        }
        out.push_back(t);
    }
    // For _all the loop above has collected the word itself, which also moved the tokenizer past
    // it; the list is now replaced by the names of the stored tables.
    if (rc == -1 || rc == -2) {
        out.clear();
        char nm[kDmNameField];
        int o = 0;
        for (void* p = dmnext(nullptr, nm, kDmValLabel, &o); p != nullptr; p = dmnext(p, nm, kDmValLabel, &o))
            out.emplace_back(nm);
    }
    return 0;
}

int lablist() {
    std::vector<std::string> names;
    if (const int rc = table_names(names, 1, 0); rc != 0) return rc;
    retval_clear();
    const vallabdf* last = nullptr;
    for (const auto& n : names) {
        if (breakpending()) return breakcode();
        const vallabdf* t = vlfind(n.c_str());
        label_say(1, n + ":\n");
        outlevs.c_outlev = 0;
        if (const int rc = vllist(t); rc != 0) return rc;
        last = t;
    }
    // The stored results describe only the last table listed: after listing a and b, k is that of
    // b. With no table listed they stay cleared.
    if (last != nullptr) {
        double mn = 0, mx = 0;
        int hasext = 0, k = 0;
        vlinfo(last, &mn, &mx, &hasext, &k);
        retval_set_scalar("min", mn);
        retval_set_scalar("max", mx);
        retval_set_scalar("hasemiss", hasext);
        retval_set_scalar("k", k);
    }
    return 0;
}

int labdrop() {
    std::vector<std::string> names;
    if (const int rc = table_names(names, 0, 0); rc != 0) return rc;
    // The names have been checked together, so a bad one stops the command before anything is
    // dropped. A name given twice is no longer found the second time and is skipped. Variables
    // that use a dropped table keep its name.
    for (const auto& n : names)
        if (vallabdf* t = vlfind(n.c_str()); t != nullptr) dmrm(t);
    return 0;
}

// The options of define: from a lone comma on the line (quoted texts skipped).
int define_options(bool* add, bool* modify, bool* fix) {
    *add = *modify = false;
    *fix = true;
    // The options stand at the end of the line but decide how the pairs are judged, so they are
    // read first. The scan goes by items, which keeps a comma inside a quoted text from being
    // taken for the start of the options.
    tokposdf start;
    stattok(&start);
    char* comma = nullptr;
    for (;;) {
        const item it = next_item();
        if (it.bad) {
            resettok(&start);
            return error(198);
        }
        if (it.end) break;
        if (it.comma) {
            comma = tokstate.lc_ptr;
            break;
        }
    }
    if (comma != nullptr) {
        tokstate.c_ptr = comma;
        if (const int rc = parse_ifinopts({.ifable = perm_notallowed, .oable = perm_notallowed,
                                           .opable = perm_allowed}); rc != 0) return rc;
        *add = findopt("add", 1, 0) != 0;
        *modify = findopt("modify", 6, 0) != 0;
        *fix = findopt("fix", 3, 1) != 0;
        if (const int rc = chkopt(); rc != 0) return rc;
        // labgen tests only add when the label already exists, so modify has to switch it on too.
        if (*modify) *add = true;
    }
    // Back to the label name, where labgen starts reading; its own loop stops at the comma.
    resettok(&start);
    return 0;
}

// One value and its text from the line of define; an empty text asks for the value to be removed.
struct pair {
    double value;
    std::string text;
};

// Works in two passes: the first reads and checks all pairs without touching the table, the second
// applies them. A mistake anywhere on the line therefore changes nothing, and only a failing table
// operation can stop the second pass.
int labgen() {
    bool add = false, modify = false, fix = true;
    if (const int rc = define_options(&add, &modify, &fix); rc != 0) return rc;
    const item nm = next_item();
    if (nm.end || nm.comma || nm.bad) return error(198);
    if (const int rc = chkname(nm.text.c_str(), 1); rc != 0) return rc;
    const std::string name = nm.text;
    if (vlfind(name.c_str()) != nullptr && !add)
        return label_fail("label " + name + " already defined", 110);

    // validation pass
    std::vector<pair> pairs;
    {
        const vallabdf* t = vlfind(name.c_str());
        bool first = true;
        for (;;) {
            const item v = next_item();
            if (v.bad) return error(198);
            if (v.end || v.comma) {
                // A line without pairs is accepted only with add or modify.
                if (first && !add) return error(198);
                break;
            }
            first = false;
            double z = 0;
            if (v.quoted || cnvstoz(v.text.c_str(), &z, 1) != 0) return error(198);
            if (const int rc = vlable(1, z); rc != 0) return rc;
            const item tx = next_item();
            if (tx.bad || tx.end || tx.comma) return error(198);
            // This looks at the stored table, not at pairs read earlier on the line. A value given
            // twice passes, and in the change pass the later text replaces the earlier one.
            const bool present = vlfindval(t, nullptr, 0, z) >= 0;
            // Removing a text and replacing one both need modify; with add alone, only values that
            // have no label yet are accepted.
            if ((tx.text.empty() && !modify) || (!tx.text.empty() && present && !modify)) {
                outlevs.c_outlev = 3;
                spout21("invalid attempt to modify label\n");
                return 180;
            }
            pairs.push_back({z, tx.text});
        }
    }

    // change pass
    bool created = false;
    if (vlfind(name.c_str()) == nullptr) {
        if (vlallocate(name.c_str(), 0, 0) == nullptr) return vlwhy();
        created = true;
    }
    for (const pair& pr : pairs) {
        // Found by name again for each pair, because the table operations return a pointer that
        // may differ from the one they were given.
        vallabdf* t = vlfind(name.c_str());
        // The result is the position of the value, or the complement of the position where it
        // belongs. With values 1, 3, 5, looking up 3 gives 1, and looking up 4 gives ~2, which is
        // -3.
        int i = vlfindval(t, nullptr, 0, pr.value);
        if (i >= 0) {
            t = vlrmlab(t, i);
            if (t == nullptr) goto failed;
            // After the removal the freed position is where the new text belongs, so it is put
            // into the same complement form as a failed lookup. For 3 in 1, 3, 5 the entry goes
            // back in at position 1.
            i = ~i;
        }
        if (!pr.text.empty()) {
            std::string text = pr.text;
            if (text.size() > kVlMaxText) text.resize(kVlMaxText);
            if (vladdlab(t, ~i, text.c_str(), pr.value) == nullptr) goto failed;
        }
    }
    if (fix) fixvars(name.c_str());
    return 0;
// Reached from within the change pass. A table created by this command is removed again; one that
// existed before keeps the pairs already applied, so the formats of its variables are still
// adjusted. The reason is fetched before this cleanup runs.
failed: {
    const int rc = vlwhy();
    if (created) {
        if (vallabdf* t = vlfind(name.c_str()); t != nullptr) dmrm(t);
    } else if (fix) {
        fixvars(name.c_str());
    }
    return rc;
}
}

int labcopy() {
    const std::string src = gettok(prsestd);
    if (const int rc = chkname(src.c_str(), 1); rc != 0) return rc;
    const std::string dst = gettok(prsestd);
    if (const int rc = chkname(dst.c_str(), 1); rc != 0) return rc;
    if (const int rc = parse_ifinopts({.ifable = perm_notallowed, .oable = perm_notallowed,
                                       .opable = perm_allowed}); rc != 0) return rc;
    const bool replace = findopt("replace", 7, 0) != 0;
    if (const int rc = chkopt(); rc != 0) return rc;
    if (vlfind(src.c_str()) == nullptr) return labnotfound(src.c_str());
    if (vallabdf* t = vlfind(dst.c_str()); t != nullptr) {
        if (!replace) return label_fail("label " + dst + " already defined", 110);
        // Copying a label onto itself must end here, since the next step would delete the only
        // copy.
        if (src == dst) return 0;
        dmrm(t);
    }
    if (dmcp(dst.c_str(), kDmValLabel, src.c_str(), kDmValLabel, 0) == nullptr) return error(950);
    return 0;
}

int labsave() {
    std::vector<std::string> names;
    if (const int rc = table_names(names, 1, 1); rc != 0) return rc;
    const std::string u = gettok(prsestd);
    if (u != "using") return required("using");
    // The using part is parsed by hand because the list of names before it has its own reader; the
    // permission is set first for prusing.
    prsperm.uable = perm_required;
    if (const int rc = prusing(); rc != 0) return rc;
    // The file name is kept aside and written back after the options are parsed, so it does not
    // depend on what parse_ifinopts leaves in usingfile.
    const std::string file0 = usingfile.filesp;
    if (const int rc = parse_ifinopts({.ifable = perm_notallowed, .oable = perm_notallowed,
                                       .uable = perm_required, .opable = perm_allowed}); rc != 0) return rc;
    std::strcpy(usingfile.filesp, file0.c_str());
    const bool replace = findopt("replace", 7, 0) != 0;
    if (const int rc = chkopt(); rc != 0) return rc;
    dflttype("do");
    // Taken only now, so that the name includes whatever dflttype has done to it; the check, the
    // opening and the messages all use this one.
    const std::string file = usingfile.filesp;
    if (const int rc = replace_check(file.c_str(), replace, 0); rc != 0) return rc;
    // Written beside the file it replaces, which stays after a failure.
    replacefile out;
    const int fd = out.open(file, 0u);
    if (fd < 0) return -fd;
    for (const auto& n : names) {
        const int rc = vlwrite(fd, vlfind(n.c_str()));
        // The first table that cannot be written abandons the new file. Code 693 gets a message
        // that names the file; other codes are returned as they are.
        if (rc != 0) {
            out.abandon();
            return rc == 693 ? fierr(693, file.c_str()) : rc;
        }
    }
    if (const int rc = out.commit(); rc != 0) return rc;
    label_say(1, "file " + file + " saved\n");
    return 0;
}

}  // namespace

int labelcmd() {
    const std::string w = gettok(prsestd);
    const char* s = w.c_str();
    if (w.empty()) return error(198);
    // The number is the shortest abbreviation accepted. drop, copy and save must be written in
    // full, while def, dir and var are enough for their subcommands.
    if (cmdcmp(s, "variable", 3)) return labvar();
    if (cmdcmp(s, "values", 3)) return labvls();
    if (cmdcmp(s, "data", 2)) return labdat();
    if (cmdcmp(s, "dir", 2)) return labdir();
    if (cmdcmp(s, "list", 1)) return lablist();
    if (cmdcmp(s, "drop", 4)) return labdrop();
    if (cmdcmp(s, "define", 2)) return labgen();
    if (cmdcmp(s, "copy", 4)) return labcopy();
    if (cmdcmp(s, "save", 4)) return labsave();
    if (cmdcmp(s, "language", 4)) return lablang();
    return error(198);
}

void register_builtins_label(builtin_binder& b) { b.bind("labelcmd", labelcmd); }

}  // namespace talvo
