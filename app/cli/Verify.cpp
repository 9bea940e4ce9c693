#include "cli/Verify.h"

#include "cli/Describe.h"

namespace jq5m::cli {

namespace {

constexpr std::size_t Index(int key, int layer) {
    return static_cast<std::size_t>((key - 1) * kLayerCount + layer);
}

std::string ArrayText(const std::vector<int>& a) {
    std::string text = "[";
    for (std::size_t i = 0; i < a.size(); ++i) text += (i ? ", " : "") + std::to_string(a[i]);
    return text + "]";
}

}  // namespace

WrittenConfig Snapshot(const CKeyboardConfig& config) {
    WrittenConfig written;
    for (int key = 1; key <= kKeyCount; ++key) {
        for (int layer = 0; layer < kLayerCount; ++layer) {
            written.arrays[Index(key, layer)] = config.KeyArray(key, layer);
            written.descriptions[Index(key, layer)] = DescribeEntry(config, key, layer);
        }
        written.colours[static_cast<std::size_t>(key - 1)] = ColourText(config, key);
    }
    return written;
}

std::vector<Difference> Compare(const WrittenConfig& written, const CKeyboardConfig& readBack,
                                bool colours) {
    std::vector<Difference> differences;
    for (int key = 1; key <= kKeyCount; ++key) {
        // Arrays, not descriptions, decide: names come back without their press and release
        // suffixes, and fields the keyboard is not sent (a macro's cycles in other play
        // modes) come back as it has them.
        for (int layer = 0; layer < kLayerCount; ++layer) {
            const std::vector<int>& sent = written.arrays[Index(key, layer)];
            const std::vector<int> held = readBack.KeyArray(key, layer);
            if (held == sent) continue;
            Difference d{false, key, layer, written.descriptions[Index(key, layer)],
                         DescribeEntry(readBack, key, layer)};
            // Words cannot show every difference (a list cut short by the record's capacity
            // reads the same at a glance); the arrays can.
            if (d.wrote == d.holds) {
                d.wrote += " " + ArrayText(sent);
                d.holds += " " + ArrayText(held);
            }
            differences.push_back(std::move(d));
        }
        if (!colours) continue;
        const std::string held = ColourText(readBack, key);
        const std::string& sent = written.colours[static_cast<std::size_t>(key - 1)];
        if (held != sent) differences.push_back({true, key, 0, sent, held});
    }
    return differences;
}

}  // namespace jq5m::cli
