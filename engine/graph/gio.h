// The graph I/O stream: a buffered binary stream over a private temporary
// file in which a graph instance records its display list, and which also
// reads a saved graph file for replay. A recording of fewer than 16384
// bytes never touches the file.
#pragma once
#include <cstdint>

namespace talvo {

inline constexpr int kGioBuf = 16384;
inline constexpr int kGioOrder = 2;  // the byte order this system writes

// err values
inline constexpr int kGioErrOpen = 2;     // already open
inline constexpr int kGioErrCreate = 3;   // open or create failed
inline constexpr int kGioErrNotRead = 4;  // read while not in read mode
inline constexpr int kGioErrEnd = 5;      // end of data

// mode values
inline constexpr int kGioRead = 1;
inline constexpr int kGioWrite = 2;
inline constexpr int kGioIdle = 3;

struct giodf {
    std::int32_t giopos = 0;   // read position (read mode); 0 in write mode
    std::int32_t gioend = 0;   // valid bytes (read mode) or bytes filled (write mode)
    unsigned char giobuf[kGioBuf] = {};
    std::int32_t filepos = 0;
    unsigned char gio_is_on = 0;     // a file or descriptor is attached
    unsigned char gio_had_error = 0;
    std::int32_t fd = -1;
    char filename[499] = {};
    std::int32_t byteswritten = 0;   // bytes moved from the buffer to the file
    std::int32_t bytesread = 0;      // bytes read back from the file
    std::int32_t lastbuflen = 0;     // buffer fill at the last spill or flush
    unsigned char readonly = 0;      // reading a file not written through the stream
    std::int32_t err = 0;
    std::int32_t mode = kGioIdle;
    unsigned char border = kGioOrder;
    // 1 when init_gio made the file: only such a file is deleted by
    // close_gio (a graph file opened by path is never removed).
    unsigned char ownsfile = 0;
};

void init_gio(giodf* g, std::int32_t n);
void clear_gio(giodf* g);
void init_write(giodf* g);
void init_read(giodf* g);
int rewind_gio(giodf* g);
int open_gio(giodf* g, const char* path);
void close_gio(giodf* g);

void putgiob(giodf* g, unsigned char b);
void putgiosi(giodf* g, std::int16_t v);
void putgioli(giodf* g, std::int32_t v);
void putgiodb(giodf* g, double v);
void putgioptr(giodf* g, std::uint64_t v);
void putgiostr(giodf* g, const char* bytes, int length);

int getgiob(giodf* g);
int getgiosi(giodf* g);
std::int32_t getgioli(giodf* g);
double getgiodb(giodf* g);
std::uint64_t getgioptr(giodf* g);
void getgiostr(giodf* g, char* buf, int length);

}  // namespace talvo
