// The XML document parser shared by the XML dataset and workbook readers:
// a lenient streaming parser that builds a tree of element, text and other
// nodes and hands every completed element of a registered name to its
// callback, which usually turns it into dataset content and lets the
// parser free it. Also the look-ups the callbacks use and the escaping of
// text for writing XML. It expands no entities beyond the five predefined
// ones and character references, and never reads a file a document names.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace talvo {

struct xmlattrdf {
    std::string name;
    std::string value;  // decoded
    xmlattrdf* next = nullptr;
};

// Node kinds.
inline constexpr std::int32_t kXmlOther = 0;    // declaration, processing instruction, broken tag
inline constexpr std::int32_t kXmlElement = 3;  // element with content (a start tag)
inline constexpr std::int32_t kXmlEndTag = 4;   // exists only while it is matched
inline constexpr std::int32_t kXmlEmpty = 5;    // a tag ending "/>"
inline constexpr std::int32_t kXmlText = 6;
inline constexpr std::int32_t kXmlComment = 7;

struct xmlnodedf {
    std::string name;  // empty: none
    std::string text;  // decoded text of a text node
    xmlattrdf* attributes = nullptr;
    xmlnodedf* first_child = nullptr;
    xmlnodedf* next_sibling = nullptr;
    xmlnodedf* parent = nullptr;
    unsigned char declaration = 0;  // the tag began "<!" or "<?"
    std::int32_t kind = kXmlOther;
};

struct xmldocdf;
struct xmlcbdf;
// 0: the node was consumed (the parser frees it); negative: keep it;
// positive: a return code that ends the parse.
using xmlcallback = int (*)(xmldocdf* doc, xmlnodedf* node, xmlcbdf* entry);

struct xmlcbdf {
    std::string name;
    xmlcallback fn = nullptr;
    xmlcbdf* next = nullptr;
    void* user = nullptr;  // the caller's state, handed to the function
};

// A namespace a reader knows by its URI, and the prefixes its element and
// attribute names carry for the reader whatever prefix the file binds:
// {"urn:...:spreadsheet", "", "ss:"} gives <s:Row s:Index="2"> (s bound to
// that URI) as the element "Row" with the attribute "ss:Index".
struct xmlnsdf {
    std::string uri;
    std::string element_prefix;
    std::string attribute_prefix;
};

struct xmldocdf {
    xmlnodedf* nodes = nullptr;
    xmlcbdf* callbacks = nullptr;
    // With namespaces named here, element and attribute names are resolved
    // through the file's xmlns bindings: a name in a named namespace takes
    // that namespace's prefix, a name in any other bound namespace becomes
    // "{uri}local" (so that it matches no name a reader asks for), and a
    // name in no namespace or with a prefix the file never binds stays as
    // written. Without any, names stay as written.
    std::vector<xmlnsdf> namespaces;
    xmldocdf() = default;
    xmldocdf(const xmldocdf&) = delete;
    xmldocdf& operator=(const xmldocdf&) = delete;
    ~xmldocdf();
};

// Deepest nesting of elements a document may have.
inline constexpr int kXmlMaxDepth = 10000;

// Parses the file into the document (searching the system's folders for a
// relative name that is not found). 0, 603 (cannot open), 610 (bad
// syntax, nesting too deep), 692 (read failure), 909, 1 (break) or a
// callback's code.
int xml_parse_doc(const char* path, xmldocdf* doc);
// Parses text held in memory (the same rules).
int xml_parse_text(const std::string& text, xmldocdf* doc);
// 0; 9999 when that name has a callback already.
int xml_add_callback(xmldocdf* doc, const char* name, xmlcallback fn, void* user = nullptr);
int xml_del_callback(xmldocdf* doc, const char* name);
void xml_free_doc(xmldocdf* doc);

// Depth-first from node itself, its subtree, then its following siblings.
xmlnodedf* xml_find(xmlnodedf* node, const char* name, std::int32_t kind);
// The same over the node's children and their subtrees only.
xmlnodedf* xml_find_child(xmlnodedf* node, const char* name, std::int32_t kind);
// The node and its following siblings only.
xmlnodedf* xml_find_sibling(xmlnodedf* node, const char* name, std::int32_t kind);
// As xml_find, then on over the following siblings of the node's parent.
xmlnodedf* xml_linear_find(xmlnodedf* node, const char* name, std::int32_t kind);
xmlattrdf* xml_find_attribute(const xmlnodedf* node, const char* name);
// The text of the node's text children and, recursively, of its elements,
// in document order, at most size - 1 characters; the length. 0 and the
// buffer untouched for no node, no buffer or size <= 0.
std::size_t xml_get_tag_text(const xmlnodedf* node, char* buf, std::int64_t size);
// The same into a string, cut at limit characters.
std::string xml_tag_text(const xmlnodedf* node, std::size_t limit);
// Summed length of the node's direct text children.
std::size_t xml_get_tag_textlen(const xmlnodedf* node);

// Escapes text in place (& < > " ', whole UTF-8 characters kept as they
// are, any other byte of 128 and above as "&#NNN;");
// capacity is the size of the buffer, NUL included. 0, or 950 when the
// result does not fit (the text is left partly escaped).
int xml_raw2xml(char* text, std::size_t capacity);
// The escaped form of text, without a limit.
std::string xml_escape(const std::string& text);
// Decodes the predefined entities and character references in place.
// 0; 950 for a null text.
int xml_xml2raw(char* text);
void xml_decode(std::string& text);

// Debugging aids: the tree on standard error; one node, its attributes
// and its children's outlines as plain output.
void xml_printtree(const xmldocdf* doc);
void xml_dump_node(const xmlnodedf* node);

}  // namespace talvo
