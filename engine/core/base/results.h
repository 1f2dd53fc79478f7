// Stored results: r() for general commands, e() for estimation commands, s()
// for parsing programs, and the pending results that an r-class program has
// returned so far (they become r() when its level ends). Results are named
// objects of the r(), e(), s() and pending types; the first 20 r() scalars
// and the first 20 e() scalars of a command live in two fixed arrays.
//
// Every find routine sets one process-wide lookup state that the getters
// read, so a find and its getter must never be separated by another find.
// Interpreter thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace talvo {

// --- families and kinds ------------------------------------------------------

inline constexpr int kFamilyR = 3;        // r()
inline constexpr int kFamilyPending = 4;  // return(): results of the running program
inline constexpr int kFamilyE = 5;        // e()
inline constexpr int kFamilyS = 6;        // s()

// What a find routine answers: the store codes of a scalar, a level-0 local
// macro and a matrix; 0 when nothing was found.
inline constexpr int kFoundNothing = 0;
inline constexpr int kFoundScalar = 15;
inline constexpr int kFoundMacro = 3361;
inline constexpr int kFoundMatrix = 9;

// Classes of the lookup state.
inline constexpr int kFoundClassNone = 0;
inline constexpr int kFoundClassRSlot = 1;   // r() array slot
inline constexpr int kFoundClassESlot = 2;   // e() array slot
inline constexpr int kFoundClassScalar = 3;  // scalar object
inline constexpr int kFoundClassMacro = 4;   // macro object
inline constexpr int kFoundClassMatrix = 5;  // matrix object

inline constexpr int kRetvalSlots = 20;

// --- state ---------------------------------------------------------------------

// The fast arrays of the current r() and e() sets.
struct retarraysdf {
    double local_retval[kRetvalSlots] = {};
    char local_retval_name[kRetvalSlots][33] = {};
    int local_retval_n = 0;
    // Bit 0: the r() array is in use; bit 1: r() objects of types 20 to 24 may exist.
    unsigned char retval_flag = 0;
    double local_estval[kRetvalSlots] = {};
    char local_estval_name[kRetvalSlots][33] = {};
    int local_estval_n = 0;
};
extern retarraysdf retarrays;

// The current estimation results: the posted objects live in the store
// (kind 5 "_b", "VCE", ...; kind 49 name lists); the record holds the code of
// the last estimation command (0: no estimation results) and the byte
// cleared with it. The estimation layer sets them when it posts; clearing
// e() clears them.
struct estresdf {
    std::int32_t lastest = 0;
    unsigned char lastest_op = 0;
};
extern estresdf estres;

// Services of the dataset that the results use, attached by the dataset's
// owner when it registers; until then there is no dataset.
struct results_hooks {
    // Whether the dataset holds the hidden variable of the estimation sample.
    bool (*has_esample_var)() = nullptr;
};
results_hooks& resultshooks();
// e(sample) exists: estimation results whose sample marker is in the dataset.
bool esample_exists();

// The lookup state set by the find routines.
struct retfounddf {
    int retval_found_class = kFoundClassNone;
    int retval_found_i = 0;
    void* retval_found_loc = nullptr;
};
extern retfounddf retfound;

// The hidden byte variable that marks the estimation sample.
inline constexpr const char* esamplename = "(e)";

// The hidden sample markers: "(e)" of the current results and "(e)" with a
// slot number ("(e)0" ... "(e)300") for the results held in that slot. Every
// listing, description, export and default variable list leaves them all out
// alike; only the current one may travel in a saved file.
inline bool is_held_marker(const char* name) {
    if (name[0] != '(' || name[1] != 'e' || name[2] != ')' || name[3] == '\0') return false;
    for (const char* p = name + 3; *p != '\0'; ++p)
        if (*p < '0' || *p > '9' || p - name > 6) return false;
    return true;
}
inline bool is_hidden_marker(const char* name) {
    return std::strcmp(name, esamplename) == 0 || is_held_marker(name);
}
inline std::string heldmarkername(int slot) { return std::string(esamplename) + std::to_string(slot); }

// A stored result (r(), e(), s() or pending) that could not be kept (950)
// marks the running command as failed, so no caller can lose it: the
// dispatcher reads the mark and sets it to reset_to; the mark as it was.
bool result_store_failed(bool reset_to);

// --- r() -------------------------------------------------------------------------

// Stores an r() scalar: in the array while it has room, else as a type-20
// object (no search for an existing result of that name is made). 0, or 950
// when the store is exhausted (the store has printed its message).
int retval_set_scalar(const char* name, double value);
// Changes the value of an existing array scalar of that name; otherwise nothing.
void retval_reset_scalar(const char* name, double value);
// Stores an r() macro (type 21) unless the text is empty. 0 or 950.
int retval_set_local(const char* name, const char* text);
// Removes the r() result of that name (the array slot when the array holds
// it, else the scalar and macro objects, and a matrix with its names).
void retval_erase(const char* name);
// Removes r() (objects only when bit 1 of retval_flag says they may exist),
// empties the array and clears retval_flag. 0.
int retval_clear();
// Removes every r() object unconditionally, empties the array, clears retval_flag.
void retval_zap();
// Moves the array scalars into type-20 objects in slot order and empties the
// array; 0, or 950 after undoing the objects made (the array then stays).
int retval_internal_to_dynamic();
// The value of the r() scalar of that name; false when there is none.
bool retval_get_scalar(const char* name, double* value);

// --- e() ---------------------------------------------------------------------------

int estval_set_scalar(const char* name, double value);          // 0 or 950
int estval_reset_scalar(const char* name, double value);        // erase, then set
int estval_set_local(const char* name, const char* text);       // 0 or 950
int estval_reset_local(const char* name, const char* text);     // erase, then set
void estval_erase(const char* name);
int estval_internal_to_dynamic();                               // 0 or 950
// Clears every estimation result and the legacy "S_E_" globals, scalars and
// matrices; estres.lastest and estres.lastest_op become 0.
void estval_clear();
// estres.lastest, estres.lastest_op and the posted objects (types 5 and 49) only.
void estval_partial_clear_for_post();
// The e() array and the e() scalar and macro objects only.
void estval_partial_clear_for_huber();

// Results kept twice, as an e() result and as a global macro. The use forms
// copy at most 244 bytes and a NUL into buf (at least 245 bytes): the e()
// result when it exists, else the global macro.
int estval_save_vcetype(const char* text);     // 0 or 950
int estval_resave_vcetype(const char* text);   // 0 or 950
void estval_use_vcetype(char* buf);
int estval_save_clustvar(const char* text);    // 0 or 950
void estval_erase_clustvar();
void estval_use_clustvar(char* buf);
int estval_save_N_clust(int n);                // 0 or 950
void estval_erase_N_clust();
void estval_use_N_clust(char* buf);
void estval_use_prefix(char* buf);             // e(prefix) or ""
// At most n bytes of the e() macro, the last copied byte replaced by NUL; "".
void estuseshort(const char* name, char* buf, int n);
// The e() scalar's value, or `.`.
double estval_get_double(const char* name);

// --- s() -----------------------------------------------------------------------------

// Replaces the s() macro of that name; an empty text only removes it. 0 or 950.
int sretval_reset_local(const char* name, const char* text);
void sretval_clear();

// --- pending results of the current level (typelmac) ---------------------------------

// Removes any pending result of that name and stores a scalar. 0 or 950.
int myretval_reset_scalar(const char* name, double value);
// The same for a macro; an empty text only removes. 0 or 950.
int myretval_reset_local(const char* name, const char* text);
void myretval_erase(const char* name);
void myretval_clear();
int myretval_find(const char* name);
// Copies r() into the pending results, then clears r(). 950, or the break flag.
int myretval_add();

// The end of a level: with rclass 1 (an r-class program) r() is replaced by
// the pending results of the level (level: typelmac - 3361 of the ending
// level) and retval_flag becomes 2 when anything moved, else 0; otherwise
// the level's pending results (there should be none) are dropped.
void results_move_pending(int level, int rclass);

// --- finding and reading -------------------------------------------------------------

int retval_find(const char* name);
int estval_find(const char* name);
int sretval_find(const char* name);
// By family code: 3 r(), 4 pending, 5 e(), 6 s(); other codes find nothing.
int gretval_find(int family, const char* name);
// The object search shared by the find routines; a type of -2 is never found.
int val_find(const char* name, int scalartype, int macrotype, int matrixtype);
void retval_not_found();
// The scalar found last (classes 1 to 3), else `.`.
double retval_get_as_double();
// Classes 1 to 3 give the value, class 4 the macro's text read as a number
// (missing-value codes allowed). 0, or 1 when there is no number.
int retval_get_as_double_any(double* out);
// The result found last as text into buf (size bytes): a scalar as "%18.0g"
// without blanks, a macro's text (cut to size - 1), "matrix", or "".
void retval_get_as_string(char* buf, std::size_t size);
// The text of the macro found last, or null.
const char* retval_get_strptr();
// The name as the user sees it: "r(name)", "return(name)", "e(name)", "s(name)".
void lhs_bind(char* buf, int family, const char* name);
// Blank-separated names of a family into buf (macrolen bytes). kind: 1
// scalars, 2 macros, 3 matrices, 4 functions. 0, or 1000 when the list
// reaches the macro length limit.
int retvals_dir(int family, int kind, char* buf);
// What the listing of results takes from its caller: the name check of a
// typed name (a return code, the message printed when noisy) and the rows and
// columns of a matrix payload (false when it has none).
struct retlist_services {
    int (*checkname)(const char* name, int noisy);
    bool (*dimsof)(const void* payload, int type, int* rows, int* cols);
};
// The listing of return list, ereturn list and sreturn list: everything
// (no names, or "_all" alone), or the names given, each checked and found
// before any is listed; scratch holds macrolen bytes. A return code (the
// list subcommand, which reads the names, is engine/core/return_cmd.h).
int retval_list(int family, const std::vector<std::string>& names, char* scratch, const retlist_services& s);
// "on" or "off" into buf.
void distat(char* buf, int flag);

// The name field of the listings: the closing parenthesis of the bound
// name in column 22 and the separator in column 24 (a name of more than 17
// characters takes two lines). letter: 'r', 'R', 'e' or 's'. The break flag.
int display_name(char letter, const char* name, char sep);

// Binds the "r", "e", "s" and "return" references of macro expansion.
void register_fcnsub_results();

}  // namespace talvo
