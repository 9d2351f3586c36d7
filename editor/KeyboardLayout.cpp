/*
 * Holds the fixed table of keyboard keys and answers which key lies under a point. Both accessors
 * hand out views of the same constant table, so the pointers and the span stay valid for the whole
 * run and can be kept by callers.
 */
#include "editor/KeyboardLayout.h"

#include <array>

namespace KeyboardLayout {

namespace {
constexpr KeyAction T = KeyAction::Type;

// Names are lookup keys for KeyboardWindow and must match there letter for letter, capitals
// included (Key_dash, Key_equals). What a key types comes from the two characters, not its name:
// key_forwardslash types a backslash and key_backslash types a slash. The zones do not overlap and
// none reaches past x 809. The array size must follow the number of rows, since a size too large
// would add nameless zones of zero width.
constexpr std::array<KeyZone, 53> kZones{{
    {"key_unsc", 1, 5, 1, 50, T, u'`', u'~'},
    {"key_1", 1, 62, 1, 50, T, u'1', u'!'},
    {"key_2", 1, 118, 1, 50, T, u'2', u'@'},
    {"key_3", 1, 171, 1, 50, T, u'3', u'#'},
    {"key_4", 1, 228, 1, 50, T, u'4', u'$'},
    {"key_5", 1, 284, 1, 50, T, u'5', u'%'},
    {"key_6", 1, 340, 1, 50, T, u'6', u'^'},
    {"key_7", 1, 397, 1, 50, T, u'7', u'&'},
    {"key_8", 1, 449, 1, 50, T, u'8', u'*'},
    {"key_9", 1, 505, 1, 50, T, u'9', u'('},
    {"key_0", 1, 563, 3, 50, T, u'0', u')'},
    {"Key_dash", 1, 618, 1, 50, T, u'-', u'_'},
    {"Key_equals", 1, 674, 0, 50, T, u'=', u'+'},
    {"key_back", 1, 731, 1, 78, KeyAction::Backspace, 0, 0},

    {"key_q", 2, 89, 51, 50, T, u'q', u'Q'},
    {"key_w", 2, 146, 51, 50, T, u'w', u'W'},
    {"key_e", 2, 201, 51, 50, T, u'e', u'E'},
    {"key_r", 2, 255, 51, 50, T, u'r', u'R'},
    {"key_t", 2, 312, 51, 50, T, u't', u'T'},
    {"key_y", 2, 369, 51, 50, T, u'y', u'Y'},
    {"key_u", 2, 424, 51, 50, T, u'u', u'U'},
    {"key_i", 2, 481, 51, 50, T, u'i', u'I'},
    {"key_o", 2, 535, 51, 50, T, u'o', u'O'},
    {"key_p", 2, 590, 51, 50, T, u'p', u'P'},
    {"key_leftBracket", 2, 648, 51, 50, T, u'[', u'{'},
    {"key_rightBracket1", 2, 704, 51, 50, T, u']', u'}'},
    {"key_forwardslash", 2, 759, 51, 50, T, u'\\', u'|'},

    {"key_a", 3, 116, 101, 50, T, u'a', u'A'},
    {"key_s", 3, 173, 101, 50, T, u's', u'S'},
    {"key_d", 3, 228, 101, 50, T, u'd', u'D'},
    {"key_f", 3, 284, 101, 50, T, u'f', u'F'},
    {"key_g", 3, 340, 101, 50, T, u'g', u'G'},
    {"key_h", 3, 395, 101, 50, T, u'h', u'H'},
    {"key_j", 3, 450, 101, 50, T, u'j', u'J'},
    {"key_k", 3, 506, 101, 50, T, u'k', u'K'},
    {"key_l", 3, 563, 101, 50, T, u'l', u'L'},
    {"key_semicolon", 3, 618, 101, 50, T, u';', u':'},
    {"key_quote", 3, 675, 101, 50, T, u'\'', u'"'},
    {"key_com", 3, 730, 101, 79, KeyAction::Close, 0, 0},

    {"key_shift", 4, 6, 150, 133, KeyAction::Shift, 0, 0},
    {"key_z", 4, 146, 150, 50, T, u'z', u'Z'},
    {"key_x", 4, 201, 150, 50, T, u'x', u'X'},
    {"key_c", 4, 257, 150, 50, T, u'c', u'C'},
    {"key_v", 4, 312, 150, 50, T, u'v', u'V'},
    {"key_b", 4, 369, 150, 50, T, u'b', u'B'},
    {"key_n", 4, 424, 150, 50, T, u'n', u'N'},
    {"key_m", 4, 481, 150, 50, T, u'm', u'M'},
    {"key_comma", 4, 535, 150, 50, T, u',', u'<'},
    {"key_period", 4, 590, 150, 50, T, u'.', u'>'},
    {"key_backslash", 4, 648, 150, 50, T, u'/', u'?'},
    {"key_shift1", 4, 704, 150, 105, KeyAction::Shift, 0, 0},

    {"key_space", 5, 173, 200, 442, T, u' ', u' '},
    {"key_org", 5, 625, 200, 182, KeyAction::Close, 0, 0},
}};
}

std::span<const KeyZone> zones() { return kZones; }

const KeyZone* zoneAt(int x, int y)
{
    // The right and bottom edges are exclusive: key_1 covers x 62 to 111 and y 1 to 44, so x 112
    // already lies in the gap before key_2 at 118. As zones do not overlap, the first match is the
    // sole one and table order does not affect the result.
    for (const KeyZone& z : kZones)
        if (x >= z.left && x < z.left + z.width && y >= z.top && y < z.top + KeyHeight) return &z;
    return nullptr;
}

}
