// Printing: the shared print information and page set-up, print operations
// that cut a view into pages of the printable height (draw per page, then
// header, footer and border hooks; print panel with one accessory tab,
// modal or as a sheet), and direct print sessions. Output goes to a printer
// queue through QPrinter or, with the PDF-file switch, to a PDF file through
// the layer's safe writer. Every failure is reported with its reason.
#include <QBuffer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QPageSetupDialog>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <cmath>
#include <sstream>

#include "gui/kit/tvkit_impl.h"

namespace tvkit {

namespace {

bool failed(std::string* why, const std::string& what) {
    if (why) *why = what;
    return false;
}

// A paged device for one print job: a printer queue, or a PDF in memory
// that goes to its file through the safe writer at the end.
// A file name for a job's PDF: its title with the characters a file name
// should not hold made "_".
QString pdf_name(const std::string& job) {
    QString n = qt_text(job).trimmed();
    for (QChar& c : n)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32) c = QLatin1Char('_');
    return (n.isEmpty() ? QStringLiteral("print") : n) + QStringLiteral(".pdf");
}

struct print_target {
    std::unique_ptr<QPrinter> printer;
    QByteArray bytes;
    std::unique_ptr<QBuffer> buf;
    std::unique_ptr<QPdfWriter> pdf;
    QPagedPaintDevice* dev = nullptr;
    double scale = 1;  // device units a point

    // panel: the print panel will show, where the user chooses the printer
    // (without a queue, the panel's PDF file).
    bool open(const print_info& info, const std::string& job, bool panel, std::string* why) {
        if (!(info.paper_w > 0 && info.paper_h > 0)) return failed(why, "open: the paper has no size");
        const QPageSize size(QSizeF(info.paper_w, info.paper_h), QPageSize::Point, QString(), QPageSize::ExactMatch);
        if (!info.pdf_path.empty()) {
            buf = std::make_unique<QBuffer>(&bytes);
            buf->open(QIODevice::WriteOnly);
            pdf = std::make_unique<QPdfWriter>(buf.get());
            pdf->setResolution(72);
            pdf->setTitle(qt_text(job));
            pdf->setPageSize(size);
            pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
            dev = pdf.get();
            scale = 1;
            return true;
        }
        const bool queues = !QPrinterInfo::availablePrinters().isEmpty();
        if (!queues && !panel) return failed(why, "spool: no printer queue on this system");
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (!info.printer.empty()) {
            if (QPrinterInfo::printerInfo(qt_text(info.printer)).isNull())
                return failed(why, "spool: no printer queue " + info.printer);
            printer->setPrinterName(qt_text(info.printer));
        }
        // Without a queue the panel offers its PDF file, in the working
        // folder under the job's name.
        printer->setOutputFormat(queues ? QPrinter::NativeFormat : QPrinter::PdfFormat);
        if (!queues) printer->setOutputFileName(QDir::current().filePath(pdf_name(job)));
        printer->setDocName(qt_text(job));
        printer->setCopyCount(std::max(1, info.copies));
        printer->setFullPage(true);
        printer->setPageSize(size);
        printer->setPageMargins(QMarginsF(0, 0, 0, 0));
        dev = printer.get();
        scale = printer->resolution() / 72.0;
        return true;
    }
    // After the painter has ended.
    bool finish(const print_info& info, std::string* why) {
        if (printer) {
            if (printer->printerState() == QPrinter::Error)
                return failed(why, printer->outputFormat() == QPrinter::PdfFormat
                                       ? "write: the PDF file " + printer->outputFileName().toStdString() + " could not be written"
                                       : "spool: the printer refused the job");
            return true;
        }
        pdf.reset();
        buf.reset();
        return write_file_safely(info.pdf_path, std::string(bytes.constData(), std::size_t(bytes.size())), why);
    }
    std::string start_error() const {
        return printer ? "spool: the printer could not start" : "write: the PDF writer could not start";
    }
};

// "paper=W,H margins=L,R,T,B" into info; false when malformed.
bool parse_page_answer(const std::string& a, print_info& info) {
    std::istringstream in(a);
    for (std::string w; in >> w;) {
        std::vector<double> v;
        const auto eq = w.find('=');
        if (eq == std::string::npos) return false;
        std::istringstream nums(w.substr(eq + 1));
        for (std::string n; std::getline(nums, n, ',');) v.push_back(std::atof(n.c_str()));
        const std::string key = w.substr(0, eq);
        if (key == "paper" && v.size() == 2 && v[0] > 0 && v[1] > 0) {
            info.paper_w = v[0];
            info.paper_h = v[1];
        } else if (key == "margins" && v.size() == 4 && v[0] >= 0 && v[1] >= 0 && v[2] >= 0 && v[3] >= 0) {
            info.left = v[0];
            info.right = v[1];
            info.top = v[2];
            info.bottom = v[3];
        } else {
            return false;
        }
    }
    return true;
}

print_operation* current_op = nullptr;

// The page's coordinates: points from the paper's top left corner, the
// whole page turned half round about its centre when the paper is fed
// the other way up.
void page_transform(QPainter& p, const print_info& info, double scale) {
    p.scale(scale, scale);
    if (info.turned) {
        p.translate(info.paper_w, info.paper_h);
        p.rotate(180);
    }
}

}  // namespace

print_info& shared_print_info() {
    static print_info info;
    return info;
}

std::vector<std::string> printer_names() {
    std::vector<std::string> v;
    for (const QString& n : QPrinterInfo::availablePrinterNames()) v.push_back(n.toStdString());
    return v;
}

bool run_page_setup(print_info& info) {
    if (test_mode()) {
        std::string a;
        const bool answered = take_answer(&a);
        log_line("alerts.txt", "pagesetup\tPage Setup\t\tOK|Cancel\t" + (answered ? a : std::string("default")));
        if (!answered) return true;
        if (a == "cancel") return false;
        print_info next = info;
        if (!parse_page_answer(a, next)) return false;
        // Margins that leave no printable area are refused.
        if (next.printable_width() <= 0 || next.printable_height() <= 0) return false;
        info = next;
        return true;
    }
    // Paper and margins in points, as the toolkit's page set-up panel would
    // give them, in one small dialog of our own (the same on every system).
    QDialog dlg;
    dlg.setWindowTitle("Page Setup");
    auto* form = new QFormLayout(&dlg);
    QDoubleSpinBox* boxes[6];
    const char* labels[6] = {"Paper width", "Paper height", "Left margin", "Right margin", "Top margin",
                             "Bottom margin"};
    const double values[6] = {info.paper_w, info.paper_h, info.left, info.right, info.top, info.bottom};
    for (int i = 0; i < 6; ++i) {
        boxes[i] = new QDoubleSpinBox(&dlg);
        boxes[i]->setRange(i < 2 ? 36 : 0, 5000);
        boxes[i]->setSuffix(" pt");
        boxes[i]->setValue(values[i]);
        form->addRow(labels[i], boxes[i]);
    }
    auto* bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(bb, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(bb, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    form->addRow(bb);
    if (dlg.exec() != QDialog::Accepted) return false;
    print_info next = info;
    next.paper_w = boxes[0]->value();
    next.paper_h = boxes[1]->value();
    next.left = boxes[2]->value();
    next.right = boxes[3]->value();
    next.top = boxes[4]->value();
    next.bottom = boxes[5]->value();
    if (next.printable_width() <= 0 || next.printable_height() <= 0) return false;
    info = next;
    return true;
}

void begin_page_setup_sheet(print_info info, window&, std::function<void(bool, const print_info&)> done) {
    defer_sheet([info, done = std::move(done)]() mutable {
        const bool ok = run_page_setup(info);
        if (done) done(ok, info);
    });
}

// --- print operations ----------------------------------------------------------------------

struct print_operation::impl {
    printable_view* view = nullptr;
    print_info info;
    int page = 0, first = 1;
};

print_operation::print_operation(printable_view& v, print_info info) : d(std::make_unique<impl>()) {
    d->view = &v;
    d->info = std::move(info);
}
print_operation::~print_operation() {
    if (current_op == this) current_op = nullptr;
}
print_info& print_operation::info() { return d->info; }
print_operation* print_operation::current() { return current_op; }
int print_operation::current_page() const { return d->page; }
int print_operation::first_page() const { return d->first; }

int print_operation::page_count() const {
    const double ph = d->info.printable_height();
    if (!(ph > 0) || !(d->view->height > 0)) return 0;
    return std::max(1, int(std::ceil(d->view->height / ph - 1e-9)));
}

namespace {

// A selection's job set up for the whole (the panel's range is another).
void print_whole(print_operation& op) {
    if (!op.selection) return;
    if (op.set_range) op.set_range(false);
    op.selection = false;
}

// Keeps a dialog within the screen's free area as it grows (the print
// panel's "Options >>" makes it taller): moved up where its foot would go
// past the area, and no taller than the area. The window manager may frame
// a dialog, or answer its resize, well after the dialog has seen the
// change (seconds, on a loaded machine): until the frame has been there
// for two checks the fit is made again every tenth of a second, for at
// most ten seconds after the last change.
class keep_on_screen : public QObject {
public:
    keep_on_screen() {
        timer_.setInterval(100);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { check(); });
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Resize && e->type() != QEvent::Show) return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || fitting_) return false;
        fit(w);
        target_ = w;
        checks_ = framed_ = 0;
        timer_.start();
        return false;
    }

private:
    void check() {
        if (!target_ || ++checks_ > 100) {
            timer_.stop();
            return;
        }
        fit(target_);
        framed_ = target_->frameGeometry().height() > target_->height() ? framed_ + 1 : 0;
        if (framed_ >= 2) timer_.stop();
    }
    void fit(QWidget* w) {
        QScreen* s = w->screen();
        if (!s || fitting_) return;
        fitting_ = true;
        const QRect area = s->availableGeometry();
        const QRect f = w->frameGeometry();
        const int chrome = f.height() - w->height();
        if (w->maximumHeight() != area.height() - chrome) w->setMaximumHeight(std::max(200, area.height() - chrome));
        QPoint at = f.topLeft();
        if (f.bottom() > area.bottom()) at.setY(std::max(area.top(), area.bottom() - f.height() + 1));
        if (f.right() > area.right()) at.setX(std::max(area.left(), area.right() - f.width() + 1));
        if (at != f.topLeft()) w->move(at);
        fitting_ = false;
    }
    QTimer timer_;
    QPointer<QWidget> target_;
    int checks_ = 0, framed_ = 0;
    bool fitting_ = false;
};

// The print panel: in test mode logged (its range "Selection" in the text
// field when the job prints one) and answered ("cancel", "pages=A-B" for a
// range, "all", "file=F" to print to the PDF file F, taken before the job
// starts, and "file=F all" or "file=F pages=A-B"; anything else prints);
// otherwise the toolkit's print dialog with the accessory tab. False when
// cancelled.
bool print_panel(print_operation& op, print_target& t, int pages, bool answered, const std::string& said,
                 const std::string& a) {
    print_info& info = op.info();
    if (test_mode()) {
        log_line("alerts.txt", "print\t" + std::to_string(pages) + " pages\t" + (op.selection ? "Selection" : "") +
                                   "\tPrint|Cancel\t" + (answered ? said : std::string("default")));
        if (answered && a == "cancel") return false;
        if (answered && (a == "all" || a.rfind("pages=", 0) == 0)) print_whole(op);
        if (answered && a.rfind("pages=", 0) == 0) {
            const std::string r = a.substr(6);
            const auto dash = r.find('-');
            info.first_page = std::atoi(r.c_str());
            info.last_page = dash == std::string::npos ? info.first_page : std::atoi(r.c_str() + dash + 1);
        }
        return true;
    }
    if (!t.printer) return true;  // the PDF-file switch prints without a panel
    QPrintDialog dlg(t.printer.get());
    // A page range is of the whole: its pages counted, the selection set up
    // again, shown as the range.
    int whole = pages;
    if (op.selection && op.set_range) {
        op.set_range(false);
        whole = op.page_count();
        op.set_range(true);
    }
    dlg.setMinMax(1, std::max(whole, 1));
    if (op.selection) {
        dlg.setOption(QAbstractPrintDialog::PrintSelection, true);
        t.printer->setPrintRange(QPrinter::Selection);
    }
    QWidget* tab = op.accessory ? op.accessory->d->content : nullptr;
    const QSize tab_size = tab ? tab->size() : QSize();
    // The accessory tab scrolls where the screen is too short for it.
    QScrollArea* scroll = nullptr;
    if (tab) {
        scroll = new QScrollArea;
        scroll->setWindowTitle(qt_text(op.accessory_title.empty() ? op.accessory->title() : op.accessory_title));
        scroll->setFrameShape(QFrame::NoFrame);
        tab->setMinimumSize(tab_size);
        scroll->setWidget(tab);
        // As wide as the tab with its scroll bar, and as tall as the screen
        // leaves beside the rest of the panel.
        const QScreen* s = QGuiApplication::primaryScreen();
        const int room = s ? s->availableGeometry().height() - 420 : tab_size.height();
        scroll->setMinimumWidth(tab_size.width() + scroll->verticalScrollBar()->sizeHint().width() + 2);
        scroll->setMinimumHeight(std::min(tab_size.height() + 2, std::max(120, room)));
        dlg.setOptionTabs({scroll});
    }
    keep_on_screen fit;
    dlg.installEventFilter(&fit);
    const bool ok = dlg.exec() == QDialog::Accepted;
    dlg.removeEventFilter(&fit);
    if (tab) {
        // The tab goes back to its window, where it was.
        scroll->takeWidget();
        tab->setParent(op.accessory->d->widget.get());
        tab->setMinimumSize(0, 0);
        tab->setGeometry(0, 0, tab_size.width(), tab_size.height());
        tab->show();
    }
    if (!ok) return false;
    if (t.printer->printRange() != QPrinter::Selection) print_whole(op);
    if (t.printer->printRange() == QPrinter::PageRange) {
        info.first_page = t.printer->fromPage();
        info.last_page = t.printer->toPage();
    }
    return true;
}

}  // namespace

bool print_operation::run(std::string* why) {
    printable_view& v = *d->view;
    print_info& info = d->info;
    int pages = page_count();
    if (pages == 0) return failed(why, "open: nothing to print (no printable height)");
    std::string answer;
    const bool answered = shows_print_panel && test_mode() && take_answer(&answer);
    std::string range = answer;  // the panel's part of the answer
    if (answered && answer.rfind("file=", 0) == 0) {
        std::string file = answer.substr(5);
        const auto blank = file.rfind(' ');
        range.clear();
        if (blank != std::string::npos &&
            (file.compare(blank + 1, std::string::npos, "all") == 0 || file.compare(blank + 1, 6, "pages=") == 0)) {
            range = file.substr(blank + 1);
            file.erase(blank);
        }
        info.pdf_path = file;
    }
    print_target t;
    if (!t.open(info, v.job_title, shows_print_panel, why)) return false;
    if (shows_print_panel && !print_panel(*this, t, pages, answered, answer, range)) return failed(why, "cancelled");
    pages = page_count();  // the panel may have changed the range or the type size
    if (pages == 0) return failed(why, "open: nothing to print (no printable height)");
    // A range wholly past the last page prints nothing, rather than pages
    // nobody asked for.
    if (info.first_page > pages || (info.last_page > 0 && info.last_page < info.first_page))
        return failed(why, "open: no page of the range " + std::to_string(info.first_page) + "-" +
                               std::to_string(info.last_page) + " among " + std::to_string(pages));
    const int first = std::max(info.first_page, 1);
    const int last = info.last_page <= 0 ? pages : std::min(info.last_page, pages);
    QPainter p;
    if (!p.begin(t.dev)) return failed(why, t.start_error());
    current_op = this;
    d->first = first;
    // The progress panel (never in test mode: nothing would answer it).
    std::unique_ptr<QProgressDialog> progress;
    if (shows_progress_panel && !test_mode()) {
        progress = std::make_unique<QProgressDialog>(qt_text("Printing " + v.job_title), QString(), 0, last - first + 1);
        progress->setMinimumDuration(500);
    }
    const double ph = info.printable_height(), pw = info.printable_width();
    for (int k = first; k <= last; ++k) {
        if (k > first && !t.dev->newPage()) {
            p.end();
            current_op = nullptr;
            return failed(why, "write: a new page could not start");
        }
        d->page = k;
        if (progress) progress->setValue(k - first);
        const double y0 = (k - 1) * ph;
        const double h = std::min(ph, v.height - y0);
        double top = info.top;
        if (info.vertically_centred && pages == 1) top += (ph - h) / 2;
        if (v.draw_rect) {
            p.save();
            page_transform(p, info, t.scale);
            p.translate(info.left, top - y0);
            p.setClipRect(QRectF(0, y0, std::min(pw, v.width), h));
            qpainter_painter g(p, v.height, v.flipped);
            const rect slice = v.flipped ? rect{0, y0, v.width, h} : rect{0, v.height - y0 - h, v.width, h};
            v.draw_rect(g, slice);
            p.restore();
        }
        p.save();
        page_transform(p, info, t.scale);
        qpainter_painter page(p, info.paper_h, true);
        auto centred = [&](const std::string& s, double baseline) {
            if (s.empty()) return;
            const QFontMetricsF fm(qfont_for(v.header_font, v.header_size));
            const double w = fm.horizontalAdvance(qt_text(s));
            page.text((info.paper_w - w) / 2, baseline, s, v.header_font, v.header_size, rgb{0, 0, 0}, false);
        };
        if (info.header_and_footer) {
            if (v.page_header) centred(v.page_header(), info.top / 2);
            if (v.page_footer) centred(v.page_footer(), info.paper_h - info.bottom / 2);
        }
        if (v.draw_page_border) v.draw_page_border(page, info.paper_w, info.paper_h);
        p.restore();
    }
    p.end();
    current_op = nullptr;
    d->page = 0;
    return t.finish(info, why);
}

void print_operation::run_sheet(window&, std::function<void(bool, const std::string&)> done) {
    defer_sheet([this, done = std::move(done)] {
        std::string why;
        const bool ok = run(&why);
        if (done) done(ok, why);
    });
}

// --- direct sessions ------------------------------------------------------------------------

struct print_session::impl {
    print_info info;
    std::string job, error;
    print_target target;
    QPainter p;
    std::unique_ptr<qpainter_painter> g;
    bool in_document = false, in_page = false, any_page = false;
    bool fail(const std::string& e) {
        if (error.empty()) error = e;
        return false;
    }
};

print_session::print_session(print_info info) : d(std::make_unique<impl>()) { d->info = std::move(info); }
print_session::~print_session() {
    if (d->p.isActive()) d->p.end();
}
void print_session::set_job_name(const std::string& name) { d->job = name; }
const std::string& print_session::error() const { return d->error; }

bool print_session::begin_document() {
    if (d->in_document) return d->fail("open: a document is already begun");
    std::string why;
    if (!d->target.open(d->info, d->job, false, &why)) return d->fail(why);
    d->in_document = true;
    return true;
}

bool print_session::begin_page() {
    if (!d->in_document || d->in_page) return d->fail("write: a page begun outside a document");
    if (!d->any_page) {
        if (!d->p.begin(d->target.dev)) return d->fail(d->target.start_error());
    } else if (!d->target.dev->newPage()) {
        return d->fail("write: a new page could not start");
    }
    d->any_page = d->in_page = true;
    d->p.save();
    page_transform(d->p, d->info, d->target.scale);
    d->g = std::make_unique<qpainter_painter>(d->p, d->info.paper_h, true);
    return true;
}

painter* print_session::page_painter() { return d->in_page ? d->g.get() : nullptr; }

bool print_session::end_page() {
    if (!d->in_page) return d->fail("write: no page to end");
    d->g.reset();
    d->p.restore();
    d->in_page = false;
    return true;
}

bool print_session::end_document() {
    if (!d->in_document) return d->fail("write: no document to end");
    if (d->in_page) end_page();
    if (!d->any_page) return d->fail("write: a document of no pages");
    d->p.end();
    d->in_document = false;
    std::string why;
    if (!d->target.finish(d->info, &why)) return d->fail(why);
    return d->error.empty();
}

}  // namespace tvkit
