// Content descriptions of the tween vocabulary: eases and loop kinds by name, and the scene-placed
// tween animation with the controls content event lists call.
#include <string>

#include "platform/assets/Registry.h"
#include "platform/tween/TweenAnimation.h"

namespace ph {
namespace {

// Takes the names from EaseName for each value below Ease::Count, so an ease added to the enum is
// registered without an edit here, provided EaseName knows it.
bool RegisterEase() {
  EnumInfo info;
  info.name = "Ease";
  for (int i = 0; i < static_cast<int>(Ease::Count); ++i)
    info.values.emplace_back(EaseName(static_cast<Ease>(i)), i);
  ComponentRegistry::RegisterEnum(typeid(Ease), std::move(info));
  return true;
}
// The variable exists for its initialiser, which runs the registration during static
// initialisation without anyone calling it.
[[maybe_unused]] const bool easeRegistered = RegisterEase();

// TypeName reads a constant table that is ready before any static initialiser runs, so it does not
// matter which of the two files is initialised first.
bool RegisterAnimationType() {
  EnumInfo info;
  info.name = "TweenAnimationType";
  for (int i = 0; i < static_cast<int>(TweenAnimation::Type::Count); ++i)
    info.values.emplace_back(TweenAnimation::TypeName(static_cast<TweenAnimation::Type>(i)), i);
  ComponentRegistry::RegisterEnum(typeid(TweenAnimation::Type), std::move(info));
  return true;
}
[[maybe_unused]] const bool typeRegistered = RegisterAnimationType();

}  // namespace

// These lists are written by hand: a new enumerator stays unknown to content until it gets an
// entry here.
PH_ENUM(LoopType, {"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}, {"Incremental", LoopType::Incremental})
PH_ENUM(PathType, {"Linear", PathType::Linear}, {"CatmullRom", PathType::CatmullRom})
PH_ENUM(RotateMode, {"Shortest", RotateMode::Shortest}, {"FastBeyond360", RotateMode::FastBeyond360})

PH_COMPONENT(TweenAnimation) {
  // The compiler checks the member pointers but not the strings. A member can be renamed as long
  // as its string stays; changing a string cuts off content written with the old one.
  Field("type", &TweenAnimation::type);
  Field("endValue", &TweenAnimation::endValue);
  Field("endColor", &TweenAnimation::endColor);
  Field("duration", &TweenAnimation::duration);
  Field("delay", &TweenAnimation::delay);
  Field("ease", &TweenAnimation::ease);
  Field("loops", &TweenAnimation::loops);
  Field("loopType", &TweenAnimation::loopType);
  Field("rotateMode", &TweenAnimation::rotateMode);
  Field("id", &TweenAnimation::id);
  Field("autoPlay", &TweenAnimation::autoPlay);
  Field("autoKill", &TweenAnimation::autoKill);
  Field("relative", &TweenAnimation::relative);
  Field("isFrom", &TweenAnimation::isFrom);
  Field("unscaled", &TweenAnimation::unscaled);
  Field("vibrato", &TweenAnimation::vibrato);
  Field("elasticity", &TweenAnimation::elasticity);
  Field("randomness", &TweenAnimation::randomness);
  Field("fadeOut", &TweenAnimation::fadeOut);
  Field("path", &TweenAnimation::path);
  Field("pathType", &TweenAnimation::pathType);
  Field("onStart", &TweenAnimation::onStart);
  Field("onPlay", &TweenAnimation::onPlay);
  Field("onComplete", &TweenAnimation::onComplete);
  // These take no arguments and forward to the current tween; Restart alone builds a new one if
  // that is gone.
  Method("Restart", &TweenAnimation::Restart);
  Method("Rewind", &TweenAnimation::Rewind);
  Method("PlayBackwards", &TweenAnimation::PlayBackwards);
  Method("PlayForward", &TweenAnimation::PlayForward);
  Method("Play", &TweenAnimation::Play);
  Method("Pause", &TweenAnimation::Pause);
  Method("Complete", &TweenAnimation::Complete);
  Method("Kill", &TweenAnimation::Kill);
}

}  // namespace ph
