#pragma once

#include "wire/realtime_values.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace realtime {

// Bytes a content stands for when measured against the limits (texts by length, integers 4).
std::size_t contentSize(const Content& content);

// A reason when `content` exceeds `maxBytes` or a list has more than `maxListItems` items.
std::optional<Failure> checkContent(const Content& content, std::size_t maxBytes,
                                    std::size_t maxListItems);

struct PropertyLimits {
    std::size_t maxCount = 16;
    std::size_t maxKeyLength = 32;
    std::size_t maxBytes = 4096; // keys and values together
    std::size_t maxListItems = 16;
};

std::optional<Failure> checkProperties(const Properties& properties, const PropertyLimits& limits);

} // namespace realtime
