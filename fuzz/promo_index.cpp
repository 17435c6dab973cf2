// The icon cache's index ("promos/data.dat"), read from disk: whatever the bytes, only records with a
// plain digest as local name come out, and writing them gives bytes that read back to the same records.
#include "FuzzSupport.h"
#include "platform/net/Sha1.h"
#include "promo/PromoIndex.h"

PH_FUZZ_TARGET(promo_index) {
  DorvoFMK::IndexReadResult read = DorvoFMK::ParseIndex(ph::fuzz::Text(data, size));
  for (const DorvoFMK::IndexRecord& record : read.records) {
    PH_FUZZ_CHECK(ph::IsSha1Hex(record.local), "a local name that is no digest was accepted");
    PH_FUZZ_CHECK(DorvoFMK::IsValidUtf8(record.remote), "a remote that is no UTF-8 was accepted");
  }
  DorvoFMK::IndexReadResult again = DorvoFMK::ParseIndex(DorvoFMK::EncodeIndex(read.records));
  PH_FUZZ_CHECK(again.problems.empty(), "a written index reads back with problems");
  PH_FUZZ_CHECK(again.records == read.records, "a written index reads back different");
}
