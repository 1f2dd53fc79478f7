// The HTTP client's settings (see proxy.h).
#include "engine/net/proxy.h"

#include <unistd.h>

#include <cstdlib>

#include "engine/net/sysdir.h"

namespace talvo {

// The settings live in two global records, netset and dlsite, which the functions here change in
// place. At start-up initproxy lets the environment replace either site, an unset or empty
// variable leaving the built-in one, and clears the proxy. Storing a host or port does not switch
// the proxy on; gethttpproxy looks at usehttpproxy alone.
netsetdf netset;
dlsitedf dlsite;

namespace {

std::string cut(const char* text) { return std::string(text ? text : "").substr(0, 498); }

}  // namespace

void initproxy() {
    // Tests point the download site at a local server.
    if (const char* site = std::getenv("TALVO_DOWNLOAD_SITE"); site && *site) dlsite.default_download_site = cut(site);
    if (const char* site = std::getenv("TALVO_UPDATE_SITE"); site && *site) dlsite.official_update_site = cut(site);
    netset.httpproxyhost.clear();
    netset.httpproxyuser.clear();
    netset.httpproxypw.clear();
    netset.usehttpproxy = false;
    netset.usehttpproxyauth = false;
    netset.httpproxyport = 80;
}

void sethttpproxyhost(const char* text) { netset.httpproxyhost = cut(text); }
void sethttpproxyuser(const char* text) { netset.httpproxyuser = cut(text); }
void sethttpproxypw(const char* text) { netset.httpproxypw = cut(text); }
void sethttpproxyport(std::int32_t port) { netset.httpproxyport = port; }

int gethttpproxy(std::string* host, std::int32_t* port) {
    // When the proxy is off, host and port are left untouched, so they are valid only after an
    // answer of 1.
    if (!netset.usehttpproxy) return 0;
    *host = netset.httpproxyhost;
    *port = netset.httpproxyport;
    return 1;
}

bool need_update_swap() {
    // The name is appended without a separator, so sysdir_talvo must end in one.
    const std::string name = std::string(sysdirs.sysdir_talvo) + "talvo-px.bin.Z";
    return ::access(name.c_str(), F_OK) == 0;
}

}  // namespace talvo
