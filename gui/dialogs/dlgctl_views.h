// The views of the simple and text controls over the platform layer: each
// factory makes its view in a page (frame in the page's coordinates, y
// down), answers it (the page owns it), or null. The views report clicks
// and text changes to the control classes (dlgctl.h).
#pragma once
#include <string>
#include <vector>

#include "gui/dialogs/dlgctl.h"
#include "gui/kit/tvkit.h"

namespace tvkit {
class widget;
}

namespace talvo_dlg {

// The browse view's file panels, begun by the BROWSE control's button
// (filters: description and pattern pairs; defext with its leading ".").
class browser {
public:
    virtual ~browser() = default;
    virtual void begin_open_panel(const std::vector<tvkit::file_type>& filters, bool multiple,
                                  const std::string& defext) = 0;
    virtual void begin_save_panel(const std::vector<tvkit::file_type>& filters, const std::string& defext) = 0;
};

// What the edit-button and browse views call, filled by the EXP and
// BROWSE/FILE controls and the dialog runtime; an empty entry does nothing.
struct editbutton_entries {
    int (*exp_dialog)(const ctrlinfodf& ci) = nullptr;
    int (*exp_msg_push)(const ctrlinfodf& ci) = nullptr;
    int (*browse_for_file)(const ctrlinfodf& ci, browser& b) = nullptr;
    int (*browse_setpath)(const ctrlinfodf& ci, const std::string& text) = nullptr;
    // Presses the dialog's standard button whose member name the resource
    // member holds ("_dlg_btnok", "_dlg_btnsubmit"): true when pressed.
    bool (*press_button)(talvo::clskey rck, const char* member) = nullptr;
    // The window a view's widget is in.
    tvkit::window* (*window_of)(const tvkit::widget* w) = nullptr;
};
editbutton_entries& editbutton_hooks();

// The default-extension rule on the last path component: none gets defext,
// a final "." is replaced by it, any other stays.
std::string with_extension(const std::string& path, const std::string& defext);

ctlview* createBevelButtonControl(void* parent, int x, int y, int w, int h, const std::string& title,
                                  const std::string& tip);
ctlview* createCheckBoxControl(void* parent, int x, int y, int w, int h, const std::string& title,
                               const std::string& tip, int state);
ctlview* createCheckBoxGroupBoxControl(void* parent, int x, int y, int w, int h, const std::string& title,
                                       const std::string& tip, int state);
// group: a radio of the group joined, or null to begin a group.
ctlview* createRadioControl(void* parent, ctlview* group, int x, int y, int w, int h, const std::string& title,
                            const std::string& tip, int state);
// The group selects v (the one before is turned off; no message).
void radio_select(ctlview* v);
ctlview* createStaticTextControl(void* parent, int x, int y, int w, int h, const std::string& text, int align);
ctlview* createTextBoxControl(void* parent, int x, int y, int w, int h, const std::string& text, int align);
ctlview* createGroupBoxControl(void* parent, int x, int y, int w, int h, const std::string& title);
ctlview* createColorPickerControl(void* parent, int x, int y, int w, int h, const std::string& tip);
ctlview* createEditControl(void* parent, int x, int y, int w, int h, const std::string& value,
                           const std::string& tip, bool password);
ctlview* createSpinnerControl(void* parent, int x, int y, int w, int h, const std::string& tip, double value,
                              double min, double max);
ctlview* createEditButtonControl(void* parent, int x, int y, int w, int h, const std::string& title,
                                 const std::string& value, const std::string& tip);
ctlview* createBrowseControl(void* parent, int x, int y, int w, int h, const std::string& title,
                             const std::string& value, const std::string& tip);

}  // namespace talvo_dlg
