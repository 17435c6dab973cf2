#include "shell/DontDestory.h"

#include "platform/assets/Registry.h"
#include "platform/core/Log.h"
#include "shell/SceneProperty.h"

float DontDestory::HalfScreenWidth_World() { return SceneProperty::Instances()->HalfScreenWidth_World(); }

void DontDestory::Awake() { ph::Log::SetEnabled(true); }

void DontDestory::Start() { ph::World::Current()->KeepAcrossLoads(GetNode()); }

PH_COMPONENT(DontDestory) {}
