// Error messages by return code: the table of standard texts, the reporting
// functions built on it, and the advice paragraphs for resource shortages.
#include "engine/output/errmsg.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "engine/core/base/bystate.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/memory.h"
#include "engine/core/startup.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Codes whose message is one fixed plain text at the error level.
struct codetext {
    // Return code that serves as the search key; each code should appear once across the three
    // tables, because error() searches them in a fixed order and the first hit wins.
    int rc;
    // Literal that carries its own closing newline, since error() adds none. One entry may span
    // several lines, as code 913 does.
    const char* text;
};

// Rows are found by linear search, so their order is only for the reader. A row added here is
// picked up by both error() and rc_has_message(). A code that also needs an advice paragraph or a
// different return value must be given a case in the switch inside error() as well.
constexpr codetext kPlain[] = {
    {3, "no dataset in use\n"},
    {4, "no; data in memory would be lost\n"},
    {5, "not sorted\n"},
    {18, "you must start with an empty dataset\n"},
    {102, "too few variables specified\n"},
    {103, "too many variables specified\n"},
    {104, "nothing to input\n"},
    {107, "not possible with numeric variable\n"},
    {108, "not possible with string variable\n"},
    {109, "type mismatch\n"},
    {111, "no variables defined\n"},
    {119, "statement out of context\n"},
    {120, "invalid %format\n"},
    {121, "invalid numlist\n"},
    {122, "invalid numlist has too few elements\n"},
    {123, "invalid numlist has too many elements\n"},
    {124, "invalid numlist has elements out of order\n"},
    {125, "invalid numlist has elements outside of allowed range\n"},
    {126, "invalid numlist has noninteger elements\n"},
    {127, "invalid numlist has missing values\n"},
    {130, "expression too long\n"},
    {131, "not possible with test\n"},
    {134, "too many values\n"},
    {135, "not possible with weighted data\n"},
    {140, "repeated categorical variable in term\n"},
    {141, "repeated term\n"},
    {142, "attempt to classify extraneous variable\n"},
    {143, "variable left unclassified\n"},
    {144, "variable classified inconsistently\n"},
    {145, "term contains more than 8 variables\n"},
    {147, "term not in model\n"},
    {148, "too few categories\n"},
    {149, "too many categories\n"},
    {151, "non r-class program may not set r()\n"},
    {152, "non e-class program may not set e()\n"},
    {153, "non s-class program may not set s()\n"},
    {161, "ado-file has commands outside of program define ... end\n"},
    {162, "ado-file does not define command\n"},
    {171, "internal FV error: FV information not complete\n"},
    {172, "internal FV error: FV terms not parsed\n"},
    {173, "internal FV error: out of range for FV terms\n"},
    {175, "time-series operators not allowed on factor variables\n"},
    {176, "time-series operators not allowed in interactions\n"},
    {181, "may not label strings\n"},
    {184, "may not be combined\n"},
    {190, "request may not be combined with by\n"},
    {191, "request may not be combined with by() option\n"},
    {196, "could not restore sort order because variables were dropped\n"},
    {197, "invalid syntax\n"},
    {198, "invalid syntax\n"},
    {199, "unrecognized command\n"},
    {301, "last estimates not found\n"},
    {302, "last test not found\n"},
    {304, "ml model not found\n"},
    {305, "ml model not found\n"},
    {310, "not possible because object(s) in use\n"},
    {321, "requested action not valid after most recent estimation command\n"},
    {322, "something that should be true of your estimation results is not\n"},
    {401, "may not use noninteger frequency weights\n"},
    {402, "negative weights encountered\n"},
    {403, "may not specify norobust with pweights\n"},
    {404, "not possible with pweighted data\n"},
    {406, "not possible with analytic weights\n"},
    {407, "weights must be the same for all observations in a group\n"},
    {411, "nonpositive values encountered\n"},
    {412, "redundant or inconsistent constraints\n"},
    {416, "missing values encountered\n"},
    {421, "could not determine between-subject error term; use bse() option\n"},
    {422, "could not determine between-subject basic unit; use bseunit() option\n"},
    {430, "convergence not achieved\n"},
    {450, "0/1 variable required\n"},
    {451, "invalid values for time variable\n"},
    {459, "something that should be true of your data is not\n"},
    {460, "fpc must be >= 0\n"},
    {461, "fpc for all observations within a stratum must be the same\n"},
    {462, "fpc must be <= 1 if a rate, or >= no. sampled units per stratum if unit totals\n"},
    {463, "sum of weights equals zero\n"},
    {464, "poststratum weights must be constant within poststrata\n"},
    {465, "poststratum weights must be >= 0\n"},
    {466, "standardization weights must be constant within standard strata\n"},
    {467, "standardization weights must be >= 0\n"},
    {471, "esample() invalid\n"},
    {481, "equation/system not identified\n"},
    {501, "matrix operation not found\n"},
    {503, "conformability error\n"},
    {504, "matrix has missing values\n"},
    {505, "matrix not symmetric\n"},
    {506, "matrix not positive definite\n"},
    {507, "name conflict\n"},
    {508, "matrix has zero values on diagonal\n"},
    {509, "matrix operators that return matrices not allowed in this context\n"},
    {550, "invalid matrix stripe\n"},
    {604, "log file already open\n"},
    {606, "no log file open\n"},
    {607, "no cmdlog file open\n"},
    {611, "record too long\n"},
    {612, "unexpected end of file\n"},
    {613, "file does not contain dictionary\n"},
    {614, "dictionary invalid\n"},
    {615, "cannot determine separator -- use tab or comma option\n"},
    {616, "wrong number of values in checksum file\n"},
    {621, "already preserved\n"},
    {622, "nothing to restore\n"},
    {631, "host not found\n"},
    {632, "web filename not supported in this context\n"},
    {633, "may not write files over Internet\n"},
    {639, "file transmission error (checksums do not match)\n"},
    {640, "package file too long\n"},
    {641, "package file invalid\n"},
    {651, "may not seek past end of file\n"},
    {660, "proxy host not found\n"},
    {662, "proxy server refused request to send\n"},
    {665, "could not set socket nonblocking\n"},
    {667, "wrong version winsock.dll\n"},
    {668, "could not find a valid winsock.dll\n"},
    {669, "invalid URL\n"},
    {670, "invalid network port number\n"},
    {671, "unknown network protocol\n"},
    {672, "server refused to send file\n"},
    {673, "authorization required by server\n"},
    {674, "unexpected response from server\n"},
    {675, "server reported server error\n"},
    {676, "server refused request to send\n"},
    {678, "could not open local network socket\n"},
    {681, "too many open files\n"},
    {682, "could not connect to odbc dsn\n"},
    {683, "could not fetch variable in odbc table\n"},
    {691, "I/O error\n"},
    {694, "could not rename file\n"},
    {695, "could not copy file\n"},
    {702, "op. sys. refused to start new process\n"},
    {703, "op. sys. refused to open pipe\n"},
    {900, "no room to add more variables\n"},
    {901, "no room to add more observations\n"},
    {902, "no room to add more variables because of width\n"},
    {903, "no room to promote variable (e.g., change int to float) because of width\n"},
    {908, "matsize too small\n"},
    {909, "op. sys. refuses to provide memory\n"},
    {910, "value too small\n"},
    {912, "value too large\n"},
    {913, "op. sys. refuses to provide sufficient memory;\n"
          "    op. sys. provided base request, but then refused to provide\n"
          "    sufficient memory for matsize\n"},
    {920, "too many macros\n"},
    {1000, "system limit exceeded - see manual\n"},
    {1001, "too many values\n"},
    {1002, "too many by variables\n"},
    {1003, "too many options\n"},
    {1004, "command too long\n"},
    {1010, "system limit exceeded -- width shortage\n"},
    {1400, "numerical overflow\n"},
    {3000, "Kova compile-time error\n"},
    {4000, "class system limit exceeded\n"},
    {4001, "class-system reference out of range\n"},
    {4002, "class-system reference not defined\n"},
    {4003, "invalid class-system reference\n"},
    {4005, "invalid type usage\n"},
    {4006, "invalid attribute type\n"},
    {4007, "no current class context\n"},
    {4008, "too many class keys\n"},
    {4009, "invalid class reference or reference found where not expected\n"},
    {4010, "class key not found\n"},
    {4011, "name too long\n"},
    {4012, "name not found\n"},
    {4013, "not a class type\n"},
    {4014, "not a class\n"},
    {4015, "class types are not the same\n"},
    {4017, "name already declared in current class\n"},
    {4018, "class type not found\n"},
    {4019, "source and target types are not compatible\n"},
    {4020, "not an array\n"},
    {4022, "no active class\n"},
    {4023, "class member function not found\n"},
    {4024, "creators new, clone, clone1, copy, and reference may not be combined\n"
           " with super\n"},
    {4025, "clone creator may only be used with classes\n"},
    {4026, "rvalue invalid\n"},
    {4027, "incompatible types\n"},
    {4028, "target of assigment no longer available\n"},
    {4029, "invalid array reference\n"},
    {4030, "invalid array intializer\n"},
    {4031, "already exists\n"},
    {4050, "class system failure\n"},
    {4051, "class context out of range\n"},
    {4052, "class element too large to store\n"},
    {4099, "system failure in .class files\n"},
    {5101, "iweights not allowed with robust\n"},
    {6101, "time-series operators not allowed\n"},
    {7196, "invalid attempt to modify label\n"},
    {7197, "invalid file specification\n"},
    {7198, "multiple by's not allowed\n"},
    {9196, "could not restore sort index -- system header not found\n"},
};

// Codes whose message is markup (it holds a live help link).
constexpr codetext kMarkup[] = {
    {2, "connection timed out -- see help {help r(2)} for troubleshooting\n"},
    {663, "remote connection to proxy failed -- see help {help r(663)} for troubleshooting\n"},
    {677, "remote connection failed -- see help {help r(677)} for troubleshooting\n"},
};

// Informational codes printed at the text level.
constexpr codetext kInform[] = {
    {8001, "irrelevant under Unix\n"},
    {8002, "request ignored because of batch mode\n"},
    {8005, "note: not possible in Talvo(console)\n"},
};

// Returns the text of the first row whose code matches, or null when no row does. Callers use the
// null to move on to the next table, so a row must never hold a null text. The pointer refers to a
// string literal and stays valid for the whole run.
const char* lookup(const codetext* table, std::size_t n, int rc) {
    for (std::size_t k = 0; k < n; ++k)
        if (table[k].rc == rc) return table[k].text;
    return nullptr;
}

// Deduces the length from the array, so a table can grow without a separate count to maintain. It
// works only on a real array; a plain pointer needs the three-argument form.
template <std::size_t N>
const char* lookup(const codetext (&table)[N], int rc) {
    // Three arguments select the pointer overload above, so this does not call itself.
    return lookup(table, N, rc);
}

// The error level and its colour, for advice written as markup.
void errcolour() {
    // The level is stored before the colour call, which takes no argument and so cannot be told
    // the level directly.
    outlevs.c_outlev = 3;
    spout_setcoloroflev();
}

// Sends the pieces in order and adds nothing between them, so each literal must bring its own
// newline or spacing. The pieces are markup, and paragraph directives such as {p 4 4} stay in
// force across later pieces until {p_end}.
void lines(std::initializer_list<const char*> texts) {
    for (const char* t : texts) spouttml(t);
}

// "<prefix><name> not found" at the error level with markup re-asserted.
int kindnotfound(const char* prefix, const char* name) {
    outlevs.c_outlev = 3;
    spoutsettmclweak();
    if (prefix) spout21(prefix);
    spout21(name ? name : "");
    spout21(" not found\n");
    return 111;
}

// Plain text at the error level; returns rc.
int errline(const char* text, int rc) {
    outlevs.c_outlev = 3;
    spout21(text);
    return rc;
}

// The message table, entry 0 first.
constexpr const char* kMsg[73] = {
    "not possible on xp data\n",
    "requires xp data\n",
    "no; data in memory would be lost\n",
    "no dataset in use\n",
    "syntax",
    "expression too long\n",
    "%format",
    "request may not be combined with by\n",
    "you must start with an empty dataset\n",
    "last estimates",
    "not possible with test\n",
    "last test",
    "too few ",
    "too many ",
    "variables specified\n",
    "values\n",
    "log file already open\n",
    "not sorted\n",
    "system limit exceeded - see manual\n",
    "no room to add more ",
    "variables\n",
    "observations\n",
    "no fullscreen hardware\n",
    "no observations\n",
    "unidentifiable error\n",
    "%s not allowed\n",
    "%s required\n",
    "", "", "", "", "", "", "", "", "", "", "", "", "",  // 27-39
    "name",
    "no variables defined\n",
    "%s already defined\n",
    "%s ambiguous abbreviation\n",
    "multiple by's not allowed\n",
    "",
    "unrecognized command\n",
    "", "",
    "file specification",
    "record too long\n",
    "unexpected end of file\n",
    "file does not contain dictionary\n",
    "dictionary invalid\n",
    "",
    "no log file open\n",
    "",
    "repeated categorical variable in term\n",
    "repeated term\n",
    "attempt to classify extraneous variable\n",
    "variable left unclassified\n",
    "variable classified inconsistently\n",
    "term contains more than 8 variables\n",
    "too many variables or values\n",
    "term not in model\n",
    "'%s' found where %s expected\n",
    "xp (%d) - see manual\n",
    "obs was %d, now %d\n",
    "",
    "not possible with weighted data\n",
    "may not use noninteger frequency weights\n",
    "number",
    "nothing",
};

// The entries of the fixed string table (other numbers are empty).
const char* strlist_entry(int n) {
    switch (n) {
    // summary tables and oneway
    case 23: return "Analysis of Variance\n";
    case 24: return "Between groups";
    case 25: return " Within groups";
    case 26: return "chi2(x) = x%8.4fx  Prob>chi2 = x%5.3f\n";
    case 27: return "Bartlett's test for equal variances:  ";
    case 28: return "Bartlett's test performed on cells with positive variance:\n";
    case 29: return "single";
    case 30: return "multiple";
    case 31: return "%d %s-observation cells not used\n";
    case 33: return "(Bonferroni)\n";
    case 34: return "(Scheffe)\n";
    case 35: return "(Sidak)\n";
    case 36: return "Row Mean-";
    case 37: return "Col Mean ";
    case 63: return "Number of Observations";
    case 79: return "Means";
    case 80: return "Standard Deviations";
    case 81: return "Frequencies";
    case 93: return "insufficient observations\n";
    case 94: return "nonpositive values encountered\n";
    case 95: return "not labeled\n";
    default: return "";
    }
}

// The texts of numlist codes 121-127 for one number.
const char* numlist_single(int rc) {
    switch (rc) {
    case 121: return "invalid number\n";
    case 122: return "number required\n";
    case 123: return "single number required\n";
    case 124: return "invalid numlist has elements out of order\n";
    case 125: return "invalid number, outside of allowed range\n";
    case 126: return "invalid number, noninteger value\n";
    default: return "invalid number, missing not allowed\n";
    }
}

// The text of a file-error code for fierr_std_msg.
const char* file_text(int rc) {
    switch (rc) {
    case 601: return "not found";
    case 602: return "already exists";
    case 603: return "could not be opened";
    case 608: return "is read-only; cannot be modified or erased";
    case 609: return "xp format";
    case 610: return "not Talvo format";
    case 688: return "is corrupt";
    case 692: return "I/O error on read";
    case 693: return "I/O error on write";
    default: return nullptr;
    }
}

}  // namespace

// State shared by the reporting functions. A nonzero newerror makes error() begin a message afresh
// by setting the level and the markup mode; errornumlist() and error2part() clear it around their
// call to error() because they have already done that setup.
errstatedf errstate;

// Advice that follows the one-line message for code 908.
void matsizeshortage() {
    errcolour();
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "%d\n", memlimits.matsize);
    spouttml(outtext.outbuf);
    lines({"{p 4 4}\n", "You have attempted to create a matrix with more than\n"});
    // The number formatted at the top is printed again here and once more below, so nothing in
    // between may write to outtext.outbuf.
    spouttml(outtext.outbuf);
    spouttml("rows or columns or to fit a model with more than\n");
    spouttml(outtext.outbuf);
    lines({"variables plus ancillary parameters.\n", "You need to increase matsize using the\n",
           "{cmd:set matsize} command; see help {help matsize}.\n", "{p_end}\n"});
}

// Goes out through the plain-text call and not as markup, so the four leading spaces are real
// indentation and each line is broken by hand.
void tmpdirmsg() {
    outlevs.c_outlev = 3;
    spout21("op. sys. refused to allow Talvo to open temporary file.\n");
    // Joined as a std::string and not formatted into the shared buffer, so a long directory path
    // is not cut off.
    std::string line = "    Unix told Talvo the temporary directory is \"" + procenv.tmpdir + "\".\n";
    spout21(line.c_str());
    spout21("    Verify the directory exists and is writeable by you.\n");
    spout21("    You can change the identity of this directory by setting the\n");
    spout21("    Unix environment variable TMPDIR.\n");
}

// Advice for code 900. It quotes the limit twice, once in full and once less the variable reserved
// by the program: a maxmaxvar of 5000 gives 5000 and then 4999.
void varshortage() {
    errcolour();
    lines({"{p 4 4}\n", "An attempt was made to add a variable that would have\n",
           "resulted in more than\n"});
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "%d\n", memlimits.maxmaxvar);
    spouttml(outtext.outbuf);
    spouttml("or\n");
    // The shared buffer is overwritten here, which is possible because the first number has
    // already been sent.
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "%d\n", memlimits.maxmaxvar - 1);
    spouttml(outtext.outbuf);
    lines({"variables (Talvo reserves one variable for its own use).\n",
           "You have the following alternatives:\n", "\n", "{p 5 9}\n",
           "1.  Drop some variables; see help {help drop}.\n", "\n", "{p 5 9}\n",
           "2.  If you are using Talvo/PX, increase maxvar;\n", "see help {help maxvar}.\n",
           "{p_end}\n"});
}

// Advice for code 901, printed by error() after the short message. The steps are separate hanging
// paragraphs, each opened by its own {p 5 9}; only the last is closed by {p_end}.
void obsshortage() {
    errcolour();
    lines({"{p 4 4}\n", "An attempt was made to increase the number of\n",
           "observations beyond what is currently possible.\n",
           "You have the following alternatives:\n", "\n", "{p 5 9}\n",
           "1.  Store your variables more efficiently;\n", "see help {help compress}.\n",
           "(Think of Talvo's data area as the area of a rectangle;\n",
           "Talvo can trade off width and length.)\n", "\n", "{p 5 9}\n",
           "2.  Drop some variables or observations;\n", "see help {help drop}.\n", "\n",
           "{p 5 9}\n", "3.  Increase the amount of memory allocated to the\n",
           "data area using the {cmd:set memory} command;\n", "see help {help memory}.\n",
           "{p_end}\n"});
}

// Advice for codes 902 and 903, where the limit reached is the memory available for one
// observation. The case of the fixed maximum width is handled by maxwidthshortage().
void widthshortage() {
    errcolour();
    lines({"{p 4 4}\n", "An attempt was made to add a variable that would have increased\n",
           "the memory required to store an observation beyond\n",
           "what is currently possible.\n", "You have the following alternatives:\n", "\n",
           "{p 5 9}\n", "1.  Store existing variables more efficiently;\n",
           "see help {help compress}.\n", "\n", "{p 5 9}\n",
           "2.  Drop some variables or observations;\n", "see help {help drop}.\n",
           "(Think of Talvo's data area as the area of a rectangle;\n",
           "Talvo can trade off width and length.)\n", "\n", "{p 5 9}\n",
           "3.  Increase the amount of memory allocated to the\n",
           "data area using the {cmd:set memory} command;\n", "see help {help memory}.\n",
           "{p_end}\n"});
}

// Advice for code 1010. It differs from widthshortage() in quoting dataset.maxlrecl, a fixed
// ceiling, and so it points to maxvar and not to more memory.
void maxwidthshortage() {
    errcolour();
    lines({"{p 4 4}\n", "An attempt was made to add a variable that would have increased\n",
           " the memory required to store an observation beyond\n"});
    // No newline after the number here, unlike the other advice texts, because the next piece
    // begins with its own space: a limit of 1200 reads "1200 bytes, the maximum width allowed."
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "%d", dataset.maxlrecl);
    spouttml(outtext.outbuf);
    lines({" bytes, the maximum width allowed.\n", "You have the following alternatives:\n",
           "\n", "{p 5 9}\n", "1.  Store existing variables more efficiently;\n",
           "see help {help compress}.\n", "\n", "{p 5 9}\n",
           "2.  Drop some variables; see help {help drop}.\n", "\n", "{p 5 9}\n",
           "3.  If you are using Talvo/PX, increase the maximum width\n",
           "by increasing maxvar;\n", "see help {help maxvar}.\n",
           "The maximum width is set to 12*maxvar.\n", "{p_end}\n"});
}

// Prints the message for a return code and gives back the code the caller should pass on, which is
// not always the one it came with. The tables are searched first, then the codes that need logic
// of their own. Callers should return the result and not their original rc, or the remapping of
// codes such as 5101 and the zero for informational codes is lost.
int error(int rc) {
    // Codes 0 and 1 print nothing and leave the output level alone.
    if (rc == 0 || rc == 1) return rc;
    outlev_keeper keep;
    // When newerror is zero the caller has already set the level and opened its markup, and
    // repeating the setup here would disturb the line or paragraph it has begun.
    if (errstate.newerror) {
        outlevs.c_outlev = 3;
        spoutsettmclweak();
    }

    if (const char* t = lookup(kPlain, rc)) {
        spout21(t);
        // The short message is already out at this point. Some codes add an advice paragraph and
        // still return rc; others exist only to select a wording and are turned into a general
        // code.
        switch (rc) {
        case 900: varshortage(); break;
        case 901: obsshortage(); break;
        case 902:
        case 903: widthshortage(); break;
        case 908: matsizeshortage(); break;
        case 1010: maxwidthshortage(); break;
        // These codes have their own text but share a result: error(6101) prints "time-series
        // operators not allowed" and returns 101.
        case 5101:
        case 6101: return 101;
        case 7196: return 180;
        case 7197:
        case 7198: return 198;
        default: break;
        }
        return rc;
    }
    if (const char* t = lookup(kMarkup, rc)) {
        // The colour is set explicitly before markup is sent, just as errcolour() does for the
        // advice texts.
        spout_setcoloroflev();
        spouttml(t);
        return rc;
    }
    if (const char* t = lookup(kInform, rc)) {
        // Informational codes drop to level 1 even if the caller had set the error level, and they
        // return 0 so that the caller carries on as after success.
        outlevs.c_outlev = 1;
        spout21(t);
        return 0;
    }
    switch (rc) {
    case 146:
        // Printed without a newline because the end of the line depends on matsize: either the
        // remark in brackets or a bare newline finishes it.
        spout21("too many variables or values");
        // Raising matsize is suggested only while it is below 11000. With 400 the remark and the
        // advice appear; with 11000 the line simply ends.
        if (memlimits.matsize < 11000) {
            spout21(" (matsize too small)\n");
            errcolour();
            lines({"{p 4 4}\n", "You can increase matsize using the\n",
                   "{cmd:set matsize} command; see help {help matsize}.\n", "{p_end}\n"});
        } else {
            newline();
        }
        return rc;
    case 914:
        tmpdirmsg();
        return rc;
    case 2000:
    case 2001:
        // Inside a by-group run an empty group is news, not an error.
        if (bystate.byvar != 0) outlevs.c_outlev = 1;
        spout21(rc == 2000 ? "no observations\n" : "insufficient observations\n");
        return rc == 2000 ? 0 : rc;
    default:
        break;
    }
    // 3000 itself has a row in kPlain and has returned by now, so the range covers 3001 to 3999
    // under one text. A code that matches nothing at all prints nothing and is returned unchanged.
    if (rc > 3000 && rc <= 3999) spout21("Kova run-time error\n");
    return rc;
}

// The format must take exactly one string argument, and it must not come from user text. A null
// name is formatted as empty. Text longer than the shared buffer is cut short by snprintf. The
// name must not point into outtext.outbuf, because source and destination may not overlap. The
// level stays at 3 afterwards, so callers that need it kept hold their own keeper, as error2()
// does.
int error2s(const char* name, const char* fmt, int rc) {
    outlevs.c_outlev = 3;
    // The finished text is left in the shared buffer, from which the argument-free call below
    // takes it.
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, fmt, name ? name : "");
    spout21o();
    return rc;
}

// Selects wording and return code by kind, with the name put in front: kind 5 with "price" prints
// "price not found" and returns 111. For kinds 1, 2, 5 and 6 an absent or empty name drops the
// separating space too, leaving just "not found".
int error2(int kind, const char* name) {
    const bool given = name != nullptr && name[0] != '\0';
    auto named = [&](const char* text, int rc) {
        // The keeper lives inside the lambda, so it covers the level change for this one message
        // only.
        outlev_keeper keep;
        outlevs.c_outlev = 3;
        if (given) {
            spout21(name);
            spout21(" ");
        }
        spout21(text);
        return rc;
    };
    switch (kind) {
    case 1: return named("invalid name\n", 198);
    case 2: return named("invalid varname\n", 198);
    case 3: {
        // error2s() changes the level and has no keeper, so one is held here until the message is
        // out.
        outlev_keeper keep;
        return error2s(name, "%s already defined\n", 110);
    }
    case 4: {
        outlev_keeper keep;
        return error2s(name, "%s ambiguous abbreviation\n", 111);
    }
    case 5: return named("not found\n", 111);
    case 6: return named("not labeled\n", 182);
    // An unknown kind has no message: 9202 is in none of the tables, so error() prints nothing and
    // hands the number back.
    default: return error(9202);
    }
}

// Prints ready-made text, which must include its newline. It leaves the level at 3; errmsgline()
// is the form that adds the newline and holds a keeper.
int errtext(const std::string& text, int rc) {
    outlevs.c_outlev = 3;
    spout21(text.c_str());
    return rc;
}

int not_available(const char* what) {
    // The level is passed as an argument, so c_outlev is not assigned here. The temporary string
    // lasts until the call returns, which keeps the pointer from c_str() valid for its duration.
    spoutat(3, (std::string(what) + " not available\n").c_str());
    return kNotAvailable;
}

int errmsgline(const std::string& text, int rc) {
    // Must be a named object: a nameless temporary would be destroyed at the end of this
    // statement, before errtext() changes the level.
    const outlev_keeper keep;
    return errtext(text + "\n", rc);
}

int notalow(const char* word) { return error2s(word, "%s not allowed\n", 101); }

int required(const char* word) { return error2s(word, "%s required\n", 100); }

int invalidint(const char* word) { return error2s(word, "\"%s\" found where integer expected\n", 198); }

// Assembles "invalid <text>" from pieces and ends the line itself, so the text should come without
// a newline.
int invalid(const char* text) {
    outlevs.c_outlev = 3;
    spout21("invalid ");
    spout21(text);
    newline();
    return 198;
}

// Passes no prefix, so the message starts directly with the name.
int gnrnotfound(const char* name) { return kindnotfound(nullptr, name); }

int varnotfound(const char* name) { return kindnotfound("variable ", name); }

int matnotfound(const char* name) { return kindnotfound("matrix ", name); }

int labnotfound(const char* name) { return kindnotfound("label ", name); }

int regrnotfound(const char* name) { return kindnotfound("regressor ", name); }

int eqnotfound(const char* name) { return kindnotfound("equation ", name); }

// Unlike eqnotfound(), returns 303 and not 111, and leaves out the name together with its space
// when it is null or empty, giving "equation not found".
int veqnonf(const char* name) {
    outlevs.c_outlev = 3;
    spout21("equation ");
    if (name != nullptr && name[0] != '\0') {
        spout21(name);
        spout21(" ");
    }
    spout21("not found\n");
    return 303;
}

// A leading underscore marks a local macro and is dropped from the message: "_i" prints "local
// macro `i' not found", while "i" prints "global macro $i not found". The first character is read
// at once, so the name must not be null.
int macnotfound(const char* name) {
    if (name[0] == '_') {
        outlevs.c_outlev = 3;
        spout21("local macro `");
        spout21(name + 1);
        spout21("' not found\n");
        return 111;
    }
    return kindnotfound("global macro $", name);
}

// ---------------------------------------------------------------------------
// the message tables

char* loadmsg(char* buf, int n) {
    const int k = n < 0 ? 0 : n > 72 ? 72 : n;
    std::strcpy(buf, kMsg[k]);
    return buf;
}

// Copies without a length limit, so the caller's buffer must be big enough for the entry. An
// unlisted number stores an empty string.
char* loadstr(char* buf, int n) {
    std::strcpy(buf, strlist_entry(n));
    return buf;
}

// Hands out the literal itself, so no buffer is needed and the text must not be modified or freed.
const char* strlist_text(int n) { return strlist_entry(n); }

int spoutstr(int n) { return spout21(strlist_entry(n)); }

void errors(int n) {
    // Large enough for each present entry of kMsg including its terminator. A new entry of 64
    // characters or more would overrun it, since loadmsg() does not check.
    char buf[64];
    outlevs.c_outlev = 3;
    spout21(loadmsg(buf, n));
}

// Ends with a space and no newline, because the caller is expected to go on with the same line.
void spouterrblnk(const char* text) {
    outlevs.c_outlev = 3;
    spout21(text);
    spout21(" ");
}

// ---------------------------------------------------------------------------
// operators, quotes and braces

void strcolonbb(const char* text) {
    outlevs.c_outlev = 3;
    const char* t = text ? text : "";
    spout21(t);
    if (std::strlen(t) < 30)
        spout21(":  ");
    else
        newline();
}

// The operator goes out first through strcolonbb(), then the explanation, so the two calls must
// keep this order. The code is 1000, a limit, where the other two operator messages return 198.
int rcptoolong(const char* op) {
    strcolonbb(op);
    return errline("operator too long\n", 1000);
}

int rcpdtoobig(const char* op) {
    strcolonbb(op);
    return errline("operator invalid:  D20 is maximum allowed difference\n", 198);
}

int rcpinvalid(const char* op) {
    strcolonbb(op);
    return errline("operator invalid\n", 198);
}

int unmatchedquote() { return errline("unmatched quote\n", 198); }

int unbalanced_quotes() { return errline("quotes unbalanced\n", 198); }

int nomatchbrace() { return errline("program error:  matching close brace not found\n", 198); }

// Any value other than '{' is reported as a close brace.
int braceerror(int brace) {
    return errline(brace == '{' ? "program error:  code follows on the same line as open brace\n"
                                : "program error:  code follows on the same line as close brace\n",
                   198);
}

// Reports an empty selection at the text level and returns 0, so a caller that returns this result
// ends without an error.
int noobsnoerr() {
    outlevs.c_outlev = 1;
    spout21("no observations\n");
    return 0;
}

// Builds "<found> found where <expected> expected" as one markup paragraph and returns 198. Each
// quoted flag decides whether its item is shown in single quotes.
int experr(const char* found, int foundquoted, const char* expected, int expectedquoted) {
    // Missing text is replaced by the word "nothing", and its flag is cleared so that the word is
    // not taken for something the user typed. An empty found with ")" expected and quoted reads:
    // nothing found where ')' expected.
    if (found == nullptr || found[0] == '\0') {
        found = "nothing";
        foundquoted = 0;
    }
    if (expected == nullptr || expected[0] == '\0') {
        expected = "nothing";
        expectedquoted = 0;
    }
    errcolour();
    spouttml("{p}\n");
    if (foundquoted) {
        const std::size_t n = std::strlen(found);
        spout21("'");
        if (n <= 20) {
            spouttml(found);
        } else {
            // Longer text keeps its first 19 characters, three dots and its last 3. A text of 30
            // characters is shown as characters 1 to 19, the dots and characters 28 to 30. The
            // subtraction below cannot run before the start, since n is at least 21 here.
            const std::string head(found, 19);
            spout21(head.c_str());
            spout21("...");
            spout21(found + n - 3);
        }
        spout21("'");
    } else {
        spouttml(found);
    }
    // The newlines inside the paragraph act as word breaks, so the pieces flow together when
    // displayed.
    spouttml("\nfound where\n");
    if (expectedquoted) {
        spout21("'");
        spout21(expected);
        spout21("'");
    } else {
        spouttml(expected);
    }
    spouttml("\nexpected\n");
    spouttml("{p_end}\n");
    return 198;
}

// ---------------------------------------------------------------------------
// numlists, paragraphs and files

int errornumlist(int rc, int single) {
    // Returns 0 without printing for a code outside the numlist range, so a caller can try this
    // first and handle other errors itself.
    if (rc < 121 || rc > 127) return 0;
    outlev_keeper keep;
    outlevs.c_outlev = 3;
    spoutsettmclweak();
    spout_setcoloroflev();
    if (single) {
        spout21(numlist_single(rc));
    } else {
        const bool was = errstate.newerror;
        // The level, markup mode and colour were set just above, so error() is told not to set
        // them again. The earlier value goes back afterwards.
        errstate.newerror = 0;
        error(rc);
        errstate.newerror = was;
    }
    return rc;
}

// Puts a prefix in front of a standard message in one hanging paragraph: prefix "by", code 198 and
// a nonzero colon give "by: invalid syntax". The result is that of error(), so remapped codes
// arrive here already changed.
int error2part(const char* prefix, int rc, int colon) {
    // With no prefix there is nothing to join, and error() does its own setup.
    if (prefix == nullptr || prefix[0] == '\0') return error(rc);
    outlev_keeper keep;
    outlevs.c_outlev = 3;
    spoutsettmclweak();
    spout_setcoloroflev();
    spouttml("{p 0 4}\n");
    spout21(prefix);
    if (colon) spout21(":");
    spout21(" ");
    // Cleared before the call so that error() adds its text to the paragraph opened above and does
    // not start afresh.
    errstate.newerror = 0;
    const int result = error(rc);
    errstate.newerror = 1;
    spouttml("{p_end}\n");
    return result;
}

// Prints "file <name> <text>" as one paragraph. The newline after the name and the one after the
// text separate words inside the paragraph, and {p_end} closes it. Without a name the result is
// "file <text>".
void fierr_std_msg(const char* name, const char* text) {
    errcolour();
    spouttml("{p 0 4}\n");
    spouttml("file ");
    if (name != nullptr && name[0] != '\0') {
        spout21(name);
        spouttml("\n");
    }
    spout21(text);
    spouttml("\n");
    spouttml("{p_end}\n");
}

// Reports a file result and returns rc unchanged in each case, including the two that are only
// notes. A caller must therefore decide for itself whether 697 or 698 counts as a failure.
int fierr(int rc, const char* name) {
    outlev_keeper keep;
    const bool named = name != nullptr && name[0] != '\0';
    switch (rc) {
    case 697:
    case 698:
        // Saved and not-found notes are printed at the text level. For a file "a", 697 gives "file
        // a saved" and 698 gives "(note: file a not found)"; the closing bracket is part of the
        // second text, to match the opening one below.
        outlevs.c_outlev = 1;
        if (rc == 698) spout21("(note: ");
        spout21("file ");
        if (named) {
            spout21(name);
            spout21(" ");
        }
        spout21(rc == 697 ? "saved" : "not found)");
        newline();
        return rc;
    case 699:
        spouterr("insufficient disk space\n");
        return rc;
    case 661:
        spouterr("host or ");
        // Borrows the wording of 601, so that with the words just printed the message says that
        // the host or the file was not found.
        fierr_std_msg(name, file_text(601));
        return rc;
    default:
        break;
    }
    if (const char* t = file_text(rc)) {
        fierr_std_msg(name, t);
    } else {
        // Room enough for "error ", the longest int and the terminator.
        char buf[32];
        std::snprintf(buf, sizeof buf, "error %d", rc);
        fierr_std_msg(name, buf);
    }
    return rc;
}

}  // namespace talvo

namespace talvo {

// Tells whether error() would print something for this code, without printing it. Table rows are
// covered automatically, but the codes listed by hand repeat the switch and the range test at the
// end of error(), so a case added there must be added here too. Codes 0 and 1 give false, in line
// with their silent return.
bool rc_has_message(int rc) {
    return lookup(kPlain, rc) || lookup(kMarkup, rc) || lookup(kInform, rc) || rc == 146 || rc == 914 ||
           rc == 2000 || rc == 2001 || (rc > 3000 && rc <= 3999);
}

}  // namespace talvo
