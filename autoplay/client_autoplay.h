#pragma once

#include "engine/behaviour.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace autoplay {

class SocialAutoplay;

// The kind of table the player asks for in the menu.
enum class TableKind { TwoPlayers, FourPlayers, Private };

// One game as the player saw it.
struct GameReport {
    int number = 0; // 1 for the first game of the run
    int seats = 0;
    // 1 for the winner; none when the match ended before the player was placed (a frozen
    // board).
    std::optional<int> place;
    int coinsBefore = 0; // when the player asked for the table
    int coinsAfter = 0;  // back in the menu
    // The seats' ids, first place first, as this client saw them; empty for a frozen board.
    std::vector<std::string> finishingOrder;
};

// Plays the game the way a person would, through its screens only: signs in as a guest, picks
// the table in the menu (a private room: joins one the lobby lists, else opens one and starts
// it once others came), plays the match (MatchAutoplay), leaves from the results window, and
// does it again until `games` games are played. Lives on a persistent element of the App,
// beside the MatchAutoplay that plays the matches.
class ClientAutoplay : public engine::Behaviour {
  public:
    static constexpr const char* kStepCall = "autoplayStep";

    // The table of each game in turn; the last one stays for the games after it.
    std::vector<TableKind> tables{TableKind::TwoPlayers};
    int games = 1;
    // With a private table: opens a room of its own, challenges from the friends list each
    // friend shown Online, and starts once every challenged friend has come.
    bool challenge = false;
    // With a private table: opens no room but waits in the menu for a friend's invitation,
    // accepts it and plays in that room.
    bool acceptInvitations = false;
    // Back in the menu after each game, the player opens his friends list and reads it; with
    // `untilFriendsOffline`, after the last game he keeps it open until every friend on it
    // shows Offline (the run ends then).
    bool showFriends = false;
    bool untilFriendsOffline = false;
    // Each friend of the list as it shows him: his id and "Online" or "Offline".
    using FriendsSeen = std::vector<std::pair<std::string, std::string>>;
    // Told each reading of the list: after game `afterGame`.
    std::function<void(int afterGame, const FriendsSeen&)> onFriendsRead;
    // Told each game when the player is back in the menu after it.
    std::function<void(const GameReport&)> onGameDone;

    // Every game played and the menu's other steps done, or the run cannot go on (see failure).
    bool finished() const;
    // Why the run stopped early: what happened and what to do.
    const std::optional<std::string>& failure() const { return failure_; }

  protected:
    void Update() override;

  private:
    // The social-network steps beside this player, when it has them (a SocialAutoplay on the
    // same element).
    const SocialAutoplay* social() const;
    // Does `act` after a person's delay; one step at a time.
    void after(std::function<void()> act);
    // Clicks the button `name` inside the element `screen`, if a person could.
    bool canClick(const char* screen, const char* name) const;
    void click(const char* screen, const char* name);

    void signIn();
    void menu();
    void configureTable();
    void typeCode();
    void waitInMatchmaking();
    void match();
    void reportGame();
    std::optional<std::string> joinablePrivateRoom() const;
    // In the player's own private room: opens the friends list now and then and challenges
    // the next Online friend not challenged yet; true while it is busy with the list.
    bool challengeFriends();
    bool allChallengedCame() const;
    // The table of the game under way or next.
    TableKind table() const;
    // Opens the friends list, reads it once its statuses had time to come in, and closes it
    // (after the last game with `untilFriendsOffline`: keeps reading until all are Offline).
    void readFriends();
    bool friendsToRead() const {
        return (showFriends || (untilFriendsOffline && played_ >= games)) && friendsRead_ < played_;
    }

    bool pending_ = false;
    bool menuReached_ = false;
    int played_ = 0;
    std::optional<std::string> failure_;
    // The game under way: seen in the match scene, its result taken from the results window.
    bool inGame_ = false;
    GameReport current_;
    // Private rooms: the code being joined, codes that failed, when the start became possible.
    std::string code_;
    std::string failedCode_;
    std::optional<double> startableSince_;
    // Challenges: the room they were made for, the names challenged, when to look again.
    std::string challengeRoom_;
    std::vector<std::string> challenged_;
    double listOpenedAt_ = 0;
    double nextLook_ = 0;
    // The friends list: the games after which it was read, when it was opened, what the
    // watch after the last game last told.
    int friendsRead_ = 0;
    std::optional<double> friendsOpenedAt_;
    FriendsSeen lastSeen_;
};

} // namespace autoplay
