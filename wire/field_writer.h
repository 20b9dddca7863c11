#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace json_fields {

// Writes the fields of `message` into `out` with a Writer of its kind.
template <typename Writer, typename Message>
void writeObject(nlohmann::json& out, const Message& message) {
    Writer writer(out);
    Writer::template FieldsOf<Message>::visit(writer, message);
}

// Writes the fields of one message into a JSON object. The backend's bodies (JsonWriter) and
// the realtime frames (FrameWriter) each add the kinds of field they carry.
class FieldWriter {
  public:
    void operator()(const char* name, const std::string& value) { out_[name] = value; }
    void operator()(const char* name, bool value) { out_[name] = value; }

  protected:
    // What `out` holds is kept when it is already an object (the "type" of a frame).
    explicit FieldWriter(nlohmann::json& out) : out_(out) {
        if (!out_.is_object())
            out_ = nlohmann::json::object();
    }

    // A list of objects, each written by a nested Writer of the same kind.
    template <typename Writer, typename T>
    void objects(const char* name, const std::vector<T>& value) {
        nlohmann::json& array = out_[name] = nlohmann::json::array();
        for (const T& item : value)
            writeObject<Writer>(array.emplace_back(), item);
    }

    nlohmann::json& out_;
};

} // namespace json_fields
