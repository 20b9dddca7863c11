/*
 * Shows a line of text and hides it again through one delayed call, which a new text restarts.
 */
#include "board/board_notice.h"

namespace {
const char* const kHideCall = "hideNotice";
}

void BoardNotice::Show(const std::string& text) {
    engine::Element* shownLine = line.get();
    if (shownLine == nullptr)
        return;
    shownLine->setText(text);
    // Not interactable: taps go through to the pawns and dice beneath.
    shownLine->setInteractable(false);
    shownLine->SetActive(true);
    // Otherwise the call pending from an earlier text would hide the new one too soon.
    CancelInvoke(kHideCall);
    Invoke(kHideCall, kShownSeconds, [this] {
        if (line)
            line->SetActive(false);
    });
}

bool BoardNotice::shown() const {
    return line && line->activeSelf();
}

std::string BoardNotice::text() const {
    return line ? line->text() : std::string();
}
