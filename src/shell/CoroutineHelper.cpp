/*
 * Runs routines on one node kept across scene loads, so they outlive whatever started them.
 */
#include "shell/CoroutineHelper.h"

#include "platform/assets/Registry.h"

ph::RoutineHandle CoroutineHelper::StartCoroutineStatic(ph::Routine routine) {
  CoroutineHelper* helper = Instances();
  return helper ? helper->StartRoutine(std::move(routine)) : ph::RoutineHandle{};
}

void CoroutineHelper::StopCoroutineStatic(const ph::RoutineHandle& handle) {
  // Tested first, so a stop never creates a helper.
  if (HasInstance()) Instances()->StopRoutine(handle);
}

void CoroutineHelper::Start() { ph::World::Current()->KeepAcrossLoads(GetNode()); }

PH_COMPONENT(CoroutineHelper) {}
