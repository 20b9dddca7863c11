/*
 * Shows a text and schedules its hiding, first cancelling the hide left from an earlier message,
 * which would cut this one short.
 */
#include "core/notice.h"

#include "core/screen_refs.h"

namespace {

const char* kHideCall = "HideNotice";

} // namespace

void Notice::show(std::string text) {
    if (engine::Element* shown = label.get())
        shown->setInteractable(false);
    screen_refs::showText(label, std::move(text));
    CancelInvoke(kHideCall);
    Invoke(kHideCall, shownSeconds, [this] { screen_refs::setShown(label, false); });
}
