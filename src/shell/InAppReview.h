// The store's in-app review flow; the scene hub asks for it once per install, on the first visit to
// the apartment. The rating work fills in the flow over the store-review service.
#pragma once

#include "shell/MonoSingleton.h"

class InAppReview : public MonoSingleton<InAppReview> {
 public:
  void Review() {}
};
