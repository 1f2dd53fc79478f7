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
}  // namespace talvo

namespace talvo::gui::graphwin {
struct gwmfprefsdf;
}  // namespace talvo::gui::graphwin

namespace talvo::gui::print {

// The defaults of the copy and PDF export settings (gsch_wmf of
// gui/graphwin/gexport.h).
void gsch_init_wmf_prefs(graphwin::gwmfprefsdf* w);

// Makes the EPS file at path into a DOS EPS binary with a TIFF preview of
// the graph window gi at the EPS state's size: 0, or the failure's code
// (691 when the preview could not be drawn); the EPS file stays as written
// on failure.
int gpscreatepreview(ginfodf* gi, const gpsdf& st, const char* path);

// The preview size in pixels of an EPS state.
void eps_preview_size(const gpsdf& st, int* w, int* h);

// Fills the engine's translator table with this program's translators.
void install_print_translators();

}  // namespace talvo::gui::print
