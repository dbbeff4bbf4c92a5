// The claw arm drawn offscreen: the material bends the model by the same joint rule as GetArmPoint, so
// the shell the player stands on (the profile laid through the pose) is where the arm is drawn.
#include "TestSupport.h"

#include "Arena/VordelArenaHazards.h"
#include "Framework/MeshComponents.h"
#include "Framework/ScreenProjection.h"
#include "Framework/World.h"
#include "Render/Renderer.h"
#include "Render/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <string>

namespace
{
constexpr int32 Width = 1280;
constexpr int32 Height = 720;

FCapturedFrame Draw(FRenderer& Renderer, UWorld* World, const FMinimalViewInfo& View)
{
    FRenderFrameInput Input;
    Input.World = World;
    Input.View = View;
    Input.Width = Width;
    Input.Height = Height;
    std::deque<FCaptureRequest> Requests(1);
    std::vector<std::pair<FCaptureRequest, FCapturedFrame>> Captured;
    Renderer.RenderFrame(Input, Requests, Captured);
    return Captured.empty() ? FCapturedFrame() : Captured[0].second;
}

// Lays the profile through a pose: each shell point pushed a little into the shell (a point on the top
// itself lies on the outline, seen from the side), and one point per station 30 cm over its highest top.
void ProfilePoints(const AVordelArenaHazards& H, const FVordelArenaClaw& Claw, const FVordelClawPose& Pose,
                   double FromAlong, std::vector<FVector>& OutInside, std::vector<FVector>& OutAbove)
{
    const double Arm = H.Tuning.Claws.ArmLengthCm;
    const double Cross = H.Tuning.Claws.CrossScale;
    const double PerUnit = Arm * 0.010518565;
    for (int32 S = 0; S < H.ProfileStations; ++S)
    {
        const double Along = PerUnit * (47.49 - (S * H.AlongStep + H.AlongStart));
        if (Along < FromAlong)
        {
            continue;
        }
        float Top = H.NoSurface;
        for (int32 Lane = 0; Lane < H.ProfileLanes; ++Lane)
        {
            const float Value = H.ProfileHeights[static_cast<size_t>(S * H.ProfileLanes + Lane)];
            if (Value <= H.NoSurface + 1.f)
            {
                continue;
            }
            Top = std::max(Top, Value);
            const double Across = (Lane * H.AcrossStep - H.AcrossHalf) * Cross;
            OutInside.push_back(H.GetArmPoint(Claw, Pose, Along, Across, -(Value * Cross - 8.0)));
        }
        if (Top > H.NoSurface + 1.f)
        {
            OutAbove.push_back(H.GetArmPoint(Claw, Pose, Along, 0, -(Top * Cross + 30.0)));
        }
    }
}
} // namespace

TEST(ClawArmPictureTest, TheDrawnArmCoversItsProfileAndNothingJustAboveIt)
{
    FWindow Window;
    if (!OpenDrawingWindow(Window, "ClawArmPictureTests", Width, Height))
    {
        GTEST_SKIP() << NoDrawingContext;
    }
    FRenderer Renderer;
    ASSERT_TRUE(Renderer.Initialize());
    UWorld* World = NewObject<UWorld>();
    World->InitializeWorld(nullptr, FURL::Parse("/Game/Test"));
    World->DispatchActorsBeginPlay();
    auto* H = World->SpawnActor<AVordelArenaHazards>(FVector::ZeroVector);
    ASSERT_NE(H, nullptr);
    H->LoadHazardData();
    H->LoadClawProfile();
    ASSERT_GT(H->ProfileStations, 100);
    // A far arm rooted south of the middle, reaching north over the deck.
    H->BuildClawArm(270.f, false);
    ASSERT_EQ(H->Claws.size(), 1u);
    FVordelArenaClaw& Claw = H->Claws[0];
    ASSERT_NE(Claw.Mesh.Get(), nullptr);
    ASSERT_NE(Claw.Material.Get(), nullptr);

    const FVordelArenaClawTuning& T = H->Tuning.Claws;
    const double Arm = T.ArmLengthCm;
    const float B = std::max(std::min(T.StandFromTipCm, T.ClawLengthCm), 300.f);
    const FVector2D Target(0, -900);
    struct FCase
    {
        const char* Name;
        FVordelClawPose Pose;
    };
    // The high step of a slam, its top 310 cm over the deck: the tip curls down and its fingers rest on
    // the deck.
    FVordelClawPose Reach = H->GetReachPose(Claw, Target + FVector2D(0, B), 310.f - H->GetProfileCentreHeight(B),
                                            static_cast<float>(FMath::DegreesToRadians(T.StandCurlDegrees)),
                                            B - T.StandCurlAfterCm);
    H->RestClawFingers(Claw, Reach);
    ASSERT_LT(Reach.Rest.Y, 0.0);
    const FCase Cases[] = {{"reach", Reach}, {"stab", H->GetStabPose(Claw, Target, 0.f)}};
    for (const FCase& Case : Cases)
    {
        Claw.Pose = Case.Pose;
        H->ApplyClawPose(Claw);
        std::vector<FVector> Inside, Above;
        ProfilePoints(*H, Claw, Case.Pose, Arm - 3200.0, Inside, Above);
        ASSERT_GT(Above.size(), 100u) << Case.Name;

        // From far off on the arm's west side, narrowly, so the picture is nearly a plain side view that
        // frames the points with a margin.
        FVector Low(1e9, 1e9, 1e9), High(-1e9, -1e9, -1e9);
        for (const FVector& P : Above)
        {
            Low = FVector(std::min(Low.X, P.X), std::min(Low.Y, P.Y), std::min(Low.Z, P.Z));
            High = FVector(std::max(High.X, P.X), std::max(High.Y, P.Y), std::max(High.Z, P.Z));
        }
        const FVector Middle = (Low + High) * 0.5;
        const double Span = std::max(High.Y - Low.Y, (High.Z - Low.Z) * Width / Height) + 400.0;
        FMinimalViewInfo View;
        View.Location = FVector(-20000, Middle.Y, Middle.Z);
        View.Rotation = FRotator(0, 0, 0);
        View.FOV = static_cast<float>(FMath::RadiansToDegrees(2.0 * std::atan(Span * 0.5 / 20000.0)));

        const FCapturedFrame Shot = Draw(Renderer, World, View);
        Claw.Mesh->SetVisibility(false);
        const FCapturedFrame Empty = Draw(Renderer, World, View);
        Claw.Mesh->SetVisibility(true);
        ASSERT_EQ(Shot.Width, Width) << Case.Name;
        ASSERT_EQ(Empty.Width, Width) << Case.Name;

        // A pixel is the arm's where the picture differs from the one without it (the shell is dark).
        const auto OnArm = [&](const FVector& P, bool& bOut)
        {
            FVector2D Screen;
            if (!FScreenProjection::ProjectWithView(View, FVector2D(Width, Height), P, Screen))
            {
                return false;
            }
            const int32 X = static_cast<int32>(Screen.X);
            const int32 Y = static_cast<int32>(Screen.Y);
            if (X < 0 || Y < 0 || X >= Width || Y >= Height)
            {
                return false;
            }
            const size_t I = static_cast<size_t>(Y * Width + X);
            const FColor A = Shot.Pixels[I];
            const FColor E = Empty.Pixels[I];
            bOut = std::abs(A.R - E.R) + std::abs(A.G - E.G) + std::abs(A.B - E.B) > 3;
            return true;
        };
        // Every point that falls in the picture is counted; the first wrong one is named.
        const auto Count = [&](const std::vector<FVector>& Points, bool bWantArm, int32& OutSeen, std::string& OutFirst)
        {
            int32 Wrong = 0;
            for (const FVector& P : Points)
            {
                bool bArm = false;
                if (!OnArm(P, bArm))
                {
                    continue;
                }
                ++OutSeen;
                if (bArm != bWantArm && Wrong++ == 0)
                {
                    OutFirst = P.ToString();
                }
            }
            return Wrong;
        };
        int32 Seen = 0, Clear = 0;
        std::string First;
        EXPECT_EQ(Count(Inside, true, Seen, First), 0) << Case.Name << ": shell points not drawn, first " << First;
        EXPECT_EQ(Count(Above, false, Clear, First), 0)
            << Case.Name << ": points over the shell drawn on, first " << First;
        EXPECT_GT(Seen, 1000) << Case.Name;
        EXPECT_GT(Clear, 100) << Case.Name;
    }
    World->EndWorld(EEndPlayReason::Quit);
    UObject::FreeObject(World);
}
