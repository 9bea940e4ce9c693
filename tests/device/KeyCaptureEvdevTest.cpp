// The evdev capture over pipes that stand in for keyboards' event devices: what it grabs,
// when it lets go, and what reaches the target window.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "DeviceTestSupport.h"
#include "platform/KeyCapture.h"
#include "tarn/KeyboardHook.h"

namespace {

using namespace devtest;
using tarn::CaptureBackend;
using tarn::CaptureOptions;
using tarn::DeviceStatus;

// The release flag ORed into a captured key's wParam: 0x0D | kUp below is the release of keypad
// Enter.
constexpr std::uintptr_t kUp = tarn::kCapturedRelease;

// Polls condition every 2 ms and returns true as soon as it holds, or false once 5 seconds pass;
// the capture works alongside the test, so tests wait for its effects rather than check once.
bool WaitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// One keyboard of PipeKeyboards and how it behaves.
struct PipeNode {
    tarn::DeviceResult openResult;  // a failure makes Open refuse the node
    // The errno Grab returns for this node when grabbing; 0 lets the grab succeed.
    int grabError = 0;
    // What AnyKeyDown answers for this node.
    bool keysDown = false;
    int keyChecks = 0;  // how often the capture asked for the keys down
    // Set by Open to a fresh pipe: the capture reads readFd, the test writes events into writeFd;
    // both are −1 until opened, and writeFd is −1 again after Unplug.
    int readFd = -1;
    int writeFd = -1;

    static PipeNode Refused(tarn::DeviceResult why) {
        PipeNode node;
        node.openResult = std::move(why);
        return node;
    }
    static PipeNode GrabFails(int error) {
        PipeNode node;
        node.grabError = error;
        return node;
    }
    static PipeNode WithKeysDown() {
        PipeNode node;
        node.keysDown = true;
        return node;
    }
};

// Keyboards as pipes: the capture reads the read end, the test writes events into the other.
class PipeKeyboards {
  public:
    using Node = PipeNode;

    // Closes only the ends the test holds; read ends are left to the capture, and Closed checks
    // that it closed them.
    ~PipeKeyboards() {
        for (auto& [name, node] : nodes_) {
            if (node.writeFd >= 0) ::close(node.writeFd);
        }
        if (arrivalRead_ >= 0) ::close(arrivalRead_);
        if (arrivalWrite_ >= 0) ::close(arrivalWrite_);
    }

    // Adds a keyboard; listed ones are what the look-up of every keyboard finds.
    void Add(const std::string& name, Node node = Node(), bool listed = true) {
        // Re-adding a name replaces its node, but listing it again would put it twice in
        // KeyboardNodes.
        std::lock_guard lock(mutex_);
        nodes_[name] = node;
        if (listed) listed_.push_back(name);
    }
    void SetKeysDown(const std::string& name, bool down) {
        std::lock_guard lock(mutex_);
        nodes_[name].keysDown = down;
    }
    int KeyChecks(const std::string& name) {
        std::lock_guard lock(mutex_);
        return nodes_[name].keyChecks;
    }
    // Events, each key event followed by a report end, as a keyboard sends them.
    void Keys(const std::string& name, std::initializer_list<std::pair<int, int>> keys) {
        // A pair like {KEY_B, 1} becomes EV_KEY B 1 followed by EV_SYN SYN_REPORT 0, so each key
        // is its own report.
        std::vector<input_event> events;
        for (const auto& [code, value] : keys) {
            events.push_back(Event(EV_KEY, code, value));
            events.push_back(Event(EV_SYN, SYN_REPORT, 0));
        }
        Write(name, events);
    }
    void Write(const std::string& name, const std::vector<input_event>& events) {
        // A failed ASSERT returns from this helper only; the test is still marked failed.
        const int fd = WriteEnd(name);
        ASSERT_GE(fd, 0) << name << " is not open";
        const auto size = static_cast<ssize_t>(events.size() * sizeof(input_event));
        // One write of the whole array; a short write fails the test.
        ASSERT_EQ(::write(fd, events.data(), events.size() * sizeof(input_event)), size);
    }
    static input_event Event(int type, int code, int value) {
        input_event event{};
        event.type = static_cast<__u16>(type);
        event.code = static_cast<__u16>(code);
        event.value = value;
        return event;
    }
    // The keyboard goes away: its reader sees the end of the pipe.
    void Unplug(const std::string& name) {
        // Closing the only write end makes the capture's next read on this node return end of
        // file.
        std::lock_guard lock(mutex_);
        ::close(nodes_[name].writeFd);
        nodes_[name].writeFd = -1;
    }
    void Arrive(const std::string& name) {
        // Arrivals are not listed: the capture learns of them only through ArrivedKeyboards.
        Add(name, {}, false);
        // Add takes the mutex itself, so it is locked here only after Add returns.
        std::lock_guard lock(mutex_);
        arrived_.push_back(name);
        // One byte wakes whoever polls the arrival pipe; arrivalWrite_ exists only once the
        // capture has called WatchArrivals.
        ASSERT_EQ(::write(arrivalWrite_, "+", 1), 1);
    }
    // Whether the capture has closed its end of the keyboard's pipe.
    bool Closed(const std::string& name) {
        // With the capture's read end closed, the write end polls as POLLERR; a zero timeout makes
        // this an immediate check, and a node never opened gives fd −1, which poll ignores, so it
        // reads as not closed.
        pollfd polled{WriteEnd(name), POLLOUT, 0};
        return ::poll(&polled, 1, 0) == 1 && (polled.revents & POLLERR);
    }
    std::vector<std::string> Log() {
        std::lock_guard lock(mutex_);
        return log_;
    }
    bool Logged(const std::string& line) {
        const auto log = Log();
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    // Grabs and releases are also written here, as G and R.
    void ReportTo(int fd) { reportFd_ = fd; }

    // The system the capture sees.
    class System final : public tarn::EvdevSystem {
      public:
        explicit System(std::shared_ptr<PipeKeyboards> keyboards) : k_(std::move(keyboards)) {}
        // Only listed nodes; arrivals come through ArrivedKeyboards instead.
        std::vector<std::string> KeyboardNodes() override {
            std::lock_guard lock(k_->mutex_);
            return k_->listed_;
        }
        tarn::OpenedNode Open(const std::string& name) override {
            std::lock_guard lock(k_->mutex_);
            // Every attempt is logged, including those that fail.
            k_->log_.push_back("open " + name);
            auto it = k_->nodes_.find(name);
            if (it == k_->nodes_.end())
                return {-1, tarn::Failure(DeviceStatus::Disconnected, "gone")};
            Node& node = it->second;
            // A failed DeviceResult converts to false; the node's prepared failure is returned as
            // is.
            if (!node.openResult) return {-1, node.openResult};
            int fds[2];
            if (::pipe2(fds, O_CLOEXEC) != 0) return {-1, tarn::Failure(DeviceStatus::IoError)};
            ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
            // The number may be one the capture closed before.
            for (auto& [other, stale] : k_->nodes_) {
                // A node still holding this number would shadow the new one in Grab and
                // AnyKeyDown, which match by fd and stop at the first node in name order.
                if (stale.readFd == fds[0]) stale.readFd = -1;
            }
            // The read end was made non-blocking above, so the capture can drain a node without
            // waiting.
            node.readFd = fds[0];
            node.writeFd = fds[1];
            return {fds[0], {}};
        }
        int Grab(int fd, bool grab) override {
            std::lock_guard lock(k_->mutex_);
            for (auto& [name, node] : k_->nodes_) {
                if (node.readFd != fd) continue;
                k_->log_.push_back((grab ? "grab " : "release ") + name);
                // (void)! discards write's result; the report pipe is set only in the fork test.
                if (k_->reportFd_ >= 0) (void)!::write(k_->reportFd_, grab ? "G" : "R", 1);
                // Only grabbing can fail, with the node's grabError; releasing always returns 0,
                // and an fd no node holds gets EBADF.
                return grab ? node.grabError : 0;
            }
            return EBADF;
        }
        bool AnyKeyDown(int fd) override {
            std::lock_guard lock(k_->mutex_);
            for (auto& [name, node] : k_->nodes_) {
                if (node.readFd != fd) continue;
                // Counted so a test can wait until the capture has checked again after a key
                // event.
                ++node.keyChecks;
                return node.keysDown;
            }
            return false;
        }
        int WatchArrivals() override {
            std::lock_guard lock(k_->mutex_);
            // Made on the first call and returned again on later ones; non-blocking so the drain
            // in ArrivedKeyboards stops once it is empty.
            if (k_->arrivalRead_ < 0) {
                int fds[2];
                if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
                k_->arrivalRead_ = fds[0];
                k_->arrivalWrite_ = fds[1];
            }
            return k_->arrivalRead_;
        }
        std::vector<std::string> ArrivedKeyboards() override {
            std::lock_guard lock(k_->mutex_);
            char drain[16];
            // Drains the wake-up bytes so the arrival fd stops polling readable until the next
            // Arrive.
            while (::read(k_->arrivalRead_, drain, sizeof drain) > 0) {
            }
            // Hands over the names and leaves arrived_ empty, so each arrival is reported once.
            return std::exchange(k_->arrived_, {});
        }

      private:
        std::shared_ptr<PipeKeyboards> k_;
    };

  private:
    int WriteEnd(const std::string& name) {
        std::lock_guard lock(mutex_);
        // operator[] adds a default node for an unknown name, whose writeFd is −1.
        return nodes_[name].writeFd;
    }

    // Guards all the state below: System methods are called by the capture while the test calls
    // the others.
    std::mutex mutex_;
    std::map<std::string, Node> nodes_;
    std::vector<std::string> listed_;
    std::vector<std::string> arrived_;
    std::vector<std::string> log_;
    // Arrival pipe, made lazily by WatchArrivals.
    int arrivalRead_ = -1;
    int arrivalWrite_ = -1;
    // −1 except in a forked child set up by ReportTo.
    int reportFd_ = -1;
};

const std::string kFirst = "/dev/input/event-first";
const std::string kSecond = "/dev/input/event-second";

class EvdevCaptureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Read at each start, so a test may put other keyboards in place.
        tarn::SetEvdevSystemMaker(
            [this] { return std::make_unique<PipeKeyboards::System>(keyboards); });
    }
    void TearDown() override {
        // Uninstalls before clearing the maker, so no capture outlives the fixture's keyboards or
        // window.
        tarn::UninstallHook();
        tarn::SetEvdevSystemMaker(nullptr);
    }

    Post Captured(std::uintptr_t wParam, std::intptr_t lParam = 0) {
        // Expected post to the window: kMsgCapturedKey with the key in wParam and flags in lParam.
        return {&window, tarn::kMsgCapturedKey, wParam, lParam};
    }
    bool PostsArrive(std::size_t count) {
        // At least count posts; the exact list is compared afterwards.
        return WaitUntil([&] { return window.Posts().size() >= count; });
    }

    std::shared_ptr<PipeKeyboards> keyboards = std::make_shared<PipeKeyboards>();
    PostRecorder window;
};

TEST_F(EvdevCaptureTest, GrabbedKeysReachTheWindowUntilUninstall) {
    keyboards->Add(kFirst);
    const tarn::DeviceResult result = tarn::InstallHook(window.Window());
    ASSERT_TRUE(result) << result.detail;
    EXPECT_EQ(tarn::ActiveCapture(), CaptureBackend::Evdev);
    // Exactly one open and one grab, for the only listed node.
    EXPECT_EQ(keyboards->Log(), (std::vector<std::string>{"open " + kFirst, "grab " + kFirst}));

    // Press, auto-repeat (value 2) and release of keypad Enter.
    keyboards->Keys(kFirst, {{KEY_KPENTER, 1}, {KEY_KPENTER, 2}, {KEY_KPENTER, 0}});
    ASSERT_TRUE(PostsArrive(3));
    const std::intptr_t ext = tarn::kCapturedExtended;
    // Keypad Enter is posted as 0x0D with the extended flag; the repeat posts a second press and
    // the release adds kUp.
    EXPECT_EQ(window.Posts(), (std::vector<Post>{Captured(0x0D, ext), Captured(0x0D, ext),
                                                 Captured(0x0D | kUp, ext)}));

    tarn::UninstallHook();
    // Release is the last log line and the capture's read end is closed.
    EXPECT_EQ(keyboards->Log().back(), "release " + kFirst);
    EXPECT_TRUE(keyboards->Closed(kFirst));
    // A second uninstall does nothing: the log stays at open, grab, release.
    tarn::UninstallHook();
    EXPECT_EQ(keyboards->Log().size(), 3u);
    EXPECT_EQ(tarn::ActiveCapture(), CaptureBackend::None);
}

TEST_F(EvdevCaptureTest, ClosedTargetWindowReleasesTheGrabWithoutWaitingForAKey) {
    keyboards->Add(kFirst);
    ASSERT_TRUE(tarn::InstallHook(window.Window()));
    // Unregistering the target window alone must end the capture, with no key sent to wake it.
    tarn::UnregisterWindow(window.Window());
    EXPECT_TRUE(WaitUntil([&] { return keyboards->Logged("release " + kFirst); }));
    EXPECT_TRUE(keyboards->Closed(kFirst));
    EXPECT_EQ(tarn::ActiveCapture(), CaptureBackend::None);
}

TEST_F(EvdevCaptureTest, KeyboardWithKeysDownIsGrabbedOnceTheyAreUp) {
    keyboards->Add(kFirst, PipeNode::WithKeysDown());
    ASSERT_TRUE(tarn::InstallHook(window.Window()));
    EXPECT_FALSE(keyboards->Logged("grab " + kFirst));
    // Checks so far; the wait below needs a new one, made once the capture reads B.
    const int checks = keyboards->KeyChecks(kFirst);
    keyboards->Keys(kFirst, {{KEY_B, 1}});
    // Read while B is down: no grab yet.
    ASSERT_TRUE(WaitUntil([&] { return keyboards->KeyChecks(kFirst) > checks; }));
    EXPECT_FALSE(keyboards->Logged("grab " + kFirst));
    keyboards->SetKeysDown(kFirst, false);
    // The release of B reaches the other programs that saw its press; then the grab begins.
    keyboards->Keys(kFirst, {{KEY_B, 0}});
    ASSERT_TRUE(WaitUntil([&] { return keyboards->Logged("grab " + kFirst); }));
    keyboards->Keys(kFirst, {{KEY_C, 1}});
    ASSERT_TRUE(PostsArrive(1));
    // Only C, as 0x43: B was pressed and released before the grab, so it never reached the window.
    EXPECT_EQ(window.Posts(), std::vector<Post>{Captured(0x43)});
}

TEST_F(EvdevCaptureTest, EventsOfADroppedReportAreSkipped) {
    keyboards->Add(kFirst);
    ASSERT_TRUE(tarn::InstallHook(window.Window()));
    // SYN_DROPPED discards events up to the next SYN_REPORT: X is lost, Y arrives as 0x59.
    keyboards->Write(
        kFirst,
        {PipeKeyboards::Event(EV_SYN, SYN_DROPPED, 0), PipeKeyboards::Event(EV_KEY, KEY_X, 1),
         PipeKeyboards::Event(EV_SYN, SYN_REPORT, 0), PipeKeyboards::Event(EV_KEY, KEY_Y, 1),
         PipeKeyboards::Event(EV_SYN, SYN_REPORT, 0)});
    ASSERT_TRUE(PostsArrive(1));
    EXPECT_EQ(window.Posts(), std::vector<Post>{Captured(0x59)});
}

TEST_F(EvdevCaptureTest, UnpluggedKeyboardLeavesTheOthersAndArrivalsAreGrabbed) {
    keyboards->Add(kFirst);
    keyboards->Add(kSecond);
    ASSERT_TRUE(tarn::InstallHook(window.Window()));
    // The first node's reader sees end of file; the second must still deliver S as 0x53.
    keyboards->Unplug(kFirst);
    keyboards->Keys(kSecond, {{KEY_S, 1}});
    ASSERT_TRUE(PostsArrive(1));
    const std::string third = "/dev/input/event-third";
    // Arrive needs the arrival pipe, which the installed capture made through WatchArrivals.
    keyboards->Arrive(third);
    ASSERT_TRUE(WaitUntil([&] { return keyboards->Logged("grab " + third); }));
    keyboards->Keys(third, {{KEY_T, 1}});
    ASSERT_TRUE(PostsArrive(2));
    EXPECT_EQ(window.Posts(), (std::vector<Post>{Captured(0x53), Captured(0x54)}));
    EXPECT_EQ(tarn::ActiveCapture(), CaptureBackend::Evdev);
}

TEST_F(EvdevCaptureTest, OnlyTheGivenNodesAreCaptured) {
    keyboards->Add(kFirst);
    keyboards->Add(kSecond);
    CaptureOptions options;
    // Only kSecond is opened; kFirst is listed but never touched.
    options.evdevNodes = {kSecond};
    ASSERT_TRUE(tarn::InstallHook(window.Window(), options));
    EXPECT_EQ(keyboards->Log(), (std::vector<std::string>{"open " + kSecond, "grab " + kSecond}));
}

TEST_F(EvdevCaptureTest, DevicesThatCannotBeHadAreNamed) {
    struct Keyboard {
        std::string name;
        PipeKeyboards::Node node;
    };
    struct Case {
        const char* name;
        std::vector<Keyboard> keyboards;
        DeviceStatus status;
        std::vector<std::string> named;  // in the detail
        bool captured;
    };
    const auto refused = tarn::Failure(DeviceStatus::PermissionDenied, "Permission denied");
    const auto gone = tarn::Failure(DeviceStatus::Disconnected, "No such device");
    // With none readable the status is PermissionDenied although one node was Disconnected, and
    // both are named; EBUSY on grab gives IoError with a detail naming another program; one
    // readable node is enough for Ok while the refused one is still named.
    const Case cases[] = {
        {"no keyboard at all", {}, DeviceStatus::NoKeyboard, {"no keyboard"}, false},
        {"none readable",
         {{kFirst, PipeNode::Refused(gone)}, {kSecond, PipeNode::Refused(refused)}},
         DeviceStatus::PermissionDenied,
         {kFirst + ": No such device", kSecond + ": Permission denied"},
         false},
        {"held by another program",
         {{kFirst, PipeNode::GrabFails(EBUSY)}},
         DeviceStatus::IoError,
         {kFirst + ": ", "another program"},
         false},
        {"one of two readable",
         {{kFirst, PipeNode::Refused(refused)}, {kSecond, PipeNode{}}},
         DeviceStatus::Ok,
         {kFirst + ": Permission denied"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new set per case; the maker reads keyboards at each install, so this case's nodes are
        // what the capture sees.
        keyboards = std::make_shared<PipeKeyboards>();
        for (const Keyboard& k : c.keyboards) keyboards->Add(k.name, k.node);
        const tarn::DeviceResult result = tarn::InstallHook(window.Window());
        EXPECT_EQ(result.status, c.status);
        for (const std::string& part : c.named)
            EXPECT_NE(result.detail.find(part), std::string::npos) << result.detail;
        EXPECT_EQ(tarn::ActiveCapture(), c.captured ? CaptureBackend::Evdev : CaptureBackend::None);
        tarn::UninstallHook();
        // Whatever was opened and not kept is closed again.
        for (const Keyboard& k : c.keyboards) {
            // Refused nodes never got a pipe, so Closed would be false for them; only grabbed
            // nodes are checked.
            if (keyboards->Logged("grab " + k.name)) {
                EXPECT_TRUE(keyboards->Closed(k.name)) << k.name;
            }
        }
    }
}

TEST_F(EvdevCaptureTest, NormalExitReleasesTheGrab) {
    keyboards->Add(kFirst);
    // Report pipe: the child writes G and R into it, and the parent reads until every write end is
    // closed.
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child works on its own copy of keyboards, so its grab log can reach the parent only
    // through the report pipe.
    if (child == 0) {
        ::close(report[0]);
        keyboards->ReportTo(report[1]);
        // Leaves without UninstallHook.
        std::exit(tarn::InstallHook(window.Window()) ? 0 : 1);
    }
    ::close(report[1]);
    // The parent has closed its own write end, so the read loop ends once the child's end closes
    // at exit.
    std::string reported;
    char c;
    while (::read(report[0], &c, 1) == 1) reported += c;
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child exits with 0 only if InstallHook succeeded.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // One grab, then one release at exit.
    EXPECT_EQ(reported, "GR");
}

}  // namespace
