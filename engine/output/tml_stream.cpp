// The markup output stream: the "{tmcl}" watch, the interpreter loop, line
// building with attribute runs, links and tags, packaging of finished lines,
// the renderer protocol, --more-- paging, the markup and text logs, and the
// measuring of markup.
#include "engine/output/tml_stream.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/core/base/breakflags.h"
#include "engine/output/bytecopy.h"
#include "engine/output/talvo_write.h"
#include "engine/output/tml_directives.h"
#include "engine/output/tml_modes.h"

namespace talvo {

tmlstreamsdf tmlstreams;

namespace {

constexpr char kTmcl[] = "{tmcl}\n";
constexpr int kTmclLen = 7;
constexpr int kLogBuf = tml_logbufsize;
// The line end written to logs: a line feed in the console program.
constexpr char kEol = '\n';

// ---- logs ---------------------------------------------------------------

void log_write(wrstakdf& st, const char* p, long n) {
    for (int i = 0; i < st.n; ++i) {
        if (!st.ok[i]) continue;
        ::lseek(st.fd[i], 0, SEEK_END);  // pipes and terminals cannot seek; that is fine
        if (talvo_write(st.fd[i], p, n) != n) st.ok[i] = 0;
    }
}

void log_writeout(wrstakdf& st, tmllogbuf& b) {
    if (b.len == 0) return;
    log_write(st, b.buf, b.len);
    b.len = 0;
}

void log_add(wrstakdf& st, tmllogbuf& b, const char* p, long n) {
    if (n > kLogBuf) {
        log_writeout(st, b);
        log_write(st, p, n);
        return;
    }
    if (b.len + n > kLogBuf) log_writeout(st, b);
    std::memcpy(b.buf + b.len, p, static_cast<std::size_t>(n));
    b.len += static_cast<std::int32_t>(n);
}

// ---- links --------------------------------------------------------------

// Appends a link record starting at the current column; false when the
// link area would overflow.
bool link_create(tmldf* s) {
    const int alen = static_cast<int>(std::strlen(s->linkaction));
    const int need = 4 + alen + 1;
    if (s->linkpos + need + 2 > tpl_maxlinks) return false;
    unsigned char* r = s->links + s->linkpos;
    r[0] = static_cast<unsigned char>(s->linelen);
    r[1] = static_cast<unsigned char>(s->linelen);
    r[2] = s->linkkind;
    r[3] = static_cast<unsigned char>(alen + 1);
    std::memcpy(r + 4, s->linkaction, static_cast<std::size_t>(alen) + 1);
    ++s->links[0];
    s->linkopen = s->linkpos;
    s->linkpos += need;
    return true;
}

// Ends the open link's record at the current column; a record without
// characters is removed. The link stays logically open (state 3).
void link_suspend(tmldf* s) {
    if (s->linkstate != 2) return;
    unsigned char* r = s->links + s->linkopen;
    r[1] = static_cast<unsigned char>(s->linelen);
    if (r[0] == r[1]) {
        s->linkpos = s->linkopen;
        --s->links[0];
        s->linkopen = -1;
    }
    s->linkstate = 3;
}

// Opens a suspended link again: the same record after a flush, a new one at
// the current column after a line end.
void link_reopen(tmldf* s) {
    if (s->linkstate != 3) return;
    if (s->linkopen >= 0) {
        s->linkstate = 2;
        return;
    }
    s->linkstate = link_create(s) ? 2 : 1;
}

// ---- line building ------------------------------------------------------

// Appends bytes that fit on the line as one piece of attribute a.
void put_bytes(tmldf* s, const char* p, int n, tmlattr a) {
    if (n <= 0) return;
    int i = s->nruns - 1;
    const int start = i == 0 ? 0 : s->runs[3 + 2 * (i - 1)];
    unsigned char& last_attr = s->runs[2 + 2 * i];
    if (last_attr != a) {
        if (s->runs[3 + 2 * i] == start) {
            last_attr = a;  // the last run is still empty
        } else if (s->nruns < tpl_maxruns) {
            ++s->nruns;
            ++i;
            s->runs[0] = static_cast<unsigned char>(s->nruns - 1);
            s->runs[2 + 2 * i] = a;
        }
        // With 255 runs in use the piece joins the last run.
    }
    s->linewide |= a & tmlattr_wide;
    copy_bytes(s->text + s->linelen, p, static_cast<std::size_t>(n));
    s->linelen += n;
    s->runs[3 + 2 * i] = static_cast<unsigned char>(s->linelen);
    s->lineempty = 0;
}

void package_line(tmldf* s) {
    unsigned char* o = s->tplbuf;
    int pos = tpl_off_links;
    copy_bytes(o + pos, s->links, static_cast<std::size_t>(s->linkpos));
    pos += s->linkpos;
    o[pos++] = 0;
    o[pos++] = 0;
    const int tagoff = pos;
    copy_bytes(o + pos, s->tags, static_cast<std::size_t>(s->tagpos));
    pos += s->tagpos;
    o[pos++] = 0;
    const int runoff = pos;
    const int runbytes = 2 * s->nruns + 2;
    copy_bytes(o + pos, s->runs, static_cast<std::size_t>(runbytes));
    pos += runbytes;
    const int textoff = pos;
    copy_bytes(o + pos, s->text, static_cast<std::size_t>(s->linelen));
    pos += s->linelen;
    o[pos++] = 0;
    tpl_put16(o + tpl_off_total, static_cast<unsigned>(pos));
    tpl_put16(o + tpl_off_tags, static_cast<unsigned>(tagoff));
    tpl_put16(o + tpl_off_runs, static_cast<unsigned>(runoff));
    tpl_put16(o + tpl_off_text, static_cast<unsigned>(textoff));
    o[tpl_off_cont] = (s->mode == tmlmode_para && s->paralines > 1) ? 1 : 0;
    // The length byte cannot hold 256: a full line stores 255.
    o[tpl_off_tlen] = static_cast<unsigned char>(s->linelen + 1 > 255 ? 255 : s->linelen + 1);
}

// The text of a line for the text logs: line drawing made ASCII, a line end.
void text_to_log(tmldf* s, const unsigned char* text, int len, const unsigned char* runs, bool wide) {
    if (!wide) {
        const char* t = reinterpret_cast<const char*>(text);
        if (s->tlogbuf.len + len + 1 <= kLogBuf) {
            // The common case: straight into the buffer.
            std::memcpy(s->tlogbuf.buf + s->tlogbuf.len, t, static_cast<std::size_t>(len));
            s->tlogbuf.buf[s->tlogbuf.len + len] = kEol;
            s->tlogbuf.len += len + 1;
            return;
        }
    }
    unsigned char line[tpl_maxtext + 2];
    std::memcpy(line, text, static_cast<std::size_t>(len));
    if (wide) tpl_make_ascii(runs, line);
    line[len] = static_cast<unsigned char>(kEol);
    log_add(s->tlogs, s->tlogbuf, reinterpret_cast<const char*>(line), len + 1);
}

void count_line_for_more(tmldf* s) {
    if (s->pagelen != 0 && s->pageon) {
        if (++s->morecount >= s->pagelen) tmlmore(s);
    }
}

// Hands the finished line to the text logs and the renderer.
void deliver_line(tmldf* s) {
    link_suspend(s);
    if (s->tlogs.n > 0) text_to_log(s, s->text, s->linelen, s->runs, s->linewide != 0);
    if (!s->user) return;
    if (s->mode == tmlmode_para) ++s->paralines;
    package_line(s);
    s->user(s->udata, s->tplbuf, tmlrq_line);
    count_line_for_more(s);
}

void start_line(tmldf* s, bool continuation) {
    if (s->linkstate == 2) link_suspend(s);
    s->linelen = 0;
    s->nruns = 1;
    s->runs[0] = 0;
    s->runs[1] = 0;
    s->runs[2] = s->attr;
    s->runs[3] = 0;
    s->links[0] = 0;
    s->linkpos = 1;
    s->linkopen = -1;
    s->linewide = 0;
    if (s->mode == tmlmode_para) {
        if (s->indent1 > 0 && s->indent1 < s->width - 5) {
            char buf[256];
            std::memset(buf, ' ', sizeof buf);
            put_bytes(s, buf, s->indent1, tmlcol_text);
        }
        s->indent1 = s->indent2;  // later lines start at the later indent
    }
    if (continuation) put_bytes(s, "> ", 2, s->attr & static_cast<tmlattr>(~tmlattr_wide));
    link_reopen(s);
    s->tagpos = 0;
    s->tags[0] = 0;
    s->lineempty = 1;
    s->linemode = static_cast<unsigned char>(s->mode);
}

// Places text without line-end handling, wrapping at the width with "> "
// continuation lines.
void place(tmldf* s, const char* p, int n, tmlattr a) {
    while (s->linelen + n > s->width) {
        int fit = s->width - s->linelen;
        if (fit < 0) fit = 0;
        put_bytes(s, p, fit, a);
        p += fit;
        n -= fit;
        deliver_line(s);
        start_line(s, true);
    }
    put_bytes(s, p, n, a);
}

// A piece of text: a final line feed ends the line when the line end is
// armed, and re-arms it when it is not.
void place_piece(tmldf* s, const char* p, long n) {
    const bool lf = n > 0 && p[n - 1] == '\n';
    if (lf) --n;
    while (n > 0) {
        const int chunk = n > 255 ? 255 : static_cast<int>(n);
        place(s, p, chunk, s->attr);
        p += chunk;
        n -= chunk;
    }
    if (lf) {
        if (s->eolarmed) {
            deliver_line(s);
            start_line(s, false);
        } else {
            s->eolarmed = 1;
        }
    }
}

void do_tab(tmldf* s) {
    static constexpr char blanks[] = "        ";
    place(s, blanks, 8 - s->linelen % 8, s->attr);
}

void interp_body(tmldf* s, const char* p, long n);

// Literal text of a line or paragraph: placed, or filled word by word.
inline void put_text(tmldf* s, const char* p, long n) {
    if (s->mode == tmlmode_para) tml_para_text(s, p, n);
    else place_piece(s, p, n);
}

// The first "{" or tab in [p, e), or e.
const char* next_special(const char* p, const char* e) {
    const std::size_t n = static_cast<std::size_t>(e - p);
    const void* brace = std::memchr(p, '{', n);
    const char* end = brace ? static_cast<const char*>(brace) : e;
    const void* tab = std::memchr(p, '\t', static_cast<std::size_t>(end - p));
    return tab ? static_cast<const char*>(tab) : end;
}

// Line-mode scanning of one chunk (or of a directive's text).
void scan_line(tmldf* s, const char* p, long n) {
    const char* e = p + n;
    const bool endslf = n > 0 && e[-1] == '\n';
    if (s->skiplfpara && s->depth == 1) {
        s->skiplfpara = 0;
        if (*p == '\n' && ++p == e) return;
    }
    const bool linemode = s->mode != tmlmode_para;
    while (p < e) {
        const char* q = next_special(p, e);
        if (q > p) put_text(s, p, q - p);
        if (q == e) return;
        if (*q == '\t') {
            // A tab: the tab stop in line mode, two blanks in a paragraph.
            if (linemode) do_tab(s);
            else tml_para_text(s, "  ", 2);
            p = q + 1;
            continue;
        }
        int level = 0;
        const char* r = q;
        for (; r < e; ++r) {
            if (*r == '{') ++level;
            else if (*r == '}' && --level == 0) break;
        }
        if (r < e) {
            const int oldmode = s->mode;
            if (execcmd(s, q + 1, r) == 0) {
                p = r + 1;
                if (s->mode != oldmode) {
                    interp_body(s, p, e - p);
                    return;
                }
                continue;
            }
            put_text(s, q, 1);
            p = q + 1;
            continue;
        }
        // No closing brace in this chunk: hold the would-be directive for the
        // next chunk, unless the chunk ends its line or it is too long.
        if (!endslf && e - q < 1024 && s->depth == 1) {
            s->pendlen = static_cast<std::int32_t>(e - q);
            std::memcpy(s->pend, q, static_cast<std::size_t>(e - q));
            return;
        }
        put_text(s, q, 1);
        p = q + 1;
    }
}

void interp_body(tmldf* s, const char* p, long n) {
    if (s->mode == tmlmode_asis) {
        tml_asis_text(s, p, n);
        return;
    }
    if (s->mode == tmlmode_oldhelp) {
        tml_oldhelp_text(s, p, n);
        return;
    }
    while (n > 0) {
        if (s->pendlen > 0 && s->depth == 1) {
            // Join the pending directive with as much of the chunk as fits.
            char work[1024];
            const int pl = s->pendlen;
            const long take = n < 1024 - pl ? n : 1024 - pl;
            std::memcpy(work, s->pend, static_cast<std::size_t>(pl));
            std::memcpy(work + pl, p, static_cast<std::size_t>(take));
            s->pendlen = 0;
            // A full area without its closing brace shows the "{" literally
            // (the scanner's length rule), so a pending directive never grows
            // beyond 1023 bytes.
            scan_line(s, work, pl + take);
            p += take;
            n -= take;
            continue;
        }
        scan_line(s, p, n);
        return;
    }
}

// The "{tmcl}" watch in front of the interpreter.
void tmlsend2(tmldf* s, const char* p, long n) {
    while (n > 0) {
        if (s->tmclmatch == 0) {
            int k = 0;
            for (int t = n < kTmclLen ? static_cast<int>(n) : kTmclLen; t >= 1; --t) {
                if (p[n - t] == '{' && std::memcmp(p + n - t, kTmcl, static_cast<std::size_t>(t)) == 0) {
                    k = t;
                    break;
                }
            }
            tml_interp(s, p, n - k);
            if (k == kTmclLen) initmode(s, tmlmode_line);
            else s->tmclmatch = k;
            return;
        }
        const int k = s->tmclmatch;
        const int m = n < kTmclLen - k ? static_cast<int>(n) : kTmclLen - k;
        if (std::memcmp(p, kTmcl + k, static_cast<std::size_t>(m)) == 0) {
            s->tmclmatch += m;
            if (s->tmclmatch < kTmclLen) return;  // the chunk was all of it
            s->tmclmatch = 0;
            initmode(s, tmlmode_line);
            p += m;
            n -= m;
            continue;
        }
        s->tmclmatch = 0;
        tml_interp(s, kTmcl, k);
    }
}

// ---- templates ----------------------------------------------------------

struct capture_spot {
    unsigned char* dst;
    int cap;
    int got;
};

int capture_renderer(void* user, unsigned char* tpl, int code) {
    auto* spot = static_cast<capture_spot*>(user);
    if (code == tmlrq_line && tpl && spot->got == 0 && tpl_total(tpl) <= spot->cap) {
        std::memcpy(spot->dst, tpl, static_cast<std::size_t>(tpl_total(tpl)));
        spot->got = tpl_total(tpl);
    }
    return 0;
}

bool making_templates = false;
bool templates_made = false;

int render_template(const char* markup, unsigned char* dst, int cap) {
    tmldf* t = tmlopen();
    if (!t) return 0;
    capture_spot spot{dst, cap, 0};
    tmlset_user(t, capture_renderer, &spot);
    tmlsend(t, markup, static_cast<long>(std::strlen(markup)));
    tmlclose(t);
    return spot.got;
}

void make_templates() {
    making_templates = true;
    tpltemplates.tpl_more_defined = 0;
    // The --more-- prompt of the console is at most 79 bytes packaged.
    if (render_template("{clearmore:{hline 2}more{hline 2}}\n", tpltemplates.tpl_more, 79) > 0) tpltemplates.tpl_more_defined = 1;
    tpltemplates.tpl_empty_len = render_template("\n", tpltemplates.tpl_empty, static_cast<int>(sizeof tpltemplates.tpl_empty));
    making_templates = false;
    templates_made = true;
}

// ---- measuring ----------------------------------------------------------

struct measure_spot {
    int total;
    int firstblank;  // position of the first blank of the first line, -1 none
    int lines;
};

int measure_renderer(void* user, unsigned char* tpl, int code) {
    auto* m = static_cast<measure_spot*>(user);
    if (code != tmlrq_line || !tpl) return 0;
    const int len = tpl_textlen(tpl);
    if (m->lines == 0) {
        const void* b = std::memchr(tpl_text(tpl), ' ', static_cast<std::size_t>(len));
        m->firstblank = b ? static_cast<int>(static_cast<const unsigned char*>(b) - tpl_text(tpl)) : -1;
    }
    ++m->lines;
    m->total += len;
    return 0;
}

// Measuring streams nest while directives measure their text; they are
// kept for reuse so that measuring allocates nothing after the first time.
constexpr int kMeasureDepth = 8;
std::unique_ptr<tmldf> measure_pool[kMeasureDepth];
int measure_level = 0;

measure_spot measure(const char* start, const char* end) {
    measure_spot m{0, -1, 0};
    tmldf* t = nullptr;
    std::unique_ptr<tmldf> own;
    if (measure_level < kMeasureDepth) {
        auto& slot = measure_pool[measure_level];
        if (!slot) slot.reset(new (std::nothrow) tmldf);
        t = slot.get();
    }
    if (!t) {
        own.reset(new (std::nothrow) tmldf);
        t = own.get();
    }
    if (!t) return m;
    ++measure_level;
    tmlreinitialize(t);
    tmlset_maxwidth(t, 254);
    tmlset_user(t, measure_renderer, &m);
    tmlsend(t, start, end - start);
    tmlsend(t, "\n", 1);
    --measure_level;
    return m;
}

}  // namespace

// ---- exported line machinery -------------------------------------------

void tml_addtext(tmldf* s, const char* text, int len, tmlattr attr) {
    while (len > 0) {
        const int chunk = len > 255 ? 255 : len;
        place(s, text, chunk, attr);
        text += chunk;
        len -= chunk;
    }
}

void tml_finishline(tmldf* s) {
    if (s->lineempty) return;
    deliver_line(s);
    start_line(s, false);
}

void tml_newline(tmldf* s) {
    deliver_line(s);
    start_line(s, false);
}

void tml_deliver(tmldf* s) { deliver_line(s); }

void tml_puttext(tmldf* s, const char* bytes, long len) {
    if (len > 0) put_text(s, bytes, len);
}

void tml_initline(tmldf* s) { start_line(s, false); }

void tml_interp(tmldf* s, const char* bytes, long len) {
    if (len <= 0) return;
    const std::int32_t saved = s->depth;
    s->depth = saved + 1;
    const bool endslf = bytes[len - 1] == '\n';
    const bool inpara = s->depth == 1 && s->mode == tmlmode_para && s->pendlen == 0;
    if (inpara) {
        // A top-level chunk in a paragraph: a blank line ends the paragraph.
        if (endslf && s->lastendlf) {
            long i = 0;
            while (i < len - 1 && (bytes[i] == ' ' || bytes[i] == '\t')) ++i;
            if (i == len - 1) {
                initmode(s, tmlmode_line);
                s->depth = saved;
                return;
            }
        }
        s->lastendlf = endslf ? 1 : 0;
    }
    interp_body(s, bytes, len);
    // A chunk that began a paragraph and went on with its text ("{p}" and
    // a line of text in one call) counts as that line's chunk, as when the
    // two come in separate calls: a blank line next ends the paragraph.
    if (!inpara && s->depth == 1 && s->mode == tmlmode_para && s->pendlen == 0 && endslf &&
        (s->wordlen > 0 || !s->lineempty || s->paralines > 0))
        s->lastendlf = 1;
    s->depth = saved;
}

int tml_linkopen(tmldf* s, int kind, const char* action) {
    if (s->linkstate == 2) return 1;
    const std::size_t alen = std::strlen(action);
    if (alen > 254) return 1;
    const unsigned char oldkind = s->linkkind;
    char oldaction[256];
    std::memcpy(oldaction, s->linkaction, sizeof oldaction);
    s->linkkind = static_cast<unsigned char>(kind);
    std::memcpy(s->linkaction, action, alen + 1);
    if (!link_create(s)) {
        s->linkkind = oldkind;
        std::memcpy(s->linkaction, oldaction, sizeof oldaction);
        return 1;
    }
    s->linkstate = 2;
    return 0;
}

void tml_linkclose(tmldf* s) {
    if (s->linkstate == 2) {
        link_suspend(s);
    }
    s->linkstate = 1;
    s->linkopen = -1;
}

void initmode(tmldf* s, int mode) {
    if (s->mode != tmlmode_none) {
        // Finish the mode in force: a pending directive gets its line feed
        // (and so shows literally), a partial line is delivered.
        if (s->mode != tmlmode_asis && s->pendlen > 0) {
            const std::int32_t saved = s->depth;
            s->depth = 1;
            interp_body(s, "\n", 1);
            s->depth = saved;
        }
        s->pendlen = 0;
        if (s->mode == tmlmode_para) tml_para_finish(s);
        else if (!s->lineempty) deliver_line(s);
    }
    if (s->linkstate == 2) link_suspend(s);
    s->linkstate = 1;
    s->linkopen = -1;
    s->eolarmed = 1;
    s->tmclmatch = 0;
    if (mode == tmlmode_para) {
        s->wordlen = 0;
        s->linkinword = 0;
        s->wordstat = 1;
        s->blanks = 2;
        s->blankattr = s->attr;
        s->lastendlf = 0;
        s->paralines = 0;
        s->parablank = 1;
        s->savedwidth = s->width;
    } else if (mode == tmlmode_line) {
        s->skiplfpara = (s->mode == tmlmode_para && !s->parablank) ? 1 : 0;
    } else if (mode == tmlmode_oldhelp) {
        s->attr = tmlcol_text;
    }
    s->skiplf = 1;
    s->mode = mode;
    start_line(s, false);
}

// ---- streams ------------------------------------------------------------

void tmlreinitialize(tmldf* s) {
    s->mode = tmlmode_none;
    s->off = 0;
    s->logrefuse = 0;
    s->user = nullptr;
    s->saveduser = nullptr;
    s->udata = nullptr;
    s->width = 79;
    s->tmclmatch = 0;
    s->attr = tmlcol_text;
    s->eolarmed = 1;
    s->skiplf = 1;
    s->charmode = 0;
    s->moreshown = 0;
    s->cmdlinkkind = 21;
    s->kovalinkkind = 23;
    s->pagelen = 0;
    s->morecount = 0;
    s->morekey = 0;
    s->pageon = 1;
    s->depth = 0;
    s->skiplfpara = 0;
    s->lastendlf = 0;
    s->indent1 = s->indent2 = 0;
    s->paralines = 0;
    s->savedwidth = 79;
    s->parablank = 0;
    s->mlogs = wrstakdf{};
    s->tlogs = wrstakdf{};
    s->mlogbuf.len = 0;
    s->tlogbuf.len = 0;
    s->pendlen = 0;
    s->wordlen = 0;
    s->linkinword = 0;
    s->bindon = 0;
    tml_p2col_defaults(s);
    s->wordstat = 1;
    s->blanks = 2;
    s->blankattr = tmlcol_text;
    s->linkstate = 1;
    s->linkopen = -1;
    s->linkkind = 0;
    s->linkaction[0] = '\0';
    s->linktarget[0] = '\0';
    s->token[0] = '\0';
    s->lineempty = 1;
    s->linelen = 0;
    initmode(s, tmlmode_line);
}

tmldf* tmlopen() {
    tmldf* s = new (std::nothrow) tmldf;
    if (!s) return nullptr;
    tmlreinitialize(s);
    if (!templates_made && !making_templates) make_templates();
    return s;
}

void tmlclose(tmldf* s) {
    if (!s) return;
    if (s->user) {
        s->user(s->udata, nullptr, tmlrq_flush);
        s->user(s->udata, nullptr, tmlrq_close);
    }
    log_writeout(s->mlogs, s->mlogbuf);
    log_writeout(s->tlogs, s->tlogbuf);
    delete s;
}

void tmlset_user(tmldf* s, tmlrenderfn fn, void* user) {
    s->user = fn;
    s->saveduser = fn;
    s->udata = user;
}

void tmlset_useroff(tmldf* s) {
    tmlflush(s);
    s->user = nullptr;
}

void tmlset_useron(tmldf* s) {
    tmlflush(s);
    s->user = s->saveduser;
}

int tmluserrtn2(tmldf* s, int code) {
    if (!s || !s->saveduser) return 0;
    return s->saveduser(s->udata, nullptr, code);
}

void tmlset_maxwidth(tmldf* s, int width) {
    if (width < 40) width = 40;
    if (width > 255) width = 255;
    s->width = width;
}

void tmlset_chars(tmldf* s, const tmlcharsdf* c) {
    tmlset_maxwidth(s, c->width);
    s->charmode = static_cast<unsigned char>(c->charmode);
}

void tmlquery_chars(tmldf* s, tmlcharsdf* c) {
    c->width = s->width;
    c->charmode = s->charmode;
}

// ---- sending ------------------------------------------------------------

namespace {

// True when text without braces can skip the "{tmcl}" watch and the
// directive scan: nothing is held back and the stream is in line mode.
inline bool plain_ok(const tmldf* s) {
    return s->tmclmatch == 0 && s->pendlen == 0 && s->mode == tmlmode_line && !s->skiplfpara;
}

// Sends text known to hold no braces.
void send_plain(tmldf* s, const char* p, long n) {
    if (s->mlogs.n > 0) log_add(s->mlogs, s->mlogbuf, p, n);
    if (!plain_ok(s)) {
        tmlsend2(s, p, n);
        return;
    }
    const void* tab = std::memchr(p, '\t', static_cast<std::size_t>(n));
    if (tab) {
        tml_interp(s, p, n);
        return;
    }
    place_piece(s, p, n);
}

}  // namespace

void tmlsend(tmldf* s, const char* bytes, long len) {
    if (!s || len <= 0 || s->off) return;
    if (len == 1 && *bytes == '\n') {
        send_plain(s, bytes, 1);  // a line end alone, as newline() sends it
        return;
    }
    if (s->mlogs.n > 0) log_add(s->mlogs, s->mlogbuf, bytes, len);
    tmlsend2(s, bytes, len);
}

namespace {

// Whether text holds a brace, a tab or a line end, eight bytes at a time.
bool has_special(const char* p, int n) {
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    const auto zero_byte = [](std::uint64_t v) { return ((v - ones) & ~v & highs) != 0; };
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        std::uint64_t x;
        std::memcpy(&x, p + k, 8);
        if (zero_byte(x ^ (ones * '{')) || zero_byte(x ^ (ones * '\t')) || zero_byte(x ^ (ones * '\n'))) return true;
    }
    for (; k < n; ++k)
        if (p[k] == '{' || p[k] == '\t' || p[k] == '\n') return true;
    return false;
}

}  // namespace

void tmlsend_coloured(tmldf* s, const tmlpiece* pieces, int n) {
    if (!s || s->off) return;
    bool direct = plain_ok(s) && s->mlogs.n == 0;
    // Whether each text would be placed as it stands.
    for (int i = 0; direct && i < n; ++i)
        if (pieces[i].code < 0 || has_special(pieces[i].text, pieces[i].len)) direct = false;
    if (!direct) {
        std::string markup;
        for (int i = 0; i < n; ++i) {
            markup += '{';
            markup += pieces[i].directive;
            markup += '}';
            markup.append(pieces[i].text, static_cast<std::size_t>(pieces[i].len));
        }
        markup += '\n';
        tmlsend(s, markup.data(), static_cast<long>(markup.size()));
        return;
    }
    long total = 0;
    for (int i = 0; i < n; ++i) total += pieces[i].len + ((pieces[i].code & tmlpiece_char) ? 1 : 0);
    if (s->linelen + total <= s->width) {
        // The whole line fits: the pieces go straight into the line.
        for (int i = 0; i < n; ++i) {
            if (pieces[i].code & tmlpiece_char) {
                const char b = static_cast<char>(pieces[i].code & 0xff);
                put_bytes(s, &b, 1, static_cast<tmlattr>(s->attr | tmlattr_wide));
            } else {
                s->attr = static_cast<tmlattr>((s->attr & ~tmlattr_colour) | pieces[i].code);
            }
            put_bytes(s, pieces[i].text, pieces[i].len, s->attr);
        }
    } else {
        for (int i = 0; i < n; ++i) {
            if (pieces[i].code & tmlpiece_char) addwidechar(s, pieces[i].code & 0xff);
            else s->attr = static_cast<tmlattr>((s->attr & ~tmlattr_colour) | pieces[i].code);
            if (pieces[i].len > 0) place_piece(s, pieces[i].text, pieces[i].len);
        }
    }
    place_piece(s, "\n", 1);
}

namespace {

// One line of plain text (a line feed, if any, only at its end): braces go
// as the characters they are.
void sendraw_line(tmldf* s, const char* p, const char* e) {
    while (p < e) {
        const std::size_t left = static_cast<std::size_t>(e - p);
        const void* open = std::memchr(p, '{', left);
        const char* q = open ? static_cast<const char*>(open) : e;
        const void* close = std::memchr(p, '}', static_cast<std::size_t>(q - p));
        if (close) q = static_cast<const char*>(close);
        if (q > p) send_plain(s, p, q - p);
        if (q == e) break;
        if (*q == '{') tmlsend(s, "{c -(}", 6);
        else tmlsend(s, "{c )-}", 6);
        p = q + 1;
    }
}

}  // namespace

void tmlsendraw(tmldf* s, const char* bytes, long len) {
    if (!s || len <= 0 || s->off) return;
    if (s->mode == tmlmode_asis || s->mode == tmlmode_oldhelp) {
        tmlsend(s, bytes, len);
        return;
    }
    // Plain text ends a line at every line feed in it, not only at its end.
    const char* e = bytes + len;
    for (const char* p = bytes; p < e;) {
        const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(e - p));
        const char* q = lf ? static_cast<const char*>(lf) + 1 : e;
        sendraw_line(s, p, q);
        p = q;
    }
}

void tmlsend_genascii_begin(unsigned char* carry, tmldf* s) {
    if (!s->off) *carry = 0;
}

namespace {

using sendfn = void (*)(tmldf*, const char*, long);

// Sends text with any line ends line by line, each line with one line feed.
void genascii(sendfn send, unsigned char* carry, tmldf* s, const char* bytes, long len) {
    if (!s || len <= 0 || s->off) return;
    const char* p = bytes;
    const char* e = bytes + len;
    if (*carry) {
        *carry = 0;
        if (*p == '\n' && ++p == e) return;
    }
    while (p < e) {
        const char* q = p;
        while (q < e && *q != '\n' && *q != '\r') ++q;
        if (q == e) {
            send(s, p, e - p);
            return;
        }
        if (*q == '\n') {
            send(s, p, q - p + 1);
            p = q + 1;
            continue;
        }
        // A carriage return: the line gets a line feed instead.
        char line[512];
        if (q - p < static_cast<long>(sizeof line)) {
            std::memcpy(line, p, static_cast<std::size_t>(q - p));
            line[q - p] = '\n';
            send(s, line, q - p + 1);
        } else {
            send(s, p, q - p);
            send(s, "\n", 1);
        }
        p = q + 1;
        if (p == e) *carry = 1;
        else if (*p == '\n') ++p;
    }
}

}  // namespace

void tmlsend_genascii(unsigned char* carry, tmldf* s, const char* bytes, long len) {
    genascii(tmlsend, carry, s, bytes, len);
}

void tmlsend_genascii_raw(unsigned char* carry, tmldf* s, const char* bytes, long len) {
    genascii(tmlsendraw, carry, s, bytes, len);
}

void tmlsendtpl(tmldf* s, unsigned char* tpl, int tolog) {
    if (!s || !tpl) return;
    if (tolog && s->tlogs.n > 0)
        text_to_log(s, tpl_text(tpl), tpl_textlen(tpl), tpl_runs(tpl), tpl_has_wide(tpl_runs(tpl)) != 0);
    if (!s->user) return;
    s->user(s->udata, tpl, tmlrq_line);
    count_line_for_more(s);
}

void tmlflush(tmldf* s) {
    if (!s) return;
    if (s->user) {
        if (!s->lineempty) {
            const bool linked = s->linkstate == 2;
            link_suspend(s);
            package_line(s);
            s->user(s->udata, s->tplbuf, tmlrq_partial);
            if (linked) link_reopen(s);
        }
        s->user(s->udata, nullptr, tmlrq_flush);
    }
    log_writeout(s->mlogs, s->mlogbuf);
    log_writeout(s->tlogs, s->tlogbuf);
}

namespace {

bool nothing_pending(const tmldf* s) {
    return s->pendlen == 0 && s->tmclmatch == 0 && !(s->mode == tmlmode_para && s->wordlen > 0);
}

}  // namespace

void tmlcolorset(tmldf* s, int colour) {
    static const char* const names[] = {nullptr, "{res}", "{txt}", nullptr, "{err}", "{com}"};
    if (!s || colour < 1 || colour > 5 || !names[colour] || s->off) return;
    if (s->mode != tmlmode_line && s->mode != tmlmode_para) return;
    if ((s->attr & tmlattr_colour) == colour && nothing_pending(s)) return;
    tmlsend(s, names[colour], 5);
}

void tmltmclset(tmldf* s) {
    if (!s || s->off) return;
    if (s->mode == tmlmode_line && s->lineempty && nothing_pending(s)) return;
    tmlsend(s, kTmcl, kTmclLen);
}

void tmltmclsetweak(tmldf* s) {
    if (!s || s->off) return;
    if (s->mode == tmlmode_line && nothing_pending(s)) return;
    tmlsend(s, kTmcl, kTmclLen);
}

void tmlpromptset(tmldf* s) {
    if (!s || s->off) return;
    tmltmclsetweak(s);
    if ((s->attr & tmlattr_colour) != tmlcol_input) tmlsend(s, "{com}", 5);
    if (s->attr & tmlattr_font) tmlsend(s, "{sf}", 4);
    if (s->attr & tmlattr_ul) tmlsend(s, "{ul off}", 8);
}

// ---- logs ---------------------------------------------------------------

namespace {

// The header that brings a markup log to the stream's state.
void write_log_header(tmldf* s, int fd) {
    char h[128];
    const tmlattr a = s->linelen > 0 ? s->runs[2] : s->attr;
    const char* colour = "{err}";
    switch (a & tmlattr_colour) {
    case tmlcol_result: colour = "{res}"; break;
    case tmlcol_text: colour = "{txt}"; break;
    case tmlcol_input: colour = "{com}"; break;
    default: break;
    }
    const char* font = (a & tmlattr_font) == tmlattr_italic ? "{it}"
                       : (a & tmlattr_font) == tmlattr_bold ? "{bf}"
                                                            : "{sf}";
    int n = std::snprintf(h, sizeof h, "{tmcl}\n%s%s%s", colour, font, (a & tmlattr_ul) ? "{ul on}" : "{ul off}");
    if (s->mode == tmlmode_asis) n += std::snprintf(h + n, sizeof h - static_cast<std::size_t>(n), "{asis}\n");
    else if (s->mode == tmlmode_oldhelp)
        n += std::snprintf(h + n, sizeof h - static_cast<std::size_t>(n), "{s6hlp}\n");
    else if (s->mode == tmlmode_para)
        n += std::snprintf(h + n, sizeof h - static_cast<std::size_t>(n), "{p %d %d %d}\n", s->indent1,
                           s->indent2, s->savedwidth - s->width);
    ::lseek(fd, 0, SEEK_END);
    talvo_write(fd, h, n);
}

int change_logs(tmldf* s, wrstakdf& st, tmllogbuf& b, int fd, int op, bool header) {
    if (s->logrefuse) return 1;
    int at = -1;
    for (int i = 0; i < st.n; ++i)
        if (st.fd[i] == fd) at = i;
    if (op == 1) {
        log_writeout(st, b);
        if (at >= 0) return 0;
        if (st.n >= 5) return 1;
        st.fd[st.n] = fd;
        st.ok[st.n] = 1;
        ++st.n;
    } else if (op == 2 || op == 3) {
        if (at < 0) return 1;
        if (op == 2) log_writeout(st, b);
        for (int i = at; i + 1 < st.n; ++i) {
            st.fd[i] = st.fd[i + 1];
            st.ok[i] = st.ok[i + 1];
        }
        --st.n;
    } else {
        return 1;
    }
    if (header) write_log_header(s, fd);
    return 0;
}

}  // namespace

int tmlset_log_input(tmldf* s, int fd, int op) { return change_logs(s, s->mlogs, s->mlogbuf, fd, op, true); }

int tmlset_log_output(tmldf* s, int fd, int op) { return change_logs(s, s->tlogs, s->tlogbuf, fd, op, false); }

int tml_query_log_err(tmldf* s) {
    for (const wrstakdf* st : {&s->mlogs, &s->tlogs})
        for (int i = 0; i < st->n; ++i)
            if (!st->ok[i]) return 1;
    return 0;
}

int tml_log_failed(tmldf* s, int fd) {
    for (const wrstakdf* st : {&s->mlogs, &s->tlogs})
        for (int i = 0; i < st->n; ++i)
            if (st->fd[i] == fd && !st->ok[i]) return 1;
    return 0;
}

// ---- paging -------------------------------------------------------------

int tmlmore(tmldf* s) {
    if (!s->user || !s->pageon || !tpltemplates.tpl_more_defined) {
        s->moreshown = 0;
        return 0;
    }
    s->moreshown = 1;
    const int key = s->user(s->udata, tpltemplates.tpl_more, tmlrq_more);
    s->morekey = key;
    if (key == 3 || key == 'q') {
        breakflags.stopflag.store(static_cast<std::uint32_t>(breakflags.stopflag_val.load(std::memory_order_relaxed)),
                       std::memory_order_relaxed);
        breakflags.altstopflag.store(breakflags.altstopflag_val.load(std::memory_order_relaxed), std::memory_order_relaxed);
        s->morecount = 0;
        return 'q';
    }
    if (key == 10 || key == 13 || key == 'l') s->morecount = s->pagelen;
    else s->morecount = 0;
    return key;
}

void tmlset_pagelen(tmldf* s, int lines) { s->pagelen = lines < 0 ? 0 : lines; }

void tmlmore_reset(tmldf* s) {
    if (!s) return;
    s->morecount = 0;
    s->moreshown = 0;
}

void tmlset_paging(tmldf* s, int on) { s->pageon = on ? 1 : 0; }

// ---- measuring ----------------------------------------------------------

int lenoftml(const char* start, const char* end) {
    if (!std::memchr(start, '{', static_cast<std::size_t>(end - start))) return static_cast<int>(end - start);
    return measure(start, end).total;
}

int lenoftmlword(const char* start, const char* end) {
    if (end <= start) return 0;
    if (!std::memchr(start, '{', static_cast<std::size_t>(end - start))) {
        const void* b = std::memchr(start, ' ', static_cast<std::size_t>(end - start));
        return b ? static_cast<int>(static_cast<const char*>(b) - start) : static_cast<int>(end - start);
    }
    const measure_spot m = measure(start, end);
    return m.firstblank >= 0 ? m.firstblank : m.total;
}

}  // namespace talvo
