#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SqlValue.h"

namespace platform {

// One value of the current row, read in the ways the program needs.
class DatabaseField {
public:
    DatabaseField(std::string name, const SqlValue* value) : name_(std::move(name)), value_(value) {}

    const std::string& Name() const { return name_; }
    bool isNull() const { return value_->isNull(); }
    // The stored bytes whatever the storage class: a BLOB or text as it is (NULs kept), a number as
    // its text, null as "".
    std::string StringValue() const;
    // Numbers as stored; text and bytes through the lenient parse (leading number, else 0).
    int32_t IntegerValue() const;
    double DoubleValue() const;
    // Truth from either stored form: the database Boolean (a nonzero number) or the texts
    // "True"/"False" (any case); other text counts by its leading number; null is false.
    bool BooleanValue() const;
    const SqlValue& value() const { return *value_; }

private:
    std::string name_;
    const SqlValue* value_;
};

// The rows a select gave, read from the first to the last. The rows are held in memory, so a
// record set stays valid whatever happens to its database afterwards.
class RecordSet {
public:
    RecordSet(std::vector<std::string> names, std::vector<std::vector<SqlValue>> rows)
        : names_(std::move(names)), rows_(std::move(rows)) {}

    // Past the last row (at once when the select found none). EOF itself is a C macro.
    bool Eof() const { return row_ >= rows_.size(); }
    void MoveNext() { if (!Eof()) ++row_; }
    int RecordCount() const { return static_cast<int>(rows_.size()); }
    int FieldCount() const { return static_cast<int>(names_.size()); }
    bool HasField(std::string_view name) const { return indexOf(name) >= 0; }

    // A field of the current row by column name, without regard to case. Throws std::out_of_range
    // for a name the select did not give or when past the last row.
    DatabaseField Field(std::string_view name) const;
    // The same by 1-based column position.
    DatabaseField IdxField(int position) const;

    void Close() { row_ = rows_.size(); }

private:
    int indexOf(std::string_view name) const;
    const std::vector<SqlValue>& current() const;

    std::vector<std::string> names_;
    std::vector<std::vector<SqlValue>> rows_;
    size_t row_ = 0;
};

}
