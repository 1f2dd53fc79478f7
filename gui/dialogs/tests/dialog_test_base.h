// The shared set-up of the dialog unit tables: console buffers of the
// size talvo-gui uses, a scratch folder on the ado path that also gets the
// alerts (alerts.txt), a fresh class system for every test, and the
// results printed so far; and the helpers of tables that print nothing
// (dialogs made from a text, members read and run by their paths).
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/macros.h"
#include "engine/lang/class/class_cmd.h"
#include "engine/lang/class/cls_access.h"
#include "engine/lang/class/cls_builtin_classes.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/tml_stream.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/dlgrsrc.h"
#include "gui/dialogs/dlgutil.h"
#include "tests/unit/output_recorder.h"

namespace dlgtest {

// The console buffers and a scratch folder made from tmpl (as mkdtemp
// takes it) that gets the alerts: its path.
inline std::string open_scratch(char* tmpl) {
    talvo::curcmd.macrolen = 33 * 5000 + 200;
    talvo::curcmd.conslen = 33 * 5000 + 216;
    static std::vector<char> console(static_cast<std::size_t>(talvo::curcmd.conslen));
    talvo::curcmd.console = console.data();
    std::string dir = mkdtemp(tmpl);
    setenv("TALVO_GUI_OUT", dir.c_str(), 1);
    return dir;
}

// A fresh class system with the dialog classes, dir on the ado path.
inline void fresh_classes(const std::string& dir) {
    talvo::dminit();
    talvo::cls_init();
    talvo::gui::dialogs::install_dialog_classes();
    talvo::macsave("S_ADO", dir.c_str());
    talvo::gui::dialogs::init_dialog_system();
}

// The dialog of the file name.dlg written in dir with text: its object.
inline talvo::clskey make_dialog(const std::string& dir, const std::string& name, const std::string& text) {
    std::ofstream(dir + "/" + name + ".dlg") << text;
    talvo::gui::dialogs::dlgrsrcdf r;
    r.filename = name;
    r.instname = name + "_dlg";
    const std::string msg;
    EXPECT_EQ(talvo::gui::dialogs::dialog_create(r, false, false, false, &msg), 0) << name;
    return talvo::gui::dialogs::dialog_object(name + "_dlg");
}

inline talvo::clskey at(talvo::clskey obj, const std::string& path) {
    return talvo::gui::dialogs::drilled(talvo::cls_keyofnm_findbelow(talvo::gui::dialogs::drilled(obj), path));
}
inline std::string str(talvo::clskey obj, const std::string& path) {
    const talvo::clskey k = at(obj, path);
    const char* s = k != talvo::nullkey ? talvo::cls_get_str(k) : nullptr;
    return s ? s : "<none>";
}

// Runs a member routine of obj over args with obj the active object.
inline int call(talvo::cls_intfn f, talvo::clskey obj, const std::string& args) {
    std::vector<char> line(args.begin(), args.end());
    line.push_back('\0');
    const talvo::clskey prev = talvo::cls_active();
    talvo::cls_set_active(obj);
    talvo::tokhold_guard hold;
    talvo::settok(line.data());
    const int rc = f(args);
    talvo::cls_set_active(prev);
    return rc;
}

}  // namespace dlgtest

class DialogTest : public talvo::outtest::StreamTest {
protected:
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/dlgtstXXXXXX";
        dir_ = dlgtest::open_scratch(tmpl);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }
    void SetUp() override {
        StreamTest::SetUp();
        saved_cur_ = talvo::tmlstreams.tml_cur;
        talvo::tmlstreams.tml_cur = s;
        fresh_classes();
    }
    void fresh_classes() { dlgtest::fresh_classes(dir_); }
    void TearDown() override {
        talvo::tmlstreams.tml_cur = saved_cur_;
        StreamTest::TearDown();
    }
    std::string printed() {
        talvo::tmlflush(s);
        std::string out;
        for (const auto& l : r.lines()) out += l + "\n";
        r.calls.clear();
        return out;
    }
    talvo::tmldf* saved_cur_ = nullptr;
    static inline std::string dir_;
};
