// Viewer windows: the Viewer records and the list of open Viewers, each
// Viewer's page history with Back, Forward and Refresh, the one request
// operation donewtopic that every way of showing something in a Viewer ends
// in (with its busy rules), the page producers that write each kind of page
// through the engine's own services, the view and inviewer commands of the
// program with windows, and the one-line dialogs that complete a request.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gui/textwin/wininfo.h"

namespace tvkit {
class menu;
class script_runner;
}

namespace talvo::gui::textwin {

class TVViewerWindowController;

// --- the page history ---------------------------------------------------------------
inline constexpr int kHistoryPages = 20;

struct lpentdf {
    std::int32_t topline = 0;
    std::int32_t nlines = 0;
    std::int32_t netpos = 1;  // net pages: the site ring's slot + 2 (1: none)
    infbufdf* ib = nullptr;   // the page's line buffer, owned by the entry
    std::int32_t cols = 0;    // the width in columns the page was made at
    std::uint8_t kind = 0;
    char topic[499] = {};
    char tag[33] = {};
};

struct lprojdf {
    lpentdf lpent[kHistoryPages];
    std::int32_t lpcur = -1;
    std::int32_t lplast = -1;
};

// Topic kinds (shared with the link codes the markup engine stores).
enum viewerkind : int {
    vk_ado_d = 1, vk_help_d = 2, vk_net_d = 3, vk_netfrom_d = 4, vk_search_d = 5, vk_update_d = 6,
    vk_view_d = 7, vk_clearmore = 8, vk_browse = 9, vk_adorm = 10, vk_back = 11, vk_help = 12,
    vk_search = 14, vk_net = 15, vk_ado = 16, vk_update = 17, vk_rnethelp = 18, vk_view = 19,
    vk_news = 20, vk_talvo = 21, vk_talvo_ask = 22, vk_kova = 23, vk_kova_ask = 24, vk_dialog = 25,
    vk_netpref_d = 26, vk_searchfield = 27
};

// Toolbar slots of a record's btn.
inline constexpr int kBtnBack = 0, kBtnForward = 1, kBtnRefresh = 2, kBtnPrint = 3, kBtnFind = 8;

// Process-wide state of the Viewers.
struct viewerstatedf {
    std::uint8_t clicksysbusy = 0;    // a Viewer request is being carried out
    std::uint8_t helpnotfound_ask = 0;  // the don't-ask-again flag of the help question
    // Remembered dialog texts.
    std::string looksrchtopic, adosrchtopic, commandtopic, netfromtopic, viewtopic;
    std::int32_t gSearchType = 7;     // Search field scope: 5 documentation, 6 net, 7 all
    // The ring of package sites from which net pages were made.
    std::string fromdirstack[20];
    std::int32_t fromdirpos = -1;
    // The net command a net page records instead of the one it was made
    // with (a move relative to the site: from and the site), or empty.
    std::string netfixcmd;
};
extern viewerstatedf viewerstate;

// What the Viewers take from the rest of the program (each optional).
struct viewerhooksdf {
    // Opens the Internet pane of the Preferences window (the netpref link).
    std::function<void()> internet_prefs;
    // The application's alert (bigalert's types); the answer as bigalert's.
    std::function<int(int type, const char* t1, const char* t2, const char* t3)> alert;
    // The don't-ask-again question: true for yes.
    std::function<bool(const std::string& msg, const std::string& info, std::uint8_t* flag)> ask_again;
    // Types a command into the Command window and submits it.
    std::function<void(const std::string& text)> type_command;
    // Opens a text with the system's handler (argv, never a shell).
    std::function<void(const std::vector<std::string>& argv)> launch;
    // One-line dialogs: the text (in and out); false when cancelled.
    std::function<bool(const std::string& title, const std::string& label, std::string& text)> oneline;
    // The keyword-search dialog: the text (in and out) and the scope row
    // chosen (0 documentation and FAQs, 1 net resources, 2 all; the third
    // is selected each time it opens); false when cancelled. Unset: the
    // one-line dialog with the scope "all".
    std::function<bool(const std::string& title, const std::string& label, std::string& text, int& row)> search;
    // The engine is busy (runs a command or waits at --more--).
    std::function<bool()> engine_busy;
    // Sets the engine's busy flag (view and the producers); returns the old.
    std::function<bool(bool)> set_engine_busy;
    // The dialog system's entries for dialog links: the built-in dialogs by
    // the whole topic (0: one was run), the programmable dialog made and run
    // (name, instance name, message; 0 or a code), and the report of a code.
    // Unset: a dialog link says dialogs are not available.
    std::function<int(const std::string& topic)> dbcmd_wrk;
    std::function<int(const std::string& name, const std::string& instance, const std::string& message)>
        dialog_cr_and_run;
    std::function<void(int rc, const std::string& topic)> dberror;
};
extern viewerhooksdf viewerhooks;

// --- records and the list --------------------------------------------------------------
wininfodf* newwi();
void freewi(wininfodf* wi);
wininfodf* loopwi(wininfodf* (*fn)(wininfodf*, void*), void* data);
wininfodf* topwi();
int topwiinstance();
wininfodf* wifromname(const char* name);
wininfodf* getawi();
void show_lookup(int show, wininfodf* wi);
// The open Viewers, front first.
std::vector<wininfodf*> viewer_records();

// --- requests -----------------------------------------------------------------------
// Carries out one request; *wi may be replaced by the Viewer that served it.
int donewtopic(wininfodf** wi, const char* topic, int kind);
int parsetopic(std::string& text, bool viewstyle);
void wh_onwm_command(wininfodf* wi, int tag);
void dogoback(wininfodf* wi);
void dogoforward(wininfodf* wi);
void wh_refresh(wininfodf* wi);
// After a resize: a help or file page made at another width is made again
// (0), others are kept (1).
int wh_safe_refresh(wininfodf* wi);
void reopenhlpfile(wininfodf* wi, int entry);
void showcurtopic(wininfodf* wi);
int findtagline(wininfodf* wi, const char* tag);

// --- window life ------------------------------------------------------------------------
void wh_onwm_create(wininfodf* wi);
void wh_onwm_close(wininfodf* wi);
void wh_onwm_destroy(wininfodf* wi);
void DestroyHelpWindow(wininfodf* wi);
void wi_closeviewer(const char* name);
void closeallbut(wininfodf* wi);

// A dialog link's topic: the dialog name before the first comma, and the
// texts in the parentheses right after "message" (at most 253 characters)
// and "name" (at most 31); false when a "message" or "name" lacks them.
struct dialoglinkdf {
    std::string name, message, instance;
};
bool parse_dialog_link(const std::string& topic, dialoglinkdf* out);
// Carries out a dialog link (the built-in dialogs first).
void open_dialog_link(const std::string& topic);

// --- busy rules --------------------------------------------------------------------------
void makeclicksysbusy(wininfodf* wi);
void makeclicksysunbusy(wininfodf* wi);
void lenable(wininfodf* wi, int slot, int on);
bool needsblocking(int kind);
bool needsstmodalblocking(int kind);
bool needsblockingonback(int kind);
void dispblockingmsg(wininfodf* wi);
void dispstmodalblockingmsg(wininfodf* wi);

// --- caption -----------------------------------------------------------------------------
std::string viewer_caption(const wininfodf* wi);
std::string viewer_entrytext(const wininfodf* wi);
void setlookwindowcaption(wininfodf* wi);
void setkeywindowtext(wininfodf* wi);

// --- producers ------------------------------------------------------------------------
int winluh(wininfodf* wi, int kind, const char* topic, int followon);
// The width in columns winluh makes the Viewer's pages at.
int viewer_pagewidth(const wininfodf* wi);
int winlu(const char* text);
int stwview(const char* text);
int stwnethelp(const char* text);
int stwnet(const char* text, int followon);
// The update page of text (a word of update and what follows it; nothing is
// update query): 0 or the return code, the return line always shown.
int stwupdate(const char* text);
void stwreset(int slot);
int stwado(const char* text, int removal, int followon);
void browseropen(const char* text, bool confirm);

// --- entries -------------------------------------------------------------------------
int whelp(int style);
int whelp_gui(const char* text);
int inviewer_app();
void HandleHelpMenu(int code);
void HandleViewerItem();

// --- the Viewer-window menu ------------------------------------------------------------
// The Window menu's Viewer submenu: New Viewer, View File..., an item per
// open Viewer (windowAction:) in the order made, a separator, Close All
// Viewers. view_addmenu adds a Viewer's item or retitles it; view_delmenu
// removes it (and the separator with the last one).
tvkit::menu& viewerWindowMenu();
void view_addmenu(wininfodf* wi, const std::string& title);
void view_delmenu(wininfodf* wi);
// The titles of the open Viewers' items, in menu order.
std::vector<std::string> viewer_menu_titles();

// Binds the view and inviewer commands of the program with windows, sends
// every clicked link to donewtopic, joins the Viewers' services and adds
// the test steps "@dump viewer W F", "@dump status W F", "@clicklink W
// TEXT", "@find W TEXT", "@findnext W", "@findprevious W", "@entry W TEXT"
// and "@viewerbutton W ID". Called once by main before start-up.
void install_viewer_windows(tvkit::script_runner* script = nullptr);

}  // namespace talvo::gui::textwin
