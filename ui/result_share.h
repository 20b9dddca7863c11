#pragma once

#include "core/notice.h"

#include "engine/behaviour.h"
#include "engine/element.h"
#include "engine/lifetime.h"

// The results window's share buttons: the result as a link to the game's store page on the
// social network, paid rewardCoinsForShareViaFacebook, for a player signed in with it; and as a
// screenshot saved on the device with a text and the link put on the clipboard, for anyone (the
// desktop has no share sheet to hand them to).
class ResultShare : public engine::Behaviour {
  public:
    // Scene content: the social network's share button (shown only to a player signed in with
    // it) and the notice that says what became of a share.
    engine::Ref<engine::Element> facebookShareButton;
    engine::Ref<Notice> notice;

    void FacebookShare();
    void ShareScreenShot();

  protected:
    void Awake() override;

  private:
    void tell(const std::string& text);
    // A share is out: another press before its answer would share, and pay, twice.
    bool sharing_ = false;
};
