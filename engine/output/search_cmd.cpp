// search (and lookup): looks words up in the keyword database files along
// the ado path and lists the matching entries, and hands the words to the
// network search when asked.
#include "engine/output/search_cmd.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/autoload.h"
#include "engine/core/base/breakflags.h"
#include "engine/core/base/results.h"
#include "engine/core/base/settings.h"
#include "engine/core/builtin_table.h"
#include "engine/data/file_open.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/net/netsearch.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/output/textlines.h"

namespace talvo {

namespace {

// Turns the command's words and options into a searchdf, collects the .key files to read, and runs
// a filestate over each one. Records are groups of dot-letter lines ended by a blank line; their
// fields gather in the shared searchdf, words are ticked off in matched as lines arrive, and
// wanted() decides at the .x line or the record's end whether it is printed. Option fields and
// counters last for the whole run, while record fields must be cleared by init_entry before the
// next record. The network search, when chosen, runs after the files.
constexpr std::size_t kMaxLine = 383;
constexpr std::size_t kMaxField = 78;
// Where lines beginning "FAQS" in an entry's text point.
constexpr const char* kFaqAddress = "https://www.talvo.org/support/faqs/";

// Options and the totals entries and listed carry over from file to file; the record fields are
// reset by init_entry, and listedinfile by processfile.
struct searchdf {
    std::vector<kwword> words;
    // Runs parallel to words: matched[i] says whether words[i] was found in the current record.
    // init_entry sizes it, so words must be filled before a file is read.
    std::vector<bool> matched;
    int mode = 3;  // 1 authors, 2 entries, 3 keywords
    bool orflag = false, exact = false, detail = true, historical = false, separate = true;
    std::string cls;
    long entries = 0, listed = 0;
    // the record being read
    std::string e, t, o, a, c;
    bool z = false, skip = false;
    int listedinfile = 0;
};

// Sets the level on every call, so a caller that lowers c_outlev for one piece of text gets level
// 1 back with the next put.
void put(const std::string& s) {
    outlevs.c_outlev = 1;
    spouttml(s.c_str());
}

void init_entry(searchdf& s) {
    s.e.clear();
    s.t.clear();
    s.o.clear();
    s.a.clear();
    s.c.clear();
    s.z = false;
    s.skip = false;
    s.matched.assign(s.words.size(), false);
}

// Link markup stripped: a link gives its text, "@@" and "^^" give "@" and
// "^", single "^" marks are dropped.
std::string copytext(const std::string& in) {
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char ch = in[i];
        // Doubled marks are tested first, otherwise "@@" would be taken for a link with empty
        // text.
        if ((ch == '@' || ch == '^') && i + 1 < in.size() && in[i + 1] == ch) {
            out += ch;
            ++i;
        } else if (ch == '^') {
        } else if (ch == '@') {
            const std::size_t end = in.find('@', i + 1);
            // An "@" without a closing partner is no link, so the rest of the text is copied
            // unchanged, marks included.
            if (end == std::string::npos) {
                out += in.substr(i);
                break;
            }
            const std::string link = in.substr(i + 1, end - i - 1);
            const std::size_t bang = link.find('!');
            // The shown text follows the first "!": "x@addr!y@z" becomes "xyz", while "x@y@z",
            // having no "!", also becomes "xyz".
            out += bang == std::string::npos ? link : link.substr(bang + 1);
            i = end;
        } else {
            out += ch;
        }
    }
    return out;
}

// Length as displayed, without link markup. Column arithmetic must use this and not size(), or
// links would shift the alignment.
int mystrlen(const std::string& s) { return static_cast<int>(copytext(s).size()); }

// Without orflag every search word must be ticked, with it one is enough. An empty word list
// matches nothing, so a search whose words were all dropped by fixwords lists no records.
bool words_match(const searchdf& s) {
    if (s.words.empty()) return false;
    int n = 0;
    for (bool m : s.matched) n += m;
    return s.orflag ? n > 0 : n == static_cast<int>(s.words.size());
}

// No requested class accepts every record, but once one is requested a record without a .c line is
// refused. "tj" and "tvb" stand for each other, so asking for either lists both.
bool classes_match(const searchdf& s) {
    if (s.cls.empty()) return true;
    if (s.c.empty()) return false;
    const auto journal = [](const std::string& x) { return x == "tj" || x == "tvb"; };
    return s.c == s.cls || (journal(s.cls) && journal(s.c));
}

// Only adds ticks and never removes them, so words found on separate .k lines of one record add
// up. The minimum length handed to cmdcmp is that of the word from the file, not that of the
// user's word.
void complists(searchdf& s, const std::vector<kwword>& list) {
    for (std::size_t i = 0; i < s.words.size(); ++i) {
        if (s.matched[i]) continue;
        for (const kwword& w : list)
            if (cmdcmp(s.words[i].word.c_str(), w.word.c_str(), w.minlen)) {
                s.matched[i] = true;
                break;
            }
    }
}

// Dot leaders from the current length of line so that text ends in column 78.
void dotfill(std::string& line, const std::string& text) {
    // For a line of 10 characters not ending in a blank and a text of 20, target is 58. One blank
    // makes len 11, another makes it 12, the gap of 46 is 22 ". " pairs and one blank pair, and
    // the text ends in column 78.
    const int target = 78 - mystrlen(text);
    int len = mystrlen(line);
    if (len > 0 && line.back() != ' ') {
        line += ' ';
        ++len;
    }
    // Starting the pairs at an even length puts the dots of successive lines in the same columns.
    if (len % 2) {
        line += ' ';
        ++len;
    }
    const int gap = target - len;
    if (gap > 0) {
        const int pairs = gap / 2;
        for (int i = 0; i < pairs; ++i) line += i + 1 < pairs ? ". " : "  ";
        if (gap % 2) line += ' ';
    }
    line += text;
}

// Whether text fits after line with at least one blank between them, so
// that it ends in column 78.
bool titlefits(const std::string& line, const std::string& text) {
    int len = mystrlen(line);
    if (len > 0 && line.back() != ' ') ++len;
    // Mirrors the blanks dotfill adds, so the two must change together. After a line of 10
    // characters without a final blank, a text of 66 just fits (12 + 66 = 78) and one of 67 does
    // not.
    return len + (len % 2) + mystrlen(text) <= 78;
}

void printline1(searchdf& s) {
    ++s.listed;
    // The counter is raised even when separate is set. Without separate, only the first record
    // listed from a file gets the empty line before it.
    if (s.listedinfile++ == 0 || s.separate) put("\n");
    if (s.e.empty() && s.t.empty()) return;
    const std::size_t sp = s.e.find(' ');
    std::string first = s.e.substr(0, sp);
    std::string rest;
    if (sp != std::string::npos) {
        const std::size_t r = s.e.find_first_not_of(' ', sp);
        if (r != std::string::npos) rest = s.e.substr(r);
    }
    // The entry's first word is padded to 8 columns so that the remainder lines up with the
    // indented lines below; a first word of 8 or more characters is followed directly by the rest,
    // with no blank.
    if (first.size() < 8) first.append(8 - first.size(), ' ');
    std::string line = first + rest;
    if (s.t.empty() || titlefits(line, s.t)) {
        if (!s.t.empty()) dotfill(line, s.t);
        put(line + "\n");
        return;
    }
    // A title that does not fit beside the entry goes below it from column
    // 8, broken between words so that no line passes column 78.
    put(line + "\n");
    std::string piece;
    for (std::size_t b = 0; b < s.t.size();) {
        std::size_t e = s.t.find(' ', b);
        if (e == std::string::npos) e = s.t.size();
        const std::string word = s.t.substr(b, e - b);
        if (!word.empty()) {
            // The test includes the 8 columns of indent, leaving 70 for the piece. A word is never
            // split, and an empty piece takes its word whatever the length.
            if (!piece.empty() && 8 + mystrlen(piece + " " + word) > 78) {
                put(std::string(8, ' ') + piece + "\n");
                piece.clear();
            }
            piece += (piece.empty() ? "" : " ") + word;
        }
        b = e + 1;
    }
    if (!piece.empty()) put(std::string(8, ' ') + piece + "\n");
}

void printline2(const searchdf& s) {
    if (s.o.empty() && s.a.empty()) return;
    std::string line(8, ' ');
    if (!s.o.empty()) line += "(help " + s.o + ")";
    if (!s.a.empty()) dotfill(line, s.a);
    put(line + "\n");
}

std::string faqline(const std::string& l) {
    if (l.compare(0, 4, "FAQS") != 0) return l;
    return std::string("@browser:") + kFaqAddress + "!" + l.substr(4) + "@";
}

// The single test for listing a record. It reads the record fields, so it must be called before
// init_entry clears them; records marked .z pass only with historical.
bool wanted(const searchdf& s) { return !s.skip && (!s.z || s.historical) && words_match(s) && classes_match(s); }

// Reads one file's records into the shared searchdf. It holds references, so the searchdf, the
// reader and the name must outlive it. getline returns false both at the end and on an error, and
// rc tells the two apart.
struct filestate {
    searchdf& s;
    textlines& in;
    const std::string& name;
    int rc = 0;

    // Reads the next line; false at the end of the file or on an error.
    bool getline(std::string& line) {
        std::string raw;
        if (!in.next(raw)) return false;
        line = expand_tabs(raw);
        // The limit applies after tabs are expanded, so a line within 383 characters in the file
        // can still exceed it and stop the search with 611.
        if (line.size() > kMaxLine) {
            char msg[64];
            std::snprintf(msg, sizeof msg, "line %ld too long in ", in.lineno());
            outlev_keeper keep;
            outlevs.c_outlev = 3;
            spout21(msg);
            spout21(name.c_str());
            spout21("\n");
            rc = 611;
            return false;
        }
        return true;
    }
    static bool blank(const std::string& l) { return l.find_first_not_of(' ') == std::string::npos; }
    // Skips to the end of the record; false when the file ended.
    bool next_record() {
        std::string l;
        while (getline(l))
            if (blank(l)) return true;
        return false;
    }
    void warn(const char* what, char letter) {
        char msg[64];
        if (letter)
            std::snprintf(msg, sizeof msg, "%s .%c line %ld of ", what, letter, in.lineno());
        else
            std::snprintf(msg, sizeof msg, "%s line %ld of ", what, in.lineno());
        spoutat(1, msg, name.c_str(), "\n");
    }
    // Handles a record that ended without a .x line. Nothing is printed when no .e line was seen,
    // which also makes repeated blank lines harmless.
    void end_record() {
        if (!s.e.empty() && wanted(s)) {
            printline1(s);
            printline2(s);
        }
        init_entry(s);
    }
    // The .x line and the text after it, up to the end of the record.
    bool text(const std::string& rest) {
        // Decided before init_entry empties the fields. The text lines that follow are read even
        // when the record is not listed, so that they are not taken for dot-letter lines by run().
        const bool list = wanted(s) && !s.e.empty();
        if (list) {
            printline1(s);
            printline2(s);
            if (s.detail && !rest.empty()) put(faqline(rest) + "\n");
        }
        init_entry(s);
        std::string l;
        while (getline(l)) {
            if (blank(l)) return true;
            if (breakpending()) return false;
            // l cannot be empty here because blank lines returned above, so l[0] is valid. A
            // leading dot is dropped: a line holding only "." prints as an empty line without
            // ending the record.
            if (list && s.detail) put(faqline(l[0] == '.' ? l.substr(1) : l) + "\n");
        }
        return false;
    }
    void run() {
        init_entry(s);
        std::string l;
        for (;;) {
            if (breakpending()) return;
            if (!getline(l)) break;
            if (blank(l)) {
                end_record();
                continue;
            }
            // Comes after the blank-line test, so a skipped record still ends and is cleared. Its
            // remaining lines, text included, are passed over without warnings.
            if (s.skip) continue;
            // The letter's case does not matter, so ".E" works like ".e". A line not starting with
            // a dot gives 0 and lands in the default case, which drops the record.
            const char k = l.size() >= 2 && l[0] == '.' ? static_cast<char>(std::tolower(static_cast<unsigned char>(l[1]))) : 0;
            std::string rest = l.size() > 2 ? l.substr(2) : "";
            const std::size_t b = rest.find_first_not_of(' ');
            rest = b == std::string::npos ? "" : rest.substr(b);
            const std::string field = rest.substr(0, kMaxField);
            switch (k) {
            case 'e':
                ++s.entries;
                if (!s.e.empty()) warn("extra", 'e');
                s.e = field;
                if (s.mode == 2) {
                    // Words are taken from the whole line, not from the cut field, and with link
                    // markup removed. They get a minimum length of 1, or their full length under
                    // exact.
                    complists(s, fixwords(copytext(rest), false, s.exact ? 0 : 1));
                    // Skipping at once means that, unless orflag is set, all the search words have
                    // to be in this one line; a later line of the record cannot supply the missing
                    // ones.
                    if (!words_match(s)) s.skip = true;
                }
                break;
            case 't':
                // A title is kept whole: one too long for its line is
                // broken between words below the entry.
                if (!s.t.empty()) warn("extra", 't');
                s.t = rest;
                break;
            case 'o':
                if (!s.o.empty()) warn("extra", 'o');
                s.o = field;
                break;
            case 'a':
                if (!s.a.empty()) warn("extra", 'a');
                s.a = field;
                if (s.mode == 1) {
                    complists(s, fixwords(rest, false, s.exact ? 0 : 1));
                    if (!words_match(s)) s.skip = true;
                }
                break;
            case 'c':
                if (!s.c.empty()) {
                    warn("extra", 'c');
                    s.skip = true;
                } else {
                    s.c = field;
                }
                break;
            case 'k':
                if (s.mode == 3) {
                    // Hyphens are kept because they mark the shortest accepted form: "regr-ess"
                    // becomes the word "regress" with a minimum length of 4. Under exact the next
                    // step raises that to 7.
                    std::vector<kwword> kw = fixwords(rest, true, -1);
                    if (s.exact)
                        for (kwword& w : kw) w.minlen = static_cast<int>(w.word.size());
                    complists(s, kw);
                }
                break;
            case 'z':
                s.z = true;
                break;
            case 'x':
                // false means the input ended, a line was too long or a break is pending. The
                // record has already been printed and cleared, so run() can leave without
                // end_record.
                if (!text(rest)) return;
                break;
            default:
                warn("bad", 0);
                s.skip = true;
                break;
            }
        }
        // The last record may lack a closing blank line, so the end of the file closes it. After a
        // read error the partial record is discarded.
        if (rc == 0) end_record();
    }
};

int processfile(searchdf& s, const char* path) {
    const int fd = tv_open(path, 0);
    // A failed open comes back as a negative number; its positive value is returned as the error
    // code.
    if (fd < 0) return -fd;
    init_entry(s);
    s.listedinfile = 0;
    put("{s6hlp}\n");
    textlines in(fd);
    const std::string name = path;
    filestate f{s, in, name};
    f.run();
    tv_close(fd);
    spoutsettmclweak();
    if (f.rc) return f.rc;
    return breakpending() ? 1 : 0;
}

int mycmdlookup() {
    // The results are set to 0 before anything can fail, so a rejected command leaves zero counts
    // and not those of an earlier search.
    retval_clear();
    retval_set_scalar("matches", 0);
    retval_set_scalar("entries", 0);
    // the words: everything up to the first comma
    const char* p = wheretok();
    const char* comma = std::strchr(p, ',');
    std::string words = comma ? std::string(p, comma) : std::string(p);
    while (!words.empty() && words.back() == ' ') words.pop_back();
    std::size_t b = words.find_first_not_of(' ');
    words = b == std::string::npos ? "" : words.substr(b);
    if (words.empty() || words.size() > 399) return error(198);
    static char optbuf[4096];
    // The copy keeps the comma, so parse sees only the option part; the words before it never
    // reach the parser. Text beyond 4095 characters is cut.
    std::snprintf(optbuf, sizeof optbuf, "%s", comma ? comma : "");
    settok(optbuf);
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                              .wable = perm_notallowed, .opable = perm_allowed}); rc != 0) return rc;
    searchdf s;
    char usingf[500];
    findargasis("using", 5, usingf, sizeof usingf);
    const bool haveusing = optl.lastio != 0;
    s.detail = findopt("detail", 1, 1) == 1;
    s.orflag = findopt("or", 2, 0) == 1;
    const bool all = findopt("all", 2, 0) == 1;
    const bool net = findopt("net", 1, 0) == 1;
    const bool local = findopt("local", 1, 0) == 1;
    if (findopt("author", 1, 0) == 1) s.mode = 1;
    // Tested after author, so entry wins when both are given; with neither, mode keeps its default
    // of 3.
    if (findopt("entry", 3, 0) == 1) s.mode = 2;
    s.historical = findopt("historical", 1, 0) == 1;
    s.separate = findopt("separate", 3, 1) == 1;
    s.exact = findopt("exact", 2, 0) == 1;
    char cls[64];
    findargasis("class", 1, cls, sizeof cls);
    if (optl.lastio) s.cls = std::string(cls).substr(0, 34);
    // A class option found here overrides class(), and the last match in the list's order wins.
    // The length argument is 2 for "tj" and 3 for the others.
    for (const char* c : {"manual", "tvb", "faq", "tj"})
        if (findopt(c, c[1] == 'j' ? 2 : 3, 0) == 1) s.cls = c;
    if (const int rc = chkopt(); rc != 0) return rc;
    bool dofiles = true, donet = false;
    // all takes precedence over net, and net over local. With none of them the setting decides: 2
    // means network only, 3 means both, and other values leave files only.
    if (all) {
        donet = true;
    } else if (net) {
        dofiles = false;
        donet = true;
    } else if (!local) {
        if (uiset.talvo_searchdefault == 2) {
            dofiles = false;
            donet = true;
        } else if (uiset.talvo_searchdefault == 3) {
            donet = true;
        }
    }
    for (char& ch : s.cls) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));

    put("\n{title:Keyword search}\n\n{p 8 19} Keywords:  {res}");
    outlevs.c_outlev = 0;
    spout21(words.c_str());
    put("{txt}{p_end}\n");
    if (dofiles) {
        put("{p 10 19} Search: {res} (1) Official help files, FAQs, Examples, TJs, and TVBs");
        if (donet) put("{break}(2) Web resources from Talvo and from other users");
        put("{txt}{p_end}\n\n{title:Search of official help files, FAQs, Examples, TJs, and TVBs}\n");
    } else {
        put("{p 10 19} Search: {res} (1) Web resources from Talvo and from other users {txt}{p_end}\n");
    }
    put("\n");
    s.words = fixwords(words, false, -1);
    // Copies the running totals into r(); it is called after each file so that the counts are
    // current even if the next step fails.
    const auto post = [&] {
        retval_reset_scalar("matches", static_cast<double>(s.listed));
        retval_reset_scalar("entries", static_cast<double>(s.entries));
    };
    if (dofiles) {
        std::vector<std::string> files;
        char path[kAdoPathBuf];
        if (haveusing) {
            // A name without a slash is looked up along the path and must exist there. One with a
            // slash is used as given, with "key" as its default type.
            if (!std::strchr(usingf, '/')) {
                if (!srchado(usingf, "key", 1, path)) return fierr(601, (std::string(usingf) + ".key").c_str());
                files.push_back(path);
            } else {
                stccpy(usingfile.filesp, usingf, sizeof usingfile.filesp);
                dflttype("key");
                files.push_back(usingfile.filesp);
            }
        } else {
            // Each number is tried on its own, so a gap such as a missing talvo3.key does not hide
            // the later files.
            for (int i = 1; i <= 15; ++i) {
                const std::string n = "talvo" + std::to_string(i);
                if (srchado(n.c_str(), "key", 1, path)) files.push_back(path);
            }
            for (const char* n : {"site", "user"})
                if (srchado(n, "key", 1, path)) files.push_back(path);
        }
        for (const std::string& f : files) {
            const int rc = processfile(s, f.c_str());
            // Runs before the rc test, so records listed before an error or a break are still
            // counted in r().
            post();
            if (rc) return rc;
        }
        // Silence would read as a search that did not run.
        if (s.listed == 0) put("\nno entries found\n");
    }
    if (donet) {
        put("\n{title:Web resources from Talvo and other users}\n\n");
        if (const int rc = netsearch(0, words.c_str(), 0, nullptr, "bds", 0, 0); rc != 0) return rc;
    }
    put("\n(end of search)\n");
    post();
    return 0;
}

int cmdlookup() {
    const int rc = mycmdlookup();
    spoutsettmclweak();
    return rc;
}

}  // namespace

// Searches the standard files with the default options: keyword mode, all words required, text
// shown. It leaves r() alone. *entries receives the number of records listed, not read, and is set
// even when a file fails.
int search_keyfiles(const std::string& words, long* entries) {
    searchdf s;
    s.words = fixwords(words, false, -1);
    char path[kAdoPathBuf];
    std::vector<std::string> files;
    for (int i = 1; i <= 15; ++i) {
        const std::string n = "talvo" + std::to_string(i);
        if (srchado(n.c_str(), "key", 1, path)) files.push_back(path);
    }
    for (const char* n : {"site", "user"})
        if (srchado(n, "key", 1, path)) files.push_back(path);
    int rc = 0;
    for (const std::string& f : files)
        if ((rc = processfile(s, f.c_str())) != 0) break;
    if (entries) *entries = s.listed;
    return rc;
}

// minlen chooses each word's minimum length: negative keeps the one derived from the word, 0
// demands the full word, and a positive value is used as it is.
std::vector<kwword> fixwords(const std::string& text, bool keephyphens, int minlen) {
    std::vector<kwword> out;
    std::string t;
    for (char ch : text) {
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // Without keephyphens a hyphen separates words, so "two-way" gives "two" and "way".
        t += (ch == '-' && !keephyphens) ? ' ' : ch;
    }
    std::size_t i = 0;
    while (i < t.size()) {
        while (i < t.size() && t[i] == ' ') ++i;
        std::size_t j = i;
        while (j < t.size() && t[j] != ' ') ++j;
        if (j == i) break;
        const std::string w = t.substr(i, j - i);
        i = j;
        kwword k;
        // A return code such as "r(198)" stays whole; the stripping below would turn it into
        // "r198".
        if (w.size() >= 3 && w.compare(0, 2, "r(") == 0 && w.back() == ')') {
            k.word = w;
            k.minlen = static_cast<int>(w.size());
        } else {
            for (char ch : w)
                if (!std::strchr("'()+-/[]{}", ch)) k.word += ch;
            static const char* drop[] = {"of", "to", "on", "into", "for", "with"};
            // Tested after stripping, so "(of)" is dropped like "of", and a word made only of
            // stripped characters disappears.
            bool dropped = k.word.empty();
            for (const char* d : drop) dropped = dropped || k.word == d;
            if (dropped) continue;
            const std::size_t h = w.rfind('-');
            k.minlen = (h != std::string::npos && h > 0) ? static_cast<int>(h) : static_cast<int>(k.word.size());
        }
        if (minlen == 0) k.minlen = static_cast<int>(k.word.size());
        if (minlen > 0) k.minlen = minlen;
        // The list never grows past 20 words; once it is full, each further word replaces the last
        // one.
        if (out.size() < 20)
            out.push_back(k);
        else
            out[19] = k;
    }
    return out;
}

void register_builtins_search(builtin_binder& b) { b.bind("cmdlookup", cmdlookup); }

}  // namespace talvo
