// The markup output stream: state of one stream and the calls that open,
// feed, flush and close it, and plug a renderer into it.
#pragma once
#include <cstddef>

namespace talvo {

struct tmldf;
// Renderer callback: user data, packaged line (or null), code.
using tmlrenderfn = int (*)(void* user, unsigned char* tpl, int code);

extern tmldf* tml_reswin;  // the results stream
extern tmldf* tml_cur;     // the stream output goes to now

tmldf* tmlopen();
void tmlclose(tmldf* s);
void tmlflush(tmldf* s);
void tmlset_maxwidth(tmldf* s, int width);
void tmlset_user(tmldf* s, tmlrenderfn fn, void* user);
void tmlsend(tmldf* s, const char* bytes, long len);
void tmlsendraw(tmldf* s, const char* bytes, long len);
void tmlsend_genascii(unsigned char* carry, tmldf* s, const char* bytes, long len);

}  // namespace talvo
