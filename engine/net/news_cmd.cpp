// news (also net news): the news file of the default download site, shown
// line by line in the old help mode; a site without one has no news.
#include <unistd.h>

#include <string>

#include "engine/core/builtin_table.h"
#include "engine/core/levels.h"
#include "engine/data/file_open.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/net/net_register.h"
#include "engine/net/net_site.h"
#include "engine/net/net_subcmds.h"
#include "engine/net/pathjoin.h"
#include "engine/net/proxy.h"
#include "engine/net/stsio.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

constexpr const char* talvonewsfn = "talvonews.tmcl";

int stnews() {
    if (gettok(prsestd)[0] != '\0') return error(198);
    return run_netorado(stnews_u);
}

}  // namespace

int stnews_u() {
    std::string url(dlsite.default_download_site.size() + 20, '\0');
    pathjoin(url.data(), dlsite.default_download_site.c_str(), talvonewsfn);
    url.resize(std::char_traits<char>::length(url.c_str()));
    char tmp[kTmpfnSize];
    mktmpfn(tmp);
    int rc = tv_usercopyfile(url.c_str(), tmp, kOpenWrite | kOpenQuiet);
    if (rc != 0) {
        ::unlink(tmp);
        if (!isasterm()) spoutdiv(2);
        if (rc == 601) {
            spout21("(no news)\n");
            if (!isasterm()) spoutdiv(2);
            return 0;
        }
        if ((rc = tv_usercopyfile(url.c_str(), tmp, kOpenWrite)) != 0) {
            ::unlink(tmp);
            return rc;
        }
    }
    stsiodf s;
    if (stsio_open(&s, tmp, 1) != 0) {
        ::unlink(tmp);
        return 9610;
    }
    spouttml("{s6hlp}");
    char line[200];
    int got;
    while ((got = stsio_get(&s, line, sizeof line)) > 0) {
        if (got != 1) continue;
        spouttml(line);
        newline();
    }
    stsio_close(&s);
    ::unlink(tmp);
    spoutsettmclweak();
    return 0;
}

void register_builtins_news(builtin_binder& b) { b.bind("stnews", stnews); }

}  // namespace talvo
