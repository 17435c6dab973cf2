// The saved record, as read from the preference store or `save import`: any text reads without harm,
// and what was read writes back to a text that reads as the same record.
#include "FuzzSupport.h"
#include "rooms/MyDataInfo.h"

PH_FUZZ_TARGET(record) {
  MyDataInfo record;
  MyDataInfoRead read = MyDataInfoFromJson(ph::fuzz::Text(data, size), record);
  if (!read.ok) return;
  std::string stored = MyDataInfoToJson(record);
  MyDataInfo again;
  MyDataInfoRead reread = MyDataInfoFromJson(stored, again);
  PH_FUZZ_CHECK(reread.ok, "a stored record does not read back");
  PH_FUZZ_CHECK(again == record, "a stored record reads back different");
}
