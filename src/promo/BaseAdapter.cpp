/*
 * Fills a node with item views cloned from templates and keeps them in step with a list of items.
 * Init chooses single or keyed mode, and Reload compares the new list with the previous one and
 * collects the work by position. The Create coroutine then clones or rebinds views, possibly over
 * several frames, and raises CreateInstanceFinishHandle. The callback and templates must be set
 * before Init, which otherwise returns without loading.
 */
#include "promo/BaseAdapter.h"

#include <algorithm>

#include "platform/assets/Content.h"
#include "platform/assets/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"

namespace BaseAdapt {

namespace {
bool Contains(const std::vector<Item>& list, const Item& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}
}  // namespace

void BaseAdapter::Init(const std::vector<Item>& objList, AdapterReloadType t) {
  if (!callback || !adaptView.Get()) return;
  aType = AdapterType::Single;
  reloadType = t;
  Reload(objList);
}

void BaseAdapter::Init(const std::vector<Item>& objList, const std::vector<std::string>& keys, AdapterReloadType t) {
  // adapterKeys and adapterValues are parallel lists, a key and its template at the same index,
  // hence the size check. objKeys runs parallel to the items instead.
  if (!multiCallback || keys.empty() || adapterKeys.empty() || adapterKeys.size() != adapterValues.size()) return;
  aType = AdapterType::Multiple;
  objKeys = keys;
  reloadType = t;
  Reload(objList);
}

void BaseAdapter::ClearView(AdapterReloadType loadType) {
  reloadType = loadType;
  // Any other mode is only stored for the next load; the views stay.
  if (loadType != AdapterReloadType::Clear) return;
  for (auto& v : viewList)
    if (ph::Node* n = v.Get()) ph::Destroy(n);
  viewList.clear();
}

void BaseAdapter::Reload(const std::vector<Item>& newDataList) {
  // An empty list is ignored, so the current views and the remembered list stay as they are.
  if (newDataList.empty()) return;
  // A load while the previous one is still making views replaces it; the views made so far stay.
  if (routine_) {
    if (ph::Component* host = routineHost_.Get()) host->StopRoutine(routine_);
    routine_ = {};
    creating_ = false;
  }
  curDataList = newDataList;
  modifyList.clear();
  int lastCount = static_cast<int>(lastDataList.size());
  AdapterReloadType kind = reloadType;
  switch (reloadType) {
    case AdapterReloadType::Clear:
      ClearView(AdapterReloadType::Clear);
      for (size_t i = 0; i < newDataList.size(); ++i) modifyList[static_cast<int>(i)] = newDataList[i];
      break;
    case AdapterReloadType::Add:
      for (size_t i = 0; i < newDataList.size(); ++i)
        if (!Contains(lastDataList, newDataList[i])) modifyList[static_cast<int>(i)] = newDataList[i];
      break;
    case AdapterReloadType::Remove:
      // Walking backwards keeps the indexes still to be visited valid after an erase.
      for (size_t i = lastDataList.size(); i-- > 0;) {
        if (Contains(newDataList, lastDataList[i])) continue;
        if (i < viewList.size()) {
          if (ph::Node* n = viewList[i].Get()) ph::Destroy(n);
          viewList.erase(viewList.begin() + static_cast<std::ptrdiff_t>(i));
        }
      }
      kind = AdapterReloadType::Modify;
      [[fallthrough]];
    case AdapterReloadType::Modify: {
      std::vector<Item> last = lastDataList;
      // The old list is trimmed to match the views just removed. From {A, B, C} to {A, C} it
      // becomes {A, C}, so C is not rebound merely for having moved up.
      if (reloadType == AdapterReloadType::Remove)
        std::erase_if(last, [&newDataList](const Item& it) { return !Contains(newDataList, it); });
      for (size_t i = 0; i < newDataList.size(); ++i)
        if (i >= last.size() || last[i] != newDataList[i]) modifyList[static_cast<int>(i)] = newDataList[i];
      break;
    }
  }
  ph::Component* host = CoroutineFactory.Get();
  if (!host) host = this;
  // The host is remembered because the routine must be stopped on the component that started it,
  // even if CoroutineFactory has changed since.
  routineHost_ = host;
  creating_ = true;
  routine_ = host->StartRoutine(Create(kind, modifyList, lastCount));
  lastDataList = newDataList;
}

void BaseAdapter::Bind(ph::Node* view, const Item& item, int position) {
  if (aType == AdapterType::Single) {
    if (callback) callback(view, item, position);
  } else if (multiCallback) {
    std::string key = position < static_cast<int>(objKeys.size()) ? objKeys[static_cast<size_t>(position)] : std::string();
    multiCallback(key, view, item, position);
  }
}

void BaseAdapter::CreateOne(int position, const Item& item) {
  ph::Node* tpl = nullptr;
  if (aType == AdapterType::Single) {
    tpl = adaptView.Get();
  } else if (position < static_cast<int>(objKeys.size())) {
    // The loop does not stop at a match, so with duplicate keys the last one wins.
    for (size_t k = 0; k < adapterKeys.size(); ++k)
      if (adapterKeys[k] == objKeys[static_cast<size_t>(position)]) tpl = adapterValues[k].Get();
  }
  if (!tpl) {
    ph::Log::Warning("list adapter on " + GetNode()->Path() + ": no template for item " + std::to_string(position));
    return;
  }
  ph::Node* view = ph::Instantiate(tpl, GetNode());
  if (!view) return;
  view->SetActive(true);
  // Clamping keeps the insert in range: position 5 with only three views goes in at 3.
  int at = std::clamp(position, 0, static_cast<int>(viewList.size()));
  viewList.insert(viewList.begin() + at, ph::Ref<ph::Node>(view));
  view->SetSiblingIndex(at);
  view->SetLocalScale({1, 1, 1});
  view->SetLocalPosition({0, 0, 0});
  view->SetName("item_" + std::to_string(position));
  Bind(view, item, position);
}

// The work map is taken by value, so the coroutine keeps its own copy when a later Reload clears
// modifyList.
ph::Routine BaseAdapter::Create(AdapterReloadType kind, std::map<int, Item> work, int lastCount) {
  int made = 0;
  // With rate 3 the routine waits a frame after the third and sixth view. The rate > 0 test also
  // prevents a modulo by zero.
  auto pace = [&]() { return type == CreateType::Constantly && rate > 0 && ++made % rate == 0; };
  if (kind == AdapterReloadType::Clear) {
    for (auto& [pos, item] : work) {
      CreateOne(pos, item);
      if (pace()) co_await ph::NextFrame();
    }
  } else if (kind == AdapterReloadType::Add) {
    int end = lastCount + static_cast<int>(work.size());
    for (int pos = 0; pos < end; ++pos) {
      auto it = work.find(pos);
      if (it == work.end()) continue;
      CreateOne(pos, it->second);
      if (pace()) co_await ph::NextFrame();
    }
  } else {
    for (auto& [pos, item] : work)
      if (pos < static_cast<int>(viewList.size()))
        if (ph::Node* v = viewList[static_cast<size_t>(pos)].Get()) Bind(v, item, pos);
  }
  ph::Node* n = GetNode();
  // Inserts and removals shift siblings, so all children are renamed by their current index.
  for (int i = 0; i < n->ChildCount(); ++i) n->GetChild(i)->SetName("item_" + std::to_string(i));
  co_await ph::EndOfFrame();
  // The state is cleared before the event, so a handler can start another load without it being
  // taken for an interruption of this one.
  creating_ = false;
  routine_ = {};
  CreateInstanceFinishHandle.Invoke();
}

void BaseAdapter::OnDestroy() {
  // A routine on another host could otherwise resume Create after this adapter is gone.
  if (routine_)
    if (ph::Component* host = routineHost_.Get(); host && host != this) host->StopRoutine(routine_);
}

}  // namespace BaseAdapt

using BaseAdapt::BaseAdapter;

PH_ENUM(BaseAdapt::CreateType, {"Constantly", BaseAdapt::CreateType::Constantly},
        {"Immediately", BaseAdapt::CreateType::Immediately});
PH_ENUM(BaseAdapt::AdapterType, {"Single", BaseAdapt::AdapterType::Single},
        {"Multiple", BaseAdapt::AdapterType::Multiple});
PH_ENUM(BaseAdapt::AdapterReloadType, {"Clear", BaseAdapt::AdapterReloadType::Clear},
        {"Add", BaseAdapt::AdapterReloadType::Add}, {"Remove", BaseAdapt::AdapterReloadType::Remove},
        {"Modify", BaseAdapt::AdapterReloadType::Modify});
PH_COMPONENT(BaseAdapter) {
  Field("adaptView", &BaseAdapter::adaptView);
  Field("adapterKeys", &BaseAdapter::adapterKeys);
  Field("adapterValues", &BaseAdapter::adapterValues);
  Field("type", &BaseAdapter::type);
  // Init overwrites aType and reloadType, so values from content hold only until then.
  Field("aType", &BaseAdapter::aType);
  Field("reloadType", &BaseAdapter::reloadType);
  Field("rate", &BaseAdapter::rate);
  Field("ifHide", &BaseAdapter::ifHide);
}
