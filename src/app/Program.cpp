#include "app/Program.h"

#include <cstdio>

#include "app/Replay.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/store/DataFolder.h"
#include "platform/store/PrefsStore.h"

namespace ph::app {
namespace {
LogLevel ParseLevel(const std::string& s) {
  if (s == "debug") return LogLevel::Debug;
  if (s == "warning") return LogLevel::Warning;
  if (s == "error") return LogLevel::Error;
  if (s == "off") return LogLevel::Off;
  return LogLevel::Info;
}

// A few nodes, a routine and a blinking flag, stepped headless: shows the core at work.
class Demo : public Component {
 public:
  int blinks = 0;

 protected:
  void Start() override { StartRoutine(Blink()); }
  Routine Blink() {
    for (;;) {
      co_await WaitForSeconds(0.25f);
      GetNode()->Find("Lamp")->SetActive(!GetNode()->Find("Lamp")->ActiveSelf());
      ++blinks;
      std::printf("t=%.2fs frame %lld: lamp %s\n", Time::TimeSinceStart(), static_cast<long long>(Time::FrameCount()),
                  GetNode()->Find("Lamp")->ActiveSelf() ? "on" : "off");
    }
  }
  void Update() override {
    Node* ball = GetNode()->Find("Ball");
    Vector3 p = ball->LocalPosition();
    p.x += Time::DeltaTime();
    ball->SetLocalPosition(p);
  }
};
}  // namespace

int Run(const Options& o) {
  Log::SetLevel(ParseLevel(o.logLevel));
  if (!o.dataDir.empty()) DataFolder::SetOverride(o.dataDir);
  if (o.seedSet) Random::InitState(o.seed);

  std::optional<Replay> replay;
  if (!o.replay.empty()) {
    std::string error;
    replay = LoadReplay(o.replay, error);
    if (!replay) {
      std::fprintf(stderr, "playhouse: cannot use the replay: %s\n", error.c_str());
      return 2;
    }
  }
  // The store takes the data folder's lock: a second instance stops here, before touching the log.
  StoreResult store = PrefsStore::Open();
  if (!store) {
    std::fprintf(stderr, "playhouse: %s\n", store.error.c_str());
    return 1;
  }
  Log::OpenFile((DataFolder::Path() / "logs").string());

  World world(60);
  Input::Attach(world);
  Node* root = Node::Create("Demo");
  Node::Create("Lamp", root);
  Node::Create("Ball", root);
  auto* demo = root->AddComponent<Demo>();
  long frames = o.frames >= 0 ? o.frames : (replay && replay->frames >= 0 ? replay->frames : 120);
  for (long f = 1; f <= frames; ++f) {
    if (replay) PlayFrame(*replay, f, o.screenWidth, o.screenHeight);
    world.Step();
  }
  std::printf("%ld frames, %d blinks, ball at x=%.2f\n", frames, demo->blinks,
              root->Find("Ball")->LocalPosition().x);
  PrefsStore::Close();
  return 0;
}

}  // namespace ph::app
