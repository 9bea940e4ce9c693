#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace jq5m {

// One note of a conversion, reported by the document as <name key="value"/>, or as <name/> when
// key is null. Values are ASCII.
struct EncodingFinding {
    const char* name;
    const char* key = nullptr;
    std::string value;
};

// Appends the UTF-16 form of a code point (a surrogate pair above U+FFFF).
void AppendCodePoint(std::u16string& out, char32_t cp);

// Decodes a whole file by its byte-order mark, or else by the encoding its declaration names
// (UTF-8 when none). Damaged input becomes U+FFFD; nulls are dropped.
std::u16string DecodeFileBytes(std::string_view bytes, std::vector<EncodingFinding>& findings);
// Appends the UTF-8 of the text as EncodeForFile writes it: a surrogate without its partner
// becomes U+FFFD. Nulls are written like any other character.
void AppendUtf8(std::string& out, std::u16string_view text);
// Encodes the text as its declaration names (UTF-8 without mark when none), without nulls.
std::string EncodeForFile(std::u16string_view text, std::vector<EncodingFinding>& findings);

}  // namespace jq5m
