/*
 * Drives the Http client against small servers on the loopback interface and checks what each
 * callback receives, and when. A test starts a request, then steps its World frame by frame;
 * callbacks run from those steps, on the test's thread, while the transfer goes on elsewhere.
 * LocalServer answers properly, SilentServer never answers, and GarbageServer answers with
 * non-HTTP bytes. The request limits and the list of pending requests belong to Http itself rather
 * than to one World object, so the fixture restores the limits after each test.
 */
#include "platform/net/Http.h"

#include <SDL_image.h>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "platform/core/Node.h"
#include "platform/core/World.h"

namespace ph {
namespace {

namespace fs = std::filesystem;

// The length is passed because the data holds zero bytes: built from a plain C string, it would
// end after the first 8 bytes.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06"
    "\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\xf0\x1f\x00\x05\x00"
    "\x01\xff\x89\x99\x3d\x1d\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    70);

// std::stoul throws on a missing or non-numeric n, so a URL for /bytes or /chunked must carry one.
size_t SizeParam(const httplib::Request& req) { return std::stoul(req.get_param_value("n")); }

// The fixture web server on 127.0.0.1 (ephemeral port), serving on its own thread.
class LocalServer {
 public:
  // Routes are registered and the port is bound before the thread starts, so Url() is valid as
  // soon as the constructor returns.
  LocalServer() {
    server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello, world", "text/plain");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such page", "text/plain");
    });
    server_.Get("/bytes", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(SizeParam(req), 'a'), "application/octet-stream");
    });
    server_.Get("/chunked", [](const httplib::Request& req, httplib::Response& res) {
      size_t total = SizeParam(req);
      // The mutable lambda keeps sent between calls and hands out at most 64 KiB per call. For
      // total = 8388609 that is 128 full pieces, one piece of 1 byte, then done(). No length is
      // announced, so the client has to count what arrives. Returning the result of write ends the
      // stream once the client has hung up.
      res.set_chunked_content_provider("text/plain", [total, sent = size_t{0}](size_t, httplib::DataSink& sink) mutable {
        if (sent >= total) {
          sink.done();
          return true;
        }
        std::string piece(std::min<size_t>(64 * 1024, total - sent), 'b');
        sent += piece.size();
        return sink.write(piece.data(), piece.size());
      });
    });
    server_.Get("/binary", [](const httplib::Request&, httplib::Response& res) {
      // The text starts with a zero byte, so without an explicit length the body would be empty.
      res.set_content(std::string("\x00\xff\x01{\"not\":json", 13), "application/json");
    });
    server_.Get("/icon.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(kPng, "image/png");
    });
    // The header claims an image but the body is HTML, so a check of the content type alone would
    // accept it.
    server_.Get("/fake.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html>maintenance</html>", "image/png");
    });
    server_.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    server_.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("ftp://127.0.0.1/secret");
    });
    server_.set_keep_alive_max_count(1);  // so stop() need not wait for idle kept-alive connections
    port_ = server_.bind_to_any_port("127.0.0.1");
    // The constructor waits until the server is running, because stop() has an effect on a running
    // server only: a test that ended sooner could leave the destructor stuck in join().
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~LocalServer() {
    // stop() makes listen_after_bind() return; without it join() would wait forever. The thread
    // uses server_, so it must be finished before the members are destroyed.
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// A bare TCP listener: connections are accepted by the kernel and never answered.
class SilentServer {
 public:
  // The port in addr is left at 0, which lets the kernel choose a free one; getsockname then reads
  // the choice back for Url().
  SilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd_, 16);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~SilentServer() { close(fd_); }
  int Fd() const { return fd_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Answers one connection with something that is not HTTP at all.
class GarbageServer : public SilentServer {
 public:
  // The base class is fully built by now, so the socket is already listening when the thread calls
  // accept.
  GarbageServer() {
    thread_ = std::thread([this] {
      int c = accept(Fd(), nullptr, nullptr);
      if (c < 0) return;
      char buf[1024];
      // Takes in the request before replying, so that the client has sent its request when the
      // bytes come back.
      [[maybe_unused]] ssize_t got = read(c, buf, sizeof buf);
      const char reply[] = "\x16\x03\x01 SSH-2.0-whatever\r\n\r\n\x01\x02";
      // The -1 leaves out the terminating zero of the array.
      [[maybe_unused]] ssize_t put = write(c, reply, sizeof reply - 1);
      close(c);
    });
  }
  // Runs before the base destructor closes the socket that the thread accepts on. The join returns
  // after a client has connected, so a test using this server must send it a request.
  ~GarbageServer() { thread_.join(); }

 private:
  std::thread thread_;
};

class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep test processes running side by side out of each other's
    // directories. Clearing it first removes what an earlier run with the same id may have left.
    dir = fs::temp_directory_path() /
          ("ph-http-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // Limits outlive the test that set them; without this reset the 300 ms timeout set below would
    // apply to later tests in the same process.
    Http::SetLimits({});
    fs::remove_all(dir);
  }

  // Steps frames until `done` (at most 5 s of real time), waiting on the sockets between frames.
  bool StepUntil(const std::function<bool()>& done) {
    // The condition is checked before the clock, so one that already holds returns true without
    // stepping a frame. On timeout the result is false and the caller reports the failure.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Http::Wait(20);
      world.Step();
    }
    return true;
  }

  // Turns a callback request into a blocking call: start launches it with a callback that fills
  // got, and frames are stepped until it is filled. If nothing arrives in time, the test is marked
  // as failed and a default HttpResult is returned, so the caller can go on with its checks.
  HttpResult Fetch(const std::function<HttpHandle(HttpCallback)>& start) {
    std::optional<HttpResult> got;
    start([&](HttpResult r) { got = std::move(r); });
    EXPECT_TRUE(StepUntil([&] { return got.has_value(); }));
    return got.value_or(HttpResult{});
  }
  HttpResult Text(const std::string& url) {
    return Fetch([&](HttpCallback cb) { return Http::GetText(url, std::move(cb)); });
  }

  // Directory order is unspecified, so the tests compare this list when they expect no entry or
  // one.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
  }

  World world;
  LocalServer server;
  fs::path dir;
};

TEST_F(HttpTest, TextSuccessAndHttpErrors) {
  HttpResult ok = Text(server.Url("/hello"));
  EXPECT_TRUE(ok.ok) << ok.error;
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body, "hello, world");
  EXPECT_EQ(ok.error, "");
  EXPECT_EQ(ok.contentType, "text/plain");

  // The redirect is followed, and the result is that of the page it leads to.
  HttpResult moved = Text(server.Url("/moved"));
  EXPECT_TRUE(moved.ok);
  EXPECT_EQ(moved.body, "hello, world");

  HttpResult missing = Text(server.Url("/missing"));
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.error, "HTTP 404");
  EXPECT_EQ(missing.body, "no such page");  // the server's answer, for the caller's log

  // Text is delivered byte for byte; making sense of it is the caller's business.
  HttpResult binary = Text(server.Url("/binary"));
  EXPECT_TRUE(binary.ok);
  EXPECT_EQ(binary.body, std::string("\x00\xff\x01{\"not\":json", 13));
}

// The callback is driven by world steps alone: however fast the local server answers, called must
// still be false right after GetText returns.
TEST_F(HttpTest, CompletionComesFromAPumpNeverFromTheCall) {
  bool called = false;
  HttpHandle h = Http::GetText(server.Url("/hello"), [&](HttpResult) { called = true; });
  EXPECT_TRUE(h);
  EXPECT_FALSE(called);
  EXPECT_TRUE(Http::IsPending(h));
  ASSERT_TRUE(StepUntil([&] { return called; }));
  EXPECT_FALSE(Http::IsPending(h));
  EXPECT_EQ(Http::PendingCount(), 0);
}

TEST_F(HttpTest, OnlyHttpAndHttpsAreFetched) {
  // Covers schemes that are not allowed, an address without a scheme, and an empty string.
  const char* refused[] = {"ftp://127.0.0.1/file", "file:///etc/passwd", "gopher://127.0.0.1/", "127.0.0.1/hello",
                           ""};
  for (const char* url : refused) {
    SCOPED_TRACE(url);
    std::optional<HttpResult> got;
    Http::GetText(url, [&](HttpResult r) { got = std::move(r); });
    // Started beside the text request to show that a refused download creates no file; the
    // directory is checked after the loop.
    Http::DownloadFile(url, (dir / "out").string(), [&](HttpResult) {});
    EXPECT_FALSE(got.has_value());  // not inside the call
    // One step is enough, as a refusal needs no network traffic.
    world.Step();
    ASSERT_TRUE(got.has_value());  // on the next pump
    EXPECT_FALSE(got->ok);
    EXPECT_EQ(got->status, 0);
    EXPECT_NE(got->error.find("http"), std::string::npos);
  }
  EXPECT_TRUE(Leftovers().empty());

  // A redirect does not lead elsewhere either.
  HttpResult redirected = Text(server.Url("/to-ftp"));
  EXPECT_FALSE(redirected.ok);
  // The status is left open apart from not being 200, which would mean that something had been
  // fetched.
  EXPECT_NE(redirected.status, 200);
}

TEST_F(HttpTest, BodiesOverTheCapAreCutOff) {
  const size_t cap = Http::Limits().textCapBytes;
  // 8 << 20 is 8388608, the number spelled out in the expected error text, so a changed default
  // stops the test here. The cap is inclusive: a body of exactly that size passes, and one byte
  // more fails.
  ASSERT_EQ(cap, size_t{8} << 20);
  HttpResult full = Text(server.Url("/bytes?n=" + std::to_string(cap)));
  EXPECT_TRUE(full.ok) << full.error;
  EXPECT_EQ(full.body.size(), cap);

  for (const char* path : {"/bytes", "/chunked"}) {  // announced length, and a stream without one
    SCOPED_TRACE(path);
    HttpResult over = Text(server.Url(std::string(path) + "?n=" + std::to_string(cap + 1)));
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(over.error, "body larger than 8388608 bytes");
    // The part received before the cut is not handed out.
    EXPECT_TRUE(over.body.empty());
  }

  // Files and images have the smaller cap.
  const size_t binaryCap = Http::Limits().binaryCapBytes;
  ASSERT_EQ(binaryCap, size_t{4} << 20);
  std::string path = (dir / "big.bin").string();
  HttpResult file = Fetch([&](HttpCallback cb) {
    return Http::DownloadFile(server.Url("/chunked?n=" + std::to_string(binaryCap + 1)), path, std::move(cb));
  });
  EXPECT_FALSE(file.ok);
  EXPECT_EQ(file.error, "body larger than 4194304 bytes");
  // Neither the target nor a partly written file may remain after the cut at 4194305 bytes.
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(HttpTest, DownloadFileLeavesAWholeFileOrNone) {
  std::string path = (dir / "icon.png").string();
  HttpResult ok = Fetch([&](HttpCallback cb) { return Http::DownloadFile(server.Url("/icon.png"), path, std::move(cb)); });
  ASSERT_TRUE(ok.ok) << ok.error;
  // The content goes to the file, so the result carries no copy of it.
  EXPECT_TRUE(ok.body.empty());
  std::ifstream in(path, std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(content, kPng);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{"icon.png"});

  // A failed download keeps what was there and leaves nothing half-written.
  HttpResult missing =
      Fetch([&](HttpCallback cb) { return Http::DownloadFile(server.Url("/missing"), path, std::move(cb)); });
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{"icon.png"});
  // The size tells the two bodies apart: the old file has 70 bytes, the 404 page 12.
  EXPECT_EQ(fs::file_size(path), kPng.size());

  // The parent directory does not exist, so the file cannot be created. Even this local failure
  // has to arrive through a step, not from inside the call.
  std::string nowhere = (dir / "no-such-dir" / "x.png").string();
  bool called = false;
  HttpResult unwritable;
  Http::DownloadFile(server.Url("/icon.png"), nowhere, [&](HttpResult r) {
    called = true;
    unwritable = std::move(r);
  });
  EXPECT_FALSE(called);
  ASSERT_TRUE(StepUntil([&] { return called; }));
  EXPECT_FALSE(unwritable.ok);
  EXPECT_NE(unwritable.error.find("could not write"), std::string::npos);
}

TEST_F(HttpTest, ImagesAreCheckedByTheirBytes) {
  HttpResult icon =
      Fetch([&](HttpCallback cb) { return Http::GetImageBytes(server.Url("/icon.png"), std::move(cb)); });
  ASSERT_TRUE(icon.ok) << icon.error;
  EXPECT_EQ(icon.contentType, "image/png");
  EXPECT_EQ(icon.body, kPng);
  // The bytes are ready for the image decoder.
  SDL_Surface* surface = IMG_Load_RW(SDL_RWFromConstMem(icon.body.data(), static_cast<int>(icon.body.size())), 1);
  ASSERT_NE(surface, nullptr) << IMG_GetError();
  EXPECT_EQ(surface->w, 1);
  SDL_FreeSurface(surface);

  HttpResult fake =
      Fetch([&](HttpCallback cb) { return Http::GetImageBytes(server.Url("/fake.png"), std::move(cb)); });
  EXPECT_FALSE(fake.ok);
  // The status stays 200 although ok is false, so callers must decide by ok and not by the status.
  EXPECT_EQ(fake.status, 200);
  EXPECT_EQ(fake.error, "not an image (image/png)");
}

TEST_F(HttpTest, GarbageInsteadOfHttpIsAnError) {
  GarbageServer garbage;
  HttpResult r = Text(garbage.Url("/hello"));
  EXPECT_FALSE(r.ok);
  // Status 0 stands for a reply from which no HTTP status could be read.
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.error.empty());
}

TEST_F(HttpTest, ServerThatNeverAnswersTimesOutWhileFramesGoOn) {
  SilentServer silent;
  HttpLimits limits;
  // Far below the 5 s that StepUntil allows, so the request's own timeout ends the wait.
  limits.totalTimeoutMs = 300;
  Http::SetLimits(limits);
  std::optional<HttpResult> got;
  int64_t startFrame = world.FrameCount();
  Http::GetText(silent.Url("/hello"), [&](HttpResult r) { got = std::move(r); });
  world.Step();
  EXPECT_FALSE(got.has_value());  // the frame did not wait for the answer
  ASSERT_TRUE(StepUntil([&] { return got.has_value(); }));
  // At least six frames must have run, the first step included. The bound is loose because the
  // number of frames in 300 ms depends on the machine.
  EXPECT_GT(world.FrameCount() - startFrame, 5);
  EXPECT_FALSE(got->ok);
  EXPECT_EQ(got->status, 0);
  EXPECT_NE(got->error.find("timed out"), std::string::npos) << got->error;
}

TEST_F(HttpTest, CancelledOrOrphanedRequestsNeverCallBack) {
  SilentServer silent;  // keeps the requests open while the test acts on them
  // Counts the four callbacks that must not run: the cancelled request, the one of the destroyed
  // Panel, and the two owned by Other.
  int calls = 0;
  HttpHandle cancelled = Http::GetText(silent.Url("/a"), [&](HttpResult) { ++calls; });
  Node* owner = Node::Create("Panel");
  Http::GetText(server.Url("/hello"), [&](HttpResult) { ++calls; }, owner);  // answers, too late for its owner
  Node* keeper = Node::Create("Keeper");
  bool keeperCalled = false;
  Http::GetText(server.Url("/hello"), [&](HttpResult) { keeperCalled = true; }, keeper);
  // No frame has run yet, so even requests the server has already answered still count as pending.
  EXPECT_EQ(Http::PendingCount(), 3);

  Http::Cancel(cancelled);
  EXPECT_FALSE(Http::IsPending(cancelled));
  Destroy(owner);
  // The count reaches 0 when the keeper's callback has run and the orphaned request has been
  // dropped without one.
  ASSERT_TRUE(StepUntil([&] { return Http::PendingCount() == 0; }));
  EXPECT_TRUE(keeperCalled);

  // Same for refused requests waiting for their pump, and for the files of orphaned downloads.
  Node* other = Node::Create("Other");
  Http::GetText("ftp://127.0.0.1/", [&](HttpResult) { ++calls; }, other);
  Http::DownloadFile(silent.Url("/c"), (dir / "c.png").string(), [&](HttpResult) { ++calls; }, other);
  // The network thread opens the temporary file; no frame runs meanwhile, so nothing is delivered yet.
  for (int i = 0; i < 500 && Leftovers().size() != 1u; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The refused request makes no file, so the single entry belongs to the download, which proves
  // it was under way when its owner is destroyed.
  ASSERT_EQ(Leftovers().size(), 1u);
  DestroyImmediate(other);  // freed at once: its handle reads as empty
  world.StepFrames(3);
  EXPECT_EQ(Http::PendingCount(), 0);
  // The temporary file may disappear a little after the request itself, so this waits instead of
  // checking once.
  EXPECT_TRUE(StepUntil([&] { return Leftovers().empty(); }));
  EXPECT_EQ(calls, 0);
}

TEST_F(HttpTest, CancelsRacingTheNetworkThreadAreHonoured) {
  // A request may finish on the network thread in the very moment it is cancelled: it is still never
  // called back. A request started right after a cancel-all still runs.
  int cancelledCalls = 0;
  for (int i = 0; i < 20; ++i) {
    HttpHandle h = Http::GetText(server.Url("/hello"), [&](HttpResult) { ++cancelledCalls; });
    // Sleeps 0, 1 and 2 ms in turn, so that cancels fall before, during and after the answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(i % 3));  // some finish before the cancel
    Http::Cancel(h);
  }
  Http::GetText(server.Url("/hello"), [&](HttpResult) { ++cancelledCalls; });
  Http::CancelAll();
  std::optional<HttpResult> kept;
  Http::GetText(server.Url("/hello"), [&](HttpResult r) { kept = std::move(r); });
  ASSERT_TRUE(StepUntil([&] { return kept.has_value(); }));
  EXPECT_TRUE(kept->ok) << kept->error;
  // Extra frames give a completion that slipped past its cancel the chance to show up in the
  // count.
  world.StepFrames(3);
  EXPECT_EQ(cancelledCalls, 0);
  EXPECT_EQ(Http::PendingCount(), 0);
}

TEST_F(HttpTest, CallbacksMayStartAndCancelRequests) {
  // Both refused requests complete in the same pump: the first one's callback cancels the second and
  // starts a third, which waits for the next pump.
  std::vector<std::string> order;
  // Declared before the first request because its callback captures it by reference. It is
  // assigned after that request is queued, which works because callbacks never run inside the
  // call.
  HttpHandle second;
  Http::GetText("ftp://x/1", [&](HttpResult) {
    order.push_back("first");
    Http::Cancel(second);
    Http::GetText("ftp://x/3", [&](HttpResult) { order.push_back("third"); });
  });
  second = Http::GetText("ftp://x/2", [&](HttpResult) { order.push_back("second"); });
  // Runs "first", which removes "second" from the batch being delivered and queues "third" for the
  // next step.
  world.Step();
  EXPECT_EQ(order, std::vector<std::string>{"first"});
  world.Step();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "third"}));
}

// Uses no fixture, since the world has to be destroyed in the middle of the test.
TEST(HttpWorldTest, WorldTeardownCancelsEverything) {
  // Outlives the inner world, so the request is ended by the world's teardown and not by a closed
  // connection.
  SilentServer silent;
  bool called = false;
  {
    World world;
    Http::GetText(silent.Url("/x"), [&](HttpResult) { called = true; });
    world.Step();
    EXPECT_EQ(Http::PendingCount(), 1);
  }
  EXPECT_EQ(Http::PendingCount(), 0);
  EXPECT_FALSE(called);
  // A new world gets the pump again.
  World next;
  // A refused address needs no server and completes within one step, so it shows directly that the
  // new world delivers callbacks.
  Http::GetText("ftp://x/", [&](HttpResult) { called = true; });
  next.Step();
  EXPECT_TRUE(called);
}

}  // namespace
}  // namespace ph
