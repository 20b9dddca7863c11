// A private chat message from another player read as an invitation: anything read names a
// stake a table has and an 8-digit room code, with a name no longer than a player's; the same
// invitation written out again reads back the same. A name shown from another player's text is
// plain: no control characters, whole characters only, no longer than asked.
#include "account/invitation_message.h"
#include "core/static_strings.h"
#include "core/text_fields.h"
#include "fuzz/fuzz_check.h"
#include "online/room_identities.h"

#include <algorithm>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);

    const std::string shown = plainText(text, StaticStrings::longestPlayerName);
    fuzz::check(characterCount(shown) <= StaticStrings::longestPlayerName,
                "a shown text is cut to its length", text);
    fuzz::check(std::none_of(shown.begin(), shown.end(),
                             [](char c) {
                                 const auto byte = static_cast<unsigned char>(c);
                                 return byte < 0x20 || byte == 0x7f;
                             }),
                "a shown text has no control characters", text);
    fuzz::check(plainText(shown, StaticStrings::longestPlayerName) == shown,
                "a shown text is shown as it is", text);

    const auto invitation = readInvitation(text);
    if (!invitation)
        return 0;
    const auto& stakes = StaticStrings::bidValues;
    fuzz::check(std::find(stakes.begin(), stakes.end(), invitation->stake) != stakes.end(),
                "an invitation's stake is a table's", text);
    fuzz::check(isPrivateCode(invitation->roomCode), "an invitation names a private room's code",
                text);
    fuzz::check(characterCount(invitation->senderName) <= StaticStrings::longestPlayerName,
                "an invitation's name is no longer than a player's", text);
    const auto again = readInvitation(invitationText(
        invitation->senderName, std::to_string(invitation->stake) + ";" + invitation->roomCode));
    fuzz::check(again && again->stake == invitation->stake &&
                    again->roomCode == invitation->roomCode,
                "an invitation written out again reads back the same", text);
    return 0;
}
