// Export: PDF pages through QPdfWriter with the layer's drawing calls, images
// through the toolkit's image writers (TIFF by its image-formats plugin, GIF
// by the layer's own encoder), and the one safe file writer they all
// end in (temporary file renamed over the target, every failure with its
// reason).
#include <QBuffer>
#include <QImageWriter>
#include <QPdfWriter>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "gui/kit/tvkit_impl.h"

namespace tvkit {

namespace {

// Returns false so that a caller can report and leave in one statement; a null why drops the
// reason.
bool failed(std::string* why, const std::string& what) {
    if (why) *why = what;
    return false;
}
// Reads errno when called, so it has to run before any other call that may change errno.
std::string sys_error(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

// A single write may take only part of the bytes, so the loop goes on from done; a signal before
// any byte went out is simply retried. An empty string succeeds without a write.
bool write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

}  // namespace

// On true the target holds all of bytes. For a regular or new file, a failure before the rename
// leaves the old contents under path untouched.
bool write_file_safely(const std::string& path, const std::string& bytes, std::string* why) {
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    // A device or pipe cannot be replaced by a rename without losing what it is, so the bytes go
    // straight into it.
    if (exists && !S_ISREG(st.st_mode)) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) return failed(why, sys_error("open"));
        const bool ok = write_all(fd, bytes);
        // Taken before close, which could overwrite errno; the text is used only when ok is false.
        const std::string err = sys_error("write");
        ::close(fd);
        return ok || failed(why, err);
    }
    // The temporary name lies beside the target, so the rename stays within one directory. mkstemp
    // fills in the six X in place, and tmp is then the real name.
    std::string tmp = path + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) return failed(why, sys_error("open"));
    bool ok = write_all(fd, bytes);
    std::string err = sys_error("write");
    // The contents are flushed to disk before the rename, so that the name is not moved to data
    // that is still unwritten.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = sys_error("write");
    }
    // A close can report a late write error. It runs in any case to free the descriptor, but an
    // earlier error keeps its own message.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = sys_error("write");
    }
    // The mode of the file replaced, or that of a new file.
    mode_t mode = st.st_mode & 07777;
    if (!exists) {
        // The mask can only be read by setting it, so it is put back at once. With a mask of 022 a
        // new file gets 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // mkstemp creates the file for its owner only, so the mode is set before the file appears
    // under its final name.
    if (ok && ::chmod(tmp.c_str(), mode) == 0 && ::rename(tmp.c_str(), path.c_str()) == 0) return true;
    if (ok) err = sys_error("rename");
    ::unlink(tmp.c_str());
    return failed(why, err);
}

// Gives the whole PDF as a string, or an empty one when the size is unusable or the painter fails
// to begin or end.
std::string pdf_page(double w, double h, const std::function<void(QPainter&)>& draw) {
    // Written as a negation so that a NaN size is turned away too.
    if (!(w > 0 && h > 0)) return {};
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the painter and then the writer before bytes is read, so the
        // document is complete by then.
        QPdfWriter pdf(&buf);
        pdf.setResolution(72);  // one point per pixel
        pdf.setPageSize(QPageSize(QSizeF(w, h), QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p;
        if (!p.begin(&pdf)) return {};
        draw(p);
        if (!p.end()) return {};
    }
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

bool write_pdf(const std::string& path, double w, double h, const std::function<void(painter&)>& draw,
               std::string* why) {
    // Checked here as well as in pdf_page, whose empty result could not tell this reason from a
    // failed start.
    if (!(w > 0 && h > 0)) return failed(why, "empty page");
    const std::string bytes = pdf_page(w, h, [&](QPainter& p) {
        qpainter_painter g(p, h, false);
        draw(g);
    });
    if (bytes.empty()) return failed(why, "the PDF writer could not start");
    return write_file_safely(path, bytes, why);
}

bool encode_image(const image& img, const std::string& format, double quality, std::string* bytes,
                  std::string* why, bool transparent) {
    std::string f = format;
    // The cast to unsigned char matters: tolower is undefined for negative values other than EOF.
    std::transform(f.begin(), f.end(), f.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (f == "jpg") f = "jpeg";
    if (f == "tif") f = "tiff";
    if (f != "png" && f != "jpeg" && f != "tiff" && f != "gif") return failed(why, "unknown image format " + format);
    // The toolkit writes no GIF: giflib with the layer's quantiser.
    if (f == "gif") return encode_gif(img.d->img, transparent, bytes, why);
    // The writers depend on the plugins installed, so a missing one gets its own message before
    // any encoding.
    if (!QImageWriter::supportedImageFormats().contains(QByteArray(f.c_str())))
        return failed(why, "no " + f + " writer on this system");
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImageWriter wr(&buf, f.c_str());
    // Maps 0 to 1 onto 0 to 100: 0.85 becomes 85, and 1.5 is held at 100. The other formats ignore
    // quality.
    if (f == "jpeg") wr.setQuality(int(std::lround(std::clamp(quality, 0.0, 1.0) * 100)));
    // TIFF: three samples a pixel (the drawing surface has no alpha to keep).
    const QImage pic = f == "tiff" && !img.d->img.hasAlphaChannel() ? img.d->img.convertToFormat(QImage::Format_RGB888)
                                                                   : img.d->img;
    if (!wr.write(pic)) return failed(why, "encode: " + wr.errorString().toStdString());
    bytes->assign(out.constData(), std::size_t(out.size()));
    return true;
}

bool write_image(const image& img, const std::string& path, const std::string& format, double quality,
                 std::string* why, bool transparent) {
    // Encoding ends in memory before the target is touched, so a failed encode leaves an existing
    // file as it was.
    std::string bytes;
    if (!encode_image(img, format, quality, &bytes, why, transparent)) return false;
    return write_file_safely(path, bytes, why);
}

}  // namespace tvkit
