// The run-time file table of Kova programs: 50 slots, each an open file
// with a 512-byte read buffer, the line reader on top of it, a sticky I/O
// error, the result of the last operation and the execution depth it was
// opened at. A Kova file handle is a slot number. Every operation answers a
// count or position (>= 0) or a negative result code (-c for run-time
// error c).
#pragma once
#include <cstdint>
#include <memory>

namespace talvo {

struct mobjdf;

inline constexpr int kRtfSlots = 50;
inline constexpr double zmaxfh = 50.0;
inline constexpr int kRtfBuf = 512;
inline constexpr int kRtfLineMax = 32768;  // the most bytes one line call hands out
inline constexpr int kRtfAhead = 32768;    // read-ahead of a read-only regular file

struct mrtfdf {
    std::int32_t descriptor = -1;
    std::int32_t status = 0;
    std::int32_t consumed = 0;
    std::int32_t filled = 0;
    std::int32_t depth = 0;
    std::uint8_t autoclose = 0;
    std::uint8_t eof = 0;
    std::uint8_t ioerr = 0;
    std::uint8_t readable = 0;
    std::uint8_t writable = 0;
    std::uint8_t append = 0;
    char buffer[kRtfBuf] = {};
    // Read-only regular files read ahead in blocks of kRtfAhead bytes, from
    // which the raw reads behind the 512-byte buffer are served: bytes
    // ahead_at..ahead_end-1 of ahead are read from the file but not yet
    // handed to the buffer or the caller. Null when not used.
    std::unique_ptr<char[]> ahead;
    std::int32_t ahead_at = 0;
    std::int32_t ahead_end = 0;
};

void m_rtfidx_init();
// Slot number of a handle value, or -1.
int m_rtf_fh(double h);
// Mode code of a mode text ("r" 1024, "w" 1, "a" 129, "rw" 1025), or 0.
int m_rtf_mode(const char* mode);
// Slot number, or a negative result. Quiet: nothing printed.
int m_rtf_open(const char* name, const char* mode, int pub, int quiet);
int m_rtf_close(int slot);      // 0, or 1 for an invalid slot
int m_rtf_autoclose(int slot);  // 0, or 1 for an invalid slot
int m_rtf_status(int slot);
// Line readers; line holds at least kRtfLineMax + 1 bytes.
std::int32_t m_rtf_fgetnl(int slot, char* line);
std::int32_t m_rtf_fget(int slot, char* line);
std::int32_t m_rtf_read(int slot, char* buf, std::int32_t n);
std::int32_t m_rtf_write(int slot, const char* bytes, std::int64_t n);
// whence -1 from the start, 0 from the current position, 1 from the end.
std::int32_t m_rtf_seek(int slot, std::int64_t offset, int whence);
std::int32_t m_rtf_truncate(int slot);
std::int32_t m_rtf_write_matrix(int slot, const mobjdf* value);
// The value read goes to *out (null when none was read).
std::int32_t m_rtf_read_matrix(int slot, mobjdf** out);
// Closes the files opened at the current execution depth (all of them, or
// only those marked autoclose).
void m_rtfidx_reset();
void m_rtfidx_autoclosexeq();

}  // namespace talvo
