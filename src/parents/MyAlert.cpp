/*
 * Shows a native dialog through the bridge and brings the tapped button's index back to a C++
 * callback. ShowAlertDialog hands the plugin an AlertViewCallback, and the tap later arrives in
 * its Call method.
 */
#include "parents/MyAlert.h"

#include "platform/assets/Registry.h"
#include "platform/core/Log.h"
#include "platform/sdk/native/DesktopNative.h"

using ph::native::AppClasses;
using ph::native::Bridge;

void MyAlert::ShowAlertDialog(const std::vector<std::string>& strings, CallBack<int> callBack) {
  if (strings.size() < 3) {
    ph::Log::Error("AlertView requires at least 3 strings");
    return;
  }
  if (!Bridge::Available()) {
    ph::Log::Warning("AlertView not supported on this platform");
    return;
  }
  if (!plugin_) {
    // The activity is set before the instance is asked for. If none comes back, plugin_ stays
    // empty and the next call tries again.
    Bridge::SetStatic(AppClasses::kAlertPlugin, "mainActivity", Bridge::CurrentActivity());
    ph::native::Value instance = Bridge::CallStatic(AppClasses::kAlertPlugin, "getInstance");
    if (auto* object = std::get_if<ph::native::ObjectPtr>(&instance)) plugin_ = *object;
    if (!plugin_) {
      ph::Log::Error("AlertView plugin has no instance");
      return;
    }
  }
  Bridge::Call(plugin_, "showAlertView",
               {strings, ph::native::ObjectPtr(std::make_shared<AlertViewCallback>(std::move(callBack)))});
}

AlertViewCallback::AlertViewCallback(CallBack<int> callBack)
    : Object(AppClasses::kAlertViewCallback), callBack_(std::move(callBack)) {}

ph::native::Value AlertViewCallback::Call(std::string_view method, const ph::native::Args& args) {
  const int32_t* index = ph::native::ArgAs<int32_t>(args, 0);
  // Other methods, or a first argument that is not an int32, go to the base class.
  if (method != "onButtonTapped" || !index) return Object::Call(method, args);
  ph::Log::Info("Button tapped: " + std::to_string(*index));
  if (callBack_) callBack_(*index);
  return {};
}

PH_COMPONENT(MyAlert) {}
