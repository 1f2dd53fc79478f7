// Word wrapping of a text into pieces of a given width: the piece cursor,
// the number of lines a text takes, and the n-th piece of a text.
#pragma once
#include <string>

namespace talvo {

// The current piece of a text: its start and its length in bytes; length 0
// means the text is exhausted. Start a cursor with start = text and
// len = 0.
struct piececursor {
    const char* start = nullptr;
    int len = 0;
};

// Advances the cursor to the next piece, at most width columns (the display
// width of UTF-8 text, textwidth.h) ending at a word end. A first word wider
// than width is cut at width, never inside a character, when hardcut is set,
// else taken whole. A width below 1 counts as 1.
void getnextpiece(piececursor& cur, int width, bool hardcut);

// The number of pieces of text at width in hard-cut mode; at least 1.
int nooflines(const char* text, int width);

// Copies the n-th piece (1-based) of text into dest, which must hold
// strlen(text) + 1 bytes; dest is empty when n is below 1 or beyond the last
// piece. Returns dest.
char* stringpiece(char* dest, int n, int width, const char* text, bool hardcut);
// The same, returning the piece.
std::string stringpiece(int n, int width, const char* text, bool hardcut);

}  // namespace talvo
