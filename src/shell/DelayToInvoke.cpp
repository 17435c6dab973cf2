/*
 * Each coroutine waits, then makes its call if there is one.
 */
#include "shell/DelayToInvoke.h"

ph::Routine DelayToInvoke::DelayToInvokeDo(CallBack<> action, float delaySeconds) {
  co_await ph::WaitForSeconds(delaySeconds);
  if (action) action();
}

ph::Routine DelayToInvoke::DelayToInvokeDoEndFrame(CallBack<> action) {
  co_await ph::EndOfFrame();
  if (action) action();
}

ph::Routine DelayToInvoke::DelayToInvokeDo(CallBack<> action, std::function<bool()> func) {
  // With an empty func there is no wait and action runs straight away.
  if (func) co_await ph::WaitUntil(std::move(func));
  if (action) action();
}
