// The PostScript text renderer: the page renderer that turns a print job's
// pages into a PostScript document set in a monospaced font, with colours,
// fonts and underlining from the line's attribute runs and line-drawing
// characters drawn as strokes. Its state is a copy of a trpsdf.
#pragma once
#include <string>

#include "engine/output/trsettings.h"

namespace talvo {

// The page renderer (a tmlrenderfn); always 0. Writes go to the state's
// descriptor (gathered in state.pending when that is set, in pieces of
// 64 KB); the first failed write sets state.failed.
int psrenderer(void* state, unsigned char* tpl, int code);

// Writes what the state gathered (state.pending, when set) and empties it.
void ps_flush(trpsdf& st);

// The PostScript text of one packaged line (without " nextline" and the
// line end), for the state's pens and font size.
std::string ps_line_text(const trpsdf& st, const unsigned char* tpl);
void ps_line_append(const trpsdf& st, const unsigned char* tpl, std::string& out);
// A text escaped for a PostScript string of a Latin-1 font (UTF-8 decoded
// first by str2isolatin1): "(", ")" and "\" get a backslash, bytes of 128
// and more become "\ooo".
std::string ps_escape(const unsigned char* text, int len);
void ps_escape_append(std::string& out, const unsigned char* text, int len);

// The logo block a graph document's prolog includes: a Helvetica font
// named Helvetica-Logo and the logo procedures. 0, or 693 on a failed write.
int logo(int fd);

}  // namespace talvo
