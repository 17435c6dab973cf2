/*
 * Follows the saved player record through its whole life: first start, migration of older
 * versions, damaged text, a failing store, and the save on destroy. Each test puts a text under
 * the "data" key, then calls Instances(), which reads, repairs and migrates it into the record
 * that DataInfo() hands out. Because reading happens when the singleton is made, the store must be
 * prepared and any log capture opened before that call. To read again, a test destroys the
 * singleton's node, which may itself write the record. The codec test needs neither store nor
 * world.
 */
#include "rooms/SaveReadInfo.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "RoomsTestSupport.h"
#include "platform/core/Log.h"

namespace {

using roomstest::StoreFixture;
using ph::PrefsStore;

// The exact text a first start stores: four rooms, version 0 and no store version. Comparisons are
// made on the whole string, so member order counts too.
const std::string kFirstRunText =
    R"({"firstInGame":false,"OpenGameTimes":0,"GetInRoom":0,"isClose":false,)"
    R"("unlockSuites":{"Princess_Room":[],"Sports_Room":[],"Ins_Room":[],"Ocean_Room":[]},)"
    R"("finishenArea":{},"hitScale":true,"wentInScene":[],"InPaintSceneTimes":0,"dateVersion":0,)"
    R"("storeVersion_ios":null})";

// The same record after migration: four more rooms at the end, version 2 and a store version.
const std::string kMigratedText =
    R"({"firstInGame":false,"OpenGameTimes":0,"GetInRoom":0,"isClose":false,)"
    R"("unlockSuites":{"Princess_Room":[],"Sports_Room":[],"Ins_Room":[],"Ocean_Room":[],)"
    R"("Space_Room":[],"Royal_Room":[],"Ice_Room":[],"Bopu_Room":[]},)"
    R"("finishenArea":{},"hitScale":true,"wentInScene":[],"InPaintSceneTimes":0,"dateVersion":2,)"
    R"("storeVersion_ios":"0.0.1"})";

// Lists the rooms in the order the map holds them, so that tests can check where migration puts
// the added ones.
std::vector<SceneNameType> Rooms(const MyDataInfo& d) {
  std::vector<SceneNameType> rooms;
  for (auto& [room, list] : d.unlockSuites) rooms.push_back(room);
  return rooms;
}

using SaveReadInfoTest = StoreFixture;

TEST_F(SaveReadInfoTest, FreshInstallStoresFourRoomsAndTheNextSaveTheMigratedRecord) {
  SaveReadInfo* save = SaveReadInfo::Instances();
  // Instances() alone writes the first record; no save has been asked for yet.
  EXPECT_EQ(PrefsStore::GetString("data"), kFirstRunText);
  EXPECT_EQ(save->DataInfo().dateVersion, 2);  // migrated in memory only
  ASSERT_TRUE(save->CreateJson());
  EXPECT_EQ(PrefsStore::GetString("data"), kMigratedText);
  // An absent record is not an unreadable one, so nothing may be set aside.
  EXPECT_FALSE(PrefsStore::HasKey("data.unreadable"));
}

TEST_F(SaveReadInfoTest, MigrationsByStoredVersion) {
  using R = SceneNameType;
  // The full set in the order expected when the record has no unlockSuites: the first four rooms,
  // then those added by migration.
  const std::vector<R> eight{R::Princess_Room, R::Sports_Room, R::Ins_Room,   R::Ocean_Room,
                             R::Space_Room,    R::Royal_Room,  R::Ice_Room, R::Bopu_Room};
  struct Case {
    const char* stored;
    std::vector<R> rooms;
    std::optional<std::string> storeVersion;
  } cases[] = {
      // version 0: four rooms added after the stored ones; a room already there keeps its list
      {R"({"unlockSuites":{"Ice_Room":["sofa"],"Princess_Room":[]},"dateVersion":0})",
       {R::Ice_Room, R::Princess_Room, R::Space_Room, R::Royal_Room, R::Bopu_Room}, "0.0.1"},
      // version 1: the store version is replaced
      {R"({"unlockSuites":{"Princess_Room":[]},"dateVersion":1,"storeVersion_ios":"9.9"})", {R::Princess_Room},
       "0.0.1"},
      // version 2: untouched
      {R"({"unlockSuites":{"Princess_Room":[]},"dateVersion":2,"storeVersion_ios":"9.9"})", {R::Princess_Room},
       "9.9"},
      // no unlockSuites: the map its version implies
      {R"({"dateVersion":0})", eight, "0.0.1"},
      {R"({"dateVersion":2,"storeVersion_ios":"1.0"})", eight, "1.0"},
      {R"({"unlockSuites":null})", eight, "0.0.1"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // Must come after the previous round's destroy, since destroying the singleton can save its
    // record over this key.
    PrefsStore::SetString("data", c.stored);
    SaveReadInfo* save = SaveReadInfo::Instances();
    const MyDataInfo& d = save->DataInfo();
    EXPECT_EQ(d.dateVersion, 2);
    // In the first case two rooms are stored and four are due, but Ice_Room is already there, so
    // three are appended and five remain, the stored ones still in front.
    EXPECT_EQ(Rooms(d), c.rooms);
    EXPECT_EQ(d.storeVersion_ios, c.storeVersion);
    if (std::string(c.stored).find("sofa") != std::string::npos) {
      EXPECT_EQ(*d.unlockSuites.Get(R::Ice_Room), std::vector<std::string>{"sofa"});
    }
    ph::DestroyImmediate(save->GetNode());
  }
}

TEST_F(SaveReadInfoTest, EveryUnreadableTextIsKeptAsideAndTheGameStartsAfresh) {
  // Besides cut-off and empty text, this includes valid JSON whose top level is not an object.
  // "[1,2]" comes twice to exercise the check for duplicates.
  const std::vector<std::string> texts{"{\"firstInGame\":tru", "", "[1,2]", "null", "\"text\"", "[1,2]"};
  for (const std::string& stored : texts) {
    SCOPED_TRACE(stored);
    PrefsStore::SetString("data", stored);
    // Opened before the singleton is made, because the error is logged while it reads.
    ph::LogCapture log;
    SaveReadInfo* save = SaveReadInfo::Instances();
    EXPECT_EQ(PrefsStore::GetString("data"), kFirstRunText);
    // The closing quote is left out of the pattern so that numbered keys such as
    // "data.unreadable.3" match as well.
    EXPECT_TRUE(log.Contains(ph::LogLevel::Error, "\"data.unreadable"));
    EXPECT_EQ(save->DataInfo().dateVersion, 2);
    ph::DestroyImmediate(save->GetNode());
  }
  // One key per text, oldest first; the same text again is not kept twice.
  std::vector<std::string> keys = SaveReadInfo::UnreadableKeys();
  EXPECT_EQ(keys, (std::vector<std::string>{"data.unreadable", "data.unreadable.2", "data.unreadable.3",
                                            "data.unreadable.4", "data.unreadable.5"}));
  // Six texts leave five keys. The repeated one is last, so key i still belongs to text i for
  // every key.
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(PrefsStore::GetString(keys[i]), texts[i]);
}

// Makes every read and write of the open store fail, as SQLite errors do, until the object goes.
class BrokenStore {
 public:
  // Opens its own connection to the database file, beside the one the store holds.
  explicit BrokenStore(const std::filesystem::path& folder) {
    EXPECT_EQ(sqlite3_open((folder / "prefs.sqlite").c_str(), &db_), SQLITE_OK);
    // With the table renamed, the store's statements no longer find it and fail, while the rows
    // stay intact for the destructor to bring back.
    Exec("ALTER TABLE prefs RENAME TO prefs_away");
  }
  ~BrokenStore() {
    Exec("ALTER TABLE prefs_away RENAME TO prefs");
    sqlite3_close(db_);
  }

 private:
  void Exec(const char* sql) { EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
  sqlite3* db_ = nullptr;
};

// A read error must not be taken for an absent record, or the first-run text would replace real
// progress.
TEST_F(SaveReadInfoTest, AFailedReadIsNoFreshInstall) {
  const std::string real =
      R"({"firstInGame":false,"GetInRoom":7,"wentInScene":[1,3],"dateVersion":2,"storeVersion_ios":"0.0.1"})";
  ASSERT_TRUE(PrefsStore::SetString("data", real));
  {
    BrokenStore broken(folder.Path());
    ph::LogCapture log;
    SaveReadInfo* save = SaveReadInfo::Instances();
    EXPECT_TRUE(save->KeepsStoreUntouched());
    EXPECT_TRUE(log.Contains(ph::LogLevel::Error, "could not be read"));
    // The game plays on with a new record in memory...
    MyDataInfo& d = save->DataInfo();
    // Zero rather than the stored 7: nothing of the real record was read.
    EXPECT_EQ(d.GetInRoom, 0);
    EXPECT_EQ(d.dateVersion, 2);
    d.GetInRoom = 1;
    // The change lives in memory only; the save is refused and says so.
    EXPECT_FALSE(save->CreateJson());
  }
  // ...and never writes it over the real one, not even once the store answers again (a later save, the
  // save on destroy).
  SaveReadInfo* save = SaveReadInfo::Instances();
  EXPECT_FALSE(save->CreateJson());
  ph::DestroyImmediate(save->GetNode());
  EXPECT_EQ(PrefsStore::GetString("data"), real);
  // A failed read yields no text, so there is nothing to set aside either.
  EXPECT_TRUE(SaveReadInfo::UnreadableKeys().empty());

  // The next launch reads it.
  save = SaveReadInfo::Instances();
  // The refusal belongs to the object, not to the store: a new singleton reads the record normally
  // and finds the 7.
  EXPECT_FALSE(save->KeepsStoreUntouched());
  EXPECT_EQ(save->DataInfo().GetInRoom, 7);
}

TEST_F(SaveReadInfoTest, AnUnreadableTextThatCannotBeKeptIsNotOverwritten) {
  ASSERT_TRUE(PrefsStore::SetString("data", "{\"GetInRoom\":7,"));
  // Reads answer, writes fail: the text cannot be set aside.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((folder.Path() / "prefs.sqlite").c_str(), &db), SQLITE_OK);
  // The trigger aborts each insert into the table, yet selects still work, unlike under
  // BrokenStore, where reading fails too.
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TRIGGER no_writes BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  SaveReadInfo* save = SaveReadInfo::Instances();
  EXPECT_TRUE(save->KeepsStoreUntouched());
  EXPECT_EQ(save->DataInfo().GetInRoom, 0);
  // Writing works again before the node is destroyed, so a save on destroy would get through if it
  // were tried. That is what gives the last check its meaning.
  ASSERT_EQ(sqlite3_exec(db, "DROP TRIGGER no_writes", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  ph::DestroyImmediate(save->GetNode());
  EXPECT_EQ(PrefsStore::GetString("data"), "{\"GetInRoom\":7,");
}

TEST_F(SaveReadInfoTest, UnknownMissingAndWrongMembers) {
  // Each case gives a stored text, a check of the record read from it, and whether reading must
  // log a warning.
  struct Case {
    const char* stored;
    std::function<void(const MyDataInfo&)> check;
    bool warns;
  } cases[] = {
      {R"({"dateVersion":2,"somethingNew":{"a":[1]},"GetInRoom":3})",
       [](const MyDataInfo& d) { EXPECT_EQ(d.GetInRoom, 3); }, false},
      {R"({"dateVersion":2})", [](const MyDataInfo& d) { EXPECT_TRUE(d.hitScale); EXPECT_FALSE(d.storeVersion_ios); }, false},
      {R"({"dateVersion":2,"hitScale":false,"isClose":true})",
       [](const MyDataInfo& d) { EXPECT_FALSE(d.hitScale); EXPECT_TRUE(d.isClose); }, false},
      {R"({"dateVersion":2,"OpenGameTimes":"3","hitScale":0,"GetInRoom":1.5,"InPaintSceneTimes":4.0})",
       [](const MyDataInfo& d) {
         // A member of the wrong kind keeps its default: "3" is a string, 0 is not a boolean and
         // 1.5 is not whole. 4.0 is whole and is accepted as 4.
         EXPECT_EQ(d.OpenGameTimes, 0);
         EXPECT_TRUE(d.hitScale);
         EXPECT_EQ(d.GetInRoom, 0);
         EXPECT_EQ(d.InPaintSceneTimes, 4);
       },
       true},
      {R"({"dateVersion":2,"GetInRoom":4294967296,"OpenGameTimes":-1})",
       [](const MyDataInfo& d) { EXPECT_EQ(d.GetInRoom, 0); EXPECT_EQ(d.OpenGameTimes, -1); }, true},
      {R"({"dateVersion":2,"wentInScene":[1,"Ice_Room",null,9,2.5],"finishenArea":{"bed":["a",3,"b"],"desk":null}})",
       [](const MyDataInfo& d) {
         // A room may be given by number or by name: 1 and "Ice_Room" are kept, while null, 9 and
         // 2.5 are dropped one by one.
         EXPECT_EQ(d.wentInScene, (std::vector<SceneNameType>{SceneNameType::Princess_Room, SceneNameType::Ice_Room}));
         ASSERT_EQ(d.finishenArea.size(), 2u);
         EXPECT_EQ(*d.finishenArea.Get("bed"), (std::vector<std::string>{"a", "b"}));
         // A null list becomes an empty one, and its key stays.
         EXPECT_TRUE(d.finishenArea.Get("desk")->empty());
       },
       true},
      {R"({"dateVersion":2,"wentInScene":{"a":1},"finishenArea":[],"unlockSuites":{"Attic":["x"],"Ice_Room":"x"},"storeVersion_ios":3})",
       [](const MyDataInfo& d) {
         EXPECT_TRUE(d.wentInScene.empty());
         EXPECT_TRUE(d.finishenArea.empty());
         // The unknown room "Attic" is dropped with its list; Ice_Room is known, so it stays, with
         // an empty list in place of the string.
         ASSERT_EQ(d.unlockSuites.size(), 1u);
         EXPECT_TRUE(d.unlockSuites.Get(SceneNameType::Ice_Room)->empty());
         EXPECT_FALSE(d.storeVersion_ios);
       },
       true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.stored);
    PrefsStore::SetString("data", c.stored);
    ph::LogCapture log;
    SaveReadInfo* save = SaveReadInfo::Instances();
    c.check(save->DataInfo());
    EXPECT_EQ(log.Contains(ph::LogLevel::Warning, "Saved record"), c.warns);
    // Wrong members cost only themselves: the text as a whole counts as readable and is not set
    // aside.
    EXPECT_FALSE(PrefsStore::HasKey("data.unreadable"));
    ph::DestroyImmediate(save->GetNode());
  }
}

TEST(MyDataInfoCodec, EscapingAndRoundTrip) {
  MyDataInfo d;
  d.unlockSuites[SceneNameType::Ice_Room] = {"suite \"one\""};
  // The explicit length 5 covers "ctl" and the two control bytes.
  d.finishenArea["pic\\1\n"] = {"tab\there", std::string("ctl\x01\x1f", 5), "é漢字"};
  d.wentInScene = {SceneNameType::Princess_Room, SceneNameType::Bopu_Room};
  d.storeVersion_ios = "0.0.1";
  std::string text = MyDataInfoToJson(d);
  EXPECT_NE(text.find(R"("unlockSuites":{"Ice_Room":["suite \"one\""]})"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("finishenArea":{"pic\\1\n":["tab\there","ctl\u0001\u001f","é漢字"]})"), std::string::npos)
      << text;
  // This list stores rooms as numbers, 1 and 10, whereas the keys of unlockSuites are room names.
  EXPECT_NE(text.find(R"("wentInScene":[1,10])"), std::string::npos) << text;
  MyDataInfo back;
  ASSERT_TRUE(MyDataInfoFromJson(text, back).ok);
  EXPECT_EQ(back, d);

  // Bytes that are not UTF-8 are written as U+FFFD so the stored text always parses.
  MyDataInfo bad;
  // The literal is split because a hex escape takes in every hex digit that follows, and b is one.
  bad.finishenArea["x"] = {std::string("a\xff" "b")};
  std::string badText = MyDataInfoToJson(bad);
  EXPECT_NE(badText.find("a\xEF\xBF\xBD" "b"), std::string::npos);
  EXPECT_TRUE(MyDataInfoFromJson(badText, back).ok);
}

TEST_F(SaveReadInfoTest, DestroySavesAndTheNextAccessReadsAgain) {
  SaveReadInfo* save = SaveReadInfo::Instances();
  // Changes the record in memory without calling CreateJson, so only the save on destroy can bring
  // it into the store.
  save->DataInfo().wentInScene.push_back(SceneNameType::Princess_Room);
  save->DataInfo().finishenArea["bed"].push_back("r1");
  ph::Destroy(save->GetNode());
  // Destroy takes effect during the step, not at the call.
  world->Step();
  std::string stored = PrefsStore::GetString("data");
  EXPECT_NE(stored.find(R"("wentInScene":[1])"), std::string::npos) << stored;

  PrefsStore::SetString("data", R"({"dateVersion":1,"wentInScene":[3]})");
  SaveReadInfo* again = SaveReadInfo::Instances();
  EXPECT_NE(again, save);
  EXPECT_EQ(again->DataInfo().wentInScene, std::vector<SceneNameType>{SceneNameType::Ins_Room});
  // Version 1 without a store version is migrated like one that has it.
  EXPECT_EQ(again->DataInfo().storeVersion_ios, "0.0.1");
}

}  // namespace
