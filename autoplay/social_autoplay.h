#pragma once

#include "engine/behaviour.h"

#include <functional>
#include <optional>
#include <string>

namespace autoplay {

// The social network's buttons pressed the way a person presses them: the login screen's social
// button in place of the guest button, the menu's link button once, invitations from the
// friends list to its social-network friends in turn, and each results window's share button
// before leaving. Tells each outcome in one line. Lives on the ClientAutoplay's element, which
// leaves the menu and the results window to it until it is done there.
class SocialAutoplay : public engine::Behaviour {
  public:
    static constexpr const char* kStepCall = "socialStep";

    bool signIn = false;
    bool link = false;
    int invitations = 0;
    bool shareResults = false;
    // One line per outcome: the sign-in, the link, the friends listed, each invitation, each
    // share.
    std::function<void(const std::string&)> onReport;

    // The menu's steps are done: the table choice may go on.
    bool menuDone() const;
    // The results window now shown is done with: shared and its answer in, or not to share.
    bool resultsDone() const { return !shareResults || (sharedHere_ && !sharePressedAt_); }

  protected:
    void Update() override;

  private:
    void after(std::function<void()> act);
    void report(const std::string& line);
    void linkStep();
    void inviteStep();
    void shareStep();

    bool pending_ = false;
    bool signedInTold_ = false;
    // The link: when it was pressed, with the coins before it.
    bool linked_ = false;
    std::optional<double> linkPressedAt_;
    int coinsBeforeLink_ = 0;
    // Invitations: sent so far, when the list was opened, the one under way.
    int sent_ = 0;
    bool noSocialFriends_ = false;
    bool friendsTold_ = false;
    std::optional<double> listOpenedAt_;
    std::optional<double> invitedAt_;
    int coinsBeforeInvite_ = 0;
    std::string invitedName_;
    // Shares: pressed for this results window, when, with the coins before it.
    bool sharedHere_ = false;
    std::optional<double> sharePressedAt_;
    int coinsBeforeShare_ = 0;
    int games_ = 0;
};

} // namespace autoplay
