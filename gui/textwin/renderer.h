// The Results renderer: the callback of the results stream that stores
// packaged lines in a text window's buffer, keeps the view following the
// output and pauses at --more--; the redirection of engine output into a
// Viewer (asopen/asclose); the status texts of links and logs; the
// scroll-back size preference.
#pragma once
#include <string>

#include "gui/textwin/wininfo.h"

namespace talvo::gui::textwin {

// --- the renderer and paging ------------------------------------------------------
int wi_renderer(void* wi, unsigned char* tpl, int code);
int wi_morewait();
int asopen(wininfodf* wi, int width, int ignored);
void asclose();
int aspoutrenderer(void* wi, unsigned char* tpl, int code);

// --- status texts ------------------------------------------------------------------
// The text shown for a link kind (the text itself for kinds without one).
std::string wi_statustext(const char* text, int kind);
void wi_setstatwintext(wininfodf* wi, const char* text, int kind, int field);

// --- the scroll-back size preference ----------------------------------------------
void wi_save_scrollbufsize(const char* section);
void wi_load_scrollbufsize(const char* section);

// Services the Results window takes from the other windows and menus; each
// is optional (null: treated as "nothing there").
struct wiservicesdf {
    int (*keywait)(int seconds) = nullptr;        // waits for a key of the key ring
    int (*keys_waiting)() = nullptr;              // keys are held in the key ring
    int (*len_command_text)() = nullptr;          // bytes in the Command window
    void (*enable_more)(bool on) = nullptr;       // Tools > More and the toolbar button
    void (*update_title_bar)(int now) = nullptr;
    void (*pump)() = nullptr;                     // one pass of the event loop
};
extern wiservicesdf wiservices;

// Binds the results stream to wi_renderer with the Results record.
void bind_results_renderer(tmldf* stream);

}  // namespace talvo::gui::textwin
