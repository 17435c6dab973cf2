// The assets module in one include: resources by path, content files and copies, engine scenes.
// Registering component types: Registry.h.
#pragma once

#include "platform/assets/Content.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
