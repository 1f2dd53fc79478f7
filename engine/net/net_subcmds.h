// The subcommands that net shares with other command words or hands on to
// their own files: installation, removal, news and the web search.
#pragma once

namespace talvo {

// net install (install 1) and net get (install 0): 0 or a return code.
int stnet_get(int install);
// ado uninstall and net uninstall.
int stado_erase();
// news and net news.
int stnews_u();
// net search.
int netsearchcmd();

}  // namespace talvo
