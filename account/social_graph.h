#pragma once

#include "core/text_fields.h"
#include "platform/social_network.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The social network's graph answers as the game reads them. They come from outside the game:
// each is bounded in size, depth and count, and its texts are made plain before anything shows
// or stores them.
namespace social_graph {

// The queries the game asks.
inline constexpr std::string_view NameQuery = "me?fields=name,email";
inline constexpr std::string_view PictureQuery = "/me?fields=picture.width(200).height(200)";
inline constexpr std::string_view InvitableFriendsQuery =
    "/me/invitable_friends?limit=5000&fields=id,name,picture.width(100).height(100)";

// Larger answers are refused unread: a hundred friends take a few kilobytes.
inline constexpr std::size_t kMaxAnswerBytes = 1 << 20;
// The friends screen lists at most this many social-network friends; the rest are left out.
inline constexpr std::size_t kMostInvitableFriends = 500;
// A name is kept to this many characters, an id and a picture address to these many bytes.
inline constexpr std::size_t kLongestName = 64;
inline constexpr std::size_t kLongestId = 128;
inline constexpr std::size_t kLongestAddress = 2048;
// An error the provider gives is kept to this many characters.
inline constexpr std::size_t kLongestError = 300;

// An id on the social network the game keeps: printable ASCII without blanks, at most
// kLongestId bytes.
bool usableId(std::string_view id);

// One reading: the value, or (`error` not empty) why the answer holds none.
template <typename T> struct Read {
    T value{};
    std::string error;
    bool ok() const { return error.empty(); }
};

// "name" of the name query's answer.
Read<std::string> readProfileName(std::string_view answer);
// "picture" → "data" → "url" of the picture query's answer.
Read<std::string> readPictureAddress(std::string_view answer);

struct InvitableFriend {
    std::string name;
    std::string id;
    std::string pictureUrl; // empty when the answer gives none
};
struct InvitableFriends {
    // The length of "data" as the provider sent it.
    std::size_t count = 0;
    // Its entries with a name and an id, in order, at most kMostInvitableFriends.
    std::vector<InvitableFriend> friends;
};
Read<InvitableFriends> readInvitableFriends(std::string_view answer);

// A graph call's answer read by `reader`, or the error it came back with as one plain line.
template <typename T> Read<T> read(const GraphResult& answer, Read<T> (*reader)(std::string_view)) {
    if (answer.error.empty())
        return reader(answer.RawResult);
    return {{}, plainText(answer.error, kLongestError)};
}

} // namespace social_graph
