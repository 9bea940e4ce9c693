// A small tool that exercises the device library end to end: it finds the keyboard (a real
// one, or the emulated one with --emulate), writes a configuration, reads it back and prints
// what happened.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tarn/KeyboardEmulator.h"
#include "tarn/TarnHWI.h"

namespace {

// Adds the detail after ": " only when there is one, and returns 1 so that main can return it as
// its exit status.
int Failed(const char* what, const tarn::DeviceResult& why) {
    std::fprintf(stderr, "%s failed: %s%s%s\n", what, why.description(),
                 why.detail.empty() ? "" : ": ", why.detail.c_str());
    return 1;
}

void PrintUsage() {
    std::puts(
        "usage: jq5m-device-demo [--emulate[=1|2|3]] [--emulate-state FILE]\n"
        "Writes a sample key configuration and colours to the keyboard and reads them back.\n"
        "--emulate selects the emulated keyboard (model 1 unless given); its state is kept in\n"
        "the file named by --emulate-state, or under $XDG_STATE_HOME/jq5m.");
}

}  // namespace

int main(int argc, char** argv) {
    int emulate = 0;
    std::string stateFile;
    // An unknown argument, or --emulate-state without a value after it, prints the usage and exits
    // with 2.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--emulate") {
            emulate = 1;
        } else if (arg.rfind("--emulate=", 0) == 0) {
            // Skips the ten characters of "--emulate="; text that is no number gives 0 and is
            // rejected.
            emulate = std::atoi(arg.c_str() + 10);
            if (emulate < 1 || emulate > 3) {
                std::fprintf(stderr, "--emulate takes a model type 1, 2 or 3\n");
                return 2;
            }
        } else if (arg == "--emulate-state" && i + 1 < argc) {
            stateFile = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            PrintUsage();
            return 0;
        } else {
            PrintUsage();
            return 2;
        }
    }
    // The emulated keyboard joins the emulated bus before CTarnHWI exists, so detection and Open
    // find it.
    if (emulate) {
        if (stateFile.empty()) stateFile = tarn::emulator::DefaultEmulatorStateFile(emulate);
        const auto keyboard = std::make_shared<tarn::emulator::KeyboardEmulator>(emulate);
        // A state file that cannot be used is reported, and the run goes on.
        if (const auto state = keyboard->UseStateFile(stateFile); !state) {
            std::fprintf(stderr, "The state file %s %s (%s)%s%s\n", stateFile.c_str(),
                         state.status == tarn::emulator::StateFileReport::Status::Damaged
                             ? "is damaged"
                             : "could not be used",
                         state.reason.c_str(),
                         state.keptAs.empty() ? "; left as it is" : "; kept as ",
                         state.keptAs.c_str());
        }
        // Later save failures arrive through this callback.
        keyboard->OnStateFileProblem([](const tarn::emulator::StateFileReport& state) {
            std::fprintf(stderr, "The state could not be saved to %s (%s)\n", state.path.c_str(),
                         state.reason.c_str());
        });
        tarn::emulator::UseEmulatedBus()->AddKeyboard(keyboard);
        std::printf("Using the emulated keyboard, model %d; its state lives in %s\n", emulate,
                    stateFile.c_str());
    }

    tarn::CTarnHWI hwi;
    const int model = hwi.DetectDeviceType();
    // Model 0 means no keyboard was detected.
    if (model == 0) {
        std::fprintf(stderr, "Keyboard is not connected!\n");
        return 1;
    }
    if (const auto opened = hwi.Open(); !opened) {
        return Failed(("Opening " + hwi.DeviceNode()).c_str(), opened);
    }
    char16_t version[64] = {};
    if (const auto asked = hwi.QueryVersion(version); !asked) {
        return Failed(("Asking the version of " + hwi.DeviceNode()).c_str(), asked);
    }
    std::string versionText;
    // Copies up to the first zero, keeping ASCII characters and replacing the others with '?'.
    for (char16_t c : version) {
        if (c == 0) break;
        versionText.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    std::printf("Found model %d, firmware \"%s\"\n", model, versionText.c_str());

    // Key 1 sends A on the base layer; key 2 sends Ctrl+C with 30 ms on the right-FN layer;
    // key 3 types "hi" as a macro with 20 ms between the strokes on the left-FN layer.
    const int single[] = {0, 1, 4};
    const int combo[] = {1, 30, 2, 224, 6};
    const int macro[] = {2, 0, 1, 1, 0, 4, 11, 20, 11, 20, 12, 20, 12, 0};
    // Empties every slot, so only these three keys carry definitions when the slots are written.
    hwi.prepare();
    hwi.setKeyConfiguration(0, 1, single, 3);
    hwi.setKeyConfiguration(1, 2, combo, 5);
    hwi.setKeyConfiguration(2, 3, macro, 14);
    if (const auto written = hwi.WriteKeys(nullptr); !written) {
        return Failed("Writing the key definitions", written);
    }
    std::printf("Wrote %d key definitions (3 assigned, the rest empty)\n", tarn::kSlotCount);

    int colours[tarn::kLightAreaSize];
    // Three values per key: key 1 gets 255, 0, 128 and key 84 (k = 83) gets 6, 249, 128.
    for (int k = 0; k < tarn::kKeyCount; ++k) {
        colours[3 * k] = 255 - 3 * k;
        colours[3 * k + 1] = 3 * k;
        colours[3 * k + 2] = 128;
    }
    if (const auto written = hwi.WriteLights(colours); !written) {
        return Failed("Writing the colours", written);
    }
    std::printf("Wrote the colours of %d keys\n", tarn::kKeyCount);

    // Clears the slots again, so what is printed comes only from the keyboard's answer.
    hwi.prepare();
    int counters[tarn::kKeyCount] = {};
    tarn::DeviceResult read = hwi.ReadKeys(nullptr);
    // Each read runs only if the one before it succeeded.
    if (read) read = hwi.ReadLights();
    if (read) read = hwi.ReadCounters(counters);
    if (!read) return Failed("Reading the configuration back", read);
    namespace ka = tarn::key_array;
    static const char* kinds[] = {"codes", "codes with delay", "macro"};
    // getKeyConfiguration writes no further than the size given with this buffer.
    std::vector<int> a(65536);
    int assigned = 0;
    for (int layer = 0; layer < tarn::kLayerCount; ++layer) {
        for (int key = 1; key <= tarn::kKeyCount; ++key) {
            hwi.getKeyConfiguration(layer, key, a.data(), static_cast<int>(a.size()));
            const auto kind = static_cast<tarn::KeyArrayKind>(a[ka::kKind]);
            // Each kind keeps its count at its own position.
            const int count = kind == tarn::KeyArrayKind::Codes        ? a[ka::kCodesCount]
                              : kind == tarn::KeyArrayKind::Continuous ? a[ka::kContinuousCount]
                                                                       : a[ka::kMacroCount];
            if (count == 0) continue;
            ++assigned;
            std::printf("  layer %d key %2d: %s, %d code(s)\n", layer, key, kinds[a[ka::kKind]],
                        count);
        }
    }
    // Overwrites the written colours with the image that was read back.
    hwi.getKeyboardLightArea(colours);
    const int* last = colours + tarn::kLightAreaSize - 3;
    std::printf("Read back %d assigned keys; key 1 colour %d,%d,%d; key %d colour %d,%d,%d\n",
                assigned, colours[0], colours[1], colours[2], tarn::kKeyCount, last[0], last[1],
                last[2]);
    // Counter 0 belongs to key 1, so the key printed is most + 1; on a tie the lower key stays.
    int most = 0;
    for (int k = 1; k < tarn::kKeyCount; ++k) {
        if (counters[k] > counters[most]) most = k;
    }
    std::printf("Most pressed key: %d (%d presses)\n", most + 1, counters[most]);
    return 0;
}
