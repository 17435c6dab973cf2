// Content descriptions of the room gadgets.
#include "platform/assets/Registry.h"
#include "props/Gadgets.h"

// The quoted names are separate from the members they are paired with, so renaming a member in C++
// leaves the registered name as it was.
PH_COMPONENT(PlayAnimRandom) {
  Field("startAnimName", &PlayAnimRandom::startAnimName);
  Field("lastAnimName", &PlayAnimRandom::lastAnimName);
  Field("animNames", &PlayAnimRandom::animNames);
  Field("soundType", &PlayAnimRandom::soundType);
  Field("delayTime", &PlayAnimRandom::delayTime);
  Field("isPause", &PlayAnimRandom::isPause);
  Field("UAC", &PlayAnimRandom::UAC);
  Field("onTargetAnimPlay", &PlayAnimRandom::onTargetAnimPlay);
  Field("onAnimBackPlay", &PlayAnimRandom::onAnimBackPlay);
  // The cast picks the form without arguments; a bare &PlayDBAmin would be ambiguous if the name
  // has more than one form.
  Method("PlayDBAmin", static_cast<void (PlayAnimRandom::*)()>(&PlayAnimRandom::PlayDBAmin));
  Method("PlayNamed", &PlayAnimRandom::PlayNamed);
}
PH_COMPONENT(PlayAnimRandomTime) {
  Field("startAnimName", &PlayAnimRandomTime::startAnimName);
  Field("lastAnimName", &PlayAnimRandomTime::lastAnimName);
  Field("animNames", &PlayAnimRandomTime::animNames);
  Field("randomPlay", &PlayAnimRandomTime::randomPlay);
  Field("delayTime1", &PlayAnimRandomTime::delayTime1);
  Field("delayTime2", &PlayAnimRandomTime::delayTime2);
  Field("loopsTimes", &PlayAnimRandomTime::loopsTimes);
  Field("UAC", &PlayAnimRandomTime::UAC);
  Field("onTargetAnimPlay", &PlayAnimRandomTime::onTargetAnimPlay);
  Field("onAnimBackPlay", &PlayAnimRandomTime::onAnimBackPlay);
  Method("PlayDBAmin", static_cast<void (PlayAnimRandomTime::*)()>(&PlayAnimRandomTime::PlayDBAmin));
  Method("PlayNamed", &PlayAnimRandomTime::PlayNamed);
}
PH_COMPONENT(PlayDBAnimFB) {
  Field("startAnimName", &PlayDBAnimFB::startAnimName);
  Field("animName", &PlayDBAnimFB::animName);
  Field("isForword", &PlayDBAnimFB::isForword);
  Field("onAnimFinished", &PlayDBAnimFB::onAnimFinished);
  Field("UAC", &PlayDBAnimFB::UAC);
  Method("PlayDBAmin", &PlayDBAnimFB::PlayDBAmin);
}
PH_COMPONENT(Bopu_ClickChangeAnim) {
  Base<MyCollButton>();
  Field("animNames", &Bopu_ClickChangeAnim::animNames);
  Field("UAC", &Bopu_ClickChangeAnim::UAC);
}
PH_COMPONENT(Bopu_DragPlayAnim) {
  Base<Toys>();
  Field("putAnimNames", &Bopu_DragPlayAnim::putAnimNames);
  Field("dragAnimNames", &Bopu_DragPlayAnim::dragAnimNames);
  Field("UAC", &Bopu_DragPlayAnim::UAC);
}
PH_COMPONENT(Fix_SoundToy) {
  Base<Toys>();
  Field("animName", &Fix_SoundToy::animName);
  Field("UAC", &Fix_SoundToy::UAC);
}
PH_COMPONENT(Bopu_ColorLight) {
  Base<MyCollButton>();
  Field("light_Objs", &Bopu_ColorLight::light_Objs);
  // Cycle advances index before it lights anything, so 0 starts on the second light; with three
  // lights, 2 wraps round and starts on the first.
  Field("index", &Bopu_ColorLight::index);
  Field("isPlaying", &Bopu_ColorLight::isPlaying);
}
PH_COMPONENT(Ping) {
  Base<MyCollButton>();
  // Applied when the node starts, before the first tap; a value outside the range of Objs leaves
  // them all hidden.
  Field("nowIndex", &Ping::nowIndex);
  Field("Objs", &Ping::Objs);
}
// The open-eye sprite has no field: Start reads it from eye_SR, so the renderer must begin with
// the eye open.
PH_COMPONENT(Fix_RobotBlink) {
  Field("eye_SR", &Fix_RobotBlink::eye_SR);
  Field("closeEye_Spr", &Fix_RobotBlink::closeEye_Spr);
}
PH_COMPONENT(YingWu) {}
// Left empty, rotatePart falls back to the node's first child.
PH_COMPONENT(Telescope) { Field("rotatePart", &Telescope::rotatePart); }
PH_COMPONENT(TableFootball) {
  Field("rens", &TableFootball::rens);
  Field("myCollButton", &TableFootball::myCollButton);
  Field("anim", &TableFootball::anim);
}
PH_COMPONENT(Ice_Fire) {
  Base<MyCollButton>();
  // A tap scales firePar to 1.0 and then settles it at 0.8, so a different authored scale does not
  // come back.
  Field("firePar", &Ice_Fire::firePar);
}
PH_COMPONENT(Ice_Telephone) {
  Base<MyCollButton>();
  Field("phone_Handle", &Ice_Telephone::phone_Handle);
}
PH_COMPONENT(Ins_FlowerFloot) {
  // downY and upY are absolute local heights, not offsets from where the node starts.
  Field("downY", &Ins_FlowerFloot::downY);
  Field("upY", &Ins_FlowerFloot::upY);
  Field("myCollButton", &Ins_FlowerFloot::myCollButton);
}
PH_COMPONENT(Sports_Yaling) {}
PH_COMPONENT(Basketry) {}
PH_COMPONENT(HuaTi) {
  Field("fromRotateZ", &HuaTi::fromRotateZ);
  Field("toRotateZ", &HuaTi::toRotateZ);
  // In seconds. It sets both the length of the rider's second turn and the wait before the rider
  // gets off.
  Field("HuaTiTime", &HuaTi::HuaTiTime);
}
PH_COMPONENT(KuangChe) {
  Base<TouchItem>();
  Field("left_Tf", &KuangChe::left_Tf);
  Field("right_Tf", &KuangChe::right_Tf);
  // Degrees the wheel turns per unit the touch moves in x.
  Field("wheelRotate", &KuangChe::wheelRotate);
  Field("lWheel", &KuangChe::lWheel);
  Field("rWheel", &KuangChe::rWheel);
  Field("dragMoveCam", &KuangChe::dragMoveCam);
}
PH_COMPONENT(TreePoint) { Base<Vessel>(); }
PH_COMPONENT(Dining_FloatStone) { Field("floatStone_Obj", &Dining_FloatStone::floatStone_Obj); }
PH_COMPONENT(Rest_SpaceBarn) {
  Field("leftDoor", &Rest_SpaceBarn::leftDoor);
  Field("rightDoor", &Rest_SpaceBarn::rightDoor);
  // The open positions are local to the doors' parent. The closed ones have no field, because
  // Start takes them from the doors as placed: lay the doors out closed even when isOpened is set.
  Field("left_OpenPos", &Rest_SpaceBarn::left_OpenPos);
  Field("right_OpenPos", &Rest_SpaceBarn::right_OpenPos);
  Field("duration", &Rest_SpaceBarn::duration);
  Field("isOpened", &Rest_SpaceBarn::isOpened);
  Field("opened_Obj", &Rest_SpaceBarn::opened_Obj);
  Field("openBarn_SoundType", &Rest_SpaceBarn::openBarn_SoundType);
  Field("closeBarn_SoundType", &Rest_SpaceBarn::closeBarn_SoundType);
  Method("OpenCloseBarn", &Rest_SpaceBarn::OpenCloseBarn);
}
