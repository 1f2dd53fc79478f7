// Opening a menu of 40 validated items (four with a submenu of 5) through
// the layer: validation, the toolkit's menu made and shown, then closed by
// a timer as soon as it shows. Prints the median and the worst of 200.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gui/kit/tvkit.h"

int main(int argc, char** argv) {
    tvkit::application app(argc, argv);
    tvkit::window w("Bench", {100, 100, 400, 300});
    w.make_key_and_order_front();
    app.pass(50);
    std::vector<std::unique_ptr<tvkit::menu>> subs;
    tvkit::menu m("Big");
    long validations = 0;
    for (int i = 0; i < 40; ++i) {
        tvkit::menu_item it{"Item " + std::to_string(i), "action:", i, "", true, false};
        if (i % 10 == 9) {
            subs.push_back(std::make_unique<tvkit::menu>("Sub"));
            for (int k = 0; k < 5; ++k) subs.back()->add({"Sub " + std::to_string(k), "action:", 100 + k, "", true, false});
            subs.back()->validate = [&validations](const tvkit::menu_item& x) { return ++validations, x.tag % 2 == 0; };
            it.selector.clear();
            it.submenu = subs.back().get();
        }
        m.add(it);
    }
    m.validate = [&validations](const tvkit::menu_item& x) { return ++validations, x.tag % 3 != 0; };
    std::vector<double> ms;
    for (int round = 0; round < 200; ++round) {
        // Closed by the first event the menu's own loop handles.
        QTimer::singleShot(0, [] {
            if (QWidget* p = QApplication::activePopupWidget()) p->close();
        });
        const auto t0 = std::chrono::steady_clock::now();
        m.pop_up(w, 20, 200);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("menu of 40 validated items opened and closed: median %.3f ms, worst %.3f ms (%ld validations)\n",
                ms[ms.size() / 2], ms.back(), validations);
    return 0;
}
