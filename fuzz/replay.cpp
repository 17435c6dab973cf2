// Replay files: any text is parsed or refused with a reason, and a parsed replay's events are in
// frame order.
#include "FuzzSupport.h"
#include "app/Replay.h"

PH_FUZZ_TARGET(replay) {
  std::string error;
  std::optional<ph::app::Replay> replay = ph::app::ParseReplay(ph::fuzz::Text(data, size), error);
  if (!replay) {
    PH_FUZZ_CHECK(!error.empty(), "a refused replay without a reason");
    return;
  }
  for (size_t i = 1; i < replay->events.size(); ++i)
    PH_FUZZ_CHECK(replay->events[i - 1].frame <= replay->events[i].frame, "replay events out of frame order");
}
