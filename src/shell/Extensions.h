// Tests on sequences that may be absent (null).
#pragma once

struct Extensions {
  // True when the sequence is absent.
  template <class Seq>
  static bool isNullOrDefault(const Seq* sequence) {
    return sequence == nullptr;
  }
  // True when the sequence is present and empty; an absent one gives false (the list adapter relies on it).
  template <class Seq>
  static bool isNullOrEmpty(const Seq* sequence) {
    return sequence != nullptr && sequence->empty();
  }
};
