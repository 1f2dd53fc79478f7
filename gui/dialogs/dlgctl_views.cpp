// The control views come with the dialog windows' pages; until then no
// factory makes a view (creation answers 0).
#include "gui/dialogs/dlgctl_views.h"

namespace talvo_dlg {

ctlview* createBevelButtonControl(void*, int, int, int, int, const std::string&, const std::string&) { return nullptr; }
ctlview* createCheckBoxControl(void*, int, int, int, int, const std::string&, const std::string&, int) { return nullptr; }
ctlview* createCheckBoxGroupBoxControl(void*, int, int, int, int, const std::string&, const std::string&, int) {
    return nullptr;
}
ctlview* createRadioControl(void*, ctlview*, int, int, int, int, const std::string&, const std::string&, int) {
    return nullptr;
}
void radio_select(ctlview*) {}
ctlview* createStaticTextControl(void*, int, int, int, int, const std::string&, int) { return nullptr; }
ctlview* createTextBoxControl(void*, int, int, int, int, const std::string&, int) { return nullptr; }
ctlview* createGroupBoxControl(void*, int, int, int, int, const std::string&) { return nullptr; }
ctlview* createColorPickerControl(void*, int, int, int, int, const std::string&) { return nullptr; }
ctlview* createEditControl(void*, int, int, int, int, const std::string&, const std::string&, bool) { return nullptr; }
ctlview* createSpinnerControl(void*, int, int, int, int, const std::string&, double, double, double) { return nullptr; }
ctlview* createEditButtonControl(void*, int, int, int, int, const std::string&, const std::string&,
                                 const std::string&) {
    return nullptr;
}
ctlview* createBrowseControl(void*, int, int, int, int, const std::string&, const std::string&, const std::string&) {
    return nullptr;
}

}  // namespace talvo_dlg
