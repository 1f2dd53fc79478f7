// The layer's drawing exports in one run: 10^6 line segments written as a
// PDF page and as a 1600x1200 PNG, and that picture as a GIF. The segments
// are written to FOLDER/segments.bin (x0 y0 x1 y1 as doubles, y from the
// foot) so that the peers draw the same ones; gui_widgets_draw.sh runs them.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "gui/kit/tvkit.h"

namespace {
double secs(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gui_widgets_draw_bench FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    tvkit::application app(argc, argv);
    constexpr int kSegments = 1000000, kW = 1600, kH = 1200;
    std::vector<double> seg(4 * std::size_t(kSegments));
    std::mt19937_64 rng(20261218);
    std::uniform_real_distribution<double> ux(0, kW), uy(0, kH), ud(-5, 5);
    for (std::size_t i = 0; i < seg.size(); i += 4) {
        seg[i] = ux(rng);
        seg[i + 1] = uy(rng);
        seg[i + 2] = seg[i] + ud(rng);
        seg[i + 3] = seg[i + 1] + ud(rng);
    }
    std::ofstream(dir + "/segments.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(seg.data()), std::streamsize(seg.size() * sizeof(double)));
    auto draw = [&seg](tvkit::painter& p) {
        p.fill_rect({0, 0, double(kW), double(kH)}, {255, 255, 255});
        for (std::size_t i = 0; i < seg.size(); i += 4) p.line(seg[i], seg[i + 1], seg[i + 2], seg[i + 3], {0, 0, 0}, 1);
    };
    std::string why;
    double best_pdf = 1e9, best_png = 1e9, best_gif = 1e9;
    for (int round = 0; round < 3; ++round) {
        auto t0 = std::chrono::steady_clock::now();
        if (!tvkit::write_pdf(dir + "/layer.pdf", kW, kH, draw, &why)) return std::fprintf(stderr, "pdf: %s\n", why.c_str()), 1;
        best_pdf = std::min(best_pdf, secs(t0));
        t0 = std::chrono::steady_clock::now();
        tvkit::image img(kW, kH);
        img.draw(draw);
        if (!tvkit::write_image(img, dir + "/layer.png", "png", 1, &why)) return std::fprintf(stderr, "png: %s\n", why.c_str()), 1;
        best_png = std::min(best_png, secs(t0));
        t0 = std::chrono::steady_clock::now();
        if (!tvkit::write_image(img, dir + "/layer.gif", "gif", 1, &why)) return std::fprintf(stderr, "gif: %s\n", why.c_str()), 1;
        best_gif = std::min(best_gif, secs(t0));
    }
    std::printf("layer pdf %.3f\nlayer png %.3f\nlayer gif %.3f\n", best_pdf, best_png, best_gif);
    return 0;
}
