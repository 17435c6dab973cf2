/*
 * Shows a panel together with the dark mask, or hides both, at once or with a scale tween.
 */
#include "shell/Game.h"

#include "platform/assets/Registry.h"
#include "platform/tween/Tween.h"
#include "shell/FindHelper.h"

void Game::Start() { darkMask = FindHelper::FindChild(GetNode(), "Mask"); }

void Game::ShowHideObj(ph::Node* obj, bool isShow, CallBack<> finishHide, bool isAction) {
  if (!obj) return;
  if (isShow) {
    if (darkMask) darkMask->SetActive(true);
    obj->SetActive(true);
    if (isAction) {
      obj->SetLocalScale({0, 0, 0});
      ph::Tweens::Scale(obj, ph::Vector3{1, 1, 1}, 0.3f);
    }
    return;
  }
  // With the tween, finish runs 0.3 s later, so it holds refs and tests them in case the panel or
  // this component is gone by then.
  ph::Ref<ph::Node> panel = obj;
  ph::Ref<Game> self = this;
  auto finish = [panel, self, finishHide = std::move(finishHide)] {
    if (finishHide) finishHide();
    if (self && self->darkMask) self->darkMask->SetActive(false);
    if (panel) panel->SetActive(false);
  };
  if (isAction) ph::Tweens::Scale(obj, ph::Vector3{0, 0, 0}, 0.3f).OnComplete(std::move(finish));
  else finish();
}

PH_COMPONENT(Game) {}
