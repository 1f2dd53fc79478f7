// Translation of graphs to PostScript and EPS: finds the instance or reads
// the graph file, binds the PostScript renderer, replays the display list,
// and reports the file written; a failed replay or a failed write removes
// the output. Registers nothing.
#include "engine/graph/gps_translate.h"

#include <unistd.h>

#include <memory>

#include "engine/data/file_open.h"
#include "engine/graph/greplay.h"
#include "engine/output/errmsg.h"
#include "engine/output/translation.h"

namespace talvo {

std::string get_gname(const char* typed) {
    std::string s = typed;
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    s = s.substr(b, s.find_last_not_of(' ') - b + 1);
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return s;
}

namespace {

// Steps common to both inputs: output, binding, replay, report.
int replay_to(ginfodf* gi, giodf* g, const char* outpath, unsigned flags, gpsdf& ps, const printsel& sel) {
    const bool printing = outpath == nullptr || outpath[0] == '\0';
    std::string path;
    const int fd = open_output(outpath, flags, path);
    if (fd < 0) return -fd;
    ps.fd = fd;
    ps.gi = gi;
    ps.out.clear();
    ps.failed = 0;
    const gdlrenderer oldr = gi->renderer;
    void* const oldd = gi->renderdata;
    const unsigned char olddraw = gi->reg.maybedraw;
    gi->reg.maybedraw = 1;
    gdl_set_renderer(gps_renderer, &ps, gi);
    const int status = gi_replay(gi, g);
    gdl_set_renderer(oldr, oldd, gi);
    gi->reg.maybedraw = olddraw;
    const int failed = gps_flush(&ps);
    ps.gi = nullptr;
    if (const int rc = graphreaderr(status, nullptr); rc != 0) {
        tv_close(fd);
        remove_output(path);
        return rc;
    }
    return close_output(fd, path, printing, failed != 0, sel, ps.eps ? "EPS" : "PostScript");
}

}  // namespace

int tr_Graph2ps_inst(const char* gname, const char* outpath, unsigned flags, gpsdf& state, const printsel& sel) {
    ginfodf* gi = gname != nullptr && gname[0] != '\0' ? gifromname(gname) : topgi();
    if (gi == nullptr) return errtext("could not find Graph window\n", 693);
    if (!gi->drawn) return errtext("no Graph window open\n", 601);
    if (rewind_gio(&gi->gio) != 0) return errtext("could not read from Graph window\n", 692);
    return replay_to(gi, &gi->gio, outpath, flags, state, sel);
}

int tr_gph2ps_file(int infd, const char* outpath, unsigned flags, gpsdf& state, const printsel& sel) {
    ginfodf* gi = topgi_or_base();  // with no graph window open, the base record
    auto g = std::make_unique<giodf>();
    g->fd = ::dup(infd);
    g->readonly = 1;  // a file not written through the stream
    if (g->fd < 0 || open_gio(g.get(), nullptr) != 0) {
        if (g->fd >= 0) ::close(g->fd);
        return errtext("could not initialize input file\n", 603);
    }
    // The file is replayed on the instance's registers and operands: a graph
    // being drawn there keeps its own.
    const regdf reg = gi->reg;
    const goptdf opt = gi->opt;
    const int rc = replay_to(gi, g.get(), outpath, flags, state, sel);
    gi->reg = reg;
    gi->opt = opt;
    close_gio(g.get());
    return rc;
}

}  // namespace talvo
