/*
 * Derives an image's fill and outline colours from a hash of its file name alone, so a name gives
 * the same pair on every run.
 */
#include "hosts/desktop/stand_in.h"

namespace desktop {

std::uint32_t fnv1a(const std::string& text) {
    std::uint32_t h = 2166136261u;
    // Reading bytes as unsigned keeps those above 127 from being sign-extended into the hash's
    // upper bits.
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

eng::Color3B stand_in_fill(const std::string& file) {
    const std::uint32_t h = fnv1a(file);
    auto channel = [h](int shift) { return static_cast<std::uint8_t>(64 + ((h >> shift) & 0xffu) / 2); };
    return eng::Color3B(channel(0), channel(8), channel(16));
}

eng::Color3B stand_in_outline(const std::string& file) {
    const eng::Color3B c = stand_in_fill(file);
    return eng::Color3B(c.r / 2, c.g / 2, c.b / 2);
}

}  // namespace desktop
