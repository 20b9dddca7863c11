#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

// The "fields" parameter of a graph query: "id,name,picture.width(100).height(100)". Names
// are what the caller asks for; which of them a query knows is the query's business.
namespace social_network {

struct GraphField {
    std::string name;
    // From the modifiers "width(N)" and "height(N)"; others are ignored.
    std::optional<int> width;
    std::optional<int> height;
};

inline constexpr std::size_t kMaxFieldsText = 512;
inline constexpr std::size_t kMaxFields = 16;
inline constexpr std::size_t kMaxFieldName = 32;
inline constexpr int kMaxPictureSide = 1024;

// The fields in the order asked, or what is wrong with the text, as one sentence for the
// caller.
std::variant<std::vector<GraphField>, std::string> parseGraphFields(std::string_view text);

} // namespace social_network
