// The packaged line (tpldf): the byte record a markup stream hands to its
// renderer, and the functions renderers use to read it. The record is a byte
// array with a fixed little-endian layout (never a struct):
//
//   offset 0  u16  total length of the record, final NUL included
//   offset 2  u16  offset of the tag list
//   offset 4  u16  offset of the run list
//   offset 6  u16  offset of the text
//   offset 8  u8   continuation flag (second or later line of a paragraph)
//   offset 9  u8   text length + 1, at most 255 (a full 255-byte line stores
//                  255: take lengths from the run list, tpl_textlen)
//   offset 10      link list: count byte, links, two zero bytes
//                  (a link: start col, end col (exclusive), kind, length of
//                  the action text with its NUL, the action text, NUL)
//   tags           NUL-terminated names ended by an empty name
//   runs           runs-1, 0 (start of the first run), then per run its
//                  tmlattr byte and its end column
//   text           the text (no line feed), then a NUL
#pragma once
#include <cstddef>
#include <cstdint>

namespace talvo {

// The attribute byte of a run (tmlattr).
using tmlattr = unsigned char;
constexpr tmlattr tmlattr_colour = 0x07;   // 1 result 2 text 4 error 5 input 6 link 7 highlight
constexpr tmlattr tmlattr_font = 0x18;     // 0 standard, 8 italic, 16 bold
constexpr tmlattr tmlattr_italic = 0x08;
constexpr tmlattr tmlattr_bold = 0x10;
constexpr tmlattr tmlattr_ul = 0x20;       // underline
constexpr tmlattr tmlattr_wide = 0x80;     // the bytes are line-drawing codes
constexpr int tmlcol_result = 1, tmlcol_text = 2, tmlcol_error = 4, tmlcol_input = 5,
              tmlcol_link = 6, tmlcol_hilite = 7;

// Line-drawing codes of a wide run (besides '-', '|' and '+').
constexpr unsigned char tml_tt = 1, tml_bt = 2, tml_lt = 3, tml_rt = 4, tml_brc = 5,
                        tml_blc = 6, tml_trc = 7, tml_tlc = 8;

// Limits of one line.
constexpr int tpl_maxlinks = 765;  // link area, count and terminator included
constexpr int tpl_maxtags = 99;    // tag area
constexpr int tpl_maxruns = 255;
constexpr int tpl_maxtext = 255;
constexpr int tpl_maxlen = 1642;   // longest packaged line

// Offsets of the header fields.
constexpr int tpl_off_total = 0, tpl_off_tags = 2, tpl_off_runs = 4, tpl_off_text = 6,
              tpl_off_cont = 8, tpl_off_tlen = 9, tpl_off_links = 10;

inline unsigned tpl_get16(const unsigned char* p) {
    return static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8);
}
inline void tpl_put16(unsigned char* p, unsigned v) {
    p[0] = static_cast<unsigned char>(v & 0xff);
    p[1] = static_cast<unsigned char>((v >> 8) & 0xff);
}

// Accessors of a packaged line.
inline int tpl_total(const unsigned char* tpl) { return static_cast<int>(tpl_get16(tpl + tpl_off_total)); }
inline int tpl_contflag(const unsigned char* tpl) { return tpl[tpl_off_cont]; }
inline unsigned char* tpl_links(unsigned char* tpl) { return tpl + tpl_off_links; }
inline const unsigned char* tpl_links(const unsigned char* tpl) { return tpl + tpl_off_links; }
inline unsigned char* tpl_tags(unsigned char* tpl) { return tpl + tpl_get16(tpl + tpl_off_tags); }
inline const unsigned char* tpl_tags(const unsigned char* tpl) { return tpl + tpl_get16(tpl + tpl_off_tags); }
inline unsigned char* tpl_runs(unsigned char* tpl) { return tpl + tpl_get16(tpl + tpl_off_runs); }
inline const unsigned char* tpl_runs(const unsigned char* tpl) { return tpl + tpl_get16(tpl + tpl_off_runs); }
inline unsigned char* tpl_text(unsigned char* tpl) { return tpl + tpl_get16(tpl + tpl_off_text); }
inline const unsigned char* tpl_text(const unsigned char* tpl) { return tpl + tpl_get16(tpl + tpl_off_text); }

// Run list: number of runs, and the text length (end column of the last run).
inline int tpl_nruns(const unsigned char* runs) { return runs[0] + 1; }
inline int tpl_runs_textlen(const unsigned char* runs) { return runs[2 * (runs[0] + 1) + 1]; }
// The text length of a packaged line, taken from its run list.
inline int tpl_textlen(const unsigned char* tpl) { return tpl_runs_textlen(tpl_runs(tpl)); }

// 1 when any run has the line-drawing bit.
int tpl_has_wide(const unsigned char* runs);
// Turns the line-drawing codes of wide runs into '-', '|' and '+' in place.
void tpl_make_ascii(const unsigned char* runs, unsigned char* text);
// The run that starts at (or else contains) col, skipping empty runs: its
// attribute in *attr and its end column; 0 (attribute 0) past the last run.
// Draw a line with: for (c = 0; (e = tpl_renpiece(runs, c, &a)) != 0; c = e) ...
int tpl_renpiece(const unsigned char* runs, int col, int* attr);
// The first link covering col (start <= col < end) and its index, or null
// and -1.
const unsigned char* tpl_clickable(const unsigned char* links, int col, int* index);
// Kind and action text of a link found by tpl_clickable (0 and null for none).
const char* tpl_clickable_contents(const unsigned char* link, int* kind);
// 1 when name is one of the tags of the list.
int tpl_tagmatch(const unsigned char* tags, const char* name);
int find_tag(const unsigned char* tags, const char* name);

// Packaged-line templates rendered by the first tmlopen: the --more-- prompt
// line and the empty line.
struct tpltemplatesdf {
    unsigned char tpl_more[80] = {};
    unsigned char tpl_more_defined = 0;
    unsigned char tpl_empty[32] = {};
    int tpl_empty_len = 0;
};
extern tpltemplatesdf tpltemplates;

}  // namespace talvo
