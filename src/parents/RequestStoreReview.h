// The other store's review prompt: nothing on Android (its in-app review is InAppReview).
#pragma once

class RequestStoreReview {
 public:
  static void RequestReview() {}
};
