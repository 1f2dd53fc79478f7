// The console's screen line editor and Tab completion of variable names.
#include "console/line_editor.h"

#include <termcap.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "console/console_input.h"
#include "console/terminal.h"
#include "console/terminal_renderer.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/frontend.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/secrets.h"
#include "engine/core/review.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/tml_stream.h"

namespace talvo {

lineeditdf lineed;
edhooksdf edhooks = {getvkey, consout};

namespace {

lineeditdf& le = lineed;

// Characters per screen row, fixed while a line is being edited (taken again
// while the line is still empty, so that a window-size change made at the
// prompt is followed).
int rowlen = 77;

void takewidth() { rowlen = stterm.columns - 3 < 1 ? 1 : stterm.columns - 3; }

// --- writing to the terminal ------------------------------------------------

// When input does not come from a terminal, nobody watches the keys being
// typed: the echo is held back and the finished line is written once, with
// secret setting values hidden.
bool echo_deferred = false;

// Input that does not come from a terminal (the keyboard's bytes read from
// a pipe or a file, not keys a caller hands the editor) is text: a tab in it
// is blanks up to the next column that is a multiple of eight, as the
// do-file reader makes it, so that a file piped in and the same file run
// by do give the same lines.
bool tabs_as_text = false;

void put(const char* s, int n) {
    if (n > 0 && !echo_deferred) edhooks.edwrite(s, n);
}
void puts_(const char* s) { put(s, static_cast<int>(std::strlen(s))); }

// The character shown at index i: the text there, blank past its end.
char shown(int i) { return i < le.vc_eol ? le.buf[i] : ' '; }

// Writes one character where the cursor is.
void outch(char c) {
    put(&c, 1);
    ++le.scol;
}

// Starts the next row of the line with the continuation mark.
void nlrow() {
    puts_("\n> ");
    ++le.srow;
    le.scol = 2;
    if (le.srow + 1 > le.maxline) le.maxline = le.srow + 1;
}

int rowof(int i) { return i / rowlen; }
int colof(int i) { return i % rowlen + 2; }

// Moves along the cursor's row to screen column col: left with the
// cursor-left string, right by echoing what the screen shows there.
void horiz(int col) {
    while (le.scol > col) {
        puts_(stterm.bc);
        --le.scol;
    }
    while (le.scol < col) outch(shown(le.srow * rowlen + le.scol - 2));
}

// Moves the terminal's cursor to index i. Changing rows needs cursor motion:
// relative motion (up, and "\n> " down) when the terminal has up, else the
// cm template on the bottom rows of the screen.
void go(int i) {
    const int row = rowof(i), col = colof(i);
    if (row != le.srow) {
        if (!le.canmv) return;
        if (stterm.up[0] == '\0') {
            puts_(tgoto(stterm.cm, col, stterm.lines - le.maxline + row));
            le.srow = row;
            le.scol = col;
            return;
        }
        while (le.srow > row) {
            puts_(stterm.up);
            --le.srow;
        }
        while (le.srow < row) nlrow();
    }
    horiz(col);
}

// Writes what the screen shows for the indices from..to-1, starting with the
// cursor at from; the cursor stays after the last one written.
void paint(int from, int to) {
    for (int j = from; j < to; ++j) {
        if (j > from && j % rowlen == 0) nlrow();
        outch(shown(j));
    }
}

// --- cursor movement --------------------------------------------------------

// Echoes the character under the cursor and moves on, starting a new row
// when the next index begins one.
void advance() {
    outch(shown(le.vc));
    ++le.vc;
    if (le.vc % rowlen == 0) nlrow();
}

void left() {
    if (le.vc == 0) return;
    if (le.vc % rowlen != 0) {
        puts_(stterm.bc);
        --le.scol;
        --le.vc;
    } else if (le.canmv) {
        go(le.vc - 1);
        --le.vc;
    }
}

void right() {
    if (le.vc < le.vc_eol) advance();
}

void toend() {
    while (le.vc < le.vc_eol) advance();
}

void moveto(int i) {
    go(i);
    le.vc = i;
}

// --- changing the text ------------------------------------------------------

void redisplay();

// Clears the screen after the cursor, which is at the end of the text.
void clearafter() {
    if (stterm.cd[0] != '\0') {
        puts_(stterm.cd);
        if (stterm.ce[0] != '\0' && le.canmv) {
            const int keep = le.vc;
            moveto(0);
            while (le.vc < keep) advance();
            puts_(stterm.ce);
        }
    } else if (!le.canmv) {
        redisplay();
    } else if (stterm.ce[0] != '\0') {
        puts_(stterm.ce);
        for (int r = le.srow + 1; r < le.maxline; ++r) {
            go(r * rowlen);
            puts_(stterm.ce);
        }
        go(le.vc);
    } else {
        paint(le.vc, le.maxline * rowlen);
        go(le.vc);
    }
}

// Ends the text at the cursor and clears the screen after it.
void cut() {
    le.buf[le.vc] = '\0';
    le.vc_eol = le.vc;
    clearafter();
}

// Shows the whole text again, the cursor at its end.
void redisplay() {
    if (le.canmv) {
        moveto(0);
        toend();
        cut();
        return;
    }
    puts_("\\\n");
    puts_(consprompt.tv_inp_prompt);
    le.srow = 0;
    le.scol = 2;
    le.maxline = 1;
    le.vc = 0;
    toend();
}

// Puts a byte at the cursor (overwrite mode) and moves on. A byte typed at
// the end of a full text is ignored, so the text stays terminated.
void overwrite(char c) {
    if (le.vc == le.vc_eol) {
        if (le.vc_eol >= le.buflen - 1) {
            le.overflow = 1;
            return;
        }
        le.buf[le.vc] = c;
        le.buf[++le.vc_eol] = '\0';
    } else {
        le.buf[le.vc] = c;
    }
    advance();
}

void insertch(char c) {
    if (le.vc == le.vc_eol) {
        overwrite(c);
        return;
    }
    if (le.vc_eol >= le.buflen - 1) le.overflow = 1;
    if (le.vc_eol >= le.buflen - 1 || !le.canmv) return;
    std::memmove(le.buf + le.vc + 1, le.buf + le.vc, static_cast<std::size_t>(le.vc_eol - le.vc + 1));
    le.buf[le.vc] = c;
    ++le.vc_eol;
    paint(le.vc, le.vc_eol);
    moveto(le.vc + 1);
}

// Deletes the character under the cursor (only with cursor motion).
void delch() {
    if (!le.canmv || le.vc >= le.vc_eol) return;
    const bool last = le.vc == le.vc_eol - 1;
    std::memmove(le.buf + le.vc, le.buf + le.vc + 1, static_cast<std::size_t>(le.vc_eol - le.vc));
    --le.vc_eol;
    paint(le.vc, le.vc_eol + 1);
    go(le.vc);
    if (last) left();
}

void backspace() {
    if (le.vc == le.vc_eol) {
        left();
    } else if (le.vc == le.vc_eol - 1) {
        outch(' ');
        puts_(stterm.bc);
        --le.scol;
        le.buf[le.vc] = '\0';
        le.vc_eol = le.vc;
        left();
    } else {
        delch();
        left();
    }
}

// Replaces the text by the line at review position pos and shows it.
// No review position goes beyond this: far past the stored lines, and safe
// from overflow however many keys move it.
constexpr int kMaxRevpos = std::numeric_limits<int>::max() - 1;

void recall(int pos) {
    rolloutb(pos, le.buf, le.buflen);
    le.vc_eol = static_cast<int>(std::strlen(le.buf));
    redisplay();
}

// Loads the text of the global macro "F<n>" as keys to come; a final ";"
// becomes Enter.
void loadfkey(int n) {
    const std::string name = "F" + std::to_string(n);
    macuseshort(name.c_str(), lineed.fkeybuf, kFkeyBufSize);
    const std::size_t len = std::strlen(lineed.fkeybuf);
    if (len > 0 && lineed.fkeybuf[len - 1] == ';') lineed.fkeybuf[len - 1] = '\n';
    lineed.fkeypos = 0;
}

int nextkey() {
    if (lineed.fkeybuf[lineed.fkeypos] != '\0') return static_cast<unsigned char>(lineed.fkeybuf[lineed.fkeypos++]);
    if (!kbhooks.kbbuffered()) consflushreal();
    return edhooks.edgetkey();
}

void cs_init(char* buf, int length) {
    le.buf = buf;
    le.buf[0] = '\0';
    le.vc = le.vc_eol = 0;
    le.maxline = 1;
    le.buflen = length - 1;
    le.canmv = stterm.cm[0] != '\0' || stterm.up[0] != '\0' ? 1 : 0;
    le.insert = 0;
    le.revpos = -1;
    le.overflow = 0;
    le.srow = 0;
    le.scol = 2;
    takewidth();
    const bool piped = !isatty(STDIN_FILENO);
    tabs_as_text = piped && edhooks.edgetkey == getvkey;
    echo_deferred = piped && edhooks.edwrite == consout;
    if (tmlstreams.tml_cur) tmlset_useroff(tmlstreams.tml_cur);
}

// The line is done: the cursor goes to its end, the screen row ends, and the
// stream gets the line (with secret values hidden) for the logs. A line read
// while output is held back (the lines of a block skipped after an error)
// is neither echoed nor logged, as a do-file's are not.
int cs_finish() {
    toend();
    const bool shown = !outsuppressed();
    if (echo_deferred && !shown) echo_deferred = false;
    if (echo_deferred) {
        // Shows the finished line once, in the rows the editor would have
        // drawn, with a secret value hidden.
        echo_deferred = false;
        std::string shownline = hide_secrets(le.buf);
        char* const text = le.buf;
        const int eol = le.vc_eol;
        le.buf = shownline.data();
        le.vc = 0;
        le.vc_eol = static_cast<int>(shownline.size());
        le.srow = 0;
        le.scol = 2;
        toend();
        le.buf = text;
        le.vc = le.vc_eol = eol;
    }
    if (tmlstreams.tml_cur) {
        if (shown) {
            tmluserrtn2(tmlstreams.tml_cur, tmlrq_newline);
            std::string kept = hide_secrets(le.buf);
            kept += '\n';
            tmlsendraw(tmlstreams.tml_cur, kept.data(), static_cast<long>(kept.size()));
        }
        tmlset_useron(tmlstreams.tml_cur);
    }
    return le.vc_eol;
}

}  // namespace

int cs_edit(char* buf, int length) {
    if (length < 1) return 0;
    cs_init(buf, length);
    for (;;) {
        const int k = nextkey();
        if (le.vc_eol == 0 && le.maxline == 1) takewidth();
        switch (k) {
        case 10: {
            const int n = cs_finish();
            return le.overflow ? kLineTooLong : n;
        }
        case vk_up:
            if (le.canmv && le.vc >= rowlen) moveto(le.vc - rowlen);
            break;
        case vk_dn:
            if (le.canmv && le.vc + rowlen <= le.vc_eol) moveto(le.vc + rowlen);
            break;
        case vk_rgt: right(); break;
        case vk_lft: left(); break;
        case vk_home:
            if (le.canmv) moveto(0);
            break;
        case vk_eol: toend(); break;
        case vk_bs: backspace(); break;
        case vk_era:
            le.buf[0] = '\0';
            le.vc_eol = 0;
            redisplay();
            break;
        case vk_hack: cut(); break;
        case vk_ins: le.insert = !le.insert; break;
        case vk_del: delch(); break;
        case vk_fwd:
            if (tabs_as_text) {
                for (int n = 8 - le.vc % 8; n > 0 && !le.overflow; --n) le.insert ? insertch(' ') : overwrite(' ');
            } else if (stterm.editflag) {
                char add[kComplBufSize];
                expand_line(le.buf, add, le.vc);
                for (const char* p = add; *p; ++p) insertch(*p);
            } else {
                for (int i = 0; i < 8; ++i) right();
            }
            break;
        case vk_bck:
            for (int i = 0; i < 8; ++i) left();
            break;
        case vk_sk:
            if (const long n = std::strtol(le.buf, nullptr, 10); n > 0) {
                le.revpos = static_cast<int>(std::min<long>(n, kMaxRevpos + 1L)) - 1;
                recall(le.revpos);
            }
            break;
        case vk_pgup:
            if (le.revpos < kMaxRevpos) ++le.revpos;
            recall(le.revpos);
            break;
        case vk_pgdn:
            if (le.revpos == -1) break;
            if (--le.revpos == -1) {
                le.buf[0] = '\0';
                le.vc_eol = 0;
                redisplay();
            } else {
                recall(le.revpos);
            }
            break;
        default:
            if (k >= vk_f1 && k <= vk_f10) loadfkey(k - vk_f1 + 1);
            else if (k >= 0 && k < 255) le.insert ? insertch(static_cast<char>(k)) : overwrite(static_cast<char>(k));
            break;
        }
    }
}

}  // namespace talvo
