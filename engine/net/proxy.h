// Proxy settings of the HTTP client and the pending executable swap.
#pragma once
#include <string>

namespace talvo {

extern std::string proxy_host, proxy_user, proxy_password;
extern int proxy_port;
extern bool proxy_on, proxy_auth;

// Console form: no proxy, port 80.
void initproxy();
// Whether a downloaded executable waits to be installed.
bool need_update_swap();

}  // namespace talvo
