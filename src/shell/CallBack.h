// Callbacks without a result: CallBack<> takes nothing, CallBack<bool> one bool. An empty one is absent.
#pragma once

#include <functional>

template <class... Args>
using CallBack = std::function<void(Args...)>;
