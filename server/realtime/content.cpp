/*
 * Measures contents and property sets against limits, where an empty optional means the input
 * passed and a Failure carries the reason it did not. The property check runs the content check on
 * each value and then sums the same sizes, so a single value and a whole set are held to one
 * measure. No state is kept between calls.
 */
#include "server/realtime/content.h"

namespace realtime {
namespace {

std::size_t atomSize(const Atom& atom) {
    const auto* text = std::get_if<std::string>(&atom);
    return text != nullptr ? text->size() : sizeof(std::int32_t);
}

} // namespace

std::size_t contentSize(const Content& content) {
    if (const auto* text = std::get_if<std::string>(&content)) {
        return text->size();
    }
    if (const auto* list = std::get_if<std::vector<Atom>>(&content)) {
        std::size_t size = 0;
        for (const Atom& atom : *list) {
            size += atomSize(atom);
        }
        return size;
    }
    return std::holds_alternative<std::int32_t>(content) ? sizeof(std::int32_t) : 0;
}

std::optional<Failure> checkContent(const Content& content, std::size_t maxBytes,
                                    std::size_t maxListItems) {
    // Items are counted apart from bytes because an empty text adds 0 bytes: a list of a thousand
    // empty texts would measure 0.
    const auto* list = std::get_if<std::vector<Atom>>(&content);
    if (list != nullptr && list->size() > maxListItems) {
        return Failure{HubError::LimitExceeded, "The list has too many items; send fewer."};
    }
    if (contentSize(content) > maxBytes) {
        return Failure{HubError::LimitExceeded, "The content is too large; send less."};
    }
    return std::nullopt;
}

std::optional<Failure> checkProperties(const Properties& properties, const PropertyLimits& limits) {
    if (properties.size() > limits.maxCount) {
        return Failure{HubError::LimitExceeded, "Too many properties; use fewer."};
    }
    std::size_t total = 0;
    for (const auto& [key, value] : properties) {
        if (key.empty() || key.size() > limits.maxKeyLength) {
            return Failure{HubError::LimitExceeded, "A property name is empty or too long."};
        }
        if (auto failure = checkContent(value, limits.maxBytes, limits.maxListItems)) {
            return failure;
        }
        // Values that fit one by one can still be too much together: with maxBytes at 4096, two
        // values of 3000 bytes each pass checkContent, but their total of 6000 plus keys is
        // refused.
        total += key.size() + contentSize(value);
    }
    if (total > limits.maxBytes) {
        return Failure{HubError::LimitExceeded, "The properties are too large; use less."};
    }
    return std::nullopt;
}

} // namespace realtime
