// Moved to the parents library; this name stays until its includers say "parents/MyFlurry.h".
#pragma once

#include "parents/MyFlurry.h"
