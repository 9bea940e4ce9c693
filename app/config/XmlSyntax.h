#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/XmlEncoding.h"

// What the XML document's parts agree on: the classes of characters, how a start tag divides into
// attributes, the escapes of values, and the notes the document's result text is made of.
namespace jq5m::xml {

// Classes of the ASCII characters that tags are made of; every other character is a plain one.
enum CharClass : unsigned char {
    kSpaceChar = 1,
    kNameEndChar = 2,  // ends an element's name
    kQuoteChar = 4,
    // Where a scan along an attribute looks closer: spaces, quotes, "=", "<", ">", "/".
    kAttributeMarkChar = 8,
    kEscapedChar = 16,  // written as an entity in attribute values: & < > " '
};

// Every UTF-16 unit has an entry, so that a scan looks a character up without first asking
// whether it is ASCII; only the first 128 are ever in use.
inline constexpr std::array<unsigned char, 65536> kCharClasses = [] {
    std::array<unsigned char, 65536> classes{};
    auto set = [&classes](std::initializer_list<char> chars, unsigned char of) {
        for (const char c : chars) classes[static_cast<unsigned char>(c)] = of;
    };
    set({' ', '\t', '\r', '\n'}, kSpaceChar | kNameEndChar | kAttributeMarkChar);
    set({'/', '='}, kNameEndChar | kAttributeMarkChar);
    set({'<', '>'}, kNameEndChar | kAttributeMarkChar | kEscapedChar);
    set({'"', '\''}, kNameEndChar | kQuoteChar | kAttributeMarkChar | kEscapedChar);
    set({'&'}, kEscapedChar);
    return classes;
}();

inline bool HasClass(char16_t c, CharClass of) { return (kCharClasses[c] & of) != 0; }

// How many of the next characters from `at` (before `end`) are letters or others from "@" up,
// which no class holds: the bulk of names, looked at four at a time.
inline std::size_t PlainRun(const char16_t* t, std::size_t at, std::size_t end) {
    const std::size_t from = at;
    for (; at + 4 <= end; at += 4) {
        std::uint64_t w;
        std::memcpy(&w, t + at, sizeof w);
        // A lane below 0x40 has none of the bits 0xFFC0, and masked it is zero.
        const std::uint64_t high = w & 0xFFC0FFC0FFC0FFC0;
        if (((high - 0x0001000100010001) & ~high & 0x8000800080008000) != 0) break;
    }
    return at - from;
}

inline bool IsSpace(char16_t c) { return HasClass(c, kSpaceChar); }
inline bool IsQuote(char16_t c) { return HasClass(c, kQuoteChar); }

// Names are whatever the writer wrote ("JQ5M(NOVA)Ble" has parentheses), so only the characters
// that end a name in a tag are excluded.
inline bool IsNameChar(char16_t c) { return !HasClass(c, kNameEndChar); }

// One attribute of a start tag, by positions in the text.
struct AttributeSpan {
    std::size_t nameBegin = 0;
    std::size_t nameEnd = 0;
    std::size_t valueBegin = 0;
    std::size_t valueEnd = 0;
    char16_t quote = 0;  // 0 for an unquoted value
    bool closed = false;
    bool hasValue = false;
};

// Divides a start tag into its attributes, from just after the element's name up to `end`,
// handing each to `take` in order. Quotes pair up from the left wherever they stand (inside a
// name, an unquoted value or a quoted one), exactly as they do when the parse looks for the end
// of the tag, so a value never runs past a quote that the parse saw closed and editing one
// attribute leaves every other one as it reads. The scan also stops before a ">", a "<" or the
// "/" of "/>" outside quotes, which is where the parse finds the tag ended (or cut short); it
// returns where it stopped, `end` when a quote found no partner before it.
template <class Take>
std::size_t ScanAttributes(std::u16string_view t, std::size_t p, std::size_t end, Take&& take) {
    auto endsTag = [&t](std::size_t at) {
        const char16_t c = t[at];
        return c == u'>' || c == u'<' || (c == u'/' && at + 1 < t.size() && t[at + 1] == u'>');
    };
    // From a quote to just after its partner.
    auto skipQuoted = [&](std::size_t at) {
        const std::size_t close = t.find(t[at], at + 1);
        return close == std::u16string_view::npos || close >= end ? end : close + 1;
    };
    // Up to the next space, "=" (unless it is part of the value) or end of the tag.
    auto skipWord = [&](std::size_t at, bool stopAtEquals) {
        while (at < end) {
            at += PlainRun(t.data(), at, end);
            if (at >= end) break;
            const char16_t c = t[at];
            if (!HasClass(c, kAttributeMarkChar)) {
                ++at;
            } else if (IsQuote(c)) {
                at = skipQuoted(at);
            } else if ((c == u'=' && !stopAtEquals) || (c == u'/' && !endsTag(at))) {
                ++at;
            } else {
                break;
            }
        }
        return at;
    };
    while (p < end) {
        if (IsSpace(t[p])) {
            ++p;
            continue;
        }
        if (endsTag(p)) return p;
        AttributeSpan a;
        a.nameBegin = p;
        // Names are plain characters as a rule; the word's other cases are the exceptions.
        p += PlainRun(t.data(), p, end);
        while (p < end && !HasClass(t[p], kAttributeMarkChar)) ++p;
        if (p < end && (IsQuote(t[p]) || t[p] == u'/')) p = skipWord(p, true);
        if (p == a.nameBegin) {  // a stray "="
            ++p;
            continue;
        }
        a.nameEnd = p;
        std::size_t q = p;
        while (q < end && IsSpace(t[q])) ++q;
        if (q < end && t[q] == u'=') {
            const std::size_t afterEquals = ++q;
            while (q < end && IsSpace(t[q])) ++q;
            a.hasValue = true;
            if (q < end && IsQuote(t[q])) {
                a.quote = t[q];
                a.valueBegin = q + 1;
                p = skipQuoted(q);
                a.closed = p > a.valueBegin && t[p - 1] == a.quote;
                a.valueEnd = a.closed ? p - 1 : p;
            } else if (q == afterEquals) {
                a.valueBegin = q;
                a.valueEnd = p = skipWord(q, false);
            } else {
                // "a= b": a has an empty value and b is an attribute of its own.
                a.valueBegin = a.valueEnd = afterEquals;
                p = afterEquals;
            }
        }
        take(a);
    }
    return end;
}

inline bool IsValidName(std::u16string_view name) {
    if (name.empty() || name[0] == u'!' || name[0] == u'?') return false;
    for (std::size_t i = PlainRun(name.data(), 0, name.size()); i < name.size(); ++i) {
        if (!IsNameChar(name[i])) return false;
    }
    return true;
}

// The entity of a character of the class kEscapedChar.
std::u16string_view Entity(char16_t c);
// The value with "&", "<", ">", the double quote and the apostrophe escaped: its length, and
// writing it to `out`, which returns the end of what it wrote.
std::size_t EscapedLength(std::u16string_view value);
char16_t* WriteEscaped(std::u16string_view value, char16_t* out);
// The value with the five escapes and character references ("&#65;", "&#x41;") replaced; any other
// "&" stays as it is.
std::u16string Unescape(std::u16string_view value);

std::u16string Widen(std::string_view ascii);

using NoteAttributes = std::initializer_list<std::pair<const char*, std::u16string>>;
// Appends <name key="value" .../> to a result text.
void AppendNote(std::u16string& result, const char* name, NoteAttributes attributes = {});
// Appends a note for each finding of an encoding or decoding.
void AppendNotes(std::u16string& result, const std::vector<EncodingFinding>& findings);
std::u16string SizeText(std::size_t n);

}  // namespace jq5m::xml
