// fdasave: the dataset, or a variable list and the observations selected by
// if and in, written as a transport (XPORT) file; value labels go into a
// formats file "formats.xpf" beside it and/or a program text that defines
// the same formats. Names are converted to the format's 8-character upper
// case; every check passes before any file is written, and each file is
// written under a temporary name renamed over its target.
//
//   fdasave [varlist using] filename [if] [in] [, replace rename
//                                      vallabfile(xpf|sascode|both|none)]
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/vallab.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/file_open.h"
#include "engine/data/listing/describe_lines.h"
#include "engine/expr/expr_eval.h"
#include "engine/files/replace_file.h"
#include "engine/files/text_cmds.h"
#include "engine/files/using_form.h"
#include "engine/files/xport_format.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

// Writes the selected observations of a variable list as an XPORT file, with companion files that
// carry the value labels. fdasave_u parses the line and fills one fdajob; verify checks the data,
// variable_names and label_names work out the output names, and write_data, write_formats and
// write_program then read the job without changing it. The name vectors run parallel: names
// follows vars and lnames follows labels, index by index, so both naming steps must have succeeded
// before the writers use them. Errors travel up as nonzero return codes. Targets are replaced only
// after every wanted file has been written in full.
struct fdajob {
    // Variable numbers counted from 1, so the dataset arrays are indexed with v - 1 throughout.
    std::vector<std::int32_t> vars;
    std::vector<std::string> names;     // XPORT names, upper case
    std::vector<std::string> labels;    // value-label names used, in order of first use
    std::vector<std::string> lnames;    // their XPORT names, upper case
    bool rename = false;
    // The defaults stand for a line without vallabfile(); the choice "both" only adds sascode and
    // relies on xpf still being true.
    bool xpf = true, sascode = false;
};

std::string lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative char values,
    // which bytes above 127 can be.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
std::string upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Appends the suffix, or writes it over the last characters to keep 8.
std::string suffixed(const std::string& name, const std::string& suffix) {
    // With suffix "2", "income" becomes "income2"; with suffix "10", "variable" becomes
    // "variab10". The suffix itself must not exceed 8 characters, since the subtraction below is
    // unsigned.
    if (name.size() + suffix.size() <= 8) return name + suffix;
    return name.substr(0, 8 - suffix.size()) + suffix;
}

// The comparison is exact, including case, so callers that want names to clash regardless of case
// must pass them already lowered.
bool taken(const std::vector<std::string>& earlier, const std::string& n) {
    return std::find(earlier.begin(), earlier.end(), n) != earlier.end();
}

// A list of names in a paragraph: "{p 0 4}" before the first, ", " between.
void name_list_open(bool& first, const char* name) {
    // Only the paragraph's start is written here. The caller ends the sentence and closes it with
    // {p_end}, and must do so whenever at least one name was listed.
    xp_tml((first ? "{p 0 4}\n" : ", ") + tmclsafe(name));
    first = false;
}

// The checks of the data, before any file is written.
int verify(const fdajob& job) {
    // This limit needs no pass over the data, so it comes first. The three scans after the
    // selection count each stop the save with 459 on their own, so a user sees one kind of problem
    // at a time.
    if (job.vars.size() > 9999) return errtext("too many variables for .xpt format\n", 103);
    std::int64_t selected = 0;
    // The range nobs1 to nobs2 is only the outer bound; selobs decides for each observation in it.
    // The same pair of tests is used in the scans below and in write_data, so all of them see the
    // same observations.
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j)
        if (selobs(j)) ++selected;
    if (selected == 0) {
        error(2000);
        return 2000;
    }
    const outlev_keeper keep;
    // Set once for the three scans below, which write their messages piece by piece at this level.
    outlevs.c_outlev = 3;
    // Strings wider than 200.
    {
        bool first = true;
        int n = 0;
        // For a string variable the type number is its width, so the declared width is tested and
        // not the contents: a str244 variable holding only short texts is still refused. The comma
        // expression keeps listing and counting under the one condition.
        for (const auto v : job.vars)
            if (isstrtype(dataset.typlist[v - 1]) && dataset.typlist[v - 1] > 200) name_list_open(first, dataset.varlist[v - 1]), ++n;
        if (n) {
            spouttml(":  string variable");
            spouttml(n > 1 ? "s" : "");
            spouttml(" too long for .xpt format\n{p_end}\n");
            return 459;
        }
    }
    // Doubles beyond the greatest magnitude.
    {
        bool first = true;
        int n = 0;
        for (const auto v : job.vars) {
            if (dataset.typlist[v - 1] != kTypeDouble) continue;
            for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
                const double z = talvo_data(v, j);
                // Missing values lie at or above misval_code(0) and are let through, since they
                // are no magnitudes. selobs is asked only for a value that already fails, and the
                // break below lists each variable once, however many values offend.
                if (z < misval_code(0) && std::fabs(z) >= xpt_greatest() && selobs(j)) {
                    name_list_open(first, dataset.varlist[v - 1]);
                    ++n;
                    break;
                }
            }
        }
        if (n) {
            char lim[32];
            std::snprintf(lim, sizeof lim, "%10.0e", xpt_greatest());
            spouttml(":  variable contains |value");
            spouttml(n > 1 ? "s" : "");
            spouttml("| >=");
            spouttml(lim);
            spouttml("; too large for .xpt format\n{p_end}\n");
            return 459;
        }
    }
    // Strings ending in a blank.
    {
        bool first = true;
        int n = 0;
        char buf[kStrMax + 1];
        for (const auto v : job.vars) {
            if (!isstrtype(dataset.typlist[v - 1])) continue;
            for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
                // The length is taken from the returned text but the last character from buf, so
                // this relies on stalvo_data placing the text in buf.
                const std::size_t len = std::strlen(stalvo_data(v, j, buf));
                // Fields have a fixed width and fdause strips the blanks at their end, so a value
                // ending in a blank would not come back as it was. Empty strings pass, as the
                // length test also guards the index.
                if (len > 0 && buf[len - 1] == ' ' && selobs(j)) {
                    name_list_open(first, dataset.varlist[v - 1]);
                    ++n;
                    break;
                }
            }
        }
        if (n) {
            spouttml(":  string variable");
            spouttml(n > 1 ? "s" : "");
            spouttml(" contain");
            spouttml(n == 1 ? "s" : "");
            spouttml(" trailing blanks\n{p_end}\n");
            return 459;
        }
    }
    return 0;
}

// One renaming: the old name ending in column 32, " -> ", the new one.
std::string twonames(const std::string& from, const std::string& to, bool rename) {
    // The padding is counted on the plain name, before tmclsafe can lengthen it, so the columns
    // line up on screen. For "price" it is 27 blanks; a name of 32 or more characters gets none.
    const std::string pad = from.size() < 32 ? std::string(32 - from.size(), ' ') : std::string();
    if (!rename) return pad + tmclsafe(from.c_str()) + " -> " + tmclsafe(upper(to).c_str()) + "\n";
    return pad + "{res}" + tmclsafe(from.c_str()) + "{txt} -> {res}" + tmclsafe(upper(to).c_str()) + "{txt}\n";
}

// Reports the renamings: a note with rename, else the refusal (110).
int report(const std::vector<std::pair<std::string, std::string>>& changed, const char* what, bool rename) {
    // Nothing renamed means no message and success. Otherwise the return value decides whether the
    // save goes on: 0 after the note, 110 after the refusal, which the naming methods pass
    // straight up.
    if (changed.empty()) return 0;
    const outlev_keeper keep;
    std::string t;
    if (rename) {
        outlevs.c_outlev = 1;
        t = std::string("{txt}the following ") + what + " were renamed in the output file:\n\n";
        for (const auto& [a, b] : changed) t += twonames(a, b, true);
        xp_tml(t + "\n");
        return 0;
    }
    outlevs.c_outlev = 3;
    t = std::string("{p}\nthe following ") + what + " have names that\nmust be changed to fit into .xpt format:\n" +
        "(suggested renamings shown):\n{p_end}\n\n";
    for (const auto& [a, b] : changed) t += twonames(a, b, false);
    xp_tml(t + "\nspecify option rename to save .xpt file with suggested names\n");
    return 110;
}

// Gives each variable a lower-case name of at most 8 characters that no earlier variable in the
// job has. The first holder keeps the short form and later ones are numbered from 2: "income_1990"
// and "income_1991" are both cut to "income_1", and the second ends as "income_2".
int variable_names(fdajob& job) {
    static const char* kReserved[][2] = {{"_all_", "uallu"}, {"_cmd_", "ucmdu"}, {"_error_", "uerroru"},
                                        {"_iroc_", "uirocu"}, {"_msg_", "umsgu"},  {"_n_", "unu"}};
    std::vector<std::string> done;
    std::vector<std::pair<std::string, std::string>> changed;
    for (const auto v : job.vars) {
        const std::string own = dataset.varlist[v - 1];
        std::string n = lower(own.substr(0, 8));
        // The reserved names are swapped before the duplicate test, because the replacement may
        // itself be the name of an earlier variable.
        for (const auto& r : kReserved)
            if (n == r[0]) n = r[1];
        if (taken(done, n)) {
            // Each try starts again from the unsuffixed name; otherwise the counters would pile
            // up, giving x23 after x2 instead of x3.
            const std::string base = n;
            for (int k = 2; taken(done, n); ++k) n = suffixed(base, std::to_string(k));
        }
        // The comparison is with the name as the user wrote it, so a capital letter alone counts
        // as a change: "Price" is reported as renamed.
        if (n != own) changed.emplace_back(own, n);
        done.push_back(n);
    }
    if (const int rc = report(changed, "variable(s)", job.rename); rc) return rc;
    // The job receives the names only once the report has let the renamings pass; after a refusal
    // job.names stays empty.
    for (auto& n : done) job.names.push_back(upper(n));
    return 0;
}

// The counter written with letters: 0 as "a" ... 9 as "j", digit by digit.
std::string letters(int k) {
    // For example, 12 gives "bc": the digit 1 becomes b and 2 becomes c.
    std::string s = std::to_string(k);
    for (auto& c : s) c = static_cast<char>('a' + (c - '0'));
    return s;
}

// Returns the base itself if it is free, else the first free form with a letter counter. Letters
// are used because label_names removes digits from the end of a name. A taken "yesno" gives
// "yesnoa" and then "yesnob"; a taken "agegroup" gives "agegroua", keeping to 8 characters.
std::string unique_label(const std::string& base, const std::vector<std::string>& done) {
    std::string n = base;
    for (int k = 0; taken(done, n); ++k) n = suffixed(base, letters(k));
    return n;
}

// Collects the value labels attached to numeric variables, each once, and gives each an output
// name. Labels attached to string variables are passed over.
int label_names(fdajob& job) {
    for (const auto v : job.vars) {
        const std::string l = dataset.lbllist[v - 1];
        if (!l.empty() && !isstrtype(dataset.typlist[v - 1]) && !taken(job.labels, l)) job.labels.push_back(l);
    }
    // A label without a table matters only if its entries are to be written. With vallabfile(none)
    // it is accepted, but it still gets an output name, because write_data records that name as
    // the variable's format.
    if (job.xpf || job.sascode)
        for (const auto& l : job.labels)
            if (!vlfind(l.c_str())) return errtext("value label " + l + " not found\n", 111);
    std::vector<std::string> done;
    std::vector<std::pair<std::string, std::string>> changed;
    for (const auto& l : job.labels) {
        // Nonzero puts the label in the report. The first reason found is kept: 1 for a long name,
        // 2 for a duplicate, 3 for a name that was replaced.
        int reason = l.size() > 8 ? 1 : 0;
        // Cutting comes first, then digits at the end are removed, down to one character at the
        // least so that the name is never empty. Both precede the duplicate test because they can
        // create duplicates: "region1" and "region2" both become "region", and the second is then
        // made "regiona".
        std::string n = lower(l.substr(0, 8));
        while (n.size() > 1 && std::isdigit(static_cast<unsigned char>(n.back()))) n.pop_back();
        if (taken(done, n)) {
            n = unique_label(n, done);
            if (!reason) reason = 2;
        }
        // A name for which update_vt does not answer 5 is given up altogether; its replacement is
        // "user", then "usera", "userb" and so on.
        if (update_vt(5, n) != 5) {
            n = unique_label("user", done);
            if (!reason) reason = 3;
        }
        if (reason) changed.emplace_back(l, n);
        done.push_back(n);
    }
    if (const int rc = report(changed, "value label(s)", job.rename); rc) return rc;
    for (auto& n : done) job.lnames.push_back(upper(n));
    return 0;
}

// Finds the output name by the shared index of labels and lnames, so it may run only after
// label_names. A label that was not collected gives an empty string.
std::string lname_of(const fdajob& job, const char* label) {
    for (std::size_t k = 0; k < job.labels.size(); ++k)
        if (job.labels[k] == label) return job.lnames[k];
    return {};
}

// Skips the percent sign and an optional minus sign, then accepts formats starting with d or td,
// such as "%d" and "%-td"; "%tc" and "%9.0g" are refused. The format must not be empty. The second
// character is read only after a t, so the test does not run past the terminator.
bool is_date_format(const char* f) {
    const char* p = f + 1;
    if (*p == '-') ++p;
    return *p == 'd' || (p[0] == 't' && p[1] == 'd');
}

// Backslash and colon count as separators besides the slash. A path that ends in a separator gives
// an empty string.
std::string last_component(const std::string& path) {
    const std::size_t at = path.find_last_of("/\\:");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// Writes the headers, one description per variable and then the selected observations. The order
// of the writer calls is that of the file, and the lengths given in the descriptions must agree
// with the bytes written for each observation.
int write_data(const fdajob& job, int fd, const std::string& fname) {
    std::string member = last_component(fname);
    // The member name ends at the first dot, so "my.data.xpt" gives "my"; without a dot the whole
    // name is kept.
    member = member.substr(0, member.find('.'));
    // Only the name recorded inside the file is cut. The file on disk keeps its name, and the save
    // continues after the warning.
    if (member.size() > 8) {
        member.resize(8);
        const outlev_keeper keep;
        outlevs.c_outlev = 1;
        xp_tml("{p 0 10}\nwarning:\ninternally recorded dataset name was shortened to {res}" +
                  tmclsafe(member.c_str()) + "{txt} in {res}" + tmclsafe(fname.c_str()) + "{txt}\n{p_end}\n");
    }
    xpwriter w;
    w.attach(fd);
    w.library_header();
    w.member_header(upper(member));
    w.variable_header(static_cast<int>(job.vars.size()));
    // Byte offset of the variable within one observation. A str10 variable followed by two numeric
    // ones gives the offsets 0, 10 and 18.
    std::int32_t pos = 0;
    std::vector<char> lab(static_cast<std::size_t>(curcmd.macrolen) + 1);
    for (std::size_t k = 0; k < job.vars.size(); ++k) {
        const std::int32_t v = job.vars[k];
        const bool str = isstrtype(dataset.typlist[v - 1]);
        // Numbers take 8 bytes whatever their storage type, matching the 8 bytes written for each
        // value below.
        const int len = str ? dataset.typlist[v - 1] : 8;
        getvarlab(v, lab.data());
        std::string format;
        int width = 0;
        if (!str) {
            // The date test comes first, so a variable with both a date format and a value label
            // is written as a date. With a label the width stays 0, and strings get no format at
            // all.
            if (is_date_format(dataset.fmtlist[v - 1])) {
                format = "MMDDYY";
                width = 10;
            } else if (dataset.lbllist[v - 1][0] != '\0') {
                format = lname_of(job, dataset.lbllist[v - 1]);
            } else {
                format = "BEST";
                width = 12;
            }
        }
        // The number given is the position in the job, counted from 1, not the variable's number
        // in the dataset. Variable labels are cut to 40 characters.
        w.description(!str, len, static_cast<int>(k + 1), job.names[k], std::string(lab.data()).substr(0, 40),
                      format, width, pos);
        pos += len;
    }
    w.observation_header();
    char buf[kStrMax + 1];
    // Set afresh for each selected observation, so after the loop it describes the last one.
    // Numeric values do not clear it, which is harmless because it is used only when all variables
    // are strings.
    bool lastblank = false;
    for (std::int32_t j = ifin.nobs1; j <= ifin.nobs2; ++j) {
        // Leaving with 1 means that the caller never reaches its commit, so a break keeps the old
        // target.
        if (breakpending()) return 1;
        if (!selobs(j)) continue;
        lastblank = true;
        for (const auto v : job.vars) {
            if (isstrtype(dataset.typlist[v - 1])) {
                const std::string s = stalvo_data(v, j, buf);
                if (s.find_first_not_of(' ') != std::string::npos) lastblank = false;
                w.str(s, dataset.typlist[v - 1]);
            } else {
                double z = talvo_data(v, j);
                // A nonzero magnitude below the smallest the format can hold is written as zero.
                // Doubles that are too large were already refused by verify, and missing values go
                // to ieee2xpt untouched.
                if (z < misval_code(0) && std::fabs(z) < xpt_least()) z = 0;
                unsigned char b[8];
                ieee2xpt(z, b);
                w.buf(b, 8);
            }
        }
    }
    // The results of the single writes above are not looked at; finish gives the verdict for the
    // whole file.
    if (!w.finish()) {
        errtext("I/O error on write\n", 693);
        return 693;
    }
    int width = 0;
    bool allstr = true;
    for (const auto v : job.vars) {
        allstr = allstr && isstrtype(dataset.typlist[v - 1]);
        width += isstrtype(dataset.typlist[v - 1]) ? dataset.typlist[v - 1] : 8;
    }
    // The format fills its last 80-byte record with blanks. An all-string observation of at most
    // 80 bytes that is entirely blank looks the same as that filling, so a reader may drop it.
    // This is only a warning, and the file is still saved.
    if (allstr && width <= 80 && lastblank) {
        const outlev_keeper keep;
        outlevs.c_outlev = 1;
        xp_tml("{p 0 10}\nwarning:\nbecause of limitations of the .xpt format, this dataset may read\n"
                "back into Talvo and other systems with fewer observations\n"
                "because all variables are string and the last observation contains\n"
                "all blanks.  One solution would be to add another variable to the\n"
                "dataset by typing \"{cmd:gen x=0}\" and then resaving the dataset.\n{p_end}\n");
    }
    return 0;
}

// The entries of a table: value, its text for the files (cut to 40), and
// the value as the formats file and the program write it.
struct entry {
    double value;
    std::string text;
    std::string start;
};

// Returns an empty list both for a label without a table and for a table whose texts are all
// empty, so callers need only one test to leave a label out.
std::vector<entry> entries_of(const std::string& label) {
    std::vector<entry> out;
    const vallabdf* t = vlfind(label.c_str());
    if (!t) return out;
    std::vector<char> buf(kVlMaxText + 1);
    bool anytext = false;
    for (int i = 0; i < vlnmappings(t); ++i) {
        double value = 0;
        vlgetmapping(t, i, &value, buf.data());
        entry e{value, std::string(buf.data()).substr(0, 40), {}};
        anytext = anytext || !e.text.empty();
        // Missing values are written as "." or as a dot and a letter: misval_code(3) gives ".c".
        // The plain missing value matches none of the 26 codes and stays ".".
        if (value >= misval_code(0)) {
            e.start = ".";
            for (unsigned k = 1; k <= 26; ++k)
                if (value == misval_code(k)) e.start += static_cast<char>('a' + k - 1);
        } else {
            e.start = std::to_string(static_cast<long>(value));
        }
        out.push_back(std::move(e));
    }
    // One non-empty text is enough to keep the whole table, its empty entries included.
    if (!anytext) out.clear();
    return out;
}

// The formats file is itself an XPORT file with three string variables and one observation per
// label entry. load_labels in fdause finds the columns by these names and limits their lengths, so
// a change here has to be matched there.
int write_formats(const fdajob& job, int fd) {
    xpwriter w;
    w.attach(fd);
    w.library_header();
    w.member_header("FORMATS");
    w.variable_header(3);
    // Widths 8, 12 and 40 give the offsets 0, 8 and 20, and an observation of 60 bytes. The three
    // str calls below must use the same widths in the same order.
    w.description(false, 8, 1, "FMTNAME", "", "", 0, 0);
    w.description(false, 12, 2, "START", "", "", 0, 8);
    w.description(false, 40, 3, "LABEL", "", "", 0, 20);
    w.observation_header();
    for (std::size_t k = 0; k < job.labels.size(); ++k)
        for (const auto& e : entries_of(job.labels[k])) {
            w.str(job.lnames[k], 8);
            w.str(e.start, 12);
            w.str(e.text, 40);
        }
    if (!w.finish()) return fierr(693, nullptr);
    return 0;
}

// A single-quoted program literal: every quote doubled.
std::string quoted(const std::string& s) {
    std::string out = "'";
    for (const char c : s) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

// Builds the whole program text in memory and writes it with one call, so a short write can be
// detected by comparing sizes.
int write_program(const fdajob& job, int fd, const std::string& fname) {
    char cd[4096] = {};
    tv_getcd(cd);
    std::string dir = cd;
    if (dir.empty() || dir.back() != '/') dir += '/';
    // A relative name is joined to the current directory, so the path in the program does not
    // depend on where the program is run.
    const std::string path = !fname.empty() && fname[0] == '/' ? fname : dir + fname;
    std::string t = "\nlibname datapath " + quoted(dir) + " ;\n";
    t += "libname xptfile xport " + quoted(path) + " ;\n\n";
    t += "proc copy in = xptfile out = datapath ;\n\n";
    t += "proc format library = work ;\n";
    for (std::size_t k = 0; k < job.labels.size(); ++k) {
        const std::vector<entry> es = entries_of(job.labels[k]);
        // A label without entries is passed over, since its value statement would have no pairs.
        if (es.empty()) continue;
        t += "    value " + job.lnames[k];
        for (const auto& e : es) {
            char v[32];
            // The value is right-aligned in 12 columns, and upper turns ".a" into ".A". Even a
            // long of 20 characters fits into the buffer with its line break and equals sign.
            std::snprintf(v, sizeof v, "\n%12s = ", upper(e.start).c_str());
            t += v + quoted(e.text);
        }
        t += " ;\n\n";
    }
    t += "quit ;\n";
    if (::write(fd, t.data(), t.size()) != static_cast<ssize_t>(t.size())) return fierr(699, nullptr);
    return 0;
}

// Tests the name in the form cleanfn gives it. F_OK asks only whether the file is there, not
// whether it may be written.
bool exists(const std::string& name) {
    std::string clean;
    cleanfn(name.c_str(), clean);
    return access(clean.c_str(), F_OK) == 0;
}

// Carries out the command in a fixed order: parse the line and options, derive the three file
// names, run every check, write the temporary files, and commit them last.
int fdasave_u() {
    std::string line;
    if (const int rc = parse_saving_line(line); rc != 0) return rc;
    fdajob job;
    for (std::int32_t k = 0; k < vlist.lnvar; ++k)
        if (const std::int32_t v = vlist.varlist_vr[static_cast<std::size_t>(k)]; v > 0) job.vars.push_back(v);
    if (job.vars.empty()) return error(111);
    if (dataset.nobs == 0) {
        error(2000);
        return 2000;
    }
    const bool replace = findopt("replace", 7, 0) == 1;
    job.rename = findopt("rename", 6, 0) == 1;
    char word[40] = {};
    findargn("vallabfile", 3, word, 33, 1);
    const std::string w = word;
    if (w.empty() || w == "xpf") {
        job.xpf = true;
    } else if (w.size() >= 3 && std::string("sascode").compare(0, w.size(), w) == 0) {
        job.xpf = false;
        job.sascode = true;
    } else if (w == "both") {
        job.sascode = true;
    } else if (w == "none") {
        job.xpf = false;
    } else {
        return error(198);
    }
    // This closes the option look-ups, so a new option has to be looked up above this line.
    if (const int rc = chkopt(); rc != 0) return rc;
    // Must precede the copy of filesp, because the names of the companion files are built from
    // fname.
    dflttype("xpt");
    const std::string fname = usingfile.filesp;
    // Only a final ".xpt" in lower case is replaced: "a/trial.xpt" gives "a/trial.sas", while
    // "trial.dat" gives "trial.dat.sas".
    std::string program = fname;
    if (program.size() >= 4 && program.compare(program.size() - 4, 4, ".xpt") == 0) program.resize(program.size() - 4);
    program += ".sas";
    // The name is fixed and only the directory follows the data file, so all saves into one
    // directory share the same formats file.
    const std::size_t slash = fname.find_last_of("/\\:");
    const std::string formats = (slash == std::string::npos ? std::string() : fname.substr(0, slash + 1)) + "formats.xpf";

    if (!replace && exists(fname)) return fierr(602, fname.c_str());
    if (const int rc = verify(job); rc) return rc;
    if (const int rc = variable_names(job); rc) return rc;
    if (const int rc = label_names(job); rc) return rc;
    // Companion files are written only if at least one table has a text. This needs the list that
    // label_names has just collected.
    bool anylabels = false;
    for (const auto& l : job.labels) anylabels = anylabels || !entries_of(l).empty();
    const bool wantxpf = anylabels && job.xpf, wantsas = anylabels && job.sascode;
    // Only the files this run writes are replaced; without replace an
    // existing companion file refuses the whole save before anything is
    // written.
    if (!replace && wantxpf && exists(formats)) return fierr(602, formats.c_str());
    if (!replace && wantsas && exists(program)) return fierr(602, program.c_str());

    // From here to the first commit, an early return leaves the existing targets as they were.
    replacefile data, fmt, prog;
    // A failed open gives the error code as a negative number, hence the change of sign.
    if (const int fd = data.open(fname, 0u); fd < 0) return -fd;
    if (const int rc = write_data(job, data.fd(), fname); rc) return rc;
    if (wantxpf) {
        if (const int fd = fmt.open(formats, 0u); fd < 0) return -fd;
        if (const int rc = write_formats(job, fmt.fd()); rc) return rc;
    }
    if (wantsas) {
        if (const int fd = prog.open(program, 0u); fd < 0) return -fd;
        if (const int rc = write_program(job, prog.fd(), fname); rc) return rc;
    }
    // The data file is put in place first; the companion files follow only if that succeeded.
    if (const int rc = data.commit(); rc) return rc;
    if (wantsas)
        if (const int rc = prog.commit(); rc) return rc;
    if (wantxpf)
        if (const int rc = fmt.commit(); rc) return rc;
    // fierr serves here to show a notice for each file written; its result is not passed on, and
    // the command returns 0.
    fierr(697, fname.c_str());
    if (wantsas) fierr(697, program.c_str());
    if (wantxpf) fierr(697, formats.c_str());
    return 0;
}

}  // namespace

int fdasave() { return fdasave_u(); }

void register_builtins_fdasave(builtin_binder& b) { b.bind("fdasave", fdasave); }

}  // namespace talvo
