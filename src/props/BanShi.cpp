/*
 * Moves the panel between three heights: start_V3 minus 2000 while shut, start_V3 as the low end
 * of a slide, and start_V3 plus 223 when open. Buttons, countdown and room entry lead to
 * OpenBanshi or Close, which kill the running slide before starting their own. Start must find
 * both buttons first, because the panel is reached as the close button's parent. Opening hides the
 * open button, and a finished close can bring it back.
 */
#include "props/BanShi.h"

#include "placement/TouchUtil.h"
#include "platform/assets/Registry.h"
#include "platform/core/Log.h"
#include "props/FitScroll.h"
#include "shell/DontDestory.h"
#include "shell/FindHelper.h"
#include "shell/MyEvent.h"
#include "shell/MyGlobal.h"

ph::Node* BanShi::Panel() const {
  ph::Button* c = close_Btn.Get();
  return c ? c->GetNode()->Parent() : nullptr;
}

ph::Node* BanShi::Ban() const { return FindHelper::FindChild(GetNode(), "Ban"); }

ph::Node* BanShi::Content() const {
  ph::Node* ban = Ban();
  return ban ? FindHelper::FindChild(ban, "ScrollRange") : nullptr;
}

FitScroll* BanShi::Row() const {
  ph::Node* c = Content();
  return c ? c->GetComponent<FitScroll>() : nullptr;
}

void BanShi::Start() {
  if (ph::Node* n = FindHelper::FindChild(GetNode(), "Open_Btn")) open_Btn = n->GetComponent<ph::Button>();
  if (ph::Node* n = FindHelper::FindChild(GetNode(), "Close_Btn")) close_Btn = n->GetComponent<ph::Button>();
  if (!open_Btn || !close_Btn) {
    ph::Log::Error("BanShi on " + GetNode()->Path() + ": needs the buttons Open_Btn and Close_Btn");
    return;
  }
  ph::Node* panel = Panel();
  start_V3 = panel->LocalPosition();
  panel->SetLocalPosition(start_V3 - ph::Vector3{0, kHiddenDrop, 0});
  MyEvent::Instances()->LoadSceneDone.AddListener(this, &BanShi::CloseBanshi_LoadScene);
  open_Btn->onClick.AddListener(this, &BanShi::OpenBanshi);
  close_Btn->onClick.AddListener(
      [this] {
        placement::PlayOnce(SoundType::closeBanshi);
        CloseBanShi();
      },
      this);
  if (DontDestory::Instances()->nextSceneName == SceneNameType::Apartment) open_Btn->GetNode()->SetActive(false);
}

void BanShi::OpenBanshi() {
  ph::Node* panel = Panel();
  if (!panel) return;
  placement::PlayOnce(SoundType::openBanshi);
  open_Btn->GetNode()->SetActive(false);
  panelTween_.Kill();
  // The panel rests 2000 units lower, so it is put at start_V3 first; otherwise the 0.5 s slide
  // would have to cover 2223 units instead of 223.
  panel->SetLocalPosition(start_V3);
  panelTween_ = ph::Tweens::LocalMoveY(panel, start_V3.y + kOpenRise, 0.5f);
  open_ = true;
  MyGlobal::Instances()->MoveY(true, 0.5f);
  CloseBanshi_Coro();
}

// The close button stays locked until the slide ends, so a second tap cannot start another close.
// With onlyWithGround the open button returns only if the room root has a direct "GroundLine".
void BanShi::Close(float duration, float delay, bool onlyWithGround) {
  ph::Node* panel = Panel();
  if (!panel) return;
  StopRoutine(closeBanshi_Corotine);
  closeBanshi_Corotine = {};
  close_Btn->SetEnabled(false);
  close_Btn->interactable = false;
  MyGlobal::Instances()->MoveY(false, duration);
  panelTween_.Kill();
  panelTween_ = ph::Tweens::LocalMoveY(panel, start_V3.y, duration).SetDelay(delay);
  if (duration > 0) panelTween_.SetEase(ph::Ease::OutQuad);
  ph::Ref<BanShi> self(this);
  // The tray may be gone when the slide ends, so it is held by a reference that is checked first.
  panelTween_.OnComplete([self, onlyWithGround] {
    BanShi* b = self.Get();
    if (!b || !b->close_Btn || !b->open_Btn) return;
    b->close_Btn->interactable = true;
    bool show = true;
    if (onlyWithGround) {
      ph::Node* root = MyGlobal::Instances()->ActiveScene_Tf();
      show = root && root->Find("GroundLine");
    }
    b->open_Btn->GetNode()->SetActive(show);
    if (ph::Node* p = b->Panel()) p->SetLocalPosition(b->start_V3 - ph::Vector3{0, kHiddenDrop, 0});
    b->close_Btn->SetEnabled(true);
  });
  open_ = false;
}

void BanShi::CloseBanShi() { Close(0.5f, 0.1f, false); }

void BanShi::CloseBanshi_LoadScene(SceneNameType) { Close(0, 0, true); }

void BanShi::CloseBanshi_Coro() {
  StopRoutine(closeBanshi_Corotine);
  closeBanshi_Corotine = StartRoutine(AutoClose());
}

ph::Routine BanShi::AutoClose() {
  co_await ph::WaitForSeconds(kAutoClose);
  // Cleared first, because Close stops the routine this handle names, which would be the one now
  // running.
  closeBanshi_Corotine = {};
  CloseBanShi();
}

PH_COMPONENT(BanShi) {
  Method("OpenBanshi", &BanShi::OpenBanshi);
  Method("CloseBanShi", &BanShi::CloseBanShi);
}
