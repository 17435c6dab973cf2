#include "parents/InAppReview.h"

#include "platform/assets/Registry.h"
#include "platform/core/Log.h"

void InAppReview::Init() { _reviewManager = std::make_unique<ph::ReviewManager>(); }

void InAppReview::Review() { StartRoutine(Review_IEnu()); }

ph::Routine InAppReview::Review_IEnu() {
  if (!_reviewManager) Init();
  ph::ReviewOperationPtr request = _reviewManager->RequestReviewFlow();
  // Named awaiters holding plain pointers: GCC 12 destroys temporaries of a co_await expression twice,
  // which would release a captured shared_ptr once too often.
  ph::WaitUntil requested([op = request.get()] { return op->IsDone(); });
  co_await requested;
  if (request->Error() != ph::ReviewErrorCode::NoError) {
    ph::Log::Error(ph::ReviewErrorCodeName(request->Error()));
    co_return;
  }
  ph::ReviewOperationPtr launch = _reviewManager->LaunchReviewFlow(request->GetResult());
  ph::WaitUntil launched([op = launch.get()] { return op->IsDone(); });
  co_await launched;
  if (launch->Error() != ph::ReviewErrorCode::NoError) {
    // The launch step's own code: the request step succeeded, so its code would say nothing.
    ph::Log::Error(ph::ReviewErrorCodeName(launch->Error()));
    co_return;
  }
  ph::Log::Info("InAppReview Success");
}

PH_COMPONENT(InAppReview) { Method("Review", &InAppReview::Review); }
