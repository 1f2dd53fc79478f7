// The views of the simple and text controls over the layer's widgets: each
// factory adds its view to the page (frame in the page's coordinates, y
// down), links it to the control object (`cwnd`, reference) and answers
// it, or null. The views report clicks and text changes to the control
// classes (dlgctl.h). The edit-button and browse views call entries that
// the EXP and BROWSE/FILE controls fill.
#pragma once
#include <string>
#include <vector>

#include "gui/dialogs/dlgctl.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui::dialogs {

ctlview* createBevelButtonControl(dlg_view& page, talvo::clskey obj, int x, int y, int w, int h,
                                  const std::string& title, const std::string& tip);
ctlview* createCheckBoxControl(dlg_view& page, talvo::clskey obj, int x, int y, int w, int h,
                               const std::string& title, const std::string& tip, int state);
ctlview* createCheckBoxGroupBoxControl(dlg_view& page, talvo::clskey obj, int x, int y, int w, int h,
                                       const std::string& title, const std::string& tip, int state);
// group: a radio of the group joined, or null to begin a group.
ctlview* createRadioControl(dlg_view& page, talvo::clskey obj, ctlview* group, int x, int y, int w, int h,
                            const std::string& title, const std::string& tip, int state);
// The group selects v (the one before is turned off; no message).
void radio_select(ctlview* v);
ctlview* createStaticTextControl(dlg_view& page, talvo::clskey obj, int x, int y, int w, int h,
                                 const std::string& text, int align);
ctlview* createTextBoxControl(dlg_view& page, talvo::clskey obj, int x, int y, int w, int h,
                              const std::string& text, int align);
ctlview* createGroupBoxControl(dlg_view& page, talvo::clskey obj, int x, int y, int w, int h,
                               const std::string& title);
ctlview* createColorPickerControl(dlg_view& page, talvo::clskey obj, int x, int y, int w, int h,
                                  const std::string& tip);
ctlview* createEditControl(dlg_view& page, talvo::clskey obj, int x, int y, int w, int h,
                           const std::string& value, const std::string& tip, bool password);
ctlview* createSpinnerControl(dlg_view& page, talvo::clskey obj, int x, int y, int w, int h,
                              const std::string& tip, double value, double min, double max);
ctlview* createEditButtonControl(dlg_view& page, talvo::clskey obj, int x, int y, int w, int h,
                                 const std::string& title, const std::string& value, const std::string& tip);
ctlview* createBrowseControl(dlg_view& page, talvo::clskey obj, int x, int y, int w, int h,
                             const std::string& title, const std::string& value, const std::string& tip);

// The browse view's file panels, begun by the BROWSE control's button
// (filters: description and pattern pairs; defext with its leading ".").
class browser {
public:
    virtual ~browser() = default;
    virtual void begin_open_panel(const std::vector<tvkit::file_type>& filters, bool multiple,
                                  const std::string& defext) = 0;
    virtual void begin_save_panel(const std::vector<tvkit::file_type>& filters, const std::string& defext) = 0;
};

// What the edit-button, browse and colour views call, filled by the EXP,
// BROWSE/FILE and COLOR controls; an empty entry does nothing.
struct editbutton_entries {
    int (*exp_dialog)(const ctrlinfodf& ci) = nullptr;
    int (*exp_msg_push)(const ctrlinfodf& ci) = nullptr;
    int (*browse_for_file)(const ctrlinfodf& ci, browser& b) = nullptr;
    int (*browse_setpath)(const ctrlinfodf& ci, const std::string& text) = nullptr;
    int (*cpic_msg_push)(const ctrlinfodf& ci) = nullptr;
};
editbutton_entries& editbutton_hooks();

// The default-extension rule on the last path component: none gets defext,
// a final "." is replaced by it, any other stays.
std::string with_extension(const std::string& path, const std::string& defext);

// The colour well's colour (COLOR controls: getrgbfromval, set_cpic_content).
bool colour_of_view(dlg_view* v, int rgb[3]);
void set_colour_of_view(dlg_view* v, const int rgb[3]);

}  // namespace talvo::gui::dialogs
