/*
 * Checks that a picture pack written by WritePicturePack reads back through PicturePack, and that
 * damaged packs are refused. A good read finds each picture by id with its format, sides and a
 * pixel pointer into the pack's own bytes. TwoPicturePack builds the two-picture pack every test
 * starts from. EntryAt and Overwrite let each Damage case patch a header or index field in place
 * by byte offset. Each case names two expected errors: one from the pack as a whole and one from a
 * single lookup, so header damage and damage to one picture are told apart.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "layout/PicturePack.h"

namespace jq5m::layout {
namespace {

// Two pictures, each pixel telling where it lies, so that a misread shows.
const std::vector<std::uint32_t> kWide = [] {
    std::vector<std::uint32_t> pixels;
    // Pixel i is 0xff000000 | i, so the ten pixels of the 5 x 2 picture run 0xff000000 to
    // 0xff000009; a shifted offset or swapped row reads a different value.
    for (std::uint32_t i = 0; i < 5 * 2; ++i) pixels.push_back(0xff000000u | i);
    return pixels;
}();
// Four distinct words with different top bytes, read as Argb32, so a dropped or altered alpha
// shows as well as a reorder.
const std::vector<std::uint32_t> kIcon = {0x80ff0000u, 0x00000000u, 0xff00ff00u, 0x400000ffu};

std::vector<std::byte> TwoPicturePack() {
    // The sources carry two formats, so both are read back. Damage cases treat picture 101 as
    // index entry 0, and picture 128's pixels as the last bytes of the pack.
    const PackSource sources[] = {{101, RawPixels::Xrgb32, 5, 2, kWide},
                                  {128, RawPixels::Argb32, 2, 2, kIcon}};
    return WritePicturePack(sources);
}

std::size_t EntryAt(int index) {
    // Entry i starts after the header and i fixed-size entries; EntryAt(2) is the first byte past
    // this two-entry index.
    return sizeof(PackHeader) + static_cast<std::size_t>(index) * sizeof(PackEntry);
}

template <typename Field>
void Overwrite(std::vector<std::byte>& pack, std::size_t at, Field value) {
    // memcpy writes the value's bytes in host order at any offset, aligned or not; the Field type
    // sets the width, so std::uint32_t patches four bytes and std::uint64_t eight.
    std::memcpy(pack.data() + at, &value, sizeof value);
}

TEST(PicturePackTest, PicturesComeBackWhereTheyLie) {
    const std::vector<std::byte> bytes = TwoPicturePack();
    const PicturePack pack(bytes);
    ASSERT_EQ(pack.Error(), PackError::None);
    const struct {
        int id;
        RawPixels format;
        int width;
        int height;
        const std::vector<std::uint32_t>* pixels;
    } expected[] = {{101, RawPixels::Xrgb32, 5, 2, &kWide}, {128, RawPixels::Argb32, 2, 2, &kIcon}};
    for (const auto& picture : expected) {
        SCOPED_TRACE(picture.id);
        const PackedPicture found = pack.Find(picture.id);
        ASSERT_EQ(found.error, PackError::None);
        EXPECT_EQ(found.format, picture.format);
        EXPECT_EQ(found.width, picture.width);
        EXPECT_EQ(found.height, picture.height);
        // Inside the pack's own bytes, not a copy, on the boundary QImage reads words by.
        ASSERT_GE(found.pixels, bytes.data());
        ASSERT_LE(found.pixels + picture.pixels->size() * 4, bytes.data() + bytes.size());
        // Alignment is measured from the start of the pack's bytes, so a pixel offset that is not
        // a multiple of 4 fails here.
        EXPECT_EQ((found.pixels - bytes.data()) % 4, 0);
        std::vector<std::uint32_t> read(picture.pixels->size());
        // Copied out with memcpy so the comparison does not depend on how the pointer itself is
        // aligned.
        std::memcpy(read.data(), found.pixels, read.size() * 4);
        EXPECT_EQ(read, *picture.pixels);
    }
    // An id missing from the index fails on its own with NotFound while the pack stays valid.
    EXPECT_EQ(pack.Find(102).error, PackError::NotFound);
}

// Damaged packs are refused, each with its reason, and nothing is read outside the bytes:
// every case is an exactly sized copy, so a sanitizer build catches a read past the end.
struct Damage {
    std::string name;
    std::function<void(std::vector<std::byte>&)> apply;
    // Expected value of pack.Error() after the damage.
    PackError pack;  // what the header and index say
    int id;          // the picture looked up
    // Expected error of Find(id); when it is None the pixels must be non-null.
    PackError found;
};

// Lets GoogleTest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class DamagedPackTest : public testing::TestWithParam<Damage> {};

TEST_P(DamagedPackTest, IsRefused) {
    const Damage& damage = GetParam();
    std::vector<std::byte> damaged = TwoPicturePack();
    damage.apply(damaged);
    // Requests capacity equal to size, so a read just past the last byte falls outside the
    // allocation where a sanitizer can see it.
    damaged.shrink_to_fit();
    const PicturePack pack(damaged);
    EXPECT_EQ(pack.Error(), damage.pack);
    const PackedPicture found = pack.Find(damage.id);
    EXPECT_EQ(found.error, damage.found);
    // A failed lookup must return a null pointer and a successful one a non-null one, in every
    // case.
    EXPECT_EQ(found.pixels == nullptr, damage.found != PackError::None);
}

// Byte offsets within a PackEntry; the format word sits at +4 and the height at kWidthField + 4.
constexpr std::size_t kWidthField = 8;
constexpr std::size_t kOffsetField = 16;
constexpr auto kNone = PackError::None;

// Each row damages a fresh copy of TwoPicturePack. Header-level damage fails both checks with the
// same error; damage to entry 0 leaves the pack valid and fails only the lookup of 101.
INSTANTIATE_TEST_SUITE_P(
    PicturePack, DamagedPackTest,
    testing::Values(
        Damage{"empty", [](auto& p) { p.clear(); }, PackError::Truncated, 101,
               PackError::Truncated},
        Damage{"header cut", [](auto& p) { p.resize(10); }, PackError::Truncated, 101,
               PackError::Truncated},
        Damage{"index cut", [](auto& p) { p.resize(EntryAt(2) - 1); }, PackError::Truncated, 101,
               PackError::Truncated},
        Damage{"more entries than bytes",
               [](auto& p) { Overwrite(p, 8, std::uint32_t{0xffffffffu}); }, PackError::Truncated,
               101, PackError::Truncated},
        Damage{"no magic", [](auto& p) { p[0] = std::byte{'P'}; }, PackError::NotAPack, 101,
               PackError::NotAPack},
        Damage{"other byte order", [](auto& p) { Overwrite(p, 4, std::uint32_t{0x01000000u}); },
               PackError::UnknownVersion, 101, PackError::UnknownVersion},
        // The last picture one byte short; the first is still whole.
        Damage{"last picture cut", [](auto& p) { p.pop_back(); }, kNone, 128, PackError::Truncated},
        Damage{"first picture whole", [](auto& p) { p.pop_back(); }, kNone, 101, kNone},
        Damage{"unknown format", [](auto& p) { Overwrite(p, EntryAt(0) + 4, std::uint32_t{7}); },
               kNone, 101, PackError::UnknownFormat},
        Damage{"no width",
               [](auto& p) { Overwrite(p, EntryAt(0) + kWidthField, std::uint32_t{0}); }, kNone,
               101, PackError::BadSize},
        Damage{"side beyond the limit",
               [](auto& p) {
                   // One past kPackMaxSide is BadSize, while kPackMaxSide itself below gets past
                   // the size check to Truncated, so the limit is inclusive.
                   Overwrite(p, EntryAt(0) + kWidthField, std::uint32_t{kPackMaxSide + 1});
               },
               kNone, 101, PackError::BadSize},
        // 32767 x 32767 pixels would wrap a 32-bit size; here they are simply more than there is.
        Damage{"largest sides",
               [](auto& p) {
                   // Both sides at the limit ask for far more pixel bytes than the pack holds.
                   Overwrite(p, EntryAt(0) + kWidthField, std::uint32_t{kPackMaxSide});
                   Overwrite(p, EntryAt(0) + kWidthField + 4, std::uint32_t{kPackMaxSide});
               },
               kNone, 101, PackError::Truncated},
        Damage{"offset past the end",
               [](auto& p) { Overwrite(p, EntryAt(0) + kOffsetField, std::uint64_t{p.size()}); },
               kNone, 101, PackError::Truncated},
        Damage{"offset that would wrap",
               [](auto& p) {
                   // An offset this close to the top of the 64-bit range wraps when the pixel
                   // bytes are added, yet the case still expects Truncated rather than a read.
                   Overwrite(p, EntryAt(0) + kOffsetField,
                             std::numeric_limits<std::uint64_t>::max() - 3);
               },
               kNone, 101, PackError::Truncated},
        Damage{"pixels over the index",
               [](auto& p) { Overwrite(p, EntryAt(0) + kOffsetField, std::uint64_t{EntryAt(1)}); },
               kNone, 101, PackError::Misplaced},
        Damage{
            "pixels off the word grid",
            [](auto& p) { Overwrite(p, EntryAt(0) + kOffsetField, std::uint64_t{EntryAt(2) + 2}); },
            kNone, 101, PackError::Misplaced}),
    [](const testing::TestParamInfo<Damage>& param) {
        // Test names may hold only letters, digits and underscores, so "more entries than bytes"
        // becomes more_entries_than_bytes.
        std::string name = param.param.name;
        for (char& c : name) {
            if (c == ' ') c = '_';
        }
        return name;
    });

}  // namespace
}  // namespace jq5m::layout
