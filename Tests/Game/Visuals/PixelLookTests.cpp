// The screen reactions of the pixel look: of two requests the stronger is kept, flashes are capped,
// kicks follow the comfort switch, and the style stays within its four looks.
#include "Core/ConsoleVariables.h"
#include "Flow/VordelConsoleVariables.h"
#include "Visuals/VordelPixelLook.h"

#include <gtest/gtest.h>

// Each case runs its requests on a new look and then reads one amount and its rate through member
// pointers. The rate is the kept amount divided by the length, so a flash of 0.1 over 0.5 seconds
// falls by 0.2 a second.
TEST(PixelLookTest, TheStrongerRequestIsKept)
{
    struct FCase
    {
        const char* Name;
        void (*Request)(UVordelPixelLook&);
        float UVordelPixelLook::*Amount;
        float Expected;
        float UVordelPixelLook::*Rate;
        float ExpectedRate;
    };
    const FCase Cases[] = {
        {"a weaker flash after a stronger one",
         [](UVordelPixelLook& Look)
         {
             Look.AddFlash(FLinearColor(1, 0, 0, 1), 0.1f, 0.5f);
             // If this weaker flash got through it would leave 0.05 with a rate of 0.5. The rate
             // is checked as well because a refused request must not alter the fade already
             // running.
             Look.AddFlash(FLinearColor(0, 1, 0, 1), 0.05f, 0.1f);
         },
         &UVordelPixelLook::FlashAmount, 0.1f, &UVordelPixelLook::FlashRate, 0.2f},
        {"a flash above the screen tint cap",
         [](UVordelPixelLook& Look) { Look.AddFlash(FLinearColor(1, 1, 1, 1), 0.9f, 1.f); },
         &UVordelPixelLook::FlashAmount, 0.15f, &UVordelPixelLook::FlashRate, 0.15f},
        {"a hit flash above its cap", [](UVordelPixelLook& Look) { Look.AddHitFlash(2.f, 0.f); },
         &UVordelPixelLook::HitFlashAmount, 0.3f, &UVordelPixelLook::HitFlashRate, 30.f},
        {"a weaker chroma pulse",
         [](UVordelPixelLook& Look)
         {
             Look.AddChromaPulse(0.02f, 0.2f);
             Look.AddChromaPulse(0.01f, 0.01f);
         },
         &UVordelPixelLook::ChromaAmount, 0.02f, &UVordelPixelLook::ChromaRate, 0.1f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        UVordelPixelLook* Look = NewObject<UVordelPixelLook>();
        Case.Request(*Look);
        EXPECT_FLOAT_EQ(Look->*Case.Amount, Case.Expected);
        EXPECT_FLOAT_EQ(Look->*Case.Rate, Case.ExpectedRate);
    }
}

TEST(PixelLookTest, ShowsNothingYet)
{
    const UVordelPixelLook* Look = NewObject<UVordelPixelLook>();
    EXPECT_EQ(Look->PixelSize, 1.f);
    EXPECT_EQ(Look->LookAmount, 0.f);
    EXPECT_FALSE(Look->bPostActive);
    EXPECT_EQ(Look->Material.Get(), nullptr);
    EXPECT_EQ(Look->ModeOverride, -1);
}

TEST(PixelLookTest, KicksFollowTheComfortSwitch)
{
    UVordelPixelLook* Look = NewObject<UVordelPixelLook>();
    Look->AddCameraKick(FVector(0, 0, 5), 2.f);
    EXPECT_EQ(Look->KickDirection, FVector(0, 0, 1));
    EXPECT_EQ(Look->KickTime, 0.f);
    // The squared length is 1e-10, too short to give a direction, so the earlier one is replaced
    // by zero and not kept.
    Look->AddCameraKick(FVector(0, 0, 1e-5), 1.f);
    EXPECT_EQ(Look->KickDirection, FVector::ZeroVector) << "a direction too short to normalise is none";

    // The switch is process-wide. It is turned back on before the checks, since later steps and
    // other tests need it.
    VordelCVars::CameraKick->Set(0);
    UVordelPixelLook* Calm = NewObject<UVordelPixelLook>();
    Calm->AddCameraKick(FVector(1, 0, 0), 1.f);
    Calm->AddFovPunch(5.f, 0.3f);
    VordelCVars::CameraKick->Set(1);
    // A time of -1 means that nothing is running, while 0 is a kick that has just begun.
    EXPECT_EQ(Calm->KickTime, -1.f);
    EXPECT_EQ(Calm->FovPunchTime, -1.f);

    // A negative punch keeps its sign, and its zero length is raised to 0.01.
    Look->AddFovPunch(-4.f, 0.f);
    EXPECT_EQ(Look->FovPunchAmount, -4.f);
    EXPECT_FLOAT_EQ(Look->FovPunchLength, 0.01f);
}

TEST(PixelLookTest, StyleStaysWithinItsFourLooks)
{
    // Values are clamped to 0 through 3 and also written to the console variable. Ending on 0
    // keeps style 3 from lingering in later tests.
    const std::pair<int32, int32> Cases[] = {{2, 2}, {7, 3}, {-3, 0}, {0, 0}};
    for (const auto& [Set, Expected] : Cases)
    {
        UVordelPixelLook::SetStyle(Set);
        EXPECT_EQ(UVordelPixelLook::GetStyle(), Expected) << Set;
        EXPECT_EQ(VordelCVars::Style.GetValueOnGameThread(), Expected) << Set;
    }
}
