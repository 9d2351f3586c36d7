/*
 * Reads query rows held in memory through a cursor that stands on one row. A field is looked up by
 * name or position, and the DatabaseField returned converts the stored value to the type asked
 * for.
 */
#include "platform/RecordSet.h"

#include "platform/Convert.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace platform {

namespace {

std::string numberText(double v)
{
    char buffer[40];
    // Fifteen significant digits keep 0.1 as "0.1"; seventeen would show 0.10000000000000001.
    std::snprintf(buffer, sizeof buffer, "%.15g", v);
    return buffer;
}

}

std::string DatabaseField::StringValue() const
{
    switch (value_->kind()) {
    case SqlValue::Kind::Null: return {};
    case SqlValue::Kind::Text:
    case SqlValue::Kind::Bytes: return value_->text();
    case SqlValue::Kind::Integer:
    case SqlValue::Kind::Boolean: return std::to_string(value_->integer());
    case SqlValue::Kind::Double: return numberText(value_->real());
    }
    return {};
}

double DatabaseField::DoubleValue() const
{
    switch (value_->kind()) {
    case SqlValue::Kind::Null: return 0;
    case SqlValue::Kind::Integer:
    case SqlValue::Kind::Boolean: return static_cast<double>(value_->integer());
    case SqlValue::Kind::Double: return value_->real();
    case SqlValue::Kind::Text:
    case SqlValue::Kind::Bytes: return Val(value_->text());
    }
    return 0;
}

int32_t DatabaseField::IntegerValue() const
{
    // Goes through DoubleValue, so null gives 0 and text is parsed there before whole makes it an
    // integer.
    return whole(DoubleValue());
}

bool DatabaseField::BooleanValue() const
{
    switch (value_->kind()) {
    case SqlValue::Kind::Null: return false;
    case SqlValue::Kind::Integer:
    case SqlValue::Kind::Boolean: return value_->integer() != 0;
    case SqlValue::Kind::Double: return value_->real() != 0;
    case SqlValue::Kind::Text:
    case SqlValue::Kind::Bytes:
        // The words are tested before the number parse, which finds no leading number in "True".
        if (sameText(value_->text(), "True")) return true;
        if (sameText(value_->text(), "False")) return false;
        return Val(value_->text()) != 0;
    }
    return false;
}

int RecordSet::indexOf(std::string_view name) const
{
    // When two columns share a name the first wins; IdxField still reaches the other.
    for (size_t i = 0; i < names_.size(); ++i)
        if (sameText(names_[i], name)) return static_cast<int>(i);
    return -1;
}

const std::vector<SqlValue>& RecordSet::current() const
{
    if (Eof()) throw std::out_of_range("the record set is past its last row");
    return rows_[row_];
}

DatabaseField RecordSet::Field(std::string_view name) const
{
    const int i = indexOf(name);
    if (i < 0) throw std::out_of_range("the record set has no field named " + std::string(name));
    // The field copies its name but points at the value inside rows_, so it must not outlive the
    // record set.
    return DatabaseField(names_[i], &current()[i]);
}

DatabaseField RecordSet::IdxField(int position) const
{
    // Positions run from 1 to FieldCount(), hence the minus one for the vectors.
    if (position < 1 || position > FieldCount())
        throw std::out_of_range("the record set has no field " + std::to_string(position));
    return DatabaseField(names_[position - 1], &current()[position - 1]);
}

}
