// Text and keys at the toolkit boundary: engine bytes shown as UTF-8 or
// Latin-1, typed text back as bytes, key names of scripts, the engine's key
// codes of toolkit keys and the command names text views pass; fonts and
// their metrics through the system's font configuration.
#include <QFontInfo>
#include <QFontMetricsF>
#include <QKeySequence>
#include <fontconfig/fontconfig.h>
#include <map>
#include <mutex>

#include "gui/kit/tvkit_impl.h"

namespace tvkit {

bool valid_utf8(const std::string& s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const unsigned char c = s[i];
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || (len == 2 && c < 0xC2) || (len == 4 && c > 0xF4) || i + len > n) return false;
        for (int k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        if (len == 3) {
            const unsigned char c1 = s[i + 1];
            if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0)) return false;
        }
        if (len == 4) {
            const unsigned char c1 = s[i + 1];
            if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90)) return false;
        }
        i += len;
    }
    return true;
}

QString qt_text(const std::string& bytes) {
    if (valid_utf8(bytes)) return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

std::string engine_bytes(const QString& s, bool latin1) {
    const QByteArray b = latin1 ? s.toLatin1() : s.toUtf8();
    return std::string(b.constData(), std::size_t(b.size()));
}

QString label_text(const std::string& bytes) { return qt_text(bytes).replace(QLatin1Char('&'), QLatin1String("&&")); }

std::string label_bytes(const QString& label) {
    return engine_bytes(QString(label).replace(QLatin1String("&&"), QLatin1String("&")), false);
}

// --- keys ----------------------------------------------------------------------------
namespace {
struct named_key {
    const char* name;
    int qt;
    int code;
};
constexpr named_key kKeys[] = {
    {"Home", Qt::Key_Home, 1},         {"Enter", Qt::Key_Enter, 3},       {"End", Qt::Key_End, 4},
    {"Backspace", Qt::Key_Backspace, 8}, {"Tab", Qt::Key_Tab, 9},         {"PageUp", Qt::Key_PageUp, 11},
    {"PageDown", Qt::Key_PageDown, 12}, {"Return", Qt::Key_Return, 13},  {"Backtab", Qt::Key_Backtab, 25},
    {"Escape", Qt::Key_Escape, 27},    {"Left", Qt::Key_Left, 28},       {"Right", Qt::Key_Right, 29},
    {"Up", Qt::Key_Up, 30},            {"Down", Qt::Key_Down, 31},       {"Delete", Qt::Key_Delete, 127},
    {"Space", Qt::Key_Space, 0},
};
}  // namespace

key_event key_from_qt(int qt_key, Qt::KeyboardModifiers mods, const QString& text) {
    key_event k;
    k.command = mods & Qt::ControlModifier;
    k.shift = mods & Qt::ShiftModifier;
    k.option = mods & Qt::AltModifier;
    if (qt_key == Qt::Key_Tab && k.shift) qt_key = Qt::Key_Backtab;
    for (const named_key& n : kKeys)
        if (n.qt == qt_key && n.code != 0) {
            k.code = n.code;
            return k;
        }
    if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F12) {
        k.code = 0xF704 + (qt_key - Qt::Key_F1);
        return k;
    }
    // A Control-letter is its control code and never inserts.
    if (k.command && qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) {
        k.code = qt_key - Qt::Key_A + 1;
        return k;
    }
    // The first character whole: one past the Basic Multilingual Plane is
    // two UTF-16 units.
    if (const QList<uint> u = text.toUcs4(); !u.isEmpty() && QChar::isPrint(char32_t(u.front())))
        k.text = text.toUtf8().toStdString();
    return k;
}

key_stroke parse_key(const std::string& spec) {
    key_stroke k;
    std::string rest = spec;
    for (;;) {
        const auto plus = rest.find('+');
        if (plus == std::string::npos || plus == 0 || plus + 1 == rest.size()) break;
        const std::string mod = rest.substr(0, plus);
        if (mod == "ctrl") k.command = true;
        else if (mod == "shift") k.shift = true;
        else if (mod == "alt") k.option = true;
        else return k;
        rest = rest.substr(plus + 1);
    }
    for (const named_key& n : kKeys)
        if (rest == n.name) {
            k.qt_key = n.qt;
            k.code = n.code;
            if (k.qt_key == Qt::Key_Space) k.text = " ";
            if (k.shift && k.code == 9) k.code = 25;
            return k;
        }
    if (rest.size() >= 2 && rest[0] == 'F' && std::isdigit(static_cast<unsigned char>(rest[1]))) {
        const int n = std::atoi(rest.c_str() + 1);
        if (n >= 1 && n <= 12) {
            k.qt_key = Qt::Key_F1 + n - 1;
            k.code = 0xF704 + n - 1;
        }
        return k;
    }
    const QString q = QString::fromUtf8(rest.c_str());
    if (q.size() != 1) return k;
    const QChar c = q[0];
    k.qt_key = c.isLetter() && c.unicode() < 128 ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.toUpper().unicode();
    if (k.command && c.unicode() < 128 && c.isLetter()) {
        k.code = c.toLower().unicode() - 'a' + 1;
    } else {
        k.code = 0;
        k.text = k.shift ? q.toUpper().toUtf8().toStdString() : rest;
    }
    return k;
}

const char* selector_for_key(int code, bool control) {
    if (control && code >= 1 && code <= 26) code += 0x100;
    static const std::map<int, const char*> kSel = {
        {1, "scrollToBeginningOfDocument:"}, {3, "insertNewline:"}, {4, "scrollToEndOfDocument:"},
        {8, "deleteBackward:"}, {9, "insertTab:"}, {11, "scrollPageUp:"}, {12, "scrollPageDown:"},
        {13, "insertNewline:"}, {25, "insertBacktab:"}, {27, "cancelOperation:"}, {28, "moveLeft:"},
        {29, "moveRight:"}, {30, "moveUp:"}, {31, "moveDown:"}, {127, "deleteForward:"},
        // The Control-letter bindings of text views.
        {0x100 + 1, "moveToBeginningOfParagraph:"}, {0x100 + 2, "moveBackward:"}, {0x100 + 4, "deleteForward:"},
        {0x100 + 5, "moveToEndOfParagraph:"}, {0x100 + 6, "moveForward:"}, {0x100 + 11, "deleteToEndOfParagraph:"},
        {0x100 + 14, "moveDown:"}, {0x100 + 16, "moveUp:"}, {0x100 + 20, "transpose:"},
    };
    auto it = kSel.find(code);
    return it == kSel.end() ? "-" : it->second;
}

// --- fonts -----------------------------------------------------------------------------
std::string font_family_for(const std::string& name) {
    if (name == "Monaco" || name == "Courier") return "monospace";
    if (name == "Geneva" || name == "LucidaGrande") return "sans-serif";
    return name;
}

namespace {
// The family the font configuration matches to a name, as fc-match does.
std::string fc_matched_family(const std::string& fam) {
    std::string r = fam;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(fam.c_str()));
    if (!pat) return r;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    if (FcPattern* m = FcFontMatch(nullptr, pat, &res)) {
        FcChar8* s = nullptr;
        if (FcPatternGetString(m, FC_FAMILY, 0, &s) == FcResultMatch && s) r = reinterpret_cast<const char*>(s);
        FcPatternDestroy(m);
    }
    FcPatternDestroy(pat);
    return r;
}
}  // namespace

// The same, asked of the font configuration once per name: text is drawn
// and measured many times a frame.
std::string matched_font_family(const std::string& fam) {
    static std::mutex lock;
    static std::map<std::string, std::string> known;
    std::lock_guard<std::mutex> g(lock);
    auto it = known.find(fam);
    if (it == known.end()) it = known.emplace(fam, fc_matched_family(fam)).first;
    return it->second;
}

bool fixed_family(const std::string& fam) {
    static std::mutex lock;
    static std::map<std::string, bool> known;
    std::lock_guard<std::mutex> g(lock);
    auto it = known.find(fam);
    if (it == known.end()) {
        // Asked of the face's own advances ("i" as wide as "W"): the font
        // database does not call every fixed-pitch family so.
        QFont f(QString::fromStdString(fam));
        f.setPixelSize(48);
        const QFontMetricsF m(f);
        it = known.emplace(fam, m.horizontalAdvance(QLatin1Char('i')) == m.horizontalAdvance(QLatin1Char('W'))).first;
    }
    return it->second;
}

QFont qfont_for(const std::string& name, double size, bool whole_pixels) {
    const std::string fam = font_family_for(name);
    const std::string found = matched_font_family(fam);
    QFont f(QString::fromStdString(found));
    if (fam == "monospace") f.setStyleHint(QFont::Monospace);
    // A fixed-pitch face hinted fully advances by whole pixels, so that text
    // in columns lines up with cells of a whole number of pixels.
    if (whole_pixels && (fam == "monospace" || fixed_family(found))) f.setHintingPreference(QFont::PreferFullHinting);
    if (fam == "sans-serif") f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(int(size + 0.5));
    return f;
}

font_metrics measure_font(const std::string& name, double size, bool whole_pixels) {
    QFont f = qfont_for(name, size, whole_pixels);
    const QFontInfo info(f);
    const QFontMetricsF m(f);
    font_metrics r;
    r.family = info.family().toStdString();
    r.fixed = m.horizontalAdvance(QLatin1Char('i')) == m.horizontalAdvance(QLatin1Char('W'));
    r.char_width = m.horizontalAdvance(QLatin1Char('0'));
    r.line_height = m.lineSpacing();
    return r;
}

}  // namespace tvkit
