// The game's entry to the vendor's native alert plugin: a dialog with a title, a message and one or two
// buttons, reporting the tapped button's index. Nothing in the game shows it yet.
#pragma once

#include <string>
#include <vector>

#include "platform/sdk/native/NativeBridge.h"
#include "shell/CallBack.h"
#include "shell/MonoSingleton.h"

class MyAlert : public MonoSingleton<MyAlert> {
 public:
  // strings: title, message, then the button texts. Fewer than 3: an error, nothing shown. Without a
  // native side (not Android): a warning, nothing shown. callBack(index) runs where the plugin reports
  // the tap (the plugin's thread on a phone; the main thread on the desktop).
  void ShowAlertDialog(const std::vector<std::string>& strings, CallBack<int> callBack);

 private:
  ph::native::ObjectPtr plugin_;  // the plugin instance, fetched on first use
};

// The plugin's AlertViewCallback: "onButtonTapped"(int index) logs the tap and calls callBack(index).
class AlertViewCallback : public ph::native::Object {
 public:
  explicit AlertViewCallback(CallBack<int> callBack);
  ph::native::Value Call(std::string_view method, const ph::native::Args& args) override;

 private:
  CallBack<int> callBack_;
};
