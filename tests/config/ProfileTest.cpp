#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ConfigTestSupport.h"
#include "config/XmlDocument.h"

namespace {

namespace fs = std::filesystem;
using config_test::DeepEqual;
using config_test::ListOf;
using jq5m::EntryOf;
using jq5m::ProfileLoadError;

class Profile : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("jq5m-profile-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path File(const std::string& name) const { return folder / name; }

    static std::string ReadAll(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static void WriteAll(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    fs::path folder;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back(text.substr(pos) + "<no line end>");
            break;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

// A configuration that uses every part of a profile.
std::unique_ptr<jq5m::CKeyboardConfig> RichConfig() {
    auto config = config_test::FreshConfig();
    auto combo = ListOf({u"Left CTRL", u"C"}, 6);
    config->predefinedCombos.Append(u"copy & <paste> \"quoted\" 'it'");
    config->predefinedCombos.SetChild(0, combo);
    auto macro = ListOf({u"A Down", u"<30 ms>", u"A UP"});
    macro.PlayMode = 1;
    macro.Cycles = 4;
    macro.children[1] = ListOf({u"nested"}, 3);
    for (int i = 0; i < 12; ++i) config->predefinedMacros.Append(u"macro " + std::u16string(1, u'a' + i));
    config->predefinedMacros.SetChild(0, macro);
    config->predefinedEmulations.Append(u"默认");
    for (int key = 1; key <= 84; ++key) {
        for (int c = 0; c < 3; ++c) config->light[3 * key + c] = (key * 7 + c * 90) % 256;
    }
    config->mode[EntryOf(3, 1)] = 3;
    config->content[EntryOf(3, 1)] = macro;
    config->mode[EntryOf(84, 2)] = 2;
    config->content[EntryOf(84, 2)] = combo;
    config->mode[EntryOf(40, 0)] = 5;
    config->code[EntryOf(40, 0)] = 110;
    return config;
}

void ExpectSameConfiguration(const jq5m::CKeyboardConfig& a, const jq5m::CKeyboardConfig& b) {
    EXPECT_TRUE(DeepEqual(a.predefinedCombos, b.predefinedCombos));
    EXPECT_TRUE(DeepEqual(a.predefinedMacros, b.predefinedMacros));
    EXPECT_TRUE(DeepEqual(a.predefinedEmulations, b.predefinedEmulations));
    for (int key = 1; key <= 84; ++key) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(a.light[3 * key + c], b.light[3 * key + c]) << key;
        for (int layer = 0; layer < 3; ++layer) {
            const int e = EntryOf(key, layer);
            EXPECT_EQ(a.mode[e], b.mode[e]) << key << "/" << layer;
            EXPECT_EQ(a.code[e], b.code[e]) << key << "/" << layer;
            EXPECT_TRUE(DeepEqual(a.content[e], b.content[e])) << key << "/" << layer;
        }
    }
}

TEST_F(Profile, DefaultProfileMatchesTheFormatLineForLine) {
    const auto config = config_test::FreshConfig(1);
    ASSERT_TRUE(config->SaveProfile(File("default.pro")));
    const auto written = Lines(ReadAll(File("default.pro")));
    const auto expected = Lines(ReadAll(fs::path(FIXTURE_DIR) / "default-model1.pro"));
    ASSERT_EQ(written.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(written[i], expected[i]) << "line " << i + 1;
}

TEST_F(Profile, RootIsNamedAfterTheModel) {
    for (const auto& [type, root] : {std::pair{2, "<JQ5M(S)Ble>"}, std::pair{3, "<JQ5M(S)>"}, std::pair{0, "<JQ5M(NOVA)Ble>"}}) {
        ASSERT_TRUE(config_test::FreshConfig(type)->SaveProfile(File("m.pro")));
        EXPECT_EQ(Lines(ReadAll(File("m.pro")))[1], root);
    }
}

TEST_F(Profile, SaveAndLoadReproduceTheConfiguration) {
    const auto saved = RichConfig();
    ASSERT_TRUE(saved->SaveProfile(File("rich.pro")));

    auto loaded = config_test::FreshConfig();
    loaded->pressCount[5] = 40;
    loaded->mostPressedKey = 5;
    loaded->modified = 1;
    ASSERT_EQ(loaded->LoadProfile(File("rich.pro")), ProfileLoadError::None);
    ExpectSameConfiguration(*saved, *loaded);
    EXPECT_LT(loaded->pressCount[5], 0) << "counters go back to unread";
    EXPECT_EQ(loaded->mostPressedKey, -1);
    EXPECT_EQ(loaded->modified, 1);

    // What was loaded saves to the same bytes.
    ASSERT_TRUE(loaded->SaveProfile(File("again.pro")));
    EXPECT_EQ(ReadAll(File("again.pro")), ReadAll(File("rich.pro")));
}

TEST_F(Profile, ElementsArePlacedByTheirIdsAndBadOnesSkipped) {
    const std::string list = "<List SizeOfView=\"6\" ViewStartAt=\"0\" CursorPos=\"0\" Cycles=\"1\" IsAutoInterval=\"0\" Delay=\"30\" PlayMode=\"0\"/>\r\n";
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<JQ5M(NOVA)Ble>\r\n"
        "<BackgroundLightSettings>\r\n"
        "<AREA ID=\"2\" Red=\"9\" Green=\"8\" Blue=\"7\"/>\r\n"
        "<AREA ID=\"0\" Red=\"1\" Green=\"1\" Blue=\"1\"/>\r\n"
        "<AREA ID=\"85\" Red=\"5\" Green=\"5\" Blue=\"5\"/>\r\n"
        "<AREA ID=\"-40\" Red=\"5\" Green=\"5\" Blue=\"5\"/>\r\n"
        "</BackgroundLightSettings>\r\n"
        "<CurrentSettings>\r\n"
        "<KEY ID=\"9\" Level=\"2\" Mode=\"5\" HWCode=\"110\">\r\n<ComboKey>\r\n" + list + "</ComboKey>\r\n</KEY>\r\n"
        "<KEY ID=\"4\" Level=\"0\" Mode=\"1\" HWCode=\"9\">\r\n<ComboKey>\r\n" + list + "</ComboKey>\r\n</KEY>\r\n"
        "<KEY ID=\"4\" Level=\"3\" Mode=\"7\" HWCode=\"150\"/>\r\n"
        "<KEY ID=\"100000\" Level=\"0\" Mode=\"7\" HWCode=\"150\"/>\r\n"
        "</CurrentSettings>\r\n</JQ5M(NOVA)Ble>\r\n";
    WriteAll(File("hand.pro"), text);

    auto config = RichConfig();
    ASSERT_EQ(config->LoadProfile(File("hand.pro")), ProfileLoadError::None);
    const auto defaults = config_test::FreshConfig();
    EXPECT_EQ(config->light[6], 9);
    EXPECT_EQ(config->light[8], 7);
    EXPECT_EQ(config->light[3 * 84], 0) << "colours the file does not give are black";
    EXPECT_EQ(config->mode[EntryOf(9, 2)], 5);
    EXPECT_EQ(config->code[EntryOf(9, 2)], 110);
    EXPECT_EQ(config->code[EntryOf(4, 0)], 9);
    EXPECT_EQ(config->content[EntryOf(4, 0)].SizeOfView, 6);
    // Entries the file leaves out get the model's defaults, not what was in memory.
    EXPECT_EQ(config->mode[EntryOf(3, 1)], defaults->mode[EntryOf(3, 1)]);
    EXPECT_EQ(config->code[EntryOf(40, 0)], defaults->code[EntryOf(40, 0)]);
    EXPECT_EQ(config->content[EntryOf(3, 1)].Count(), 0);
    EXPECT_EQ(config->code[EntryOf(5, 0)], defaults->code[EntryOf(5, 0)]);
    EXPECT_EQ(config->predefinedMacros.Count(), 0);
    EXPECT_EQ(config->predefinedMacros.SizeOfView, 9);
}

TEST_F(Profile, UnusableFilesLeaveTheModelAsItWas) {
    const auto rich = RichConfig();
    ASSERT_TRUE(rich->SaveProfile(File("good.pro")));
    const std::string good = ReadAll(File("good.pro"));
    auto otherModel = config_test::FreshConfig(3);
    ASSERT_TRUE(otherModel->SaveProfile(File("model3.pro")));

    struct Case {
        const char* name;
        std::string bytes;  // empty name of a file not written: missing
        ProfileLoadError expected;
    };
    const std::vector<Case> cases = {
        {"empty", "", ProfileLoadError::NotAProfile},
        {"not xml", "this is a shopping list\r\nmilk, eggs\r\n", ProfileLoadError::NotAProfile},
        {"foreign xml", "<?xml version=\"1.0\"?>\r\n<Settings><KEY ID=\"1\"/></Settings>\r\n",
         ProfileLoadError::NotAProfile},
        {"binary", std::string("\x00\xff\xfe\x01<JQ5M(NOVA)", 15), ProfileLoadError::NotAProfile},
        {"another model", ReadAll(File("model3.pro")), ProfileLoadError::OtherModel},
        {"truncated", good.substr(0, good.size() / 2), ProfileLoadError::Damaged},
        {"cut at the last tag", good.substr(0, good.size() - 8), ProfileLoadError::Damaged},
    };
    for (const Case& c : cases) {
        WriteAll(File("case.pro"), c.bytes);
        auto config = RichConfig();
        config->pressCount[1] = 33;
        EXPECT_EQ(config->LoadProfile(File("case.pro")), c.expected) << c.name;
        ExpectSameConfiguration(*rich, *config);
        EXPECT_EQ(config->pressCount[1], 33) << c.name;
    }

    auto config = RichConfig();
    EXPECT_EQ(config->LoadProfile(File("missing.pro")), ProfileLoadError::Unreadable);
    EXPECT_EQ(config->LoadProfile(folder), ProfileLoadError::Unreadable) << "a folder";
    // Larger than any profile can be.
    EXPECT_EQ(config->LoadProfile(File("good.pro"), good.size() - 1), ProfileLoadError::Unreadable);
    ExpectSameConfiguration(*rich, *config);
}

TEST_F(Profile, FilesThatWouldExhaustMemoryAreRefused) {
    // Far more elements than any profile has: the parse stops at its limit, the load refuses.
    std::string many = "<JQ5M(NOVA)Ble>\r\n";
    for (std::size_t i = 0; i <= jq5m::CXmlDocument::kMaxElements; ++i) many += "<a/>";
    many += "\r\n</JQ5M(NOVA)Ble>\r\n";
    WriteAll(File("many.pro"), many);
    auto config = RichConfig();
    EXPECT_EQ(config->LoadProfile(File("many.pro")), ProfileLoadError::Damaged);
    ExpectSameConfiguration(*RichConfig(), *config);

    // Lists with items far out at their end: the gaps below them come out of one budget for the
    // whole file, not one per list.
    std::string gaps = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<JQ5M(NOVA)Ble>\r\n<CurrentSettings>\r\n";
    for (int key = 1; key <= 84; ++key) {
        gaps += "<KEY ID=\"" + std::to_string(key) +
                "\" Level=\"0\" Mode=\"2\" HWCode=\"0\">\r\n<ComboKey>\r\n<List>\r\n<x ID=\"4000\" t1=\"A\"/>\r\n</List>\r\n</ComboKey>\r\n</KEY>\r\n";
    }
    gaps += "</CurrentSettings>\r\n</JQ5M(NOVA)Ble>\r\n";
    WriteAll(File("gaps.pro"), gaps);
    ASSERT_EQ(config->LoadProfile(File("gaps.pro")), ProfileLoadError::None);
    std::size_t items = 0;
    for (const auto& list : config->content) items += list.items.size();
    EXPECT_LE(items, static_cast<std::size_t>(jq5m::CRecordList::kMaxUnnamedPositions) + 84);
    EXPECT_EQ(config->content[EntryOf(1, 0)].items.size(), 4001u) << "the first list is whole";
}

TEST_F(Profile, FailedSaveKeepsTheExistingFile) {
    const auto config = RichConfig();
    WriteAll(File("keep.pro"), "the user's earlier profile");
    // The temporary file beside the target cannot be created where a folder stands in its way.
    fs::create_directories(File("keep.pro.saving"));
    EXPECT_FALSE(config->SaveProfile(File("keep.pro")));
    EXPECT_EQ(ReadAll(File("keep.pro")), "the user's earlier profile");

    EXPECT_FALSE(config->SaveProfile(folder / "no such folder" / "x.pro"));
    ASSERT_TRUE(config->SaveProfile(File("new.pro")));
    EXPECT_FALSE(fs::exists(File("new.pro.saving")));
}

}  // namespace
