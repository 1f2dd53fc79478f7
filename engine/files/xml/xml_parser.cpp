// The streaming XML parser: chunked reading, tag classification, attribute
// and reference decoding, the callbacks on completed elements, and the
// look-ups and escaping the XML readers and writers use.
#include "engine/files/xml/xml_parser.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/data/file_open.h"
#include "engine/files/dta_io.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// The length of the well-formed UTF-8 character of two to four bytes at
// text[i], or 0 when none starts there (overlong forms, surrogates and
// codes past U+10FFFF are not characters).
std::size_t utf8_length(const std::string& text, std::size_t i) {
    // Works on unsigned bytes, since a plain char may be negative and would then fail the range
    // tests below.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char c = b(0);
    std::size_t n = 0;
    unsigned lo = 0x80, hi = 0xbf;  // the range of the second byte
    if (c >= 0xc2 && c <= 0xdf) n = 2;
    else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        // A lead byte e0 with a second byte below a0 would spell a code under U+0800, which two
        // bytes can hold; e0 9f bf, for example, would be U+07FF.
        if (c == 0xe0) lo = 0xa0;
        // Second bytes from a0 after ed would give U+D800 to U+DFFF, the surrogates.
        if (c == 0xed) hi = 0x9f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        if (c == 0xf0) lo = 0x90;
        // f4 8f bf bf is U+10FFFF, so a larger second byte after f4 leaves the Unicode range.
        if (c == 0xf4) hi = 0x8f;
    }
    // The length test must come before any look at the later bytes, so that a character cut off at
    // the end of the text gives 0 and is not read past the end.
    if (n == 0 || i + n > text.size()) return 0;
    if (b(1) < lo || b(1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (b(k) < 0x80 || b(k) > 0xbf) return 0;
    return n;
}

bool is_space(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool name_start(unsigned char c) {
    // Bytes are judged singly by their Latin-1 code: from 192 on they are letters, except the
    // multiplication sign (215) and the division sign (247).
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 192 && c != 215 && c != 247);
}
bool name_char(unsigned char c) {
    return name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':' || c == '_' || c == 183;
}

void free_attrs(xmlattrdf* a) {
    while (a) {
        xmlattrdf* n = a->next;
        delete a;
        a = n;
    }
}

// Frees the node, its subtree and its following siblings, without
// recursion (a long list or a deep tree cannot exhaust the stack).
void free_nodes(xmlnodedf* n) {
    // The stack holds nodes whose subtree and later siblings are still to be freed. Both links are
    // pushed before the node is deleted, because they can't be read afterwards.
    std::vector<xmlnodedf*> todo;
    if (n) todo.push_back(n);
    while (!todo.empty()) {
        xmlnodedf* p = todo.back();
        todo.pop_back();
        if (p->next_sibling) todo.push_back(p->next_sibling);
        if (p->first_child) todo.push_back(p->first_child);
        free_attrs(p->attributes);
        delete p;
    }
}

void append_child(xmldocdf* doc, xmlnodedf* parent, xmlnodedf* node) {
    node->parent = parent;
    // at points to the link to be filled, so an empty list and a list with members need no
    // separate cases. A null parent means the top level of the document.
    xmlnodedf** at = parent ? &parent->first_child : &doc->nodes;
    while (*at) at = &(*at)->next_sibling;
    *at = node;
}

// Unlinks the node (always the last of its siblings here) and frees it.
void unlink_free(xmldocdf* doc, xmlnodedf* node) {
    xmlnodedf** at = node->parent ? &node->parent->first_child : &doc->nodes;
    while (*at && *at != node) at = &(*at)->next_sibling;
    if (*at) *at = node->next_sibling;
    // Without this cut free_nodes would follow the link and free the later siblings too.
    node->next_sibling = nullptr;
    free_nodes(node);
}

void attr_message(const std::string& element, const std::string& attr, const char* what) {
    const outlev_keeper keep;
    outlevs.c_outlev = 3;
    spout21("element: ");
    spoutnotml(element.c_str());
    spout21("\nattribute ");
    spoutnotml(attr.c_str());
    spout21(what);
    spout21("\n");
}

// The attributes of a tag; t the text after the name, up to the ">".
void parse_attributes(xmlnodedf* node, const std::string& t, std::size_t p) {
    // tail points to the link where the next attribute goes, which keeps the attributes in the
    // order of the tag without walking the list.
    xmlattrdf** tail = &node->attributes;
    for (;;) {
        while (p < t.size() && is_space(static_cast<unsigned char>(t[p]))) ++p;
        // The end of the tag text and any character that can't start a name, such as the "/" of an
        // empty tag, end the list.
        if (p >= t.size() || !name_start(static_cast<unsigned char>(t[p]))) return;
        const std::size_t s = p;
        while (p < t.size() && name_char(static_cast<unsigned char>(t[p]))) ++p;
        std::string name = t.substr(s, p - s);
        const std::size_t eq = t.find('=', p);
        if (eq == std::string::npos) {
            // A malformed attribute gives a message and ends the list, but does not fail the
            // parse: the node keeps the attributes read before it.
            attr_message(node->name, name, " name must be followed with equal sign");
            return;
        }
        const std::size_t q = t.find_first_of("'\"", eq + 1);
        if (q == std::string::npos) {
            attr_message(node->name, name, "'s value was not delimited with quotes");
            return;
        }
        // Only white space may stand between the equal sign and the opening quote.
        for (std::size_t k = eq + 1; k < q; ++k)
            if (!is_space(static_cast<unsigned char>(t[k]))) {
                attr_message(node->name, name, "'s value not delimited with quotes");
                return;
            }
        // The value ends at the same kind of quote that opened it, so "it's" in double quotes
        // keeps its apostrophe.
        const std::size_t e = t.find(t[q], q + 1);
        if (e == std::string::npos) {
            attr_message(node->name, name, "'s value was not delimited with quotes");
            return;
        }
        auto* a = new xmlattrdf;
        a->name = std::move(name);
        // For x="ab" the quotes are at q = 2 and e = 5, and the length is 5 - 2 - 1 = 2.
        a->value = t.substr(q + 1, e - q - 1);
        xml_decode(a->value);
        *tail = a;
        tail = &a->next;
        p = e + 1;
    }
}

// Classifies the tag whose text (between "<" and ">") is t.
void parse_node(xmlnodedf* node, const std::string& t) {
    // The last character is looked at first and the first character afterwards, so a leading "/"
    // overrules this choice. "br/" becomes an empty element, "/p" an end tag, and "!-- x --" a
    // comment that is also marked as a declaration.
    if (!t.empty() && t.back() == '/') node->kind = kXmlEmpty;
    else if (!t.empty() && t.back() == '-') node->kind = kXmlComment;
    std::size_t p = t.size() > 0 && t[0] == '/' ? 1 : 0;
    // Text starting with "!" or "?" fails this test, so declarations get neither a name nor
    // attributes.
    if (p < t.size() && name_start(static_cast<unsigned char>(t[p]))) {
        const std::size_t s = p;
        while (p < t.size() && name_char(static_cast<unsigned char>(t[p]))) ++p;
        node->name = t.substr(s, p - s);
        parse_attributes(node, t, p);
    }
    if (!t.empty() && (t[0] == '!' || t[0] == '?')) node->declaration = 1;
    else if (!t.empty() && t[0] == '/') node->kind = kXmlEndTag;
    else if (node->kind != kXmlEmpty && node->kind != kXmlComment) node->kind = kXmlElement;
}

// The source of the text: a descriptor read in chunks, or text in memory.
struct xmlreaderdf {
    // Stays -1 for text in memory, which makes more() report the end at once.
    int fd = -1;
    std::string buf;
    // The start of the text still needed. more() may drop everything before it, so the parser sets
    // it back to the first unused character before asking for more.
    std::size_t pos = 0;
    bool eof = false;
    bool failed = false;

    // Reads more text; false at the end of the file or on a failure.
    bool more() {
        if (eof || fd < 0) {
            eof = true;
            return false;
        }
        // The used part is dropped only once it fills at least half of the buffer, so the bytes
        // moved stay in proportion to the bytes read. This shifts every position, and callers must
        // take theirs again from pos.
        if (pos > 0 && pos >= buf.size() / 2) {
            buf.erase(0, pos);
            pos = 0;
        }
        char chunk[65536];
        const std::int32_t n = talvo_read(fd, chunk, sizeof chunk);
        if (n < 0) {
            // A failed read also ends the text; parse() looks at this flag after its loop to tell
            // the two apart and return 692.
            failed = true;
            eof = true;
            return false;
        }
        if (n == 0) {
            eof = true;
            return false;
        }
        // A NUL byte ends the text.
        const std::size_t len = strnlen(chunk, static_cast<std::size_t>(n));
        buf.append(chunk, len);
        // What follows the NUL is ignored: the text before it is still delivered now, and the next
        // call reports the end.
        if (len < static_cast<std::size_t>(n)) eof = true;
        return true;
    }
};

// The xmlns bindings in force while a document with named namespaces is
// parsed: each binding with the element that made it.
struct nsscope {
    struct binding {
        const xmlnodedf* owner;
        std::string prefix;  // empty: the default namespace
        std::string uri;
    };
    // A stack in the order the elements were opened, so the bindings of the innermost open element
    // are at the back.
    std::vector<binding> bound;

    // The URI bound to prefix, or null when none is.
    const std::string* lookup(const std::string& prefix) const {
        // Searched from the back, so that an inner binding hides an outer one of the same prefix.
        for (auto b = bound.rbegin(); b != bound.rend(); ++b)
            if (b->prefix == prefix) return &b->uri;
        return nullptr;
    }

    // The reader's name of a qualified name (element: unprefixed names take
    // the default namespace; attributes: only prefixed names have one).
    std::string resolve(const xmldocdf* doc, const std::string& qname, bool element) const {
        const std::size_t colon = qname.find(':');
        if (colon == std::string::npos && !element) return qname;
        const std::string prefix = colon == std::string::npos ? std::string() : qname.substr(0, colon);
        const std::string local = colon == std::string::npos ? qname : qname.substr(colon + 1);
        const std::string* uri = lookup(prefix);
        // A prefix nobody bound leaves the name as written, and so does an empty URI, which is how
        // xmlns="" switches the default namespace off for a subtree.
        if (!uri || uri->empty()) return qname;
        // The document's own table decides the prefix, whatever the file chose. If x is bound to a
        // listed URI whose element prefix is empty, "x:Cell" becomes "Cell".
        for (const xmlnsdf& ns : doc->namespaces)
            if (ns.uri == *uri) return (element ? ns.element_prefix : ns.attribute_prefix) + local;
        // A namespace not in the table keeps its URI in the name, so its elements can't be
        // mistaken for the reader's own of the same local name.
        return "{" + *uri + "}" + local;
    }

    // Binds the element's xmlns attributes, then gives the element and its
    // other attributes their reader's names.
    void open(const xmldocdf* doc, xmlnodedf* node) {
        // All bindings are made before any name is resolved, because the element's name and its
        // earlier attributes may use a prefix that is bound further on in the same tag.
        for (const xmlattrdf* a = node->attributes; a; a = a->next) {
            if (a->name == "xmlns") bound.push_back({node, std::string(), a->value});
            else if (a->name.compare(0, 6, "xmlns:") == 0) bound.push_back({node, a->name.substr(6), a->value});
        }
        node->name = resolve(doc, node->name, true);
        for (xmlattrdf* a = node->attributes; a; a = a->next)
            if (a->name != "xmlns" && a->name.compare(0, 6, "xmlns:") != 0) a->name = resolve(doc, a->name, false);
    }

    // Elements close innermost first, so the bindings of this node, if it made any, are at the
    // back of the stack. Must run before the node is freed, as owners are compared by address and
    // a new node could get the same one.
    void close(const xmlnodedf* node) {
        while (!bound.empty() && bound.back().owner == node) bound.pop_back();
    }
};

int run_callback(xmldocdf* doc, xmlnodedf* node) {
    // At most one callback runs for an element, since xml_add_callback refuses a second one of the
    // same name.
    for (xmlcbdf* c = doc->callbacks; c; c = c->next) {
        if (c->name != node->name) continue;
        const int rc = c->fn(doc, node, c);
        // The result of the callback decides what happens to the element. 0 frees it with its
        // subtree, which keeps a long document from piling up in memory; a negative value keeps it
        // in the tree and goes on; a positive value stops the parse and becomes its return code.
        // After 0 the caller must not touch the node.
        if (rc == 0) unlink_free(doc, node);
        return rc > 0 ? rc : 0;
    }
    return breakpending() ? 1 : 0;
}

int bad_syntax() {
    spoutat(3, "bad XML syntax\n");
    return 610;
}

int parse(xmlreaderdf& r, xmldocdf* doc) {
    xmlnodedf* parent = nullptr;
    int depth = 0;
    // The first character after the last tag handled. At the top of each round it equals r.pos.
    std::size_t textstart = r.pos;
    // Without a table of namespaces names stay as written, prefix included, and xmlns attributes
    // are not interpreted.
    const bool resolving = !doc->namespaces.empty();
    nsscope ns;
    for (;;) {
        if (breakpending()) return 1;
        std::size_t lt = r.buf.find('<', r.pos);
        if (lt == std::string::npos) {
            // Goes back to the start of the pending text so that more() can't discard it, then
            // takes the position again, because more() may have moved the text to the front of the
            // buffer.
            r.pos = textstart;
            if (!r.more()) break;
            textstart = r.pos;
            continue;
        }
        std::size_t gt = r.buf.find('>', lt + 1);
        if (gt == std::string::npos) {
            // The tag is cut off at the end of the chunk. It is searched for again from the start
            // of the pending text once more has been read.
            r.pos = textstart;
            if (!r.more()) break;
            textstart = r.pos;
            continue;
        }
        // The text between the previous tag and this one.
        if (parent) {
            std::size_t k = textstart;
            while (k < lt && is_space(static_cast<unsigned char>(r.buf[k]))) ++k;
            // Text of white space alone gives no node, but other text keeps its outer spaces: "<a>
            // x <b>" gives " x ".
            if (k < lt) {
                auto* t = new xmlnodedf;
                t->kind = kXmlText;
                t->text = r.buf.substr(textstart, lt - textstart);
                xml_decode(t->text);
                append_child(doc, parent, t);
            }
        }
        // A second "<" before the ">": a node without a name; the parse
        // goes on at that "<".
        const std::size_t lt2 = r.buf.find('<', lt + 1);
        auto* node = new xmlnodedf;
        // Without a second "<" lt2 is npos, the largest value, and the test is false. For "<a <b>"
        // the first "<" leaves a nameless node and the next round reads "<b>".
        if (lt2 < gt) {
            append_child(doc, parent, node);
            r.pos = textstart = lt2;
            continue;
        }
        parse_node(node, r.buf.substr(lt + 1, gt - lt - 1));
        r.pos = textstart = gt + 1;
        if (resolving && !node->declaration && !node->name.empty()) {
            // The end tag is resolved while the bindings of its own element are still in force, so
            // both tags get the same name even when that element bound the prefix.
            if (node->kind == kXmlEndTag) node->name = ns.resolve(doc, node->name, true);
            else if (node->kind == kXmlElement || node->kind == kXmlEmpty) ns.open(doc, node);
            // An empty element has no content, so its bindings end at once.
            if (node->kind == kXmlEmpty) ns.close(node);
        }
        switch (node->kind) {
        case kXmlComment:
            free_nodes(node);
            continue;
        case kXmlEndTag: {
            // A stray end tag, one that doesn't match the innermost open element, and one without
            // a name are all syntax errors.
            const bool match = parent && !parent->name.empty() && !node->name.empty() && parent->name == node->name;
            free_nodes(node);
            if (!match) return bad_syntax();
            xmlnodedf* done = parent;
            ns.close(done);
            // parent moves up before the callback runs, because the callback may lead to the
            // finished element being freed.
            parent = parent->parent;
            --depth;
            if (const int rc = run_callback(doc, done); rc) return rc;
            continue;
        }
        case kXmlElement:
            // Linked into the tree before the depth test, so the document owns the node and frees
            // it even when the parse is refused here.
            append_child(doc, parent, node);
            if (++depth > kXmlMaxDepth) {
                spoutat(3, "malformed XML document\n");
                return 610;
            }
            parent = node;
            continue;
        case kXmlEmpty:
            // An empty element is finished as soon as it is read: it gets its callback here and
            // does not become the parent or count in the depth.
            append_child(doc, parent, node);
            if (node->declaration) continue;
            if (const int rc = run_callback(doc, node); rc) return rc;
            continue;
        default:
            break;
        }
        // Whatever the cases above don't take stays in the tree, without a callback and without
        // becoming a parent.
        append_child(doc, parent, node);
    }
    if (r.failed) return error(692);
    // Elements still open are complete, innermost first.
    while (parent) {
        // For "<a><b>" at the end of the text b is passed to its callback first and a second;
        // missing end tags are no error.
        xmlnodedf* done = parent;
        parent = parent->parent;
        if (const int rc = run_callback(doc, done); rc) return rc;
    }
    return 0;
}

// Collects the text in document order, including that of nested elements. False means the limit
// was reached and ends the walk at every level. With a limit of 5, "abc" followed by "def" gives
// "abcde".
bool add_text(const xmlnodedf* node, std::string& out, std::size_t limit) {
    for (const xmlnodedf* c = node->first_child; c; c = c->next_sibling) {
        if (out.size() >= limit) return false;
        if (c->kind == kXmlText) out.append(c->text, 0, limit - out.size());
        else if (c->kind == kXmlElement && !add_text(c, out, limit)) return false;
    }
    return true;
}

xmlnodedf* find_in(xmlnodedf* node, const char* name, std::int32_t kind, bool siblings) {
    // Depth first without recursion: each entry is a node whose subtree and,
    // when it is a sibling chain start, following siblings remain.
    std::vector<xmlnodedf*> todo;
    if (node) todo.push_back(node);
    bool first = true;
    while (!todo.empty()) {
        xmlnodedf* p = todo.back();
        todo.pop_back();
        if (p->kind == kind && p->name == name) return p;
        // The sibling is pushed before the child, so the child is taken first and the search runs
        // in document order.
        if ((siblings || !first) && p->next_sibling) todo.push_back(p->next_sibling);
        if (p->first_child) todo.push_back(p->first_child);
        first = false;
    }
    return nullptr;
}

}  // namespace

// A document that goes out of scope frees its nodes and callbacks.
xmldocdf::~xmldocdf() { xml_free_doc(this); }

void xml_free_doc(xmldocdf* doc) {
    // Callbacks go together with the tree here, whereas the parse functions drop only the old tree
    // and keep the callbacks that were registered for it.
    free_nodes(doc->nodes);
    doc->nodes = nullptr;
    while (doc->callbacks) {
        xmlcbdf* n = doc->callbacks->next;
        delete doc->callbacks;
        doc->callbacks = n;
    }
}

int xml_add_callback(xmldocdf* doc, const char* name, xmlcallback fn, void* user) {
    xmlcbdf** at = &doc->callbacks;
    // A name already registered gives 9999 and leaves the existing callback in place; otherwise
    // the walk ends at the last link, where the new one is added.
    for (; *at; at = &(*at)->next)
        if ((*at)->name == name) return 9999;
    *at = new xmlcbdf{name, fn, nullptr, user};
    return 0;
}

int xml_del_callback(xmldocdf* doc, const char* name) {
    // Walks the links rather than the entries, so removing the first callback needs no case of its
    // own.
    for (xmlcbdf** at = &doc->callbacks; *at; at = &(*at)->next)
        if ((*at)->name == name) {
            xmlcbdf* gone = *at;
            *at = gone->next;
            delete gone;
            return 0;
        }
    return 9999;
}

int xml_parse_doc(const char* path, xmldocdf* doc) {
    free_nodes(doc->nodes);
    doc->nodes = nullptr;
    const int fd = tv_open(path, kOpenQuiet | kOpenSearch);
    if (fd < 0) return open_refused(603, path);
    xmlreaderdf r;
    r.fd = fd;
    int rc = 0;
    if (r.more()) rc = parse(r, doc);
    ::close(fd);
    return rc;
}

int xml_parse_text(const std::string& text, xmldocdf* doc) {
    free_nodes(doc->nodes);
    doc->nodes = nullptr;
    xmlreaderdf r;
    // Going through c_str() ends the text at a NUL byte, as the reading of a file does.
    r.buf.assign(text.c_str());
    // The whole text is already in the buffer, so the parser must not try to read more.
    r.eof = true;
    return parse(r, doc);
}

xmlnodedf* xml_find(xmlnodedf* node, const char* name, std::int32_t kind) {
    // The node itself can match, and so can its following siblings and everything below them.
    return find_in(node, name, kind, true);
}

xmlnodedf* xml_find_child(xmlnodedf* node, const char* name, std::int32_t kind) {
    // Starts at the first child, so the node itself can't match.
    return node ? find_in(node->first_child, name, kind, true) : nullptr;
}

xmlnodedf* xml_find_sibling(xmlnodedf* node, const char* name, std::int32_t kind) {
    // Stays on one level: the node and its following siblings, without their subtrees.
    for (; node; node = node->next_sibling)
        if (node->kind == kind && node->name == name) return node;
    return nullptr;
}

xmlnodedf* xml_linear_find(xmlnodedf* node, const char* name, std::int32_t kind) {
    if (!node) return nullptr;
    if (xmlnodedf* n = find_in(node, name, kind, true)) return n;
    // When nothing at or after the node matches, the search goes on with the siblings after its
    // parent. It climbs just this one level.
    return node->parent ? find_in(node->parent->next_sibling, name, kind, true) : nullptr;
}

xmlattrdf* xml_find_attribute(const xmlnodedf* node, const char* name) {
    if (!node) return nullptr;
    // The names compared are those left by the parse; in a document with a table of namespaces
    // these are the resolved names, not the ones written in the file.
    for (xmlattrdf* a = node->attributes; a; a = a->next)
        if (a->name == name) return a;
    return nullptr;
}

std::string xml_tag_text(const xmlnodedf* node, std::size_t limit) {
    std::string out;
    if (node) add_text(node, out, limit);
    return out;
}

std::size_t xml_get_tag_text(const xmlnodedf* node, char* buf, std::int64_t size) {
    if (!node || !buf || size <= 0) return 0;
    // One byte is kept for the closing NUL, so longer text is cut to size - 1 bytes. A size of 1
    // gives the empty string.
    const std::string t = xml_tag_text(node, static_cast<std::size_t>(size - 1));
    std::memcpy(buf, t.data(), t.size());
    buf[t.size()] = '\0';
    return t.size();
}

// Counts the text directly in the node, not that of nested elements as xml_tag_text does: for
// "<a>xy<b>z</b></a>" this gives 2, while xml_tag_text returns three bytes.
std::size_t xml_get_tag_textlen(const xmlnodedf* node) {
    std::size_t n = 0;
    if (node)
        for (const xmlnodedf* c = node->first_child; c; c = c->next_sibling)
            if (c->kind == kXmlText) n += c->text.size();
    return n;
}

std::string xml_escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            if (c >= 128) {
                // A whole UTF-8 character goes out as its bytes; any other
                // byte as the Latin-1 character of its code.
                if (const std::size_t n = utf8_length(text, i); n > 0) {
                    out.append(text, i, n);
                    // i is already past the whole character, so the continue has to skip the ++i
                    // below. The bytes c3 a9 go out unchanged, while a lone e9 before a space
                    // becomes "&#233;".
                    i += n;
                    continue;
                }
                out += "&#" + std::to_string(c) + ";";
            } else {
                out += text[i];
            }
        }
        ++i;
    }
    return out;
}

int xml_raw2xml(char* text, std::size_t capacity) {
    // Escaped one character at a time, each only when its replacement fits.
    std::string done;
    const std::size_t n = std::strlen(text);
    std::size_t i = 0;
    int rc = 0;
    for (; i < n; ++i) {
        // Each byte is escaped alone, so any byte from 128 up goes out as a numeric reference,
        // which xml_decode turns back into that byte.
        const std::string piece = xml_escape(std::string(1, text[i]));
        // Counts what is done, the new piece, the rest unescaped and the NUL. "a<b" needs 7 bytes
        // as "a&lt;b"; with a capacity of 6 the "<" gives 1 + 4 + 1 + 1 = 7, so the loop stops and
        // the text stays "a<b".
        if (done.size() + piece.size() + (n - i - 1) + 1 > capacity) {
            rc = 950;
            break;
        }
        done += piece;
    }
    if (rc == 0) {
        std::memcpy(text, done.c_str(), done.size() + 1);
    } else {
        // Partly escaped: what fitted, then the rest as it was.
        std::string rest = done + std::string(text + i);
        // Each piece accepted left room for the unescaped rest, so this cuts only when the text
        // was too long for the capacity from the start.
        if (rest.size() + 1 > capacity) rest.resize(capacity - 1);
        std::memcpy(text, rest.c_str(), rest.size() + 1);
    }
    return rc;
}

void xml_decode(std::string& s) {
    static const struct {
        const char* ref;
        char ch;
    } kNamed[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
    std::string out;
    out.reserve(s.size());
    // One pass from left to right, and decoded characters are not looked at again: "&amp;lt;"
    // becomes "&lt;" and not "<".
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] != '&') {
            out += s[i++];
            continue;
        }
        bool done = false;
        for (const auto& e : kNamed) {
            const std::size_t len = std::strlen(e.ref);
            if (s.compare(i, len, e.ref) == 0) {
                out += e.ch;
                i += len;
                done = true;
                break;
            }
        }
        if (done) continue;
        if (s.compare(i, 2, "&#") == 0) {
            const bool hex = i + 2 < s.size() && s[i + 2] == 'x';
            std::size_t k = i + (hex ? 3 : 2);
            const std::size_t start = k;
            unsigned long long v = 0;
            bool big = false;
            // Reads up to 33 digits, one more than is accepted, so that a longer number is seen to
            // be too long.
            while (k < s.size() && k - start < 33) {
                const char c = s[k];
                int d = -1;
                if (c >= '0' && c <= '9') d = c - '0';
                else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
                if (d < 0) break;
                v = v * (hex ? 16 : 10) + static_cast<unsigned>(d);
                // The flag stays set, so a number that later wraps around in v is still refused.
                // The limit is passed long before 64 bits are full, as one step multiplies by at
                // most 16.
                if (v > 2147483647ULL) big = true;
                ++k;
            }
            const std::size_t digits = k - start;
            // Needs a digit, the closing ";" and a value that fits; "&#x41;" gives 65, the letter
            // A.
            if (digits >= 1 && digits <= 32 && k < s.size() && s[k] == ';' && !big) {
                // The byte of the number modulo 256; a multiple of 256 goes.
                if (v % 256 != 0) out += static_cast<char>(v % 256);
                i = k + 1;
                continue;
            }
        }
        // An "&" that starts no known reference stays as it is, so "&nbsp;" passes through
        // unchanged.
        out += s[i++];
    }
    s = std::move(out);
}

int xml_xml2raw(char* text) {
    if (!text) return 950;
    std::string s(text);
    xml_decode(s);
    // Decoding in place fits, because a reference is replaced by at most one byte and the text
    // can't grow.
    std::memcpy(text, s.c_str(), s.size() + 1);
    return 0;
}

namespace {

void print_node(const xmlnodedf* n, int depth) {
    for (; n; n = n->next_sibling) {
        for (int k = 0; k < depth; ++k) std::fputc('\t', stderr);
        if (n->kind == kXmlText) {
            std::fprintf(stderr, "%s\n", n->text.c_str());
            continue;
        }
        // Declarations and nameless nodes that are neither kind of element are shown by the number
        // of their kind.
        if (n->kind != kXmlElement && n->kind != kXmlEmpty) {
            std::fprintf(stderr, "<?unknown %i ?>\n", static_cast<int>(n->kind));
            continue;
        }
        std::fprintf(stderr, "<%s", n->name.c_str());
        for (const xmlattrdf* a = n->attributes; a; a = a->next)
            std::fprintf(stderr, " %s='%s'", a->name.c_str(), a->value.c_str());
        if (n->kind == kXmlEmpty) {
            std::fprintf(stderr, "/>\n");
            continue;
        }
        std::fprintf(stderr, ">\n");
        // Siblings are handled by the loop and only children by recursion, so the stack grows with
        // the depth of the tree and not with its length.
        print_node(n->first_child, depth + 1);
        for (int k = 0; k < depth; ++k) std::fputc('\t', stderr);
        std::fprintf(stderr, "</%s>\n", n->name.c_str());
    }
}

}  // namespace

void xml_printtree(const xmldocdf* doc) { print_node(doc->nodes, 0); }

void xml_dump_node(const xmlnodedf* node) {
    if (!node) return;
    std::string t = "\t" + node->name + "\n";
    if (!node->attributes) t += "\t\t(no attributes)\n";
    for (const xmlattrdf* a = node->attributes; a; a = a->next) t += "\t\t" + a->name + ":\t" + a->value + "\n";
    // Shows the direct children only: text in full, and a nested element as its name with dots in
    // place of its content.
    for (const xmlnodedf* c = node->first_child; c; c = c->next_sibling) {
        t += "\t\t\t";
        if (c->kind == kXmlText) t += c->text;
        else t += "<" + std::string(c->kind == kXmlEndTag ? "/" : "") + c->name + " ... " + (c->kind == kXmlEmpty ? "/" : "") + ">";
        t += "\n";
    }
    spoutnotml(t.c_str());
}

}  // namespace talvo
