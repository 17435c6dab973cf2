// Kills during icon downloads: a child process fetches icons into the cache and is SIGKILLed at a
// random moment, a hundred times; after each kill the index must read back whole and name only icon
// files that are whole pictures, and nothing may appear outside the cache folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>

#include "PromoTestSupport.h"
#include "platform/net/Sha1.h"
#include "platform/render/Texture.h"
#include "promo/PromoIndex.h"

// POSIX leaves this declaration to the program. The parent copies the variables from here into the
// child's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace DorvoFMK;

// The child's side: fetch twelve icons under fresh addresses until killed (only when the parent asks).
TEST(PromoKillChild, FetchIcons) {
  // Without all three variables, as in an ordinary run of the whole suite, the child's test skips
  // itself.
  const char* base = std::getenv("PROMO_KILL_BASE");
  const char* dir = std::getenv("PROMO_KILL_DATA");
  const char* round = std::getenv("PROMO_KILL_ROUND");
  if (!base || !dir || !round) GTEST_SKIP() << "run by PromoKillTest only";
  ph::DataFolder::SetOverride(dir);
  CPNS::PromoServer::SetOverride(base);
  ph::World world;
  int got = 0;
  for (int i = 0; i < 12; ++i) {
    // Six icons are used twice each, but round and number make every address new: round 7, icon 8
    // asks for the third name with "?r=7-8". A new address has a new digest, so every success adds
    // a file and a record.
    std::string url = std::string(base) + "/icons/" + ph::test::PromoFixtureServer::kApps[i % 6] + ".png?r=" + round +
                      "-" + std::to_string(i);
    LocalFileManager::Instance().Get(url)->GetIcon([&got](auto) { ++got; });
  }
  // Written after the twelve requests are queued, so a parent that sees the file knows there is
  // work to interrupt.
  std::ofstream(fs::path(dir) / "started") << "1";
  // Ends the child by itself if answers stay away.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (got < 12 && std::chrono::steady_clock::now() < end) {
    world.Step();
    ph::Http::Wait(2);
  }
  std::ofstream(fs::path(dir) / "finished") << "1";
}

class PromoKillTest : public promotest::PromoFixture {};

TEST_F(PromoKillTest, AHundredKillsLeaveAWholeIndexOfWholeIcons) {
  server.SetIconDelayMs(8);
  std::mt19937 rng(16);
  // On Linux this link names the running program, so the child is this same test binary started
  // with a filter for one test.
  std::string self = fs::read_symlink("/proc/self/exe").string();
  int killedMidway = 0;
  size_t maxRecords = 0;
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    // The data folder lives through all the rounds. A marker left from the last one would start
    // the kill timer before the child is up, or count a kill as too late.
    fs::remove(data.Path() / "started");
    fs::remove(data.Path() / "finished");
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("PROMO_KILL_BASE=" + server.Base());
    env.push_back("PROMO_KILL_DATA=" + data.Path().string());
    env.push_back("PROMO_KILL_ROUND=" + std::to_string(round));
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    // Pointers are taken only after the last string is added, because a growing vector moves its
    // strings and would leave them dangling. The null at the end marks the end of the list for
    // posix_spawn.
    std::vector<char*> envp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string filter = "--gtest_filter=PromoKillChild.FetchIcons";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(data.Path() / "started") && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Up to just under 60 ms. Twelve icons, three at a time with 8 ms each, need at least 32 ms,
    // so kills fall both during the downloads and after them.
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 60000));
    // Looked at before the kill, while the child may still be running.
    killedMidway += !fs::exists(data.Path() / "finished");
    kill(pid, SIGKILL);
    int status = 0;
    // After this the child is gone and can write nothing more, so the checks below see a folder at
    // rest.
    waitpid(pid, &status, 0);

    IndexReadResult index = ReadIndexFile(CachePaths::Index());
    ASSERT_TRUE(index.problems.empty()) << index.problems[0];
    maxRecords = std::max(maxRecords, index.records.size());
    for (const IndexRecord& r : index.records) {
      // Three steps for a whole icon: the name belongs to the address, the file exists, and its
      // content decodes as a picture.
      ASSERT_EQ(r.local, ph::Sha1Hex(r.remote));
      fs::path icon = CachePaths::Icons() / r.local;
      ASSERT_TRUE(fs::is_regular_file(icon)) << r.remote;
      ASSERT_TRUE(ph::Texture2D::LoadImageFile(icon.string())) << r.remote;
    }
    for (const auto& e : fs::directory_iterator(data.Path())) {
      std::string name = e.path().filename().string();
      ASSERT_TRUE(name == "promos" || name == "started" || name == "finished" || name == "logs") << name;
    }
  }
  EXPECT_GT(killedMidway, 50);  // most kills landed while downloads ran
  // One round adds at most twelve records, so a larger index proves that records from earlier,
  // killed rounds were kept and built upon.
  EXPECT_GT(maxRecords, 12u);
  std::printf("kills mid-download: %d of 100; index records at most %zu\n", killedMidway, maxRecords);
}

}  // namespace
