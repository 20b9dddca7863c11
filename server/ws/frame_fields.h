/*
 * Converts realtime messages to and from JSON through one field list per message, so both
 * directions share the same names. Fields<T>::visit calls the stream once per field, and the
 * overload picked by the value's type either checks and reads the member or stores it. Lists of
 * objects recurse: an element gets a nested reader or writer, which is passed to that element's
 * own visit. A reader needs finish() after its visit to turn down leftover names.
 */
#pragma once

#include "server/http/wire_fields.h"
#include "server/realtime/content.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The JSON form of the realtime frames. As for the backend's bodies, one visit(stream, message)
// per message lists its fields (ws_messages.h); FrameReader reads untrusted frames (requests on
// the server, the hubs' messages on a client) with every range checked, FrameWriter writes them.
namespace realtime::wire {

using backend::wire::WireError;

// A specialisation's visit must take both a mutable message, which FrameReader fills, and a const
// one, which FrameWriter passes.
template <typename Message> struct Fields;

class FrameReader {
  public:
    FrameReader(const nlohmann::json& in, std::string where);

    void operator()(const char* name, std::string& value);
    void operator()(const char* name, bool& value);
    void operator()(const char* name, int& value);
    void operator()(const char* name, std::uint8_t& value);
    // Absent or null: left unset.
    void operator()(const char* name, std::optional<bool>& value);
    void operator()(const char* name, Content& value);
    void operator()(const char* name, Properties& value);
    void operator()(const char* name, std::set<std::string>& value);
    // The template below matches a list of strings too, but C++ prefers the non-template, so no
    // Fields<std::string> is needed.
    void operator()(const char* name, std::vector<std::string>& value);
    // A list of objects, each read by its own Fields.
    template <typename T> void operator()(const char* name, std::vector<T>& value) {
        const nlohmann::json& array = member(name);
        if (!array.is_array())
            refuse(name, "must be a list of objects");
        // If a later element is refused, the ones already read stay in `value`.
        value.clear();
        for (std::size_t i = 0; i < array.size(); ++i) {
            // The index joins the path, so a fault in the third element is reported under a path
            // containing [2].
            FrameReader nested(array[i], path(name) + "[" + std::to_string(i) + "]");
            Fields<T>::visit(nested, value.emplace_back());
            nested.finish();
        }
    }
    template <typename T>
    void operator()(const char* name, std::shared_ptr<const std::vector<T>>& value) {
        // Filled locally first: the shared list is const once made, and a refusal leaves `value`
        // as it was.
        std::vector<T> items;
        (*this)(name, items);
        value = std::make_shared<const std::vector<T>>(std::move(items));
    }

    // Refuses any name that no field asked for ("type" names the frame itself).
    void finish() const;

  private:
    const nlohmann::json* find(const char* name);
    const nlohmann::json& member(const char* name);
    std::int64_t integer(const char* name, std::int64_t low, std::int64_t high);
    Content content(const nlohmann::json& field, const std::string& path) const;
    std::string path(const std::string& name) const;
    [[noreturn]] void refuse(const std::string& name, const std::string& what) const;

    // Held by reference, so the parsed document must outlive the reader.
    const nlohmann::json& in_;
    std::string where_;
    std::vector<std::string> read_;
};

class FrameWriter {
  public:
    explicit FrameWriter(nlohmann::json& out) : out_(out) {
        // The null of a new list element becomes {} here, while an existing object keeps the
        // members it already has.
        if (!out_.is_object())
            out_ = nlohmann::json::object();
    }

    void operator()(const char* name, const std::string& value) { out_[name] = value; }
    void operator()(const char* name, bool value) { out_[name] = value; }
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
        // Starting from an array makes an empty list [] rather than null.
        nlohmann::json& array = out_[name] = nlohmann::json::array();
        for (const T& item : value) {
            FrameWriter nested(array.emplace_back());
            Fields<T>::visit(nested, item);
        }
    }
    template <typename T>
    void operator()(const char* name, const std::shared_ptr<const std::vector<T>>& value) {
        (*this)(name, *value);
    }

    static nlohmann::json toJson(const Content& value);

  private:
    nlohmann::json& out_;
};

} // namespace realtime::wire
