#pragma once
#include <cstdint>
#include <string_view>

namespace platform {

// The one conversion of a computed size or position to a pixel count: truncation toward zero,
// saturating at the 32-bit limits (NaN gives 0).
int32_t whole(double v);

// The framework's lenient number parse: the leading decimal number of the text (after blanks),
// else 0. "12abc" -> 12, "  -3.5e2x" -> -350, "abc" -> 0.
double Val(std::string_view text);

// Case-insensitive comparison of texts, as captions, names and pop-up rows are compared.
bool sameText(std::string_view a, std::string_view b);

}
