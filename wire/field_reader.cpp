/*
 * Checks one JSON object field by field and throws a WireError carrying the field's path at the
 * first mismatch. The typed readers go through member() and find(), which records each name asked
 * for. finish() compares the object's keys with that record, so it has to run after the last field
 * is read. wholeNumber() keeps no state and does the range test for integer fields.
 */
#include "wire/field_reader.h"

#include <algorithm>
#include <limits>

namespace json_fields {

FieldReader::FieldReader(const nlohmann::json& in, std::string where, const Kind& kind)
    : in_(in), where_(std::move(where)), kind_(kind) {
    if (!in_.is_object())
        throw WireError(where_.empty() ? std::string(kind_.notAnObject)
                                       : "The field \"" + where_ + "\" must be an object.");
}

void FieldReader::operator()(const char* name, std::string& value) {
    const nlohmann::json& field = member(name);
    if (!field.is_string())
        refuse(name, "must be a text");
    value = field.get<std::string>();
}

void FieldReader::operator()(const char* name, bool& value) {
    const nlohmann::json& field = member(name);
    if (!field.is_boolean())
        refuse(name, "must be true or false");
    value = field.get<bool>();
}

void FieldReader::finish() const {
    for (const auto& [key, item] : in_.items()) {
        // Only the outermost object may hold this key unread; in a nested object it is refused
        // unless a field asked for it.
        if (where_.empty() && !kind_.ownName.empty() && key == kind_.ownName)
            continue;
        if (std::find(read_.begin(), read_.end(), key) == read_.end())
            throw WireError("The field \"" + path(key) + "\" is not part of this " +
                            std::string(kind_.unknownField) + ".");
    }
}

const nlohmann::json* FieldReader::find(const char* name) {
    // read_ keeps a view of the caller's characters, so `name` must outlive the reader, as a
    // string literal does.
    read_.emplace_back(name);
    const auto found = in_.find(name);
    return found == in_.end() ? nullptr : &*found;
}

const nlohmann::json& FieldReader::member(const char* name) {
    const nlohmann::json* field = find(name);
    if (field == nullptr)
        throw WireError("The field \"" + path(name) + "\" is missing.");
    return *field;
}

std::string FieldReader::path(std::string_view name) const {
    return where_.empty() ? std::string(name) : where_ + "." + std::string(name);
}

void FieldReader::refuse(std::string_view name, std::string_view what) const {
    throw WireError("The field \"" + path(name) + "\" " + std::string(what) + ".");
}

std::optional<std::int64_t> wholeNumber(const nlohmann::json& value, std::int64_t low,
                                        std::int64_t high) {
    std::int64_t number = 0;
    // is_number_integer() is also true for unsigned values, so this test comes first:
    // 9223372036854775808 is refused here instead of wrapping to a negative number.
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        number = std::int64_t(value.get<std::uint64_t>());
    } else if (value.is_number_integer()) {
        number = value.get<std::int64_t>();
    } else {
        return std::nullopt;
    }
    if (number < low || number > high)
        return std::nullopt;
    return number;
}

} // namespace json_fields
