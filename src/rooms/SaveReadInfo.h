// Owner of the saved record: reads it lazily, migrates it once, and writes it back at the save points.
#pragma once

#include <optional>
#include <string>

#include "rooms/MyDataInfo.h"
#include "shell/MonoSingleton.h"

class SaveReadInfo : public MonoSingleton<SaveReadInfo> {
 public:
  static constexpr const char* kKey = "data";
  // Where a stored text that could not be read is kept, so nothing is lost.
  static constexpr const char* kUnreadableKey = "data.unreadable";

  std::optional<MyDataInfo> dataInfo;  // the live record; empty until first read

  // The live record, read first when none is loaded. Valid while this singleton lives.
  MyDataInfo& DataInfo();
  void DataInfo(MyDataInfo info) { dataInfo = std::move(info); }

  // Loads the record from the preference store. With no stored record, stores the first-run record first;
  // a stored text that can't be read is moved to kUnreadableKey (logged) and replaced the same way.
  void ReadJson();
  // Stores the live record (read first when none is loaded); true once it is committed.
  bool CreateJson();
  // Makes `info` the live record and stores it.
  bool CreateJson(MyDataInfo info);

  // The migrations, on the live record, not saved.
  void Init() override;

  // The record a fresh install starts with.
  static MyDataInfo FirstRunRecord();

 protected:
  // Disabled or destroyed (scene change, app end): save what is pending.
  void OnDisable() override { CreateJson(); }
};
