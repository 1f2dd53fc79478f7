// The kit's shared basics: rectangles and colours, engine text at the
// boundary (valid UTF-8), key strokes by name and the key events views and
// windows receive.
#pragma once
#include <cstdint>
#include <string>

namespace tvkit {

struct rect {
    double x = 0, y = 0, w = 0, h = 0;
};
struct rgb {
    int r = 0, g = 0, b = 0;
};

// --- text at the boundary ---------------------------------------------------
bool valid_utf8(const std::string& bytes);
// Key code of a key name as in scripts ("Return", "ctrl+r", "F1", "é"); the
// text it types in *text (empty for none). -1 when the name is unknown.
struct key_stroke {
    int code = -1;        // the engine's key code, 0 when the key has none
    std::string text;     // UTF-8 typed by the key (empty for none)
    bool command = false; // Ctrl held (Command)
    bool shift = false, option = false;
    int qt_key = 0;       // the toolkit's key, for synthesized events
};
key_stroke parse_key(const std::string& name);
// The command name a text view passes for a key code, with control set for
// a Control-letter ("-" when none).
const char* selector_for_key(int code, bool control = false);

// --- key events ------------------------------------------------------------
struct key_event {
    int code = 0;
    std::string text;  // UTF-8
    bool command = false, shift = false, option = false;
};

}  // namespace tvkit
