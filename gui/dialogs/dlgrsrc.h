// The dialog resource record: what the parser reads from one dialog file
// (pages and their controls, the standard buttons, PROGRAM, LIST and SCRIPT
// blocks, the window position), the parser over the do-file line reader,
// the debug listing of a record, and the last position, which every parse
// of the process shares.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/lang/class/cls_store.h"

namespace talvo {
struct dofdf;
}

namespace talvo::gui::dialogs {

// A position value that was not given.
inline constexpr std::int32_t kPosNone = 40000;
// The farthest a position or size goes either way: what a screen's
// coordinates hold, so that adding a control's offsets cannot overflow.
inline constexpr std::int32_t kPosMost = 32767;
// v held within kPosMost either way; the mark of a value not given stays.
inline std::int32_t pos_clamp(std::int64_t v) {
    if (v == kPosNone) return kPosNone;
    return static_cast<std::int32_t>(v < -kPosMost ? -kPosMost : v > kPosMost ? kPosMost : v);
}

struct dlgposdf {
    std::int32_t x = 0, y = 0, xsize = 0, ysize = 0;
};

// The control kind codes.
enum dlgctlkind : unsigned {
    ctl_checkbox = 1,
    ctl_button = 2,
    ctl_text = 3,
    ctl_radio = 4,
    ctl_groupbox = 5,
    ctl_edit = 6,
    ctl_listbox = 7,
    ctl_combobox = 8,
    ctl_color = 9,
    ctl_varlist = 10,
    ctl_spinner = 11,
    ctl_browse = 12,
    ctl_exp = 13,
    ctl_frame = 14,
    ctl_textbox = 18,
};

// One control statement's settings; each kind uses the fields its
// statement takes (the rest stay empty or zero). FRAME and GROUPBOX share
// a record, as do VARLIST and VARNAME (varname 1) and BROWSE and FILE.
struct dlgctldf {
    unsigned kind = 0;
    bool frame = false;  // FRAME rather than GROUPBOX
    std::string name;
    dlgposdf pos;
    std::string label, error, dflt, option, tooltip;
    std::string onclickon, onclickoff, onpush, onclick, onchange, onreturnkey, ondblclick, onselchange;
    std::string onselchangelist;
    std::string contents, values;
    std::string dialogtitle, filter, defext;
    int nomemory = 0;
    int groupbox = 0;
    int align = 0;       // 0 left, 1 center, 2 right
    int loc = 2;         // radio: 1 first, 2 middle, 3 last
    int max = -1;        // edit: maximum length; spinner: the upper limit
    int min = 0;         // spinner: the lower limit
    int numonly = 0, password = 0;
    int multiselect = 0; // listbox: 1, 0 or 11; browse: flag
    int dropdown = 0, dropdownlist = 0, append = 0;
    int allowcat = 0, allowts = 0, varname = 0;
    int save = 0;
    double buttonwidth = 75;
};

struct dlgdialogdf {
    std::string name, title, tabtitle;
    std::vector<dlgctldf> controls;
};

// PROGRAM (lines), LIST (items) and SCRIPT (actions) blocks.
struct dlgblockdf {
    std::string name;
    std::vector<std::string> lines;
};

struct dlgbtndf {
    std::string name, label, uaction, target;
};

// The buttons in record order.
enum dlgbtn : int { btn_ok = 0, btn_cancel, btn_submit, btn_reset, btn_help, btn_copy, btn_count };

struct dlgrsrcdf {
    std::string filename;  // the dialog name (file name.dlg)
    std::string instname;  // the instance name
    std::vector<char> line;  // the line buffer (conslen bytes)
    std::array<talvo::dofdf*, 10> files{};
    int nfiles = 0;
    unsigned char eof = 0;
    unsigned state = 1;
    int version = 0;
    std::vector<std::unique_ptr<dlgdialogdf>> dialogs;  // the last one may be open
    int ndialogs = 0;
    std::vector<std::unique_ptr<dlgblockdf>> scripts, lists, pgms;
    int nscripts = 0, nlists = 0, npgms = 0;
    dlgposdf pos;
    bool posgiven = false;
    std::array<bool, btn_count> btngiven{};
    std::array<dlgbtndf, btn_count> btns;
    talvo::clskey defck = talvo::nullkey;  // holds the DEFINE values while parsing
    unsigned char synchronous = 0, modal = 0, child = 0, child_submit = 0, child_copy = 0;
};

// The last position read by any parse of the process (never reset).
dlgposdf& lastpos();

// Parses the file named in r; 0 or the return code (everything released
// and the names cleared on failure).
int dialog_wrk(dlgrsrcdf& r);
// Releases what the parse made and clears the names.
void free_resource(dlgrsrcdf& r);
// Resets the counts, the given-flags, the object and the open files.
void rsrc_zap(dlgrsrcdf& r);
int parse_synchronous(dlgrsrcdf& r);
int parse_modal(dlgrsrcdf& r);
// An unused global object name "_dlg__#" into buf: 0, or 1 when none.
int dlg_gettempname(std::string& buf);

// The debug listing of a record at the result level.
void dump_resource(const dlgrsrcdf& r);

}  // namespace talvo::gui::dialogs
