// The tutorial's frame: the lens view pinned before the turn, the blinking recording lamp, the hint
// frame, the child's line, and the turn from the lens picture into the player's own 3D view.
#include "Audio/VordelAudio.h"
#include "Audio/VordelDialogue.h"
#include "Framework/GameFramework.h"
#include "Framework/Lights.h"
#include "Framework/MeshComponents.h"
#include "Framework/ScreenProjection.h"
#include "Kit/VordelPropKit.h"
#include "OrvalindeVordel.h"
#include "Physics/CharacterMovementComponent.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Tutorial/VordelTutorialScene.h"
#include "Scenes/Void/VordelPropLadder.h"
#include "Scenes/Void/VordelPropMirror.h"

#include <cmath>

namespace
{
// Smoothstep: the slope is zero at both ends, so every phase of the turn starts and stops at rest
// and the joins do not jerk. A quarter of the way in gives 0.15625.
float Smooth(float X)
{
    const float T = FMath::Clamp(X, 0.f, 1.f);
    return T * T * (3.f - 2.f * T);
}

// The floor keeps a phase of zero length from dividing by zero. The result may lie outside 0 to 1;
// Smooth clamps it.
float Fraction(float Time, float Length)
{
    return Time / FMath::Max(Length, 1e-4f);
}

// Takes the tangent of half an angle and gives the whole angle, as a field of view needs: 1 gives
// 90, the lens's 0.475 about 50.8.
float AtanDegrees(float X)
{
    return static_cast<float>(2.0 * std::atan(X) * 180.0 / UE_PI);
}

// Brings an angle into -180 up to but not including 180: 270 becomes -90, and 180 itself becomes
// -180.
float WrapDegrees(float Angle)
{
    float A = std::fmod(Angle + 180.f, 360.f);
    // fmod keeps the sign of its input: -270 leaves -90 here, which must become 270 for the result
    // to be 90.
    if (A < 0.f)
    {
        A += 360.f;
    }
    return A - 180.f;
}
} // namespace

// The phases come from the scene's properties, not the struct's own defaults. OnMirrorStruck makes
// their total, 4.15 s as set, the length of the cut, which is what lets ComputeTurnView read its
// time in the phases' seconds.
FVordelTurnTimes AVordelTutorialScene::GetTurnTimes() const
{
    FVordelTurnTimes Times;
    Times.Roll = TurnRollSeconds;
    Times.Hold = TurnHoldSeconds;
    Times.Crane = TurnCraneSeconds;
    Times.Dive = TurnDiveSeconds;
    return Times;
}

// Solves 3t² - 2t³ = Blend for t in closed form, undoing the easing in the reality component's
// blend so that the phases run at their own lengths. A blend of 0.15625 gives t = 0.25, or about
// 1.04 s of a 4.15 s cut.
float AVordelTutorialScene::TurnTimeFromBlend(float Blend, float CutSeconds)
{
    // asin is defined from -1 to 1 only; a blend slightly past either end would otherwise turn the
    // time, and with it the camera, into NaN.
    const double B = FMath::Clamp(Blend, 0.f, 1.f);
    return static_cast<float>((0.5 - std::sin(std::asin(1.0 - 2.0 * B) / 3.0)) * CutSeconds);
}

// Four phases: roll on the spot, hold, crane back and up while the roll unwinds, dive into the
// player's own camera. Each starts at exactly the pose and field of view the one before ended on;
// a changed end value has to be changed in the next phase too or the picture jumps.
FVordelTurnView AVordelTutorialScene::ComputeTurnView(float Time, const FVordelTurnView& In,
                                                      float AspectRatio) const
{
    const FVordelTurnTimes Times = GetTurnTimes();
    const FVector Lens = GetLensPoint();
    const float T = LensTanHalfFOV;
    const float Ratio = AspectRatio > 0.f ? AspectRatio : 1.7777778f;
    // The rolled picture is widened by the aspect ratio: at 16:9 the tangent goes from 0.475 to
    // about 0.844, some 80 degrees. The cap takes hold from a ratio of 4 on and keeps the angle
    // near 124 degrees.
    const float Tr = FMath::Min(Ratio * T, 1.9f);
    const float RollFOV = AtanDegrees(Tr);
    FVordelTurnView Out;
    if (Time < Times.Roll)
    {
        const float P = Smooth(Fraction(Time, Times.Roll));
        Out.Roll = P * TurnRollDegrees;
        Out.Location = Lens;
        Out.Rotation = FRotator(0, -90, Out.Roll);
        // Blends the tangent rather than the angle, so the width of what is seen grows in step
        // with the roll. At P = 1 it is RollFOV, where the hold goes on.
        Out.FOV = AtanDegrees(T + (Tr - T) * P);
    }
    else if (Time < Times.Roll + Times.Hold)
    {
        Out.Roll = TurnRollDegrees;
        Out.Location = Lens;
        Out.Rotation = FRotator(0, -90, Out.Roll);
        Out.FOV = RollFOV;
    }
    else if (Time < Times.Roll + Times.Hold + Times.Crane)
    {
        const float P = Smooth(Fraction(Time - Times.Roll - Times.Hold, Times.Crane));
        Out.Roll = (1.f - P) * TurnRollDegrees;
        // Halfway, with P = 0.5, the camera is 190 cm back and 165 up from the lens, pitched -11.5
        // and still rolled by 45 degrees.
        Out.Location = Lens + CraneOffset * P;
        Out.Rotation = FRotator(P * CranePitchDegrees, -90, Out.Roll);
        Out.FOV = RollFOV + (CraneFOV - RollFOV) * P;
    }
    else
    {
        const float P = Smooth(Fraction(Time - Times.Roll - Times.Hold - Times.Crane, Times.Dive));
        const FVector Crane = Lens + CraneOffset;
        // A pitch of 350 means -10; blended unwrapped, the camera would swing nearly a full circle
        // to get there.
        const float PitchIn = WrapDegrees(static_cast<float>(In.Rotation.Pitch));
        // The shorter way round from the lens's yaw of -90. For the end yaw of 108 the difference
        // of 198 wraps to -162, so the camera turns to -252, the same heading.
        const float D = WrapDegrees(static_cast<float>(In.Rotation.Yaw) + 90.f);
        Out.Roll = 0.f;
        // In is read afresh on every call, so the dive follows the player's camera if it moves,
        // and at P = 1 the view equals it. That is why nothing jumps when the hook is taken away.
        Out.Location = Crane + (In.Location - Crane) * P;
        Out.Rotation = FRotator(CranePitchDegrees + (PitchIn - CranePitchDegrees) * P, -90 + D * P, 0);
        Out.FOV = CraneFOV + (In.FOV - CraneFOV) * P;
    }
    return Out;
}

// The hook BindPlayer puts into the reality component. The values come in as that component's own
// camera: they are replaced by the lens before the turn, blended during it and left alone after
// it.
void AVordelTutorialScene::OverrideCameraView(FVector& Location, FRotator& Rotation, float& FOV)
{
    if (bTurnDone)
    {
        return;
    }
    if (!bTurnRunning)
    {
        Location = GetLensPoint();
        Rotation = FRotator(0, -90, 0);
        FOV = GetLensFOV();
        RollAngle = 0.f;
        return;
    }
    AVordelPlayerCharacter* Player = BoundPlayer.Get();
    URealityComponent* Reality = Player ? Player->Reality.Get() : nullptr;
    if (!Reality)
    {
        return;
    }
    // The turn's clock is set here, from the cut's blend, and not by adding up frames in Tick. The
    // tripod, the mirror's zoom and the lamps all read it, so they keep step with the picture.
    TurnTime = TurnTimeFromBlend(Reality->GetBlend(), Reality->CutDurationSeconds);
    const FVector2D Size = FScreenProjection::GetViewportSize();
    // A viewport without a usable size falls back to 16:9 instead of dividing by zero.
    const float Ratio = Size.X >= 1.0 && Size.Y >= 1.0 ? static_cast<float>(Size.X / Size.Y) : 1.7777778f;
    FVordelTurnView In;
    In.Location = Location;
    In.Rotation = Rotation;
    In.FOV = FOV;
    const FVordelTurnView View = ComputeTurnView(TurnTime, In, Ratio);
    // Kept for Tick, which tips the tripod by the same angle, so that the camera in the set falls
    // as the picture rolls.
    RollAngle = View.Roll;
    Location = View.Location;
    Rotation = View.Rotation;
    FOV = View.FOV;
}

// Called by Tick with a player that is not null, and again whenever the pawn changes, so whatever
// belongs to the pawn is set anew here while the mirror is guarded by its own flag.
void AVordelTutorialScene::BindPlayer(AVordelPlayerCharacter* Player)
{
    BoundPlayer = Player;
    Player->bManualCutEnabled = false;
    if (URealityComponent* Reality = Player->Reality.Get())
    {
        // The ordinary cut's length, put back when the turn is refused and when it is complete.
        SavedCutSeconds = Reality->CutDurationSeconds;
        Reality->SideDistance = LensDistance;
        Reality->SideFOV = GetLensFOV();
        // The lens height is measured from the ground and the pivot from the player's centre,
        // which stands 92 above it: 170 - 92 = 78.
        Reality->SidePivotHeight = LensHeight - 92.f;
        // The lens picture is the view as the hook leaves it; snapping it to the sprite's pixels would
        // shift it off the lens.
        Reality->bSnapSideViewToArtPixels = false;
        // The lambda holds a plain pointer to this scene, so the scene has to outlive the hook;
        // OnCutCommitted clears it at the end of the turn.
        Reality->ViewOverride = [this](FVector& Location, FRotator& Rotation, float& FOV)
        { OverrideCameraView(Location, Rotation, FOV); };
        Reality->OnCutStarted.AddUObject(this, &AVordelTutorialScene::OnCutStarted);
        Reality->OnCutCommitted.AddUObject(this, &AVordelTutorialScene::OnCutCommitted);
    }
    // The mirror outlives every pawn: bound once, its strikes are counted once.
    if (Mirror && !bMirrorBound)
    {
        Mirror->OnStruck.AddUObject(this, &AVordelTutorialScene::OnMirrorStruck);
        bMirrorBound = true;
    }
    for (const auto& Ladder : Ladders)
    {
        if (AVordelPropLadder* L = Ladder.Get())
        {
            L->SetPartsLighting(false, true, false, false);
            if (UMaterialInstanceDynamic* Material = VordelPropKit::MakeTutorialMaterial(
                    L, "M_VordelTutorial_Surface", "dark_wood/dark_wood_diff_2k"))
            {
                Material->SetScalarParameterValue("TileSize", 110.f);
                // Black, so the ladders are silhouettes in the lens picture. TickLamps raises this
                // tint once the lights come up.
                Material->SetVectorParameterValue("Tint", FLinearColor(0, 0, 0, 1));
                Material->SetScalarParameterValue("Roughness", 0.7f);
                Material->SetScalarParameterValue("Glow", 0.f);
                L->SetPartsMaterial(Material);
            }
        }
    }
    // The trunks that frame the picture share one black bark material. TickLamps does not touch
    // it, so they stay dark after the turn.
    if (UMaterialInstanceDynamic* Bark = VordelPropKit::MakeTutorialMaterial(
            this, "M_VordelTutorial_Surface", "file:UI/TutorialForest/bark.png"))
    {
        Bark->SetScalarParameterValue("TileSize", 150.f);
        Bark->SetVectorParameterValue("Tint", FLinearColor(0, 0, 0, 1));
        Bark->SetScalarParameterValue("Roughness", 0.9f);
        Bark->SetScalarParameterValue("Glow", 0.f);
        for (const auto& Trunk : BarTrunks)
        {
            if (UStaticMeshComponent* Part = Trunk.Get())
            {
                Part->SetMaterial(0, Bark);
            }
        }
    }
}

// Strikes by anything but the player, and strikes after the turn has begun, are ignored. With
// MirrorHitsToTurn at 2, a count of 1 is logged and a count of 2 goes on to ask for the cut.
void AVordelTutorialScene::OnMirrorStruck(AVordelPropMirror* StruckMirror, AActor* Hitter)
{
    auto* Player = Cast<AVordelPlayerCharacter>(Hitter);
    if (!Player || bTurnStarted)
    {
        return;
    }
    if (StruckMirror && StruckMirror->GetStrikeCount() < MirrorHitsToTurn)
    {
        UE_LOG(LogVordel, Log, "Tutorial: the mirror cracks (%d of %d)", StruckMirror->GetStrikeCount(),
               MirrorHitsToTurn);
        return;
    }
    URealityComponent* Reality = Player->Reality.Get();
    if (!Reality)
    {
        return;
    }
    // Set before the request, so that the cut already has the turn's length when it starts. A
    // refusal puts the old length back, or the next ordinary cut would take over four seconds.
    Reality->CutDurationSeconds = GetTurnTimes().Total();
    if (!Reality->RequestMode(ERealityMode::FirstPerson3D))
    {
        Reality->CutDurationSeconds = SavedCutSeconds;
        return;
    }
    // Set only once the cut is accepted, so after a refusal another strike can try again.
    // OnCutStarted does not test this flag and therefore works even if it is called from inside
    // RequestMode.
    bTurnStarted = true;
    if (Tripod)
    {
        // Fallen, it is in nobody's way, but the camera still stops at it rather than inside it.
        LetOnlyTheCameraMeet(*Tripod);
    }
    if (AController* Controller = Player->GetController())
    {
        // Turned at the start, while the lens still holds the picture, so the dive already blends
        // towards this heading and the player never sees the view snap round.
        Controller->SetControlRotation(FRotator(0, TurnEndYaw, 0));
    }
    if (UVordelAudio* Audio = UVordelAudio::Get(this))
    {
        const FVector Place = StruckMirror
                                  ? StruckMirror->GetGlassCenter()
                                  : (Player->GetRootComponent() ? Player->GetActorLocation() : FVector());
        Audio->PlayCueAt(this, "world_mirror_shatter", Place);
    }
    UE_LOG(LogVordel, Log, "Tutorial: the camera's reflection was cut; the turn begins");
}

// Starts the turn's clock on a cut into 3D. Once the turn is done, later cuts into 3D are ordinary
// ones and pass by.
void AVordelTutorialScene::OnCutStarted(ERealityMode, ERealityMode To, int32)
{
    if (!bTurnDone && To == ERealityMode::FirstPerson3D)
    {
        bTurnRunning = true;
        TurnTime = 0.f;
    }
}

// Ends the turn when the cut commits; commits with no turn running are ignored. From here on the
// player's own camera, cut length and pixel snapping apply again.
void AVordelTutorialScene::OnCutCommitted(ERealityMode, int32)
{
    if (!bTurnRunning)
    {
        return;
    }
    bTurnRunning = false;
    bTurnDone = true;
    RollAngle = 0.f;
    TurnTime = GetTurnTimes().Total();
    if (AVordelPlayerCharacter* Player = BoundPlayer.Get())
    {
        if (URealityComponent* Reality = Player->Reality.Get())
        {
            Reality->CutDurationSeconds = SavedCutSeconds;
            Reality->ViewOverride = nullptr;
            Reality->bSnapSideViewToArtPixels = true;
        }
    }
    UE_LOG(LogVordel, Log, "Tutorial: the turn is complete; the scene is 3D");
}

// With the default times the easing starts at 1.35 s and lasts 0.66 s: at 1.68 s a zoom of 4.2 is
// down to 2.6, and at 2.01 s it is 1.
float AVordelTutorialScene::ComputeMirrorZoom(float Zoom, bool bTurnDone, bool bTurnRunning, float TurnTime,
                                              const FVordelTurnTimes& Times)
{
    if (bTurnDone)
    {
        return 1.f;
    }
    const float Start = Times.Roll + Times.Hold;
    if (!bTurnRunning || TurnTime < Start)
    {
        return Zoom;
    }
    const float U = FMath::Clamp((TurnTime - Start) / FMath::Max(0.6f * Times.Crane, 1e-4f), 0.f, 1.f);
    return Zoom + (1.f - Zoom) * (3.f - 2.f * U) * U * U;
}

// Drives all that changes with the turn apart from the camera. TurnTime and RollAngle come from
// the camera hook, so the values used here are those of its latest call. Without a player only the
// scene's clock and the camera blocking are handled.
void AVordelTutorialScene::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    SceneTime += DeltaSeconds;
    if (!bSetStopsCamera)
    {
        bSetStopsCamera = true;
        StopTheCameraAtTheSet(GetWorld());
    }
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    if (!Player)
    {
        return;
    }
    if (BoundPlayer.Get() != Player)
    {
        BindPlayer(Player);
    }
    // On for the first half of every 1.2 s: at 2.0 s the remainder is 0.8 and the lamp is dark.
    const bool bLampOn = std::fmod(SceneTime, 1.2f) < 0.6f;
    if (RecLight)
    {
        RecLight->SetIntensity(bLampOn ? 0.12f : 0.f);
    }
    if (RecLamp)
    {
        VordelPropKit::SetTint(RecLamp.Get(), bLampOn ? FLinearColor(1.f, 0.05f, 0.03f, 1.f)
                                                      : FLinearColor(0.12f, 0.f, 0.f, 1.f));
    }
    if (RecGlow)
    {
        RecGlow->SetVisibility(bLampOn, true);
    }
    PulseHint();
    if (!bTurnStarted)
    {
        HoldInsideLens(Player);
    }
    const FVordelTurnTimes Times = GetTurnTimes();
    float Fall = 0.f;
    // The time has to be tested as well as the angle: the crane unwinds RollAngle to 0, and a fall
    // taken from the angle alone would stand the tripod up again.
    if (bTurnDone || (bTurnStarted && TurnTime >= Times.Roll))
    {
        Fall = 1.f;
    }
    else if (bTurnStarted)
    {
        Fall = FMath::Clamp(RollAngle / FMath::Max(TurnRollDegrees, 1.f), 0.f, 1.f);
    }
    // Moves the prop only when the fall has changed. TripodFall starts at 0, the standing pose, so
    // nothing is moved before the turn.
    if (Tripod && std::abs(Fall - TripodFall) > 1e-8f)
    {
        TripodFall = Fall;
        // Half fallen, it is at (15, 2020, 17) and rolled by 45 degrees with the default offset.
        Tripod->SetActorLocationAndRotation(FVector(Fall * TripodFallenOffset.X,
                                                    LensDistance + Fall * TripodFallenOffset.Y,
                                                    Fall * TripodFallenOffset.Z),
                                            FRotator(0, -90, Fall * TurnRollDegrees));
    }
    if (Mirror)
    {
        Mirror->ReflectionZoom = ComputeMirrorZoom(MirrorZoom, bTurnDone, bTurnRunning, TurnTime, Times);
    }
    if (Mirror && !bChildLineSaid && !bTurnStarted &&
        std::abs(Player->GetActorLocation().X - Mirror->GetActorLocation().X) < ChildLineDistance)
    {
        bChildLineSaid = true;
        if (UVordelDialogueSubsystem* Dialogue = UVordelDialogueSubsystem::Get(this))
        {
            Dialogue->Say(this, "Child.Mirror", false);
        }
    }
    if (bTurnDone)
    {
        SayTheWay(*Player);
    }
    // Due from the start of the crane, and after the turn as well, so a rise that has begun always
    // finishes. At 1.25 a second it takes 0.8 s, and the clamp makes the last call use exactly 1.
    const bool bLightsDue = bTurnDone || (bTurnRunning && TurnTime >= Times.Roll + Times.Hold);
    if (bLightsDue && LightsUp < 1.f)
    {
        LightsUp = FMath::Min(LightsUp + 1.25f * DeltaSeconds, 1.f);
        TickLamps();
    }
}

// Only writes to the log and remembers what it has said; it moves nothing. The island's places are
// said once, while the ladder and the platforms can be said again when the player comes back to
// them.
void AVordelTutorialScene::SayTheWay(AVordelPlayerCharacter& Player)
{
    const FVector At = Player.GetActorLocation();
    const UCharacterMovementComponent* Movement = Player.GetCharacterMovement();
    const bool bStanding = Movement && Movement->IsMovingOnGround();
    // The island's top is the ground plane; its front edge meets the pier's end.
    if (!bIslandSaid && bStanding && std::abs(At.X) < 420 && At.Y > LensDistance - 190 &&
        At.Y < LensDistance + 450 && std::abs(At.Z - 92) < 40)
    {
        bIslandSaid = true;
        UE_LOG(LogVordel, Log, "Tutorial: the player is on the island, at the pier's end");
    }
    // Round the left ladder's trunks to its foot, the way the island's ground path goes; a place is
    // said a little before it is reached, so a walk let go on the line stops about on it.
    static const char* const IslandPlaces[2] = {"on the island's west side", "at the ladder's foot"};
    // Entries 3 and 4 of the path are read, hence the size of at least 5. They are said in order:
    // the ladder's foot waits until the west side has been reached.
    if (bIslandSaid && IslandPlaceSaid < 2 && GroundPath.size() >= 5)
    {
        const FVector Offset = At - GroundPath[3 + IslandPlaceSaid];
        if (bStanding && FVector2D(Offset.X, Offset.Y).Size() < 70)
        {
            UE_LOG(LogVordel, Log, "Tutorial: the player is %s", IslandPlaces[IslandPlaceSaid]);
            ++IslandPlaceSaid;
        }
    }
    const double Half =
        Player.GetCapsuleComponent() ? Player.GetCapsuleComponent()->GetScaledCapsuleHalfHeight() : 92.0;
    bool bHeld = false;
    bool bAtTop = false;
    int32 Exits = 0;
    for (const auto& Ladder : Ladders)
    {
        if (const AVordelPropLadder* L = Ladder.Get())
        {
            bHeld = bHeld || L->IsClimbing();
            // The climb's last step lifts the feet to the rung line at the top; from there the ladder
            // carries the player over onto the landing without any more input.
            bAtTop = bAtTop || (L->IsClimbing() && At.Z - Half >= L->GetActorLocation().Z + L->Height - 0.5);
            Exits += L->GetTopExitCount();
        }
    }
    // Compared with the frame before, so the line is written on taking hold and not on every frame
    // of the climb. Letting go resets it; the ladder's top works the same way.
    if (bHeld && !bLadderHeld)
    {
        UE_LOG(LogVordel, Log, "Tutorial: the player takes hold of the ladder");
    }
    bLadderHeld = bHeld;
    if (bAtTop && !bLadderTopSaid)
    {
        UE_LOG(LogVordel, Log, "Tutorial: the player climbs over the ladder's top");
    }
    bLadderTopSaid = bAtTop;
    // The ladders' exit counts are added up and only a rise is said, so one exit gives one line
    // whichever ladder it was.
    if (Exits > LadderExitsSaid)
    {
        LadderExitsSaid = Exits;
        UE_LOG(LogVordel, Log, "Tutorial: the ladder sets the player on the landing");
    }
    const int32 Count = static_cast<int32>(Platforms.size());
    for (int32 I = 0; I < Count; ++I)
    {
        const FVordelTutorialPlatform& P = Platforms[I];
        // Measured from the spot where a standing player's centre would be, so a Z offset near 0
        // means standing on the top. For a 230 cm platform the jump test reaches 115 cm to either
        // side and the landing test 135.
        const FVector Offset = At - P.StandingPoint;
        // Over the middle of its top in a jump, where a jump let go comes down on it; then standing
        // anywhere on its 150 cm top, the capsule's edge included.
        if (I != PlatformOverSaid && std::abs(Offset.X) <= P.RealWidth / 2 && std::abs(Offset.Y) <= 60 &&
            Offset.Z >= -40)
        {
            PlatformOverSaid = I;
            UE_LOG(LogVordel, Log, "Tutorial: the player is over platform %d of %d", I + 1, Count);
        }
        if (I != PlatformSaid && bStanding && std::abs(Offset.X) < P.RealWidth / 2 + 20 &&
            std::abs(Offset.Y) < 95 && std::abs(Offset.Z) < 40)
        {
            // Holds just the last platform, so standing still says nothing more, while going back
            // to an earlier one is said again.
            PlatformSaid = I;
            UE_LOG(LogVordel, Log, "Tutorial: the player lands on platform %d of %d", I + 1, Count);
        }
    }
    // The ledge with the exit door, the last spot on the platforms' way.
    if (PlatformPath.size() > 1)
    {
        const FVector Offset = At - PlatformPath.back();
        if (FVector2D(Offset.X, Offset.Y).Size() < 110 && Offset.Z > -40)
        {
            // The ledge is counted as one past the last platform, an index the loop above cannot
            // reach, so both share the same two markers.
            if (PlatformOverSaid != Count)
            {
                PlatformOverSaid = Count;
                UE_LOG(LogVordel, Log, "Tutorial: the player is over the ledge");
            }
            if (PlatformSaid != Count && bStanding && Offset.Z < 40)
            {
                PlatformSaid = Count;
                UE_LOG(LogVordel, Log, "Tutorial: the player lands on the ledge");
            }
        }
    }
}

// Sets every lamp from LightsUp alone, so calling it again with the same value changes nothing.
// Half way up, the work light is at 85 and the ladders at half their final tint.
void AVordelTutorialScene::TickLamps()
{
    const float L = LightsUp;
    if (WorkLight)
    {
        WorkLight->SetIntensity(170.f * L);
    }
    if (CatwalkLight)
    {
        CatwalkLight->SetIntensity(90.f * L);
    }
    if (BackstageFill)
    {
        BackstageFill->SetIntensity(2.4f * L);
    }
    if (StageLight)
    {
        StageLight->SetIntensity(80.f * L);
    }
    if (FallenLight)
    {
        FallenLight->SetIntensity(7.f * L);
    }
    // At 0 the lamp faces keep a faint 0.05, 0.045, 0.04 instead of going black; at 1 they reach a
    // warm 1.0, 0.93, 0.8.
    const FLinearColor Face(0.95f * L + 0.05f, 0.885f * L + 0.045f, 0.76f * L + 0.04f, 1.f);
    for (UMaterialInstanceDynamic* Glow : {WorkLampGlow.Get(), StageLampGlow.Get()})
    {
        if (Glow)
        {
            Glow->SetVectorParameterValue("Tint", Face);
            Glow->SetScalarParameterValue("Glow", 30.f * L);
        }
    }
    const FLinearColor Lit(0.95f * L, 0.9f * L, 0.85f * L, 1.f);
    for (const auto& Ladder : Ladders)
    {
        if (AVordelPropLadder* Prop = Ladder.Get())
        {
            for (const auto& Part : Prop->Parts)
            {
                if (Part)
                {
                    VordelPropKit::SetTint(Part.Get(), Lit);
                }
            }
        }
    }
}

void AVordelTutorialScene::PulseHint()
{
    if (!Hint)
    {
        return;
    }
    // Shown once the scene has run for HintDelaySeconds without a turn, and gone for good when the
    // turn starts.
    const bool bHidden = bTurnStarted || SceneTime < HintDelaySeconds;
    Hint->SetActorHiddenInGame(bHidden);
    if (bHidden)
    {
        return;
    }
    // Swings between 0.1 and 1.0 about every 1.6 s, so the frame dims but never goes out.
    const float B = 0.45f * std::sin(4.f * SceneTime) + 0.55f;
    const FLinearColor Pulse(0.6f * B, 0.95f * B, B, 1.f);
    Hint->SetPartsTint(Pulse);
    if (HintGlow)
    {
        HintGlow->SetVectorParameterValue("Tint", Pulse);
    }
}

void AVordelTutorialScene::HoldInsideLens(AVordelPlayerCharacter* Player) const
{
    // The bars' inner edges run from the lens along its picture's BarEdge share; the figure, sword and
    // all, keeps two capsule widths and an arm inside them.
    const FVector At = Player->GetActorLocation();
    const double Radius =
        Player->GetCapsuleComponent() ? Player->GetCapsuleComponent()->GetScaledCapsuleRadius() : 34.0;
    // Half the width left to the player at this depth. With Y at 0 and a radius of 34 it is 0.475
    // * 0.75 * 2000 - 68 - 60 = 584.5, and it shrinks towards the lens.
    const double Edge = LensTanHalfFOV * BarEdge * (LensDistance - At.Y) - 2.0 * Radius - 60.0;
    // Nearer than about 360 cm to the lens the width falls to zero or below; the player is then
    // left alone, since a negative edge would throw the figure to the other side.
    if (Edge <= 0.0 || std::abs(At.X) <= Edge)
    {
        return;
    }
    const double Side = At.X < 0 ? -1.0 : 1.0;
    Player->SetActorLocation(FVector(Side * Edge, At.Y, At.Z));
    if (UCharacterMovementComponent* Movement = Player->GetCharacterMovement())
    {
        // Takes away only the speed towards the bar: at the right edge 300 becomes 0 while -300
        // stays, so the player can walk back in at once but does not keep pushing against the
        // edge.
        Movement->Velocity.X =
            Side > 0 ? std::min(Movement->Velocity.X, 0.0) : std::max(Movement->Velocity.X, 0.0);
    }
}
