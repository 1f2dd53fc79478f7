// The kit's test hooks: test mode and its output folder, the queue of
// answers for alerts and panels, menu dumps, posted keys, and the runner
// of a script of steps.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "gui/kit/tvkit_base.h"

namespace tvkit {

class menu;

// --- test hooks -------------------------------------------------------------------------
bool test_mode();
std::string out_dir();
// Appends a line to a file of the output folder.
void log_line(const std::string& file, const std::string& line);
// Answers for the next alerts or panels ("No", "tag=1", "escape", ...).
void queue_answer(const std::string& answer);
// Takes the next queued answer (false when none is queued).
bool take_answer(std::string* answer);

// Writes a menu's items to a file of the output folder in the format of
// "@dump menu" (validated first): per item title, enabled|disabled,
// checked|-, selector and tag by tabs; separators "---"; an item with a
// submenu shows "submenuAction:" as its selector and is followed by the
// submenu's items indented by two blanks per level.
bool dump_menu(menu& m, const std::string& file);

// The menu bar of a window as a click opens it (its entries filled and
// validated): "@menubar W PATH" triggers the item at the path of titles
// ("File/Open Recent/NAME") as a click on it would (a disabled one logs
// "menubar PATH: disabled" to script.log); "@dump menubar_entry W TITLE F"
// writes what the entry shows, per item its title (without the key),
// enabled|disabled and "submenu" for one that opens a submenu, whose items
// follow indented by two blanks; separators "---". False for another step.
bool menu_bar_step(const std::string& step);

// The words of a script step, split at white space.
std::vector<std::string> script_words(const std::string& step);

// Queues a key for the key window (handled at the next pass).
void post_key(const key_stroke& k);

// Steps of a script played through the layer's own dispatch (among them
// "@press W PATH" and "@focus W PATH", a control of window W or of its child
// windows named by its identifier or "tag.N"; "@dump controls W F", each
// control's name, enabled, state, text, value and chosen item; "@clipboard TEXT"
// with \t and \n, and "@dump clipboard F"; "@dump menubar W F", each entry
// of a window's menu bar with its x and y ranges in the window and the
// number of menus it shows; "@await F",
// the steps after it waiting until a file F of the output folder exists,
// for a run driven from outside as a person would; after a line typed
// with "@async", a step that fails, finding no window, is tried again at
// each pass until the engine waits for input again, for at most
// kAsyncRetryMs, so it waits for the window the command opens; the answer of a sheet begun
// holds the next steps, and the end, until it has run). A step the
// layer does not know goes to `extra` (true when handled), and so does
// "@dump menu" of a menu no window holds; a line not
// beginning with "@" goes to `typed`. A failed step logs "error: <step>" to
// script.log and the run exits with 3.
class script_runner {
public:
    explicit script_runner(const std::string& path);
    ~script_runner();
    script_runner(const script_runner&) = delete;
    script_runner& operator=(const script_runner&) = delete;
    std::function<bool(const std::string& step)> extra;
    std::function<void(const std::string& line)> typed;
    std::function<void()> on_break;
    // Runs steps until a typed line needs the engine to wait for input,
    // a wait is pending, or the end. True at the end.
    bool run(bool engine_waiting);
    bool finished() const { return next_ >= steps_.size(); }
    bool waiting() const;  // a @wait, a hold or a sheet's answer is pending
    bool asynchronous() const { return async_; }
    [[noreturn]] void fail(const std::string& step);
    // The next step waits until done() answers true, at most ms of the real
    // clock: a @focus waits so for the platform to make its window key and
    // give the control the keyboard, as a person waits to see the caret.
    void hold_until(std::function<bool()> done, double ms);
    // The runner of this program's test script (null without one).
    static script_runner* current();
    // Its timings on the real clock: how long a step after an "@async"
    // line is tried again, how long "@idle" waits without a limit given,
    // and how long "@focus" waits for the control to take the keyboard.
    static constexpr double kAsyncRetryMs = 10000;
    static constexpr double kIdleDefaultSecs = 60;
    static constexpr double kFocusHoldMs = 2000;
private:
    bool step(const std::string& s);
    std::vector<std::string> steps_;
    std::size_t next_ = 0;
    double resume_at_ = 0;
    bool async_ = false;
    double async_until_ = 0;  // after an @async line: failing steps are tried again until then
    bool paused_ = false;  // until the engine next waits for input
    double idle_until_ = 0;  // an @idle's limit on the real clock (0: none)
    std::string idle_step_;
    std::function<bool()> hold_done_;  // see hold_until
    double hold_limit_ = 0;
    mutable std::string await_;  // an @await's file, until it exists
};

}  // namespace tvkit
