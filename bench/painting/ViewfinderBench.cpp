// The photo camera's live viewfinder in the real Ocean room, drawn on a 1920 x 1080 software screen:
// a whole frame with the camera prop in view (the lens draws into the viewfinder), the same frame with
// the viewfinder off, and the lens's own draw alone.
//
//   bench_painting --benchmark_filter=Viewfinder
#include <benchmark/benchmark.h>

#include "BenchGame.h"
#include "painting/MirrorAndPhoto.h"
#include "platform/assets/SceneLoader.h"
#include "platform/camera/Camera.h"
#include "platform/render/CameraFeed.h"
#include "shell/DontDestory.h"
#include "shell/MyEvent.h"
#include "shell/MyGlobal.h"

namespace {

struct Ocean {
  ph::bench::BenchGame game{"playhouse-viewfinder-bench"};
  TakePicture* camera = nullptr;
  ph::CameraFeed* feed = nullptr;
  Ocean() {
    game.Draw();
    if (!ph::SceneLoader::LoadScene("Main")) return;
    game.world->StepSeconds(3.1);
    MyGlobal* hub = MyGlobal::Existing();
    if (!hub) return;
    DontDestory::Instances()->EnableScene(SceneNameType::Ocean_Room);
    hub->ActiveScene_Enum = SceneNameType::Ocean_Room;
    MyEvent::Instances()->_LoadSceneDone(SceneNameType::Ocean_Room);
    game.world->StepSeconds(1.0);
    ph::Node* room = hub->ActiveScene_Tf();
    camera = room ? room->GetComponentInChildren<TakePicture>() : nullptr;
    feed = camera ? camera->viewfinder.Get() : nullptr;
    if (!feed) return;
    // Rest the room's camera over the photo camera.
    ph::Node* main = ph::Camera::Main()->GetNode();
    ph::Vector3 at = camera->GetNode()->Position();
    main->SetPosition({at.x, main->Position().y, main->Position().z});
    game.world->StepFrames(2);
  }
};

// arg 1: viewfinder live; 0: switched off.
void BM_ViewfinderRoomFrame(benchmark::State& state) {
  Ocean ocean;
  if (!ocean.feed) {
    state.SkipWithError("no photo camera with a viewfinder in the Ocean room");
    return;
  }
  ocean.feed->SetEnabled(state.range(0) != 0);
  ocean.game.world->Step();
  if (ocean.feed->Live() != (state.range(0) != 0)) {
    state.SkipWithError("the viewfinder is not in the state asked for");
    return;
  }
  for (auto _ : state) ocean.game.world->Step();
  state.SetLabel(state.range(0) ? "viewfinder live" : "viewfinder off");
}
// Each run loads the whole game; ask for repetitions by hand (--benchmark_repetitions=3) when the
// machine is noisy.
BENCHMARK(BM_ViewfinderRoomFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_ViewfinderLensDraw(benchmark::State& state) {
  Ocean ocean;
  if (!ocean.feed || !ocean.camera->takePictureCam) {
    state.SkipWithError("no photo camera with a viewfinder in the Ocean room");
    return;
  }
  ph::Camera& lens = *ocean.camera->takePictureCam.Get();
  for (auto _ : state) ph::Renderer::RenderCamera(lens);
}
BENCHMARK(BM_ViewfinderLensDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
