// The console's renderer of the results stream: packaged lines to the
// terminal with the rendition sequences of their attributes, and the
// --more-- prompt with its key wait.
#pragma once

namespace talvo {

struct tmldf;

// What the renderer has put on the terminal; it lives as long as the
// program.
struct renstatedf {
    // Characters of the current partial line already on the screen.
    int lastlen = 0;
    // The attribute whose renditions were sent last, and whether underlining
    // is on at the terminal (9999 at start: the first piece sends its
    // sequences).
    int current_ren = 9999;
    int current_ul = 9999;
};
extern renstatedf renstate;

// The renderer callback: codes 1 and 2 draw the line, 3 flushes, 5 shows
// --more-- and answers the key, 10 ends the screen row; others nothing.
int unixlblrenderer(void* user, unsigned char* tpl, int code);
// Plugs the renderer into a stream and the prompt into sysmore.
void bind_terminal_renderer(tmldf* stream);
// Brings the terminal to the renditions of an attribute byte.
void rdrsetren(int attr);
// Shows --more--, waits for a key (moretime), erases the prompt and answers
// the key; 32 at once without keyboard or with paging off.
int renlblmore();
// One key, waiting at most the given seconds (0: no limit); 0 on time-out.
int keywait(int seconds);
void makeabeep();

}  // namespace talvo
