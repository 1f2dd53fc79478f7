// Fixtures of the Results tests: the layer's application (made once), a
// markup stream whose packaged lines are captured, and a Results-like
// record over a small scroll-back.
#pragma once
#include <string>
#include <vector>

#include "engine/output/linebuf.h"
#include "engine/output/tml_stream.h"
#include "gui/kit/tvkit.h"
#include "gui/kit/tests/test_app.h"
#include "gui/textwin/renderer.h"
#include "gui/textwin/resultswin.h"
#include "gui/textwin/textview.h"
#include "gui/textwin/wininfo.h"

namespace textwin_test {

inline tvkit::application& app() {
    return tvkit_tests::test_app("textwin_tests");
}

// The one Results window of the process, set up as at start-up.
inline talvo::gui::textwin::TVResultsWindowController& results_window() {
    app();
    if (!talvo::gui::textwin::TVResultsWindowController::sharedInstance()) {
        talvo::gui::textwin::wi_zap_wins();
        talvo::gui::textwin::setupResultsWindow();
    }
    return *talvo::gui::textwin::TVResultsWindowController::sharedInstance();
}

// The packaged lines a markup text renders into (complete lines only).
inline std::vector<std::vector<unsigned char>> package(const std::string& markup, int width = 80) {
    std::vector<std::vector<unsigned char>> out;
    talvo::tmldf* s = talvo::tmlopen();
    talvo::tmlset_user(
        s,
        [](void* u, unsigned char* tpl, int code) {
            if (code == talvo::tmlrq_line && tpl)
                static_cast<std::vector<std::vector<unsigned char>>*>(u)->emplace_back(tpl, tpl + talvo::tpl_total(tpl));
            return 0;
        },
        &out);
    talvo::tmlset_maxwidth(s, width);
    talvo::tmlsend(s, markup.data(), static_cast<long>(markup.size()));
    talvo::tmlclose(s);
    return out;
}

// A Results-like record: circular scroll-back, following the output.
struct record {
    talvo::gui::textwin::wininfodf wi;
    explicit record(int bytes = 32000, int rows = 5) {
        wi.wintype = 0;
        wi.useib = 0;
        wi.follow = 1;
        wi.nrows = rows;
        wi.cb = talvo::circbufopen(bytes, nullptr);
        wi.lineheight = 16;
        wi.charheight = 15;
        wi.charwidth = 8;
        wi.leftmargin = 3;
    }
    ~record() {
        talvo::gui::textwin::wi_end_scrolltimer(&wi);
        talvo::circbufclose(wi.cb);
    }
    // The texts held, oldest first.
    std::vector<std::string> lines() {
        std::vector<std::string> v;
        for (int n = talvo::gui::textwin::wi_base(&wi) + 1; n <= wi.nlines; ++n) {
            int len = 0;
            if (const unsigned char* tpl = talvo::gui::textwin::wi_findline(&wi, n, &len))
                v.push_back(talvo::gui::textwin::wi_linetext(tpl));
        }
        return v;
    }
};

}  // namespace textwin_test
