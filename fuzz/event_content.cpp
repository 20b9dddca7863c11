// The readers of match event contents, given any text: what one reads, written again, reads
// back the same.
#include "online/event_content.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace event_content;

// Takes the same text as checkTexts. Each reader may refuse it, which is no failure; only a value
// that was read goes through write and the same reader again, compared field by field.
void checkIntegers(const RoomContent& content) {
    if (const auto roll = readDiceRoll(content)) {
        const auto again = readDiceRoll(write(*roll));
        // `again` is tested first, so a second read that refuses the written form stops the run
        // instead of dereferencing an empty optional.
        fuzz::check(again && again->value == roll->value && again->seat == roll->seat,
                    "a dice roll reads back as written");
    }
    if (const auto move = readPawnMove(content)) {
        const auto again = readPawnMove(write(*move));
        fuzz::check(again && again->pawn == move->pawn && again->seat == move->seat &&
                        again->value == move->value,
                    "a pawn move reads back as written");
    }
    // The result is dropped: this call only has to return on any text.
    readPawnRemove(content);
}

// `content` must hold a string, since the std::get at the end throws on any other alternative.
void checkTexts(const RoomContent& content) {
    if (const auto line = readChatLine(content)) {
        // Only the id is held to this; a phrase with ';' in it must still survive the round trip
        // below.
        fuzz::check(line->senderId.find(';') == std::string::npos, "a sender id holds no ';'");
        const auto again = readChatLine(writeChatLine(line->phrase, line->senderId));
        fuzz::check(again && again->phrase == line->phrase && again->senderId == line->senderId,
                    "a chat line reads back as written");
        emojiIndex(*line);
    }
    if (const auto request = readFriendRequest(content)) {
        const auto again = readFriendRequest(write(*request));
        fuzz::check(again && again->senderId == request->senderId &&
                        again->senderName == request->senderName &&
                        again->targetId == request->targetId,
                    "a friend request reads back as written");
    }
    // Unlike the readers above, this one may not refuse: any text, even an empty one, comes back
    // whole.
    const auto sender = readSenderId(content);
    fuzz::check(sender && *sender == std::get<std::string>(content), "a sender id is the text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const RoomContent content = std::string(fuzz::text(data, size));
    checkIntegers(content);
    checkTexts(content);
    // Contents of the wrong kind are ignored, not misread.
    const std::vector<RoomAtom> list = {std::get<std::string>(content), std::int32_t(size)};
    // The list carries the input text as its first atom, so a reader that looked inside a list
    // would be caught.
    for (const RoomContent& other :
         {RoomContent{}, RoomContent{std::int32_t(size)}, RoomContent{list}}) {
        fuzz::check(!readDiceRoll(other) && !readPawnMove(other) && !readPawnRemove(other) &&
                        !readChatLine(other) && !readFriendRequest(other) && !readSenderId(other),
                    "a text reader takes only a text");
        // Holds both ways: the number must be read whatever its value, as 300 for a 300-byte
        // input, and the other two refused.
        fuzz::check(readSeatIndex(other).has_value() == (other.index() == 1),
                    "a seat index is a number");
    }
    return 0;
}
