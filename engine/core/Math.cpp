/*
 * Parses "#rrggbb" or "#rrggbbaa" text into a Color, two hex digits per channel, refusing any
 * other form.
 */
#include "engine/core/Math.h"

#include <cstring>

namespace lark {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool Color::FromHex(const char* text, Color& out) {
    if (!text || text[0] != '#') return false;
    size_t n = std::strlen(text + 1);
    if (n != 6 && n != 8) return false;
    // Six digits leave alpha at 255, fully opaque.
    uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < n / 2; ++i) {
        int hi = HexDigit(text[1 + 2 * i]), lo = HexDigit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0) return false;
        // "c0" gives 12 * 16 + 0 = 192.
        bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    // Written only after every digit has passed, so a failure leaves out unchanged.
    out = FromRgba8(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}

}  // namespace lark
