#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "config/XmlGapText.h"
#include "config/XmlSyntax.h"

namespace jq5m {

// The leading decimal integer of an attribute text ("  -12abc" gives -12, "" and "abc" give 0),
// clamped to the range of int.
int ParseLeadingInt(std::u16string_view text);
// The number formatted as "%d".
std::u16string FormatInt(int value);

// A navigational XML document: the whole document as one UTF-16 text plus an index of its
// elements. The caller moves a position through the element tree, finds elements by name, reads
// and sets attributes and adds elements; the text is edited in place so that it always is the
// document as it will be written. Reading a document through its const operations still moves
// its text and caches about, so one document is used by one thread at a time.
class CXmlDocument {
  public:
    // Elements a parse indexes at most; a text with more is indexed up to there and noted as
    // "element_limit". Far above any real profile (a maximal one has about half a million), it
    // keeps the index of a hostile text from exhausting memory.
    static constexpr std::size_t kMaxElements = 4'000'000;
    // Attributes a parse indexes at most, for the same reason; the attributes of the elements
    // beyond are read from their tags when asked for.
    static constexpr std::size_t kMaxParsedAttributes = 2 * kMaxElements;

    // Reserved for streaming file modes; while either is set, SetText refuses.
    static constexpr int kReadFileFlag = 0x10;
    static constexpr int kWriteFileFlag = 0x20;

    CXmlDocument() = default;

    // Replaces the text and indexes its elements; all positions none. False (and nothing
    // changes) while a streaming flag is set.
    bool SetText(std::u16string text);
    const std::u16string& GetText() const { return m_text.Whole(); }

    // Reads a whole file and decodes it by its byte-order mark, or else by the encoding its
    // declaration names (UTF-8 when none). Does not parse; pass the text to SetText.
    bool ReadFileText(const std::filesystem::path& path, std::u16string& text);
    // Encodes the text as its declaration names (UTF-8 without mark when none) and writes it,
    // creating or truncating the file.
    bool WriteFileText(const std::filesystem::path& path, const std::u16string& text);
    // The decoding and encoding of the two file operations on bytes in memory; the findings go
    // to the result as theirs do.
    std::u16string DecodeBytes(std::string_view bytes);
    std::string EncodeBytes(std::u16string_view text);

    // Adds the empty element "<name/>" after the main position, or as the last child of the
    // parent position when there is no main position, and makes it the main position.
    bool AddElement(std::u16string_view name);
    bool EnterElement();
    bool LeaveElement();
    // Looks forward among the siblings after the main position (from the first child of the
    // parent position when there is none) for an element of exactly this name.
    bool FindElement(std::u16string_view name);
    // The unescaped value, or the empty text when the attribute or the main position is missing.
    std::u16string GetAttribute(std::u16string_view name) const;
    // ParseLeadingInt of GetAttribute, without making the text.
    int GetIntAttribute(std::u16string_view name) const;
    bool SetAttribute(std::u16string_view name, std::u16string_view value);
    void ResetPosition();
    // Room for a document of about this many characters and elements, so a writer that knows
    // how much it will add avoids growing the text and index step by step.
    void Reserve(std::size_t characters, std::size_t elements);

    // The tag name of the main position, empty when there is none.
    std::u16string GetTagName() const;
    // Findings of the last parse or file operation, as a row of empty elements such as
    // <lone_end_tag offset="12" count="1"/>.
    const std::u16string& GetResult() const { return m_result; }
    int GetDocFlags() const { return m_flags; }
    // The last parse or file operation noted a finding of this name.
    bool HasFinding(std::u16string_view name) const;
    // The last parse noted nothing wrong: every tag and construct ended, every start tag closed
    // by its own end tag, a single root, and all of it indexed.
    bool StructureIntact() const { return m_findings.empty(); }
    // The last parse stopped at kMaxElements.
    bool ElementLimitReached() const { return m_elementLimitReached; }
    std::size_t ElementCount() const { return m_elements.size(); }
    void SetDocFlags(int flags) { m_flags = flags; }

  private:
    static constexpr int kNone = -1;

    static constexpr std::uint32_t kUnparsed = UINT32_MAX;

    struct Element {
        std::size_t start = 0;  // offset of "<"
        // Offset just after the end tag, or while the element is on the open chain, its distance
        // from the end of the text.
        std::size_t end = 0;
        std::size_t startTagLen = 0;  // "<" up to and including ">"
        std::size_t endTagLen = 0;    // 0 for an empty element and for one never ended
        std::size_t nameLen = 0;
        int parent = kNone;
        int firstChild = kNone;
        int lastChild = kNone;
        int next = kNone;
        int prev = kNone;
        // The attributes the parse found in the start tag, in m_parsedAttributes; kUnparsed
        // for a tag added or changed since, whose attributes are found when read.
        std::uint32_t firstAttribute = 0;
        std::uint32_t attributeCount = kUnparsed;
        bool emptyTag = false;     // start tag ends in "/>"
        bool endFromBack = false;  // on the open chain
    };

    // An attribute of a parsed start tag by offsets from its "<", which stay what they are when
    // edits elsewhere move the tag. A name longer than nameLen holds leaves the tag unindexed.
    struct ParsedAttribute {
        std::uint32_t nameBegin;
        std::uint32_t valueBegin;  // both 0 without a value
        std::uint32_t valueLen;
        std::uint16_t nameLen;
        char quote;  // the quote of the value, an ASCII character, or 0
        bool closed : 1;
        bool hasValue : 1;

        static constexpr std::size_t kLongestName = UINT16_MAX;

        ParsedAttribute(const xml::AttributeSpan& a, std::size_t start)
            : nameBegin(static_cast<std::uint32_t>(a.nameBegin - start)),
              valueBegin(a.hasValue ? static_cast<std::uint32_t>(a.valueBegin - start) : 0),
              valueLen(static_cast<std::uint32_t>(a.valueEnd - a.valueBegin)),
              nameLen(static_cast<std::uint16_t>(a.nameEnd - a.nameBegin)),
              quote(static_cast<char>(a.quote)),
              closed(a.closed),
              hasValue(a.hasValue) {}
        xml::AttributeSpan At(std::size_t start) const {
            return {start + nameBegin,
                    start + nameBegin + nameLen,
                    hasValue ? start + valueBegin : 0,
                    hasValue ? start + valueBegin + valueLen : 0,
                    static_cast<char16_t>(quote),
                    closed,
                    hasValue};
        }
    };
    static_assert(sizeof(ParsedAttribute) == 16, "a maximal profile holds two million of them");

    struct Finding {
        const char* name;
        std::size_t offset;
        std::size_t count;
    };

    void Parse();
    void Note(const char* name, std::size_t offset);
    std::u16string_view Name(int id) const;
    std::size_t End(int id) const;
    void LinkLast(int id, int parent);
    void LinkAfter(int id, int sibling);
    // An edit of the text: removes removeLen characters at pos and returns the string to append
    // the inserted text to; EndEdit then moves the elements that start at or after pos.
    // `container` and its ancestors grow or shrink with the edit.
    std::u16string& BeginEdit(std::size_t pos, std::size_t removeLen, int container);
    void EndEdit(std::size_t pos, std::size_t removeLen, std::size_t inserted);
    void SetOpenChain(int container);
    std::size_t AttributesEnd(int id) const;
    void IndexAttributes(int id) const;
    const ParsedAttribute* FindParsed(const Element& e, const char16_t* tag,
                                      std::u16string_view name) const;
    bool FindAttribute(int id, std::u16string_view name, xml::AttributeSpan& span) const;
    // The text of the main element's attribute of that name as it stands, escapes and all;
    // false when there is none or it has no value.
    bool FindValue(std::u16string_view name, std::u16string_view& value) const;
    std::size_t SkipLineEnd(std::size_t pos) const;

    mutable xml::GapText m_text;
    std::vector<Element> m_elements;
    int m_topFirst = kNone;
    int m_topLast = kNone;
    // Largest start offset in the index: edits past it (the writer's usual case, appending in
    // document order) need not look at any other element.
    std::size_t m_lastStart = 0;
    // The container of the last edit and its ancestors, outermost first. Their ends count from the
    // end of the text, which edits inside them leave alone, so a writer adding element after
    // element inside the same parents never walks up to them.
    std::vector<int> m_openChain;
    std::vector<int> m_chainPath;  // scratch of SetOpenChain
    std::vector<ParsedAttribute> m_parsedAttributes;
    // The attributes of one start tag the parse did not index, found when first read: a reader
    // asks for several of the same element in a row, and a writer sets several on the element it
    // just added.
    mutable int m_attributesOf = kNone;
    mutable std::vector<xml::AttributeSpan> m_attributes;
    int m_parent = kNone;
    int m_main = kNone;
    int m_child = kNone;
    std::vector<Finding> m_findings;
    std::u16string m_result;
    int m_flags = 0;
    bool m_elementLimitReached = false;
};

}  // namespace jq5m
