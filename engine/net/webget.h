// The HTTP/1.0 download client: one GET of one address into one local
// file, directly or through a proxy with Basic authorisation, over a
// non-blocking socket that honours the break key and the time-outs; and
// the turning of its internal result codes into return codes and messages.
// It follows no redirect and speaks no HTTPS.
#pragma once
#include <cstdint>
#include <string>

namespace talvo {

// The state of one download. The file layer fills scheme, host, port, path
// and output before the fetch.
struct webdf {
    std::int32_t output = -1;  // descriptor that receives the body; -1 when none
    std::int32_t port = 80;
    std::int32_t socket = 0;
    std::int32_t position = 0;  // next unread byte of buffer
    std::int32_t fill = 0;      // bytes held in buffer
    std::int32_t last = 0;      // the last character the line reader delivered
    unsigned char ended = 0;    // the connection delivered its end or failed
    char path[2048] = {};
    char host[499] = {};
    unsigned char buffer[1024] = {};
    char scheme[465] = {};
};

// Internal result codes of a fetch (see rcofwc for their return codes).
inline constexpr int kWebOk = 0;
inline constexpr int kWebBreak = 1;
inline constexpr int kWebHostNotFound = 2;
inline constexpr int kWebNoSocket = 3;
inline constexpr int kWebConnectFailed = 4;
inline constexpr int kWebSendFailed = 5;
inline constexpr int kWebShort = 6;          // ended before the headers or the announced length
inline constexpr int kWebReadError = 7;      // worth retrying
inline constexpr int kWebLineTooLong = 8;
inline constexpr int kWebWriteFailed = 9;
inline constexpr int kWebBadStatus = 10;     // also a length header of more than 39 digits
inline constexpr int kWebNotUrl = 11;        // not a URL, or a scheme other than http
inline constexpr int kWebBadPort = 12;       // port not a number from 0 to 99999
inline constexpr int kWebBadPath = 13;       // path not beginning with "/", or control bytes
inline constexpr int kWebNoNonblock = 16;
inline constexpr int kWebProxyConnect = 18;
inline constexpr int kWebProxySend = 19;
inline constexpr int kWebProxyNotFound = 20;
inline constexpr int kWebTimeout = 21;

// The state of the current transfer: the code of its first failure, 0
// when none.
struct webrundf {
    std::int32_t seriousweberror = 0;
};
extern webrundf webrun;

// Forgets the cached host name, so the next request looks it up again.
void clear_cached_hostname();
// Resets a record: no output, port 80, everything else empty. 0.
int initwebdownload(webdf& w);
// One GET of the record's host, port and path into its output descriptor;
// an internal code. noisy: progress may be shown. The socket is closed
// before it returns.
int syswebget(webdf& w, int noisy);
// The return code of an internal code, printing its message unless quiet.
// A negative code is an open failure and comes back negated, silently.
int rcofwc(int code, const char* url, int quiet);
// 0 when the downloaded copy file of url matches the checksum file beside
// url (or url is itself a checksum file); else a return code (printed when
// noisy). A checksum file that cannot be had refuses the download with the
// fetch's code (601 when it does not exist).
int verifycksum(const char* url, const char* file, int noisy);
// The base64 form (RFC 4648, '=' padding) of text, of any length.
std::string uucodeit(const std::string& text);

// Test hooks: when set, syswebget and verifycksum call the doubles instead,
// and host names are resolved through the resolver (0 with the IPv4
// address in network order, nonzero when the host is not found).
struct webhooksdf {
    int (*syswebget_double)(webdf& w, int noisy) = nullptr;
    int (*verifycksum_double)(const char* url, const char* file, int noisy) = nullptr;
    int (*webresolve_hook)(const char* host, std::uint32_t* addr) = nullptr;
};
extern webhooksdf webhooks;

}  // namespace talvo
