/*
 * Loads a scene either in one call or in steps spread over frames; both ways end in Activate,
 * which swaps out the active scene and builds the new nodes. Opening the file and reading its
 * fields, the steps that can be refused, come before that, so a bad file leaves the world as it
 * was. Background loads wait in one queue whose front job is stepped by a hook in the world's
 * Input phase, and the caller follows its load through the shared operation object.
 */
#include "platform/assets/SceneLoader.h"

#include <deque>
#include <filesystem>

#include "platform/assets/ContentFile.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace ph {

namespace {
// FileOf only joins strings, so the name must be a single path part: "Main" passes, while "",
// "a/b" and ".." are refused.
bool ValidName(const std::string& name) {
  std::string norm;
  return !name.empty() && name.find('/') == std::string::npos && Resources::NormalizePath(name, norm) && norm == name;
}

// Replaces the active scene with the checked file's roots. Cannot fail.
void Activate(const std::string& name, detail::ContentFile& file) {
  World* w = World::Current();
  w->ReplaceActiveScene(name);
  std::vector<Node*> roots = file.Build(nullptr);
  file.ActivateRoots(roots);
}
}  // namespace

struct SceneLoaderState {
  struct Job {
    std::shared_ptr<SceneLoadOperation> op;
    std::unique_ptr<detail::ContentFile> file;
    bool opened = false;
  };
  World* world = nullptr;
  World::HookId hook = 0;
  std::deque<Job> jobs;
  int nodesPerFrame = 64;

  static SceneLoaderState& Get() {
    static SceneLoaderState s;
    return s;
  }

  // Failed() tests for a non-empty error, so the text must not be empty. Taking the job off the
  // queue is left to the caller.
  static void Finish(Job& job, const std::string& error) {
    job.op->error_ = error;
    job.op->done_ = true;
    Log::Error("Scene load failed: " + error);
  }

  // One step of the front job per frame: open, then check some nodes, then wait, then activate.
  void Step() {
    if (jobs.empty()) return;
    Job& job = jobs.front();
    SceneLoadOperation& op = *job.op;
    size_t units = 0;
    if (!job.opened) {
      job.opened = true;
      job.file = std::make_unique<detail::ContentFile>();
      if (!job.file->OpenFile(SceneLoader::FileOf(op.name_), detail::ContentFile::Shape::Scene)) {
        Finish(job, job.file->Error().Message());
        // job refers to the front entry, so nothing may use it after this.
        jobs.pop_front();
        return;
      }
    } else if (job.file->FieldsReadUpTo() < job.file->NodeCount()) {
      if (!job.file->ReadFields(job.file->FieldsReadUpTo(), static_cast<size_t>(nodesPerFrame))) {
        Finish(job, job.file->Error().Message());
        jobs.pop_front();
        return;
      }
    } else if (op.allowSceneActivation) {
      // Take the job off the queue first: the new scene's Awake may start another load.
      Job done = std::move(job);
      jobs.pop_front();
      Activate(done.op->name_, *done.file);
      // Set after Activate returns, so code that runs during it still sees the operation as
      // unfinished.
      done.op->progress_ = 1.0f;
      done.op->done_ = true;
      return;
    }
    // Opening counts as one unit: with 99 nodes and 64 read, 65 of 100 units give 0.585. A job
    // held back by allowSceneActivation also comes here each frame, and keeps the jobs behind it
    // waiting.
    units = 1 + job.file->NodeCount();
    size_t doneUnits = 1 + job.file->FieldsReadUpTo();
    // Exactly 0.9 once everything is read: (0.9 * n) / n rounds below 0.9 for some n (3, 6, 9, ...), and
    // callers wait for 0.9.
    op.progress_ = doneUnits >= units ? 0.9f : 0.9f * (static_cast<float>(doneUnits) / static_cast<float>(units));
  }

  void EnsureHook() {
    World* w = World::Current();
    if (world == w) return;
    jobs.clear();
    world = w;
    hook = w->AddPhaseHook(Phase::Input, [] { Get().Step(); });
    w->AddShutdownHook([] {
      SceneLoaderState& s = Get();
      for (auto& job : s.jobs) job.op->done_ = true;
      s.jobs.clear();
      // Lets a later world at the same address get its own hooks from EnsureHook.
      s.world = nullptr;
    });
  }
};

std::string SceneLoader::FileOf(const std::string& name) { return Resources::Root() + "/Scenes/" + name + ".json"; }

bool SceneLoader::Exists(const std::string& name) {
  std::error_code ec;
  return ValidName(name) && std::filesystem::is_regular_file(FileOf(name), ec);
}

// Leaves queued background loads alone, so one of them may still replace this scene later.
bool SceneLoader::LoadScene(const std::string& name, std::string* error) {
  auto fail = [&](const std::string& e) {
    Log::Error("Scene load failed: " + e);
    if (error) *error = e;
    return false;
  };
  if (!World::Current()) return fail("no world to load '" + name + "' into");
  if (!Exists(name)) return fail("there is no scene '" + name + "' (" + FileOf(name) + ")");
  detail::ContentFile file;
  if (!file.OpenFile(FileOf(name), detail::ContentFile::Shape::Scene) || !file.ReadAllFields())
    return fail(file.Error().Message());
  Activate(name, file);
  return true;
}

std::shared_ptr<SceneLoadOperation> SceneLoader::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->name_ = name;
  SceneLoaderState::Job job{op, nullptr, false};
  if (!World::Current() || !Exists(name)) {
    SceneLoaderState::Finish(job, "there is no scene '" + name + "' (" + FileOf(name) + ")");
    return op;
  }
  SceneLoaderState& s = SceneLoaderState::Get();
  s.EnsureHook();
  s.jobs.push_back(std::move(job));
  return op;
}

std::string SceneLoader::ActiveSceneName() {
  World* w = World::Current();
  return w && w->ActiveScene() ? w->ActiveScene()->Name() : std::string();
}

// At least 1: with 0 the reading step would make no headway, and a negative count would turn into
// a huge size_t.
void SceneLoader::SetNodesPerFrame(int n) { SceneLoaderState::Get().nodesPerFrame = n > 0 ? n : 1; }

}  // namespace ph
