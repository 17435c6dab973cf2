// A number-paint picture's "infos": any text is refused with a message or read into a picture whose
// every colour number has as many labels as regions.
#include <map>

#include "FuzzSupport.h"
#include "painting/PaintData.h"

PH_FUZZ_TARGET(paint_infos) {
  paint::Info info;
  std::string error;
  if (!paint::ParseInfo(ph::fuzz::Text(data, size), info, error)) {
    PH_FUZZ_CHECK(!error.empty(), "a refused infos has no message");
    return;
  }
  std::map<int, int> balance;  // regions minus labels per colour number
  for (const paint::ItemInfo& item : info.items) {
    paint::LayerName layer;
    std::string layerError;
    PH_FUZZ_CHECK(paint::ParseLayerName(item.Name(), layer, layerError), "an accepted layer name does not parse");
    if (layer.kind == paint::LayerKind::Region) ++balance[layer.num];
    if (layer.kind == paint::LayerKind::Label) --balance[layer.num];
  }
  for (const auto& [num, left] : balance) PH_FUZZ_CHECK(left == 0, "a region without its label was accepted");
  (void)paint::ColourNumbers(info);
}
