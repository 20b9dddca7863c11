#include "wire/frame_fields.h"

#include <algorithm>
#include <limits>

namespace realtime::wire {

FrameReader::FrameReader(const nlohmann::json& in, std::string where)
    : in_(in), where_(std::move(where)) {
    if (!in_.is_object())
        throw WireError(where_.empty() ? "A frame must be a JSON object."
                                       : "The field \"" + where_ + "\" must be an object.");
}

void FrameReader::operator()(const char* name, std::string& value) {
    const nlohmann::json& field = member(name);
    if (!field.is_string())
        refuse(name, "must be a text");
    value = field.get<std::string>();
}

void FrameReader::operator()(const char* name, bool& value) {
    const nlohmann::json& field = member(name);
    if (!field.is_boolean())
        refuse(name, "must be true or false");
    value = field.get<bool>();
}

void FrameReader::operator()(const char* name, int& value) {
    value = int(integer(name, std::numeric_limits<std::int32_t>::min(),
                        std::numeric_limits<std::int32_t>::max()));
}

void FrameReader::operator()(const char* name, std::uint8_t& value) {
    value = std::uint8_t(integer(name, 0, 255));
}

void FrameReader::operator()(const char* name, std::optional<bool>& value) {
    const nlohmann::json* field = find(name);
    if (field == nullptr || field->is_null())
        return value.reset();
    if (!field->is_boolean())
        refuse(name, "must be true, false or null");
    value = field->get<bool>();
}

void FrameReader::operator()(const char* name, Content& value) {
    value = content(member(name), path(name));
}

void FrameReader::operator()(const char* name, Properties& value) {
    const nlohmann::json& object = member(name);
    if (!object.is_object())
        refuse(name, "must be an object");
    value.clear();
    for (const auto& [key, item] : object.items())
        value.emplace(key, content(item, path(name) + "." + key));
}

void FrameReader::operator()(const char* name, std::set<std::string>& value) {
    std::vector<std::string> items;
    (*this)(name, items);
    value = std::set<std::string>(items.begin(), items.end());
}

void FrameReader::operator()(const char* name, std::vector<std::string>& value) {
    const nlohmann::json& array = member(name);
    if (!array.is_array())
        refuse(name, "must be a list of texts");
    value.clear();
    for (const nlohmann::json& item : array) {
        if (!item.is_string())
            refuse(name, "must be a list of texts");
        value.push_back(item.get<std::string>());
    }
}

void FrameReader::finish() const {
    for (const auto& [key, item] : in_.items()) {
        if (where_.empty() && key == "type")
            continue;
        if (std::find(read_.begin(), read_.end(), key) == read_.end())
            throw WireError("The field \"" + path(key) + "\" is not part of this frame.");
    }
}

const nlohmann::json* FrameReader::find(const char* name) {
    read_.emplace_back(name);
    const auto found = in_.find(name);
    return found == in_.end() ? nullptr : &*found;
}

const nlohmann::json& FrameReader::member(const char* name) {
    const nlohmann::json* field = find(name);
    if (field == nullptr)
        throw WireError("The field \"" + path(name) + "\" is missing.");
    return *field;
}

std::int64_t FrameReader::integer(const char* name, std::int64_t low, std::int64_t high) {
    const nlohmann::json& field = member(name);
    const std::string range = "from " + std::to_string(low) + " to " + std::to_string(high);
    if (field.is_number_unsigned()) {
        if (field.get<std::uint64_t>() <= std::uint64_t(high))
            return std::int64_t(field.get<std::uint64_t>());
    } else if (field.is_number_integer()) {
        const std::int64_t number = field.get<std::int64_t>();
        if (number >= low && number <= high)
            return number;
    }
    refuse(name, "must be a whole number " + range);
}

// Nothing is null, a number a 32-bit integer, and a list holds integers and texts only.
Content FrameReader::content(const nlohmann::json& field, const std::string& where) const {
    const auto int32 = [&](const nlohmann::json& item) -> std::optional<std::int32_t> {
        if (item.is_number_unsigned() &&
            item.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int32_t>::max()))
            return std::int32_t(item.get<std::uint64_t>());
        if (item.is_number_integer() && !item.is_number_unsigned() &&
            item.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
            item.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max())
            return std::int32_t(item.get<std::int64_t>());
        return std::nullopt;
    };
    const std::string refusal = "The field \"" + where +
                                "\" must be null, a 32-bit whole number, a text, or a list of "
                                "those numbers and texts.";
    if (field.is_null())
        return std::monostate{};
    if (field.is_string())
        return field.get<std::string>();
    if (const auto number = int32(field))
        return *number;
    if (!field.is_array())
        throw WireError(refusal);
    std::vector<Atom> atoms;
    for (const nlohmann::json& item : field) {
        if (item.is_string())
            atoms.emplace_back(item.get<std::string>());
        else if (const auto number = int32(item))
            atoms.emplace_back(*number);
        else
            throw WireError(refusal);
    }
    return atoms;
}

std::string FrameReader::path(const std::string& name) const {
    return where_.empty() ? name : where_ + "." + name;
}

void FrameReader::refuse(const std::string& name, const std::string& what) const {
    throw WireError("The field \"" + path(name) + "\" " + what + ".");
}

void FrameWriter::operator()(const char* name, const Properties& value) {
    nlohmann::json& object = out_[name] = nlohmann::json::object();
    for (const auto& [key, item] : value)
        object[key] = toJson(item);
}

nlohmann::json FrameWriter::toJson(const Content& value) {
    struct Visitor {
        nlohmann::json operator()(std::monostate) const { return nullptr; }
        nlohmann::json operator()(std::int32_t number) const { return number; }
        nlohmann::json operator()(const std::string& text) const { return text; }
        nlohmann::json operator()(const std::vector<Atom>& atoms) const {
            nlohmann::json array = nlohmann::json::array();
            for (const Atom& atom : atoms)
                std::visit([&](const auto& item) { array.push_back(item); }, atom);
            return array;
        }
    };
    return std::visit(Visitor{}, value);
}

} // namespace realtime::wire
