// Profile load and save speed, each against a reference timed in the same run: loading against
// pugixml's parse of the same text, saving against loading the same profile. Both are timed from
// and to bytes in memory, so the disk (and the two syncs of a crash-safe save) stays out of the
// figures. Times are the processor time of this program, which other programs on the machine do
// not add to; the two sides of a measure run alternately and each figure is the median over the
// rounds. Whether the allocator kept the memory the previous call freed moves a call's time by up
// to a third (pugixml's parse of the default profile takes 0.04 or 0.07 ms by that alone), so the
// order of the sides turns from round to round.
//   profile_bench [--quick]    --quick: one round of each, a smoke run whose figures mean nothing
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "config/KeyboardConfig.h"

namespace {

constexpr int kMacroItems = 799;  // the longest macro the editor records

jq5m::CRecordList LongMacro() {
    jq5m::CRecordList macro;
    macro.SizeOfView = 9;
    for (int i = 0; i < kMacroItems; ++i) {
        macro.Append(i % 2 == 0 ? (i % 4 == 0 ? u"Left CTRL Down" : u"Left CTRL UP") : u"<125 ms>");
    }
    return macro;
}

std::unique_ptr<jq5m::CKeyboardConfig> DefaultConfig() {
    auto config = std::make_unique<jq5m::CKeyboardConfig>();
    config->deviceType = 1;
    config->BuildKeyNameTables();
    config->ResetToDefaults();
    return config;
}

// Every entry a long macro and the named lists filled to their visible rows with such macros.
std::unique_ptr<jq5m::CKeyboardConfig> MaximalConfig() {
    auto config = DefaultConfig();
    const auto macro = LongMacro();
    for (jq5m::CRecordList* named :
         {&config->predefinedCombos, &config->predefinedMacros, &config->predefinedEmulations}) {
        for (int i = 0; i < named->SizeOfView; ++i) {
            named->Append(u"macro " + std::u16string(1, u'A' + i));
            named->children.back() = macro;
        }
    }
    for (int key = 1; key <= jq5m::kKeyCount; ++key) {
        for (int layer = 0; layer < jq5m::kLayerCount; ++layer) {
            const int e = jq5m::EntryOf(key, layer);
            config->mode[e] = static_cast<int>(jq5m::KeyMode::Macro);
            config->content[e] = macro;
        }
    }
    return config;
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "profile_bench: %s\n", what);
    std::exit(1);
}

// Seconds per call of `run`, over `batch` calls in a row.
template <class Run>
double Time(int batch, Run&& run) {
    const std::clock_t begin = std::clock();
    for (int i = 0; i < batch; ++i) run();
    return static_cast<double>(std::clock() - begin) / CLOCKS_PER_SEC / batch;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Duration(double seconds) {
    char text[32];
    if (seconds >= 0.01) {
        std::snprintf(text, sizeof text, "%.0f ms", seconds * 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
    }
    return text;
}

std::string Size(std::size_t bytes) {
    char text[32];
    if (bytes >= 1'000'000) {
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    } else {
        std::snprintf(text, sizeof text, "%.0f KB", static_cast<double>(bytes) / 1e3);
    }
    return text;
}

struct Profile {
    const char* name;
    std::unique_ptr<jq5m::CKeyboardConfig> (*make)();
    int rounds;  // samples of each side
    int batch;   // calls timed together in one sample, for profiles too small to time one by one
};

// One profile: its load against pugixml's parse and its save against its load.
void Measure(const Profile& profile, bool quick) {
    const auto source = profile.make();
    std::string bytes;
    if (!source->ToProfileBytes(bytes)) Fail("save failed");
    // pugixml refuses the parentheses of the profile root's name, so its copy gets a plain one.
    std::string renamed = bytes;
    for (const std::string from : {"<JQ5M(NOVA)Ble>", "</JQ5M(NOVA)Ble>"}) {
        const std::size_t at = renamed.find(from);
        if (at == std::string::npos) Fail("no profile root");
        renamed.replace(at, from.size(), from[1] == '/' ? "</Profile>" : "<Profile>");
    }

    auto loaded = DefaultConfig();
    std::string saved;
    const auto load = [&] {
        if (loaded->LoadProfileBytes(bytes) != jq5m::ProfileLoadError::None) Fail("load failed");
    };
    const auto parse = [&] {
        pugi::xml_document doc;
        if (!doc.load_buffer(renamed.data(), renamed.size())) Fail("pugixml parse failed");
        if (!doc.first_child()) Fail("pugixml found no root");
    };
    const auto save = [&] {
        if (!loaded->ToProfileBytes(saved)) Fail("save failed");
    };

    // Once untimed: the first calls pay for memory the later ones reuse.
    load();
    parse();
    save();
    if (saved != bytes) Fail("the loaded profile saves differently");

    const int rounds = quick ? 1 : profile.rounds;
    const int batch = quick ? 1 : profile.batch;
    std::vector<double> loads, parses, saves;
    for (int r = 0; r < rounds; ++r) {
        // The order turns each round, so no side always runs right after the same other one.
        for (int k = 0; k < 3; ++k) {
            switch ((r + k) % 3) {
                case 0:
                    loads.push_back(Time(batch, load));
                    break;
                case 1:
                    parses.push_back(Time(batch, parse));
                    break;
                default:
                    saves.push_back(Time(batch, save));
                    break;
            }
        }
    }
    const double loadTime = Median(loads), parseTime = Median(parses), saveTime = Median(saves);
    std::printf("profile load, %s %s: %.2f × pugixml parse (%s against %s; goal ≥ 0.5 ×)\n",
                profile.name, Size(bytes.size()).c_str(), parseTime / loadTime,
                Duration(loadTime).c_str(), Duration(parseTime).c_str());
    std::printf("profile save vs load, %s: %.2f × (%s against %s; goal ≥ 1 ×)\n", profile.name,
                loadTime / saveTime, Duration(saveTime).c_str(), Duration(loadTime).c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            quick = true;
        } else {
            std::fprintf(stderr, "usage: %s [--quick]\n", argv[0]);
            return 2;
        }
    }
    Measure({"default", DefaultConfig, 21, 40}, quick);
    Measure({"maximal", MaximalConfig, 7, 1}, quick);
    return 0;
}
