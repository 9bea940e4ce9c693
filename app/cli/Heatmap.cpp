/*
 * Builds an SVG document that draws the keyboard coloured by press counts. The bounding box of all
 * key rectangles in the key table sets the picture size. Each key becomes a group holding a
 * tooltip title, a rectangle, its name and its count, placed relative to the box's top-left corner
 * plus the margin. Fill colours come from HeatColour on a logarithmic scale relative to the
 * most-pressed key. A gradient legend runs below the keys. All inserted names pass through
 * Escaped.
 */
#include "cli/Heatmap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cli/Describe.h"
#include "layout/KeyTable.h"

namespace jq5m::cli {

namespace {

// These values are in pixels. The picture height is margin + title band + key area + legend band +
// margin.
constexpr int kMargin = 16;
constexpr int kTitleHeight = 28;
constexpr int kLegendHeight = 40;

// Replaces the five XML special characters, so names are safe both in element text and inside
// quoted attributes.
std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

struct Rgb {
    double r, g, b;
};

// Blue, green, yellow, red at 0, 1/3, 2/3 and 1.
std::string HeatColour(double t) {
    // t is scaled to 0 to 3, and the segment index is capped at 2, so t = 1 uses the last segment
    // with f = 1 instead of reading a fourth stop. Example: t = 0.5 gives 1.5, so i = 1 and f =
    // 0.5, halfway from green to yellow, which is #89C33C.
    static constexpr Rgb kStops[] = {{40, 70, 200}, {40, 180, 80}, {235, 210, 40}, {220, 40, 30}};
    t = std::clamp(t, 0.0, 1.0) * 3.0;
    const int i = std::min(static_cast<int>(t), 2);
    const double f = t - i;
    const Rgb& a = kStops[i];
    const Rgb& b = kStops[i + 1];
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<int>(a.r + (b.r - a.r) * f),
                  static_cast<int>(a.g + (b.g - a.g) * f), static_cast<int>(a.b + (b.b - a.b) * f));
    return text;
}

}  // namespace

std::string HeatmapSvg(const std::array<int, kKeyCount + 1>& presses, std::string_view modelName) {
    // The box starts at the first key and then widens over every key in the table.
    int left = kKeyTable[0].main.left, top = kKeyTable[0].main.top;
    int right = kKeyTable[0].main.right, bottom = kKeyTable[0].main.bottom;
    for (const KeyInfo& info : kKeyTable) {
        left = std::min(left, info.main.left);
        top = std::min(top, info.main.top);
        right = std::max(right, info.main.right);
        bottom = std::max(bottom, info.main.bottom);
    }
    // Index 0 of the presses array is skipped, since keys are 1-based. The floor of 1 keeps scale
    // = log1p(1) above zero, so the division below stays defined when nothing was pressed.
    const int most = std::max(1, *std::max_element(presses.begin() + 1, presses.end()));
    const double scale = std::log1p(static_cast<double>(most));
    const int width = right - left + 2 * kMargin;
    const int keysTop = kMargin + kTitleHeight;
    const int height = keysTop + (bottom - top) + kLegendHeight + kMargin;

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) +
           " " + std::to_string(height) + "\" font-family=\"sans-serif\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#141414\"/>\n";
    svg += "<text x=\"" + std::to_string(kMargin) + "\" y=\"" + std::to_string(kMargin + 16) +
           "\" font-size=\"16\" fill=\"#C8C8C8\">" + Escaped(modelName) + ": key presses</text>\n";

    for (int key = 1; key <= kKeyCount; ++key) {
        const layout::Rect& r = kKeyTable[static_cast<std::size_t>(key - 1)].main;
        // Negative counts are treated as zero and drawn dark.
        const int count = std::max(presses[static_cast<std::size_t>(key)], 0);
        const std::string fill =
            count == 0 ? "#2A2A2A" : HeatColour(std::log1p(static_cast<double>(count)) / scale);
        // This shifts the leftmost key to the margin. The +1 offset and the −2 size leave a
        // one-pixel gap on every side between neighbouring keys.
        const int x = r.left - left + kMargin + 1;
        const int y = r.top - top + keysTop + 1;
        const int w = r.right - r.left - 2;
        const int h = r.bottom - r.top - 2;
        const std::string name = Escaped(KeyName(key));
        svg += "<g>\n<title>" + name + ": " + std::to_string(count) +
               (count == 1 ? " press" : " presses") + "</title>\n";
        svg += "<rect class=\"key\" data-key=\"" + std::to_string(key) + "\" data-presses=\"" +
               std::to_string(count) + "\" x=\"" + std::to_string(x) + "\" y=\"" +
               std::to_string(y) + "\" width=\"" + std::to_string(w) + "\" height=\"" +
               std::to_string(h) + "\" rx=\"4\" fill=\"" + fill + "\" stroke=\"#505050\"/>\n";
        // The name sits just above the key's centre, and the count below it.
        svg += "<text x=\"" + std::to_string(x + w / 2) + "\" y=\"" +
               std::to_string(y + h / 2 - 2) +
               "\" font-size=\"10\" text-anchor=\"middle\" fill=\"#FFFFFF\">" + name + "</text>\n";
        svg += "<text x=\"" + std::to_string(x + w / 2) + "\" y=\"" +
               std::to_string(y + h / 2 + 11) +
               "\" font-size=\"9\" text-anchor=\"middle\" fill=\"#E0E0E0\">" +
               std::to_string(count) + "</text>\n</g>\n";
    }

    // The scale: a gradient bar from one press to the most presses.
    const int legendTop = keysTop + (bottom - top) + 14;
    // The bar is 300 pixels wide, or narrower if the picture is narrower.
    const int barWidth = std::min(300, width - 2 * kMargin);
    svg += "<defs><linearGradient id=\"heat\">";
    // Seven stops at 0, 16, 33, 50, 66, 83 and 100 percent (integer division) sample HeatColour,
    // so the bar shows the same colours as the keys.
    for (int i = 0; i <= 6; ++i) {
        svg += "<stop offset=\"" + std::to_string(i * 100 / 6) + "%\" stop-color=\"" +
               HeatColour(i / 6.0) + "\"/>";
    }
    svg += "</linearGradient></defs>\n";
    svg += "<rect x=\"" + std::to_string(kMargin) + "\" y=\"" + std::to_string(legendTop) +
           "\" width=\"" + std::to_string(barWidth) + "\" height=\"10\" fill=\"url(#heat)\"/>\n";
    // The left end reads 1 rather than 0, because unpressed keys are drawn dark and lie outside
    // the scale.
    svg += "<text x=\"" + std::to_string(kMargin) + "\" y=\"" + std::to_string(legendTop + 24) +
           "\" font-size=\"11\" fill=\"#C8C8C8\">1</text>\n";
    svg += "<text x=\"" + std::to_string(kMargin + barWidth) + "\" y=\"" +
           std::to_string(legendTop + 24) +
           "\" font-size=\"11\" text-anchor=\"end\" fill=\"#C8C8C8\">" + std::to_string(most) +
           " presses</text>\n";
    svg += "</svg>\n";
    return svg;
}

}  // namespace jq5m::cli
