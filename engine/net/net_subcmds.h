// The subcommands that net shares with other command words or hands on to
// their own files: installation, removal, news and the web search.
#pragma once
#include <string>

namespace talvo {

// net install (install 1) and net get (install 0): 0 or a return code.
int stnet_get(int install);
// The net subcommand in the tokenizer. With followon clear, get and install
// describe the package and uninstall lists the installed packages instead
// (a link followed from a page that is not a site's); noreturn, when given,
// is cleared and then set for news. The net command passes 1. fixcmd, when
// given (a Viewer's page), receives after a net cd or net link that
// succeeded the net command that shows the same site again: from and the
// new current site in double quotes.
int stnet_u(int followon, unsigned char* noreturn, std::string* fixcmd = nullptr);
// ado dir (0) and ado describe (1) of the installed packages.
int stado_descdir(bool describe);
// ado uninstall and net uninstall.
int stado_erase();
// news and net news.
int stnews_u();
// net search.
int netsearchcmd();

}  // namespace talvo
