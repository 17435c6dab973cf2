// The store's in-app review flow. The scene hub asks for it once per install, on the first visit to the
// apartment; rating buttons in rooms and on the map ask for it on a tap. Errors are only logged.
#pragma once

#include <memory>

#include "platform/core/Routine.h"
#include "platform/sdk/StoreReview.h"
#include "shell/MonoSingleton.h"

class InAppReview : public MonoSingleton<InAppReview> {
 public:
  std::unique_ptr<ph::ReviewManager> _reviewManager;  // made by Init

  void Init() override;
  // Runs the flow on this singleton's node.
  void Review();
  // Request a review flow, then launch it; each step is waited for.
  ph::Routine Review_IEnu();
};
