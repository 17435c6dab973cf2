// UI costs on a tree of 520 elements in nested layouts with 100 texts: layout after one change, an
// unchanged frame, one pointer raycast. The peer is the naive way: laying the whole tree out again.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/ui/UI.h"

using namespace ph;

namespace {

struct UiScene {
  World world;
  RectTransform* panel = nullptr;
  std::vector<RectTransform*> images;
  std::vector<Text*> texts;
  int elements = 0;

  UiScene() {
    Screen::SetSize(1920, 1080);
    Node* root = Node::Create("Canvas");
    root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>();
    panel = Add("Panel", root, {1800, 1000});
    auto* v = panel->GetNode()->AddComponent<VerticalLayoutGroup>();
    v->childControlWidth = v->childControlHeight = true;
    v->spacing = 2;
    // 20 rows: a label and 4 cells, each cell a text over 4 images.
    for (int r = 0; r < 20; ++r) {
      RectTransform* row = Add("Row", panel->GetNode(), {100, 40});
      auto* h = row->GetNode()->AddComponent<HorizontalLayoutGroup>();
      h->childControlWidth = true;
      h->spacing = 4;
      h->padding = {4, 4, 2, 2};
      RectTransform* label = Add("Label", row->GetNode(), {120, 40});
      texts.push_back(label->GetNode()->AddComponent<Text>());
      texts.back()->text = "Row " + std::to_string(r);
      for (int c = 0; c < 4; ++c) {
        RectTransform* cell = Add("Cell", row->GetNode(), {300, 40});
        auto* cv = cell->GetNode()->AddComponent<VerticalLayoutGroup>();
        cv->childControlHeight = true;
        RectTransform* t = Add("Title", cell->GetNode(), {300, 12});
        texts.push_back(t->GetNode()->AddComponent<Text>());
        texts.back()->text = "Item " + std::to_string(r * 4 + c);
        texts.back()->fontSize = 10;
        for (int i = 0; i < 4; ++i) {
          RectTransform* img = Add("Image", cell->GetNode(), {300, 6});
          img->GetNode()->AddComponent<Image>();
          images.push_back(img);
        }
      }
    }
    world.StepFrames(3);
  }

  RectTransform* Add(const char* name, Node* parent, Vector2 size) {
    Node* n = Node::Create(name, parent);
    RectTransform* rt = n->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    ++elements;
    return rt;
  }
};

void Report(benchmark::State& state, const UiScene& s, int64_t runs0, int64_t rects0) {
  double n = static_cast<double>(state.iterations());
  state.counters["elements"] = s.elements;
  state.counters["texts"] = static_cast<double>(s.texts.size());
  state.counters["layouts/iter"] = static_cast<double>(UI::Stats().layoutRuns - runs0) / n;
  state.counters["rects/iter"] = static_cast<double>(UI::Stats().layoutRects - rects0) / n;
}

}  // namespace

// One image in one cell changes height; the next layout point (what a frame does before drawing).
static void BM_LayoutAfterOneChange(benchmark::State& state) {
  UiScene s;
  int64_t runs0 = UI::Stats().layoutRuns, rects0 = UI::Stats().layoutRects;
  int k = 0;
  for (auto _ : state) {
    RectTransform* img = s.images[static_cast<size_t>(k++ * 37) % s.images.size()];
    img->SetSizeDelta({300, img->SizeDelta().y == 6 ? 8.0f : 6.0f});
    UI::Sync();
  }
  Report(state, s, runs0, rects0);
}
BENCHMARK(BM_LayoutAfterOneChange)->Unit(benchmark::kMicrosecond);

// One text changes its words (its cell measures it again).
static void BM_LayoutAfterOneTextChange(benchmark::State& state) {
  UiScene s;
  int64_t runs0 = UI::Stats().layoutRuns, rects0 = UI::Stats().layoutRects;
  int k = 0;
  for (auto _ : state) {
    Text* t = s.texts[static_cast<size_t>(k * 13) % s.texts.size()];
    t->text = "Item " + std::to_string(k++ % 7 == 0 ? 100000 + k : k);
    UI::Sync();
  }
  Report(state, s, runs0, rects0);
}
BENCHMARK(BM_LayoutAfterOneTextChange)->Unit(benchmark::kMicrosecond);

// The peer: laying the whole tree out again, as a UI without dirty tracking would after any change.
static void BM_PeerFullRelayout(benchmark::State& state) {
  UiScene s;
  int64_t runs0 = UI::Stats().layoutRuns, rects0 = UI::Stats().layoutRects;
  for (auto _ : state) LayoutRebuilder::ForceRebuildLayoutImmediate(s.panel);
  Report(state, s, runs0, rects0);
}
BENCHMARK(BM_PeerFullRelayout)->Unit(benchmark::kMicrosecond);

// Nothing changed: the layout point only checks (the counters must show no layout work).
static void BM_UnchangedSync(benchmark::State& state) {
  UiScene s;
  int64_t runs0 = UI::Stats().layoutRuns, rects0 = UI::Stats().layoutRects;
  for (auto _ : state) UI::Sync();
  Report(state, s, runs0, rects0);
  if (UI::Stats().layoutRuns != runs0) state.SkipWithError("an unchanged frame did layout work");
}
BENCHMARK(BM_UnchangedSync)->Unit(benchmark::kMicrosecond);

// A whole unchanged frame of the world with the UI attached (pointer pass and layout point).
static void BM_UnchangedFrame(benchmark::State& state) {
  UiScene s;
  int64_t runs0 = UI::Stats().layoutRuns, rects0 = UI::Stats().layoutRects;
  for (auto _ : state) s.world.Step();
  Report(state, s, runs0, rects0);
  if (UI::Stats().layoutRuns != runs0) state.SkipWithError("an unchanged frame did layout work");
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMicrosecond);

// One pointer raycast at spread-out screen points (hits and misses), as the touch layer asks.
static void BM_PointerRaycast(benchmark::State& state) {
  UiScene s;
  int k = 0, hits = 0;
  for (auto _ : state) {
    Vector2 p{static_cast<float>((k * 389) % 1920), static_cast<float>((k * 211) % 1080)};
    ++k;
    hits += EventSystem::IsPointerOverUI(p) ? 1 : 0;
  }
  state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PointerRaycast)->Unit(benchmark::kMicrosecond);

// Every graphic under a point, topmost first.
static void BM_RaycastAll(benchmark::State& state) {
  UiScene s;
  std::vector<RaycastResult> out;
  int k = 0;
  for (auto _ : state) {
    Vector2 p{static_cast<float>((k * 389) % 1920), static_cast<float>((k * 211) % 1080)};
    ++k;
    EventSystem::RaycastAll(p, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_RaycastAll)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
