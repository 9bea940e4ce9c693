#include "config/XmlStreamWriter.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "config/XmlEncoding.h"
#include "config/XmlSyntax.h"

namespace jq5m {

namespace {

// Names and entities are ASCII: one byte a character.
char* PutAscii(char* at, std::u16string_view text) {
    for (const char16_t c : text) *at++ = static_cast<char>(c);
    return at;
}

char* PutAscii(char* at, std::string_view text) {
    for (const char c : text) *at++ = c;
    return at;
}

}  // namespace

// Each piece of a tag is written into room made for it at once: small appends to a string cost
// more than the characters they add.
char* XmlStreamWriter::Grow(std::size_t n) {
    const std::size_t at = m_out.size();
    m_out.resize(at + n);
    return m_out.data() + at;
}

void XmlStreamWriter::Start(std::u16string_view name) {
    char* at = Grow(1 + name.size());
    *at++ = '<';
    PutAscii(at, name);
    ++m_elements;
}

void XmlStreamWriter::Attribute(std::u16string_view name, int value) {
    char digits[16];
    const std::string_view number(
        digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr -
                                         digits));
    char* at = Grow(name.size() + number.size() + 4);
    *at++ = ' ';
    at = PutAscii(at, name);
    *at++ = '=';
    *at++ = '"';
    at = PutAscii(at, number);
    *at = '"';
}

void XmlStreamWriter::Attribute(std::u16string_view name, std::u16string_view value) {
    char* at = Grow(name.size() + 3);
    *at++ = ' ';
    at = PutAscii(at, name);
    *at++ = '=';
    *at = '"';
    // The document's file encoding leaves nulls out before it pairs surrogates, so a value
    // with nulls is written as it reads without them.
    std::u16string withoutNulls;
    if (value.find(u'\0') != std::u16string_view::npos) {
        withoutNulls.assign(value);
        std::erase(withoutNulls, u'\0');
        value = withoutNulls;
    }
    // Runs between the characters that are escaped go through the UTF-8 encoding whole.
    std::size_t from = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!xml::HasClass(value[i], xml::kEscapedChar)) continue;
        AppendUtf8(m_out, value.substr(from, i - from));
        const std::u16string_view entity = xml::Entity(value[i]);
        PutAscii(Grow(entity.size()), entity);
        from = i + 1;
    }
    AppendUtf8(m_out, value.substr(from));
    m_out += '"';
}

void XmlStreamWriter::Empty() { PutAscii(Grow(4), "/>\r\n"); }

void XmlStreamWriter::Children() { PutAscii(Grow(3), ">\r\n"); }

void XmlStreamWriter::End(std::u16string_view name) {
    char* at = Grow(name.size() + 5);
    *at++ = '<';
    *at++ = '/';
    at = PutAscii(at, name);
    PutAscii(at, ">\r\n");
}

}  // namespace jq5m
