// The console's terminal: its size and capabilities from termcap, the table
// that turns keyboard byte sequences into virtual key codes, raw keyboard
// mode, window-size changes, the rendition table the renderer sends for each
// output class and font, and the set subcommands conren, term, inkey and
// outkey.
#pragma once
#include <cstdint>

namespace talvo {

// The terminal record: size, edit flag, capability strings (NUL-terminated
// inside their width) and the input key table.
struct termdf {
    std::int32_t columns;
    std::int32_t lines;
    std::int32_t editflag;  // 1 when the cursor can be moved (cm or up known)
    char bc[12];            // cursor left
    char ce[12];            // clear to end of line
    char cd[12];            // clear to end of display
    char dc[12];            // delete character
    char ic[12];            // insert character
    char cm[50];            // cursor-motion template (tgoto)
    char so[12];            // standout on
    char se[12];            // standout off
    char up[12];            // cursor up
    std::int32_t nkeys;     // entries used in the key table
    std::int32_t keycode[24];
    char keyseq[24][12];
};

constexpr int kMaxKeys = 24;

// A rendition entry: the bytes sent to the terminal (len 0: nothing).
struct rendf {
    std::int32_t len;
    unsigned char seq[20];
};

// Virtual key codes.
constexpr int vk_up = 328, vk_dn = 329, vk_rgt = 330, vk_lft = 331, vk_home = 332,
              vk_eol = 333, vk_bs = 334, vk_era = 335, vk_hack = 336, vk_ins = 337,
              vk_del = 338, vk_fwd = 339, vk_bck = 340, vk_sk = 341, vk_f1 = 351,
              vk_f10 = 360, vk_pgup = 370, vk_pgdn = 371;

extern termdf stterm;

// The terminal in use beside its capabilities: its name, the keypad
// strings, whether it has been set up, and the test of whether standard
// output is that terminal (null: descriptor 1 is asked; tests plug in their
// own).
struct termstatedf {
    const char* sterm = nullptr;   // the terminal name in use (stermbuf), or null
    char stermbuf[512] = {};
    char initstr[50] = {};         // keypad transmit (ks)
    char closstr[50] = {};         // keypad local (ke)
    unsigned char tinted = 0;      // the terminal has been set up by tinit
    bool (*output_is_terminal)() = nullptr;
};
extern termstatedf termstate;

// The rendition table: fcmap[font][class] with font 0 sf, 1 it, 2 bf and
// class 0 result, 1 text, 2 blue, 3 error, 4 input, 5 link, 6 hilite;
// ulmap[0] underline off, ulmap[1] underline on; resetmap. All empty at
// start.
struct rendtabdf {
    rendf fcmap[3][7];
    rendf ulmap[2];
    rendf resetmap;
};
extern rendtabdf rendtab;

// The keyboard's byte source (the console input's eofgetc) and a test of
// whether it already holds bytes read from descriptor 0. Set by the console
// front end; tests plug in their own.
struct kbhooksdf {
    int (*kbgetc)();
    int (*kbbuffered)();
};
extern kbhooksdf kbhooks;

// File type of a descriptor: 1 character device, 2 block device, 3 FIFO,
// 4 directory, 5 regular file, 0 anything else or failure.
int qfd(int fd);
// Defaults, empty key table, and (with a keyboard) the terminal name from
// TERM, or TALVOTERM when that is set.
void qterm0();
// Reads termcap; answers the edit flag (0 without keyboard, name or entry).
int qterm();
void tinit();
void tstop();
// Raw keyboard on (1) or the saved modes back (0); 1 when the modes cannot
// be read or set.
int binarykb(int on);
void kbopen();
void kbclose();

// Adds a key sequence to the table: 0, or 1 when refused (length outside
// 1..11, several bytes not starting with ESC, or the table full).
int addkey(int code, const char* seq);
// The next key: a character, or a virtual key code.
int getvkey();

// Applies a window-size change noted by the SIGWINCH handler: re-reads the
// size and sets the page length and line width. Runs on the interpreter
// thread before each read, prompt and render. 1 when a change was pending.
int termsize_apply();

// Writes bytes to the terminal at once (after what the console buffer holds).
void termwrite(const char* bytes, int len);

// The set subcommands; each reads the rest of the line and answers a
// return code (198 after its message when the syntax is wrong).
int setrendition();
int settalvoterm();
int setinkey();
int setoutkey();

}  // namespace talvo
