/*
 * Animates tappable sprites, turns their taps into scene switches through DontDestory, and fills
 * the room roots with templates from resource folders.
 */
#include "shell/ScenePlaceholders.h"

#include "platform/assets/Content.h"
#include "platform/assets/Registry.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "shell/DontDestory.h"
#include "shell/MyEvent.h"

void TapButton::ScaleTo(float factor, float seconds) {
  // Press and release share one tween, so the running one is stopped before the next starts.
  // Targets are taken from baseScale_ and not from the current scale, so quick repeated taps
  // cannot shrink the sprite step by step.
  dip_.Kill();
  dip_ = ph::Tweens::Scale(GetNode(), baseScale_ * factor, seconds);
}

void TapButton::OnMouseDown() { ScaleTo(0.92f, 0.08f); }

void TapButton::OnMouseUp() { ScaleTo(1.0f, 0.12f); }

void AsyncLoadButton::Tapped() { DontDestory::Instances()->AsyncLoad(nextName); }

void RoomLinkButton::Tapped() {
  if (!inOrOut) MyEvent::Instances()->_BackScene_Click();
  DontDestory::Instances()->LoadSceneFakeAsync(target, inOrOut);
}

void RoomContent::Awake() {
  for (auto& ref : rooms) {
    ph::Node* root = ref.Get();
    if (!root) continue;
    for (auto& part : ph::Resources::LoadAll<ph::Template>(folder + "/" + root->Name())) {
      ph::Node* copy = ph::Instantiate(part, root);
      if (!copy) {
        ph::Log::Error("Room part \"" + part->ResourcePath() + "\" could not be copied into " + root->Name());
        continue;
      }
      // Runs from the last child down, so a child leaving the list would not shift those still to
      // be visited. The copy is excluded by pointer, since it may already carry the template's
      // name.
      for (int i = root->ChildCount() - 1; i >= 0; --i) {
        ph::Node* old = root->GetChild(i);
        if (old == copy || old->Name() != part->Name()) continue;
        old->SetName(part->Name() + " (replaced)");  // out of every lookup by name at once
        ph::Destroy(old);
      }
      copy->SetName(part->Name());
    }
  }
}

PH_COMPONENT(TapButton) {}
PH_COMPONENT(AsyncLoadButton) {
  Base<TapButton>();
  Field("nextName", &AsyncLoadButton::nextName);
}
PH_COMPONENT(RoomLinkButton) {
  Base<TapButton>();
  Field("target", &RoomLinkButton::target);
  Field("inOrOut", &RoomLinkButton::inOrOut);
}
PH_COMPONENT(RoomContent) {
  Field("folder", &RoomContent::folder);
  Field("rooms", &RoomContent::rooms);
}
