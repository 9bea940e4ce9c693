// Writing: the text to a file's bytes.
#include <fstream>
#include <string>
#include <vector>

#include "config/XmlDocument.h"
#include "config/XmlEncoding.h"
#include "config/XmlSyntax.h"

namespace jq5m {

// Encodes through EncodeForFile and appends each of its findings, in order, as a note in m_result,
// so the notes describe the bytes this returns.
std::string CXmlDocument::EncodeBytes(std::u16string_view text) {
    std::vector<EncodingFinding> findings;
    std::string bytes = EncodeForFile(text, findings);
    xml::AppendNotes(m_result, findings);
    return bytes;
}

bool CXmlDocument::WriteFileText(const std::filesystem::path& path, const std::u16string& text) {
    // Cleared first, so the notes describe only this write: the encoding notes, then either a
    // file_error with reason open or write, or a write note with the byte count.
    m_result.clear();
    const std::string bytes = EncodeBytes(text);

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        xml::AppendNote(m_result, "file_error", {{"reason", u"open"}});
        return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the check, so a failure to flush the last bytes is reported as a write error
    // too.
    out.close();
    if (out.fail()) {
        xml::AppendNote(m_result, "file_error", {{"reason", u"write"}});
        return false;
    }
    xml::AppendNote(m_result, "write", {{"length", xml::SizeText(bytes.size())}});
    return true;
}

}  // namespace jq5m
