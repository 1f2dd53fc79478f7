// tvkit: widgets placed inside other views (a dialog page, a compound
// control): push, check and radio buttons, labels, read-only text boxes,
// group boxes, text and secure fields with a selection and smart
// insertion, steppers, and plain containers. Frames are in the parent's
// flipped coordinates (y from the top). Deleting the object deletes its
// toolkit widget; a parent deleted first takes the widget with it and then
// calls on_gone (the object stays, without a widget, until its owner
// deletes it: on_gone may do so).
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_views.h"
#include "gui/kit/tvkit_windows.h"

namespace tvkit {

enum class widget_kind { container, push_button, check_box, radio, label, text_box, group_box, text_field,
                         secure_field, stepper_up, stepper_down };

class widget {
public:
    widget(view& parent, widget_kind kind, rect frame);
    widget(widget& parent, widget_kind kind, rect frame);
    widget(window& parent, widget_kind kind, rect frame);
    ~widget();
    widget(const widget&) = delete;
    widget& operator=(const widget&) = delete;
    widget_kind kind() const;
    std::function<void()> on_gone;
    bool alive() const;

    // Geometry in the parent's coordinates, and in the window's content
    // (flipped) coordinates.
    rect frame() const;
    rect window_frame() const;
    void set_frame(rect r);
    void set_visible(bool on);
    bool visible() const;  // shown itself (a hidden parent aside)
    void set_enabled(bool on);
    bool enabled() const;
    void set_tool_tip(const std::string& bytes);
    // The compact font of small controls (size 1), or of size steps below.
    void set_small_font(int steps = 1);

    // Titles of buttons and boxes; text of labels, text boxes and fields (bytes).
    std::string text() const;
    void set_text(const std::string& bytes);
    // 0 left, 1 centre, 2 right (labels and text boxes).
    void set_alignment(int code);
    // Check boxes and radios.
    bool state() const;
    void set_state(bool on);

    // As a click by the user (nothing while disabled); modifiers are noted
    // for the handler (shift_held, option of the click).
    void click(bool shift = false);
    bool shift_held() const;
    std::function<void()> on_click;

    // Fields: a change made by the user (typing, pasting, deleting; never
    // a change by set_text or insert), Return typed (true: handled, the key
    // goes no further), the end of editing.
    std::function<void()> on_text_edited;
    std::function<bool(bool shift)> on_return;
    std::function<void()> on_end_editing;
    // The selection moved while the field has the keyboard.
    std::function<void()> on_selection_changed;
    // The selection in characters; the caret is a selection of length 0.
    void selection(std::size_t* start, std::size_t* length) const;
    void set_selection(std::size_t start, std::size_t length);
    // The text replacing the selection; smart puts a blank before it and
    // after it where the neighbouring characters are not blanks.
    void insert(const std::string& bytes, bool smart);
    bool has_focus() const;
    void focus();
    // The program's insertion into a field that lacks the keyboard: the
    // field becomes its window's focus for the while (false when it cannot:
    // hidden, disabled), without bringing the window forward; return_focus
    // gives the focus back to the widget that had it (when none had it, the
    // field keeps it).
    bool borrow_focus();
    void return_focus();
    // Fields: a number formatter of whole numbers (the format "0") within
    // limits: set_number shows a number through it, and number answers the
    // text read through it (false when it is no number or lies outside).
    void set_number_format(double min, double max);
    void set_number(double v);
    bool number(double* v) const;

    struct impl;
    std::unique_ptr<impl> d;
};


}  // namespace tvkit
