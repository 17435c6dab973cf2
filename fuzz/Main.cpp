// The one fuzz program: picks its target by the name it was started as (fuzz_<target>) or by
// PLAYHOUSE_FUZZ_TARGET, for libFuzzer and our driver alike.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "FuzzSupport.h"

namespace ph::fuzz {
namespace {
std::map<std::string, Target>& Targets() {
  static std::map<std::string, Target> targets;
  return targets;
}
Target chosen = nullptr;
}  // namespace

int Register(const char* name, Target target) {
  Targets()[name] = target;
  return 0;
}
}  // namespace ph::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  using namespace ph::fuzz;
  std::string name;
  if (const char* env = std::getenv("PLAYHOUSE_FUZZ_TARGET"); env && *env) {
    name = env;
  } else if (*argc > 0) {
    name = (*argv)[0];
    name = name.substr(name.find_last_of('/') + 1);
    if (name.starts_with("fuzz_")) name = name.substr(5);
  }
  auto it = Targets().find(name);
  if (it == Targets().end()) {
    std::fprintf(stderr, "playhouse_fuzz: no target '%s'; start it as fuzz_<target> or set PLAYHOUSE_FUZZ_TARGET to one of:",
                 name.c_str());
    for (auto& [n, t] : Targets()) std::fprintf(stderr, " %s", n.c_str());
    std::fprintf(stderr, "\n");
    std::exit(2);
  }
  chosen = it->second;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ph::fuzz::chosen(data, size);
  return 0;
}
