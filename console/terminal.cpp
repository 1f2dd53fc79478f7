// The console's terminal: termcap reading, the key table and key decoding,
// raw keyboard mode, window-size changes, renditions and the set
// subcommands conren, term, inkey and outkey.
#include "console/terminal.h"

#include <sys/stat.h>
#include <termcap.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/signals.h"
#include "engine/core/base/breakflags.h"
#include "engine/core/base/builtin_row.h"
#include "engine/core/base/exit_signals.h"
#include "engine/core/startup.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/output/tml_stream.h"

namespace talvo {

// These three records are shared by the whole console. qterm0 must run before qterm: it empties
// the key table and sets the defaults that qterm then overwrites where termcap has an entry.
termdf stterm;
termstatedf termstate;
rendtabdf rendtab;

namespace {

constexpr unsigned char kEsc = 27;

// Reads one byte of descriptor 0 when no front end has set a reader.
int fd0getc() {
    // The signal handlers are installed without SA_RESTART, so SIGINT and SIGWINCH both end the
    // read with EINTR. A pending break is answered as byte 3, the Ctrl-C character; after a resize
    // the read is simply tried again.
    for (;;) {
        unsigned char c;
        ssize_t n = read(0, &c, 1);
        if (n == 1) return c;
        if (n < 0 && errno == EINTR) {
            if (breakpending()) return 3;
            continue;
        }
        end_of_input();
    }
}

// Answers 0 because fd0getc takes one byte at a time straight from the descriptor and holds
// nothing back, so keywait may rely on poll to see whether a key is waiting.
int nobuffer() { return 0; }

// The modes found by the last binarykb(1); havesaved tells whether they are valid, so that
// binarykb(0) does not write zeroed modes to the terminal.
termios savedmodes;
bool havesaved = false;

// --- termcap -------------------------------------------------------------

// The string capability, or null.
const char* capstr(const char* name) {
    char* s = tgetstr(name, nullptr);
    // tgetstr answers null for a missing capability, and some termcap libraries answer the pointer
    // -1 for a cancelled one; both count as absent.
    if (!s || s == reinterpret_cast<char*>(-1)) return nullptr;
    return s;
}

// Removes every "$<digits>" padding mark.
void editstring(std::string& s) {
    std::size_t pos = 0;
    // After an erase pos stays where it was, so a mark directly behind the removed one is found
    // too. A "$<" that is not followed by digits and ">" stays in the text and is stepped over,
    // which keeps the loop moving. Example: "A$<5>$<20>B" becomes "AB".
    while ((pos = s.find("$<", pos)) != std::string::npos) {
        std::size_t q = pos + 2;
        while (q < s.size() && s[q] >= '0' && s[q] <= '9') ++q;
        if (q > pos + 2 && q < s.size() && s[q] == '>') s.erase(pos, q + 1 - pos);
        else pos += 2;
    }
}

// Copies a string capability into a field of the given width: leading
// padding digits and "*" skipped, padding marks removed; left unchanged
// when it does not fit.
void gstrcap(const char* name, char* field, std::size_t width) {
    // Example: "5*" followed by ESC [ K is stored as ESC [ K. The size test is strict because the
    // closing NUL is copied as well, so a 12-byte field takes at most 11 characters.
    const char* s = capstr(name);
    if (!s) return;
    while ((*s >= '0' && *s <= '9') || *s == '*') ++s;
    if (std::strlen(s) > 1023) return;
    std::string v = s;
    editstring(v);
    if (v.size() < width) std::memcpy(field, v.c_str(), v.size() + 1);
}

void postkey(int code, const char* cap) {
    // A capability the terminal lacks adds nothing; one that addkey refuses is skipped without a
    // message.
    if (const char* s = capstr(cap)) addkey(code, s);
}

void set_pagelen(int lines) {
    // Two rows are held back from the page, so 25 lines give a page of 23. The results stream may
    // not exist yet, hence the test before it is told.
    outpage.talvo_pagesize = lines - 2;
    if (tmlstreams.tml_reswin) tmlset_pagelen(tmlstreams.tml_reswin, lines - 2);
}

void set_width(int columns) {
    // One column is kept free, so 80 columns give a line width of 79.
    outpage.talvo_linewidth = columns - 1;
    if (tmlstreams.tml_reswin) tmlset_maxwidth(tmlstreams.tml_reswin, columns - 1);
}

// --- key decoding --------------------------------------------------------

int readkey() {
    // A resize is applied before every byte, also between the bytes of one escape sequence, so the
    // size is current when the key is acted on.
    termsize_apply();
    return kbhooks.kbgetc();
}

// Virtual key of a control byte (and DEL); 0 when it has none.
int ctrlkey(int c) {
    // getvkey asks this table before the key table, so a control byte listed here keeps its
    // meaning even when termcap or set inkey gives a one-byte sequence for it. 0 can stand for
    // "none" because no virtual key has that code.
    switch (c) {
    case 15: return vk_up;
    case 14: return vk_dn;
    case 12: return vk_rgt;
    case 8: return vk_lft;
    case 11: return vk_home;
    case 16: return vk_eol;
    case 20:
    case 127: return vk_bs;
    case 21: return vk_era;
    case 24: return vk_hack;
    case 5: return vk_ins;
    case 4: return vk_del;
    case 9: return vk_fwd;
    case 7: return vk_bck;
    case 23: return vk_sk;
    case 18: return vk_pgup;
    case 2: return vk_pgdn;
    case 10:
    case 13: return 10;
    default: return 0;
    }
}

// The code of the first entry whose sequence equals seq, or 0.
int srchtab(const char* seq) {
    // The first match wins, so when two entries hold the same sequence the one added earlier
    // decides.
    for (int i = 0; i < stterm.nkeys; ++i)
        if (std::strcmp(stterm.keyseq[i], seq) == 0) return stterm.keycode[i];
    return 0;
}

// 1 when some entry begins with the first n bytes of seq.
bool parttab(const char* seq, std::size_t n) {
    for (int i = 0; i < stterm.nkeys; ++i)
        if (std::strncmp(stterm.keyseq[i], seq, n) == 0 && std::strlen(stterm.keyseq[i]) >= n) return true;
    return false;
}

// A byte the control table did not take: its key, or -1 for nothing.
int termmap(int c) {
    if (c == 0) return -1;
    const char one[2] = {static_cast<char>(c), '\0'};
    // The table is tried before the byte is taken as a character, so a one-byte entry can remap a
    // byte above 127; without an entry such bytes are returned as they are.
    if (int code = srchtab(one)) return code;
    if (c > 32) return c;
    if (c != kEsc) return -1;
    char seq[21] = {static_cast<char>(kEsc)};
    // With ESC [ A in the table, "[" gives no match but is a beginning, so reading goes on, and
    // "A" completes the key. An exact match is taken at once, so an entry that is the beginning of
    // a longer one hides the longer one. When no entry can match any more, the bytes read so far
    // are dropped. Entries hold at most 11 bytes, so this happens before seq is full.
    for (std::size_t n = 1; n < 20; ++n) {
        const int b = readkey();
        if (b == 0) return -1;  // no entry holds a NUL
        seq[n] = static_cast<char>(b);
        seq[n + 1] = '\0';
        if (int code = srchtab(seq)) return code;
        if (!parttab(seq, n + 1)) return -1;
    }
    return -1;
}

// --- the set subcommands -------------------------------------------------

// The rest of the command line as blank-separated words; the tokenizer is
// left at the end of the line.
std::vector<std::string> restwords() {
    // The words are copied out, so they stay valid whatever the tokenizer does next. Callers run
    // this before any early return, which leaves nothing of the line to be read as a further
    // command.
    std::vector<std::string> w;
    if (tokstate.ugetflg) {  // a word the caller gave back comes first
        w.emplace_back(tokstate.token);
        tokstate.ugetflg = 0;
    }
    char* p = wheretok();
    while (*p != '\0') {
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == '\0') break;
        char* s = p;
        while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
        w.emplace_back(s, p);
    }
    tokstate.c_ptr = p;
    tokstate.lc_ptr = nullptr;
    return w;
}

// A value of blank-separated tokens, each one character or "<n>" (n a
// decimal byte code). false when a token is malformed or there are more
// than maxbytes bytes; with keyvalue, a NUL or an ESC after the first byte
// is refused too.
bool parsevalue(const std::vector<std::string>& w, std::size_t from, std::size_t maxbytes,
                bool keyvalue, std::string& out) {
    // Example: the words "<27>", "[" and "K" give the three bytes ESC [ K. No words at all is a
    // valid, empty value, which callers use to empty an entry.
    out.clear();
    for (std::size_t i = from; i < w.size(); ++i) {
        const std::string& t = w[i];
        int b;
        if (t.size() == 1) {
            // A lone "<" or digit has one character and so stands for itself.
            b = static_cast<unsigned char>(t[0]);
        } else if (t.size() >= 3 && t.front() == '<' && t.back() == '>' && t.size() <= 6) {
            // The length test admits one to four digits, so b stays at or below 9999 and cannot
            // overflow before the range check; "<0027>" is accepted as 27.
            b = 0;
            for (std::size_t k = 1; k + 1 < t.size(); ++k) {
                if (t[k] < '0' || t[k] > '9') return false;
                b = b * 10 + (t[k] - '0');
            }
            if (b > 255) return false;
        } else {
            return false;
        }
        // Key and capability fields are NUL-terminated, so a NUL inside would cut them short.
        // Rendition entries carry a length and may hold any byte.
        if (keyvalue && (b == 0 || (b == kEsc && !out.empty()))) return false;
        if (out.size() >= maxbytes) return false;
        out += static_cast<char>(b);
    }
    return true;
}

void setentry(rendf& e, const std::string& v) {
    // The caller must keep v within the 20 bytes of seq; setrendition limits it to 19.
    e.len = static_cast<std::int32_t>(v.size());
    std::memset(e.seq, 0, sizeof e.seq);
    std::memcpy(e.seq, v.data(), v.size());
}

// The results stream shows underlining when it can be switched on and off.
void set_ulavail() {
    if (!tmlstreams.tml_reswin) return;
    tmlcharsdf c;
    tmlquery_chars(tmlstreams.tml_reswin, &c);
    // Switching off may also be done by the reset entry, because rdrsetren sends that at each
    // change of attribute.
    c.charmode = rendtab.ulmap[1].len != 0 && (rendtab.ulmap[0].len != 0 || rendtab.resetmap.len != 0) ? 1 : 0;
    tmlset_chars(tmlstreams.tml_reswin, &c);
}

constexpr const char* kFontWords[3] = {"sf", "it", "bf"};
constexpr const char* kClassWords[7] = {"result", "text", "blue", "error", "input", "link", "hilite"};

// These follow the seven output classes 0 to 6, so a class below 7 can be used directly as a
// column of fcmap.
enum { cls_uloff = 7, cls_ulon = 8, cls_reset = 9, cls_off = 10 };

// The class of a set conren word (0-6, or one of the enum), -1 for none.
int classword(const std::string& w) {
    // Several words share a class, as "error" and "et" both give 3. The table is searched in order
    // and the first word cmdcmp accepts decides.
    static constexpr struct { const char* word; int min; int cls; } kWords[] = {
        {"result", 3, 0}, {"rt", 2, 0},   {"text", 4, 1},  {"txt", 3, 1},
        {"blue", 2, 2},   {"error", 3, 3}, {"et", 2, 3},    {"input", 3, 4},
        {"ct", 2, 4},     {"link", 2, 5},  {"hilite", 2, 6}, {"uloff", 4, cls_uloff},
        {"ulon", 4, cls_ulon}, {"reset", 5, cls_reset}, {"off", 3, cls_off},
    };
    for (const auto& k : kWords)
        if (cmdcmp(w.c_str(), k.word, k.min)) return k.cls;
    return -1;
}

void listrow(const char* font, const char* cls, const rendf& e) {
    std::string head = "{col 5}";
    if (font) {
        head += font;
        head += ' ';
    }
    head += cls;
    head += "{col 24}";
    spouttml(head.c_str());
    std::string bytes;
    char b[8];
    for (int i = 0; i < e.len; ++i) {
        unsigned char c = e.seq[i];
        // Bytes are shown in the form parsevalue reads, so a listed value can be typed back. A
        // blank is shown as <32>, since restwords would take a bare one as a separator. The
        // longest form, "<255> ", fits b with its NUL.
        if (c >= '!' && c <= '~') std::snprintf(b, sizeof b, "%c ", c);
        else std::snprintf(b, sizeof b, "<%d> ", c);
        bytes += b;
    }
    spoutnotml(bytes.c_str());
    spouttml("\n");
}

void queryrendition() {
    static constexpr int kOrder[7] = {1, 0, 5, 6, 4, 3, 2};
    // The listing is written at output level 1 whatever level the caller had; the old level is put
    // back at the end.
    unsigned char old = outlevs.c_outlev;
    outlevs.c_outlev = 1;
    spout_setcoloroflev();
    spouttml("\n");
    for (int f = 0; f < 3; ++f) {
        for (int k : kOrder) listrow(kFontWords[f], kClassWords[k], rendtab.fcmap[f][k]);
        spouttml("\n");
    }
    listrow(nullptr, "uloff", rendtab.ulmap[0]);
    listrow(nullptr, "ulon", rendtab.ulmap[1]);
    spouttml("\n");
    listrow(nullptr, "reset", rendtab.resetmap);
    spouttml("\n");
    spouttml("{txt}{p}\n");
    spouttml("See help {help conren} for information ");
    spouttml("on the -{cmd:set conren}- command.\n");
    outlevs.c_outlev = old;
}

struct keyname {
    const char* name;
    int code;
};
constexpr keyname kKeyNames[] = {
    {"up", vk_up},     {"dn", vk_dn},     {"rgt", vk_rgt},   {"lft", vk_lft},   {"home", vk_home},
    {"eol", vk_eol},   {"bs", vk_bs},     {"era", vk_era},   {"hack", vk_hack}, {"ins", vk_ins},
    {"del", vk_del},   {"fwd", vk_fwd},   {"bck", vk_bck},   {"sk", vk_sk},     {"pgup", vk_pgup},
    {"pgdn", vk_pgdn}, {"F1", 351},       {"F2", 352},       {"F3", 353},       {"F4", 354},
    {"F5", 355},       {"F6", 356},       {"F7", 357},       {"F8", 358},       {"F9", 359},
    {"F10", vk_f10},
};

}  // namespace

kbhooksdf kbhooks = {fd0getc, nobuffer};

int qfd(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0) return 0;
    if (S_ISCHR(st.st_mode)) return 1;
    if (S_ISBLK(st.st_mode)) return 2;
    if (S_ISFIFO(st.st_mode)) return 3;
    if (S_ISDIR(st.st_mode)) return 4;
    if (S_ISREG(st.st_mode)) return 5;
    return 0;
}

void termwrite(const char* bytes, int len) {
    // What the console buffer holds goes out first, so these bytes appear after earlier output and
    // not ahead of it.
    consflushreal();
    while (len > 0) {
        ssize_t w = write(1, bytes, static_cast<std::size_t>(len));
        // An interrupted write is repeated and a partial one goes on with the remainder. On other
        // errors the rest is dropped without a report.
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno == EPIPE) end_on_broken_output();
        if (w <= 0) return;
        bytes += w;
        len -= static_cast<int>(w);
    }
}

void qterm0() {
    std::memset(&stterm, 0, sizeof stterm);
    stterm.columns = 80;
    stterm.lines = 25;
    // The cursor-left string starts as a plain backspace, so it is usable even when termcap is
    // never read.
    stterm.bc[0] = 8;
    termstate.sterm = nullptr;
    termstate.stermbuf[0] = '\0';
    if (startup.nokbrd) return;
    const char* name = std::getenv("TERM");
    // TALVOTERM wins over TERM even when it is set to an empty string; the name is then empty and
    // qterm answers 0.
    if (const char* t = std::getenv("TALVOTERM")) name = t;
    if (name) {
        stccpy(termstate.stermbuf, name, sizeof termstate.stermbuf);
        termstate.sterm = termstate.stermbuf;
    }
}

int qterm() {
    // The steps below depend on their order: tgetent loads the entry that the tgetnum, tgetflag
    // and tgetstr calls read, and keys are posted before the test of the output, so that they work
    // when output is redirected.
    if (startup.nokbrd || !termstate.sterm || termstate.sterm[0] == '\0') return 0;
    char buf[1024];
    if (tgetent(buf, termstate.sterm) != 1) return 0;
    int co = tgetnum("co"), li = tgetnum("li");
    if (co != -1) stterm.columns = co;
    if (li != -1) stterm.lines = li;
    if (std::strcmp(termstate.sterm, "sun-cmd") == 0) {
        static const char msg[] = "\nTalvo works better under shelltool.\n";
        termwrite(msg, static_cast<int>(sizeof msg - 1));
        return 0;
    }
    // With fewer than five lines the page length is left as it was, since lines - 2 would leave
    // almost no page.
    if (stterm.lines >= 5) set_pagelen(stterm.lines);
    set_width(stterm.columns);

    postkey(vk_dn, "kd");
    postkey(vk_lft, "kl");
    postkey(vk_rgt, "kr");
    postkey(vk_up, "ku");
    postkey(vk_bs, "kb");
    postkey(vk_home, "kh");
    for (int i = 1; i <= 9; ++i) {
        // Builds the names k1 to k9; for i = 3 the capability is "k3" and the code 351 + 3 - 1 =
        // 353.
        const char cap[3] = {'k', static_cast<char>('0' + i), '\0'};
        postkey(vk_f1 + i - 1, cap);
    }
    if (std::strcmp(termstate.sterm, "sun") == 0 || std::strcmp(termstate.sterm, "sunkbrd") == 0) {
        addkey(vk_home, "\033[214z");
        addkey(vk_eol, "\033[220z");
        addkey(vk_ins, "\033[247z");
        addkey(vk_del, "\033[249z");
        addkey(vk_pgup, "\033[216z");
        addkey(vk_pgdn, "\033[222z");
    }
    postkey(vk_ins, "kI");
    postkey(vk_del, "kD");
    postkey(vk_pgup, "kP");
    postkey(vk_pgdn, "kN");
    postkey(vk_eol, "@7");
    postkey(vk_home, "kh");

    // Control sequences go to a terminal only: with the output sent to a
    // file or a pipe, neither the keypad's switch nor the editor's cursor
    // and erase sequences are taken (the keys above are still read, and a
    // backspace moves the cursor left).
    termstate.initstr[0] = '\0';
    termstate.closstr[0] = '\0';
    if (!(termstate.output_is_terminal ? termstate.output_is_terminal() : isatty(STDOUT_FILENO) == 1)) return 0;
    // The flag "bs" says that a plain backspace moves the cursor left, so the default from qterm0
    // stays; otherwise "bc" replaces it if there is one.
    if (!tgetflag("bs")) gstrcap("bc", stterm.bc, sizeof stterm.bc);
    gstrcap("ce", stterm.ce, sizeof stterm.ce);
    gstrcap("cd", stterm.cd, sizeof stterm.cd);
    gstrcap("dc", stterm.dc, sizeof stterm.dc);
    gstrcap("ic", stterm.ic, sizeof stterm.ic);
    gstrcap("so", stterm.so, sizeof stterm.so);
    gstrcap("se", stterm.se, sizeof stterm.se);
    gstrcap("cm", stterm.cm, sizeof stterm.cm);
    gstrcap("up", stterm.up, sizeof stterm.up);

    gstrcap("ks", termstate.initstr, sizeof termstate.initstr);
    // The closing string is fetched only when an opening one exists, so kbclose does not switch
    // back a keypad that was not switched on.
    if (termstate.initstr[0] != '\0') {
        termwrite(termstate.initstr, static_cast<int>(std::strlen(termstate.initstr)));
        gstrcap("ke", termstate.closstr, sizeof termstate.closstr);
    }
    // Standout is kept only as a pair: without the off string the terminal would stay in standout.
    if (stterm.so[0] == '\0' || stterm.se[0] == '\0') {
        stterm.so[0] = '\0';
        stterm.se[0] = '\0';
    }
    if (stterm.cm[0] != '\0' || stterm.up[0] != '\0') stterm.editflag = 1;
    return stterm.editflag;
}

int addkey(int code, const char* seq) {
    // Eleven bytes and the NUL fill a 12-byte slot. Longer sequences must start with ESC because
    // termmap gathers further bytes only after an ESC. Duplicates are not refused; srchtab finds
    // the earlier one.
    const std::size_t n = std::strlen(seq);
    if (n < 1 || n > 11) return 1;
    if (n > 1 && static_cast<unsigned char>(seq[0]) != kEsc) return 1;
    if (stterm.nkeys >= kMaxKeys) return 1;
    stterm.keycode[stterm.nkeys] = code;
    std::memcpy(stterm.keyseq[stterm.nkeys], seq, n + 1);
    ++stterm.nkeys;
    return 0;
}

int getvkey() {
    for (;;) {
        int c = readkey();
        if (c >= 32 && c <= 126) return c;
        // Ctrl-F and a digit stand for a function key, for terminals without them: "3" gives 351 +
        // 2 = 353 and "0" gives F10. With any other second byte both are dropped and reading goes
        // on.
        if (c == 6) {
            int d = readkey();
            if (d == '0') return vk_f10;
            if (d >= '1' && d <= '9') return vk_f1 + (d - '1');
            continue;
        }
        if (int v = ctrlkey(c)) return v;
        int v = termmap(c);
        // -1 means the bytes were no key; they are skipped and the loop waits for the next one.
        if (v >= 0) return v;
    }
}

int binarykb(int on) {
    if (on) {
        termios t;
        if (tcgetattr(0, &t) != 0) return 1;
        // The modes are saved at each switch to raw, so calls must pair up: a second binarykb(1)
        // without a binarykb(0) between would save the raw modes as those to restore.
        savedmodes = t;
        havesaved = true;
        t.c_iflag |= BRKINT;
        // ISIG is left as found, so where it is set Ctrl-C still raises SIGINT and reaches setbrk.
        // NOFLSH keeps typed-ahead input when that happens.
        t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        t.c_lflag |= NOFLSH;
        t.c_cc[VEOF] = 1;
        // One byte is enough to end a read and there is no timeout, so a read blocks until a key
        // arrives. TCSAFLUSH discards input not yet read at the moment of the switch.
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        return tcsetattr(0, TCSAFLUSH, &t) != 0 ? 1 : 0;
    }
    if (!havesaved) return 1;
    return tcsetattr(0, TCSAFLUSH, &savedmodes) != 0 ? 1 : 0;
}

void kbopen() {
    if (termstate.initstr[0] != '\0') termwrite(termstate.initstr, static_cast<int>(std::strlen(termstate.initstr)));
}

void kbclose() {
    if (termstate.closstr[0] != '\0') termwrite(termstate.closstr, static_cast<int>(std::strlen(termstate.closstr)));
}

void tinit() {
    // The set-up runs once per process; a call after tstop does nothing. Floating-point traps are
    // masked before the keyboard test, so a run without a keyboard gets that part too.
    static bool done = false;
    if (done) return;
    done = true;
    fpe_setup();
    if (startup.nokbrd) return;
    install_console_handlers();
    breakflags.stopflag.store(0, std::memory_order_relaxed);
    binarykb(1);
    termstate.tinted = 1;
}

void tstop() {
    // tinted is cleared at the end, so a second call does nothing and the saved modes are written
    // back once.
    if (!termstate.tinted) return;
    kbclose();
    restore_default_handlers();
    binarykb(0);
    termstate.tinted = 0;
}

int termsize_apply() {
    // A plain read first: the exchange costs a locked write on every line.
    if (sigflags.winresized.load(std::memory_order_relaxed) == 0) return 0;
    // The flag is cleared before the size is read: a resize arriving during the work below sets it
    // again and is picked up by the next call. Clearing it afterwards could lose that one.
    if (sigflags.winresized.exchange(0, std::memory_order_relaxed) == 0) return 0;
    if (!termstate.sterm || termstate.sterm[0] == '\0') return 1;
    char buf[1024];
    if (tgetent(buf, termstate.sterm) != 1) return 1;
    int li = tgetnum("li");
    if (li != -1) stterm.lines = li;
    if (stterm.lines >= 5) set_pagelen(stterm.lines);
    int co = tgetnum("co");
    if (co != -1) {
        stterm.columns = co;
        set_width(co);
    }
    return 1;
}

int setrendition() {
    std::vector<std::string> w = restwords();
    if (startup.nokbrd) return 0;
    if (w.empty()) {
        queryrendition();
        return 0;
    }
    if (w[0] == "clear") {
        if (w.size() != 1) return error(198);
        rendtab = rendtabdf{};
        return 0;
    }
    // Example: the words "bf error <27> [ 1 m" give font 2 and class 3, so fcmap[2][3] receives
    // ESC [ 1 m. Without a font word the value goes to that class in all three fonts.
    std::size_t i = 0;
    int font = -1;
    for (int f = 0; f < 3; ++f)
        if (w[0] == kFontWords[f]) font = f;
    if (font >= 0) i = 1;
    if (i >= w.size()) return error(198);
    const int cls = classword(w[i]);
    if (cls < 0) return error(198);
    // Underline and reset entries exist once, not per font, so a font word before them is a syntax
    // error.
    if (font >= 0 && (cls == cls_uloff || cls == cls_ulon || cls == cls_reset)) return error(198);
    std::string v;
    if (!parsevalue(w, i + 1, 19, false, v)) return error(198);
    switch (cls) {
    case cls_off: return 0;
    case cls_uloff: setentry(rendtab.ulmap[0], v); break;
    case cls_ulon: setentry(rendtab.ulmap[1], v); break;
    case cls_reset: setentry(rendtab.resetmap, v); break;
    default:
        if (font >= 0) {
            setentry(rendtab.fcmap[font][cls], v);
        } else {
            for (auto& row : rendtab.fcmap) setentry(row[cls], v);
        }
        return 0;
    }
    // Reached only after an underline or reset entry has changed, since the other entries have no
    // part in whether underlining is available.
    set_ulavail();
    return 0;
}

int settalvoterm() {
    char name[33];
    stccpy(name, gettok(prsestd), sizeof name);
    std::vector<std::string> w = restwords();
    const bool cols = std::strcmp(name, "cols") == 0;
    if ((!cols && std::strcmp(name, "lines") != 0) || w.size() != 1) return error(198);
    const std::string& t = w[0];
    // At most four digits, so n cannot exceed 9999 before the range test.
    if (t.empty() || t.size() > 4) return error(198);
    int n = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return error(198);
        n = n * 10 + (c - '0');
    }
    if (n < 10 || n > 1000) return error(198);
    if (cols) stterm.columns = n;
    else stterm.lines = n;
    return 0;
}

int setinkey() {
    std::vector<std::string> w = restwords();
    if (w.empty()) return error(198);
    int code = 0;
    for (const auto& k : kKeyNames)
        if (w[0] == k.name) code = k.code;
    std::string v;
    if (code == 0 || !parsevalue(w, 1, 11, true, v)) return error(198);
    // An existing entry is overwritten in place and keeps its rank in the search. With no value
    // the sequence becomes empty, which matches no input, so that entry is switched off.
    for (int i = 0; i < stterm.nkeys; ++i) {
        if (stterm.keycode[i] == code) {
            std::memcpy(stterm.keyseq[i], v.c_str(), v.size() + 1);
            return 0;
        }
    }
    if (stterm.nkeys >= kMaxKeys) return error(198);
    stterm.keycode[stterm.nkeys] = code;
    std::memcpy(stterm.keyseq[stterm.nkeys], v.c_str(), v.size() + 1);
    ++stterm.nkeys;
    return 0;
}

int setoutkey() {
    std::vector<std::string> w = restwords();
    if (w.empty()) return error(198);
    // Every field that can be chosen has at least 12 bytes, so the 11 bytes parsevalue allows fit
    // with their NUL. field stays null for an unknown word, which is refused below. Example: "ceol
    // <27> [ K" stores ESC [ K in ce.
    char* field = nullptr;
    if (w[0] == "bs") field = stterm.bc;
    else if (w[0] == "ceol") field = stterm.ce;
    else if (w[0] == "ceod") field = stterm.cd;
    else if (w[0] == "delc") field = stterm.dc;
    else if (w[0] == "cm") field = stterm.cm;
    else if (w[0] == "so") field = stterm.so;
    else if (w[0] == "se") field = stterm.se;
    else if (w[0] == "up") field = stterm.up;
    std::string v;
    if (!field || !parsevalue(w, 1, 11, true, v)) return error(198);
    std::memcpy(field, v.c_str(), v.size() + 1);
    return 0;
}

}  // namespace talvo
