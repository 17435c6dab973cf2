/*
 * Answers ad requests with house ads, draws them over the game and reports back through callbacks
 * on one worker thread. A load picks its outcome, delay and house ad at call time, then posts the
 * answer to that thread. Show puts an ad into the shared State, where Draw paints it and
 * InputFrame watches its close button each frame, until CloseShowing takes it out and posts the
 * closed notice. EnsureHooked must have tied Draw and InputFrame to the renderer and the current
 * world for this to run. State belongs to the main thread, except the atomic initialized flag and
 * the job list under mainMutex; banner flags have a mutex of their own.
 */
#include "platform/sdk/Ads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/assets/Resources.h"
#include "platform/sdk/StandInDraw.h"
#include "platform/sdk/StandInFrame.h"

namespace ph::ads {

namespace {

using Clock = std::chrono::steady_clock;

// The SDK's own thread: runs answers in the order they fall due.
class SdkThread {
 public:
  // Drops waiting tasks and joins, so a callback already running finishes first. stop_ changes
  // under the lock so that Run cannot miss it between its check and its wait.
  ~SdkThread() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      tasks_.clear();
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void Post(std::function<void()> fn, int delayMs) {
    std::lock_guard lock(mutex_);
    // The thread starts with the first task. It blocks on mutex_ until this call returns, so it
    // finds that task queued.
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    // Answers keep the order they were asked in, as an SDK's one callback thread does: an ad's closed
    // notice never overtakes its opened one.
    Clock::time_point due = std::max(Clock::now() + std::chrono::milliseconds(delayMs), lastDue_);
    // Asked at 0 ms with a delay of 40 and at 5 ms with a delay of 0, both tasks fall due at 40
    // and run in insertion order.
    lastDue_ = due;
    tasks_.emplace(due, std::move(fn));
    cv_.notify_all();
  }

  // Checks busy_ as well, because a running task has already left tasks_. Must not be called from
  // a callback, since busy_ stays true until that callback returns; the same holds for Drop.
  void WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return tasks_.empty() && !busy_; });
  }

  // Drops what has not run yet and waits for the answer running now.
  void Drop() {
    std::unique_lock lock(mutex_);
    tasks_.clear();
    idle_.wait(lock, [this] { return !busy_; });
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      if (tasks_.empty()) {
        idle_.notify_all();
        cv_.wait(lock);
        continue;
      }
      auto first = tasks_.begin();
      // Not due yet: sleep until then or until notified, then start over, since the queue may have
      // been emptied or stop_ set meanwhile.
      if (first->first > Clock::now()) {
        const Clock::time_point due = first->first;  // a copy: Drop may free the task while we wait
        cv_.wait_until(lock, due);
        continue;
      }
      // Moved out and erased before unlocking, so Drop can clear the map while the callback runs.
      std::function<void()> fn = std::move(first->second);
      tasks_.erase(first);
      busy_ = true;
      // Off the lock, so the callback can itself post; mutex_ is not recursive.
      lock.unlock();
      fn();
      fn = nullptr;  // what it held goes here, off the lock
      lock.lock();
      // Cleared after the captures are gone, so WaitIdle and Drop also wait for their release.
      busy_ = false;
      if (tasks_.empty()) idle_.notify_all();
    }
  }

  std::mutex mutex_;
  // cv_ wakes the worker; idle_ wakes WaitIdle and Drop.
  std::condition_variable cv_, idle_;
  std::multimap<Clock::time_point, std::function<void()>> tasks_;  // equal times keep their order
  std::thread thread_;
  Clock::time_point lastDue_{};
  bool busy_ = false, stop_ = false;
};

SdkThread& Thread() {
  static SdkThread t;
  return t;
}

constexpr int kHouseAds = 2;
constexpr const char* kHouseFolder = "Ads/House";  // Card<n> and Banner<n>
const char* const kHouseNames[kHouseAds] = {"Painting Town", "Ocean Friends"};
const char* const kBannerLines[kHouseAds] = {"Painting Town: colour a whole town!", "Ocean Friends: swim with the fish!"};
const Color kHouseInk[kHouseAds] = {{0.42f, 0.29f, 0.23f, 1}, {0.18f, 0.33f, 0.45f, 1}};
constexpr const char* kCardLine = "Another game from the playhouse makers. Ask a grown-up!";
constexpr float kCloseDelay = 1.5f;  // seconds before the close button answers

struct State {
  AdsMode mode = AdsMode::House;
  float failShare = 0.3f;
  int maxDelayMs = 40;
  std::mt19937_64 rng{1};
  float autoClose = -1;
  int nextCard = 0, nextBanner = 0;  // house ads take turns
  // Atomic because the SDK thread sets it while the main thread may read it.
  std::atomic<bool> initialized{false};
  int loads = 0, shows = 0, inits = 0;
  // Shares ownership, so the ad outlives the caller's pointer while it is on screen.
  FullScreenAdPtr showing;
  double shownAt = 0;
  // Finger whose touch began on the active close button; -1 when there is none.
  int pressedFinger = -1;
  // Not owned: the BannerView constructor adds its Impl and the destructor removes it.
  std::set<BannerView::Impl*> banners;
  World* world = nullptr;
  bool overlayAdded = false;
  std::mutex mainMutex;
  std::vector<std::function<void()>> mainJobs;  // posted from any thread
};

State& S() {
  static State s;
  return s;
}

// Decided on the main thread at call time, so a seeded flaky run is the same each time.
bool FailNow() {
  State& s = S();
  if (s.mode != AdsMode::Flaky) return false;
  return std::uniform_real_distribution<float>(0, 1)(s.rng) < s.failShare;
}
// Both ends are included, so 40 gives 0 to 40 ms. Loads call FailNow before this; swapping the two
// would change what a seed produces.
int DelayNow() {
  State& s = S();
  if (s.mode != AdsMode::Flaky || s.maxDelayMs <= 0) return 0;
  return std::uniform_int_distribution<int>(0, s.maxDelayMs)(s.rng);
}

// Pixels per dp, taking the screen as 360 dp high: 1080 pixels give 3, and anything below 360
// stays at 1.
float DpScale() { return std::max(1.0f, static_cast<float>(Screen::Height()) / 360.0f); }

Rect CardRect() {
  float w = static_cast<float>(std::max(1, Screen::Width())), h = static_cast<float>(std::max(1, Screen::Height()));
  return {w * 0.08f, h * 0.08f, w * 0.84f, h * 0.84f};
}

// Small and in the screen's corner, away from the card's middle where a child taps.
Rect CloseRect() {
  float w = static_cast<float>(std::max(1, Screen::Width())), h = static_cast<float>(std::max(1, Screen::Height()));
  // Side and margin both follow the height, so the button is square on any screen shape. At
  // 1920x1080 the side is 70.2 and the corner lies at (1833.6, 993.6), with y pointing up.
  float side = h * 0.065f;
  return {w - side - h * 0.015f, h - side - h * 0.015f, side, side};
}

bool CloseActive() {
  State& s = S();
  return s.showing && Time::TimeSinceStart() - s.shownAt >= kCloseDelay;
}

void DrawSprite(ScreenDraw& draw, const std::string& path, Rect box) {
  std::shared_ptr<Sprite> sprite = Resources::Load<Sprite>(path);
  // Without art a plain box is drawn, so the ad still has a visible background.
  if (!sprite || !sprite->GetTexture()) {
    draw.FillRect(box, standin::kButton);
    return;
  }
  Texture2D& tex = *sprite->GetTexture();
  Rect r = sprite->GetRect();
  float tw = static_cast<float>(std::max(1, tex.Width())), th = static_cast<float>(std::max(1, tex.Height()));
  // The sprite's pixel rectangle becomes texture fractions: x 256 and width 256 in a 1024 wide
  // texture give 0.25 and 0.25.
  draw.DrawTexture(tex, box, Color::white(), {r.x / tw, r.y / th, r.width / tw, r.height / th});
}

// Declared ahead because EnsureHooked registers both, while Draw needs the full BannerView::Impl
// defined further down.
void Draw(ScreenDraw& draw);
void InputFrame();

// Can be called repeatedly: the overlay is added once and the hooks once per new world. With no
// current world it leaves the hooks to a later call.
void EnsureHooked() {
  State& s = S();
  if (!s.overlayAdded) {
    Renderer::AddOverlay(Draw, Renderer::kPanelOverlayOrder);
    s.overlayAdded = true;
  }
  Input::SetModalQuery(&standin::ModalOpen);
  World* world = World::Current();
  if (!world || s.world == world) return;
  s.world = world;
  Input::Attach(*world);
  world->AddPhaseHook(Phase::Input, InputFrame);
  world->AddShutdownHook([world] {
    State& st = S();
    // If another world has been hooked since, the state belongs to that one and must stay.
    if (st.world != world) return;
    st.world = nullptr;
    // The ad goes away with its world, without a closed notice.
    st.showing.reset();
    st.pressedFinger = -1;
    std::lock_guard lock(st.mainMutex);
    st.mainJobs.clear();
  });
}

// Skips unset notices, since calling an empty std::function throws. The task gets its own copy, so
// it does not depend on the ad staying alive.
void Notify(const std::function<void()>& fn, int delayMs) {
  if (fn) Thread().Post(fn, delayMs);
}

}  // namespace

// Shared between the BannerView and its queued load answers, so an answer can still run after the
// view is gone.
struct BannerView::Impl {
  std::string adUnitId;
  AdSize size;
  AdPosition position;
  int houseAd = 0;
  mutable std::mutex mutex;
  // These three flags are guarded by mutex.
  bool loaded = false, hidden = false, destroyed = false;  // loaded: set on the SDK thread

  bool Visible() const {
    std::lock_guard lock(mutex);
    return loaded && !hidden && !destroyed;
  }
  // A 320x50 banner on a 1280x720 screen has scale 2, so it is 640x100 at x 320, with y 620 for
  // Top and 0 for Bottom. The width is capped at the screen's.
  Rect ScreenRect() const {
    float hpx = static_cast<float>(size.height) * DpScale();
    float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    float wpx = std::min(w, static_cast<float>(size.width) * DpScale());
    return {(w - wpx) / 2, position == AdPosition::Top ? h - hpx : 0, wpx, hpx};
  }
};

namespace {

void Draw(ScreenDraw& draw) {
  State& s = S();
  // Banners come first, so the dark veil and the card cover them.
  for (BannerView::Impl* b : s.banners) {
    if (!b->Visible()) continue;
    Rect r = b->ScreenRect();
    DrawSprite(draw, std::string(kHouseFolder) + "/Banner" + std::to_string(b->houseAd), r);
    Rect line{r.x + r.width * 0.2f, r.y, r.width * 0.75f, r.height};
    standin::DrawText(draw, kBannerLines[b->houseAd], line, r.height * 0.42f, kHouseInk[b->houseAd],
                      TextAnchor::MiddleCenter, false);
  }
  if (!s.showing) return;
  draw.FillRect({0, 0, static_cast<float>(draw.Width()), static_cast<float>(draw.Height())}, {0.1f, 0.12f, 0.2f, 0.9f});
  const int house = s.showing->HouseAd();
  Rect card = CardRect();
  DrawSprite(draw, std::string(kHouseFolder) + "/Card" + std::to_string(house), card);
  // With y up, the title spans 78% to 96% of the card's height and the line below spans 6% to 16%.
  Rect title{card.x, card.y + card.height * 0.78f, card.width, card.height * 0.18f};
  standin::DrawText(draw, kHouseNames[house], title, card.height * 0.11f, kHouseInk[house], TextAnchor::MiddleCenter,
                    false);
  Rect line{card.x, card.y + card.height * 0.06f, card.width, card.height * 0.1f};
  standin::DrawText(draw, kCardLine, line, card.height * 0.05f, kHouseInk[house], TextAnchor::MiddleCenter, false);
  Rect c = CloseRect();
  bool active = CloseActive();
  draw.FillRect(c, active ? Color{0.2f, 0.2f, 0.25f, 0.85f} : Color{0.5f, 0.5f, 0.55f, 0.4f});
  standin::DrawText(draw, "X", c, c.height * 0.6f, Color::white(), TextAnchor::MiddleCenter, false);
}

void InputFrame() {
  State& s = S();
  std::vector<std::function<void()>> jobs;
  {
    std::lock_guard lock(s.mainMutex);
    // Swapped out so jobs run without the lock. A job that calls RunOnMainThread would otherwise
    // deadlock; its new job waits for the next frame.
    jobs.swap(s.mainJobs);
  }
  for (auto& job : jobs) job();
  // Checked after the jobs, since a job may show or close an ad.
  if (!s.showing) return;
  // Ignores kCloseDelay: a value of 0 closes the ad in the first input phase that sees it.
  if (s.autoClose >= 0 && Time::TimeSinceStart() - s.shownAt >= s.autoClose) {
    AdsStandIn::CloseShowing();
    return;
  }
  Rect c = CloseRect();
  for (const Touch& t : Input::AllTouches()) {
    // A press counts if it begins on the button once it is active and ends there. Holding a finger
    // down from before the delay ran out does not close the ad.
    if (t.phase == TouchPhase::Began && s.pressedFinger < 0 && CloseActive() && c.Contains(t.position)) {
      s.pressedFinger = t.fingerId;
    } else if (t.fingerId == s.pressedFinger && (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)) {
      // Forgotten on release wherever the finger is, so letting go outside the button cancels the
      // press.
      s.pressedFinger = -1;
      if (t.phase == TouchPhase::Ended && c.Contains(t.position)) {
        AdsStandIn::CloseShowing();
        return;
      }
    }
  }
}

void LoadFullScreen(FullScreenAd::Kind kind, const std::string& adUnitId, FullScreenAd::LoadDone done) {
  State& s = S();
  EnsureHooked();
  ++s.loads;
  bool fail = s.mode == AdsMode::Off || FailNow();
  int delay = DelayNow();
  // A failed load returns before nextCard moves on, so it does not use up a house ad's turn.
  if (fail) {
    std::string error = s.mode == AdsMode::Off ? "No fill." : "Network error (flaky).";
    if (done) Thread().Post([done, error] { done(nullptr, error); }, delay);
    return;
  }
  // Must be owned by a shared_ptr, because Show calls shared_from_this.
  auto ad = std::make_shared<FullScreenAd>(kind, adUnitId, s.nextCard);
  s.nextCard = (s.nextCard + 1) % kHouseAds;
  if (done) Thread().Post([done, ad] { done(ad, ""); }, delay);
}

}  // namespace

const char* AdsModeName(AdsMode mode) {
  switch (mode) {
    case AdsMode::House: return "house";
    case AdsMode::Off: return "off";
    case AdsMode::Flaky: return "flaky";
  }
  return "?";
}

AdSize AdSize::GetLandscapeAnchoredAdaptiveBannerAdSizeWithWidth(int widthDp) {
  // Height is a thirteenth of the width, held to 50..90: 640 gives 49 and becomes 50, 800 gives
  // 61, 1300 gives 100 and becomes 90.
  return {widthDp, std::clamp(widthDp / 13, 50, 90)};
}

int AdSize::FullWidth() { return static_cast<int>(static_cast<float>(Screen::Width()) / DpScale()); }

void MobileAds::Initialize(std::function<void()> done) {
  State& s = S();
  ++s.inits;
  Thread().Post([done] {
    // Set before done runs, so IsInitialized is already true inside the callback.
    S().initialized = true;
    if (done) done();
  }, DelayNow());
}

bool MobileAds::IsInitialized() { return S().initialized; }

// Looks at this ad alone; Show can still fail because another ad is on screen.
bool FullScreenAd::CanShowAd() const {
  std::lock_guard lock(mutex_);
  return !shown_ && !destroyed_;
}

std::string FullScreenAd::GetResponseInfo() const { return std::string("house ad \"") + kHouseNames[houseAd_] + "\""; }

void FullScreenAd::Show() {
  State& s = S();
  EnsureHooked();
  // Counts attempts, including those that fail below.
  ++s.shows;
  bool usable;
  {
    std::lock_guard lock(mutex_);
    usable = !shown_ && !destroyed_;
    // An attempt uses the ad up even when it fails below.
    shown_ = true;
  }
  int delay = DelayNow();
  // The first matching reason wins, and FailNow draws its random number only when the earlier
  // checks pass.
  std::string error = !usable ? "The ad was shown already." : s.showing ? "Another ad is showing." : FailNow() ? "Show failed (flaky)." : "";
  if (!error.empty()) {
    auto failed = OnAdFullScreenContentFailed;
    if (failed) Thread().Post([failed, error] { failed(error); }, delay);
    return;
  }
  s.showing = shared_from_this();
  s.shownAt = Time::TimeSinceStart();
  s.pressedFinger = -1;
  Notify(OnAdFullScreenContentOpened, delay);
}

// Blocks a later Show; an ad already on screen stays until it is closed.
void FullScreenAd::Destroy() {
  std::lock_guard lock(mutex_);
  destroyed_ = true;
}

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest&, FullScreenAd::LoadDone done) {
  LoadFullScreen(FullScreenAd::Kind::Interstitial, adUnitId, std::move(done));
}

void AppOpenAd::Load(const std::string& adUnitId, const AdRequest&, FullScreenAd::LoadDone done) {
  LoadFullScreen(FullScreenAd::Kind::AppOpen, adUnitId, std::move(done));
}

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position) : impl_(std::make_shared<Impl>()) {
  impl_->adUnitId = std::move(adUnitId);
  impl_->size = size;
  impl_->position = position;
  S().banners.insert(impl_.get());
  EnsureHooked();
}

// Must happen before impl_ is released, as the set holds a bare pointer that Draw follows.
BannerView::~BannerView() { S().banners.erase(impl_.get()); }

void BannerView::LoadAd(const AdRequest&) {
  State& s = S();
  ++s.loads;
  bool fail = s.mode == AdsMode::Off || FailNow();
  int delay = DelayNow();
  // The turn is taken at call time, even for a load that will fail, unlike full-screen ads.
  impl_->houseAd = s.nextBanner;
  s.nextBanner = (s.nextBanner + 1) % kHouseAds;
  std::shared_ptr<Impl> impl = impl_;
  // Copied now, so the answer does not touch the BannerView, and notices set after this call are
  // not used for it.
  auto loadedFn = OnBannerAdLoaded;
  auto failedFn = OnBannerAdLoadFailed;
  std::string error = s.mode == AdsMode::Off ? "No fill." : "Network error (flaky).";
  Thread().Post([impl, fail, loadedFn, failedFn, error] {
    {
      // Held for the flags alone, so drawing does not wait on this mutex while a notice runs.
      std::lock_guard lock(impl->mutex);
      if (impl->destroyed) return;
      // A failed reload also takes down a banner that was loaded before.
      impl->loaded = !fail;
    }
    if (fail) {
      if (failedFn) failedFn(error);
    } else if (loadedFn) {
      loadedFn();
    }
  }, delay);
}

void BannerView::Show() {
  std::lock_guard lock(impl_->mutex);
  impl_->hidden = false;
}

void BannerView::Hide() {
  std::lock_guard lock(impl_->mutex);
  impl_->hidden = true;
}

// Permanent: nothing clears destroyed, so neither Show nor LoadAd brings the banner back.
void BannerView::Destroy() {
  std::lock_guard lock(impl_->mutex);
  impl_->destroyed = true;
}

float BannerView::GetHeightInPixels() const {
  std::lock_guard lock(impl_->mutex);
  // On an 800 pixel high screen the scale is 2.22, so 50 dp is 111.1 and returns 111.
  return impl_->loaded ? std::round(static_cast<float>(impl_->size.height) * DpScale()) : 0.0f;
}

void AdsStandIn::SetMode(AdsMode mode) { S().mode = mode; }
AdsMode AdsStandIn::Mode() { return S().mode; }

void AdsStandIn::SetFlaky(float failShare, int maxDelayMs, uint64_t seed) {
  State& s = S();
  s.failShare = std::clamp(failShare, 0.0f, 1.0f);
  s.maxDelayMs = std::max(0, maxDelayMs);
  s.rng.seed(seed);
}

void AdsStandIn::SetAutoClose(float seconds) { S().autoClose = seconds; }

void AdsStandIn::WaitIdle() { Thread().WaitIdle(); }

FullScreenAdPtr AdsStandIn::Showing() { return S().showing; }

bool AdsStandIn::CloseShowing() {
  State& s = S();
  if (!s.showing) return false;
  // Off the screen before the notice is posted, so another ad can be shown at once. The local
  // pointer keeps this one alive while its notice is copied.
  FullScreenAdPtr ad = std::move(s.showing);
  s.showing.reset();
  s.pressedFinger = -1;
  Notify(ad->OnAdFullScreenContentClosed, DelayNow());
  return true;
}

AdsStandIn::CloseButton AdsStandIn::CloseButtonRect() {
  if (!S().showing) return {};
  Rect r = CloseRect();
  return {r.x, r.y, r.width, r.height, CloseActive()};
}

bool AdsStandIn::BannerShown() {
  // A banner covered by a full-screen ad still counts.
  for (BannerView::Impl* b : S().banners)
    if (b->Visible()) return true;
  return false;
}

int AdsStandIn::LoadRequests() { return S().loads; }
int AdsStandIn::ShowCount() { return S().shows; }
int AdsStandIn::InitializeCount() { return S().inits; }

void AdsStandIn::RunOnMainThread(std::function<void()> fn) {
  State& s = S();
  std::lock_guard lock(s.mainMutex);
  s.mainJobs.push_back(std::move(fn));
}

void AdsStandIn::Reset() {
  // Comes first, so that a callback still running cannot set initialized or add jobs after they
  // are cleared below.
  Thread().Drop();
  State& s = S();
  {
    std::lock_guard lock(s.mainMutex);
    s.mainJobs.clear();
  }
  s.mode = AdsMode::House;
  s.failShare = 0.3f;
  s.maxDelayMs = 40;
  s.rng.seed(1);
  s.autoClose = -1;
  s.nextCard = s.nextBanner = 0;
  s.initialized = false;
  s.loads = s.shows = s.inits = 0;
  // Posts no closed notice. Banners, world and overlayAdded are kept, because the hooks stay
  // registered and clearing the marks would add them twice.
  s.showing.reset();
  s.pressedFinger = -1;
}

}  // namespace ph::ads
