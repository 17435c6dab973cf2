/*
 * Shows modal dialogs over the game and reports which button was chosen. Show pushes a dialog onto
 * a stack and hooks the module into the renderer and the current world; from then on the input
 * hook and the drawing overlay serve the top dialog only. A tap, a scripted answer and a direct
 * Answer all end in Close, which removes the dialog before telling its owner. Input and drawing
 * compute the same layout from the spec, so the buttons drawn are the areas that respond.
 */
#include "platform/sdk/Dialog.h"

#include <algorithm>
#include <deque>
#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/StandInDraw.h"
#include "platform/sdk/StandInFrame.h"

namespace ph {

namespace {

struct Open {
  Dialogs::DialogId id = 0;
  DialogSpec spec;
  std::function<void(int)> onClose;
  int64_t openedFrame = 0;
  int scripted = -1;  // an answer taken from the queue, given in a later frame
};

// The pressed button and finger belong to the top dialog, so they are cleared whenever the stack
// changes.
struct State {
  std::vector<Open> open;  // the last one takes the input
  std::deque<int> queued;
  std::vector<DialogSpec> history;
  Dialogs::DialogId nextId = 0;
  World* world = nullptr;
  World::HookId inputHook = 0;
  bool overlayAdded = false;
  int pressedButton = -1;
  int pressedFinger = -1;
  int autoAnswer = -1;
};

State& S() {
  static State s;
  return s;
}

struct Layout {
  Rect panel, title, message;
  std::vector<Rect> buttons;
  float titlePx = 0, messagePx = 0, buttonPx = 0;
};

// Computed anew at each use, so a dialog follows a change of screen size. The y axis points up:
// the text is placed from the top edge down, the buttons from the bottom edge up.
Layout LayoutOf(const DialogSpec& spec) {
  const float u = standin::Unit();
  // The minimum of 1 keeps the width and height positive when the screen reports no size.
  const float w = static_cast<float>(std::max(1, Screen::Width()));
  const float h = static_cast<float>(std::max(1, Screen::Height()));
  Layout l;
  l.titlePx = 46 * u;
  l.messagePx = 34 * u;
  l.buttonPx = 34 * u;
  const float pad = 36 * u, gap = 24 * u, buttonH = 88 * u;
  const float panelW = std::min(900 * u, w * 0.9f);
  const float inner = panelW - 2 * pad;
  const float titleH = std::max(standin::TextHeight(spec.title, l.titlePx, inner), spec.title.empty() ? 0 : l.titlePx);
  const float messageH = standin::TextHeight(spec.message, l.messagePx, inner);
  // The gap after the title or message is added only if that text has height, so a dialog without
  // one leaves no empty band.
  const float panelH = pad + titleH + (titleH > 0 ? gap : 0) + messageH + (messageH > 0 ? gap : 0) + buttonH + pad;
  l.panel = {(w - panelW) / 2, (h - panelH) / 2, panelW, panelH};
  float top = l.panel.yMax() - pad;
  l.title = {l.panel.x + pad, top - titleH, inner, titleH};
  top -= titleH + (titleH > 0 ? gap : 0);
  l.message = {l.panel.x + pad, top - messageH, inner, messageH};
  const size_t n = spec.buttons.size();
  // Buttons share the inner width equally. With a unit of 1 on a wide screen the panel is 900 and
  // the inner width 828, so two buttons are (828 - 24) / 2 = 402 wide and start 36 and 462 from
  // the panel's left edge.
  const float bw = n ? (inner - gap * static_cast<float>(n - 1)) / static_cast<float>(n) : inner;
  for (size_t i = 0; i < n; ++i)
    l.buttons.push_back({l.panel.x + pad + static_cast<float>(i) * (bw + gap), l.panel.y + pad, bw, buttonH});
  return l;
}

// Closes the top dialog with `index` and tells its owner (after it is gone, so the owner may open another).
void Close(int index) {
  State& s = S();
  if (s.open.empty()) return;
  // The callback is moved out first because pop_back destroys the entry that holds it.
  std::function<void(int)> onClose = std::move(s.open.back().onClose);
  s.open.pop_back();
  s.pressedButton = s.pressedFinger = -1;
  if (onClose) onClose(index);
}

void InputFrame() {
  State& s = S();
  if (s.open.empty()) return;
  Open& top = s.open.back();
  if (top.scripted >= 0) {
    // A dialog opened in frame 10 answers in frame 11 at the earliest, so its owner is never
    // called back from inside Show. Taps are ignored meanwhile, and a scripted dialog covered by
    // another waits until it is on top again.
    if (Time::FrameCount() > top.openedFrame) Close(top.scripted);
    return;
  }
  Layout layout = LayoutOf(top.spec);
  auto buttonAt = [&](Vector2 p) {
    for (size_t i = 0; i < layout.buttons.size(); ++i)
      if (layout.buttons[i].Contains(p)) return static_cast<int>(i);
    return -1;
  };
  // Every touch: the ones that land on the dialog are hidden from the game.
  for (const Touch& t : Input::AllTouches()) {
    // Only one finger is followed at a time. A touch that begins beside the buttons is not
    // followed, so another finger can still press one.
    if (t.phase == TouchPhase::Began && s.pressedFinger < 0) {
      int b = buttonAt(t.position);
      if (b >= 0) {
        s.pressedButton = b;
        s.pressedFinger = t.fingerId;
      }
    } else if (t.fingerId == s.pressedFinger && (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)) {
      // A tap counts if it ends on the button where it began, even if the finger strayed in
      // between. A canceled touch never answers.
      int b = t.phase == TouchPhase::Ended ? buttonAt(t.position) : -1;
      int pressed = s.pressedButton;
      s.pressedButton = s.pressedFinger = -1;
      if (b >= 0 && b == pressed) {
        Close(b);
        // Must leave here: Close has removed the dialog that top and the layout describe, and
        // later touches must not act on the one below.
        return;
      }
    }
  }
}

void Draw(ScreenDraw& draw) {
  State& s = S();
  if (s.open.empty()) return;
  // Dialogs further down the stack are not drawn until they come to the top.
  const Open& top = s.open.back();
  Layout l = LayoutOf(top.spec);
  draw.FillRect({0, 0, static_cast<float>(draw.Width()), static_cast<float>(draw.Height())}, standin::kShade);
  draw.FillRect(l.panel, standin::kPanel);
  standin::DrawText(draw, top.spec.title, l.title, l.titlePx, standin::kInk, TextAnchor::UpperCenter, true);
  standin::DrawText(draw, top.spec.message, l.message, l.messagePx, standin::kInk, TextAnchor::UpperCenter, true);
  for (size_t i = 0; i < l.buttons.size(); ++i) {
    bool pressed = static_cast<int>(i) == s.pressedButton;
    draw.FillRect(l.buttons[i], pressed ? standin::kButtonPressed : standin::kButton);
    standin::DrawText(draw, top.spec.buttons[i], l.buttons[i], l.buttonPx, Color::white(), TextAnchor::MiddleCenter,
                      false);
  }
}

// Input and drawing hooks for the current world (again for each new world).
void EnsureHooked() {
  State& s = S();
  // The overlay is not tied to a world, so it is added once, while the input hook is added for
  // each world.
  if (!s.overlayAdded) {
    // Over the full-screen panels (an ad), as a native alert is over everything.
    Renderer::AddOverlay(Draw, Renderer::kPanelOverlayOrder + 100);
    s.overlayAdded = true;
  }
  // Modal: no new pointer reaches the game, by any path (props, collider buttons, UI), while one is open.
  Input::SetModalQuery(&standin::ModalOpen);
  World* world = World::Current();
  // Without a world the dialog still opens, but has no input hook until a later Show finds one.
  if (!world || s.world == world) return;
  s.world = world;
  Input::Attach(*world);  // its hook first, so the dialog reads this frame's touches
  s.inputHook = world->AddPhaseHook(Phase::Input, InputFrame);
  world->AddShutdownHook([world] {
    State& st = S();
    // A world that ends after a newer one was hooked must not drop the newer one's dialogs.
    // Clearing the pointer below also lets a new world at the same address be hooked.
    if (st.world != world) return;
    st.world = nullptr;
    st.open.clear();  // callbacks may hold the world's objects
    st.pressedButton = st.pressedFinger = -1;
  });
}

}  // namespace

Dialogs::DialogId Dialogs::Show(DialogSpec spec, std::function<void(int index)> onClose) {
  State& s = S();
  EnsureHooked();
  // Done before the spec is copied to the history, which therefore includes the added button.
  if (spec.buttons.empty()) spec.buttons.push_back("OK");
  s.history.push_back(spec);
  Open d;
  // Ids start at 1, so 0 is never the id of a shown dialog.
  d.id = ++s.nextId;
  d.spec = std::move(spec);
  d.onClose = std::move(onClose);
  d.openedFrame = Time::FrameCount();
  // A queued answer goes before the automatic one. A negative queued answer is used up too and
  // leaves this dialog waiting for a tap.
  if (!s.queued.empty() || s.autoAnswer >= 0) {
    if (!s.queued.empty()) {
      d.scripted = s.queued.front();
      s.queued.pop_front();
    } else {
      // Limited to the last button: an automatic answer of 2 on a dialog with two buttons gives 1.
      d.scripted = std::min(s.autoAnswer, static_cast<int>(d.spec.buttons.size()) - 1);
    }
    if (d.scripted >= static_cast<int>(d.spec.buttons.size())) {
      Log::Warning("Dialog \"" + d.spec.title + "\": scripted answer " + std::to_string(d.scripted) +
                   " has no button; the dialog waits for a tap");
      d.scripted = -1;
    }
  }
  // A press begun on the dialog below is forgotten, so its release cannot count on the new one.
  s.pressedButton = s.pressedFinger = -1;
  s.open.push_back(std::move(d));
  return s.nextId;
}

bool Dialogs::IsOpen() { return !S().open.empty(); }

int Dialogs::OpenCount() { return static_cast<int>(S().open.size()); }

const DialogSpec* Dialogs::Current() {
  State& s = S();
  return s.open.empty() ? nullptr : &s.open.back().spec;
}

bool Dialogs::Answer(int index) {
  State& s = S();
  if (s.open.empty()) {
    Log::Warning("Dialogs: answer " + std::to_string(index) + " with no dialog open");
    return false;
  }
  if (index < 0 || index >= static_cast<int>(s.open.back().spec.buttons.size())) {
    Log::Warning("Dialog \"" + s.open.back().spec.title + "\" has no button " + std::to_string(index));
    return false;
  }
  // The owner's callback runs inside this call, before true is returned.
  Close(index);
  return true;
}

void Dialogs::QueueAnswer(int index) { S().queued.push_back(index); }

void Dialogs::SetAutoAnswer(int index) { S().autoAnswer = index < 0 ? -1 : index; }

std::vector<Rect> Dialogs::ButtonRects() {
  State& s = S();
  if (s.open.empty()) return {};
  return LayoutOf(s.open.back().spec).buttons;
}

const std::vector<DialogSpec>& Dialogs::History() { return S().history; }

// The world, its hooks and the id counter stay, so the next Show does not hook twice or reuse an
// id.
void Dialogs::Reset() {
  State& s = S();
  s.open.clear();
  s.queued.clear();
  s.history.clear();
  s.pressedButton = s.pressedFinger = -1;
  s.autoAnswer = -1;
}

}  // namespace ph
