// The HTTP/1.0 client (see webget.h): name look-up with a small cache, a
// non-blocking connect, the request lines, the status line and headers,
// the body with its progress line, and the conversion of its codes.
#include "engine/net/webget.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/frontend.h"
#include "engine/data/file_open.h"
#include "engine/net/proxy.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

// Performs one blocking HTTP GET for a caller who has filled a webdf, and turns the outcome into a
// return code and a message. syswebget resolves the server or proxy, connects, sends the request
// line by line, and hands over to downloadfile, which reads the status line and headers and then
// copies the body to the output descriptor. Waits on the connected socket run in short slices, so
// the break key and time-outs are noticed. Most failures pass through fail, which keeps the first
// code in webrun; while that is nonzero, syswebget refuses to start. The host cache, line buffer
// and redirect text are unlocked globals, so transfers must not overlap.
webrundf webrun;
webhooksdf webhooks;

namespace {

// The redirect location of the last redirect response (lower case).
char weberrtxt[500] = {};

// The host name last resolved, its address and how often it was reused.
struct hostcache {
    char name[499] = {};
    std::uint32_t addr = 0;
    int reused = 0;
} cached_hostname;

// The longest sleep in a single poll, and so roughly the longest delay before a break or time-out
// is noticed.
constexpr int kPollSliceMs = 100;
constexpr std::size_t kLineSize = 2048;
// Shared by all header reads: each readline call overwrites the line before, so whatever is needed
// from it must be copied out first.
char webinbuf[kLineSize];

using clock = std::chrono::steady_clock;

// Whole seconds, rounded down: 20.9 seconds count as 20, so a limit of 21 never fires early. The
// steady clock keeps the time-outs unaffected by changes to the system time.
long seconds_since(clock::time_point t0) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(clock::now() - t0).count());
}

void trace(const char* text) {
    if (!outdiag.talvo_debug) return;
    spouterrat(text, "\n");
}

// Formats only when debugging is on; a text over 255 characters is cut.
template <typename... A>
void tracef(const char* fmt, A... args) {
    if (!outdiag.talvo_debug) return;
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, args...);
    trace(buf);
}

// Records the first nonzero code and returns its argument, so callers can write "return
// fail(...)". A later failure does not replace the recorded one, but is still returned to its own
// caller.
int fail(int code) {
    if (code != 0 && webrun.seriousweberror == 0) webrun.seriousweberror = code;
    return code;
}

int resolve(const char* host, std::uint32_t* addr) {
    if (webhooks.webresolve_hook) return webhooks.webresolve_hook(host, addr);
    addrinfo hints{};
    // Restricts the answer to IPv4. The cast to sockaddr_in below, the 32-bit address and the
    // AF_INET socket in syswebget all rely on it.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    const int rc = ::getaddrinfo(host, nullptr, &hints, &res);
    if (rc != 0 || res == nullptr) {
        tracef("gethostbyname: error %d", rc);
        return 1;
    }
    *addr = reinterpret_cast<const sockaddr_in*>(res->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(res);
    return 0;
}

// The address of host through the cache: a name is resolved again after
// its address has served 21 requests.
int lookup(const char* host, std::uint32_t* addr) {
    // The counter is 0 after a look-up and must be at most 20 here, so requests 2 to 22 for a host
    // come from the cache and the 23rd resolves it again. The empty-name test keeps a cleared
    // cache from matching an empty host.
    if (std::strcmp(host, cached_hostname.name) == 0 && cached_hostname.reused <= 20 &&
        cached_hostname.name[0] != '\0') {
        ++cached_hostname.reused;
        *addr = cached_hostname.addr;
        return 0;
    }
    if (resolve(host, addr) != 0) {
        // A failed look-up also drops the previous host's entry, so the next request starts with a
        // fresh resolve.
        cached_hostname = hostcache{};
        return 1;
    }
    // A name over 498 characters is stored cut and so never compares equal to the full one; it is
    // resolved on every request instead of matching wrongly.
    std::snprintf(cached_hostname.name, sizeof cached_hostname.name, "%s", host);
    cached_hostname.addr = *addr;
    cached_hostname.reused = 0;
    return 0;
}

// Sends the whole text: 0, 1 break, 21 time-out, 19 or 5 failed.
int sendtoserver(int sock, const std::string& text) {
    // An earlier failure of this transfer is handed back without touching the socket.
    if (webrun.seriousweberror) return webrun.seriousweberror;
    const clock::time_point t0 = clock::now();
    for (;;) {
        const ssize_t n = ::send(sock, text.data(), text.size(), MSG_NOSIGNAL);
        if (n >= 0) {
            if (static_cast<std::size_t>(n) == text.size()) return 0;
            tracef("send failed with %d", static_cast<int>(n));
            return fail(netset.usehttpproxy ? kWebProxySend : kWebSendFailed);
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            tracef("send: SOCKET_ERROR: %d", errno);
            return fail(netset.usehttpproxy ? kWebProxySend : kWebSendFailed);
        }
        // Reached only when the socket buffer is full. Break and time-out are checked before each
        // wait, and the clock runs from the start of this one text, not of the whole request.
        if (breakpending()) return fail(kWebBreak);
        if (seconds_since(t0) >= netset.readtimeout) return fail(kWebTimeout);
        pollfd p{sock, POLLOUT, 0};
        ::poll(&p, 1, kPollSliceMs);
    }
}

// One read: bytes, 0 at the end of the data, -1 error, -2 break, -3 time-out.
long NBRead(int sock, unsigned char* buf, std::size_t size) {
    // The clock restarts with each call, so readtimeout limits the silence between two arrivals,
    // not the length of the download. Failures come back as negative numbers and are not recorded
    // here; the callers translate them and call fail.
    const clock::time_point t0 = clock::now();
    for (;;) {
        const ssize_t n = ::recv(sock, buf, size, 0);
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            tracef("read: SOCKET_ERROR: %d", errno);
            return -1;
        }
        if (breakpending()) return -2;
        if (seconds_since(t0) >= netset.readtimeout) return -3;
        pollfd p{sock, POLLIN, 0};
        ::poll(&p, 1, kPollSliceMs);
    }
}

// The next byte; 1000 end of data, 1001 read error, 1002 break, 1003 time-out.
int getactualchar(webdf& w) {
    // Bytes are 0 to 255, so the results from 1000 up cannot be mistaken for data. The unread
    // bytes are those from position up to fill.
    if (w.position < w.fill) return w.buffer[w.position++];
    if (w.ended) return 1000;
    const long n = NBRead(w.socket, w.buffer, sizeof w.buffer);
    if (n <= 0) {
        // Any end or failure is final: later calls return 1000 without reading again, so the
        // specific cause is reported just once.
        w.ended = 1;
        return n == 0 ? 1000 : n == -1 ? 1001 : n == -2 ? 1002 : 1003;
    }
    w.fill = static_cast<std::int32_t>(n);
    w.position = 0;
    return w.buffer[w.position++];
}

// Turns the markers of getactualchar into result codes. An end of data while a line is still being
// read means a short reply; whatever is not 1000, 1001 or 1002 counts as a time-out.
int endcode(int c) { return c == 1000 ? kWebShort : c == 1001 ? kWebReadError : c == 1002 ? kWebBreak : kWebTimeout; }

// One line with its end stored as a single LF: 0, or 8, 6, 7, 1, 21.
int readline(webdf& w, char* buf, std::size_t size) {
    std::size_t n = 0;
    for (;;) {
        const int c = getactualchar(w);
        if (c >= 1000) return fail(endcode(c));
        if (c == '\r' || c == '\n') {
            if (c == '\r') {
                // CR LF, a lone CR and a lone LF each end a line, so the byte after a CR must be
                // looked at. If the data ends right after the CR, the line is still complete; a
                // read error, break or time-out there fails.
                const int d = getactualchar(w);
                if (d == '\n') {
                } else if (d < 1000) {
                    // Stepping back is valid even when that byte came from a refill, because a
                    // byte just delivered leaves position at 1 or more.
                    --w.position;  // a CR alone ends the line; the byte stays
                } else if (d != 1000) {
                    return fail(endcode(d));
                }
            }
            // Leaves room for the LF and the closing zero. With the 2048-byte buffer the longest
            // accepted line has 2045 characters before its end.
            if (n + 1 > size - 2) return fail(kWebLineTooLong);
            buf[n++] = '\n';
            buf[n] = '\0';
            w.last = '\n';
            return 0;
        }
        if (n + 1 > size - 2) return fail(kWebLineTooLong);
        buf[n++] = static_cast<char>(c);
        w.last = c;
    }
}

// The status code of a status line of the form "<text> <digits> ...": -1
// when the line has no such form (success), -2 when its digits are missing.
int statuscode(const char* line) {
    // Looks only at what follows the first blank: "HTTP/1.0 404 Not Found" gives 404. The digits
    // must be followed by another blank, so "HTTP/1.0 200" with nothing after it gives -1, which
    // downloadfile treats as success.
    const char* p = std::strchr(line, ' ');
    if (p == nullptr) return -1;
    ++p;
    int digits = 0, code = 0;
    while (digits < 5 && std::isdigit(static_cast<unsigned char>(p[digits]))) code = code * 10 + (p[digits++] - '0');
    // The loop stops at five digits, so a long run of digits cannot overflow code; more than four
    // is rejected as no status.
    if (digits > 4 || p[digits] != ' ') return -1;
    return digits == 0 ? -2 : code;
}

void progress_step(long long received, long long length, int* step) {
    // Divides the download into 40 steps of 2.5 percent. With 500 of 1000 bytes, 500 * 1000 / 1000
    // / 25 gives step 20, and 20 / 4 - 1 picks the mark "50". The length must be above 0, which
    // the counting flag of downloadfile ensures.
    const int s = static_cast<int>(received * 1000 / length / 25);
    static const char* const marks[] = {"10", "20", "30", "40", "50", "60", "70", "80", "90", "100"};
    const int was = *step;
    // One large block can cross several steps; the loop prints every dot and mark passed, while
    // the front end is told only the last step.
    while (*step < s && *step < 40) {
        ++*step;
        entertaincont(*step % 4 == 0 ? marks[*step / 4 - 1] : ".");
    }
    if (*step != was && frontend().download_progress) frontend().download_progress(*step);
}

// The front end's progress bar of a download of announced length.
void show_progress(int step) {
    if (frontend().download_progress) frontend().download_progress(step);
}

// Reads the reply from the status line to the last body byte. 404 and the redirects are returned
// without fail, so they leave webrun clear and do not block the next request, unlike the other
// error statuses.
int downloadfile(webdf& w) {
    wrinit();
    entertain("receiving...");
    if (const int rc = readline(w, webinbuf, sizeof webinbuf); rc != 0) return rc;
    const int status = statuscode(webinbuf);
    bool redirect = false;
    if (status == -2) return fail(kWebBadStatus);
    if (status >= 500 && status <= 599) return fail(500);
    if (status == 401) return fail(401);
    if (status == 404) return 404;
    if (status >= 400 && status <= 499) return fail(400);
    if (status == 301 || status == 302) redirect = true;

    long long length = 0;
    bool announced = false;
    // Cleared for every reply, so a redirect without a location cannot show the address of an
    // earlier one.
    weberrtxt[0] = '\0';
    for (;;) {
        if (breakpending()) return fail(kWebBreak);
        if (const int rc = readline(w, webinbuf, sizeof webinbuf); rc != 0) return rc;
        if (webinbuf[0] == '\r' || webinbuf[0] == '\n') break;
        // Header names may come in any case, so the whole line is lowered before comparing; the
        // value is lowered with it.
        for (char* c = webinbuf; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        if (redirect) {
            if (std::strncmp(webinbuf, "location: ", 10) == 0) {
                std::string loc = webinbuf + 10;
                while (!loc.empty() && (loc.back() == '\n' || loc.back() == '\r')) loc.pop_back();
                std::snprintf(weberrtxt, sizeof weberrtxt, "%s", loc.c_str());
                return status;
            }
            continue;
        }
        if (std::strncmp(webinbuf, "content-length: ", 16) == 0) {
            const char* d = webinbuf + 16;
            std::size_t nd = 0;
            while (std::isdigit(static_cast<unsigned char>(d[nd]))) ++nd;
            // A length of more than 39 digits is no length any server sends.
            if (nd > 39) return fail(kWebBadStatus);
            // Up to 18 digits always fit in a long long, so stoll cannot throw. With no digits, or
            // with 19 to 39, this line announces nothing, and the body is then normally read until
            // the connection ends.
            if (nd > 0 && nd <= 18) {
                length = std::stoll(std::string(d, nd));
                announced = true;
            } else {
                length = 0;
            }
        }
    }
    // A redirect whose headers ended without a location; the empty weberrtxt makes redirected say
    // so.
    if (redirect) return status;

    long long received = 0;
    int step = 0;
    // Blocks are gathered into large writes; the bytes written are the same.
    std::string pending;
    pending.reserve(1 << 16);
    // Writes once 65536 - 2048 = 63488 bytes have gathered. One more block of at most 2048 then
    // still fits the reserved space. With flush set, the remainder goes out whatever its size; an
    // empty one counts as success.
    auto put = [&](const unsigned char* bytes, long n, bool flush) {
        if (n > 0) pending.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n));
        if (!flush && pending.size() < (1u << 16) - 2048) return true;
        const bool ok = pending.empty() || wr(w.output, pending.data(), static_cast<long>(pending.size())) == 0;
        pending.clear();
        return ok;
    };
    const bool counting = announced && length > 0;
    if (counting) {
        entertainbegin("Percent complete: 0");
        show_progress(0);
    }
    // Every return after entertainbegin has to close the progress line and bar, which this does
    // when one was opened.
    auto endprogress = [&] {
        if (counting) {
            entertainend();
            show_progress(-1);
        }
    };
    // An announced length of 0 means no body at all, so nothing is read; without an announcement
    // the length is unknown and reading goes on to the end.
    if (!(announced && length == 0)) {
        // What the header reads left in the receive buffer comes first.
        long long n = w.fill - w.position;
        // Bytes beyond the announced length are never written, neither here nor in the loop below.
        if (counting && received + n > length) n = length - received;
        if (n > 0) {
            if (!put(w.buffer + w.position, static_cast<long>(n), false)) {
                endprogress();
                return fail(kWebWriteFailed);
            }
            w.position += static_cast<std::int32_t>(n);
            received += n;
            if (counting) progress_step(received, length, &step);
        }
        unsigned char block[2048];
        // Stops at the announced length without waiting for the server to close, which matters
        // because the request asks for Keep-Alive. The ended test covers a connection that already
        // finished during the header reads.
        while (!(counting && received >= length) && !w.ended) {
            long want = sizeof block;
            if (counting && length - received < want) want = static_cast<long>(length - received);
            const long got = NBRead(w.socket, block, static_cast<std::size_t>(want));
            // An end of data is normal when no length was announced; otherwise the comparison of
            // received with length after the loop turns it into kWebShort.
            if (got == 0) break;
            if (got < 0) {
                // What arrived before the failure is still written; the read failure is the code
                // reported, whatever this write gives.
                put(block, 0, true);
                endprogress();
                return fail(got == -1 ? kWebReadError : got == -2 ? kWebBreak : kWebTimeout);
            }
            if (breakpending()) {
                endprogress();
                return fail(kWebBreak);
            }
            if (!put(block, got, false)) {
                endprogress();
                return fail(kWebWriteFailed);
            }
            received += got;
            if (counting) progress_step(received, length, &step);
        }
    }
    // The last bytes may still be pending, so a write failure can first show up here, before
    // success is announced.
    if (!put(nullptr, 0, true)) {
        endprogress();
        return fail(kWebWriteFailed);
    }
    if (counting) {
        entertaincont("...done");
        entertainend();
        show_progress(-1);
        if (received < length) return fail(kWebShort);
    } else {
        entertain("done");
    }
    return 0;
}

// Connects sock to addr:port, waiting in slices for the break key and the
// connect time-out: 0, 1, 21, or 18/4.
int connect_wait(int sock, std::uint32_t addr, int port) {
    // Returned rather than recorded: syswebget passes the result to fail.
    const int failcode = netset.usehttpproxy ? kWebProxyConnect : kWebConnectFailed;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<std::uint16_t>(port));
    sa.sin_addr.s_addr = addr;
    int rc = ::connect(sock, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    tracef("connect(%d,...,%d) = %d", sock, static_cast<int>(sizeof sa), rc);
    if (rc == 0) return 0;
    // EINPROGRESS is the usual answer of a non-blocking connect. After EINTR the connection also
    // goes on in the background, so both lead to the wait below.
    if (errno != EINPROGRESS && errno != EINTR) {
        tracef("connect: SOCKET_ERROR: %d", errno);
        return failcode;
    }
    const clock::time_point t0 = clock::now();
    for (;;) {
        if (breakpending()) return kWebBreak;
        if (seconds_since(t0) >= netset.hosttimeout) return kWebTimeout;
        pollfd p{sock, POLLOUT, 0};
        rc = ::poll(&p, 1, kPollSliceMs);
        if (rc < 0 && errno == EINTR) continue;
        if (rc < 0) {
            tracef("select: SOCKET_ERROR: %d", errno);
            return failcode;
        }
        if (rc == 0) continue;
        tracef("select(%d,...) = %d", sock + 1, rc);
        // A socket becomes writable when the connect fails too; SO_ERROR tells the two apart. With
        // the setting off, writable counts as connected and a refusal shows only in the later
        // sends or reads.
        if (netset.gsoison) {
            int err = 0;
            socklen_t len = sizeof err;
            const int g = ::getsockopt(sock, SOL_SOCKET, SO_ERROR, &err, &len);
            tracef("getsockopt(%d,%d,%d,...) = %d", sock, SOL_SOCKET, SO_ERROR, g);
            if (g != 0 || err != 0) return failcode;
        }
        return 0;
    }
}

}  // namespace

// The empty name left behind never matches in lookup.
void clear_cached_hostname() { cached_hostname = hostcache{}; }

std::string uucodeit(const std::string& text) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((text.size() + 2) / 3 * 4);
    // Each 3 bytes form a 24-bit number cut into four 6-bit indexes; missing bytes count as 0 and
    // their places become '='. "Man" gives "TWFu", "Ma" gives "TWE=" and "M" gives "TQ==".
    for (std::size_t i = 0; i < text.size(); i += 3) {
        const std::uint32_t a = static_cast<unsigned char>(text[i]);
        const std::uint32_t b = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        const std::uint32_t c = i + 2 < text.size() ? static_cast<unsigned char>(text[i + 2]) : 0;
        const std::uint32_t v = (a << 16) | (b << 8) | c;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += i + 1 < text.size() ? alphabet[(v >> 6) & 63] : '=';
        out += i + 2 < text.size() ? alphabet[v & 63] : '=';
    }
    return out;
}

// Only overwrites the record: a descriptor still held in output or socket is forgotten, not
// closed.
int initwebdownload(webdf& w) {
    w = webdf{};
    return 0;
}

int syswebget(webdf& w, int noisy) {
    if (webhooks.syswebget_double) return webhooks.syswebget_double(w, noisy);
    // Stands before status_back, so a refused start leaves the status line alone.
    if (webrun.seriousweberror) return webrun.seriousweberror;
    // However the request ends (a host not found, a refused connection),
    // the status line gives back the working folder.
    struct status_back {
        ~status_back() { entertain(nullptr); }
    } status_at_end;
    entertain("looking up host...");
    const bool viaproxy = netset.usehttpproxy;
    // With a proxy, both the look-up and the connection go to the proxy; the real host then
    // appears only in the request text.
    const std::string host = viaproxy ? netset.httpproxyhost : std::string(w.host);
    const int port = viaproxy ? netset.httpproxyport : w.port;
    if (viaproxy && host.empty()) return fail(kWebProxyNotFound);
    std::uint32_t addr = 0;
    if (lookup(host.c_str(), &addr) != 0) return fail(viaproxy ? kWebProxyNotFound : kWebHostNotFound);

    entertain("opening connection (local)...");
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    tracef("socket(%d,%d,%d) = %d", AF_INET, SOCK_STREAM, 0, sock);
    if (sock < 0) return fail(kWebNoSocket);
    w.socket = sock;
    // Declared after w.socket is set, so every return from here on closes the socket. Being the
    // later of the two guards, it runs first: the socket is closed before the status line is
    // reset.
    struct closer {
        webdf& w;
        ~closer() {
            ::close(w.socket);
            w.socket = 0;
        }
    } close_at_end{w};
    // The send and read loops need a non-blocking socket: on a blocking one the calls would sleep
    // inside the system, and breaks and time-outs would go unchecked.
    const int flags = ::fcntl(sock, F_GETFL, 0);
    if (flags < 0) trace("could not get socket control flags");
    if (flags < 0 || ::fcntl(sock, F_SETFL, flags | O_NONBLOCK) < 0) {
        trace("could not set socket nonblocking");
        return fail(kWebNoNonblock);
    }

    entertain("contacting host...");
    if (const int rc = connect_wait(sock, addr, port); rc != 0) return fail(rc);

    entertain("requesting link...");
    char line[2600];
    // A proxy needs the full address to know where to forward; a server reached directly gets only
    // the path.
    if (viaproxy) std::snprintf(line, sizeof line, "GET http://%s:%d%s HTTP/1.0\r\n", w.host, w.port, w.path);
    else std::snprintf(line, sizeof line, "GET %s HTTP/1.0\r\n", w.path);
    trace("send 1:");
    int rc = sendtoserver(sock, line);
    // From here each line is sent only if those before it succeeded, and rc carries the first
    // failure down to the check before downloadfile.
    if (rc == 0 && viaproxy && netset.usehttpproxyauth) {
        trace("send proxyauth:");
        rc = sendtoserver(sock, "Proxy-Authorization: Basic " + uucodeit(netset.httpproxyuser + ":" + netset.httpproxypw) + "\r\n");
    }
    if (rc == 0) {
        trace("send 2:");
        rc = sendtoserver(sock, viaproxy ? "Proxy-Connection: Keep-Alive\r\n" : "Connection: Keep-Alive\r\n");
    }
    if (rc == 0) {
        trace("send 3:");
        std::snprintf(line, sizeof line, "User-Agent: %s %d.%d (%s%s.%d.%d.%s) on %s\r\n", "Talvo/PX", 10, 1, "6",
                      "22", 10, 1, "559", "OS X X86-64");
        rc = sendtoserver(sock, line);
    }
    if (rc == 0) {
        trace("send 4:");
        std::snprintf(line, sizeof line, "Host: %s:%d\r\n", w.host, w.port);
        rc = sendtoserver(sock, line);
    }
    if (rc == 0) {
        trace("send 5:");
        rc = sendtoserver(sock, "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n");
    }
    if (rc == 0) {
        trace("send 6:");
        // The empty line ends the headers; until it arrives the server keeps waiting for more.
        rc = sendtoserver(sock, "\r\n");
    }
    if (rc != 0) return rc;
    trace("sends complete:");
    rc = downloadfile(w);
    tracef("readline returned %d", rc);
    entertainend();
    return rc;
}

namespace {

// The standard message of rc unless quiet; rc.
int standard(int rc, int quiet) {
    // Quiet suppresses only the message; the code is returned either way.
    if (!quiet) error(rc);
    return rc;
}

// Takes the new address from weberrtxt, so it has to run before another download clears that text.
void redirected(int code, const char* url) {
    outlev_keeper keep;
    outlevs.c_outlev = 3;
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
        // The location is the server's text: shown as plain text, never as
        // markup.
        spout21("to ");
        spout21(weberrtxt);
    } else {
        spout21("but did not give new location");
    }
    spout21("\n");
}

}  // namespace

// The return code does not depend on quiet. Several internal codes share one result: a line too
// long gives 691 like a read error, and redirects give 601 like a file not found.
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
            spouterrat("line too long from server\n");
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
        // Through a proxy, a 404 gets a code of its own, 661 instead of 601.
        const int rc = netset.usehttpproxy ? 661 : 601;
        if (!quiet) fierr(rc, url);
        return rc;
    }
    case 500: return standard(675, quiet);
    // Catches codes without a case, such as 14, 15 and 17, so every input yields some return code.
    default:
        if (!quiet) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "web error %d\n", code);
            spouterrat(buf);
        }
        return 679;
    }
}

}  // namespace talvo
