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

// What the XML document's parts agree on about characters: spaces, names, attribute escapes, and
// the notes its result text is made of.
namespace jq5m::xml {

// Classes of the ASCII characters that tags are made of; every other character is a plain one.
enum CharClass : unsigned char {
    kSpaceChar = 1,
    kNameEndChar = 2,  // ends an element's name
    kQuoteChar = 4,
    // Where a scan along an attribute looks closer: spaces, quotes, "=", "<", ">", "/".
    kAttributeMarkChar = 8,
};

inline constexpr std::array<unsigned char, 128> kCharClasses = [] {
    std::array<unsigned char, 128> classes{};
    auto set = [&classes](std::initializer_list<char> chars, unsigned char of) {
        for (const char c : chars) classes[static_cast<unsigned char>(c)] = of;
    };
    set({' ', '\t', '\r', '\n'}, kSpaceChar | kNameEndChar | kAttributeMarkChar);
    set({'/', '=', '<', '>'}, kNameEndChar | kAttributeMarkChar);
    set({'"', '\''}, kNameEndChar | kQuoteChar | kAttributeMarkChar);
    return classes;
}();

inline bool HasClass(char16_t c, CharClass of) { return c < 128 && (kCharClasses[c] & of) != 0; }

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
            const char16_t c = t[at];
            if (!HasClass(c, kAttributeMarkChar)) {
                ++at;
            } else if (IsQuote(c)) {
                at = skipQuoted(at);
            } else if (c == u'=' ? !stopAtEquals : c == u'/' && !endsTag(at)) {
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
        p = skipWord(p, true);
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
    for (const char16_t c : name) {
        if (!IsNameChar(c)) return false;
    }
    return true;
}

// Room for "%d" of any int.
inline constexpr std::size_t kIntDigits = 11;
// "%d" of the value, written into the end of `digits`.
std::u16string_view FormatIntInto(char16_t (&digits)[kIntDigits], int value);

// Appends the value with "&", "<", ">", the double quote and the apostrophe escaped.
void AppendEscaped(std::u16string& out, std::u16string_view value);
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
