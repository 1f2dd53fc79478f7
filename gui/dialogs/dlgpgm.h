// The interpreter of dialog programs (PROGRAM blocks) as its three files
// share it: the state of one run, the object references its statements
// resolve, the line reader and the text builder (dlgpgm.cpp), the if
// statement and its conditions (dlgpgmif.cpp) and the statements that add
// words to the command (dlgpgmcmd.cpp).
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/lang/class/cls_store.h"

namespace talvo::gui::dialogs {

inline constexpr int kPgmBuf = 5000;      // each text stays below this
inline constexpr std::size_t kNameMax = 170;  // names of this length or more are refused

// Value types of an object named in a statement.
enum pgmvaltype : int { t_str = 1, t_num = 2, t_none = 3 };

struct dlgobjrefdf {
    int vtype = t_none;
    int kind = 0;
    talvo::clskey key = talvo::nullkey;
    std::string name;
    bool hidden = false;    // hidden or disabled
    bool disabled = false;
    // Its members value, altvalue and defaultval (nullkey when missing).
    talvo::clskey value = talvo::nullkey, altvalue = talvo::nullkey, defaultval = talvo::nullkey;
};

struct dlgpgmrundf {
    std::string* cur = nullptr;  // the command text or the options text
    int cmdlen = kPgmBuf;
    talvo::clskey lines = talvo::nullkey;
    talvo::clskey dialog = talvo::nullkey;
    bool stop = true;
    std::string pending;  // the control the running line blames
    std::string cmd, opt;
    int saved = 0;
    bool anysaved = false;
    std::string savedname;
    int hidden_rc = 0;  // of the last "talvo hidden" of the run
    int idx = 0, count = 0;
    bool xi = false, allowxi = false, missingradio = false;
    std::vector<char> line;  // the line being read (the tokenizer points into it)
    // The dialog's members and its pages' members by name, made at the
    // first name looked up and dropped by statements that can change them.
    std::unordered_map<std::string, talvo::clskey> names;
    bool indexed = false;
};

// --- dlgpgm.cpp
int execute_line(dlgpgmrundf& rs, bool execute);
// Loads line i into the run's line buffer and points the tokenizer at it.
void load_line(dlgpgmrundf& rs, int i);
int addtocmd(dlgpgmrundf& rs, bool before, const std::string& text, bool after);
int findobj(dlgpgmrundf& rs, dlgobjrefdf& ref, const std::string& name, bool allow_novalue, bool quiet);
int p_getobject(dlgpgmrundf& rs, dlgobjrefdf& ref, bool quiet);
int p_getobject_wrk(dlgpgmrundf& rs, dlgobjrefdf& ref, const std::string& word);
// "name" cleaned: blanks and one leading period dropped; 0, 9011 or 9010.
int makename(std::string& name);
std::string objsval(const dlgobjrefdf& ref);
double objzval(const dlgobjrefdf& ref);
std::string objaltsval(const dlgobjrefdf& ref);
bool isdefault(const dlgobjrefdf& ref);
int verobjtype(const dlgobjrefdf& ref, int type);
// The next word of the program line (quoted strings whole, with their
// leading '"' marker), and 0 or 9002 for the rest of the line.
std::string p_gettok();
int p_geteol();
// True when the run is to stop after code.
bool update_error(dlgpgmrundf& rs, int code);
// With set debug on, text and a line end at the error level; rc.
int pgm_debug(const std::string& text, int rc);
std::string trim_blanks(const std::string& s);
bool is_missing_value(double z);

// --- dlgpgmif.cpp
int c_if(dlgpgmrundf& rs, bool execute);

// --- dlgpgmcmd.cpp: the statement handlers by keyword (null: none).
using pgm_handler = int (*)(dlgpgmrundf&);
pgm_handler cmd_statement(const std::string& word);

}  // namespace talvo::gui::dialogs
