// The layer's services for programmable dialogs: sheets and the
// application's modal window, placing windows by their top-left corner,
// placing, hiding and focusing controls, and the program's busy cursor.
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <map>
#include <vector>

#include "gui/kit/tvkit_impl.h"

namespace tvkit {

namespace {
struct dialog_window_state {
    std::map<const window*, window*> sheets;  // sheet -> its parent
    bool busy = false;
};
// Kept for the whole run: windows held in statics may go after it.
dialog_window_state& dstate() {
    static auto* s = new dialog_window_state;
    return *s;
}
}  // namespace

void begin_sheet_window(window& sheet, window& parent) {
    dstate().sheets[&sheet] = &parent;
    add_child_window(parent, sheet);
    QWidget* w = sheet.d->widget.get();
    const bool shown = w->isVisible();
    if (shown) w->hide();
    w->setWindowModality(Qt::WindowModal);
    // Over the parent's top edge, centred.
    const QRect p = parent.d->widget->geometry();
    w->move(p.x() + (p.width() - w->width()) / 2, p.y());
    sheet.make_key_and_order_front();
}

void end_sheet_window(window& sheet) {
    if (dstate().sheets.erase(&sheet) == 0) return;
    remove_child_window(sheet);
    sheet.order_out();
    sheet.d->widget->setWindowModality(Qt::NonModal);
}

void end_sheets_on(window& parent) {
    std::vector<window*> on;
    for (const auto& [sheet, p] : dstate().sheets)
        if (p == &parent) on.push_back(const_cast<window*>(sheet));
    for (window* w : on) end_sheet_window(*w);
}

bool is_sheet_window(const window& w) { return dstate().sheets.count(&w) != 0; }

void forget_sheet_window(const window& w) {
    auto& m = dstate().sheets;
    std::erase_if(m, [&w](const auto& e) { return e.first == &w || e.second == &w; });
}

void set_window_closable(window& w, bool on) {
    QWidget* q = w.d->widget.get();
    const bool shown = q->isVisible();
    q->setWindowFlag(Qt::CustomizeWindowHint, !on);
    q->setWindowFlag(Qt::WindowTitleHint, true);
    q->setWindowFlag(Qt::WindowCloseButtonHint, on);
    q->setWindowFlag(Qt::WindowMinimizeButtonHint, on);
    if (shown) q->show();
}

void set_window_top_left(window& w, double x, double top) { w.d->widget->move(int(x), int(top)); }
rect window_top_left(const window& w) {
    const QPoint p = w.d->widget->pos();
    return {double(p.x()), double(p.y()), 0, 0};
}

void set_control_frame(control& c, rect r) { widget_of(c)->setGeometry(int(r.x), int(r.y), int(r.w), int(r.h)); }
void set_control_hidden(control& c, bool hidden) { widget_of(c)->setVisible(!hidden); }
void focus_control(control& c) {
    QWidget* w = widget_of(c);
    if (QWidget* top = w->window()) top->activateWindow();
    w->setFocus(Qt::OtherFocusReason);
}
bool control_focused(const control& c) {
    const QWidget* w = widget_of(c);
    return w->hasFocus() || (w->window() && w->window()->focusWidget() == w);
}

void set_busy_cursor(bool on) {
    dialog_window_state& s = dstate();
    if (on == s.busy || !QGuiApplication::instance()) return;
    s.busy = on;
    if (on) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else QGuiApplication::restoreOverrideCursor();
}

}  // namespace tvkit
