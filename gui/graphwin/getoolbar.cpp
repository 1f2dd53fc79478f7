// The Graph Editor's contextual toolbar: the controls of each kind of
// object, their filling from the class system's styles and their commands.
#include "gui/graphwin/getoolbar.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/lang/class/cls_access.h"
#include "engine/statfn/storage_conv.h"
#include "gui/graphwin/gedi.h"
#include "gui/graphwin/geditor.h"
#include "gui/graphwin/gegrid.h"
#include "gui/graphwin/graphctl.h"
#include "gui/kit/tvkit_base.h"

namespace talvo::gui::graphwin {

namespace {

// Shown as an extra last item when a combo's styles disagree. It has no counterpart in the
// __STYLES arrays, so choose() removes it once a real item is picked.
constexpr const char* kMultiple = "<multiple colors>";
// The longest text enter() accepts; anything typed past this length is cut off.
constexpr std::size_t kFieldMax = 511;

// A class path as the store looks it up: with its leading period.
std::string dotted(const std::string& path) { return !path.empty() && path[0] == '.' ? path : "." + path; }

// On failure *v keeps its old value, so callers preset it: num_entry() starts from misval and
// thereby shows an empty field when the number is absent.
bool num_at(const std::string& path, double* v) {
    const clsnode* n = cls_number_at(dotted(path));
    if (n == nullptr) return false;
    *v = n->num;
    return true;
}
bool str_at(const std::string& path, std::string* s) {
    const clsnode* n = cls_string_at(dotted(path));
    if (n == nullptr) return false;
    *s = n->str;
    return true;
}
// The texts of an array up to its first missing element; false without it.
bool array_texts(const std::string& path, std::vector<std::string>* out) {
    // dotted() followed by substr(1) drops one leading period if there is one, so ".a.b" and "a.b"
    // both reach cls_keyofnm as "a.b".
    clskey k = cls_keyofnm(dotted(path).substr(1));
    if (k == nullkey) return false;
    // The key goes in by address, and the element calls below use k as it stands after this call.
    const clsnode* a = cls_drill(&k);
    if (a == nullptr || a->type != cls_array) return false;
    // Cleared once the array is known to exist, so a failed lookup leaves the caller's vector
    // untouched.
    out->clear();
    // maxdex is the last index, not a count, hence the inclusive test.
    for (std::int64_t i = 0; i <= a->maxdex; ++i) {
        // Stopping at the first gap keeps positions in the result equal to indexes in the array.
        // With elements 0, 1 and 3 present, the result holds two texts.
        if (cls_array_valuekey(a, i) == nullkey) break;
        out->push_back(cls_array_str(k, i));
    }
    return true;
}
// Reads the whole array again on each call, then checks the index against the texts found. An
// index past the first gap therefore fails like one past the end.
bool array_text(const std::string& path, int i, std::string* out) {
    std::vector<std::string> v;
    if (!array_texts(path, &v) || i < 0 || i >= static_cast<int>(v.size())) return false;
    *out = v[static_cast<std::size_t>(i)];
    return true;
}

// printf of a format with up to three string arguments (the formats are
// the program's own).
std::string fmt(const std::string& f, const std::string& a, const std::string& b = "", const std::string& c = "",
                const std::string& d = "", const std::string& e = "") {
    std::string out;
    // Five arguments are accepted; those not passed are empty strings, so a surplus placeholder
    // within the five simply disappears.
    const std::string* args[] = {&a, &b, &c, &d, &e};
    std::size_t n = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        // %s, %i and %d are treated alike: each takes the next argument as text, so numbers must
        // be converted beforehand. Inserted text is not scanned again, so a "%s" typed by the user
        // stays as typed.
        if (f[i] == '%' && i + 1 < f.size() && (f[i + 1] == 's' || f[i + 1] == 'i' || f[i + 1] == 'd')) {
            if (n < 5) out += *args[n++];
            ++i;
        } else {
            out += f[i];
        }
    }
    return out;
}

// The leading space lets the result be appended straight to a command. Index 3 gives " jindex(3)";
// a negative index means no single observation and gives nothing.
std::string jindex(const ginfodf* gi) {
    return gi->editstate.t_objindex >= 0 ? " jindex(" + std::to_string(gi->editstate.t_objindex) + ")" : "";
}

// The command builders below send their text through here, so edits reach the graph as typed
// commands and not as direct changes to the class system.
void submit(const std::string& cmd) { ge_type(cmd); }

std::string numtext(double v) {
    // Values from misval upwards count as missing and show as an empty field.
    if (v >= misval) return "";
    char b[40];
    // %g keeps six significant digits, so 1234567 shows as 1.23457e+06. enter() compares typed
    // text with this form, so "1.50" counts as a change from "1.5".
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

// The table is indexed by the kind number and has entries 0 to 28. There is no upper check here:
// populate() must reject larger kinds first. Zero and negative kinds give "tbtNone".
const char* view_of_kind(int tbt) {
    static const char* const names[] = {
        "tbtNone",        "tbtLine",      "tbtScatter",   "tbtArea",      "tbtSpike",        "tbtBar",
        "tbtBarM",        "tbtMarkerLabel", "tbtText",    "tbtAxis",      "tbtArrow",        "tbtPieSlice",
        "tbtGraph",       "tbtByGraph",   "tbtLegend",    "tbtPlotRegion", "tbtPCArrow",     "tbtRefLine",
        "tbtConnected",   "tbtConnected", "tbtRectangle", "tbtMarker",    "tbtDotPlotLine",  "tbtBoxPlot",
        "tbtBoxRegion",   "tbtBoxRegion", "tbtDotRegion", "tbtGridEditor", "tbtScatter"};
    return tbt <= 0 ? "tbtNone" : names[tbt];
}

}  // namespace

// Traced on " style(area(shadestyle(color(%s)))) style(area(linestyle(color(%s))))": the text
// between the seven-character " style(" and the first % is "area(shadestyle(color(", the trailing
// parenthesis is dropped and the others become dots, giving "area.shadestyle.color". *rest then
// starts at the second " style(", leading space included, so it can be parsed by another call.
std::string parse_styleformat(const std::string& format, std::string* rest) {
    const std::size_t s = format.find(" style(");
    // This clears *rest while format is still to be read, so the two must not be the same string;
    // callers that loop use a separate one.
    if (rest) rest->clear();
    if (s == std::string::npos) return "";
    const std::size_t from = s + 7;
    const std::size_t pct = format.find('%', from);
    if (pct == std::string::npos) return "";
    std::string p = format.substr(from, pct - from);
    while (!p.empty() && p.back() == '(') p.pop_back();
    // The trailing parentheses must already be gone here, or the path would end in a period.
    std::replace(p.begin(), p.end(), '(', '.');
    const std::size_t next = format.find(" style(", pct);
    if (rest && next != std::string::npos) *rest = format.substr(next);
    return p;
}

// For object "g.p" and path "marker.size", index 3 gives "g.p.obs_styles[3].marker.size.styledex"
// and a negative index gives "g.p.style.marker.size.styledex". With direct set the path hangs on
// the object itself, and the observation index is ignored.
std::string get_style_key(const ginfodf* gi, const std::string& object, const std::string& path, bool direct) {
    if (direct) return object + "." + path + ".styledex";
    if (gi->editstate.t_objindex >= 0)
        return object + ".obs_styles[" + std::to_string(gi->editstate.t_objindex) + "]." + path + ".styledex";
    return object + ".style." + path + ".styledex";
}

TVGraphTBTToolbar::TVGraphTBTToolbar(tvkit::window& w, ginfodf* gi) : gi_(gi), window_(w) {}
TVGraphTBTToolbar::~TVGraphTBTToolbar() = default;

// The pointer leads into the vector, so it is good until the next add() or populate(). Look the
// control up again by tag instead of keeping it.
tbtcontroldf* TVGraphTBTToolbar::control(int tag) {
    for (tbtcontroldf& c : controls_)
        if (c.tag == tag) return &c;
    return nullptr;
}

// The reference is valid until the next add(), which may move the vector's elements. Finish
// setting up one control before adding another.
tbtcontroldf& TVGraphTBTToolbar::add(int tag) {
    controls_.emplace_back();
    tbtcontroldf& c = controls_.back();
    c.tag = tag;
    // The name is copied, so the control goes on addressing the object it was built for until the
    // next rebuild. The observation index, in contrast, is read from the record when a command is
    // sent.
    c.objname = gi_->editstate.t_objname;
    return c;
}

namespace {

// The combo's selection: "<multiple colors>" added and chosen when the
// styles differ, else the item of style index s.
void select_style(tbtcontroldf& c, bool multiple, double s) {
    // depth is the one-based position of the added item, with 0 meaning there is none. With 15
    // styles the item lands at index 15 and depth is 16.
    if (multiple) {
        c.items.push_back(kMultiple);
        c.selected = c.value = static_cast<int>(c.items.size()) - 1;
        c.depth = c.value + 1;
    } else {
        // Style indexes count from 1 and items from 0, so style 3 selects item 2.
        c.selected = c.value = static_cast<int>(s) - 1;
    }
    c.connected = true;
}

// A style combo (add_cst_combo_toolitem with pop_combo_with_cls_style).
void fill_style_combo(const ginfodf* gi, tbtcontroldf& c, const std::string& list, const std::string& path,
                      const std::string& format, int args, bool direct) {
    // Each early return below leaves connected false. The control is still placed, with whatever
    // items were loaded, but choose() then ignores it.
    c.combo = true;
    c.cb = tbtcb::style_combo;
    c.list = list;
    c.format = format;
    c.arguments = args;
    c.direct = direct;
    std::string rest;
    const std::string fpath = parse_styleformat(format, &rest);
    // A path given by the caller wins over the one in the format. It is needed where the format
    // has no " style(" part, as with " set(explode %s)".
    c.path = path.empty() ? fpath : path;
    if (c.path.empty()) return;
    // These are the display labels. choose() takes the name to send from the array of the same
    // name under __STYLES, so the two arrays must keep the same order.
    if (!array_texts("__STYLES_LABEL." + list, &c.items)) return;
    double s = 0;
    if (!num_at(get_style_key(gi, c.objname, c.path, direct), &s)) return;
    bool multiple = false;
    // With no explicit path, the remaining styles of the format are compared with the first. Fill
    // colour 3 and outline colour 5 give "<multiple colors>". An explicit path starts the loop
    // empty, so no comparison takes place.
    for (std::string r = path.empty() ? rest : ""; !r.empty();) {
        std::string more;
        const std::string p = parse_styleformat(r, &more);
        double t = 0;
        // A further style that cannot be read does not count as different.
        if (!p.empty() && num_at(get_style_key(gi, c.objname, p, direct), &t) && t != s) multiple = true;
        r = more;
    }
    select_style(c, multiple, s);
}

void num_entry(tbtcontroldf& c, const std::string& keyformat, const std::string& format, int args = 0) {
    c.entry = true;
    c.numonly = true;
    c.cb = tbtcb::text_entry;
    c.keyformat = keyformat;
    c.format = format;
    c.arguments = args;
    double v = misval;
    // The result is ignored on purpose of the preset: without a number v stays misval, the field
    // is empty, and the entry is still connected so that a value can be typed.
    num_at(fmt(keyformat, c.objname), &v);
    c.text = numtext(v);
    c.connected = true;
}

// The value an entry shows: the number, or the array as quoted text.
std::string entry_value(const tbtcontroldf& c) {
    if (c.numonly) {
        double v = misval;
        num_at(fmt(c.keyformat, c.objname), &v);
        return numtext(v);
    }
    std::string out;
    clskey k = cls_keyofnm(dotted(fmt(c.keyformat, c.objname)).substr(1));
    if (k == nullkey) return "";
    // A return of 4020 switches to the plain string at the key, with a null pointer read as empty
    // text.
    if (cls_array_to_qstring(k, out, 5400) == 4020) {
        const char* s = cls_get_str(k);
        out = s != nullptr ? s : "";
    }
    return out;
}

void text_entry(tbtcontroldf& c, const std::string& keyformat, const std::string& format, int args = 0) {
    c.entry = true;
    c.cb = tbtcb::text_entry;
    c.keyformat = keyformat;
    c.format = format;
    c.arguments = args;
    // Uses the same function that enter() and cancel() use later, so an untouched field compares
    // equal and sends nothing. keyformat must be set before this call.
    c.text = entry_value(c);
    c.connected = true;
}

void button(tbtcontroldf& c, tbtcb cb, const std::string& tip) {
    c.button = true;
    c.cb = cb;
    c.tip = tip;
    c.connected = true;
}

bool is_pie(const ginfodf* gi, int tbt) {
    // For kind 13 the first of its graphs is tested in place of the object itself. A key that does
    // not resolve counts as not a pie.
    const std::string key = tbt == 13 ? std::string(gi->gname) + ".graphs[1]" : std::string(gi->gname);
    const clskey k = cls_keyofnm(key);
    return k != nullkey && cls_isofclass(k, "piegraph_g") == 1;
}

}  // namespace

void TVGraphTBTToolbar::populate() {
    // Destroys the old controls together with their views, so pointers and references to them end
    // here.
    controls_.clear();
    const editstatedf& e = gi_->editstate;
    const int tbt = e.tbt;
    // Keeps the index into the name table of view_of_kind() within its 29 entries.
    if (tbt < -1 || tbt > 28) return;
    view_ = view_of_kind(tbt);
    const bool pie = (tbt == 12 || tbt == 13) && is_pie(gi_, tbt);
    if (pie) view_ += "NoAspect";
    // A null path tells fill_style_combo() to take the path from the format and compare the styles
    // found there. Formats that set several colours are passed this way.
    const auto combo = [this](int tag, const char* list, const char* path, const char* format, int args = 0,
                              bool direct = false) {
        fill_style_combo(gi_, add(tag), list, path ? path : "", format, args, direct);
    };
    // The list of plot types depends on the object: the class name of its "type" member names the
    // style arrays to read. If the type, its index or the labels are missing, the control is
    // greyed out, unlike the style combos, which stay enabled.
    const auto plottype = [this] {
        tbtcontroldf& c = add(1007);
        c.combo = true;
        c.cb = tbtcb::plot_type;
        clskey k = cls_keyofnm(dotted(c.objname + ".type").substr(1));
        double s = 0;
        if (k != nullkey && num_at(c.objname + ".type.styledex", &s)) {
            c.list = cls_classnm(k);
            if (array_texts("__STYLES_LABEL." + c.list, &c.items)) {
                c.selected = c.value = static_cast<int>(s) - 1;
                c.connected = true;
            }
        }
        c.enabled = c.connected;
    };
    // One choice drives two styles, fill and outline. The argument count of 2 passed with these
    // formats makes choose() insert the same style name twice.
    const char* kFillOutline = " style(marker(fillcolor(%s))) style(marker(linestyle(color(%s))))";
    const char* kArea2 = " style(area(shadestyle(color(%s)))) style(area(linestyle(color(%s))))";
    const char* kBox2 = " style(boxstyle(shadestyle(color(%s)))) style(boxstyle(linestyle(color(%s))))";
    switch (tbt) {
    case 1:
        plottype();
        combo(1001, "color", "line.color", " style(line(color(%s)))");
        combo(1003, "linewidth", "line.width", " style(line(width(%s)))");
        combo(1026, "linepattern", "line.pattern", " style(line(pattern(%s)))");
        break;
    // Kind 21 shares the marker controls but gets no plot type.
    case 2: case 28: case 21:
        if (tbt != 21) plottype();
        combo(1001, "color", nullptr, kFillOutline, 2);
        combo(1002, "symbolsize", "marker.size", " style(marker(size(%s)))");
        combo(1006, "symbol", "marker.symbol", " style(marker(symbol(%s)))");
        break;
    case 3:
        plottype();
        combo(1001, "color", nullptr, kArea2, 2);
        combo(1008, "intensity", "area.shadestyle.intensity", " style(area(shadestyle(intensity(%s))))");
        combo(1005, "linewidth", "area.linestyle.width", " style(area(linestyle(width(%s))))");
        break;
    case 4: case 16:
        plottype();
        // Here a colour choice covers the marker fill, the marker outline and the line, so three
        // styles must agree for a single colour to be shown.
        if (tbt == 16) {
            combo(1001, "color", nullptr,
                  " style(marker(fillcolor(%s))) style(marker(linestyle(color(%s)))) style(area(linestyle(color(%s))))",
                  3);
            combo(1010, "symbolsize", "marker.size", " style(marker(size(%s)))");
        } else {
            combo(1001, "color", "area.linestyle.color", " style(area(linestyle(color(%s))))");
        }
        combo(1003, "linewidth", "area.linestyle.width", " style(area(linestyle(width(%s))))");
        combo(1026, "linepattern", "area.linestyle.pattern", " style(area(linestyle(pattern(%s))))");
        break;
    case 5: case 6:
        plottype();
        combo(1001, "color", nullptr, kArea2, 2);
        combo(1005, "linewidth", "area.linestyle.width", " style(area(linestyle(width(%s))))");
        // Tag 1015 is a number entry for kind 5 and a size combo for kind 6. Code that looks it up
        // must test the control's flags, not the tag.
        if (tbt == 5) num_entry(add(1015), "%s.bar_size", "set(bar_size %s)");
        else combo(1015, "symbolsize", "marker.size", " style(marker(size(%s)))");
        break;
    case 7:
        combo(1001, "color", "label.textstyle.color", " style(label(textstyle(color(%s))))");
        combo(1002, "gsize", "label.textstyle.size", " style(label(textstyle(size(%s))))");
        combo(1027, "clockdir", "label.position", " style(label(position(%s)))");
        break;
    case 8:
        combo(1001, "color", "color", " style(color(%s))");
        combo(1002, "gsize", "size", " style(size(%s))");
        combo(1004, "margin", "margin", " style(margin(%s))");
        if (e.mode != 4) text_entry(add(1035), "%s.text", "setstrarray(text %s)");
        break;
    case 9: {
        button(add(1011), tbtcb::axis_rule, "");
        // The style to read is found in two steps. If the object's dlg_major holds "major", the
        // angle is read from ".style.majorstyle.tickangle.styledex". The formats have no " style("
        // part because choose() wraps them in the same name when it sends them.
        for (const auto& [tag, list, path, format] :
             {std::tuple<int, const char*, const char*, const char*>{1013, "gsize", "tickstyle.textstyle.size",
                                                                     "tickstyle(textstyle(size(%s)))"},
              {1014, "anglestyle", "tickangle", "tickangle(%s)"}}) {
            tbtcontroldf& c = add(tag);
            c.combo = true;
            c.cb = tbtcb::axis_text;
            c.list = list;
            c.path = path;
            c.format = format;
            // Holds the name of the member to look up, which choose() reads afresh. The grid check
            // box below uses the same field for the member's value instead.
            c.axistype = "dlg_major";
            std::string a;
            double s = 0;
            if (array_texts("__STYLES_LABEL." + c.list, &c.items) && str_at(c.objname + ".dlg_major", &a) &&
                num_at(c.objname + ".style." + a + "style." + c.path + ".styledex", &s)) {
                c.selected = c.value = static_cast<int>(s) - 1;
                c.connected = true;
            }
        }
        tbtcontroldf& g = add(1012);
        g.checkbox = true;
        g.cb = tbtcb::show_grid;
        double on = 0;
        // The first test fills axistype and the second builds its key from it, so the order
        // matters: "major" leads to ".style.draw_major_grid.istrue".
        if (str_at(g.objname + ".dlg_major", &g.axistype) &&
            num_at(g.objname + ".style.draw_" + g.axistype + "_grid.istrue", &on)) {
            g.text = on != 0 ? "1" : "0";
            g.connected = true;
        }
        break;
    }
    case 10:
        combo(1001, "color", nullptr,
              "  style(linestyle(color(%s))) style(headstyle(fillcolor(%s))) style(headstyle(linestyle(color(%s))))", 3);
        combo(1003, "linewidth", "linestyle.width", " style(linestyle(width(%s)))");
        combo(1009, "arrowdir", "headpos", " style(headpos(%s))");
        combo(1010, "symbolsize", "headstyle.size", " style(headstyle(size(%s)))");
        break;
    case 11:
        combo(1001, "color", nullptr, " style(shadestyle(color(%s))) style(linestyle(color(%s)))", 2);
        combo(1008, "intensity", "shadestyle.intensity", " style(shadestyle(intensity(%s)))");
        // The offset is read directly from the object, not from its style, hence the direct flag
        // and the explicit path.
        if (!e.iskey2) combo(1028, "gsize", "explode", " set(explode %s)", 0, true);
        break;
    case 12: case 13: {
        combo(1001, "color", "boxstyle.shadestyle.color", " style(boxstyle(shadestyle(color(%s))))");
        tbtcontroldf& scale = add(1019);
        num_entry(scale, "%s.gmetric_mult", "set(gmetric_mult %s)");
        // enter() checks against these limits before sending, and names the field in its alert by
        // the title.
        scale.hasminmax = true;
        scale.title = "Scale:";
        scale.min = 0;
        scale.max = 100;
        if (tbt == 13) {
            // A pie gets no aspect ratio entry, matching the "NoAspect" view name. Otherwise the
            // ratio shown is that of the first graph, while the command goes to the whole object.
            if (!pie)
                num_entry(add(1020), "%s.graphs[1].style.aspect_ratio.val", "cmd(_gm_edit .%s.SetAspectRatio %s)", -2);
            // The count of -2 makes enter() pass the object first and the typed number second, as
            // the format needs both. Rows are set to 0 in the same command as the columns.
            num_entry(add(1021), "%s.cols",
                      "cmd(_gm_edit .%s.Edit, cmd(.set_cols = %s) cmd(.set_rows = 0)) style(aspect_pos(north))", -2);
        } else if (!pie) {
            num_entry(add(1020), "%s.style.aspect_ratio.val", "cmd(_gm_edit .%s.SetAspectRatio %s)", -2);
        }
        tbtcontroldf& title = add(1030);
        // Commands from this entry address the "title" child, while objname stays the graph. That
        // is why keyformat spells out ".title.text" itself.
        title.objnameformat = "%s.title";
        text_entry(title, "%s.title.text", "setstrarray(text %s)", -1);
        break;
    }
    case 14:
        num_entry(add(1021), "%s.style.cols.val", "cmd(_gm_edit .%s.Edit, style(cols(%s)) style(rows(0)) keepstyles)",
                  -2);
        combo(1013, "gsize", "labelstyle.size", "cmd(_gm_edit .%s.Edit, style(labelstyle(size(%s))))", -2);
        combo(1001, "color", "boxstyle.shadestyle.color", " style(boxstyle(shadestyle(color(%s))))");
        combo(1025, "color", "boxstyle.linestyle.color", " style(boxstyle(linestyle(color(%s))))");
        break;
    case 15:
        combo(1001, "color", nullptr, kBox2, 2);
        combo(1004, "margin", "margin", " style(margin(%s))");
        break;
    case 17:
        combo(1001, "color", "linestyle.color", " style(linestyle(color(%s)))");
        combo(1003, "linewidth", "linestyle.width", " style(linestyle(width(%s)))");
        combo(1026, "linepattern", "linestyle.pattern", " style(linestyle(pattern(%s)))");
        num_entry(add(1029), "%s.z", "set(z %s)");
        break;
    case 18: case 19:
        plottype();
        combo(1001, "color", nullptr,
              tbt == 19 ? " style(marker(fillcolor(%s))) style(marker(linestyle(color(%s)))) style(line(color(%s)))"
                        : " style(marker(fillcolor(%s))) style(marker(linestyle(color(%s)))) style(area(linestyle(color(%s))))",
              3);
        combo(1002, "symbolsize", "marker.size", " style(marker(size(%s)))");
        combo(1006, "symbol", "marker.symbol", " style(marker(symbol(%s)))");
        // The two branches edit different styles under the same tag: the line style for kind 19,
        // unless the object's type is "rconnected", and the area outline otherwise.
        if (tbt == 19 && std::string(e.t_objtype) != "rconnected")
            combo(1003, "linewidth", "line.width", " style(line(width(%s)))");
        else
            combo(1003, "linewidth", "area.linestyle.width", " style(area(linestyle(width(%s))))");
        break;
    case 20:
        // The same controls appear either way, but with iskey2 set the styles sit one level
        // deeper, under "area". The intensity path is left null so that it follows the format.
        if (e.iskey2) {
            combo(1001, "color", nullptr, kArea2, 2);
            combo(1008, "intensity", nullptr, " style(area(shadestyle(intensity(%s))))");
        } else {
            combo(1001, "color", nullptr, " style(shadestyle(color(%s))) style(linestyle(color(%s)))", 2);
            combo(1008, "intensity", nullptr, " style(shadestyle(intensity(%s)))");
        }
        break;
    case 23:
        // Without iskey2 the styles lie under "pstyle", so both the paths read and the commands
        // sent carry that prefix.
        if (e.iskey2) {
            combo(1001, "color", nullptr, kArea2, 2);
            combo(1008, "intensity", "area.shadestyle.intensity", " style(area(shadestyle(intensity(%s))))");
            combo(1005, "linewidth", "area.linestyle.width", " style(area(linestyle(width(%s))))");
        } else {
            combo(1001, "color", nullptr,
                  " style(pstyle(area(shadestyle(color(%s))))) style(pstyle(area(linestyle(color(%s)))))", 2);
            combo(1008, "intensity", "pstyle.area.shadestyle.intensity",
                  " style(pstyle(area(shadestyle(intensity(%s)))))");
            combo(1005, "linewidth", "pstyle.area.linestyle.width", " style(pstyle(area(linestyle(width(%s)))))");
        }
        break;
    case 24: case 25: case 26:
        combo(1001, "color", nullptr, kBox2, 2);
        combo(1004, "margin", "margin", " style(margin(%s))");
        if (tbt != 26) {
            tbtcontroldf& c = add(1016);
            c.combo = true;
            c.cb = tbtcb::orientation;
            // These items are fixed, not taken from a style list; their order is relied on by
            // choose(), where index 1 means horizontal.
            c.items = {"Vertical", "Horizontal"};
            std::string b;
            double h = 0;
            // The object holds the name of another object, and the orientation is read from that
            // one.
            if (str_at(c.objname + ".bargraph.bargraph", &b) && num_at(b + ".horizontal.istrue", &h)) {
                c.selected = c.value = h != 0 ? 1 : 0;
                c.connected = true;
            }
        }
        button(add(1017), tbtcb::rotate, "Cycle through over categories including having one category in the legend");
        if (tbt != 25) button(add(1018), tbtcb::sort, "Sort descending");
        break;
    case 27:
        for (const bool expand : {true, false}) {
            tbtcontroldf& c = add(expand ? 1023 : 1024);
            c.cb = tbtcb::cell_menu;
            // The first item is a heading. It is not among cell_menu_items(), so choosing it
            // matches nothing in chooseCell() and sends no command.
            c.items = {expand ? "Expand Cell" : "Contract Cell"};
            for (const cellmenuitem& it : cell_menu_items(expand)) c.items.emplace_back(it.title);
            c.connected = true;
        }
        break;
    case 22: {
        tbtcontroldf& t = add(1022);
        fill_style_combo(gi_, t, "dottypestyle", "grstyle.dottype",
                         "cmd(_gm_edit .%s.grstyle.editstyle dottype(%s) editcopy)  epilog(_gedi toolbar dotplotline %s %i)",
                         0, true);
        // Must come after fill_style_combo(), which sets the callback to style_combo.
        t.cb = tbtcb::dot_type;
        tbtcontroldf& c = add(1001);
        c.combo = true;
        c.cb = tbtcb::dot_color;
        c.list = "color";
        double d = 0;
        if (array_texts("__STYLES_LABEL.color", &c.items) && num_at(c.objname + ".grstyle.dottype.styledex", &d)) {
            // One row for each dot type, 1 to 3, with the colours that type draws with. Types 1
            // and 3 have two, which are compared; type 2 has one, so it cannot show "<multiple
            // colors>".
            static const char* const keys[3][2] = {
                {".grstyle.dots_ptstyle.linestyle.color.styledex", ".grstyle.dots_ptstyle.fillcolor.styledex"},
                {".grstyle.dot_linestyle.color.styledex", nullptr},
                {".grstyle.dot_areastyle.shadestyle.color.styledex", ".grstyle.dot_areastyle.linestyle.color.styledex"}};
            const int k = static_cast<int>(d);
            double a = 0, b = 0;
            if (k >= 1 && k <= 3 && num_at(c.objname + keys[k - 1][0], &a)) {
                // Remembered because choose() needs the dot type to decide which styles the new
                // colour goes to.
                c.typedex = k;
                select_style(c, keys[k - 1][1] != nullptr && num_at(c.objname + keys[k - 1][1], &b) && b != a, a);
            }
        }
        break;
    }
    default:
        break;
    }
    // Runs once the vector is complete and its elements no longer move.
    place();
}

void TVGraphTBTToolbar::place() {
    // The controls in a row along the top of the window's content.
    double x = 4;
    // Controls sit side by side with gaps of 4: a popup at x 4 is 120 wide, so the next control
    // starts at 128.
    for (tbtcontroldf& c : controls_) {
        const bool pop = c.combo || c.cb == tbtcb::cell_menu;
        const tvkit::control_kind kind = pop           ? tvkit::control_kind::popup
                                         : c.entry     ? tvkit::control_kind::text_field
                                         : c.checkbox  ? tvkit::control_kind::checkbox
                                                       : tvkit::control_kind::button;
        const double w = pop ? 120 : c.entry ? 90 : 60;
        c.view = std::make_unique<tvkit::control>(window_, kind, tvkit::rect{x, 2, w, 24}, c.button ? "..." : "");
        c.view->tag = c.tag;
        if (pop) {
            c.view->set_items(c.items);
            // With nothing selected the index is -1, and no selection is set.
            if (c.selected >= 0) c.view->select(c.selected);
        } else if (c.entry) {
            c.view->set_text(c.text);
        } else if (c.checkbox) {
            c.view->set_state(c.text == "1");
        }
        if (!c.tip.empty()) c.view->set_tool_tip(c.tip);
        c.view->set_enabled(c.enabled);
        // The action keeps the tag, not a reference to the control, and looks the control up when
        // it fires. A tag that is no longer in the strip is then ignored.
        const int tag = c.tag;
        c.view->action = [this, tag](tvkit::control& v) {
            tbtcontroldf* t = control(tag);
            if (t == nullptr) return;
            // Tested first because a cell menu is a popup without the combo flag and would
            // otherwise fall through to click(). No selection is passed on as an empty title.
            if (t->cb == tbtcb::cell_menu) chooseCell(tag, v.selected_index() >= 0 ? t->items[static_cast<std::size_t>(v.selected_index())] : "");
            else if (t->combo) choose(tag, v.selected_index());
            else if (t->entry) enter(tag, v.text());
            else click(tag);
        };
        x += w + 4;
    }
}

void TVGraphTBTToolbar::choose(int tag, int index) {
    tbtcontroldf* c = control(tag);
    if (c == nullptr || !c->connected || index < 0 || index >= static_cast<int>(c->items.size())) return;
    c->selected = index;
    // value holds the last item acted on, so picking it again sends no command.
    if (index == c->value) return;  // get_active: the same item again
    c->value = index;
    if (c->depth > 0) {
        if (index == c->depth - 1) return;
        // The added item is the last one, so removing it leaves the indexes of the real styles,
        // and thus index, unchanged. The view is refilled and reselected to match.
        c->items.erase(c->items.begin() + (c->depth - 1));
        c->depth = 0;
        if (c->view) {
            c->view->set_items(c->items);
            c->view->select(index);
        }
    }
    // A copy, not a reference, so the name remains usable after a command has been sent.
    const std::string o = c->objnameformat.empty() ? c->objname : fmt(c->objnameformat, c->objname);
    std::string style;
    switch (c->cb) {
    case tbtcb::style_combo: {
        // Turns the item's position into the style's command name. It must come after "<multiple
        // colors>" has been dealt with, since that item has no name here.
        if (!array_text("__STYLES." + c->list, index, &style)) return;
        std::string text;
        // The count picks the form: 2 or 3 repeat the style, -2 puts the object first, and other
        // values insert the style once. With 2 and "red", the marker format becomes "
        // style(marker(fillcolor(red))) style(marker(linestyle(color(red))))".
        if (c->arguments == 2) text = fmt(c->format, style, style);
        else if (c->arguments == 3) text = fmt(c->format, style, style, style);
        else if (c->arguments == -2) text = fmt(c->format, o, style);
        else text = fmt(c->format, style);
        submit("_gm_dlg_edits, object(" + o + ") " + text + jindex(gi_));
        return;
    }
    case tbtcb::plot_type:
        if (!array_text("__STYLES." + c->list, index, &style)) return;
        submit("_gm_dlg_edits, object(" + o + ") cmd(_gm_edit ." + o + ".SetType " + style + ")");
        send_browserselect_cmd(gi_, o, ge_echo());
        return;
    case tbtcb::orientation: {
        std::string b;
        if (!str_at(o + ".bargraph.bargraph", &b)) return;
        // Two objects take part: the command is addressed to the bar graph named by the object,
        // while the edit itself is called on the object.
        submit("_gm_dlg_edits, object(" + b + ") cmd(_gm_edit ." + o + ".GraphEdit, cmd(_set_horizontal " +
               (index == 1 ? "yes" : "no") + "))");
        return;
    }
    case tbtcb::axis_text: {
        // Reads the member named by axistype again, so the command follows its present value.
        // "major" and a style "horizontal" give style(majorstyle(tickangle(horizontal))).
        std::string a;
        if (!array_text("__STYLES." + c->list, index, &style) || !str_at(o + "." + c->axistype, &a)) return;
        submit("_gm_dlg_edits, object(" + o + ") style(" + a + "style(" + fmt(c->format, style) + "))");
        return;
    }
    case tbtcb::dot_type:
        if (!array_text("__STYLES." + c->list, index, &style)) return;
        submit("_gm_dlg_edits, object(" + o + ") " +
               fmt(c->format, o, style, gi_->editstate.t_objname, std::to_string(gi_->editstate.t_objindex)));
        return;
    case tbtcb::dot_color: {
        if (!array_text("__STYLES.color", index, &style)) return;
        const std::string head = "_gm_dlg_edits, object(" + o + ") cmd(_gm_edit ." + o + ".grstyle.editstyle ";
        // Types 1 and 3 send two editstyle calls in one command, so both of their colours change
        // together; type 2 needs one.
        if (c->typedex == 1)
            submit(head + "dots_ptstyle(linestyle(color(" + style + "))) editcopy) cmd(_gm_edit ." + o +
                   ".grstyle.editstyle dots_ptstyle(fillcolor(" + style + ")) editcopy)");
        else if (c->typedex == 2)
            submit(head + "dot_linestyle(color(" + style + ")) editcopy)");
        else if (c->typedex == 3)
            submit(head + "dot_areastyle(shadestyle(color(" + style + "))) editcopy) cmd(_gm_edit ." + o +
                   ".grstyle.editstyle dot_areastyle(linestyle(color(" + style + "))) editcopy)");
        return;
    }
    default:
        return;
    }
}

void TVGraphTBTToolbar::cancel(int tag) {
    tbtcontroldf* c = control(tag);
    if (c == nullptr || !c->entry) return;
    // Takes the value from the class system again, discarding what was typed.
    c->text = entry_value(*c);
    if (c->view) c->view->set_text(c->text);
}

void TVGraphTBTToolbar::enter(int tag, const std::string& typed) {
    tbtcontroldf* c = control(tag);
    if (c == nullptr || !c->entry || !c->connected || c->keyformat.empty()) return;
    const std::string text = typed.substr(0, kFieldMax);
    c->text = text;
    // Compared with the value the object has now, not with the text last shown, so retyping the
    // present value sends nothing.
    const std::string current = entry_value(*c);
    if (text == current) return;
    // The limits themselves are accepted: with 0 and 100, entering 100 is sent, while 101 raises
    // the alert and restores the old value. Empty text skips the check, since it would be read as
    // 0.
    if (c->numonly && c->hasminmax && !text.empty()) {
        const int v = std::atoi(text.c_str());
        if (v < c->min || v > c->max) {
            ge_alert("\"" + c->title + "\" out of range.",
                     "Value must be greater than " + std::to_string(c->min) + " and less than " +
                         std::to_string(c->max) + ".");
            cancel(tag);
            return;
        }
    }
    // An emptied field means restore, so a text cannot be deleted by clearing its entry.
    if (text.empty()) {
        cancel(tag);
        return;
    }
    const std::string o = c->objnameformat.empty() ? c->objname : fmt(c->objnameformat, c->objname);
    std::string body;
    // With -2 the object name fills the first placeholder and the text the second. Counts 0 and -1
    // both take the last form, with the text alone.
    if (c->arguments == -2) body = fmt(c->format, o, text);
    else if (c->arguments == 2) body = fmt(c->format, text, text);
    else body = fmt(c->format, text);
    submit("_gm_dlg_edits, object(" + o + ") " + body + jindex(gi_));
}

void TVGraphTBTToolbar::click(int tag) {
    tbtcontroldf* c = control(tag);
    if (c == nullptr || !c->connected) return;
    const std::string& o = c->objname;
    std::string b;
    switch (c->cb) {
    case tbtcb::axis_rule:
        submit("_gedi showdialog gr_ed_axis_rule " + o);
        break;
    case tbtcb::sort:
    // Both buttons address the bar graph named by the object and differ in the inner command. If
    // that name cannot be read, nothing is sent.
    case tbtcb::rotate:
        if (!str_at(o + ".bargraph.bargraph", &b)) return;
        submit("_gm_dlg_edits, object(" + b + ") cmd(_gm_edit ." + o + ".GraphEdit, cmd(" +
               (c->cb == tbtcb::sort ? "_set_sort_height 0" : "_set_rotate") + "))");
        break;
    case tbtcb::show_grid: {
        // The stored "0" or "1" is the state that counts. It is flipped first, then the view and
        // the command are both derived from it.
        c->text = c->text == "1" ? "0" : "1";
        if (c->view) c->view->set_state(c->text == "1");
        const std::string cmd = show_grid_command(o, c->axistype, c->text == "1");
        if (!cmd.empty()) submit(cmd);
        break;
    }
    default:
        break;
    }
}

// Matching goes by title because the heading shifts the menu's positions by one against
// cell_menu_items(). The list is chosen by tag, 1023 for expanding, and must agree with the tags
// given in populate().
bool TVGraphTBTToolbar::chooseCell(int tag, const std::string& title) {
    tbtcontroldf* c = control(tag);
    if (c == nullptr || c->cb != tbtcb::cell_menu) return false;
    for (const cellmenuitem& it : cell_menu_items(tag == 1023))
        if (title == it.title) {
            submit(cell_menu_command(it.action));
            return true;
        }
    return false;
}

std::string TVGraphTBTToolbar::dump() const {
    std::ostringstream o;
    o << "view\t" << view_ << "\t\n";
    for (const tbtcontroldf& c : controls_) {
        std::string value;
        // A combo reports its selected label, or nothing if the selection is outside the list.
        // Other controls, cell menus included, report their text field.
        if (c.combo) value = c.selected >= 0 && c.selected < static_cast<int>(c.items.size()) ? c.items[static_cast<std::size_t>(c.selected)] : "";
        else value = c.text;
        std::string items;
        for (const std::string& it : c.items) items += (items.empty() ? "" : "|") + it;
        o << c.tag << '\t' << value << '\t' << items << (c.enabled ? "" : "\tdisabled") << '\n';
    }
    return o.str();
}

void gr_properties_cb(ginfodf* gi) {
    const editstatedf& e = gi->editstate;
    std::string text = e.t_objname;
    // The index is added after a space when one observation is selected: object "g.p" with index 3
    // sends "g.p 3".
    if (e.t_objindex >= 0) text += " " + std::to_string(e.t_objindex);
    send_openobjectdialog_cmd(gi, text, ge_echo());
}

void handle_geditoolbar(ginfodf* gi) {
    // Does nothing when the record, its controller or the toolbar is absent, so the hook may be
    // called for a record without a strip.
    if (gi == nullptr || gi->controller == nullptr) return;
    if (TVGraphTBTToolbar* t = gi->controller->tbtToolbar()) t->populate();
}

}  // namespace talvo::gui::graphwin
