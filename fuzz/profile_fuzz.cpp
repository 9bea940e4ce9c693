// Any bytes as a profile file: loading never crashes or reads outside a buffer, a refused file
// leaves the model alone, and whatever loads saves and loads again.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "config/KeyboardConfig.h"

namespace {

std::string TemporaryPath(const char* tag) {
    return "/tmp/jq5m-profile-fuzz-" + std::to_string(getpid()) + "-" + tag + ".pro";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string in = TemporaryPath("in");
    static const std::string out = TemporaryPath("out");
    static auto config = [] {
        auto c = std::make_unique<jq5m::CKeyboardConfig>();
        c->deviceType = 1;
        c->BuildKeyNameTables();
        c->ResetToDefaults();
        return c;
    }();
    {
        std::ofstream file(in, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const int lightBefore = config->light[3];
    const jq5m::ProfileLoadError error = config->LoadProfile(in);
    if (error != jq5m::ProfileLoadError::None) {
        if (config->light[3] != lightBefore) std::abort();  // a refused file changed the model
        return 0;
    }
    if (!config->SaveProfile(out) || config->LoadProfile(out) != jq5m::ProfileLoadError::None) std::abort();
    return 0;
}
