#pragma once

#include <cstdint>
#include <vector>

#include "WireFormat.h"

namespace tarn {

// What one key does on one layer, and its wire form as 64-byte chunks.
class CKeyDefine {
public:
    CKeyDefine(int key_, int layer_, int type_) : key(key_), layer(layer_), type(type_) {}
    virtual ~CKeyDefine() = default;

    // Without a buffer: stores the bytes needed in `size` and returns false. With a zeroed
    // buffer of that size: writes the chunks back to back and returns true.
    virtual bool Encode(std::uint8_t* buffer, int chunkSize, int& size) const = 0;
    // Fills the fields from `totalLength` bytes of chunks; key, layer and type are the caller's.
    virtual bool Decode(const std::uint8_t* bytes, int chunkSize, int totalLength) = 0;

    int key;    // 1..84
    int layer;  // 1..3
    int type;   // 0..4
};

// Type 0: a list of codes sent together.
class CNormalKeyDefine : public CKeyDefine {
public:
    CNormalKeyDefine(int key_, int layer_) : CKeyDefine(key_, layer_, 0) {}
    bool Encode(std::uint8_t* buffer, int chunkSize, int& size) const override;
    bool Decode(const std::uint8_t* bytes, int chunkSize, int totalLength) override;
    int count() const { return static_cast<int>(codes.size()); }

    std::vector<std::int32_t> codes;
};

// Type 1: a list of codes with a delay.
class CContinousKeyDefine : public CKeyDefine {
public:
    CContinousKeyDefine(int key_, int layer_) : CKeyDefine(key_, layer_, 1) {}
    bool Encode(std::uint8_t* buffer, int chunkSize, int& size) const override;
    bool Decode(const std::uint8_t* bytes, int chunkSize, int totalLength) override;
    int count() const { return static_cast<int>(codes.size()); }

    std::int32_t delay = 0;
    std::vector<std::int32_t> codes;
};

// Types 2..4 (2 + play mode): a macro of events, optionally each with its own delay.
class CMacroKeyDefine : public CKeyDefine {
public:
    CMacroKeyDefine(int key_, int layer_, int type_) : CKeyDefine(key_, layer_, type_) {}
    bool Encode(std::uint8_t* buffer, int chunkSize, int& size) const override;
    bool Decode(const std::uint8_t* bytes, int chunkSize, int totalLength) override;
    int count() const { return static_cast<int>(codes.size()); }
    // Events that fit the 16-bit payload length, and that payload length.
    int EncodedCount() const;
    int PayloadLength() const;

    std::int32_t hasDelays = 0;
    std::int32_t cycles = 0;
    std::int32_t delay = 0;
    std::vector<std::int32_t> codes;   // one per event
    std::vector<std::int32_t> delays;  // one per event, same length as codes
};

}  // namespace tarn
