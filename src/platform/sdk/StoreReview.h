// The store's in-app review service (desktop stand-in). The flow has two steps, each an operation that
// completes in a later frame: RequestReviewFlow yields a ReviewInfo; LaunchReviewFlow(info) shows the
// store's small rate prompt (a dialog) and completes when the prompt is closed. As on a phone, the result
// never says whether the player rated. Tests script failures and answer the prompt through Dialogs.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/sdk/Dialog.h"

namespace ph {

enum class ReviewErrorCode {
  NoError,
  StoreNotFound,        // no store app on the device
  ErrorRequestingFlow,  // the request step failed
  ErrorLaunchingFlow,   // the prompt could not be shown
  InvalidRequest,       // a launch with review info that was not issued, or was used already
};
const char* ReviewErrorCodeName(ReviewErrorCode code);

struct ReviewInfo {
  uint64_t id = 0;  // 0: none
};

// One step of the flow; shared between the service and the caller, valid as long as it is held.
class ReviewOperation {
 public:
  bool IsDone() const { return done_; }
  ReviewErrorCode Error() const { return error_; }
  // The info of a successful request step; empty otherwise.
  const ReviewInfo& GetResult() const { return info_; }

  // The service's side.
  void Finish(ReviewErrorCode error, ReviewInfo info = {}) {
    error_ = error;
    info_ = info;
    done_ = true;
  }

 private:
  bool done_ = false;
  ReviewErrorCode error_ = ReviewErrorCode::NoError;
  ReviewInfo info_;
};
using ReviewOperationPtr = std::shared_ptr<ReviewOperation>;

class ReviewManager {
 public:
  ReviewOperationPtr RequestReviewFlow();
  ReviewOperationPtr LaunchReviewFlow(const ReviewInfo& info);
};

// Controls and records of the stand-in.
struct StoreReview {
  // The next request (or launch) steps fail with these codes, in order; NoError lets one succeed.
  static void QueueRequestError(ReviewErrorCode code);
  static void QueueLaunchError(ReviewErrorCode code);
  // Since the last Reset: request steps, launch steps, prompts shown, prompts closed with "Rate".
  static int RequestCount();
  static int LaunchCount();
  static int PromptCount();
  static int RatedCount();
  static void Reset();
  // The prompt's words: a phone's store speaks the device's language, so the game hands them over.
  // Kept across Reset; English until set.
  static void SetPromptTexts(DialogSpec texts);
  static DialogSpec EnglishPromptTexts();
};

}  // namespace ph
