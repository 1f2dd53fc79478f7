// Label languages: the language subcommand of the label command, the
// helpers that keep the language list and the per-language labels in
// characteristics, and the in-use test of value-label tables.
#include "engine/core/base/breakflags.h"
#include "engine/data/labels/label_lang.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/chars.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/results.h"
#include "engine/core/base/vallab.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/strutil.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Switches a dataset's labels between languages by moving them between the working fields
// (variable labels, lbllist, datalbl) and characteristics named after each language. lablang
// parses the subcommand and hands it to one of the lablang_ functions, which use the mll_ helpers
// for the name list and the mlc_ helpers for the labels. The current language's labels live in the
// working fields, so they must be posted before another language is loaded over them. The name
// list and the current name are separate characteristics and have to be changed together. Readers
// of either go through make_clean first, except vallabinuse, which reads the list as stored.
constexpr const char* kDta = "_dta";
constexpr const char* kCurLang = "_lang_c";
constexpr const char* kLangs = "_lang_list";
constexpr const char* kVPrefix = "_lang_v_";
constexpr const char* kLPrefix = "_lang_l_";
constexpr const char* kDefault = "default";

std::string charstr(const char* owner, const std::string& name) {
    const char* p = stcharptr(owner, name.c_str());
    return p == nullptr ? std::string() : std::string(p);
}

// Resets only the current name and the list. Labels already stored under other language names stay
// in their characteristics.
void reset_default() {
    charsave(kDta, kCurLang, kDefault);
    charsave(kDta, kLangs, kDefault);
}

int write_list(const std::vector<std::string>& names) {
    return charsave(kDta, kLangs, mll_build_langstr(names).c_str());
}

// Makes lang current the way a switch does: its labels come in, its
// characteristics go.
int become_current(const std::string& lang) {
    // The copy must come before the clear, because the clear erases what the copy reads. When the
    // copy fails, the stored labels and the current name are left as they were.
    if (const int rc = mlc_copy(lang); rc != 0) return rc;
    mlc_clear(lang);
    return mll_setcurrent(lang);
}

int lablang_query() {
    retval_clear();
    const std::vector<std::string> langs = mll_languages();
    const std::string cur = mll_current();
    outlevs.c_outlev = 1;
    spouttml("\n{title:Language for variable and value labels}\n\n");
    if (langs.size() <= 1) {
        spouttml("{p 4 4 2}\n{txt}In this dataset, value and variable labels\nhave been defined in only one\nlanguage:  {res}");
        spouttml(cur.c_str());
        spouttml("{txt}\n{p_end}\n");
    } else {
        spouttml("{txt}    Available languages:\n");
        for (const auto& l : langs) {
            if (breakpending()) return breakcode();
            spouttml(("{res}            " + l + "\n").c_str());
        }
        spouttml("\n");
        spouttml(("{txt}{col 5}Currently set is:{col 37}{res}. label language " + cur + "\n\n").c_str());
        spouttml("{txt}{col 5}To select different language:{col 37}{res}. label language <{it:name}>\n");
    }
    spouttml("\n{txt}{col 5}To create new language:{col 37}{res}. label language <{it:name}>, new\n");
    spouttml("{txt}{col 5}To rename current language:{col 37}{res}. label language <{it:name}>, rename\n");
    spouttml("{txt}");
    // With the list "en fr" and fr current, k is 2, language is "fr" and languages is "en fr".
    retval_set_scalar("k", static_cast<double>(langs.size()));
    retval_set_local("language", cur.c_str());
    retval_set_local("languages", mll_build_langstr(langs).c_str());
    return 0;
}

int lablang_set(const std::string& lang) {
    if (mll_iscurrent(lang)) {
        label_say(1, "(");
        label_say(0, lang);
        label_say(1, " already current language)\n");
        return 0;
    }
    if (!mll_langexists(lang)) return label_fail("language " + lang + " not defined", 111);
    // The working labels are saved under the old name first, since become_current overwrites them
    // and they exist nowhere else.
    if (const int rc = mlc_post(mll_current()); rc != 0) return rc;
    return become_current(lang);
}

// The new language takes over the working labels. With copy they stay as they are, so it starts
// with the old language's labels; without copy they are blanked. The old language is posted
// beforehand in both cases.
int lablang_new(const std::string& lang, bool copy) {
    if (mll_langexists(lang)) return label_fail("language " + lang + " already exists", 110);
    if (mll_addlanguage(lang) != 0) return label_fail("cannot create new language; too many languages", 1000);
    if (const int rc = mlc_post(mll_current()); rc != 0) return rc;
    // Drops anything still stored under this name, so that stale labels don't linger beside the
    // working ones of the new current language.
    mlc_clear(lang);
    if (const int rc = mll_setcurrent(lang); rc != 0) return rc;
    if (!copy) mlc_clear_current();
    label_say(1, "(language " + lang + " now current language)\n");
    return 0;
}

// Renames the current language only. Its labels are in the working fields, not under its name, so
// the list and the current name change but no label is moved.
int lablang_rename(const std::string& name) {
    if (mll_langexists(name)) return label_fail("language " + name + " already exists", 110);
    const std::string cur = mll_current();
    mll_langrename(cur, name);
    if (const int rc = mll_setcurrent(name); rc != 0) return rc;
    // Characteristics left under the new name by something else would not belong to this language,
    // so they go.
    mlc_clear(name);
    label_say(1, "(language " + cur + " renamed " + name + ")\n");
    return 0;
}

int lablang_delete(const std::string& lang) {
    if (!mll_langexists(lang)) return label_fail("language " + lang + " not defined", 111);
    // Deleting the current language needs a successor first: the first other name in sorted order.
    // With "de en fr" and de current, en is loaded. The working labels are not posted, because
    // they belong to the language being deleted.
    if (mll_iscurrent(lang)) {
        std::string other;
        if (mll_findnewlang(other, lang) != 0)
            return label_fail("language " + lang + " is the only language defined; it may not be deleted", 119);
        if (const int rc = become_current(other); rc != 0) return rc;
        label_say(1, "(language " + other + " now current language)\n");
    }
    mll_rmlanguage(lang);
    mlc_clear(lang);
    return 0;
}

}  // namespace

// One missing characteristic resets both, so the pair stays consistent: a current name "fr"
// without a list becomes "default" with the list "default".
void make_clean() {
    if (stcharptr(kDta, kCurLang) == nullptr || stcharptr(kDta, kLangs) == nullptr) reset_default();
}

std::string mll_current() {
    make_clean();
    auto read = [] {
        std::string s = charstr(kDta, kCurLang);
        // Strips leading blanks; a text of blanks only is erased whole and then fails the name
        // check below as empty.
        s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
        return s;
    };
    std::string s = read();
    if (s.size() > static_cast<std::size_t>(kLangNameMax)) {
        reset_default();
        s = read();
    }
    // An invalid name can't be kept as current, so the list is reset along with it and the answer
    // is the default name.
    if (mll_chkname(s, 0) != 0) {
        reset_default();
        return kDefault;
    }
    return s;
}

bool mll_iscurrent(const std::string& name) { return name == mll_current(); }

int mll_setcurrent(const std::string& name) { return charsave(kDta, kCurLang, name.c_str()); }

std::vector<std::string> mll_languages() {
    make_clean();
    std::vector<std::string> all = blank_words(charstr(kDta, kLangs));
    // The cut to 100 words comes before the validity check, so invalid words use up places: with 2
    // invalid words among the first 100, at most 98 names are returned even if valid ones follow.
    if (all.size() > static_cast<std::size_t>(kMaxLanguages)) all.resize(kMaxLanguages);
    std::vector<std::string> out;
    for (auto& w : all)
        if (mll_chkname(w, 0) == 0) out.push_back(w);
    std::sort(out.begin(), out.end());
    return out;
}

// The length is tested here, ahead of chkname, which judges the remaining naming rules. A name of
// 24 characters passes this test and one of 25 does not.
int mll_chkname(const std::string& name, int noisy) {
    if (name.empty() || name.size() > static_cast<std::size_t>(kLangNameMax)) {
        return noisy ? badname(name.c_str()) : 198;
    }
    return chkname(name.c_str(), noisy);
}

bool mll_langexists(const std::string& name) {
    const auto l = mll_languages();
    return std::find(l.begin(), l.end(), name) != l.end();
}

int mll_findnewlang(std::string& out, const std::string& name) {
    for (const auto& l : mll_languages()) {
        if (l != name) {
            out = l;
            return 0;
        }
    }
    return 1;
}

int mll_addlanguage(const std::string& name) {
    std::vector<std::string> l = mll_languages();
    // Looking for the name before testing the limit lets a name already present succeed even when
    // the list is full.
    if (std::find(l.begin(), l.end(), name) != l.end()) return 0;
    if (l.size() >= static_cast<std::size_t>(kMaxLanguages)) return 1;
    // The list is written back from the filtered, sorted copy with the new name last: "fr en" plus
    // "de" is stored as "en fr de", and invalid words disappear from it.
    l.push_back(name);
    write_list(l);
    return 0;
}

void mll_rmlanguage(const std::string& name) {
    std::vector<std::string> l = mll_languages();
    // Removes repeated entries of the name too. If nothing is left, write_list stores "default".
    l.erase(std::remove(l.begin(), l.end(), name), l.end());
    write_list(l);
}

void mll_langrename(const std::string& oldname, const std::string& newname) {
    make_clean();
    // Works on the raw stored words, not on mll_languages, so their order is kept, as are words
    // that are invalid or beyond the first 100.
    std::vector<std::string> w = blank_words(charstr(kDta, kLangs));
    for (auto& x : w)
        if (x == oldname) x = newname;
    std::string s;
    for (const auto& x : w) s += (s.empty() ? "" : " ") + x;
    charsave(kDta, kLangs, s.empty() ? kDefault : s.c_str());
}

std::string mll_build_langstr(const std::vector<std::string>& names) {
    if (names.empty()) return kDefault;
    std::string s;
    for (const auto& n : names) s += (s.empty() ? "" : " ") + n;
    return s;
}

int mlc_post(const std::string& lang) {
    const std::string vname = kVPrefix + lang, lname = kLPrefix + lang;
    // Variable numbers run from 1 to nvar while the arrays start at 0, hence v - 1 throughout.
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
        const char* lab = ptrvarlab(dataset.varlist[v - 1]);
        // A variable without a label is saved as empty text, which also replaces whatever an
        // earlier post left under this language.
        if (const int rc = charsave(dataset.varlist[v - 1], vname.c_str(), lab == nullptr ? "" : lab); rc != 0) return rc;
        if (const int rc = charsave(dataset.varlist[v - 1], lname.c_str(), dataset.lbllist[v - 1]); rc != 0) return rc;
    }
    return charsave(kDta, vname.c_str(), datastate.datalbl);
}

// Overwrites the working labels of every variable, including with blanks where the language has
// nothing stored. Callers must post the current language beforehand if its labels are to survive.
int mlc_copy(const std::string& lang) {
    const std::string vname = kVPrefix + lang, lname = kLPrefix + lang;
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
        const std::string lab = charstr(dataset.varlist[v - 1], vname);
        // A stored label longer than 80 characters is dropped, not shortened: 80 characters load
        // whole, 81 load as empty. Table names follow the same rule at 32 characters, and the data
        // label at 80.
        if (const int rc = putvarlab(v, lab.size() <= 80 ? lab.c_str() : ""); rc != 0) return rc;
        const std::string tab = charstr(dataset.varlist[v - 1], lname);
        stccpy(dataset.lbllist[v - 1], tab.size() <= 32 ? tab.c_str() : "", kVarNameSize);
    }
    const std::string dl = charstr(kDta, vname);
    stccpy(datastate.datalbl, dl.size() <= 80 ? dl.c_str() : "", kDataLabelSize);
    return 0;
}

void mlc_clear(const std::string& lang) {
    const std::string vname = kVPrefix + lang, lname = kLPrefix + lang;
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
        charsave(dataset.varlist[v - 1], vname.c_str(), "");
        charsave(dataset.varlist[v - 1], lname.c_str(), "");
    }
    charsave(kDta, vname.c_str(), "");
}

void mlc_clear_current() {
    for (std::int32_t v = 1; v <= dataset.nvar; ++v) {
        putvarlab(v, "");
        dataset.lbllist[v - 1][0] = '\0';
    }
    datastate.datalbl[0] = '\0';
}

// Checks the attachments of the current language first, then those stored for other languages,
// since a table may be used only by a language that is not current.
bool vallabinuse(const char* table) {
    for (std::int32_t v = 1; v <= dataset.nvar; ++v)
        if (std::strcmp(dataset.lbllist[v - 1], table) == 0) return true;
    // With fewer than two listed languages no other language can hold an attachment, so the walk
    // through the characteristics is skipped.
    if (blank_words(charstr(kDta, kLangs)).size() < 2) return false;
    char owner[kDmNameField], name[kDmNameField];
    const std::size_t plen = std::strlen(kLPrefix);
    // The returned pointer is both the text of a characteristic and the position from which the
    // next call continues. The walk covers all owners; only names with the table-name prefix
    // count.
    for (const char* p = charnextptr(nullptr, nullptr, owner, name); p != nullptr;
         p = charnextptr(p, nullptr, owner, name)) {
        if (std::strncmp(name, kLPrefix, plen) != 0) continue;
        const std::vector<std::string> w = blank_words(p);
        // Only the first word of the text is compared, and a word over 32 characters is ignored,
        // the same limit mlc_copy applies when loading.
        if (!w.empty() && w[0].size() <= 32 && w[0] == table) return true;
    }
    return false;
}

int lablang() {
    const std::string name = gettok(prsestd);
    // A keyword here means that no language name was given. The token is put back so the option
    // parser sees it, and the list is shown.
    if (iskey(name.c_str())) {
        ungettok();
        if (const int rc = parse_ifinopts({.ifable = perm_notallowed, .oable = perm_notallowed,
                                           .opable = perm_allowed}); rc != 0) return rc;
        if (const int rc = chkopt(); rc != 0) return rc;
        return lablang_query();
    }
    if (const int rc = mll_chkname(name, 1); rc != 0) return rc;
    if (const int rc = parse_ifinopts({.ifable = perm_notallowed, .oable = perm_notallowed,
                                       .opable = perm_allowed}); rc != 0) return rc;
    const int ren = findopt("rename", 3, 0);
    const int nw = findopt("new", 3, 0);
    int cp = findopt("copy", 4, 0);
    const int del = findopt("delete", 6, 0);
    // chkopt runs after the four findopt calls, so the known options have been looked up before
    // the rest are judged.
    if (const int rc = chkopt(); rc != 0) return rc;
    // Each option found counts 1, so new with rename gives 2 and is refused. copy is left out of
    // the sum because it goes with new.
    if (ren + nw + del > 1) return label_fail("options -delete-, -new-, and -rename- may be not be combined", 198);
    // A stray copy draws a message but does not stop the command; it goes on as though copy had
    // not been given.
    if (cp && !nw) {
        label_say(3, "option -copy- may only be specified with option -new-\n");
        cp = 0;
    }
    if (nw) return lablang_new(name, cp != 0);
    if (ren) return lablang_rename(name);
    if (del) return lablang_delete(name);
    return lablang_set(name);
}

// The level stays set after the call, so later output inherits it unless it sets its own.
void label_say(int level, const std::string& text) {
    outlevs.c_outlev = static_cast<unsigned char>(level);
    spout21(text.c_str());
}

int label_fail(const std::string& text, int rc) {
    label_say(3, text + "\n");
    return rc;
}

}  // namespace talvo
