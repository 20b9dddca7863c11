/*
 * Turns board and match events into room content and back. Numeric texts go through integers<N>,
 * which demands an exact field count, while the chat and friend readers cut at the first or last
 * ";" so that free text may contain more of them. A seat index travels as an integer, not as text.
 * The readers check form only: whether a seat, pawn or value is in range is left to the caller.
 */
#include "online/event_content.h"

#include "core/parse_int.h"
#include "core/text_fields.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace event_content {
namespace {

// Null when the content holds another kind. The pointer leads into `content` and is good only as
// long as that lives unchanged.
const std::string* textOf(const RoomContent& content) {
    return std::get_if<std::string>(&content);
}

// Exactly N decimal integers joined by ";".
template <std::size_t N> std::optional<std::array<int, N>> integers(const RoomContent& content) {
    const std::string* text = textOf(content);
    if (text == nullptr)
        return std::nullopt;
    const std::vector<std::string_view> fields = splitFields(*text, ';');
    // An extra field is refused like a missing one: "5;0;1" is no pair.
    if (fields.size() != N)
        return std::nullopt;
    std::array<int, N> values{};
    for (std::size_t i = 0; i < N; ++i) {
        const auto value = parseInt32(fields[i]);
        if (!value)
            return std::nullopt;
        values[i] = *value;
    }
    return values;
}

// An empty text marks the first value, which works because to_string never yields an empty string.
// {5, 2} becomes "5;2".
std::string joined(std::initializer_list<int> values) {
    std::string text;
    for (int value : values) {
        if (!text.empty())
            text += ';';
        text += std::to_string(value);
    }
    return text;
}

} // namespace

RoomContent write(const DiceRoll& roll) {
    return joined({roll.value, roll.seat});
}

// The order of the fields is the format: readPawnMove assigns them by position.
RoomContent write(const PawnMove& move) {
    return joined({move.pawn, move.seat, move.value});
}

std::optional<DiceRoll> readDiceRoll(const RoomContent& content) {
    if (auto v = integers<2>(content))
        return DiceRoll{(*v)[0], (*v)[1]};
    return std::nullopt;
}

std::optional<PawnMove> readPawnMove(const RoomContent& content) {
    if (auto v = integers<3>(content))
        return PawnMove{(*v)[0], (*v)[1], (*v)[2]};
    return std::nullopt;
}

// The seat comes first here, whereas PawnMove starts with the pawn.
std::optional<PawnRemove> readPawnRemove(const RoomContent& content) {
    if (auto v = integers<2>(content))
        return PawnRemove{(*v)[0], (*v)[1]};
    return std::nullopt;
}

std::optional<int> readSeatIndex(const RoomContent& content) {
    if (const auto* seat = std::get_if<std::int32_t>(&content))
        return *seat;
    return std::nullopt;
}

RoomContent writeChatLine(const std::string& phrase, const std::string& senderId) {
    return phrase + ";" + senderId;
}

std::optional<ChatLine> readChatLine(const RoomContent& content) {
    const std::string* text = textOf(content);
    if (text == nullptr)
        return std::nullopt;
    // "a;b;77" gives the phrase "a;b" and the id "77". Either part may come out empty, and an id
    // containing ";" would be split wrongly.
    const auto last = text->rfind(';');
    if (last == std::string::npos)
        return std::nullopt;
    return ChatLine{text->substr(0, last), text->substr(last + 1)};
}

std::optional<int> emojiIndex(const ChatLine& line) {
    return parseInt32(line.phrase);
}

RoomContent write(const FriendRequest& request) {
    return request.senderId + ";" + request.senderName + ";" + request.targetId;
}

std::optional<FriendRequest> readFriendRequest(const RoomContent& content) {
    const std::string* text = textOf(content);
    if (text == nullptr)
        return std::nullopt;
    const auto first = text->find(';');
    const auto last = text->rfind(';');
    // Equal positions mean a single ";", which leaves no room for a name. "7;A;B;9" reads as "7",
    // "A;B" and "9".
    if (first == std::string::npos || first == last)
        return std::nullopt;
    return FriendRequest{text->substr(0, first), text->substr(first + 1, last - first - 1),
                         text->substr(last + 1)};
}

std::optional<std::string> readSenderId(const RoomContent& content) {
    if (const std::string* text = textOf(content))
        return *text;
    return std::nullopt;
}

} // namespace event_content
