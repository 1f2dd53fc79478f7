// The settings of the HTTP client and the download site: the proxy (host, port, user, password,
// whether to use it and whether to send the authorisation), the connect
// and read time-outs, the pending-error check after connecting and the
// checksum check of downloads; and the sites downloads come from.
#pragma once
#include <cstdint>
#include <string>

namespace talvo {

// The network settings of the set command, read by the HTTP client and the
// file layer.
struct netsetdf {
    bool usehttpproxy = false;          // set httpproxy (off)
    bool usehttpproxyauth = false;      // set httpproxyauth (off)
    std::string httpproxyhost;          // set httpproxyhost (empty)
    std::int32_t httpproxyport = 80;    // set httpproxyport (80)
    std::string httpproxyuser;          // set httpproxyuser (empty)
    std::string httpproxypw;            // set httpproxypw (empty; kept in memory only)
    std::int32_t hosttimeout = 120;     // set timeout1: connect time-out, seconds (120)
    std::int32_t readtimeout = 300;     // set timeout2: one send or read, seconds (300)
    unsigned char gsoison = 1;          // set getsockopt: ask for the pending error (on)
    unsigned char talvo_checksum = 0;   // set checksum: verify downloads against their checksum files (off)
};
extern netsetdf netset;

// Where packages and updates come from.
struct dlsitedf {
    // The default download site that the pseudo-directory TALVO stands for
    // (scheme and host, no trailing '/').
    std::string default_download_site = "http://www.talvo.example";
    // The official update location: the only update directory a web update
    // site may name.
    std::string official_update_site = "http://www.talvo.example/updates/";
};
extern dlsitedf dlsite;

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
