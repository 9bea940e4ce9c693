// The evdev capture on a real event device: a virtual keyboard made with uinput and captured
// alone, so the machine's own keyboards are never grabbed. A second reader of its node shows
// whether the grab holds. Skipped where /dev/uinput cannot be opened.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <linux/uinput.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DeviceTestSupport.h"
#include "tarn/KeyboardHook.h"

namespace {

using namespace devtest;
using tarn::CaptureBackend;

// Flag ORed into the wParam of a captured release, so A pressed and released is expected as 0x41
// and then 0x41 | kUp.
constexpr std::uintptr_t kUp = tarn::kCapturedRelease;
// lParam expected with keys the capture reports as extended: keypad Enter arrives as 0x0D with it,
// while A arrives with lParam 0.
constexpr std::intptr_t kExt = tarn::kCapturedExtended;

// Polls the condition every 5 ms and returns true as soon as it holds, or false once 5 seconds
// have passed with it still false; the condition can run many times, so any side effect it has,
// such as a key tap, repeats each round.
bool WaitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Owns a uinput device through its descriptor: the device is destroyed only if creation got that
// far, and the descriptor is always closed; copying is deleted so two objects never close the same
// descriptor.
class VirtualKeyboard {
  public:
    // The keyboard, or null with the reason in `why`.
    static std::unique_ptr<VirtualKeyboard> Create(std::string& why) {
        // A failure here becomes a skipped test, not a failed one, through the fixture's SetUp.
        const int fd = ::open("/dev/uinput", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            why = std::string("/dev/uinput: ") + std::strerror(errno);
            return nullptr;
        }
        // From here the object owns fd, so every early return below closes it in the destructor;
        // created_ stays false until UI_DEV_CREATE succeeds, so a device never created is not
        // destroyed.
        auto keyboard = std::unique_ptr<VirtualKeyboard>(new VirtualKeyboard(fd));
        ::ioctl(fd, UI_SET_EVBIT, EV_KEY);
        // Only the four keys the tests press are declared on the device.
        for (const int code : {KEY_A, KEY_B, KEY_KPENTER, KEY_LEFTSHIFT})
            ::ioctl(fd, UI_SET_KEYBIT, code);
        uinput_setup setup{};
        setup.id.bustype = BUS_VIRTUAL;
        setup.id.vendor = 0x0001;
        setup.id.product = 0x0001;
        // Copying at most one byte less than the name buffer leaves the zeroed last byte as the
        // terminator.
        std::strncpy(setup.name, "jq5m capture test keyboard", UINPUT_MAX_NAME_SIZE - 1);
        // UI_DEV_CREATE runs only when UI_DEV_SETUP succeeded, through the short-circuit.
        if (::ioctl(fd, UI_DEV_SETUP, &setup) < 0 || ::ioctl(fd, UI_DEV_CREATE) < 0) {
            why = std::string("creating the uinput device: ") + std::strerror(errno);
            return nullptr;
        }
        keyboard->created_ = true;
        char sysname[64] = {};
        // The system name is the device's directory under /sys/devices/virtual/input; asking for
        // one byte less than the buffer keeps the zeroed last byte as terminator.
        if (::ioctl(fd, UI_GET_SYSNAME(sizeof sysname - 1), sysname) < 0) {
            why = std::string("UI_GET_SYSNAME: ") + std::strerror(errno);
            return nullptr;
        }
        const std::string sys = std::string("/sys/devices/virtual/input/") + sysname;
        // The event node can show up, or become readable, some time after creation, so it is
        // looked up again on every round; node_ keeps the last attempt's result.
        WaitUntil([&] {
            keyboard->node_ = EventNodeOf(sys);
            return !keyboard->node_.empty() && ::access(keyboard->node_.c_str(), R_OK) == 0;
        });
        // Checked again because the wait's own result is ignored: after a timeout node_ may be
        // empty or still unreadable.
        if (keyboard->node_.empty() || ::access(keyboard->node_.c_str(), R_OK) != 0) {
            why = "no readable event device node appeared for " + sys;
            return nullptr;
        }
        return keyboard;
    }

    ~VirtualKeyboard() {
        if (created_) ::ioctl(fd_, UI_DEV_DESTROY);
        ::close(fd_);
    }
    VirtualKeyboard(const VirtualKeyboard&) = delete;
    VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

    const std::string& Node() const { return node_; }

    // Each event is followed by SYN_REPORT so a reader receives it as a complete frame.
    void Key(int code, int value) {
        Emit(EV_KEY, code, value);
        Emit(EV_SYN, SYN_REPORT, 0);
    }
    void Tap(int code) {
        Key(code, 1);
        Key(code, 0);
    }

  private:
    explicit VirtualKeyboard(int fd) : fd_(fd) {}

    // Returns the /dev/input path for an entry of the sysfs directory whose name starts with
    // "event", the last such entry if there are several, or an empty string if the directory
    // cannot be opened or holds none.
    static std::string EventNodeOf(const std::string& sys) {
        DIR* dir = ::opendir(sys.c_str());
        if (!dir) return {};
        std::string node;
        while (const dirent* entry = ::readdir(dir)) {
            if (std::strncmp(entry->d_name, "event", 5) == 0)
                node = std::string("/dev/input/") + entry->d_name;
        }
        ::closedir(dir);
        return node;
    }

    // A short or failed write fails the test.
    void Emit(int type, int code, int value) {
        input_event event{};
        event.type = static_cast<__u16>(type);
        event.code = static_cast<__u16>(code);
        event.value = value;
        ASSERT_EQ(::write(fd_, &event, sizeof event), static_cast<ssize_t>(sizeof event));
    }

    int fd_;
    // Set only once UI_DEV_CREATE succeeds; it guards UI_DEV_DESTROY in the destructor.
    bool created_ = false;
    std::string node_;
};

// A second reader of the same event device.
class Reader {
  public:
    // Nonblocking, so a read drains the queue and stops at the first empty read; fd_ is -1 if the
    // node cannot be opened, which SetUp asserts against.
    explicit Reader(const std::string& node) : fd_(::open(node.c_str(), O_RDONLY | O_NONBLOCK)) {}
    ~Reader() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Fd() const { return fd_; }
    // Whether a key event of `code` arrives within `ms`.
    bool Sees(int code, int ms = 300) {
        // Polls for what is left of the deadline, then reads every queued event; any EV_KEY with
        // the code, press or release, answers true, and every other event is read and discarded.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd polled{fd_, POLLIN, 0};
            // Zero is a timeout and a negative value an error; both end the wait with false.
            if (::poll(&polled, 1, static_cast<int>(left.count())) <= 0) return false;
            input_event event;
            while (::read(fd_, &event, sizeof event) == static_cast<ssize_t>(sizeof event)) {
                if (event.type == EV_KEY && event.code == code) return true;
            }
        }
    }
    // Whether any event at all arrives within `ms`.
    bool SeesAnything(int ms = 300) {
        // Only polls, so whatever arrived stays queued and a later Sees still reads it.
        pollfd polled{fd_, POLLIN, 0};
        return ::poll(&polled, 1, ms) > 0;
    }

  private:
    int fd_;
};

// Descriptors of this process open on `node`, other than `except`.
std::vector<int> DescriptorsOn(const std::string& node, int except) {
    std::vector<int> fds;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return fds;
    while (const dirent* entry = ::readdir(dir)) {
        char target[256] = {};
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        if (::readlink(link.c_str(), target, sizeof target - 1) <= 0) continue;
        const int fd = std::atoi(entry->d_name);
        // Leaving out `except`, the test's own reader, leaves only descriptors that another part
        // of the process opened on the node.
        if (node == target && fd != except) fds.push_back(fd);
    }
    ::closedir(dir);
    return fds;
}

class UinputCaptureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        keyboard = VirtualKeyboard::Create(why);
        // GTEST_SKIP here skips the test body; TearDown still runs.
        if (!keyboard) GTEST_SKIP() << "no virtual keyboard, so no real grab is tested: " << why;
        // The reader is opened before any capture is installed, so it already holds the node when
        // the grab starts and shows whether events get past it.
        reader = std::make_unique<Reader>(keyboard->Node());
        ASSERT_GE(reader->Fd(), 0);
        options.evdevNodes = {keyboard->Node()};
    }
    // Runs after failed assertions too, so a grab never outlives the test that made it.
    void TearDown() override { tarn::UninstallHook(); }

    // An expected post: the fixture's window, the captured key message, the key with any release
    // flag in wParam, and lParam 0 unless given.
    Post Captured(std::uintptr_t wParam, std::intptr_t lParam = 0) {
        return {&window, tarn::kMsgCapturedKey, wParam, lParam};
    }

    std::unique_ptr<VirtualKeyboard> keyboard;
    std::unique_ptr<Reader> reader;
    tarn::CaptureOptions options;
    PostRecorder window;
};

// Keys the test sends while nothing is grabbed reach the desktop too: Shift alone does nothing.
constexpr int kHarmlessKey = KEY_LEFTSHIFT;

TEST_F(UinputCaptureTest, GrabSwallowsKeysUntilUninstall) {
    const tarn::DeviceResult result = tarn::InstallHook(window.Window(), options);
    ASSERT_TRUE(result) << result.detail;
    EXPECT_EQ(tarn::ActiveCapture(), CaptureBackend::Evdev);

    // A pressed and released, then keypad Enter pressed and released through two separate Key
    // calls: four events, each expected to give one post.
    keyboard->Tap(KEY_A);
    keyboard->Key(KEY_KPENTER, 1);
    keyboard->Key(KEY_KPENTER, 0);
    // Waits up to 5 seconds for four posts; the exact comparison after it also fails on any extra
    // post.
    ASSERT_TRUE(WaitUntil([&] { return window.Posts().size() >= 4; }));
    EXPECT_EQ(window.Posts(),
              (std::vector<Post>{Captured(0x41), Captured(0x41 | kUp), Captured(0x0D, kExt),
                                 Captured(0x0D | kUp, kExt)}));
    // Checked only after the posts arrived, so the keys reached the capture while nothing reached
    // the second reader within 300 ms.
    EXPECT_FALSE(reader->SeesAnything()) << "the grab let keys through";

    // No program started from here inherits the grab.
    const std::vector<int> ours = DescriptorsOn(keyboard->Node(), reader->Fd());
    // At least one descriptor on the node must exist while the capture is installed, and each must
    // carry close-on-exec.
    ASSERT_FALSE(ours.empty());
    for (const int fd : ours) EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC) << fd;

    // After uninstall no descriptor on the node remains, a key reaches the reader, and the post
    // count stays at four, so nothing more was captured.
    tarn::UninstallHook();
    EXPECT_TRUE(DescriptorsOn(keyboard->Node(), reader->Fd()).empty());
    keyboard->Tap(kHarmlessKey);
    EXPECT_TRUE(reader->Sees(kHarmlessKey));
    EXPECT_EQ(window.Posts().size(), 4u);
}

TEST_F(UinputCaptureTest, ClosedWindowReleasesTheGrab) {
    ASSERT_TRUE(tarn::InstallHook(window.Window(), options));
    keyboard->Tap(KEY_B);
    // Nothing of B reached the reader within 300 ms, so the grab held before the window went away.
    EXPECT_FALSE(reader->SeesAnything());
    tarn::UnregisterWindow(window.Window());
    // The capture notices on its own, within a fraction of a second.
    EXPECT_TRUE(WaitUntil([&] {
        keyboard->Tap(kHarmlessKey);
        return reader->Sees(kHarmlessKey, 50);
    }));
    // Once the grab is released, no capture backend is active.
    EXPECT_EQ(tarn::ActiveCapture(), CaptureBackend::None);
}

TEST_F(UinputCaptureTest, CrashedProcessLeavesTheKeyboardFree) {
    int started[2];
    // The child reports through this pipe whether its install succeeded: 'G' for yes, 'F' for no.
    ASSERT_EQ(::pipe(started), 0);
    // Both processes hold the same fixture; the child installs its own capture on the node and
    // never returns to the test framework, since it pauses until killed.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const char state = tarn::InstallHook(window.Window(), options) ? 'G' : 'F';
        (void)!::write(started[1], &state, 1);
        for (;;) ::pause();  // until killed
    }
    ::close(started[1]);
    char state = 0;
    // Blocks until the child has finished installing, so the tap below happens while the child
    // holds the grab.
    ASSERT_EQ(::read(started[0], &state, 1), 1);
    ::close(started[0]);
    EXPECT_EQ(state, 'G');
    keyboard->Tap(KEY_A);
    EXPECT_FALSE(reader->SeesAnything()) << "the child's grab let keys through";

    ::kill(child, SIGKILL);
    // SIGKILL gives the child no chance to uninstall; waitpid returns only after it has exited, so
    // the tap below is sent once the process is gone.
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    keyboard->Tap(kHarmlessKey);
    EXPECT_TRUE(reader->Sees(kHarmlessKey));
}

}  // namespace
