#pragma once

#include "core/build_settings.h"

#include <array>
#include <cstddef>
#include <string_view>

// The game's fixed numbers, texts, stored-setting names and service identifiers. Nothing
// changes them at run time.
struct StaticStrings {
    // Service identifiers, set by the build.
    static constexpr std::string_view AndroidPackageName = build_settings::androidPackageName;
    static constexpr std::string_view PlayFabTitleID = build_settings::playFabTitleId;
    static constexpr std::string_view PhotonAppID = build_settings::photonAppId;
    static constexpr std::string_view PhotonChatID = build_settings::photonChatId;
    // The version named when connecting to the room and chat services.
    static constexpr std::string_view GameVersion = build_settings::appVersion;

    // Timing, in seconds.
    static constexpr double WaitTimeUntilStartWithBots = 5.0;
    static constexpr double photonDisconnectTimeout = 120.2;
    static constexpr double photonDisconnectTimeoutLong = 30000.0;

    // Coins.
    static constexpr int initCoinsCountGuest = 5000;
    static constexpr int initCoinsCountFacebook = 20000;
    static constexpr int CoinsForLinkToFacebook = 15000;
    static constexpr int rewardForVideoAd = 250;
    static constexpr int rewardCoinsForFriendInvite = 250;
    static constexpr int rewardCoinsForShareViaFacebook = 50;
    static constexpr auto bidValues =
        std::to_array({500, 2000, 10000, 50000, 250000, 1000000, 2000000, 5000000});
    static constexpr auto bidValuesStrings =
        std::to_array<std::string_view>({"500", "2000", "10k", "50k", "250k", "1M", "2M", "5M"});
    // By pack index, the order of chatNames.
    static constexpr auto chatPrices = std::to_array({1000, 5000, 10000, 50000, 100000, 250000});
    static constexpr auto emojisPrices = std::to_array({1000, 5000, 10000, 50000, 100000});

    // Switches.
    static constexpr bool isFourPlayerModeEnabled = true;
    static constexpr std::string_view addCoinsHackString = build_settings::addCoinsPhrase;
    // The longest player name, in characters: it fits the seat panels and the menu beside the
    // avatar. The add-coins phrase is typed into the name field, so it must fit too.
    static constexpr std::size_t longestPlayerName = 14;

    // Texts.
    static constexpr std::string_view facebookShareLinkTitle =
        "I'm playing Ludo Zorvi!. Available on Android and iOS.";
    static constexpr std::string_view SharePrivateLinkMessage =
        "Join me in Ludo Zorvi. My PRIVATE ROOM CODE is:";
    static constexpr std::string_view SharePrivateLinkMessage2 = "Download Ludo Zorvi from:";
    static constexpr std::string_view ShareScreenShotText =
        "I finished game in Ludo Zorvi. It's my score :-) Join me and download Ludo Zorvi:";
    static constexpr std::string_view facebookInviteMessage = "Come play this great game!";

    // Keys of the device's stored settings. The six switches store 1 for off; absent means on.
    static constexpr std::string_view SoundsKey = "EnableSounds";
    static constexpr std::string_view VibrationsKey = "EnableVibrations";
    static constexpr std::string_view NotificationsKey = "EnableNotifications";
    static constexpr std::string_view FriendsRequestesKey = "EnableFriendsRequestes";
    static constexpr std::string_view PrivateRoomKey = "EnablePrivateRoomRequestes";
    static constexpr std::string_view VoiceChatRequest = "VoiceChatRequest";
    static constexpr std::string_view UniqueIdentifierKey = "unique_identifier";
    static constexpr std::string_view LoggedTypeKey = "LoggedType";
    static constexpr std::string_view EmailAccountKey = "email_account";
    // Kept in the protected credential storage, not in the plain stored settings.
    static constexpr std::string_view PasswordKey = "password";
    static constexpr std::string_view GuestPlayerNameKey = "GuestPlayerName";
    static constexpr std::string_view GamesPlayedKey = "GamesPlayed";
    // The rule variant chosen last on the table screen: 0 Classic, 1 Quick, 2 Master.
    static constexpr std::string_view LastGameModeKey = "LastGameMode";
    static constexpr std::string_view GameRatedKey = "GameRated";
    static constexpr std::string_view LastFreeTurnTimeTicksKey = "LastFreeTurnTimeTicks";

    // Quick chat: the phrases every player has, then the packs sold in the shop.
    static constexpr auto chatMessages = std::to_array<std::string_view>({
        "Please don't kill",
        "Play Fast",
        "I will eat you",
        "You are good",
        "Well played",
        "Today is your day",
        "Hehehe",
        "Unlucky",
        "Thanks",
        "Yeah",
        "Remove Blockade",
        "Good Game",
        "Oops",
        "Today is my day",
        "All the best",
        "Hi",
        "Hello",
        "Nice move",
    });
    static constexpr auto chatNames = std::to_array<std::string_view>(
        {"Motivate", "Emoticons", "Cheers", "Gags", "Laughing", "Talking"});
    // One row per pack, in the order of chatNames; rows of unequal length do not compile.
    static constexpr auto chatMessagesExtended = std::to_array({
        std::to_array<std::string_view>({"Never give up", "You can do it",
                                         "I know you have it in you!", "You play like a pro!",
                                         "You can win now!", "You're great!"}),
        std::to_array<std::string_view>({":)", ":(", ":o", ";D", ":P", ":|"}),
        std::to_array<std::string_view>({"Keep it going", "Go opponents!", "Fabulastic",
                                         "You're awesome", "Best shot ever", "That was amazing"}),
        std::to_array<std::string_view>({"OMG", "LOL", "ROFL", "O'RLY?!", "CYA", "YOLO"}),
        std::to_array<std::string_view>(
            {"Hahaha!!!", "Ho ho ho!!!", "Mwhahahaa", "Jejeje", "Booooo!", "Muuuuuuuhhh!"}),
        std::to_array<std::string_view>(
            {"Yes", "No", "I don't know", "Maybe", "Definitely", "Of course"}),
    });
};

// Tables indexed together must stay the same length.
static_assert(StaticStrings::bidValues.size() == StaticStrings::bidValuesStrings.size());
static_assert(StaticStrings::addCoinsHackString.size() <= StaticStrings::longestPlayerName,
              "LUDO_ADD_COINS_PHRASE is typed into the name field: make it at most 14 bytes");
static_assert(StaticStrings::chatPrices.size() == StaticStrings::chatNames.size());
static_assert(StaticStrings::chatMessagesExtended.size() == StaticStrings::chatNames.size());
