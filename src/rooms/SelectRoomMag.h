// The room selector. So far only the flag the scene hub sets; the room lists fill in the rest.
#pragma once

#include "shell/MonoSingleton.h"

class SelectRoomMag : public MonoSingleton<SelectRoomMag> {
 public:
  bool canRoom = false;  // a room other than the apartment was entered since the recommendation was shown
};
