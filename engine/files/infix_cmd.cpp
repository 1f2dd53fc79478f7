// infix: text data in fixed columns, laid out on the command line or in an
// infix dictionary, compiled into the dictionary form and read by its loader.
#include "engine/files/text_cmds.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/dataset.h"
#include "engine/data/drop_keep.h"
#include "engine/files/dict_lexer.h"
#include "engine/files/dictionary.h"
#include "engine/files/preserve.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Compiles column specifications into the items of an sreaddf and loads the data with them.
// infix_u picks the form: after the word using it lexes a dictionary file, otherwise the command
// line itself. compdirecs walks the specifications, and vardirec turns one of them into variables
// and items. The variables are added to the dataset while compiling, so a later failure has to
// drop them, which the fail helper in infix_u does. The rest of the command is parsed, and the
// data source settled, only after compiling.
bool isint(const dicttok& t, int* v) {
    if (t.kind != dicttok::word || t.text.empty()) return false;
    if (!std::all_of(t.text.begin(), t.text.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    // More than nine digits are not converted but given as 1000000000. That lies above the limits
    // of 32000 and 524287 that the callers test, so stoi cannot overflow and the number is
    // refused.
    if (t.text.size() > 9) {
        *v = 1000000000;
        return true;
    }
    *v = std::stoi(t.text);
    return true;
}

// Tells where the specifications on a command line end and the parser's own syntax begins;
// compdirecs does not ask it for a dictionary.
bool stopword(const dicttok& t) {
    if (t.kind == dicttok::eof) return true;
    if (t.kind == dicttok::punct) return t.text == "," || t.text == "=";
    if (t.kind == dicttok::format) return true;
    return t.kind == dicttok::word &&
           (t.text == "with" || t.text == "using" || t.text == "if" || t.text == "in");
}

// Splits a name into its stem and trailing number; false without digits.
bool splitvn(const std::string& name, std::string& stem, long* num) {
    std::size_t e = name.size();
    while (e > 0 && name[e - 1] >= '0' && name[e - 1] <= '9') --e;
    // Nine digits at most are accepted, so stol cannot overflow: x12 gives x and 12, while x alone
    // fails.
    if (e == name.size() || name.size() - e > 9) return false;
    stem = name.substr(0, e);
    *num = std::stol(name.substr(e));
    return true;
}

// One variable specification starting at token t. 0 or a code.
int vardirec(dictlexer& lx, dicttok t, sreaddf& sd, int curline) {
    unsigned char type = kTypeFloat;
    bool isstr = false;
    if (t.kind == dicttok::word && t.text == "str") {
        isstr = true;
        type = 1;
        t = lx.next();
    } else if (t.kind == dicttok::word && cvtype(t.text.c_str()) != 0) {
        type = cvtype(t.text.c_str());
        isstr = isstrtype(type);
        t = lx.next();
    }
    std::vector<std::string> names;
    int v = 0;
    // Names run up to the first integer, which begins the columns; t holds that integer when the
    // loop ends.
    while (!isint(t, &v)) {
        if (t.kind != dicttok::word) return 614;
        const std::string first = t.text;
        t = lx.next();
        if (t.kind == dicttok::punct && t.text == "-") {
            const dicttok last = lx.next();
            if (last.kind != dicttok::word || isint(last, &v)) {
                // "name - number" is not a range.
                return 614;
            }
            std::string s1, s2;
            long n1 = 0, n2 = 0;
            // Both ends need the same stem, and the numbers may not fall: x1-x3 becomes x1, x2,
            // x3, while x3-x1 and x1-y3 give 614.
            if (!splitvn(first, s1, &n1) || !splitvn(last.text, s2, &n2) || s1 != s2 || n2 < n1) return 614;
            names.push_back(first);
            for (long k = n1 + 1; k <= n2; ++k) names.push_back(s1 + std::to_string(k));
            t = lx.next();
        } else {
            names.push_back(first);
        }
    }
    if (names.empty()) return 614;
    // Columns: [line:] start [- end]
    int line = curline, start = 0, end = 0;
    // The first integer may turn out to be a line number: in 2: 5-8 the colon makes 2 the line and
    // 5 the start. That line holds for this specification only; curline in compdirecs does not
    // change.
    isint(t, &start);
    t = lx.next();
    if (t.kind == dicttok::punct && t.text == ":") {
        if (start < 1 || start > 32000) return 614;
        line = start;
        t = lx.next();
        if (!isint(t, &start)) return 614;
        t = lx.next();
    }
    if (start < 1 || start > 524287) return 614;
    end = start;
    if (t.kind == dicttok::punct && t.text == "-") {
        t = lx.next();
        if (!isint(t, &end) || end < 1 || end > 524287) return 614;
    } else {
        lx.pushback(t);
    }
    const int width = end - start + 1;
    const int count = static_cast<int>(names.size());
    // The columns are shared out evenly: x1-x3 1-6 gives three fields of two columns with col 0, 2
    // and 4, while 1-7 is refused.
    if (width < 1 || width % count != 0) return 614;
    const int each = width / count;
    // The columns override the stated type: a one-column number becomes a byte, and a string field
    // wider than one column takes its width as the type, at most 244.
    if (!isstr && each == 1) type = kTypeByte;
    if (isstr && each > 1) type = static_cast<unsigned char>(std::min(each, 244));
    for (int k = 0; k < count; ++k) {
        if (const int rc = addvar(names[static_cast<std::size_t>(k)].c_str(), type); rc != 0) return rc;
        sreaditem it;
        it.fmt = isstr ? 's' : 'f';
        it.width = each;
        it.col = start - 1 + k * each;
        it.line = line;
        it.var = dataset.nvar;
        sd.items.push_back(it);
    }
    sd.maxline = std::max(sd.maxline, line);
    return 0;
}

// The specifications up to "}" (dictionary) or a parser word (command
// line, where that token is left for the parser).
int compdirecs(dictlexer& lx, sreaddf& sd, bool dict, dicttok* stop) {
    int curline = 1;
    bool first_seen = false;
    int nspec = 0;
    for (;;) {
        if (breakpending()) return 1;
        dicttok t = lx.next();
        if (dict) {
            // A dictionary must be closed by a brace, so input ending before it gives 612; on a
            // command line the end is a stop word like the others.
            if (t.kind == dicttok::eof) return 612;
            if (t.kind == dicttok::punct && t.text == "}") break;
            if (t.kind == dicttok::punct && t.text == "*") {
                lx.skiprecord();
                continue;
            }
        } else if (stopword(t)) {
            *stop = t;
            break;
        }
        ++nspec;
        if (t.kind == dicttok::punct && t.text == "/") {
            if (++curline > 32000) return 614;
            continue;
        }
        int n = 0;
        if (isint(t, &n)) {
            const dicttok w = lx.next();
            if (w.kind == dicttok::punct && w.text == ":") {
                if (n < 1 || n > 32000) return 614;
                curline = n;
                continue;
            }
            if (w.kind == dicttok::word && (w.text == "lines" || w.text == "records")) {
                if (n < 1 || n > 32000) return 614;
                sd.lines = n;
                continue;
            }
            if (w.kind == dicttok::word && w.text.size() >= 5 && w.text.size() <= 15 &&
                std::string("firstlineoffile").compare(0, w.text.size(), w.text) == 0) {
                if (first_seen || n < 1 || n > 32000) return 614;
                first_seen = true;
                sd.firstline = n - 1;
                continue;
            }
            return 614;
        }
        if (const int rc = vardirec(lx, t, sd, curline); rc != 0) return rc;
    }
    if (nspec == 0) return 614;
    if (dict) lx.skiprecord();
    return 0;
}

int infix_u(fbufdf& fb, sreaddf& sd) {
    if (const int rc = optionallyclear(); rc != 0) return rc;
    if (dataset.nvar > 0 || dataset.nobs > 0) return error(18);
    const bool dict = std::strcmp(gettok(prsestd), "using") == 0;
    // Common error exit: closes the source and drops the variables compiled so far. With print
    // false the code is returned without a call to error, and code 1, a break, is not passed to
    // error either.
    auto fail = [&](int code, bool print) {
        fb.src.close();
        drop_all(1);
        return print && code != 1 ? error(code) : code;
    };
    int rc = 0;
    if (dict) {
        char dname[500];
        if (const int trc = gettokfn(dname); trc != 0) return error(trc);
        const std::string name = withsuffix(dname, "dct");
        if (const int orc = fb.src.open(name.c_str()); orc != 0) return orc;
        dictlexer lx(fb, true);
        dicttok t = lx.next();
        // The end of a dictionary that was not read whole (a break, a read
        // that failed) is not taken for the end of its text.
        auto unread = [&](int rc) {
            if (breakpending()) return breakcode();
            return fb.src.failed() ? fierr(692, name.c_str()) : rc;
        };
        if (t.kind == dicttok::eof) return fail(unread(612), true);
        if (t.kind != dicttok::word || t.text != "infix") return fail(613, true);
        t = lx.next();
        if (t.kind != dicttok::word || t.text != "dictionary") return fail(613, true);
        t = lx.next();
        if (t.kind == dicttok::word && t.text == "using") {
            t = lx.nextname();
            if (t.kind == dicttok::eof || t.text.empty()) return fail(612, true);
            fb.datafile = t.text.substr(0, 498);
            t = lx.next();
        }
        if (t.kind != dicttok::punct || t.text != "{") return fail(614, true);
        dicttok stop;
        rc = compdirecs(lx, sd, true, &stop);
        if (rc != 0 || fb.src.failed() || breakpending()) rc = unread(rc);
    } else {
        ungettok();
        char* start = wheretok();
        dictlexer lx{std::string(start)};
        dicttok stop;
        rc = compdirecs(lx, sd, false, &stop);
        if (rc == 0) {
            // The lexer worked on a copy of the command text, so its offset is added to the
            // original start and parse resumes at the stop word. For x 1-3 using f the offset is
            // 6.
            tokstate.c_ptr = start + stop.at;
            tokstate.lc_ptr = nullptr;
        }
    }
    if (rc == 0) rc = compilerclose(fb, sd);
    if (rc != 0) return fail(rc, true);
    // In the dictionary form the word using is already consumed, so the using clause is refused
    // here and the using() option read below can name the data file. In the command form the
    // clause is required.
    if (const int prc = parse({.vable = perm_notallowed, .ifable = perm_allowed, .oable = perm_special,
                               .uable = dict ? perm_notallowed : perm_required, .byable = perm_notallowed,
                               .opable = perm_allowed});
        prc != 0)
        return fail(prc, false);
    char ubuf[600] = "";
    findargn("using", 1, ubuf, sizeof ubuf, 1);
    findopt("clear", 5, 0);
    if (const int orc = chkopt(); orc != 0) return fail(orc, false);
    std::string source = !dict ? std::string(usingfile.filesp) : std::string(ubuf);
    if (!source.empty()) {
        const std::string dn = withsuffix(source, "raw");
        if (const int orc = fb.src.open(dn.c_str()); orc != 0) return fail(orc, false);
    } else if (fb.datafile_failed) {
        fierr(601, fb.datafile.c_str());
        return fail(614, true);
    }
    rc = loaddata_report(fb, sd);
    // Whatever was loaded counts as changed data, even if the load then stopped with a code.
    if (dataset.nvar > 0 || dataset.nobs > 0) {
        datastate.updata = datastate.updata + 1 >= 32767 ? 1 : datastate.updata + 1;
        i_nvar_eq(dataset.nvar);
    }
    dataset.srtlist[0] = 0;
    return rc == 0 || rc == 1 ? rc : error(rc);
}

}  // namespace

int infix() {
    return read_replacing(false, [] {
        fbufdf fb;
        sreaddf sd;
        return infix_u(fb, sd);
    });
}

void register_builtins_infix(builtin_binder& b) { b.bind("infix", infix); }

}  // namespace talvo
