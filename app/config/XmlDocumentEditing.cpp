// Navigation and editing: the positions, attributes, and the elements added to the text.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "config/XmlDocument.h"
#include "config/XmlSyntax.h"

namespace jq5m {

using xml::IsSpace;

namespace {

// Whether the characters from `at` are the name, whose length the caller has compared.
bool SameChars(const char16_t* at, std::u16string_view name) {
    const std::size_t length = name.size();
    // Four characters at a time: names are a few words long.
    std::size_t i = 0;
    for (; i + 4 <= length; i += 4) {
        std::uint64_t a, b;
        std::memcpy(&a, at + i, sizeof a);
        std::memcpy(&b, name.data() + i, sizeof b);
        if (a != b) return false;
    }
    for (; i < length; ++i) {
        if (at[i] != name[i]) return false;
    }
    return true;
}

}  // namespace

std::u16string_view CXmlDocument::Name(int id) const {
    const Element& e = m_elements[static_cast<std::size_t>(id)];
    const std::size_t begin = e.start + 1;
    return m_text.Upto(begin + e.nameLen).substr(begin, e.nameLen);
}

std::size_t CXmlDocument::End(int id) const {
    const Element& e = m_elements[static_cast<std::size_t>(id)];
    return e.endFromBack ? m_text.size() - e.end : e.end;
}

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

void CXmlDocument::Reserve(std::size_t characters, std::size_t elements) {
    m_text.Reserve(characters);
    m_elements.reserve(elements);
}

bool CXmlDocument::EnterElement() {
    if (m_main == kNone) return false;
    m_parent = m_main;
    m_main = m_child;
    m_child = kNone;
    return true;
}

bool CXmlDocument::LeaveElement() {
    if (m_parent == kNone) return false;
    m_child = m_main;
    m_main = m_parent;
    m_parent = m_elements[static_cast<std::size_t>(m_parent)].parent;
    return true;
}

bool CXmlDocument::FindElement(std::u16string_view name) {
    int id = m_main != kNone     ? m_elements[static_cast<std::size_t>(m_main)].next
             : m_parent != kNone ? m_elements[static_cast<std::size_t>(m_parent)].firstChild
                                 : m_topFirst;
    const char16_t* t = m_text.Upto(m_text.size()).data();
    for (; id != kNone; id = m_elements[static_cast<std::size_t>(id)].next) {
        const Element& e = m_elements[static_cast<std::size_t>(id)];
        if (e.nameLen == name.size() && SameChars(t + e.start + 1, name)) {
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

// End of the attribute area of a start tag: before its "/>" or ">".
std::size_t CXmlDocument::AttributesEnd(int id) const {
    const Element& e = m_elements[static_cast<std::size_t>(id)];
    return e.start + e.startTagLen - (e.emptyTag ? 2 : 1);
}

void CXmlDocument::IndexAttributes(int id) const {
    const Element& e = m_elements[static_cast<std::size_t>(id)];
    const std::size_t end = AttributesEnd(id);
    m_attributes.clear();
    m_attributesOf = id;
    xml::ScanAttributes(m_text.Upto(end), e.start + 1 + e.nameLen, end,
                        [this](const xml::AttributeSpan& a) { m_attributes.push_back(a); });
}

// The first attribute of that name among those the parse found in the tag starting at `tag`.
const CXmlDocument::ParsedAttribute* CXmlDocument::FindParsed(const Element& e, const char16_t* tag,
                                                              std::u16string_view name) const {
    const ParsedAttribute* first = m_parsedAttributes.data() + e.firstAttribute;
    for (const ParsedAttribute* a = first; a != first + e.attributeCount; ++a) {
        if (a->nameLen == name.size() && SameChars(tag + a->nameBegin, name)) return a;
    }
    return nullptr;
}

// The first attribute of that name, as the tag reads from the start.
bool CXmlDocument::FindAttribute(int id, std::u16string_view name, xml::AttributeSpan& span) const {
    const Element& e = m_elements[static_cast<std::size_t>(id)];
    if (e.attributeCount != kUnparsed) {
        const ParsedAttribute* a =
            FindParsed(e, m_text.Upto(AttributesEnd(id)).data() + e.start, name);
        if (a != nullptr) span = a->At(e.start);
        return a != nullptr;
    }
    if (m_attributesOf != id) IndexAttributes(id);
    const char16_t* t = m_text.Upto(AttributesEnd(id)).data();
    for (const xml::AttributeSpan& a : m_attributes) {
        if (a.nameEnd - a.nameBegin == name.size() && SameChars(t + a.nameBegin, name)) {
            span = a;
            return true;
        }
    }
    return false;
}

bool CXmlDocument::FindValue(std::u16string_view name, std::u16string_view& value) const {
    if (m_main == kNone) return false;
    const Element& e = m_elements[static_cast<std::size_t>(m_main)];
    // The reader's case, a parsed tag, read where it stands.
    if (e.attributeCount != kUnparsed) {
        const char16_t* tag = m_text.Upto(AttributesEnd(m_main)).data() + e.start;
        const ParsedAttribute* a = FindParsed(e, tag, name);
        if (a == nullptr || !a->hasValue) return false;
        value = std::u16string_view(tag + a->valueBegin, a->valueLen);
        return true;
    }
    xml::AttributeSpan a;
    if (!FindAttribute(m_main, name, a) || !a.hasValue) return false;
    value = m_text.Upto(a.valueEnd).substr(a.valueBegin, a.valueEnd - a.valueBegin);
    return true;
}

std::u16string CXmlDocument::GetAttribute(std::u16string_view name) const {
    std::u16string_view value;
    return FindValue(name, value) ? xml::Unescape(value) : std::u16string();
}

int CXmlDocument::GetIntAttribute(std::u16string_view name) const {
    std::u16string_view value;
    if (!FindValue(name, value)) return 0;
    // Files we write hold plain digits, read here without the general rules.
    if (!value.empty() && value.size() <= 9) {
        int number = 0;
        std::size_t i = 0;
        for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i) {
            number = number * 10 + (value[i] - u'0');
        }
        if (i == value.size()) return number;
    }
    return value.find(u'&') == std::u16string_view::npos ? ParseLeadingInt(value)
                                                         : ParseLeadingInt(xml::Unescape(value));
}

bool CXmlDocument::SetAttribute(std::u16string_view name, std::u16string_view value) {
    if (m_main == kNone || !xml::IsValidName(name)) return false;
    xml::AttributeSpan found;
    const bool appending = !FindAttribute(m_main, name, found);
    std::size_t pos, removeLen = 0;
    if (appending) {
        const Element& e = m_elements[static_cast<std::size_t>(m_main)];
        pos = AttributesEnd(m_main);
        while (pos > e.start + 1 + e.nameLen && IsSpace(m_text.at(pos - 1))) --pos;
    } else if (found.hasValue) {
        pos = found.valueBegin - (found.quote != 0 ? 1 : 0);
        removeLen = found.valueEnd + (found.closed ? 1 : 0) - pos;
    } else {
        pos = found.nameEnd;
    }
    // What is known of the tag's attributes, to be kept up when this one is only added.
    const bool known = m_attributesOf == m_main;

    // " name" when it is added, "=" when it had no value, then the quoted value; put together
    // first and inserted in one piece (one too long for the stack goes through a string), since
    // small appends to a string cost more than the characters they add.
    const bool withEquals = appending || !found.hasValue;
    const std::size_t head = (appending ? 1 + name.size() : 0) + (withEquals ? 1 : 0) + 1;
    const std::size_t valueLen = xml::EscapedLength(value);
    const std::size_t inserted = head + valueLen + 1;
    char16_t local[128];
    std::u16string large;
    if (inserted > std::size(local)) large.resize(inserted);
    char16_t* const piece = large.empty() ? local : large.data();
    char16_t* w = piece;
    if (appending) {
        *w++ = u' ';
        w = std::copy(name.begin(), name.end(), w);
    }
    if (withEquals) *w++ = u'=';
    *w++ = u'"';
    w = xml::WriteEscaped(value, w);
    *w = u'"';
    BeginEdit(pos, removeLen, m_main).append(piece, inserted);
    EndEdit(pos, removeLen, inserted);

    Element& e = m_elements[static_cast<std::size_t>(m_main)];
    e.startTagLen = e.startTagLen + inserted - removeLen;
    e.attributeCount = kUnparsed;
    // An attribute added at the end leaves the others where they were; a replaced one may have
    // moved them, and they are found again when next read.
    if (appending && known) {
        xml::AttributeSpan& added = m_attributes.emplace_back();
        added.nameBegin = pos + 1;
        added.nameEnd = pos + 1 + name.size();
        added.valueBegin = pos + head;
        added.valueEnd = pos + head + valueLen;
        added.quote = u'"';
        added.closed = added.hasValue = true;
        m_attributesOf = m_main;
    }
    return true;
}

std::u16string& CXmlDocument::BeginEdit(std::size_t pos, std::size_t removeLen, int container) {
    if (container != (m_openChain.empty() ? kNone : m_openChain.back())) SetOpenChain(container);
    m_attributesOf = kNone;
    return m_text.OpenAt(pos, removeLen);
}

void CXmlDocument::EndEdit(std::size_t pos, std::size_t removeLen, std::size_t inserted) {
    if (inserted == removeLen) return;
    // Unsigned wrap-around adds a negative delta correctly.
    const std::size_t delta = inserted - removeLen;
    if (!m_elements.empty() && m_lastStart >= pos) {
        for (Element& e : m_elements) {
            if (e.start >= pos) {
                e.start += delta;
                e.end += delta;
            }
        }
        m_lastStart += delta;
    }
}

void CXmlDocument::SetOpenChain(int container) {
    const std::size_t total = m_text.size();
    auto flip = [total](Element& e) {
        e.end = total - e.end;
        e.endFromBack = !e.endFromBack;
    };
    // Up from the container to the first element already on the chain; the chain keeps what is
    // above that and takes the path below it instead of what it held there.
    m_chainPath.clear();
    int joint = container;
    while (joint != kNone && !m_elements[static_cast<std::size_t>(joint)].endFromBack) {
        m_chainPath.push_back(joint);
        joint = m_elements[static_cast<std::size_t>(joint)].parent;
    }
    while (!m_openChain.empty() && m_openChain.back() != joint) {
        flip(m_elements[static_cast<std::size_t>(m_openChain.back())]);
        m_openChain.pop_back();
    }
    for (auto it = m_chainPath.rbegin(); it != m_chainPath.rend(); ++it) {
        flip(m_elements[static_cast<std::size_t>(*it)]);
        m_openChain.push_back(*it);
    }
}

std::size_t CXmlDocument::SkipLineEnd(std::size_t pos) const {
    if (pos < m_text.size() && m_text.at(pos) == u'\r') ++pos;
    if (pos < m_text.size() && m_text.at(pos) == u'\n') ++pos;
    return pos;
}

bool CXmlDocument::AddElement(std::u16string_view name) {
    if (!xml::IsValidName(name)) return false;
    if (m_elements.size() >= static_cast<std::size_t>(INT_MAX)) return false;

    int parent, after = kNone;
    std::size_t pos, removeLen = 0;
    bool opening = false;  // the parent is an empty element and opens to take its first child
    if (m_main != kNone) {
        parent = m_elements[static_cast<std::size_t>(m_main)].parent;
        after = m_main;
        pos = SkipLineEnd(End(m_main));
    } else if (m_parent != kNone) {
        parent = m_parent;
        const Element& p = m_elements[static_cast<std::size_t>(parent)];
        if (p.emptyTag) {
            // Every "/" before the ">" goes: with one left, "<p//>" would still read as empty.
            opening = true;
            const std::size_t close = p.start + p.startTagLen - 1;
            std::size_t slashes = 1;
            while (close - slashes - 1 > p.start + p.nameLen && m_text.at(close - slashes - 1) == u'/')
                ++slashes;
            pos = close - slashes;
            removeLen = slashes + 1;
        } else {
            pos = End(parent) - p.endTagLen;
        }
    } else {
        parent = kNone;
        after = m_topLast;
        pos = after == kNone ? m_text.size() : SkipLineEnd(End(after));
    }
    // Each element starts a line, even after text that was not written by AddElement.
    const bool lineBreakFirst = !opening && pos > 0 && m_text.at(pos - 1) != u'\n';

    // "<name" goes before the gap, the rest of the line after it: the gap stays where the
    // element's attributes or its first child are added next.
    const std::u16string_view lead = opening ? u">\r\n" : lineBreakFirst ? u"\r\n" : u"";
    const std::size_t start = pos + lead.size();
    std::u16string& out = BeginEdit(pos, removeLen, parent);
    out += lead;  // "<p/>" opens to "<p>", the child's line, "</p>"
    out += u'<';
    out += name;
    std::size_t inserted = lead.size() + 1 + name.size();
    auto behindGap = [this, &inserted](std::u16string_view text) {
        m_text.InsertAfterGap(text);
        inserted += text.size();
    };
    if (opening) {
        const Element& p = m_elements[static_cast<std::size_t>(parent)];
        behindGap(u">");
        behindGap(std::u16string_view(out).substr(p.start + 1, p.nameLen));
        behindGap(u"</");
    }
    behindGap(u"/>\r\n");
    EndEdit(pos, removeLen, inserted);
    if (opening) {
        Element& p = m_elements[static_cast<std::size_t>(parent)];
        p.startTagLen -= removeLen - 1;
        p.endTagLen = p.nameLen + 3;
        p.emptyTag = false;
    }

    const int id = static_cast<int>(m_elements.size());
    Element& e = m_elements.emplace_back();
    e.start = start;
    e.startTagLen = name.size() + 3;
    e.end = start + e.startTagLen;
    e.nameLen = name.size();
    e.emptyTag = true;
    if (id == 0 || start > m_lastStart) m_lastStart = start;
    if (after != kNone) {
        LinkAfter(id, after);
    } else {
        LinkLast(id, parent);
    }
    m_main = id;
    m_child = kNone;
    return true;
}

}  // namespace jq5m
