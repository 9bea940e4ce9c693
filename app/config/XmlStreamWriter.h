#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace jq5m {

// Writes an XML text from its first element to its last straight to UTF-8 bytes, in the layout
// that CXmlDocument gives a text built in document order with AddElement, EnterElement,
// SetAttribute and LeaveElement: every start tag begins a line; an element without children is
// "<name .../>", one with children "<name ...>", their lines, and "</name>" on a line of its own;
// lines end with CR LF; values are escaped as SetAttribute escapes them and encoded as
// WriteFileText encodes them. Profiles are saved this way, in one pass that only appends, without
// the document's index or its UTF-16 text. Names are plain ASCII: the writer's own constants.
class XmlStreamWriter {
  public:
    explicit XmlStreamWriter(std::string& out) : m_out(out) {}

    // Text written as it stands, such as the declaration line.
    void Raw(std::string_view text) { m_out += text; }
    // Begins an element's start tag; its attributes follow, then Empty or Children.
    void Start(std::u16string_view name);
    void Attribute(std::u16string_view name, int value);
    void Attribute(std::u16string_view name, std::u16string_view value);
    // Ends the start tag of an element without children.
    void Empty();
    // Ends the start tag of an element whose children follow, then End.
    void Children();
    void End(std::u16string_view name);

    std::size_t ElementCount() const { return m_elements; }

  private:
    // Room for n more bytes at the end of the text.
    char* Grow(std::size_t n);

    std::string& m_out;
    std::size_t m_elements = 0;
};

}  // namespace jq5m
