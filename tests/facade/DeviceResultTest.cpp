// Failed device operations keep their reason on the way to the program.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FacadeTestSupport.h"
#include "tarn/KeyboardLock.h"

namespace {

using facade_test::FacadeFixture;
using tarn::DeviceResult;
using tarn::DeviceStatus;

// A light area answer that never reaches its end marker.
bool EndlessLightChunks(std::size_t, tarn::emulator::Payload& out) {
    // Every chunk has 0xE0 and a count of 61 with zero data, and it returns true each time. No
    // chunk ends the answer, so the read must stop with a ProtocolError.
    out = {};
    out[1] = 0xE0;
    out[2] = 61;
    return true;
}

// Every case gets a new emulated keyboard and reopens the facade, then arms one fault and makes
// one call. It checks the status, that the result converts to true only for Ok, a phrase in the
// detail, and the line, which only the firmware case sets.
TEST_F(FacadeFixture, FailuresSayWhatWentWrong) {
    std::vector<int> values(252, 1);
    // otherProgram is declared outside the cases, so the lock it takes in its arm step is still
    // held while that case's call runs.
    tarn::KeyboardLock otherProgram;
    char16_t text[64] = {};
    const std::string firmware = ":00000001FF\r\n00000001FF\r\n";
    struct Case {
        const char* name;
        std::function<void()> arm;
        std::function<DeviceResult()> call;
        DeviceStatus status;
        std::string detailPart;  // a phrase the detail must contain; empty: not checked
        // The line defaults to 0 for every case that is not about firmware.
        int line = 0;
    };
    const std::vector<Case> cases = {
        {"everything well", [] {}, [&] { return hwi.WriteKeys(window); }, DeviceStatus::Ok, ""},
        {"no keyboard attached", [] { tarn::emulator::UseEmulatedBus(); },
         [] { return tarn::CTarnHWI().Open(); }, DeviceStatus::NoKeyboard, ""},
        {"a keyboard the system refuses this user", [&] { keyboard->DenyAccess(true); },
         [] { return tarn::CTarnHWI().Open(); }, DeviceStatus::PermissionDenied,
         "Permission denied"},
        {"another program holding the keyboard",
         [&] {
             // The result of this zero-wait acquire is discarded; the case only needs the lock
             // held.
             static_cast<void>(
                 otherProgram.Acquire(hwi.DeviceNode(), std::chrono::milliseconds(0)));
         },
         [&] {
             tarn::KeyboardLock lock;
             // This waits 20 ms for a lock another holder keeps, so it gives Busy, and the detail
             // names the 20 ms.
             return lock.Acquire(hwi.DeviceNode(), std::chrono::milliseconds(20));
         },
         DeviceStatus::Busy, "20 ms"},
        {"nothing opened", [] {}, [&] { return tarn::CTarnHWI().ReadKeys(window); },
         DeviceStatus::NotOpen, ""},
        {"keyboard unplugged", [&] { keyboard->Unplug(); }, [&] { return hwi.ReadKeys(window); },
         DeviceStatus::Disconnected, "unplugged"},
        {"a write refused midway", [&] { keyboard->FailWritesAfter(3); },
         [&] { return hwi.WriteLights(values.data()); }, DeviceStatus::IoError, ""},
        {"a read refused", [&] { keyboard->FailReadsAfter(0); },
         [&] { return hwi.ReadCounters(values.data()); }, DeviceStatus::IoError, ""},
        {"no answer in time", [&] { keyboard->TimeOutReadsAfter(0, std::chrono::milliseconds(5)); },
         [&] { return hwi.QueryVersion(text); }, DeviceStatus::TimedOut, "5 ms"},
        {"an answer without end", [&] { keyboard->ScriptAnswer(0xE2, EndlessLightChunks); },
         [&] { return hwi.ReadLights(); }, DeviceStatus::ProtocolError, ""},
        {"a key that does not exist", [] {},
         [&] {
             // Key 85 is refused before anything is sent, and the detail names it.
             return hwi.SetKey(0, 85, std::vector<int>{0, 1, 4}.data(), 3);
         },
         DeviceStatus::BadArgument, "key 85"},
        {"a play mode that does not exist", [] {},
         [&] {
             return hwi.SetKey(0, 1, std::vector<int>{2, 3, 1, 0, 0, 0}.data(), 6);
         },
         DeviceStatus::BadArgument, "play mode 3"},
        {"a firmware line without its colon", [] {},
         [&] {
             // The firmware text is passed as a pointer and an explicit size, not as a terminated
             // string.
             return hwi.WriteFirmware(firmware.c_str(), static_cast<int>(firmware.size()), window);
         },
         DeviceStatus::BadFirmware, "':'", 2},
        {"an interface with no keyboard behind it",
         [] {
             // The added interface has no keyboard behind it.
             tarn::emulator::UseEmulatedBus()->AddInterface("hid#vid_0483&pid_5029&mi_01#decoy");
         },
         [&] {
             tarn::CTarnHWI decoy;
             // If Open fails, its own result is returned; otherwise the version query's result is,
             // which here is an IoError saying the interface does not answer.
             if (DeviceResult opened = decoy.Open(); !opened) return opened;
             return decoy.QueryVersion(text);
         },
         DeviceStatus::IoError, "does not answer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new keyboard each round stops faults armed in one case from reaching the next;
        // __closeDev and Open then attach the facade to it.
        keyboard = tarn::emulator::UseEmulatedKeyboard(1);
        hwi.__closeDev();
        ASSERT_TRUE(hwi.Open());
        c.arm();
        const DeviceResult result = c.call();
        EXPECT_EQ(result.status, c.status) << result.description() << ": " << result.detail;
        EXPECT_EQ(static_cast<bool>(result), c.status == DeviceStatus::Ok);
        EXPECT_NE(result.detail.find(c.detailPart), std::string::npos) << result.detail;
        EXPECT_EQ(result.line, c.line);
    }
}

// What the program learns at start when it opens the keyboard and asks its version: each
// trouble of the system's node or of the keyboard comes back as its own status, with the node.
TEST(StartCheck, TellsTheTroublesApart) {
    // The device node is the part after the last '#', which DeviceNode is expected to report as
    // "/dev/hidraw7".
    const std::string path = "hid#vid_0483&pid_5029&mi_01#/dev/hidraw7";
    struct Case {
        const char* name;
        bool attached;
        std::function<void(tarn::emulator::EmulatedBus&, tarn::emulator::KeyboardEmulator&)> arm;
        DeviceStatus opened;  // what Open says
        DeviceStatus asked;   // what the version query then says
        std::string node;
    };
    const std::vector<Case> cases = {
        {"ready", true, [](auto&, auto&) {}, DeviceStatus::Ok, DeviceStatus::Ok, "/dev/hidraw7"},
        {"absent", false, [](auto&, auto&) {}, DeviceStatus::NoKeyboard, DeviceStatus::NotOpen, ""},
        {"permission denied", true,
         [&](auto& bus, auto&) {
             // SetOpenResult scripts how an open of this path turns out.
             bus.SetOpenResult(path, tarn::Failure(DeviceStatus::PermissionDenied,
                                                   "/dev/hidraw7: Permission denied"));
         },
         DeviceStatus::PermissionDenied, DeviceStatus::PermissionDenied, "/dev/hidraw7"},
        {"held elsewhere", true,
         [&](auto& bus, auto&) {
             bus.SetOpenResult(path,
                               tarn::Failure(DeviceStatus::IoError, "Device or resource busy"));
         },
         DeviceStatus::IoError, DeviceStatus::IoError, "/dev/hidraw7"},
        {"no answer", true,
         [](auto&, auto& keyboard) { keyboard.TimeOutReadsAfter(0, std::chrono::milliseconds(5)); },
         DeviceStatus::Ok, DeviceStatus::TimedOut, "/dev/hidraw7"},
        {"refused, then allowed", true,
         [&](auto& bus, auto&) {
             // The second call with an empty result replaces the refusal, so Open succeeds.
             bus.SetOpenResult(path, tarn::Failure(DeviceStatus::PermissionDenied));
             bus.SetOpenResult(path, {});
         },
         DeviceStatus::Ok, DeviceStatus::Ok, "/dev/hidraw7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bus each case means no interface or scripted open carries over.
        const auto bus = tarn::emulator::UseEmulatedBus();
        const auto keyboard = std::make_shared<tarn::emulator::KeyboardEmulator>(1);
        if (c.attached) bus->AddInterface(path, keyboard);
        c.arm(*bus, *keyboard);
        tarn::CTarnHWI hwi;
        EXPECT_EQ(hwi.Open().status, c.opened);
        char16_t text[64] = {};
        EXPECT_EQ(hwi.QueryVersion(text).status, c.asked);
        EXPECT_EQ(hwi.DeviceNode(), c.node);
        // A refused node is never written to.
        if (c.opened == DeviceStatus::PermissionDenied || c.opened == DeviceStatus::IoError) {
            // The emulator's log stays empty, showing that nothing reached the keyboard through a
            // refused open.
            EXPECT_TRUE(keyboard->Log().empty());
        }
    }
    // This test has no fixture TearDown, so it restores real keyboards itself.
    tarn::emulator::UseRealKeyboards();
}

}  // namespace
