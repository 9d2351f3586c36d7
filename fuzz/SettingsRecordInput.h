/*
 * Turns raw bytes into a screen size and a list of column values, and turns such a record back
 * into bytes. Three bytes give width, height and portrait; after them each value is a tag byte
 * from Kind followed by its payload. readSettingsRecord() takes them through a Reader that only
 * moves forward, and writeSettingsRecord() must lay them out in the same order, so a change to one
 * needs the same change in the other.
 */
#pragma once
// The settings fuzzer's input form: the screen a show composes on, then one value for each written
// column of table Setup in table order. Any bytes read as some record (missing values are null), so
// mutations stay meaningful; the seed maker writes realistic rows in the same form.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/SqlValue.h"

namespace fuzzinput {

struct SettingsRecord {
    int screenWidth = 64;
    int screenHeight = 48;
    bool portrait = false;
    std::vector<platform::SqlValue> values;   // in the order of settingsColumns()
};

// Kinds is the count, 5, not a tag. Renumbering the others changes what existing corpus files
// mean.
enum Kind : uint8_t { Null, Integer, Double, Text, Bytes, Kinds };

// Borrows the input, which must outlive it, and never fails: past the end byte() gives 0 and
// take() gives what is left.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool more() const { return pos_ < size_; }
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::string take(size_t n)
    {
        // pos_ never passes size_, so the subtraction cannot wrap; asking for 8 bytes with 3 left
        // yields 3.
        n = std::min(n, size_ - pos_);
        std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return s;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

inline SettingsRecord readSettingsRecord(const uint8_t* data, size_t size, size_t columns)
{
    Reader in(data, size);
    SettingsRecord record;
    // Gives even sizes from 8 to 518; a byte of 28 makes 64.
    record.screenWidth = 8 + in.byte() * 2;
    record.screenHeight = 8 + in.byte() * 2;
    record.portrait = in.byte() & 1;
    for (size_t i = 0; i < columns; ++i) {
        // Filling up with nulls keeps values exactly as long as columns, so a caller may index it
        // by column.
        if (!in.more()) {
            record.values.emplace_back();
            continue;
        }
        switch (in.byte() % Kinds) {
        case Integer: {
            int64_t v = 0;
            // With fewer than 8 bytes left, the rest of v keeps its zeros.
            const std::string raw = in.take(8);
            std::memcpy(&v, raw.data(), raw.size());
            record.values.emplace_back(v);
            break;
        }
        case Double: {
            double v = 0;
            const std::string raw = in.take(8);
            std::memcpy(&v, raw.data(), raw.size());
            record.values.emplace_back(v);
            break;
        }
        case Text: record.values.emplace_back(in.take(in.byte())); break;
        case Bytes: {
            const size_t n = size_t(in.byte()) << 8 | in.byte();
            record.values.push_back(platform::SqlValue::bytes(in.take(n)));
            break;
        }
        default: record.values.emplace_back(); break;
        }
    }
    return record;
}

// Reading the result back gives the same record only within limits: even screen sizes from 8 to
// 518, text up to 255 bytes, byte strings up to 65535. A Boolean is written under the Integer tag
// and comes back as an integer.
inline std::string writeSettingsRecord(const SettingsRecord& record)
{
    std::string out;
    out += char((record.screenWidth - 8) / 2);
    out += char((record.screenHeight - 8) / 2);
    out += char(record.portrait ? 1 : 0);
    for (const platform::SqlValue& v : record.values) {
        switch (v.kind()) {
        case platform::SqlValue::Kind::Null: out += char(Null); break;
        case platform::SqlValue::Kind::Integer:
        case platform::SqlValue::Kind::Boolean: {
            const int64_t n = v.integer();
            out += char(Integer);
            out.append(reinterpret_cast<const char*>(&n), 8);
            break;
        }
        case platform::SqlValue::Kind::Double: {
            const double d = v.real();
            out += char(Double);
            out.append(reinterpret_cast<const char*>(&d), 8);
            break;
        }
        case platform::SqlValue::Kind::Text:
            out += char(Text);
            // The length has a single byte, so longer text is cut to match it: 300 bytes are
            // stored as 255.
            out += char(std::min<size_t>(v.text().size(), 255));
            out += v.text().substr(0, 255);
            break;
        case platform::SqlValue::Kind::Bytes: {
            const size_t n = std::min<size_t>(v.text().size(), 65535);
            out += char(Bytes);
            out += char(n >> 8);
            out += char(n & 0xff);
            out += v.text().substr(0, n);
            break;
        }
        }
    }
    return out;
}

}
