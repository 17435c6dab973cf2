// The clothes placement table: read, written and read again to the same table.
#include "FuzzSupport.h"
#include "rooms/ClothesSavePos.h"

PH_FUZZ_TARGET(clothes_pos) {
  SerClothesPos table;
  std::string error;
  if (!SerClothesPosFromJson(ph::fuzz::Text(data, size), table, &error)) return;
  SerClothesPos again;
  PH_FUZZ_CHECK(SerClothesPosFromJson(SerClothesPosToJson(table), again, &error), "a written table does not read back");
  PH_FUZZ_CHECK(again == table, "a written table reads back different");
}
