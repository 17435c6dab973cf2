// A list adapter for UI lists: one view (a copy of a template) per data item, as children of its node.
// Reloads clear, add, remove or rebind; views are made all at once or `rate` per frame.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Node.h"

namespace BaseAdapt {

enum class AdapterReloadType { Clear = 1, Add = 2, Remove = 3, Modify = 4 };
enum class CreateType { Constantly = 1, Immediately = 2 };
enum class AdapterType { Single = 0, Multiple = 1 };

// Items are compared by identity, like plain objects.
using Item = std::shared_ptr<void>;

class BaseAdapter : public ph::Component {
 public:
  using ViewDataBindingCallback = std::function<void(ph::Node* view, const Item& item, int position)>;
  using ViewDataBindingMultiCallback =
      std::function<void(const std::string& key, ph::Node* view, const Item& item, int position)>;

  // The host of every adapter's creation routine; null: each adapter runs its own.
  static inline ph::Ref<ph::Component> CoroutineFactory;

  std::vector<ph::Ref<ph::Node>> viewList;
  std::vector<Item> lastDataList;
  std::vector<Item> curDataList;
  ph::Ref<ph::Node> adaptView;
  std::vector<std::string> adapterKeys;
  std::vector<ph::Ref<ph::Node>> adapterValues;
  CreateType type = CreateType::Immediately;
  AdapterType aType = AdapterType::Single;
  AdapterReloadType reloadType = AdapterReloadType::Clear;
  int rate = 10;
  bool ifHide = true;
  ViewDataBindingCallback callback;
  ViewDataBindingMultiCallback multiCallback;
  ph::Event<> CreateInstanceFinishHandle;
  std::vector<std::string> objKeys;
  std::map<int, Item> modifyList;

  void Init(const std::vector<Item>& objList, AdapterReloadType reloadType);
  void Init(const std::vector<Item>& objList, const std::vector<std::string>& keys, AdapterReloadType reloadType);
  void ClearView(AdapterReloadType loadType);
  void Reload(const std::vector<Item>& newDataList);
  bool Creating() const { return creating_; }

 protected:
  void OnDestroy() override;

 private:
  ph::Routine Create(AdapterReloadType kind, std::map<int, Item> work, int lastCount);
  void CreateOne(int position, const Item& item);
  void Bind(ph::Node* view, const Item& item, int position);
  bool creating_ = false;
  ph::RoutineHandle routine_;
  ph::Ref<ph::Component> routineHost_;
};

}  // namespace BaseAdapt
