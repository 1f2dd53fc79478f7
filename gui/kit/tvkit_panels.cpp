// Open and save panels over QFileDialog (the toolkit's own dialogs, so they
// behave alike everywhere) with a pop-up of named types, each of one
// pattern or several, answered from the test hooks' queue in test mode (or
// made and looked through), and the rules that turn a typed name into a
// path.
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gui/kit/tvkit_impl.h"

namespace tvkit {

namespace {

// Works byte by byte; the cast is needed because std::tolower is undefined for negative values,
// which a plain char can hold for bytes above 127.
std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// ".pdf" of "*.pdf" (empty for "*" or a pattern without one).
std::string extension_of(const std::string& pattern) {
    const auto dot = pattern.rfind('.');
    // A wildcard after the last dot leaves no fixed extension to append: "*.htm?" gives an empty
    // string, while "*.tar.gz" gives ".gz".
    if (dot == std::string::npos || pattern.find_first_of("*?[", dot) != std::string::npos) return {};
    return pattern.substr(dot);
}
// The extension a type requires: its first pattern's.
std::string required_extension(const file_type& t) {
    // "*.jpg;*.jpeg" requires ".jpg". An empty result means that nothing is to be appended.
    const std::vector<std::string> p = patterns_of(t.pattern);
    return p.empty() ? std::string() : extension_of(p.front());
}

bool ends_with(const std::string& s, const std::string& tail) {
    // Case is ignored, so "A.PDF" ends with ".pdf". The strict size test keeps a name that is
    // nothing but the extension from matching, and an empty tail (from the pattern "*") matches no
    // name.
    return !tail.empty() && s.size() > tail.size() && lower(s.substr(s.size() - tail.size())) == lower(tail);
}

std::string folder_or_current(const std::string& folder) {
    return folder.empty() ? std::filesystem::current_path().string() : folder;
}

// "file=a,b filter=1": the names and the filter index (-1 when not given);
// "files=F": the names are the lines of the file F (in the output folder
// unless absolute).
bool parse_answer(const std::string& a, std::vector<std::string>* names, int* filter) {
    // Words are split at white space, so a name given by "file=" can hold neither a blank nor a
    // comma; names read through "files=" can. Words of another kind are skipped.
    std::istringstream in(a);
    *filter = -1;
    bool file = false;
    for (std::string w; in >> w;) {
        if (w.rfind("file=", 0) == 0) {
            file = true;
            std::string n;
            std::istringstream ns(w.substr(5));
            while (std::getline(ns, n, ',')) names->push_back(n);
        } else if (w.rfind("files=", 0) == 0) {
            file = true;
            const std::string f = w.substr(6);
            // A list file that cannot be opened yields no lines, so the answer as a whole then
            // counts as giving no names.
            std::ifstream list(!f.empty() && f[0] == '/' ? f : out_dir() + "/" + f);
            for (std::string n; std::getline(list, n);)
                if (!n.empty()) names->push_back(n);
        } else if (w.rfind("filter=", 0) == 0) {
            *filter = std::atoi(w.c_str() + 7);
        }
    }
    // Success needs a file word and at least one name, so callers may take the first name without
    // a check. An answer such as "cancel" ends here as false, which both panels treat as
    // cancelled.
    return file && !names->empty();
}

// The type pop-up's entries: each description followed by its patterns in
// parentheses, where the toolkit reads them (the dialog shows the
// description alone, which often names them already).
QStringList name_filters(const std::vector<file_type>& types) {
    // One entry for each type, in the same order, so that a position in this list is also an index
    // into the types; run_save_panel relies on it to find the chosen type.
    QStringList l;
    for (const file_type& t : types) {
        QStringList pats;
        for (const std::string& p : patterns_of(t.pattern)) pats << qt_text(p);
        // A type without patterns accepts every file.
        if (pats.isEmpty()) pats << QStringLiteral("*");
        // The patterns are joined by blanks, not semicolons: "Image" with "*.png;*.jpg" becomes
        // "Image (*.png *.jpg)".
        l << qt_text(t.description) + QStringLiteral(" (") + pats.join(' ') + QLatin1Char(')');
    }
    return l;
}

// The dialog of an open panel, as shown.
void set_up_open_dialog(QFileDialog& dlg, const open_panel& p) {
    // Set before the other properties, as QFileDialog wants this option settled first.
    // write_listing also depends on it, since it looks up the widgets of Qt's own dialog.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    // Folders are picked only when files are not wanted as well; with both flags set the dialog
    // picks files, and only then does the multiple flag count.
    dlg.setFileMode(p.folders && !p.files ? QFileDialog::Directory
                    : p.multiple          ? QFileDialog::ExistingFiles
                                          : QFileDialog::ExistingFile);
    // Named filters win over the plain types, which are bare extensions without a dot: "png" and
    // "jpg" make the single entry "*.png *.jpg".
    if (!p.filters.empty()) {
        dlg.setOption(QFileDialog::HideNameFilterDetails);
        dlg.setNameFilters(name_filters(p.filters));
    } else if (!p.types.empty()) {
        QStringList pats;
        for (const std::string& t : p.types) pats << "*." + qt_text(t);
        dlg.setNameFilter(pats.join(' '));
    }
    if (!p.prompt.empty()) dlg.setLabelText(QFileDialog::Accept, qt_text(p.prompt));
}

void set_up_save_dialog(QFileDialog& dlg, const save_panel& p) {
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    if (!p.types.empty()) {
        dlg.setOption(QFileDialog::HideNameFilterDetails);
        const QStringList fl = name_filters(p.types);
        dlg.setNameFilters(fl);
        // An index outside the list leaves the dialog on its own default entry.
        if (p.chosen >= 0 && p.chosen < fl.size()) dlg.selectNameFilter(fl[p.chosen]);
    }
    if (!p.prompt.empty()) dlg.setLabelText(QFileDialog::Accept, qt_text(p.prompt));
    if (!p.name_label.empty()) dlg.setLabelText(QFileDialog::FileName, qt_text(p.name_label));
    dlg.selectFile(qt_text(p.name));
}

// Events handled until the dialog's list holds the same rows for a while
// (its folder is read by a thread of the toolkit's, and a new filter is
// applied a moment later); at most three seconds.
int settled_rows(QFileSystemModel& m, const QModelIndex& root) {
    QElapsedTimer t;
    t.start();
    // No row count is -1, so the first pass always records a change and starts the quiet period.
    int rows = -1;
    qint64 same_since = 0;
    while (t.elapsed() < 3000) {
        // The folder's contents reach the model through this thread's event loop; without handling
        // events here the row count would not move.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
        const int n = m.rowCount(root);
        // Any change restarts the wait. Twelve rows first seen at 40 ms and unchanged since end
        // the loop soon after 340 ms; an empty list is not believed before a full second, as it
        // may merely not be loaded yet.
        if (n != rows) {
            rows = n;
            same_since = t.elapsed();
        } else if (t.elapsed() - same_since > 300 && (n > 0 || t.elapsed() > 1000)) {
            break;
        }
    }
    return rows;
}

// The test answer "list=F": each entry of the type pop-up chosen in turn,
// and the files the dialog's list then holds.
void write_listing(QFileDialog& dlg, const std::string& file) {
    std::ofstream f(!file.empty() && file[0] == '/' ? file : out_dir() + "/" + file, std::ios::binary);
    // Shown but not executed, so control stays here and settled_rows can run the events between
    // the steps.
    dlg.show();
    // These are the object names Qt's own file dialog gives its widgets.
    auto* list = dlg.findChild<QListView*>(QStringLiteral("listView"));
    auto* model = dlg.findChild<QFileSystemModel*>();
    auto* combo = dlg.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    // The list and its model are required; a missing pop-up only leaves the first column empty.
    if (!list || !model) {
        f << "no list\n";
        dlg.hide();
        return;
    }
    const QStringList filters = dlg.nameFilters();
    // A dialog without filters still gets one pass, which lists its files as they stand.
    for (int k = 0; k < std::max<int>(1, int(filters.size())); ++k) {
        if (k < filters.size()) dlg.selectNameFilter(filters[k]);
        // Fetched anew after each filter change rather than kept from the pass before.
        const QModelIndex root = list->rootIndex();
        const int rows = settled_rows(*model, root);
        QStringList names;
        for (int r = 0; r < rows; ++r) {
            const QModelIndex ix = model->index(r, 0, root);
            // Folders are left out, and so are disabled rows, which is how the model can present
            // files that its name filters exclude.
            if (!model->isDir(ix) && (model->flags(ix) & Qt::ItemIsEnabled)) names << model->fileName(ix);
        }
        // Sorted so that the output does not depend on the order of the view.
        names.sort();
        const QString shown = combo && k < combo->count() ? combo->itemText(k) : QString();
        // One line an entry, split by tabs: the text shown in the pop-up, the full filter with its
        // patterns, and the file names joined by blanks.
        f << engine_bytes(shown, false) << '\t' << engine_bytes(k < filters.size() ? filters[k] : QString(), false)
          << '\t' << engine_bytes(names.join(' '), false) << '\n';
    }
    dlg.hide();
}

}  // namespace

std::vector<std::string> patterns_of(const std::string& pattern) {
    std::vector<std::string> out;
    // The bound includes the size itself, so an empty pattern takes one harmless turn. " *.png ;
    // ;*.*" yields "*.png" and "*".
    for (std::size_t at = 0; at <= pattern.size();) {
        std::size_t semi = pattern.find(';', at);
        if (semi == std::string::npos) semi = pattern.size();
        std::string p = pattern.substr(at, semi - at);
        // A piece of blanks alone is emptied here, since a failed search gives npos; the next line
        // then computes npos + 1 = 0 and erases nothing more.
        p.erase(0, p.find_first_not_of(" \t"));
        p.erase(p.find_last_not_of(" \t") + 1);
        // Taken literally, "*.*" would match only names that hold a dot.
        if (p == "*.*") p = "*";
        if (!p.empty()) out.push_back(p);
        at = semi + 1;
    }
    return out;
}

// Works on the strings alone and does not look whether the file or folder exists. An empty result
// means refused, and only then is the reason written to why, which may be null.
std::string save_path_for(const std::string& folder, const std::string& name, const std::vector<file_type>& types,
                          int chosen, std::string* why) {
    auto refuse = [why](const std::string& r) {
        if (why) *why = r;
        return std::string();
    };
    if (name.empty()) return refuse("the name is empty");
    if (name.find('/') != std::string::npos) return refuse("a name cannot hold \"/\"");
    if (name == "." || name == ".." || name.find('\0') != std::string::npos) return refuse("\"" + name + "\" is not a file name");
    std::string file = name;
    if (!types.empty()) {
        // A choice out of range falls back to the first type.
        const std::size_t k = chosen >= 0 && std::size_t(chosen) < types.size() ? std::size_t(chosen) : 0;
        bool offered = false;
        // The extension of any offered type will do, not just the chosen one's. With "*.png" and
        // "*.jpg;*.jpeg" on offer and the second chosen, "a.png" is kept, "a" becomes "a.jpg" and
        // "a.txt" becomes "a.txt.jpg".
        for (const file_type& t : types)
            for (const std::string& p : patterns_of(t.pattern)) offered = offered || ends_with(name, extension_of(p));
        if (!offered) file += required_extension(types[k]);
    }
    std::string dir = folder_or_current(folder);
    // "/tmp/" and "/tmp" thus give the same path.
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir + "/" + file;
}

bool run_save_panel(save_panel& p) {
    // Both are cleared first so that a caller can tell the outcomes apart: on false, a filled
    // refused means the name was turned down, an empty one that the panel was cancelled or only
    // listed.
    p.path.clear();
    p.refused.clear();
    std::string name;
    if (test_mode()) {
        std::string a;
        std::vector<std::string> names;
        int filter = -1;
        const bool answered = take_answer(&a);
        log_alert_line("save", p.title, p.name, (p.prompt.empty() ? "Save" : p.prompt) + "|Cancel",
                       answered ? a : "default");
        // A listing writes its file and then reports false, as if cancelled, so that nothing is
        // saved.
        if (answered && a.rfind("list=", 0) == 0) {
            QFileDialog dlg(nullptr, qt_text(p.title), qt_text(folder_or_current(p.folder)));
            set_up_save_dialog(dlg, p);
            write_listing(dlg, a.substr(5));
            return false;
        }
        if (!answered || !parse_answer(a, &names, &filter)) return false;
        name = names.front();
        // Without "filter=" the index is -1 and the caller's choice stands.
        if (filter >= 0) p.chosen = filter;
    } else {
        QFileDialog dlg(nullptr, qt_text(p.title), qt_text(folder_or_current(p.folder)));
        set_up_save_dialog(dlg, p);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
        const QString chosen = dlg.selectedFiles().front();
        // The folder the user moved to is kept in the panel, and save_path_for builds the path
        // from it.
        p.folder = QFileInfo(chosen).absolutePath().toStdString();
        name = QFileInfo(chosen).fileName().toStdString();
        // The dialog hands back the full filter text, so its place in a freshly built list is the
        // type's index. No match, as when there are no types, gives -1 and becomes 0.
        p.chosen = std::max(0, int(name_filters(p.types).indexOf(dlg.selectedNameFilter())));
    }
    p.name = name;
    p.path = save_path_for(p.folder, name, p.types, p.chosen, &p.refused);
    if (p.path.empty() && test_mode()) log_line("script.log", "panel refused " + name + ": " + p.refused);
    return !p.path.empty();
}

bool run_open_panel(open_panel& p) {
    p.paths.clear();
    std::vector<std::string> names;
    const std::string dir = folder_or_current(p.folder);
    if (test_mode()) {
        std::string a;
        int filter = -1;
        const bool answered = take_answer(&a);
        log_alert_line("open", p.title, dir, (p.prompt.empty() ? "Open" : p.prompt) + "|Cancel",
                       answered ? a : "default");
        if (answered && a.rfind("list=", 0) == 0) {
            QFileDialog dlg(nullptr, qt_text(p.title), qt_text(dir));
            set_up_open_dialog(dlg, p);
            write_listing(dlg, a.substr(5));
            return false;
        }
        if (!answered || !parse_answer(a, &names, &filter)) return false;
        // Cannot grow the list, because parse_answer succeeded and so left at least one name.
        if (!p.multiple) names.resize(1);
        for (const std::string& n : names) p.paths.push_back(n.front() == '/' ? n : dir + "/" + n);
    } else {
        QFileDialog dlg(nullptr, qt_text(p.title), qt_text(dir));
        set_up_open_dialog(dlg, p);
        if (dlg.exec() != QDialog::Accepted) return false;
        for (const QString& f : dlg.selectedFiles()) p.paths.push_back(f.toStdString());
    }
    // The should-show filter answers for every file handed back.
    if (p.should_show)
        for (const std::string& path : p.paths)
            if (!p.should_show(path)) {
                // One file turned down drops the whole choice: of three files with one refused,
                // none is returned.
                p.paths.clear();
                return false;
            }
    return !p.paths.empty();
}

// The closure owns its copy of the panel, so the caller's object is not changed and the results
// arrive only through done, which may be empty. It must be mutable because run_save_panel writes
// to the panel.
void begin_save_sheet(save_panel p, window&, std::function<void(bool, const save_panel&)> done) {
    defer_sheet([p = std::move(p), done = std::move(done)]() mutable {
        const bool ok = run_save_panel(p);
        if (done) done(ok, p);
    });
}

// Here too the panel belongs to the closure. done is also called after a cancel, with false and no
// paths.
void begin_open_sheet(open_panel p, window&, std::function<void(bool, const open_panel&)> done) {
    defer_sheet([p = std::move(p), done = std::move(done)]() mutable {
        const bool ok = run_open_panel(p);
        if (done) done(ok, p);
    });
}

}  // namespace tvkit
