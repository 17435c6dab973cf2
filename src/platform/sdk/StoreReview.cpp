/*
 * Simulates the two-step review flow with counters, scripted error queues and a set of issued info
 * ids. A request issues an id, and a launch must use it up before the prompt dialog opens. Request
 * results and launch failures go through RunNextFrame, while a shown prompt finishes its operation
 * from the dialog's callback.
 */
#include "platform/sdk/StoreReview.h"

#include <deque>
#include <set>

#include "platform/core/Log.h"
#include "platform/sdk/Dialog.h"
#include "platform/sdk/StandInFrame.h"

namespace ph {

namespace {

struct State {
  std::deque<ReviewErrorCode> requestErrors, launchErrors;
  std::set<uint64_t> issued;  // infos handed out and not launched yet
  // Incremented before use, so the first id is 1 and 0 stays free to mean none.
  uint64_t nextInfo = 0;
  int requests = 0, launches = 0, prompts = 0, rated = 0;
};

State& S() {
  static State s;
  return s;
}

DialogSpec& PromptTexts() {
  static DialogSpec texts = StoreReview::EnglishPromptTexts();
  return texts;
}

// Takes the oldest scripted code; an empty queue means success, so an unscripted flow works.
ReviewErrorCode Next(std::deque<ReviewErrorCode>& queue) {
  if (queue.empty()) return ReviewErrorCode::NoError;
  ReviewErrorCode code = queue.front();
  queue.pop_front();
  return code;
}

// The lambda holds the shared pointer, so the operation outlives a caller that drops it. With no
// current world it is already done when the caller gets it.
void FinishLater(const ReviewOperationPtr& op, ReviewErrorCode error, ReviewInfo info = {}) {
  standin::RunNextFrame([op, error, info] { op->Finish(error, info); });
}

}  // namespace

const char* ReviewErrorCodeName(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError: return "NoError";
    case ReviewErrorCode::StoreNotFound: return "StoreNotFound";
    case ReviewErrorCode::ErrorRequestingFlow: return "ErrorRequestingFlow";
    case ReviewErrorCode::ErrorLaunchingFlow: return "ErrorLaunchingFlow";
    case ReviewErrorCode::InvalidRequest: return "InvalidRequest";
  }
  return "Unknown";
}

ReviewOperationPtr ReviewManager::RequestReviewFlow() {
  State& s = S();
  ++s.requests;
  auto op = std::make_shared<ReviewOperation>();
  ReviewErrorCode error = Next(s.requestErrors);
  if (error != ReviewErrorCode::NoError) {
    FinishLater(op, error);
    return op;
  }
  ReviewInfo info{++s.nextInfo};
  s.issued.insert(info.id);
  FinishLater(op, ReviewErrorCode::NoError, info);
  return op;
}

ReviewOperationPtr ReviewManager::LaunchReviewFlow(const ReviewInfo& info) {
  State& s = S();
  ++s.launches;
  auto op = std::make_shared<ReviewOperation>();
  // Erasing both checks the info and uses it up. A launch that then fails by script still costs
  // its info, while an invalid one leaves the scripted launch errors untouched.
  if (s.issued.erase(info.id) == 0) {
    FinishLater(op, ReviewErrorCode::InvalidRequest);
    return op;
  }
  ReviewErrorCode error = Next(s.launchErrors);
  if (error != ReviewErrorCode::NoError) {
    FinishLater(op, error);
    return op;
  }
  ++s.prompts;
  Dialogs::Show(PromptTexts(),
                [op](int index) {
                  // Index 1 is the second button, "Rate"; another index only closes the prompt,
                  // with the same NoError result.
                  if (index == 1) {
                    ++S().rated;
                    Log::Info("Store review: rated");
                  }
                  op->Finish(ReviewErrorCode::NoError);
                });
  return op;
}

void StoreReview::QueueRequestError(ReviewErrorCode code) { S().requestErrors.push_back(code); }
void StoreReview::QueueLaunchError(ReviewErrorCode code) { S().launchErrors.push_back(code); }
int StoreReview::RequestCount() { return S().requests; }
int StoreReview::LaunchCount() { return S().launches; }
int StoreReview::PromptCount() { return S().prompts; }
int StoreReview::RatedCount() { return S().rated; }

// Clears scripted errors, counters and issued ids, and numbering starts at 1 again. The prompt's
// words survive because PromptTexts keeps them outside State.
void StoreReview::Reset() { S() = State{}; }

DialogSpec StoreReview::EnglishPromptTexts() {
  return {"Rate playhouse", "Enjoying the game? Tell other families what you think.", {"Not now", "Rate ★★★★★"}};
}

void StoreReview::SetPromptTexts(DialogSpec texts) {
  // The answer "Rate" is the second button: a table short of it keeps the English words.
  if (texts.buttons.size() != 2) {
    Log::Warning("Store review: the prompt needs two buttons; the words stay as they were");
    return;
  }
  PromptTexts() = std::move(texts);
}

}  // namespace ph
