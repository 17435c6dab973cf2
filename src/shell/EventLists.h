// The one-argument event lists components carry as fields (content and code add listeners to them).
// Arguments are valid during the call only.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace ph {
class Node;
class ColliderBase;
}  // namespace ph

using OnChildAdded = ph::Event<ph::Node*>;     // the node put into a slot
using OnChildRemoved = ph::Event<ph::Node*>;   // the node taken out of a slot
using OnAnimFinished = ph::Event<bool>;        // a skeletal animation finished
using OnHitIn = ph::Event<ph::ColliderBase*>;  // the collider hit
using RectEvent = ph::Event<ph::Rect>;         // the safe area
