#pragma once

#include "wire/field_reader.h"
#include "wire/field_writer.h"
#include "wire/realtime_values.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The JSON form of the realtime frames. As for the backend's bodies, one visit(stream, message)
// per message lists its fields (frame_messages.h); FrameReader reads untrusted frames (requests on
// the server, the hubs' messages on a client) with every range checked, FrameWriter writes them.
namespace realtime::wire {

using json_fields::WireError;

template <typename Message> struct Fields;

class FrameReader : public json_fields::FieldReader {
  public:
    template <typename T> using FieldsOf = Fields<T>;

    FrameReader(const nlohmann::json& in, std::string where);

    using FieldReader::operator();
    void operator()(const char* name, int& value);
    void operator()(const char* name, std::uint8_t& value);
    // Absent or null: left unset.
    void operator()(const char* name, std::optional<bool>& value);
    void operator()(const char* name, Content& value);
    void operator()(const char* name, Properties& value);
    void operator()(const char* name, std::set<std::string>& value);
    void operator()(const char* name, std::vector<std::string>& value);
    // A list of objects, each read by its own Fields.
    template <typename T> void operator()(const char* name, std::vector<T>& value) {
        objects<FrameReader>(name, value, "must be a list of objects");
    }
    template <typename T>
    void operator()(const char* name, std::shared_ptr<const std::vector<T>>& value) {
        std::vector<T> items;
        (*this)(name, items);
        value = std::make_shared<const std::vector<T>>(std::move(items));
    }

  private:
    std::int64_t integer(const char* name, std::int64_t low, std::int64_t high);
    Content content(const nlohmann::json& field, const std::string& path) const;
};

class FrameWriter : public json_fields::FieldWriter {
  public:
    template <typename T> using FieldsOf = Fields<T>;

    explicit FrameWriter(nlohmann::json& out) : FieldWriter(out) {}

    using FieldWriter::operator();
    void operator()(const char* name, int value) { out_[name] = value; }
    void operator()(const char* name, std::uint8_t value) { out_[name] = int(value); }
    // Unset: null.
    void operator()(const char* name, const std::optional<bool>& value) {
        out_[name] = value ? nlohmann::json(*value) : nlohmann::json(nullptr);
    }
    void operator()(const char* name, const std::set<std::string>& value) { out_[name] = value; }
    void operator()(const char* name, const Content& value) { out_[name] = toJson(value); }
    void operator()(const char* name, const Properties& value);
    void operator()(const char* name, const std::vector<std::string>& value) { out_[name] = value; }
    template <typename T> void operator()(const char* name, const std::vector<T>& value) {
        objects<FrameWriter>(name, value);
    }
    template <typename T>
    void operator()(const char* name, const std::shared_ptr<const std::vector<T>>& value) {
        (*this)(name, *value);
    }

    static nlohmann::json toJson(const Content& value);
};

} // namespace realtime::wire
