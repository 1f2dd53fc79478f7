// The Data Editor's changes to the dataset: one function per kind of change
// (a typed or pasted cell, dropping a variable or observations, renaming,
// labelling, formatting, sorting, preserving and restoring). Each checks the
// editor's edit switch word, changes the data through the dataset's own
// primitives with all output suppressed, puts the counts back and alerts on
// failure, and on success echoes the commands that make the same change,
// each line prefixed "- ", to the results (and any open log) and, without
// the prefix, to the review. No toolkit code: the grid calls these with a
// displayed column and an observation number.
//
// The displayed columns are the parser's variable list (vlist.lnvar,
// vlist.varlist_vr) while the editor is open: column k (1-based) shows
// variable varlist_vr[k-1]; columns past lnvar are empty.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace talvo {
struct clippastedf;
}

namespace talvo::gui::dataeditor {

// Bits of the edit switch word.
inline constexpr int kEswEcho = 1;     // echo the equivalent commands
inline constexpr int kEswCells = 2;    // cells, names, labels and formats may change
inline constexpr int kEswEdit = 4;     // edit mode
inline constexpr int kEswDrop = 8;     // variables and observations may be dropped
inline constexpr int kEswSort = 16;    // the data may be sorted

// Result flags of the operations.
inline constexpr int kEdCell = 1;      // cell contents changed
inline constexpr int kEdVardef = 2;    // a variable's definition changed: widths again
inline constexpr int kEdNobs = 4;      // the number of observations changed
inline constexpr int kEdNewvar = 8;    // variables were added
inline constexpr int kEdFailed = 128;  // failed and reported

// The editor's process-wide state: the switch word, the engine's preserve
// slot held while the editor has its own, and the hooks to the front end.
struct editstatedf {
    int esw = 0;
    std::int32_t hold_preserve = -1;
    bool edit_preserved = false;
    // The alert of up to three message parts (null: printed as an error).
    std::function<void(const std::vector<std::string>& parts)> alert;
    // An echoed command without its "- " for the review (null: none).
    std::function<void(const std::string& line)> review;
};
extern editstatedf editstate;

// The view held with the editor's preserved copy.
struct vlholddf {
    std::int32_t lnvar = 0, cx = 0, cy = 0, lvarA = 0, tobsA = 0;
    std::vector<std::int32_t> v;
};

void edit_init(int switchword);
void edit_close();

// One typed cell; new_text may be changed in place (double quotes removed
// from a string). Flags, 0 when nothing changed.
int edit_field(int column, std::int32_t obs, const char* old_text, std::string& new_text);
// One pasted cell: nothing echoed, message 104 not shown. *error_kind: 0
// done, 2 a string into a numeric variable (the paste goes on), 1 any other
// failure (the paste stops).
int paste_edit_field(int column, std::int32_t obs, int* error_kind, const char* old_text, std::string& new_text);
int edit_dropvar(int column);
int edit_dropobs(std::int32_t obs);
int edit_dropall(int column, std::int32_t obs, const char* value_text);
int edit_rename(int column, const char* new_name);
int edit_vlabel(int column, const char* label);
int edit_format(int column, const char* format);
int edit_sort(int column);
int edit_preserve(vlholddf& held, int cx, int cy, int left, int top);
int edit_restore(vlholddf& held, int* cx, int* cy, int* left, int* top);
// The name the k-th new variable would get.
std::string newvarname(int k);
std::int32_t edit_count_to_del(int column, std::int32_t obs);

// The displayed columns: the first n entries of the list; the list set to
// vars (with their recipe slots, so the parser may append to it).
std::vector<std::int32_t> columns_upto(std::int32_t n);
void set_columns(std::vector<std::int32_t> vars);
// A paste of text through the delimited-text reader in its clipboard mode,
// the hooks of c already set: the cells go through paste_edit_field. On
// success the summary line "(N vars, M obs pasted into editor)" is written;
// on failure (a break, an error of the reader) only what the paste added
// goes: observations and variables added are dropped, and a dataset empty
// before is cleared. *str_to_num tells that a string was refused by a
// numeric variable. The reader's return code.
int paste_text(const std::string& text, talvo::clippastedf& c);

// The variable of a displayed column (1-based), 0 when the column is empty.
std::int32_t column_var(int column);
// The text of a number that reads back as the value a variable of type t
// stores ("." and ".a" ... for missing values; float(...) when a float's
// shortest digits would not).
std::string number_text(double x, unsigned char t);
// A text as it goes between double quotes in an echoed command: "$" and
// "`" escaped.
std::string echo_quoted(const std::string& s);
// Writes one echoed command ("- " and the line) to the results, flushed,
// and the line to the review.
void echo_line(const std::string& line);
// The variables in displayed order, echoed as "- order ..." when the
// dataset's order differs from it (the editor reordered its columns).
void echo_order();

}  // namespace talvo::gui::dataeditor
