#include "config/XmlEncoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace jq5m {

void AppendCodePoint(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

namespace {

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

enum class Encoding { Utf8, Utf16Le, Utf16Be, Latin1 };

const char* EncodingName(Encoding e) {
    switch (e) {
        case Encoding::Utf16Le:
            return "UTF-16LE";
        case Encoding::Utf16Be:
            return "UTF-16BE";
        case Encoding::Latin1:
            return "ISO-8859-1";
        case Encoding::Utf8:
            break;
    }
    return "UTF-8";
}

// Encodings other than these are read and written as UTF-8.
bool ClassifyEncoding(const std::string& declared, Encoding& e) {
    static constexpr std::pair<std::string_view, Encoding> kNames[] = {
        {"", Encoding::Utf8},
        {"UTF-8", Encoding::Utf8},
        {"UTF8", Encoding::Utf8},
        {"UTF-16", Encoding::Utf16Le},
        {"UTF16", Encoding::Utf16Le},
        {"UTF-16LE", Encoding::Utf16Le},
        {"UTF16LE", Encoding::Utf16Le},
        {"UCS-2", Encoding::Utf16Le},
        {"UTF-16BE", Encoding::Utf16Be},
        {"UTF16BE", Encoding::Utf16Be},
        {"ISO-8859-1", Encoding::Latin1},
        {"ISO8859-1", Encoding::Latin1},
        {"LATIN1", Encoding::Latin1},
        {"US-ASCII", Encoding::Latin1},
        {"ASCII", Encoding::Latin1}};
    for (const auto& [name, encoding] : kNames) {
        if (declared == name) {
            e = encoding;
            return true;
        }
    }
    e = Encoding::Utf8;
    return false;
}

// The upper-cased value of encoding="..." in a leading <?xml ...?> declaration, or "".
template <class At>
std::string DeclaredEncoding(std::size_t n, At at) {
    constexpr std::string_view kOpen = "<?xml";
    constexpr std::string_view kKey = "encoding";
    if (n < kOpen.size()) return {};
    for (std::size_t i = 0; i < kOpen.size(); ++i) {
        if (at(i) != static_cast<unsigned char>(kOpen[i])) return {};
    }
    std::size_t end = kOpen.size();
    while (end + 1 < n && !(at(end) == '?' && at(end + 1) == '>')) ++end;
    if (end + 1 >= n) return {};
    for (std::size_t p = kOpen.size(); p + kKey.size() <= end; ++p) {
        std::size_t k = 0;
        while (k < kKey.size() && at(p + k) == static_cast<unsigned char>(kKey[k])) ++k;
        if (k < kKey.size()) continue;
        std::size_t q = p + k;
        while (q < end && IsSpace(static_cast<char16_t>(at(q)))) ++q;
        if (q >= end || at(q) != '=') return {};
        ++q;
        while (q < end && IsSpace(static_cast<char16_t>(at(q)))) ++q;
        if (q >= end || (at(q) != '"' && at(q) != '\'')) return {};
        const unsigned long quote = at(q);
        std::string name;
        for (++q; q < end && at(q) != quote; ++q) {
            const unsigned long c = at(q);
            if (c >= 0x80) return {};
            name.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
        }
        return q < end ? name : std::string{};
    }
    return {};
}

constexpr std::uint64_t kHighBits = 0x8080808080808080;

// Whether one of the eight bytes is zero (exact for bytes below 0x80).
bool HasZeroByte(std::uint64_t w) { return ((w - 0x0101010101010101) & ~w & kHighBits) != 0; }

// Invalid sequences become U+FFFD, one per maximal ill-formed subpart; a sequence cut off by the
// end of the data is one of them. Nulls are left out and counted. The text is decoded into a
// small buffer appended in blocks, so nothing grows character by character or is filled twice.
void DecodeUtf8(const unsigned char* s, std::size_t n, std::u16string& out, std::size_t& losses,
                std::size_t& nulls) {
    out.reserve(out.size() + n);  // never more units than bytes
    constexpr std::size_t kBlock = 4096;
    char16_t buffer[kBlock + 8];  // one step writes at most eight units past the block
    char16_t* p = buffer;
    std::size_t i = 0;
    while (i < n) {
        if (p >= buffer + kBlock) {
            out.append(buffer, static_cast<std::size_t>(p - buffer));
            p = buffer;
        }
        // Runs of ASCII eight characters at a time, as far as the block takes them: all of a
        // profile but some item texts.
        const std::size_t runEnd = std::min(n, i + static_cast<std::size_t>(buffer + kBlock - p));
        while (i + 8 <= runEnd) {
            std::uint64_t w;
            std::memcpy(&w, s + i, sizeof w);
            if ((w & kHighBits) != 0 || HasZeroByte(w)) break;
            for (int k = 0; k < 8; ++k) p[k] = s[i + k];
            p += 8;
            i += 8;
        }
        if (i >= n) break;
        if (p >= buffer + kBlock) continue;
        const unsigned b = s[i];
        if (b < 0x80) {
            if (b == 0) {
                ++nulls;
            } else {
                *p++ = static_cast<char16_t>(b);
            }
            ++i;
            continue;
        }
        int need;
        unsigned lo = 0x80, hi = 0xBF;
        char32_t cp;
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            cp = b & 0x0F;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            cp = b & 0x07;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            *p++ = u'\uFFFD';
            ++losses;
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < need; ++k, ++j) {
            if (j >= n || s[j] < lo || s[j] > hi) {
                ok = false;
                break;
            }
            lo = 0x80;
            hi = 0xBF;
            cp = (cp << 6) | (s[j] & 0x3F);
        }
        if (!ok) {
            *p++ = u'\uFFFD';
            ++losses;
        } else if (cp >= 0x10000) {
            cp -= 0x10000;
            *p++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *p++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *p++ = static_cast<char16_t>(cp);
        }
        i = j;
    }
    out.append(buffer, static_cast<std::size_t>(p - buffer));
}

void DecodeUtf16(const unsigned char* s, std::size_t n, bool bigEndian, std::u16string& out,
                 std::size_t& losses) {
    out.reserve(out.size() + n / 2 + 1);
    for (std::size_t i = 0; i + 1 < n; i += 2) {
        const unsigned first = s[i], second = s[i + 1];
        out.push_back(
            static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first));
    }
    if (n % 2 != 0) {
        out.push_back(u'\uFFFD');
        ++losses;
    }
}

// Writes the UTF-8 of the character at text[i] to p (at most four bytes) and returns the end;
// i moves to the second half of a surrogate pair, and a surrogate without its partner is
// written as U+FFFD and counted in losses.
char* PutUtf8(std::u16string_view text, std::size_t& i, char* p, std::size_t& losses) {
    const auto put = [&p](char32_t v) { *p++ = static_cast<char>(v & 0xFF); };
    char32_t cp = text[i];
    if (cp < 0x80) {
        put(cp);
        return p;
    }
    if (cp >= 0xD800 && cp <= 0xDFFF) {
        if (cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else {
            cp = 0xFFFD;
            ++losses;
        }
    }
    if (cp < 0x800) {
        put(0xC0 | (cp >> 6));
        put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    } else {
        put(0xF0 | (cp >> 18));
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
    return p;
}

// False, with nothing meant to be kept, at the first null.
bool Encode(std::u16string_view text, Encoding e, std::string& out, std::size_t& losses) {
    out.clear();
    auto put = [&out](unsigned v) { out.push_back(static_cast<char>(v & 0xFF)); };
    if (e == Encoding::Utf16Le || e == Encoding::Utf16Be) {
        if (!text.empty() && text[0] == u'\uFEFF') text.remove_prefix(1);
        out.reserve(2 * text.size() + 2);
        const bool be = e == Encoding::Utf16Be;
        auto unit = [&](unsigned c) {
            put(be ? c >> 8 : c);
            put(be ? c : c >> 8);
        };
        unit(0xFEFF);  // UTF-16 files always carry their mark
        for (char16_t c : text) {
            if (c == 0) return false;
            unit(c);
        }
        return true;
    }
    if (e == Encoding::Latin1) {
        out.reserve(text.size());
        for (char16_t c : text) {
            if (c == 0) return false;
            if (c > 0xFF) ++losses;
            put(c > 0xFF ? '?' : c);
        }
        return true;
    }
    // Encoded through a small buffer appended in blocks: the common ASCII case is a plain
    // store, and the output is neither over-allocated nor filled twice.
    out.reserve(text.size() + text.size() / 8);
    char buffer[16384];
    char* p = buffer;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (p > buffer + sizeof buffer - 4) {
            out.append(buffer, static_cast<std::size_t>(p - buffer));
            p = buffer;
        }
        // Runs of ASCII four characters at a time, as far as the buffer takes them: all of a
        // profile but some item texts.
        const std::size_t runEnd =
            std::min(text.size(), i + static_cast<std::size_t>(buffer + sizeof buffer - p));
        while (i + 4 <= runEnd) {
            std::uint64_t w;
            std::memcpy(&w, text.data() + i, sizeof w);
            if ((w & 0xFF80FF80FF80FF80) != 0 ||
                ((w - 0x0001000100010001) & ~w & 0x8000800080008000) != 0) {
                break;
            }
            for (int k = 0; k < 4; ++k) p[k] = static_cast<char>(text[i + k]);
            p += 4;
            i += 4;
        }
        if (i >= text.size()) break;
        if (p > buffer + sizeof buffer - 4) {
            out.append(buffer, static_cast<std::size_t>(p - buffer));
            p = buffer;
        }
        if (text[i] == 0) return false;
        p = PutUtf8(text, i, p, losses);
    }
    out.append(buffer, static_cast<std::size_t>(p - buffer));
    return true;
}

// The whole of EncodeForFile for a text; false, with no findings added, when it holds a null.
bool EncodeWithoutNulls(std::u16string_view text, std::string& bytes,
                        std::vector<EncodingFinding>& findings) {
    const std::u16string_view body = !text.empty() && text[0] == u'\uFEFF' ? text.substr(1) : text;
    Encoding encoding;
    const std::string declared =
        DeclaredEncoding(body.size(), [body](std::size_t i) -> unsigned long { return body[i]; });
    const bool known = ClassifyEncoding(declared, encoding);
    std::size_t losses = 0;
    if (!Encode(text, encoding, bytes, losses)) return false;
    if (!known) findings.push_back({"converted_to", "declared", declared});
    findings.push_back({"converted_to", "encoding", EncodingName(encoding)});
    if (losses != 0) findings.push_back({"conversion_loss", "count", std::to_string(losses)});
    return true;
}

}  // namespace

void AppendUtf8(std::string& out, std::u16string_view text) {
    std::size_t losses = 0;
    char buffer[256];
    for (std::size_t i = 0; i < text.size();) {
        char* p = buffer;
        for (; i < text.size() && p <= buffer + sizeof buffer - 4; ++i) {
            p = PutUtf8(text, i, p, losses);
        }
        out.append(buffer, static_cast<std::size_t>(p - buffer));
    }
}

std::u16string DecodeFileBytes(std::string_view bytes, std::vector<EncodingFinding>& findings) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    auto has = [&](std::initializer_list<unsigned char> prefix) {
        if (n < prefix.size()) return false;
        return std::equal(prefix.begin(), prefix.end(), s);
    };
    Encoding encoding = Encoding::Utf8;
    std::size_t skip = 0;
    if (has({0xEF, 0xBB, 0xBF})) {
        skip = 3;
    } else if (has({0xFF, 0xFE})) {
        encoding = Encoding::Utf16Le;
        skip = 2;
    } else if (has({0xFE, 0xFF})) {
        encoding = Encoding::Utf16Be;
        skip = 2;
    } else if (has({'<', 0, '?', 0})) {
        encoding = Encoding::Utf16Le;
    } else if (has({0, '<', 0, '?'})) {
        encoding = Encoding::Utf16Be;
    } else {
        const std::string declared =
            DeclaredEncoding(n, [s](std::size_t i) -> unsigned long { return s[i]; });
        if (declared.empty()) {
            findings.push_back({"utf8_detection", nullptr, {}});
        } else if (!ClassifyEncoding(declared, encoding)) {
            findings.push_back({"converted_from", "declared", declared});
        }
    }
    if (skip != 0) findings.push_back({"bom", "encoding", EncodingName(encoding)});

    std::u16string out;
    std::size_t losses = 0, nulls = 0;
    switch (encoding) {
        case Encoding::Utf8:
            DecodeUtf8(s + skip, n - skip, out, losses, nulls);
            break;
        case Encoding::Utf16Le:
            DecodeUtf16(s + skip, n - skip, false, out, losses);
            break;
        case Encoding::Utf16Be:
            DecodeUtf16(s + skip, n - skip, true, out, losses);
            findings.push_back({"endian_swap", nullptr, {}});
            break;
        case Encoding::Latin1:
            out.assign(s, s + n);
            break;
    }
    findings.push_back({"converted_from", "encoding", EncodingName(encoding)});
    if (losses != 0) findings.push_back({"conversion_loss", "count", std::to_string(losses)});
    if (encoding != Encoding::Utf8) nulls = std::erase(out, u'\0');
    if (nulls != 0) findings.push_back({"nulls_removed", "count", std::to_string(nulls)});
    return out;
}

std::string EncodeForFile(std::u16string_view text, std::vector<EncodingFinding>& findings) {
    std::string bytes;
    if (EncodeWithoutNulls(text, bytes, findings)) return bytes;
    // The decoder drops nulls, so a file written with them would not read back as written.
    // Texts never hold them but by mistake, so the encoding looks for them on the way and only
    // then starts again without them.
    std::u16string withoutNulls(text);
    const std::size_t removed = std::erase(withoutNulls, u'\0');
    findings.push_back({"nulls_removed", "count", std::to_string(removed)});
    EncodeWithoutNulls(withoutNulls, bytes, findings);
    return bytes;
}

}  // namespace jq5m
