// The void's over-the-shoulder camera against its mirrors and hanging pictures: the camera's probe
// stops in front of every one of them, so the camera never ends inside glass or canvas.
#include "TestSupport.h"

#include "Framework/World.h"
#include "Game/VordelGameMode.h"
#include "Physics/CollisionTypes.h"
#include "Scenes/Void/VordelPropMirror.h"
#include "Scenes/Void/VordelVoidDressing.h"
#include "Scenes/Void/VordelVoidScene.h"

#include <gtest/gtest.h>

TEST(VoidCamera, TheProbeStopsInFrontOfEveryMirrorAndPicture)
{
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Void"});
    Run.Frames(3);
    AVordelGameMode* Mode = Run.World()->GetAuthGameMode<AVordelGameMode>();
    auto* Scene = Mode ? Cast<AVordelVoidScene>(Mode->ActiveScene.Get()) : nullptr;
    ASSERT_NE(Scene, nullptr);
    ASSERT_NE(Scene->Dressing.Get(), nullptr);
    // A sweep of the camera's probe through the middle of each, from a metre and a half in front of it
    // to a metre behind.
    const auto Stops = [&](const FVector& Middle, const FVector& Facing)
    {
        FHitResult Hit;
        FCollisionQueryParams Params(FName("CameraProbe"), false, nullptr);
        return Run.World()->SweepSingleByChannel(Hit, Middle + Facing * 150, Middle - Facing * 100,
                                                 FQuat::Identity, ECC_Camera, FCollisionShape::MakeSphere(12),
                                                 Params) &&
               Hit.Time < 0.95;
    };
    ASSERT_FALSE(Scene->Mirrors.empty());
    for (const auto& Mirror : Scene->Mirrors)
    {
        ASSERT_NE(Mirror.Get(), nullptr);
        EXPECT_TRUE(Stops(Mirror->GetGlassCenter(), Mirror->GetActorForwardVector()))
            << "a mirror at " << Mirror->GetActorLocation().ToString();
    }
    const AVordelVoidDressing& Dressing = *Scene->Dressing;
    ASSERT_EQ(Dressing.FrameSpots.size(), Dressing.FrameYaws.size());
    for (size_t I = 0; I < Dressing.FrameSpots.size(); ++I)
    {
        const FVector Facing = FRotator(0, Dressing.FrameYaws[I], 0).Vector();
        const FVector Middle = Dressing.FrameSpots[I] + FVector(0, 0, 115 + 90);
        EXPECT_TRUE(Stops(Middle, Facing)) << "the picture at " << Dressing.FrameSpots[I].ToString();
    }
}
