// GIF encoding through giflib, with the layer's own quantiser: a picture of
// at most 256 colours keeps them exactly; a richer one is cut to 256 by
// median cut over its colour histogram and mapped with an ordered dither
// (never truncated). A transparent index is a slot of its own whose colour
// no pixel of the picture has; pixels with no alpha take it.
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "gui/kit/tvkit_impl.h"

namespace tvkit {

namespace {

struct colour_count {
    std::uint32_t rgb;  // 0xRRGGBB
    std::uint64_t n;
};
// Channel k of a packed colour, 0 red, 1 green, 2 blue: for 0x123456, k = 1 shifts by 8 and gives
// 0x34.
int chan(std::uint32_t c, int k) { return int((c >> (16 - 8 * k)) & 0xff); }

// Median cut of a histogram into at most `limit` colours.
std::vector<std::uint32_t> median_cut(std::vector<colour_count> hist, std::size_t limit) {
    // A run of histogram entries, with the channel in which they differ most and the size of that
    // difference. The boxes together cover hist without overlap.
    struct box {
        std::size_t lo, hi;  // [lo, hi) of hist
        int widest = 0, range = 0;
    };
    auto measure = [&hist](box& b) {
        int mn[3] = {255, 255, 255}, mx[3] = {0, 0, 0};
        for (std::size_t i = b.lo; i < b.hi; ++i)
            for (int k = 0; k < 3; ++k) {
                mn[k] = std::min(mn[k], chan(hist[i].rgb, k));
                mx[k] = std::max(mx[k], chan(hist[i].rgb, k));
            }
        // Starting at -1 lets a box of one colour, whose spread is 0, still set widest. On a tie
        // the earlier channel stays.
        b.range = -1;
        for (int k = 0; k < 3; ++k)
            if (mx[k] - mn[k] > b.range) {
                b.range = mx[k] - mn[k];
                b.widest = k;
            }
    };
    std::vector<box> boxes{{0, hist.size()}};
    measure(boxes[0]);
    while (boxes.size() < limit) {
        // The box of the widest spread that still holds two colours.
        std::size_t pick = boxes.size();
        // pick equal to boxes.size() means none found yet. One-colour boxes are passed over, since
        // they cannot be split.
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i].hi - boxes[i].lo > 1 && (pick == boxes.size() || boxes[i].range > boxes[pick].range))
                pick = i;
        // Every box is down to one colour, so the palette ends up shorter than limit.
        if (pick == boxes.size()) break;
        box b = boxes[pick];
        const int k = b.widest;
        // Sorts only this box's own run, so the index ranges of the other boxes stay valid.
        std::sort(hist.begin() + long(b.lo), hist.begin() + long(b.hi),
                  [k](const colour_count& x, const colour_count& y) { return chan(x.rgb, k) < chan(y.rgb, k); });
        std::uint64_t total = 0, acc = 0;
        for (std::size_t i = b.lo; i < b.hi; ++i) total += hist[i].n;
        std::size_t cut = b.lo + 1;
        // Cuts where the pixel count, not the number of colours, reaches half. Counts 5, 1, 1, 1
        // cut after the first entry, as 5 * 2 >= 8. Stopping short of the last entry leaves at
        // least one colour on each side: 1, 1, 1, 5 cuts after the third.
        for (std::size_t i = b.lo; i + 1 < b.hi; ++i) {
            acc += hist[i].n;
            cut = i + 1;
            if (acc * 2 >= total) break;
        }
        box a{b.lo, cut}, c{cut, b.hi};
        measure(a);
        measure(c);
        boxes[pick] = a;
        boxes.push_back(c);
    }
    std::vector<std::uint32_t> pal;
    for (const box& b : boxes) {
        // The palette colour is the box's mean weighted by pixels, rounded: a channel of 10 on
        // three pixels and 20 on one gives 12.5, stored as 13. No box is empty here, as the caller
        // passes a histogram larger than limit, so n is above 0.
        double s[3] = {0, 0, 0}, n = 0;
        for (std::size_t i = b.lo; i < b.hi; ++i) {
            for (int k = 0; k < 3; ++k) s[k] += double(chan(hist[i].rgb, k)) * double(hist[i].n);
            n += double(hist[i].n);
        }
        std::uint32_t c = 0;
        for (int k = 0; k < 3; ++k) c = (c << 8) | std::uint32_t(std::clamp(int(s[k] / n + 0.5), 0, 255));
        pal.push_back(c);
    }
    return pal;
}

// Dither thresholds 0 to 63, each once, laid out so that neighbouring pixels get very different
// values. The tile repeats every 8 pixels both ways.
constexpr int bayer8[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},   {48, 16, 56, 24, 50, 18, 58, 26},
                              {12, 44, 4, 36, 14, 46, 6, 38},  {60, 28, 52, 20, 62, 30, 54, 22},
                              {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
                              {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};

// giflib's write callback: UserData is the string handed to EGifOpen. Returning n tells giflib
// that all bytes were taken.
int output_to_string(GifFileType* gif, const GifByteType* bytes, int n) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), std::size_t(n));
    return n;
}

}  // namespace

// Works in two passes over the pixels: the first counts colours to build the palette, the second
// turns each row into indexes for giflib. Both must use the same alpha test and colour mask, or
// the second would look up colours the first never counted.
bool encode_gif(const QImage& src, bool transparent, std::string* out, std::string* why) {
    // One known format, not premultiplied, lets every row be read as QRgb whatever the source was.
    const QImage img = src.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width(), h = img.height();
    if (w <= 0 || h <= 0 || w > 65535 || h > 65535) {
        if (why) *why = "encode: a GIF is 1 to 65535 pixels a side";
        return false;
    }
    // With transparency one of the 256 slots is held back for the transparent index.
    const std::size_t limit = transparent ? 255 : 256;
    // The histogram of the opaque pixels.
    std::unordered_map<std::uint32_t, std::uint64_t> counts;
    // Without transparent, pixels of alpha 0 count by their colour as well. Partly transparent
    // pixels count as opaque, since the mask drops their alpha.
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x)
            if (qAlpha(row[x]) != 0 || !transparent) ++counts[row[x] & 0xffffffu];
    }
    std::vector<std::uint32_t> pal;
    const bool exact = counts.size() <= limit;
    if (exact) {
        for (const auto& [c, n] : counts) pal.push_back(c);
        // The map's order is unspecified; sorting gives the same picture the same palette.
        std::sort(pal.begin(), pal.end());
    } else {
        std::vector<colour_count> hist;
        hist.reserve(counts.size());
        for (const auto& [c, n] : counts) hist.push_back({c, n});
        pal = median_cut(std::move(hist), limit);
    }
    // Keeps index 0 a real colour, so that the transparent slot comes after it.
    if (pal.empty()) pal.push_back(0);  // a picture with no opaque pixel
    int tindex = -1;
    if (transparent) {
        // A slot of its own, its colour one no pixel of the picture has.
        std::unordered_set<std::uint32_t> used(pal.begin(), pal.end());
        // Averaged palette colours need not occur in the picture, so both the palette and the
        // counted colours are ruled out. With 0 and 1 taken, free becomes 2.
        for (const auto& [c, n] : counts) used.insert(c);
        std::uint32_t free = 0;
        while (used.count(free)) ++free;
        // Being last, the transparent slot leaves the real colours at 0 to tindex - 1, which the
        // loops below rely on.
        tindex = int(pal.size());
        pal.push_back(free);
    }
    // A GIF colour table has a power of two entries, at least 2: five colours need 3 bits and a
    // table of 8, the unused slots staying black.
    int bits = 1;
    while ((1 << bits) < int(pal.size())) ++bits;
    std::vector<GifColorType> colours(std::size_t(1) << bits, GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < pal.size(); ++i)
        colours[i] = {GifByteType(chan(pal[i], 0)), GifByteType(chan(pal[i], 1)), GifByteType(chan(pal[i], 2))};

    // Pixels to indexes: exact colours by table; otherwise the nearest
    // palette colour of the dithered pixel, cached on a 5-bit grid.
    std::unordered_map<std::uint32_t, GifByteType> exact_index;
    if (exact)
        for (std::size_t i = 0; i < pal.size() && int(i) != tindex; ++i) exact_index[pal[i]] = GifByteType(i);
    // Signed 16-bit entries hold both the -1 of an unfilled cell and indexes up to 255.
    std::vector<std::int16_t> grid;
    // Leaves out the transparent slot, so an opaque pixel can never be mapped to it.
    const int ncolours = int(pal.size()) - (tindex >= 0 ? 1 : 0);
    auto nearest = [&](int r, int g, int b) {
        // Allocated on first use, so a picture with exact colours does without the table.
        if (grid.empty()) grid.assign(32 * 32 * 32, -1);
        // The top five bits of each channel form the cell: 200, 100, 50 give 25, 12, 6 and so cell
        // 25990.
        const int cell = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
        if (grid[std::size_t(cell)] >= 0) return GifByteType(grid[std::size_t(cell)]);
        // Measures from the middle of the cell, here 204, 100, 52, so the cached answer does not
        // depend on which pixel came first.
        const int cr = (r & ~7) + 4, cg = (g & ~7) + 4, cb = (b & ~7) + 4;
        int best = 0;
        long bestd = -1;
        for (int i = 0; i < ncolours; ++i) {
            const long dr = cr - chan(pal[std::size_t(i)], 0), dg = cg - chan(pal[std::size_t(i)], 1),
                       db = cb - chan(pal[std::size_t(i)], 2);
            // Squared distance with green weighted most and blue least. On a tie the lower index
            // stays.
            const long d = 2 * dr * dr + 4 * dg * dg + db * db;
            if (bestd < 0 || d < bestd) {
                bestd = d;
                best = i;
            }
        }
        grid[std::size_t(cell)] = std::int16_t(best);
        return GifByteType(best);
    };
    constexpr int spread = 24;  // the dither's reach in each channel
    std::vector<GifByteType> line(std::size_t(w), 0);

    // Cleared only after the size check; a failure from here on can leave part of a GIF in out, so
    // only a true result makes it usable.
    out->clear();
    int err = 0;
    GifFileType* gif = EGifOpen(out, output_to_string, &err);
    if (!gif) {
        if (why) *why = std::string("encode: ") + GifErrorString(err);
        return false;
    }
    // Reads the error code before closing, because the close frees g. GifErrorString may give null
    // for a code it does not know, hence the fallback text.
    auto fail = [&](GifFileType* g) {
        const int code = g ? g->Error : err;
        if (g) EGifCloseFile(g, nullptr);
        if (why) *why = std::string("encode: ") + (GifErrorString(code) ? GifErrorString(code) : "giflib failed");
        return false;
    };
    ColorMapObject* map = GifMakeMapObject(1 << bits, colours.data());
    if (!map) return fail(gif);
    // Transparency needs the GIF89 header, and the version has to be chosen before the screen
    // descriptor writes that header.
    EGifSetGifVersion(gif, true);
    const int screen_ok = EGifPutScreenDesc(gif, w, h, 8, 0, map);
    // giflib keeps its own copy of the map, so this one is freed before the result is looked at,
    // on success and failure alike.
    GifFreeMapObject(map);
    if (screen_ok == GIF_ERROR) return fail(gif);
    // A graphics control block applies to the image that follows it, so it goes out before the
    // image descriptor.
    if (tindex >= 0) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.TransparentColor = tindex;
        GifByteType ext[4];
        const std::size_t n = EGifGCBToExtension(&gcb, ext);
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(n), ext) == GIF_ERROR) return fail(gif);
    }
    if (EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_ERROR) return fail(gif);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = row[x];
            if (qAlpha(p) == 0 && tindex >= 0) {
                line[std::size_t(x)] = GifByteType(tindex);
            } else if (exact) {
                // Each pixel that gets here was counted under the same mask, so its colour is in
                // the table.
                auto it = exact_index.find(p & 0xffffffu);
                line[std::size_t(x)] = it == exact_index.end() ? 0 : it->second;
            } else {
                // Shifts all three channels by the same amount, from (0 - 32) * 24 / 64 = -12 to
                // (63 - 32) * 24 / 64 = 11. The clamp below keeps the channels within 0 to 255,
                // and so the grid cell in range.
                const int o = (bayer8[y & 7][x & 7] - 32) * spread / 64;
                line[std::size_t(x)] = nearest(std::clamp(qRed(p) + o, 0, 255), std::clamp(qGreen(p) + o, 0, 255),
                                               std::clamp(qBlue(p) + o, 0, 255));
            }
        }
        if (EGifPutLine(gif, line.data(), w) == GIF_ERROR) return fail(gif);
    }
    // The close writes the end of the file and can itself fail. The code comes back through err,
    // as gif must not be used after this.
    if (EGifCloseFile(gif, &err) == GIF_ERROR) {
        if (why) *why = std::string("encode: ") + GifErrorString(err);
        return false;
    }
    return true;
}

}  // namespace tvkit
