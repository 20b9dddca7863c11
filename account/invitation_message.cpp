/*
 * Writes and reads the chat text of an invitation. Writing cleans only the name, while reading
 * checks the fields one by one and gives nothing at the first that fails. The looser tag test is
 * separate, so a caller can tell ordinary chat from an unreadable invitation.
 */
#include "account/invitation_message.h"

#include "core/parse_int.h"
#include "core/static_strings.h"
#include "core/text_fields.h"
#include "online/room_identities.h"

#include <algorithm>
#include <cstdint>
#include <vector>

std::string invitationText(std::string_view senderName, std::string_view message) {
    // A ";" in the name would shift the fields a receiver reads.
    std::string name = plainText(senderName, StaticStrings::longestPlayerName);
    std::replace(name.begin(), name.end(), ';', ' ');
    // `message` brings its own ";", which makes four fields: "Al;Bo" with "500;X" becomes
    // "INVITE_TO_PLAY_PRIVATE;Al Bo;500;X".
    return std::string(kInvitationTag) + ";" + name + ";" + std::string(message);
}

bool looksLikeInvitation(std::string_view text) {
    return text.find(kInvitationTag) != std::string_view::npos;
}

std::optional<Invitation> readInvitation(std::string_view text) {
    const std::vector<std::string_view> fields = splitFields(text, ';');
    if (fields.size() != 4 || fields[0] != kInvitationTag)
        return std::nullopt;
    if (characterCount(fields[1]) > StaticStrings::longestPlayerName)
        return std::nullopt;
    const std::optional<std::int32_t> stake = parseInt32(fields[2]);
    const auto& stakes = StaticStrings::bidValues;
    // A number alone is not enough: the stake must be one of the listed bid values.
    if (!stake || std::find(stakes.begin(), stakes.end(), *stake) == stakes.end())
        return std::nullopt;
    if (!isPrivateCode(fields[3]))
        return std::nullopt;
    return Invitation{plainText(fields[1], StaticStrings::longestPlayerName), *stake,
                      std::string(fields[3])};
}
