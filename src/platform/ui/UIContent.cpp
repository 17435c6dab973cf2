// The UI components as content files name them.
#include "platform/assets/Registry.h"
#include "platform/camera/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/ui/UI.h"

namespace ph {

namespace {
// Nested enums get names of their own, so they cannot clash with the game's ("Direction", "Axis").
[[maybe_unused]] const EnumRegistrar<RenderMode> kRenderMode(
    "RenderMode", {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                   {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                   {"WorldSpace", RenderMode::WorldSpace}});
// These objects are built for the effect of their constructors during static initialisation. No
// code here reads the variables afterwards, which is why each carries maybe_unused.
[[maybe_unused]] const EnumRegistrar<ScaleMode> kScaleMode(
    "ScaleMode", {{"ConstantPixelSize", ScaleMode::ConstantPixelSize},
                  {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize},
                  {"ConstantPhysicalSize", ScaleMode::ConstantPhysicalSize}});
// The enumerator MatchWidthOrHeight and the CanvasScaler key matchWidthOrHeight differ only in the
// case of the first letter. One is a mode and the other a field, so keep them apart when editing
// content.
[[maybe_unused]] const EnumRegistrar<ScreenMatchMode> kMatchMode(
    "ScreenMatchMode", {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                        {"Expand", ScreenMatchMode::Expand},
                        {"Shrink", ScreenMatchMode::Shrink}});
// A string and its enumerator are paired by hand, so a new enumerator has no content name until a
// pair is added to its list.
[[maybe_unused]] const EnumRegistrar<ImageType> kImageType(
    "ImageType", {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}});
[[maybe_unused]] const EnumRegistrar<FillMethod> kFillMethod(
    "FillMethod", {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}});
[[maybe_unused]] const EnumRegistrar<HorizontalWrapMode> kWrap(
    "HorizontalWrapMode", {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}});
[[maybe_unused]] const EnumRegistrar<SelectionTransition> kTransition(
    "SelectionTransition", {{"None", SelectionTransition::None}, {"ColorTint", SelectionTransition::ColorTint}});
// The registered string need not match the C++ name: Slider::Direction is spelled SliderDirection.
// Content depends on the string, so the C++ enum can be renamed freely while the string cannot.
[[maybe_unused]] const EnumRegistrar<Slider::Direction> kSliderDirection(
    "SliderDirection", {{"LeftToRight", Slider::Direction::LeftToRight},
                        {"RightToLeft", Slider::Direction::RightToLeft},
                        {"BottomToTop", Slider::Direction::BottomToTop},
                        {"TopToBottom", Slider::Direction::TopToBottom}});
[[maybe_unused]] const EnumRegistrar<ScrollRect::MovementType> kMovement(
    "ScrollMovementType", {{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                           {"Elastic", ScrollRect::MovementType::Elastic},
                           {"Clamped", ScrollRect::MovementType::Clamped}});
// Corner, Axis and Constraint are all nested in GridLayoutGroup and take the prefix Grid in place
// of that scope.
[[maybe_unused]] const EnumRegistrar<GridLayoutGroup::Corner> kCorner(
    "GridCorner", {{"UpperLeft", GridLayoutGroup::Corner::UpperLeft},
                   {"UpperRight", GridLayoutGroup::Corner::UpperRight},
                   {"LowerLeft", GridLayoutGroup::Corner::LowerLeft},
                   {"LowerRight", GridLayoutGroup::Corner::LowerRight}});
[[maybe_unused]] const EnumRegistrar<GridLayoutGroup::Axis> kGridAxis(
    "GridAxis", {{"Horizontal", GridLayoutGroup::Axis::Horizontal}, {"Vertical", GridLayoutGroup::Axis::Vertical}});
[[maybe_unused]] const EnumRegistrar<GridLayoutGroup::Constraint> kConstraint(
    "GridConstraint", {{"Flexible", GridLayoutGroup::Constraint::Flexible},
                       {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                       {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}});
// This nested enum is registered under its bare name, without a prefix from ContentSizeFitter, so
// the name FitMode is taken for any other enum.
[[maybe_unused]] const EnumRegistrar<ContentSizeFitter::FitMode> kFit(
    "FitMode", {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                {"MinSize", ContentSizeFitter::FitMode::MinSize},
                {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}});
// The pointer, drag and scroll events share this one enum, so an entry picks what it reacts to
// with a single value.
[[maybe_unused]] const EnumRegistrar<EventTriggerType> kTriggerType(
    "EventTriggerType", {{"PointerEnter", EventTriggerType::PointerEnter},
                         {"PointerExit", EventTriggerType::PointerExit},
                         {"PointerDown", EventTriggerType::PointerDown},
                         {"PointerUp", EventTriggerType::PointerUp},
                         {"PointerClick", EventTriggerType::PointerClick},
                         {"InitializePotentialDrag", EventTriggerType::InitializePotentialDrag},
                         {"BeginDrag", EventTriggerType::BeginDrag},
                         {"Drag", EventTriggerType::Drag},
                         {"EndDrag", EventTriggerType::EndDrag},
                         {"Scroll", EventTriggerType::Scroll}});
}  // namespace

// Each key string stands beside a member pointer. Renaming a member breaks the build until the
// pointer is updated, but changing a string breaks content that uses the old key, and the compiler
// cannot notice.
PH_STRUCT(RectOffset) {
  Field("left", &RectOffset::left);
  Field("right", &RectOffset::right);
  Field("top", &RectOffset::top);
  Field("bottom", &RectOffset::bottom);
}

PH_STRUCT(ColorBlock) {
  Field("normalColor", &ColorBlock::normalColor);
  Field("highlightedColor", &ColorBlock::highlightedColor);
  Field("pressedColor", &ColorBlock::pressedColor);
  Field("disabledColor", &ColorBlock::disabledColor);
  Field("colorMultiplier", &ColorBlock::colorMultiplier);
}

// The second argument gives the content name outright, since the C++ spelling of this nested type
// contains a scope operator.
PH_COMPONENT_AS(EventTrigger::Entry, "EventTriggerEntry") {
  Field("eventID", &EventTrigger::Entry::eventID);
  Field("callback", &EventTrigger::Entry::callback);
}

// Anchors and pivot keep the anchored position when set, so the order in a file does not matter.
PH_COMPONENT(RectTransform) {
  // Property takes a getter and a setter where Field takes a data member. Turning one of these
  // into a Field would bypass the setters, and with them the behaviour that makes file order
  // irrelevant.
  Property("anchorMin", &RectTransform::AnchorMin, &RectTransform::SetAnchorMin);
  Property("anchorMax", &RectTransform::AnchorMax, &RectTransform::SetAnchorMax);
  Property("pivot", &RectTransform::Pivot, &RectTransform::SetPivot);
  Property("sizeDelta", &RectTransform::SizeDelta, &RectTransform::SetSizeDelta);
  Property("anchoredPosition", &RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition);
}

PH_COMPONENT(Canvas) {
  // Base names the C++ parent class, so only the members that Canvas adds are listed here.
  Base<RenderComponent>();
  Field("renderMode", &Canvas::renderMode);
  Field("worldCamera", &Canvas::worldCamera);
  Field("planeDistance", &Canvas::planeDistance);
}

PH_COMPONENT(CanvasScaler) {
  Field("uiScaleMode", &CanvasScaler::uiScaleMode);
  Field("scaleFactor", &CanvasScaler::scaleFactor);
  Field("referenceResolution", &CanvasScaler::referenceResolution);
  Field("screenMatchMode", &CanvasScaler::screenMatchMode);
  Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  Field("fallbackScreenDPI", &CanvasScaler::fallbackScreenDPI);
  Field("defaultSpriteDPI", &CanvasScaler::defaultSpriteDPI);
  Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
}

// CanvasCache::GroupEntry carries its own alpha, interactable and blocks values next to the index
// of a parent group. The members registered here are the group's own settings, not those cached
// values.
PH_COMPONENT(CanvasGroup) {
  Field("alpha", &CanvasGroup::alpha);
  Field("interactable", &CanvasGroup::interactable);
  Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

PH_COMPONENT(RectMask2D) { Field("padding", &RectMask2D::padding); }

PH_COMPONENT(Graphic) {
  // This is the same member that Tweens::Color and Tweens::Fade write while they run, so a colour
  // loaded from content is the starting point of a tween begun later.
  Field("color", &Graphic::color);
  Field("raycastTarget", &Graphic::raycastTarget);
}

PH_COMPONENT(Image) {
  // Image, RawImage and Text all name Graphic as their base, so color and raycastTarget are
  // registered once, on Graphic, and not repeated in each.
  Base<Graphic>();
  Field("sprite", &Image::sprite);
  Field("type", &Image::type);
  Field("preserveAspect", &Image::preserveAspect);
  Field("fillMethod", &Image::fillMethod);
  Field("fillAmount", &Image::fillAmount);
  Field("fillOrigin", &Image::fillOrigin);
  // Method registers a function to call, not a stored value. An overload of SetNativeSize could
  // make this member pointer ambiguous.
  Method("SetNativeSize", &Image::SetNativeSize);
}

PH_COMPONENT(RawImage) {
  Base<Graphic>();
  // The texture goes through an accessor pair while uvRect is written directly, so any work tied
  // to a change of texture belongs in SetTexture2D.
  Property("texture", &RawImage::GetTexture2D, &RawImage::SetTexture2D);
  Field("uvRect", &RawImage::uvRect);
  Method("SetNativeSize", &RawImage::SetNativeSize);
}

// The font is set from code (the default font otherwise).
PH_COMPONENT(Text) {
  Base<Graphic>();
  Field("text", &Text::text);
  Field("fontSize", &Text::fontSize);
  Field("alignment", &Text::alignment);
  Field("lineSpacing", &Text::lineSpacing);
  Field("horizontalOverflow", &Text::horizontalOverflow);
}

// The settings shared by Button and Slider live here. Both name Selectable as their base, so a key
// added here need not be added to either of them.
PH_COMPONENT(Selectable) {
  Field("interactable", &Selectable::interactable);
  Field("transition", &Selectable::transition);
  Field("colors", &Selectable::colors);
  Field("targetGraphic", &Selectable::targetGraphic);
}

PH_COMPONENT(Button) {
  Base<Selectable>();
  Field("onClick", &Button::onClick);
  // Press is exposed as a callable and onClick as data: the first is something to invoke, the
  // second holds what the button notifies.
  Method("Press", &Button::Press);
}

PH_COMPONENT(Slider) {
  Base<Selectable>();
  Field("fillRect", &Slider::fillRect);
  Field("handleRect", &Slider::handleRect);
  Field("direction", &Slider::direction);
  Field("minValue", &Slider::minValue);
  Field("maxValue", &Slider::maxValue);
  Field("wholeNumbers", &Slider::wholeNumbers);
  // The setter here is SetStoredValue, while SetValue is exposed separately as a method below.
  // They are two different functions, so do not swap one for the other without comparing what they
  // do.
  Property("value", &Slider::Value, &Slider::SetStoredValue);
  Field("onValueChanged", &Slider::onValueChanged);
  Method("SetValue", &Slider::SetValue);
}

// No Base is named, so unlike Slider this component takes none of the Selectable keys such as
// colors or transition.
PH_COMPONENT(ScrollRect) {
  Field("content", &ScrollRect::content);
  Field("viewport", &ScrollRect::viewport);
  Field("horizontal", &ScrollRect::horizontal);
  Field("vertical", &ScrollRect::vertical);
  Field("movementType", &ScrollRect::movementType);
  Field("elasticity", &ScrollRect::elasticity);
  Field("inertia", &ScrollRect::inertia);
  Field("decelerationRate", &ScrollRect::decelerationRate);
  Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
  Field("onValueChanged", &ScrollRect::onValueChanged);
  Method("StopMovement", &ScrollRect::StopMovement);
}

// These are plain members without setters, so writing one notifies nobody. UISystem::Poll finds
// the change by calling PollChanged on the registered elements, then marks the layout.
PH_COMPONENT(LayoutElement) {
  // This flag affects the parent as well as the element. When an element reports a change, Poll
  // clears childrenKnown_ on the parent's layout group so that its list of children is read again.
  Field("ignoreLayout", &LayoutElement::ignoreLayout);
  Field("minWidth", &LayoutElement::minWidth);
  Field("minHeight", &LayoutElement::minHeight);
  Field("preferredWidth", &LayoutElement::preferredWidth);
  Field("preferredHeight", &LayoutElement::preferredHeight);
  Field("flexibleWidth", &LayoutElement::flexibleWidth);
  Field("flexibleHeight", &LayoutElement::flexibleHeight);
}

// Changes to group settings are found by polling too: UISystem::Poll calls PollSettings and marks
// the group's own rectangle.
PH_COMPONENT(LayoutGroup) {
  Field("padding", &LayoutGroup::padding);
  Field("childAlignment", &LayoutGroup::childAlignment);
}

PH_COMPONENT(HorizontalOrVerticalLayoutGroup) {
  Base<LayoutGroup>();
  Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing);
  Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth);
  Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
  Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth);
  Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
  Field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
}

// The horizontal and vertical groups add no keys of their own. The chain of bases offers eight:
// six from HorizontalOrVerticalLayoutGroup plus padding and childAlignment from LayoutGroup.
PH_COMPONENT(HorizontalLayoutGroup) { Base<HorizontalOrVerticalLayoutGroup>(); }
PH_COMPONENT(VerticalLayoutGroup) { Base<HorizontalOrVerticalLayoutGroup>(); }

PH_COMPONENT(GridLayoutGroup) {
  Base<LayoutGroup>();
  Field("startCorner", &GridLayoutGroup::startCorner);
  Field("startAxis", &GridLayoutGroup::startAxis);
  Field("cellSize", &GridLayoutGroup::cellSize);
  // This spacing is GridLayoutGroup's own member. The grid derives from LayoutGroup directly, so
  // it has no part in the spacing registered for the horizontal and vertical groups.
  Field("spacing", &GridLayoutGroup::spacing);
  Field("constraint", &GridLayoutGroup::constraint);
  Field("constraintCount", &GridLayoutGroup::constraintCount);
}

PH_COMPONENT(ContentSizeFitter) {
  // A changed fit mode is picked up by PollChanged during UISystem::Poll, which then marks the
  // fitter's rectangle for layout.
  Field("horizontalFit", &ContentSizeFitter::horizontalFit);
  Field("verticalFit", &ContentSizeFitter::verticalFit);
}

PH_COMPONENT(EventSystem) { Field("pixelDragThreshold", &EventSystem::pixelDragThreshold); }
PH_COMPONENT(EventTrigger) { Field("triggers", &EventTrigger::triggers); }
// Both flags can be toggled at run time. UISystem packs them into bits 1 and 2 and compares them
// with the last applied set: going from X alone (1) to both (3) makes the fitter apply again.
PH_COMPONENT(SafeAreaFitter) {
  Field("conformX", &SafeAreaFitter::conformX);
  Field("conformY", &SafeAreaFitter::conformY);
}

}  // namespace ph
