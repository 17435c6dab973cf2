#include "rooms/SaveReadInfo.h"

#include "platform/assets/Registry.h"
#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"

namespace {
constexpr SceneNameType kFirstRooms[] = {SceneNameType::Princess_Room, SceneNameType::Sports_Room,
                                         SceneNameType::Ins_Room, SceneNameType::Ocean_Room};
constexpr SceneNameType kLaterRooms[] = {SceneNameType::Space_Room, SceneNameType::Royal_Room,
                                         SceneNameType::Ice_Room, SceneNameType::Bopu_Room};
}  // namespace

MyDataInfo SaveReadInfo::FirstRunRecord() {
  MyDataInfo record;
  record.firstInGame = false;
  for (SceneNameType room : kFirstRooms) record.unlockSuites[room];
  return record;
}

MyDataInfo& SaveReadInfo::DataInfo() {
  if (!dataInfo) ReadJson();
  return *dataInfo;
}

void SaveReadInfo::ReadJson() {
  if (ph::PrefsStore::HasKey(kKey)) {
    std::string text = ph::PrefsStore::GetString(kKey);
    MyDataInfo record;
    MyDataInfoRead read = MyDataInfoFromJson(text, record);
    if (read.ok) {
      for (auto& w : read.warnings) ph::Log::Warning("Saved record: " + w);
      if (!read.hadUnlockSuites) {
        // A record without the suites map gets the one its version implies, so every room has a list.
        for (SceneNameType room : kFirstRooms) record.unlockSuites[room];
        if (record.dateVersion >= 1)
          for (SceneNameType room : kLaterRooms) record.unlockSuites[room];
      }
      dataInfo = std::move(record);
      return;
    }
    bool kept = ph::PrefsStore::SetString(kUnreadableKey, text);
    ph::Log::Error("The saved record under \"data\" could not be read (" + read.error + ")" +
                   (kept ? "; it is kept under \"data.unreadable\"" : "; it could not be kept") +
                   " and the game starts from a new record");
  }
  // First run: store the first-run record, then take the parsed copy of what was stored as the live one.
  MyDataInfo first = FirstRunRecord();
  std::string text = MyDataInfoToJson(first);
  ph::PrefsStore::SetString(kKey, text);
  MyDataInfo parsed;
  MyDataInfoFromJson(text, parsed);
  dataInfo = std::move(parsed);
}

bool SaveReadInfo::CreateJson() {
  return ph::PrefsStore::SetString(kKey, MyDataInfoToJson(DataInfo()));
}

bool SaveReadInfo::CreateJson(MyDataInfo info) {
  dataInfo = std::move(info);
  return CreateJson();
}

void SaveReadInfo::Init() {
  MyDataInfo& d = DataInfo();
  if (d.dateVersion <= 0) {
    d.dateVersion = 1;
    for (SceneNameType room : kLaterRooms) d.unlockSuites.TryAdd(room, {});
  }
  if (d.dateVersion <= 1) {
    d.dateVersion = 2;
    d.storeVersion_ios = "0.0.1";
  }
}

PH_COMPONENT(SaveReadInfo) {}
