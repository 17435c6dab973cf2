// The icon cache: its index exactly as stored, bad files from outside, downloads through the queue of
// three, and what a failed or garbled answer leaves behind.
#include <gtest/gtest.h>

#include <fstream>

#include "PromoTestSupport.h"
#include "platform/core/Log.h"
#include "platform/net/Sha1.h"
#include "promo/CPNS.h"
#include "promo/MoreApps.h"
#include "promo/PromoIndex.h"

namespace {

using namespace DorvoFMK;
using promotest::PromoFixture;
using Fault = ph::test::PromoFixtureServer::Fault;
namespace fs = std::filesystem;

// Builds the expected bytes by hand, so the encoder is checked against something other than
// itself. The length goes first in groups of seven bits, lowest group first, with the high bit set
// while more follow: 217 becomes 0xd9 (89 plus the high bit) and then 0x01. A length under 128
// takes the single byte after the loop.
std::string Str(std::string_view s) {
  std::string out;
  size_t n = s.size();
  while (n >= 0x80) {
    out += static_cast<char>((n & 0x7f) | 0x80);
    n >>= 7;
  }
  out += static_cast<char>(n);
  return out + std::string(s);
}
const std::string kA = "http://a.example/icons/one.png";
const std::string kB = "http://a.example/icons/two.png";

TEST(PromoIndexTest, WritesTheStoredFormatByteForByte) {
  // 17 characters of address plus 200 make 217, which no longer fits the seven bits of one length
  // byte.
  std::string longRemote = "http://a.example/" + std::string(200, 'x');  // a two-byte length
  std::vector<IndexRecord> records = {{ph::Sha1Hex(kA), kA}, {ph::Sha1Hex(longRemote), longRemote}};
  std::string bytes = EncodeIndex(records);
  EXPECT_EQ(bytes.substr(0, 1), std::string(1, '\x28'));  // 40
  EXPECT_EQ(bytes, Str(records[0].local) + Str(kA) + Str(records[1].local) + Str(longRemote));
  EXPECT_EQ(static_cast<unsigned char>(bytes[41 + 1 + kA.size()]), 0x28);
  // Offset of the fourth length: two digests of 1 + 40 bytes each and the 1 + 30 bytes of kA come
  // before it, so it starts at 113. The two checks below expect 0xd9 there and 0x01 at 114.
  size_t at = 2 * (1 + 40) + 1 + kA.size();
  EXPECT_EQ(static_cast<unsigned char>(bytes[at]), (longRemote.size() & 0x7f) | 0x80);
  EXPECT_EQ(static_cast<unsigned char>(bytes[at + 1]), longRemote.size() >> 7);
  IndexReadResult back = ParseIndex(bytes);
  EXPECT_EQ(back.records, records);
  EXPECT_TRUE(back.problems.empty());
  // A published test value for SHA-1. The other expectations call Sha1Hex on both sides and would
  // not notice a wrong digest.
  EXPECT_EQ(ph::Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

// Two kinds of fault are told apart. When a length or its data runs out, reading stops and the
// earlier record stays. When a record is framed well but its content is refused, that record alone
// is dropped and reading goes on, which is why those cases put the good record after the bad one
// and still expect it back. Either way one problem is reported. In the 32-bit case four 0xff bytes
// carry 28 bits and the fifth byte brings seven more.
TEST(PromoIndexTest, BadIndexesKeepWhatCameBeforeTheFault) {
  std::string good = Str(ph::Sha1Hex(kA)) + Str(kA);
  struct Case {
    const char* what;
    std::string bytes;
    size_t records;
    size_t problems;
  } cases[] = {
      {"empty file", "", 0, 0},
      {"cut inside the second record", good + Str(ph::Sha1Hex(kB)) + Str(kB).substr(0, 9), 1, 1},
      {"length beyond the file", good + "\x28" + std::string(10, 'a'), 1, 1},
      {"varint that never ends", good + std::string(12, '\xff'), 1, 1},
      {"varint beyond 32 bits", good + std::string(4, '\xff') + "\x7f", 1, 1},
      {"local name is a path", Str("../../../../etc/passwd") + Str(kB) + good, 1, 1},
      {"local name upper-case hex", Str(std::string(40, 'A')) + Str(kB) + good, 1, 1},
      {"remote not UTF-8", Str(ph::Sha1Hex(kB)) + Str("http://x/\xc3\x28") + good, 1, 1},
      {"empty remote", Str(ph::Sha1Hex(kB)) + Str("") + good, 1, 1},
      {"lone byte at the end", good + "\x05", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IndexReadResult r = ParseIndex(c.bytes);
    EXPECT_EQ(r.records.size(), c.records);
    EXPECT_EQ(r.problems.size(), c.problems);
    // The empty file yields no record, so there is nothing to index there.
    if (c.records) {
      EXPECT_EQ(r.records[0].remote, kA);
    }
  }
}

// A seeded random walk over index bytes and list answers: no crash, nothing read past the input.
TEST(PromoIndexTest, RandomInputsNeverCrashTheReaders) {
  // The seed is fixed and mt19937 gives the same sequence everywhere, so a failing round can be
  // run again.
  std::mt19937 rng(16);
  std::string good = Str(ph::Sha1Hex(kA)) + Str(kA);
  std::string list = R"({"baseUrl":"http://x/","apps":[{"icon":"a.png","link":"market://details?id=a","name":"A"}],)"
                     R"("reclist":[0,1],"list":[1],"games":[{"icon":"g.png","link":"l"},{"icon":"h.png","link":"m"}]})";
  size_t kept = 0;
  for (int i = 0; i < 100000; ++i) {
    // Odd rounds damage an index of two equal records, even rounds a list answer. Whatever comes
    // out goes to every reader below, so the index reader also meets JSON and the JSON readers
    // meet binary data.
    std::string bytes = (i % 2 ? good + good : list);
    int edits = 1 + static_cast<int>(rng() % 6);
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      // The loop condition keeps the string non-empty here; a modulo by a size of zero would be
      // undefined. An earlier erase or cut can empty it before the edits are used up.
      size_t at = rng() % bytes.size();
      switch (rng() % 4) {
        case 0: bytes[at] = static_cast<char>(rng()); break;
        case 1: bytes.erase(at, 1 + rng() % 8); break;
        case 2: bytes.insert(at, 1, static_cast<char>(rng())); break;
        default: bytes.resize(at); break;
      }
    }
    IndexReadResult r = ParseIndex(bytes);
    for (const IndexRecord& rec : r.records) {
      // Whatever survives the damage must still keep the rules for a record: a digest as local
      // name, and an address no longer than the bytes it was read from.
      ASSERT_TRUE(ph::IsSha1Hex(rec.local));
      ASSERT_LE(rec.remote.size(), bytes.size());
    }
    kept += r.records.size();
    PromoJsonData d;
    std::string error;
    // Whether the parse succeeds is of no interest here, since damage may leave a readable text.
    // Returning normally is the whole check.
    PromoJsonData::Parse(bytes, d, error);
    CPNS::ServerData info;
    CPNS::ServerData::Parse(bytes, info, error);
    CPNS::Config config;  // no world: the icons it would queue are skipped
    config.Parse(bytes);
    for (const auto& g : config.config.startPageList) ASSERT_FALSE(g.link.size() > bytes.size());
  }
  EXPECT_GT(kept, 0u);  // the walk also produced readable indexes, so both paths ran
}

class IconCacheTest : public PromoFixture {};

TEST_F(IconCacheTest, SameAddressTwiceDownloadsOnceAndBothWaitersGetTheIcon) {
  // Two separate Get calls for one address, the second made while the first download is still
  // open. The callbacks add one only for a non-null icon, so reaching 2 means both waiters got a
  // real picture, and the request count shows that they shared one download.
  std::string url = server.IconUrl("BakeryBunny");
  int calls = 0;
  auto entry = LocalFileManager::Instance().Get(url);
  entry->GetIcon([&](std::shared_ptr<ph::Sprite> s) { calls += s != nullptr; });
  LocalFileManager::Instance().Get(url)->GetIcon([&](std::shared_ptr<ph::Sprite> s) { calls += s != nullptr; });
  EXPECT_EQ(entry->state, IconState::LOADING);
  ASSERT_TRUE(StepUntil([&] { return calls == 2; }));
  EXPECT_EQ(server.Requests("/icons/BakeryBunny.png"), 1);
  EXPECT_EQ(entry->state, IconState::READY);
  EXPECT_TRUE(fs::is_regular_file(Icons() / ph::Sha1Hex(url)));
  // A READY icon answers at once, without the network.
  entry->GetIcon([&](std::shared_ptr<ph::Sprite> s) { calls += s != nullptr; });
  // No frame was stepped since the call, so the third answer must have come from inside GetIcon
  // itself.
  EXPECT_EQ(calls, 3);
}

TEST_F(IconCacheTest, IconsComeBackFromTheDeviceOnTheNextStart) {
  std::vector<std::string> urls = {server.IconUrl("OceanPals"), server.IconUrl("TrainTown")};
  int got = 0;
  for (const auto& u : urls) LocalFileManager::Instance().Get(u)->GetIcon([&](auto) { ++got; });
  ASSERT_TRUE(StepUntil([&] { return got == 2; }));
  // Flushed before the file is read, so that the checks look at the finished index. The ".new"
  // file beside it must be gone by then.
  IndexWriter::Flush();
  IndexReadResult index = ReadIndexFile(CachePaths::Index());
  ASSERT_EQ(index.records.size(), 2u);
  EXPECT_EQ(index.records[0].remote, urls[0]);  // map order
  EXPECT_FALSE(fs::exists(CachePaths::Index().string() + ".new"));

  LocalFileManager::Reset();  // a new run
  // The reset dropped the entries in memory, so the two ready icons can come only from the index
  // and the icon files. The request count at the end stays at 1, which shows that the second run
  // downloaded nothing.
  LocalFileManager::Instance().DoInit();
  EXPECT_EQ(LocalFileManager::Instance().ReadyCount(), 2);
  auto again = LocalFileManager::Instance().Get(urls[1]);
  EXPECT_EQ(again->state, IconState::READY);
  ASSERT_TRUE(again->iconSpr);
  EXPECT_GT(again->iconSpr->GetTexture()->Width(), 10);
  EXPECT_EQ(server.Requests("/icons/TrainTown.png"), 1);
}

TEST_F(IconCacheTest, BadRecordsAreSkippedWithOneLineEachAndNothingOutsideIsTouched) {
  // Two good icons fetched for real, then an index with a missing file, an undecodable one and a path.
  std::vector<std::string> urls = {server.IconUrl("OceanPals"), server.IconUrl("DoodleZoo")};
  int got = 0;
  for (const auto& u : urls) LocalFileManager::Instance().Get(u)->GetIcon([&](auto) { ++got; });
  ASSERT_TRUE(StepUntil([&] { return got == 2; }));
  // The entries are dropped before the files are changed by hand, so DoInit below has to judge
  // what is on disk.
  LocalFileManager::Reset();

  fs::path outside = data.Path() / "save.txt";
  std::ofstream(outside) << "precious";
  std::string broken = "http://gone.example/broken.png", missing = "http://gone.example/missing.png";
  // The broken address gets a file under its proper digest with text in place of a picture; the
  // missing one gets a record and no file at all.
  std::ofstream(Icons() / ph::Sha1Hex(broken)) << "<html>not a png</html>";
  std::vector<IndexRecord> records = {{ph::Sha1Hex(urls[0]), urls[0]},
                                      {ph::Sha1Hex(missing), missing},
                                      {ph::Sha1Hex(broken), broken},
                                      {ph::Sha1Hex(urls[1]), urls[1]}};
  // The record with the path is appended by hand after the encoded ones. A good record stands
  // behind the missing and the broken one, so the count of two ready icons also shows that loading
  // carries on past a bad record.
  std::string bytes = EncodeIndex(records) + Str("../save.txt") + Str("http://evil.example/x.png");
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // DoInit opens it.
  std::ofstream(CachePaths::Index(), std::ios::binary) << bytes;

  ph::LogCapture log;
  LocalFileManager::Instance().DoInit();
  EXPECT_EQ(LocalFileManager::Instance().ReadyCount(), 2);
  int warnings = 0;
  for (const auto& l : log.Lines()) warnings += l.level >= ph::LogLevel::Warning;
  // One warning for each of the missing file, the broken file and the path.
  EXPECT_GE(warnings, 3);
  EXPECT_LE(warnings, 4);  // the image decoder may add its own line for the broken file
  EXPECT_TRUE(log.Contains("missing"));
  EXPECT_TRUE(log.Contains("not a digest"));
  std::ifstream in(outside);
  std::string text;
  in >> text;
  // The path record pointed at this file. Deleting or rewriting it while dropping the record would
  // show here.
  EXPECT_EQ(text, "precious");
  // The next new icon rewrites the index with the good ones only.
  got = 0;
  LocalFileManager::Instance().Get(server.IconUrl("PonyFarm"))->GetIcon([&](auto) { ++got; });
  ASSERT_TRUE(StepUntil([&] { return got == 1; }));
  IndexWriter::Flush();
  // Two good icons and the new one. The dropped records are gone from the file as well, so the
  // next start has nothing to complain about.
  EXPECT_EQ(ReadIndexFile(CachePaths::Index()).records.size(), 3u);
  EXPECT_TRUE(ReadIndexFile(CachePaths::Index()).problems.empty());
}

TEST_F(IconCacheTest, QueueKeepsThreeInFlightAndStartsTheFourthWhenOneEnds) {
  // The delay holds the downloads open long enough for them to overlap at the server.
  server.SetIconDelayMs(150);
  auto& dm = DownloadManager::Instance();
  int got = 0;
  for (const auto& app : ph::test::PromoFixtureServer::kApps)
    LocalFileManager::Instance().Get(server.IconUrl(app))->GetIcon([&](auto) { ++got; });
  // Six requests were made and no frame has run yet, so the split of three and three comes
  // straight from the GetIcon calls.
  EXPECT_EQ(dm.loading.size(), 3u);
  EXPECT_EQ(dm.queue.size(), 3u);
  ASSERT_TRUE(StepUntil([&] { return got == 6; }));
  EXPECT_LE(server.MaxIconsInFlight(), 3);
  // How many requests the server sees at one moment depends on timing, so the lower bound is two.
  // It still rules out downloads made one after another.
  EXPECT_GE(server.MaxIconsInFlight(), 2);
  EXPECT_TRUE(dm.loading.empty());
  EXPECT_TRUE(dm.queue.empty());
}

TEST_F(IconCacheTest, FailedDownloadsFreeTheirPlaceLeaveNoFileAndAreTriedAgain) {
  for (Fault f : {Fault::NotFound, Fault::Garbage, Fault::WrongType, Fault::Drop, Fault::Oversized, Fault::Slow}) {
    SCOPED_TRACE(static_cast<int>(f));
    // The rounds share one fixture, so the state in memory and the cache folder are both cleared,
    // and then the server address is set again. Otherwise an icon fetched at the end of one round
    // would be ready in the next.
    promotest::ResetPromo();
    fs::remove_all(CachePaths::Root());
    CPNS::PromoServer::SetOverride(server.Base());
    server.SetFault("/icons", f);
    std::vector<std::shared_ptr<CachedFile>> entries;
    int got = 0;
    for (const auto& app : ph::test::PromoFixtureServer::kApps) {
      entries.push_back(LocalFileManager::Instance().Get(server.IconUrl(app)));
      entries.back()->GetIcon([&](auto) { ++got; });
    }
    auto& dm = DownloadManager::Instance();
    // A failure calls no waiter, so the wait watches the queue itself. With six icons and three
    // places it empties only if failed downloads give their place back.
    ASSERT_TRUE(StepUntil([&] { return dm.loading.empty() && dm.queue.empty(); }, 10));
    EXPECT_EQ(got, 0);
    // Back at NOT_START, an entry can be asked for again; left at LOADING it would wait for an
    // answer that never comes.
    for (auto& e : entries) EXPECT_EQ(e->state, IconState::NOT_START);
    EXPECT_FALSE(fs::exists(CachePaths::Index()));
    // The folder may not exist at all after nothing but failures, and is_empty would throw on a
    // missing path.
    if (fs::exists(Icons())) {
      EXPECT_TRUE(fs::is_empty(Icons()));
    }
    // The server mends: asking again fetches it, and the first waiter is answered too.
    server.SetFault("/icons", Fault::None);
    // No new waiter is added here, so the one answer counted below must go to the callback
    // registered before the failure. The other five entries are not asked again and their waiters
    // stay unanswered.
    entries[0]->GetIcon(nullptr);
    ASSERT_TRUE(StepUntil([&] { return got == 1; }));
    EXPECT_EQ(entries[0]->state, IconState::READY);
  }
}

TEST_F(IconCacheTest, ServerDownOrOfflineNeverHangs) {
  CPNS::PromoServer::SetOverride(ph::test::PromoFixtureServer::DownBase());
  auto e = LocalFileManager::Instance().Get(CPNS::PromoServer::Base() + "/icons/OceanPals.png");
  e->GetIcon(nullptr);
  ASSERT_TRUE(StepUntil([&] { return DownloadManager::Instance().loading.empty(); }, 3));
  EXPECT_EQ(e->state, IconState::NOT_START);

  // An empty address means offline: DoInit must send no request, which the pending count of zero
  // confirms.
  CPNS::PromoServer::SetOverride("");
  PromoIconManager::Instance().DoInit();
  world->StepFrames(3);
  EXPECT_FALSE(PromoIconManager::Instance().Ready());
  EXPECT_EQ(ph::Http::PendingCount(), 0);
  CPNS::PromoServer::SetOverride("file:///etc");  // not a server address: offline, with a warning
  EXPECT_EQ(CPNS::PromoServer::Base(), "");
}

TEST_F(IconCacheTest, MoreAppsListArrivesFromTheServerWithItsQuery) {
  int readyCalls = 0;
  // Set before DoInit so that the call cannot be missed. The count must end at exactly one.
  PromoIconManager::Instance().OnReady = [&] { ++readyCalls; };
  PromoIconManager::Instance().DoInit();
  ASSERT_TRUE(StepUntil([&] { return PromoIconManager::Instance().Ready(); }));
  EXPECT_EQ(readyCalls, 1);
  auto q = server.LastQuery("/cpv2/svip");
  EXPECT_EQ(q["app_id"], "org.playhouse.game");
  EXPECT_EQ(q["platform"], "android");
  // Only its presence is checked, not its value.
  EXPECT_TRUE(q.count("cache"));
  const auto& apps = PromoIconManager::Instance().GetMoreApps();
  ASSERT_EQ(apps.size(), 6u);
  EXPECT_EQ(apps[2].iconUri, server.IconUrl("OceanPals"));
  EXPECT_EQ(apps[2].name, "OceanPals");
  ph::LogCapture log;
  // No listener is set in this test, so the event has nowhere to go and an error line naming the
  // listener is expected.
  PromoIconManager::Instance().LogEvent("MOceanPals点击的次数");
  EXPECT_TRUE(log.Contains(ph::LogLevel::Error, "AnalyticsListener"));
}

TEST_F(IconCacheTest, BadListAnswersLeaveTheListNotReady) {
  for (Fault f : {Fault::NotFound, Fault::Garbage, Fault::WrongType, Fault::Oversized, Fault::Drop}) {
    SCOPED_TRACE(static_cast<int>(f));
    PromoIconManager::Reset();
    server.SetFault("/cpv2/svip", f);
    int before = server.Requests("/cpv2/svip");
    PromoIconManager::Instance().DoInit();
    // The pending count may be zero before the request has reached the server, so the request
    // counter must have risen too. Together they show that the bad answer has come and gone.
    ASSERT_TRUE(StepUntil([&] { return server.Requests("/cpv2/svip") > before && ph::Http::PendingCount() == 0; }));
    EXPECT_FALSE(PromoIconManager::Instance().Ready());
  }
}

}  // namespace
