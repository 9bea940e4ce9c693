#pragma once

// How the picture bundle holds its pictures: packs of raw pixels. A pack is a header, an index of
// its pictures by identifier, then each picture's rows of 32-bit pixels, top row first, no
// padding. Numbers and pixels are in the byte order of the machine that built the bundle.
//
// Nothing is decoded at start: the program checks the index against the pack's length and then
// draws straight from the bundle's mapped memory, so only what a window shows is ever read.
// One pack rather than a file per picture because checking a file of the bundle reads its first
// bytes, and the system maps the bundle in large pieces around every read: 38 checks would
// bring most of it into the program's memory.
//
// Qt-free on purpose: the picture generator writes packs, the program reads them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace jq5m::layout {

// The bundle's files: every window picture by its bitmap identifier, and the program's icon.
inline constexpr const char* kPicturesPack = "pictures.pack";
inline constexpr const char* kIconPack = "icon.pack";
inline constexpr int kProgramIcon = 128;  // the icon's own identifier, in its own pack

inline constexpr std::array<char, 4> kPackMagic{'J', 'Q', 'P', 'K'};
// A pack from a machine of the other byte order reads as another version and is refused.
inline constexpr std::uint32_t kPackVersion = 1;
inline constexpr int kPackMaxSide = 32767;  // beyond what any window needs, and what QImage takes

// Pixel formats, 32-bit words both.
enum class RawPixels : std::uint32_t {
    Xrgb32 = 1,  // 0xffRRGGBB: the windows' pictures
    Argb32 = 2,  // 0xAARRGGBB, not premultiplied: the icon
};

struct PackHeader {
    std::array<char, 4> magic = kPackMagic;
    std::uint32_t version = kPackVersion;
    std::uint32_t count = 0;  // index entries right after the header
    std::uint32_t reserved = 0;
};
struct PackEntry {
    std::int32_t id = 0;
    RawPixels format = RawPixels::Xrgb32;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t offset = 0;  // of the first pixel, from the pack's first byte
};
// Multiples of 4, so pixels written after them stay on the 4-byte boundary QImage reads by.
static_assert(sizeof(PackHeader) == 16);
static_assert(sizeof(PackEntry) == 24);

enum class PackError {
    None,
    Truncated,       // shorter than the header, the index or a picture's pixels
    NotAPack,        // no magic at the start
    UnknownVersion,  // a later layout, or the other byte order
    NotFound,        // no picture of that identifier
    UnknownFormat,
    BadSize,    // a side of 0 or beyond kPackMaxSide
    Misplaced,  // pixels inside the index or off the 4-byte grid
};

struct PackedPicture {
    PackError error = PackError::None;
    RawPixels format = RawPixels::Xrgb32;
    int width = 0;
    int height = 0;
    const std::byte* pixels = nullptr;  // width * 4 bytes per row; null unless error is None
};

// A pack over bytes someone else keeps. Nothing it answers reads outside them.
class PicturePack {
  public:
    explicit PicturePack(std::span<const std::byte> packBytes) : bytes(packBytes) {
        PackHeader header;
        if (bytes.size() < sizeof header) {
            error = PackError::Truncated;
            return;
        }
        std::memcpy(&header, bytes.data(), sizeof header);
        if (header.magic != kPackMagic) {
            error = PackError::NotAPack;
        } else if (header.version != kPackVersion) {
            error = PackError::UnknownVersion;
        } else if (IndexEnd(header.count) > bytes.size()) {
            error = PackError::Truncated;
        } else {
            count = header.count;
        }
    }

    // Whether the header and the index are whole; each picture is checked when found.
    PackError Error() const { return error; }

    PackedPicture Find(int id) const {
        if (error != PackError::None) return {error};
        for (std::uint32_t i = 0; i < count; ++i) {
            PackEntry entry;
            std::memcpy(&entry, bytes.data() + IndexEnd(i), sizeof entry);
            if (entry.id == id) return Check(entry);
        }
        return {PackError::NotFound};
    }

  private:
    static std::uint64_t IndexEnd(std::uint32_t entries) {
        return sizeof(PackHeader) + std::uint64_t{entries} * sizeof(PackEntry);
    }

    PackedPicture Check(const PackEntry& entry) const {
        if (entry.format != RawPixels::Xrgb32 && entry.format != RawPixels::Argb32)
            return {PackError::UnknownFormat};
        constexpr auto kMax = static_cast<std::uint32_t>(kPackMaxSide);
        if (entry.width == 0 || entry.height == 0 || entry.width > kMax || entry.height > kMax) {
            return {PackError::BadSize};
        }
        if (entry.offset < IndexEnd(count) || entry.offset % 4 != 0) return {PackError::Misplaced};
        // At most 2^15 * 2^15 * 4 bytes, and compared with what is left after the offset: no
        // sum that could wrap.
        const std::uint64_t pixelBytes = std::uint64_t{entry.width} * entry.height * 4;
        if (entry.offset > bytes.size() || pixelBytes > bytes.size() - entry.offset)
            return {PackError::Truncated};
        return {PackError::None, entry.format, static_cast<int>(entry.width),
                static_cast<int>(entry.height), bytes.data() + entry.offset};
    }

    std::span<const std::byte> bytes;
    PackError error = PackError::None;
    std::uint32_t count = 0;
};

// One picture to pack: width * height pixels, row after row.
struct PackSource {
    int id = 0;
    RawPixels format = RawPixels::Xrgb32;
    int width = 0;
    int height = 0;
    std::span<const std::uint32_t> pixels;
};

// The pack of `pictures`, in their order.
inline std::vector<std::byte> WritePicturePack(std::span<const PackSource> pictures) {
    std::vector<std::byte> pack(sizeof(PackHeader) + pictures.size() * sizeof(PackEntry));
    const PackHeader header{.count = static_cast<std::uint32_t>(pictures.size())};
    std::memcpy(pack.data(), &header, sizeof header);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const PackSource& picture = pictures[i];
        const PackEntry entry{.id = picture.id,
                              .format = picture.format,
                              .width = static_cast<std::uint32_t>(picture.width),
                              .height = static_cast<std::uint32_t>(picture.height),
                              .offset = pack.size()};
        std::memcpy(pack.data() + sizeof header + i * sizeof entry, &entry, sizeof entry);
        const auto* first = reinterpret_cast<const std::byte*>(picture.pixels.data());
        pack.insert(pack.end(), first, first + picture.pixels.size_bytes());
    }
    return pack;
}

}  // namespace jq5m::layout
