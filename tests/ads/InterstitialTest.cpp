// The interstitial placement over the house-ads stand-in: its states, the main-thread queue, muting and
// the cool-down, and what happens when the SDK fails.
#include <thread>

#include "AdsTestSupport.h"

namespace adstest {
namespace {

using ph::ads::AdsStandIn;

// Follows one interstitial from request to cool-down and checks the sound, the callbacks and the
// show count at each stage. ShowAds mutes and keeps the callback, CloseShowing makes the SDK
// thread send its notice, and the next world->Step runs that notice on the main thread. Tests call
// WaitIdle alone to look at the gap between the last two, and Settle to get past both. SetUp
// starts the ads SDK first, since without it nothing would load.
class InterstitialTest : public AdsFixture {
 protected:
  AdMobInterstitialAds* ads = nullptr;
  void SetUp() override {
    AllowAds();
    ads = AdMobInterstitialAds::Instances();
  }
  void LoadOne() {
    ads->InitInterstitialAds(1);
    Settle();
    // A failed ASSERT leaves only this helper; the calling test still runs on.
    ASSERT_TRUE(ads->HaveLoadedAds());
  }
};

TEST_F(InterstitialTest, IdleShowingClosedCoolDownIdle) {
  LoadOne();
  int ran = 0;
  ads->ShowAds([&] { ++ran; });
  // Showing: muted, the game's callback waits for the close.
  EXPECT_TRUE(AdsStandIn::Showing());
  // Checked before any Settle: ShowAds mutes in the call itself and does not wait for the SDK to
  // report the ad as shown.
  EXPECT_TRUE(Muted());
  Settle();
  EXPECT_TRUE(ads->isContentOpened);
  EXPECT_EQ(ran, 0);

  // Closed: the notice comes from the SDK thread; the queue runs in the frame after it.
  ASSERT_TRUE(AdsStandIn::CloseShowing());
  AdsStandIn::WaitIdle();
  EXPECT_EQ(ran, 0) << "nothing game-side runs off the main thread";
  world->Step();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(Unmuted());
  EXPECT_FALSE(ads->isContentOpened);
  EXPECT_TRUE(ads->NoAds);

  // Cool-down: a room entered now goes on at once, with no ad, even with a new one loaded.
  Settle();
  EXPECT_TRUE(ads->HaveLoadedAds()) << "a closed ad asks for the next";
  int shows = AdsStandIn::ShowCount();
  for (int room = 0; room < 2; ++room) {
    int now = 0;
    ads->ShowAds([&] { ++now; });
    EXPECT_EQ(now, 1);
    // Two rooms of 10 s use up 20 s of the cool-down. The 10.1 s stepped after the loop bring it
    // to just over 30 s, when ads are allowed again.
    StepSeconds(10);
  }
  EXPECT_EQ(AdsStandIn::ShowCount(), shows);

  // Idle again after 30 s.
  StepSeconds(10.1f);
  EXPECT_FALSE(ads->NoAds);
  ads->ShowAds();
  EXPECT_EQ(AdsStandIn::ShowCount(), shows + 1);
  EXPECT_EQ(ran, 1) << "the first callback ran once";
}

TEST_F(InterstitialTest, NothingLoadedRunsTheCallbackAtOnceAndRequests) {
  ads->adsCount = 2;
  int before = AdsStandIn::LoadRequests();
  int ran = 0;
  ads->ShowAds([&] { ++ran; });
  EXPECT_EQ(ran, 1);
  // adsCount is 2, so a single ShowAds with nothing loaded sends two requests. The callback has
  // already run and does not wait for them.
  EXPECT_EQ(AdsStandIn::LoadRequests(), before + 2);
  EXPECT_FALSE(Muted());
  Settle();
  EXPECT_TRUE(ads->HaveLoadedAds());
}

TEST_F(InterstitialTest, AShowFailureUnmutesRunsTheCallbackAndCoolsDown) {
  LoadOne();
  // Made flaky only after LoadOne, so the load succeeds and the failure hits the show.
  AdsStandIn::SetMode(ph::ads::AdsMode::Flaky);
  AdsStandIn::SetFlaky(1.0f, 5, 7);  // every show fails
  int ran = 0;
  ads->ShowAds([&] { ++ran; });
  // Muted although nothing is on screen: the failure notice has not yet been handed over, and it
  // is what brings the sound back.
  EXPECT_TRUE(Muted());
  EXPECT_FALSE(AdsStandIn::Showing());
  Settle();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(Unmuted());
  EXPECT_TRUE(ads->NoAds);
  EXPECT_TRUE(ads->interstitialAds.empty()) << "the failed ad leaves the list; the next ShowAds asks again";
}

TEST_F(InterstitialTest, AFailedLoadDropsItsSlot) {
  AdsStandIn::SetMode(ph::ads::AdsMode::Off);
  ads->InitInterstitialAds(2);
  // A slot is taken when the request goes out, so the list holds 2 before any answer and shrinks
  // as the failures arrive.
  EXPECT_EQ(ads->interstitialAds.size(), 2u);
  Settle();
  EXPECT_TRUE(ads->interstitialAds.empty());
  int ran = 0;
  ads->ShowAds([&] { ++ran; });
  EXPECT_EQ(ran, 1);
}

TEST_F(InterstitialTest, AskedAgainWhileShowingTheSecondCallerWaitsForTheSameAd) {
  // Two ads are loaded so that a second one could be shown; a show count of 1 then proves that the
  // second caller joined the first ad.
  ads->InitInterstitialAds(2);
  Settle();
  std::vector<int> order;
  ads->ShowAds([&] { order.push_back(1); });
  ads->ShowAds([&] { order.push_back(2); });  // entering and leaving in one switch
  EXPECT_EQ(AdsStandIn::ShowCount(), 1);
  EXPECT_TRUE(order.empty());
  AdsStandIn::CloseShowing();
  Settle();
  // One close runs both waiting callbacks, in the order they were asked for.
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_TRUE(Unmuted());
  StepSeconds(1);
  EXPECT_EQ(order.size(), 2u) << "no callback twice";
}

TEST_F(InterstitialTest, NoticesComeFromTheSdkThreadAndReachTheGameInTheNextFrame) {
  std::thread::id loadThread;
  ph::ads::InterstitialAd::Load("x", {}, [&](ph::ads::FullScreenAdPtr, std::string) {
    loadThread = std::this_thread::get_id();
  });
  // Waits until the load callback has run, so loadThread is written before it is read and is still
  // alive when written.
  AdsStandIn::WaitIdle();
  // A default id means that the callback never ran. Without this check that case would pass the
  // next one, as the default id also differs from this thread's.
  EXPECT_NE(loadThread, std::thread::id());
  EXPECT_NE(loadThread, std::this_thread::get_id());

  LoadOne();
  int ran = 0;
  ads->ShowAds([&] { ++ran; });
  // Clears the earlier notices from the queue, so the single pending entry below is the close.
  Settle();
  AdsStandIn::CloseShowing();
  AdsStandIn::WaitIdle();
  EXPECT_EQ(AdsMainThread::Pending(), 1u);
  world->Step();
  EXPECT_EQ(ran, 1);
}

TEST_F(InterstitialTest, TheCloseButtonAnswersOnlyAfterAMoment) {
  LoadOne();
  ads->ShowAds();
  world->Step();
  auto button = AdsStandIn::CloseButtonRect();
  ph::Vector2 at{button.x + button.width / 2, button.y + button.height / 2};
  EXPECT_FALSE(button.active);
  // Press and release go into separate frames, so one tap takes two steps.
  auto tap = [&](ph::Vector2 p) {
    ph::Input::InjectTouch(1, ph::TouchPhase::Began, p);
    world->Step();
    ph::Input::InjectTouch(1, ph::TouchPhase::Ended, p);
    world->Step();
  };
  tap(at);
  EXPECT_TRUE(AdsStandIn::Showing()) << "too early";
  // 1.5 s is 90 frames, enough for the button to become active; the same spot that was ignored
  // before then closes the ad.
  StepSeconds(1.5f);
  tap({ph::Screen::Width() / 2.0f, ph::Screen::Height() / 2.0f});
  EXPECT_TRUE(AdsStandIn::Showing()) << "the card's middle is no close button";
  EXPECT_TRUE(ph::Input::IsModal());
  tap(at);
  EXPECT_FALSE(AdsStandIn::Showing());
  Settle();
  EXPECT_TRUE(Unmuted());
}

}  // namespace
}  // namespace adstest
