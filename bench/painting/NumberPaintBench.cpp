// Number painting on a 200-region picture (20 x 10 squares in 10 colours, half of them painted
// before): building it with rasterizing, a tap to filled, and the hit test of a tap over it.
//
//   bench_painting --benchmark_filter=Picture
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "painting/ColorBtn.h"
#include "painting/NumberPaint.h"
#include "painting/PaintSvgs.h"
#include "platform/assets/Resources.h"
#include "platform/audio/Audio.h"
#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/TouchGestures.h"
#include "platform/physics/Physics.h"
#include "platform/render/SpriteRenderer.h"
#include "rooms/SaveReadInfo.h"

namespace {

namespace fs = std::filesystem;

// Makes the parent folders first, since an ofstream opens no file in a folder that does not exist.
// A file already there is overwritten.
void Write(const fs::path& f, const std::string& text) {
  fs::create_directories(f.parent_path());
  std::ofstream(f, std::ios::binary) << text;
}

// The rect is as large as the picture itself, so the whole square is filled and no edge stays
// transparent.
std::string Square(int size, const char* fill) {
  return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(size) + "' height='" + std::to_string(size) +
         "'><rect width='" + std::to_string(size) + "' height='" + std::to_string(size) + "' fill='" + fill + "'/></svg>";
}

// 200 regions of 40 px on a 50 px grid, region k of colour 1 + k % 10.
class BigPicture {
 public:
  // Writes the whole content folder before the resource root is pointed at it, then opens
  // simulated audio and makes the world, so whatever the world loads comes from these files. The
  // old root is kept for the destructor.
  BigPicture() {
    root_ = store_.Folder() / "assets";
    const fs::path folder = root_ / "Resources" / "Paint" / "b" / "b1";
    std::string items, labels;
    for (int k = 0; k < 200; ++k) {
      // For k = 37 this gives colour 8 at x = 875, y = 75. The last one, k = 199, lands at 975,
      // 475, so the grid just fits the 1000 x 500 picture.
      const int n = 1 + k % 10, x = 25 + 50 * (k % 20), y = 25 + 50 * (k / 20);
      const std::string region = "col" + std::to_string(n) + "_r" + std::to_string(k) + "_0";
      const std::string label = "col" + std::to_string(n) + "_l" + std::to_string(k) + "_1";
      Write(folder / (region + ".svg"), Square(40, "#FFFFFF"));
      Write(folder / (label + ".svg"), Square(12, "#555555"));
      const std::string at = "\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y);
      // The first item gets no comma in front, while each label does, so items + labels joins into
      // one valid JSON array with the regions ahead of their labels.
      items += std::string(items.empty() ? "" : ",") + "{" + at + ", \"n\": \"" + region + ".svg\"}";
      labels += ",{" + at + ", \"n\": \"" + label + ".svg\"}";
      // An even k gives an odd colour number, so colours 1, 3, 5, 7 and 9 start fully painted and
      // the other five untouched: 100 regions are left to tap.
      if (k % 2 == 0) painted_.push_back(region);
    }
    Write(folder / "line.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='1000' height='500'><rect x='2' y='2' "
                               "width='996' height='496' fill='none' stroke='#000' stroke-width='3'/></svg>");
    Write(folder / "infos.json", "{\"width\": 1000, \"height\": 500, \"line\": {\"x\": 500, \"y\": 250, \"n\": \"line.svg\"}, "
                                 "\"items\": [" + items + labels + "]}");
    // Ten colours of six hex digits, ".A010C0" to ".A019C0". Starting at 10 keeps the middle part
    // at two digits.
    std::string colours = "b1,0";
    for (int n = 0; n < 10; ++n) colours += ".A0" + std::to_string(10 + n) + "C0";
    Write(root_ / "Resources" / "Paint" / "colors.txt", colours + "\n");

    ph::Log::SetLevel(ph::LogLevel::Off);
    oldRoot_ = ph::Resources::Root();
    ph::Resources::SetRoot(root_.string());
    ph::Audio::Open(ph::AudioMode::Simulated);
    world_ = std::make_unique<ph::World>();
    ph::Input::Reset();
    ph::Screen::SetSize(1920, 1080);
    ph::Node* cam = ph::Node::Create("Main Camera");
    cam->SetTag("MainCamera");
    camera_ = cam->AddComponent<ph::Camera>();
    camera_->orthographicSize = 5.4f;
    camera_->nearClipPlane = -100;
    cam->SetPosition({0, 0, -20});
    SaveReadInfo::Instances()->DataInfo().hitScale = false;
  }
  // The world goes first, while audio and the temporary root it was using are still in place. The
  // cache is cleared last so that nothing loaded from the temporary folder is handed to a later
  // benchmark.
  ~BigPicture() {
    world_.reset();
    ph::Audio::Close();
    ph::Resources::SetRoot(oldRoot_);  // later benchmarks load the game's own content
    ph::Resources::ClearCache();
  }

  // A fresh painting node with the picture's progress as stored; ready to build.
  void Make() {
    if (node_) ph::DestroyImmediate(node_.Get());
    // Assigned whole, so any progress an earlier run left for this picture is replaced.
    SaveReadInfo::Instances()->DataInfo().finishenArea["b1"] = painted_;
    ph::Node* n = ph::Node::Create("PaintGlobal");
    // Switched off while it is put together: the ten palette buttons and selectPaintGoodsName are
    // in place before the node is switched on.
    n->SetActive(false);
    ph::Node::Create("LeftDown", n)->SetLocalPosition({-5, -4, 0});
    ph::Node::Create("RightUp", n)->SetLocalPosition({5, 4, 0});
    ph::Node* pic = ph::Node::Create("Picture", n);
    svgs_ = pic->AddComponent<PaintSvgs>();
    pic->AddComponent<LimitedPos>();
    pic->AddComponent<ph::TouchGestures>();
    ph::Node* palette = ph::Node::Create("Palette", n);
    for (int i = 0; i < 10; ++i) {
      ph::Node* b = ph::Node::Create("Btn" + std::to_string(i), palette);
      b->AddComponent<ph::SpriteRenderer>();
      b->AddComponent<ColorBtnItem>();
    }
    palette->AddComponent<ColorBtn>();
    game_ = n->AddComponent<NumPaintGlobal>();
    game_->selectPaintGoodsName = "b1";
    n->SetActive(true);
    node_ = n;
    world_->Step();  // starts: the palette reads its colours
  }
  // Needs Make first, as svgs_ is null until then.
  void Build() { svgs_->Inited(); }

  // The pointers belong to the current painting node and dangle after the next Make, which
  // destroys it.
  std::vector<FillColor*> Unpainted() const {
    std::vector<FillColor*> out;
    for (FillColor* f : node_->GetComponentsInChildren<FillColor>())
      if (!f->Painted()) out.push_back(f);
    return out;
  }

  ph::Camera* camera_ = nullptr;
  PaintSvgs* svgs_ = nullptr;
  NumPaintGlobal* game_ = nullptr;

 private:
  ph::bench::TempStore store_{"playhouse-bench-paint"};
  fs::path root_;
  std::string oldRoot_;
  std::unique_ptr<ph::World> world_;
  ph::Ref<ph::Node> node_;
  std::vector<std::string> painted_;
};

void BM_Picture200Build(benchmark::State& state) {
  BigPicture picture;
  for (auto _ : state) {
    state.PauseTiming();
    picture.Make();
    ph::Resources::ClearCache();  // every layer rasterized again
    state.ResumeTiming();
    picture.Build();
    benchmark::DoNotOptimize(picture.svgs_->built);
  }
  // Looks at the last picture made, after the loop, so the check costs no measured time.
  if (!picture.svgs_->built) state.SkipWithError("the picture was not built");
  state.counters["rasterized"] = ph::VectorAsset::RasterizationCount();
}
BENCHMARK(BM_Picture200Build)->Unit(benchmark::kMillisecond);

// Calls the region's mouse handlers directly, so finding the region under the pointer is not part
// of the time.
void BM_Picture200TapToFilled(benchmark::State& state) {
  BigPicture picture;
  picture.Make();
  picture.Build();
  std::vector<FillColor*> left = picture.Unpainted();
  for (auto _ : state) {
    // A new picture has 100 unpainted regions, so 99 taps are timed before the rebuild. The list
    // must be fetched again, because Make destroyed the regions it pointed to.
    if (left.size() <= 1) {  // the last would finish the picture: start again
      state.PauseTiming();
      picture.Make();
      picture.Build();
      left = picture.Unpainted();
      state.ResumeTiming();
    }
    FillColor* f = left.back();
    left.pop_back();
    // The region's own number is selected first, so that each tap is made with the matching
    // colour.
    picture.game_->selectColorNum = f->num;
    f->OnMouseDown();
    f->OnMouseUpAsButton();
  }
  // Each tap took one region off the list, so after 30 taps both counts should be 70. More
  // unpainted regions than that means a tap left its region unfilled.
  if (!left.empty() && !picture.Unpainted().empty() && picture.Unpainted().size() != left.size())
    state.SkipWithError("a tap did not fill its region");
}
BENCHMARK(BM_Picture200TapToFilled)->Unit(benchmark::kMicrosecond);

void BM_Picture200HitTest(benchmark::State& state) {
  BigPicture picture;
  picture.Make();
  picture.Build();
  // Over an unpainted region near the far corner, so the pick walks every collider.
  std::vector<FillColor*> left = picture.Unpainted();
  // The pick takes screen coordinates, so the region's world position is projected once, outside
  // the timed loop.
  ph::Vector3 s = picture.camera_->WorldToScreenPoint(left.front()->GetNode()->Position());
  size_t hits = 0;
  for (auto _ : state) {
    auto found = ph::Physics::PickAll(*picture.camera_, {s.x, s.y});
    hits = found.size();
    benchmark::DoNotOptimize(found);
  }
  // A pick that finds nothing would still give a time, so it is reported as an error instead.
  if (hits == 0) state.SkipWithError("the tap hit nothing");
}
BENCHMARK(BM_Picture200HitTest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
