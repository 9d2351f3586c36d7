#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// One value passed to or read from the database: text, integer, double, Boolean, bytes or null.
// Text and bytes are both held in a std::string (bytes may contain NULs and need not be UTF-8);
// the kind decides how the value is bound: text as TEXT, bytes as a BLOB.
class SqlValue {
public:
    enum class Kind { Null, Text, Integer, Double, Boolean, Bytes };

    SqlValue() = default;
    SqlValue(const char* text) : kind_(Kind::Text), text_(text ? text : "") {}
    SqlValue(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}
    SqlValue(std::string_view text) : kind_(Kind::Text), text_(text) {}
    SqlValue(int v) : kind_(Kind::Integer), integer_(v) {}
    SqlValue(int64_t v) : kind_(Kind::Integer), integer_(v) {}
    SqlValue(double v) : kind_(Kind::Double), double_(v) {}
    SqlValue(bool v) : kind_(Kind::Boolean), integer_(v ? 1 : 0) {}

    static SqlValue bytes(std::string raw)
    {
        SqlValue v;
        v.kind_ = Kind::Bytes;
        v.text_ = std::move(raw);
        return v;
    }

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    const std::string& text() const { return text_; }   // Text and Bytes
    int64_t integer() const { return integer_; }         // Integer and Boolean (1 or 0)
    double real() const { return double_; }              // Double

private:
    Kind kind_ = Kind::Null;
    std::string text_;
    int64_t integer_ = 0;
    double double_ = 0;
};

}
