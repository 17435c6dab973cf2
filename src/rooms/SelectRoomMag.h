// The room selector. So far only what the scene hub and the loading cover use; the room lists fill in
// the rest.
#pragma once

#include "platform/core/Event.h"
#include "shell/MonoSingleton.h"

class SelectRoomMag : public MonoSingleton<SelectRoomMag> {
 public:
  bool canRoom = false;  // a room other than the apartment was entered since the recommendation was shown
  // Raised by the loading cover once it has closed (the room list shows itself again then).
  static inline ph::Event<> CloseLoaidng;
};
