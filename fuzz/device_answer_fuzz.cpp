// Any bytes, in 64-byte reports, as the keyboard's answers to every read, for as long as the input
// lasts (run it with a large -max_len: long answers reach the read bounds). The reads end with or
// without success and never write outside a table; a key or colour read that fails leaves the
// whole model as it was; whatever was read goes out again as well-formed records.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ConfigTestSupport.h"
#include "tarn/KeyboardEmulator.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<tarn::emulator::Payload> answers;
    for (std::size_t pos = 0; pos < size; pos += 64) {
        tarn::emulator::Payload payload{};
        std::copy_n(data + pos, std::min<std::size_t>(64, size - pos), payload.begin());
        answers.push_back(payload);
    }
    auto keyboard = tarn::emulator::UseEmulatedKeyboard(1);
    keyboard->SetLogging(false);
    for (std::uint8_t command : {0xF2, 0xE2, 0xE3, 0xF9}) keyboard->ScriptAnswer(command, answers);

    static auto config = config_test::FreshConfig(1);
    config->hwi.__closeDev();
    if (!config->hwi.__createDev()) return 0;

    // The keyboard took the model whole at the end of an earlier input, and no read since has
    // changed it: writing it again would test nothing new.
    static bool writtenAsIs = false;

    auto before = config_test::ModelState::Of(*config);
    const bool keysRead = config->ReadKeysFromDevice(nullptr).ok();
    if (keysRead) {
        before = config_test::ModelState::Of(*config);
    } else {
        Check(config_test::ModelState::Of(*config) == before);
    }
    if (!config->ReadLightsFromDevice()) Check(config_test::ModelState::Of(*config) == before);
    static_cast<void>(config->ReadCountersFromDevice());
    char16_t version[64] = {};
    config->hwi.ReadKeyboardVersion(version);
    // Whatever came in must go out again, and the keyboard must take it as a whole write.
    if (keysRead || !writtenAsIs) {
        Check(config->WriteKeysToDevice(nullptr).ok());
        Check(keyboard->CompletedKeyWrites() == 1);
        writtenAsIs = true;
    }
    return 0;
}
