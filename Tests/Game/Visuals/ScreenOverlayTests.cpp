// The screen overlays' shared ticker.
#include "TestSupport.h"

#include "Kit/VordelScreenOverlay.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

namespace
{
class UFixtureOverlay : public UObject
{
    DECLARE_CLASS(UFixtureOverlay, UObject)
public:
    // Returns true on each call, so the ticker never drops it for asking to stop.
    bool TickOverlay(float) { return ++Ticks > 0; }
    int32 Ticks = 0;
};
IMPLEMENT_CLASS(UFixtureOverlay)

TEST(ScreenOverlayTest, TheTickerGoesWithItsOwnerEvenWhenNothingStoppedIt)
{
    FTSTicker& Core = FTSTicker::GetCoreTicker();
    // The core ticker is shared, hence the baseline.
    const int32 Before = Core.NumTickers();
    auto* Overlay = NewObject<UFixtureOverlay>();
    VordelScreenOverlay::StartTicking(Overlay, &UFixtureOverlay::TickOverlay);
    Core.Tick(0.f);
    EXPECT_EQ(Overlay->Ticks, 1);
    EXPECT_EQ(Core.NumTickers(), Before + 1);

    // The entry is not removed on the spot: the next Core.Tick finds its owner gone and drops it.
    UObject::FreeObject(Overlay);
    Core.Tick(0.f);
    EXPECT_EQ(Core.NumTickers(), Before);
}
} // namespace
