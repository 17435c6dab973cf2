/*
 * Forwards event names to a logger; a failed lookup is remembered too, so it isn't repeated.
 */
#include "parents/AnalyticsTool.h"

void AnalyticsTool::LogEvent(const std::string& evtName) {
  if (available == Availability::Undecided) {
    logEvent = ph::Analytics::FindEventLogger();
    available = logEvent ? Availability::Yes : Availability::No;
  }
  if (available == Availability::Yes && logEvent) logEvent(evtName);
}
