// A small map that keeps keys in insertion order (the saved record and the catalogues are written and
// walked in the order their entries were added). Lookups are linear: these maps hold a handful of keys.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

template <class K, class V>
class OrderedMap {
 public:
  using value_type = std::pair<K, V>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  // The value of key, added (default-constructed, at the end) when missing.
  V& operator[](const K& key) {
    if (auto it = find(key); it != end()) return it->second;
    items_.emplace_back(key, V{});
    return items_.back().second;
  }
  iterator find(const K& key) {
    return std::find_if(items_.begin(), items_.end(), [&](const value_type& e) { return e.first == key; });
  }
  const_iterator find(const K& key) const {
    return std::find_if(items_.begin(), items_.end(), [&](const value_type& e) { return e.first == key; });
  }
  // The value of key, or null.
  V* Get(const K& key) {
    auto it = find(key);
    return it == end() ? nullptr : &it->second;
  }
  const V* Get(const K& key) const {
    auto it = find(key);
    return it == end() ? nullptr : &it->second;
  }
  bool contains(const K& key) const { return find(key) != end(); }
  // Adds key with value unless the key is there already; true when added.
  bool TryAdd(const K& key, V value) {
    if (contains(key)) return false;
    items_.emplace_back(key, std::move(value));
    return true;
  }
  // Removes key; true when it was there. The others keep their order.
  bool erase(const K& key) {
    auto it = find(key);
    if (it == end()) return false;
    items_.erase(it);
    return true;
  }
  void clear() { items_.clear(); }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  bool operator==(const OrderedMap& o) const { return items_ == o.items_; }

 private:
  std::vector<value_type> items_;
};
