// Pasteboards: typed data on the clipboard through QClipboard/QMimeData, and
// the drag pasteboard, which holds the data of the last drag this program
// started (the drag itself runs through QDrag outside test mode).
#include <QClipboard>
#include <QDrag>
#include <QPixmap>
#include <QPainter>
#include <QGuiApplication>
#include <QMimeData>

#include "gui/kit/tvkit_impl.h"

namespace tvkit {

namespace {

// Replaced whole by each write or drag and not cleared when a drag ends, so the data stays
// readable afterwards.
typed_data drag_board;

std::unique_ptr<QMimeData> mime_of(const typed_data& items) {
    auto m = std::make_unique<QMimeData>();
    // Types other than plain text go in as raw bytes with an explicit length, so zero bytes
    // survive.
    for (const auto& [type, bytes] : items) {
        if (type == "text/plain")
            m->setText(qt_text(bytes));  // offered as UTF8_STRING as well
        else
            m->setData(QString::fromStdString(type), QByteArray(bytes.data(), qsizetype(bytes.size())));
    }
    return m;
}

}  // namespace

void pasteboard_write(board b, const typed_data& items) {
    if (b == board::drag) {
        drag_board = items;
        return;
    }
    // Released because the clipboard takes ownership of the mime data.
    QGuiApplication::clipboard()->setMimeData(mime_of(items).release());
}

std::vector<std::string> pasteboard_types(board b) {
    std::vector<std::string> out;
    if (b == board::drag) {
        for (const auto& it : drag_board) out.push_back(it.first);
        return out;
    }
    // The clipboard may have no mime data to give; the list is then empty.
    if (const QMimeData* m = QGuiApplication::clipboard()->mimeData())
        for (const QString& f : m->formats()) out.push_back(f.toStdString());
    return out;
}

// The order of types is the caller's preference: asked for "text/html" then "text/plain" with both
// held, it returns "text/html". Empty when none is held.
std::string pasteboard_available(board b, const std::vector<std::string>& types) {
    const std::vector<std::string> held = pasteboard_types(b);
    for (const std::string& t : types)
        for (const std::string& h : held)
            if (h == t) return t;
    return {};
}

// On false, bytes is left untouched.
bool pasteboard_read(board b, const std::string& type, std::string* bytes) {
    if (b == board::drag) {
        for (const auto& [t, v] : drag_board)
            if (t == type) {
                *bytes = v;
                return true;
            }
        return false;
    }
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    if (!m || !m->hasFormat(QString::fromStdString(type))) return false;
    // Read through text(), the counterpart of the setText used when writing.
    if (type == "text/plain") {
        *bytes = engine_bytes(m->text(), false);
        return true;
    }
    const QByteArray a = m->data(QString::fromStdString(type));
    bytes->assign(a.constData(), std::size_t(a.size()));
    return true;
}

void start_drag(QWidget* source, const typed_data& items, const image* picture) {
    // Stored before the early return, so that test mode can read what a drag would have carried.
    drag_board = items;
    if (test_mode() || !source) return;
    // Not deleted here, as Qt disposes of the drag object itself.
    auto* drag = new QDrag(source);
    drag->setMimeData(mime_of(items).release());
    if (picture && !picture->d->img.isNull()) {
        QPixmap faded(picture->d->img.size());
        // A new pixmap's contents are undefined until filled.
        faded.fill(Qt::transparent);
        QPainter p(&faded);
        p.setOpacity(0.5);
        p.drawImage(0, 0, picture->d->img);
        // The painter must let go of the pixmap before it is handed on.
        p.end();
        drag->setPixmap(faded);
        drag->setHotSpot(QPoint(0, 0));
    }
    // Returns only once the drag is over; just copying is offered.
    drag->exec(Qt::CopyAction);
}

// The data must already be on the drag board, through pasteboard_write; start_drag then assigns
// the board to itself, which leaves it as it is.
void start_drag_from(view& v, const image* picture) {
    if (v.d) start_drag(v.d->widget, drag_board, picture);
}

}  // namespace tvkit
