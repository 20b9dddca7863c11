#pragma once

#include "platform/web/web_url.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform_tests {

// One row of a table of addresses: `text` read as `read` (written out as the game uses it) or,
// when `read` is empty, refused with `reason` among the words.
struct AddressCase {
    const char* text;
    const char* read;
    const char* reason;
};

using AddressReader = std::function<std::variant<web::WebUrl, std::string>(std::string_view)>;

inline void expectAddresses(const std::vector<AddressCase>& cases, const AddressReader& read) {
    for (const auto& row : cases) {
        const auto parsed = read(row.text);
        if (*row.read) {
            const auto* url = std::get_if<web::WebUrl>(&parsed);
            ASSERT_NE(url, nullptr) << row.text << ": " << std::get<std::string>(parsed);
            EXPECT_EQ(url->text(), row.read) << row.text;
        } else {
            const auto* reason = std::get_if<std::string>(&parsed);
            ASSERT_NE(reason, nullptr) << row.text;
            EXPECT_NE(reason->find(row.reason), std::string::npos) << row.text << ": " << *reason;
        }
    }
}

} // namespace platform_tests
