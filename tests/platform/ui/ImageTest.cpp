/*
 * Checks what an Image stores when it is faded, clipped and rebuilt, including the log of calls it
 * keeps.
 */
#include <gtest/gtest.h>

#include "platform/engine/TestEngine.h"
#include "platform/ui/Image.h"

namespace platform::ui {
namespace {

TEST(ImageTest, FadesTakeTheirTargetAtOnceOnTheChannelsTheyName) {
    TestEngine engine;
    auto& image = engine->CreateObject("Icon").AddComponent<Image>();
    // The last flags choose alpha and then RGB: here alpha is off, so it stays 1 and the 0.25 is
    // dropped; the next call turns RGB off and changes only alpha.
    image.CrossFadeColor({0, 0.5f, 0, 0.25f}, 1, false, false);
    EXPECT_EQ(image.color, (Color{0, 0.5f, 0, 1}));
    image.CrossFadeColor({1, 1, 1, 0.5f}, 1, false, true, false);
    EXPECT_EQ(image.color, (Color{0, 0.5f, 0, 0.5f}));
    image.CrossFadeAlpha(0.75f, 2, true);
    EXPECT_EQ(image.color.a, 0.75f);
    EXPECT_EQ(image.calls.Count("CrossFadeColor"), 2u);
}

TEST(ImageTest, ClippingAndPixelSnappingAreKept) {
    TestEngine engine;
    auto& image = engine->CreateObject("Icon").AddComponent<Image>();
    image.SetClipRect({1, 2, 3, 4}, true);
    image.SetClipSoftness({2, 2});
    image.Cull({0, 0, 1, 1}, false);
    EXPECT_TRUE(image.HasClipRect());
    EXPECT_EQ(image.ClipRect(), (Rect{1, 2, 3, 4}));
    EXPECT_EQ(image.ClipSoftness(), (Vector2{2, 2}));
    EXPECT_TRUE(image.IsCulled());
    // Each coordinate goes to its nearest whole pixel: 1.4 to 1 and 2.6 to 3.
    EXPECT_EQ(image.PixelAdjustPoint({1.4f, 2.6f}), (Vector2{1, 3}));
    image.Rebuild(CanvasUpdate::Layout);
    EXPECT_EQ(image.calls.Last("Rebuild")->args, std::vector<std::string>{"1"});
}

}  // namespace
}  // namespace platform::ui
