/*
 * Parses a UTF-16 XML text in one forward pass into a flat vector of elements, linked into a tree
 * by parent, first/last child and next/prev indices, and records malformed input as named findings
 * that are rendered into m_result. Navigation keeps three positions (parent, main, child) that
 * EnterElement and LeaveElement shift one level at a time, while FindElement scans siblings
 * forward. Attributes are found by rescanning the start tag's text. SetAttribute and AddElement
 * edit the text in place through Splice, which moves the start offsets of later elements and
 * resizes the container and its ancestors. The file operations read or write bytes, pass them
 * through the encoding helpers and add their findings to the same result.
 */
#include "config/XmlDocument.h"

#include <climits>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>

#include "config/XmlEncoding.h"

namespace jq5m {

namespace {

// Only the four XML whitespace characters; ParseLeadingInt also skips vertical tab and form feed.
bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Names are whatever the writer wrote ("JQ5M(NOVA)Ble" has parentheses), so only the characters
// that end a name in a tag are excluded.
bool IsNameChar(char16_t c) {
    return !IsSpace(c) && c != u'/' && c != u'>' && c != u'<' && c != u'=' && c != u'"' &&
           c != u'\'';
}

// The parse treats "<!" and "<?" as comments or declarations, so a name starting with '!' or '?'
// would never be indexed again after it was written; such names are refused, as is the empty name.
bool IsValidName(std::u16string_view name) {
    if (name.empty() || name[0] == u'!' || name[0] == u'?') return false;
    for (char16_t c : name) {
        if (!IsNameChar(c)) return false;
    }
    return true;
}

// Each byte becomes one UTF-16 unit, which matches the text only for ASCII, such as the literal
// names and digit strings passed here.
std::u16string Widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// All five predefined entities are replaced, so the result can stand inside either kind of quote;
// for example a"b becomes a&quot;b.
std::u16string Escape(std::u16string_view value) {
    std::u16string out;
    out.reserve(value.size());
    for (char16_t c : value) {
        switch (c) {
            case u'&':
                out += u"&amp;";
                break;
            case u'<':
                out += u"&lt;";
                break;
            case u'>':
                out += u"&gt;";
                break;
            case u'"':
                out += u"&quot;";
                break;
            case u'\'':
                out += u"&apos;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

// The code point of a character reference body ("#65", "#x41"), or 0 when it is not one.
char32_t CharacterReference(std::u16string_view body) {
    // Needs '#' and at least one more character; "#x" alone passes this check but fails the next
    // one, which needs at least one digit.
    if (body.size() < 2 || body[0] != u'#') return 0;
    const bool hex = body[1] == u'x' || body[1] == u'X';
    const std::size_t first = hex ? 2 : 1;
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
        // Checking after every digit stops cp from overflowing; "#x110000" returns 0 when its last
        // digit is added.
        if (cp > 0x10FFFF) return 0;
    }
    // A lone surrogate half is not a code point, so "#xD800" is left as literal text. "#0" also
    // gives 0 and stays literal.
    if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
    return cp;
}

// A '&' whose ';' follows within kLongestReference characters is tried first as a named entity and
// then as a character reference. A body that is unknown, too long or has no ';' is copied as it
// stands, '&' included, and scanning goes on at the next character. For example, "&lt;b" gives
// "<b", while "&foo;" stays as it is.
std::u16string Unescape(std::u16string_view value) {
    static constexpr std::pair<std::u16string_view, char16_t> kEntities[] = {
        {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''}};
    constexpr std::size_t kLongestReference = 10;  // "#x10FFFF" and some slack
    std::u16string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == u'&') {
            const std::size_t semi = value.find(u';', i + 1);
            // semi - i - 1 is the length of the body between '&' and ';'; a longer body is never a
            // known reference.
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
                        AppendCodePoint(out, cp);
                        done = true;
                    }
                }
                if (done) {
                    // The loop's ++i then moves past the ';'.
                    i = semi;
                    continue;
                }
            }
        }
        out.push_back(value[i]);
    }
    return out;
}

using Attributes = std::initializer_list<std::pair<const char*, std::u16string>>;

// Builds one empty element <name key="value" .../> with escaped values; names and keys are ASCII
// literals.
void AppendResult(std::u16string& result, const char* name, Attributes attributes = {}) {
    result += u"<";
    result += Widen(name);
    for (const auto& [key, value] : attributes) {
        result += u" ";
        result += Widen(key);
        result += u"=\"";
        result += Escape(value);
        result += u"\"";
    }
    result += u"/>";
}

std::u16string SizeText(std::size_t n) { return Widen(std::to_string(n)); }

// A finding with a null key becomes an element with no attributes.
void AppendFindings(std::u16string& result, const std::vector<EncodingFinding>& findings) {
    for (const EncodingFinding& f : findings) {
        if (f.key != nullptr) {
            AppendResult(result, f.name, {{f.key, Widen(f.value)}});
        } else {
            AppendResult(result, f.name);
        }
    }
}

}  // namespace

// Works like strtol on leading decimal digits: an optional sign, and 0 when no digit follows.
int ParseLeadingInt(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (IsSpace(text[i]) || text[i] == u'\v' || text[i] == u'\f')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        // Capping at INT_MAX + 1 keeps long digit strings from overflowing. After the sign,
        // "-2147483648" gives INT_MIN, while "2147483648" and "-99999999999" clamp to INT_MAX and
        // INT_MIN.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

std::u16string FormatInt(int value) { return Widen(std::to_string(value)); }

// ---- parsing

bool CXmlDocument::SetText(std::u16string text) {
    // While a streaming flag is set, the text, index and positions all stay as they were.
    if ((m_flags & (kReadFileFlag | kWriteFileFlag)) != 0) return false;
    m_text = std::move(text);
    Parse();
    return true;
}

// Keeps one entry per finding name: a repeat only raises its count, and the offset stays the one
// of the first occurrence.
void CXmlDocument::Note(const char* name, std::size_t offset) {
    for (Finding& f : m_findings) {
        if (std::strcmp(f.name, name) == 0) {
            ++f.count;
            return;
        }
    }
    m_findings.push_back({name, offset, 1});
}

// The name starts right after '<'; nameLen was set when the element was parsed or added.
std::u16string_view CXmlDocument::Name(int id) const {
    const Element& e = m_elements[static_cast<std::size_t>(id)];
    return std::u16string_view(m_text).substr(e.start + 1, e.nameLen);
}

void CXmlDocument::LinkLast(int id, int parent) {
    Element& e = m_elements[static_cast<std::size_t>(id)];
    e.parent = parent;
    // References let one code path update either the parent's child links or the top-level
    // m_topFirst/m_topLast.
    int& first =
        parent == kNone ? m_topFirst : m_elements[static_cast<std::size_t>(parent)].firstChild;
    int& last =
        parent == kNone ? m_topLast : m_elements[static_cast<std::size_t>(parent)].lastChild;
    e.prev = last;
    e.next = kNone;
    if (last == kNone) {
        first = id;
    } else {
        m_elements[static_cast<std::size_t>(last)].next = id;
    }
    last = id;
}

// Puts id directly after sibling under the same parent. When sibling was last, the parent's
// lastChild (or m_topLast) moves to id.
void CXmlDocument::LinkAfter(int id, int sibling) {
    Element& s = m_elements[static_cast<std::size_t>(sibling)];
    Element& e = m_elements[static_cast<std::size_t>(id)];
    e.parent = s.parent;
    e.prev = sibling;
    e.next = s.next;
    if (s.next == kNone) {
        (s.parent == kNone ? m_topLast : m_elements[static_cast<std::size_t>(s.parent)].lastChild) =
            id;
    } else {
        m_elements[static_cast<std::size_t>(s.next)].prev = id;
    }
    s.next = id;
}

// One pass over the text with an explicit stack, so neither deep nesting nor any malformed input
// can exhaust the call stack. A construct that runs into the end of the text ends the parse;
// everything before it stays indexed.
void CXmlDocument::Parse() {
    // A new parse resets the index, all three positions, the findings and the result.
    m_elements.clear();
    m_elementLimitReached = false;
    m_topFirst = m_topLast = kNone;
    m_lastStart = 0;
    m_parent = m_main = m_child = kNone;
    m_findings.clear();
    m_result.clear();

    const std::u16string& t = m_text;
    const std::size_t n = t.size();
    constexpr auto npos = std::u16string::npos;
    // Ids of the start tags seen whose end tag has not come yet, innermost last.
    std::vector<int> open;
    // Open elements by name, so that an end tag matching none of them is told apart in constant
    // time, however deep the stack.
    std::unordered_map<std::u16string_view, int> openNames;
    // Offset where the parse stops; any elements still open are closed there.
    std::size_t stop = n;

    auto startsWith = [&](std::size_t at, std::u16string_view s) {
        return std::u16string_view(t).substr(at, s.size()) == s;
    };
    // Sets the length of the innermost open element so it ends at `end`. An element closed
    // implicitly gets endTagLen 0.
    auto closeTop = [&](std::size_t end, std::size_t endTagLen) {
        Element& e = m_elements[static_cast<std::size_t>(open.back())];
        e.length = end - e.start;
        e.endTagLen = endTagLen;
        --openNames[Name(open.back())];
        open.pop_back();
    };

    std::size_t i = 0;
    while (true) {
        const std::size_t lt = t.find(u'<', i);
        if (lt == npos) break;
        // A '<' as the last character can open nothing.
        if (lt + 1 >= n) {
            Note("unterminated_tag_syntax", lt);
            stop = lt;
            break;
        }
        const char16_t c = t[lt + 1];
        if (c == u'/') {
            std::size_t p = lt + 2;
            while (p < n && IsNameChar(t[p])) ++p;
            const std::u16string_view name = std::u16string_view(t).substr(lt + 2, p - lt - 2);
            while (p < n && t[p] != u'>' && t[p] != u'<') ++p;
            if (p >= n) {
                Note("unterminated_tag_syntax", lt);
                stop = lt;
                break;
            }
            // A '<' before the '>' means this end tag is broken; scanning resumes at that '<' so
            // the following tag is still parsed.
            if (t[p] == u'<') {
                Note("unterminated_tag_syntax", lt);
                i = p;
                continue;
            }
            const auto it = openNames.find(name);
            // A count of 0 means no open element has this name, so the end tag is ignored and
            // nothing closes.
            if (it == openNames.end() || it->second == 0) {
                Note("lone_end_tag", lt);
            } else {
                // Elements opened inside the matched one without their own end tag are closed just
                // before this end tag. For "<a><b></a>", b ends at the offset of "</a>" and a ends
                // after it.
                while (Name(open.back()) != name) {
                    Note("unended_start_tag",
                         m_elements[static_cast<std::size_t>(open.back())].start);
                    closeTop(lt, 0);
                }
                closeTop(p + 1, p + 1 - lt);
            }
            i = p + 1;
            continue;
        }
        // Declarations, comments, CDATA, DOCTYPE and other "<!" constructs are skipped whole and
        // never indexed; their finding is noted only when they run to the end of the text.
        if (c == u'?' || c == u'!') {
            const char* finding = "unterminated_tag_syntax";
            std::size_t end;  // offset of the construct's last character
            if (c == u'?') {
                // find returns the offset of '?', and the increment moves end onto the final '>'.
                end = t.find(u"?>", lt + 2);
                if (end != npos) ++end;
            } else if (startsWith(lt, u"<!--")) {
                finding = "comment_tag_syntax";
                end = t.find(u"-->", lt + 4);
                if (end != npos) end += 2;
            } else if (startsWith(lt, u"<![CDATA[")) {
                finding = "cdata_section_syntax";
                end = t.find(u"]]>", lt + 9);
                if (end != npos) end += 2;
            } else if (startsWith(lt, u"<!DOCTYPE")) {
                finding = "doctype_tag_syntax";
                end = npos;
                int depth = 0;
                // Quoted strings are skipped so that a '>' or bracket inside them does not count.
                // Brackets track an internal subset, and only a '>' outside it ends the DOCTYPE.
                for (std::size_t p = lt + 9; p < n; ++p) {
                    if (t[p] == u'"' || t[p] == u'\'') {
                        p = t.find(t[p], p + 1);
                        if (p == npos) break;
                    } else if (t[p] == u'[') {
                        ++depth;
                    } else if (t[p] == u']') {
                        --depth;
                    } else if (t[p] == u'>' && depth <= 0) {
                        end = p;
                        break;
                    }
                }
            } else {
                finding = "exclamation_tag_syntax";
                end = t.find(u'>', lt + 2);
            }
            if (end == npos) {
                Note(finding, lt);
                stop = lt;
                break;
            }
            i = end + 1;
            continue;
        }
        // For text such as "< a" or "<=", the '<' is treated as plain text and scanning resumes at
        // the next character.
        if (!IsNameChar(c)) {
            Note("first_tag_syntax", lt);
            i = lt + 1;
            continue;
        }

        std::size_t p = lt + 1;
        while (p < n && IsNameChar(t[p])) ++p;
        const std::size_t nameLen = p - lt - 1;
        bool terminated = false;
        // Quoted values are skipped as a whole, so a '>' inside quotes does not end the tag.
        while (p < n) {
            const char16_t ch = t[p];
            if (ch == u'"' || ch == u'\'') {
                const std::size_t q = t.find(ch, p + 1);
                if (q == npos) {
                    p = n;
                    break;
                }
                p = q + 1;
            } else if (ch == u'>') {
                terminated = true;
                break;
            } else if (ch == u'<') {
                break;
            } else {
                ++p;
            }
        }
        if (!terminated) {
            Note("unterminated_tag_syntax", lt);
            // When stopped by a '<', parsing resumes at it; when the end of the text was reached
            // instead, the parse stops at this tag.
            if (p < n) {
                i = p;
                continue;
            }
            stop = lt;
            break;
        }
        // The limit is checked before adding, and stop is set at this tag so that every element
        // still open closes there.
        if (m_elements.size() >= kMaxElements) {
            Note("element_limit", lt);
            m_elementLimitReached = true;
            stop = lt;
            break;
        }
        const int id = static_cast<int>(m_elements.size());
        Element& e = m_elements.emplace_back();
        e.start = lt;
        e.startTagLen = p + 1 - lt;
        e.nameLen = nameLen;
        // p is at '>', so a '/' just before it marks "<a/>" or "<a x='1'/>".
        e.emptyTag = t[p - 1] == u'/';
        // Parsing runs in text order, so the latest start is also the largest.
        m_lastStart = lt;
        const int parent = open.empty() ? kNone : open.back();
        // A second top-level element is noted, but it is still indexed and linked as a sibling.
        if (parent == kNone && m_topFirst != kNone) Note("root_has_sibling", lt);
        LinkLast(id, parent);
        if (e.emptyTag) {
            e.length = e.startTagLen;
        } else {
            open.push_back(id);
            ++openNames[Name(id)];
        }
        i = p + 1;
    }
    // Elements still unended at the end of the text, or at the stop, close at stop with endTagLen
    // 0.
    while (!open.empty()) {
        Note("unended_start_tag", m_elements[static_cast<std::size_t>(open.back())].start);
        closeTop(stop, 0);
    }
    if (m_elements.empty() && !t.empty()) Note("no_root_element", 0);

    // Findings are rendered in the order they were first seen.
    for (const Finding& f : m_findings) {
        AppendResult(m_result, f.name,
                     {{"offset", SizeText(f.offset)}, {"count", SizeText(f.count)}});
    }
}

void CXmlDocument::Reserve(std::size_t characters, std::size_t elements) {
    m_text.reserve(characters);
    m_elements.reserve(elements);
}

// ---- navigation

bool CXmlDocument::EnterElement() {
    if (m_main == kNone) return false;
    m_parent = m_main;
    m_main = m_child;
    m_child = kNone;
    return true;
}

bool CXmlDocument::LeaveElement() {
    // Main becomes the remembered child, the parent becomes main, and the parent's own parent
    // becomes the parent position.
    if (m_parent == kNone) return false;
    m_child = m_main;
    m_main = m_parent;
    m_parent = m_elements[static_cast<std::size_t>(m_parent)].parent;
    return true;
}

bool CXmlDocument::FindElement(std::u16string_view name) {
    // Starting after main lets repeated calls with one name walk through successive matches. When
    // nothing matches, all positions stay as they were.
    int id = m_main != kNone     ? m_elements[static_cast<std::size_t>(m_main)].next
             : m_parent != kNone ? m_elements[static_cast<std::size_t>(m_parent)].firstChild
                                 : m_topFirst;
    for (; id != kNone; id = m_elements[static_cast<std::size_t>(id)].next) {
        if (Name(id) == name) {
            m_main = id;
            m_child = kNone;
            return true;
        }
    }
    return false;
}

void CXmlDocument::ResetPosition() { m_parent = m_main = m_child = kNone; }

std::u16string CXmlDocument::GetTagName() const {
    return m_main == kNone ? std::u16string() : std::u16string(Name(m_main));
}

// ---- attributes

// End of the attribute area of a start tag: before its "/>" or ">".
std::size_t CXmlDocument::AttributesEnd(int id) const {
    // For "<a x='1'/>" at offset 0, startTagLen is 10, so the attribute area ends at 8, the '/'.
    const Element& e = m_elements[static_cast<std::size_t>(id)];
    return e.start + e.startTagLen - (e.emptyTag ? 2 : 1);
}

// Quotes pair up here exactly as the parse paired them to find the end of the tag, wherever they
// stand: inside a name, an unquoted value or a quoted one. So a value never runs past a quote
// that the parse saw closed, and editing one attribute leaves every other one as it reads.
bool CXmlDocument::FindAttribute(int id, std::u16string_view name, AttributeSpan& span) const {
    const Element& e = m_elements[static_cast<std::size_t>(id)];
    const std::u16string& t = m_text;
    const std::size_t end = AttributesEnd(id);
    auto isQuote = [](char16_t c) { return c == u'"' || c == u'\''; };
    // From a quote to just after its partner, or to the end when it has none.
    auto skipQuoted = [&](std::size_t at) {
        const std::size_t close = t.find(t[at], at + 1);
        return close == std::u16string::npos || close >= end ? end : close + 1;
    };
    // Scanning starts right after the tag name.
    std::size_t p = e.start + 1 + e.nameLen;
    while (p < end) {
        if (IsSpace(t[p])) {
            ++p;
            continue;
        }
        const std::size_t nameBegin = p;
        while (p < end && !IsSpace(t[p]) && t[p] != u'=') p = isQuote(t[p]) ? skipQuoted(p) : p + 1;
        if (p == nameBegin) {  // a stray "="
            ++p;
            continue;
        }
        AttributeSpan a;
        a.nameEnd = p;
        std::size_t q = p;
        while (q < end && IsSpace(t[q])) ++q;
        // A name not followed by '=' is an attribute without a value, as in "<a b>".
        if (q < end && t[q] == u'=') {
            const std::size_t afterEquals = ++q;
            while (q < end && IsSpace(t[q])) ++q;
            a.hasValue = true;
            if (q < end && isQuote(t[q])) {
                a.quote = t[q];
                a.valueBegin = q + 1;
                p = skipQuoted(q);
                // An unclosed quoted value runs to the end of the attribute area and has no
                // closing quote to keep.
                a.closed = p > a.valueBegin && t[p - 1] == a.quote;
                a.valueEnd = a.closed ? p - 1 : p;
            } else if (q == afterEquals) {
                a.valueBegin = q;
                while (q < end && !IsSpace(t[q])) q = isQuote(t[q]) ? skipQuoted(q) : q + 1;
                a.valueEnd = q;
                p = q;
            } else {
                // "a= b": a has an empty value and b is an attribute of its own.
                a.valueBegin = a.valueEnd = afterEquals;
                p = afterEquals;
            }
        }
        // The first attribute with exactly this name wins; any later duplicate is never reached.
        if (std::u16string_view(t).substr(nameBegin, a.nameEnd - nameBegin) == name) {
            span = a;
            return true;
        }
    }
    return false;
}

std::u16string CXmlDocument::GetAttribute(std::u16string_view name) const {
    AttributeSpan a;
    // Gives the empty text for a missing main position, a missing attribute, or an attribute
    // without a value.
    if (m_main == kNone || !FindAttribute(m_main, name, a) || !a.hasValue) return {};
    return Unescape(std::u16string_view(m_text).substr(a.valueBegin, a.valueEnd - a.valueBegin));
}

bool CXmlDocument::SetAttribute(std::u16string_view name, std::u16string_view value) {
    if (m_main == kNone || !IsValidName(name)) return false;
    const std::u16string quoted = u"\"" + Escape(value) + u"\"";
    AttributeSpan a;
    std::size_t pos, removeLen = 0;
    std::u16string insert;
    if (FindAttribute(m_main, name, a)) {
        if (a.hasValue) {
            // The replacement starts at the opening quote when there is one; an unquoted value has
            // none to remove.
            pos = a.valueBegin - (a.quote != 0 ? 1 : 0);
            // Removes the value together with its closing quote, but only when the quote was
            // closed.
            removeLen = a.valueEnd + (a.closed ? 1 : 0) - pos;
            insert = quoted;
        } else {
            pos = a.nameEnd;
            insert = u"=" + quoted;
        }
    } else {
        const Element& e = m_elements[static_cast<std::size_t>(m_main)];
        pos = AttributesEnd(m_main);
        while (pos > e.start + 1 + e.nameLen && IsSpace(m_text[pos - 1])) --pos;
        insert = u" " + std::u16string(name) + u"=" + quoted;
    }
    const std::size_t before = m_text.size();
    // The splice lies inside main's start tag after its '<', so main's start stays put while its
    // length grows through the container chain.
    Splice(pos, removeLen, insert, m_main);
    Element& e = m_elements[static_cast<std::size_t>(m_main)];
    // Splice changes only starts and lengths, so the start tag's length is corrected here;
    // unsigned wrap-around handles a shorter value.
    e.startTagLen = e.startTagLen + m_text.size() - before;
    return true;
}

// ---- adding

void CXmlDocument::Splice(std::size_t pos, std::size_t removeLen, std::u16string_view insert,
                          int container) {
    // Nothing moves when the text keeps its length.
    m_text.replace(pos, removeLen, insert.data(), insert.size());
    if (insert.size() == removeLen) return;
    // Unsigned wrap-around adds a negative delta correctly.
    const std::size_t delta = insert.size() - removeLen;
    // When pos lies past the largest start, no element starts at or after it and the scan is
    // skipped. An element starting exactly at pos moves, which keeps an insertion before it
    // outside that element.
    if (!m_elements.empty() && m_lastStart >= pos) {
        for (Element& e : m_elements) {
            if (e.start >= pos) e.start += delta;
        }
        m_lastStart += delta;
    }
    // Only the container and its ancestors change length.
    for (int c = container; c != kNone; c = m_elements[static_cast<std::size_t>(c)].parent) {
        m_elements[static_cast<std::size_t>(c)].length += delta;
    }
}

std::size_t CXmlDocument::SkipLineEnd(std::size_t pos) const {
    // Skips one "\r\n", "\n" or lone "\r" so that a new element goes after the line break that
    // follows the previous one.
    if (pos < m_text.size() && m_text[pos] == u'\r') ++pos;
    if (pos < m_text.size() && m_text[pos] == u'\n') ++pos;
    return pos;
}

bool CXmlDocument::AddElement(std::u16string_view name) {
    if (!IsValidName(name)) return false;
    // Element ids are ints.
    if (m_elements.size() >= static_cast<std::size_t>(INT_MAX)) return false;
    const std::u16string tag = u"<" + std::u16string(name) + u"/>";
    // Each element starts a line, even after text that was not written by AddElement.
    auto onOwnLine = [this, &tag](std::size_t pos) {
        // A leading "\r\n" is added only when the preceding character is not a newline; a trailing
        // "\r\n" is always added.
        return pos > 0 && m_text[pos - 1] != u'\n' ? u"\r\n" + tag + u"\r\n" : tag + u"\r\n";
    };
    auto element = [](const std::vector<Element>& v, int id) -> const Element& {
        return v[static_cast<std::size_t>(id)];
    };

    int parent, after = kNone;
    std::size_t start;
    if (m_main != kNone) {
        const Element& m = element(m_elements, m_main);
        parent = m.parent;
        after = m_main;
        const std::size_t pos = SkipLineEnd(m.start + m.length);
        const std::u16string insert = onOwnLine(pos);
        // The insertion follows the main element, so only its parent and the parent's ancestors
        // grow.
        Splice(pos, 0, insert, parent);
        // The insert ends with the tag and "\r\n". For tag "<b/>" and insert "\r\n<b/>\r\n" at pos
        // 10, start is 10 + 8 - 4 - 2 = 12.
        start = pos + insert.size() - tag.size() - 2;
    } else if (m_parent != kNone) {
        parent = m_parent;
        const Element& p = element(m_elements, parent);
        if (p.emptyTag) {
            // "<p/>" opens to "<p>", the child's line, "</p>".
            const std::size_t pos = p.start + p.startTagLen - 2;
            const std::u16string insert =
                u">\r\n" + tag + u"\r\n</" + std::u16string(Name(parent)) + u">";
            Splice(pos, 2, insert, parent);
            Element& opened = m_elements[static_cast<std::size_t>(parent)];
            // "/>" became ">", so the start tag is one shorter, and the new end tag is "</", the
            // name, then ">".
            opened.startTagLen -= 1;
            opened.endTagLen = opened.nameLen + 3;
            opened.emptyTag = false;
            start = pos + 3;
        } else {
            // Inserts before the end tag; for an element that was never ended (endTagLen 0), at
            // its recorded end.
            const std::size_t pos = p.start + p.length - p.endTagLen;
            const std::u16string insert = onOwnLine(pos);
            Splice(pos, 0, insert, parent);
            start = pos + insert.size() - tag.size() - 2;
        }
    } else {
        parent = kNone;
        after = m_topLast;
        // At top level, the element goes after the last top-level element, or at the end of the
        // text when there is none.
        const std::size_t pos =
            after == kNone
                ? m_text.size()
                : SkipLineEnd(element(m_elements, after).start + element(m_elements, after).length);
        const std::u16string insert = onOwnLine(pos);
        Splice(pos, 0, insert, kNone);
        start = pos + insert.size() - tag.size() - 2;
    }

    const int id = static_cast<int>(m_elements.size());
    Element& e = m_elements.emplace_back();
    e.start = start;
    e.length = e.startTagLen = tag.size();
    e.nameLen = name.size();
    e.emptyTag = true;
    // When the element went in before others, Splice has already moved m_lastStart past it.
    if (id == 0 || start > m_lastStart) m_lastStart = start;
    // After a main or a top-level last element, LinkAfter places it as the next sibling; inside a
    // parent, LinkLast makes it the last child.
    if (after != kNone) {
        LinkAfter(id, after);
    } else {
        LinkLast(id, parent);
    }
    m_main = id;
    m_child = kNone;
    return true;
}

// ---- files

bool CXmlDocument::ReadFileText(const std::filesystem::path& path, std::u16string& text) {
    m_result.clear();
    std::error_code ec;
    // A directory is reported with its own reason before any open is tried.
    if (std::filesystem::is_directory(path, ec)) {
        AppendResult(m_result, "file_error", {{"reason", u"directory"}});
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        AppendResult(m_result, "file_error", {{"reason", u"open"}});
        return false;
    }
    std::string bytes;
    char buffer[1 << 16];
    // Reads in 64 KiB chunks; the final partial chunk is still appended because gcount is positive
    // even when end of file sets failbit.
    while (in.read(buffer, sizeof buffer), in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    // bad() tells a read error apart from the fail state that reaching end of file leaves.
    if (in.bad()) {
        AppendResult(m_result, "file_error", {{"reason", u"read"}});
        return false;
    }
    // The "read" record comes first, followed by any findings from decoding.
    AppendResult(m_result, "read", {{"length", SizeText(bytes.size())}});
    text = DecodeBytes(bytes);
    return true;
}

std::u16string CXmlDocument::DecodeBytes(std::string_view bytes) {
    std::vector<EncodingFinding> findings;
    // The result is not cleared here, so after ReadFileText it holds the read record and then the
    // decoding findings.
    std::u16string text = DecodeFileBytes(bytes, findings);
    AppendFindings(m_result, findings);
    return text;
}

std::string CXmlDocument::EncodeBytes(std::u16string_view text) {
    std::vector<EncodingFinding> findings;
    std::string bytes = EncodeForFile(text, findings);
    AppendFindings(m_result, findings);
    return bytes;
}

bool CXmlDocument::WriteFileText(const std::filesystem::path& path, const std::u16string& text) {
    m_result.clear();
    // Encoding runs before the open, so its findings are in the result even when the open fails.
    const std::string bytes = EncodeBytes(text);

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        AppendResult(m_result, "file_error", {{"reason", u"open"}});
        return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check means a failed final flush is reported as a write error.
    out.close();
    if (out.fail()) {
        AppendResult(m_result, "file_error", {{"reason", u"write"}});
        return false;
    }
    AppendResult(m_result, "write", {{"length", SizeText(bytes.size())}});
    return true;
}

bool CXmlDocument::HasFinding(std::u16string_view name) const {
    // A match needs a space or '/' after the name, so "file" does not match "<file_error". The
    // search runs over m_result, so the records of file operations such as "read" and "write"
    // count as well.
    const std::u16string tag = u"<" + std::u16string(name);
    for (std::size_t at = m_result.find(tag); at != std::u16string::npos;
         at = m_result.find(tag, at + 1)) {
        const std::size_t after = at + tag.size();
        if (after < m_result.size() && (m_result[after] == u' ' || m_result[after] == u'/')) {
            return true;
        }
    }
    return false;
}

}  // namespace jq5m
