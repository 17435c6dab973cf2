// Search of descendants by name. Header-only: the rooms library uses it without linking the shell.
#pragma once

#include <string_view>

#include "platform/core/Node.h"

struct FindHelper {
  // The first node named goName below goParent (never goParent itself): the direct children in order
  // first, then each child's subtree in order, searched the same way. Null when there is none; inactive
  // nodes count.
  static ph::Node* FindChild(const ph::Node* goParent, std::string_view goName) {
    if (!goParent) return nullptr;
    for (int i = 0; i < goParent->ChildCount(); ++i)
      if (goParent->GetChild(i)->Name() == goName) return goParent->GetChild(i);
    for (int i = 0; i < goParent->ChildCount(); ++i)
      if (ph::Node* found = FindChild(goParent->GetChild(i), goName)) return found;
    return nullptr;
  }

  // The T of that node, added to it when it has none; null (and nothing added) when no node is found.
  template <class T>
  static T* FindChild(const ph::Node* goParent, std::string_view goName) {
    ph::Node* node = FindChild(goParent, goName);
    if (!node) return nullptr;
    if (T* t = node->GetComponent<T>()) return t;
    return node->AddComponent<T>();
  }
};
