// The device library's own CPU time per report in a long key write and read against the
// emulated keyboard with no latency, and how closely a run with a latency keeps to it.
//
// The emulated keyboard answers on the calling thread, so that thread's CPU time holds both
// the library's work and the keyboard's. The keyboard's share is measured on its own by
// replaying the same reports straight into its connection, and taken off; what remains is the
// library: building and checking records, the report sequences, progress and results. Both are
// measured in turns and the medians compared, so a busy machine slows both alike.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/HidTransport.h"
#include "tarn/FacadeArrays.h"
#include "tarn/KeyboardEmulator.h"
#include "tarn/TarnHWI.h"

namespace {

double ThreadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Every key on every layer a macro of `events` key events with their delays: the longest
// write the keyboard takes, more or less.
bool FillWithMacros(tarn::CTarnHWI& hwi, int events) {
    namespace key_array = tarn::key_array;
    std::vector<int> macro(static_cast<std::size_t>(key_array::MacroCodeAt(events, true)));
    macro[key_array::kKind] = static_cast<int>(tarn::KeyArrayKind::Macro);
    macro[key_array::kMacroPlayMode] = 0;
    macro[key_array::kMacroCycles] = 1;
    macro[key_array::kMacroHasDelays] = 1;
    macro[key_array::kMacroDelay] = 0;
    macro[key_array::kMacroCount] = events;
    for (int i = 0; i < events; ++i) {
        macro[static_cast<std::size_t>(key_array::MacroCodeAt(i, true))] = 0x04 + i % 26;
        macro[static_cast<std::size_t>(key_array::MacroDelayAt(i))] = 10 + i;
    }
    for (int layer = 0; layer < tarn::kLayerCount; ++layer) {
        for (int key = 1; key <= tarn::kKeyCount; ++key) {
            if (!hwi.SetKey(layer, key, macro.data(), static_cast<int>(macro.size()))) return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = false;
    for (int i = 1; i < argc; ++i) quick = quick || std::strcmp(argv[i], "--quick") == 0;

    const auto keyboard = tarn::emulator::UseEmulatedKeyboard(1);
    tarn::CTarnHWI hwi;
    if (!hwi.Open() || !FillWithMacros(hwi, quick ? 20 : 120)) {
        std::fprintf(stderr, "bench: no emulated keyboard\n");
        return 1;
    }

    // One write and read with the log on: the reports the keyboard's side sees, to replay.
    const auto exchange = [&] { return hwi.WriteKeys(nullptr) && hwi.ReadKeys(nullptr); };
    keyboard->ClearLog();
    if (!exchange()) {
        std::fprintf(stderr, "bench: the exchange failed\n");
        return 1;
    }
    const std::vector<tarn::emulator::LoggedReport> log = keyboard->Log();
    keyboard->SetLogging(false);
    const auto reports = static_cast<double>(log.size());

    auto opened = tarn::ActiveHidTransport()->Open(keyboard->InterfacePath());
    if (!opened.connection) {
        std::fprintf(stderr, "bench: the keyboard's connection did not open\n");
        return 1;
    }
    tarn::HidConnection& connection = *opened.connection;
    const auto replay = [&] {
        tarn::Report report{};
        bool ok = true;
        for (const tarn::emulator::LoggedReport& entry : log) {
            const tarn::DeviceResult result =
                entry.fromHost ? connection.Write(entry.bytes.data(), entry.bytes.size())
                               : connection.Read(report, tarn::kReadTimeoutMs);
            ok = ok && result.ok();
        }
        return ok;
    };

    std::vector<double> both;
    std::vector<double> keyboardAlone;
    for (int round = 0; round < (quick ? 3 : 40); ++round) {
        double start = ThreadCpuNanoseconds();
        if (!exchange()) {
            std::fprintf(stderr, "bench: the exchange failed\n");
            return 1;
        }
        both.push_back((ThreadCpuNanoseconds() - start) / reports);
        start = ThreadCpuNanoseconds();
        if (!replay()) {
            std::fprintf(stderr, "bench: the keyboard refused a replayed report\n");
            return 1;
        }
        keyboardAlone.push_back((ThreadCpuNanoseconds() - start) / reports);
    }
    const double library = Median(both) - Median(keyboardAlone);
    std::printf(
        "library CPU per report: %.0f ns (the emulated keyboard's own %.0f ns taken off; %.0f "
        "reports a write and read)\n",
        library, Median(keyboardAlone), reports);

    // With a latency the keyboard keeps to its schedule, whatever the library and the sleeps
    // take, so a paced run lasts its reports times the latency.
    constexpr auto kLatency = std::chrono::microseconds(100);
    keyboard->SetLatency(kLatency);
    const auto start = std::chrono::steady_clock::now();
    if (!exchange()) {
        std::fprintf(stderr, "bench: the paced exchange failed\n");
        return 1;
    }
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    std::printf("a write and read at %lld µs a report: %.2f × its schedule (goal 1 ×)\n",
                static_cast<long long>(kLatency.count()),
                took.count() / (reports * static_cast<double>(kLatency.count())));
    tarn::emulator::UseRealKeyboards();
    return 0;
}
