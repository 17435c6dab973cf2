// Armature files (skeletons, slots, animations): parsed or refused with a reason.
#include "FuzzSupport.h"
#include "platform/anim/ArmatureData.h"

PH_FUZZ_TARGET(armature) {
  std::string error;
  auto armature = ph::ArmatureData::Parse(ph::fuzz::Text(data, size), "fuzz", error);
  PH_FUZZ_CHECK(armature || !error.empty(), "a refused armature without a reason");
}
