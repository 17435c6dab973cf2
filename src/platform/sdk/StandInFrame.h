// Internal to the stand-ins: work that an SDK would finish on its own task, delivered on the main thread
// in the input phase of the next frame of the current world (at once when there is no world).
#pragma once

#include <functional>

namespace ph::standin {

// Runs `fn` next frame (main thread). Queued work of a world that ends is dropped.
void RunNextFrame(std::function<void()> fn);

// Whether a stand-in holds the pointers now (a dialog, a full-screen ad): the input's modal query.
bool ModalOpen();

}  // namespace ph::standin
