// The graph editor's state of one graph window (`editstate`), the tail of a
// graph record that only the program with windows reads and writes: the
// editor tool, the selected object and its extent, what the contextual
// toolbar shows, the recorder flags and the grid editor's positions.
#pragma once
#include <cstdint>
#include <vector>

namespace talvo {

struct gedipointdf {
    std::int32_t x = 0, y = 0;
};

struct editstatedf {
    std::int32_t mode = 1;      // editor tool 1..6 (1 the pointer)
    gedipointdf ep1, ep2;       // corners of the selection's extent (display-list units)
    std::int32_t dragable = 0;  // 0..3
    unsigned char iskey = 0, iskey2 = 0;
    char k_objname[34] = {};
    std::int32_t t_objindex = -1;
    char t_objtype[34] = {};
    char e_objtype[34] = {};
    std::int32_t tbt = 0;
    std::int32_t et = 0;
    char t_objname[505] = {};
    char e_objname[505] = {};
    char b_objname[505] = {};
    std::int32_t serset_id = -1, serset_index = -1;
    std::int32_t xvar = -1, yvar = -1, xvar2 = -1, yvar2 = -1;
    double xsca = 0, xscb = 0, ysca = 0, yscb = 0;
    double msz = 0;
    double xoffset = 0, yoffset = 0;
    std::int32_t posdex = -1;
    std::vector<std::int32_t> rows, cols;  // grid editor positions (nrows, ncols: their sizes)
    unsigned char hasselection = 0;
    unsigned char dragged = 0;
    unsigned char btn_down = 0;
    unsigned char recording = 0, recordingPaused = 0;
    unsigned char busy = 0;
    unsigned char pending = 0;
    unsigned char xtransform = 1, ytransform = 1;
};

}  // namespace talvo
