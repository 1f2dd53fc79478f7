// Kova built-ins that work on directories: _mkdir, _chdir, pwd, direxists,
// _rmdir and dir. Creating, removing and changing answer a code (0, 693 or
// 170) instead of failing.
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/file_open.h"
#include "engine/kova/builtins/kova_bicheck.h"
#include "engine/lang/tokenizer.h"
#include "engine/kova/builtins/kova_fname.h"
#include "engine/lang/strmatch.h"
#include "engine/net/net_site.h"
#include "engine/net/pathjoin.h"
#include "engine/net/tv_dir.h"

namespace talvo {

using namespace kovabi;

namespace {

constexpr std::size_t kDirMax = 10000;  // names one dir() call gathers at most

// A flag argument: a matrix, real and 1x1; nonzero is true.
bool notflag(const mobjdf* m) { return notmat(m) || notrealarg(m) || not1x1(m); }

// Leading blanks skipped; the rest's length.
std::string skiplead(const std::string& p) {
    const std::size_t k = p.find_first_not_of(' ');
    // A path of nothing but blanks becomes empty.
    return k == std::string::npos ? std::string() : p.substr(k);
}
void trimtrail(std::string* p) {
    const std::size_t k = p->find_last_not_of(' ');
    p->resize(k == std::string::npos ? 0 : k + 1);
}

// The code of a directory operation, after the break check on success.
void dircode(int n, int code) {
    // A break that is pending after a successful operation ends the call without a result, though
    // the directory has already been changed. A failure code is returned without checking for a
    // break.
    if (code == 0 && brk()) return;
    resultdbl(n, code);
}

// The optional flag is validated before the path is read, so a bad flag stops the call before any
// directory is made.
void bi_mkdir(int n) {
    mvm.m_xeqerrid = "_mkdir()";
    const mobjdf* pub = n == 2 ? arg(n, 1) : nullptr;
    if (pub && notflag(pub)) return;
    std::string p;
    if (notpatharg(arg(n, 0), &p)) return;
    p = skiplead(p);
    // The length is measured after leading blanks are removed but before trailing ones are, so 490
    // characters followed by 10 blanks count as 500 and answer 693.
    if (p.size() > 498) return resultdbl(n, 693);
    trimtrail(&p);
    char buf[kNetPath];
    stccpy(buf, p.c_str(), sizeof buf);
    fixdirectoryorurl(buf);
    dircode(n, tv_mkdir(buf, pub && rel(pub, i64{0}) != 0.0) ? 693 : 0);
}

void bichdir(int n) {
    mvm.m_xeqerrid = "_chdir()";
    std::string p;
    if (notpatharg(arg(n, 0), &p)) return;
    p = skiplead(p);
    // A path that is too long gets the same 170 as a directory that cannot be entered, so the
    // caller cannot tell the two apart.
    if (p.size() > 498) return resultdbl(n, 170);
    trimtrail(&p);
    char buf[kFnameSize];
    stccpy(buf, p.c_str(), sizeof buf);
    dircode(n, m_chdir(buf) ? 170 : 0);
}

void bipwd(int n) {
    mvm.m_xeqerrid = "pwd()";
    char buf[500];
    tv_getcd(buf);
    if (brk()) return;
    // The answer is cut to at most 498 characters, the longest path that _chdir and _mkdir accept.
    buf[498] = '\0';
    resultstr(n, buf);
}

// A directory exists here if it can be opened, so one that is present but cannot be opened counts
// as absent.
bool m_direxists(const char* path) {
    tvdirdf d;
    if (tv_dir_open(&d, path) != 0) return false;
    tv_dir_close(&d);
    return true;
}

void bidirexists(int n) {
    mvm.m_xeqerrid = "direxists()";
    std::string p;
    if (notpatharg(arg(n, 0), &p)) return;
    const bool yes = m_direxists(p.c_str());
    // Only a no is held back for the break check, so that an interrupted call does not report a
    // directory as absent.
    if (!yes && brk()) return;
    resultdbl(n, yes ? 1.0 : 0.0);
}

void bi_rmdir(int n) {
    mvm.m_xeqerrid = "_rmdir()";
    std::string p;
    if (notpatharg(arg(n, 0), &p)) return;
    // Blanks are not stripped here, unlike in _mkdir and _chdir, so they count towards the limit.
    if (p.size() > 498) return resultdbl(n, 693);
    char buf[kFnameSize];
    stccpy(buf, p.c_str(), sizeof buf);
    m_fnamefix(buf, nullptr);
    dircode(n, tv_rmdir(buf) ? 693 : 0);
}

// The names of the listing, in the order the directory gives them.
bool bidir_u(const std::string& dirname, const std::string& type, std::string pattern, bool prefix,
             std::vector<std::string>* names) {
    // A name that is too long, an unknown type and a directory that cannot be opened all leave the
    // list empty without an error.
    if (dirname.size() >= 499) return true;
    int kind;
    if (type == "files")
        kind = kDirEntFile;
    else if (type == "dirs")
        kind = kDirEntDir;
    else if (type == "other")
        kind = kDirEntOther;
    else
        return true;
    const std::string dir = dirname.empty() ? std::string(".") : dirname;
    if (pattern.empty()) pattern.assign(1, '*');
    tvdirdf d;
    if (tv_dir_open(&d, dir.c_str()) != 0) return true;
    tv_dir_guard guard(d);
    tvdirent e;
    // The limit applies to names gathered, not entries read: entries that fail the pattern do not
    // use it up.
    while (names->size() < kDirMax && tv_dir_next(&d, kind, &e) == 0) {
        if (!matchfcn(e.name, std::strlen(e.name), pattern.c_str(), pattern.size())) continue;
        names->push_back(prefix ? pathjoined(dir.c_str(), e.name) : std::string(e.name));
    }
    return true;
}

void bidir(int n) {
    mvm.m_xeqerrid = "dir()";
    std::string dirname, type, pattern;
    if (notpatharg(arg(n, 0), &dirname) || notpatharg(arg(n, 1), &type) || notpatharg(arg(n, 2), &pattern)) return;
    const mobjdf* pf = n == 4 ? arg(n, 3) : nullptr;
    if (pf && notflag(pf)) return;
    std::vector<std::string> names;
    bidir_u(dirname, type, pattern, pf && rel(pf, i64{0}) != 0.0, &names);
    // With no match the result is a matrix of 0 rows and 1 column.
    mobjdf* r = m_mkmat(m_tname, kElString, static_cast<i32>(names.size()), 1);
    if (!r) return;
    for (std::size_t k = 0; k < names.size(); ++k)
        if (!names[k].empty() && selreplace(r, static_cast<i64>(k), names[k].data(), static_cast<i64>(names[k].size())))
            return void(mo_freemat(r));
    // A break discards the finished listing; the matrix is still owned here until result()
    // receives it, so it has to be freed.
    if (brk()) return void(mo_freemat(r));
    result(n, r);
}

}  // namespace

void kova_bi_dir_install() {
    cbilist[289] = bi_mkdir;
    cbilist[81] = bichdir;
    cbilist[82] = bipwd;
    cbilist[56] = bidirexists;
    cbilist[292] = bi_rmdir;
    cbilist[241] = bidir;
}

}  // namespace talvo
