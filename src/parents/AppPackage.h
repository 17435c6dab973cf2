// The app's package identifier (its store listing), set by the build; review and update links use it.
#pragma once

#include <string>

#ifndef PLAYHOUSE_APP_PACKAGE
#define PLAYHOUSE_APP_PACKAGE "org.playhouse.game"
#endif

inline std::string AppPackage() { return PLAYHOUSE_APP_PACKAGE; }

// The store page of this app with its reviews open.
inline std::string AppReviewAddress() { return "market://details?id=" + AppPackage() + "&showAllReviews=true"; }
