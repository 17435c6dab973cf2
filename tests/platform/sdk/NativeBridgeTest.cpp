// The native bridge and the desktop stand-in of the app's Android side: calls by name with their
// arguments, the utility class's alert, toast and loading box, the vendor alert plugin.
#include "platform/sdk/native/NativeBridge.h"

#include <gtest/gtest.h>

#include <vector>

#include "SdkTestSupport.h"
#include "platform/core/Log.h"
#include "platform/sdk/native/DesktopNative.h"

namespace {

using sdktest::SdkFixture;
using ph::native::AppClasses;
using ph::native::Args;
using ph::native::Bridge;
using ph::native::ObjectPtr;
using ph::native::Value;

// A game-side implementation of a native interface that records what it is called with.
class Recorder : public ph::native::Object {
 public:
  explicit Recorder(const char* interfaceName) : Object(interfaceName) {}
  // Notes a call as method and first argument, such as "OnClosed:1". A first argument that is
  // missing or not an int32 is noted as "?", so a wrongly typed callback fails the comparison
  // instead of crashing the test.
  Value Call(std::string_view method, const Args& args) override {
    const int32_t* i = ph::native::ArgAs<int32_t>(args, 0);
    calls.push_back(std::string(method) + ":" + (i ? std::to_string(*i) : "?"));
    return {};
  }
  // Kept in order of arrival, so comparing the whole vector also catches a callback that came
  // twice.
  std::vector<std::string> calls;
};

using NativeBridgeTest = SdkFixture;

TEST_F(NativeBridgeTest, UtilityAlertReportsTheTappedButtonToTheListener) {
  auto listener = std::make_shared<Recorder>(AppClasses::kAlertCloseListener);
  std::vector<std::string> buttons{"Later", "Update"};
  ph::LogCapture log;
  // Before setActivity the class refuses to show anything.
  Bridge::CallStatic(AppClasses::kUtils, "showAlert", {ObjectPtr(listener), std::string("T"), std::string("M"), buttons});
  EXPECT_TRUE(log.Contains(ph::LogLevel::Error, "showAlert before setActivity"));
  EXPECT_FALSE(ph::Dialogs::IsOpen());

  // The activity goes in through the same call by name the game would use, and it has to come
  // before showAlert.
  Bridge::CallStatic(AppClasses::kUtils, "setActivity", {Bridge::CurrentActivity()});
  Bridge::CallStatic(AppClasses::kUtils, "showAlert",
                     {ObjectPtr(listener), std::string("New Version Available"), std::string("Please update."), buttons});
  ASSERT_TRUE(ph::Dialogs::Current());
  EXPECT_EQ(ph::Dialogs::Current()->title, "New Version Available");
  EXPECT_EQ(ph::Dialogs::Current()->message, "Please update.");
  EXPECT_EQ(ph::Dialogs::Current()->buttons, buttons);
  // Index 1 is "Update". The listener is called before Answer returns: no world step lies between
  // this line and the check.
  ph::Dialogs::Answer(1);
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"OnClosed:1"}));

  // What the game sent is on record, argument by argument.
  auto shown = Bridge::CallsTo("showAlert");
  // Calls are recorded whether or not they succeed: entry 0 is the one refused before setActivity,
  // entry 1 the one that opened the dialog.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].className, AppClasses::kUtils);
  ASSERT_EQ(shown[1].args.size(), 4u);
  // Compares pointers: the record holds the very listener object that was passed in.
  EXPECT_EQ(std::get<ObjectPtr>(shown[1].args[0]), listener);
  EXPECT_EQ(std::get<std::vector<std::string>>(shown[1].args[3]), buttons);

  // Wrong arguments are refused with an error, not guessed at.
  log.Clear();
  // One argument instead of four, and of the wrong type for the first place, so no dialog may
  // open.
  Bridge::CallStatic(AppClasses::kUtils, "showAlert", {std::string("only a title")});
  EXPECT_TRUE(log.Contains(ph::LogLevel::Error, "needs (listener, title, message, buttons)"));
  EXPECT_FALSE(ph::Dialogs::IsOpen());
}

TEST_F(NativeBridgeTest, ToastAndLoadingBox) {
  Bridge::CallStatic(AppClasses::kUtils, "setActivity", {Bridge::CurrentActivity()});
  Bridge::CallStatic(AppClasses::kUtils, "showLoading");
  EXPECT_TRUE(ph::native::DesktopNative::LoadingShown());
  Bridge::CallStatic(AppClasses::kUtils, "hideLoading");
  EXPECT_FALSE(ph::native::DesktopNative::LoadingShown());

  // Times in seconds since showToast. They bracket the moment the toast goes: between 1.9 and 2.05
  // s for a short one, between 3.4 and 3.55 s for a long one.
  struct Case {
    bool isLong;
    double stillShownAt, goneAt;
  } cases[] = {{false, 1.9, 2.05}, {true, 3.4, 3.55}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.isLong);
    Bridge::CallStatic(AppClasses::kUtils, "showToast", {std::string("Saved"), c.isLong});
    EXPECT_EQ(ph::native::DesktopNative::Toast(), "Saved");
    // Taken from the world's unscaled clock, the one the second wait is measured against.
    double start = world->UnscaledNowMicros() / 1e6;
    world->StepSeconds(c.stillShownAt);
    EXPECT_EQ(ph::native::DesktopNative::Toast(), "Saved");
    // Steps just the remainder, counted from the time that really passed. With exactly 1.9 s gone
    // that is 0.15 s; if the first wait overshot by part of a frame, this one shrinks by as much.
    world->StepSeconds(c.goneAt - (world->UnscaledNowMicros() / 1e6 - start));
    EXPECT_EQ(ph::native::DesktopNative::Toast(), "");
  }
}

TEST_F(NativeBridgeTest, AlertPluginNeedsItsActivityAndReportsTaps) {
  auto callback = std::make_shared<Recorder>(AppClasses::kAlertViewCallback);
  Value plugin = Bridge::CallStatic(AppClasses::kAlertPlugin, "getInstance");
  // The type is tested before the value is taken because std::get throws on another alternative;
  // the assert also stops the test before a null plugin is used.
  ASSERT_TRUE(std::get_if<ObjectPtr>(&plugin) && std::get<ObjectPtr>(plugin));
  // Asking twice must give the same object, or the plugin's state would depend on which copy the
  // game holds.
  EXPECT_EQ(std::get<ObjectPtr>(Bridge::CallStatic(AppClasses::kAlertPlugin, "getInstance")), std::get<ObjectPtr>(plugin));
  // The plugin takes one flat list: title, message, then the button labels. Button indexes start
  // after the first two, so "No" is 0 and "Yes" is 1.
  std::vector<std::string> strings{"Title", "Message", "No", "Yes"};

  ph::LogCapture log;
  Bridge::Call(std::get<ObjectPtr>(plugin), "showAlertView", {strings, ObjectPtr(callback)});
  EXPECT_TRUE(log.Contains(ph::LogLevel::Error, "before mainActivity is set"));
  EXPECT_FALSE(ph::Dialogs::IsOpen());

  Bridge::SetStatic(AppClasses::kAlertPlugin, "mainActivity", Bridge::CurrentActivity());
  // The answer is queued before the dialog exists and is used up in the next step, so the dialog
  // can still be inspected in between.
  ph::Dialogs::QueueAnswer(0);
  Bridge::Call(std::get<ObjectPtr>(plugin), "showAlertView", {strings, ObjectPtr(callback)});
  ASSERT_TRUE(ph::Dialogs::Current());
  EXPECT_EQ(ph::Dialogs::Current()->buttons, (std::vector<std::string>{"No", "Yes"}));
  world->Step();
  EXPECT_EQ(callback->calls, (std::vector<std::string>{"onButtonTapped:0"}));
  // The stand-in's own reading of its field is not on the game's record.
  EXPECT_TRUE(Bridge::CallsTo("mainActivity").size() == 1u);
}

TEST_F(NativeBridgeTest, UnknownNamesAndAMissingNativeSideAreErrors) {
  struct Case {
    const char* cls;
    const char* method;
    const char* error;
  } cases[] = {
      {"com.example.Nothing", "run", "no static method com.example.Nothing.run"},
      {AppClasses::kUtils, "showDialog", "no static method"},
  };
  for (const Case& c : cases) {
    // A new capture per case, so an error from the case before can't satisfy this one.
    ph::LogCapture log;
    Value v = Bridge::CallStatic(c.cls, c.method);
    // A failed lookup gives back an empty value and doesn't throw; the caller learns the reason
    // from the log.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(v));
    EXPECT_TRUE(log.Contains(ph::LogLevel::Error, c.error)) << c.method;
  }
  ph::LogCapture log;
  // Here the class exists and just the field name is unknown; reading it fails the same way as an
  // unknown method.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(Bridge::GetStatic(AppClasses::kAlertPlugin, "instance")));
  EXPECT_TRUE(log.Contains(ph::LogLevel::Error, "no static field"));

  Bridge::SetAvailable(false);
  EXPECT_FALSE(Bridge::CurrentActivity());
  // Drops the field error, so the next check sees what the call without a native side logged.
  log.Clear();
  Bridge::CallStatic(AppClasses::kUtils, "showLoading");
  EXPECT_TRUE(log.Contains(ph::LogLevel::Error, "no native side"));
  EXPECT_FALSE(ph::native::DesktopNative::LoadingShown());
  EXPECT_EQ(Bridge::CallsTo("showLoading").size(), 1u);  // still on record
}

}  // namespace
