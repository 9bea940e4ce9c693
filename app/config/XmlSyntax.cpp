/*
 * Converts between attribute values and their escaped text, builds result notes, and reads and
 * writes decimal integers. EscapedLength and WriteEscaped walk a value with the same Entity
 * choices, so AppendNote can size its output once and then fill it in place; the two must stay in
 * step. Unescape undoes the five named entities and the decimal or hexadecimal character
 * references that CharacterReference reads, keeping any other ampersand as literal text.
 * AppendNotes renders EncodingFinding lists through AppendNote.
 */
#include "config/XmlSyntax.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "config/XmlDocument.h"

namespace jq5m {

namespace xml {

namespace {

// The code point of a character reference body ("#65", "#x41"), or 0 when it is not one.
char32_t CharacterReference(std::u16string_view body) {
    if (body.size() < 2 || body[0] != u'#') return 0;
    const bool hex = body[1] == u'x' || body[1] == u'X';
    const std::size_t first = hex ? 2 : 1;
    // "#x" or "#X" with no digits after it is rejected here.
    if (first >= body.size()) return 0;
    char32_t cp = 0;
    for (std::size_t i = first; i < body.size(); ++i) {
        const char16_t c = body[i];
        unsigned digit;
        if (c >= u'0' && c <= u'9') {
            digit = c - u'0';
        } else if (hex && c >= u'a' && c <= u'f') {
            digit = c - u'a' + 10;
        } else if (hex && c >= u'A' && c <= u'F') {
            digit = c - u'A' + 10;
        } else {
            return 0;
        }
        cp = cp * (hex ? 16 : 10) + digit;
        // Checked after each digit, so cp never exceeds 0x10FFFF * 16 + 15 and cannot overflow;
        // "#x41" gives 0x41, while "#1114112" (0x110000) fails at its last digit.
        if (cp > 0x10FFFF) return 0;
    }
    // Surrogate code points are rejected; 0 also means failure, so "&#0;" stays as text.
    if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
    return cp;
}

}  // namespace

// Callers pass only kEscapedChar characters; any character not matched above gets the apostrophe's
// entity.
std::u16string_view Entity(char16_t c) {
    switch (c) {
        case u'&':
            return u"&amp;";
        case u'<':
            return u"&lt;";
        case u'>':
            return u"&gt;";
        case u'"':
            return u"&quot;";
        default:  // the apostrophe
            return u"&apos;";
    }
}

std::size_t EscapedLength(std::u16string_view value) {
    std::size_t length = value.size();
    for (const char16_t c : value) {
        // Each escaped character adds its entity's length less the one character it replaces: a"b
        // gives 3 + 5 = 8.
        if (HasClass(c, kEscapedChar)) length += Entity(c).size() - 1;
    }
    return length;
}

char16_t* WriteEscaped(std::u16string_view value, char16_t* out) {
    for (const char16_t c : value) {
        if (HasClass(c, kEscapedChar)) {
            const std::u16string_view escape = Entity(c);
            out = std::copy(escape.begin(), escape.end(), out);
        } else {
            *out++ = c;
        }
    }
    return out;
}

std::u16string Unescape(std::u16string_view value) {
    std::size_t i = value.find(u'&');
    // Without an ampersand the value is returned as it stands.
    if (i == std::u16string_view::npos) return std::u16string(value);
    static constexpr std::pair<std::u16string_view, char16_t> kEntities[] = {
        {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''}};
    constexpr std::size_t kLongestReference = 10;  // "#x10FFFF" and some slack
    std::u16string out;
    out.reserve(value.size());
    out.append(value.data(), i);
    for (; i < value.size(); ++i) {
        if (value[i] == u'&') {
            const std::size_t semi = value.find(u';', i + 1);
            // The body between '&' and ';' may be at most ten characters; a longer one, an unknown
            // name, or an ampersand with no later semicolon keeps the '&' literally and scanning
            // goes on at the next character. "a&lt;b" gives "a<b"; "&foo;" stays as it is.
            if (semi != std::u16string_view::npos && semi - i - 1 <= kLongestReference) {
                const std::u16string_view body = value.substr(i + 1, semi - i - 1);
                bool done = false;
                for (const auto& [entity, c] : kEntities) {
                    if (body == entity) {
                        out.push_back(c);
                        done = true;
                        break;
                    }
                }
                if (!done) {
                    if (const char32_t cp = CharacterReference(body); cp != 0) {
                        // Above U+FFFF this appends a surrogate pair: "#x1F600" gives D83D DE00.
                        AppendCodePoint(out, cp);
                        done = true;
                    }
                }
                if (done) {
                    // i lands on the semicolon, and the loop's ++i steps past it.
                    i = semi;
                    continue;
                }
            }
        }
        out.push_back(value[i]);
    }
    return out;
}

std::u16string Widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

void AppendNote(std::u16string& result, const char* name, NoteAttributes attributes) {
    result += u"<";
    result += Widen(name);
    for (const auto& [key, value] : attributes) {
        result += u" ";
        result += Widen(key);
        result += u"=\"";
        // Resized to the exact escaped length first, then filled in place by WriteEscaped.
        const std::size_t at = result.size();
        result.resize(at + EscapedLength(value));
        WriteEscaped(value, result.data() + at);
        result += u"\"";
    }
    result += u"/>";
}

void AppendNotes(std::u16string& result, const std::vector<EncodingFinding>& findings) {
    for (const EncodingFinding& f : findings) {
        // A null key makes a note without attributes, <name/>.
        if (f.key != nullptr) {
            AppendNote(result, f.name, {{f.key, Widen(f.value)}});
        } else {
            AppendNote(result, f.name);
        }
    }
}

std::u16string SizeText(std::size_t n) { return Widen(std::to_string(n)); }

}  // namespace xml

int ParseLeadingInt(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (xml::IsSpace(text[i]) || text[i] == u'\v' || text[i] == u'\f')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        // Clamped at INT_MAX + 1 so value cannot overflow and "-2147483648" still gives INT_MIN;
        // positive values are capped at INT_MAX below.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

std::u16string FormatInt(int value) {
    // Written from the end of a buffer long enough for "-2147483648".
    char16_t digits[11];
    char16_t* const end = digits + std::size(digits);
    char16_t* p = end;
    // Negated in unsigned arithmetic, so INT_MIN gives 2147483648 without signed overflow.
    unsigned magnitude =
        value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    // A do/while, so that zero still writes "0".
    do {
        *--p = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--p = u'-';
    return std::u16string(p, end);
}

}  // namespace jq5m
