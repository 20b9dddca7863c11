#pragma once

#include "account/play_fab_part.h"
#include "platform/backend_client.h"

#include <functional>
#include <string>

class PlayFabPlayerData;

// The backend side of the social network: signing in with the social login's token, and
// linking it to the signed-in account. The backend checks the token at the provider itself; the
// game hands on only the token's text. A failure is told to the player by FacebookManager.
class PlayFabSocialSignIn : public PlayFabPart {
  public:
    PlayFabSocialSignIn(engine::Behaviour& owner, std::string& playFabId, PlayFabPlayerData& data,
                        std::function<void()> signedIn);

    // Signs in with the current social login, the account made on first use; a completed
    // sign-in hands on to `signedIn` (the room-service token).
    void LoginWithFacebook();
    // Links the current social login to the signed-in account, moving it from any other
    // account, and pays CoinsForLinkToFacebook.
    void LinkFacebookAccount();

  private:
    void signedIn(const LoginResult& result, const std::string& socialId);
    void linked(const std::string& socialId);
    // The social login's token, or (logged, told) none: its log-in ended meanwhile.
    std::optional<std::string> tokenText(std::string& socialId) const;
    static void failed(const std::string& text);

    std::string& PlayFabId;
    PlayFabPlayerData& data_;
    std::function<void()> signedIn_;
    // A request is out: a second one would sign in or pay twice.
    bool pending_ = false;
};
