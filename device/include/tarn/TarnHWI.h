#pragma once

#include <memory>
#include <string>

#include "tarn/DeviceResult.h"
#include "tarn/Export.h"
#include "tarn/FacadeArrays.h"
#include "tarn/MessagePost.h"

namespace tarn {

class CTarnUtil;
class CTarn;

// The program's one way to the keyboard: detection, the open device, the key definition
// slots, light area and counters, and the firmware download. Key configurations, the light
// area and the counters cross as the integer arrays of FacadeArrays.h. Layers are 0..2 and keys
// 1..84 in every call.
class CTarnHWI {
public:
    TARN_EXPORT CTarnHWI();
    TARN_EXPORT ~CTarnHWI();
    // It owns the open device and the keyboard object; a copy would free them twice.
    CTarnHWI(const CTarnHWI&) = delete;
    CTarnHWI& operator=(const CTarnHWI&) = delete;

    // Opens the first matching keyboard unless one is open already; true when one is open.
    // A keyboard found but refused by the system still counts as open: every exchange with it
    // then fails, and Open() says why.
    TARN_EXPORT bool __createDev();
    TARN_EXPORT bool __closeDev();
    TARN_EXPORT bool IsOpen() const;
    // The system's name of the opened keyboard interface (e.g. "/dev/hidraw3"), also when the
    // system refused to open it; empty while none is open.
    TARN_EXPORT std::string DeviceNode() const;

    // Asks the firmware version into the version member (62 characters, zero-padded) and
    // returns it, whether or not the query succeeded.
    TARN_EXPORT char16_t* getHardwareVersion();
    // Asks the firmware version into `text` (room for at least 62 characters).
    TARN_EXPORT bool ReadKeyboardVersion(char16_t* text);

    TARN_EXPORT bool DetectDevice();
    TARN_EXPORT int DetectDeviceType();

    // Builds a definition from `a` (its first `length` integers) and stores it in the slot,
    // replacing what was there. False for an unknown kind or play mode (the slot is left alone)
    // and while closed. Lists beyond a record format's capacity are shortened to it.
    TARN_EXPORT bool setKeyConfiguration(int layer, int key, const int* a, int length);
    // Writes the slot's definition into `a` (at most `capacity` integers); an empty slot reads
    // as [0, 0]. For a macro with delays, the last event's delay position is left as it was.
    TARN_EXPORT bool getKeyConfiguration(int layer, int key, int* a, int capacity);
    // Empties all 252 slots.
    TARN_EXPORT bool prepare();

    TARN_EXPORT bool writeKeyConfigurationToDev(WindowHandle window);
    TARN_EXPORT bool readKeyDefinationFromDev(WindowHandle window);

    // Stores the low bytes of values[0..251] and sends them; false when sending failed.
    TARN_EXPORT bool setKeyboardLightArea(const int* values);
    // values[0..251] = the stored light area; no device traffic.
    TARN_EXPORT bool getKeyboardLightArea(int* values);
    TARN_EXPORT bool readKeyLightFromDev();
    // Reads the counters and copies all 84 into counters[0..83] whatever the read's outcome;
    // returns whether the read succeeded.
    TARN_EXPORT bool getPressCounterFromDev(int* counters);

    // Checks the whole firmware text, then sends it one record per line, posting progress
    // 1..150 to `window`. A text that is not entirely well-formed sends nothing. WriteFirmware
    // tells a bad text (BadFirmware and its line) from a keyboard that failed midway (its status
    // and the records it took).
    TARN_EXPORT bool WriteFirmwareToKeyboard(const char* text, int length, WindowHandle window);

    // The operations above with the reason of a failure. Each does what the call named beside
    // it does and is ok exactly when that call returns true; only Open is stricter: a keyboard
    // found but refused by the system makes __createDev true and Open fail.
    TARN_EXPORT DeviceResult Open();                        // __createDev
    TARN_EXPORT DeviceResult QueryVersion(char16_t* text);  // ReadKeyboardVersion
    TARN_EXPORT DeviceResult SetKey(int layer, int key, const int* a,
                                    int length);              // setKeyConfiguration
    TARN_EXPORT DeviceResult WriteKeys(WindowHandle window);  // writeKeyConfigurationToDev
    TARN_EXPORT DeviceResult ReadKeys(WindowHandle window);   // readKeyDefinationFromDev
    TARN_EXPORT DeviceResult WriteLights(const int* values);  // setKeyboardLightArea
    TARN_EXPORT DeviceResult ReadLights();                    // readKeyLightFromDev
    TARN_EXPORT DeviceResult ReadCounters(int* counters);     // getPressCounterFromDev
    TARN_EXPORT DeviceResult WriteFirmware(const char* text, int length,
                                           WindowHandle window);  // WriteFirmwareToKeyboard

    // Checks a firmware text as WriteFirmware does before sending anything, with no keyboard:
    // ok, or BadFirmware with the line and why. `records` receives the number of records.
    TARN_EXPORT static DeviceResult CheckFirmware(const char* text, int length,
                                                  int* records = nullptr);

  private:
    std::unique_ptr<CTarnUtil> device;
    std::unique_ptr<CTarn> keyboard;
    char16_t version[64] = {};
};

}  // namespace tarn
