// Profile save and load throughput, with pugixml's parse of the same text for scale.
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "config/KeyboardConfig.h"

namespace {

namespace fs = std::filesystem;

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
    for (jq5m::CRecordList* named : {&config->predefinedCombos, &config->predefinedMacros,
                                     &config->predefinedEmulations}) {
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

fs::path BenchFile(const char* name) { return fs::temp_directory_path() / name; }

void Save(benchmark::State& state, std::unique_ptr<jq5m::CKeyboardConfig> (*make)(), const char* name) {
    const auto config = make();
    const fs::path path = BenchFile(name);
    for (auto _ : state) {
        if (!config->SaveProfile(path)) state.SkipWithError("save failed");
    }
    const auto bytes = static_cast<std::int64_t>(fs::file_size(path));
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

void Load(benchmark::State& state, std::unique_ptr<jq5m::CKeyboardConfig> (*make)(), const char* name) {
    const fs::path path = BenchFile(name);
    make()->SaveProfile(path);
    auto config = DefaultConfig();
    for (auto _ : state) {
        if (config->LoadProfile(path) != jq5m::ProfileLoadError::None) state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(path)));
}

void BM_SaveMaximalProfile(benchmark::State& state) { Save(state, MaximalConfig, "jq5m-bench-max.pro"); }
void BM_LoadMaximalProfile(benchmark::State& state) { Load(state, MaximalConfig, "jq5m-bench-max.pro"); }
void BM_SaveDefaultProfile(benchmark::State& state) { Save(state, DefaultConfig, "jq5m-bench-default.pro"); }
void BM_LoadDefaultProfile(benchmark::State& state) { Load(state, DefaultConfig, "jq5m-bench-default.pro"); }

// pugixml rejects the parentheses of the profile root's name, so its copy gets a plain one.
void BM_PugixmlParseMaximalProfile(benchmark::State& state) {
    const fs::path path = BenchFile("jq5m-bench-max.pro");
    MaximalConfig()->SaveProfile(path);
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    for (const std::string from : {"<JQ5M(NOVA)Ble>", "</JQ5M(NOVA)Ble>"}) {
        const std::string to = from[1] == '/' ? "</Profile>" : "<Profile>";
        text.replace(text.find(from), from.size(), to);
    }
    for (auto _ : state) {
        pugi::xml_document doc;
        const auto result = doc.load_buffer(text.data(), text.size());
        if (!result) state.SkipWithError(result.description());
        benchmark::DoNotOptimize(doc.first_child());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

}  // namespace

BENCHMARK(BM_SaveMaximalProfile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMaximalProfile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlParseMaximalProfile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDefaultProfile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDefaultProfile)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // --quick: one short pass per measure, enough to show the benchmark still runs.
    std::vector<char*> args(argv, argv + argc);
    std::string quick = "--benchmark_min_time=0.001";
    for (char*& arg : args) {
        if (std::string_view(arg) == "--quick") arg = quick.data();
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
