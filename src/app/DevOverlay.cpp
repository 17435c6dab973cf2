/*
 * Shows a panel of live figures over the game, switched by F1, with a button for each loaded room.
 * Each input phase Frame measures the time since the last one, and while the panel is visible it
 * has Refresh build the text lines, Layout place the buttons below them, and then tests new
 * touches against those buttons. Draw runs later from the renderer and paints the stored lines and
 * buttons. Layout needs the line count left by Refresh, so their order matters.
 */
#include "app/DevOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>

#include "painting/EdgeTest.h"
#include "platform/assets/SceneLoader.h"
#include "platform/camera/Camera.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/Text.h"
#include "platform/tween/Tween.h"
#include "rooms/GameObjectPool.h"
#include "shell/DontDestory.h"
#include "shell/MyGlobal.h"

namespace ph::app {
namespace {

constexpr int kColumns = 2;
constexpr size_t kStackShown = 3;

// Resident memory of the process, from /proc (0 where there is none).
double ResidentMB() {
  // The first two numbers of statm are total and resident size in pages: 25600 resident pages of
  // 4096 bytes give 100 MB.
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long pages = 0, resident = 0;
  int n = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return n == 2 ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// A 1080 high screen gives 26 pixels; one of 420 would give 10 and is raised to 11. Layout and
// Draw both derive their line height and padding from this.
float PixelSize(float screenHeight) { return std::max(11.0f, std::round(screenHeight / 42.0f)); }

TextStyle LineStyle(float px, Color color) {
  TextStyle style;
  style.fontSize = px;
  style.color = color;
  style.anchor = TextAnchor::MiddleLeft;
  return style;
}

float LineWidth(const std::string& text, float px) {
  TextLayout layout;
  layout.Build(text, LineStyle(px, Color::white()));
  return layout.Extents().width;
}

void DrawLine(ScreenDraw& draw, const std::string& text, Rect box, float px, Color color) {
  TextStyle style = LineStyle(px, color);
  TextLayout layout;
  layout.Build(text, style, box);
  // Text that yields no font or no glyphs draws nothing.
  if (!layout.GetFont() || layout.Vertices().empty()) return;
  draw.DrawGlyphs(*layout.GetFont(), layout.PixelSize(), layout.Vertices().data(),
                  static_cast<int>(layout.Vertices().size()), Matrix4{});
}

// The hub of the main scene when it is loaded, without making one.
MyGlobal* Hub() { return MyGlobal::Existing(); }

// Whether a room switch is under way (its touch mask is on).
bool Switching(MyGlobal* hub) {
  ColliderBase* mask = hub ? hub->LoadingMask.Get() : nullptr;
  return mask && mask->GetNode()->ActiveInHierarchy();
}

}  // namespace

// Both callbacks capture `this`, so the object must stay at its address until the destructor
// removes them, and the world must outlive it.
DevOverlay::DevOverlay(World& world) : world_(world) {
  hook_ = world.AddPhaseHook(Phase::Input, [this] { Frame(); });
  // Above everything, the stand-ins' dialogs included.
  overlay_ = Renderer::AddOverlay([this](ScreenDraw& draw) { Draw(draw); }, Renderer::kPanelOverlayOrder + 1000);
}

DevOverlay::~DevOverlay() {
  world_.RemovePhaseHook(hook_);
  Renderer::RemoveOverlay(overlay_);
}

void DevOverlay::Frame() {
  auto now = std::chrono::steady_clock::now();
  // A default time point means there was no earlier frame to measure from.
  if (last_ != std::chrono::steady_clock::time_point{}) {
    frameMs_ = std::chrono::duration<double, std::milli>(now - last_).count();
    // A running average, started with the first measured frame. From 16 ms, one frame of 36 ms
    // moves it to 15.2 + 1.8 = 17 ms. It is kept up while the panel is hidden, so it is current
    // when F1 shows it.
    averageMs_ = averageMs_ == 0 ? frameMs_ : averageMs_ * 0.95 + frameMs_ * 0.05;
  }
  last_ = now;
  if (Input::GetKeyDown(KeyCode::F1)) visible_ = !visible_;
  if (!visible_) return;
  Refresh();
  Layout(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));

  MyGlobal* hub = Hub();
  // Touches are ignored while a switch is under way, so the panel does not start another on top of
  // it.
  if (!hub || Switching(hub)) return;
  // Drawn over the platform's dialogs, so it takes taps even while one holds the game's input.
  for (const Touch& t : Input::AllTouches()) {
    // Only the start of a touch counts; a finger held on a button asks for one switch, not one a
    // frame.
    if (t.phase != TouchPhase::Began) continue;
    for (const Entry& e : entries_)
      if (e.rect.Contains(t.position)) {
        DontDestory::Instances()->LoadSceneFakeAsync(static_cast<SceneNameType>(e.room), true);
        return;
      }
  }
}

void DevOverlay::Refresh() {
  lines_.clear();
  char buf[160];
  std::snprintf(buf, sizeof buf, "frame %.1f ms (average %.1f)   memory %.0f MB", frameMs_, averageMs_, ResidentMB());
  lines_.push_back(buf);
  MyGlobal* hub = Hub();
  std::string scene = SceneLoader::ActiveSceneName();
  lines_.push_back("scene " + scene + (hub ? "   room " + std::string(EnumName(hub->ActiveScene_Enum)) : ""));
  if (hub && Switching(hub)) lines_.back() += " (switching)";
  std::string stack = "back stack:";
  // HasInstance is asked before Instances here and for the pool below, so Refresh reads these
  // objects only where they exist.
  if (DontDestory::HasInstance()) {
    // The top few only (the stack has no limit); the top is last.
    const auto& layer = DontDestory::Instances()->sceneNameLayer;
    // With five entries `from` is 2: the line shows "(5) ..." and the last three names.
    size_t from = layer.size() > kStackShown ? layer.size() - kStackShown : 0;
    if (from > 0) stack += " (" + std::to_string(layer.size()) + ") ...";
    for (size_t i = from; i < layer.size(); ++i) stack += " " + std::string(EnumName(layer[i]));
  }
  lines_.push_back(stack);
  std::snprintf(buf, sizeof buf, "tweens %d   routines %zu", Tweens::ActiveCount(), world_.Routines().RunningCount());
  lines_.push_back(buf);
  std::string pool = "pool:";
  if (GameObjectPool::HasInstance()) {
    for (auto& [key, nodes] : GameObjectPool::Instances()->cache) {
      int idle = 0, all = 0;
      for (auto& n : nodes)
        if (n) {
          ++all;
          // Null entries count in neither number. Three nodes of which one is active show as 2/3.
          if (!n->ActiveSelf()) ++idle;
        }
      std::snprintf(buf, sizeof buf, " %s %d/%d", key.c_str(), idle, all);
      pool += buf;
    }
  }
  if (pool == "pool:") pool += " empty";
  lines_.push_back(pool + (GameObjectPool::HasInstance() ? "   (idle/all)" : ""));
  lines_.push_back(hub ? "rooms (tap one to go in):" : "rooms: only in the main scene");
}

void DevOverlay::Layout(float width, float height) {
  entries_.clear();
  MyGlobal* hub = Hub();
  if (!hub) return;
  float px = PixelSize(height), line = std::round(px * 1.35f), pad = std::round(px * 0.6f);
  float colWidth = std::round(px * 9.5f);
  // y grows upwards, so rows are subtracted. At height 1080 the line is 35 and the padding 16; six
  // text lines put `top` at 854 and the first button row at 819.
  float top = height - pad - line * static_cast<float>(lines_.size());
  int i = 0;
  for (auto& [room, root] : hub->allSceneObj) {
    // Skipped rooms do not advance `i`, so the grid has no gaps.
    if (room == SceneNameType::Loading || !root) continue;
    int row = i / kColumns, col = i % kColumns;
    Rect r{pad + static_cast<float>(col) * colWidth, top - line * static_cast<float>(row + 1), colWidth - 4, line - 2};
    entries_.push_back({r, static_cast<int>(room), std::string(EnumName(room))});
    ++i;
  }
  (void)width;
}

void DevOverlay::Draw(ScreenDraw& draw) {
  if (!visible_ || hidden_) return;
  if (const Camera* main = Camera::Main()) EdgeTest::DrawAll(draw, *main);  // mesh outlines, under the panel
  float h = static_cast<float>(draw.Height());
  float px = PixelSize(h), line = std::round(px * 1.35f), pad = std::round(px * 0.6f);
  float width = std::round(px * 15.0f);
  for (const std::string& text : lines_) width = std::max(width, LineWidth(text, px) + 1.5f * pad);
  width = std::min(static_cast<float>(draw.Width()) - pad, width);
  // Division by two columns is rounded up: five buttons take three rows.
  float rows = static_cast<float>(lines_.size()) + std::ceil(static_cast<float>(entries_.size()) / kColumns);
  float panelH = line * rows + pad;
  draw.FillRect({pad * 0.5f, h - pad * 0.5f - panelH, width, panelH}, Color{0.08f, 0.08f, 0.12f, 0.78f});
  // Steps down by the same line height as Layout, so after the last text line y equals its `top`
  // and the buttons follow directly.
  float y = h - pad;
  for (const std::string& text : lines_) {
    DrawLine(draw, text, {pad, y - line, width - pad, line}, px, Color{0.95f, 0.95f, 0.9f, 1});
    y -= line;
  }
  MyGlobal* hub = Hub();
  for (const Entry& e : entries_) {
    // The hub is fetched again because entries_ dates from the last Frame; without a hub no button
    // is highlighted.
    bool shown = hub && static_cast<int>(hub->ActiveScene_Enum) == e.room;
    draw.FillRect(e.rect, shown ? Color{0.96f, 0.61f, 0.56f, 0.9f} : Color{0.3f, 0.32f, 0.45f, 0.9f});
    DrawLine(draw, e.name, {e.rect.x + 4, e.rect.y, e.rect.width - 4, e.rect.height}, px * 0.9f, Color::white());
  }
}

}  // namespace ph::app
