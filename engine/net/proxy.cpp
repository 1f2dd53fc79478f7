// Proxy settings of the HTTP client: the console program starts with none.
#include "engine/net/proxy.h"

namespace talvo {

std::string proxy_host, proxy_user, proxy_password;
int proxy_port = 80;
bool proxy_on = false, proxy_auth = false;

void initproxy() {
    proxy_host.clear();
    proxy_user.clear();
    proxy_password.clear();
    proxy_on = false;
    proxy_auth = false;
    proxy_port = 80;
}

bool need_update_swap() { return false; }

}  // namespace talvo
