// The mobile ads SDK (desktop stand-in). It serves house ads, the maker's other apps drawn from the
// game's own art (Ads/House): a banner strip and a full-screen card with a close button in its top-right
// corner that only answers once the card has been up for a moment. No request leaves the machine.
//
// Like the real SDKs it answers on its own thread: every callback given to Load, Initialize and the
// ads' notice members runs on the SDK thread, never on the main thread. Callers hand the work over to
// the main thread themselves. Calls into the SDK (Load, Show, Hide, ...) are main-thread only.
//
// Its behaviour is set once (SetMode): House serves every request; Off fails every load ("no fill");
// Flaky fails a share of loads and shows and delays its answers, so the error paths run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace ph::ads {

enum class AdsMode { House, Off, Flaky };
const char* AdsModeName(AdsMode mode);

enum class AdPosition { Top, Bottom };

// Size in density-independent pixels.
struct AdSize {
  int width = 320;
  int height = 50;
  // The adaptive banner for a landscape screen of `widthDp`.
  static AdSize GetLandscapeAnchoredAdaptiveBannerAdSizeWithWidth(int widthDp);
  // The full screen width in dp.
  static int FullWidth();
};

struct AdRequest {};

struct MobileAds {
  // Starts the SDK; `done` runs on the SDK thread when it is ready. Loads made before still work, as
  // with the real SDK; the game itself waits for consent before it asks for any.
  static void Initialize(std::function<void()> done = {});
  static bool IsInitialized();
};

// An interstitial or app-open ad: shown full screen over everything, closed by its close button.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  enum class Kind { Interstitial, AppOpen };
  using LoadDone = std::function<void(std::shared_ptr<FullScreenAd> ad, std::string error)>;

  // Notices, called on the SDK thread. Set them before Show.
  std::function<void()> OnAdFullScreenContentOpened;
  std::function<void()> OnAdFullScreenContentClosed;
  std::function<void(std::string error)> OnAdFullScreenContentFailed;

  // False once shown or destroyed: an ad is shown once.
  bool CanShowAd() const;
  void Show();
  void Destroy();
  Kind GetKind() const { return kind_; }
  std::string GetResponseInfo() const;  // which house ad it is
  std::string AdUnitId() const { return adUnitId_; }
  int HouseAd() const { return houseAd_; }

  FullScreenAd(Kind kind, std::string adUnitId, int houseAd) : kind_(kind), adUnitId_(std::move(adUnitId)), houseAd_(houseAd) {}

 private:
  friend struct AdsStandIn;
  Kind kind_;
  std::string adUnitId_;
  int houseAd_;
  mutable std::mutex mutex_;
  bool shown_ = false, destroyed_ = false;
};
using FullScreenAdPtr = std::shared_ptr<FullScreenAd>;

struct InterstitialAd {
  // `done` gets the ad, or null and the error, on the SDK thread.
  static void Load(const std::string& adUnitId, const AdRequest& request, FullScreenAd::LoadDone done);
};
struct AppOpenAd {
  static void Load(const std::string& adUnitId, const AdRequest& request, FullScreenAd::LoadDone done);
};

// One banner at the top or bottom edge. Created hidden only by Hide; a loaded banner shows unless hidden.
class BannerView {
 public:
  BannerView(std::string adUnitId, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  // Notices, called on the SDK thread. Set them before LoadAd.
  std::function<void()> OnBannerAdLoaded;
  std::function<void(std::string error)> OnBannerAdLoadFailed;

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();
  // Height on screen in pixels (whether shown or not); 0 before a load.
  float GetHeightInPixels() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

// Controls and records of the stand-in.
struct AdsStandIn {
  static void SetMode(AdsMode mode);
  static AdsMode Mode();
  // The share of loads and of shows that fail in Flaky mode (0..1; 0.3 unless set), the longest delay of
  // an answer (ms; 40 unless set) and the seed of its random choices.
  static void SetFlaky(float failShare, int maxDelayMs, uint64_t seed);
  // A full-screen ad closes by itself after this many seconds of game time (negative: never, the
  // default); for runs nobody watches.
  static void SetAutoClose(float seconds);
  // Blocks until the SDK thread has answered everything asked so far (tests).
  static void WaitIdle();
  // The full-screen ad on screen, or null (main thread).
  static FullScreenAdPtr Showing();
  // Closes the ad on screen as its close button would (false when none is shown).
  static bool CloseShowing();
  // The close button of the shown ad in screen pixels (bottom-left origin), and whether it answers yet.
  struct CloseButton {
    float x = 0, y = 0, width = 0, height = 0;
    bool active = false;
  };
  static CloseButton CloseButtonRect();
  // Whether a banner is on screen, and its height in pixels.
  static bool BannerShown();
  // Counts since the last Reset.
  static int LoadRequests();
  static int ShowCount();
  static int InitializeCount();
  // Internal to the stand-ins: runs `fn` on the main thread in the input phase of a coming frame; may be
  // called from any thread.
  static void RunOnMainThread(std::function<void()> fn);
  // Drops pending answers (waiting for one already running), closes what is shown, forgets counts and
  // restores House mode.
  static void Reset();
};

}  // namespace ph::ads
