// The output layer: output levels, the suppression threshold, the writers
// every command prints through, progress messages, --more-- switches and the
// console byte buffer. Each writer returns the break flag.
#pragma once

namespace talvo {

// The output levels: output below the suppression threshold is dropped.
struct outlevsdf {
    unsigned char s_outlev = 0;   // suppression threshold
    unsigned char ls_outlev = 0;  // the calling program's threshold
    unsigned char c_outlev = 0;   // level of the text being written: 0 result, 1-2 text, 3 error, 4 input
};
extern outlevsdf outlevs;
// The shared scratch text that callers format into before spout21o writes it.
struct outtextdf {
    char outbuf[512] = {};
};
extern outtextdf outtext;
// The page of the output (set pagesize, set linesize, set more).
struct outpagedf {
    int talvo_pagesize = 23;
    int talvo_linewidth = 79;
    int moretime = 0;            // 1 paging off; 0 wait for a key; n wait at most n seconds
    // The console's --more-- prompt (the terminal renderer); sysmore calls it.
    // Until a front end installs one, sysmore shows nothing. The hook shows
    // nothing either when there is no keyboard to answer (batch mode).
    int (*sysmore_hook)() = nullptr;
};
extern outpagedf outpage;

// The switches of progress and debug messages.
struct outdiagdf {
    unsigned char entertainflg = 0;  // show progress messages
    unsigned char talvo_debug = 0;   // internal debug switch (also shows progress)
};
extern outdiagdf outdiag;

// The console output buffer: bytes for descriptor 1, never more than 511.
struct consbufdf {
    char cbuf[512] = {};
    int cbuflen = 0;
};
extern consbufdf consbuf;

inline bool outsuppressed() { return outlevs.c_outlev < outlevs.s_outlev; }

// Puts the output level (c_outlev) back on scope exit.
class outlev_keeper {
public:
    outlev_keeper() : saved_(outlevs.c_outlev) {}
    ~outlev_keeper() { outlevs.c_outlev = saved_; }
    outlev_keeper(const outlev_keeper&) = delete;
    outlev_keeper& operator=(const outlev_keeper&) = delete;

private:
    unsigned char saved_;
};

int spout21(const char* text);    // plain text, colour from the level
int spouttml(const char* text);   // markup

// Pieces of plain text (spoutat) or markup (spouttmlat) at output level lev,
// one writer call a piece, the level in force put back; the break flag of the
// last piece.
template <int (*Write)(const char*), class... Texts>
int spoutpieces(unsigned char lev, const Texts&... texts) {
    const outlev_keeper keep;
    outlevs.c_outlev = lev;
    int brk = 0;
    ((brk = Write(texts)), ...);
    return brk;
}
template <class... Texts>
int spoutat(unsigned char lev, const Texts&... texts) { return spoutpieces<spout21>(lev, texts...); }
template <class... Texts>
int spouttmlat(unsigned char lev, const Texts&... texts) { return spoutpieces<spouttml>(lev, texts...); }

struct tmlpiece;
// A line of coloured pieces (see tmlsend_coloured), as spouttml sends the
// markup they stand for with its line end.
int spoutcoloured(const tmlpiece* pieces, int n);
int spoutnotml(const char* text); // plain text, colour unchanged
int spout21o();                   // outbuf as plain text
void spout_setcoloroflev();
int spoutvbar();
int spoutdiv(int style);
int spouthi(int style, const char* text);
int spoutch(int ch);
int newline();
int blnk();
int dupch(int ch, int n);
int dupblnk(int n);
int dupstr(const char* text, int n);
int spoutblnk(const char* text, int n);
int spout20(const char* text);    // plain text that does not count for --more--
int spoutfordo(const char* text); // echo of a do-file line
int spoutflush();
int spoutsettmclweak();
int spouterr(const char* text);
// spouterr of the first piece, the others as plain text at the error level,
// the level in force put back; the break flag of the last piece.
template <class... Texts>
int spouterrat(const char* first, const Texts&... rest) {
    const outlev_keeper keep;
    int brk = spouterr(first);
    ((brk = spout21(rest)), ...);
    return brk;
}

void entertain(const char* msg);
void entertainbegin(const char* msg);
void entertaincont(const char* msg);
void entertainend();

void sysmore();
void syssetmore(int state);
void sysinitmore(int state);

void consout(const char* bytes, int len);
// Pieces bytes[0, ends[0]), [ends[0], ends[1]) ... [.., ends[n - 1]), then a
// line feed when eol, as that many consout calls write them (in one copy
// when all fit in the buffer).
void consout_pieces(const char* bytes, const int* ends, int n, bool eol);
void consouti(const char* bytes, int len);
void consflushreal();

}  // namespace talvo
