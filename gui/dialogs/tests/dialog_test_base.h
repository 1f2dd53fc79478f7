// The shared set-up of the dialog unit tables: console buffers of the
// size talvo-gui uses, a scratch folder on the ado path that also gets the
// alerts (alerts.txt), a fresh class system for every test, and the
// results printed so far.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/macros.h"
#include "engine/lang/class/class_cmd.h"
#include "engine/output/tml_stream.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/dlgutil.h"
#include "tests/unit/output_recorder.h"

class DialogTest : public talvo::outtest::StreamTest {
protected:
    static void SetUpTestSuite() {
        talvo::curcmd.macrolen = 33 * 5000 + 200;
        talvo::curcmd.conslen = 33 * 5000 + 216;
        static std::vector<char> console(static_cast<std::size_t>(talvo::curcmd.conslen));
        talvo::curcmd.console = console.data();
        char tmpl[] = "/tmp/dlgtstXXXXXX";
        dir_ = mkdtemp(tmpl);
        setenv("TALVO_GUI_OUT", dir_.c_str(), 1);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }
    void SetUp() override {
        StreamTest::SetUp();
        saved_cur_ = talvo::tmlstreams.tml_cur;
        talvo::tmlstreams.tml_cur = s;
        fresh_classes();
    }
    void fresh_classes() {
        talvo::dminit();
        talvo::cls_init();
        talvo_dlg::install_dialog_classes();
        talvo::macsave("S_ADO", dir_.c_str());
        talvo_dlg::init_dialog_system();
    }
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
