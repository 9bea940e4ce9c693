/*
 * Tests of profile saving and loading for CKeyboardConfig. The streamed save must match, byte for
 * byte, a reference built through CXmlDocument, and a save followed by a load must reproduce the
 * configuration. Damaged, foreign or oversized files must be refused with memory left as it was.
 * Saves must replace the file whole, keep its permission bits, write through links, and survive
 * concurrent writers and killed processes. The fixture gives each test a temporary folder named
 * after the test. RichConfig fills every part of a profile, and ExpectSameConfiguration compares
 * everything a profile holds, so most tests save or load one configuration and compare it against
 * another.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ConfigTestSupport.h"
#include "config/XmlDocument.h"
#include "tarn/SafeFile.h"

namespace {

namespace fs = std::filesystem;
using config_test::DeepEqual;
using config_test::ListOf;
using jq5m::EntryOf;
using jq5m::ProfileLoadError;

class Profile : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's own name makes the folder unique to each test.
        folder = fs::temp_directory_path() /
                 ("jq5m-profile-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clearing first means leftovers from an earlier, aborted run cannot affect this test.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path File(const std::string& name) const { return folder / name; }
    // Every entry's name, size and time of change.
    std::string FolderState() const {
        std::string state;
        for (const auto& entry : fs::directory_iterator(folder)) {
            // lstat reports a link itself rather than the file it names. An entry that vanishes
            // between the listing and the lstat is skipped.
            struct stat st {};
            if (lstat(entry.path().c_str(), &st) != 0) continue;
            // The nanosecond time of change makes any write since the last snapshot change this
            // string. That is how a forked saver's first touch of the folder is detected.
            state += entry.path().filename().string() + " " + std::to_string(st.st_size) + " " +
                     std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) +
                     "\n";
        }
        return state;
    }
    // Names only, used to show that no temporary file is left beside the profile.
    std::set<std::string> FolderEntries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    static std::string ReadAll(const fs::path& path) {
        // Binary mode keeps the "\r\n" line ends exactly as they were written.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static void WriteAll(const fs::path& path, const std::string& bytes) {
        // The temporary stream truncates the file, writes the bytes and closes at the end of the
        // statement.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    fs::path folder;
};

// The text with the first occurrence of `what` replaced; fails the test when there is none.
std::string Replaced(std::string text, const std::string& what, const std::string& with) {
    const std::size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

std::string Without(const std::string& text, const std::string& what) {
    // Removes only the first occurrence, and fails the test when there is none.
    return Replaced(text, what, "");
}

std::string ReplacedEverywhere(std::string text, const std::string& what, const std::string& with) {
    // The search resumes after the inserted text, so a replacement that contains `what` is not
    // scanned again. For example, "/>" becomes " />", and the next search starts 3 characters
    // later, past the new "/>", so the loop ends.
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
    return text;
}

// Splits on "\r\n" only, so a bare LF stays inside a line. A final piece without a line end gets
// "<no line end>" appended, so it shows up as a line that differs.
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
    // The name holds every character that XML has to escape.
    config->predefinedCombos.Append(u"copy & <paste> \"quoted\" 'it'");
    config->predefinedCombos.SetChild(0, combo);
    auto macro = ListOf({u"A Down", u"<30 ms>", u"A UP"});
    macro.PlayMode = 1;
    macro.Cycles = 4;
    // The nested list hangs under the macro's second item.
    macro.children[1] = ListOf({u"nested"}, 3);
    // Twelve macros, more than the default view size of 9.
    for (int i = 0; i < 12; ++i) config->predefinedMacros.Append(u"macro " + std::u16string(1, u'a' + i));
    config->predefinedMacros.SetChild(0, macro);
    config->predefinedEmulations.Append(u"默认");
    for (int key = 1; key <= 84; ++key) {
        // Key k gets 7k, 7k+90 and 7k+180, each mod 256. Key 1 gets 7, 97 and 187, and key 84 gets
        // 76, 166 and 0. Slots 0 to 2 are never set, because keys start at 1.
        for (int c = 0; c < 3; ++c) config->light[3 * key + c] = (key * 7 + c * 90) % 256;
    }
    // A macro entry, a combo entry and a mode 5 entry with a code of its own, so that three kinds
    // of key entry are saved.
    config->mode[EntryOf(3, 1)] = 3;
    config->content[EntryOf(3, 1)] = macro;
    config->mode[EntryOf(84, 2)] = 2;
    config->content[EntryOf(84, 2)] = combo;
    config->mode[EntryOf(40, 0)] = 5;
    config->code[EntryOf(40, 0)] = 110;
    return config;
}

// Counters, mostPressedKey, the modified flag and the language are not compared, because a profile
// does not carry them.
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
    // The fixture is the expected text of model 1's default profile.
    ASSERT_TRUE(config->SaveProfile(File("default.pro")));
    const auto written = Lines(ReadAll(File("default.pro")));
    const auto expected = Lines(ReadAll(fs::path(FIXTURE_DIR) / "default-model1.pro"));
    ASSERT_EQ(written.size(), expected.size());
    // The assert stops at the first line that differs and reports it counted from 1.
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(written[i], expected[i]) << "line " << i + 1;
}

// The profile as the XML document builds it, element after element in the order of the format
// and with the document's own encoding: what the streamed save writes must be this, byte for byte.
std::string DocumentBuiltProfile(const jq5m::CKeyboardConfig& c) {
    using jq5m::FormatInt;
    // Each EnterElement is matched by a LeaveElement, so the nesting of the reference follows
    // those pairs.
    jq5m::CXmlDocument doc;
    doc.SetText(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    doc.AddElement(c.ProfileRootName());
    doc.EnterElement();
    // The three predefined lists come in this fixed order, each inside its own element.
    for (const auto& [name, list] : {std::pair{u"PredefinedCombo", &c.predefinedCombos},
                                     std::pair{u"PredefinedMacro", &c.predefinedMacros},
                                     std::pair{u"PredefinedEmu", &c.predefinedEmulations}}) {
        doc.AddElement(name);
        doc.EnterElement();
        list->Save(doc);
        doc.LeaveElement();
    }
    doc.AddElement(u"BackgroundLightSettings");
    doc.EnterElement();
    // Colours sit at 3 × key, 3 × key + 1 and 3 × key + 2, so key 1 uses slots 3 to 5.
    for (int key = 1; key <= jq5m::kKeyCount; ++key) {
        doc.AddElement(u"AREA");
        doc.SetAttribute(u"ID", FormatInt(key));
        doc.SetAttribute(u"Red", FormatInt(c.light[3 * key]));
        doc.SetAttribute(u"Green", FormatInt(c.light[3 * key + 1]));
        doc.SetAttribute(u"Blue", FormatInt(c.light[3 * key + 2]));
    }
    doc.LeaveElement();
    doc.AddElement(u"CurrentSettings");
    doc.EnterElement();
    for (int key = 1; key <= jq5m::kKeyCount; ++key) {
        // Every key and layer gets a KEY element, even one left at its defaults, and each KEY
        // holds a ComboKey with that entry's content list.
        for (int level = 0; level < jq5m::kLayerCount; ++level) {
            const int e = EntryOf(key, level);
            doc.AddElement(u"KEY");
            doc.SetAttribute(u"ID", FormatInt(key));
            doc.SetAttribute(u"Level", FormatInt(level));
            doc.SetAttribute(u"Mode", FormatInt(c.mode[e]));
            doc.SetAttribute(u"HWCode", FormatInt(c.code[e]));
            doc.EnterElement();
            doc.AddElement(u"ComboKey");
            doc.EnterElement();
            c.content[e].Save(doc);
            doc.LeaveElement();
            doc.LeaveElement();
        }
    }
    doc.LeaveElement();
    doc.LeaveElement();
    // The whole text goes through the document's own encoding, which is what the streamed save
    // must reproduce.
    return doc.EncodeBytes(doc.GetText());
}

TEST_F(Profile, SavedBytesAreWhatTheXmlDocumentBuilds) {
    auto config = RichConfig();
    // Item texts at the edges of escaping and encoding: every escape, characters beyond the
    // basic plane, surrogates without their partner, nulls (which the encoding leaves out, so
    // that a pair split by one becomes whole), and a text longer than any tag of ours.
    const std::u16string odd[] = {
        u"&<>\"' &amp; &#65;",
        u"\u4E2D\u6587 \U0001F600",
        std::u16string(1, char16_t{0xD800}) + u"x" + std::u16string(1, char16_t{0xDC00}),
        u"a" + std::u16string(1, char16_t{0xD83D}),
        u"n\0u" + std::u16string(1, char16_t{0xD83D}) + std::u16string(1, u'\0') +
            std::u16string(1, char16_t{0xDE00}),
        u"",
        std::u16string(300, u'w') + u"<" + std::u16string(300, u'\u00E9'),
    };
    jq5m::CRecordList macro;
    for (const std::u16string& text : odd) macro.Append(text);
    // A child list whose name needs escaping, hung under the second of the odd items.
    macro.children[1] = ListOf({u"nested \"child\""});
    config->predefinedEmulations.SetChild(0, macro);
    config->content[EntryOf(7, 2)] = macro;
    // 255 is the top of a colour component.
    config->light[3 * 9] = 255;
    // A negative hardware code checks how signs are formatted.
    config->code[EntryOf(9, 1)] = -12;

    // A model 3 configuration with nothing set covers a different root and a profile of defaults
    // only.
    const auto plain = config_test::FreshConfig(3);
    for (const auto* c : {config.get(), plain.get()}) {
        std::string bytes;
        // ToProfileBytes builds the profile in memory and writes no file.
        ASSERT_TRUE(c->ToProfileBytes(bytes));
        EXPECT_EQ(bytes, DocumentBuiltProfile(*c));
    }
}

TEST_F(Profile, RootIsNamedAfterTheModel) {
    for (const auto& [type, root] : {std::pair{2, "<JQ5M(S)Ble>"}, std::pair{3, "<JQ5M(S)>"}, std::pair{0, "<JQ5M(NOVA)Ble>"}}) {
        ASSERT_TRUE(config_test::FreshConfig(type)->SaveProfile(File("m.pro")));
        // Index 1 is the line after the XML declaration, which is the root's start tag.
        EXPECT_EQ(Lines(ReadAll(File("m.pro")))[1], root);
    }
}

TEST_F(Profile, SaveAndLoadReproduceTheConfiguration) {
    const auto saved = RichConfig();
    ASSERT_TRUE(saved->SaveProfile(File("rich.pro")));

    auto loaded = config_test::FreshConfig();
    // Counters and the modified flag are set beforehand to show what a load resets and what it
    // keeps.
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
    // Equal bytes on the second save show that the round trip neither lost nor reordered anything.
    EXPECT_EQ(ReadAll(File("again.pro")), ReadAll(File("rich.pro")));
}

TEST_F(Profile, ElementsArePlacedByTheirIdsAndBadOnesSkipped) {
    // An empty list element with every attribute a saved list carries.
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

    // Starting from a rich configuration shows that the load replaces what is in memory rather
    // than merging into it.
    auto config = RichConfig();
    ASSERT_EQ(config->LoadProfile(File("hand.pro")), ProfileLoadError::None);
    const auto defaults = config_test::FreshConfig();
    // Area 2's red and blue sit at slots 3 × 2 = 6 and 3 × 2 + 2 = 8.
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
    // The file has no PredefinedMacro element, so the list comes back empty with its default view
    // size of 9.
    EXPECT_EQ(config->predefinedMacros.Count(), 0);
    EXPECT_EQ(config->predefinedMacros.SizeOfView, 9);
}

TEST_F(Profile, UnusableFilesLeaveTheModelAsItWas) {
    const auto rich = RichConfig();
    ASSERT_TRUE(rich->SaveProfile(File("good.pro")));
    const std::string good = ReadAll(File("good.pro"));
    // A model 3 profile, used to check that another model's file is refused.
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
        // Damage that leaves the root and its end tag in place: the parse notes it, and loading
        // what is left would silently swap most entries for defaults.
        {"one end tag missing", Without(good, "</KEY>\r\n"), ProfileLoadError::Damaged},
        {"end tags swapped", Replaced(good, "</ComboKey>\r\n</KEY>", "</KEY>\r\n</ComboKey>"),
         ProfileLoadError::Damaged},
        {"a lone end tag",
         Replaced(good, "<BackgroundLightSettings>\r\n",
                  "<BackgroundLightSettings>\r\n</List>\r\n"),
         ProfileLoadError::Damaged},
        {"a start tag never ended",
         Replaced(good, "<CurrentSettings>\r\n", "<CurrentSettings>\r\n<KEY>\r\n"),
         ProfileLoadError::Damaged},
        {"a tag without its end", Replaced(good, "<AREA ID=\"5\" Red=", "<AREA ID=\"5\" <Red="),
         ProfileLoadError::Damaged},
        {"a comment never ended", Replaced(good, "<PredefinedEmu>", "<!-- <PredefinedEmu>"),
         ProfileLoadError::Damaged},
        {"a second root", good + "<JQ5M(NOVA)Ble/>\r\n", ProfileLoadError::Damaged},
        {"a block of zeros over the sections",
         good.substr(0, good.size() / 5) + std::string(4096, '\0') +
             good.substr(good.size() / 5 + 4096),
         ProfileLoadError::Damaged},
        {"zeros between two lines",
         Replaced(good, "</PredefinedCombo>\r\n",
                  "</PredefinedCombo>\r\n" + std::string(512, '\0')),
         ProfileLoadError::Damaged},
    };
    for (const Case& c : cases) {
        WriteAll(File("case.pro"), c.bytes);
        // Each case starts from a fresh rich configuration with a counter set, to check that a
        // refused load changes neither the configuration nor the counters.
        auto config = RichConfig();
        config->pressCount[1] = 33;
        EXPECT_EQ(config->LoadProfile(File("case.pro")), c.expected) << c.name;
        ExpectSameConfiguration(*rich, *config);
        EXPECT_EQ(config->pressCount[1], 33) << c.name;
    }

    auto config = RichConfig();
    EXPECT_EQ(config->LoadProfile(File("missing.pro")), ProfileLoadError::Unreadable);
    // Neither a missing file nor a folder can be read.
    EXPECT_EQ(config->LoadProfile(folder), ProfileLoadError::Unreadable) << "a folder";
    // Larger than any profile can be.
    EXPECT_EQ(config->LoadProfile(File("good.pro"), good.size() - 1), ProfileLoadError::Unreadable);
    ExpectSameConfiguration(*rich, *config);
}

TEST_F(Profile, WellFormedVariantsOfAProfileLoad) {
    const auto rich = RichConfig();
    std::string good;
    ASSERT_TRUE(rich->ToProfileBytes(good));
    const std::string root = "JQ5M(NOVA)Ble";

    struct Case {
        const char* name;
        std::string bytes;
    };
    // Every variant is well-formed XML with the same content, so each must load exactly as the
    // saved profile.
    const std::vector<Case> cases = {
        {"a comment after the root", good + "<!-- saved by hand -->\r\n"},
        {"a space in the root's end tag", Replaced(good, "</" + root + ">", "</" + root + " >")},
        {"spaces and a line end in the tags",
         ReplacedEverywhere(ReplacedEverywhere(good, "</KEY>", "</KEY\r\n>"), "/>", " />")},
        {"line ends of LF alone", ReplacedEverywhere(good, "\r\n", "\n")},
        {"comments, instructions and blank lines between elements",
         ReplacedEverywhere(good, "<AREA ", "<!-- area -->\r\n\r\n<?edited by hand?>\r\n<AREA ")},
        {"a document type and a mark",
         "\xEF\xBB\xBF" + Replaced(good, "<" + root + ">",
                                   "<!DOCTYPE " + root + ">\r\n<!-- a -->\r\n<" + root + ">")},
    };
    for (const Case& c : cases) {
        auto config = config_test::FreshConfig();
        // LoadProfileBytes parses from memory, without a file.
        EXPECT_EQ(config->LoadProfileBytes(c.bytes), ProfileLoadError::None) << c.name;
        ExpectSameConfiguration(*rich, *config);
    }

    // An empty root is a profile that gives nothing: every entry gets its default.
    auto config = RichConfig();
    WriteAll(File("empty-root.pro"),
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<" + root + "/>\r\n");
    EXPECT_EQ(config->LoadProfile(File("empty-root.pro")), ProfileLoadError::None);
    ExpectSameConfiguration(*config_test::FreshConfig(), *config);
}

TEST_F(Profile, FilesThatWouldExhaustMemoryAreRefused) {
    // Far more elements than any profile has: the parse stops at its limit, the load refuses.
    std::string many = "<JQ5M(NOVA)Ble>\r\n";
    // The inclusive bound writes kMaxElements + 1 empty elements, plus the root, which is past the
    // limit.
    for (std::size_t i = 0; i <= jq5m::CXmlDocument::kMaxElements; ++i) many += "<a/>";
    many += "\r\n</JQ5M(NOVA)Ble>\r\n";
    WriteAll(File("many.pro"), many);
    auto config = RichConfig();
    EXPECT_EQ(config->LoadProfile(File("many.pro")), ProfileLoadError::Damaged);
    // A new RichConfig is the reference, because a refused load must leave config as RichConfig
    // made it.
    ExpectSameConfiguration(*RichConfig(), *config);

    // Lists with items far out at their end: the gaps below them come out of one budget for the
    // whole file, not one per list.
    std::string gaps = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<JQ5M(NOVA)Ble>\r\n<CurrentSettings>\r\n";
    for (int key = 1; key <= 84; ++key) {
        // Each list has a single item at ID 4000, so placing it by its ID would need 4000 unnamed
        // positions below it.
        gaps += "<KEY ID=\"" + std::to_string(key) +
                "\" Level=\"0\" Mode=\"2\" HWCode=\"0\">\r\n<ComboKey>\r\n<List>\r\n<x ID=\"4000\" t1=\"A\"/>\r\n</List>\r\n</ComboKey>\r\n</KEY>\r\n";
    }
    gaps += "</CurrentSettings>\r\n</JQ5M(NOVA)Ble>\r\n";
    WriteAll(File("gaps.pro"), gaps);
    ASSERT_EQ(config->LoadProfile(File("gaps.pro")), ProfileLoadError::None);
    std::size_t items = 0;
    for (const auto& list : config->content) items += list.items.size();
    // Without one shared budget, the 84 lists would hold 84 × 4001 = 336084 items. The bound
    // allows the budget plus one named item per list.
    EXPECT_LE(items, static_cast<std::size_t>(jq5m::CRecordList::kMaxUnnamedPositions) + 84);
    // Key 1 comes first, so its gap is filled from the budget and the list has IDs 0 to 4000.
    EXPECT_EQ(config->content[EntryOf(1, 0)].items.size(), 4001u) << "the first list is whole";
}

TEST_F(Profile, FailedSaveKeepsTheExistingFile) {
    const auto config = RichConfig();
    std::string bytes;
    ASSERT_TRUE(config->ToProfileBytes(bytes));
    const std::string earlier = "the user's earlier profile";
    // A folder under a profile's name makes a save to that path fail.
    fs::create_directories(File("a folder.pro"));

    struct Case {
        const char* name;
        std::function<bool()> save;
    };
    const std::vector<Case> cases = {
        {"larger than loading takes",
         [&] { return config->SaveProfile(File("keep.pro"), bytes.size() - 1); }},
        {"the file system refuses the bytes",
         [&] {
             // The file size limit makes a write fail part way, as a full disk would.
             rlimit saved{};
             getrlimit(RLIMIT_FSIZE, &saved);
             rlimit small = saved;
             // Half the profile's size, so the write fails part way through.
             small.rlim_cur = bytes.size() / 2;
             // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing
             // the test process. The old handler and limit are restored afterwards.
             const auto previous = std::signal(SIGXFSZ, SIG_IGN);
             setrlimit(RLIMIT_FSIZE, &small);
             const bool savedOk = config->SaveProfile(File("keep.pro"));
             setrlimit(RLIMIT_FSIZE, &saved);
             std::signal(SIGXFSZ, previous);
             return savedOk;
         }},
        {"a folder in the file's place", [&] { return config->SaveProfile(File("a folder.pro")); }},
        {"no such folder",
         [&] { return config->SaveProfile(folder / "no such folder" / "x.pro"); }},
    };
    for (const Case& c : cases) {
        // The earlier profile is rewritten before each case, so every case starts from the same
        // file.
        WriteAll(File("keep.pro"), earlier);
        EXPECT_FALSE(c.save()) << c.name;
        EXPECT_EQ(ReadAll(File("keep.pro")), earlier) << c.name;
        // Only the two expected entries may remain, so no temporary file survives a failed save.
        EXPECT_EQ(FolderEntries(), (std::set<std::string>{"a folder.pro", "keep.pro"}))
            << c.name << ": nothing left behind";
    }
    EXPECT_TRUE(fs::is_directory(File("a folder.pro")));
    // After all the failures, a normal save still works and writes the built bytes.
    EXPECT_TRUE(config->SaveProfile(File("keep.pro")));
    EXPECT_EQ(ReadAll(File("keep.pro")), bytes);
}

// The profile a link names is the one the user means: it gets the new contents, the link stays.
TEST_F(Profile, SavingThroughLinksUpdatesTheFileTheyName) {
    const auto config = RichConfig();
    std::string bytes;
    ASSERT_TRUE(config->ToProfileBytes(bytes));
    fs::create_directories(File("real"));

    struct Case {
        const char* name;
        std::vector<std::pair<std::string, fs::path>> links;  // link name -> what it holds
        fs::path file;                                        // where the profile ends up
    };
    const std::vector<Case> cases = {
        {"relative link", {{"link.pro", "real/one.pro"}}, File("real/one.pro")},
        {"absolute link", {{"link.pro", File("real/two.pro")}}, File("real/two.pro")},
        {"link to a link in another folder",
         {{"link.pro", "real/hop.pro"}, {"real/hop.pro", "three.pro"}},
         File("real/three.pro")},
        {"link to a file not there yet", {{"link.pro", "real/four.pro"}}, File("real/four.pro")},
    };
    for (const Case& c : cases) {
        // Links from the previous case are removed. Removing a path that is not there does
        // nothing.
        fs::remove(File("link.pro"));
        fs::remove(File("real/hop.pro"));
        // Only four.pro does not exist before its save.
        const bool existed = c.file.filename() != "four.pro";
        if (existed) WriteAll(c.file, "older contents");
        // A link holds its text unchanged, and a relative text resolves from the link's own
        // folder. So real/hop.pro holding "three.pro" names real/three.pro.
        for (const auto& [link, holds] : c.links) fs::create_symlink(holds, File(link));

        ASSERT_TRUE(config->SaveProfile(File("link.pro"))) << c.name;
        for (const auto& [link, holds] : c.links) {
            EXPECT_TRUE(fs::is_symlink(File(link))) << c.name;
            // The link's text is unchanged, so the save wrote through the link instead of
            // replacing it.
            EXPECT_EQ(fs::read_symlink(File(link)), holds) << c.name;
        }
        EXPECT_EQ(ReadAll(c.file), bytes) << c.name;
    }
    fs::remove(File("link.pro"));
    // A link that names itself cannot be resolved. The save must fail and leave the link in place.
    fs::create_symlink("loop.pro", File("loop.pro"));
    EXPECT_FALSE(config->SaveProfile(File("loop.pro"))) << "a link to itself";
    EXPECT_TRUE(fs::is_symlink(File("loop.pro")));
}

TEST_F(Profile, SavingKeepsThePermissionBits) {
    const auto config = RichConfig();
    for (const fs::perms bits :
         {fs::perms(0600), fs::perms(0640), fs::perms(0604), fs::perms(0751)}) {
        WriteAll(File("kept.pro"), "older contents");
        fs::permissions(File("kept.pro"), bits);
        ASSERT_TRUE(config->SaveProfile(File("kept.pro")));
        EXPECT_EQ(static_cast<int>(fs::status(File("kept.pro")).permissions()),
                  static_cast<int>(bits));
    }
    // Through a link, the bits of the file it names.
    fs::create_symlink("kept.pro", File("link.pro"));
    fs::permissions(File("kept.pro"), fs::perms(0620));
    ASSERT_TRUE(config->SaveProfile(File("link.pro")));
    EXPECT_EQ(static_cast<int>(fs::status(File("kept.pro")).permissions()), 0620);

    // A new file: what any program's new file gets under the umask.
    const mode_t previous = umask(027);
    const bool saved = config->SaveProfile(File("new.pro"));
    umask(previous);
    ASSERT_TRUE(saved);
    EXPECT_EQ(static_cast<int>(fs::status(File("new.pro")).permissions()), 0640);
}

// Whatever stands where a fixed temporary name would be is neither followed nor touched.
TEST_F(Profile, SavingLeavesWhatIsBesideTheFileAlone) {
    const auto config = RichConfig();
    WriteAll(File("victim"), "someone else's file");
    // Links and a folder sit at the names a save might use as its temporary file.
    fs::create_symlink("victim", File("x.pro.saving"));
    fs::create_symlink("victim", File(".x.pro.saving"));
    fs::create_directories(File("y.pro.saving"));
    const auto before = FolderEntries();

    ASSERT_TRUE(config->SaveProfile(File("x.pro")));
    ASSERT_TRUE(config->SaveProfile(File("y.pro")));
    EXPECT_EQ(ReadAll(File("victim")), "someone else's file");
    EXPECT_EQ(fs::read_symlink(File("x.pro.saving")), "victim");
    EXPECT_TRUE(fs::is_directory(File("y.pro.saving")));
    auto expected = before;
    expected.insert({"x.pro", "y.pro"});
    // The save adds only the two profiles, and every entry that was there before is left as it
    // was.
    EXPECT_EQ(FolderEntries(), expected);
    auto loaded = config_test::FreshConfig();
    EXPECT_EQ(loaded->LoadProfile(File("x.pro")), ProfileLoadError::None);
    ExpectSameConfiguration(*config, *loaded);
}

// Two programs saving the same profile at once, and a third reading it meanwhile: every save
// succeeds, and every read finds one of the two profiles whole.
TEST_F(Profile, SimultaneousSavesNeverMix) {
    const auto first = RichConfig();
    auto second = RichConfig();
    // The second configuration differs in its colours and one more emulation, so the two byte
    // strings differ.
    second->light.fill(17);
    second->predefinedEmulations.Append(u"second");
    std::string firstBytes, secondBytes;
    ASSERT_TRUE(first->ToProfileBytes(firstBytes));
    ASSERT_TRUE(second->ToProfileBytes(secondBytes));
    // The file exists before the threads start, so every read has a whole profile to find.
    ASSERT_TRUE(first->SaveProfile(File("shared.pro")));

    constexpr int kSaves = 40;
    // Each writer decrements this when it finishes, and the reader below loops until both are
    // done.
    std::atomic<int> writersLeft{2};
    std::atomic<bool> allSaved{true};
    auto writer = [&](const jq5m::CKeyboardConfig& config) {
        for (int i = 0; i < kSaves; ++i) {
            if (!config.SaveProfile(File("shared.pro"))) allSaved = false;
        }
        --writersLeft;
    };
    std::thread a(writer, std::cref(*first));
    std::thread b(writer, std::cref(*second));
    std::vector<std::string> mixed;
    while (writersLeft > 0) {
        const std::string read = ReadAll(File("shared.pro"));
        // Only the first 80 bytes of an odd read are kept for the failure message.
        if (read != firstBytes && read != secondBytes) mixed.push_back(read.substr(0, 80));
    }
    a.join();
    b.join();
    EXPECT_TRUE(allSaved);
    // The message is built only when the expectation fails, and then mixed has at least one
    // element, so mixed[0] exists.
    EXPECT_TRUE(mixed.empty()) << mixed.size()
                               << " reads found neither profile, the first: " << mixed[0];
    // After all the saves, only the profile is left in the folder.
    EXPECT_EQ(FolderEntries(), std::set<std::string>{"shared.pro"});
}

// A saving program killed at any moment of its disk work, over and over: the profile is always
// the old one or the new one, byte for byte. (A power loss is the same case for the rename, given
// the syncs before and after it.)
TEST_F(Profile, KillingASavingProgramLeavesTheOldProfileOrTheNew) {
    // Large enough that writing it takes a while, so the kills land all over the writing.
    const auto older = RichConfig();
    auto newer = RichConfig();
    jq5m::CRecordList macro;
    for (int i = 0; i < 100; ++i) macro.Append(u"Left Shift Down");
    // Every entry gets 100 items, which makes the profile large.
    for (int e = 0; e < jq5m::kEntryCount; ++e) newer->content[e] = macro;
    std::string oldBytes, newBytes;
    ASSERT_TRUE(older->ToProfileBytes(oldBytes));
    ASSERT_TRUE(newer->ToProfileBytes(newBytes));
    const fs::path target = File("profile.pro");

    // Starts a saving child and waits until it first touches the folder; the time since then
    // is its disk work. Building the document comes before that and is of no interest here, so
    // after the first save the children start with the bytes already built.
    using Clock = std::chrono::steady_clock;
    // The first child runs the full SaveProfile to measure the disk time. Later children write the
    // prebuilt bytes through ReplaceFileContents.
    bool wholeSave = true;
    auto startSaving = [&](Clock::time_point& touched) {
        // The snapshot is taken before the fork, so any change the child makes shows as a
        // difference.
        const std::string before = FolderState();
        const pid_t child = fork();
        if (child == 0) {
            // _exit ends the forked copy without running exit handlers or flushing streams
            // inherited from the test process.
            _exit((wholeSave ? newer->SaveProfile(target)
                             : tarn::ReplaceFileContents(target, newBytes))
                      ? 0
                      : 1);
        }
        int status = 0;
        // Busy-waits until the folder changes or the child ends. While the child runs, waitpid
        // with WNOHANG returns 0.
        while (FolderState() == before && waitpid(child, &status, WNOHANG) == 0) {
        }
        touched = Clock::now();
        return child;
    };
    ASSERT_TRUE(older->SaveProfile(target));
    Clock::time_point touched;
    const pid_t measured = startSaving(touched);
    ASSERT_GT(measured, 0);
    int status = 0;
    waitpid(measured, &status, 0);
    // Time from the child's first touch of the folder to its end, which is the disk work alone.
    const auto diskTime = Clock::now() - touched;
    ASSERT_EQ(ReadAll(target), newBytes);
    wholeSave = false;

    constexpr int kKills = 60;
    for (int i = 0; i < kKills; ++i) {
        // The old profile is restored before each kill, so every round starts from the old bytes.
        ASSERT_TRUE(tarn::ReplaceFileContents(target, oldBytes));
        const pid_t child = startSaving(touched);
        ASSERT_GT(child, 0);
        // From the first touch to a little after the save ends.
        std::this_thread::sleep_until(touched + diskTime * i * 6 / (5 * kKills));
        kill(child, SIGKILL);
        // The killed child is reaped before the file is read.
        waitpid(child, &status, 0);
        const std::string found = ReadAll(target);
        EXPECT_TRUE(found == oldBytes || found == newBytes)
            << "kill " << i << ": " << found.size() << " bytes, neither profile";
    }
    // A killed save leaves at most its own hidden temporary file.
    for (const std::string& name : FolderEntries()) {
        if (name == "profile.pro") continue;
        // A hidden ".profile.pro.…saving" name is the only leftover allowed.
        EXPECT_TRUE(name.starts_with(".profile.pro.") && name.ends_with(".saving")) << name;
    }
}

// A profile that saves loads again: the same byte limit refuses both or neither, and lists that
// loading could not read whole are not saved.
TEST_F(Profile, SavingAndLoadingAgreeOnLimits) {
    const auto config = RichConfig();
    std::string bytes;
    ASSERT_TRUE(config->ToProfileBytes(bytes));
    std::string ignored;
    // A limit equal to the profile's size passes and one byte less refuses, for saving and for
    // loading alike.
    EXPECT_TRUE(config->ToProfileBytes(ignored, bytes.size()));
    EXPECT_FALSE(config->ToProfileBytes(ignored, bytes.size() - 1));
    auto loaded = config_test::FreshConfig();
    EXPECT_EQ(loaded->LoadProfileBytes(bytes, bytes.size()), ProfileLoadError::None);
    EXPECT_EQ(loaded->LoadProfileBytes(bytes, bytes.size() - 1), ProfileLoadError::Unreadable);
    ASSERT_TRUE(config->SaveProfile(File("limit.pro"), bytes.size()));
    EXPECT_EQ(loaded->LoadProfile(File("limit.pro"), bytes.size()), ProfileLoadError::None);

    // Lists loading would cut: one item more than it takes, and items nested deeper than it
    // follows. Just within both, they save and load whole.
    jq5m::CRecordList longest;
    // The inclusive bound appends kMaxItemId + 1 items.
    for (int i = 0; i <= jq5m::CRecordList::kMaxItemId; ++i) longest.Append(u"A");
    jq5m::CRecordList deepest = ListOf({u"bottom"});
    // Starting from one list, the loop wraps it kMaxLoadDepth - 2 times, which makes kMaxLoadDepth
    // - 1 levels in all.
    for (int depth = 2; depth < jq5m::CRecordList::kMaxLoadDepth; ++depth) {
        jq5m::CRecordList outer = ListOf({u"level"});
        outer.SetChild(0, deepest);
        deepest = outer;
    }
    for (const auto& [list, name] :
         {std::pair{&longest, "longest"}, std::pair{&deepest, "deepest"}}) {
        auto within = RichConfig();
        // The list goes into a key entry's content, which is saved inside a KEY and a ComboKey.
        within->content[EntryOf(5, 1)] = *list;
        ASSERT_TRUE(within->SaveProfile(File("within.pro"))) << name;
        auto back = config_test::FreshConfig();
        ASSERT_EQ(back->LoadProfile(File("within.pro")), ProfileLoadError::None) << name;
        ExpectSameConfiguration(*within, *back);
    }
    // One more item, and one more level of nesting.
    longest.Append(u"one too many");
    jq5m::CRecordList deeper = ListOf({u"top"});
    deeper.SetChild(0, deepest);
    for (const auto& [list, name] : {std::pair{&longest, "longer"}, std::pair{&deeper, "deeper"}}) {
        auto beyond = RichConfig();
        // The lists go under the fourth predefined macro, so the limits are checked inside
        // predefined lists as well.
        beyond->predefinedMacros.SetChild(3, *list);
        WriteAll(File("beyond.pro"), "kept");
        EXPECT_FALSE(beyond->SaveProfile(File("beyond.pro"))) << name;
        // A save it refuses leaves the existing file untouched.
        EXPECT_EQ(ReadAll(File("beyond.pro")), "kept") << name;
    }
}

}  // namespace
