// Finding the keyboard among the HID interfaces, the report frame of the transport, the version
// query and what unplugging does.

#include <gtest/gtest.h>

#include <string>

#include "DeviceTestSupport.h"
#include "tarn/TarnHWI.h"

namespace {

using namespace devtest;
using tarn::emulator::EmulatedBus;
using tarn::emulator::KeyboardEmulator;

// Fixture that points discovery at a fresh emulated bus for each test and hands discovery back to
// real keyboards afterwards, so no emulated interface leaks into the next test.
class DiscoveryTest : public ::testing::Test {
  protected:
    // The returned bus starts empty; each test adds exactly the interfaces it needs through this
    // pointer.
    void SetUp() override { bus = tarn::emulator::UseEmulatedBus(); }
    // Without this, every later test in the run would keep discovering the emulated bus instead of
    // real devices.
    void TearDown() override { tarn::emulator::UseRealKeyboards(); }

    std::shared_ptr<EmulatedBus> bus;
};

// Asks the version through whatever discovery opens; true when the answer came back.
bool VersionThroughDiscovery() {
    // Returns false both when nothing was found and when the opened interface fails the version
    // exchange.
    const auto device = tarn::OpenKeyboardDevice();
    if (!device) return false;
    // 62 is the number of characters ReadVersion fills, as the version tests below show.
    char16_t text[62];
    return device->ReadVersion(text).ok();
}

TEST_F(DiscoveryTest, MatchingRuleOnInterfacePaths) {
    struct Case {
        std::string path;
        int type;
    };
    // Taken together, the cases accept vendor 0483, interface 01 and product 5029, 5129 or 5229
    // (types 1, 2 and 3). The parts may come in any order but are matched in lowercase only. Only
    // the first vid_ is read, ids cut short at the end of the path do not match, and a path that
    // opens with mi_01 does not match.
    const Case cases[] = {
        {"hid#vid_0483&pid_5029&mi_01#a", 1},
        {"hid#vid_0483&pid_5129&mi_01#a", 2},
        {"hid#vid_0483&pid_5229&mi_01#a", 3},
        {"x&mi_01&pid_5229&vid_0483", 3},  // order does not matter; the id may end the path
        {"hid#vid_0483&pid_5029&mi_00#a", 0},
        {"hid#vid_0483&pid_5029#a", 0},
        {"mi_01#vid_0483&pid_5029", 0},  // the interface part must not open the path
        {"hid#VID_0483&pid_5029&mi_01#a", 0},
        {"hid#vid_0483&PID_5029&mi_01#a", 0},
        {"hid#vid_0483&pid_5029&MI_01#a", 0},
        {"hid#vid_046d&pid_5029&mi_01#a", 0},
        {"hid#vid_0483&pid_5329&mi_01#a", 0},
        {"hid#vid_0483&pid_3748&mi_01#a", 0},
        {"hid#vid_0483&mi_01#a", 0},
        {"hid#pid_5029&mi_01&vid_048", 0},  // ends three characters after vid_
        {"hid#pid_5029&mi_01&vid_", 0},
        {"hid#vid_0483&mi_01&pid_50", 0},
        {"hid#vid_1234&vid_0483&pid_5029&mi_01", 0},  // only the first vid_ counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The rule is checked on its own first, then the same path goes through the whole
        // discovery path.
        EXPECT_EQ(tarn::MatchKeyboardPath(c.path), c.type);

        // The same path as the only interface of a bus, with a keyboard behind it.
        bus = tarn::emulator::UseEmulatedBus();
        // A non-matching path still gets a working type-1 keyboard behind it, so a 0 result shows
        // that the path was rejected and not that nothing answered.
        const auto keyboard = std::make_shared<KeyboardEmulator>(c.type == 0 ? 1 : c.type);
        bus->AddInterface(c.path, keyboard);
        EXPECT_EQ(tarn::DetectDeviceType(), c.type);
        EXPECT_EQ(tarn::DetectDevice(), c.type != 0);
        EXPECT_EQ(VersionThroughDiscovery(), c.type != 0);
        // A matched path gets exactly one report, the version request. A rejected one gets none,
        // because discovery never opens it.
        EXPECT_EQ(keyboard->HostReports().size(), c.type != 0 ? 1u : 0u);
    }
}

// Formatting writes the ids in lowercase hex (0x046D becomes 046d) and leaves out the mi_ part
// when the interface number is -1, so the output fits the case-sensitive matching rule.
TEST(InterfacePath, PlatformPathsFollowTheMatchedShape) {
    struct Case {
        unsigned vendor, product;
        int interfaceNumber;
        std::string path;
        int type;
    };
    const Case cases[] = {
        {0x0483, 0x5029, 1, "hid#vid_0483&pid_5029&mi_01#/dev/hidraw3", 1},
        {0x0483, 0x5229, 1, "hid#vid_0483&pid_5229&mi_01#/dev/hidraw3", 3},
        {0x0483, 0x5029, 0, "hid#vid_0483&pid_5029&mi_00#/dev/hidraw3", 0},
        {0x0483, 0x5029, -1, "hid#vid_0483&pid_5029#/dev/hidraw3", 0},
        {0x046D, 0xC52B, 1, "hid#vid_046d&pid_c52b&mi_01#/dev/hidraw3", 0},
    };
    for (const auto& c : cases) {
        const auto path =
            tarn::FormatInterfacePath(c.vendor, c.product, c.interfaceNumber, "/dev/hidraw3");
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(tarn::MatchKeyboardPath(path), c.type) << path;
    }
}

// A mouse, interface 00 of a keyboard and a path with no interface part are all skipped; of the
// two real keyboards, the first added one (type 2) is the one opened.
TEST_F(DiscoveryTest, DecoysAreSkippedAndTheFirstKeyboardIsOpened) {
    const auto otherInterface = std::make_shared<KeyboardEmulator>(1);
    const auto second = std::make_shared<KeyboardEmulator>(2);
    const auto third = std::make_shared<KeyboardEmulator>(1);
    // An interface added without an emulator has nothing behind it to answer.
    bus->AddInterface("hid#vid_046d&pid_c52b&mi_01#mouse");
    bus->AddInterface("hid#vid_0483&pid_5129&mi_00#keyboard-boot", otherInterface);
    bus->AddInterface("hid#vid_0483&pid_df11#dfu");
    bus->AddKeyboard(second);
    bus->AddKeyboard(third);

    EXPECT_TRUE(tarn::DetectDevice());
    EXPECT_EQ(tarn::DetectDeviceType(), 2);
    ASSERT_TRUE(VersionThroughDiscovery());
    // Only the version request reached the chosen keyboard.
    EXPECT_TRUE(SameReports(second->HostReports(), {MakeReport({0x00, 0xF9})}));
    // Neither the boot interface nor the later keyboard saw any traffic, so discovery stopped at
    // the first match.
    EXPECT_TRUE(otherInterface->Log().empty());
    EXPECT_TRUE(third->Log().empty());
}

// Discovery settles on the first matching path even when nothing answers there, so the reachable
// keyboard added after it is never tried.
TEST_F(DiscoveryTest, AMatchingInterfaceThatCannotBeReachedStillShadowsLaterOnes) {
    const auto keyboard = std::make_shared<KeyboardEmulator>(1);
    // Product 5229 makes this path type 3, which is what detection reports.
    bus->AddInterface("hid#vid_0483&pid_5229&mi_01#stale");  // nothing behind it
    bus->AddKeyboard(keyboard);

    EXPECT_EQ(tarn::DetectDeviceType(), 3);
    const auto device = tarn::OpenKeyboardDevice();
    // Opening still yields a device object; the failure shows only when it is used.
    ASSERT_NE(device, nullptr);
    const auto request = MakeReport({0x00, 0xF9});
    EXPECT_FALSE(device->WriteReport(request.data(), static_cast<int>(request.size())));
    Payload answer{};
    int length = 64;
    EXPECT_FALSE(device->ReadReport(answer.data(), length, 100000));
    EXPECT_TRUE(keyboard->Log().empty());
}

TEST_F(DiscoveryTest, NoInterfacesMeansNoKeyboard) {
    bus->AddInterface("hid#vid_046d&pid_c52b&mi_01#mouse");
    EXPECT_FALSE(tarn::DetectDevice());
    EXPECT_EQ(tarn::DetectDeviceType(), 0);
    EXPECT_EQ(tarn::OpenKeyboardDevice(), nullptr);
}

// Unplugging makes discovery find nothing, and an already opened device fails every call. Plugging
// back in makes that same object work again without reopening.
TEST_F(DiscoveryTest, UnpluggingHidesTheKeyboardAndFailsItsIo) {
    const auto keyboard = std::make_shared<KeyboardEmulator>(1);
    bus->AddKeyboard(keyboard);
    const auto device = tarn::OpenKeyboardDevice();
    ASSERT_NE(device, nullptr);
    tarn::CTarn board(device.get());
    int listenerCalls = 0;
    // The listener is registered after the device was opened and must fire exactly once per
    // unplug.
    keyboard->OnUnplug([&] { ++listenerCalls; });

    keyboard->Unplug();
    EXPECT_EQ(listenerCalls, 1);
    EXPECT_FALSE(tarn::DetectDevice());
    EXPECT_EQ(tarn::DetectDeviceType(), 0);
    EXPECT_EQ(tarn::OpenKeyboardDevice(), nullptr);
    char16_t text[62];
    EXPECT_FALSE(device->ReadVersion(text));
    EXPECT_FALSE(board.ReadLightArea());
    EXPECT_FALSE(board.WriteKeyDefinitions(nullptr));
    // An empty log proves that none of the failed calls put a report on the wire.
    EXPECT_TRUE(keyboard->Log().empty());

    keyboard->Plug();
    EXPECT_EQ(tarn::DetectDeviceType(), 1);
    // The device opened before unplugging answers again; no new OpenKeyboardDevice call is needed.
    EXPECT_TRUE(device->ReadVersion(text));
}

// ---------------------------------------------------------------- the transport frame

// Stands in for an open interface: records what it is asked and answers one fixed report.
class FakeConnection : public tarn::HidConnection {
  public:
    tarn::DeviceResult Write(const std::uint8_t* report, std::size_t length) override {
        written.assign(report, report + length);
        return {};
    }
    // The timeout passed in is recorded, so the test can see what the device layer actually asked
    // to wait.
    tarn::DeviceResult Read(Report& report, int timeoutMs) override {
        lastTimeout = timeoutMs;
        for (std::size_t i = 0; i < report.size(); ++i)
            report[i] = static_cast<std::uint8_t>(0xA0 + i);
        return {};
    }
    std::vector<std::uint8_t> written;
    int lastTimeout = -1;
};

TEST(Transport, ReadsHandOverThePayloadAndNeverWaitWithoutLimit) {
    auto owned = std::make_unique<FakeConnection>();
    FakeConnection* connection = owned.get();
    tarn::CTarnUtil device(std::move(owned));

    struct Case {
        int timeoutMs, expectedWait;
    };
    // The first case shows a wait of 100000 ms replaced by tarn::kReadTimeoutMs; the second shows
    // that a 250 ms wait passes through unchanged.
    for (const auto c : {Case{100000, tarn::kReadTimeoutMs}, Case{250, 250}}) {
        // The buffer holds exactly 64 bytes, so writing the report id into it as well would
        // overrun it.
        std::vector<std::uint8_t> buffer(64, 0);  // exactly the payload, nothing to spare
        int length = 64;
        ASSERT_TRUE(device.ReadReport(buffer.data(), length, c.timeoutMs));
        EXPECT_EQ(length, 64);
        EXPECT_EQ(connection->lastTimeout, c.expectedWait);
        // The raw report starts at 0xA0 (the id). The payload starts at 0xA1 and ends at 0xA0 +
        // 64, so the connection's report is 65 bytes long and 64 of them are handed over.
        EXPECT_EQ(buffer.front(), 0xA1) << "the report id is stripped";
        EXPECT_EQ(buffer.back(), 0xA0 + 64);
    }
    const auto request = MakeReport({0x00, 0xE2});
    ASSERT_TRUE(device.WriteReport(request.data(), static_cast<int>(request.size())));
    // Writes go to the connection byte for byte, with nothing added or removed.
    EXPECT_EQ(connection->written, std::vector<std::uint8_t>(request.begin(), request.end()));
}

TEST(Transport, AnInterfaceThatFailedToOpenFailsEveryCall) {
    // A null connection stands for an interface that could not be opened; each call must fail
    // instead of dereferencing it.
    tarn::CTarnUtil device(nullptr);
    const auto request = MakeReport({0x00, 0xF9});
    EXPECT_FALSE(device.WriteReport(request.data(), static_cast<int>(request.size())));
    Payload answer{};
    int length = 64;
    EXPECT_FALSE(device.ReadReport(answer.data(), length, 100000));
    char16_t text[62];
    EXPECT_FALSE(device.ReadVersion(text));
}

// Finds a keyboard that the system will not let this user open.
class RefusingTransport : public tarn::HidTransport {
  public:
    std::vector<std::string> EnumerateInterfaces() override {
        return {"hid#vid_0483&pid_5029&mi_01#/dev/hidraw7"};
    }
    tarn::OpenedInterface Open(const std::string&) override {
        return {nullptr, tarn::Failure(tarn::DeviceStatus::PermissionDenied, "/dev/hidraw7")};
    }
};

TEST(Transport, AKeyboardTheSystemRefusesSaysSoOnEveryCall) {
    // The transport is global; the test itself restores real keyboards at its end, since this test
    // has no fixture to do it.
    tarn::SetActiveHidTransport(std::make_shared<RefusingTransport>());
    tarn::CTarnHWI hwi;
    // Creating the device only needs a match, so it succeeds; the refusal is kept and shown by
    // Open.
    EXPECT_TRUE(hwi.__createDev()) << "a keyboard that is there counts as open";
    const auto opened = hwi.Open();
    EXPECT_EQ(opened.status, tarn::DeviceStatus::PermissionDenied);
    EXPECT_EQ(opened.detail, "/dev/hidraw7");
    char16_t text[62];
    // Each later call reports the same status as the open, not a generic I/O failure.
    EXPECT_EQ(hwi.QueryVersion(text).status, tarn::DeviceStatus::PermissionDenied);
    EXPECT_EQ(hwi.WriteKeys(nullptr).status, tarn::DeviceStatus::PermissionDenied);
    // The bool form only reports failure; the reason is visible through the status-returning
    // calls.
    EXPECT_FALSE(hwi.writeKeyConfigurationToDev(nullptr));
    tarn::emulator::UseRealKeyboards();
}

// ---------------------------------------------------------------- version

class VersionTest : public EmulatedKeyboardTest {
  protected:
    // Room beyond the 62 characters, marked, to show nothing is written there.
    std::array<char16_t, 64> ReadIntoMarkedBuffer(bool& ok) {
        // Two extra slots are prefilled with '#', so any write past the 62 characters shows up.
        std::array<char16_t, 64> text;
        text.fill(u'#');
        ok = device->ReadVersion(text.data()).ok();
        return text;
    }
};

TEST_F(VersionTest, ShortTextArrivesWithItsZeroFill) {
    bool ok = false;
    const auto text = ReadIntoMarkedBuffer(ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(SameReports(HostReports(), {MakeReport({0x00, 0xF9})}));
    const std::string expected = keyboard->VersionText();
    ASSERT_LT(expected.size(), 62u);
    EXPECT_EQ(std::u16string(text.data()), std::u16string(expected.begin(), expected.end()));
    // Every position after the short text up to index 61 must be zero, not left as '#'.
    for (std::size_t i = expected.size(); i < 62; ++i) EXPECT_EQ(text[i], u'\0') << i;
    // Index 62 is outside the 62-character range and must stay untouched.
    EXPECT_EQ(text[62], u'#');
}

TEST_F(VersionTest, FullTextFillsAll62CharactersWithoutTerminator) {
    Payload answer{};
    // Text starts at byte 2 of the answer and each byte becomes one char16_t. For example, i = 0
    // gives 'A', i = 26 wraps back to 'A', and the last byte 0xE9 becomes U+00E9, so bytes are
    // widened one by one and not decoded.
    answer[0] = 0x55;  // the first two bytes carry no text
    answer[1] = 0xAA;
    std::u16string expected;
    for (std::size_t i = 0; i < 62; ++i) {
        answer[2 + i] = static_cast<std::uint8_t>(i == 61 ? 0xE9 : 'A' + i % 26);
        expected.push_back(static_cast<char16_t>(answer[2 + i]));
    }
    keyboard->ScriptAnswer(0xF9, std::vector<Payload>{answer});
    bool ok = false;
    const auto text = ReadIntoMarkedBuffer(ok);
    ASSERT_TRUE(ok);
    // The length is given explicitly because a full text has no terminator.
    EXPECT_EQ(std::u16string(text.data(), 62), expected);
    EXPECT_EQ(text[62], u'#');
}

TEST_F(VersionTest, FailedWriteOrReadFailsTheQuery) {
    // With writes failing from the first one, the request never reaches the keyboard, so its log
    // stays empty.
    keyboard->FailWritesAfter(0);
    bool ok = true;
    ReadIntoMarkedBuffer(ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(keyboard->Log().empty());

    // -1 is used to lift the earlier write failure before the read case, so each phase tests one
    // fault.
    keyboard->FailWritesAfter(-1);
    keyboard->FailReadsAfter(0);
    ReadIntoMarkedBuffer(ok);
    EXPECT_FALSE(ok);

    keyboard->FailReadsAfter(-1);
    // A read that times out after 5 ms must also fail the query.
    keyboard->TimeOutReadsAfter(0, std::chrono::milliseconds(5));
    ReadIntoMarkedBuffer(ok);
    EXPECT_FALSE(ok);
}

}  // namespace
