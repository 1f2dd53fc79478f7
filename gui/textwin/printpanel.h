// The print panel's accessories of the text windows (page header texts and
// the three print switches; font size and colour scheme with the custom
// schemes' pens) and the translate dialog, which turns a markup log into a
// text log by typing a translate command.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "gui/kit/tvkit_controls.h"
#include "gui/kit/tvkit_windows.h"
#include "gui/textwin/printset.h"

namespace talvo::gui::textwin {

class TVWinInfoPrintView;

// The header texts and the switches, kept in the print view's dictionary.
class TVWinInfoProjectAccessoryViewController {
public:
    TVWinInfoProjectAccessoryViewController(wiprinterdf* wip, TVWinInfoPrintView* view, tvkit::window& w, double top);
    ~TVWinInfoProjectAccessoryViewController();
    TVWinInfoProjectAccessoryViewController(const TVWinInfoProjectAccessoryViewController&) = delete;
    TVWinInfoProjectAccessoryViewController& operator=(const TVWinInfoProjectAccessoryViewController&) = delete;
    std::string title() const { return "Talvo Headers and Footers"; }
    std::vector<std::pair<std::string, std::string>> localizedSummaryItems() const;
    bool commitEditing();
    void setHeader(const std::string& s);
    void setUser(const std::string& s);
    void setProject(const std::string& s);
    void setDoheader(bool on);
    void setDolines(bool on);
    void setDologo(bool on);
    tvkit::control *headerField, *userField, *projectField, *dolinesButton, *doheaderButton, *dologoButton;

private:
    wiprinterdf* wip_;
    TVWinInfoPrintView* view_;
    std::vector<std::unique_ptr<tvkit::control>> controls_;
};

// The font size and the colour scheme; the custom schemes' pens in a box
// enabled only for them (each well and box tagged with its pen).
class TVWinInfoOutputSettingsAccesoryViewController {
public:
    TVWinInfoOutputSettingsAccesoryViewController(wiprinterdf* wip, TVWinInfoPrintView* view, tvkit::window& w,
                                                  double top);
    ~TVWinInfoOutputSettingsAccesoryViewController();
    TVWinInfoOutputSettingsAccesoryViewController(const TVWinInfoOutputSettingsAccesoryViewController&) = delete;
    TVWinInfoOutputSettingsAccesoryViewController& operator=(const TVWinInfoOutputSettingsAccesoryViewController&) =
        delete;
    std::string title() const { return "Talvo Output Settings"; }
    std::vector<std::pair<std::string, std::string>> localizedSummaryItems() const;
    bool commitEditing();
    void setFontsize(int size);
    int fontsize() const;
    void setSchemetype(int scheme);
    int schemetype() const;
    void setSchemeSettings();
    void setColorAction(tvkit::colour_well& well, int tag);
    void setBoldAction(tvkit::control& box);
    void setUnderlineAction(tvkit::control& box);
    bool colorBoxEnabled() const { return boxEnabled_; }

    std::unique_ptr<tvkit::combo_box> fontsizeButton;
    tvkit::control* schemetypeButton = nullptr;
    struct well {
        int tag;
        std::unique_ptr<tvkit::colour_well> w;
    };
    std::vector<well> wells;                    // inside the colour box
    std::vector<tvkit::control*> boxes;         // bold and underline boxes inside it

private:
    wiprinterdf* wip_;
    TVWinInfoPrintView* view_;
    bool boxEnabled_ = true;
    std::vector<std::unique_ptr<tvkit::control>> controls_;
};

// Both accessories in the one window the print panel shows as its tab.
class TVWinInfoPrintAccessories {
public:
    TVWinInfoPrintAccessories(wiprinterdf* wip, TVWinInfoPrintView* view);
    tvkit::window& window() { return *window_; }
    void commitEditing();
    TVWinInfoProjectAccessoryViewController& project() { return *project_; }
    TVWinInfoOutputSettingsAccesoryViewController& output() { return *output_; }

private:
    std::unique_ptr<tvkit::window> window_;
    std::unique_ptr<TVWinInfoProjectAccessoryViewController> project_;
    std::unique_ptr<TVWinInfoOutputSettingsAccesoryViewController> output_;
};

// The translate dialog: true when confirmed with both names filled in (the
// line width offered is kept in textprint().transwid). In tests the queued
// answer is "INPUT|OUTPUT|WIDTH" or "cancel", logged to dialogs.txt.
bool translate_dialog(std::string& input, std::string& output);
// Runs the dialog and types the translate command.
void get_translate_command();

}  // namespace talvo::gui::textwin
