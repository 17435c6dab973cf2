/*
 * Moves and sizes the camera. MoveCam follows one finger: TouchDown takes it, PanFrame shifts the
 * camera by its motion, and TouchUp either springs back through HuiTan or glides on. DragMoveCam
 * instead steps the camera while the pointer is held near a screen edge, CameTaget follows a node,
 * and CameraUtil fits the view size to the screen's shape. Both MoveCam and DragMoveCam read the
 * room's borders from the hub on each use and leave the camera still when they are missing.
 */
#include "placement/MoveCam.h"

#include <cmath>
#include <string>

#include "platform/assets/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "shell/DontDestory.h"
#include "shell/MyGlobal.h"

namespace {

// The view stays inside the room while the camera's x lies from L + H to R - H: with L = 0, R = 30
// and H = 5, from 5 to 25.
struct Limits {
  float L = 0, R = 0, H = 0;
};

// The room's limits and half the screen width in world units; false while the hub knows no room.
bool RoomLimits(Limits& out) {
  MyGlobal* hub = MyGlobal::Instances();
  if (!hub || !hub->leftRange || !hub->rightDownRange) return false;
  out.L = hub->leftRange->Position().x;
  out.R = hub->rightDownRange->Position().x;
  out.H = DontDestory::Instances()->HalfScreenWidth_World();
  return true;
}

ph::Node* MainCamNode() {
  ph::Camera* cam = ph::Camera::Main();
  return cam ? cam->GetNode() : nullptr;
}

}  // namespace

// ---- MoveCam ----

bool MoveCam::RefWorld(ph::Vector2 screen, ph::Vector3& out) {
  MyGlobal* hub = MyGlobal::Instances();
  // Measured through the hub's reference camera and not through Camera::Main, which the pan itself
  // moves. On failure out is left as it was.
  ph::Camera* ref = hub ? hub->referenceCamera.Get() : nullptr;
  if (!ref) return false;
  out = ref->ScreenToWorldPoint({screen.x, screen.y, 0});
  return true;
}

void MoveCam::TouchDown(const ph::Touch& touch) {
  fingerID = touch.fingerId;
  // A glide or spring-back still running would pull against the new finger.
  camTween.Kill();
  camTween.Reset();
  ph::Vector3 w;
  if (!RefWorld(touch.position, w)) w = {touch.position.x, touch.position.y, 0};
  lastRefPos = nowRefPos = w;
  // A new pan starts still: the last pan's motion must not glide the camera on this finger's release.
  disBetweenFrame = 0;
}

void MoveCam::PanFrame() {
  if (fingerID < 0 || !canUse || ph::Input::TouchCount() == 0) return;
  ph::Node* cam = MainCamNode();
  Limits lim;
  if (!cam || !RoomLimits(lim)) return;
  for (const ph::Touch& t : ph::Input::Touches()) {
    if (t.fingerId != fingerID) continue;
    if (!RefWorld(t.position, nowRefPos)) return;
    ph::Vector3 p = cam->Position();
    // The camera moves against the finger, so the room appears to follow it: at moveScale 1, a
    // finger going 2 to the right moves the camera 2 to the left.
    float x = p.x - (nowRefPos.x - lastRefPos.x) * moveScale;
    // Allows up to 1 unit beyond each border, the stretch that HuiTan takes back.
    x = ph::Mathf::Clamp(x, lim.L + lim.H - 1, lim.R - lim.H + 1);
    if (x < lim.L + lim.H) {
      // A finger moving right pushes the camera further out on this side, so the next frames are
      // slowed: 0.25 beyond the border gives 0.1 / 1.25 = 0.08. Moving back restores full speed.
      if (lastRefPos.x < nowRefPos.x) {
        float e = std::fabs(x - (lim.L + lim.H));
        moveScale = e > 1 ? 0 : 0.1f / (e + 1);
      } else {
        moveScale = 1;
      }
    } else if (x > lim.R - lim.H) {
      if (lastRefPos.x > nowRefPos.x) {
        float f = std::fabs(x - (lim.R - lim.H));
        moveScale = f > 1 ? 0 : 0.1f / (f + 1);
      } else {
        moveScale = 1;
      }
    }
    cam->SetPosition({x, p.y, p.z});
    disBetweenFrame = lastRefPos.x - nowRefPos.x;
    lastRefPos = nowRefPos;
    return;
  }
}

void MoveCam::TouchUp(const ph::Touch& touch) {
  if (touch.fingerId != fingerID) return;
  fingerID = -1;
  // A scale below 1 means the finger was still pushing past a border, so the camera returns
  // instead of gliding.
  if (moveScale < 1) {
    HuiTan();
    moveScale = 1;
    return;
  }
  if (camTween.IsActive()) return;
  ph::Node* cam = MainCamNode();
  Limits lim;
  if (!cam || !RoomLimits(lim)) return;
  // The glide covers five times the last frame's motion within the borders: 0.4 aims 2 units
  // further and takes 0.12 s.
  float target = ph::Mathf::Clamp(cam->Position().x + 5 * disBetweenFrame, lim.L + lim.H, lim.R - lim.H);
  camTween = ph::Tweens::MoveX(cam, target, std::fabs(disBetweenFrame) * 0.3f);
}

void MoveCam::FingerLost() {
  if (fingerID < 0) return;
  // A made-up Ended touch sends a vanished finger through the normal release, so fingerID and
  // moveScale are reset in one place.
  ph::Touch lifted;
  lifted.fingerId = fingerID;
  lifted.phase = ph::TouchPhase::Ended;
  TouchUp(lifted);
}

void MoveCam::HuiTan() {
  ph::Camera* cam = ph::Camera::Main();
  Limits lim;
  if (!cam || !RoomLimits(lim)) return;
  float leftEdge = cam->ViewportToWorldPoint({0, 0, 0}).x;
  float rightEdge = cam->ViewportToWorldPoint({1, 0, 0}).x;
  // Starts a move only if the visible edge really lies outside the room.
  if (leftEdge < lim.L) camTween = ph::Tweens::MoveX(cam->GetNode(), lim.L + lim.H, 0.2f);
  else if (rightEdge > lim.R) camTween = ph::Tweens::MoveX(cam->GetNode(), lim.R - lim.H, 0.2f);
}

// ---- DragMoveCam ----

void DragMoveCam::Start() {
  if (!mainCam) mainCam = MainCamNode();
  MeasureScreen();
}

void DragMoveCam::MeasureScreen() {
  // On a screen 1920 wide this gives 960, 240 and 1680, so the outer eighth on each side moves the
  // camera.
  CenterX = ph::Screen::Width() / 2;
  letf = 0.25f * static_cast<float>(CenterX);
  right = 1.75f * static_cast<float>(CenterX);
}

void DragMoveCam::OnMouseDrag() {
  if (ph::Screen::Width() / 2 != CenterX) MeasureScreen();  // resized or fullscreen since
  // The width test also protects the divisions by center below.
  if (!canMove || CenterX <= 0) return;
  ph::Camera* cam = ph::Camera::Main();
  MyGlobal* hub = MyGlobal::Instances();
  if (!cam || !hub->leftRange || !hub->rightDownRange) return;
  ph::Node* camNode = cam->GetNode();
  float m = ph::Input::MousePosition().x;
  float L = hub->leftRange->Position().x, R = hub->rightDownRange->Position().x;
  float center = static_cast<float>(CenterX);
  // A fixed step per frame: the carried prop and the finger stay in step whatever the frame time is.
  if (m > right && cam->ScreenToWorldPoint({static_cast<float>(ph::Screen::Width()), 0, 0}).x < R) {
    ph::Vector3 p = camNode->Position();
    // The step grows with the depth into the edge zone: at 1920 wide, a pointer at 1776 gives 96 /
    // 960 + 0.1 = 0.2 per call.
    camNode->SetPosition({p.x + (m - right) / center + 0.1f, p.y, p.z});
  }
  if (m < letf && cam->ScreenToWorldPoint({0, 0, 0}).x > L) {
    ph::Vector3 p = camNode->Position();
    camNode->SetPosition({p.x - ((letf - m) / center + 0.1f), p.y, p.z});
  }
}

// ---- CameTaget ----

void CameTaget::Update() {
  ph::Node* target = Target.Get();
  if (!target) return;
  ph::Node* n = GetNode();
  ph::Vector3 own = n->Position();
  ph::Vector3 p{target->Position().x + offset.x, own.y + offset.y, offset.z};
  n->SetPosition(p);
  // At either end the whole position is replaced, y and z included.
  if (p.x <= -0.3f) n->SetPosition({-0.3f, 0, -10});
  if (p.x >= 89.35f) n->SetPosition({89.35f, 0, -10});
}

// ---- CameraUtil ----

void CameraUtil::Awake() {
  ph::Camera* cam = GetComponent<ph::Camera>();
  if (!cam || ph::Screen::Width() <= 0) return;
  float aspect = static_cast<float>(ph::Screen::Height()) / static_cast<float>(ph::Screen::Width());
  ph::Log::Info("aa:" + std::to_string(cam->orthographicSize));
  // Scaling by the height-to-width ratio keeps the visible width the same on differently shaped
  // screens. At the reference shape the factor is 1, and the halving below turns a size of 10 into
  // 5.
  cam->orthographicSize *= aspect / (kReferenceHeight / kReferenceWidth);
  ph::Log::Info("bb:" + std::to_string(cam->orthographicSize));
  cam->orthographicSize *= 0.5f;
}

PH_COMPONENT(MoveCam) {
  Field("moveScale", &MoveCam::moveScale);
  Field("canUse", &MoveCam::canUse);
}

PH_COMPONENT(DragMoveCam) {
  Field("canMove", &DragMoveCam::canMove);
  Field("mainCam", &DragMoveCam::mainCam);
}

PH_COMPONENT(CameTaget) {
  Field("Target", &CameTaget::Target);
  Field("offset", &CameTaget::offset);
}

PH_COMPONENT(CameraUtil) {}
