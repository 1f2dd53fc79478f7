// The XML parser: tree shapes, reference decoding, lenient attributes,
// callbacks that consume or stop, escaping limits and untrusted input.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/files/xml/xml_parser.h"
#include "test_support.h"

namespace talvo {
namespace {

// Feeds short XML texts and strings to the parser and its helpers and checks the resulting nodes,
// return codes and messages. A parse fills an xmldocdf whose nodes are linked by first_child and
// next_sibling, and the tests walk those links or search them by name and kind. Messages are read
// back with printed(), and callbacks see elements while the parse is still running.
class XmlParser : public testsup::RoutedStreamTest {};

TEST_F(XmlParser, DecodesReferencesOnce) {
    // Decoded text is not scanned again: the first case yields a reference, not a less-than sign.
    // Code 256 does not fit a byte and vanishes, whereas a number beyond 32 bits, an unknown name
    // or a reference without digits stays as written.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"&amp;lt;", "&lt;"},   {"&#65;&#x41;", "AA"},      {"a&lt;b&gt;c&quot;&apos;", "a<b>c\"'"},
        {"&#233;", "\xe9"},     {"&#256;x", "x"},           {"&#9999999999;", "&#9999999999;"},
        {"&nope; &", "&nope; &"}, {"&#x;&#;", "&#x;&#;"},
    };
    for (const auto& c : cases) {
        std::string s = c.in;
        xml_decode(s);
        EXPECT_EQ(s, c.out) << c.in;
    }
}

TEST_F(XmlParser, EscapesWithinCapacity) {
    char buf[64] = "a<b";
    // The escaped form takes 6 characters and a NUL, 7 bytes, so a stated capacity of 4 is refused
    // although the array is larger.
    EXPECT_EQ(xml_raw2xml(buf, 4), 950);
    std::strcpy(buf, "a<b&'\"\xe9");
    EXPECT_EQ(xml_raw2xml(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "a&lt;b&amp;&apos;&quot;&#233;");
    std::string back = buf;
    xml_decode(back);
    EXPECT_EQ(back, "a<b&'\"\xe9");
}

TEST_F(XmlParser, EscapesUtf8AsBytesAndStrayBytesAsReferences) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Zo\xc3\xab", "Zo\xc3\xab"},                    // two bytes
        {"\xe2\x82\xac \xf0\x9f\x98\x80", "\xe2\x82\xac \xf0\x9f\x98\x80"},  // three, four
        {"caf\xe9", "caf&#233;"},                        // a Latin-1 byte
        {"\xc3", "&#195;"},                              // cut at the end
        {"\xc0\xaf", "&#192;&#175;"},                     // overlong
        {"\xed\xa0\x80", "&#237;&#160;&#128;"},            // a surrogate
        {"\xf4\x90\x80\x80", "&#244;&#144;&#128;&#128;"},  // past U+10FFFF
        {"<\xc3\xab>", "&lt;\xc3\xab&gt;"},
    };
    for (const auto& c : cases) {
        // Well-formed UTF-8 passes through; a byte outside it becomes a decimal reference that
        // decodes to that single byte, so the round trip is exact: 0xC3 gives 195 and comes back
        // as 0xC3.
        const std::string e = xml_escape(c.in);
        EXPECT_EQ(e, c.out) << c.in;
        std::string back = e;
        xml_decode(back);
        EXPECT_EQ(back, c.in) << c.in;
    }
}

// Element and attribute names resolved through the file's bindings: a
// named namespace under any prefix, another namespace never matching,
// an unbound prefix as written.
TEST_F(XmlParser, ResolvesNamesByNamespace) {
    xmldocdf doc;
    doc.namespaces = {{"urn:s", "", "ss:"}};
    ASSERT_EQ(xml_parse_text("<a:W xmlns:a='urn:s' xmlns:b='urn:t' a:N='1' b:N='2' ss:N='3'>"
                             "<R xmlns='urn:s'/><b:R/><a:R xmlns:a='urn:t'/><a:R/><q:R/></a:W>",
                             &doc),
              0);
    xmlnodedf* w = xml_find(doc.nodes, "W", kXmlElement);
    ASSERT_NE(w, nullptr);
    // Names in urn:s are found bare for elements and with ss: for attributes. a:N therefore
    // answers to ss:N, ahead of the literal ss:N, whose prefix the document does not bind.
    EXPECT_EQ(xml_find_attribute(w, "ss:N")->value, "1");
    EXPECT_NE(xml_find_attribute(w, "{urn:t}N"), nullptr);
    std::string kids;
    for (const xmlnodedf* c = w->first_child; c; c = c->next_sibling) kids += c->name + " ";
    // The third child rebinds a to urn:t for itself alone, so the fourth, with the same prefix, is
    // back in urn:s.
    EXPECT_EQ(kids, "R {urn:t}R {urn:t}R R q:R ");
}

TEST_F(XmlParser, TreeShapes) {
    xmldocdf doc;
    ASSERT_EQ(xml_parse_text("<?xml version='1.0'?><!DOCTYPE r><!-- c --><r><a> </a><b> x </b><e k='1' j=\"&lt;\"/></r>",
                             &doc), 0);
    xmlnodedf* decl = doc.nodes;
    ASSERT_NE(decl, nullptr);
    EXPECT_EQ(decl->kind, kXmlOther);
    EXPECT_EQ(decl->declaration, 1);
    ASSERT_NE(decl->next_sibling, nullptr);
    EXPECT_EQ(decl->next_sibling->declaration, 1);  // the doctype; the comment is gone
    xmlnodedf* r = xml_find(doc.nodes, "r", kXmlElement);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->next_sibling, nullptr);
    xmlnodedf* a = xml_find_child(r, "a", kXmlElement);
    ASSERT_NE(a, nullptr);
    // Text of blanks only makes no node, while the blanks around x in b are kept.
    EXPECT_EQ(a->first_child, nullptr);
    xmlnodedf* b = xml_find_child(r, "b", kXmlElement);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(xml_tag_text(b, 100), " x ");
    xmlnodedf* e = xml_find(r, "e", kXmlEmpty);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(xml_find_attribute(e, "j"), nullptr);
    EXPECT_EQ(xml_find_attribute(e, "j")->value, "<");
    char small[3] = "zz";
    // Room for 3 bytes takes 2 characters and the NUL; the count returned is what was copied, not
    // the full length of 3.
    EXPECT_EQ(xml_get_tag_text(b, small, 3), 2u);
    EXPECT_STREQ(small, " x");
}

TEST_F(XmlParser, DebuggingAids) {
    xmldocdf doc;
    ASSERT_EQ(xml_parse_text("<r><a k='1' j='&amp;'>t<b/><c>x</c></a><d/></r><s><e/></s>", &doc), 0);
    xmlnodedf* a = xml_find(doc.nodes, "a", kXmlElement);
    ASSERT_NE(a, nullptr);
    xmlnodedf* b = a->first_child->next_sibling;
    ASSERT_EQ(b->name, "b");
    // xml_find does not climb, so d, a sibling of b's parent, is out of reach; xml_linear_find
    // goes up to it but does not descend into s to find e.
    EXPECT_EQ(xml_find(b, "d", kXmlEmpty), nullptr);
    EXPECT_EQ(xml_linear_find(b, "c", kXmlElement), b->next_sibling);
    EXPECT_EQ(xml_linear_find(b, "d", kXmlEmpty), a->next_sibling);  // one level up
    EXPECT_EQ(xml_linear_find(b, "e", kXmlEmpty), nullptr);
    xml_dump_node(a);
    xml_dump_node(b);
    // The output layer expands tabs to stops of 8.
    const auto expand = [](const std::string& t) {
        std::string out;
        for (const char c : t) {
            if (c == '\n') out += '\n';
            // A tab gives at least one space and stops at a multiple of 8: "k:" ends at column 18
            // and its tab fills to 24. On the first line rfind returns npos, and the unsigned wrap
            // makes the column equal out.size().
            if (c == '\t') do out += ' '; while ((out.size() - out.rfind('\n') - 1) % 8 != 0);
            else if (c != '\n') out += c;
        }
        return out;
    };
    EXPECT_EQ(printed(), expand("\ta\n\t\tk:\t1\n\t\tj:\t&\n\t\t\tt\n\t\t\t<b ... />\n\t\t\t<c ... >\n"
                         "\tb\n\t\t(no attributes)\n"));
}

TEST_F(XmlParser, SyntaxAndLimits) {
    {
        xmldocdf doc;
        EXPECT_EQ(xml_parse_text("<a>x</b>", &doc), 610);
        EXPECT_EQ(printed(), "bad XML syntax\n");
    }
    {
        xmldocdf doc;  // an unclosed document is complete at its end
        EXPECT_EQ(xml_parse_text("<a><b>x</b>", &doc), 0);
    }
    {
        xmldocdf doc;
        std::string deep;
        // One tag more than the limit. Leaving tags open is accepted, as the block above shows, so
        // the 610 comes from the depth alone.
        for (int k = 0; k <= kXmlMaxDepth; ++k) deep += "<a>";
        EXPECT_EQ(xml_parse_text(deep, &doc), 610);
        EXPECT_EQ(printed(), "malformed XML document\n");
    }
}

TEST_F(XmlParser, UnquotedAttributeIsReportedAndSkipped) {
    xmldocdf doc;
    ASSERT_EQ(xml_parse_text("<r><e a='1' b=x c='3'/><f>y</f></r>", &doc), 0);
    EXPECT_EQ(printed(), "element: e\nattribute b's value not delimited with quotes\n");
    xmlnodedf* e = xml_find(doc.nodes, "e", kXmlEmpty);
    ASSERT_NE(e, nullptr);
    EXPECT_NE(xml_find_attribute(e, "a"), nullptr);
    EXPECT_EQ(xml_find_attribute(e, "b"), nullptr);
    EXPECT_NE(xml_find(doc.nodes, "f", kXmlElement), nullptr);  // parsing went on
}

// user points at the test's counter. Returning 0 takes the element out of the tree.
int count_consumed(xmldocdf*, xmlnodedf*, xmlcbdf* cb) {
    ++*static_cast<int*>(cb->user);
    return 0;
}
// A nonzero return ends the parse and becomes the result of xml_parse_text.
int stop_at_second(xmldocdf*, xmlnodedf*, xmlcbdf* cb) {
    return ++*static_cast<int*>(cb->user) == 2 ? 198 : 0;
}

TEST_F(XmlParser, CallbacksConsumeOrStop) {
    std::string text = "<list>";
    for (int k = 0; k < 1000; ++k) text += "<o><v>1</v></o>";
    text += "</list>";
    {
        xmldocdf doc;
        int n = 0;
        ASSERT_EQ(xml_add_callback(&doc, "o", count_consumed, &n), 0);
        // A second callback under the same name is refused; n reaching 1000 and not 2000 shows
        // that it was not added.
        EXPECT_EQ(xml_add_callback(&doc, "o", count_consumed, &n), 9999);
        ASSERT_EQ(xml_parse_text(text, &doc), 0);
        EXPECT_EQ(n, 1000);
        // Consumed elements left the tree: the list is empty.
        xmlnodedf* list = xml_find(doc.nodes, "list", kXmlElement);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->first_child, nullptr);
    }
    {
        xmldocdf doc;
        int n = 0;
        ASSERT_EQ(xml_add_callback(&doc, "o", stop_at_second, &n), 0);
        EXPECT_EQ(xml_parse_text(text, &doc), 198);
        EXPECT_EQ(n, 2);
    }
}

}  // namespace
}  // namespace talvo
