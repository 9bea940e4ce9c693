// One device operation at a time per keyboard, across programs: the lock file per keyboard.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include "FacadeTestSupport.h"
#include "tarn/KeyboardLock.h"

namespace {

using namespace std::chrono_literals;
using tarn::DeviceStatus;
using tarn::KeyboardLock;

// Keyboard paths of this test process alone, so no other test's operations wait for these;
// their lock files go when the test ends.
std::string TestKeyboard(const std::string& name) {
    // The process id keeps these paths apart between test processes that run at once. The path
    // only names the lock and need not exist.
    const std::string path = "/dev/test-" + std::to_string(::getpid()) + "-" + name;
    struct Remover : ::testing::EmptyTestEventListener {
        std::string file;
        void OnTestEnd(const ::testing::TestInfo&) override { std::filesystem::remove(file); }
    };
    // The listener goes into gtest's listener list, which owns it from then on, and it removes the
    // lock file when a test ends.
    auto* remover = new Remover;
    remover->file = KeyboardLock::FileFor(path);
    ::testing::UnitTest::GetInstance()->listeners().Append(remover);
    return path;
}

TEST(KeyboardLock, SecondHolderWaitsSayingSoThenGivesUp) {
    const std::string keyboard = TestKeyboard("busy");
    KeyboardLock first;
    // A zero timeout takes a free lock at once without waiting.
    ASSERT_TRUE(first.Acquire(keyboard, 0ms));
    ASSERT_TRUE(first.Held());

    KeyboardLock second;
    int toldWaiting = 0;
    const auto start = std::chrono::steady_clock::now();
    // The callback runs once when the lock turns out to be held, not on every retry. Busy comes
    // back only after the whole 200 ms.
    const auto result = second.Acquire(keyboard, 200ms, [&] { ++toldWaiting; });
    EXPECT_EQ(result.status, DeviceStatus::Busy) << result.detail;
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    EXPECT_EQ(toldWaiting, 1);
    EXPECT_FALSE(second.Held());

    // Another keyboard is not held up.
    KeyboardLock other;
    EXPECT_TRUE(other.Acquire(TestKeyboard("other"), 0ms));
}

TEST(KeyboardLock, WaiterGetsTheKeyboardWhenTheHolderLetsGo) {
    const std::string keyboard = TestKeyboard("handover");
    KeyboardLock first;
    ASSERT_TRUE(first.Acquire(keyboard, 0ms));
    std::atomic<bool> waiting{false};
    auto second = std::async(std::launch::async, [&] {
        KeyboardLock lock;
        // A negative timeout waits without limit, so the future can end only once first releases.
        const auto result = lock.Acquire(keyboard, -1ms, [&] { waiting = true; });
        return result.ok() && lock.Held();
    });
    while (!waiting) std::this_thread::sleep_for(5ms);
    // The waiter has reported that it is waiting, so this check sees a blocked Acquire rather than
    // one that has not started yet.
    EXPECT_EQ(second.wait_for(100ms), std::future_status::timeout) << "took a held keyboard";
    first.Release();
    EXPECT_TRUE(second.get());
    // A moved lock still holds, and ending its holder lets go.
    {
        KeyboardLock moved;
        ASSERT_TRUE(first.Acquire(keyboard, 0ms));
        // Move assignment hands the held lock to moved and leaves first not holding, so first
        // cannot let go of it.
        moved = std::move(first);
        EXPECT_FALSE(first.Held());
        EXPECT_EQ(KeyboardLock().Acquire(keyboard, 0ms).status, DeviceStatus::Busy);
    }
    // moved went out of scope at the closing brace, and its destruction released the keyboard.
    EXPECT_TRUE(KeyboardLock().Acquire(keyboard, 0ms));
}

TEST(KeyboardLock, FileNamesTheKeyboardInTheRuntimeFolder) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = runtime ? runtime : "";
    // A private folder under gtest's temp dir serves as XDG_RUNTIME_DIR, and the previous value is
    // kept in saved so it can be put back.
    const auto folder =
        std::filesystem::path(::testing::TempDir()) / ("jq5m-lock-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    const std::string file = KeyboardLock::FileFor("/dev/hidraw3");
    {
        KeyboardLock lock;
        EXPECT_TRUE(lock.Acquire("/dev/hidraw3", 0ms));
    }
    if (runtime)
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");

    // Slashes of the keyboard path turn into underscores, and the lock file stays after the lock
    // is released.
    EXPECT_EQ(file, (folder / "jq5m-_dev_hidraw3.lock").string());
    EXPECT_TRUE(std::filesystem::exists(file));
    // Without a runtime folder the name in /tmp carries the user.
    ::unsetenv("XDG_RUNTIME_DIR");
    // '#' also becomes '_', and the effective user id in the name keeps users apart in the shared
    // /tmp.
    EXPECT_EQ(KeyboardLock::FileFor("k#1"),
              "/tmp/jq5m-" + std::to_string(::geteuid()) + "-k_1.lock");
    if (runtime) ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    std::filesystem::remove_all(folder);
}

TEST(KeyboardLock, LinkUnderTheLockNameIsNotFollowed) {
    const std::string keyboard = TestKeyboard("planted");
    const std::string file = KeyboardLock::FileFor(keyboard);
    const auto target =
        std::filesystem::path(::testing::TempDir()) / ("jq5m-target-" + std::to_string(::getpid()));
    std::filesystem::remove(file);
    // A link to a path that does not exist sits where the lock file goes. Acquire must refuse with
    // IoError naming the file, and the target must still not exist afterwards.
    std::filesystem::create_symlink(target, file);
    const auto result = KeyboardLock().Acquire(keyboard, 0ms);
    EXPECT_EQ(result.status, DeviceStatus::IoError);
    EXPECT_NE(result.detail.find(file), std::string::npos) << result.detail;
    EXPECT_FALSE(std::filesystem::exists(target));
    // This removes the link itself, not its target.
    std::filesystem::remove(file);
}

}  // namespace
