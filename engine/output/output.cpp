// The output layer's writers and a plain results stream that writes to the
// bound renderer as text, translating the few directives commands use so far.
#include "engine/output/output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/interp.h"
#include "engine/output/tml_stream.h"

namespace talvo {

unsigned char s_outlev = 0;
unsigned char ls_outlev = 0;
unsigned char c_outlev = 0;
char outbuf[512];
int talvo_pagesize = 23;
int talvo_linewidth = 79;
int moretime = 0;

struct tmldf {
    tmlrenderfn user = nullptr;
    void* udata = nullptr;
    int width = 79;
    std::string pending;  // text not yet handed to the renderer
};

tmldf* tml_reswin = nullptr;
tmldf* tml_cur = nullptr;

namespace {

void deliver(tmldf* s, bool force) {
    if (s->pending.empty()) return;
    if (!force && s->pending.size() < 4096) return;
    if (s->user) {
        // Text renderers of this stream take the bytes as they are.
        s->user(s->udata, reinterpret_cast<unsigned char*>(s->pending.data()),
                static_cast<int>(s->pending.size()));
    }
    s->pending.clear();
}

// Translates one directive (the text between braces); false when it is not
// one this stream knows, in which case it is shown literally.
bool directive(const std::string& d, std::string& out) {
    if (d == "tmcl" || d == "txt" || d == "res" || d == "err" || d == "com" || d == "sf" ||
        d == "input" || d == "text" || d == "result" || d == "error" || d == "ul off")
        return true;
    if (d == "c -(") { out += '{'; return true; }
    if (d == "c )-") { out += '}'; return true; }
    if (d.rfind("hline", 0) == 0) {
        std::string rest = d.substr(5);
        int n = 1;
        if (!rest.empty()) {
            if (rest[0] != ' ') return false;
            char* end = nullptr;
            n = static_cast<int>(std::strtol(rest.c_str() + 1, &end, 10));
            if (*end != '\0' || n < 0) return false;
        }
        out.append(static_cast<std::size_t>(n), '-');
        return true;
    }
    if (d.rfind("search ", 0) == 0) {
        std::size_t colon = d.find(':');
        if (colon == std::string::npos) return false;
        out += d.substr(colon + 1);
        return true;
    }
    return false;
}

}  // namespace

tmldf* tmlopen() { return new (std::nothrow) tmldf; }

void tmlclose(tmldf* s) {
    if (!s) return;
    deliver(s, true);
    delete s;
}

void tmlflush(tmldf* s) {
    if (s) deliver(s, true);
}

void tmlset_maxwidth(tmldf* s, int width) {
    if (width < 40) width = 40;
    if (width > 255) width = 255;
    s->width = width;
}

void tmlset_user(tmldf* s, tmlrenderfn fn, void* user) {
    s->user = fn;
    s->udata = user;
}

void tmlsendraw(tmldf* s, const char* bytes, long len) {
    if (!s || len <= 0) return;
    s->pending.append(bytes, static_cast<std::size_t>(len));
    deliver(s, false);
}

void tmlsend(tmldf* s, const char* bytes, long len) {
    if (!s || len <= 0) return;
    std::string out;
    for (long i = 0; i < len; ++i) {
        if (bytes[i] == '{') {
            const void* close = std::memchr(bytes + i, '}', static_cast<std::size_t>(len - i));
            if (close) {
                long j = static_cast<const char*>(close) - bytes;
                std::string d(bytes + i + 1, static_cast<std::size_t>(j - i - 1));
                if (directive(d, out)) {
                    i = j;
                    continue;
                }
            }
        }
        out += bytes[i];
    }
    tmlsendraw(s, out.data(), static_cast<long>(out.size()));
}

void tmlsend_genascii(unsigned char* carry, tmldf* s, const char* bytes, long len) {
    std::string out;
    for (long i = 0; i < len; ++i) {
        char c = bytes[i];
        if (c == '\n' && *carry) { *carry = 0; continue; }
        *carry = 0;
        if (c == '\r') {
            out += '\n';
            if (i + 1 < len && bytes[i + 1] == '\n') ++i;
            else if (i + 1 == len) *carry = 1;
            continue;
        }
        out += c;
    }
    tmlsend(s, out.data(), static_cast<long>(out.size()));
}

int spout21(const char* text) {
    if (outsuppressed()) return static_cast<int>(stopflag.load(std::memory_order_relaxed));
    tmlsendraw(tml_cur, text, static_cast<long>(std::strlen(text)));
    return static_cast<int>(stopflag.load(std::memory_order_relaxed));
}

int spouttml(const char* text) {
    if (!outsuppressed()) tmlsend(tml_cur, text, static_cast<long>(std::strlen(text)));
    return static_cast<int>(stopflag.load(std::memory_order_relaxed));
}

int spout21o() { return spout21(outbuf); }

int spoutch(int ch) {
    char b[2] = {static_cast<char>(ch), 0};
    return spout21(b);
}

int newline() { return spout21("\n"); }

int spout20(const char* text) {
    if (outsuppressed()) return 0;
    return spout21(text);
}

int spoutfordo(const char* text) {
    if (outsuppressed()) return 0;
    unsigned char old = c_outlev;
    c_outlev = 4;
    int r = spout21(text);
    c_outlev = old;
    return r;
}

int spoutflush() {
    if (!outsuppressed()) tmlflush(tml_cur);
    return static_cast<int>(stopflag.load(std::memory_order_relaxed));
}

void sysinitmore(int state) { moretime = state; }

}  // namespace talvo
