// The platform layer against the toolkit underneath it, in the same run: a
// single pass with the distant past on an empty queue against a bare
// processEvents, and 10^6 line segments into a 1600x1200 image through the
// layer's painter against QPainter::drawLine; and how long a key posted
// while the engine computes waits for its handler, the loop pumping through
// the engine's counted polling hook as an interpreter does at every
// instruction. Prints the times, ratios and the wait's percentiles.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <vector>

#include "engine/core/base/poll.h"
#include "gui/kit/tvkit.h"

namespace {
double secs(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Keys posted at 2 to 9 ms intervals of a computing loop that calls the
// counted hook (rate 100, the pump at most every 10 ms); the text view's
// handler takes each key's wait from the time it was posted.
void key_waits(tvkit::application& app) {
    constexpr int kKeys = 2000;
    tvkit::window w("Latency", {100, 100, 300, 200});
    tvkit::text_view tv(w);
    w.make_key_and_order_front();
    for (int i = 0; i < 20; ++i) app.pass(-1);
    std::deque<std::chrono::steady_clock::time_point> posted;
    std::vector<double> waits;
    waits.reserve(kKeys);
    tv.on_insert = [&](const std::string&) {
        if (posted.empty()) return;
        waits.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - posted.front()).count());
        posted.pop_front();
    };
    talvo::polling.pump = [] {
        while (tvkit::application::shared().pass(-1)) {
        }
    };
    const tvkit::key_stroke k = tvkit::parse_key("a");
    unsigned seed = 12345;
    auto next_gap = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return std::chrono::microseconds(2000 + (seed >> 8) % 7000);
    };
    auto due = std::chrono::steady_clock::now() + next_gap();
    volatile double sink = 0;
    int sent = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; static_cast<int>(waits.size()) < kKeys; ++i) {
        sink = sink + std::sqrt(static_cast<double>(i & 1023));
        talvo::smp_search_event(talvo::polling.poll_rate);
        if ((i & 255) == 0 && sent < kKeys) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= due) {
                posted.push_back(now);
                tvkit::post_key(k);
                ++sent;
                due = now + next_gap();
            }
        }
        if ((i & 0xfffff) == 0 && std::chrono::steady_clock::now() - start > std::chrono::seconds(120)) break;
    }
    talvo::polling.pump = nullptr;
    if (waits.empty()) {
        std::printf("posted keys: none reached the handler\n");
        return;
    }
    std::sort(waits.begin(), waits.end());
    auto pct = [&](double p) { return waits[static_cast<std::size_t>(p * (waits.size() - 1))]; };
    std::printf("posted key to handler during a pumping loop, %zu keys: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                waits.size(), pct(0.5), pct(0.99), waits.back());
}
}  // namespace

int main(int argc, char** argv) {
    tvkit::application app(argc, argv);
    constexpr int kPasses = 200000, kLines = 1000000;
    double best_layer = 1e9, best_bare = 1e9;
    for (int round = 0; round < 5; ++round) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kPasses; ++i) app.pass(-1);
        best_layer = std::min(best_layer, secs(t0));
        t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kPasses; ++i) QCoreApplication::processEvents();
        best_bare = std::min(best_bare, secs(t0));
    }
    std::printf("pass(distant past) x %d: layer %.4f s, processEvents %.4f s, ratio %.3f\n", kPasses, best_layer,
                best_bare, best_layer / best_bare);

    double best_lines = 1e9, best_direct = 1e9;
    for (int round = 0; round < 3; ++round) {
        tvkit::image img(1600, 1200);
        auto t0 = std::chrono::steady_clock::now();
        img.draw([](tvkit::painter& p) {
            for (int i = 0; i < kLines; ++i)
                p.line(i % 1600, (i * 7) % 1200, (i * 13) % 1600, (i * 3) % 1200, {0, 0, 0}, 1);
        });
        best_lines = std::min(best_lines, secs(t0));
        QImage q(1600, 1200, QImage::Format_RGB32);
        q.fill(Qt::white);
        t0 = std::chrono::steady_clock::now();
        {
            QPainter p(&q);
            for (int i = 0; i < kLines; ++i) {
                p.setPen(QPen(QColor(0, 0, 0), 1));
                p.drawLine(QPointF(i % 1600, 1200 - (i * 7) % 1200), QPointF((i * 13) % 1600, 1200 - (i * 3) % 1200));
            }
        }
        best_direct = std::min(best_direct, secs(t0));
    }
    std::printf("10^6 lines 1600x1200: layer %.3f s, QPainter %.3f s, ratio %.3f\n", best_lines, best_direct,
                best_lines / best_direct);
    key_waits(app);
    return 0;
}
