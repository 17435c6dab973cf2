// Owner of the saved record: reads it lazily, migrates it once, and writes it back at the save points.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "rooms/MyDataInfo.h"
#include "shell/MonoSingleton.h"

class SaveReadInfo : public MonoSingleton<SaveReadInfo> {
 public:
  static constexpr const char* kKey = "data";
  // Where stored texts that could not be read are kept, so nothing is lost: the first under this key,
  // later ones under "data.unreadable.2", "data.unreadable.3", ...
  static constexpr const char* kUnreadableKey = "data.unreadable";

  std::optional<MyDataInfo> dataInfo;  // the live record; empty until first read

  // The live record, read first when none is loaded. Valid while this singleton lives.
  MyDataInfo& DataInfo();
  void DataInfo(MyDataInfo info) { dataInfo = std::move(info); }

  // Loads the record from the preference store. With no stored record, stores the first-run record first;
  // a stored text that can't be parsed is kept under the next free unreadable key (logged) and replaced
  // the same way. When the store itself fails to answer, or the text can't be kept, the game plays on the
  // first-run record in memory and never saves over what is stored.
  void ReadJson();
  // Stores the live record (read first when none is loaded); true once it is committed. False, without
  // writing, while the live record stands in for a stored one that could not be read.
  bool CreateJson();
  // Makes `info` the live record and stores it.
  bool CreateJson(MyDataInfo info);

  // The migrations, on the live record, not saved.
  void Init() override;

  // The record a fresh install starts with.
  static MyDataInfo FirstRunRecord();
  // The unreadable key with this number (1 is kUnreadableKey itself).
  static std::string UnreadableKey(int n);
  // The unreadable keys in use, oldest first.
  static std::vector<std::string> UnreadableKeys();

  // True while the live record must not reach the store (see ReadJson).
  bool KeepsStoreUntouched() const { return keepStoreUntouched_; }

 protected:
  // Disabled or destroyed (scene change, app end): save what is pending.
  void OnDisable() override { CreateJson(); }

 private:
  void PlayOnInMemory(const std::string& why);

  bool keepStoreUntouched_ = false;
};
