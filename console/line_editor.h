// The console's screen line editor: one command line read from the keyboard
// and edited in place (cursor keys, insert and overwrite, erasing and
// cutting, recall from the review buffer, function-key texts from the global
// macros F1 to F10, Tab completion of variable names), echoed on the
// terminal while the results stream sends it only to the logs.
//
// Screen model: the first row starts after the two-column prompt; every row
// shows columns - 3 characters of the buffer from column 2 on; further rows
// start with the continuation mark "> ". Index i lies on row i / (columns - 3)
// at column i % (columns - 3) + 2. The rows of the line are the bottom rows
// of what the terminal shows.
#pragma once
#include "engine/data/expand_line.h"

namespace talvo {

// Bytes of the function-key text buffer.
inline constexpr int kFkeyBufSize = 302;

// The editor's state. The line is edited in buf; the text always ends with a
// NUL at vc_eol, and holds at most buflen - 1 characters.
struct lineeditdf {
    char* buf = nullptr;  // the buffer being edited
    int vc = 0;           // cursor index
    int vc_eol = 0;       // index of the end of the text
    int buflen = 0;       // the caller's length less one
    int maxline = 1;      // screen rows the line occupies
    int canmv = 0;        // the terminal can move the cursor (cm or up known)
    int insert = 0;       // 0 overwrite, 1 insert; every line starts at 0
    int revpos = -1;      // review position: -1 the line being typed, 0 the newest stored
    int srow = 0;         // where the terminal's cursor is: row of the line
    int scol = 2;         // and screen column
    int overflow = 0;     // a byte was dropped because the line was full
    // The function-key text fed to the editor as if typed, and how much of
    // it has been taken; what is left carries over to the next line.
    char fkeybuf[kFkeyBufSize] = {};
    int fkeypos = 0;
};
extern lineeditdf lineed;


// Where the editor takes its keys (getvkey) and where it writes to the
// terminal (consout); tests plug in their own.
struct edhooksdf {
    int (*edgetkey)();
    void (*edwrite)(const char* bytes, int len);
};
extern edhooksdf edhooks;

// Reads one line from the keyboard into buf (length bytes) with the editor;
// the number of characters in the line, or kLineTooLong when bytes were
// dropped because the line was full (the line must not be run).
int cs_edit(char* buf, int length);

}  // namespace talvo
