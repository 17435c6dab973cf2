// A free-drawing stroke across a 1200 x 600 board with the default 50-pixel brush: the board's span
// stamps with one upload a frame, against the naive path (every disk pixel tested and set one by one,
// the whole texture uploaded after every stamp). Both run in this binary on a headless backend and
// must leave the same pixels.
//
//   bench_painting --benchmark_filter=Stroke
#include <benchmark/benchmark.h>

#include <memory>

#include "painting/FreeDrawing.h"
#include "platform/core/World.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Renderer.h"

namespace {

constexpr int kW = 1200, kH = 600, kRadius = 50, kFrames = 60;
constexpr float kStep = 0.5f;
constexpr float kFromX = -560, kToX = 560, kY0 = -120, kY1 = 140;

struct Board {
  Board() : backend(ph::CreateHeadlessBackend(640, 360)) {
    ph::Renderer::Attach(world, *backend);
    ph::Node* n = ph::Node::Create("Board");
    n->SetActive(false);
    paint = n->AddComponent<Paint>();
    paint->size = {kW / 100.0f, kH / 100.0f};
    n->SetActive(true);
    paint->brushSize = kRadius;
    paint->choosedColor = {0.9f, 0.3f, 0.2f, 1};
  }
  ~Board() { ph::Renderer::Detach(); }
  void Clear() {
    paint->MyTex->Fill({0, 0, 0, 0});
    paint->MyTex->Apply();
  }
  ph::World world;
  std::unique_ptr<ph::RenderBackend> backend;
  Paint* paint = nullptr;
};

int Stamps() { return static_cast<int>((kToX - kFromX) / kStep) + 1; }
ph::Vector2 StampAt(int k) {
  const float t = static_cast<float>(k) / static_cast<float>(Stamps() - 1);
  return {kFromX + (kToX - kFromX) * t, kY0 + (kY1 - kY0) * t};
}

void NaiveStamp(ph::Texture2D& tex, float x, float y, int r, ph::Color c) {
  const int w = tex.Width(), h = tex.Height();
  if (!(x > -w / 2.0f && x < w / 2.0f && y > -h / 2.0f && y < h / 2.0f)) return;
  const int X = static_cast<int>(x), Y = static_cast<int>(y);
  for (int i = X - r; i <= X + r - 1; ++i)
    for (int j = Y - r; j <= Y + r - 1; ++j)
      if (Paint::InDisk(i, j, x, y, r) && i >= -w / 2 && i <= w / 2 && j >= -h / 2 && j <= h / 2)
        tex.SetPixel(i + w / 2, j + h / 2, c);
  tex.MarkRawDirty(0, 0, w, h);
  tex.Apply();
}

void BM_StrokeBoard(benchmark::State& state) {
  Board board;
  for (auto _ : state) {
    state.PauseTiming();
    board.Clear();
    state.ResumeTiming();
    const int n = Stamps();
    for (int f = 0; f < kFrames; ++f) {
      for (int k = f * n / kFrames; k < (f + 1) * n / kFrames; ++k) board.paint->Stamp(StampAt(k).x, StampAt(k).y);
      board.paint->MyTex->Apply();
    }
  }
  // the same stroke the naive way must leave the same board
  auto naive = std::make_shared<ph::Texture2D>(kW, kH);
  naive->Fill({0, 0, 0, 0});
  for (int k = 0; k < Stamps(); ++k) NaiveStamp(*naive, StampAt(k).x, StampAt(k).y, kRadius, board.paint->choosedColor);
  if (naive->GetPixels() != board.paint->MyTex->GetPixels()) state.SkipWithError("the board differs from the naive stroke");
  state.counters["stamps"] = Stamps();
}
BENCHMARK(BM_StrokeBoard)->Unit(benchmark::kMillisecond);

void BM_StrokeNaive(benchmark::State& state) {
  Board board;
  for (auto _ : state) {
    state.PauseTiming();
    board.Clear();
    state.ResumeTiming();
    for (int k = 0; k < Stamps(); ++k)
      NaiveStamp(*board.paint->MyTex, StampAt(k).x, StampAt(k).y, kRadius, board.paint->choosedColor);
  }
  state.counters["stamps"] = Stamps();
}
BENCHMARK(BM_StrokeNaive)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
