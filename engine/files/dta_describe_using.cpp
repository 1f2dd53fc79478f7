// Describing a native dataset file (describe using).
#include "engine/files/dta_describe_using.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/results.h"
#include "engine/data/file_open.h"
#include "engine/data/listing/describe_lines.h"
#include "engine/files/dta_format.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/strmatch.h"
#include "engine/lang/strutil.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/output/stringpiece.h"

namespace talvo {

namespace {

void mydivline() {
    spouttmlat(1, "{hline 79}\n");
}

// Prints the text with the file name as one paragraph and returns 111, so callers can print and
// return in one statement.
int usererr(const std::string& text, const std::string& file) {
    spouttmlat(3, "{p 0 4}\n");
    spoutat(3, text.c_str(), "in file ", file.c_str(), "\n");
    spouttmlat(3, "{p_end}\n");
    return 111;
}

// "ab~z" becomes "ab*z". The result tells the caller that a tilde was there, since after the
// change it can no longer be told from a typed "*", which may match several names.
bool fixtilde(std::string& w) {
    bool had = false;
    for (char& c : w)
        if (c == '~') {
            c = '*';
            had = true;
        }
    return had;
}

int setcuse_u(std::vector<char>& sel, const std::vector<dtaname>& names, std::string word, const std::string& file) {
    // The word is kept as typed for the messages, because fixtilde rewrites the copy used for
    // matching.
    const std::string typed = word;
    const bool tilde = fixtilde(word);
    const bool pattern = tilde || word.find_first_of("*?") != std::string::npos;
    if (!pattern) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (word == names[i].data()) {
                sel[i] = 1;
                return 0;
            }
        return usererr("variable " + typed + " not found\n", file);
    }
    std::vector<std::size_t> hits;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (matchfcn(names[i].data(), std::strlen(names[i].data()), word.c_str(), word.size())) hits.push_back(i);
    if (hits.empty()) return usererr("no variables found matching " + typed + "\n", file);
    // A tilde pattern has to pick out a single variable, so nothing is marked until the number of
    // matches is known.
    if (tilde && hits.size() > 1) return usererr(typed + " matches more than one variable\n", file);
    for (std::size_t i : hits) sel[i] = 1;
    return 0;
}

int setcuse(std::vector<char>& sel, const std::vector<dtaname>& names, const std::string& words, const std::string& file) {
    const std::vector<std::string> list = blank_words(words);
    if (list.empty()) {
        // No words at all means every variable. Otherwise the marks start at 0 and each word adds
        // its own, so naming a variable twice does no harm.
        sel.assign(names.size(), 1);
        return 0;
    }
    sel.assign(names.size(), 0);
    for (const auto& w : list)
        if (const int rc = setcuse_u(sel, names, w, file); rc != 0) return rc;
    return 0;
}

// Appends a name to a blank-separated list; false when it would not fit.
bool saddtomac(std::string& list, const char* name) {
    // The length needed includes the separating blank: adding "cd" to "a b" needs 3 + 1 + 2 = 6.
    // If that reaches macrolen, the list is left unchanged.
    const std::size_t need = list.size() + (list.empty() ? 0 : 1) + std::strlen(name);
    if (static_cast<long>(need) >= curcmd.macrolen) return false;
    if (!list.empty()) list += ' ';
    list += name;
    return true;
}

}  // namespace

// The words before "using" name variables of the file, not of the data in memory, so they are cut
// out as plain text and matched later by setcuse. Only the part from "using" on goes through the
// parser.
int contfile() {
    char* args = wheretok();
    // The words before "using" and the position of "using".
    char* usingpos = nullptr;
    for (;;) {
        const char* t = gettok(prsefls);
        // A comma starts the options, so a "using" after it does not count.
        if (t[0] == '\0' || std::strcmp(t, ",") == 0) break;
        if (std::strcmp(t, "using") == 0) {
            usingpos = lwheretok();
            break;
        }
    }
    if (usingpos == nullptr) {
        settok(args);
        return required("using");
    }
    const std::string words(args, usingpos);
    // With no variables named, the description also has the header block and the sort order; with
    // a selection it shows just the table.
    const bool full = words.find_first_not_of(" \t") == std::string::npos;
    settok(usingpos);
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .uable = perm_required, .opable = perm_allowed}); rc != 0) return rc;
    const int isshort = findopt("short", 1, 0) == 1;
    const int detail = findopt("detail", 1, 0) == 1;
    const int wantlist = findopt("varlist", 4, 0) == 1;
    const int date = findopt("date", 2, 1);
    if (const int rc = chkopt(); rc != 0) return rc;
    dtafile f;
    std::string fname;
    dtadesc d;
    if (const int rc = dta_open_using(f, fname, d.h); rc != 0) return rc;
    // An empty stamp makes the "obs:" line print without a date.
    if (!date) d.h.time_stamp[0] = '\0';
    // Earlier results are cleared only once the file has been opened, so a failed open or a wrong
    // option leaves them in place.
    retval_clear();
    retval_set_scalar("N", d.h.nobs);
    retval_set_scalar("k", d.h.nvar);
    if (const int rc = readdta_desc(f.fd, fname.c_str(), d, 0); rc != 0) return rc;
    retval_set_scalar("width", static_cast<double>(d.width));
    std::vector<char> sel;
    if (const int rc = setcuse(sel, d.names, words, fname); rc != 0) return rc;
    {
        outlev_keeper keep;
        if (full) {
            spout21("\n");
            outlevs.c_outlev = 1;
            spout21("Contains data");
            dupblnk(33);
            outlevs.c_outlev = 0;
            const char* lab = d.h.data_label;
            if (std::strlen(lab) < 33) {
                spoutnotml(lab);
            } else {
                // A label of 33 characters or more is printed in pieces of at most 31, each after
                // the first on a new indented line, until stringpiece returns an empty one.
                for (int n = 1;; ++n) {
                    const std::string piece = stringpiece(n, 31, lab, true);
                    if (piece.empty()) break;
                    if (n > 1) {
                        spout21("\n");
                        dupblnk(48);
                    }
                    spoutnotml(piece.c_str());
                }
            }
            spout21("\n");
            const char* stamp = d.h.time_stamp;
            while (*stamp == ' ') ++stamp;
            descline("  obs:", d.h.nobs, 0, 0, stamp);
            descline(" vars:", d.h.nvar, 0, 0, nullptr);
            if (detail) descline("width:", d.width, 0, 0, nullptr);
            // Each observation counts 4 bytes more than its width: 100 observations of width 20
            // give 2400. The cast comes before the multiplication so that a large file does not
            // overflow 32 bits.
            descline(" size:", static_cast<std::int64_t>(d.h.nobs) * (d.width + 4), 0, 0, nullptr);
        }
        if (isshort) {
            if (!full) spout21("\n");
        } else {
            if (full) mydivline();
            else spout21("\n");
            descheader(0);
            for (int i = 0; i < d.h.nvar; ++i) {
                if (!sel[i]) continue;
                // descrvar takes the variable number from 1, while the descriptor lists count from
                // 0. A nonzero result ends the listing with code 1.
                if (descrvar(0, i + 1, d.names[i].data(), exvtype(d.typ[i]), d.fmts[i].data(), d.lbls[i].data(),
                             d.varlabs[i].c_str(), 0))
                    return 1;
            }
        }
        if (full) {
            if (!isshort) mydivline();
            outlevs.c_outlev = 1;
            spout21("Sorted by:  ");
            outlevs.c_outlev = 0;
            for (std::int16_t k : d.srt) {
                // The sort list holds variable numbers from 1, hence the - 1.
                spoutnotml(d.names[k - 1].data());
                spout21("  ");
            }
            spout21("\n");
        }
    }
    if (wantlist) {
        std::string vl, sl;
        bool ok = true;
        // The list takes all variables of the file, even when only some were described. Once one
        // name does not fit, ok stays false and nothing more is added.
        for (const auto& n : d.names) ok = ok && saddtomac(vl, n.data());
        for (std::int16_t k : d.srt) ok = ok && saddtomac(sl, d.names[k - 1].data());
        // Both lists are built before either is stored, so an overflow in one leaves neither
        // "varlist" nor "sortlist" set.
        if (!ok) {
            spoutat(3, "too many variables\n");
            return 103;
        }
        if (!vl.empty()) retval_set_local("varlist", vl.c_str());
        if (!sl.empty()) retval_set_local("sortlist", sl.c_str());
    }
    return 0;
}

}  // namespace talvo
