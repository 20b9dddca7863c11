/*
 * Adds the field kinds of realtime frames to the shared JSON reader and writer. Each overload
 * fetches its field through find() or member(), so that finish() knows it was asked for, then
 * checks the JSON type before converting. Integers go through one range check, and content()
 * serves both single Content fields and the values of a Properties map. toJson() is the inverse of
 * content(), so a change to the kinds of Content has to be made in both.
 */
#include "wire/frame_fields.h"

#include <limits>

namespace realtime::wire {

namespace {

// The last entry lets finish() accept "type" in the outermost object, although no message lists it
// as a field.
constexpr json_fields::FieldReader::Kind kFrame{"A frame must be a JSON object.", "frame", "type"};

} // namespace

FrameReader::FrameReader(const nlohmann::json& in, std::string where)
    : FieldReader(in, std::move(where), kFrame) {}

void FrameReader::operator()(const char* name, int& value) {
    // integer() throws for anything outside the limits, so the narrowing cast cannot change the
    // value.
    value = int(integer(name, std::numeric_limits<std::int32_t>::min(),
                        std::numeric_limits<std::int32_t>::max()));
}

void FrameReader::operator()(const char* name, std::uint8_t& value) {
    value = std::uint8_t(integer(name, 0, 255));
}

void FrameReader::operator()(const char* name, std::optional<bool>& value) {
    // find() is used because member() would throw on an absent field; here absent and null both
    // mean no value.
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
    // The keys inside are free: they are not recorded as asked for, and finish() looks only at the
    // names of the object being read. Each key extends the path, so a refusal points to the single
    // entry.
    for (const auto& [key, item] : object.items())
        value.emplace(key, content(item, path(name) + "." + key));
}

void FrameReader::operator()(const char* name, std::set<std::string>& value) {
    // The list overload does the lookup and type checks; repeated texts then collapse into one
    // without a refusal.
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

std::int64_t FrameReader::integer(const char* name, std::int64_t low, std::int64_t high) {
    if (const auto number = json_fields::wholeNumber(member(name), low, high))
        return *number;
    // refuse() does not return, so no value is needed after it.
    refuse(name,
           "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high));
}

// Nothing is null, a number a 32-bit integer, and a list holds integers and texts only.
Content FrameReader::content(const nlohmann::json& field, const std::string& where) const {
    const auto int32 = [](const nlohmann::json& item) {
        return json_fields::wholeNumber(item, std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max());
    };
    // `where` is already the full path, so the errors below are thrown directly; refuse() would
    // put the object's path in front of it again.
    const std::string refusal = "The field \"" + where +
                                "\" must be null, a 32-bit whole number, a text, or a list of "
                                "those numbers and texts.";
    if (field.is_null())
        return std::monostate{};
    if (field.is_string())
        return field.get<std::string>();
    if (const auto number = int32(field))
        return std::int32_t(*number);
    // Fractions, booleans, objects and integers outside 32 bits, such as 2147483648, end here.
    if (!field.is_array())
        throw WireError(refusal);
    // An empty list gives an empty vector, which stays distinct from null. Items are held to a
    // narrower rule than the field: null or a nested list inside is refused.
    std::vector<Atom> atoms;
    for (const nlohmann::json& item : field) {
        if (item.is_string())
            atoms.emplace_back(item.get<std::string>());
        else if (const auto number = int32(item))
            atoms.emplace_back(std::int32_t(*number));
        else
            throw WireError(refusal);
    }
    return atoms;
}

void FrameWriter::operator()(const char* name, const Properties& value) {
    // The object is created even when the map is empty, because the reader treats an absent
    // Properties field as missing.
    nlohmann::json& object = out_[name] = nlohmann::json::object();
    for (const auto& [key, item] : value)
        object[key] = toJson(item);
}

nlohmann::json FrameWriter::toJson(const Content& value) {
    // There is one overload for each alternative of Content, so adding an alternative without a
    // matching overload stops the build at std::visit.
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
