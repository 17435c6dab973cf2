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

std::string SaveReadInfo::UnreadableKey(int n) {
  return n <= 1 ? std::string(kUnreadableKey) : std::string(kUnreadableKey) + "." + std::to_string(n);
}

std::vector<std::string> SaveReadInfo::UnreadableKeys() {
  std::vector<std::string> keys;
  for (int n = 1; ph::PrefsStore::HasKey(UnreadableKey(n)); ++n) keys.push_back(UnreadableKey(n));
  return keys;
}

void SaveReadInfo::PlayOnInMemory(const std::string& why) {
  ph::Log::Error("The saved record could not be read (" + why +
                 "); the game plays on a new record in memory and leaves the stored one untouched");
  keepStoreUntouched_ = true;
  dataInfo = FirstRunRecord();
}

namespace {

// Keeps `text` under the first free unreadable key (or finds it already kept there); the key, or empty
// when it could not be kept.
std::string KeepUnreadable(const std::string& text) {
  for (int n = 1;; ++n) {
    std::string key = SaveReadInfo::UnreadableKey(n);
    ph::StoreRead kept = ph::PrefsStore::ReadString(key);
    if (kept.status == ph::StoreRead::Found) {
      if (kept.value == text) return key;  // the same text again: one copy is enough
      continue;
    }
    if (kept.status == ph::StoreRead::Failed) return {};
    return ph::PrefsStore::SetString(key, text) ? key : std::string();
  }
}

}  // namespace

void SaveReadInfo::ReadJson() {
  keepStoreUntouched_ = false;
  ph::StoreRead stored = ph::PrefsStore::ReadString(kKey);
  if (stored.status == ph::StoreRead::Failed) {
    // Not a fresh install: the first-run record must not go over what may be there.
    PlayOnInMemory(stored.error);
    return;
  }
  if (stored.status == ph::StoreRead::Found) {
    const std::string& text = stored.value;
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
    std::string key = KeepUnreadable(text);
    if (key.empty()) {
      PlayOnInMemory("it does not parse: " + read.error + ", and it could not be kept aside");
      return;
    }
    ph::Log::Error("The saved record under \"data\" could not be read (" + read.error + "); it is kept under \"" +
                   key + "\" and the game starts from a new record");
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
  MyDataInfo& record = DataInfo();
  if (keepStoreUntouched_) {
    ph::Log::Warning("The saved record is not written: the stored one could not be read and stays as it is");
    return false;
  }
  return ph::PrefsStore::SetString(kKey, MyDataInfoToJson(record));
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
