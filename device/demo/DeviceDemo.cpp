// A small tool that exercises the device library end to end: it finds the keyboard (a real
// one, or the emulated one with --emulate), writes a configuration, reads it back and prints
// what happened.
#include <cstdio>
#include <cstring>
#include <string>

#include "KeyboardUtil.h"
#include "Tarn.h"
#include "emulator/KeyboardEmulator.h"

namespace {

void PrintUsage() {
    std::puts(
        "usage: jq5m-device-demo [--emulate[=1|2|3]] [--emulate-state FILE]\n"
        "Writes a sample key configuration and colours to the keyboard and reads them back.\n"
        "--emulate selects the emulated keyboard (model 1 unless given); its state is kept in\n"
        "the file named by --emulate-state, or under $XDG_STATE_HOME/jq5m.");
}

const char* TypeName(int type) {
    static const char* names[] = {"codes", "codes with delay", "macro (once)", "macro (repeat)",
                                  "macro (while held)"};
    return type >= 0 && type <= 4 ? names[type] : "unknown";
}

}  // namespace

int main(int argc, char** argv) {
    int emulate = 0;
    std::string stateFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--emulate") {
            emulate = 1;
        } else if (arg.rfind("--emulate=", 0) == 0) {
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
    if (emulate) {
        if (stateFile.empty()) stateFile = tarn::emulator::DefaultEmulatorStateFile(emulate);
        tarn::emulator::UseEmulatedKeyboard(emulate, stateFile);
        std::printf("Using the emulated keyboard, model %d; its state lives in %s\n", emulate,
                    stateFile.c_str());
    }

    const int model = tarn::DetectDeviceType();
    if (model == 0) {
        std::fprintf(stderr, "Keyboard is not connected!\n");
        return 1;
    }
    auto device = tarn::OpenKeyboardDevice();
    char16_t version[tarn::kVersionLength + 1] = {};
    if (!device || !device->ReadVersion(version)) {
        std::fprintf(stderr, "Keyboard has be occupied!\n");
        return 1;
    }
    std::string versionText;
    for (char16_t c : version) {
        if (c == 0) break;
        versionText.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    std::printf("Found model %d, firmware \"%s\"\n", model, versionText.c_str());

    tarn::CTarn keyboard(device.get());
    // Key 1 (Esc position) sends A on the base layer; key 2 sends Ctrl+C on the right-FN layer;
    // key 3 types "hi" with 20 ms between the strokes as a macro on the left-FN layer.
    auto single = std::make_unique<tarn::CNormalKeyDefine>(1, 1);
    single->codes = {4};
    auto combo = std::make_unique<tarn::CContinousKeyDefine>(2, 2);
    combo->delay = 30;
    combo->codes = {224, 6};
    auto macro = std::make_unique<tarn::CMacroKeyDefine>(3, 3, 2);
    macro->hasDelays = 1;
    macro->cycles = 1;
    macro->codes = {11, 11, 12, 12};
    macro->delays = {20, 20, 20, 0};
    keyboard.slots[tarn::SlotIndex(1, 1)] = std::move(single);
    keyboard.slots[tarn::SlotIndex(2, 2)] = std::move(combo);
    keyboard.slots[tarn::SlotIndex(3, 3)] = std::move(macro);

    if (!keyboard.WriteKeyDefinitions(nullptr)) {
        std::fprintf(stderr, "Writing the key definitions failed\n");
        return 1;
    }
    std::puts("Wrote 252 key definitions (3 assigned, the rest empty)");

    int colours[tarn::kLightAreaSize];
    for (int k = 0; k < tarn::kKeyCount; ++k) {
        colours[3 * k] = 255 - 3 * k;
        colours[3 * k + 1] = 3 * k;
        colours[3 * k + 2] = 128;
    }
    if (!keyboard.WriteLightArea(colours)) {
        std::fprintf(stderr, "Writing the colours failed\n");
        return 1;
    }
    std::puts("Wrote the colours of 84 keys");

    tarn::CTarn readBack(device.get());
    if (!readBack.ReadKeyDefinitions(nullptr) || !readBack.ReadLightArea() ||
        !readBack.ReadPressCounters()) {
        std::fprintf(stderr, "Reading the configuration back failed\n");
        return 1;
    }
    int assigned = 0;
    for (int s = 0; s < tarn::kSlotCount; ++s) {
        const auto& def = readBack.slots[s];
        if (!def) continue;
        int codes = 0;
        if (auto* n = dynamic_cast<tarn::CNormalKeyDefine*>(def.get())) codes = n->count();
        if (auto* c = dynamic_cast<tarn::CContinousKeyDefine*>(def.get())) codes = c->count();
        if (auto* m = dynamic_cast<tarn::CMacroKeyDefine*>(def.get())) codes = m->count();
        if (codes == 0) continue;
        ++assigned;
        std::printf("  layer %d key %2d: %s, %d code(s)\n", def->layer, def->key, TypeName(def->type),
                    codes);
    }
    std::printf("Read back %d assigned keys; key 1 colour %d,%d,%d; key 84 colour %d,%d,%d\n",
                assigned, readBack.lightArea[0], readBack.lightArea[1], readBack.lightArea[2],
                readBack.lightArea[249], readBack.lightArea[250], readBack.lightArea[251]);
    int most = 0;
    for (int k = 1; k < tarn::kKeyCount; ++k) {
        if (readBack.pressCounters[k] > readBack.pressCounters[most]) most = k;
    }
    std::printf("Most pressed key: %d (%d presses)\n", most + 1, readBack.pressCounters[most]);
    return 0;
}
