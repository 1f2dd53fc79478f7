// The message boxes of the program with windows: bigalert (engine-side code
// asks with up to four pieces of text), the panel class behind it with its
// two ready-made questions, and the stop boxes of the command language
// (window stopbox, the dialog programs' stopbox).
#pragma once
#include <cstdint>
#include <string>

namespace talvo::gui {

// Types of bigalert: 0 and 4 critical (true), 1 and 2 informational
// (false), 3 and 5 ask "Yes" or "No" (true for "No"); any other shows
// nothing and answers false.
inline constexpr int kAlertStop = 0;
inline constexpr int kAlertNote = 1;
inline constexpr int kAlertInfo = 2;
inline constexpr int kAlertAsk = 3;
inline constexpr int kAlertAbort = 4;
inline constexpr int kAlertAskToo = 5;

// The headline and the explanation bigalert shows.
struct alert_message {
    std::string headline;
    std::string explanation;
};

// Joins the texts (null or empty: not given) and splits the message after
// its first '.', '!' or '?' when a blank follows it.
alert_message bigalert_message(const char* text1, const char* text2 = nullptr, const char* text3 = nullptr,
                               const char* text4 = nullptr);

// Shows the alert of type with the message of the texts; 1 or 0 as above.
int bigalert(int type, const char* text1, const char* text2 = nullptr, const char* text3 = nullptr,
             const char* text4 = nullptr);

// The one panel owner of the program.
class TVAlertPanels {
public:
    static TVAlertPanels& sharedInstance();
    // The alert of type with the headline and explanation as given text.
    bool bigalert(int type, const std::string& messageText, const std::string& informativeText);
    // "Save" 1, "Cancel" 0, "Don't Save" -1.
    int askSaveChanges(const std::string& question);
    // Yes (true) or No; with a flag, a set flag answers true at once and
    // otherwise the suppression box's state is stored in it.
    bool dontAskAgainWithMessage(const std::string& messageText, const std::string& informativeText,
                                 std::uint8_t* flag);
};

// The type of a stop-box word, or -1 when the word is none.
int stopbox_type(const char* word);

// The stop box over the rest of the command line (window stopbox, and the
// dialog programs' stopbox statement): the alert's answer as a return code;
// with report clear a bad request answers its code without a message. In
// batch mode nothing is shown and the answer is 0 after the batch note.
int tv_dialog_stopbox(int report);

// Binds the window command of the program with windows (window_cmd.cpp)
// and makes bigalert the application's alert; called by its main before
// start-up.
void install_alerts();

}  // namespace talvo::gui
