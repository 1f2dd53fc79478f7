// The extended macro functions' dispatcher and the functions that ask the
// system about variables, the dataset, stored objects, files and
// directories (type, format, labels, environment, temporary names, matrix
// names, sortedby, display, data label, char, dir, sysdir, adosubdir,
// _length, properties, pwd, dirsep, tsnorm, stored-result lists, length,
// permname, constraint, all, copy), and the characteristic reference
// owner[name] that char and the char command read. Those that subsystems
// above answer are reached through macexthooks(), which they fill. The text
// functions are in macro_ext_text.cpp.
#include "engine/core/base/breakflags.h"
#include "engine/lang/macro/macro_ext.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/base/builtin_row.h"
#include "engine/core/base/chars.h"
#include "engine/core/base/cmdhooks.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/pathlayer.h"
#include "engine/core/base/results.h"
#include "engine/core/base/vallab.h"
#include "engine/core/base/version_state.h"
#include "engine/lang/lexical.h"
#include "engine/lang/macro/macro_lists.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/strmatch.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/lang/varlist.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

constexpr int kStringScalarSubtype = 1;  // subtype of a string scalar node

// The result is at least 1, so a caller may subtract the terminator's byte without wrapping round.
std::size_t buflen() { return static_cast<std::size_t>(curcmd.macrolen > 1 ? curcmd.macrolen : 1); }

// Copies text into buf, cut to macrolen - 1 characters.
void setresult(char* buf, const std::string& text) { stccpy(buf, text.c_str(), buflen()); }

// This consumes a token, so it is not a plain look ahead. Callers treat a false result as a syntax
// error and do not try to use the token that was read.
bool at_end() { return gettok(prsestd)[0] == '\0'; }

bool tokis(const char* t, const char* s) { return std::strcmp(t, s) == 0; }

// An extended function whose subsystem has not filled its entry.
int unfilled(const char* word) { return not_available(word); }

// One message line at the error level.
void errline(const std::string& text) {
    // The keeper holds the caller's output level, which the next line overwrites for this message.
    const outlev_keeper keep;
    outlevs.c_outlev = 3;
    spout21(text.c_str());
    newline();
}

// The token without its quoted-string marker.
const char* unquoted(const char* t) { return t[0] == '"' ? t + 1 : t; }

// --- variable attributes ---------------------------------------------------------

int varattr(char* buf, int what) {  // 0 type, 1 format, 2 value label, 3 variable label
    // The value and variable forms need the word label, which may be shortened to l, before the
    // variable name; type and format go straight to the name.
    if (what >= 2) {
        const char* t = gettok(prsestd);
        if (!cmdcmp(t, "label", 1)) return notalow(t);
    }
    const char* name = gettok(what <= 1 ? prsevar : prsestd);
    // genfindvar gives a position counted from 1, or a negated return code: -111 is handed on as
    // 111. The lists count from 0, hence v - 1 below.
    const int v = genfindvar(name);
    if (v < 0) return -v;
    if (const char* t = gettok(prsestd); t[0] != '\0') return notalow(t);
    switch (what) {
    case 0: setresult(buf, exvtype(dataset.typlist[v - 1])); break;
    case 1: setresult(buf, dataset.fmtlist[v - 1]); break;
    case 2: setresult(buf, dataset.lbllist[v - 1]); break;
    default: {
        // A variable without a label gives empty text, not an error.
        const char* lab = ptrvarlab(dataset.varlist[v - 1]);
        setresult(buf, lab ? lab : "");
    }
    }
    return 0;
}

int envfcn(char* buf) {
    const std::string name = gettok(prsestd);
    if (name.empty()) return error(198);
    if (const char* t = gettok(prsestd); t[0] != '\0') return notalow(t);
    // An unset environment variable gives empty text and return code 0, so the caller cannot tell
    // it from one that is set but empty.
    const char* v = std::getenv(name.c_str());
    setresult(buf, v ? v : "");
    return 0;
}

int tempfcn(char* buf, bool file) {
    // The check comes before a name is made, so a malformed call does not use one up.
    if (!at_end()) return error(198);
    if (file) {
        char name[kTmpfnSize];
        mktmpfn(name);
        setresult(buf, name);
    } else {
        char name[kTmpvnSize];
        mktmpvn(name);
        setresult(buf, name);
    }
    return 0;
}

int sortedby(char* buf) {
    if (!at_end()) return error(198);
    std::string out;
    // srtlist holds variable numbers counted from 1 and ends with 0; a null list or a leading 0
    // gives empty text.
    for (const std::int16_t* s = dataset.srtlist; s && *s != 0; ++s) {
        const std::string add = (out.empty() ? "" : " ") + std::string(dataset.varlist[*s - 1]);
        // A name is added whole or not at all, with one byte left for the terminator. With a
        // buffer of 10, "price" and " mpg" make 9 and fit, and a further name ends the list.
        if (out.size() + add.size() >= buflen()) break;
        out += add;
    }
    setresult(buf, out);
    return 0;
}

int datalabelfcn(char* buf) {
    if (!cmdcmp(gettok(prsestd), "label", 1)) return error(198);
    if (!at_end()) return error(198);
    setresult(buf, datastate.datalbl);
    return 0;
}

// --- directories -----------------------------------------------------------------

std::string quoted_name(const std::string& name) {
    // A name that itself contains a double quote gets compound quotes, so that the list can still
    // be split into names.
    if (name.find('"') != std::string::npos) return "`\"" + name + "\"'";
    return "\"" + name + "\"";
}

// Closes the directory on every way out of the function; unique_ptr does not call it for a null
// handle.
struct dir_closer {
    void operator()(DIR* d) const { closedir(d); }
};

}  // namespace

// Reads directory, kind and pattern in that order, then options, and lists the matching entries as
// quoted names. They come in the order readdir gives them, without sorting.
int macdirfcn(char* buf) {
    const std::string dir = unquoted(gettok(prsefls));
    if (dir.empty() || dir.size() > 498) return error(198);
    const char* k = gettok(prsestd);
    int kind;  // 0 files, 1 dirs, 2 other
    // files may be shortened to file and dirs to dir, but other must be written in full.
    if (cmdcmp(k, "files", 4))
        kind = 0;
    else if (cmdcmp(k, "dirs", 3))
        kind = 1;
    else if (std::strcmp(k, "other") == 0)
        kind = 2;
    else
        return error(198);
    const std::string pattern = unquoted(gettok(prsefls));
    if (pattern.empty() || pattern.size() >= 499) return error(198);
    if (const int rc = macfcn_options(); rc != 0) return rc;
    // Options are asked for after macfcn_options has read them and before chkopt checks them,
    // which is why respectcase is looked up although its result is not used.
    const int fail = findopt("fail", 4, 1);
    findopt("respectcase", 7, 0);  // names are compared as they are
    if (const int rc = chkopt(); rc != 0) return rc;

    const std::string folder = talvo2applefn(dir.c_str());
    std::unique_ptr<DIR, dir_closer> d(opendir(folder.c_str()));
    if (!d) {
        errline("directory " + dir + " not found");
        return 601;
    }
    std::string out;
    while (const dirent* e = readdir(d.get())) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        const std::string path = folder + "/" + name;
        // stat follows links, so a link to a directory counts as a directory. An entry that
        // neither call can examine, for example one deleted since it was read, is skipped.
        if (stat(path.c_str(), &st) != 0 && lstat(path.c_str(), &st) != 0) continue;  // a dangling link is "other"
        const int what = S_ISREG(st.st_mode) ? 0 : S_ISDIR(st.st_mode) ? 1 : 2;
        if (what != kind) continue;
        if (!matchfcn(name.c_str(), name.size(), pattern.c_str(), pattern.size())) continue;
        const std::string add = (out.empty() ? "" : " ") + quoted_name(name);
        // When the next name does not fit, the fail option turns this into 134 and leaves buf
        // without a result; otherwise the names collected so far are returned with code 0.
        if (out.size() + add.size() >= buflen()) {
            d.reset();
            if (fail) {
                errline("too many filenames");
                return 134;
            }
            break;
        }
        out += add;
    }
    setresult(buf, out);
    return 0;
}

namespace {

int macsysdirfcn(char* buf) {
    const std::string word = unquoted(gettok(prsefls));
    if (!at_end()) return error(198);
    static const char* const codewords[] = {"TALVO", "UPDATES", "BASE",     "SITE",
                                            "PLUS",  "PERSONAL", "OLDPLACE", "TVBPLUS"};
    // The codewords are compared exactly, capitals included. Another word is taken to be a
    // directory already and comes back unchanged.
    for (const char* c : codewords) {
        if (word == c) {
            if (!macexthooks().mapdirname) return unfilled("sysdir");
            // mapdirname replaces the codeword by its directory in the same array, so the word is
            // copied into a buffer large enough for a path.
            char dir[500];
            stccpy(dir, word.c_str(), sizeof dir);
            macexthooks().mapdirname(dir);
            setresult(buf, dir);
            return 0;
        }
    }
    setresult(buf, word);
    return 0;
}

int macadosubdirfcn(char* buf) {
    const std::string name = unquoted(gettok(prsefls));
    if (name.empty() || name.size() > 498) return error(198);
    if (!at_end()) return error(198);
    if (!macexthooks().pathgetadosubdir) return unfilled("adosubdir");
    // The hook gets no size, so what it writes must fit in 16 bytes with its terminator.
    char sub[16];
    macexthooks().pathgetadosubdir(name.c_str(), sub);
    setresult(buf, sub);
    return 0;
}

int mac_lengthfcn(char* buf) {
    const std::string text = unquoted(gettok(prsestd));
    if (!at_end()) return error(198);
    if (!macexthooks().pfont_len) return unfilled("_length");
    const double w = macexthooks().pfont_len(text.c_str());
    char num[64];
    // The measured width is scaled before it becomes text: a width of 2000 gives 2000 * 1.05 / 100
    // = 21.
    macrohooks().numtext(w * 1.05 / 100.0, num);
    setresult(buf, num);
    return 0;
}

int mac_propertiesfcn(char* buf) {
    const std::string name = gettok(prsestd);
    if (const int rc = chkname(name.c_str(), 1); rc != 0) return rc;
    if (!at_end()) return error(198);
    // Built-in commands have their properties listed here, compared by the name findbuiltin
    // returns and not by the word typed. A built-in outside the list has empty properties and is
    // not an error.
    if (const char* full = cmdloophooks().findbuiltin(name.c_str())) {
        const std::string f = full;
        if (f == "_regress" || f == "_probit" || f == "_oprobit")
            setresult(buf, "svy");
        else if (f == "_logit" || f == "_ologit")
            setresult(buf, "or svy");
        else if (f == "_mlogit")
            setresult(buf, "rrr svy");
        else
            buf[0] = '\0';
        return 0;
    }
    if (!macexthooks().pgmprops) return unfilled("properties");
    const char* props = macexthooks().pgmprops(name.c_str());
    if (!props) {
        // autoload is not passed the program's name; it is placed in curcmd.cmd for the call. The
        // running command's name is put back before rc is tested, so a failed load does not leave
        // the wrong one there.
        char saved[sizeof curcmd.cmd];
        std::memcpy(saved, curcmd.cmd, sizeof curcmd.cmd);
        stccpy(curcmd.cmd, name.c_str(), sizeof curcmd.cmd);
        const int rc = cmdloophooks().autoload("ado", 0);
        std::memcpy(curcmd.cmd, saved, sizeof curcmd.cmd);
        if (rc != 0) return rc;
        // The lookup is repeated because loading the file may have defined the program; if it is
        // still absent, the name is reported as not found.
        props = macexthooks().pgmprops(name.c_str());
        if (!props) return gnrnotfound(name.c_str());
    }
    setresult(buf, props);
    return 0;
}

int pwdfcn(char* buf) {
    if (!macexthooks().tv_getcd) return unfilled("pwd");
    char cwd[500];
    macexthooks().tv_getcd(cwd);
    // Trailing slashes are taken off, so /a/b/ is returned as /a/b.
    std::string p = cwd;
    while (!p.empty() && p.back() == '/') p.pop_back();
    setresult(buf, p);
    return 0;
}

int tsnormalizefcn(char* buf) {
    buf[0] = '\0';
    const std::string ops = gettok(prsenp);
    // No operators at all is accepted and leaves the result empty.
    if (ops.empty()) return 0;
    if (const int rc = macfcn_options(); rc != 0) return rc;
    const bool varname = findopt("varname", 1, 0) == 1;
    if (const int rc = chkopt(); rc != 0) return rc;
    if (varname) {
        // With varname the text is an operator and a variable together; rcpparsevar splits it into
        // these two buffers, and they are joined again with a period. Without the option the text
        // is operators alone.
        char op[20] = {}, name[33] = {};
        if (const int rc = rcpparsevar(op, name, ops.c_str()); rc != 0) return rc;
        setresult(buf, std::string(op) + "." + name);
        return 0;
    }
    recipedf r{};
    if (const int rc = rcpnormalize(&r, ops.c_str()); rc != 0) return rc;
    setresult(buf, rcpstr(&r, 0));
    return 0;
}

int retvalfcn(char letter, char* buf) {
    // Reads the rest of a form such as r(scalars); the letter before the parenthesis was taken by
    // macexfcn and selects the family below.
    if (!tokis(gettok(prsestd), "(")) return error(198);
    const std::string w = gettok(prsestd);
    int kind;
    if (w == "scalars")
        kind = 1;
    else if (w == "macros")
        kind = 2;
    else if (w == "matrices")
        kind = 3;
    else if (w == "functions")
        kind = 4;
    else
        return error(198);
    if (!tokis(gettok(prsestd), ")")) return error(198);
    if (!at_end()) return error(198);
    const int family = letter == 'r' ? kFamilyR : letter == 'e' ? kFamilyE : kFamilyS;
    buf[0] = '\0';
    // The directory call returns a bare code, which error() turns into a reported one.
    const int rc = retvals_dir(family, kind, buf);
    return rc == 0 ? 0 : error(rc);
}

// Serves both length and copy. An undefined macro counts as empty, so copy gives no text and
// length gives 0, with code 0 in both cases. The length is counted in bytes.
int maclengthfcn(char* buf, bool copy) {
    std::string name;
    if (const int rc = getmacroname(name); rc != 0) return rc;
    if (!at_end()) return error(198);
    const char* text = macptr(name.c_str());
    if (copy)
        setresult(buf, text ? text : "");
    else
        setresult(buf, std::to_string(text ? std::strlen(text) : 0));
    return 0;
}

int macconstraintfcn(char* buf) {
    const std::string w = gettok(prsestd);
    if (w == "dir") {
        if (!at_end()) return error(198);
        std::string out;
        char name[kDmNameField];
        for (void* p = dmnext(nullptr, name, kDmConstraint, nullptr); p;
             p = dmnext(p, name, kDmConstraint, nullptr)) {
            // A break ends the walk quietly: the names gathered so far become the result, and the
            // code is 0.
            if (breakpending()) break;
            const std::string add = (out.empty() ? "" : " ") + std::string(name);
            if (out.size() + add.size() >= buflen()) break;
            out += add;
        }
        setresult(buf, out);
        return 0;
    }
    // A leading minus is refused separately, since a negative whole number would get past
    // chkifint.
    if (chkifint(w.c_str()) != 0 || w[0] == '-') return error(198);
    int n = 0;
    cnvstoi(w.c_str(), &n);
    if (!at_end()) return error(198);
    // The number goes to int and back, so the lookup uses its plain decimal form. The stored node
    // is itself the constraint's text, and an undefined one gives empty text.
    const void* p = dmfind0(std::to_string(n).c_str(), kDmConstraint);
    setresult(buf, p ? static_cast<const char*>(p) : "");
    return 0;
}

}  // namespace

// --- characteristics -----------------------------------------------------------

int getcharspec(std::string& owner, std::string& name, charspec& kind, bool emptyok, bool nothingok) {
    // Accepts owner[name], owner[] if emptyok, and nothing if nothingok, and reports which it
    // found in kind. For nothing, owner and name are left as the caller had them.
    const std::string word = gettok(prsestd2);
    if (word.empty()) {
        if (!nothingok) return error(198);
        kind = charspec::nothing;
        return 0;
    }
    // The dataset's own owner word is tested first, because it is not a variable and the variable
    // search would not apply to it.
    if (word == kCharDta) {
        owner = kCharDta;
    } else {
        const int v = genfindvar(word.c_str());
        if (v < 0) return -v;
        // The owner comes from the variable list, not from the typed word, so it is the name as
        // the dataset holds it.
        owner = dataset.varlist[v - 1];
    }
    if (!tokis(gettok(prsestd), "[")) return error(198);
    const std::string t = gettok(prsestd);
    if (t == "]") {
        if (!emptyok) return error(198);
        kind = charspec::all_of_owner;
        name.clear();
        return 0;
    }
    if (t.empty()) return error(198);
    if (const int rc = chkname(t.c_str(), 1); rc != 0) return rc;
    if (!tokis(gettok(prsestd), "]")) return error(198);
    name = t;
    kind = charspec::full;
    return 0;
}

int charfcn(char* buf) {
    buf[0] = '\0';
    std::string owner, name;
    charspec kind{};
    if (const int rc = getcharspec(owner, name, kind, true, false); rc != 0) return rc;
    const std::size_t limit = static_cast<std::size_t>(curcmd.macrolen);
    // A full reference gives the characteristic's text; owner[] gives the names of the owner's
    // characteristics, separated by blanks.
    if (kind == charspec::full) {
        charloadshort(owner.c_str(), name.c_str(), buf, limit);
        return 0;
    }
    std::string names;
    char o[kDmNameField], n[kDmNameField];
    for (const char* p = charnextptr(nullptr, owner.c_str(), o, n); p != nullptr;
         p = charnextptr(p, owner.c_str(), o, n)) {
        const std::size_t add = (names.empty() ? 0 : 1) + std::strlen(n);
        // Stopping while the total is still below the limit leaves room for the terminator, which
        // the copy at the end relies on when it moves size() + 1 bytes.
        if (names.size() + add >= limit) break;
        if (!names.empty()) names += ' ';
        names += n;
    }
    std::memcpy(buf, names.c_str(), names.size() + 1);
    return 0;
}

int macpermnamefcn(char* buf) {
    std::string name = gettok(prsestd);
    if (name.empty()) return error(198);
    if (name.size() > 32) name.resize(32);
    if (const int rc = macfcn_options(); rc != 0) return rc;
    const int len = findopta("length", 1, 32);
    if (const int rc = chkopt(); rc != 0) return rc;
    if (const int rc = chkrange("length()", len, 8, 32); rc != 0) return rc;
    // The name is cut to the requested length before chkname and before the search, so it is the
    // shortened name that is tested for being free.
    if (static_cast<int>(name.size()) > len) name.resize(static_cast<std::size_t>(len));
    if (const int rc = chkname(name.c_str(), 1); rc != 0) return rc;
    // A name is taken if a variable has it and, when variable abbreviation is on, also if strhit
    // matches it against a variable in the dataset.
    auto used = [](const std::string& n) {
        if (sysfindvar(n.c_str()) > 0) return true;
        if (datastate.talvo_varabbrev)
            for (std::int32_t v = 1; v <= dataset.nvar; ++v)
                if (strhit(n.c_str(), dataset.varlist[v - 1])) return true;
        return false;
    };
    if (!used(name)) {
        setresult(buf, name);
        return 0;
    }
    std::string base = name;
    // The base shrinks just enough for the suffix. With length 8 and abcdefgh taken, suffix 1 cuts
    // it to abcdefg and tries abcdefg1; at 10 it is cut again and abcdef10 is tried.
    for (int i = 1; i <= 99999; ++i) {
        const std::string suffix = std::to_string(i);
        if (base.size() + suffix.size() > static_cast<std::size_t>(len)) {
            // Guards the subtraction below. With a length of at least 8 and suffixes of at most
            // five digits it does not come into play.
            if (static_cast<int>(suffix.size()) >= len) return 110;
            base.resize(static_cast<std::size_t>(len) - suffix.size());
        }
        const std::string cand = base + suffix;
        if (!used(cand)) {
            setresult(buf, cand);
            return 0;
        }
    }
    // All 99999 suffixes were taken.
    return 110;
}

int macallfcn(char* buf) {
    std::string w = gettok(prsestd);
    int type = 0, subtype = -1;  // subtype -1 any, 0 numeric, 1 string scalars
    if (w == "globals") {
        type = kDmGlobalMacro;
    } else if (w == "scalars") {
        type = kDmScalar;
    } else if (w == "matrices") {
        // The numeric scalars and string scalars forms exist from version 8.2 on; under an earlier
        // version setting these words end in 198.
        type = kDmMatrix;
    } else if (verstate.vernum >= 820 && (w == "numeric" || w == "string")) {
        subtype = w == "string" ? 1 : 0;
        if (std::strcmp(gettok(prsestd), "scalars") != 0) return error(198);
        type = kDmScalar;
    } else {
        return error(198);
    }
    std::string pattern = "*";
    if (const char* t = gettok(prsestd); t[0] != '\0') {
        // The pattern must be quoted. The token keeps its opening quote as a marker, so the text
        // starts one character in; without a pattern the star matches every name.
        if (t[0] != '"') return error(198);
        pattern = t + 1;
        if (pattern.size() > 245) return error(198);
        if (!at_end()) return error(198);
    }
    std::string out;
    char name[kDmNameField];
    for (void* p = dmnext(nullptr, name, type, nullptr); p; p = dmnext(p, name, type, nullptr)) {
        if (breakpending()) break;
        // Both sides are yes or no answers: for string scalars a numeric node gives false against
        // true and is skipped. A subtype of -1 turns the filter off.
        if (subtype >= 0 && (dm_subtype(p) == kStringScalarSubtype) != (subtype == 1)) continue;
        const std::size_t n = std::strlen(name);
        if (!matchfcn(name, n, pattern.c_str(), pattern.size())) continue;
        const std::string add = (out.empty() ? "" : " ") + std::string(name);
        if (out.size() + add.size() >= buflen()) break;
        out += add;
    }
    setresult(buf, out);
    return 0;
}

int macfcn_options() {
    // Clears the options left from earlier parsing, so that with no comma the caller's findopt
    // calls see an empty list.
    optl.noptn = 0;
    const char* t = gettok(prsestd);
    if (t[0] == '\0') return 0;
    if (!tokis(t, ",")) return error(198);
    // Options may be forbidden by the command being parsed, so they are allowed just for proption.
    // The old permission returns before rc is passed on, whether or not the call succeeded.
    const parseperm keep = prsperm.opable;
    prsperm.opable = perm_allowed;
    const int rc = proption();
    prsperm.opable = keep;
    return rc;
}

// Reads local name or global name and gives the stored form, with an underscore before a local:
// local x gives _x.
int getmacroname(std::string& stored) {
    const char* t = gettok(prsestd);
    if (cmdcmp(t, "local", 1)) {
        stored = std::string("_") + gettok(prsestd);
    } else if (cmdcmp(t, "global", 1)) {
        stored = gettok(prsestd);
    } else {
        return error(198);
    }
    // A lone underscore is what local with no name after it produces, so it is refused along with
    // the empty name.
    if (stored.empty() || stored == "_") return error(198);
    return chkname(stored.c_str(), 1);
}

int getqstr(std::string& out) {
    const char* t = gettok(prsestd);
    if (t[0] != '"') return error(198);
    out = t + 1;
    return 0;
}

int read_quoted(bool open_ok, std::string* text) {
    // Works on the raw text at the token position and moves that position only on success, so
    // after an error the quoted text is still unread.
    char* p = peektok_chr();
    char* after = nullptr;
    if (*p == '"') {
        int unclosed = 0;
        after = psimplequotes(p, &unclosed);
        if (unclosed && !open_ok) return error(198);
        // A closed string ends one past its closing quote, so that quote is left off: for "ab"
        // after is p + 4 and the text is the two characters from p + 1. An unclosed one, allowed
        // by open_ok, has no closing quote to drop.
        text->assign(p + 1, unclosed ? after : after - 1);
    } else if (p[0] == '`' && p[1] == '"') {
        int depth = 0;
        after = pcompoundquotes(p, &depth);
        if (depth != 0) return error(198);
        // Nested compound quotes stay in the text; only the outer two-character pairs are left
        // off.
        text->assign(p + 2, after - 2);
    } else {
        return error(198);
    }
    settok(after);
    return 0;
}

int macexfcn(char* buf) {
    buf[0] = '\0';
    // The word is copied because handlers read further tokens, while the tests below still need
    // it. Tests run in order and the first match wins. The number is the shortest abbreviation: t
    // means type, and regex alone means regexmatch.
    const std::string w = gettok(prsestd);
    const char* t = w.c_str();
    if (cmdcmp(t, "type", 1)) return varattr(buf, 0);
    if (cmdcmp(t, "format", 1)) return varattr(buf, 1);
    if (cmdcmp(t, "value", 3)) return varattr(buf, 2);
    if (cmdcmp(t, "variable", 3)) return varattr(buf, 3);
    if (cmdcmp(t, "environment", 3)) return envfcn(buf);
    if (cmdcmp(t, "tempvar", 5)) return tempfcn(buf, false);
    if (cmdcmp(t, "tempfile", 5)) return tempfcn(buf, true);
    // The two numbers choose the axis, 0 for rows and 1 for columns, and the part: 1 for names, 0
    // for equations, 2 for full names.
    if (cmdcmp(t, "rownames", 4)) return matrownames(buf, buflen(), 0, 1);
    if (cmdcmp(t, "colnames", 4)) return matrownames(buf, buflen(), 1, 1);
    if (cmdcmp(t, "roweq", 4)) return matrownames(buf, buflen(), 0, 0);
    if (cmdcmp(t, "coleq", 4)) return matrownames(buf, buflen(), 1, 0);
    if (cmdcmp(t, "rowfullnames", 4)) return matrownames(buf, buflen(), 0, 2);
    if (cmdcmp(t, "colfullnames", 4)) return matrownames(buf, buflen(), 1, 2);
    if (cmdcmp(t, "sortedby", 4)) return sortedby(buf);
    const macext_hooks& h = macexthooks();
    // Functions answered through a hook report themselves as not available while the entry is
    // null.
    if (cmdcmp(t, "display", 2)) return h.displaycmd ? h.displaycmd(buf) : unfilled("display");
    if (cmdcmp(t, "word", 4)) return wordfcn(buf);
    if (cmdcmp(t, "char", 4)) return charfcn(buf);
    if (cmdcmp(t, "label", 3)) return labelfcn(buf);
    if (cmdcmp(t, "regexmatch", 5)) return regexfcn(buf, 0);
    if (cmdcmp(t, "regexreplace", 6)) return regexfcn(buf, 1);
    if (cmdcmp(t, "regexsubexp", 6)) return regexfcn(buf, 2);
    if (cmdcmp(t, "list", 4)) return maclistfcn(buf);
    if (cmdcmp(t, "set", 3)) return h.macsetfcn ? h.macsetfcn(buf, buflen()) : unfilled("set");
    if (cmdcmp(t, "log", 3)) return h.maclogfcn ? h.maclogfcn(buf, buflen()) : unfilled("log");
    if (cmdcmp(t, "subinstr", 8)) return macsubfcn(buf);
    if (cmdcmp(t, "sysdir", 6)) return macsysdirfcn(buf);
    // From here on words must match exactly, which lets the single letters r, e and s stand for
    // stored results without clashing with longer words.
    if (w == "piece") return macpiecefcn(buf);
    if (w == "data") return datalabelfcn(buf);
    if (w == "dir") return macdirfcn(buf);
    if (w == "adosubdir") return macadosubdirfcn(buf);
    if (w == "_length") return mac_lengthfcn(buf);
    if (w == "properties") return mac_propertiesfcn(buf);
    if (w == "pwd") return pwdfcn(buf);
    if (w == "dirsep") {
        setresult(buf, "/");
        return 0;
    }
    if (w == "tsnorm") return tsnormalizefcn(buf);
    if (w == "r" || w == "e" || w == "s") return retvalfcn(w[0], buf);
    if (w == "serset") return h.macserfcn ? h.macserfcn(buf) : unfilled("serset");
    if (w == "length") return maclengthfcn(buf, false);
    if (w == "permname") return macpermnamefcn(buf);
    if (w == "constraint") return macconstraintfcn(buf);
    if (w == "all") return macallfcn(buf);
    if (w == "copy") return maclengthfcn(buf, true);
    return notalow(t);
}

// Does not bind a command; it fills the hook through which macgen_u evaluates the ":" form. It has
// to run before the first such definition, since macgen_u calls the hook without testing it.
void register_builtins_macro_ext(builtin_binder&) { macrohooks().macexfcn = macexfcn; }

}  // namespace talvo
