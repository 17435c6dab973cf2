// Content loading: one template instance with overrides, the real "Main", and "Main" with ten kitchens'
// worth of instanced furniture written into its rooms.
//
//   bench_assets --benchmark_filter=Instance
//   bench_assets --benchmark_filter=Main
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <vector>

#include "BenchSupport.h"
#include "platform/assets/Content.h"
#include "platform/assets/ContentFile.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/render/RenderAssets.h"
#include "platform/store/DataFolder.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const std::string kAssets = PLAYHOUSE_SOURCE_DIR "/assets";

// A folder that stands in for the assets folder; removed with the object.
struct TempAssets {
  fs::path root;
  TempAssets() {
    std::string pattern = (fs::temp_directory_path() / "playhouse-content-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) root = pattern;
  }
  ~TempAssets() {
    ph::Resources::SetRoot(kAssets);
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void Write(const std::string& rel, const std::string& text) const {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel) << text;
  }
};

void Quiet() {
  static bool once = [] {
    ph::Log::SetLevel(ph::LogLevel::Off);
    ph::Audio::Open(ph::AudioMode::Simulated);
    ph::RegisterRenderAssets();
    return true;
  }();
  (void)once;
}

// ---- one instance of a 100-node template with 20 overrides ----

// A room part of 100 nodes: a root, 9 groups, 10 items in each; the root points into its own tree.
json HundredNodeTemplate() {
  json root = {{"name", "Prop"},
               {"components", json::array({{{"type", "SpriteRenderer"}, {"fields", {{"sortingOrder", -10}}}},
                                           {{"type", "ClickToCreateEffect"},
                                            {"fields", {{"createPoint", "Prop/Group0/Item0"}}}}})},
               {"children", json::array()}};
  for (int g = 0; g < 9; ++g) {
    json group = {{"name", "Group" + std::to_string(g)},
                  {"position", {g * 1.5, 0, 0}},
                  {"components", json::array({{{"type", "SpriteRenderer"}, {"fields", {{"sortingOrder", g}}}},
                                              {{"type", "BoxCollider2D"}, {"fields", {{"size", {1.4, 0.6}}}}}})},
                  {"children", json::array()}};
    for (int i = 0; i < 10; ++i)
      group["children"].push_back(
          {{"name", "Item" + std::to_string(i)},
           {"position", {0, i * 0.3, 0}},
           {"components", json::array({{{"type", "SpriteRenderer"}, {"fields", {{"sortingOrder", 10 + i}, {"color", "#FFEEDD"}}}},
                                       {{"type", "BoxCollider"}, {"fields", {{"size", {0.7, 0.7, 20}}}}}})}});
    root["children"].push_back(group);
  }
  return root;
}

// A template holding one instance of it, with 20 overrides at depth 2 (position, two fields each).
std::string InstanceText() {
  json overrides = json::object();
  for (int k = 0; k < 20; ++k) {
    std::string path = "Group" + std::to_string(k % 9) + "/Item" + std::to_string(k / 9 * 3 + 1);
    overrides[path] = {{"position", {0.1 * k, 0, 0}}, {"SpriteRenderer", {{"color", "#FF8800"}, {"sortingOrder", 50 + k}}}};
  }
  json doc = {{"name", "Placed"}, {"children", json::array({{{"instance", "Bench/Prop"}, {"name", "Prop1"},
                                                               {"position", {2, 0, 0}}, {"overrides", overrides}}})}};
  return doc.dump();
}

struct InstanceFixture {
  TempAssets assets;
  std::unique_ptr<ph::World> world;
  ph::TemplatePtr prop;
  std::string text;
  InstanceFixture() {
    Quiet();
    assets.Write("Resources/Bench/Prop.template.json", HundredNodeTemplate().dump());
    ph::Resources::SetRoot(assets.root.string());
    world = std::make_unique<ph::World>();
    prop = ph::Resources::Load<ph::Template>("Bench/Prop");
    text = InstanceText();
  }
  ~InstanceFixture() {
    prop.reset();
    world.reset();
  }
};

// Best of seven runs: the machine is shared.
void BestOf(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true)->ComputeStatistics(
      "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

// Times `make` alone (steady clock, so nothing else counts); what it made is destroyed every 64 calls,
// untimed (destroys finish at a frame's end).
template <class Make>
void TimeEach(benchmark::State& state, ph::World& w, Make make) {
  std::vector<ph::TemplatePtr> templates;
  std::vector<ph::Node*> nodes;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    make(templates, nodes);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    if (templates.size() + nodes.size() < 64) continue;
    templates.clear();
    for (ph::Node* n : nodes) ph::Destroy(n);
    nodes.clear();
    w.Step();
  }
}

// Timed: reading and checking the text (the 100-node template is cached), the copy of its nodes, the
// 20 overrides set: Content::LoadTemplateText.
void BM_InstanceLoad(benchmark::State& state) {
  InstanceFixture f;
  if (!f.prop) return state.SkipWithError("the 100-node template was refused");
  bool refused = false;
  TimeEach(state, *f.world, [&](std::vector<ph::TemplatePtr>& templates, std::vector<ph::Node*>&) {
    ph::TemplatePtr t = ph::Content::LoadTemplateText(f.text, "placed.template.json");
    refused = refused || !t;
    templates.push_back(std::move(t));
  });
  if (refused) state.SkipWithError("the instance was refused");
  state.counters["nodes"] = 101;
}
BENCHMARK(BM_InstanceLoad)->Apply(BestOf)->UseManualTime();

// Timed: the text read and checked, nothing made.
void BM_InstanceRead(benchmark::State& state) {
  InstanceFixture f;
  if (!f.prop) return state.SkipWithError("the 100-node template was refused");
  uint64_t before = ph::bench::Allocations();
  for (auto _ : state) {
    ph::detail::ContentFile file;
    if (!file.OpenText(f.text, "placed", ph::detail::ContentFile::Shape::Template) || !file.ReadAllFields())
      return state.SkipWithError("the instance was refused");
    benchmark::DoNotOptimize(file.NodeCount());
  }
  state.counters["allocs"] = static_cast<double>(ph::bench::Allocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_InstanceRead)->Apply(BestOf);

// Timed: the build step alone (text read and checked once before): copy, remapping, overrides.
void BM_InstanceBuild(benchmark::State& state) {
  InstanceFixture f;
  ph::detail::ContentFile file;
  if (!f.prop || !file.OpenText(f.text, "placed", ph::detail::ContentFile::Shape::Template) || !file.ReadAllFields())
    return state.SkipWithError("the instance was refused");
  ph::Node* under = ph::Node::Create("Under");
  under->SetActive(false);
  TimeEach(state, *f.world, [&](std::vector<ph::TemplatePtr>&, std::vector<ph::Node*>& nodes) {
    for (ph::Node* r : file.Build(under)) nodes.push_back(r);
  });
}
BENCHMARK(BM_InstanceBuild)->Apply(BestOf)->UseManualTime();

// The peer: the same 100 nodes copied by Instantiate, no overrides, under a switched-off parent.
void BM_InstantiatePlain(benchmark::State& state) {
  InstanceFixture f;
  if (!f.prop) return state.SkipWithError("the 100-node template was refused");
  ph::Node* under = ph::Node::Create("Under");
  under->SetActive(false);
  TimeEach(state, *f.world, [&](std::vector<ph::TemplatePtr>&, std::vector<ph::Node*>& nodes) {
    nodes.push_back(ph::Instantiate(f.prop, under));
  });
}
BENCHMARK(BM_InstantiatePlain)->Apply(BestOf)->UseManualTime();

// ---- "Main" ----

// Timed: LoadScene("Main") in a new world with every asset cache empty: reading, checking, building
// and waking the scene, the room parts copied in by its rooms' Awake.
void LoadMain(benchmark::State& state, const std::string& assetsRoot) {
  Quiet();
  ph::bench::TempStore store{"playhouse-content-bench-store"};
  ph::DataFolder::SetOverride(store.Folder());
  ph::Screen::SetSize(1920, 1080);
  ph::Resources::SetRoot(assetsRoot);
  int64_t nodes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<ph::World>();
    ph::Resources::ClearCache();
    state.ResumeTiming();
    std::string error;
    bool loaded = ph::SceneLoader::LoadScene("Main", &error);
    state.PauseTiming();
    nodes = ph::ObjectTable::LiveCount();
    world.reset();
    state.ResumeTiming();
    if (!loaded) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  state.counters["objects"] = static_cast<double>(nodes);
  ph::Resources::SetRoot(kAssets);
  ph::DataFolder::SetOverride({});
}

void BM_LoadMain(benchmark::State& state) { LoadMain(state, kAssets); }
BENCHMARK(BM_LoadMain)->Unit(benchmark::kMillisecond)->Iterations(10);

// The kitchen's own content (its furniture, most of it instances) written into ten rooms of "Main"
// as "Furniture", references renamed to their new place; the apartment keeps its real kitchen too.
// More than nine furnished rooms will weigh.
void BM_LoadMainTenKitchens(benchmark::State& state) {
  std::ifstream mainIn(kAssets + "/Scenes/Main.json");
  std::ifstream kitchenIn(kAssets + "/Resources/Rooms/Apartment/Kitchen.template.json");
  json main = json::parse(mainIn, nullptr, false);
  json kitchen = json::parse(kitchenIn, nullptr, false);
  if (main.is_discarded() || kitchen.is_discarded()) return state.SkipWithError("cannot read Main or the kitchen");
  std::vector<std::string> parts;  // the kitchen's top nodes: "Kitchen/<part>/..." is a reference
  for (auto& c : kitchen["children"]) parts.push_back(c.value("name", ""));
  int furnished = 0;
  for (auto& room : main["roots"]) {
    std::string name = room.value("name", "");
    bool isRoom = false;  // a room has a ground line
    for (auto& c : room.value("children", json::array())) isRoom = isRoom || c.value("name", "") == "GroundLine";
    if (furnished == 10 || !isRoom || name == "Loading" || name == "Main_Start") continue;
    ++furnished;
    json copy = kitchen;
    copy["name"] = "Furniture";
    std::function<void(json&)> rename = [&](json& v) {
      if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        for (const std::string& p : parts)
          if (s.rfind("Kitchen/" + p + "/", 0) == 0 || s == "Kitchen/" + p) {
            v = name + "/Furniture" + s.substr(7);
            break;
          }
      } else if (v.is_structured()) {
        for (auto& e : v) rename(e);
      }
    };
    rename(copy);
    room["children"].push_back(copy);
  }
  if (furnished != 10) return state.SkipWithError("Main has fewer than ten rooms to furnish");
  TempAssets assets;
  std::error_code ec;
  fs::create_directory_symlink(kAssets + "/Resources", assets.root / "Resources", ec);
  if (ec) return state.SkipWithError("cannot link the resources");
  assets.Write("Scenes/Main.json", main.dump());
  LoadMain(state, assets.root.string());
}
BENCHMARK(BM_LoadMainTenKitchens)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
BENCHMARK_MAIN();
