// The application's state and the delegate's start-up and ending steps in
// their least forms: the Results window's set-up (tinit), showing the
// windows, the user notice, saving the window preferences at the end, and
// quitting.
#pragma once
#include <sys/time.h>

#include <functional>
#include <vector>

namespace talvo_gui {

class TVWindowController;

struct appstatedf {
    unsigned char maccmdopts = 0;         // started with options of its own
    unsigned char talvoisup = 0;          // the menus exist
    unsigned char batchmodecanceled = 0;  // a batch run was cancelled (Break)
    timeval preupdatetime{};              // the profiles finished
    // The window controllers, in the order they were made; ShowWindows and
    // apple_exit walk them.
    std::vector<TVWindowController*> controllers;
    // Set-up steps of the windows, run by tinit in the order added (each
    // window part adds its own).
    std::vector<std::function<void()>> window_setups;
    // The application's alert of four texts (the alerts' bigalert, which
    // their install puts here); null: bigalert itself.
    int (*bigalert)(int type, const char* t1, const char* t2, const char* t3, const char* t4) = nullptr;
};
extern appstatedf appstate;

// Sets up the windows (before the engine starts).
void tinit();
// Shows the windows whose controllers start visible.
void ShowWindows();
// Draws the user's attention to the program (a finished batch run).
void NotifyUser();
// Saves the controllers' preferences (the end of the program).
void apple_exit();
// Ends the program as the engine's exit does.
[[noreturn]] void quit_application();
// Enables or disables the main toolbar's button with the tag; nothing until
// the main toolbar exists.
void enable_toolbar_button(int tag, int flag);
// The closing alert of a batch run (completed or cancelled).
void batch_end_alert(const char* dofile, const char* logname, bool canceled);

}  // namespace talvo_gui
