// Stored programs: the program record (type 7 of the named-object store),
// reading a definition line by line, the program command and its
// subcommands define, list, dir and drop, the lookups by name and owner, and
// removal of a program with everything it owns.
#include "engine/core/programs.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/autoload.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/fileexists.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/file_open.h"
#include "engine/kova/compiler/kova_object.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/scratch_pool.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

pgmdefdf pgmdef;

namespace {

// The default plug-in loader: the file is looked for as the interface would,
// but no shared object can be opened.
int plugingen_unavailable(const char* name, int /*rclass*/, const char* file) {
    std::string fn = file ? file : std::string(name) + ".plugin";
    if (fn.size() >= sizeof usingfile.filesp) return fierr(601, fn.c_str());
    if (fn[0] == '/') {
        if (!realfileexists(fn.c_str())) return fierr(601, fn.c_str());
    } else if (!srchplugin(fn.c_str(), nullptr)) {
        char path[kAdoPathBuf];
        if (!srchado(fn.c_str(), nullptr, 1, path, sizeof path)) return fierr(601, fn.c_str());
    }
    outlev_keeper keep;
    outlevs.c_outlev = 3;
    spout21("Could not load plugin: ");
    spout21(fn.c_str());
    newline();
    return 9999;
}

constexpr std::size_t kHeader = sizeof(pgmdf);

std::int32_t offset_at(const void* pgm, int k) {
    std::int32_t v;
    std::memcpy(&v, static_cast<const char*>(pgm) + kHeader + 4 * static_cast<std::size_t>(k), sizeof v);
    return v;
}

const char* owner_of(const dmnodedf* n) {
    const void* p = n + 1;
    return n->type == kDmPlugin ? static_cast<const plugindf*>(p)->owner : pgmhdr(p)->owner;
}

bool kind_has(int kind, int type) {
    if (kind == 0) kind = kFindBoth;
    return (type == kDmProgram && (kind & kFindPrograms)) || (type == kDmPlugin && (kind & kFindPlugins));
}

// The program (or plug-in) of that name whose owner is exactly owner.
void* find_exact(const char* name, const char* owner, int kind) {
    if (!name) return nullptr;
    for (dmnodedf* n = dmchains.dm_hname[dmhash(name)]; n; n = n->hnext)
        if (kind_has(kind, n->type) && std::strcmp(n->name, name) == 0 &&
            std::strcmp(owner_of(n), owner) == 0)
            return n + 1;
    return nullptr;
}

// Every program, newest first.
std::vector<void*> all_programs() {
    std::vector<void*> out;
    for (void* p = dmnext(nullptr, nullptr, kDmProgram, nullptr); p; p = dmnext(p, nullptr, kDmProgram, nullptr))
        out.push_back(p);
    return out;
}

bool break_flag() { return breakflags.stopflag.load(std::memory_order_relaxed) != 0; }

// ----------------------------------------------------------------- defining

// The line in console as stored: indentation byte, text with runs of blanks
// outside double quotes reduced to one and a trailing blank removed.
std::string store_form(const char* line) {
    int indent = 0;
    while (*line == ' ') {
        ++indent;
        ++line;
    }
    std::string out(1, static_cast<char>(indent > 255 ? 255 : indent));
    bool inquote = false;
    bool blank_before = false;  // the last character kept is a blank outside quotes
    for (; *line; ++line) {
        const char c = *line;
        if (c == ' ' && !inquote) {
            if (blank_before) continue;
            out += c;
            blank_before = true;
            continue;
        }
        if (c == '"') inquote = !inquote;
        out += c;
        blank_before = false;
    }
    if (blank_before) out.pop_back();
    return out;
}

// Adds one line to the braces count of brace mode: braces outside double
// quotes and compound quotes.
void count_braces(const char* line, int& depth) {
    bool inquote = false;
    int compound = 0;
    for (const char* p = line; *p; ++p) {
        if (compound == 0 && !inquote && p[0] == '`' && p[1] == '"') {
            ++compound;
            ++p;
        } else if (compound > 0) {
            if (p[0] == '`' && p[1] == '"') {
                ++compound;
                ++p;
            } else if (p[0] == '"' && p[1] == '\'') {
                --compound;
                ++p;
            }
        } else if (*p == '"') {
            inquote = !inquote;
        } else if (!inquote) {
            if (*p == '{') ++depth;
            else if (*p == '}') --depth;
        }
    }
}

// The definition being read: line records in a scratch buffer.
struct pgmtext {
    char* buf = nullptr;
    std::size_t used = 0;
    std::vector<std::int32_t> starts;
    int maxlines = kPgmMaxLines;

    // 0, or 1000 when the line does not fit or there are too many lines.
    int add(const char* line) {
        if (static_cast<int>(starts.size()) >= maxlines) return error(1000);
        const std::string rec = store_form(line);
        const std::size_t n = rec.size() + 1;
        if (rec.size() - 1 >= static_cast<std::size_t>(curcmd.conslen > 0 ? curcmd.conslen : 1) || n > kPgmTextMax - used)
            return error(1000);
        std::memcpy(buf + used, rec.c_str(), n);
        starts.push_back(static_cast<std::int32_t>(used));
        used += n;
        return 0;
    }
};

// Shows the number of the next line as the prompt.
void line_prompt(int next) {
    if (outlevs.s_outlev >= 3) return;
    outlev_keeper keep;
    outlevs.c_outlev = 1;
    char num[16];
    std::snprintf(num, sizeof num, "%3d", next);
    spout21(num);
}

// Next definition line into console: 0, 1 (break) or 612 (no more input).
int next_line(int number) {
    line_prompt(number);
    if (getreq(1, 0) != 0) return break_flag() ? 1 : error(612);
    return 0;
}

// True when the first token of console is exactly "end".
bool is_end_line() {
    tokpos_guard keep;
    settok(curcmd.console);
    return std::strcmp(gettok(prsestd), "end") == 0;
}

// Reads lines up to "end" and throws them away.
int discard_definition() {
    for (int k = 1;; ++k) {
        if (const int rc = next_line(k); rc != 0) return rc;
        if (is_end_line()) return 0;
    }
}

std::string version_text() {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", verstate.vernum / 100.0);
    return buf;
}

// Parses the argument of byable(): 1 onecall, 2 recall[, header], 3 recall,
// noheader; -1 when written wrongly.
int byable_kind(const char* arg) {
    std::string a(arg);
    auto word = [&](std::size_t& pos) {
        while (pos < a.size() && a[pos] == ' ') ++pos;
        const std::size_t s = pos;
        while (pos < a.size() && a[pos] != ' ' && a[pos] != ',') ++pos;
        return a.substr(s, pos - s);
    };
    std::size_t pos = 0;
    const std::string first = word(pos);
    while (pos < a.size() && a[pos] == ' ') ++pos;
    if (cmdcmp(first.c_str(), "onecall", 1)) return pos == a.size() ? 1 : -1;
    if (!cmdcmp(first.c_str(), "recall", 1)) return -1;
    if (pos == a.size()) return 2;
    if (a[pos] != ',') return -1;
    ++pos;
    const std::string second = word(pos);
    while (pos < a.size() && a[pos] == ' ') ++pos;
    if (pos != a.size()) return -1;
    if (cmdcmp(second.c_str(), "header", 3)) return 2;
    if (cmdcmp(second.c_str(), "noheader", 1)) return 3;
    return -1;
}

int incorrectly(const char* option) {
    spoutat(3, "option ", option, "() incorrectly specified\n");
    return 198;
}

// Reads and checks the properties argument into out (80 bytes).
int read_properties(char* out) {
    char arg[512];
    findargasis("properties", 4, arg, sizeof arg);
    if (optl.lastio == 0) return 0;
    const char* p = arg;
    while (*p == ' ') ++p;
    if (std::strlen(p) > 79) return incorrectly("properties");
    std::string words(p);
    std::size_t pos = 0;
    while (pos < words.size()) {
        while (pos < words.size() && words[pos] == ' ') ++pos;
        const std::size_t s = pos;
        while (pos < words.size() && words[pos] != ' ') ++pos;
        if (pos > s) {
            if (const int rc = chkname(words.substr(s, pos - s).c_str(), 1); rc != 0) return rc;
        }
    }
    stccpy(out, p, 80);
    return 0;
}

// Restores the class context changed for a class.name definition.
class clsctx_guard {
public:
    clsctx_guard() : reading_(pgmdef.reading_cls_pgm) { std::memcpy(cls_, pgmrun.sys_pgmclass, sizeof cls_); }
    ~clsctx_guard() {
        pgmdef.reading_cls_pgm = reading_;
        std::memcpy(pgmrun.sys_pgmclass, cls_, sizeof cls_);
    }
    clsctx_guard(const clsctx_guard&) = delete;
    clsctx_guard& operator=(const clsctx_guard&) = delete;

private:
    unsigned char reading_;
    char cls_[33];
};

int pgmgen() {
    clsctx_guard ctx;
    // Leading dots mark a member program of the class being read.
    bool member = false;
    {
        char* p = peektok_chr();
        while (*p == '.') {
            member = true;
            ++p;
        }
        if (member) settok(p);
    }
    const bool class_context = pgmdef.reading_cls_pgm && pgmrun.sys_pgmclass[0] != '\0';
    char name[33];
    {
        const char* t = gettok(class_context ? prsestd : prsestdot);
        if (std::strlen(t) > 32) return chkname(t, 1);
        stccpy(name, t, sizeof name);
    }
    // "new" is a reserved member name, but a class defines its constructor
    // as the member program of that name.
    const bool constructor = pgmdef.reading_cls_pgm && std::strcmp(name, "new") == 0;
    int rc = (member || pgmdef.reading_cls_pgm) && !constructor ? cls_chkname(1, name, 1) : chkname(name, 1);
    if (rc != 0) return rc;
    if (!pgmdef.reading_cls_pgm && gettok_next_char() == '.') {
        // class.name: a member program of that class.
        gettok(prsestdot);
        if ((rc = cls_chkreserved(0, name, 1)) != 0) return rc;
        const char* t = gettok(prsestdot);
        if ((rc = cls_chkname(1, t, 1)) != 0) return rc;
        stccpy(pgmrun.sys_pgmclass, name, sizeof pgmrun.sys_pgmclass);
        stccpy(name, t, sizeof name);
        pgmdef.reading_cls_pgm = 1;
    }

    if ((rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                     .uable = perm_notallowed, .opable = perm_allowed})) != 0) return rc;

    const char* owner = std::strcmp(pgmrun.sys_pgmclass, name) == 0 ? "" : pgmrun.sys_pgmclass;
    if (findopt("plugin", 4, 0) == 1) {
        char file[500];
        const bool given = findusg(5, file, 0) != 0;
        const int rclass = findopt("rclass", 1, 0) == 1 ? 1 : 0;
        if ((rc = chkopt()) != 0) return rc;
        if (find_exact(name, owner, kFindBoth)) return error2(3, name);
        const plugingen_fn gen = pgmdef.plugingen_hook ? pgmdef.plugingen_hook : plugingen_unavailable;
        return gen(name, rclass, given ? file : nullptr);
    }

    int rclass = kPgmNclass;
    if (findopt("rclass", 1, -1) == 1) rclass = kPgmRclass;
    else if (findopt("eclass", 1, -1) == 1) rclass = kPgmEclass;
    else if (findopt("sclass", 1, -1) == 1) rclass = kPgmSclass;
    else if (findopt("return", 1, -1) == 1) rclass = kPgmRclass;
    else findopt("nclass", 1, -1);

    int byablek = 0;
    {
        char arg[512];
        findargasis("byable", 2, arg, sizeof arg);
        if (optl.lastio != 0) {
            byablek = byable_kind(arg);
            if (byablek < 0) return incorrectly("byable");
        }
    }
    const int sortpreserve = findopt("sortpreserve", 4, 0) == 1 ? 1 : 0;
    char props[80] = "";
    if ((rc = read_properties(props)) != 0) return rc;
    bool hasprops = props[0] != '\0';
    if ((rc = chkopt()) != 0) return rc;

    if (void* old = find_exact(name, owner, kFindBoth)) {
        if (dm_type(old) == kDmProgram && pgmdef.reading_cls_pgm && pgmhdr(old)->clspgm) return discard_definition();
        return error2(3, name);
    }
    return pgmdefine(name, rclass, byablek, sortpreserve, hasprops ? props : nullptr, nullptr);
}

// --------------------------------------------------------------- listing

// A checked name of list or drop: the owner ("" for a plain name) and name.
struct listname {
    std::string owner;
    std::string name;
    std::string full;
};

// Reads the names after list or drop. all: "_all" alone was given.
// plugins: plug-ins count as programs. 0 or a return code.
int chklist(std::vector<listname>& names, bool& all, bool plugins) {
    all = false;
    for (;;) {
        const char* t = gettok(prsestd);
        if (!*t) break;
        if (std::strcmp(t, "_all") == 0 && names.empty()) {
            const char* more = gettok(prsestd);
            if (*more) return notalow(more);
            all = true;
            return 0;
        }
        listname ln;
        ln.full = t;
        const std::size_t dot = ln.full.find('.');
        if (dot == std::string::npos) {
            ln.name = ln.full;
        } else {
            ln.owner = ln.full.substr(0, dot);
            ln.name = ln.full.substr(dot + 1);
        }
        const int kind = plugins ? kFindBoth : kFindPrograms;
        if (ln.name.size() > 32 || !find_exact(ln.name.c_str(), ln.owner.c_str(), kind))
            return error2(5, ln.full.c_str());
        names.push_back(std::move(ln));
    }
    return 0;
}

// Lists one program; the break flag.
int list_one(void* p) {
    const pgmdf* h = pgmhdr(p);
    char full[80];
    pgmfullname(p, full);
    {
        outlev_keeper keep;
        outlevs.c_outlev = 1;
        if (newline()) return 1;
        spout21(full);
        static const char* const suffix[] = {"", ", rclass", ", sclass", ", eclass"};
        if (h->rclass < 4) spout21(suffix[h->rclass]);
        spout21(":");
        if (newline()) return 1;
    }
    outlev_keeper keep;
    outlevs.c_outlev = 0;
    const int n = pgm_nlines(p);
    for (int i = 0; i < n; ++i) {
        int len = 0;
        const char* line = pgm_line(p, i, &len);
        char num[16];
        std::snprintf(num, sizeof num, "%3d. ", i + 1);
        std::string text = num;
        text.append(static_cast<unsigned char>(line[0]), ' ');
        text.append(line + 1);
        text += '\n';
        if (spout21(text.c_str()) || break_flag()) return 1;
    }
    return 0;
}

// The main program then its subprograms and class members; the break flag.
int list_with_owned(const char* name) {
    if (void* m = find_exact(name, "", kFindPrograms))
        if (list_one(m)) return 1;
    for (void* p : all_programs())
        if (std::strcmp(pgmhdr(p)->owner, name) == 0 && list_one(p)) return 1;
    return 0;
}

int pgmlist() {
    std::vector<listname> names;
    bool all = false;
    if (const int rc = chklist(names, all, false); rc != 0) return rc;
    if (names.empty()) {
        for (void* p : all_programs()) {
            const pgmdf* h = pgmhdr(p);
            int rc = 0;
            if (h->owner[0] == '\0') rc = list_with_owned(dm_name(p));
            else if (h->clspgm || !find_exact(h->owner, "", kFindPrograms)) rc = list_one(p);
            if (rc) return 1;
        }
        return 0;
    }
    for (const auto& ln : names) {
        int rc = 0;
        if (!ln.owner.empty()) rc = list_one(find_exact(ln.name.c_str(), ln.owner.c_str(), kFindPrograms));
        else rc = list_with_owned(ln.name.c_str());
        if (rc) return 1;
    }
    return 0;
}

int pgmdir() {
    if (const char* t = gettok(prsestd); *t) return notalow(t);
    outlev_keeper keep;
    outlevs.c_outlev = 0;
    std::uint64_t total = 0;
    char buf[700];
    for (void* p : all_programs()) {
        const pgmdf* h = pgmhdr(p);
        const char* kind = h->ldtime == 0 ? "" : (h->clspgm ? "class" : "ado");
        const std::uint64_t size = dm_used(p);
        total += size;
        char full[80];
        pgmfullname(p, full);
        std::snprintf(buf, sizeof buf, "%5s %8d  %s\n", kind, static_cast<int>(size), full);
        if (spout21(buf)) return 1;
        if (h->owner[0] != '\0') continue;
        // Kova functions compiled inside this program's ado-file.
        for (void* f = dmfind(dm_name(p), kDmKovaFunction, nullptr); f; f = dmnamenext(f, kDmKovaFunction)) {
            const auto* fo = static_cast<const mobjdf*>(f);
            if (!fo->adoflag) continue;
            total += fo->size;
            std::snprintf(buf, sizeof buf, "%5s %8d  %s.%s()\n", "kova", static_cast<int>(fo->size), dm_name(p),
                          fo->name);
            if (spout21(buf)) return 1;
        }
    }
    if (total > 0) {
        spouttml("      {hline 8}\n");
        std::snprintf(buf, sizeof buf, "      %8d\n", static_cast<int>(total));
        if (spout21(buf)) return 1;
    }
    bool first = true;
    for (void* p = dmnext(nullptr, nullptr, kDmPlugin, nullptr); p; p = dmnext(p, nullptr, kDmPlugin, nullptr)) {
        if (first && newline()) return 1;
        first = false;
        char full[80];
        pgmfullname(p, full);
        const plugindf* pl = static_cast<const plugindf*>(p);
        if (outdiag.talvo_debug)
            std::snprintf(buf, sizeof buf, "%-17s     %lx %s\n", full,
                          static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(pl->library)), pl->file);
        else
            std::snprintf(buf, sizeof buf, "%-17s     |%s|\n", full, pl->file);
        if (spout21(buf)) return 1;
    }
    return 0;
}

// ---------------------------------------------------------------- dropping

int pgmdrop() {
    {
        tokpos_guard back;
        if (std::strcmp(gettok(prsestd), "_allado") == 0) {
            back.dismiss();
            if (const char* t = gettok(prsestd); *t) return notalow(t);
            discardal();
            return 0;
        }
    }
    std::vector<listname> names;
    bool all = false;
    if (const int rc = chklist(names, all, true); rc != 0) return rc;
    if (!all && names.empty()) return required("name or _all");
    for (const auto& ln : names)
        if (!ln.owner.empty()) {
            outlev_keeper keep;
            outlevs.c_outlev = 3;
            spout21("subprograms not allowed:  ");
            spout21(ln.full.c_str());
            newline();
            return 198;
        }
    if (all) {
        for (bool again = true; again;) {
            again = false;
            // A drop frees the node and its subprograms: the walk starts
            // again instead of stepping on from a freed node.
            for (int type : {kDmProgram, kDmPlugin}) {
                for (void* p = dmnext(nullptr, nullptr, type, nullptr); p; p = dmnext(p, nullptr, type, nullptr)) {
                    if (owner_of(dmnode(p))[0] != '\0') continue;
                    const std::string nm = dm_name(p);
                    if (pgmkill(nm.c_str())) {
                        again = true;
                        break;
                    }
                }
                if (again) break;
            }
        }
        return 0;
    }
    for (const auto& ln : names) pgmkill(ln.name.c_str());
    return 0;
}

}  // namespace

int pgm_nlines(void* pgm) { return pgm ? dm_length(pgm) : 0; }

const char* pgm_line(void* pgm, int i, int* len) {
    if (!pgm || i < 0 || i >= dm_length(pgm)) {
        *len = 0;
        return "";
    }
    const std::int32_t s = offset_at(pgm, i);
    const std::int32_t e = offset_at(pgm, i + 1);
    *len = e - s - 1;
    return static_cast<const char*>(pgm) + s;
}

void* pgmfind(const char* name, const char* owner, int kind) {
    if (!name) return nullptr;
    if (!owner) owner = "";
    void* unowned = nullptr;
    for (dmnodedf* n = dmchains.dm_hname[dmhash(name)]; n; n = n->hnext) {
        if (!kind_has(kind, n->type) || std::strcmp(n->name, name) != 0) continue;
        const char* o = owner_of(n);
        if (std::strcmp(o, owner) == 0) return n + 1;
        if (o[0] == '\0') unowned = n + 1;
    }
    return unowned;
}

void* cls_pgmfind(const char* name, const char* cls, int* found) {
    void* p = std::strcmp(name, cls) == 0 ? find_exact(name, "", kFindPrograms)
                                          : find_exact(name, cls, kFindPrograms);
    if (found) *found = p ? 1 : (find_exact(cls, "", kFindPrograms) ? 1 : 0);
    return p;
}

int byability(const char* name) {
    void* p = pgmfind(name, pgmrun.sys_pgmclass, kFindPrograms);
    return p ? pgmhdr(p)->byable : 9;
}

void pgmfullname(const void* pgm, char* buf) {
    const dmnodedf* n = dmnode(const_cast<void*>(pgm));
    const char* o = owner_of(n);
    if (o[0]) std::snprintf(buf, 67, "%s.%s", o, n->name);
    else std::snprintf(buf, 67, "%s", n->name);
}

int pgmdefine(const char* name, int rclass, int byable, int sortpreserve, const char* props,
              const char* text) {
    charmark mark;
    pgmtext def;
    def.buf = allocchar(kPgmTextMax);
    if (!def.buf) return 9710;
    const bool cls = pgmdef.reading_cls_pgm != 0;
    if (cls) {
        const std::string v = std::string(8, ' ') + "version " + version_text();
        if (const int rc = def.add(v.c_str()); rc != 0) return rc;
    }
    if (text) {
        // Brace mode: from the text given up to the balancing close brace.
        int depth = 0;
        if (const int rc = def.add(text); rc != 0) return rc;
        count_braces(text, depth);
        while (depth > 0) {
            if (const int rc = next_line(static_cast<int>(def.starts.size()) + 1); rc != 0) return rc;
            if (is_end_line()) return 1;
            if (const int rc = def.add(curcmd.console); rc != 0) return rc;
            count_braces(curcmd.console, depth);
        }
    } else {
        for (;;) {
            if (const int rc = next_line(static_cast<int>(def.starts.size()) + 1); rc != 0) return rc;
            if (is_end_line()) break;
            if (const int rc = def.add(curcmd.console); rc != 0) return rc;
        }
    }
    const int n = static_cast<int>(def.starts.size());
    if (n == 0 || (cls && n == 1)) return 0;

    const std::size_t table = 4 * (static_cast<std::size_t>(n) + 1);
    void* p = dmadd(name, kDmProgram, n, kHeader + table + def.used);
    if (!p) return 950;
    pgmdf h{};
    h.ldtime = pgmdef.sysldtime;
    h.lastuse = cmdloop.sysclock;
    h.sortpreserve = sortpreserve ? 1 : 0;
    h.clspgm = cls ? 1 : 0;
    h.rclass = static_cast<std::uint8_t>(rclass);
    h.byable = static_cast<std::uint8_t>(byable);
    h.version = verstate.vernum;
    if (std::strcmp(pgmrun.sys_pgmclass, name) != 0) stccpy(h.owner, pgmrun.sys_pgmclass, sizeof h.owner);
    if (props) {
        while (*props == ' ') ++props;
        stccpy(h.props, props, sizeof h.props);
    }
    std::memcpy(p, &h, sizeof h);
    char* base = static_cast<char*>(p);
    const auto textstart = static_cast<std::int32_t>(kHeader + table);
    for (int k = 0; k <= n; ++k) {
        const std::int32_t off = textstart + (k < n ? def.starts[static_cast<std::size_t>(k)]
                                                     : static_cast<std::int32_t>(def.used));
        std::memcpy(base + kHeader + 4 * static_cast<std::size_t>(k), &off, sizeof off);
    }
    std::memcpy(base + textstart, def.buf, def.used);
    return 0;
}

int pgmkill(const char* name) {
    void* self = find_exact(name, "", kFindBoth);
    if (!self) return 0;
    const bool program = dm_type(self) == kDmProgram;
    if (program) {
        const pgmdf* h = pgmhdr(self);
        if (h->inuse) return 0;
        if (h->clspgm)
            for (void* p : all_programs())
                if (pgmhdr(p)->inuse && std::strcmp(pgmhdr(p)->owner, name) == 0) return 0;
    }
    const std::string keep = name;  // name may live in a node removed below
    for (int type : {kDmProgram, kDmPlugin}) {
        void* p = dmnext(nullptr, nullptr, type, nullptr);
        while (p) {
            void* next = dmnext(p, nullptr, type, nullptr);
            if (p != self && std::strcmp(owner_of(dmnode(p)), keep.c_str()) == 0) {
                if (type == kDmPlugin && pgmdef.plugin_unload_hook) pgmdef.plugin_unload_hook(static_cast<plugindf*>(p)->library);
                dmrm(p);
            }
            p = next;
        }
    }
    if (!program && pgmdef.plugin_unload_hook) pgmdef.plugin_unload_hook(static_cast<plugindf*>(self)->library);
    // Kova functions private to this ado-file go with it.
    for (void* f = dmfind(keep.c_str(), kDmKovaFunction, nullptr); f;) {
        void* next = dmnamenext(f, kDmKovaFunction);
        if (static_cast<mobjdf*>(f)->adoflag) mo_freefcn_forado(static_cast<mobjdf*>(f));
        f = next;
    }
    dmrm(self);
    return 1;
}

void discardal() {
    for (bool again = true; again;) {
        again = false;
        for (void* p : all_programs()) {
            const pgmdf* h = pgmhdr(p);
            if (h->ldtime == 0 || h->clspgm || h->inuse) continue;
            if (h->owner[0] == '\0') {
                const std::string nm = dm_name(p);
                if (pgmkill(nm.c_str())) again = true;
            } else if (!find_exact(h->owner, "", kFindBoth)) {
                // A subprogram whose file never defined its main program.
                dmrm(p);
                again = true;
            }
            if (again) break;
        }
    }
}

int pgm() {
    if (bystate.byvar) return error(190);
    const char* t = gettok(prsestd);
    if (cmdcmp(t, "dir", 2)) return pgmdir();
    if (cmdcmp(t, "list", 1)) return pgmlist();
    if (cmdcmp(t, "drop", 4)) return pgmdrop();
    if (!cmdcmp(t, "define", 2)) ungettok();
    return pgmgen();
}

int clspgmdir() {
    char cls[33];
    stccpy(cls, gettok(prsestd), sizeof cls);
    std::string names;
    for (void* p : all_programs()) {
        const pgmdf* h = pgmhdr(p);
        if (!h->clspgm || std::strcmp(h->owner, cls) != 0) continue;
        std::string w = std::string(names.empty() ? "." : " .") + dm_name(p);
        if (static_cast<int>(names.size() + w.size()) >= curcmd.macrolen) break;
        names += w;
    }
    retval_erase("names");
    return retval_set_local("names", names.c_str());
}

void register_builtins_programs(builtin_binder& b) { b.bind("pgm", pgm); }

}  // namespace talvo
