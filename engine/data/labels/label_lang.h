// Label languages: the variable labels, value-label attachments and data
// label of a dataset kept in several languages. The current language's
// labels are the ordinary ones; every other language's are kept as
// characteristics (_dta[_lang_c] the current name, _dta[_lang_list] all
// names, <owner>[_lang_v_<lang>] labels, <var>[_lang_l_<lang>] table names).
#pragma once
#include <string>
#include <vector>

namespace talvo {

inline constexpr int kMaxLanguages = 100;    // languages of one dataset
inline constexpr int kLangNameMax = 24;      // characters of a language name

// The language subcommand of the label command; the tokenizer stands after
// the word "language".
int lablang();

// Sets both _dta characteristics to "default" when either is missing.
void make_clean();
// The current language's name (repairs a broken state).
std::string mll_current();
bool mll_iscurrent(const std::string& name);
int mll_setcurrent(const std::string& name);
// The valid names of the stored list (at most the first 100 words), sorted.
std::vector<std::string> mll_languages();
// 0 for a valid name of at most 24 characters; else 198 (message when noisy).
int mll_chkname(const std::string& name, int noisy);
bool mll_langexists(const std::string& name);
// The first name of the sorted list other than name into out; 1 when none.
int mll_findnewlang(std::string& out, const std::string& name);
// 0 added (or already there), 1 refused: the list holds 100 names.
int mll_addlanguage(const std::string& name);
void mll_rmlanguage(const std::string& name);
void mll_langrename(const std::string& oldname, const std::string& newname);
// Names joined by single blanks; "default" for an empty list.
std::string mll_build_langstr(const std::vector<std::string>& names);

// Saves the current labels as language lang's characteristics; 0 or 950.
int mlc_post(const std::string& lang);
// Loads language lang's characteristics into the current labels; 0 or 950.
int mlc_copy(const std::string& lang);
// Removes every characteristic of language lang.
void mlc_clear(const std::string& lang);
// Removes every variable label, value-label attachment and the data label.
void mlc_clear_current();

// The messages of the label command: text at output level `level` (the
// level stays set); an error line (text and a new line at level 3) and rc.
void label_say(int level, const std::string& text);
int label_fail(const std::string& text, int rc);

// Whether a value-label table is used by a variable in any language.
bool vallabinuse(const char* table);

}  // namespace talvo
