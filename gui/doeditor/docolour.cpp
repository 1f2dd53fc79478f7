// Colouring of do-file text (see docolour.h).
#include "gui/doeditor/docolour.h"

#include <cctype>
#include <string_view>
#include <unordered_map>

#include "engine/core/autoload.h"
#include "engine/core/base/version_state.h"
#include "engine/core/builtin_table.h"
#include "engine/lang/tokenizer.h"

namespace talvo::gui::doeditor {

char class_letter(colour_class c) {
    switch (c) {
    case colour_class::comment: return 'c';
    case colour_class::string: return 's';
    case colour_class::macro: return 'm';
    case colour_class::command: return 'k';
    case colour_class::number: return 'n';
    default: return '.';
    }
}

namespace {
// Ado-path answers, remembered for the life of the program (the scanner runs
// on every keystroke).
std::unordered_map<std::string, bool>& ado_answers() {
    static std::unordered_map<std::string, bool> m;
    return m;
}
}  // namespace

bool is_command_word(const std::string& word) {
    if (word.empty()) return false;
    // The built-in table's answers hold for the program's life.
    static std::unordered_map<std::string, bool> builtin;
    auto b = builtin.find(word);
    if (b == builtin.end()) b = builtin.emplace(word, talvo::find_builtin(word.c_str(), talvo::verstate.vernum) != nullptr).first;
    if (b->second) return true;
    auto& m = ado_answers();
    if (auto it = m.find(word); it != m.end()) return it->second;
    char path[talvo::kAdoPathBuf];
    const bool found = talvo::srchado(word.c_str(), "ado", 1, path, sizeof path) == 1;
    m.emplace(word, found);
    return found;
}

void forget_command_words() { ado_answers().clear(); }

prefix_kind command_prefix(const std::string& word) {
    const talvo::builtin_entry* e = word.empty() ? nullptr : talvo::find_builtin(word.c_str(), talvo::verstate.vernum);
    if (e == nullptr) return prefix_kind::none;
    const std::string_view h = e->handler;
    if (h == "quietly" || h == "capture") return prefix_kind::next_word_or_colon;
    if (h == "breakon") return prefix_kind::next_word;
    if (h == "byprefix" || h == "vercmd") return prefix_kind::after_colon;
    return prefix_kind::none;
}

namespace {

// The line's end state: the depth of open "/* */" comments, whether the
// logical line goes on (a comment still open or "///"), whether it already
// holds text (so its next word is not a command unless a prefix before it
// awaits one), and where a prefix awaits its command.
struct scan_state {
    int cdepth = 0;
    bool continued = false, content = false;
    prefix_kind await = prefix_kind::none;
    static scan_state from(int s) {
        return {s >> 4, (s & 1) != 0, (s & 2) != 0, static_cast<prefix_kind>((s >> 2) & 3)};
    }
    int pack() const {
        return (cdepth << 4) | (static_cast<int>(await) << 2) | (content ? 2 : 0) | (continued ? 1 : 0);
    }
    // The logical line ends: the next one starts with its command.
    void end_line() {
        content = false;
        await = prefix_kind::none;
    }
};
static_assert(static_cast<int>(prefix_kind::after_colon) <= 3, "the prefix kind takes two bits of the state");

bool blank(char c) { return c == ' ' || c == '\t'; }

// A token of digits with at most one point, and an exponent's letter and
// digits: the numbers of the language written in a command.
bool number_token(const std::string& w) {
    std::size_t i = 0, digits = 0;
    while (i < w.size() && std::isdigit(static_cast<unsigned char>(w[i]))) ++i, ++digits;
    if (i < w.size() && w[i] == '.') {
        ++i;
        while (i < w.size() && std::isdigit(static_cast<unsigned char>(w[i]))) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < w.size() && (w[i] == 'e' || w[i] == 'E')) {
        ++i;
        std::size_t ed = 0;
        while (i < w.size() && std::isdigit(static_cast<unsigned char>(w[i]))) ++i, ++ed;
        if (ed == 0) return false;
    }
    return i == w.size();
}

bool name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

int colour_line(const std::string& line, int state, std::vector<colour_class>& cls, const command_test& test,
                const prefix_test& prefix) {
    scan_state st = scan_state::from(state);
    const std::size_t n = line.size();
    cls.assign(n, colour_class::other);
    // The quote scanners read a terminated copy.
    std::string buf = line;
    char* base = buf.data();
    auto fill = [&](std::size_t a, std::size_t b, colour_class c) {
        for (std::size_t k = a; k < b && k < n; ++k) cls[k] = c;
    };
    std::size_t i = 0;
    int prev = 0;  // inside a comment: the character that may pair with the next
    while (i < n) {
        const char c = line[i];
        if (st.cdepth > 0) {
            cls[i] = colour_class::comment;
            if (c == '*' && prev == '/') {
                ++st.cdepth;
                prev = 0;
            } else if (c == '/' && prev == '*') {
                --st.cdepth;
                prev = 0;
            } else {
                prev = static_cast<unsigned char>(c);
            }
            ++i;
            continue;
        }
        const char next = i + 1 < n ? line[i + 1] : '\0';
        if (c == '/' && next == '*') {
            fill(i, i + 2, colour_class::comment);
            st.cdepth = 1;
            prev = 0;
            i += 2;
            continue;
        }
        if (c == '/' && next == '/' && (i == 0 || blank(line[i - 1]))) {
            fill(i, n, colour_class::comment);
            const bool more = i + 2 < n && line[i + 2] == '/';
            st.continued = more;
            if (!more) st.end_line();
            return st.pack();
        }
        if (blank(c)) {
            ++i;
            continue;
        }
        if (c == '*' && !st.content) {  // a comment line
            fill(i, n, colour_class::comment);
            return scan_state{}.pack();
        }
        // The logical line's first word is its command, and so is the word
        // a prefix before it leaves in command position.
        if (c == ':' && (st.await == prefix_kind::after_colon || st.await == prefix_kind::next_word_or_colon)) {
            st.await = prefix_kind::next_word;
            ++i;
            continue;
        }
        const bool fresh =
            !st.content || st.await == prefix_kind::next_word || st.await == prefix_kind::next_word_or_colon;
        if (fresh) st.await = prefix_kind::none;  // the command takes it, whatever the token
        st.content = true;
        if (c == '"') {
            int unclosed = 0;
            const char* after = talvo::psimplequotes(base + i, &unclosed);
            const std::size_t e = std::size_t(after - base);
            fill(i, e, colour_class::string);
            i = e;
            continue;
        }
        if (c == '`' && next == '"') {
            int depth = 0;
            const char* after = talvo::pcompoundquotes(base + i, &depth);
            const std::size_t e = std::size_t(after - base);
            fill(i, e, colour_class::string);
            i = e;
            continue;
        }
        if (c == '`') {  // a local macro, nested ones within
            std::size_t e = i + 1;
            int depth = 1;
            while (e < n && depth > 0) {
                if (line[e] == '`') ++depth;
                else if (line[e] == '\'') --depth;
                ++e;
            }
            fill(i, e, colour_class::macro);
            i = e;
            continue;
        }
        if (c == '$' && (name_start(next) || next == '{')) {
            std::size_t e = i + 1;
            if (next == '{') {
                while (e < n && line[e] != '}') ++e;
                if (e < n) ++e;
            } else {
                while (e < n && name_char(line[e])) ++e;
            }
            fill(i, e, colour_class::macro);
            i = e;
            continue;
        }
        if (talvo::prsestd.has(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        // A word up to the next standard delimiter.
        std::size_t e = i;
        while (e < n && !talvo::prsestd.has(static_cast<unsigned char>(line[e])) && line[e] != '\t') ++e;
        const std::string word = line.substr(i, e - i);
        if (number_token(word)) {
            fill(i, e, colour_class::number);
        } else if (fresh && test && test(word)) {
            fill(i, e, colour_class::command);
            if (prefix) st.await = prefix(word);
        }
        i = e;
    }
    st.continued = st.cdepth > 0;
    if (!st.continued) st.end_line();
    return st.pack();
}

std::vector<unsigned char> classes_per_unit(const std::string& line, const std::vector<colour_class>& classes) {
    std::vector<unsigned char> out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size() && i < classes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(line[i]);
        if ((b & 0xc0) == 0x80) continue;  // a continuation byte
        out.push_back(static_cast<unsigned char>(classes[i]));
        if (b >= 0xf0) out.push_back(static_cast<unsigned char>(classes[i]));  // a surrogate pair
    }
    return out;
}

}  // namespace talvo::gui::doeditor
