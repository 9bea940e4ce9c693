// Start-up: the time from starting the program (emulated keyboard) to its first painted main
// window, against a bare Qt window that draws text, and the program's peak memory on the way.
// Both print "first paint" once their frame is out; runs alternate between the two so that a
// busy moment of the machine falls on both, and the medians are compared.
//   startup_bench [--quick] [--runs N]
// The windows open on a private Xvfb display, as on a desktop; without Xvfb on the offscreen
// platform. A QT_QPA_PLATFORM in the environment is used as it stands.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kDefaultRuns = 15;
constexpr double kGoal = 1.5;
constexpr int kPaintTimeoutMs = 30000;
constexpr int kDisplayTimeoutMs = 10000;

// Starts `argv` with its standard output into `out` and its standard error silenced (Qt's
// warnings about window masks or a missing runtime folder are not the subject here). The
// program is looked up in PATH when it has no folder. 0 when it cannot start.
pid_t Start(const std::vector<std::string>& argv, int out) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (out >= 0) {
        posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed != 0 ? 0 : pid;
}

// Reads `in` until `ends` returns true for what came, the other side closes it or `deadline`.
template <typename Ends>
bool ReadUntil(int in, Clock::time_point deadline, std::string& seen, Ends ends) {
    while (!ends(seen)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd ready{in, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
        std::array<char, 256> buffer;
        const ssize_t got = read(in, buffer.data(), buffer.size());
        if (got <= 0) return false;
        seen.append(buffer.data(), static_cast<std::size_t>(got));
    }
    return true;
}

// A private X display for the runs, so that neither window depends on the user's desktop.
class VirtualDisplay {
  public:
    VirtualDisplay() {
        int ready[2];
        if (pipe(ready) != 0) return;
        fcntl(ready[0], F_SETFD, FD_CLOEXEC);
        // Xvfb writes the display's number to the descriptor once it takes connections.
        pid = Start({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", "1920x1080x24",
                     "-nolisten", "tcp"},
                    -1);
        close(ready[1]);
        std::string number;
        const bool up =
            pid != 0 &&
            ReadUntil(ready[0], Clock::now() + std::chrono::milliseconds(kDisplayTimeoutMs), number,
                      [](const std::string& s) { return s.ends_with('\n'); });
        close(ready[0]);
        if (up) {
            name = ":" + number.substr(0, number.size() - 1);
        } else {
            Stop();
        }
    }
    ~VirtualDisplay() { Stop(); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", or empty when there is no Xvfb.
    const std::string& Name() const { return name; }

  private:
    void Stop() {
        if (pid == 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = 0;
    }

    pid_t pid = 0;
    std::string name;
};

struct Run {
    double milliseconds = 0;
    double peakMiB = 0;  // max RSS of the whole run, which ends right after the first paint
};

// Starts `argv`, waits for its "first paint" line and its end. Nothing on failure, with the
// reason on stderr.
std::optional<Run> TimeToFirstPaint(const std::vector<std::string>& argv) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
    const Clock::time_point start = Clock::now();
    const pid_t pid = Start(argv, out[1]);
    close(out[1]);
    std::string seen;
    const bool painted =
        pid != 0 && ReadUntil(out[0], start + std::chrono::milliseconds(kPaintTimeoutMs), seen,
                              [](const std::string& s) {
                                  return s.find("first paint\n") != std::string::npos;
                              });
    const Clock::time_point paint = Clock::now();
    close(out[0]);
    if (pid == 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0].c_str());
        return std::nullopt;
    }
    if (!painted) kill(pid, SIGKILL);

    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return std::nullopt;
    if (!painted || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s did not %s\n", argv[0].c_str(),
                     painted ? "end cleanly after its first paint" : "paint a window");
        return std::nullopt;
    }
    return Run{std::chrono::duration<double, std::milli>(paint - start).count(),
               static_cast<double>(usage.ru_maxrss) / 1024.0};  // Linux counts it in KiB
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = kDefaultRuns;
    bool warmUp = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--quick") {
            runs = 1;
            warmUp = false;
        } else if (arg == "--runs" && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            runs = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--quick] [--runs N]\n", argv[0]);
            return 2;
        }
    }

    std::optional<VirtualDisplay> display;
    std::string platform;
    if (const char* chosen = std::getenv("QT_QPA_PLATFORM")) {
        platform = std::string("the ") + chosen + " platform";
    } else if (display.emplace(); !display->Name().empty()) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("DISPLAY", display->Name().c_str(), 1);
        platform = "a private Xvfb display";
    } else {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        platform = "the offscreen platform (no Xvfb)";
    }

    const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
    std::string stateFolder = (fs::temp_directory_path() / "jq5m-startup-bench-XXXXXX").string();
    if (mkdtemp(stateFolder.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    // The emulated keyboard keeps its memory here, not in the user's state folder.
    const std::vector<std::string> program{(bin / "JQ5M(NOVA)Ble").string(), "--emulate",
                                           "--emulate-state", stateFolder + "/keyboard.state",
                                           "--exit-after-first-paint"};
    const std::vector<std::string> bare{(bin / "startup_bare_window").string()};

    // Both once unmeasured, so that neither pays for a cold file cache.
    bool ok = !warmUp || (TimeToFirstPaint(program) && TimeToFirstPaint(bare));
    std::vector<double> programMs, bareMs, programMiB, bareMiB;
    for (int i = 0; ok && i < runs; ++i) {
        // Turn about, so that neither always runs on a machine the other has just warmed.
        for (const bool programTurn : {i % 2 == 0, i % 2 != 0}) {
            const std::optional<Run> run = TimeToFirstPaint(programTurn ? program : bare);
            if (!run) {
                ok = false;
                break;
            }
            (programTurn ? programMs : bareMs).push_back(run->milliseconds);
            (programTurn ? programMiB : bareMiB).push_back(run->peakMiB);
        }
    }
    fs::remove_all(stateFolder);
    if (!ok) return 1;

    const double programTime = Median(programMs);
    const double bareTime = Median(bareMs);
    std::printf("start-up to first paint: %.2f × bare Qt window (goal ≤ %.1f ×)\n",
                programTime / bareTime, kGoal);
    std::printf(
        "  medians of %d interleaved runs each on %s: program %.1f ms, bare Qt window %.1f ms\n",
        runs, platform.c_str(), programTime, bareTime);
    std::printf("peak memory at start: %.1f MiB max RSS (bare Qt window %.1f MiB)\n",
                Median(programMiB), Median(bareMiB));
    return 0;
}
