// Any bytes as a profile, loaded from memory: loading never crashes or reads outside a buffer, a
// refused profile leaves the whole model as it was, and whatever loads saves and loads again to
// the same model and the same bytes.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "ConfigTestSupport.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One model for the whole run, so a refused profile meets whatever the last accepted one
    // left, not only the defaults.
    static auto config = [] {
        auto c = config_test::FreshConfig(1);
        c->predefinedMacros.Append(u"kept");
        c->light.fill(9);
        return c;
    }();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const config_test::ModelState before = config_test::ModelState::Of(*config);
    if (config->LoadProfileBytes(bytes) != jq5m::ProfileLoadError::None) {
        Check(config_test::ModelState::Of(*config) == before);
        return 0;
    }
    const config_test::ModelState loaded = config_test::ModelState::Of(*config);
    std::string saved;
    Check(config->ToProfileBytes(saved));
    Check(config->LoadProfileBytes(saved) == jq5m::ProfileLoadError::None);
    Check(config_test::ModelState::Of(*config) == loaded);
    std::string again;
    Check(config->ToProfileBytes(again) && again == saved);
    return 0;
}
