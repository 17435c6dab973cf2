// Ease curves against the textbook formulas (written here in double, in their own shape).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/core/World.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

using namespace ph;

namespace {

constexpr double kPiD = 3.14159265358979323846;

// Four parabolas with the same steepness, switching at x = 1/2.75, 2/2.75 and 2.5/2.75. Since
// 7.5625 is 2.75 squared, the first one reaches exactly 1 at its switch point. The added constants
// lift the later dips to 0.75, 0.9375 and 0.984375, and at x = 1 the last piece gives 0.015625 +
// 0.984375 = 1.
double BounceOut(double x) {
  const double n = 7.5625, d = 2.75;
  if (x < 1 / d) return n * x * x;
  if (x < 2 / d) return n * (x - 1.5 / d) * (x - 1.5 / d) + 0.75;
  if (x < 2.5 / d) return n * (x - 2.25 / d) * (x - 2.25 / d) + 0.9375;
  return n * (x - 2.625 / d) * (x - 2.625 / d) + 0.984375;
}

// Pairs an ease with the double-precision function its float result is compared to.
struct Row {
  Ease ease;
  std::function<double(double)> f;
};

// c1 sets how far the Back curves overshoot, about 10% for the one-sided ones; c2 is the larger
// value for the in-out curve. These must stay above the table and in this order, as c2 and c3 are
// computed from c1.
const double c1 = 1.70158, c2 = c1 * 1.525, c3 = c1 + 1;
// One row for each ease except Unset. The formulas are meant for points strictly between 0 and 1:
// InExpo, for example, gives 2^-10 at 0 instead of 0, so the ends are checked separately and not
// through this table.
const std::vector<Row> kTable = {
    {Ease::Linear, [](double x) { return x; }},
    {Ease::InSine, [](double x) { return 1 - std::cos(x * kPiD / 2); }},
    {Ease::OutSine, [](double x) { return std::sin(x * kPiD / 2); }},
    {Ease::InOutSine, [](double x) { return -(std::cos(kPiD * x) - 1) / 2; }},
    {Ease::InQuad, [](double x) { return std::pow(x, 2); }},
    {Ease::OutQuad, [](double x) { return 1 - std::pow(1 - x, 2); }},
    {Ease::InOutQuad, [](double x) { return x < 0.5 ? 2 * x * x : 1 - std::pow(-2 * x + 2, 2) / 2; }},
    {Ease::InCubic, [](double x) { return std::pow(x, 3); }},
    {Ease::OutCubic, [](double x) { return 1 - std::pow(1 - x, 3); }},
    {Ease::InOutCubic, [](double x) { return x < 0.5 ? 4 * std::pow(x, 3) : 1 - std::pow(-2 * x + 2, 3) / 2; }},
    {Ease::InQuart, [](double x) { return std::pow(x, 4); }},
    {Ease::OutQuart, [](double x) { return 1 - std::pow(1 - x, 4); }},
    {Ease::InOutQuart, [](double x) { return x < 0.5 ? 8 * std::pow(x, 4) : 1 - std::pow(-2 * x + 2, 4) / 2; }},
    {Ease::InQuint, [](double x) { return std::pow(x, 5); }},
    {Ease::OutQuint, [](double x) { return 1 - std::pow(1 - x, 5); }},
    {Ease::InOutQuint, [](double x) { return x < 0.5 ? 16 * std::pow(x, 5) : 1 - std::pow(-2 * x + 2, 5) / 2; }},
    {Ease::InExpo, [](double x) { return std::pow(2, 10 * x - 10); }},
    {Ease::OutExpo, [](double x) { return 1 - std::pow(2, -10 * x); }},
    {Ease::InOutExpo,
     [](double x) { return x < 0.5 ? std::pow(2, 20 * x - 10) / 2 : (2 - std::pow(2, -20 * x + 10)) / 2; }},
    {Ease::InCirc, [](double x) { return 1 - std::sqrt(1 - x * x); }},
    {Ease::OutCirc, [](double x) { return std::sqrt(1 - std::pow(x - 1, 2)); }},
    {Ease::InOutCirc,
     [](double x) {
       // Each half rescales x so that the squared term stays at or below 1, which keeps the square
       // roots real.
       return x < 0.5 ? (1 - std::sqrt(1 - std::pow(2 * x, 2))) / 2 : (std::sqrt(1 - std::pow(-2 * x + 2, 2)) + 1) / 2;
     }},
    {Ease::InElastic,
     [](double x) { return -std::pow(2, 10 * x - 10) * std::sin((x * 10 - 10.75) * (2 * kPiD / 3)); }},
    {Ease::OutElastic,
     [](double x) { return std::pow(2, -10 * x) * std::sin((x * 10 - 0.75) * (2 * kPiD / 3)) + 1; }},
    {Ease::InOutElastic,
     [](double x) {
       // Both halves share this sine and differ only in the growing or shrinking power of two. At
       // x = 0.5 it is -1, so the second half starts at -1/2 + 1 = 0.5, the middle of the curve.
       double s = std::sin((20 * x - 11.125) * (2 * kPiD / 4.5));
       return x < 0.5 ? -(std::pow(2, 20 * x - 10) * s) / 2 : std::pow(2, -20 * x + 10) * s / 2 + 1;
     }},
    {Ease::InBack, [](double x) { return c3 * x * x * x - c1 * x * x; }},
    {Ease::OutBack, [](double x) { return 1 + c3 * std::pow(x - 1, 3) + c1 * std::pow(x - 1, 2); }},
    {Ease::InOutBack,
     [](double x) {
       // The halves meet at 0.5: there the first gives 1 * (c2 + 1 - c2) / 2 and the second (-1 +
       // 2) / 2.
       return x < 0.5 ? (std::pow(2 * x, 2) * ((c2 + 1) * 2 * x - c2)) / 2
                      : (std::pow(2 * x - 2, 2) * ((c2 + 1) * (x * 2 - 2) + c2) + 2) / 2;
     }},
    {Ease::InBounce, [](double x) { return 1 - BounceOut(1 - x); }},
    {Ease::OutBounce, [](double x) { return BounceOut(x); }},
    {Ease::InOutBounce,
     [](double x) { return x < 0.5 ? (1 - BounceOut(1 - 2 * x)) / 2 : (1 + BounceOut(2 * x - 1)) / 2; }},
};

}  // namespace

TEST(Ease, EveryEaseMatchesItsFormulaAndHitsBothEndsExactly) {
  // Fails as soon as an ease is added to the enum without a row here, so a new curve cannot go
  // untested.
  ASSERT_EQ(kTable.size(), static_cast<size_t>(Ease::Count) - 1);  // all but Unset
  for (const Row& row : kTable) {
    SCOPED_TRACE(EaseName(row.ease));
    // The samples fall on both sides of the middle and in every piece of the bounce. The tolerance
    // allows for float arithmetic against double.
    for (double x : {0.05, 0.1, 0.25, 0.4, 0.5, 0.6, 0.75, 0.9, 0.97})
      EXPECT_NEAR(EaseValue(row.ease, static_cast<float>(x)), row.f(x), 2e-5) << "t=" << x;
    // Compared exactly, so a finished tween lands on its end value without rounding error. Times
    // outside 0 to 1 clamp to the nearer end, also for curves that overshoot in between.
    EXPECT_EQ(EaseValue(row.ease, 0.0f), 0.0f);
    EXPECT_EQ(EaseValue(row.ease, 1.0f), 1.0f);
    EXPECT_EQ(EaseValue(row.ease, -0.5f), 0.0f);
    EXPECT_EQ(EaseValue(row.ease, 1.5f), 1.0f);
  }
}

TEST(Ease, UnsetIsDistinctAndEasesAsTheDefault) {
  EXPECT_NE(Ease::Unset, kDefaultEase);
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
  // Unset has to behave like the default while remaining a separate value, so code can still tell
  // that no ease was chosen.
  for (float t : {0.1f, 0.5f, 0.8f}) EXPECT_EQ(EaseValue(Ease::Unset, t), EaseValue(kDefaultEase, t));
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreRefused) {
  // Walks the raw enum values from 0, which relies on them being contiguous up to Count. Unset is
  // included and needs a parseable name too.
  for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
    Ease e = Ease::Linear, back = Ease::Linear;
    e = static_cast<Ease>(i);
    ASSERT_TRUE(ParseEase(EaseName(e), back)) << EaseName(e);
    EXPECT_EQ(back, e);
  }
  // Starts at a recognisable value to show that a failed parse leaves the output argument alone.
  Ease out = Ease::InBack;
  EXPECT_FALSE(ParseEase("OutBonce", out));
  EXPECT_FALSE(ParseEase("", out));
  EXPECT_EQ(out, Ease::InBack);
}

// A running tween's value is the ease of its elapsed fraction: checks the tween's timing against the
// curve for a few shapes (overshooting ones included).
TEST(Ease, TweenValueFollowsTheCurveFrameByFrame) {
  World w;
  for (Ease e : {Ease::Linear, Ease::Unset, Ease::InOutQuad, Ease::OutBack, Ease::OutBounce, Ease::InElastic}) {
    SCOPED_TRACE(EaseName(e));
    // The tween writes through this pointer, so the variable has to live until the tween is done,
    // here at frame 60.
    float v = 2.0f;
    Tween t = Tweens::To(&v, 12.0f, 1.0f).SetEase(e);
    for (int frame = 1; frame <= 60; ++frame) {
      w.Step();
      // Integer division cuts the elapsed time to whole microseconds before it becomes a fraction:
      // frame 1 gives 16666, or 0.016666, and frame 60 gives exactly 1.
      float frac = static_cast<float>(frame * 1000000 / 60) / 1e6f;
      ASSERT_NEAR(v, 2.0f + 10.0f * EaseValue(e, frac), 1e-4) << "frame " << frame;
    }
    // Exact even for the elastic and overshooting curves. Reaching the end also kills the tween,
    // as auto-kill was not turned off.
    EXPECT_EQ(v, 12.0f);
    EXPECT_FALSE(t.IsActive());
  }
}
