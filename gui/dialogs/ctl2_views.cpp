// The views of the list, combo and variables controls over the platform
// layer. They come with the dialog windows' pages; until then no factory
// makes a view (creation answers 0).
#include "gui/dialogs/ctl2.h"

namespace talvo_dlg {

list_view* createListBoxControl(void*, int, int, int, int, bool, const std::string&) { return nullptr; }
list_view* createComboBoxControl(void*, int, int, int, int, const std::string&, const std::string&, bool) {
    return nullptr;
}
list_view* createComboListBoxControl(void*, int, int, int, int, const std::string&, const std::string&, bool) {
    return nullptr;
}
list_view* createComboDropDownListControl(void*, int, int, int, int, const std::string&) { return nullptr; }
list_view* createVariablesControl(void*, int, int, int, int, const std::string&, const std::string&, bool) {
    return nullptr;
}
tvkit::window* dialog_window_of(const ctrlinfodf&) { return nullptr; }
int browse_for_file(const ctrlinfodf&) { return 0; }

}  // namespace talvo_dlg
