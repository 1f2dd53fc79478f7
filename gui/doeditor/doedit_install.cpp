// The Do-file Editor's place in the program: the doedit command, the
// preference client, the application delegate's hook for editor files, the
// Review window's Send to Do-file Editor, and
// the script steps of the tests ("@selrange", "@textclick", "@dump doedit",
// "@dump menu dorecent|dowindows", "@dump toolbar", "@chevron").
#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/base/frontend.h"
#include "gui/base/appdelegate.h"
#include "gui/base/basehooks.h"
#include "gui/base/menu_delegates.h"
#include "gui/base/records.h"
#include "gui/doeditor/doc_controller.h"
#include "gui/doeditor/docolour.h"
#include "gui/doeditor/doedit_doc.h"
#include "gui/kit/tvkit_menus.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/textwin/reviewwin.h"

namespace talvo::gui::doeditor {

void install_doedit_command();

namespace {

// "name⇥edited|-⇥start length⇥placard", then per line its text, a tab and
// its class letters.
bool dump_doedit(TVDoEditDocument& d, const std::string& file) {
    std::ofstream f(tvkit::out_dir() + "/" + file);
    const range s = d.selection();
    f << d.displayName() << '\t' << (d.doc.edited() ? "edited" : "-") << '\t' << s.location << ' ' << s.length << '\t'
      << d.textView().placard() << '\n';
    const std::string text = d.textView().text();
    std::istringstream in(text);
    long i = 0;
    for (std::string line; std::getline(in, line); ++i) {
        const std::vector<unsigned char> cls = d.textView().line_classes(i);
        std::string letters;
        const text16 units = from_utf8(line);
        for (std::size_t k = 0; k < units.size(); ++k)
            letters += k < cls.size() ? class_letter(static_cast<colour_class>(cls[k])) : '?';
        f << line << '\t' << letters << '\n';
    }
    return bool(f);
}

bool script_step(const std::string& s) {
    std::istringstream in(s);
    std::string op, a, b, c, extra;
    in >> op >> a >> b;
    if (op == "@selrange") {
        long start = 0, len = 0;
        TVDoEditDocument* d = doedit_document_named(a);
        std::istringstream nums(s.substr(s.find(a) + a.size()));
        if (!d || !(nums >> start >> len)) return false;
        d->textView().set_selection(start, len);
        return true;
    }
    if (op == "@textclick") {
        TVDoEditDocument* d = doedit_document_named(a);
        if (!d || b.empty()) return false;
        in >> c;
        const long pos = std::atol(b.c_str());
        if (c == "double") return d->doubleClick(pos) || true;
        if (!c.empty()) return false;
        d->textView().set_selection(pos, 0);
        return true;
    }
    if (op == "@dump" && a == "doedit") {
        in >> c;
        TVDoEditDocument* d = doedit_document_named(b);
        return d && !c.empty() && dump_doedit(*d, c);
    }
    // The toolbar's items, each "shown" or (left out for want of room)
    // "hidden"; the chevron's menu of the hidden ones, as a click opens it.
    if (op == "@dump" && a == "toolbar" && b.rfind("doedit:", 0) == 0) {
        in >> c;
        TVDoEditDocument* d = doedit_document_named(b);
        if (!d || c.empty() || !d->toolbar()) return false;
        const std::vector<std::string> hidden = d->toolbar()->overflow_items();
        std::ofstream f(tvkit::out_dir() + "/" + c);
        for (const tvkit::toolbar_item& it : d->toolbar()->items())
            f << it.identifier << '\t'
              << (std::find(hidden.begin(), hidden.end(), it.identifier) != hidden.end() ? "hidden" : "shown") << '\n';
        return bool(f);
    }
    if (op == "@chevron") {
        TVDoEditDocument* d = doedit_document_named(a);
        return d && d->toolbar() && d->toolbar()->show_overflow_menu();
    }
    if (op == "@dump" && a == "menu" && (b == "dorecent" || b == "dowindows")) {
        in >> c;
        if (c.empty()) return false;
        if (b == "dorecent") TVDocumentController::tv_updateRecentDocumentsMenu();
        return tvkit::dump_menu(b == "dorecent" ? TVDocumentController::doOpenRecentMenu()
                                                : TVDocumentController::doeditWindowMenu(),
                                c);
    }
    return false;
}

bool edit_file(const std::string& path) { return TVDoEditDocument::openAndShowDocumentWithFilename(path); }

}  // namespace

void install_doeditor(tvkit::script_runner* script) {
    install_doedit_command();
    gui::add_preference_client({"DoEditDocument", [] { TVDoEditDocument::readPreferences(); },
                                [] { TVDoEditDocument::savePreferences(); },
                                [](bool flag) { TVDoEditDocument::resetUsingDefaults(flag); }});
    gui::appstate.edit_file = edit_file;
    // A user item's "XEQ save" (in place) or "XEQ saveas" with a document's
    // window key (File > Save and Save As there are its window's own menu's,
    // shown before the application's).
    gui::basehooks.key_save.push_back({nullptr, nullptr, [](bool as) {
                                           for (TVDoEditDocument* d : doedit_documents())
                                               if (d->window().is_key()) {
                                                   as ? d->saveDocumentAs() : d->saveDocument();
                                                   return true;
                                               }
                                           return false;
                                       }});
    gui::basehooks.review_unsaved.push_back(review_unsaved_documents);
    // The Review window's Send to Do-file Editor: the commands go into a new
    // untitled document at its caret, as text (no auto-indent between them).
    textwin::reviewset.new_dofile_with_text = [](const std::string& text) {
        TVDoEditDocument* d = TVDoEditDocument::createNewDocumentWithPath(nullptr);
        if (d == nullptr) return;
        const std::pair<long, long> sel = d->textView().selection();
        d->textView().replace_range(sel.first, sel.second, text);
    };
    static void (*prev_tstop)() = nullptr;
    prev_tstop = talvo::frontend().tstop;
    talvo::frontend().tstop = [] {
        if (prev_tstop) prev_tstop();
        close_doedit_documents();
    };
    gui::printmenu.document_titles = [] {
        std::vector<std::string> v;
        for (TVDoEditDocument* d : doedit_documents()) v.push_back(d->displayName());
        return v;
    };
    gui::printmenu.print_document = [](const std::string& name) {
        for (TVDoEditDocument* d : doedit_documents())
            if (d->displayName() == name) return d->printDocument();
    };
    gui::prefswinhooks.doeditor_font = [] {
        const doeditfontdf& f = TVDoEditDocument::fontInstance();
        return gui::prefseditfontdf{f.name, f.size};
    };
    gui::prefswinhooks.doeditor_set_font = [](const gui::prefseditfontdf& f) {
        TVDoEditDocument::setFontInstance({f.name, f.size});
    };
    gui::prefswinhooks.doeditor_reset_tab_width = [] {
        for (TVDoEditDocument* d : doedit_documents()) d->resetTabWidth();
    };
    if (script) {
        auto prev = script->extra;
        script->extra = [prev](const std::string& s) { return script_step(s) || (prev && prev(s)); };
    }
}

}  // namespace talvo::gui::doeditor
