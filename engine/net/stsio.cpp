// The buffered text-line reader: opening, reading line by line, closing.
#include "engine/net/stsio.h"

namespace talvo {

int stsio_open(stsiodf* stream, const char* path, int mode, int /*flag*/) {
    stream->fp = nullptr;
    if (mode != 1 || path == nullptr) return 1;
    stream->fp = std::fopen(path, "rb");
    return stream->fp == nullptr ? 1 : 0;
}

int stsio_get(stsiodf* stream, char* buffer, std::size_t size) {
    if (stream->fp == nullptr || size == 0) return -1;
    std::size_t n = 0;
    bool cut = false, any = false;
    int c;
    while ((c = std::getc(stream->fp)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (n + 1 < size)
            buffer[n++] = static_cast<char>(c);
        else
            cut = true;
    }
    if (c == EOF && std::ferror(stream->fp)) return -1;
    if (n > 0 && buffer[n - 1] == '\r' && !cut) --n;
    buffer[n] = '\0';
    if (!any) return 0;
    return cut ? 2 : 1;
}

void stsio_close(stsiodf* stream) {
    if (stream->fp != nullptr) std::fclose(stream->fp);
    stream->fp = nullptr;
}

}  // namespace talvo
