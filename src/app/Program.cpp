/*
 * Carries one run of the program from parsed options to exit code. Run hands content, analytics
 * and save commands to their tools and returns; otherwise it loads the replay, opens the store,
 * builds the world, backend, audio, input and renderer in that order, opens a scene and enters the
 * frame loop. Each frame injects the replay's events, steps the world, then takes screenshots and
 * checks expectations on the result. A window run is paced by the real clock, a headless one is
 * not.
 */
#include "app/Program.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/AnalyticsTools.h"
#include "app/ContentCheck.h"
#include "app/ContentFormat.h"
#include "app/DevOverlay.h"
#include "app/InstallPaths.h"
#include "app/Replay.h"
#include "app/RoomStart.h"
#include "app/SaveTools.h"
#include "app/SdlEvents.h"
#include "app/Showcase.h"
#include "app/StateDump.h"
#include "app/WindowState.h"
#include "ads/AdsSetup.h"
#include "parents/MyFlurry.h"
#include "platform/assets/Resources.h"
#include "PromoFixtureServer.h"
#include "promo/PromoServer.h"
#include "platform/assets/SceneLoader.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/RenderAssets.h"
#include "platform/sdk/Ads.h"
#include "platform/sdk/Dialog.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Renderer.h"
#include "platform/store/DataFolder.h"
#include "platform/store/PrefsStore.h"
#include "platform/system/System.h"

namespace ph::app {
namespace {
// ParseOptions has already refused unknown words, so the fallback serves "info".
LogLevel ParseLevel(const std::string& s) {
  if (s == "debug") return LogLevel::Debug;
  if (s == "warning") return LogLevel::Warning;
  if (s == "error") return LogLevel::Error;
  if (s == "off") return LogLevel::Off;
  return LogLevel::Info;
}

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// Prints a progress bar on the terminal (headless) while assets load.
void PrintProgress(int done, int total) {
  // With 5 of 20 done, 5 * 30 / 20 gives 7 filled cells and 23 blanks. A total of 0 fills the bar
  // instead of dividing by zero.
  int width = 30, filled = total > 0 ? done * width / total : width;
  // The carriage return redraws the bar on the same line; the newline below follows only when
  // loading is complete. The hash string must be at least width characters long, since the
  // precision can only cut it.
  std::fprintf(stderr, "\rLoading assets [%.*s%*s] %d/%d", filled, "##############################", width - filled,
               "", done, total);
  if (done >= total) std::fputc('\n', stderr);
}

// SIGUSR1 asks for the state dump now, while the game runs on (tools and the real-window test poll it).
volatile std::sig_atomic_t dumpAsked = 0;
// Does nothing but set a flag, because a signal handler may interrupt other code at any point and
// must not write files or allocate; the frame loop does the dump.
extern "C" void AskForDump(int) { dumpAsked = 1; }

int64_t NowMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

int RunContentTool(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  std::string tool = words.size() > 1 ? words[1] : "";
  // Clamping to the size keeps the start within the vector when the only word is "content".
  std::vector<std::string> args(words.begin() + std::min<size_t>(words.size(), 2), words.end());
  if (std::find(args.begin(), args.end(), "--help") != args.end()) {
    out << HelpText();
    return 0;
  }
  if (tool == "fmt") return RunContentFmt(args, out, err);
  if (tool == "check") return RunContentCheck(args, out, err);
  err << "playhouse: content wants fmt or check (see --help)\n";
  return 2;
}

int Run(const Options& o) {
  Log::SetLevel(ParseLevel(o.logLevel));
  if (std::filesystem::path installed = InstalledAssets(); !installed.empty()) Resources::SetRoot(installed.string());
  if (!o.command.empty() && o.command[0] == "content") {
    // The checker reports what the loaders find itself; their log lines would only repeat it.
    Log::SetLevel(LogLevel::Off);
    return RunContentTool(o.command, std::cout, std::cerr);
  }
  if (!o.command.empty() && o.command[0] == "analytics") return RunAnalyticsTool(o, std::cin, std::cout, std::cerr);
  if (!o.command.empty()) return RunSaveTool(o, std::cin, std::cout, std::cerr);
  // Has to come before the store is opened and the log folder is derived, since both depend on the
  // data folder.
  if (!o.dataDir.empty()) DataFolder::SetOverride(o.dataDir);
  if (o.seedSet) Random::InitState(o.seed);
  // Before the window shows: a tool that sees it may ask at once; the dump comes with the next frame.
  if (!o.dumpState.empty()) std::signal(SIGUSR1, AskForDump);

  std::optional<Replay> replay;
  // Loaded before the store and the window, so a bad file ends the run with nothing to close.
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
  Log::Info("assets: " + Resources::Root());

  bool headless = o.headless || !HasDisplay();
  if (headless) {
    // SDL reads these when its video and audio start, so they must be set before the backend and
    // Audio::Open below; the 1 overrides values already in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  std::string shotDir = o.screenshotDir.empty() ? "screenshots" : o.screenshotDir;

  int code = 0;
  {
    // This block ends before Audio::Close and PrefsStore::Close, so the overlay, the backend and
    // the world are destroyed while audio and the store are still open.
    World world(60);
    std::unique_ptr<RenderBackend> backend;
    if (headless) {
      backend = CreateHeadlessBackend(o.screenWidth, o.screenHeight);
    } else {
      WindowOptions wo;
      wo.width = o.screenWidth;
      wo.height = o.screenHeight;
      backend = CreateWindowBackend(RememberedWindow(wo, o.screenSet));
    }
    if (!backend) {
      std::fprintf(stderr, "playhouse: cannot start the renderer (see the log)\n");
      // This early return skips the closing lines at the end, so the store is closed here; audio
      // is not open yet.
      PrefsStore::Close();
      return 1;
    }
    // Taken from the backend, as a window may open in its remembered size rather than the one in
    // the options.
    Screen::SetSize(backend->Width(), backend->Height());
    Audio::Open(headless ? AudioMode::Simulated : AudioMode::Auto);
    // Nobody is there to answer a prompt in a headless run without a replay: it takes the first button.
    if (headless && !replay) Dialogs::SetAutoAnswer(0);
    // "fixture": the test support's promotion server on loopback, for replays and local play.
    std::string promo = !o.promoServer.empty() ? o.promoServer : replay ? replay->promoServer : "";
    static std::unique_ptr<ph::test::PromoFixtureServer> fixture;
    if (promo == "fixture") {
      fixture = std::make_unique<ph::test::PromoFixtureServer>();
      promo = fixture->Base();
    }
    CPNS::PromoServer::SetOverride(promo);
    SetUpAds(!o.ads.empty() ? o.ads : replay ? replay->ads : "", o.consentRegion, headless, headless && !replay);
    // Headless time is simulated: durations follow the game clock, so replays measure exactly.
    if (headless) MyFlurry::clock = &MyFlurry::GameClock;
    Input::Attach(world);
    RegisterRenderAssets();
    Renderer::SetQualityScale(backend->PixelDensity());
    Renderer::Attach(world, *backend);

    int64_t t0 = NowMicros();
    // The game starts in "Start"; --scene picks another engine scene, or the engine's showcase.
    std::string scene = !o.scene.empty() ? o.scene : replay && !replay->scene.empty() ? replay->scene : "Start";
    // When this turns false the loop runs zero frames and the last picture is skipped, but the
    // state dump and the teardown still happen.
    bool opened = true;
    if (scene == "showcase") {
      BuildShowcase(headless ? PrintProgress : [](int, int) {});
    } else if (std::string error; !SceneLoader::LoadScene(scene, &error)) {
      std::fprintf(stderr, "playhouse: cannot open the scene '%s': %s\n", scene.c_str(), error.c_str());
      opened = false;
      code = 1;
    } else if (!o.room.empty() && !StartInRoom(o.room, error)) {
      std::fprintf(stderr, "playhouse: %s\n", error.c_str());
      opened = false;
      code = 2;
    }
    // The start screen starts the ads; a run that skips it starts them here.
    if (opened && scene != "Start" && scene != "showcase" && ads::AdsStandIn::Mode() != ads::AdsMode::Off) AdsStartUp();
    DevOverlay overlay(world);
    // Screenshots leave the overlay out unless PLAYHOUSE_SHOT_OVERLAY=1 asks for it.
    const char* shotOverlay = std::getenv("PLAYHOUSE_SHOT_OVERLAY");
    bool overlayInShots = shotOverlay && std::string(shotOverlay) == "1";

    // The first that applies wins: no scene gives 0, then --frames, the replay's own count,
    // LastFrame() + 1, 600 when headless, and -1 for a window, which runs until it is told to
    // quit.
    long frames = !opened ? 0 : o.frames >= 0 ? o.frames : (replay ? (replay->frames >= 0 ? replay->frames : replay->LastFrame() + 1) : (headless ? 600 : -1));
    std::error_code ec;
    if (replay || headless) std::filesystem::create_directories(shotDir, ec);
    int64_t last = NowMicros();
    long stepped = 0;
    WindowAway away;
    bool expectFailed = false;
    for (long f = 1; frames < 0 || f <= frames; ++f) {
      std::vector<std::string> shots;
      // Events go in before the step, so the step of their own frame can already see them.
      if (replay) shots = PlayFrame(*replay, f, backend->Width(), backend->Height());
      overlay.SetHidden(!shots.empty() && !overlayInShots);
      if (headless) {
        world.Step();
      } else {
        WindowEvents ev;
        PumpSdlEvents(*backend, ev);
        if (ev.toggleFullscreen) backend->ToggleFullscreen();
        if (ev.toggleFullscreen || ev.resized) RememberWindow(*backend);
        if (ev.focus == 0) away.Lost(world);
        if (ev.focus == 1) away.Back(world);
        // Leaves before the step, so stepped still names the last frame that really ran, which
        // UnplayedAfter relies on.
        if (ev.quit || System::QuitRequested()) break;
        int64_t now = NowMicros();
        world.Step(std::min<int64_t>(now - last, 100000));  // a stall is not a jump in game time
        // Takes the real time even after a capped step: a stall of 2 s advances the game by 0.1 s,
        // and the other 1.9 s are dropped, not caught up later.
        last = now;
      }
      stepped = f;
      if (f == 1 && headless)
        std::fprintf(stderr, "First frame after %.1f ms\n", static_cast<double>(NowMicros() - t0) / 1000.0);
      for (const std::string& name : shots) {
        std::string path = (std::filesystem::path(shotDir) / (name + ".png")).string();
        if (Renderer::SaveScreenshot(path)) std::printf("screenshot: %s\n", path.c_str());
        else code = 1;
      }
      // Asked first so that the whole state is dumped only on frames that need it. The check
      // follows the step and so sees the effect of this frame's events.
      if (replay && HasExpectations(*replay, f)) {
        for (const std::string& m : CheckFrame(*replay, f, DumpState(world), o.replay)) {
          std::fprintf(stderr, "playhouse: expectation failed: %s\n", m.c_str());
          expectFailed = true;
        }
        if (expectFailed) break;
      }
      if (dumpAsked && !o.dumpState.empty()) {
        // Cleared before writing, so a signal that arrives during the dump asks for another one
        // instead of being lost.
        dumpAsked = 0;
        // Written aside and moved in, so a reader never sees half a file.
        std::string error, aside = o.dumpState + ".part";
        if (WriteStateDump(world, aside, error)) std::filesystem::rename(aside, o.dumpState, ec);
        else Log::Warning(error);
      }
      // Checked after the step here, so the screenshots and expectations of the quitting frame are
      // still handled.
      if (headless && System::QuitRequested()) break;
    }
    // After a failed expectation the rest of the replay is unplayed anyway, so it is not reported
    // on top.
    if (replay && opened && !expectFailed)
      for (const std::string& m : UnplayedAfter(*replay, stepped, o.replay)) {
        std::fprintf(stderr, "playhouse: replay not played to its end: %s\n", m.c_str());
        expectFailed = true;
      }
    if (expectFailed) code = 1;
    if (!o.dumpState.empty()) {
      std::string error;
      if (WriteStateDump(world, o.dumpState, error)) {
        std::printf("state: %s\n", o.dumpState.c_str());
      } else {
        std::fprintf(stderr, "playhouse: %s\n", error.c_str());
        code = 1;
      }
    }
    if (headless && !replay && opened) {
      std::string path = (std::filesystem::path(shotDir) / "last-frame.png").string();
      if (Renderer::SaveScreenshot(path)) std::printf("screenshot: %s\n", path.c_str());
    }
    if (!headless) RememberWindow(*backend);
    // The world hears of the quit while the renderer is attached and the store is open; the
    // renderer is then detached before the backend is destroyed at the end of the block.
    world.NotifyQuit();
    Renderer::Detach();
  }
  Audio::Close();
  PrefsStore::Close();
  return code;
}

}  // namespace ph::app
