// The settings of the HTTP client and the download site: the proxy (host, port, user, password,
// whether to use it and whether to send the authorisation), the connect
// and read time-outs, and the pending-error check after connecting.
#pragma once
#include <cstdint>
#include <string>

namespace talvo {

extern bool usehttpproxy;            // set httpproxy (off)
extern bool usehttpproxyauth;        // set httpproxyauth (off)
extern std::string httpproxyhost;    // set httpproxyhost (empty)
extern std::int32_t httpproxyport;   // set httpproxyport (80)
extern std::string httpproxyuser;    // set httpproxyuser (empty)
extern std::string httpproxypw;      // set httpproxypw (empty; kept in memory only)
extern std::int32_t hosttimeout;     // set timeout1: connect time-out, seconds (120)
extern std::int32_t readtimeout;     // set timeout2: one send or read, seconds (300)
extern unsigned char gsoison;        // set getsockopt: ask for the pending error (on)
// The default download site that the pseudo-directory TALVO stands for
// (scheme and host, no trailing '/').
extern std::string default_download_site;
// The official update location: the only update directory a web update
// site may name.
extern std::string official_update_site;

// Start-up: no proxy, no authorisation, host, user and password empty, port 80.
void initproxy();
// The setters of the set command; texts are cut to 498 characters.
void sethttpproxyhost(const char* text);
void sethttpproxyuser(const char* text);
void sethttpproxypw(const char* text);
void sethttpproxyport(std::int32_t port);
// 1 with the proxy host and port when the proxy is in use, else 0.
int gethttpproxy(std::string* host, std::int32_t* port);
// Whether a downloaded executable waits to be installed: the TALVO
// directory holds "talvo-px.bin.Z".
bool need_update_swap();

}  // namespace talvo
