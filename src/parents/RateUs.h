// A UI button (a Button on its node) that opens this app's review page in the store. Its label comes in
// two languages under "lang/en" and "lang/zh"; the one that does not match the device is switched off.
#pragma once

#include "platform/core/Node.h"

class RateUs : public ph::Component {
 public:
  // Opens the review page.
  void OnClick();

 protected:
  void Start() override;
};
