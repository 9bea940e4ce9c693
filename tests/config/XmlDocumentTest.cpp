/*
 * Tests CXmlDocument, which parses UTF-16 XML text into an element index, walks it and edits the
 * text in place. Each test builds a document in one of two ways. One is SetText on raw text; the
 * other is AddElement, EnterElement, LeaveElement and SetAttribute from an empty document. It then
 * checks the exact text from GetText, forward-only navigation with FindElement, attribute reads
 * and the findings that GetResult reports. Attribute reads and edits need a current element, which
 * FindElement or AddElement sets. EnterElement moves down to that element's children and
 * LeaveElement moves back up. The file tests build raw bytes with the helpers below, write them
 * into a TempDir, and read them back through ReadFileText and WriteFileText.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "config/XmlDocument.h"

namespace jq5m {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The declaration prepended to most texts; its encoding="UTF-8" is what makes WriteFileText write
// plain UTF-8 without a mark, as the last part of WriteFileTextUsesTheDeclaredEncodingAndReadsBack
// shows.
const std::u16string kDeclaration = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// A fresh folder under the system's temporary folder, removed again with everything in it.
class TempDir {
  public:
    TempDir() {
        // The atomic counter keeps names apart when tests run in parallel threads, even if
        // random_device returns the same number twice.
        static std::atomic<int> counter{0};
        path_ = fs::temp_directory_path() / ("jq5m-xml-" + std::to_string(std::random_device{}()) +
                                             "-" + std::to_string(counter++));
        // create_directories throws filesystem_error on failure, so a test without a usable folder
        // stops here rather than later.
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The error_code overload keeps remove_all from throwing, since an exception leaving a
        // destructor during unwinding would terminate the test run.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // An empty name gives the folder itself (with a trailing separator), which
    // FileErrorsReturnFalse uses to try reading a directory.
    fs::path operator/(const std::string& name) const { return path_ / name; }

  private:
    fs::path path_;
};

void WriteBytes(const fs::path& path, const std::string& bytes) {
    // Binary mode keeps "\r\n" and NUL bytes exactly as given; the default open mode truncates any
    // earlier content at the same path.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // istreambuf_iterator reads every byte, whitespace included; a file that failed to open yields
    // an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes each UTF-16 code unit as two bytes without a byte order mark, which callers prepend. For
// example, u'<' (0x003C) becomes "\0<" big-endian and "<\0" little-endian. A character above
// U+FFFF is already two code units, so it becomes four bytes.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
    std::string out;
    for (char16_t c : text) {
        // c >> 8 promotes to int first; the casts keep only the low eight bits of each half.
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

// u8 literals are already UTF-8, so the char8_t values are copied one to one into chars.
std::string Utf8Bytes(std::u8string_view text) { return std::string(text.begin(), text.end()); }

// GetResult lists findings as tags, so this looks for "<" followed by the name. It therefore
// matches any finding whose name begins with `name`, such as "<bom encoding=...". The member
// doc.HasFinding is tested separately.
bool HasFinding(const CXmlDocument& doc, std::u16string_view name) {
    return doc.GetResult().find(u"<" + std::u16string(name)) != std::u16string::npos;
}

TEST(XmlDocumentTest, BuildsTheFourLineDocument) {
    CXmlDocument doc;
    // After SetText, the top-level AddElement places A after the declaration line.
    ASSERT_TRUE(doc.SetText(kDeclaration + u"\r\n"));
    ASSERT_TRUE(doc.AddElement(u"A"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.AddElement(u"B"));
    ASSERT_TRUE(doc.SetAttribute(u"ID", u"1"));
    // Adding B inside A turned A's tag into a start and an end tag. LeaveElement returns the
    // position from B's level to A itself, which is why GetTagName reports A.
    ASSERT_TRUE(doc.LeaveElement());

    // Every written element sits on its own line ending in "\r\n".
    EXPECT_EQ(doc.GetText(), kDeclaration + u"\r\n<A>\r\n<B ID=\"1\"/>\r\n</A>\r\n");
    EXPECT_EQ(doc.GetTagName(), u"A");
}

// Siblings after a subtree, a second level opened inside a sibling, attributes in the order set;
// the text parses back to the same tree without findings.
TEST(XmlDocumentTest, WriterLayoutParsesBackToTheSameTree) {
    CXmlDocument doc;
    // An empty text gives an empty document that the writer sequence fills from the top.
    doc.SetText(u"");
    doc.AddElement(u"JQ5M(NOVA)Ble");
    doc.EnterElement();
    doc.AddElement(u"S1");
    doc.EnterElement();
    doc.AddElement(u"K");
    doc.SetAttribute(u"ID", u"1");
    doc.SetAttribute(u"Level", u"0");
    doc.LeaveElement();
    doc.AddElement(u"S2");
    doc.EnterElement();
    doc.AddElement(u"K");
    doc.SetAttribute(u"ID", u"2");
    // Entering K with ID 2 and adding L splits K's empty tag into <K ID="2"> and </K>, with L
    // between them.
    doc.EnterElement();
    doc.AddElement(u"L");
    doc.LeaveElement();
    // After leaving L's level, the next K goes after K 2's end tag, not inside it.
    doc.AddElement(u"K");
    doc.SetAttribute(u"ID", u"3");
    doc.LeaveElement();
    doc.LeaveElement();

    const std::u16string expected =
        u"<JQ5M(NOVA)Ble>\r\n"
        u"<S1>\r\n"
        u"<K ID=\"1\" Level=\"0\"/>\r\n"
        u"</S1>\r\n"
        u"<S2>\r\n"
        u"<K ID=\"2\">\r\n"
        u"<L/>\r\n"
        u"</K>\r\n"
        u"<K ID=\"3\"/>\r\n"
        u"</S2>\r\n"
        u"</JQ5M(NOVA)Ble>\r\n";
    ASSERT_EQ(doc.GetText(), expected);

    CXmlDocument parsed;
    parsed.SetText(doc.GetText());
    // An empty result means the written text parses without any finding.
    EXPECT_EQ(parsed.GetResult(), u"");
    ASSERT_TRUE(parsed.FindElement(u"JQ5M(NOVA)Ble"));
    parsed.EnterElement();
    ASSERT_TRUE(parsed.FindElement(u"S2"));
    parsed.EnterElement();
    std::vector<std::u16string> ids;
    while (parsed.FindElement(u"K")) ids.push_back(parsed.GetAttribute(u"ID"));
    EXPECT_EQ(ids, (std::vector<std::u16string>{u"2", u"3"}));
}

// The writer's way of adding, interrupted by reads of the text and by edits further up: every
// edit lands where it belongs, and what was added before and after reads back.
TEST(XmlDocumentTest, EditsBetweenAndBeforeTheWritersAppendsLandInPlace) {
    CXmlDocument doc;
    doc.SetText(kDeclaration + u"\r\n");
    doc.AddElement(u"R");
    doc.EnterElement();
    doc.AddElement(u"A");
    doc.SetAttribute(u"n", u"1");
    doc.EnterElement();
    doc.AddElement(u"B");
    doc.SetAttribute(u"n", u"2");
    // The text is complete at every point: R and A are still open for the writer, yet their end
    // tags are already present.
    const std::u16string halfway = doc.GetText();
    EXPECT_EQ(halfway,
              kDeclaration + u"\r\n<R>\r\n<A n=\"1\">\r\n<B n=\"2\"/>\r\n</A>\r\n</R>\r\n");
    // B is still the current element after AddElement, so "m" is appended after its "n".
    doc.SetAttribute(u"m", u"x");
    doc.LeaveElement();
    doc.SetAttribute(u"n", u"one");  // A, before the children added so far
    doc.AddElement(u"C");
    doc.EnterElement();
    doc.AddElement(u"D");
    doc.LeaveElement();
    doc.LeaveElement();
    // The two LeaveElement calls leave the position at R on the top level, so S goes after </R>.
    doc.AddElement(u"S");
    // Back to elements finished long ago: after A, and inside C after D.
    doc.ResetPosition();
    ASSERT_TRUE(doc.FindElement(u"R"));
    doc.EnterElement();
    ASSERT_TRUE(doc.FindElement(u"A"));
    // Adding after a found element inserts right after its end tag, so A2 lands between A and C.
    doc.AddElement(u"A2");
    ASSERT_TRUE(doc.FindElement(u"C"));
    doc.EnterElement();
    ASSERT_TRUE(doc.FindElement(u"D"));
    // E goes inside C right after D, before C's end tag.
    doc.AddElement(u"E");

    const std::u16string expected = kDeclaration +
                                    u"\r\n<R>\r\n"
                                    u"<A n=\"one\">\r\n<B n=\"2\" m=\"x\"/>\r\n</A>\r\n<A2/>\r\n"
                                    u"<C>\r\n<D/>\r\n<E/>\r\n</C>\r\n"
                                    u"</R>\r\n<S/>\r\n";
    EXPECT_EQ(doc.GetText(), expected);

    CXmlDocument parsed;
    parsed.SetText(doc.GetText());
    ASSERT_TRUE(parsed.FindElement(u"R"));
    parsed.EnterElement();
    ASSERT_TRUE(parsed.FindElement(u"A"));
    EXPECT_EQ(parsed.GetAttribute(u"n"), u"one");
    parsed.EnterElement();
    ASSERT_TRUE(parsed.FindElement(u"B"));
    // GetIntAttribute reads the text "2" as the number 2.
    EXPECT_EQ(parsed.GetIntAttribute(u"n"), 2);
    EXPECT_EQ(parsed.GetAttribute(u"m"), u"x");
    // LeaveElement returns to A, and FindElement continues forward from A to A2.
    parsed.LeaveElement();
    ASSERT_TRUE(parsed.FindElement(u"A2"));
    ASSERT_TRUE(parsed.FindElement(u"C"));
    parsed.EnterElement();
    EXPECT_TRUE(parsed.FindElement(u"D"));
    EXPECT_TRUE(parsed.FindElement(u"E"));
}

// Numbers read through their text: the reading is ParseLeadingInt of the value as GetAttribute
// gives it, escapes and all.
TEST(XmlDocumentTest, IntAttributesAreTheirTextAsANumber) {
    struct Case {
        std::u16string name;
        int value;
    };
    // Traced values: b=" -7x" skips the spaces and stops at "x", giving -7. c's "&#51;" unescapes
    // to "3", so the text is "32". d has no value and e is empty, so both give 0. f's single
    // quotes give "+3". h overflows and clamps to INT_MAX. A missing name gives 0.
    const Case cases[] = {
        {u"a", 42}, {u"b", -7},      {u"c", 32},      {u"d", 0},       {u"e", 0},
        {u"f", 3},  {u"g", INT_MIN}, {u"h", INT_MAX}, {u"missing", 0},
    };
    CXmlDocument doc;
    doc.SetText(
        u"<x a=\"42\" b=\" -7x\" c=\"&#51;2\" d e=\"\" f='+3' g=\"-2147483648\" "
        u"h=\"99999999999\"/>");
    ASSERT_TRUE(doc.FindElement(u"x"));
    for (const Case& c : cases) {
        EXPECT_EQ(doc.GetIntAttribute(c.name), c.value)
            << std::string(c.name.begin(), c.name.end());
    }
    ASSERT_TRUE(doc.SetAttribute(u"b", u"12"));  // and as edited
    EXPECT_EQ(doc.GetIntAttribute(u"b"), 12);
}

// Each value is written with the five predefined escapes and must read back unchanged, both from
// the writing document and after a fresh parse.
TEST(XmlDocumentTest, AttributeValuesRoundTripThroughTheFiveEscapes) {
    struct Case {
        std::u16string value;
        std::u16string stored;
    };
    // "&lt;" is stored as "&amp;lt;" so that reading returns the literal text. Non-ASCII text,
    // including a surrogate pair, is stored unescaped.
    const Case cases[] = {
        {u"a<b", u"a&lt;b"},
        {u"&", u"&amp;"},
        {u"1 > 0", u"1 &gt; 0"},
        {u"say \"hi\"", u"say &quot;hi&quot;"},
        {u"it's", u"it&apos;s"},
        {u"&lt;", u"&amp;lt;"},
        {u"<10 ms>", u"&lt;10 ms&gt;"},
        {u"", u""},
        {u"\u4E2D\u6587 \U0001F600", u"\u4E2D\u6587 \U0001F600"},
    };
    for (const Case& c : cases) {
        CXmlDocument doc;
        // A fresh document accepts AddElement without SetText and writes "<x/>\r\n".
        doc.AddElement(u"x");
        doc.SetAttribute(u"t1", c.value);
        EXPECT_EQ(doc.GetText(), u"<x t1=\"" + c.stored + u"\"/>\r\n");
        EXPECT_EQ(doc.GetAttribute(u"t1"), c.value);

        CXmlDocument parsed;
        parsed.SetText(doc.GetText());
        ASSERT_TRUE(parsed.FindElement(u"x"));
        EXPECT_EQ(parsed.GetAttribute(u"t1"), c.value);
    }
}

// Decimal and hex character references unescape, and one above U+FFFF becomes a surrogate pair. An
// unknown entity, a reference to a lone surrogate, a bare "&" and an "&amp" without a semicolon
// all stay as written.
TEST(XmlDocumentTest, GetAttributeUnescapesCharacterReferences) {
    CXmlDocument doc;
    doc.SetText(u"<x a=\"&#65;&#x4E2D;&#x1F600;\" b=\"&bogus; &#xD800; & &amp\"/>");
    ASSERT_TRUE(doc.FindElement(u"x"));
    EXPECT_EQ(doc.GetAttribute(u"a"), u"A\u4E2D\U0001F600");
    EXPECT_EQ(doc.GetAttribute(u"b"), u"&bogus; &#xD800; & &amp");
}

TEST(XmlDocumentTest, SetAttributeReplacesAnExistingValueInPlace) {
    struct Case {
        std::u16string text;
        std::u16string expected;
    };
    // Only the set attribute is rewritten, with double quotes and escapes. Single-quoted, unquoted
    // ("ID=1") and valueless ("ID") forms are all replaced whole, and neighbours keep their own
    // quoting. A new attribute goes after the last one, before " />".
    const Case cases[] = {
        {u"<x ID=\"1\" t1=\"a\"/>", u"<x ID=\"7&lt;\" t1=\"a\"/>"},
        {u"<x ID='1' t1='a'/>", u"<x ID=\"7&lt;\" t1='a'/>"},
        {u"<x ID=1 t1=\"a\">\r\n</x>", u"<x ID=\"7&lt;\" t1=\"a\">\r\n</x>"},
        {u"<x ID t1=\"a\"/>", u"<x ID=\"7&lt;\" t1=\"a\"/>"},
        {u"<x t1=\"a\" />", u"<x t1=\"a\" ID=\"7&lt;\" />"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        CXmlDocument doc;
        doc.SetText(c.text);
        ASSERT_TRUE(doc.FindElement(u"x"));
        ASSERT_TRUE(doc.SetAttribute(u"ID", u"7<"));
        EXPECT_EQ(doc.GetText(), c.expected);
        EXPECT_EQ(doc.GetAttribute(u"ID"), u"7<");
        EXPECT_EQ(doc.GetAttribute(u"t1"), u"a");
    }
}

// Attributes written by hand without a value, or with quotes in odd places: setting one changes
// only its own text, and every other attribute reads as before.
TEST(XmlDocumentTest, SetAttributeLeavesItsNeighboursAlone) {
    struct Case {
        std::u16string text;
        std::u16string name;
        std::u16string expected;
        std::vector<std::pair<std::u16string, std::u16string>> neighbours;  // others: name, value
    };
    // "a=" followed by whitespace has an empty value, and the next name starts a separate
    // attribute; a tab counts like a space. Setting "a" replaces the whole "a=", while setting a
    // neighbour leaves it as written. In the last case the text p"q r" up to b is a's value and is
    // replaced entirely.
    const Case cases[] = {
        {u"<x a= b=\"1\"/>", u"a", u"<x a=\"v\" b=\"1\"/>", {{u"b", u"1"}}},
        {u"<x a= b=\"1\"/>", u"b", u"<x a= b=\"v\"/>", {{u"a", u""}}},
        {u"<x a=\tb='1' c/>", u"c", u"<x a=\tb='1' c=\"v\"/>", {{u"a", u""}, {u"b", u"1"}}},
        {u"<x a b=\"1\"/>", u"a", u"<x a=\"v\" b=\"1\"/>", {{u"b", u"1"}}},
        {u"<x a b=\"1\"/>", u"b", u"<x a b=\"v\"/>", {{u"a", u""}}},
        {u"<x b=\"1\" a>", u"a", u"<x b=\"1\" a=\"v\">", {{u"b", u"1"}}},
        {u"<x a=>", u"b", u"<x a= b=\"v\">", {{u"a", u""}}},
        {u"<x a= />", u"a", u"<x a=\"v\" />", {}},
        // A quote inside a name pairs with the next one, as it did when the tag was parsed.
        {u"<x c\"a=\"1 b=\"2\">", u"b", u"<x c\"a=\"1 b=\"v\">", {}},
        {u"<x c\"a=\"1 b=\"2\">", u"d", u"<x c\"a=\"1 b=\"2\" d=\"v\">", {{u"b", u"2"}}},
        {u"<x a=p\"q r\" b=\"2\">", u"a", u"<x a=\"v\" b=\"2\">", {{u"b", u"2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()) + " " +
                     std::string(c.name.begin(), c.name.end()));
        CXmlDocument doc;
        doc.SetText(c.text);
        ASSERT_TRUE(doc.FindElement(u"x"));
        // Neighbours are read both before and after the edit, so a shift in their parsed positions
        // would show.
        for (const auto& [name, value] : c.neighbours) {
            EXPECT_EQ(doc.GetAttribute(name), value);
        }
        ASSERT_TRUE(doc.SetAttribute(c.name, u"v"));
        EXPECT_EQ(doc.GetText(), c.expected);
        EXPECT_EQ(doc.GetAttribute(c.name), u"v");
        for (const auto& [name, value] : c.neighbours) {
            EXPECT_EQ(doc.GetAttribute(name), value);
        }
    }
}

TEST(XmlDocumentTest, MissingAttributeOrPositionReadsEmpty) {
    CXmlDocument doc;
    // With no text and no position, reads give empty and navigation and SetAttribute return false.
    EXPECT_EQ(doc.GetAttribute(u"ID"), u"");
    EXPECT_FALSE(doc.SetAttribute(u"ID", u"1"));
    EXPECT_FALSE(doc.EnterElement());
    EXPECT_FALSE(doc.LeaveElement());

    doc.SetText(u"<a IDX=\"1\" xID=\"2\" t1=\"3\"/>");
    // SetText does not select an element; a FindElement is needed before any attribute read.
    EXPECT_EQ(doc.GetAttribute(u"t1"), u"");  // no main position yet
    ASSERT_TRUE(doc.FindElement(u"a"));
    // Names match whole and case-sensitively, so IDX, xID and "id" are not ID.
    EXPECT_EQ(doc.GetAttribute(u"ID"), u"");
    EXPECT_EQ(doc.GetAttribute(u"id"), u"");
    EXPECT_EQ(doc.GetAttribute(u"t1"), u"3");
}

TEST(XmlDocumentTest, FindElementOnlyLooksForward) {
    CXmlDocument doc;
    doc.SetText(u"<r>\r\n<a n=\"1\"/>\r\n<b n=\"2\"/>\r\n<a n=\"3\"/>\r\n<c n=\"4\"/>\r\n</r>\r\n");
    ASSERT_TRUE(doc.FindElement(u"r"));
    doc.EnterElement();
    // Finding b passes over the first a (n=1), so the next search for a reaches n=3.
    ASSERT_TRUE(doc.FindElement(u"b"));
    ASSERT_TRUE(doc.FindElement(u"a"));
    EXPECT_EQ(doc.GetAttribute(u"n"), u"3");
    // Nothing named b or a follows n=3, so these searches fail.
    EXPECT_FALSE(doc.FindElement(u"b"));
    EXPECT_FALSE(doc.FindElement(u"a"));
    EXPECT_FALSE(doc.FindElement(u"A"));
    EXPECT_FALSE(doc.FindElement(u"r"));      // the parent is not a sibling
    EXPECT_EQ(doc.GetAttribute(u"n"), u"3");  // failures leave the position
    ASSERT_TRUE(doc.FindElement(u"c"));

    // ResetPosition puts the search back before the first top-level element, so the first a is
    // reachable again.
    doc.ResetPosition();
    ASSERT_TRUE(doc.FindElement(u"r"));
    doc.EnterElement();
    ASSERT_TRUE(doc.FindElement(u"a"));
    EXPECT_EQ(doc.GetAttribute(u"n"), u"1");
}

TEST(XmlDocumentTest, EnterReturnsToTheChildVisitedLast) {
    CXmlDocument doc;
    doc.SetText(u"<r><k n=\"1\"/><k n=\"2\"/><k n=\"3\"/></r><s/>");
    ASSERT_TRUE(doc.FindElement(u"r"));
    doc.EnterElement();
    ASSERT_TRUE(doc.FindElement(u"k"));
    ASSERT_TRUE(doc.FindElement(u"k"));
    ASSERT_TRUE(doc.LeaveElement());
    EXPECT_EQ(doc.GetTagName(), u"r");
    EXPECT_FALSE(doc.LeaveElement());  // already at the top level
    // Entering again returns to the child visited last (n=2) rather than the first, and
    // FindElement continues from there.
    ASSERT_TRUE(doc.EnterElement());
    EXPECT_EQ(doc.GetAttribute(u"n"), u"2");
    ASSERT_TRUE(doc.FindElement(u"k"));
    EXPECT_EQ(doc.GetAttribute(u"n"), u"3");
    doc.LeaveElement();
    ASSERT_TRUE(doc.FindElement(u"s"));  // finding forgets the child
    ASSERT_TRUE(doc.EnterElement());
    // s has no children; EnterElement still succeeds, but there is no element at the new level, so
    // the tag name is empty.
    EXPECT_EQ(doc.GetTagName(), u"");
}

TEST(XmlDocumentTest, ParsesAHandEditedProfileWithOtherConstructs) {
    CXmlDocument doc;
    // The doctype's internal subset holds "]>" inside a quoted entity value. Comments, CDATA and
    // processing instructions contain tag-like text, and an attribute value contains ">". None of
    // these may create an element or a finding.
    doc.SetText(kDeclaration +
                u"\r\n<!DOCTYPE JQ5M(S)Ble [ <!ENTITY e \"]>\"> ]>\n"
                u"<!-- <JQ5M(S)Ble> in a comment -->\n"
                u"<JQ5M(S)Ble>\n"
                u"  <PredefinedCombo><![CDATA[ <List/> ]]>\n"
                u"    <List  SizeOfView = '6'\tDelay=\"3>0\" ><?pi <x/> ?></List>\n"
                u"  </PredefinedCombo>\n"
                u"</JQ5M(S)Ble>\n<!-- after the root -->\n<?pi?>\n");
    EXPECT_EQ(doc.GetResult(), u"");
    EXPECT_TRUE(doc.StructureIntact());
    EXPECT_FALSE(doc.FindElement(u"JQ5M(NOVA)Ble"));
    ASSERT_TRUE(doc.FindElement(u"JQ5M(S)Ble"));
    doc.EnterElement();
    ASSERT_TRUE(doc.FindElement(u"PredefinedCombo"));
    doc.EnterElement();
    ASSERT_TRUE(doc.FindElement(u"List"));
    EXPECT_EQ(doc.GetAttribute(u"SizeOfView"), u"6");
    EXPECT_EQ(doc.GetAttribute(u"Delay"), u"3>0");
    // The <List/> inside CDATA is not indexed, so only one List exists.
    EXPECT_FALSE(doc.FindElement(u"List"));
    doc.EnterElement();
    // The <x/> inside the processing instruction is not indexed either.
    EXPECT_FALSE(doc.FindElement(u"x"));
}

// Adding where the writer never does: amid siblings of a parsed document, and into parents
// written by hand. Later elements must move with the text.
TEST(XmlDocumentTest, AddsIntoParsedDocuments) {
    struct Case {
        std::u16string text;
        std::vector<std::u16string> path;  // found and entered in turn; the last is only found
        std::u16string expected;
    };
    // In the third case the original has no line breaks. The new element gets "\r\n" on both
    // sides, and the neighbours' text is untouched. In the fourth case, b goes after the top-level
    // r.
    const Case cases[] = {
        {u"<r>\r\n<a/>\r\n<c n=\"3\"/>\r\n</r>\r\n",
         {u"r", u"a"},
         u"<r>\r\n<a/>\r\n<b n=\"new\"/>\r\n<c n=\"3\"/>\r\n</r>\r\n"},
        {u"<r>\r\n<a>\r\n<z/>\r\n</a>\r\n<c n=\"3\"/>\r\n</r>\r\n",
         {u"r", u"a"},
         u"<r>\r\n<a>\r\n<z/>\r\n</a>\r\n<b n=\"new\"/>\r\n<c n=\"3\"/>\r\n</r>\r\n"},
        {u"<r><a/><c n=\"3\"/></r>",
         {u"r", u"a"},
         u"<r><a/>\r\n<b n=\"new\"/>\r\n<c n=\"3\"/></r>"},
        {u"<r/>\r\n<c n=\"3\"/>", {u"r"}, u"<r/>\r\n<b n=\"new\"/>\r\n<c n=\"3\"/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        CXmlDocument doc;
        doc.SetText(c.text);
        for (std::size_t i = 0; i < c.path.size(); ++i) {
            ASSERT_TRUE(doc.FindElement(c.path[i]));
            if (i + 1 < c.path.size()) doc.EnterElement();
        }
        ASSERT_TRUE(doc.AddElement(u"b"));
        ASSERT_TRUE(doc.SetAttribute(u"n", u"new"));
        EXPECT_EQ(doc.GetText(), c.expected);
        // c is found and edited at its new place, so the index of later elements moved with the
        // inserted text.
        ASSERT_TRUE(doc.FindElement(u"c"));
        EXPECT_EQ(doc.GetAttribute(u"n"), u"3");
        ASSERT_TRUE(doc.SetAttribute(u"n", u"33"));
        EXPECT_EQ(doc.GetAttribute(u"n"), u"33");
    }

    struct ParentCase {
        std::u16string text;
        std::u16string withChild;    // after adding "c" inside "r"
        std::u16string withSibling;  // after adding "d" after "r"
    };
    // Each text is parsed and r is entered to add c as a child, then left to add d as a sibling. A
    // self-closing r is split into start and end tags, and "<r></r>" gets line breaks around the
    // new child. An r that is never ended runs to the end of the text, so both c and d are simply
    // appended.
    const ParentCase parents[] = {
        {u"<r a=\"1\"/>\r\n", u"<r a=\"1\">\r\n<c/>\r\n</r>\r\n",
         u"<r a=\"1\">\r\n<c/>\r\n</r>\r\n<d/>\r\n"},
        // Every slash goes: with one left, the tag would still read as empty and "c" would be
        // its sibling to a fresh parse.
        {u"<r a=\"1\"//>\r\n", u"<r a=\"1\">\r\n<c/>\r\n</r>\r\n",
         u"<r a=\"1\">\r\n<c/>\r\n</r>\r\n<d/>\r\n"},
        {u"<r//>", u"<r>\r\n<c/>\r\n</r>", u"<r>\r\n<c/>\r\n</r>\r\n<d/>\r\n"},
        {u"<r></r>", u"<r>\r\n<c/>\r\n</r>", u"<r>\r\n<c/>\r\n</r>\r\n<d/>\r\n"},
        {u"<r><a/></r>", u"<r><a/>\r\n<c/>\r\n</r>", u"<r><a/>\r\n<c/>\r\n</r>\r\n<d/>\r\n"},
        {u"<r>\r\n<a/>\r\n</r>", u"<r>\r\n<a/>\r\n<c/>\r\n</r>",
         u"<r>\r\n<a/>\r\n<c/>\r\n</r>\r\n<d/>\r\n"},
        // Never ended: the element runs to the end of the text.
        {u"<r>\r\n<a/>\r\n", u"<r>\r\n<a/>\r\n<c/>\r\n", u"<r>\r\n<a/>\r\n<c/>\r\n<d/>\r\n"},
    };
    for (const ParentCase& c : parents) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        CXmlDocument doc;
        doc.SetText(c.text);
        ASSERT_TRUE(doc.FindElement(u"r"));
        doc.EnterElement();
        ASSERT_TRUE(doc.AddElement(u"c"));
        EXPECT_EQ(doc.GetText(), c.withChild);
        // LeaveElement returns to r itself, so d is added after r's end tag.
        doc.LeaveElement();
        ASSERT_TRUE(doc.AddElement(u"d"));
        EXPECT_EQ(doc.GetText(), c.withSibling);
    }
}

TEST(XmlDocumentTest, RejectsNamesThatCannotBeWritten) {
    CXmlDocument doc;
    // Empty names, names with a space, "/", "<", ">" or "=", and names starting with "!" or "?"
    // are refused.
    for (const std::u16string name : {u"", u"a b", u"a/b", u"a>", u"<a", u"a=b", u"!a", u"?a"}) {
        EXPECT_FALSE(doc.AddElement(name));
    }
    // Refused names leave the text empty.
    EXPECT_EQ(doc.GetText(), u"");
    ASSERT_TRUE(doc.AddElement(u"x"));
    // The same name rules apply to SetAttribute, and refused names leave the text as it was.
    EXPECT_FALSE(doc.SetAttribute(u"a b", u"1"));
    EXPECT_FALSE(doc.SetAttribute(u"", u"1"));
    EXPECT_EQ(doc.GetText(), u"<x/>\r\n");
}

TEST(XmlDocumentTest, MalformedTextIsIndexedAsFarAsPossible) {
    struct Case {
        std::u16string text;
        std::u16string finding;
        std::vector<std::u16string> path;   // found and entered in turn
        std::vector<std::u16string> found;  // then found in this order at that level
        std::u16string absent;              // and then not found there
    };
    // Each case names the finding expected for its damage, the path entered, the siblings still
    // reachable in order and one name that must not be found. For example, in "<a><b><c/></a><d/>"
    // b is never ended: c is found inside b, but d is not found at that level. In "just text"
    // there is no element at all.
    const Case cases[] = {
        {u"<a><b/></c></a>", u"lone_end_tag", {u"a"}, {u"b"}, u""},
        {u"</a><a/>", u"lone_end_tag", {}, {u"a"}, u""},
        {u"<a><b><c/></a><d/>", u"unended_start_tag", {u"a", u"b"}, {u"c"}, u"d"},
        {u"<a><b/>", u"unended_start_tag", {u"a"}, {u"b"}, u""},
        {u"<a><b x=\"1\"", u"unterminated_tag_syntax", {u"a"}, {}, u"b"},
        {u"<a><b x=\"1>", u"unterminated_tag_syntax", {u"a"}, {}, u"b"},
        {u"<a><b <c/></a>", u"unterminated_tag_syntax", {u"a"}, {u"c"}, u""},
        {u"<a></a <b/>", u"unterminated_tag_syntax", {u"a"}, {u"b"}, u""},
        {u"<a>\r\n<", u"unterminated_tag_syntax", {}, {u"a"}, u""},
        {u"<a><?pi <b/>", u"unterminated_tag_syntax", {u"a"}, {}, u"b"},
        {u"<a/><b/>", u"root_has_sibling", {}, {u"a", u"b"}, u""},
        {u"just text", u"no_root_element", {}, {}, u"just"},
        {u"<a><!-- <b/>", u"comment_tag_syntax", {u"a"}, {}, u"b"},
        {u"<a><![CDATA[ <b/>", u"cdata_section_syntax", {u"a"}, {}, u"b"},
        {u"<!DOCTYPE a [ <!ELEMENT a ANY> <a/>", u"doctype_tag_syntax", {}, {}, u"a"},
        {u"<a><!b <c/", u"exclamation_tag_syntax", {u"a"}, {}, u"c"},
        {u"<a>< b/><=c/><c/></a>", u"first_tag_syntax", {u"a"}, {u"c"}, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        CXmlDocument doc;
        ASSERT_TRUE(doc.SetText(c.text));
        EXPECT_TRUE(HasFinding(doc, c.finding))
            << std::string(doc.GetResult().begin(), doc.GetResult().end());
        // The finding must show both in GetResult's text and through the member HasFinding.
        EXPECT_TRUE(doc.HasFinding(c.finding));
        EXPECT_FALSE(doc.StructureIntact());
        for (const std::u16string& name : c.path) {
            ASSERT_TRUE(doc.FindElement(name));
            doc.EnterElement();
        }
        for (const std::u16string& name : c.found) ASSERT_TRUE(doc.FindElement(name));
        if (!c.absent.empty()) {
            EXPECT_FALSE(doc.FindElement(c.absent));
        }
        // The damaged index still takes edits that stay readable.
        ASSERT_TRUE(doc.AddElement(u"n"));
        ASSERT_TRUE(doc.SetAttribute(u"v", u"<1>"));
        EXPECT_EQ(doc.GetAttribute(u"v"), u"<1>");
    }
}

// Every prefix of a document: the parse never reads outside the text (the sanitizer build watches)
// and never invents an element: the "x" found are always the first ones in order.
TEST(XmlDocumentTest, EveryTruncationIndexesOnlyWhatIsThere) {
    // Three x elements with IDs 0, 1 and 2 follow each other, and a CDATA section holds a fourth x
    // tag that must never be indexed.
    const std::u16string full = kDeclaration +
                                u"\r\n<!-- c -->\r\n<r>\r\n<x ID=\"0\" t1=\"a&amp;b\"/>\r\n"
                                u"<x ID='1' t1=\"&lt;5 ms&gt;\"><![CDATA[<x ID=\"9\"/>]]></x>\r\n"
                                u"<x ID=\"2\" t1=\"q&quot;\">\r\n<y/>\r\n</x>\r\n</r>\r\n";
    // n runs to full.size() inclusive, so the empty text and the whole text are both parsed.
    for (std::size_t n = 0; n <= full.size(); ++n) {
        SCOPED_TRACE(n);
        CXmlDocument doc;
        doc.SetText(full.substr(0, n));
        int expected = 0;
        if (doc.FindElement(u"r")) {
            doc.EnterElement();
            while (doc.FindElement(u"x")) {
                // The x found must have IDs 0, 1, 2 in that order, so a tag cut short is either
                // left out or read with its full ID.
                EXPECT_EQ(doc.GetAttribute(u"ID"), FormatInt(expected));
                ++expected;
            }
        }
        // Every truncated document must still take an added element and an escaped attribute.
        doc.AddElement(u"z");
        doc.SetAttribute(u"t1", u"&");
        EXPECT_EQ(doc.GetAttribute(u"t1"), u"&");
        if (n == full.size()) {
            EXPECT_EQ(expected, 3);
        }
    }
}

// 200000 unended <a> tags are followed by as many lone </b> tags, so both findings are expected.
TEST(XmlDocumentTest, DeepOrHostileNestingDoesNotExhaustTheStack) {
    constexpr int kDepth = 200000;
    std::u16string text;
    for (int i = 0; i < kDepth; ++i) text += u"<a>";
    for (int i = 0; i < kDepth; ++i) text += u"</b>";
    CXmlDocument doc;
    doc.SetText(text);
    EXPECT_TRUE(HasFinding(doc, u"unended_start_tag"));
    EXPECT_TRUE(HasFinding(doc, u"lone_end_tag"));
    int depth = 0;
    // Each level holds one a to find and enter, so the loop counts every nesting level indexed.
    while (doc.FindElement(u"a")) {
        doc.EnterElement();
        ++depth;
    }
    EXPECT_EQ(depth, kDepth);
}

TEST(XmlDocumentTest, ReadsTheThreeByteOrderMarks) {
    const std::u16string text =
        kDeclaration + u"\r\n<r t1=\"\u4E2D\u6587 \u00E9 \U0001F600\"/>\r\n";
    // The UTF-8 literal spells the same characters as `text`, so every case must decode to
    // identical UTF-16.
    const std::string utf8 =
        Utf8Bytes(u8"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r t1=\"中文 é 😀\"/>\r\n");
    struct Case {
        std::string bytes;
        std::u16string encoding;  // named in the "bom" finding, empty when there is no mark
    };
    // The same text is encoded with a UTF-8 mark, with UTF-16LE and UTF-16BE marks, and as UTF-8
    // without a mark. The "bom" finding must name the encoding only when a mark is present.
    const Case cases[] = {
        {"\xEF\xBB\xBF" + utf8, u"UTF-8"},
        {"\xFF\xFE" + Utf16Bytes(text, false), u"UTF-16LE"},
        {"\xFE\xFF" + Utf16Bytes(text, true), u"UTF-16BE"},
        {utf8, u""},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.encoding.begin(), c.encoding.end()));
        // Each case reuses the same path; WriteBytes truncates, so no bytes remain from the
        // previous case.
        const fs::path path = dir / "profile.pro";
        WriteBytes(path, c.bytes);
        CXmlDocument doc;
        std::u16string read;
        ASSERT_TRUE(doc.ReadFileText(path, read));
        EXPECT_EQ(read, text);
        EXPECT_EQ(
            doc.GetResult().find(u"<bom encoding=\"" + c.encoding + u"\"") != std::u16string::npos,
            !c.encoding.empty());
        // The decoded text must also parse, with the non-ASCII value intact.
        doc.SetText(read);
        ASSERT_TRUE(doc.FindElement(u"r"));
        EXPECT_EQ(doc.GetAttribute(u"t1"), u"\u4E2D\u6587 \u00E9 \U0001F600");
    }
}

TEST(XmlDocumentTest, WriteFileTextUsesTheDeclaredEncodingAndReadsBack) {
    const std::u16string body = u"\r\n<r t1=\"\u00E9\U0001F600\"/>\r\n";
    struct Case {
        std::u16string declaration;
        std::string expectedPrefix;  // the file's first bytes
        bool bigEndian;
    };
    const std::u16string utf16 = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>";
    const std::u16string utf16be = u"<?xml version=\"1.0\" encoding='utf-16be'?>";
    // The file's encoding follows the declaration. "UTF-8" gives no mark and starts with "<?xml".
    // No declaration gives UTF-8 bytes, here é as C3 A9 and 😀 as F0 9F 98 80. "UTF-16" gives FF FE
    // and little-endian units. A single-quoted, lowercase 'utf-16be' gives FE FF and big-endian
    // units.
    const Case cases[] = {
        {kDeclaration, "<?xml", false},
        {u"", "\r\n<r t1=\"\xC3\xA9\xF0\x9F\x98\x80\"/>", false},
        {utf16, "\xFF\xFE" + Utf16Bytes(utf16, false), false},
        {utf16be, "\xFE\xFF" + Utf16Bytes(utf16be, true), true},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.declaration.begin(), c.declaration.end()));
        const fs::path path = dir / "out.pro";
        // A stale 100-byte file would leave trailing "x" bytes if the write did not truncate, and
        // the read-back comparison would fail.
        WriteBytes(path, std::string(100, 'x'));  // must be truncated
        CXmlDocument doc;
        const std::u16string text = c.declaration + body;
        ASSERT_TRUE(doc.WriteFileText(path, text));
        const std::string bytes = ReadBytes(path);
        EXPECT_EQ(bytes.substr(0, c.expectedPrefix.size()), c.expectedPrefix);
        std::u16string read;
        ASSERT_TRUE(doc.ReadFileText(path, read));
        EXPECT_EQ(read, text);
    }

    // The profile declaration: UTF-8 exactly, without a mark.
    CXmlDocument doc;
    const fs::path path = dir / "utf8.pro";
    ASSERT_TRUE(doc.WriteFileText(path, kDeclaration + body));
    // The comparison covers every byte, so it rules out both a mark and leftover bytes.
    EXPECT_EQ(ReadBytes(path), Utf8Bytes(u8"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                         u8"<r t1=\"é😀\"/>\r\n"));
}

TEST(XmlDocumentTest, DamagedBytesDecodeWithReplacementCharacters) {
    struct Case {
        std::string bytes;
        std::u16string text;
        std::u16string finding;
    };
    // Each invalid byte counts once: an overlong two-byte form gives two U+FFFD, a UTF-8-encoded
    // surrogate three, and a sequence above U+10FFFF four. A truncated sequence gives one, and a
    // following "z" still decodes. An odd trailing byte in UTF-16 and an incomplete mark also give
    // one each. NUL bytes are dropped with "nulls_removed". A mark alone gives empty text with
    // "bom", and an empty file gives empty text with "utf8_detection".
    const Case cases[] = {
        {"<a t1=\"x\xFFy\"/>"s, u"<a t1=\"x\uFFFDy\"/>", u"conversion_loss"},
        {"<a/>\xE4\xB8"s, u"<a/>\uFFFD", u"conversion_loss"},
        {"<a/>\xC0\xAF"s, u"<a/>\uFFFD\uFFFD", u"conversion_loss"},
        {"<a/>\xED\xA0\x80"s, u"<a/>\uFFFD\uFFFD\uFFFD", u"conversion_loss"},
        {"<a/>\xF4\x90\x80\x80"s, u"<a/>\uFFFD\uFFFD\uFFFD\uFFFD", u"conversion_loss"},
        {"<a/>\xE4\xB8z"s, u"<a/>\uFFFDz", u"conversion_loss"},
        {"\xFF\xFE<\0a\0/\0>\0x"s, u"<a/>\uFFFD", u"conversion_loss"},
        {"\xFE\xFF\0<\0a\0/\0>\xD8"s, u"<a/>\uFFFD", u"conversion_loss"},
        {"\xEF\xBB"s, u"\uFFFD", u"conversion_loss"},
        {"<a/>\0\0<b/>"s, u"<a/><b/>", u"nulls_removed"},
        {"\xFF\xFE"s, u"", u"bom"},
        {""s, u"", u"utf8_detection"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        const fs::path path = dir / "damaged.pro";
        WriteBytes(path, c.bytes);
        CXmlDocument doc;
        // Starting from "stale" proves that a successful read replaces the output even when the
        // decoded text is empty.
        std::u16string read = u"stale";
        ASSERT_TRUE(doc.ReadFileText(path, read));
        EXPECT_EQ(read, c.text);
        EXPECT_TRUE(HasFinding(doc, c.finding));
    }
}

TEST(XmlDocumentTest, FileErrorsReturnFalse) {
    TempDir dir;
    CXmlDocument doc;
    std::u16string text = u"kept";
    // A missing file returns false and records "file_error".
    EXPECT_FALSE(doc.ReadFileText(dir / "missing.pro", text));
    EXPECT_TRUE(HasFinding(doc, u"file_error"));
    EXPECT_FALSE(doc.ReadFileText(dir / "", text));  // the folder itself
    // Failed reads leave the output string as it was.
    EXPECT_EQ(text, u"kept");
    // Writing into folders that do not exist fails rather than creating them.
    EXPECT_FALSE(doc.WriteFileText(dir / "no" / "such" / "folder.pro", u"<a/>"));
    EXPECT_TRUE(HasFinding(doc, u"file_error"));
}

TEST(XmlDocumentTest, StreamingFlagsRefuseSetText) {
    for (int flag : {CXmlDocument::kReadFileFlag, CXmlDocument::kWriteFileFlag}) {
        CXmlDocument doc;
        doc.SetText(u"<a/>");
        // While either flag is set, SetText returns false and the text stays the same; setting the
        // flags back to 0 lets it work again.
        doc.SetDocFlags(flag);
        EXPECT_FALSE(doc.SetText(u"<b/>"));
        EXPECT_EQ(doc.GetText(), u"<a/>");
        doc.SetDocFlags(0);
        EXPECT_TRUE(doc.SetText(u"<b/>"));
        EXPECT_TRUE(doc.FindElement(u"b"));
    }
}

TEST(XmlDocumentTest, ParseLeadingIntReadsTheLeadingDecimal) {
    struct Case {
        std::u16string text;
        int value;
    };
    // Leading whitespace is skipped, and one optional sign must be followed directly by digits, so
    // "- 5" gives 0. Digits are read until the first non-digit; no digits gives 0, and leading
    // zeros are allowed. Values past the int range clamp to INT_MAX or INT_MIN.
    const Case cases[] = {
        {u"42", 42},
        {u"  -7x", -7},
        {u"+3", 3},
        {u"", 0},
        {u"abc", 0},
        {u"1 2", 1},
        {u"- 5", 0},
        {u"0030", 30},
        {u"2147483647", INT_MAX},
        {u"99999999999", INT_MAX},
        {u"-2147483648", INT_MIN},
        {u"-99999999999999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseLeadingInt(c.text), c.value) << std::string(c.text.begin(), c.text.end());
    }
    // FormatInt and ParseLeadingInt must round-trip, including both ends of the int range.
    for (int v : {0, 1, -1, 30, INT_MAX, INT_MIN}) EXPECT_EQ(ParseLeadingInt(FormatInt(v)), v);
    EXPECT_EQ(FormatInt(-30), u"-30");
}

}  // namespace
}  // namespace jq5m
