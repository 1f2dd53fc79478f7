// Documents: the undo manager with groups, the code text view (a plain-text
// editor over QPlainTextEdit whose edits go through the undo manager, typing
// coalesced a word or a line a step), documents that remember the encoding they were read in and
// save through the safe writer, and the document controller with its list
// of recent documents kept in the user defaults.
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QMimeData>
#include <QAction>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "gui/kit/tvkit_impl.h"

namespace tvkit {

// --- undo ------------------------------------------------------------------------------

void undo_manager::begin_group() { ++level_; }

void undo_manager::end_group() {
    if (level_ == 0) return;
    if (--level_ == 0 && !open_.steps.empty()) {
        done_.push_back(std::move(open_));
        open_ = group{};
        if (on_change) on_change(+1);
    }
}

void undo_manager::register_action(std::function<void()> undo, std::function<void()> redo) {
    if (running_) return;
    undone_.clear();
    if (level_ > 0) {
        open_.steps.emplace_back(std::move(undo), std::move(redo));
        return;
    }
    group g;
    g.steps.emplace_back(std::move(undo), std::move(redo));
    done_.push_back(std::move(g));
    if (on_change) on_change(+1);
}

bool undo_manager::undo() {
    if (level_ > 0) {  // an open group closes before it is undone
        level_ = 1;
        end_group();
    }
    if (done_.empty()) return false;
    group g = std::move(done_.back());
    done_.pop_back();
    running_ = true;
    for (auto it = g.steps.rbegin(); it != g.steps.rend(); ++it) it->first();
    running_ = false;
    undone_.push_back(std::move(g));
    if (on_change) on_change(-1);
    return true;
}

bool undo_manager::redo() {
    if (undone_.empty()) return false;
    group g = std::move(undone_.back());
    undone_.pop_back();
    running_ = true;
    for (auto& s : g.steps) s.second();
    running_ = false;
    done_.push_back(std::move(g));
    if (on_change) on_change(+1);
    return true;
}

void undo_manager::remove_all() {
    done_.clear();
    undone_.clear();
    open_ = group{};
    level_ = 0;
}

// --- the code text view ------------------------------------------------------------------

namespace {

class code_editor : public QPlainTextEdit {
public:
    explicit code_editor(QWidget* parent) : QPlainTextEdit(parent) { parent->installEventFilter(this); }
    std::function<void()> on_selection_moved;
    // The number of the last line on screen, from the blocks' own heights:
    // a hit test (cursorForPosition) made while the document reports a
    // change reads the layout of the text before it.
    int last_visible_line() const {
        QTextBlock b = firstVisibleBlock();
        if (!b.isValid()) return 0;
        const qreal h = viewport()->height();
        qreal top = blockBoundingGeometry(b).translated(contentOffset()).top();
        int last = b.blockNumber();
        for (; b.isValid() && top <= h; b = b.next()) {
            last = b.blockNumber();
            top += blockBoundingRect(b).height();
        }
        return last;
    }
protected:
    // The editor fills its window's content as it resizes.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == parentWidget() && e->type() == QEvent::Resize) setGeometry(0, 0, parentWidget()->width(), parentWidget()->height());
        return QPlainTextEdit::eventFilter(o, e);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::RightButton && on_context && on_context(e->position().toPoint())) {
            e->accept();
            return;
        }
        if (on_selection_moved) on_selection_moved();
        QPlainTextEdit::mousePressEvent(e);
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
        // A right press showed the menu already; the keyboard's menu key
        // shows it at the caret.
        if (on_context) {
            if (e->reason() != QContextMenuEvent::Mouse) on_context(cursorRect().bottomLeft());
            e->accept();
            return;
        }
        QPlainTextEdit::contextMenuEvent(e);
    }
public:
    // The contextual menu at a point of the viewport: true when one was shown.
    std::function<bool(QPoint)> on_context;
    std::function<bool(long)> on_double_click;
    std::function<void()> after_newline;
protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (on_double_click && e->button() == Qt::LeftButton) {
            const long pos = cursorForPosition(e->position().toPoint()).position();
            if (on_double_click(pos)) {
                e->accept();
                return;
            }
        }
        QPlainTextEdit::mouseDoubleClickEvent(e);
    }
    // A key the window's menus take (undo and redo above all: the text's own
    // undo is off, the document's undo manager keeps the steps) goes to the
    // menu item, not to the editor's own handling of the standard keys.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ShortcutOverride && window_takes(*static_cast<QKeyEvent*>(e))) {
            e->ignore();
            return true;
        }
        return QPlainTextEdit::event(e);
    }
    bool window_takes(const QKeyEvent& k) const {
        if (!(k.modifiers() & Qt::ControlModifier)) return false;
        const QKeySequence typed(k.keyCombination());
        for (const QAction* a : window()->actions())
            if (a->isEnabled() && a->shortcut().matches(typed) == QKeySequence::ExactMatch) return true;
        return false;
    }
    // A paste takes the clipboard's plain text and nothing else: the text
    // is a program's, and the toolkit's own reading of the clipboard's
    // other formats falls over on an X clipboard that nobody holds.
    bool canInsertFromMimeData(const QMimeData* source) const override { return source && source->hasText(); }
    void insertFromMimeData(const QMimeData* source) override {
        if (!source || isReadOnly()) return;
        const QString t = source->text();
        if (!t.isEmpty()) {
            QTextCursor c = textCursor();
            c.insertText(t);
            setTextCursor(c);
        }
        ensureCursorVisible();
    }
    void keyPressEvent(QKeyEvent* e) override {
        QPlainTextEdit::keyPressEvent(e);
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & Qt::ControlModifier) &&
            after_newline)
            after_newline();
    }
};

// The classes a line was coloured with.
struct line_colours : QTextBlockUserData {
    std::vector<unsigned char> classes;
};

// Lines coloured by the view's colourer, a line at a time with the state
// the line before it ended in. A change colours from its first line on
// until a line after the change ends in the state it ended in before; the
// lines on screen are coloured at once, the rest in slices of a few
// milliseconds while the program is idle (line_classes finishes them).
class line_colourer : public QObject {
public:
    line_colourer(code_editor* editor, code_text_view& v) : QObject(editor), editor_(editor), view_(v) {
        QObject::connect(editor->document(), &QTextDocument::contentsChange, this,
                         [this](int from, int removed, int added) { changed(from, removed, added); });
        slice_.setSingleShot(true);
        slice_.setInterval(0);
        QObject::connect(&slice_, &QTimer::timeout, this, [this] { run(-1, 8.0); });
    }
    // Every line coloured again: the work reaches the last line, so no
    // line's earlier end state can stop it short.
    void all() {
        dirty_ = 0;
        until_ = editor_->document()->blockCount() - 1;
        start();
    }
    // Colours every pending line up to line n (-1: all of them).
    void finish(long n) {
        if (dirty_ < 0 || (n >= 0 && n < dirty_)) return;
        run(n < 0 ? -1 : int(n), -1);
    }
private:
    void changed(int from, int, int added) {
        if (busy_ || !view_.colourer) return;
        QTextDocument* doc = editor_->document();
        const int first = doc->findBlock(from).blockNumber();
        const int last = doc->findBlock(from + added).blockNumber();
        dirty_ = dirty_ < 0 ? first : std::min(dirty_, first);
        until_ = std::max(until_, last);
        start();
    }
    // The lines on screen now; the rest later.
    void start() {
        run(editor_->last_visible_line() + 1, -1);
        if (dirty_ >= 0) slice_.start();
    }
    // Colours from the first pending line through line `through` (-1: to the
    // end of the work), or for about `ms` milliseconds (-1: no limit).
    void run(int through, double ms) {
        if (dirty_ < 0 || !view_.colourer) {
            dirty_ = -1;
            return;
        }
        QTextDocument* doc = editor_->document();
        QElapsedTimer clock;
        clock.start();
        busy_ = true;
        QTextBlock b = doc->findBlockByNumber(dirty_);
        const int from = b.isValid() ? b.position() : 0;
        int to = from;
        int n = 0;
        while (b.isValid()) {
            const int num = b.blockNumber();
            if (through >= 0 && num > through) break;
            if (ms >= 0 && (++n & 63) == 0 && double(clock.elapsed()) > ms) break;
            const QTextBlock prev = b.previous();
            const int before = prev.isValid() ? std::max(prev.userState(), 0) : 0;
            const int was = b.userState();
            const int after = colour(b, before);
            to = b.position() + b.length();
            b = b.next();
            if (num >= until_ && after == was) {
                b = QTextBlock();  // the state is as before: the rest stands
                break;
            }
        }
        // Laid out and drawn again once for the lines coloured.
        if (to > from) doc->markContentsDirty(from, to - from);
        busy_ = false;
        if (b.isValid()) {
            dirty_ = b.blockNumber();
            if (!slice_.isActive()) slice_.start();
        } else {
            dirty_ = -1;
            until_ = -1;
        }
    }
    int colour(QTextBlock& b, int before) {
        const QString text = b.text();
        std::vector<unsigned char> classes;
        const int after = view_.colourer(text.toUtf8().toStdString(), before, classes);
        classes.resize(std::size_t(text.size()), 0);
        QList<QTextLayout::FormatRange> ranges;
        for (int i = 0; i < int(classes.size());) {
            int j = i;
            while (j < int(classes.size()) && classes[std::size_t(j)] == classes[std::size_t(i)]) ++j;
            const unsigned k = classes[std::size_t(i)];
            if (k > 0 && k <= view_.colour_classes.size()) {
                const rgb c = view_.colour_classes[k - 1];
                QTextLayout::FormatRange r;
                r.start = i;
                r.length = j - i;
                r.format.setForeground(QColor(c.r, c.g, c.b));
                ranges.push_back(r);
            }
            i = j;
        }
        if (QTextLayout* l = b.layout()) l->setFormats(ranges);
        auto* data = static_cast<line_colours*>(b.userData());
        if (!data) {
            data = new line_colours;
            b.setUserData(data);
        }
        data->classes = std::move(classes);
        b.setUserState(after);
        return after;
    }
    code_editor* editor_;
    code_text_view& view_;
    QTimer slice_;
    int dirty_ = -1;  // the first line still to colour, -1 none
    int until_ = -1;  // the last line of the changes being coloured
    bool busy_ = false;
};

// One edit: at pos, `removed` replaced by `added`.
struct edit {
    int pos = 0;
    QString removed, added;
};

bool word_char(QChar c) { return c.isLetterOrNumber() || c == '_'; }

// Whether a text is one undo step of typing, as text editors take it: a
// word with the blanks and signs after it, or the end of a line with the
// indentation after it. A word after a blank or a sign, and anything but
// indentation after a line's end, begins a step of its own.
bool one_typing_step(const QString& t) {
    bool line_ended = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (i > 0) {
            const bool blank = c == ' ' || c == '\t';
            if (line_ended ? !blank : word_char(c) && !word_char(t[i - 1])) return false;
        }
        if (c == '\n') line_ended = true;
    }
    return true;
}

// One character (a surrogate pair counts as one): what a key types or
// deletes.
bool one_character(const QString& t) { return t.size() == 1 || (t.size() == 2 && t[0].isHighSurrogate()); }

}  // namespace

struct code_text_view::impl {
    code_editor* editor = nullptr;
    undo_manager* undo = nullptr;
    QString shadow;                // the text before the latest change
    std::shared_ptr<edit> typing;  // the typing run still open to coalescing
    bool applying = false;         // an undo, redo or set_text is changing the text
    int tab_blanks = 4;
    QLabel* placard = nullptr;
    line_colourer* colourer = nullptr;

    // The whole text replaced, not undoably. Through the document itself:
    // the editor's own way would set every character's format once more.
    void set_text(const QString& t) {
        applying = true;
        editor->setPlainText(QString());  // the editor's cursor and state as for a new text
        editor->document()->setPlainText(t);
        applying = false;
        // The text as the document holds it: as given unless it has
        // characters that break lines there.
        const bool kept = std::none_of(t.begin(), t.end(), [](QChar c) {
            return c == '\r' || c == QChar::ParagraphSeparator || c.unicode() == 0xfdd0 || c.unicode() == 0xfdd1;
        });
        shadow = kept ? t : now();
        typing = nullptr;
        undo->remove_all();
    }
    QString now() const {
        QString t = editor->document()->toRawText();
        t.replace(QChar::ParagraphSeparator, '\n');
        return t;
    }
    void replace(int pos, int len, const QString& with) {
        applying = true;
        QTextCursor c(editor->document());
        c.setPosition(pos);
        c.setPosition(pos + len, QTextCursor::KeepAnchor);
        c.insertText(with);
        editor->setTextCursor(c);
        applying = false;
        shadow = now();
    }
    // A change of the document: the range it reports taken into the shadow
    // (so a keystroke costs its own length, not the text's), then recorded.
    void contents_change(code_text_view& self, int from, int removed, int added) {
        if (applying) return;  // the one applying puts the shadow right after it
        QTextDocument* doc = editor->document();
        const int n = int(shadow.size()), total = doc->characterCount() - 1;  // without the last separator
        // A change of the whole text counts the final separator too.
        from = std::clamp(from, 0, n);
        removed = std::clamp(removed, 0, n - from);
        added = std::clamp(added, 0, std::max(total - from, 0));
        if (n - removed + added != total) {
            // Not a range of the shadow: the whole text compared.
            const QString was = shadow;
            shadow = now();
            record(self, was, shadow, 0, int(was.size()), int(shadow.size()));
            return;
        }
        QTextCursor c(doc);
        c.setPosition(from);
        c.setPosition(from + added, QTextCursor::KeepAnchor);
        QString put = c.selectedText();
        put.replace(QChar::ParagraphSeparator, '\n');
        const QString was = shadow.mid(from, removed);
        shadow.replace(from, removed, put);
        record(self, was, put, from, removed, added);
    }
    // The edit at pos of old (a) by new (b) units, trimmed to what differs.
    void record(code_text_view& self, const QString& olds, const QString& news, int pos, int a, int b) {
        int pre = 0;
        while (pre < a && pre < b && olds[pre] == news[pre]) ++pre;
        int suf = 0;
        while (suf < a - pre && suf < b - pre && olds[a - 1 - suf] == news[b - 1 - suf]) ++suf;
        const QString removed = olds.mid(pre, a - pre - suf), added = news.mid(pre, b - pre - suf);
        pre += pos;
        if (removed.isEmpty() && added.isEmpty()) return;
        // A key's character continues a run of typing, and so does a
        // deletion backwards or forwards from where the last one was, while
        // the run stays one word or one line end (one_typing_step): an undo
        // takes back a word or a line, not all the typing since the caret
        // last moved. A paste or a replacement is a step of its own.
        const bool key = removed.isEmpty() ? one_character(added) : added.isEmpty() && one_character(removed);
        const bool inserting = key && typing && typing->removed.isEmpty() && removed.isEmpty();
        const bool deleting = key && typing && typing->added.isEmpty() && added.isEmpty();
        if (inserting && pre == typing->pos + int(typing->added.size()) && one_typing_step(typing->added + added)) {
            typing->added += added;
        } else if (deleting && pre + int(removed.size()) == typing->pos && one_typing_step(removed + typing->removed)) {
            typing->pos = pre;
            typing->removed.prepend(removed);
        } else if (deleting && pre == typing->pos && one_typing_step(typing->removed + removed)) {
            typing->removed += removed;
        } else {
            auto e = std::make_shared<edit>(edit{pre, removed, added});
            typing = key ? e : nullptr;
            undo->register_action(
                [this, e] {
                    typing = nullptr;
                    replace(e->pos, int(e->added.size()), e->removed);
                },
                [this, e] {
                    typing = nullptr;
                    replace(e->pos, int(e->removed.size()), e->added);
                });
        }
        if (self.on_change) self.on_change();
    }
};

code_text_view::code_text_view(window& w, undo_manager& u) : d(std::make_unique<impl>()) {
    d->undo = &u;
    d->editor = new code_editor(w.d->content);
    d->editor->setGeometry(0, 0, w.d->content->width(), w.d->content->height());
    d->editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    d->editor->setWordWrapMode(QTextOption::NoWrap);
    d->editor->setUndoRedoEnabled(false);  // our undo manager keeps the steps
    d->editor->setFrameShape(QFrame::NoFrame);
    d->editor->on_selection_moved = [this] { break_undo_coalescing(); };
    QObject::connect(d->editor->document(), &QTextDocument::contentsChange, d->editor,
                     [this](int from, int removed, int added) { d->contents_change(*this, from, removed, added); });
    QObject::connect(d->editor, &QPlainTextEdit::cursorPositionChanged, d->editor, [this] {
        if (on_selection_changed) on_selection_changed();
    });
    QObject::connect(d->editor, &QPlainTextEdit::selectionChanged, d->editor, [this] {
        if (on_selection_changed) on_selection_changed();
    });
    d->editor->on_double_click = [this](long pos) { return on_double_click && on_double_click(pos); };
    d->editor->after_newline = [this] {
        if (after_newline) after_newline();
    };
    d->editor->on_context = [this, &w](QPoint at) {
        menu* m = menu_for_event ? menu_for_event() : nullptr;
        if (!m) return false;
        const QPoint c = d->editor->viewport()->mapTo(w.d->content, at);
        m->pop_up(w, c.x(), w.d->content->height() - c.y());
        return true;
    };
    // A change colours its lines (those on screen at once), recolour() the
    // whole text.
    d->colourer = new line_colourer(d->editor, *this);
    set_font("Monaco", 12);
    d->editor->show();
    d->editor->setFocus();
}

code_text_view::~code_text_view() { delete d->editor; }

void code_text_view::set_text(const std::string& utf8) {
    d->set_text(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    set_selection(0, 0);
}

std::string code_text_view::text() const { return d->now().toUtf8().toStdString(); }

void code_text_view::set_font(const std::string& name, double size) {
    QFont f = qfont_for(name, size);
    d->editor->setFont(f);
    set_tab_blanks(d->tab_blanks);
}

void code_text_view::set_tab_blanks(int n) {
    d->tab_blanks = n >= 1 && n <= 80 ? n : 4;
    const QFontMetricsF fm(d->editor->font());
    d->editor->setTabStopDistance(fm.horizontalAdvance(QString(d->tab_blanks, ' ')));
}

double code_text_view::tab_interval() const { return d->editor->tabStopDistance(); }
bool code_text_view::wraps() const { return d->editor->lineWrapMode() != QPlainTextEdit::NoWrap; }

void code_text_view::insert(const std::string& utf8) {
    d->editor->setFocus();
    const QString q = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    // As keys: one character at a time through the editor's own key handling.
    for (QChar c : q) {
        const bool nl = c == '\n';
        QKeyEvent press(QEvent::KeyPress, nl ? Qt::Key_Return : 0, Qt::NoModifier, nl ? QString("\r") : QString(c));
        QCoreApplication::sendEvent(d->editor, &press);
    }
}

void code_text_view::set_selection(long start, long length) {
    const int n = int(d->shadow.size());
    const int a = int(std::clamp<long>(start, 0, n)), b = int(std::clamp<long>(start + length, 0, n));
    const QTextCursor now = d->editor->textCursor();
    if (now.anchor() == a && now.position() == b) return;  // no move: typing goes on
    QTextCursor c(d->editor->document());
    c.setPosition(a);
    c.setPosition(b, QTextCursor::KeepAnchor);
    d->editor->setTextCursor(c);
    break_undo_coalescing();
}

std::pair<long, long> code_text_view::selection() const {
    const QTextCursor c = d->editor->textCursor();
    return {c.selectionStart(), c.selectionEnd() - c.selectionStart()};
}

void code_text_view::break_undo_coalescing() { d->typing = nullptr; }

void code_text_view::replace_range(long start, long length, const std::string& utf8) {
    const int n = int(d->shadow.size());
    const int a = int(std::clamp<long>(start, 0, n)), b = int(std::clamp<long>(start + length, a, n));
    d->typing = nullptr;
    QTextCursor c(d->editor->document());
    c.setPosition(a);
    c.setPosition(b, QTextCursor::KeepAnchor);
    c.insertText(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    d->editor->setTextCursor(c);
    d->typing = nullptr;
}

void code_text_view::copy() {
    const QTextCursor c = d->editor->textCursor();
    if (!c.hasSelection()) return;
    QString t = c.selectedText();
    t.replace(QChar::ParagraphSeparator, '\n');
    pasteboard_write(board::general, {{"text/plain", t.toUtf8().toStdString()}});
}

void code_text_view::cut() {
    const auto [start, length] = selection();
    if (length == 0) return;
    copy();
    replace_range(start, length, "");
}

void code_text_view::paste() {
    std::string t;
    if (!pasteboard_read(board::general, "text/plain", &t)) return;
    const auto [start, length] = selection();
    replace_range(start, length, t);
}

double code_text_view::visible_width() const { return d->editor->viewport()->width(); }
double code_text_view::visible_height() const { return d->editor->viewport()->height(); }
double code_text_view::char_width() const {
    return QFontMetricsF(d->editor->font()).horizontalAdvance(QStringLiteral("Wg")) / 2;
}
double code_text_view::line_height() const { return QFontMetricsF(d->editor->font()).lineSpacing(); }

void code_text_view::set_placard(const std::string& utf8) {
    if (!d->placard) {
        d->placard = new QLabel(d->editor);
        d->editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        d->editor->addScrollBarWidget(d->placard, Qt::AlignLeft);
    }
    d->placard->setText(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

std::string code_text_view::placard() const {
    return d->placard ? d->placard->text().toUtf8().toStdString() : std::string();
}

void code_text_view::recolour() {
    d->colourer->all();
}

std::u16string code_text_view::text_utf16() const {
    return std::u16string(reinterpret_cast<const char16_t*>(d->shadow.utf16()), std::size_t(d->shadow.size()));
}

std::u16string_view code_text_view::text_utf16_view() const {
    return std::u16string_view(reinterpret_cast<const char16_t*>(d->shadow.utf16()), std::size_t(d->shadow.size()));
}

long code_text_view::line_of(long pos) const {
    const QTextBlock b = d->editor->document()->findBlock(int(std::clamp<long>(pos, 0, d->shadow.size())));
    return b.isValid() ? b.blockNumber() : 0;
}

std::vector<unsigned char> code_text_view::line_classes(long line) const {
    d->colourer->finish(line);
    const QTextBlock b = d->editor->document()->findBlockByNumber(int(line));
    if (!b.isValid()) return {};
    auto* data = static_cast<line_colours*>(b.userData());
    return data ? data->classes : std::vector<unsigned char>{};
}

std::pair<long, long> code_text_view::range_for(long start, long length, text_granularity g) const {
    const QString& t = d->shadow;
    const long n = long(t.size());
    start = std::clamp<long>(start, 0, n);
    long end = std::clamp<long>(start + std::max<long>(length, 0), start, n);
    if (g == text_granularity::character) return {start, end - start};
    if (g == text_granularity::paragraph) {
        long s = start;
        while (s > 0 && t[int(s - 1)] != '\n') --s;
        long e = length > 0 ? end - 1 : end;  // a range ending in a newline stays on its line
        e = std::max(e, s);
        while (e < n && t[int(e)] != '\n') ++e;
        if (e < n) ++e;  // with its terminator
        return {s, e - s};
    }
    if (start == n) return {start, 0};
    if (!word_char(t[int(start)])) return {start, std::max<long>(end - start, 1)};
    long s = start;
    while (s > 0 && word_char(t[int(s - 1)])) --s;
    long e = std::max(end, start + 1);
    while (e < n && word_char(t[int(e)])) ++e;
    return {s, e - s};
}

bool code_text_view::perform_find_action(int tag) {
    QPlainTextEdit* ed = d->editor;
    auto find = [&](bool back) {
        if (find_string.empty()) return false;
        const QString what = QString::fromUtf8(find_string.c_str());
        const QTextDocument::FindFlags f = back ? QTextDocument::FindBackward : QTextDocument::FindFlags();
        if (ed->find(what, f)) return true;
        // Wrap around once; nothing found leaves the selection where it was.
        const QTextCursor was = ed->textCursor();
        QTextCursor c = was;
        c.movePosition(back ? QTextCursor::End : QTextCursor::Start);
        ed->setTextCursor(c);
        if (ed->find(what, f)) return true;
        ed->setTextCursor(was);
        return false;
    };
    switch (tag) {
    case 1: {  // show the find bar: the string to find, then the next one
        std::string a;
        if (test_mode()) {
            if (take_answer(&a) && a != "cancel") find_string = a;
            else return false;
        } else {
            bool ok = false;
            const QString s = QInputDialog::getText(ed, "Find", "Find:", QLineEdit::Normal,
                                                    QString::fromUtf8(find_string.c_str()), &ok);
            if (!ok) return false;
            find_string = s.toUtf8().toStdString();
        }
        return find(false);
    }
    case 2: return find(false);
    case 3: return find(true);
    case 4: {  // replace all, one undo step
        if (find_string.empty()) return false;
        const QString what = QString::fromUtf8(find_string.c_str()), with = QString::fromUtf8(replace_string.c_str());
        int count = 0;
        d->undo->begin_group();
        for (int at = int(d->shadow.indexOf(what)); at >= 0; at = int(d->shadow.indexOf(what, at + int(with.size())))) {
            QTextCursor c(ed->document());
            c.setPosition(at);
            c.setPosition(at + int(what.size()), QTextCursor::KeepAnchor);
            c.insertText(with);
            d->typing = nullptr;
            ++count;
        }
        d->undo->end_group();
        return count > 0;
    }
    case 7: {
        const QString s = ed->textCursor().selectedText();
        if (s.isEmpty()) return false;
        find_string = s.toUtf8().toStdString();
        return true;
    }
    default: return false;
    }
}

// --- user defaults ---------------------------------------------------------------------------

user_defaults& shared_user_defaults() {
    static std::map<std::string, std::string> store;
    static user_defaults u{[](const std::string& k) {
                               auto it = store.find(k);
                               return it == store.end() ? std::string() : it->second;
                           },
                           [](const std::string& k, const std::string& v) { store[k] = v; }};
    return u;
}

// --- documents ----------------------------------------------------------------------------------

namespace {

bool failed(std::string* why, const std::string& what) {
    if (why) *why = what;
    return false;
}

bool read_bytes(const std::string& path, std::string* bytes, std::string* why) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return failed(why, "open: " + std::string(std::strerror(errno)));
    std::ostringstream o;
    o << f.rdbuf();
    if (f.bad()) return failed(why, "read: " + std::string(std::strerror(errno)));
    *bytes = o.str();
    return true;
}

// (character in the file, its stand-in in the editor)
constexpr std::pair<char16_t, char16_t> kStandIns[] = {{0x0000, 0xe000}, {0x000d, 0xe00d}, {0x2029, 0xe029}};

std::string absolute(const std::string& path) {
    std::error_code ec;
    const auto p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

}  // namespace

struct document::impl {
    std::string path;
    std::string untitled_name = "Untitled";
    int change_count = 0;
    text_encoding encoding = text_encoding::utf8;
    bool crlf = false;  // lines ended by CR LF in the file
    bool bom = false;   // a UTF-8 byte-order mark before the text
    bool stand_ins = false;  // characters the editor would change stand in private-use ones
    undo_manager undo;
    std::unique_ptr<window> win;
    std::unique_ptr<code_text_view> view;

    // The window's title: the document's name, after a "*" while it has
    // unsaved changes.
    void retitle(const document& doc) { win->set_title((change_count != 0 ? "*" : "") + doc.display_name()); }
    // The text as the file's bytes: its encoding and line ends.
    std::string bytes() {
        const std::string utf8 = view->text();
        QString t = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        if (stand_ins)
            for (const auto& [real, shown] : kStandIns) t.replace(QChar(shown), QChar(real));
        if (crlf) t.replace("\n", "\r\n");
        if (bom && encoding == text_encoding::utf8) t.prepend(QChar(0xfeff));
        if (encoding == text_encoding::latin1) {
            bool fits = true;
            for (QChar c : t) fits = fits && c.unicode() <= 0xff;
            if (fits) return engine_bytes(t, true);
            // A character Latin-1 cannot hold: the file becomes UTF-8 rather
            // than lose it.
            encoding = text_encoding::utf8;
        }
        return engine_bytes(t, false);
    }
};

document::document() : d(std::make_unique<impl>()) {
    d->win = std::make_unique<window>("Untitled", rect{100, 100, 540, 405});
    d->view = std::make_unique<code_text_view>(*d->win, d->undo);
    d->undo.on_change = [this](int delta) {
        const bool was = d->change_count != 0;
        d->change_count += delta;
        if (was != (d->change_count != 0)) d->retitle(*this);
    };
}
document::~document() = default;

const std::string& document::path() const { return d->path; }
std::string document::display_name() const {
    if (d->path.empty()) return d->untitled_name;
    return std::filesystem::path(d->path).filename().string();
}
int document::change_count() const { return d->change_count; }
text_encoding document::encoding() const { return d->encoding; }
code_text_view& document::text() { return *d->view; }
undo_manager& document::undo() { return d->undo; }
window& document::window_for_sheet() { return *d->win; }

bool document::read(const std::string& path, std::string* why) {
    std::string bytes;
    if (!read_bytes(path, &bytes, why)) return false;
    d->encoding = valid_utf8(bytes) ? text_encoding::utf8 : text_encoding::latin1;
    QString t = d->encoding == text_encoding::utf8 ? QString::fromUtf8(bytes.data(), qsizetype(bytes.size()))
                                                   : QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    d->bom = d->encoding == text_encoding::utf8 && bytes.rfind("\xef\xbb\xbf", 0) == 0;
    if (d->bom && t.startsWith(QChar(0xfeff))) t.remove(0, 1);
    // CR LF line ends are kept when every line has them.
    const auto lf = t.count('\n');
    d->crlf = lf > 0 && t.count("\r\n") == lf;
    if (d->crlf) t.replace("\r\n", "\n");
    // Characters the editor would drop or turn into line ends (NUL, a CR of
    // its own, the paragraph separator) are shown as private-use stand-ins
    // and written back as they were; not in a file that holds a stand-in.
    bool clash = false;
    for (const auto& [real, shown] : kStandIns) clash = clash || t.contains(QChar(shown));
    d->stand_ins = !clash;
    if (d->stand_ins)
        for (const auto& [real, shown] : kStandIns) t.replace(QChar(real), QChar(shown));
    d->view->d->set_text(t);
    d->view->set_selection(0, 0);
    d->path = absolute(path);
    d->change_count = 0;
    d->retitle(*this);
    return true;
}

void document::bind_path(const std::string& path) {
    d->path = absolute(path);
    d->retitle(*this);
}

bool document::save(std::string* why) {
    if (d->path.empty()) return failed(why, "open: the document has no file yet (save as)");
    return save_as(d->path, why);
}

bool document::save_as(const std::string& path, std::string* why) {
    d->view->break_undo_coalescing();
    if (!write_file_safely(path, d->bytes(), why)) return false;
    d->path = absolute(path);
    d->change_count = 0;
    d->retitle(*this);
    document_controller::shared().note_recent_document(d->path);
    return true;
}

bool document::save_to(const std::string& path, std::string* why) const {
    d->view->break_undo_coalescing();
    return write_file_safely(path, d->bytes(), why);
}

bool document::revert(std::string* why) {
    if (d->path.empty()) return failed(why, "open: the document has no file to revert to");
    return read(d->path, why);
}

// --- the document controller -----------------------------------------------------------------

document_controller& document_controller::shared() {
    static document_controller c;
    return c;
}

document& document_controller::new_document() {
    auto doc = std::make_unique<document>();
    ++untitled_;
    doc->d->untitled_name = untitled_ == 1 ? "Untitled" : "Untitled " + std::to_string(untitled_);
    doc->d->retitle(*doc);
    docs_.push_back(std::move(doc));
    return *docs_.back();
}

document* document_controller::open_document(const std::string& path, std::string* why) {
    const std::string abs = absolute(path);
    for (auto& doc : docs_)
        if (doc->path() == abs) {
            doc->window_for_sheet().make_key_and_order_front();
            note_recent_document(abs);
            return doc.get();
        }
    auto doc = std::make_unique<document>();
    if (!doc->read(path, why)) return nullptr;
    docs_.push_back(std::move(doc));
    note_recent_document(abs);
    return docs_.back().get();
}

void document_controller::close_all() { docs_.clear(); }

void document_controller::close_document(document& doc) {
    docs_.erase(std::remove_if(docs_.begin(), docs_.end(), [&doc](const auto& p) { return p.get() == &doc; }),
                docs_.end());
}

std::vector<document*> document_controller::documents() const {
    std::vector<document*> v;
    for (const auto& p : docs_) v.push_back(p.get());
    return v;
}

document* document_controller::current_document() const { return docs_.empty() ? nullptr : docs_.back().get(); }

namespace {
// One key a path, newest first: "NSRecentDocuments1", "NSRecentDocuments2", ...
// (a preference value holds one line).
std::string recent_key(int i) { return "NSRecentDocuments" + std::to_string(i); }
}  // namespace

std::vector<std::string> document_controller::recent_documents() const {
    std::vector<std::string> v;
    const user_defaults& u = shared_user_defaults();
    if (!u.get) return v;
    for (int i = 1; i <= max_recent; ++i) {
        std::string p = u.get(recent_key(i));
        if (p.empty()) break;
        v.push_back(std::move(p));
    }
    return v;
}

void document_controller::note_recent_document(const std::string& path) {
    if (path.find_first_of("\r\n") != std::string::npos) return;  // a name no preference value can hold
    std::vector<std::string> v = recent_documents();
    v.erase(std::remove(v.begin(), v.end(), path), v.end());
    v.insert(v.begin(), path);
    if (int(v.size()) > max_recent) v.resize(std::size_t(std::max(0, max_recent)));
    const user_defaults& u = shared_user_defaults();
    if (!u.set) return;
    for (int i = 1; i <= max_recent; ++i) u.set(recent_key(i), std::size_t(i) <= v.size() ? v[std::size_t(i - 1)] : "");
}

void document_controller::clear_recent_documents() {
    const user_defaults& u = shared_user_defaults();
    if (u.set)
        for (int i = 1; i <= max_recent; ++i) u.set(recent_key(i), "");
}

}  // namespace tvkit
