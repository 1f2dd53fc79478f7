// The markup output stream (tmldf): turns a flow of markup text into
// packaged lines handed to a renderer callback, writes its markup and text
// logs, and counts lines for --more-- paging. All state lives in fixed areas
// of the stream; nothing is allocated per line.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/output/tpl.h"

namespace talvo {

// Renderer callback: user data, packaged line (or null), request code.
using tmlrenderfn = int (*)(void* user, unsigned char* tpl, int code);

// Request codes of the renderer protocol.
constexpr int tmlrq_line = 1;      // a complete line (may repeat an earlier partial one)
constexpr int tmlrq_partial = 2;   // the line built so far (sent again, longer)
constexpr int tmlrq_flush = 3;     // make everything shown visible
constexpr int tmlrq_close = 4;     // the stream is closing
constexpr int tmlrq_more = 5;      // show --more-- (the line is tpl_more); answer the key
constexpr int tmlrq_newline = 10;  // via tmluserrtn2: the user ended an input line
constexpr int tmlrq_window = 11;   // via tmluserrtn2: application windows only
constexpr int tmlrq_helpend = 12;  // via tmluserrtn2: a help file was typed

// Stream modes.
constexpr int tmlmode_none = 0, tmlmode_asis = 1, tmlmode_line = 2, tmlmode_para = 3,
              tmlmode_oldhelp = 4;

// A stack of log descriptors.
struct wrstakdf {
    std::int32_t n = 0;
    std::int32_t fd[5] = {};
    unsigned char ok[5] = {};  // cleared after a short write; the log is skipped then
};

// A log buffer: gathers short writes into large ones. Every flush of the
// stream (and so every command prompt) writes it out, so its size only sets
// how much is written at once while a command prints.
constexpr int tml_logbufsize = 32768;
struct tmllogbuf {
    std::int32_t len = 0;
    char buf[tml_logbufsize];
};

// The state of one stream. Fields are public for the directive interpreter,
// the paragraph code and line buffers; other callers use the functions below.
struct tmldf {
    std::int32_t mode;
    unsigned char off;           // output off: sends are dropped
    unsigned char logrefuse;     // log changes refused
    tmlrenderfn user;            // renderer in use (null: logs only)
    tmlrenderfn saveduser;       // the renderer last plugged in
    void* udata;                 // user data handed back to the renderer
    std::int32_t width;          // 40..255
    std::int32_t tmclmatch;      // bytes of "{tmcl}\n" that ended the previous chunk
    tmlattr attr;                // current attribute
    unsigned char eolarmed;      // line mode: the next line feed ends the line
    unsigned char skiplf;        // drop one leading line feed (as-is, old help)
    unsigned char charmode;      // 0 terminal-like target, 1 fonts and underline shown
    unsigned char moreshown;     // tmlmore showed the prompt
    unsigned char cmdlinkkind;   // 21 (22 for files from the network)
    unsigned char kovalinkkind;  // 23 (24 likewise)
    std::int32_t pagelen;        // lines per page, 0 no paging
    std::int32_t morecount;      // lines since the last prompt
    unsigned char pageon;        // --more-- enabled
    std::int32_t depth;          // nesting of the directive interpreter
    unsigned char skiplfpara;    // drop one line feed right after p_end
    unsigned char lastendlf;     // paragraph mode: previous chunk ended with a line feed
    std::int32_t indent1, indent2;
    std::int32_t paralines;
    std::int32_t savedwidth;
    unsigned char parablank;     // ending the paragraph emits an empty line
    wrstakdf mlogs;              // markup logs
    wrstakdf tlogs;              // text logs
    tmllogbuf mlogbuf;
    tmllogbuf tlogbuf;
    std::int32_t pendlen;        // unterminated directive held from the last chunk
    char pend[1024];
    std::int32_t wordlen;        // paragraph mode: the word being collected
    char word[255];
    tmlattr wordattr[255];
    unsigned char linkinword;
    unsigned char bindon;        // paragraph mode: blanks are hard spaces ("bind")
    std::int32_t p2c1, p2c2, p2cc, p2ri, p2io;  // two-column settings
    unsigned char wordstat;      // 0 ordinary word, 1 end of sentence, 2 undetermined
    std::int32_t blanks;         // blanks since the last word
    tmlattr blankattr;
    std::int32_t tagpos;         // end of the tag list being built
    std::int32_t linkstate;      // 1 none, 2 open, 3 suspended at a line end
    std::int32_t linkpos;        // end of the link list being built
    std::int32_t linkopen;       // offset in links of the open link record
    unsigned char linkkind;      // kind of the open link
    char linkaction[256];        // action text of the open link
    char linktarget[256];        // argument of the link directive being processed
    std::int32_t linelen;        // bytes of text in the line being built
    unsigned char lineempty;     // 1 until a character is placed
    unsigned char linemode;      // the mode when the line began
    unsigned char linewide;      // a run of the line holds line drawing
    unsigned char links[tpl_maxlinks];
    unsigned char tags[tpl_maxtags + 1];
    unsigned char runs[512];
    std::int32_t nruns;
    unsigned char text[tpl_maxtext + 1];
    char token[259];
    unsigned char tplbuf[tpl_maxlen];  // the line being packaged
    std::int32_t morekey;        // the key answered at the last --more-- (0 none)
};

// The streams of the run.
struct tmlstreamsdf {
    tmldf* tml_reswin = nullptr;  // the results stream
    tmldf* tml_cur = nullptr;     // the stream output goes to now
};
extern tmlstreamsdf tmlstreams;

// --- streams ---
tmldf* tmlopen();                 // null when memory runs out
void tmlclose(tmldf* s);          // codes 3 and 4, logs written, freed
void tmlreinitialize(tmldf* s);
void tmlset_user(tmldf* s, tmlrenderfn fn, void* user);  // both renderer slots
void tmlset_useroff(tmldf* s);    // flush, then output only to the logs
void tmlset_useron(tmldf* s);     // flush, then the saved renderer again
int tmluserrtn2(tmldf* s, int code);  // the saved renderer, no line; its answer
void tmlset_maxwidth(tmldf* s, int width);  // clamped to 40..255
struct tmlcharsdf {
    std::int32_t width;
    std::int32_t charmode;
};
void tmlset_chars(tmldf* s, const tmlcharsdf* c);
void tmlquery_chars(tmldf* s, tmlcharsdf* c);

// --- sending ---
void tmlsend(tmldf* s, const char* bytes, long len);     // markup
void tmlsendraw(tmldf* s, const char* bytes, long len);  // plain text, braces literal
// A line of coloured text: each piece stands for the markup "{" directive
// "}" (a colour directive without arguments, such as "txt" or "res", or a
// line-drawing character such as "c |") followed by its text; code is
// tml_piece_code(directive), which the sender looks up once for all its
// lines. tmlsend_coloured sends the pieces and a line end exactly as tmlsend
// sends that markup; when nothing is held back, no markup log is open and
// the stream is in line mode, the text is placed without being scanned.
struct tmlpiece {
    const char* directive;
    int code;
    const char* text;
    int len;
};
constexpr int tmlpiece_char = 0x10000;
void tmlsend_coloured(tmldf* s, const tmlpiece* pieces, int n);
void tmlsend_genascii_begin(unsigned char* carry, tmldf* s);
void tmlsend_genascii(unsigned char* carry, tmldf* s, const char* bytes, long len);
void tmlsend_genascii_raw(unsigned char* carry, tmldf* s, const char* bytes, long len);
void tmlsendtpl(tmldf* s, unsigned char* tpl, int tolog);
void tmlflush(tmldf* s);          // partial line (code 2), code 3, logs written
void tmlcolorset(tmldf* s, int colour);
void tmltmclset(tmldf* s);
void tmltmclsetweak(tmldf* s);
void tmlpromptset(tmldf* s);      // input colour, standard font, no underline

// --- logs (operation 1 add, 2 remove, 3 remove without writing the buffer) ---
int tmlset_log_input(tmldf* s, int fd, int op);   // markup logs; 0 or 1
int tmlset_log_output(tmldf* s, int fd, int op);  // text logs; 0 or 1
int tml_query_log_err(tmldf* s);
// 1 when a write to the log descriptor fd came up short.
int tml_log_failed(tmldf* s, int fd);

// --- paging ---
// Shows the --more-- prompt through the renderer (code 5) and acts on the key:
// 3 or 'q' set the break flag (answers 113), Enter/CR/'l' one more line,
// anything else a new page. 0 when no prompt could be shown.
int tmlmore(tmldf* s);
void tmlset_pagelen(tmldf* s, int lines);  // 0: no paging
void tmlmore_reset(tmldf* s);              // the command prompt: a new page starts
void tmlset_paging(tmldf* s, int on);      // the paging-on flag (sysinitmore)

// --- measuring ---
int lenoftml(const char* start, const char* end);
int lenoftmlword(const char* start, const char* end);

// --- used by the directives ---
void tml_addtext(tmldf* s, const char* text, int len, tmlattr attr);  // places text, no line end
void tml_finishline(tmldf* s);   // delivers the line unless empty
void tml_deliver(tmldf* s);      // delivers the line, starts none
void tml_newline(tmldf* s);      // delivers the line (even empty) and starts another
void tml_initline(tmldf* s);
void tml_interp(tmldf* s, const char* bytes, long len);  // interprets markup (nested)
// Places literal text by the rules of the mode: into the line in line mode
// (a final line feed ends the line), word by word in paragraph mode.
void tml_puttext(tmldf* s, const char* bytes, long len);
void initmode(tmldf* s, int mode);
int tml_linkopen(tmldf* s, int kind, const char* action);  // 1 when the link area is full
void tml_linkclose(tmldf* s);

}  // namespace talvo
