// The stored pickle format's field layouts: a layout is the set of a class's field names, so
// the float and the integer class of one size share one, and so do their iterators. Each
// carries three checksums, the first of which a pickle is written with; the reconstruction
// functions accept all three.
#pragma once

#include <string_view>

namespace kavlen {

struct PickleLayout {
    std::string_view fields;  // in ascending name order, as a state lists them
    long checksums[3];        // from SHA-256, SHA-1 and MD5 of the names joined by spaces
};

inline constexpr PickleLayout pickle_layouts[] = {
    {"x, y", {0x887fcea, 0x73dec59, 0xc8d1ae9}},
    {"index, x, y", {0x11cef95, 0x53b5c68, 0x51bd4fb}},
    {"x, y, z", {0x00d9bf1, 0xa8641f1, 0xa0971f3}},
    {"index, x, y, z", {0xe15dab8, 0x8f7327b, 0x6bb2e17}},
    {"w, x, y, z", {0x5da3de2, 0x5ddb5ce, 0x49feeee}},
    {"index, w, x, y, z", {0x8e54669, 0xef871af, 0x9739772}},
    {"ox, oy, xx, xy, yx, yy", {0x7bd0beb, 0x47a24fb, 0x11833a1}},
    {"ox, oy, oz, xx, xy, xz, yx, yy, yz, zx, zy, zz", {0x85e46da, 0x250495e, 0x1f20a20}},
};
inline constexpr int pickle_layout_count = static_cast<int>(std::size(pickle_layouts));

}  // namespace kavlen
