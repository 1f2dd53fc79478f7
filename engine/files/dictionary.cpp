// Dictionaries of text data: the byte source, the record reader, the
// dictionary compiler of infile, and the observation loader shared with
// infix.
#include "engine/files/dictionary.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/vallab.h"
#include "engine/core/base/workdir.h"
#include "engine/data/data_area.h"
#include "engine/data/dataset.h"
#include "engine/data/drop_keep.h"
#include "engine/data/file_open.h"
#include "engine/data/labels/vallab_varlist.h"
#include "engine/data/mkfltno.h"
#include "engine/expr/expr_eval.h"
#include "engine/files/dict_lexer.h"
#include "engine/files/dta_io.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/varlist.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

// ------------------------------------------------------------ byte source

int textsource::open(const char* name, bool quiet) {
    // Closing first lets one textsource serve two files in turn: infile3_u opens the dictionary
    // here and may later open a data file in its place.
    close();
    const int fd = tv_open(name, quiet ? kOpenQuiet : 0u);
    // tv_open gives a negative number on failure, so the caller gets the positive code, and 0
    // stays free for success.
    if (fd < 0) return -fd;
    fd_ = fd;
    name_ = name;
    buf_.resize(1 << 19);
    pos_ = len_ = 0;
    eof_ = failed_ = false;
    return 0;
}

void textsource::close() {
    if (fd_ >= 0) tv_close(fd_);
    // name_ and failed_ are left as they are, so a message after closing can still name the file.
    // With eof_ set, get() on a closed source returns kEof.
    fd_ = -1;
    pos_ = len_ = 0;
    eof_ = true;
}

int textsource::refill() {
    if (fd_ < 0 || eof_) return kEof;
    // A pending break ends the input (an endless one too); the readers
    // report the break.
    if (breakpending()) return kEof;
    const std::int32_t got = talvo_read(fd_, buf_.data(), static_cast<std::int64_t>(buf_.size()));
    if (got <= 0) {
        // A read error looks like an end of input to get(), so failed_ is the one way for callers
        // to tell the two apart.
        if (got < 0) failed_ = true;
        eof_ = true;
        pos_ = len_ = 0;
        return kEof;
    }
    len_ = static_cast<std::size_t>(got);
    // The first byte of the block is handed out here, so pos_ starts at 1. That also lets unget()
    // step back to it across a block boundary.
    pos_ = 1;
    return buf_[0];
}

// ------------------------------------------------------------ records

int fbufdf::getrec(std::int32_t lrecl) {
    rec.clear();
    int c = src.get();
    // An empty line is still a record: its first byte is the line end, so the loop below is
    // skipped and 0 is returned with rec empty. Only an end of input before the first byte gives
    // 1.
    if (c == textsource::kEof) return 1;
    // Fixed-length records ignore line ends and do not count them. With lrecl 5, "ab\ncdefg"
    // yields "abcde" and then "fg"; a short remainder at the end is still a record, but one
    // holding nothing but line ends is not.
    if (lrecl > 0) {
        while (c != textsource::kEof) {
            if (c != '\n' && c != '\r') {
                rec += static_cast<char>(c);
                if (static_cast<std::int32_t>(rec.size()) == lrecl) break;
            }
            c = src.get();
        }
        return rec.empty() ? 1 : 0;
    }
    // A last line without a line end is a record too.
    while (c != textsource::kEof && c != '\n') {
        if (c == '\r') {
            // A carriage return ends the line alone or before a line feed. The byte after it is
            // put back unless it is that line feed, otherwise the next record would lose its first
            // byte.
            const int d = src.get();
            if (d != '\n') src.unget(d);
            break;
        }
        if (c == '\t') {
            // Blanks are added up to the next multiple of 8: with 3 characters in rec a tab adds
            // 5, with 8 it adds 8. Column positions in the dictionary therefore refer to the
            // expanded line.
            rec.append(8 - rec.size() % 8, ' ');
        } else {
            rec += static_cast<char>(c);
        }
        if (rec.size() > kRecMax) {
            // Skip the rest of the line.
            while (c != textsource::kEof && c != '\n') c = src.get();
            return 611;
        }
        c = src.get();
    }
    return 0;
}

std::string withsuffix(const std::string& name, const char* suffix) {
    // A dot counts as a suffix only after the last slash: "a.b/c" becomes "a.b/c.raw", while
    // "a/c.txt" and "c." are returned unchanged.
    const auto slash = name.rfind('/');
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return name;
    return name + "." + suffix;
}

// ------------------------------------------------------------ compiling

namespace {

// A directive's argument: "(" # ")" or none (1). 0, or 614 after notalow.
int garg(dictlexer& lx, int lo, int hi, int* out) {
    dicttok t = lx.next();
    if (t.kind != dicttok::punct || t.text != "(") {
        // The token was not an argument, so it goes back for lclparse to read as the next item;
        // "_skip" without parentheses thus means 1.
        lx.pushback(t);
        *out = 1;
        return 0;
    }
    t = lx.next();
    int v = 0;
    // The lo and hi limits come from the directive, and *out is written only after the closing
    // parenthesis is seen, so a failing call leaves it untouched.
    if (t.kind != dicttok::word || chkifint(t.text.c_str()) != 0 || cnvstoi(t.text.c_str(), &v) != 0 || v < lo ||
        v > hi) {
        notalow(t.text.c_str());
        return 614;
    }
    t = lx.next();
    if (t.kind != dicttok::punct || t.text != ")") return 614;
    *out = v;
    return 0;
}

// An input format after "%": 0 or 120.
int parsefmt(const std::string& f, bool isstring, sreaditem& it) {
    // For "9.2f" the letter is f, the width 9 and the implied decimals 2. A bare "f" leaves the
    // width at 0, which process takes as a free field.
    if (f.empty()) return 120;
    const char letter = f.back();
    if (letter == 'e' || letter == 'f' || letter == 'g') it.fmt = 'f';
    else if (letter == 's' || letter == 'S') it.fmt = letter;
    else return 120;
    (void)isstring;
    const std::string body = f.substr(0, f.size() - 1);
    const auto dot = body.find('.');
    const std::string w = body.substr(0, dot);
    const std::string d = dot == std::string::npos ? "" : body.substr(dot + 1);
    auto digits = [](const std::string& s) { return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }); };
    // At most six digits are let through to std::stoi below, so the conversion cannot overflow an
    // int.
    if (!digits(w) || !digits(d) || w.size() > 6 || d.size() > 6) return 120;
    it.width = w.empty() ? 0 : std::stoi(w);
    if (dot != std::string::npos && it.fmt != 'f') return 120;
    it.dec = d.empty() ? 0 : std::stoi(d);
    if (it.fmt == 'f' && !w.empty() && (it.width < 1 || it.width > 30)) return 120;
    if (it.fmt != 'f' && !w.empty() && (it.width < 1 || it.width > 244)) return 120;
    // Implied decimals need a width and must leave room for one more character: "5.4f" is
    // accepted, "5.5f" and ".2f" are not.
    if (it.fmt == 'f' && it.dec > 0 && (w.empty() || it.dec > it.width - 1)) return 120;
    return 0;
}

// The caller has already read t, the first token of the field. The order is an optional type, the
// name, then optionally ":" with a value label name, a format and a quoted variable label. The
// variable is added before the later parts are checked, so after an error it still exists and
// infile3_u has to drop it.
int vardesc(dictlexer& lx, dicttok t, sreaddf& sd, int line, std::int32_t col, std::int32_t skip) {
    unsigned char type = kTypeFloat;
    if (t.kind == dicttok::word && cvtype(t.text.c_str()) != 0) {
        type = cvtype(t.text.c_str());
        t = lx.next();
        if (t.kind == dicttok::eof) return 612;
    }
    if (t.kind != dicttok::word) return 614;
    if (t.text.size() > 32 || t.text == "_all") {
        notalow(t.text.c_str());
        return 614;
    }
    if (addvar(t.text.c_str(), type) != 0) return 614;
    // The new variable is the last one, so its number is the current count. Numbers run from 1,
    // which is why the dataset's lists are indexed by v - 1.
    const int v = dataset.nvar;
    sreaditem it;
    it.fmt = isstrtype(type) ? 's' : 'f';
    it.line = line;
    it.col = col;
    it.skip = skip;
    it.var = v;
    t = lx.next();
    if (t.kind == dicttok::punct && t.text == ":") {
        t = lx.next();
        if (t.kind == dicttok::eof) return 612;
        if (t.kind != dicttok::word) return 614;
        if (isstrtype(type)) {
            errmsgline("may not label strings", 181);
            return 614;
        }
        stccpy(dataset.lbllist[v - 1], t.text.substr(0, 32).c_str(), kVarNameSize);
        t = lx.next();
    }
    if (t.kind == dicttok::format) {
        if (const int rc = parsefmt(t.text, isstrtype(type), it); rc != 0) return rc;
        t = lx.next();
    }
    if (t.kind == dicttok::quoted) {
        putvarlab(v, t.text.substr(0, 80).c_str());
    } else {
        // A token that belongs to none of the optional parts starts the next item, so lclparse
        // must see it again.
        lx.pushback(t);
    }
    sd.items.push_back(it);
    sd.maxline = std::max(sd.maxline, line);
    return 0;
}

// Reads an optional "infile", then "dictionary", an optional "using" with a name, and the items in
// braces. Directives only change line, col, skip or sd; each field then takes the pending position
// through vardesc.
int lclparse(dictlexer& lx, fbufdf& fb, sreaddf& sd) {
    dicttok t = lx.next();
    if (t.kind == dicttok::eof) return 612;
    if (t.kind == dicttok::word && t.text == "infile") t = lx.next();
    if (t.kind != dicttok::word || t.text != "dictionary") return 613;
    t = lx.next();
    if (t.kind == dicttok::word && t.text == "using") {
        // nextname is needed because a file name may hold characters that next() would split into
        // several tokens.
        t = lx.nextname();
        if (t.kind == dicttok::eof || t.text.empty()) return 612;
        fb.datafile = t.text.substr(0, 498);
        t = lx.next();
    }
    if (t.kind != dicttok::punct || t.text != "{") return t.kind == dicttok::eof ? 612 : 614;
    int line = 1;
    // This is the position for the next field: col -1 means where the previous field ended, and
    // skip is added to either kind of start.
    std::int32_t col = -1, skip = 0;
    bool seen_lrecl = false, seen_lines = false, seen_first = false;
    for (;;) {
        if (breakpending()) return 1;
        t = lx.next();
        if (t.kind == dicttok::eof) return 612;
        if (t.kind == dicttok::punct && t.text == "}") break;
        if (t.kind == dicttok::punct && t.text == "*") {
            lx.skiprecord();
            continue;
        }
        int n = 0;
        if (t.kind == dicttok::word && t.text[0] == '_') {
            const std::string& w = t.text;
            if (w == "_lrecl") {
                if (seen_lrecl) return 614;
                if (const int rc = garg(lx, 1, 524285, &n); rc != 0) return rc;
                sd.lrecl = n;
                seen_lrecl = true;
                continue;
            }
            if (w == "_lines") {
                if (seen_lines) return 614;
                if (const int rc = garg(lx, 1, 32000, &n); rc != 0) return rc;
                sd.lines = n;
                seen_lines = true;
                continue;
            }
            // Abbreviations from "_first" up to the full 16 characters are accepted by comparing
            // the word with a prefix of equal length.
            if (w.size() >= 6 && w.size() <= 16 && std::string("_firstlineoffile").compare(0, w.size(), w) == 0) {
                if (seen_first) return 614;
                if (const int rc = garg(lx, 1, 32000, &n); rc != 0) return rc;
                // The argument numbers the first data line from 1, while firstline counts the
                // lines to pass over: 3 gives 2.
                sd.firstline = n - 1;
                seen_first = true;
                continue;
            }
            if (w == "_line") {
                if (const int rc = garg(lx, 1, 32000, &n); rc != 0) return rc;
                // This catches a line beyond "_lines" only if "_lines" came earlier; compilerclose
                // checks the largest line used again for the other order.
                if (sd.lines > 0 && n > sd.lines) return 614;
                line = n;
                col = -1;
                skip = 0;
                continue;
            }
            if (w == "_newline") {
                if (const int rc = garg(lx, 1, 32000, &n); rc != 0) return rc;
                if (line + n > 32000 || (sd.lines > 0 && line + n > sd.lines)) return 614;
                line += n;
                col = -1;
                skip = 0;
                continue;
            }
            if (w == "_column") {
                if (const int rc = garg(lx, 1, 524287, &n); rc != 0) return rc;
                // Columns are 1-based in the dictionary and 0-based in col. A skip given earlier
                // is dropped, but one that follows is added: "_column(5) _skip(2)" starts the
                // field at offset 4 + 2 = 6.
                col = n - 1;
                skip = 0;
                continue;
            }
            if (w == "_skip") {
                if (const int rc = garg(lx, 1, 524287, &n); rc != 0) return rc;
                skip += n;
                continue;
            }
        }
        // A word starting with an underscore that matched no directive also arrives here and is
        // taken as a type or variable name.
        if (const int rc = vardesc(lx, t, sd, line, col, skip); rc != 0) return rc;
        col = -1;
        skip = 0;
    }
    // Data may follow in the same file, so the rest of the record holding "}" is discarded and
    // reading can go on at the next record.
    lx.skiprecord();
    return 0;
}

bool selected(std::int32_t i) { return selobs(i) != 0; }


void setmissing(int v, std::int32_t obs) {
    if (isstrtype(dataset.typlist[v - 1])) sstore(v, obs, "");
    else store(v, obs, misval_code(0));
}

// Only blanks are removed, from both ends; inner blanks stay, and a text of blanks alone becomes
// empty.
void trimblanks(std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) {
        s.clear();
        return;
    }
    s = s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// One observation into slot i. *stop is set at the end of the input.
int process(fbufdf& fb, sreaddf& sd, std::int32_t i, std::vector<vallabdf*>& lablist, bool* stop) {
    // Room must exist before anything is stored in slot i, since store and sstore write straight
    // into it.
    if (i >= dataset.maxobs - 1)
        if (const int rc = repartobs(1); rc != 0) return rc;
    // loaddata has already read the first line of the observation into fb.rec, so counting starts
    // at 1 and only later lines are fetched here.
    int cur = 1;
    std::size_t prevend = 0;
    std::string field;
    const int lpo = sd.lines;
    for (std::size_t k = 0; k < sd.items.size(); ++k) {
        const sreaditem& it = sd.items[k];
        if (breakpending()) return 1;
        // Reading forward is enough because compilerclose sorted the items by line. Lines that
        // hold no field are read and passed over.
        while (cur < it.line) {
            const int r = fb.getrec(sd.lrecl);
            if (r == 611) return 611;
            if (r != 0) {
                // The input ended inside an observation. The fields read so far are kept, the
                // remaining ones from item k on become missing, and 0 is returned with *stop set
                // so that the observations loaded are not lost.
                for (std::size_t m = k; m < sd.items.size(); ++m) setmissing(sd.items[m].var, i);
                dataset.nobs = i;
                // nobs is raised to i before the test so that the new observation is part of the
                // data when selobs looks at it, and is lowered again if it is not wanted.
                if (!selected(i)) dataset.nobs = i - 1;
                error(612);
                *stop = true;
                return 0;
            }
            ++cur;
            prevend = 0;
        }
        std::size_t start = (it.col >= 0 ? static_cast<std::size_t>(it.col) : prevend) + static_cast<std::size_t>(it.skip);
        if (start > kRecMax + 10) return 611;
        const std::string& rec = fb.rec;
        if (it.width > 0) {
            // A record too short to reach the field gives an empty text, which ends as a missing
            // value or an empty string.
            field = start < rec.size() ? rec.substr(start, static_cast<std::size_t>(it.width)) : std::string();
            // The full width counts even when the record is shorter, so the next field keeps its
            // place.
            prevend = start + static_cast<std::size_t>(it.width);
        } else {
            // A free field skips blanks and then runs to the next blank or matching quote. From
            // "12 'a b' 7" the first field is "12" and ends at offset 2; the next is "a b" and
            // ends at offset 8, after the closing quote.
            std::size_t p = start;
            while (p < rec.size() && rec[p] == ' ') ++p;
            field.clear();
            if (p < rec.size() && (rec[p] == '"' || rec[p] == '\'')) {
                const char q = rec[p++];
                const auto e = rec.find(q, p);
                const std::size_t stop_at = e == std::string::npos ? rec.size() : e;
                // The stored text is cut at 262 characters, but p moves past the whole quoted text
                // so that its tail is not read as another field.
                field = rec.substr(p, std::min<std::size_t>(stop_at - p, 262));
                p = e == std::string::npos ? rec.size() : e + 1;
            } else {
                const auto e = rec.find(' ', p);
                const std::size_t stop_at = e == std::string::npos ? rec.size() : e;
                if (p < rec.size()) field = rec.substr(p, std::min<std::size_t>(stop_at - p, 262));
                p = stop_at;
            }
            prevend = p;
        }
        if (it.fmt != 'S') trimblanks(field);
        const int v = it.var;
        if (isstrtype(dataset.typlist[v - 1])) {
            sstore(v, i, field.c_str());
            continue;
        }
        if (it.width > 0) {
            // Blanks inside a fixed-width number are dropped as well, so "1 234" is read as 1234.
            field.erase(std::remove(field.begin(), field.end(), ' '), field.end());
            // Implied decimals apply only when the text has no point or exponent letter of its
            // own. With two decimals "12345" becomes "123.45" and "5" becomes ".05", while "1.5"
            // is left alone.
            if (it.dec > 0 && !field.empty() && field.find_first_of("DEde.") == std::string::npos) {
                const auto d = static_cast<std::size_t>(it.dec);
                if (field.size() < d) field = "." + std::string(d - field.size(), '0') + field;
                else field.insert(field.size() - d, ".");
            }
        }
        double z = misval_code(0);
        // The conversions run from cheap to general: fastnumber, then cnvstoz, and mkfltno with
        // the value labels only when both have declined. An empty field skips them all and stays
        // missing.
        if (!field.empty() && !fastnumber(field, &z) && cnvstoz(field.c_str(), &z, 1) != 0)
            mkfltno(field.c_str(), &z, lablist, v - 1, sd.automatic, i);
        store(v, i, z);
    }
    // Lines of the observation after its last field must be consumed too, or the next observation
    // would start in the wrong place. If the input ends here, the observation is still complete
    // and is kept.
    while (cur < lpo) {
        const int r = fb.getrec(sd.lrecl);
        if (r == 611) return 611;
        if (r != 0) break;
        ++cur;
    }
    dataset.nobs = i;
    if (!selected(i)) dataset.nobs = i - 1;
    return 0;
}

}  // namespace

bool fastnumber(const std::string& t, double* z) {
    if (t.empty()) return false;
    const char c = t[0], l = t.back();
    // Checking both end characters turns away "inf", "nan" and a leading plus before from_chars
    // runs. Requiring r.ptr to reach the end then rejects a text such as "1d5", which from_chars
    // would read only up to the "d".
    if (!((c >= '0' && c <= '9') || c == '-' || c == '.') || !((l >= '0' && l <= '9') || l == '.')) return false;
    const char* b = t.data();
    const char* e = b + t.size();
    const auto r = std::from_chars(b, e, *z);
    return r.ec == std::errc() && r.ptr == e;
}

int compilerclose(fbufdf& fb, sreaddf& sd) {
    if (sd.items.empty()) return 614;
    if (sd.lines > 0 && sd.lines < sd.maxline) return 614;
    // Without "_lines" an observation spans as many lines as the largest one a field uses.
    if (sd.lines == 0) sd.lines = sd.maxline;
    // "_line" may go back to an earlier line, so items can be out of order. The sort must be
    // stable because a field with col -1 starts where the one before it on the same line ended.
    std::stable_sort(sd.items.begin(), sd.items.end(),
                     [](const sreaditem& a, const sreaditem& b) { return a.line < b.line; });
    if (!fb.datafile.empty()) {
        std::string name = withsuffix(fb.datafile, "raw");
        char buf[600];
        stccpy(buf, name.c_str(), sizeof buf);
        prochome(buf, sizeof buf, 1);
        fb.datafile = buf;
        // Opening the data file closes the dictionary, so this must come after parsing. A failure
        // is only recorded, because a "using" on the command may name another file.
        fb.datafile_failed = fb.src.open(buf, true) != 0;
    }
    return 0;
}

int loaddata_report(fbufdf& fb, sreaddf& sd) {
    const std::int32_t n0 = dataset.nobs;
    const int rc = loaddata(fb, sd);
    // A read that failed is no end of the file (the caller's copy of the
    // data is put back).
    const bool failed = fb.src.failed();
    fb.src.close();
    // A break is tested first because it reaches the readers as an ordinary end of input and could
    // otherwise pass for a complete load.
    if (breakpending()) return breakcode();
    if (failed && rc == 0) return fierr(692, fb.src.name().c_str());
    char line[64];
    std::snprintf(line, sizeof line, "(%d observations read)\n", dataset.nobs - n0);
    spoutat(1, line);
    return rc;
}

int loaddata(fbufdf& fb, sreaddf& sd) {
    // Value labels by list element, the list being all variables.
    vlist.lnvar = 0;
    // With every variable in the list in order, variable v is list element v - 1, which is how
    // process hands it to mkfltno.
    for (int v = 1; v <= dataset.nvar; ++v) varlist_append(v);
    std::vector<vallabdf*> lablist;
    deflaba(1, lablist);
    lablist.resize(static_cast<std::size_t>(dataset.nvar), nullptr);
    const std::int32_t first = ifin.orange ? ifin.nobs1 : 1;
    // The open-ended limit is one below the largest 32-bit value, so the final ++j of the loop
    // cannot overflow.
    const std::int32_t last = ifin.orange ? ifin.nobs2 : 2147483646;
    for (int k = 0; k < sd.firstline; ++k) {
        const int r = fb.getrec(sd.lrecl);
        if (r == 611) return 611;
        if (r != 0) return 0;
    }
    // Observations before the requested range are skipped as raw records: starting at 5 with two
    // lines each passes over 4 * 2 = 8 records. An end of input here leaves nothing to load and is
    // no error.
    for (std::int32_t j = 1; j < first; ++j)
        for (int k = 0; k < sd.lines; ++k) {
            if (breakpending()) return 1;
            const int r = fb.getrec(sd.lrecl);
            if (r == 611) return 611;
            if (r != 0) return 0;
        }
    std::int32_t i = dataset.nobs + 1;
    for (std::int32_t j = first; j <= last; ++j) {
        const int r = fb.getrec(sd.lrecl);
        if (r == 611) return 611;
        if (r != 0) break;
        bool stop = false;
        if (const int rc = process(fb, sd, i, lablist, &stop); rc != 0) return rc;
        // process leaves nobs at i only if the observation was kept. Otherwise nobs is i - 1 and
        // the next observation overwrites the same slot.
        if (dataset.nobs == i) ++i;
        if (stop) break;
    }
    return 0;
}

// ------------------------------------------------------------ infile using

namespace {

int infile3_u(fbufdf& fb, sreaddf& sd) {
    char dname[500];
    if (const int rc = gettokfn(dname); rc != 0) return error(rc);
    const std::string dictname = withsuffix(dname, "dct");
    tokposdf saved;
    // The command position is saved because the dictionary's variables must exist before the rest
    // of the command, with its "if" condition, is parsed.
    stattok(&saved);
    if (const int rc = fb.src.open(dictname.c_str()); rc != 0) return rc;
    newline();
    int rc = 0;
    {
        dictlexer lx(fb, true);
        rc = lclparse(lx, fb, sd);
    }
    // A break or a failed read looks like a dictionary that ended too early, so either one
    // replaces the code from lclparse.
    if (breakpending()) rc = breakcode();
    else if (fb.src.failed()) rc = fierr(692, dictname.c_str());
    if (rc == 0) rc = compilerclose(fb, sd);
    // Closes the source and drops the variables that the dictionary had already created. A break,
    // code 1, is returned without a message.
    auto fail = [&](int code) {
        fb.src.close();
        drop_all(1);
        return code == 1 ? 1 : error(code);
    };
    if (rc != 0) return fail(rc);
    resettok(&saved);
    if (const int prc = parse({.vable = perm_notallowed, .ifable = perm_allowed, .oable = perm_special,
                               .uable = perm_notallowed, .byable = perm_notallowed, .opable = perm_allowed});
        prc != 0) {
        fb.src.close();
        drop_all(1);
        return prc;
    }
    sd.automatic = findopt("automatic", 1, 0) == 1;
    char ubuf[600] = "";
    findargn("using", 1, ubuf, sizeof ubuf, 1);
    findopt("clear", 5, 0);
    if (const int orc = chkopt(); orc != 0) {
        fb.src.close();
        drop_all(1);
        return orc;
    }
    // A file named on the command replaces the one in the dictionary, so a failed open of the
    // latter matters only without it. If neither names a file, the source is still the dictionary
    // and the data follow its closing brace.
    if (ubuf[0] != '\0') {
        const std::string dn = withsuffix(ubuf, "raw");
        if (const int orc = fb.src.open(dn.c_str()); orc != 0) {
            fb.src.close();
            drop_all(1);
            return orc;
        }
    } else if (fb.datafile_failed) {
        fierr(601, fb.datafile.c_str());
        return fail(614);
    }
    newline();
    rc = loaddata_report(fb, sd);
    // The change counter wraps to 1 and not to 0, so data that were changed never look unchanged:
    // 32766 is followed by 1.
    if (dataset.nvar > 0 || dataset.nobs > 0) datastate.updata = datastate.updata + 1 >= 32767 ? 1 : datastate.updata + 1;
    if (sd.automatic) fixfmts(1, dataset.nvar);
    dataset.srtlist[0] = 0;
    return rc == 0 || rc == 1 ? rc : error(rc);
}

}  // namespace

int infile3() {
    // Both objects live for one command only, and the destructor of fb.src closes the file on
    // whichever path is taken.
    fbufdf fb;
    sreaddf sd;
    return infile3_u(fb, sd);
}

}  // namespace talvo
