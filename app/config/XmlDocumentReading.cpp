// Reading: a file's bytes to text, and the parse of a text into the element index.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <unordered_map>
#include <utility>

#include "config/XmlDocument.h"
#include "config/XmlEncoding.h"
#include "config/XmlSyntax.h"

namespace jq5m {

using xml::AppendNote;
using xml::IsNameChar;

// Returns false, leaving the text untouched, while either file flag is set; otherwise the text is
// replaced and parsed again, so every element id and the position held before the call no longer
// apply.
bool CXmlDocument::SetText(std::u16string text) {
    if ((m_flags & (kReadFileFlag | kWriteFileFlag)) != 0) return false;
    m_text.Assign(std::move(text));
    Parse();
    return true;
}

// Findings are counted by name: a repeat only raises the count, and the offset stays that of the
// first occurrence. Names are compared by content with strcmp, not by pointer.
void CXmlDocument::Note(const char* name, std::size_t offset) {
    for (Finding& f : m_findings) {
        if (std::strcmp(f.name, name) == 0) {
            ++f.count;
            return;
        }
    }
    m_findings.push_back({name, offset, 1});
}

// Appends the element as the last child of `parent`, or as the last top-level element when
// `parent` is kNone. When the list is empty, the element also becomes its first.
void CXmlDocument::LinkLast(int id, int parent) {
    Element& e = m_elements[static_cast<std::size_t>(id)];
    e.parent = parent;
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

// One pass over the text with an explicit stack, so neither deep nesting nor any malformed input
// can exhaust the call stack. A construct that runs into the end of the text ends the parse;
// everything before it stays indexed.
void CXmlDocument::Parse() {
    // Every cached id goes with the old index: the position, the open chain and the indexed
    // attributes all refer to entries of m_elements that are rebuilt below.
    m_elements.clear();
    m_elementLimitReached = false;
    m_topFirst = m_topLast = kNone;
    m_lastStart = 0;
    m_parent = m_main = m_child = kNone;
    m_findings.clear();
    m_result.clear();
    m_openChain.clear();
    m_attributesOf = kNone;
    m_parsedAttributes.clear();

    const std::u16string& t = m_text.Whole();
    const std::size_t n = t.size();
    constexpr auto npos = std::u16string::npos;
    // Profiles take fifty to eighty characters an element; a denser text grows the index as it
    // goes.
    m_elements.reserve(std::min(n / 48 + 16, kMaxElements));
    m_parsedAttributes.reserve(std::min(n / 16 + 16, kMaxParsedAttributes));
    // Ids of the elements whose end tags are still awaited, innermost last.
    std::vector<int> open;
    auto name = [&](int id) {
        const Element& e = m_elements[static_cast<std::size_t>(id)];
        return std::u16string_view(t).substr(e.start + 1, e.nameLen);
    };
    // Open elements by name, so that an end tag matching none of them is told apart in constant
    // time, however deep the stack. Counted only from the first end tag that does not close the
    // innermost open element: a well-formed text never needs them.
    std::unordered_map<std::u16string_view, int> openNames;
    bool countingNames = false;
    // Where the parse stopped: the end of the text, or the start of the construct that ran out.
    // Elements still open are ended there.
    std::size_t stop = n;

    auto startsWith = [&](std::size_t at, std::u16string_view s) {
        return std::u16string_view(t).substr(at, s.size()) == s;
    };
    // An element closed implicitly gets endTagLen 0 and ends where the closing tag of an outer
    // element begins.
    auto closeTop = [&](std::size_t end, std::size_t endTagLen) {
        Element& e = m_elements[static_cast<std::size_t>(open.back())];
        e.end = end;
        e.endTagLen = endTagLen;
        if (countingNames) --openNames[name(open.back())];
        open.pop_back();
    };

    std::size_t i = 0;
    while (true) {
        const std::size_t lt = t.find(u'<', i);
        if (lt == npos) break;
        // A "<" as the last character can start nothing, so the parse ends before it.
        if (lt + 1 >= n) {
            Note("unterminated_tag_syntax", lt);
            stop = lt;
            break;
        }
        const char16_t c = t[lt + 1];
        if (c == u'/') {
            std::size_t p = lt + 2 + xml::PlainRun(t.data(), lt + 2, n);
            while (p < n && IsNameChar(t[p])) ++p;
            const std::u16string_view endName = std::u16string_view(t).substr(lt + 2, p - lt - 2);
            while (p < n && t[p] != u'>' && t[p] != u'<') ++p;
            if (p >= n) {
                Note("unterminated_tag_syntax", lt);
                stop = lt;
                break;
            }
            if (t[p] == u'<') {
                Note("unterminated_tag_syntax", lt);
                i = p;
                continue;
            }
            // The well-formed case: the end tag closes the innermost open element.
            if (!open.empty() && name(open.back()) == endName) {
                closeTop(p + 1, p + 1 - lt);
                i = p + 1;
                continue;
            }
            // The map is built once, from every element open at this point; from then on closeTop
            // and each new start tag keep its counts current.
            if (!countingNames) {
                for (const int id : open) ++openNames[name(id)];
                countingNames = true;
            }
            const auto it = openNames.find(endName);
            // A count of zero is a name that was open once and has since closed. Either way
            // nothing is closed and the end tag is skipped.
            if (it == openNames.end() || it->second == 0) {
                Note("lone_end_tag", lt);
            } else {
                // Inner elements are closed on the way out, e.g. in "<a><b></a>" b ends at 6 with
                // endTagLen 0, and a ends at 10 with endTagLen 4.
                while (name(open.back()) != endName) {
                    Note("unended_start_tag",
                         m_elements[static_cast<std::size_t>(open.back())].start);
                    closeTop(lt, 0);
                }
                closeTop(p + 1, p + 1 - lt);
            }
            i = p + 1;
            continue;
        }
        // Processing instructions, comments, CDATA, DOCTYPE and other "<!" constructs are skipped
        // whole; `end` points at their last character, so the scan goes on just after them.
        if (c == u'?' || c == u'!') {
            const char* finding = "unterminated_tag_syntax";
            std::size_t end;  // offset of the construct's last character
            if (c == u'?') {
                end = t.find(u"?>", lt + 2);
                // find gives the offset of the "?", and the increment moves it onto the ">".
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
                // Quoted strings are jumped over and brackets counted, so a ">" inside quotes or
                // the internal subset does not end the DOCTYPE. An unclosed quote leaves `end` at
                // npos.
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
        // A "<" not followed by a name character is noted and passed over, and the scan resumes at
        // the next character.
        if (!IsNameChar(c)) {
            Note("first_tag_syntax", lt);
            i = lt + 1;
            continue;
        }

        std::size_t p = lt + 1 + xml::PlainRun(t.data(), lt + 1, n);
        while (p < n && IsNameChar(t[p])) ++p;
        const std::size_t nameLen = p - lt - 1;
        // The attributes are indexed on the way to the end of the tag, so that a reader finds
        // them without going over the tag again.
        const std::size_t firstAttribute = m_parsedAttributes.size();
        // Removes whatever this tag added to m_parsedAttributes, so the shared array holds only
        // the ranges of elements actually kept.
        auto dropAttributes = [&] {
            m_parsedAttributes.erase(
                m_parsedAttributes.begin() + static_cast<std::ptrdiff_t>(firstAttribute),
                m_parsedAttributes.end());
        };
        // Indexing stops for good once the shared limit is reached; a tag that is not indexed
        // leaves firstAttribute and attributeCount unset here.
        bool indexed = firstAttribute < kMaxParsedAttributes;
        p = xml::ScanAttributes(t, p, n, [&](const xml::AttributeSpan& a) {
            if (!indexed) return;
            const std::size_t last = a.hasValue ? a.valueEnd : a.nameEnd;
            if (m_parsedAttributes.size() >= kMaxParsedAttributes || last - lt > UINT32_MAX ||
                a.nameEnd - a.nameBegin > ParsedAttribute::kLongestName) {
                indexed = false;
                return;
            }
            m_parsedAttributes.emplace_back(a, lt);
        });
        // Otherwise the scan stopped on the "/" of "/>" or on the ">".
        if (p >= n || t[p] == u'<') {
            // Cut short by the end of the text, or by a "<" where the parse goes on.
            dropAttributes();
            Note("unterminated_tag_syntax", lt);
            if (p < n) {
                i = p;
                continue;
            }
            stop = lt;
            break;
        }
        // Checked only after the scan, so the tag that would exceed the limit is dropped along
        // with its attributes. The flag lets callers tell a truncated index from a complete one.
        if (m_elements.size() >= kMaxElements) {
            dropAttributes();
            Note("element_limit", lt);
            m_elementLimitReached = true;
            stop = lt;
            break;
        }
        const bool emptyTag = t[p] == u'/';
        if (emptyTag) ++p;  // to the ">" of "/>"
        if (!indexed) dropAttributes();
        const int id = static_cast<int>(m_elements.size());
        Element& e = m_elements.emplace_back();
        e.start = lt;
        // The length runs from "<" to ">", e.g. `<a x="1"/>` at 0: p moves from the "/" at 8 to 9,
        // giving 10.
        e.startTagLen = p + 1 - lt;
        e.nameLen = nameLen;
        e.emptyTag = emptyTag;
        if (indexed) {
            e.firstAttribute = static_cast<std::uint32_t>(firstAttribute);
            e.attributeCount =
                static_cast<std::uint32_t>(m_parsedAttributes.size() - firstAttribute);
        }
        // Starts only grow here, so m_lastStart ends as the largest start; EndEdit compares
        // against it to skip shifting for an edit past every element.
        m_lastStart = lt;
        const int parent = open.empty() ? kNone : open.back();
        // A second top-level element is noted but still linked as a sibling.
        if (parent == kNone && m_topFirst != kNone) Note("root_has_sibling", lt);
        LinkLast(id, parent);
        if (e.emptyTag) {
            e.end = p + 1;
        } else {
            open.push_back(id);
            if (countingNames) ++openNames[name(id)];
        }
        i = p + 1;
    }
    // Start tags left open end at `stop`, with no end tag.
    while (!open.empty()) {
        Note("unended_start_tag", m_elements[static_cast<std::size_t>(open.back())].start);
        closeTop(stop, 0);
    }
    // A nonempty text with no element at all, such as plain text or only comments.
    if (m_elements.empty() && !t.empty()) Note("no_root_element", 0);

    // Each finding becomes one note in m_result, carrying the offset of its first occurrence and
    // its count.
    for (const Finding& f : m_findings) {
        AppendNote(m_result, f.name,
                   {{"offset", xml::SizeText(f.offset)}, {"count", xml::SizeText(f.count)}});
    }
}

// m_result is cleared first, so it ends up holding only this read's notes, followed by those of
// the decoding.
bool CXmlDocument::ReadFileText(const std::filesystem::path& path, std::u16string& text) {
    m_result.clear();
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        AppendNote(m_result, "file_error", {{"reason", u"directory"}});
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        AppendNote(m_result, "file_error", {{"reason", u"open"}});
        return false;
    }
    std::string bytes;
    // 64 KiB chunks. The loop ends when a read yields nothing, and only bad() marks a failure,
    // since the short read at the end of the file sets just eofbit and failbit.
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer), in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
        AppendNote(m_result, "file_error", {{"reason", u"read"}});
        return false;
    }
    // The length noted is in bytes, before decoding.
    AppendNote(m_result, "read", {{"length", xml::SizeText(bytes.size())}});
    text = DecodeBytes(bytes);
    return true;
}

std::u16string CXmlDocument::DecodeBytes(std::string_view bytes) {
    std::vector<EncodingFinding> findings;
    std::u16string text = DecodeFileBytes(bytes, findings);
    xml::AppendNotes(m_result, findings);
    return text;
}

// A match must be followed by a space or "/", so the name is not taken as the prefix of a longer
// one, e.g. "unended" does not match "<unended_start_tag ".
bool CXmlDocument::HasFinding(std::u16string_view name) const {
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
