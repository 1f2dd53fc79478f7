// The fetch, checksum verification and fetch-result conversion of downloads.
// There is no HTTP client in this build: a fetch fails as "host not found",
// and with no checksum file to be had a download is refused. The return
// codes of fetch results are converted in full.
#include "engine/net/webget.h"

#include <cstdio>
#include <string>

#include "engine/net/proxy.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

std::int32_t seriousweberror = 0;
unsigned char talvo_checksum = 0;
char weberrtxt[500] = {};

int (*syswebget_double)(webdf& w, int noisy) = nullptr;
int (*verifycksum_double)(const char* url, const char* file, int noisy) = nullptr;

int initwebdownload(webdf& w) {
    w = webdf{};
    return 0;
}

int syswebget(webdf& w, int noisy) {
    if (syswebget_double) return syswebget_double(w, noisy);
    return kWebHostNotFound;
}

int verifycksum(const char* url, const char* file, int noisy) {
    if (verifycksum_double) return verifycksum_double(url, file, noisy);
    // The checksum file sits beside the download, its suffix replaced by
    // ".sum"; checksum files themselves are not verified.
    std::string sum = url ? url : "";
    const std::size_t slash = sum.rfind('/');
    const std::size_t dot = sum.rfind('.');
    const bool hasdot = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    if (hasdot && sum.compare(dot, std::string::npos, ".sum") == 0) return 0;
    sum = (hasdot ? sum.substr(0, dot) : sum) + ".sum";
    // Without a checksum to compare with, a download is never used: there is
    // no fetch in this build, so the checksum file cannot be had.
    (void)file;
    if (noisy) {
        outlev_keeper keep;
        c_outlev = 3;
        spout21(("checksum file " + sum + " could not be fetched\n").c_str());
    }
    return kCksumUnverified;
}

namespace {

// The standard message of rc unless quiet; rc.
int standard(int rc, int quiet) {
    if (!quiet) error(rc);
    return rc;
}


void redirected(int code, const char* url) {
    outlev_keeper keep;
    c_outlev = 3;
    spout21("file");
    if (url && *url) {
        spout21(" ");
        spout21(url);
    }
    spout21(" not found\n");
    spout21("server says file ");
    spout21(code == 301 ? "permanently" : "temporarily");
    spout21(" redirected ");
    if (weberrtxt[0]) {
        spout21("to ");
        spout21(weberrtxt);
    } else {
        spout21("but did not give new location");
    }
    spout21("\n");
}

}  // namespace

int rcofwc(int code, const char* url, int quiet) {
    if (code < 0) return -code;
    switch (code) {
    case 0: return 0;
    case 1: return 1;
    case 2: return standard(631, quiet);
    case 3: return standard(678, quiet);
    case 4: return standard(677, quiet);
    case 5: return standard(676, quiet);
    case 6: return standard(612, quiet);
    case 7: return standard(691, quiet);
    case 8:
        if (!quiet) {
            outlev_keeper keep;
            spouterr("line too long from server\n");
        }
        return 691;
    case 9:
        if (!quiet) fierr(699, url);
        return 699;
    case 10: return standard(674, quiet);
    case 11: return standard(671, quiet);
    case 12: return standard(670, quiet);
    case 13: return standard(669, quiet);
    case 16: return standard(665, quiet);
    case 18: return standard(663, quiet);
    case 19: return standard(662, quiet);
    case 20: return standard(660, quiet);
    case 21: return standard(2, quiet);
    case 301:
    case 302:
        if (!quiet) redirected(code, url);
        return 601;
    case 400: return standard(672, quiet);
    case 401: return standard(673, quiet);
    case 404: {
        const int rc = proxy_on ? 661 : 601;
        if (!quiet) fierr(rc, url);
        return rc;
    }
    case 500: return standard(675, quiet);
    default:
        if (!quiet) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "web error %d\n", code);
            outlev_keeper keep;
            spouterr(buf);
        }
        return 679;
    }
}

}  // namespace talvo
