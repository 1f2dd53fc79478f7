// The network side of downloads as the file layer sees it: the download
// record, the fetch, checksum verification of a download, and the turning of
// a fetch result into a return code. This build has no HTTP client yet:
// every fetch fails as "host not found". Tests install doubles through the
// hooks below to drive the file layer's rules.
#pragma once
#include <cstdint>

namespace talvo {

// The state of one download. The file layer fills scheme, host, port, path
// and output before the fetch.
struct webdf {
    std::int32_t output = -1;  // descriptor that receives the body; -1 when none
    std::int32_t port = 80;
    std::int32_t socket = 0;
    std::int32_t position = 0;
    std::int32_t fill = 0;
    std::int32_t last = 0;
    unsigned char ended = 0;
    char path[2048] = {};
    char host[499] = {};
    unsigned char buffer[1024] = {};
    char scheme[465] = {};
};

// Fetch result codes the file layer itself produces or tests for.
inline constexpr int kWebOk = 0;
inline constexpr int kWebHostNotFound = 2;
inline constexpr int kWebReadError = 7;      // worth retrying
inline constexpr int kWebNotUrl = 11;        // not a URL, or a scheme other than http
inline constexpr int kWebBadPort = 12;       // port not a number from 0 to 99999
inline constexpr int kWebBadPath = 13;       // text after the host not beginning with "/"

// The code of the first failure of the current transfer; 0 when none.
extern std::int32_t seriousweberror;
// The checksum setting: verify downloads against their checksum files (off).
extern unsigned char talvo_checksum;
// The redirect location of the last redirect response.
extern char weberrtxt[500];

// Resets a record: no output, port 80, everything else empty. 0.
int initwebdownload(webdf& w);
// One GET of the record's host, port and path into its output descriptor;
// 0 or a fetch result code. noisy: progress and trace may be shown.
int syswebget(webdf& w, int noisy);
// 0 when the downloaded copy file of url matches its checksum file (or url
// is itself a checksum file); else a return code (printed when noisy).
// A download whose checksum file cannot be had is refused with
// kCksumUnverified: nothing downloaded is used unverified.
inline constexpr int kCksumUnverified = 639;
int verifycksum(const char* url, const char* file, int noisy);
// The return code of a fetch result, printing its message unless quiet. A
// negative code is an open failure and comes back negated, silently.
int rcofwc(int code, const char* url, int quiet);

// Test doubles: when set, syswebget and verifycksum call them instead.
extern int (*syswebget_double)(webdf& w, int noisy);
extern int (*verifycksum_double)(const char* url, const char* file, int noisy);

}  // namespace talvo
