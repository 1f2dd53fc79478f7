// The buffered text-line reader over a file (stsiodf) that the readers of
// the system's own text files use.
#pragma once
#include <cstddef>
#include <cstdio>

namespace talvo {

struct stsiodf {
    std::FILE* fp = nullptr;
};

// Opens the file for reading (mode 1; no other mode exists). Nonzero on
// failure, with nothing open.
int stsio_open(stsiodf* stream, const char* path, int mode, int flag = 0);
// The next line into buffer (size bytes) without its line feed (a carriage
// return before it is dropped too): 1 for a whole line, 2 when the line was
// longer than size - 1 characters (it is cut and the rest of the line is
// skipped), 0 at the end of the file, -1 on a read error or a stream that
// is not open.
int stsio_get(stsiodf* stream, char* buffer, std::size_t size);
// Closes the stream; nothing happens when it is not open.
void stsio_close(stsiodf* stream);

}  // namespace talvo
