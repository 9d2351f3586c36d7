/*
 * Lenient conversions that return a usable value for bad input instead of failing: numbers to
 * 32-bit integers, text to numbers, and a text comparison that ignores case.
 */
#include "platform/Convert.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace platform {

int32_t whole(double v)
{
    if (std::isnan(v)) return 0;
    // The limits are tested before the cast, since casting a double outside the int32_t range is
    // undefined in C++.
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(std::trunc(v));
}

double Val(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // Counts digits on both sides of the point, so ".5" and "5." are numbers while "-." gives 0.
    size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) { ++i; ++digits; }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) { ++i; ++digits; }
    }
    if (digits == 0) return 0.0;
    // An exponent counts only when digits follow it.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // Looks ahead without moving i, so "2e+" is read as 2.
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
            i = j;
        }
    }
    // strtod gets only the scanned part, so it cannot accept forms such as hexadecimal: "0x10"
    // gives 0.
    std::string number(text.substr(start, i - start));
    double v = std::strtod(number.c_str(), nullptr);
    // A number too large for a double, such as "1e999", gives 0 and not infinity.
    return std::isfinite(v) ? v : 0.0;
}

bool sameText(std::string_view a, std::string_view b)
{
    // Compared byte by byte, so texts of different byte lengths never match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}
