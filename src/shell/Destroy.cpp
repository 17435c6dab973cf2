/*
 * Counts tiem down by the frame's delta time and destroys the node at zero or below.
 */
#include "shell/Destroy.h"

#include "platform/assets/Registry.h"
#include "platform/core/Time.h"

void Destroy::Update() {
  tiem -= ph::Time::DeltaTime();
  if (tiem <= 0) ph::Destroy(GetNode());
}

PH_COMPONENT(Destroy) {
  Field("tiem", &Destroy::tiem);
}
