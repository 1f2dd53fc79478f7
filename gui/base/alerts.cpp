// The program's message boxes: the message bigalert builds from its texts,
// the panels over the layer's alerts, and the stop boxes read from a command
// line.
#include "gui/base/alerts.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/base/builtin_row.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/startup.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui {

namespace {

// Longest text of one stop-box word (its buffer holds one more byte).
constexpr std::size_t kStopboxText = 501;

// Null and empty count as absent, but a single space counts as given; bigalert_message relies on
// that for its line-break text.
bool given(const char* t) { return t != nullptr && t[0] != '\0'; }

bool blank_or_tab(char c) { return c == ' ' || c == '\t'; }

// For a text of nothing but blanks b reaches e, and the result is empty. Line breaks are kept.
std::string trimmed(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && blank_or_tab(s[b])) ++b;
    while (e > b && blank_or_tab(s[e - 1])) --e;
    return s.substr(b, e - b);
}

tvkit::alert_button button(const char* title, int tag, bool escape = false) { return {title, tag, escape}; }

// Prints the warning for a stop-box text that was cut.
void warn_cut() {
    // The keeper restores the output level on return, so the raised level applies to this warning
    // alone.
    talvo::outlev_keeper keep;
    talvo::outlevs.c_outlev = 3;
    talvo::spout21("Warning: Message text exceeded maximum length\n");
}

// The next word of a stop box with its double quotes taken off; false at
// the end of the line.
bool next_word(std::string& word) {
    // The buffer follows the current macro length, with a floor of 4 bytes, because a quoted text
    // can be much longer than a name.
    std::vector<char> buf(static_cast<std::size_t>(std::max(talvo::curcmd.macrolen, 3)) + 1);
    talvo::gettoklong(buf.data(), talvo::prsemat, 0);
    if (buf[0] == '\0') return false;
    // Just an opening quote is skipped here. A token made of that quote alone gives an empty word
    // but still returns true, so it keeps its place among the texts.
    word = buf[0] == '"' ? buf.data() + 1 : buf.data();
    return true;
}

}  // namespace

// text3 and text4 are looked at only when text2 is given. The joined message is then split into a
// headline and an explanation at its first sentence end.
alert_message bigalert_message(const char* text1, const char* text2, const char* text3, const char* text4) {
    std::string msg = text1 ? text1 : "";
    if (given(text2)) {
        // A text2 that starts with a space is left out itself, yet still lets text3 and text4
        // through.
        if (text2[0] != ' ') {
            msg += ' ';
            msg += text2;
        }
        // A text3 of exactly one space asks for a line break: "A", "B", " ", "C" gives "A B", a
        // new line, then "C".
        const bool newline = text3 != nullptr && std::strcmp(text3, " ") == 0;
        if (given(text3)) {
            if (newline) {
                msg += '\n';
            } else {
                msg += ' ';
                msg += text3;
            }
        }
        if (given(text4)) {
            // After a line break, or when text3 is null, text4 is attached directly. An empty but
            // non-null text3 still puts a space before it.
            if (text3 != nullptr && !newline) msg += ' ';
            msg += text4;
        }
    }
    alert_message m;
    // Just the first mark is considered. "File in use. Replace it?" splits after "use.", but
    // "Version 1.5 found. Go on?" stays whole because its first period is followed by a digit.
    const std::size_t mark = msg.find_first_of(".!?");
    if (mark != std::string::npos && mark + 1 < msg.size() && msg[mark + 1] == ' ') {
        m.headline = msg.substr(0, mark + 1);
        m.explanation = trimmed(msg.substr(mark + 1));
    } else {
        m.headline = msg;
    }
    return m;
}

// The result is 1 when the caller is to stop and 0 when it may go on.
int bigalert(int type, const char* text1, const char* text2, const char* text3, const char* text4) {
    const alert_message m = bigalert_message(text1, text2, text3, text4);
    return TVAlertPanels::sharedInstance().bigalert(type, m.headline, m.explanation) ? 1 : 0;
}

TVAlertPanels& TVAlertPanels::sharedInstance() {
    // Built at the first call and shared from then on.
    static TVAlertPanels panels;
    return panels;
}

// True means stop: the stop and abort kinds return it whatever happens in the box, the note kinds
// return false, and the asking kinds let the user decide. An unknown type shows nothing and
// returns false.
bool TVAlertPanels::bigalert(int type, const std::string& messageText, const std::string& informativeText) {
    tvkit::alert a;
    a.headline = messageText;
    a.text = informativeText;
    switch (type) {
    case kAlertStop:
    case kAlertAbort:
        a.style = "critical";
        a.buttons = {button("OK", 1)};
        tvkit::run_alert(a);
        return true;
    case kAlertNote:
    case kAlertInfo:
        a.style = "informational";
        a.buttons = {button("OK", 1)};
        tvkit::run_alert(a);
        return false;
    case kAlertAsk:
    case kAlertAskToo:
        a.style = "critical";
        a.buttons = {button("Yes", 1), button("No", 0, true)};
        // No carries tag 0, so answering No, also through Escape, returns true.
        return tvkit::run_alert(a) == 0;
    default:
        return false;
    }
}

// Returns the tag of the button: 1 to save, 0 to cancel, -1 to discard. Escape cancels.
int TVAlertPanels::askSaveChanges(const std::string& question) {
    tvkit::alert a;
    a.style = "warning";
    a.headline = question;
    a.text = "Your changes will be lost if you don\u2019t save them.";
    a.buttons = {button("Save", 1), button("Cancel", 0, true), button("Don't Save", -1)};
    return tvkit::run_alert(a);
}

bool TVAlertPanels::dontAskAgainWithMessage(const std::string& messageText, const std::string& informativeText,
                                            std::uint8_t* flag) {
    // A flag already set answers yes without showing a panel. With a null flag the tick box is
    // left out and the question is asked on each call.
    if (flag != nullptr && *flag) return true;
    tvkit::alert a;
    a.style = "informational";
    a.headline = messageText;
    a.text = informativeText;
    a.buttons = {button("Yes", 1), button("No", 0, true)};
    if (flag != nullptr) a.suppression = "Do not ask me again";
    const int tag = tvkit::run_alert(a);
    if (flag != nullptr) *flag = a.suppressed ? 1 : 0;
    return tag == 1;
}

int stopbox_type(const char* word) {
    struct kind {
        const char* word;
        // The shortest form accepted. again and abort need two letters because both begin with
        // "a".
        int minimum;
        int type;
    };
    static constexpr kind kinds[] = {
        {"cont", 1, kAlertNote},  {"note", 1, kAlertNote}, {"rusure", 1, kAlertAsk},
        {"again", 2, kAlertAsk}, {"abort", 2, kAlertAbort}, {"stop", 2, kAlertStop},
    };
    if (word == nullptr || word[0] == '\0') return -1;
    for (const kind& k : kinds)
        if (talvo::cmdcmp(word, k.word, k.minimum)) return k.type;
    return -1;
}

// report chooses between printing an error and returning its bare code for a missing type word
// (198) or an unknown one (101). Without a keyboard the box is refused with 8002 in either case.
int tv_dialog_stopbox(int report) {
    if (talvo::startup.nokbrd) return talvo::error(8002);
    std::string word;
    if (!next_word(word)) return report ? talvo::error(198) : 198;
    const int type = stopbox_type(word.c_str());
    if (type < 0) return report ? talvo::notalow(word.c_str()) : 101;
    std::string texts[4];
    int n = 0;
    // At most four texts are read, and the limit is tested first so that a fifth word is not taken
    // from the line.
    for (; n < 4 && next_word(texts[n]); ++n) {
        // An overlong text is cut to 501 characters with a warning, and the box is still shown.
        if (texts[n].size() > kStopboxText) {
            texts[n].resize(kStopboxText);
            warn_cut();
        }
    }
    // Absent texts are passed as null rather than empty, since bigalert_message spaces the two
    // differently.
    auto text = [&](int i) { return i < n ? texts[i].c_str() : nullptr; };
    return bigalert(type, text(0), text(1), text(2), text(3));
}

}  // namespace talvo::gui
