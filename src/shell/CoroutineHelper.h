// A host for timed routines that must outlive the node that started them (room switches, scene loads).
#pragma once

#include "platform/core/Routine.h"
#include "shell/MonoSingleton.h"

class CoroutineHelper : public MonoSingleton<CoroutineHelper> {
 public:
  // Runs the routine on the helper's node; the handle reads as not running once it ended or was stopped.
  static ph::RoutineHandle StartCoroutineStatic(ph::Routine routine);
  static void StopCoroutineStatic(const ph::RoutineHandle& handle);

 protected:
  void Start() override;
};

struct CoroutineUtils {
  static ph::RoutineHandle StartCoroutine_z(ph::Routine routine) {
    return CoroutineHelper::StartCoroutineStatic(std::move(routine));
  }
  static void StopCorounine_z(const ph::RoutineHandle& handle) { CoroutineHelper::StopCoroutineStatic(handle); }
};
