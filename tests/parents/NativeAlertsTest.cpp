// Native alerts: the utility facade's calls as the native side receives them, results relayed to the
// main thread a frame later (also from another thread), the ready-made alerts, and the alert plugin.
#include <gtest/gtest.h>

#include <thread>

#include "ParentsTestSupport.h"
#include "parents/MyAlert.h"
#include "platform/core/Log.h"
#include "platform/sdk/native/DesktopNative.h"

namespace {

using parentstest::ParentsFixture;
using parentstest::ScopedEnv;
using ph::native::AppClasses;
using ph::native::Bridge;
using WexaFWK::Utils::WexaUtils;
using NativeAlertsTest = ParentsFixture;

using Strings = std::vector<std::string>;

TEST_F(NativeAlertsTest, FacadeCallsTheUtilityClassByItsNames) {
  WexaUtils::ShowLoading();
  WexaUtils::HideLoading();
  WexaUtils::ShowToast("Saved", true);
  WexaUtils::GotoHuaweiMarket("appmarket://details?id=x");
  WexaUtils::SavePhoto("file.png");
  // The activity is handed over once, ahead of the first real call, so it is calls[0] and the
  // toast is calls[3]. SavePhoto leaves no call behind.
  std::vector<Bridge::CallRecord> calls = Bridge::Calls();
  Strings names;
  for (auto& c : calls) {
    EXPECT_EQ(c.className, AppClasses::kUtils);
    names.push_back(c.member);
  }
  EXPECT_EQ(names, (Strings{"setActivity", "showLoading", "hideLoading", "showToast", "gotoHuaweiMarket"}));
  // Arguments are variants, and std::get throws on another type, so these lines check the type as
  // well as the value.
  EXPECT_EQ(std::get<ph::native::ObjectPtr>(calls[0].args[0]), Bridge::CurrentActivity());
  EXPECT_TRUE(calls[1].args.empty());
  EXPECT_EQ(std::get<std::string>(calls[3].args[0]), "Saved");
  EXPECT_EQ(std::get<bool>(calls[3].args[1]), true);
  EXPECT_EQ(ph::native::DesktopNative::Toast(), "Saved");
  EXPECT_EQ(std::get<std::string>(calls[4].args[0]), "appmarket://details?id=x");

  // Store links go to the system.
  WexaUtils::OpenInStore("market://details?id=com.example.other");
  WexaUtils::Jump2Update();
  // The fixture's store template receives the id: the market link's own id in the first address,
  // the game's in the second.
  EXPECT_EQ(opened, (Strings{"https://store.example/apps?id=com.example.other",
                             "https://store.example/apps?id=org.playhouse.game"}));
}

TEST_F(NativeAlertsTest, AlertResultsArriveOnTheMainThreadAFrameLater) {
  std::vector<int> got;
  std::thread::id mainThread = std::this_thread::get_id(), calledOn;
  WexaUtils::ShowAlert("Title", "Message", {"No", "Yes"}, [&](int index) {
    got.push_back(index);
    calledOn = std::this_thread::get_id();
  });
  auto shown = Bridge::CallsTo("showAlert");
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(shown[0].args.size(), 4u);
  // The listener is the object the native side calls back. It is kept so that the test can later
  // call it from a thread of its own.
  auto listener = std::get<ph::native::ObjectPtr>(shown[0].args[0]);
  EXPECT_EQ(listener->ClassName(), AppClasses::kAlertCloseListener);
  EXPECT_EQ(std::get<std::string>(shown[0].args[1]), "Title");
  EXPECT_EQ(std::get<std::string>(shown[0].args[2]), "Message");
  EXPECT_EQ(std::get<Strings>(shown[0].args[3]), (Strings{"No", "Yes"}));

  ph::Dialogs::Answer(1);  // the native side reports the tap
  // Answering only queues the index; the callback runs in the next step, on the thread that steps
  // the world.
  EXPECT_TRUE(got.empty());
  world->Step();
  EXPECT_EQ(got, (std::vector<int>{1}));
  EXPECT_EQ(calledOn, mainThread);
  ph::Node* relay = nullptr;
  // The visitor returns true to go on and false to stop; the comma expression stores the node
  // before stopping.
  world->ForEachNode([&](ph::Node* n) { return n->Name() == "AlertCloseListener" ? (relay = n, false) : true; }, true);
  ASSERT_TRUE(relay);
  EXPECT_EQ(relay->GetScene(), world->KeepScene());

  // From the native side's own thread, twice before the game's next frame: both, in order, one a frame.
  std::thread native([&] {
    listener->Call("OnClosed", {int32_t{0}});
    listener->Call("OnClosed", {int32_t{1}});
  });
  // Joining before the step puts both results in the queue first, so the order is fixed. The other
  // thread never touches got, which therefore needs no lock.
  native.join();
  world->Step();
  EXPECT_EQ(got, (std::vector<int>{1, 0}));
  world->Step();
  EXPECT_EQ(got, (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(calledOn, mainThread);
  // Further frames deliver nothing, so each result leaves the queue once it has been passed on.
  world->StepFrames(3);
  EXPECT_EQ(got.size(), 3u);
}

TEST_F(NativeAlertsTest, ReadyMadeAlertsFollowTheDeviceLanguage) {
  // Both Chinese locales get Chinese text, and German falls back to English. The rate alert's page
  // carries the extra reviews parameter, the update hint's does not.
  struct Case {
    const char* locale;
    bool rate;
    Strings expected;  // title, then the buttons
    std::string page;
  } cases[] = {
      {"en_US.UTF-8", true, {"Rate this game", "Remind Me Later", "Rate it Now"},
       "https://store.example/apps?id=org.playhouse.game&showAllReviews=true"},
      {"zh_CN.UTF-8", true, {"请给个好评吧", "稍后提醒", "给好评"},
       "https://store.example/apps?id=org.playhouse.game&showAllReviews=true"},
      {"zh_TW.UTF-8", false, {"新版本发布啦", "稍后", "去更新"}, "https://store.example/apps?id=org.playhouse.game"},
      {"de_DE.UTF-8", false, {"New Version Available", "Later", "Update"},
       "https://store.example/apps?id=org.playhouse.game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    // Lives for one round, so the previous locale is back before the next case sets its own.
    ScopedEnv lang("LC_ALL", c.locale);
    opened.clear();
    int closed = 0;
    // Only the rate alert takes a callback, so closed can never move in the update cases.
    auto show = [&] {
      if (c.rate)
        WexaUtils::ShowRateAlert([&] { ++closed; });
      else
        WexaUtils::ShowUpdateHint();
    };
    show();
    ASSERT_TRUE(ph::Dialogs::Current());
    Strings seen{ph::Dialogs::Current()->title};
    for (auto& b : ph::Dialogs::Current()->buttons) seen.push_back(b);
    EXPECT_EQ(seen, c.expected);
    ph::Dialogs::Answer(0);  // later: nothing happens
    world->Step();
    EXPECT_TRUE(opened.empty());
    show();
    ph::Dialogs::Answer(1);
    // The page opens from the relayed result, so it needs this frame; checking straight after the
    // answer would find nothing.
    world->Step();
    EXPECT_EQ(opened, (Strings{c.page}));
    // Each round answers two alerts, yet the rate callback has run once in total, so one of the
    // two buttons does not trigger it.
    EXPECT_EQ(closed, c.rate ? 1 : 0);
  }
}

TEST_F(NativeAlertsTest, WithoutANativeSideNothingIsCalled) {
  // Switched off before the first facade call, as the client is created on first use and then
  // kept.
  Bridge::SetAvailable(false);
  ph::LogCapture log;
  bool called = false;
  WexaUtils::ShowAlert("T", "M", {"OK"}, [&](int) { called = true; });
  WexaUtils::ShowLoading();
  // A relayed result would arrive within one frame, so after two the callback is known not to have
  // been called.
  world->StepFrames(2);
  EXPECT_EQ(WexaUtils::client(), nullptr);
  EXPECT_TRUE(Bridge::Calls().empty());
  EXPECT_FALSE(ph::Dialogs::IsOpen());
  EXPECT_FALSE(called);
  EXPECT_TRUE(log.Contains(ph::LogLevel::Warning, "no native side to show the alert"));
}

TEST_F(NativeAlertsTest, AlertPluginDialog) {
  ph::LogCapture log;
  std::vector<int> got;
  // Title and message alone leave no button to close the dialog with. The count is checked before
  // the bridge is used, so no call is recorded.
  MyAlert::Instances()->ShowAlertDialog({"Title", "Message"}, [&](int i) { got.push_back(i); });
  EXPECT_TRUE(log.Contains(ph::LogLevel::Error, "AlertView requires at least 3 strings"));
  EXPECT_TRUE(Bridge::Calls().empty());

  Bridge::SetAvailable(false);
  // With three strings the request itself is valid, so the missing platform is what stops it, with
  // a warning instead of an error.
  MyAlert::Instances()->ShowAlertDialog({"Title", "Message", "OK"}, [&](int i) { got.push_back(i); });
  EXPECT_TRUE(log.Contains(ph::LogLevel::Warning, "AlertView not supported on this platform"));
  EXPECT_FALSE(ph::Dialogs::IsOpen());
  Bridge::SetAvailable(true);

  // Two rounds show that the set-up calls are not repeated. The answer is 1 - round: button 1
  // first, then button 0. No step is needed, because this plugin reports inside Answer and not
  // through the relay.
  for (int round = 0; round < 2; ++round) {
    MyAlert::Instances()->ShowAlertDialog({"Title", "Message", "No", "Yes"}, [&](int i) { got.push_back(i); });
    ASSERT_TRUE(ph::Dialogs::Current());
    EXPECT_EQ(ph::Dialogs::Current()->buttons, (Strings{"No", "Yes"}));
    ph::Dialogs::Answer(1 - round);
  }
  EXPECT_EQ(got, (std::vector<int>{1, 0}));  // where the plugin reports: at once here
  EXPECT_TRUE(log.Contains(ph::LogLevel::Info, "Button tapped: 1"));
  // The activity is handed over and the instance fetched on first use only.
  EXPECT_EQ(Bridge::CallsTo("mainActivity").size(), 1u);
  EXPECT_EQ(Bridge::CallsTo("getInstance").size(), 1u);
  auto shown = Bridge::CallsTo("showAlertView");
  ASSERT_EQ(shown.size(), 2u);
  // Title, message and buttons travel as one list here, whereas showAlert passes the title and
  // message as separate arguments.
  EXPECT_EQ(std::get<Strings>(shown[0].args[0]), (Strings{"Title", "Message", "No", "Yes"}));
  EXPECT_EQ(std::get<ph::native::ObjectPtr>(shown[0].args[1])->ClassName(), AppClasses::kAlertViewCallback);
}

}  // namespace
