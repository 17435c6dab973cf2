// A process that saves in a loop is killed at random moments; the stored record must always be one of
// the records it wrote, whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "RoomsTestSupport.h"
#include "platform/core/Log.h"
#include "rooms/SaveReadInfo.h"

namespace {

// The n-th record the saver writes: a migrated record with some painting progress and counter n.
MyDataInfo Written(int n) {
  MyDataInfo d;
  for (SceneNameType r : {SceneNameType::Princess_Room, SceneNameType::Sports_Room, SceneNameType::Ins_Room,
                          SceneNameType::Ocean_Room, SceneNameType::Space_Room, SceneNameType::Royal_Room,
                          SceneNameType::Ice_Room, SceneNameType::Bopu_Room})
    d.unlockSuites[r] = {"suite"};
  for (int i = 0; i < 200; ++i) d.finishenArea["picture"].push_back("region_" + std::to_string(i));
  d.dateVersion = 2;
  d.storeVersion_ios = "0.0.1";
  d.GetInRoom = n;
  return d;
}

// Tells the parent through `ready` once it saves, so the kills land while saving however slow the machine.
[[noreturn]] void SaveForever(const std::filesystem::path& folder, int ready) {
  ph::Log::SetLevel(ph::LogLevel::Off);
  if (!ph::PrefsStore::Open(folder).ok) _exit(3);
  ph::World w;
  SaveReadInfo* save = SaveReadInfo::Instances();
  for (int n = save->DataInfo().GetInRoom + 1;; ++n) {
    save->CreateJson(Written(n));
    if (ready >= 0) {
      char c = 1;
      (void)!write(ready, &c, 1);
      close(ready);
      ready = -1;
    }
  }
}

TEST(SaveKill, StoredRecordIsAlwaysOneThatWasWritten) {
  roomstest::TempFolder folder;
  std::mt19937 rng(20241223);
  std::uniform_int_distribution<int> delayMicros(0, 3000);
  const std::string firstRun = MyDataInfoToJson(SaveReadInfo::FirstRunRecord());
  int last = 0, advanced = 0;
  for (int round = 0; round < 100; ++round) {
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipefd[0]);
      SaveForever(folder.Path(), pipefd[1]);
    }
    close(pipefd[1]);
    char c;
    ASSERT_EQ(read(pipefd[0], &c, 1), 1) << "round " << round << ": the saver never saved";
    close(pipefd[0]);
    usleep(static_cast<useconds_t>(delayMicros(rng)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the saver stopped by itself";

    ASSERT_TRUE(ph::PrefsStore::Open(folder.Path()).ok) << "round " << round;
    bool has = ph::PrefsStore::HasKey("data");
    std::string text = ph::PrefsStore::GetString("data");
    ph::PrefsStore::Close();
    if (!has) {
      ASSERT_EQ(last, 0) << "round " << round << ": a stored record vanished";
      continue;
    }
    if (text == firstRun) {
      ASSERT_EQ(last, 0) << "round " << round;
      continue;
    }
    MyDataInfo read;
    ASSERT_TRUE(MyDataInfoFromJson(text, read).ok) << "round " << round << ": " << text.substr(0, 80);
    ASSERT_EQ(text, MyDataInfoToJson(Written(read.GetInRoom))) << "round " << round;
    ASSERT_GE(read.GetInRoom, last) << "round " << round << ": an older record came back";
    if (read.GetInRoom > last) ++advanced;
    last = read.GetInRoom;
  }
  // The kills must have landed while saving, not only during start-up.
  EXPECT_GT(advanced, 20);
  RecordProperty("rounds_advanced", advanced);
  RecordProperty("records_written", last);
}

}  // namespace
