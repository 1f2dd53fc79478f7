// The web keyword search: the keywords go to the search script of a web
// site ("/websee.cgi") as one GET request, and the page it returns is shown
// as markup in the old help mode; a reply beginning "++" is an error reply
// carrying a return code and a message.
#pragma once
#include <string>

namespace talvo {

// Joins the keyword tokens of text (up to the end or the stop character)
// with "+", each byte outside letters, digits and "-._~" percent-encoded,
// into out: 0, or 198 with its message (no keywords, a "+" or "&" token,
// 200 characters or more before encoding).
int encodekeywords(std::string& out, const char* text, char stop);
// Sends the request and shows the reply: 0, 111 (no matches with errnone),
// the break code, a download's code, or the code of an error reply (198
// when it is unreadable or outside 1 to 32767).
int netsearch(int header, const char* keywords, char stop, const char* engine, const char* code, int orflag,
              int errnone);

}  // namespace talvo
