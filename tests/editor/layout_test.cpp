// The layout table and the maps from the centre and cut knobs to their parameters.
#include "editor/layout.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <utility>

namespace saturate {
namespace {

using motion::ui::RectF;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr RectF bypassButton{577, 402, 45, 42};

TEST(Bounds, EveryRowOfTheTableWithTheHiddenParametersOnTheBypassButton) {
    const struct {
        int id;
        RectF rect;
    } rows[] = {
        {0, {0, 292, 216, 110}},   {1, {216, 292, 216, 82}},  {2, {432, 292, 216, 110}},
        {3, {280, 0, 187, 51}},    {4, {0, 193, 216, 99}},    {5, {216, 193, 216, 99}},
        {6, {432, 193, 216, 41}},  {8, {432, 245, 216, 47}},  {11, {216, 292, 216, 82}},
        {14, {216, 292, 216, 82}}, {16, {520, 51, 128, 38}},  {17, {520, 51, 128, 38}},
        {18, {472, 402, 105, 42}}, {19, {467, 0, 181, 51}},   {20, {0, 51, 77, 38}},
        {21, {77, 51, 77, 38}},    {22, {216, 374, 216, 28}}, {23, {430, 51, 90, 38}},
        {7, bypassButton},         {9, bypassButton},         {10, bypassButton},
        {15, bypassButton},
    };
    for (const auto& row : rows) EXPECT_EQ(bounds(static_cast<Control>(row.id)), row.rect) << row.id;
}

// An unknown id once fell to the Bypass button, so a stray id drew or hit the button; now it has no
// place: an empty rectangle that no point hits (and no constant expression compiles).
TEST(Bounds, AnUnknownIdIsNoControlsPlaceNotTheBypassButton) {
    for (const int number : {24, 99, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        const auto id = static_cast<Control>(number);
        EXPECT_FALSE(knownControl(id)) << number;
        EXPECT_EQ(bounds(id), RectF{}) << number;
        EXPECT_FALSE(has(bounds(id), 599, 423)) << number;  // the middle of the Bypass button
        EXPECT_FALSE(has(bounds(id), 0, 0)) << number;
    }
    EXPECT_EQ(noControl, static_cast<Control>(-1));
}

TEST(Bounds, TheCentreKnobHasOneRectangleWhateverItsScope) {
    for (int scope = 0; scope < 4; ++scope) EXPECT_EQ(bounds(mixParam(scope)), bounds(centreKnob)) << scope;
}

TEST(MixParam, ScopesOutsideTheSelectorDoNotIndexPastTheTable) {
    const std::pair<int, Param> cases[] = {{0, boost},   {1, lowMix}, {2, midMix},
                                           {3, highMix}, {-7, boost}, {4, highMix}};
    for (const auto& [scope, param] : cases) EXPECT_EQ(mixParam(scope), param) << scope;
}

TEST(CutoffParam, OnlyTheHighCutTargetEditsTheHighCut) {
    const struct {
        double target;
        Param param;
    } cases[] = {
        {0.0, lowCutFrequency},   {0.5, highCutFrequency}, {0.25, highCutFrequency},  // 2·0.25 rounds up
        {0.74, highCutFrequency}, {0.75, lowCutFrequency},                            // 1.5 rounds to 2
        {1.0, lowCutFrequency},   {nan, lowCutFrequency},  {-0.5, lowCutFrequency},  {1.5, lowCutFrequency},
    };
    for (const auto& c : cases) {
        ParamSet values = defaults;
        values[cutoffEditTarget] = c.target;
        EXPECT_EQ(cutoffParam(values), c.param) << c.target;
    }
}

TEST(DialParam, OnlyTheKnobsAreDials) {
    for (int id = -2; id < 30; ++id) {
        const bool dial =
            id == 0 || id == 2 || id == 4 || id == 5 || (id >= 11 && id <= 14) || id == 16 || id == 17;
        EXPECT_EQ(dialOf(static_cast<Control>(id)).has_value(), dial) << id;
        if (const std::optional<Param> p = paramAt(id)) { EXPECT_EQ(dialParam(*p), dial) << id; }
    }
}

}  // namespace
}  // namespace saturate
