// Moved to the parents library; this name stays until its includers say "parents/InAppReview.h".
#pragma once

#include "parents/InAppReview.h"
