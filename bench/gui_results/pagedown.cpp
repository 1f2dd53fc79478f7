// Page Down in the Results window with a full scroll-back of 500,000 bytes:
// each frame scrolls one page and draws the rows shown (offscreen). Prints
// the mean and the slowest frame in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/output/tml_stream.h"
#include "gui/kit/tvkit.h"
#include "gui/textwin/renderer.h"
#include "gui/textwin/resultswin.h"

int main(int argc, char** argv) {
    tvkit::application app(argc, argv);
    talvo::gui::textwin::textwins.scrollbufsize = 500000;
    talvo::gui::textwin::wi_zap_wins();
    talvo::gui::textwin::setupResultsWindow();
    auto& c = *talvo::gui::textwin::TVResultsWindowController::sharedInstance();
    c.resizeUsingRows(25, 80);
    talvo::tmldf* s = talvo::tmlopen();
    talvo::tmlset_user(s, talvo::gui::textwin::wi_renderer, &talvo::gui::textwin::textwins.wins[0]);
    // A table-like line: a label, a line-drawing bar and coloured numbers.
    for (int i = 0; i < 20000; ++i) {
        const std::string l = "{txt}" + std::to_string(i) + " {c |} {res}" + std::string(40, '0' + i % 10) + "\n";
        talvo::tmlsend(s, l.data(), static_cast<long>(l.size()));
    }
    c.view().scrollCheck();
    c.view().scrollHome();
    const tvkit::rect v = c.view().visibleRect();
    tvkit::image img(int(v.w), int(v.h));
    double total = 0, worst = 0;
    int frames = 0;
    while (c.view().scrollValue() < c.view().maxScrollValue() && frames < 400) {
        const auto t0 = std::chrono::steady_clock::now();
        c.view().scrollPageDown();
        img.draw([&](tvkit::painter& p) { c.view().drawRect(p, {0, 0, v.w, v.h}); });
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        total += ms;
        worst = std::max(worst, ms);
        ++frames;
    }
    std::printf("Page Down over %d lines held: %d frames, mean %.2f ms, slowest %.2f ms\n",
                talvo::gui::textwin::textwins.wins[0].nlines -
                    talvo::gui::textwin::wi_base(&talvo::gui::textwin::textwins.wins[0]),
                frames, total / frames, worst);
    talvo::tmlclose(s);
    std::fflush(stdout);
    std::_Exit(0);
}
