// Profile files: the named lists, the colours and every key's assignment as XML.
#include <array>
#include <memory>
#include <new>
#include <system_error>

#include "config/KeyboardConfig.h"
#include "config/Models.h"
#include "config/XmlDocument.h"
#include "config/XmlStreamWriter.h"
#include "tarn/SafeFile.h"

namespace jq5m {

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

struct Section {
    std::u16string_view name;
    CRecordList CKeyboardConfig::*list;
    int sizeOfView;
};
constexpr std::array<Section, 3> kSections = {{
    {u"PredefinedCombo", &CKeyboardConfig::predefinedCombos, 6},
    {u"PredefinedMacro", &CKeyboardConfig::predefinedMacros, 9},
    {u"PredefinedEmu", &CKeyboardConfig::predefinedEmulations, 9},
}};

// What a profile may change, read into the side before anything of the model is touched.
struct ProfileContent {
    std::array<CRecordList, 3> sections;
    std::array<int, kEntryCount> light{};
    std::array<int, kEntryCount> mode{};
    std::array<int, kEntryCount> code{};
    std::array<CRecordList, kEntryCount> content;
};

// Entries a profile does not supply keep the model's defaults.
void FillDefaults(ProfileContent& p, int deviceType) {
    for (std::size_t i = 0; i < kSections.size(); ++i) p.sections[i].SizeOfView = kSections[i].sizeOfView;
    const DefaultCodeTable& defaults = DefaultCodesOf(deviceType);
    for (int e = 0; e < kEntryCount; ++e) {
        p.code[e] = defaults[e];
        p.mode[e] = static_cast<int>(ModeOfCode(p.code[e], ModeForm::Reset));
    }
}

void ReadColours(CXmlDocument& doc, ProfileContent& p) {
    if (!doc.FindElement(u"BackgroundLightSettings")) return;
    doc.EnterElement();
    while (doc.FindElement(u"AREA")) {
        const int key = doc.GetIntAttribute(u"ID");
        if (key < 1 || key > kKeyCount) continue;  // names no key: not ours to store
        p.light[3 * key] = doc.GetIntAttribute(u"Red");
        p.light[3 * key + 1] = doc.GetIntAttribute(u"Green");
        p.light[3 * key + 2] = doc.GetIntAttribute(u"Blue");
    }
    doc.LeaveElement();
}

void ReadAssignments(CXmlDocument& doc, ProfileContent& p, int& unnamedBudget) {
    if (!doc.FindElement(u"CurrentSettings")) return;
    doc.EnterElement();
    while (doc.FindElement(u"KEY")) {
        const int key = doc.GetIntAttribute(u"ID");
        const int level = doc.GetIntAttribute(u"Level");
        if (key < 1 || key > kKeyCount || level < 0 || level >= kLayerCount) continue;
        const int e = EntryOf(key, level);
        p.mode[e] = doc.GetIntAttribute(u"Mode");
        p.code[e] = doc.GetIntAttribute(u"HWCode");
        doc.EnterElement();
        if (doc.FindElement(u"ComboKey")) {
            doc.EnterElement();
            p.content[e].Load(doc, unnamedBudget);
            doc.LeaveElement();
        }
        doc.LeaveElement();
    }
    doc.LeaveElement();
}

// Lists and items in a list tree; a profile writes two elements and about a line of text each.
std::size_t ListSize(const CRecordList& list) {
    std::size_t n = 1 + list.items.size();
    for (const CRecordList& child : list.children) n += ListSize(child);
    return n;
}

// Whether loading would read the list back whole: item IDs within what it takes, and below the
// depth it follows only lists as loading leaves them there, untouched.
bool LoadsWhole(const CRecordList& list, int depth) {
    if (depth >= CRecordList::kMaxLoadDepth) {
        const CRecordList untouched;
        return list.items.empty() && list.children.empty() &&
               list.SizeOfView == untouched.SizeOfView &&
               list.ViewStartAt == untouched.ViewStartAt && list.CursorPos == untouched.CursorPos &&
               list.SameContent(untouched);
    }
    if (list.items.size() > static_cast<std::size_t>(CRecordList::kMaxItemId) + 1) return false;
    for (const CRecordList& child : list.children) {
        if (!LoadsWhole(child, depth + 1)) return false;
    }
    return true;
}

}  // namespace

bool CKeyboardConfig::ToProfileBytes(std::string& bytes, std::uintmax_t maxBytes) const {
    for (const Section& section : kSections) {
        if (!LoadsWhole(this->*section.list, 0)) return false;
    }
    for (const CRecordList& list : content) {
        if (!LoadsWhole(list, 0)) return false;
    }
    std::size_t parts = 2 * kKeyCount * kLayerCount + kKeyCount;
    for (const Section& section : kSections) parts += ListSize(this->*section.list);
    for (const CRecordList& list : content) parts += ListSize(list);

    try {
        std::string out;
        out.reserve(parts * 80 + 4096);  // a line of text for each
        XmlStreamWriter writer(out);
        writer.Raw(kDeclaration);
        const std::u16string root = ProfileRootName();
        writer.Start(root);
        writer.Children();

        for (const Section& section : kSections) {
            writer.Start(section.name);
            writer.Children();
            (this->*section.list).Save(writer);
            writer.End(section.name);
        }

        writer.Start(u"BackgroundLightSettings");
        writer.Children();
        for (int key = 1; key <= kKeyCount; ++key) {
            writer.Start(u"AREA");
            writer.Attribute(u"ID", key);
            writer.Attribute(u"Red", light[3 * key]);
            writer.Attribute(u"Green", light[3 * key + 1]);
            writer.Attribute(u"Blue", light[3 * key + 2]);
            writer.Empty();
        }
        writer.End(u"BackgroundLightSettings");

        writer.Start(u"CurrentSettings");
        writer.Children();
        for (int key = 1; key <= kKeyCount; ++key) {
            for (int level = 0; level < kLayerCount; ++level) {
                const int e = EntryOf(key, level);
                writer.Start(u"KEY");
                writer.Attribute(u"ID", key);
                writer.Attribute(u"Level", level);
                writer.Attribute(u"Mode", mode[e]);
                writer.Attribute(u"HWCode", code[e]);
                writer.Children();
                writer.Start(u"ComboKey");
                writer.Children();
                content[e].Save(writer);
                writer.End(u"ComboKey");
                writer.End(u"KEY");
            }
        }
        writer.End(u"CurrentSettings");
        writer.End(root);

        // What is saved must load again: no more elements or bytes than loading takes.
        if (writer.ElementCount() > CXmlDocument::kMaxElements) return false;
        bytes = std::move(out);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return bytes.size() <= maxBytes;
}

bool CKeyboardConfig::SaveProfile(const std::filesystem::path& path,
                                  std::uintmax_t maxBytes) const {
    std::string bytes;
    return ToProfileBytes(bytes, maxBytes) && tarn::ReplaceFileContents(path, bytes);
}

ProfileLoadError CKeyboardConfig::LoadProfile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    std::string bytes;
    try {
        if (!tarn::ReadWholeFile(path, maxBytes, bytes)) return ProfileLoadError::Unreadable;
    } catch (const std::bad_alloc&) {
        return ProfileLoadError::Unreadable;
    }
    return LoadProfileBytes(bytes, maxBytes);
}

ProfileLoadError CKeyboardConfig::LoadProfileBytes(std::string_view bytes,
                                                   std::uintmax_t maxBytes) {
    if (bytes.size() > maxBytes) return ProfileLoadError::Unreadable;

    // Everything is read into the side first; the model changes only once the whole file made
    // sense, and running out of memory on a monstrous file refuses it like any other.
    std::unique_ptr<ProfileContent> loaded;
    try {
        CXmlDocument doc;
        std::u16string text = doc.DecodeBytes(bytes);
        // Profiles never hold a null character: nulls are a block of the disk gone to zeros.
        const bool hadNulls = doc.HasFinding(u"nulls_removed");
        doc.SetText(std::move(text));

        const std::u16string root = ProfileRootName();
        doc.ResetPosition();
        if (!doc.FindElement(root)) {
            for (const std::string_view name : kModelNames) {
                const std::u16string other(name.begin(), name.end());
                doc.ResetPosition();
                if (other != root && doc.FindElement(other)) return ProfileLoadError::OtherModel;
            }
            return ProfileLoadError::NotAProfile;
        }
        // A tag missing or cut short moves whole sections out of place, and what is left would
        // load as a profile of defaults without a word.
        if (hadNulls || !doc.StructureIntact()) return ProfileLoadError::Damaged;
        doc.EnterElement();
        loaded = std::make_unique<ProfileContent>();
        FillDefaults(*loaded, deviceType);
        int unnamedBudget = CRecordList::kMaxUnnamedPositions;
        for (std::size_t i = 0; i < kSections.size(); ++i) {
            if (!doc.FindElement(kSections[i].name)) continue;
            doc.EnterElement();
            loaded->sections[i].Load(doc, unnamedBudget);
            doc.LeaveElement();
        }
        ReadColours(doc, *loaded);
        ReadAssignments(doc, *loaded, unnamedBudget);
    } catch (const std::bad_alloc&) {
        return ProfileLoadError::Unreadable;
    }

    for (std::size_t i = 0; i < kSections.size(); ++i) {
        this->*kSections[i].list = std::move(loaded->sections[i]);
    }
    light = loaded->light;
    mode = loaded->mode;
    code = loaded->code;
    for (int e = 0; e < kEntryCount; ++e) content[e] = std::move(loaded->content[e]);
    ResetCounters();
    return ProfileLoadError::None;
}

}  // namespace jq5m
