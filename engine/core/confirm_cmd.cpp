// The confirm command and its checks: existence, names, matrices, scalars,
// variables (new, string, numeric or of a storage type), numbers and
// integers, files (existing or new) and display formats.
#include "engine/core/confirm.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/fileexists.h"
#include "engine/core/base/timers.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/file_open.h"
#include "engine/lang/findvar.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {
namespace {

// Turns a typed claim into a return code. confirm() reads one word, treats it as the name of a
// check or else as a qualifier for the check named next, and hands over to one of the conf
// functions, which read the remaining tokens themselves. All of them share the tokenizer's
// position, so the order of the gettok calls is the grammar. A check that holds ends in
// breakcode(); one that fails returns its own code, mostly after a message from saybad or a
// relative.
constexpr delimset kBlank(" ");
// The comma is a delimiter here so that a variable list can stop where the options begin.
constexpr delimset kBlankComma(" ,");

int brk() { return breakcode(); }

// w is an abbreviation of full at least min characters long.
bool abbrev(const char* w, const char* full, std::size_t min) {
    return std::strlen(w) >= min && strhit(w, full);
}

// "'<token>' found where <thing> expected" at the error level.
int saybad(const char* thing, int rc, const char* found = tokstate.token) {
    outlevs.c_outlev = 3;
    // The quoted token is cut at 39 characters, and the whole line is bounded by the size of the
    // shared buffer.
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "'%.39s' found where %s expected\n", found, thing);
    spout21o();
    return rc;
}

int saybadty(const char* type, const char* found) {
    return saybad((std::string(type) + " variable").c_str(), 7, found);
}

int saybadfmt(const char* kind) {
    std::string what = kind;
    // The blank is added only after a kind, so "date" gives "date format" and an empty kind gives
    // plain "format".
    if (!what.empty()) what += ' ';
    return saybad((what + "format").c_str(), 7);
}

// "nothing found where <thing> expected"; 6.
int nothing_found(const char* thing) {
    return error2s(thing, "nothing found where %s expected\n", 6);
}

int confname() {
    int rc = 0;
    bool any = false;
    for (const char* w = gettok(kBlank); w[0] != '\0'; w = gettok(kBlank)) {
        any = true;
        // A bad name does not end the loop; the remaining words are still checked and the 7 is
        // kept for the end.
        if (chkname(w, 1) != 0 || chkreskeywrds(w) != 0) rc = 7;
    }
    if (!any) return nothing_found("name");
    return rc != 0 ? rc : brk();
}

// A matrix or scalar reference: a plain name, or r(name), e(name) or
// return(name). The family (0 plain, 'r', 'e', 'R' for return) and the name
// inside; false when the word is not of that form.
bool parse_ref(const std::string& w, char* family, std::string* name) {
    const auto open = w.find('(');
    if (open == std::string::npos) {
        *family = 0;
        *name = w;
        return chkname(w.c_str(), 0) == 0;
    }
    const std::string fam = w.substr(0, open);
    if (fam == "r") *family = 'r';
    else if (fam == "e") *family = 'e';
    else if (fam == "return") *family = 'R';
    else return false;
    // The shortest form let through is "r()": open is 1 and the size 3. Anything shorter would
    // make the unsigned length below wrap around. For "r(table)" that length is 8 - 1 - 2 = 5.
    if (w.size() < open + 2 || w.back() != ')') return false;
    *name = w.substr(open + 1, w.size() - open - 2);
    // The family and name are already set when this fails, so a caller must test the result before
    // using them.
    return chkname(name->c_str(), 0) == 0;
}

// The store type of a matrix (scalar when scalar) of a family.
int family_type(char family, bool scalar) {
    const int lev = pgmrun.talvo_level;
    // Clamps the program level to 0 through kDmLevels - 1 before it selects a pending-results
    // type; a level of -1 counts as 0.
    const int level = lev < 0 ? 0 : (lev >= kDmLevels ? kDmLevels - 1 : lev);
    switch (family) {
    case 'r': return scalar ? kDmRScalar : kDmRMatrix;
    case 'e': return scalar ? kDmEScalar : kDmEMatrix;
    case 'R': return scalar ? dm_pend_scalar_type(level) : dm_pend_matrix_type(level);
    default: return scalar ? kDmScalar : kDmMatrix;
    }
}

// Each word a matrix reference (scalar false) or a scalar reference that
// exists: a word not of the form is an invalid name for a matrix; either
// error stops at the first such word.
int confstored(bool scalar) {
    bool any = false;
    for (const char* w = gettok(kBlank); w[0] != '\0'; w = gettok(kBlank)) {
        any = true;
        const std::string word = w;
        char family = 0;
        std::string name;
        const bool ref = parse_ref(word, &family, &name);
        if (!ref && !scalar) return badname(word.c_str());
        // The order matters: the name and family are looked up only after parse_ref accepted the
        // word. A malformed scalar word therefore ends as "not found" with 111, while a malformed
        // matrix word was already refused above.
        if (!ref || dmfind0(name.c_str(), family_type(family, scalar)) == nullptr) {
            return scalar ? error2s(word.c_str(), "scalar %s not found\n", 111) : matnotfound(word.c_str());
        }
    }
    if (!any) return nothing_found(scalar ? "scalar name" : "matrix name");
    return brk();
}

int confmatrix() { return confstored(false); }

int confscalar() { return confstored(true); }

// Storage type named by a qualifier (byte ... double, str1 ... str244); 0 none.
int typeof_qualifier(const std::string& q) {
    if (q == "byte") return kTypeByte;
    if (q == "int") return kTypeInt;
    if (q == "long") return kTypeLong;
    if (q == "float") return kTypeFloat;
    if (q == "double") return kTypeDouble;
    if (q.size() > 3 && q.compare(0, 3, "str") == 0) {
        int w = 0;
        for (std::size_t i = 3; i < q.size(); ++i) {
            // Testing w before each further digit keeps it at 2449 or less, so a long run of
            // digits cannot overflow. "str99999" reaches 999 and is refused at the fourth digit;
            // "str2440" leaves the loop as 2440 and fails the range test below.
            if (q[i] < '0' || q[i] > '9' || w > 244) return 0;
            w = w * 10 + (q[i] - '0');
        }
        // The width itself is the type code of a string, which is why confvar can compare it
        // directly with the dataset's type list.
        if (w >= 1 && w <= 244) return w;
    }
    return 0;
}

int confvar(const std::string& q) {
    enum { plain, isnew, isstr, isnum, istype } kind = plain;
    int type = 0;
    if (q.empty()) kind = plain;
    else if (q == "new") kind = isnew;
    else if (abbrev(q.c_str(), "string", 3)) kind = isstr;
    else if (q == "numeric") kind = isnum;
    else if ((type = typeof_qualifier(q)) != 0) kind = istype;
    else return error(198);

    bool exact = false;
    // The options are read before the names because exact decides how the very first name is
    // looked up. The tokenizer's position is saved, the line parsed, and the position restored so
    // that the loop starts at the first name.
    if (kind != isnew) {
        tokposdf start;
        stattok(&start);
        if (int rc = parse({.vable = perm_allowed, .opable = perm_allowed}); rc != 0) return rc;
        exact = findopt("exact", 2, 0) == 1;
        if (int rc = chkopt(); rc != 0) return rc;
        resettok(&start);
    }
    // Abbreviations are refused either by the exact option or by the global setting being off.
    const bool noab = exact || datastate.talvo_varabbrev == 0;

    const char* w = gettok(kBlankComma);
    if (w[0] == '\0' || w[0] == ',') return saybad("varname", 7);
    std::vector<std::string> seen;
    for (; w[0] != '\0' && w[0] != ','; w = gettok(kBlankComma)) {
        const std::string name = w;
        if (kind == isnew) {
            const int v = talvo_findvar(name.c_str(), 0, noab ? 1 : 0);
            // A negative result carries the return code with its sign turned; the same holds for
            // the lookup of existing variables below.
            if (v < 0) return -v;
            // Nothing is created here, so the dataset cannot reveal a name given twice. The list
            // of earlier names does: "x x" stops with 110 at the second x.
            for (const auto& s : seen) {
                if (s == name) {
                    return error2s(name.c_str(), "new variable %s mentioned more than once\n", 110);
                }
            }
            seen.push_back(name);
            continue;
        }
        const int v = talvo_findvar(name.c_str(), 1, noab ? 1 : 0);
        if (v < 0) return -v;
        // Variable numbers start at 1 and the type list at 0. Codes 1 to 244 are strings of that
        // width.
        const int t = dataset.typlist[v - 1];
        const bool isstring = t >= 1 && t <= 244;
        if (kind == isstr && !isstring) return saybadty("string", name.c_str());
        if (kind == isnum && isstring) return saybadty("numeric", name.c_str());
        // The match is exact, so a str10 variable does not pass as str8.
        if (kind == istype && t != type) {
            return saybadty(exvtype(static_cast<unsigned char>(type)), name.c_str());
        }
    }
    return brk();
}

int confnum(const std::string& q) {
    bool integer = false;
    if (q == "integer") integer = true;
    else if (!q.empty()) return error(198);
    const char* what = integer ? "integer" : "number";
    const char* t = gettok(prsenum);
    if (t[0] == '\0') return saybad(what, 7);
    if (integer) {
        if (chkifint(t) != 0) return saybad("integer", 7);
    } else {
        double d = 0;
        // Only the success of the conversion counts; the value in d is dropped.
        if (cnvstoz(t, &d, 0) != 0) return saybad("number", 7);
    }
    if (gettok(prsenum)[0] != '\0') return saybad("nothing", 7);
    return brk();
}

int conffile(const std::string& q) {
    bool isnewfile = false;
    if (q == "new") isnewfile = true;
    else if (!q.empty()) return error(198);
    char name[500];
    if (gettokfn(name) != 0) return saybad("filename", 7);
    if (name[0] != '~') dfltprfx(name, sizeof name);
    std::string path;
    cleanfn(name, path);
    // Extra words are refused before the disk is touched, so a mistyped line leaves no probe file
    // behind.
    if (gettok(prsestd)[0] != '\0') return saybad("nothing", 7);

    if (realfileexists(path.c_str())) return isnewfile ? fierr(602, path.c_str()) : brk();
    if (!isnewfile) return fierr(601, path.c_str());
    // The probe is created exclusively, so a file that appeared since the
    // check is never truncated; and the name is removed only while it still
    // is the very file this probe made (same device and inode).
    errno = 0;
    const int fd = tv_create_excl(path.c_str(), kOpenQuiet);
    // With errno cleared beforehand, EEXIST can only come from this attempt. It means that the
    // file appeared after the check above and gives 602; any other failure gives 603.
    if (fd < 0) return fierr(errno == EEXIST ? 602 : 603, path.c_str());
    struct stat mine {};
    struct stat now {};
    if (::fstat(fd, &mine) == 0 && ::lstat(path.c_str(), &now) == 0 && mine.st_dev == now.st_dev &&
        mine.st_ino == now.st_ino)
        ::unlink(path.c_str());
    // Closing comes last because the open descriptor keeps the inode in use, so its number cannot
    // pass to another file during the comparison.
    tv_close(fd);
    return brk();
}

// "%", an optional "-", then one of the letters.
bool fmt_begins(const char* f, const char* letters) {
    if (f[0] != '%') return false;
    const char c = f[1] == '-' ? f[2] : f[1];
    // The test for the end of the text is needed because strchr also finds the terminating zero,
    // and a bare "%" would otherwise match.
    return c != '\0' && std::strchr(letters, c) != nullptr;
}

int conffmt(const std::string& q) {
    const char* kind;
    if (q.empty()) kind = "";
    else if (q == "numeric") kind = "numeric";
    else if (abbrev(q.c_str(), "string", 3)) kind = "string";
    else if (q == "date") kind = "date";
    else if (q == "ts") kind = "ts";
    else return error(198);

    const char* t = gettok(kBlank);
    if (t[0] == '\0') {
        std::string what = kind;
        if (!what.empty()) what += ' ';
        return saybad((what + "format").c_str(), 7);
    }
    const std::string f = t;
    // A format starting with "%~" raises the chkfmt code by ten, from 3 to 13 or from 2 to 12. The
    // numeric, date and ts kinds get no such allowance.
    const bool centred = f.compare(0, 2, "%~") == 0;
    bool ok;
    if (kind[0] == '\0') ok = chkfmt(f.c_str(), centred ? 13 : 3) == 0;
    else if (std::strcmp(kind, "numeric") == 0) ok = chkfmt(f.c_str(), 1) == 0;
    else if (std::strcmp(kind, "string") == 0) ok = chkfmt(f.c_str(), centred ? 12 : 2) == 0;
    else if (std::strcmp(kind, "date") == 0) ok = fmt_begins(f.c_str(), "dt") && chkfmt(f.c_str(), 1) == 0;
    else ok = fmt_begins(f.c_str(), "t") && chkfmt(f.c_str(), 1) == 0;
    if (!ok) return saybadfmt(kind);
    if (gettok(kBlank)[0] != '\0') return saybad("nothing", 7);
    return brk();
}

}  // namespace

int confirm() {
    if (bystate.byvar != 0) return error(190);
    const std::string w = gettok(prsestd);
    const char* c = w.c_str();
    if (abbrev(c, "existence", 1)) {
        if (gettok(prsestd)[0] == '\0') return saybad("something", 6);
        return brk();
    }
    // "names" needs four letters, so a lone "n" passes on to "number", which accepts one.
    if (abbrev(c, "names", 4)) return confname();
    if (abbrev(c, "matrix", 3)) return confmatrix();
    if (abbrev(c, "scalar", 3)) return confscalar();
    if (abbrev(c, "variable", 1)) return confvar("");
    if (abbrev(c, "number", 1)) return confnum("");
    if (abbrev(c, "file", 1)) return conffile("");
    if (abbrev(c, "format", 2)) return conffmt("");

    if (w.empty()) return error(198);
    // The longest qualifiers, "numeric" and "integer", have seven letters, so the cut at nine
    // spares them.
    const std::string q = w.substr(0, 9);
    const std::string k = gettok(prsestd);
    const char* kc = k.c_str();
    // Only these four checks take a qualifier, and each refuses the ones it does not know: "new
    // number" reaches confnum and ends with 198.
    if (abbrev(kc, "variable", 1)) return confvar(q);
    if (abbrev(kc, "number", 1)) return confnum(q);
    if (abbrev(kc, "file", 1)) return conffile(q);
    if (abbrev(kc, "format", 2)) return conffmt(q);
    return error(198);
}

void register_builtins_confirm(builtin_binder& b) { b.bind("confirm", confirm); }

}  // namespace talvo
