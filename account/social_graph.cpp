/*
 * Turns the raw text of a graph answer into plain, bounded values. Each reader first has the text
 * checked and parsed into a JSON object, then picks its fields out through helpers that give
 * nothing when a step is absent or of the wrong type. A failure travels as text in the result's
 * error, so the readers share no state and can be called in any order.
 */
#include "account/social_graph.h"

#include "core/text_fields.h"
#include "wire/json_codec.h"
#include "wire/wire_error.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

namespace social_graph {

namespace {

using nlohmann::json;

// The size is checked before parsing, so an oversized text costs no parsing work. Each path that
// returns nothing writes `error` first, which lets the readers return at once without wording a
// reason themselves.
std::optional<json> parsed(std::string_view answer, std::string& error) {
    if (answer.size() > kMaxAnswerBytes) {
        error = "the answer is larger than " + std::to_string(kMaxAnswerBytes) + " bytes";
        return std::nullopt;
    }
    try {
        json value = backend::wire::parseJson(answer);
        if (value.is_object())
            return value;
        error = "the answer is not a JSON object";
    } catch (const json_fields::WireError& refused) {
        error = refused.what();
    }
    return std::nullopt;
}

// The text at `key` of `object`, when there is one.
std::optional<std::string> textAt(const json& object, const char* key) {
    if (!object.is_object())
        return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

// A picture address as it may be kept and handed to the picture loader: bounded, one line.
std::optional<std::string> address(const json& holder) {
    const json* data = &holder;
    for (const char* key : {"picture", "data"}) {
        // The walk moves a pointer down the tree instead of copying it. The check must come before
        // the lookup below: operator[] on a const json object has undefined behaviour for a
        // missing key.
        if (!data->is_object() || !data->contains(key))
            return std::nullopt;
        data = &(*data)[key];
    }
    std::optional<std::string> url = textAt(*data, "url");
    if (!url || url->empty() || url->size() > kLongestAddress ||
        plainText(*url, url->size()) != *url)
        return std::nullopt;
    return url;
}

} // namespace

bool usableId(std::string_view id) {
    // Bytes from 0x80 up fail whichever way char is signed: as negative values they are not above
    // the blank, as positive ones not below 0x7f.
    return !id.empty() && id.size() <= kLongestId &&
           std::all_of(id.begin(), id.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

Read<std::string> readProfileName(std::string_view answer) {
    Read<std::string> read;
    const std::optional<json> body = parsed(answer, read.error);
    if (!body)
        return read;
    const std::optional<std::string> name = textAt(*body, "name");
    read.value = name ? plainText(*name, kLongestName) : std::string();
    if (isBlank(read.value))
        read.error = "the answer has no name";
    return read;
}

Read<std::string> readPictureAddress(std::string_view answer) {
    Read<std::string> read;
    const std::optional<json> body = parsed(answer, read.error);
    if (!body)
        return read;
    if (std::optional<std::string> url = address(*body))
        read.value = std::move(*url);
    else
        read.error = "the answer has no usable picture address";
    return read;
}

Read<InvitableFriends> readInvitableFriends(std::string_view answer) {
    Read<InvitableFriends> read;
    const std::optional<json> body = parsed(answer, read.error);
    if (!body)
        return read;
    const auto data = body->find("data");
    if (data == body->end() || !data->is_array()) {
        read.error = "the answer has no list of friends";
        return read;
    }
    // Taken before filtering, so it can exceed the list: 600 usable entries give a count of 600
    // and 500 friends. An empty array is a success with count 0.
    read.value.count = data->size();
    for (const json& entry : *data) {
        // The limit counts friends kept, not entries looked at, so skipped entries use up no
        // places.
        if (read.value.friends.size() == kMostInvitableFriends)
            break;
        const std::string name = plainText(textAt(entry, "name").value_or(""), kLongestName);
        const std::optional<std::string> id = textAt(entry, "id");
        // Without a name there is nothing to show, without an id nobody to invite.
        if (isBlank(name) || !id || !usableId(*id))
            continue;
        read.value.friends.push_back({name, *id, address(entry).value_or(std::string())});
    }
    return read;
}

} // namespace social_graph
