// The expression builder: one shared window (named "exp") over the
// function list by category, a keypad and the expression being built, that
// an EXP control opens on its dialog and whose OK hands the expression back
// to the control's field.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tvkit {
class script_runner;
class window;
}  // namespace tvkit

namespace talvo::gui::dialogs {

// Where OK puts the expression: the control's text, and its setter that
// also reports the change; owner tells one target from another.
struct exp_target {
    const void* owner = nullptr;
    std::function<std::string()> text;
    std::function<void(const std::string&)> set_text;
};

class TVDialogExpressionBuilder {
public:
    static TVDialogExpressionBuilder& sharedInstance();
    static bool exists();
    ~TVDialogExpressionBuilder();

    void setOutputTarget(exp_target t);
    // The target's view went away: OK no longer writes to it.
    void forgetTarget(const void* owner);
    // Opens the builder over the target's text, beside the window given
    // (none: on its own); it never blocks.
    void runInWindow(tvkit::window* parent);
    bool shown() const;
    void okAction();
    void cancelAction();
    void keypadAction(const std::string& title);
    void functionsDoubleClickAction();
    // Names from the Variables window, with blanks around as needed.
    void smartInsertText(const std::string& text);

    // The builder's state for the script's dump: text, selection start and
    // length, the category line and the description, by tabs.
    std::string dump() const;
    // "@press exp keypad/TITLE" (the title may hold blanks) and "@dump exp F".
    bool step(const std::string& s);

    struct impl;

private:
    TVDialogExpressionBuilder();
    std::unique_ptr<impl> d;
};

void install_expression_builder(tvkit::script_runner* script);

}  // namespace talvo::gui::dialogs
