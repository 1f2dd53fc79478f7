// The views of the simple and text controls over the platform layer: each
// factory makes its view in a page (frame in the page's coordinates, y
// down), answers it (the page owns it), or null. The views report clicks
// and text changes to the control classes (dlgctl.h).
#pragma once
#include <string>

#include "gui/dialogs/dlgctl.h"

namespace talvo_dlg {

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
