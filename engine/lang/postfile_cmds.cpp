// Post files: postfile, post, postclose and postutil, and the shutdown that
// closes them all. Each open post file is a named object of type 18 under
// its handle; observations are held in its buffer and appended to the
// dataset file a block at a time, after which the file is again complete.
#include "engine/lang/postfile_cmds.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/exit_signals.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/core/levels.h"
#include "engine/data/file_open.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_eval.h"
#include "engine/files/dta_header.h"
#include "engine/files/dta_io.h"
#include "engine/files/replace_file.h"
#include "engine/lang/findvar.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/using_push.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

constexpr int kMaxWidth = 32766;
constexpr int kMaxBlocking = 32000;

// The fixed head of a post file's payload; the variable tables and the
// buffer follow it.
struct posthead {
    std::int32_t nvars;
    std::int32_t blocking;
    std::int32_t width;
    std::int32_t nbuf;
    char filename[500];
    // With replace: the temporary file written in place of filename, which
    // it replaces when the post file is closed; empty otherwise.
    char tmpname[1100];
    // The file tmpname replaces: filename, or the file a link there names.
    char target[1100];
    // 1 when filename is a pipe or a device: tmpname is then a private
    // temporary file, copied into it when the post file is closed.
    std::int32_t streamed;
};

struct postview {
    posthead* h;
    std::int16_t* offsets;
    unsigned char* types;
    char* names;  // nvars x 33
    unsigned char* buffer;
};

std::size_t payload_size(int nvars, int blocking, int width) {
    return sizeof(posthead) + static_cast<std::size_t>(nvars) * (2 + 1 + kVarNameSize) +
           static_cast<std::size_t>(blocking) * static_cast<std::size_t>(width);
}

postview view_of(void* payload) {
    postview v{};
    v.h = static_cast<posthead*>(payload);
    auto* p = static_cast<unsigned char*>(payload) + sizeof(posthead);
    const auto n = static_cast<std::size_t>(v.h->nvars);
    v.offsets = reinterpret_cast<std::int16_t*>(p);
    p += 2 * n;
    v.types = p;
    p += n;
    v.names = reinterpret_cast<char*>(p);
    p += n * kVarNameSize;
    v.buffer = p;
    return v;
}

std::string format_of(unsigned char t) {
    if (isstrtype(t)) return "%" + std::to_string(std::max<int>(t, 9)) + "s";
    switch (t) {
    case kTypeByte:
    case kTypeInt: return "%8.0g";
    case kTypeLong: return "%12.0g";
    case kTypeFloat: return "%9.0g";
    default: return "%10.0g";
    }
}

// The file the posts go to: the temporary file when one replaces the
// named file, else the named file.
const char* writename(const posthead* h) { return h->tmpname[0] != '\0' ? h->tmpname : h->filename; }

// A pipe or a device (a link may lead to one) cannot be rewritten as the
// posts arrive; *device tells whether the name is a device's.
bool streamed_target(const char* name, bool* device) {
    std::string fn;
    *device = cleanfn(name, fn);
    if (*device) return true;
    struct stat st {};
    return replaced_name(fn) && ::stat(fn.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

// Copies the finished private file of a streamed post file into its pipe
// or device through the replacing writer, then removes it: 0, or the code
// after its message (603 for a pipe no one reads, 693 for a failed write).
int stream_out(posthead* h) {
    const int in = ::open(h->tmpname, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    int rc = 0;
    if (in < 0) {
        rc = fierr(603, h->tmpname);
    } else {
        replacefile out;
        if (const int fd = out.open(h->filename, 0u); fd < 0) {
            rc = -fd;
        } else {
            std::vector<unsigned char> buf(1 << 16);
            for (;;) {
                const std::int32_t n = talvo_read(in, buf.data(), static_cast<std::int64_t>(buf.size()));
                if (n < 0) out.setfailed();
                if (n <= 0 || !out.write(buf.data(), static_cast<std::size_t>(n))) break;
            }
            rc = out.commit(false, 693);
        }
        ::close(in);
    }
    replace_finish(-1, h->tmpname, h->filename, false);
    h->tmpname[0] = '\0';
    return rc;
}

// Reports a failed write: the file written is deleted (a file it was to
// replace stays) and 699 given with the name.
int write_error(int fd, posthead* h) {
    if (fd >= 0) tv_close(fd);
    if (h->tmpname[0] != '\0') {
        replace_finish(-1, h->tmpname, h->filename, false);
        h->tmpname[0] = '\0';
    } else {
        ::unlink(h->filename);
    }
    return fierr(699, h->filename);
}

// The declared variables: names with their storage types.
struct newvar {
    std::string name;
    unsigned char type;  // 0 until the default type is known
};

// A name the dataset file may not hold (a reserved word, a str# word) would
// leave a file that cannot be read back: refused as generate refuses it.
int chknewname(const char* name) {
    if (const int rc = chkname(name, 1); rc != 0) return rc;
    if (const int rc = chkvarword(name); rc != 0) return rc;
    return varname_ok(name) ? 0 : error2(2, name);
}

// Reads the new variable list up to a parser keyword or "[" and leaves the
// position of that keyword in keypos. 0 or a reported code.
int getvars(std::vector<newvar>& vars, char** keypos) {
    for (;;) {
        char* before = wheretok();
        const char* t = gettok(prsestd);
        if (iskeyorb(t)) {
            *keypos = before;
            break;
        }
        std::string word = t;
        if (const unsigned char ty = cvtype(word.c_str()); ty != 0) {
            const char* n = gettok(prsestd);
            if (std::strcmp(n, "(") == 0) {
                for (;;) {
                    const char* m = gettok(prsestd);
                    if (std::strcmp(m, ")") == 0) break;
                    if (m[0] == '\0') return error(198);
                    if (std::strcmp(m, "_all") == 0) return notalow("_all");
                    if (const int rc = chknewname(m); rc != 0) return rc;
                    vars.push_back({m, ty});
                }
                continue;
            }
            if (iskeyorb(n)) return error(198);
            if (std::strcmp(n, "_all") == 0) return notalow("_all");
            if (const int rc = chknewname(n); rc != 0) return rc;
            vars.push_back({n, ty});
            continue;
        }
        if (word == "_all") return notalow("_all");
        if (const int rc = chknewname(word.c_str()); rc != 0) return rc;
        vars.push_back({word, 0});
    }
    if (vars.empty()) return error(198);
    if (static_cast<std::int32_t>(vars.size()) >= memlimits.maxmaxvar) return error(103);
    return 0;
}

// Writes the file's header and descriptive tables with no observations.
int postfile_3(const postview& v, bool replace) {
    wrinit();
    const char* name = v.h->filename;
    v.h->tmpname[0] = '\0';
    v.h->streamed = 0;
    int fd;
    bool device = false;
    const bool streamed = streamed_target(name, &device);
    if (replace)
        if (const int rc = replace_check(name, true, 0); rc != 0) return rc;
    if (streamed && (replace || device)) {
        // A name of its own kind: the temporary files of a program's level
        // are removed when the level ends, and a post file may outlive it.
        char tmp[kTmpfnSize];
        std::random_device rd;
        fd = -1;
        for (int tries = 0; tries < 100 && fd < 0; ++tries) {
            gettmpfn(tmp, 'P', static_cast<std::int32_t>(rd() % static_cast<unsigned>(maxtmpf)));
            fd = open_guarded_tmp(tmp, 0600);
            if (fd < 0 && errno != EEXIST) break;
        }
        if (fd < 0) return fierr(603, name);
        stccpy(v.h->tmpname, tmp, sizeof v.h->tmpname);
        v.h->streamed = 1;
    } else if (replace) {
        replacefile rf;
        fd = rf.open(name, 0u);
        if (fd < 0) return -fd;
        if (rf.tmpname().size() < sizeof v.h->tmpname && rf.target().size() < sizeof v.h->target) {
            stccpy(v.h->tmpname, rf.tmpname().c_str(), sizeof v.h->tmpname);
            stccpy(v.h->target, rf.target().c_str(), sizeof v.h->target);
            rf.release();
        } else {
            return fierr(603, name);
        }
    } else {
        fd = tv_open(name, kOpenWrite);
        if (fd < 0) return -fd;
    }
    const int n = v.h->nvars;
    dtahdrdf hdr;
    hdr.ds_format = 114;
    hdr.nvar = static_cast<std::uint16_t>(n);
    hdr.nobs = 0;
    std::vector<char> names(static_cast<std::size_t>(n) * kVarNameSize, 0);
    std::memcpy(names.data(), v.names, names.size());
    std::vector<char> sortlist(static_cast<std::size_t>(n + 1) * 2, 0);
    std::vector<char> formats(static_cast<std::size_t>(n) * kFmtSize, 0);
    for (int i = 0; i < n; ++i) {
        const std::string f = format_of(v.types[i]);
        std::memcpy(&formats[static_cast<std::size_t>(i) * kFmtSize], f.c_str(), f.size());
    }
    std::vector<char> lblnames(static_cast<std::size_t>(n) * kVarNameSize, 0);
    std::vector<char> varlabels(static_cast<std::size_t>(n) * kDataLabelSize, 0);
    const char expansion[5] = {};
    if (wrhdr(fd, hdr, 0) || wr(fd, v.types, n) ||
        wr(fd, names.data(), static_cast<long>(names.size())) ||
        wr(fd, sortlist.data(), static_cast<long>(sortlist.size())) ||
        wr(fd, formats.data(), static_cast<long>(formats.size())) ||
        wr(fd, lblnames.data(), static_cast<long>(lblnames.size())) ||
        wr(fd, varlabels.data(), static_cast<long>(varlabels.size())) ||
        wr(fd, expansion, sizeof expansion))
        return write_error(fd, v.h);
    tv_close(fd);
    return 0;
}

// Reads the handle and finds its post file; reports 190 under by and 111
// for an unknown handle.
int get_handle_and_find(void** payload, std::string& handle) {
    ifin.nobs1 = ifin.nobss1 = 1;
    ifin.nobs2 = ifin.nobss2 = dataset.nobs;
    if (bystate.byvar != 0) return error(190);
    handle = gettok(prsestd);
    if (const int rc = chkname(handle.c_str(), 1); rc != 0) return rc;
    *payload = dmfind0(handle.c_str(), kDmPostfile);
    if (*payload == nullptr) return errtext("post " + handle + " not found\n", 111);
    return 0;
}

// Fills field i of the record at rec from a number or a text.
void store_z(const postview& v, unsigned char* rec, int i, double x) {
    encode_cell(v.types[i], rec + v.offsets[i], x);
}

void store_s(const postview& v, unsigned char* rec, int i, const char* s) {
    const std::size_t w = v.types[i];
    unsigned char* p = rec + v.offsets[i];
    std::memset(p, 0, w);
    std::memcpy(p, s, std::min(w, std::strlen(s)));
}

int post_remove(void* payload, int rc) {
    const int frc = post_finish(payload);
    dmrm(payload);
    return rc != 0 ? rc : frc;
}

// A plain unsigned decimal number ("12", "3.5", ".25") needs no program: it
// is converted as the compiler converts a numeric literal, which is all that
// compiling and evaluating it would do.
bool plain_number(const std::string& text, double* x) {
    const std::size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos) return false;
    const std::size_t e = text.find_last_not_of(' ') + 1;
    if (e - b > 24) return false;
    bool digit = false;
    int dots = 0;
    for (std::size_t i = b; i < e; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.')
            ++dots;
        else
            return false;
    }
    if (!digit || dots > 1) return false;
    if (dots == 0 && e - b <= 15) {
        // Up to 15 digits every partial value is below 2^53: exact, as the
        // general conversion gives it.
        double v = 0;
        for (std::size_t i = b; i < e; ++i) v = v * 10 + (text[i] - '0');
        *x = v;
        return true;
    }
    return cnvstoz(text.substr(b, e - b).c_str(), x, 0) == 0;
}

std::string exprword(int n) { return n == 1 ? "expression" : "expressions"; }

// Copies the parenthesised text at the tokenizer position (the "(" already
// read) and moves past its closing parenthesis. false when not closed.
bool take_bracketed(std::string& inner) {
    char* open = lwheretok();
    int unclosed = 0;
    char* after = pbrackets(open, &unclosed);
    if (unclosed) return false;
    inner.assign(open + 1, after - 1);
    settok(after);
    return true;
}

int postfile() {
    std::string handle = gettok(prsestd);
    if (const int rc = chkname(handle.c_str(), 1); rc != 0) return rc;

    std::vector<newvar> vars;
    char* keypos = nullptr;
    if (const int rc = getvars(vars, &keypos); rc != 0) return rc;
    settok(keypos);
    if (const int rc = parse_using_only(perm_required); rc != 0) return rc;
    const bool replace = findopt("replace", 7, 0) == 1;
    const unsigned char dflt = findopt("double", 1, 0) == 1 ? kTypeDouble : kTypeFloat;
    for (auto& v : vars)
        if (v.type == 0) v.type = dflt;
    const int every = findopta("every", 1, -1);
    if (const int rc = chkopt(); rc != 0) return rc;
    if (every == 0) return errtext("every(0) invalid; must be greater than 0\n", 198);
    dflttype("dta");

    for (std::size_t i = 0; i < vars.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (vars[i].name == vars[j].name)
                return errtext("postfile: variable " + vars[i].name + " already exists\n", 110);
    long width = 0;
    for (const auto& v : vars) width += bytlenc(v.type);
    if (width > kMaxWidth) return errtext("postfile " + handle + " too wide\n", 902);
    if (dmfind0(handle.c_str(), kDmPostfile) != nullptr)
        return errtext("postfile " + handle + " already exists\n", 110);

    long blocking = every == -1 ? static_cast<long>(memlimits.maxmaxvar) * 16 / std::max(width, 1L) : every;
    blocking = std::clamp(blocking, 1L, static_cast<long>(kMaxBlocking));
    const int n = static_cast<int>(vars.size());
    void* payload = dmadd(handle.c_str(), kDmPostfile, 0,
                          payload_size(n, static_cast<int>(blocking), static_cast<int>(width)));
    if (payload == nullptr) return error(950);
    auto* h = static_cast<posthead*>(payload);
    h->nvars = n;
    h->blocking = static_cast<std::int32_t>(blocking);
    h->width = static_cast<std::int32_t>(width);
    h->nbuf = 0;
    stccpy(h->filename, usingfile.filesp, sizeof h->filename);
    const postview v = view_of(payload);
    std::memset(v.names, 0, static_cast<std::size_t>(n) * kVarNameSize);
    int off = 0;
    for (int i = 0; i < n; ++i) {
        v.offsets[i] = static_cast<std::int16_t>(off);
        v.types[i] = vars[i].type;
        stccpy(v.names + i * kVarNameSize, vars[i].name.c_str(), kVarNameSize);
        off += bytlenc(vars[i].type);
    }
    if (const int rc = postfile_3(v, replace); rc != 0) {
        dmrm(payload);
        return rc;
    }
    return 0;
}

int post() {
    void* payload = nullptr;
    std::string handle;
    if (const int rc = get_handle_and_find(&payload, handle); rc != 0) return rc;
    const postview v = view_of(payload);
    const int n = v.h->nvars;
    unsigned char* rec = v.buffer + static_cast<std::size_t>(v.h->nbuf) * v.h->width;
    initialize_compexp_xeq();
    // One program for every expression of the post; compiling sets it up.
    const auto pgm = std::make_unique_for_overwrite<exppgmdf>();
    const char* t = gettok(prsestd);
    int i = 0;
    for (; t[0] != '\0'; ++i) {
        if (i >= n) {
            char msg[128];
            std::snprintf(msg, sizeof msg, "post:  %d %s expected and more than %d found\n", n,
                          exprword(n).c_str(), n);
            return post_remove(payload, errtext(msg, 198));
        }
        std::string text;
        if (std::strcmp(t, "(") == 0) {
            if (!take_bracketed(text)) return post_remove(payload, error(198));
        } else if (verstate.vernum >= 700) {
            return post_remove(
                payload, errtext("post command requires expressions be bound in parenthesis\n", 198));
        } else {
            // Before version 7: an optional "=" and a bare expression up to a blank.
            if (std::strcmp(t, "=") == 0) t = gettok(prsestd);
            char* b = lwheretok();
            char* e = b;
            while (*e != '\0' && *e != ' ') ++e;
            text.assign(b, e);
            settok(e);
        }
        const bool isstr = isstrtype(v.types[i]);
        if (double x; !isstr && plain_number(text, &x)) {
            store_z(v, rec, i, x);
            t = gettok(prsestd);
            continue;
        }
        int rc;
        {
            tokhold_guard keep;
            std::vector<char> buf(text.begin(), text.end());
            buf.push_back('\0');
            settok(buf.data());
            rc = compexp(pgm.get(), isstr ? 1 : 0, 0, 0);
            if (rc == 0 && peektok_chr()[0] != '\0') rc = error(198);
        }
        if (rc != 0) {
            const std::string name(v.names + i * kVarNameSize);
            errtext("post:  above message corresponds to expression " + std::to_string(i + 1) +
                        ", variable " + name + "\n",
                    rc);
            return post_remove(payload, rc);
        }
        if (isstr) {
            char sbuf[strslot_size];
            sxeq(pgm.get(), 1, sbuf);
            store_s(v, rec, i, sbuf);
        } else {
            store_z(v, rec, i, xeq(pgm.get(), 1));
        }
        t = gettok(prsestd);
    }
    if (i < n) {
        char msg[128];
        std::snprintf(msg, sizeof msg, "post:  %d %s expected and only %d found\n", n,
                      exprword(n).c_str(), i);
        return post_remove(payload, errtext(msg, 198));
    }
    if (++v.h->nbuf >= v.h->blocking) {
        if (const int rc = flushbuf(payload); rc != 0) {
            // A break drops the post file: a file it was to replace stays.
            if (v.h->tmpname[0] != '\0') replace_finish(-1, v.h->tmpname, v.h->filename, false);
            dmrm(payload);
            return rc;
        }
    }
    return breakcode();
}

int postclos() {
    void* payload = nullptr;
    std::string handle;
    if (const int rc = get_handle_and_find(&payload, handle); rc != 0) return rc;
    if (gettok(prsestd)[0] != '\0') return error(198);
    return post_remove(payload, 0);
}

int postutil_dir() {
    if (gettok(prsestd)[0] != '\0') return error(198);
    const outlev_keeper keep;
    outlevs.c_outlev = 1;
    for (dmnodedf* nd = dmchains.dm_dtyp[kDmPostfile]; nd != nullptr; nd = nd->tnext) {
        if (breakpending()) return breakcode();
        spout21(nd->name);
        spout21("\n");
    }
    return 0;
}

int postutil_des() {
    const std::string handle = gettok(prsestd);
    if (const int rc = chkname(handle.c_str(), 1); rc != 0) return rc;
    if (gettok(prsestd)[0] != '\0') return error(198);
    void* payload = dmfind0(handle.c_str(), kDmPostfile);
    if (payload == nullptr) return errtext("post " + handle + " not found\n", 111);
    const postview v = view_of(payload);
    const outlev_keeper keep;
    outlevs.c_outlev = 1;
    char line[700];
    spout21("\n");
    spout21((handle + ":\n").c_str());
    std::snprintf(line, sizeof line, "    %s\n", v.h->filename);
    spout21(line);
    std::snprintf(line, sizeof line, "    %d variable%s\n", v.h->nvars, v.h->nvars == 1 ? "" : "s");
    spout21(line);
    std::snprintf(line, sizeof line, "    blocking_factor = %d  width=%d  buffer=%d\n", v.h->blocking,
                  v.h->width, v.h->blocking * v.h->width);
    spout21(line);
    return 0;
}

int postutil() {
    const std::string w = gettok(prsestd);
    if (w == "clear") {
        if (gettok(prsestd)[0] != '\0') return error(198);
        post_shutdown();
        return 0;
    }
    if (w == "dir") return postutil_dir();
    if (!w.empty() && w.size() <= 8 && std::string("describe").compare(0, w.size(), w) == 0)
        return postutil_des();
    return error(198);
}

}  // namespace

int flushbuf(void* payload) {
    const postview v = view_of(payload);
    if (v.h->nbuf == 0) return 0;
    const char* name = writename(v.h);
    wrinit();
    const int fd = tv_mustreopen(name, 1);
    if (fd < 0) return write_error(-1, v.h);
    dtahdrdf hdr;
    if (const int rc = rdhdr(fd, hdr, name); rc != 0) return rc;
    // Records first (the descriptor appends), then the header that counts
    // them, so that a failure never leaves a header claiming missing records.
    if (wr(fd, v.buffer, static_cast<long>(v.h->nbuf) * v.h->width)) return write_error(fd, v.h);
    hdr.nobs += v.h->nbuf;
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_APPEND) < 0 || ::lseek(fd, 0, SEEK_SET) != 0 ||
        wrhdr(fd, hdr, 0))
        return write_error(fd, v.h);
    tv_close(fd);
    v.h->nbuf = 0;
    return breakcode();
}

int post_finish(void* payload) {
    const postview v = view_of(payload);
    const int rc = flushbuf(payload);
    if (v.h->tmpname[0] == '\0') return rc;
    // The records are all in the temporary file: it takes the named file's
    // place once it is safely on disk.
    const bool ok = rc == 0 || rc == 1;
    if (v.h->streamed) {
        if (!ok) {
            replace_finish(-1, v.h->tmpname, v.h->filename, false);
            v.h->tmpname[0] = '\0';
            return rc;
        }
        const int src = stream_out(v.h);
        return rc != 0 ? rc : src;
    }
    const int fd = ok ? ::open(v.h->tmpname, O_WRONLY | O_CLOEXEC | O_NOFOLLOW) : -1;
    const int frc = replace_finish(fd, v.h->tmpname, v.h->target, ok && fd >= 0, false, 699);
    v.h->tmpname[0] = '\0';
    return rc != 0 ? rc : frc;
}

void post_shutdown() {
    while (void* payload = dmnext(nullptr, nullptr, kDmPostfile, nullptr)) {
        post_finish(payload);
        dmrm(payload);
    }
}

void register_builtins_postfile(builtin_binder& b) {
    levelhooks().post_shutdown = post_shutdown;
    b.bind("postfile", postfile);
    b.bind("post", post);
    b.bind("postclos", postclos);
    b.bind("postutil", postutil);
}

}  // namespace talvo
