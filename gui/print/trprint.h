// The translators of the program with windows: printing markup, logs, text
// files, the Results and Viewer windows and graphs (on the printer or to
// PDF), the Results window as PostScript, graph windows as bitmaps and PDF,
// the PDF export settings, the printer records' query, set and reset, and
// the TIFF preview of EPS files.
#pragma once
#include <cstdint>
#include <string>

namespace talvo {

struct gpsdf;
struct ginfodf;

// The PDF export settings of the translators (defaults by
// gsch_init_wmf_prefs).
struct gwmfsetdf {
    std::int32_t scheme = 2;
    double xsize = 6.0, ysize = 4.0;
    std::int32_t resx = 72, resy = 72;
    unsigned char usegphsize = 1;
    std::int32_t mag = 100, xmag = 100, ymag = 100;
    unsigned char talvofonts = 0;
    char fontface[80] = "Geneva";
};
gwmfsetdf& gsch_wmf_settings();
void gsch_init_wmf_prefs(gwmfsetdf* w);

// Makes the EPS file at path into a DOS EPS binary with a TIFF preview of
// the graph window gi at the EPS state's size: 0, or the failure's code
// (691 when the preview could not be drawn); the EPS file stays as written
// on failure.
int gpscreatepreview(ginfodf* gi, const gpsdf& st, const char* path);

// The preview size in pixels of an EPS state.
void eps_preview_size(const gpsdf& st, int* w, int* h);

// Fills the engine's translator table with this program's translators.
void install_print_translators();

}  // namespace talvo
