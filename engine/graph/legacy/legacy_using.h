// Stored graph files read back by graph7 using and _asis use, and the as-is
// files _asis save writes from the current graph.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/graph/gdl.h"
#include "engine/graph/legacy/legacy_opts.h"
#include "engine/lang/tokenizer.h"

namespace talvo {

// One graph file being read: its bytes, the header's version and byte
// order (2 low byte first), the file's own extent, the cell of the legacy
// page it is drawn into, and whether it is replayed as is.
struct gusefiledf {
    std::vector<unsigned char> data;
    std::size_t pos = 0;
    bool ended = false;  // a read went past the end of the file
    std::string name;
    std::int32_t version = 0, byteorder = 2;
    std::int32_t frows = 0, fcols = 0;
    std::int32_t height = 0, width = 0, top = 0, left = 0;
    bool raw = false;
    int usepens = 0;
    bool load(int fd);
    int rdc();
};

// The next token as a graph file for graph7 using: 0 when it opens with an
// acceptable header (f positioned after it), -1 when the token is not a
// file name (the tokenizer is left before it), else the error code after
// its message.
int getnxtfi(gusefiledf* f);
// Replays the records of f. 0, the break code, or (a damaged file, or one
// that ends before its end record) 610 after "file <name> not Talvo
// format".
int doplot_report(gusefiledf* f);
// graph7 using: the nfiles files named from the tokenizer position files
// on, each in its cell of the grid of nfiles cells shrunk by margin
// percent, under the titles.
int spus(int nfiles, const tokposdf& files, int margin, const titlesdf& titles);
// _asis use: the as-is file name replayed into a new graph.
int asis_use(const char* name);
// _asis save: the stream of the current graph into the file name.
int asis_save(const char* name, bool replace);
// The stream of gi (rewound) and the end opcode written to fd through a
// 512-byte buffer; 699 when a write fell short.
int asis_copy(ginfodf* gi, int fd);
// The command that shows a graph file a user opens: "_asis use" for an
// as-is file (its header's version 33), else "graph7 using" (which also
// reports a file it cannot read).
const char* gph_open_command(const char* path);

}  // namespace talvo
