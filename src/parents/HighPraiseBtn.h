// A UI button (a Button on its node) that opens this app's review page in the store.
#pragma once

#include "platform/core/Node.h"

class HighPraiseBtn : public ph::Component {
 public:
  // The review page on Android's store (what a click does).
  static void OpenHighPraise();
  // The review page of the store of `paltform` (a Paltform value): Android's (-2) only; others nothing.
  static void OpenAppStore(int paltform);

 protected:
  void Start() override;
};
