// Any bytes as the keyboard's answers to every read: the reads end (with or without success),
// never write outside the tables, and the model built from them stays within its arrays.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "config/KeyboardConfig.h"
#include "tarn/KeyboardEmulator.h"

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

    auto config = std::make_unique<jq5m::CKeyboardConfig>();
    config->deviceType = 1;
    config->BuildKeyNameTables();
    config->ResetToDefaults();
    if (!config->hwi.__createDev()) return 0;
    // Failing is fine; only what is left behind matters.
    static_cast<void>(config->ReadKeysFromDevice(nullptr));
    static_cast<void>(config->ReadLightsFromDevice());
    static_cast<void>(config->ReadCountersFromDevice());
    char16_t version[64] = {};
    config->hwi.ReadKeyboardVersion(version);
    // Whatever came in must go out again as well-formed records.
    static_cast<void>(config->WriteKeysToDevice(nullptr));
    return 0;
}
