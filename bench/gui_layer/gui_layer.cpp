// The platform layer against the toolkit underneath it, in the same run: a
// single pass with the distant past on an empty queue against a bare
// processEvents, and 10^6 line segments into a 1600x1200 image through the
// layer's painter against QPainter::drawLine. Prints the times and ratios.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>

#include "gui/kit/tvkit.h"

namespace {
double secs(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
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
    return 0;
}
