// The social network's graph answers as the game reads them: whatever the provider sends, a
// name read is plain, not blank and no longer than kept; a picture address is plain and
// bounded; the invitable friends are at most so many, each with a name, a usable id and a
// plain address (or none).
#include "account/social_graph.h"
#include "core/text_fields.h"
#include "fuzz/fuzz_check.h"

#include <string>

namespace {

void checkName(const std::string& name, std::string_view answer) {
    fuzz::check(!isBlank(name), "a name read is not blank", answer);
    fuzz::check(characterCount(name) <= social_graph::kLongestName, "a name read is bounded",
                answer);
    fuzz::check(plainText(name, social_graph::kLongestName) == name, "a name read is plain",
                answer);
}

void checkAddress(const std::string& url, std::string_view answer) {
    fuzz::check(url.size() <= social_graph::kLongestAddress, "an address read is bounded", answer);
    fuzz::check(plainText(url, url.size()) == url, "an address read is plain", answer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view answer = fuzz::text(data, size);

    if (const auto name = social_graph::readProfileName(answer); name.ok())
        checkName(name.value, answer);
    if (const auto url = social_graph::readPictureAddress(answer); url.ok()) {
        fuzz::check(!url.value.empty(), "an address read is not empty", answer);
        checkAddress(url.value, answer);
    }
    const auto invitable = social_graph::readInvitableFriends(answer);
    if (!invitable.ok())
        return 0;
    const auto& friends = invitable.value.friends;
    fuzz::check(friends.size() <= social_graph::kMostInvitableFriends &&
                    friends.size() <= invitable.value.count,
                "the friends listed are bounded by the list sent", answer);
    for (const social_graph::InvitableFriend& person : friends) {
        checkName(person.name, answer);
        fuzz::check(social_graph::usableId(person.id), "a friend's id is usable", answer);
        checkAddress(person.pictureUrl, answer);
    }
    return 0;
}
