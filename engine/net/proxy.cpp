// The HTTP client's settings (see proxy.h).
#include "engine/net/proxy.h"

#include <unistd.h>

#include <cstdlib>

#include "engine/net/sysdir.h"

namespace talvo {

bool usehttpproxy = false;
bool usehttpproxyauth = false;
std::string httpproxyhost;
std::int32_t httpproxyport = 80;
std::string httpproxyuser;
std::string httpproxypw;
std::int32_t hosttimeout = 120;
std::int32_t readtimeout = 300;
unsigned char gsoison = 1;
std::string default_download_site = "http://www.talvo.example";
std::string official_update_site = "http://www.talvo.example/updates/";

namespace {

std::string cut(const char* text) { return std::string(text ? text : "").substr(0, 498); }

}  // namespace

void initproxy() {
    // Tests point the download site at a local server.
    if (const char* site = std::getenv("TALVO_DOWNLOAD_SITE"); site && *site) default_download_site = cut(site);
    if (const char* site = std::getenv("TALVO_UPDATE_SITE"); site && *site) official_update_site = cut(site);
    httpproxyhost.clear();
    httpproxyuser.clear();
    httpproxypw.clear();
    usehttpproxy = false;
    usehttpproxyauth = false;
    httpproxyport = 80;
}

void sethttpproxyhost(const char* text) { httpproxyhost = cut(text); }
void sethttpproxyuser(const char* text) { httpproxyuser = cut(text); }
void sethttpproxypw(const char* text) { httpproxypw = cut(text); }
void sethttpproxyport(std::int32_t port) { httpproxyport = port; }

int gethttpproxy(std::string* host, std::int32_t* port) {
    if (!usehttpproxy) return 0;
    *host = httpproxyhost;
    *port = httpproxyport;
    return 1;
}

bool need_update_swap() {
    const std::string name = std::string(sysdir_talvo) + "talvo-px.bin.Z";
    return ::access(name.c_str(), F_OK) == 0;
}

}  // namespace talvo
