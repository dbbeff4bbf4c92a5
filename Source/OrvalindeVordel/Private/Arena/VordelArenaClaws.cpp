// The claw arms of the hazards actor: the eight arms and their poses, their coming out of the sea,
// the shells a lowered claw lends the player and the boxes its strikes hit with, the claw strikes (the
// slam, and the claws the tide lays down as a stair) and the barrage of single stabs. The material
// bends the drawn arm by the same joint rule as GetArmPoint, so what is drawn is what is stood on.
#include "Arena/VordelArenaHazards.h"

#include "Arena/VordelArenaDirector.h"
#include "Arena/VordelArenaHazardsShared.h"
#include "Boss/VordelAttackShapes.h"
#include "Boss/VordelBoss.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Framework/Assets.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "OrvalindeVordel.h"
#include "Physics/CharacterMovementComponent.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Json/Json.h"

#include <algorithm>
#include <cmath>

using namespace VordelArenaHazards;

namespace
{
const char* const ClawMeshPath =
    "/Game/VordelDemo/Art/Arena/claw_arm/SM_VordelArena_ClawArm.SM_VordelArena_ClawArm";
const char* const ClawMaterialPath =
    "/Game/VordelDemo/Art/Arena/Materials/M_VordelArena_ClawArm.M_VordelArena_ClawArm";

// The model reaches this many units to either side of its middle, its tip end negative.
constexpr double ModelHalf = 47.49;
// Units along the model per centimetre of arm, times the arm's length, give its centimetres a unit.
constexpr double AlongPerCm = 0.010518565;
constexpr double HalfPi = 1.5707963267948966;

// The claw states (FVordelArenaClaw::State).
constexpr uint8 Follow = 0;
// TickClaw carries the pose from FromPose to ToPose and then sets whatever state BlendEndState
// names.
constexpr uint8 Blending = 1;
// TickClaw leaves the pose alone in this state and in Posed. A claw in either is also passed over
// by PlanClawStrikes and FindNearestClaw, which take only claws in Follow.
constexpr uint8 Held = 2;
constexpr uint8 Posed = 3;

// Marks a strike that can be parried or does no harm; one that can do neither is drawn in
// WarningRed.
const FLinearColor Gold(1.f, 0.74f, 0.2f, 1.f);

// Eases 0 to 1 with no speed at either end, so blends and bends start and stop without a kink. X
// must already lie in 0 to 1, since nothing is clamped here: 0.25 gives 2.5 * 0.0625 = 0.156, and
// 0.5 gives 0.5.
double Smooth(double X)
{
    return (3.0 - 2.0 * X) * X * X;
}

// The shortest turn between two headings, from -180 to 180. Going from 350 to 10 leaves -340 after
// the fmod, and adding 360 makes it a turn of 20 instead of nearly a full circle.
double AngleDiff(double From, double To)
{
    double D = std::fmod(To - From, 360.0);
    if (D > 180.0)
    {
        D -= 360.0;
    }
    else if (D < -180.0)
    {
        D += 360.0;
    }
    return D;
}

// Runs from -180 to 180, with 0 along +X. Two equal points give 0.
double HeadingDegrees(const FVector2D& From, const FVector2D& To)
{
    return FMath::RadiansToDegrees(std::atan2(To.Y - From.Y, To.X - From.X));
}

FVector2D Flat(const FVector& V)
{
    return FVector2D(V.X, V.Y);
}

// A point in a box's frame: X along its yaw, Y across.
FVector2D ToBoxFrame(const FVordelClawBox& Box, const FVector2D& Point)
{
    const double Yaw = FMath::DegreesToRadians(Box.Yaw);
    const double Dx = Point.X - Box.Center.X;
    const double Dy = Point.Y - Box.Center.Y;
    return FVector2D(Dx * std::cos(Yaw) + Dy * std::sin(Yaw), -Dx * std::sin(Yaw) + Dy * std::cos(Yaw));
}

// Undoes ToBoxFrame: it turns the local point by the box's yaw and adds the centre back, so a
// point can be clamped or shifted in the box's frame and returned to the world.
FVector2D FromBoxFrame(const FVordelClawBox& Box, const FVector2D& Local)
{
    const double Yaw = FMath::DegreesToRadians(Box.Yaw);
    return FVector2D(Box.Center.X + Local.X * std::cos(Yaw) - Local.Y * std::sin(Yaw),
                     Box.Center.Y + Local.X * std::sin(Yaw) + Local.Y * std::cos(Yaw));
}

// Tests the plan only and ignores height. Growing both half sizes by Radius keeps the corners
// square, so a point diagonally off a corner counts a little farther out than one beside an edge.
bool IsInBoxFlat(const FVordelClawBox& Box, const FVector2D& Point, double Radius)
{
    const FVector2D L = ToBoxFrame(Box, Point);
    return std::fabs(L.X) <= Box.Extent.X + Radius && std::fabs(L.Y) <= Box.Extent.Y + Radius;
}

// The range [Low, High] of S for which Start + S * Dir stays within Half along one axis; false when
// it never does.
bool SlabRange(double Start, double Dir, double Half, double& Low, double& High)
{
    // The line runs along the slab, so this axis sets no bound: it is either inside for every S or
    // for none. Low and High stay as they were, and the division below is avoided.
    if (std::fabs(Dir) < 1e-9)
    {
        return std::fabs(Start) <= Half;
    }
    // A and B are where the line crosses the two faces. With Start 10, Dir 1 and Half 50 they are
    // -60 and 40; a negative Dir gives them in reverse order, hence the swap.
    double A = (-Half - Start) / Dir;
    double B = (Half - Start) / Dir;
    if (A > B)
    {
        std::swap(A, B);
    }
    // Narrows the range the caller passed in instead of replacing it, so calling once per axis
    // with the same Low and High leaves the stretch inside the whole box.
    Low = std::max(Low, A);
    High = std::min(High, B);
    return Low <= High;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// The profile

void AVordelArenaHazards::LoadClawProfile()
{
    // Emptied before anything can fail, so that every early return leaves zero stations.
    // GetProfileCentreHeight and BuildClawSurface test for that and then give no height and no
    // shell.
    ProfileHeights.clear();
    ProfileStations = ProfileLanes = 0;
    const std::string Path =
        FPaths::Combine(FPaths::Combine(FPaths::ProjectContentDir(), "Data"), "arena_claw_profile.json");
    FJsonValue Root;
    std::string Error;
    if (!FJson::LoadFile(Path, Root, Error) || !Root.IsObject())
    {
        UE_LOG(LogVordel, Warning, "Arena hazards: cannot read %s; the claws will not be solid",
               Path.c_str());
        return;
    }
    // A missing key or a value that is no number reads as 0, which for the two steps is caught by
    // the check on the rows below.
    const auto Number = [&](const char* Key)
    {
        const FJsonValue* Value = Root.Find(Key);
        return Value && Value->IsNumber() ? static_cast<float>(Value->AsNumber()) : 0.f;
    };
    AlongStart = Number("AlongStart");
    AlongStep = Number("AlongStep");
    AcrossHalf = Number("AcrossHalf");
    AcrossStep = Number("AcrossStep");
    NoSurface = Number("NoSurface");
    const FJsonValue* Rows = Root.Find("Rows");
    // Both steps must be positive because they are divided by later: AlongStep when a station is
    // looked up, AcrossStep when the width of a bridged hole is turned into lanes.
    if (!Rows || !Rows->IsArray() || Rows->AsArray().empty() || AlongStep <= 0.f || AcrossStep <= 0.f)
    {
        UE_LOG(LogVordel, Error, "Arena hazards: %s has no rows; the claws will not be solid", Path.c_str());
        return;
    }
    const FJsonValue::FArray& List = Rows->AsArray();
    const FJsonValue& First = List.front();
    ProfileStations = static_cast<int32>(List.size());
    // The first row sets the lane count for all. Longer rows are cut to it and shorter ones filled
    // up with NoSurface, so the flat array can be read as station * ProfileLanes + lane.
    ProfileLanes = First.IsArray() ? static_cast<int32>(First.AsArray().size()) : 0;
    ProfileHeights.reserve(static_cast<size_t>(ProfileStations) * ProfileLanes);
    for (const FJsonValue& Row : List)
    {
        for (int32 Lane = 0; Lane < ProfileLanes; ++Lane)
        {
            // A row that is no list, or a value that is no number, is a place without shell.
            const bool bHas = Row.IsArray() && Lane < static_cast<int32>(Row.AsArray().size()) &&
                              Row.AsArray()[Lane].IsNumber();
            ProfileHeights.push_back(bHas ? static_cast<float>(Row.AsArray()[Lane].AsNumber()) : NoSurface);
        }
    }
    UE_LOG(LogVordel, Log, "Arena hazards: claw top measured at %d stations by %d lanes", ProfileStations,
           ProfileLanes);
}

// Height of the shell's top over the arm's centre line, in centimetres, at a distance from the tip
// along the middle lane. PlanClawStrikes takes it off the wanted top height to learn how high the
// centre line must lie. Without a profile it is 0.
float AVordelArenaHazards::GetProfileCentreHeight(float FromTip) const
{
    if (ProfileStations <= 0 || ProfileLanes <= 0)
    {
        return 0.f;
    }
    // Centimetres of arm per model unit. An arm of 4000 cm gives about 42.07, so a place 420.7 cm
    // from the tip is 10 units in from the end at -47.49, at -37.49 on the model.
    const double PerUnit = Tuning.Claws.ArmLengthCm * AlongPerCm;
    const double H = (FromTip / PerUnit - ModelHalf - AlongStart) / AlongStep;
    // Rounded down rather than toward zero, so a place before the first station gets a negative
    // index, which At answers with NoSurface.
    const int32 Low = static_cast<int32>(std::floor(H));
    const double Frac = H - Low;
    const auto At = [&](int32 Station)
    {
        return Station >= 0 && Station < ProfileStations
                   ? ProfileHeights[Station * ProfileLanes + ProfileLanes / 2]
                   : NoSurface;
    };
    const float A = At(Low);
    const float B = At(Low + 1);
    // Anything up to one above the marker counts as a hole, so the test does not hang on an exact
    // float match.
    const float Shell = NoSurface + 1.f;
    // Two measured neighbours are blended by the fraction between them. If either is a hole,
    // blending would mix the marker into the height, so the greatest of the two and 0 is taken
    // instead.
    const double Value = A > Shell && B > Shell ? A + (B - A) * Frac : std::max({A, B, 0.f});
    return static_cast<float>(Value * Tuning.Claws.CrossScale);
}

// ---------------------------------------------------------------------------------------------------
// The arms and their poses

void AVordelArenaHazards::BuildClawArm(float AngleDegrees, bool bNear)
{
    const FVordelArenaClawTuning& T = Tuning.Claws;
    UStaticMesh* Mesh = LoadObject<UStaticMesh>(nullptr, ClawMeshPath);
    UMaterialInterface* Base = LoadObject<UMaterialInterface>(nullptr, ClawMaterialPath);
    // A missing asset only costs the drawing. The claw is still added below, with its component
    // and, for a far arm, its shell, so the indices and the strikes work as before.
    if (!Mesh || !Base)
    {
        UE_LOG(LogVordel, Warning,
               "Arena hazards: the claw arm model or its material is missing; the arms will not be drawn");
    }
    // Adding an element may move the whole vector, so a reference to a claw taken before this
    // point must not be used after it.
    Claws.emplace_back();
    FVordelArenaClaw& Claw = Claws.back();
    Claw.AngleDegrees = AngleDegrees;
    Claw.bNear = bNear;
    const double A = FMath::DegreesToRadians(AngleDegrees);
    // The root stands on a circle of BaseRadiusCm around the arena's middle. It stays fixed from
    // here on, and poses change only height, yaw and bends.
    Claw.Base = FVector2D(std::cos(A), std::sin(A)) * T.BaseRadiusCm;
    // The size already counts this arm, so the first gets 1.7, the second 3.4 and so on.
    // GetIdlePose adds the phase to its waves, which keeps the arms from swaying in step.
    Claw.Phase = 1.7f * static_cast<float>(Claws.size());

    auto* Component = NewObject<UStaticMeshComponent>(this, UStaticMeshComponent::StaticClass());
    Component->SetMobility(EComponentMobility::Movable);
    Component->SetupAttachment(GetRootComponent());
    // The drawn arm never collides, because its bending happens in the material and the component
    // keeps the straight mesh. What the player stands on is the separate Solid below.
    Component->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    if (Mesh)
    {
        Component->SetStaticMesh(Mesh);
    }
    // The material moves the vertices far from the straight model's own bounds.
    Component->SetBoundsScale(140.f);
    Component->SetCastShadow(false);
    if (Base)
    {
        UMaterialInstanceDynamic* Material = UMaterialInstanceDynamic::Create(Base, this);
        // Hands the material the half length, the centimetres per unit and the cross scale that
        // the shell is measured with. They have to change together, or the drawn arm and the solid
        // one drift apart.
        Material->SetVectorParameterValue("Dim", FLinearColor(static_cast<float>(ModelHalf),
                                                              static_cast<float>(T.ArmLengthCm * AlongPerCm),
                                                              T.CrossScale, 1.f));
        Material->SetScalarParameterValue("SelfLight", 0.2f);
        Material->SetScalarParameterValue("RimGlow", 0.28f);
        Material->SetScalarParameterValue("GoldGlow", 0.7f);
        // At least slot 0 gets the material, even when no mesh is set and the component reports no
        // slots.
        const int32 Slots = std::max(Component->GetNumMaterials(), 1);
        for (int32 Slot = 0; Slot < Slots; ++Slot)
        {
            Component->SetMaterial(Slot, Material);
        }
        Claw.Material = Material;
        ClawMaterials.push_back(Material);
    }
    AddInstanceComponent(Component);
    Component->RegisterComponent();
    Claw.Mesh = Component;
    ClawMeshes.push_back(Component);

    // PlanClawStrikes picks far arms only, so a near arm never turns solid and needs no shell
    // component.
    if (!bNear)
    {
        auto* Solid = NewObject<UDynamicMeshComponent>(this, UDynamicMeshComponent::StaticClass());
        Solid->SetMobility(EComponentMobility::Movable);
        Solid->SetupAttachment(GetRootComponent());
        Solid->SetCastShadow(false);
        Solid->SetVisibility(false);
        Solid->SetCollisionProfileName("NoCollision");
        // Everything is ignored first and pawns are then let back in, so the shell stops
        // characters and nothing else. Collision itself stays off until BuildClawSolid has
        // triangles to offer.
        Solid->SetCollisionResponseToAllChannels(ECR_Ignore);
        Solid->SetCollisionResponseToChannel(ECC_Pawn, ECR_Block);
        Solid->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        AddInstanceComponent(Solid);
        Solid->RegisterComponent();
        Claw.Solid = Solid;
        ClawSolids.push_back(Solid);
    }
    // Placed under the sea at once, so the arm does not stand in a default pose until its first
    // tick.
    Claw.Pose = GetHiddenPose(Claw);
    ApplyClawPose(Claw);
}

// Hands Claw.Pose to the drawing: root and yaw go to the component, the five joints and the
// warning glow to the material. It works out no pose itself, so whoever writes Claw.Pose relies on
// TickClaw, which ends with this call, to show it.
void AVordelArenaHazards::ApplyClawPose(FVordelArenaClaw& Claw)
{
    UStaticMeshComponent* Mesh = Claw.Mesh.Get();
    if (!Mesh)
    {
        return;
    }
    const double Yaw = FMath::DegreesToRadians(Claw.Pose.Yaw);
    // The model's X runs down, so its root end is up; its Z points where the arm bends.
    const FQuat Rotation = FQuat::MakeFromXY(FVector(0, 0, -1), FVector(-std::sin(Yaw), std::cos(Yaw), 0));
    // Pose.Height is the height of the arm's root, the place GetArmPoint counts Along from. It is
    // mostly far below the deck.
    Mesh->SetRelativeLocationAndRotation(FVector(Claw.Base.X, Claw.Base.Y, Claw.Pose.Height),
                                         Rotation.Rotator());
    if (UMaterialInstanceDynamic* Material = Claw.Material.Get())
    {
        static const char* const Names[4] = {"Bend0", "Bend1", "Bend2", "Bend3"};
        for (int32 K = 0; K < 4; ++K)
        {
            const FVector& B = Claw.Pose.Bends[K];
            // X is the joint's distance from the root, Y its angle in radians, and Z half the
            // length over which it bends. The floor of 1 on Z matches the one in GetArmPoint.
            Material->SetVectorParameterValue(Names[K],
                                              FLinearColor(static_cast<float>(B.X), static_cast<float>(B.Y),
                                                           static_cast<float>(std::max(B.Z, 1.0)), 1.f));
        }
        const FVector& R = Claw.Pose.Rest;
        Material->SetVectorParameterValue("Bend4", FLinearColor(static_cast<float>(R.X), static_cast<float>(R.Y),
                                                                static_cast<float>(std::max(R.Z, 1.0)), 1.f));
        Material->SetScalarParameterValue("Warn", Claw.Warn);
    }
    // An arm all the way in stands in its hidden pose under the sea and the crab's shell, where no pixel
    // of it shows; drawn, its 5,500 triangles went through the bend on the calling thread each frame.
    // Every other pose stands higher, and the first step of a rise lifts it. Its shadow, when it casts
    // one, is left as it was.
    const bool bDrawn = Claw.Pose.Height > GetHiddenPose(Claw).Height + 1.f;
    // Marking the render state dirty has a cost, so it happens only in the frame where the arm
    // starts or stops being drawn.
    if (Mesh->bRenderInMainPass != bDrawn)
    {
        Mesh->bRenderInMainPass = bDrawn;
        Mesh->MarkRenderStateDirty();
    }
}

// Where a place on the arm ends up: Along centimetres from the root, Across to the side and Up off
// the centre line, toward the side a positive bend turns to. Strike poses, shells, hit boxes and
// cue positions all go through here, so a change to the joint rule moves all of them together.
FVector AVordelArenaHazards::GetArmPoint(const FVordelArenaClaw& Claw, const FVordelClawPose& Pose,
                                         double Along, double Across, double Up) const
{
    double A = Along;
    double U = Up;
    // The rest joint lies past the four, so it turns first.
    for (int32 K = 4; K >= 0; --K)
    {
        const FVector& Joint = K == 4 ? Pose.Rest : Pose.Bends[K];
        // Keeps the division below away from zero for a joint with no width.
        const double Half = std::max(Joint.Z, 1.0);
        double W = 0.0;
        // The share of the turn depends on the Along passed in, not on the already bent A. A point
        // before the joint's stretch gets none of it, one past it all, and one exactly at the
        // joint half.
        if (Along >= Joint.X + Half)
        {
            W = 1.0;
        }
        else if (Along >= Joint.X - Half)
        {
            W = Smooth((Along - (Joint.X - Half)) / (2.0 * Half));
        }
        const double Theta = W * Joint.Y;
        const double C = std::cos(Theta);
        const double S = std::sin(Theta);
        // Turns the point about the joint's place on the straight arm, which works because joints
        // nearer the root have not turned yet. For one joint at 1000 with a quarter turn, the
        // point at 1500 has Da 500 and ends with A 1000 and U 500: 1000 up and 500 out.
        const double Da = A - Joint.X;
        A = Joint.X + C * Da - S * U;
        U = S * Da + C * U;
    }
    // U runs out along the yaw and Across at right angles to it. At yaw 0, U adds to X and a
    // positive Across takes away from Y.
    const double Yaw = FMath::DegreesToRadians(Pose.Yaw);
    return FVector(Claw.Base.X + U * std::cos(Yaw) + Across * std::sin(Yaw),
                   Claw.Base.Y + U * std::sin(Yaw) - Across * std::cos(Yaw), Pose.Height + A);
}

// The resting arm with its sway at a given time. The joints turn it about 52, 58 and 26 degrees in
// a row, 136 in all, so it rises, hooks over and lets the claw hang down. The hidden and raised
// poses are built from this one at time 0.
FVordelClawPose AVordelArenaHazards::GetIdlePose(const FVordelArenaClaw& Claw, float Time) const
{
    const FVordelArenaClawTuning& T = Tuning.Claws;
    const double Arm = T.ArmLengthCm;
    const double Sway = FMath::DegreesToRadians(T.IdleSwayDegrees);
    // The period is held at half a second or more, which also keeps a zero in the tuning from
    // dividing.
    const double W = 2.0 * UE_PI / std::max(T.IdleSwaySeconds, 0.5f) * Time;
    const double C = std::sin(W + Claw.Phase);
    // The bend at H lies 2350 cm from the tip. Setting the root H below IdleHeightCm brings that
    // bend to about the idle height, whatever the arm's full length.
    const double H = Arm - 2350.0;
    FVordelClawPose Pose;
    Pose.Height = static_cast<float>(T.IdleHeightCm - H);
    // The arm leans in over the deck, toward the arena's middle.
    Pose.Yaw = static_cast<float>(std::sin(1.3 * Claw.Phase + 0.6 * W) * T.IdleSwayDegrees * 0.8 +
                                  Claw.AngleDegrees + 180.0);
    Pose.Bends[0] = FVector(H - 900.0, 0.6 * Sway * C, 420);
    Pose.Bends[1] = FVector(H, Sway * C + 0.9075712, 430);
    // Sways at 1.9 times the pace of the other joints and with a phase of its own, so the claw
    // does not simply repeat the arm's movement.
    Pose.Bends[2] = FVector(Arm - T.ClawLengthCm - 120.0,
                            0.9 * Sway * std::sin(1.9 * W + 2.3 * Claw.Phase) + 1.012291, 260);
    Pose.Bends[3] = FVector(Arm - T.FingerLengthCm - 180.0, 0.5 * Sway * C + 0.4537856, 170);
    return Pose;
}

// The idle pose at time 0, lowered by the idle height and 2300 cm more. The idle height cancels
// out, so the bend at H always ends about 2300 cm under zero. As it does not move with time,
// ApplyClawPose can compare against it to tell whether an arm is fully in.
FVordelClawPose AVordelArenaHazards::GetHiddenPose(const FVordelArenaClaw& Claw) const
{
    FVordelClawPose Pose = GetIdlePose(Claw, 0.f);
    Pose.Height -= 2300.f + Tuning.Claws.IdleHeightCm;
    return Pose;
}

// The arm drawn back before a blow, 950 cm above idle. The first joint leans 16 degrees away from
// the target and the next three bring it forward by 26, 30 and 8, which leaves the claw 48 degrees
// off upright. Passing the strike's yaw lets the fall that follows go without a turn.
FVordelClawPose AVordelArenaHazards::GetRaisedPose(const FVordelArenaClaw& Claw, float Yaw) const
{
    FVordelClawPose Pose = GetIdlePose(Claw, 0.f);
    Pose.Height += 950.f;
    const double Angles[4] = {-0.27925268, 0.4537856, 0.5235988, 0.13962634};
    for (int32 K = 0; K < 4; ++K)
    {
        Pose.Bends[K].Y = Angles[K];
    }
    Pose.Yaw = Yaw;
    return Pose;
}

// Lays the arm over the rim so that its tip comes to rest at Tip with the centre line at Height. A
// positive Curl bends the fingers down, starting CurlStart centimetres from the tip, or just
// behind the fingers when CurlStart is 0 or less.
FVordelClawPose AVordelArenaHazards::GetReachPose(const FVordelArenaClaw& Claw, const FVector2D& Tip,
                                                  float Height, float Curl, float CurlStart) const
{
    const FVordelArenaClawTuning& T = Tuning.Claws;
    const double Arm = T.ArmLengthCm;
    const double Rim = T.RimClearCm;
    const double E = (Tip - Claw.Base).Size();
    // The arm rises to the rim, runs down to the height and lies its last stretch flat.
    const double F = std::max(300.0, std::min(std::max(E - 420.0, 300.0), T.ClawLengthCm + 320.0));
    // The slope's share of the distance. It stays at 50 cm or more, so a target close to the root
    // still gives a proper angle.
    const double Run = std::max(E - F, 50.0);
    const double Drop = Rim - Height;
    // Slope angle and length from the rim down to Height. With a rim of 500, a height of 100, a
    // claw of 880 and the tip 2000 away, F is 1200, Run 800 and Drop 400, so the slope falls 26.6
    // degrees over 894 cm.
    const double G = std::atan2(Drop, Run);
    const double L = std::sqrt(Drop * Drop + Run * Run);
    FVordelClawPose Pose;
    Pose.Yaw = static_cast<float>(HeadingDegrees(Claw.Base, Tip));
    // Sinks the root until exactly rim, slope and flat stretch remain above it: after Rim + L of
    // arm past zero height, the length still left is F.
    Pose.Height = static_cast<float>(L + Rim + F - Arm);
    // Sits at rim height. A quarter turn would make the arm level, and the extra G tips it down
    // the slope. The next joint, L farther on, takes G back and leaves the arm flat.
    Pose.Bends[0] = FVector(Rim - Pose.Height, G + HalfPi, 330);
    Pose.Bends[1] = FVector(L + Rim - Pose.Height, -G, 170);
    // Turns nothing here, but LerpClawPose blends joints by their number, so all four need a
    // sensible place along the arm.
    Pose.Bends[2] = FVector(Arm - T.ClawLengthCm - 100.0, 0, 100);
    Pose.Bends[3] = FVector(Arm - (CurlStart > 0.f ? CurlStart : T.FingerLengthCm + 40.0), Curl, 110);
    return Pose;
}

// Puts the tip on Point at Height with the last 1750 cm of arm coming down at 62 degrees.
// TickBarrage uses it twice, 700 cm above the mark to aim and then on the mark itself.
FVordelClawPose AVordelArenaHazards::GetStabPose(const FVordelArenaClaw& Claw, const FVector2D& Point,
                                                 float Height) const
{
    const double Arm = Tuning.Claws.ArmLengthCm;
    // B and C are the rise and the run from the lower joint, 820 cm up, to the upper one. At 62
    // degrees the last 1750 cm drop 1545.16 and reach 821.58 outward, so the upper joint must
    // stand 1545.16 - 820 = 725.16 above Height and 821.58 short of the point.
    const double B = Height + 725.1583;
    const double C = (Point - Claw.Base).Size() - 821.57513;
    // The slant and length of the middle stretch. For a mark at height 0 and 2821.58 cm from the
    // root, C is 2000 and B 725.16, which gives 19.9 degrees and 2127 cm. A mark nearer than
    // 821.58 makes C negative, and the arm then leans back past upright.
    const double D = std::atan2(B, C);
    const double L = std::sqrt(B * B + C * C);
    FVordelClawPose Pose;
    Pose.Yaw = static_cast<float>(HeadingDegrees(Claw.Base, Point));
    Pose.Height = static_cast<float>(L + 2570.0 - Arm);
    Pose.Bends[0] = FVector(820.0 - Pose.Height, HalfPi - D, 320);
    // The arm slants D above level when it gets here. Turning by D plus 62 degrees therefore
    // always leaves the same downward angle, whatever the distance.
    Pose.Bends[1] = FVector(L + 820.0 - Pose.Height, D + 1.0821042, 260);
    Pose.Bends[2] = FVector(Arm - 400.0, 0, 100);
    Pose.Bends[3] = FVector(Arm - 150.0, 0, 100);
    return Pose;
}

// Keeps curled fingers from running into the deck by adding a fifth joint that undoes the curl
// where they touch down. It needs a finished pose, so PlanClawStrikes calls it right after
// GetReachPose.
void AVordelArenaHazards::RestClawFingers(const FVordelArenaClaw& Claw, FVordelClawPose& Pose) const
{
    // The fingers' centre line lies this high when their underside is on the deck.
    constexpr double RestHeight = 30.0;
    const double Arm = Tuning.Claws.ArmLengthCm;
    const FVector& Curl = Pose.Bends[3];
    // Cleared first, because the GetArmPoint calls below would otherwise measure the arm with an
    // old rest joint still turning it.
    Pose.Rest = FVector(0, 0, 100);
    if (Curl.Y <= 0.0 || GetArmPoint(Claw, Pose, Arm, 0, 0).Z >= RestHeight)
    {
        return;
    }
    // Where the curled centre line first comes down to that height, no nearer the tip than the curl
    // itself begins: past it the fingers lie level.
    double Along = Curl.X;
    // Walks toward the tip in steps of 5 cm, so the place found is at most one step past the true
    // one. It ends at the tip at the latest.
    while (Along < Arm && GetArmPoint(Claw, Pose, Along, 0, 0).Z > RestHeight)
    {
        Along += 5.0;
    }
    // Turns by the curl's angle the other way, so a curl of 30 degrees is followed by one of -30
    // and the tips lie as level as the claw did.
    Pose.Rest = FVector(Along, -Curl.Y, Curl.Z);
}

// Blends every part of two poses, the joints' places as well as their angles, so a joint can slide
// along the arm during a move. Weight 0 gives From and 1 gives To. The yaw takes the short way
// round and may therefore end a full turn off To.Yaw, which is the same direction.
FVordelClawPose AVordelArenaHazards::LerpClawPose(const FVordelClawPose& From, const FVordelClawPose& To,
                                                  float Weight)
{
    FVordelClawPose Pose;
    Pose.Height = From.Height + (To.Height - From.Height) * Weight;
    Pose.Yaw = static_cast<float>(From.Yaw + Weight * AngleDiff(From.Yaw, To.Yaw));
    for (int32 K = 0; K < 4; ++K)
    {
        Pose.Bends[K] = From.Bends[K] + (To.Bends[K] - From.Bends[K]) * static_cast<double>(Weight);
    }
    Pose.Rest = From.Rest + (To.Rest - From.Rest) * static_cast<double>(Weight);
    return Pose;
}

// Starts a move from wherever the arm stands now, so an order given in the middle of another move
// causes no jump. EaseIn 0 starts and stops softly, 1 gathers speed until the end. With Follow as
// EndState the target is not used, since TickClaw then blends to the moving idle pose.
void AVordelArenaHazards::SetClawPose(FVordelArenaClaw& Claw, const FVordelClawPose& Target, float Seconds,
                                      float EaseIn, uint8 EndState)
{
    Claw.FromPose = Claw.Pose;
    Claw.ToPose = Target;
    Claw.BlendStart = Now();
    // TickClaw divides by this, so a move of no length becomes one of a hundredth of a second.
    Claw.BlendSeconds = std::max(Seconds, 0.01f);
    Claw.BlendEaseIn = EaseIn;
    Claw.BlendEndState = EndState;
    Claw.State = Blending;
}

// Moves one arm on by a frame. In Follow and Blending it computes the pose, in Held and Posed it
// leaves it, and in each case it fades the glow and hands the result to ApplyClawPose.
void AVordelArenaHazards::TickClaw(FVordelArenaClaw& Claw, float T, float Dt)
{
    const FVordelArenaClawTuning& Tune = Tuning.Claws;
    const float Blend = GetPlayerBlend();
    // A near arm counts as out only in the 3D view, so turning to the side view sinks it again
    // without touching bOut.
    const float Target = Claw.bOut && (!Claw.bNear || Blend > 0.5f) ? 1.f : 0.f;
    const float Step = Dt / std::max(Tune.NearRiseSeconds, 0.05f);
    // Runs evenly between in and out, a full course taking NearRiseSeconds, and stops exactly on
    // the target. It runs on in every state, so an arm that comes back to Follow after a strike is
    // already fully out.
    Claw.OutAmount = Claw.OutAmount < Target ? std::min(Claw.OutAmount + Step, Target)
                                             : std::max(Claw.OutAmount - Step, Target);
    if (Claw.bNear)
    {
        SetShown(Claw.Mesh.Get(), Blend >= 0.5f || AVordelPlayerCharacter::GetFlatViewAlpha(this) <= 0.02f);
    }
    // The pose of an arm left to itself: hidden at out amount 0, idle at 1, and eased between
    // them. This one blend does both the rising and the sinking.
    const auto Following = [&]
    {
        return LerpClawPose(GetHiddenPose(Claw), GetIdlePose(Claw, T),
                            static_cast<float>(Smooth(Claw.OutAmount)));
    };
    if (Claw.State == Follow)
    {
        Claw.Pose = Following();
    }
    else if (Claw.State == Blending)
    {
        // A blend back to idle ends on the moving sway, not on where the sway stood when it began.
        const FVordelClawPose To = Claw.BlendEndState != Follow ? Claw.ToPose : Following();
        const double A = FMath::Clamp((T - Claw.BlendStart) / Claw.BlendSeconds, 0.f, 1.f);
        const double S = Smooth(A);
        // Mixes two curves by BlendEaseIn. Halfway through, the soft one stands at 0.5 and the
        // cube at 0.125, so a falling claw has covered only an eighth of its way and hits at full
        // speed.
        const double Weight = S + (A * A * A - S) * Claw.BlendEaseIn;
        Claw.Pose = LerpClawPose(Claw.FromPose, To, static_cast<float>(Weight));
        if (A >= 1.0)
        {
            Claw.State = Claw.BlendEndState;
        }
    }
    // Fades the glow by up to one and a half times its value a second. A strike that is still
    // warning writes it afresh every tick, so the fade shows only once it stops.
    Claw.Warn *= 1.f - std::min(1.5f * Dt, 1.f);
    if (Claw.Warn * Claw.Warn < 1e-8f)
    {
        Claw.Warn = 0.f;
    }
    ApplyClawPose(Claw);
}

// ---------------------------------------------------------------------------------------------------
// The coming out

void AVordelArenaHazards::BeginEmerge()
{
    // Starts the rise that TickEmerge carries out. Steps go back to 0, so each arm waits for its
    // own turn again.
    ClawsState = Emerging;
    EmergeStartTime = Now();
    for (FVordelArenaClaw& Claw : Claws)
    {
        Claw.EmergeStep = 0;
    }
    if (Director)
    {
        Director->FlashLightning(-88.f);
        // Raises the wetness if it is lower and never dries a floor that is already wetter.
        Director->FloorWet = FMath::Max(Director->FloorWet, 0.35f);
    }
    UE_LOG(LogVordel, Log, "Arena hazards: the claw arms come out of the sea");
}

// Takes each arm through its steps: 0 waits for its turn, 1 is up in the raised pose, 2 is done.
// When all are done the claws count as Out and the hazards that waited for them begin.
void AVordelArenaHazards::TickEmerge(float T)
{
    const FVordelArenaClawTuning& Tune = Tuning.Claws;
    const int32 N = static_cast<int32>(Claws.size());
    // A far arm rises together with the near arm of the same place in the list.
    const int32 Groups = N / 2 >= 2 ? N / 2 : 1;
    const float Blend = GetPlayerBlend();
    bool bAllUp = true;
    for (int32 I = 0; I < N; ++I)
    {
        FVordelArenaClaw& Claw = Claws[I];
        // With eight arms there are four groups, so arms 1 and 5 share a place and start one
        // stagger after arms 0 and 4.
        const float Start = EmergeStartTime + (I % Groups) * Tune.EmergeStaggerSeconds;
        if (Claw.EmergeStep == 0 && T >= Start)
        {
            Claw.bOut = true;
            if (!Claw.bNear || Blend > 0.5f)
            {
                Claw.EmergeStep = 1;
                // Faces the arena's middle, since the arm's own angle points outward from it. It
                // ends in Posed so that the arm holds still until the next step.
                SetClawPose(Claw, GetRaisedPose(Claw, Claw.AngleDegrees + 180.f), Tune.EmergeRiseSeconds, 0.f,
                            Posed);
                const FVector Place(Claw.Base.X * 0.95, Claw.Base.Y * 0.95, 60);
                SpawnSplash(Place, 2.4f, false);
                // Only the even groups sound, which halves the cues over a full rise.
                if ((I % Groups) % 2 == 0)
                {
                    PlayCueAt("arena_claw_rise", Place);
                }
            }
            else
            {
                // In the side view a near arm rises by its out amount once the view turns 3D.
                Claw.EmergeStep = 2;
            }
        }
        // Rise and hold are both counted from the arm's start, not from when the blend really
        // finished. The return ends in Follow, and the arm sways from then on.
        if (Claw.EmergeStep == 1 && T >= Start + Tune.EmergeRiseSeconds + Tune.EmergeHoldSeconds)
        {
            Claw.EmergeStep = 2;
            SetClawPose(Claw, GetIdlePose(Claw, T), 0.9f, 0.f, Follow);
        }
        // A far arm must also have finished its return to idle, because a strike can pick it only
        // in Follow. A near arm is not waited for, as it may still be under water in the side
        // view.
        bAllUp = bAllUp && Claw.EmergeStep == 2 && (Claw.bNear || Claw.State == Follow);
    }
    if (bAllUp)
    {
        ClawsState = Out;
        StartWaitingHazards();
    }
}

// Brings the claws out, either through the staged rise or at once. The staged way begins only from
// Down, so asking again during a rise does not restart it.
void AVordelArenaHazards::RaiseClaws(bool bAtOnce)
{
    bEmergeRequested = true;
    if (!bAtOnce)
    {
        if (ClawsState == Down)
        {
            BeginEmerge();
        }
        return;
    }
    ClawsState = Out;
    for (FVordelArenaClaw& Claw : Claws)
    {
        Claw.bOut = true;
        Claw.EmergeStep = 2;
        // A claw caught in a move glides home in 0.3 s. One that is solid keeps its pose and only
        // has its out amount filled, as does a far arm already in Follow. A near arm in Follow
        // rises by itself in TickClaw.
        if (Claw.State != Follow && !Claw.bSolid)
        {
            SetClawPose(Claw, GetIdlePose(Claw, 0.f), 0.3f, 0.f, Follow);
        }
        else if (!Claw.bNear)
        {
            Claw.OutAmount = 1.f;
        }
    }
    StartWaitingHazards();
}

// Only takes bOut away. The arms sink over the next NearRiseSeconds as TickClaw runs their out
// amounts down, so they are still to be seen when this returns.
void AVordelArenaHazards::ResetClaws()
{
    ClawsState = Down;
    bEmergeRequested = false;
    for (FVordelArenaClaw& Claw : Claws)
    {
        Claw.bOut = false;
        Claw.EmergeStep = 0;
    }
    UE_LOG(LogVordel, Log, "Arena hazards: the claw arms go back under the sea");
}

// Starts the hazards that were asked for before the claws were out, in the order they were asked
// for.
void AVordelArenaHazards::StartWaitingHazards()
{
    // Takes the list away before starting anything, so that a kind put back into PendingHazards
    // during a start waits for the next call and does not disturb this loop.
    const std::vector<uint8> Waiting = std::move(PendingHazards);
    PendingHazards.clear();
    for (const uint8 Kind : Waiting)
    {
        StartHazard(static_cast<EVordelArenaHazard>(Kind));
    }
}

// ---------------------------------------------------------------------------------------------------
// Shells and boxes

void AVordelArenaHazards::SetClawSolid(FVordelArenaClaw& Claw, bool bOn)
{
    // Turns the claw's shell on or off. Turning it on measures the claw as it stands, so its final
    // pose must be set before; turning it on again rebuilds it, which SetFlatPlatforms relies on.
    Claw.bSolid = bOn;
    if (bOn)
    {
        // The side view stands on plain platforms taken from the strike's plan, the 3D view on the
        // shell measured from the bent arm.
        if (bFlatPlatforms)
        {
            BuildFlatClawSurface(Claw, Claw.Surface);
        }
        else
        {
            BuildClawSurface(Claw, Claw.Pose, Claw.Surface);
        }
        BuildClawSolid(Claw);
        return;
    }
    // An empty surface makes the height queries miss, and the collision switch frees whoever stood
    // on it. The triangles stay in the component until the next build.
    Claw.Surface = FVordelClawSurface();
    if (UDynamicMeshComponent* Solid = Claw.Solid.Get())
    {
        Solid->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    }
}

// Bends the measured profile into the given pose and stores it as a grid of points, station by
// station from the tip toward the root. Every station adds a full row, with holes marked in Valid,
// because all readers index by station * Lanes + lane.
void AVordelArenaHazards::BuildClawSurface(const FVordelArenaClaw& Claw, const FVordelClawPose& Pose,
                                           FVordelClawSurface& Surface) const
{
    Surface = FVordelClawSurface();
    Surface.Lanes = ProfileLanes;
    if (ProfileStations <= 0 || ProfileLanes <= 0)
    {
        return;
    }
    const double Arm = Tuning.Claws.ArmLengthCm;
    const double Cross = Tuning.Claws.CrossScale;
    const double Radius = GetDeckRadius();
    // The widest hole across a station's row that is bridged: about 80 cm of shell.
    const int32 Gap =
        FMath::Clamp(static_cast<int32>(std::floor(80.0 / (Cross * AcrossStep))), 0, ProfileLanes);
    const float Shell = NoSurface + 1.f;
    std::vector<float> Row(ProfileLanes);
    for (int32 H = 0; H < ProfileStations; ++H)
    {
        // Turns the station's place on the model, tip negative, into centimetres from the root. It
        // shrinks as H grows, so the walk can stop for good near the root.
        const double Along = Arm * AlongPerCm * (ModelHalf - (H * AlongStep + AlongStart));
        if (Along < 600.0)
        {
            break;
        }
        // The first nine stations are kept wherever they lie. After that the shell ends where the
        // arm nears the deck's edge or climbs above 620 cm, out of the player's reach.
        if (Surface.Stations > 8)
        {
            const FVector Centre = GetArmPoint(Claw, Pose, Along, 0, 0);
            if (Centre.Size2D() > Radius - 90.0 || Centre.Z > 620.0)
            {
                break;
            }
        }
        // A copy, so that bridging holes does not write into the profile that every claw shares.
        std::copy_n(ProfileHeights.begin() + static_cast<size_t>(H) * ProfileLanes, ProfileLanes,
                    Row.begin());
        // The last lane that had shell, or -1 before the first. A hole is filled only between two
        // of them, so the open edges of the claw are not widened.
        int32 Last = -1;
        for (int32 B = 0; B < ProfileLanes; ++B)
        {
            if (Row[B] <= Shell)
            {
                continue;
            }
            const int32 Hole = B - Last - 1;
            if (Last >= 0 && Hole > 0 && Hole <= Gap)
            {
                for (int32 J = Last + 1; J < B; ++J)
                {
                    // Fills in a straight line: between heights 2 and 5 with two empty lanes,
                    // those become 3 and 4.
                    Row[J] = Row[Last] + (Row[B] - Row[Last]) * static_cast<float>(J - Last) / (B - Last);
                }
            }
            Last = B;
        }
        for (int32 B = 0; B < ProfileLanes; ++B)
        {
            const bool bShell = Row[B] > Shell;
            // On an arm turned level a positive Up points down, so the height goes in with its
            // sign turned. A hole gets a point on the centre line, which only keeps the row
            // complete.
            const FVector Point = GetArmPoint(Claw, Pose, Along, (B * AcrossStep - AcrossHalf) * Cross,
                                              bShell ? -Row[B] * Cross : 0.0);
            Surface.Points.push_back(Point);
            // Shell that sinks to within 4 cm of the deck is not stood on, so a half buried claw
            // gets no rim to trip over.
            Surface.Valid.push_back(bShell && Point.Z > 4.0);
        }
        ++Surface.Stations;
    }
}

// The side view's platform for a claw: one level rectangle centred on its strike's target, wider
// or narrower by its height. Without a strike for this claw the surface stays empty.
void AVordelArenaHazards::BuildFlatClawSurface(const FVordelArenaClaw& Claw,
                                               FVordelClawSurface& Surface) const
{
    Surface = FVordelClawSurface();
    Surface.Lanes = 2;
    // The index comes from the address, so Claw must be an element of Claws and not a copy.
    const int32 Index = static_cast<int32>(&Claw - Claws.data());
    const auto Found = std::find_if(ClawStrikes.begin(), ClawStrikes.end(),
                                    [Index](const FVordelClawStrike& S) { return S.Claw == Index; });
    if (Found == ClawStrikes.end())
    {
        return;
    }
    const float Top = Found->TopHeight;
    const double Half = Top > 130.f ? FlatHalfWidthHigh : FlatHalfWidthLow;
    // On the side view's 4 cm grid, so the sprite's feet meet the top.
    const double Z = std::floor(Top / 4.0 + 0.5) * 4.0;
    // Two stations of two lanes make a single quad, reaching 90 cm to either side of the lane the
    // side view runs on.
    for (const double X : {Found->Target.X - Half, Found->Target.X + Half})
    {
        Surface.Points.push_back(FVector(X, -90, Z));
        Surface.Points.push_back(FVector(X, 90, Z));
        Surface.Valid.push_back(true);
        Surface.Valid.push_back(true);
        ++Surface.Stations;
    }
}

// Turns the claw's surface into collision: a top 2 cm below the measured points and walls down to
// just under the deck wherever the shell ends. Near arms have no Solid and are passed over.
void AVordelArenaHazards::BuildClawSolid(FVordelArenaClaw& Claw)
{
    UDynamicMeshComponent* Solid = Claw.Solid.Get();
    if (!Solid)
    {
        return;
    }
    const FVordelClawSurface& S = Claw.Surface;
    // True when all four corners of a cell have shell. A cell off the grid counts as not whole, so
    // the outer edge gets its wall by the same test as a hole.
    const auto Whole = [&S](int32 A, int32 J)
    {
        if (A < 0 || J < 0 || A + 1 >= S.Stations || J + 1 >= S.Lanes)
        {
            return false;
        }
        return S.Valid[A * S.Lanes + J] && S.Valid[(A + 1) * S.Lanes + J] &&
               S.Valid[(A + 1) * S.Lanes + J + 1] && S.Valid[A * S.Lanes + J + 1];
    };
    std::vector<FVector> Vertices;
    std::vector<int32> Indices;
    // The second pass lists the corners backward, 3, 2, 0, 2, 1, 0, so the face also looks the
    // other way and blocks a player coming from inside or below.
    const auto Quad = [&](const FVector& P0, const FVector& P1, const FVector& P2, const FVector& P3)
    {
        // Both faces, on vertices of their own.
        for (const bool bUp : {true, false})
        {
            const int32 First = static_cast<int32>(Vertices.size());
            Vertices.insert(Vertices.end(), {P0, P1, P2, P3});
            const int32 Tris[6] = {0, 1, 2, 0, 2, 3};
            for (int32 I = 0; I < 6; ++I)
            {
                Indices.push_back(First + (bUp ? Tris[I] : Tris[5 - I]));
            }
        }
    };
    const FVector Down(0, 0, 2);
    const auto Wall = [&](const FVector& A, const FVector& B)
    { Quad(A - Down, B - Down, FVector(B.X, B.Y, -2), FVector(A.X, A.Y, -2)); };
    for (int32 A = 0; A + 1 < S.Stations; ++A)
    {
        for (int32 J = 0; J + 1 < S.Lanes; ++J)
        {
            if (!Whole(A, J))
            {
                continue;
            }
            const FVector& P00 = S.Points[A * S.Lanes + J];
            const FVector& P10 = S.Points[(A + 1) * S.Lanes + J];
            const FVector& P11 = S.Points[(A + 1) * S.Lanes + J + 1];
            const FVector& P01 = S.Points[A * S.Lanes + J + 1];
            Quad(P00 - Down, P10 - Down, P11 - Down, P01 - Down);
            // Walls go up only on sides without a whole neighbour. Between two whole cells they
            // would be hidden inside the shell.
            if (!Whole(A, J - 1))
            {
                Wall(P00, P10);
            }
            if (!Whole(A, J + 1))
            {
                Wall(P01, P11);
            }
            if (!Whole(A - 1, J))
            {
                Wall(P00, P01);
            }
            if (!Whole(A + 1, J))
            {
                Wall(P10, P11);
            }
        }
    }
    // A surface without one whole cell yields no triangles and leaves collision off, as does
    // bMuted.
    Solid->SetMesh(std::move(Vertices), Indices);
    Solid->SetCollisionEnabled(Solid->GetNumTriangles() > 0 && !bMuted ? ECollisionEnabled::QueryAndPhysics
                                                                       : ECollisionEnabled::NoCollision);
}

// Height of the surface straight above or below Point, whose own Z is not used. Returns false and
// leaves OutHeight as it was when no whole cell covers the place.
bool AVordelArenaHazards::GetSurfaceHeight(const FVordelClawSurface& S, const FVector& Point,
                                           float& OutHeight)
{
    bool bFound = false;
    double Best = -1e30;
    const auto Valid = [&S](int32 A, int32 J) { return S.Valid[A * S.Lanes + J]; };
    const auto Triangle = [&](const FVector& A, const FVector& B, const FVector& C)
    {
        // Twice the triangle's area seen from above. Near zero means it stands on edge, where no
        // single height exists and the division below would fail.
        const double Area = (B.X - A.X) * (C.Y - A.Y) - (C.X - A.X) * (B.Y - A.Y);
        if (std::fabs(Area) < 1e-6)
        {
            return;
        }
        const double WB = ((Point.X - A.X) * (C.Y - A.Y) - (C.X - A.X) * (Point.Y - A.Y)) / Area;
        const double WC = ((B.X - A.X) * (Point.Y - A.Y) - (Point.X - A.X) * (B.Y - A.Y)) / Area;
        const double WA = 1.0 - WB - WC;
        // The small allowance keeps a point on the edge shared by two triangles from slipping
        // between them.
        if (WA < -1e-4 || WB < -1e-4 || WC < -1e-4)
        {
            return;
        }
        const double Z = WA * A.Z + WB * B.Z + WC * C.Z;
        // A bent shell can lie over itself in plan, and the topmost layer is the one that counts.
        if (Z > Best)
        {
            Best = Z;
            bFound = true;
        }
    };
    for (int32 A = 0; A + 1 < S.Stations; ++A)
    {
        for (int32 J = 0; J + 1 < S.Lanes; ++J)
        {
            if (!Valid(A, J) || !Valid(A + 1, J) || !Valid(A + 1, J + 1) || !Valid(A, J + 1))
            {
                continue;
            }
            const FVector& P00 = S.Points[A * S.Lanes + J];
            const FVector& P10 = S.Points[(A + 1) * S.Lanes + J];
            const FVector& P11 = S.Points[(A + 1) * S.Lanes + J + 1];
            const FVector& P01 = S.Points[A * S.Lanes + J + 1];
            // Splits the cell along the same diagonal as the quads of BuildClawSolid, so this
            // height and the collision agree but for the 2 cm it lies lower.
            Triangle(P00, P10, P11);
            Triangle(P00, P11, P01);
        }
    }
    if (bFound)
    {
        OutHeight = static_cast<float>(Best);
    }
    return bFound;
}

// Covers the claw in a given pose with upright boxes that stand on the deck, so a box's top is
// twice its Extent.Z. They run from the fingers back along the arm, an order that matters to
// callers taking the first match. Given a StrikePose they tell where a claw is going to land.
std::vector<FVordelClawBox> AVordelArenaHazards::GetClawBoxes(const FVordelArenaClaw& Claw,
                                                              const FVordelClawPose& Pose) const
{
    const FVordelArenaClawTuning& T = Tuning.Claws;
    const double Arm = T.ArmLengthCm;
    const double ClawCm = T.ClawLengthCm;
    const double Finger = T.FingerLengthCm;
    const double Cross = T.CrossScale;
    const double Radius = GetDeckRadius();
    std::vector<FVordelClawBox> Boxes;
    // A claw hits as its curl would take it: fingers laid down on the deck past the curl are no blow.
    FVordelClawPose Curled = Pose;
    Curled.Rest.Y = 0.0;
    const auto Point = [&](double Along) { return GetArmPoint(Claw, Curled, Along, 0, 0); };
    const auto Add = [&](double From, double To, double Extra, double HalfWidth)
    {
        const FVector A = Point(From);
        const FVector B = Point(To);
        const double Top = std::max(A.Z, B.Z) + Extra;
        const double Length = FVector::Dist2D(A, B);
        // A stretch less than 20 cm high, or one seen end on, gives no box.
        if (Top < 20.0 || Length < 1.0)
        {
            return;
        }
        FVordelClawBox Box;
        Box.Center = FVector((A.X + B.X) * 0.5, (A.Y + B.Y) * 0.5, Top * 0.5);
        Box.Extent = FVector(Length * 0.5, HalfWidth, Top * 0.5);
        Box.Yaw = static_cast<float>(HeadingDegrees(Flat(A), Flat(B)));
        Boxes.push_back(Box);
    };
    // The finger's box ends where the finger goes under the deck.
    double TipEnd = Arm;
    const double ZTip = Point(Arm).Z;
    const double ZFinger = Point(Arm - Finger).Z;
    if (ZTip < 10.0 && ZTip < ZFinger)
    {
        // Cuts the finger where its centre line sinks to 10 cm, found by proportion. From 60 at
        // its root to -40 at the tip, 50 of 100 cm are gone by then, so half the finger counts. At
        // least a tenth is kept.
        TipEnd = Arm - Finger + Finger * std::max(0.1, std::min(1.0, (ZFinger - 10.0) / (ZFinger - ZTip)));
    }
    Add(Arm - Finger, TipEnd, 0.2 * Cross, 5.5 * Cross);
    Add(Arm - Finger - 300.0, Arm - Finger, 2.1 * Cross, 5.75 * Cross);
    Add(Arm - ClawCm, Arm - Finger - 300.0, 3.7 * Cross, 5.75 * Cross);
    // Goes on toward the root in pieces of 520 cm, up to nine boxes in all. Pieces too low to be
    // added do not count, but A still falls each time, so the loop ends.
    for (double B = Arm - ClawCm; Boxes.size() <= 8;)
    {
        const double A = B - 520.0;
        if (A < 600.0)
        {
            break;
        }
        const FVector At = Point(A);
        // Stops where the arm reaches the deck's rim or rises above 520 cm, high enough to pass
        // over the player.
        if (At.Size2D() > Radius - 130.0 || At.Z > 520.0)
        {
            break;
        }
        Add(A, B, 5.2 * Cross, 4.5 * Cross);
        B = A;
    }
    return Boxes;
}

// The first box that holds Point in plan, grown by Radius, and reaches high enough. The level 88
// cm under Point must lie at least 12 cm below the box's top: for a top of 100 a Point at 176 is
// hit, and one at 188, standing on it, is not.
bool AVordelArenaHazards::FindClawBox(const std::vector<FVordelClawBox>& Boxes, const FVector& Point,
                                      float Radius, int32* OutBox)
{
    for (int32 I = 0; I < static_cast<int32>(Boxes.size()); ++I)
    {
        const FVordelClawBox& Box = Boxes[I];
        if (Point.Z - 88.0 <= 2.0 * Box.Extent.Z - 12.0 && IsInBoxFlat(Box, Flat(Point), Radius))
        {
            if (OutBox)
            {
                *OutBox = I;
            }
            return true;
        }
    }
    return false;
}

// True when the point is sunk into or under the shell, not when it stands on top. It probes the
// middle and four places Radius away along the world's axes, and one probe lying more than 12 cm
// too deep is enough.
bool AVordelArenaHazards::IsOverClaw(const FVordelArenaClaw& Claw, const FVector& Point, float Radius) const
{
    if (!Claw.bSolid)
    {
        return false;
    }
    const FVector Offsets[5] = {FVector::ZeroVector, FVector(Radius, 0, 0), FVector(-Radius, 0, 0),
                                FVector(0, Radius, 0), FVector(0, -Radius, 0)};
    for (const FVector& Offset : Offsets)
    {
        float Height = 0.f;
        if (GetSurfaceHeight(Claw.Surface, Point + Offset, Height) && Point.Z - 88.0 < Height - 12.0)
        {
            return true;
        }
    }
    return false;
}

// Moves the player out of a claw that has just become solid around them. It needs the surface
// built and bSolid set, since IsOverClaw looks at both. Places on the deck are tried in order of
// preference, and standing on top of the claw is the last resort.
void AVordelArenaHazards::EjectPlayer(FVordelArenaClaw& Claw)
{
    AVordelPlayerCharacter* Player = GetPlayer();
    if (!Player)
    {
        return;
    }
    const FVector P = Player->GetActorLocation();
    if (!IsOverClaw(Claw, P, 34.f))
    {
        return;
    }
    UCharacterMovementComponent* Movement = Player->GetCharacterMovement();
    // In the side view the platform is simple enough to be set on top of it: the highest surface
    // under the middle or 34 cm to either side decides, so nobody is left hanging on an edge.
    if (bFlatPlatforms)
    {
        float Top = 0.f;
        for (const double Dx : {0.0, 34.0, -34.0})
        {
            Top = std::max(Top, GetClawHeightAt(FVector(P.X + Dx, P.Y, P.Z)));
        }
        Player->SetActorLocation(FVector(P.X, P.Y, Top + 92.0));
        if (Movement)
        {
            Movement->Velocity = FVector::ZeroVector;
        }
        return;
    }
    const std::vector<FVordelClawBox> Boxes = GetClawBoxes(Claw, Claw.Pose);
    if (Boxes.empty())
    {
        return;
    }
    const FVector2D Flat2 = Flat(P);
    int32 BoxIndex = -1;
    double Nearest = 1e30;
    for (int32 I = 0; I < static_cast<int32>(Boxes.size()); ++I)
    {
        // The first box holding the player, grown by 74 cm, is the one to leave. If none does, the
        // one with the nearest centre serves, so an index is always found from here on.
        if (IsInBoxFlat(Boxes[I], Flat2, 74.0))
        {
            BoxIndex = I;
            break;
        }
        const double D = (Flat(Boxes[I].Center) - Flat2).Size();
        if (D < Nearest)
        {
            Nearest = D;
            BoxIndex = I;
        }
    }
    const FVordelClawBox& Box = Boxes[BoxIndex];

    const int32 Self = static_cast<int32>(&Claw - Claws.data());
    // Places that are no way out: this claw, the other solid ones, and claws still on their way
    // down, taken in the pose they will land in, so the player is not put under the next blow.
    std::vector<FVordelClawBox> Obstacles = Boxes;
    for (int32 I = 0; I < static_cast<int32>(Claws.size()); ++I)
    {
        if (I != Self && Claws[I].bSolid)
        {
            const std::vector<FVordelClawBox> More = GetClawBoxes(Claws[I], Claws[I].Pose);
            Obstacles.insert(Obstacles.end(), More.begin(), More.end());
        }
    }
    for (const FVordelClawStrike& Strike : ClawStrikes)
    {
        if (!Strike.bLanded && !Strike.bDone && !Strike.bBlocked && !Strike.bThrownBack &&
            Strike.Claw != Self && Strike.Claw >= 0 && Strike.Claw < static_cast<int32>(Claws.size()))
        {
            const std::vector<FVordelClawBox> More = GetClawBoxes(Claws[Strike.Claw], Strike.StrikePose);
            Obstacles.insert(Obstacles.end(), More.begin(), More.end());
        }
    }

    std::vector<FVector2D> Candidates;
    const FVector2D Local = ToBoxFrame(Box, Flat2);
    const double GrownX = Box.Extent.X + 40.0;
    const double GrownY = Box.Extent.Y + 40.0;
    if (Player->IsIn3D())
    {
        const FVector2D Dir = SlamDirection;
        if (std::fabs(Dir.X) > 1e-4 || std::fabs(Dir.Y) > 1e-4)
        {
            // Back out along the slam's direction, out of the box grown by 40 cm.
            const FVector2D DirLocal = ToBoxFrame(Box, Flat(FVector(Box.Center.X, Box.Center.Y, 0)) + Dir);
            // Exit is how far along the slam's direction the grown box is entered, which is the
            // later of the two axes' entries. A player 10 cm past the middle, with a grown half
            // size of 100 along that way, gets -110, or 110 cm back.
            double Exit = -1e9;
            const double Grown[2] = {GrownX, GrownY};
            const double Start[2] = {Local.X, Local.Y};
            const double Along[2] = {DirLocal.X, DirLocal.Y};
            for (int32 Axis = 0; Axis < 2; ++Axis)
            {
                if (std::fabs(Along[Axis]) < 1e-9)
                {
                    continue;
                }
                const double S1 = (-Grown[Axis] - Start[Axis]) / Along[Axis];
                const double S2 = (Grown[Axis] - Start[Axis]) / Along[Axis];
                Exit = std::max(Exit, std::min(S1, S2));
            }
            if (Exit > -1e8 && Exit <= 0.0)
            {
                // Tries 260 cm clear of the box first and only then the place just outside it.
                Candidates.push_back(Flat2 + Dir * (Exit - 260.0));
                Candidates.push_back(Flat2 + Dir * (Exit - 1.0));
            }
        }
        // Straight out sideways, the nearer side first. Both lie 40 cm off the box, so the 36 cm
        // test below does not turn them down on account of this same box.
        const double Side = Local.Y >= 0.0 ? 1.0 : -1.0;
        Candidates.push_back(FromBoxFrame(Box, FVector2D(Local.X, Side * GrownY)));
        Candidates.push_back(FromBoxFrame(Box, FVector2D(Local.X, -Side * GrownY)));
    }
    else
    {
        // Along the side view's lane only.
        const double Yaw = FMath::DegreesToRadians(Box.Yaw);
        double Low = -1e9;
        double High = 1e9;
        // Follows world X through the grown box. The player stands between Low and High, usually
        // one behind and one ahead, and only X changes so that they stay in their lane.
        if (SlabRange(Local.X, std::cos(Yaw), GrownX, Low, High) &&
            SlabRange(Local.Y, -std::sin(Yaw), GrownY, Low, High))
        {
            const FVector2D Ahead(P.X + High + 1.0, P.Y);
            const FVector2D Behind(P.X + Low - 1.0, P.Y);
            if (std::fabs(High) <= std::fabs(Low))
            {
                Candidates.insert(Candidates.end(), {Ahead, Behind});
            }
            else
            {
                Candidates.insert(Candidates.end(), {Behind, Ahead});
            }
        }
    }
    const double Limit = GetDeckRadius() - 135.0;
    FVector To(P.X, P.Y, P.Z);
    bool bFound = false;
    for (const FVector2D& C : Candidates)
    {
        const FVector At(C.X, C.Y, P.Z);
        // Takes the first place at least 135 cm inside the deck's edge that touches no obstacle.
        if (C.Size() < Limit && !FindClawBox(Obstacles, At, 36.f))
        {
            To = At;
            bFound = true;
            break;
        }
    }
    // Nowhere free, so the player goes up onto the box or the shell, whichever is higher. Shell
    // stays 0 when nothing lies directly under them.
    if (!bFound)
    {
        float Shell = 0.f;
        GetSurfaceHeight(Claw.Surface, P, Shell);
        To.Z = std::max(2.0 * Box.Extent.Z, static_cast<double>(Shell)) + 92.0;
    }
    Player->SetActorLocation(To);
    // Stops sideways movement only, so a fall or jump carries on.
    if (Movement)
    {
        Movement->Velocity.X = 0.0;
        Movement->Velocity.Y = 0.0;
    }
}

// Switches between the measured shells and the side view's platforms. The widths are stored even
// when the mode does not change, but claws already solid keep their old ones until they are
// rebuilt.
void AVordelArenaHazards::SetFlatPlatforms(bool bFlat, float HighHalfWidth, float LowHalfWidth)
{
    FlatHalfWidthHigh = HighHalfWidth;
    FlatHalfWidthLow = LowHalfWidth;
    if (bFlat == bFlatPlatforms)
    {
        return;
    }
    bFlatPlatforms = bFlat;
    for (const TObjectPtr<UStaticMeshComponent>& Mesh : ClawMeshes)
    {
        if (Mesh)
        {
            Mesh->SetHiddenInGame(bFlat);
        }
    }
    for (const TObjectPtr<UStaticMeshComponent>& Mesh : WaveMeshes)
    {
        if (Mesh)
        {
            Mesh->SetHiddenInGame(bFlat);
        }
    }
    bool bRebuilt = false;
    for (FVordelArenaClaw& Claw : Claws)
    {
        if (Claw.bSolid)
        {
            // Already solid claws are built anew in the other form, as SetClawSolid chooses the
            // shape by bFlatPlatforms, which must be set by now.
            SetClawSolid(Claw, true);
            bRebuilt = true;
        }
    }
    if (bRebuilt)
    {
        // The new shape can enclose a player who stood clear of the old one, so the time for
        // getting them out is opened for another 0.3 s.
        EjectUntil = Now() + 0.3f;
    }
}

// ---------------------------------------------------------------------------------------------------
// The claw strikes

void AVordelArenaHazards::PlanClawStrikes(bool bHurts, float Warn, float Stagger, float Fall)
{
    // Chooses three places in a row and a claw for each, then sends the claws up to strike.
    // Harmful slams and harmless stairs share it and differ only in bHurts and the times. The list
    // stays empty when no claw is free.
    ClawStrikes.clear();
    bLifting = false;
    const float T = Now();
    const AVordelPlayerCharacter* Player = GetPlayer();
    const FVector2D P = Player ? Flat(Player->GetActorLocation()) : FVector2D(-400, 0);
    const bool b3D = GetPlayerBlend() > 0.5f;
    const FVordelArenaSlamTuning& Slam = Tuning.ClawSlam;
    const double Spacing = Slam.SpacingCm;

    FVector2D Dir(1, 0);
    // In 3D the row is pushed one spacing further on, so its first place lies LeadCm ahead of the
    // player. In the side view the middle place does, and the first is a spacing nearer.
    double Offset = b3D ? Spacing : 0.0;
    if (const AActor* From = Cast<AActor>(Requester.Get()))
    {
        const FVector R = From->GetActorLocation();
        const double Dx = R.X - P.X;
        if (b3D)
        {
            const double Dy = R.Y - P.Y;
            const double Length = std::sqrt(Dx * Dx + Dy * Dy);
            // Toward whoever asked for the strikes. Within 100 cm the direction would be
            // arbitrary, so +X is used.
            Dir = Dx * Dx + Dy * Dy > 10000.0 ? FVector2D(Dx / Length, Dy / Length) : FVector2D(1, 0);
        }
        else
        {
            Dir = std::fabs(Dx) > 50.0 && Dx <= 0.0 ? FVector2D(-1, 0) : FVector2D(1, 0);
        }
    }
    SlamDirection = Dir;
    FVector2D Centre = P + Dir * (Offset + Slam.LeadCm);
    // Keeps the middle of the row within 2200 cm of the arena's. A centre at 2750 is scaled by
    // 0.8. The side view scales X alone, so the row stays in the player's lane.
    if (Centre.Size() > 2200.0)
    {
        const double Scale = 2200.0 / Centre.Size();
        Centre = b3D ? Centre * Scale : FVector2D(Centre.X * Scale, P.Y);
    }
    const FVector2D Targets[3] = {Centre - Dir * Spacing, Centre, Centre + Dir * Spacing};

    std::vector<int32> Candidates;
    for (int32 I = 0; I < static_cast<int32>(Claws.size()); ++I)
    {
        if (Claws[I].bOut && !Claws[I].bNear && Claws[I].State == Follow)
        {
            Candidates.push_back(I);
        }
    }
    // Sorted by X so that claws and targets can be paired from one side to the other and the arms
    // do not cross.
    std::sort(Candidates.begin(), Candidates.end(),
              [this](int32 A, int32 B) { return Claws[A].Base.X < Claws[B].Base.X; });
    // The targets' indices by growing X. With the slam going toward -X, target 0 has the greatest
    // X and the order becomes 2, 1, 0.
    const int32 Order[3] = {Targets[0].X > Targets[2].X ? 2 : 0, 1, Targets[0].X > Targets[2].X ? 0 : 2};
    int32 ClawOf[3] = {-1, -1, -1};
    const int32 N = static_cast<int32>(Candidates.size());
    // With too few claws the targets at the lower X get them, and the others keep -1 and are left
    // out below.
    if (N < 3)
    {
        for (int32 K = 0; K < N; ++K)
        {
            ClawOf[Order[K]] = Candidates[K];
        }
    }
    else
    {
        // The three claws whose roots lie nearest to their targets, keeping them in order.
        double Best = 1e30;
        // Each pass leaves one claw out and takes the first three of the rest, so four claws give
        // all four possible choices. With just three, nothing is left out.
        for (int32 Left = 0; Left < N; ++Left)
        {
            int32 Chosen[3];
            int32 Taken = 0;
            for (int32 I = 0; I < N && Taken < 3; ++I)
            {
                if (N == 3 || I != Left)
                {
                    Chosen[Taken++] = Candidates[I];
                }
            }
            double Sum = 0.0;
            for (int32 K = 0; K < 3; ++K)
            {
                Sum += (Targets[Order[K]] - Claws[Chosen[K]].Base).Size();
            }
            if (Sum < Best)
            {
                Best = Sum;
                for (int32 K = 0; K < 3; ++K)
                {
                    ClawOf[Order[K]] = Chosen[K];
                }
            }
        }
    }

    const FVordelArenaClawTuning& Tune = Tuning.Claws;
    // How far back from the tip the player is meant to stand: within the claw, but at least 300
    // cm.
    const float B = std::max(std::min(Tune.StandFromTipCm, Tune.ClawLengthCm), 300.f);
    const float ShellB = GetProfileCentreHeight(B);
    for (int32 K = 0; K < 3; ++K)
    {
        if (ClawOf[K] < 0)
        {
            continue;
        }
        FVordelArenaClaw& Claw = Claws[ClawOf[K]];
        const FVector2D ToTarget = Targets[K] - Claw.Base;
        const double Length = ToTarget.Size();
        // The way from the arm's root to the target. The tip goes B past the target on this line,
        // which brings the standing place right over the target.
        const FVector2D Along = Length > 1e-3 ? ToTarget / Length : FVector2D::ZeroVector;
        FVordelClawStrike Strike;
        Strike.Claw = ClawOf[K];
        Strike.Target = Targets[K];
        Strike.Tip = Targets[K] + Along * B;
        // Tops missing from the tuning are 100, 205 and 310 cm, one step higher each.
        Strike.TopHeight =
            K < static_cast<int32>(Slam.TopHeightsCm.size()) ? Slam.TopHeightsCm[K] : K * 105.f + 100.f;
        // Height is for the centre line, so the shell's thickness at the standing place comes off.
        // A top of 205 with 60 cm of shell puts the line at 145, and it never goes below 10.
        Strike.Height = std::max(Strike.TopHeight - ShellB, 10.f);
        Strike.bHurts = bHurts;
        Strike.FallSeconds = Fall;
        Strike.StartTime = T;
        // The claws land one after another: a warning of 2 s with a stagger of 0.5 gives 2, 2.5
        // and 3 s.
        Strike.StrikeTime = T + Warn + K * Stagger;
        Strike.StrikePose = GetReachPose(Claw, Strike.Tip, Strike.Height,
                                         static_cast<float>(FMath::DegreesToRadians(Tune.StandCurlDegrees)),
                                         B - Tune.StandCurlAfterCm);
        RestClawFingers(Claw, Strike.StrikePose);
        // Raises the arm in a little over half the waiting time, between 0.2 and 1.2 s, so it
        // hangs there for a moment before the fall.
        SetClawPose(Claw, GetRaisedPose(Claw, Strike.StrikePose.Yaw),
                    FMath::Clamp((Strike.StrikeTime - T) * 0.55f, 0.2f, 1.2f), 0.f, Posed);
        ClawStrikes.push_back(Strike);
    }
}

// Starts a slam with new strikes or turns a stair that has not begun to fall into one. Returns
// false when no claw is free or the strikes at hand are too far along, and then leaves the running
// set as it was.
bool AVordelArenaHazards::StartClawSlam()
{
    const FVordelArenaSlamTuning& Slam = Tuning.ClawSlam;
    if (ClawStrikes.empty())
    {
        PlanClawStrikes(true, Slam.WarnSeconds, Slam.StaggerSeconds, Slam.FallSeconds);
        if (ClawStrikes.empty())
        {
            return false;
        }
        const FVector2D& Tip = ClawStrikes.front().Tip;
        PlayCueAt("arena_claw_rise", FVector(Tip.X, Tip.Y, 100));
    }
    else
    {
        // Claws coming down for the tide come down as a slam; ones already busy cannot.
        const bool bBusy = std::any_of(ClawStrikes.begin(), ClawStrikes.end(),
                                       [](const FVordelClawStrike& S)
                                       { return S.bHurts || S.bFalling || S.bLanded || S.bDone; });
        if (bLifting || bBusy)
        {
            return false;
        }
        // Strike times stay as planned. The strikes now do harm and fall at the slam's pace, so
        // their marks also start to glow.
        for (FVordelClawStrike& Strike : ClawStrikes)
        {
            Strike.bHurts = true;
            Strike.FallSeconds = Slam.FallSeconds;
        }
    }
    // TickClawStrikeSet reads these: the claws go up by themselves once the hold time is over.
    bAutoLift = true;
    bLiftNow = false;
    LiftSeconds = Slam.LiftSeconds;
    bClawSlamRunning = true;
    ClawSlamStartTime = Now();
    return true;
}

// Takes each strike from warning to fall to landing, or back home from the shield. Raising the
// landed claws again is left to TickClawStrikeSet.
void AVordelArenaHazards::TickClawStrikes(float T)
{
    const FVordelArenaSlamTuning& Slam = Tuning.ClawSlam;
    for (FVordelClawStrike& Strike : ClawStrikes)
    {
        if (Strike.bDone || Strike.Claw < 0 || Strike.Claw >= static_cast<int32>(Claws.size()))
        {
            continue;
        }
        FVordelArenaClaw& Claw = Claws[Strike.Claw];
        // The claw rests on the shield for 0.1 s, springs back to its raised pose in 0.26 s and
        // goes home once BounceSeconds more have passed.
        if (Strike.bThrownBack)
        {
            if (!Strike.bRecoiling && T >= Strike.ThrownBackTime + 0.1f)
            {
                Strike.bRecoiling = true;
                SetClawPose(Claw, GetRaisedPose(Claw, Strike.StrikePose.Yaw), 0.26f, 0.f, Posed);
            }
            if (T >= Strike.ThrownBackTime + 0.1f + Slam.BounceSeconds)
            {
                // Home to the rim, never a platform.
                Strike.bDone = true;
                SetClawPose(Claw, GetIdlePose(Claw, 0.f), 1.f, 0.f, Follow);
            }
            continue;
        }
        if (Strike.bLanded)
        {
            continue;
        }
        const float Progress = FMath::Clamp(
            (T - Strike.StartTime) / std::max(Strike.StrikeTime - Strike.StartTime, 0.01f), 0.f, 1.f);
        if (Strike.bHurts)
        {
            Claw.Warn = Progress;
        }
        DrawClawFootprint(Strike, 0.25f + 0.55f * Progress, !Strike.bHurts || Slam.Strike.Parryable);
        // The fall starts early enough to end at StrikeTime. The shield is asked once, at this
        // moment, so raising or dropping it later does not change how this strike ends.
        if (!Strike.bFalling && T >= Strike.StrikeTime - Strike.FallSeconds)
        {
            Strike.bFalling = true;
            Strike.bBlocked = IsBlockedByShield(Strike);
            if (Strike.bBlocked)
            {
                // Stops the claw on the shield: the centre line is set above the contact height by
                // 4.65 times the cross scale, to leave room for the claw's body.
                const float Contact = static_cast<float>(Strike.ShieldPoint.Z);
                SetClawPose(
                    Claw, GetReachPose(Claw, Strike.Tip, Tuning.Claws.CrossScale * 4.65f + Contact, 0.f, 0.f),
                    Strike.FallSeconds, 1.f, Posed);
            }
            else
            {
                // A harmful claw gathers speed until it hits, while a stair settles softly.
                SetClawPose(Claw, Strike.StrikePose, Strike.FallSeconds, Strike.bHurts ? 1.f : 0.f, Held);
            }
        }
        // Not tied to the fall above by an else, so a long frame can begin the fall and land the
        // claw in one tick.
        if (T >= Strike.StrikeTime)
        {
            if (Strike.bBlocked)
            {
                ThrowBackClaw(Strike);
            }
            else
            {
                LandClawStrike(Strike);
            }
        }
    }
}

// Tells whether the landing claw would come down on the boss's raised shield and, if so, writes
// the contact into Strike.ShieldPoint. It measures the pose the claw will land in, not the one it
// has now.
bool AVordelArenaHazards::IsBlockedByShield(FVordelClawStrike& Strike) const
{
    const AVordelBoss* Boss = FindBoss();
    if (!Boss || !Boss->IsShieldUp() || Strike.Claw < 0 || Strike.Claw >= static_cast<int32>(Claws.size()))
    {
        return false;
    }
    const FVector2D At = Flat(Boss->GetActorLocation());
    const double Contact = Boss->ShieldHeight - 45.0;
    const double Reach = Boss->ShieldStandOff * 0.5 + Boss->ShieldRadius;
    for (const FVordelClawBox& Box : GetClawBoxes(Claws[Strike.Claw], Strike.StrikePose))
    {
        // Clamping in the box's frame gives the box's nearest point to the boss. For half sizes of
        // 100 and 50, a boss at 300, 20 gives 100, 20, and one inside the box gives their own
        // place.
        const FVector2D Local = ToBoxFrame(Box, At);
        const FVector2D Nearest =
            FromBoxFrame(Box, FVector2D(FMath::Clamp(Local.X, -Box.Extent.X, Box.Extent.X),
                                        FMath::Clamp(Local.Y, -Box.Extent.Y, Box.Extent.Y)));
        const FVector2D Away = Nearest - At;
        const double Dist = Away.Size();
        if (Dist > Reach)
        {
            continue;
        }
        // Inside or next to the box there is no direction to speak of, so -Y is used. The contact
        // lies no farther out than 0.8 of the shield's radius.
        const FVector2D Unit = Dist > 1.0 ? Away / Dist : FVector2D(0, -1);
        const FVector2D Point = At + Unit * std::min(0.8 * Boss->ShieldRadius, Dist);
        Strike.ShieldPoint = FVector(Point.X, Point.Y, Contact);
        return true;
    }
    return false;
}

// Ends a fall on the deck. The pose must be exact before anything is measured, and the hit must be
// tested before EjectPlayer moves the player off the spot.
void AVordelArenaHazards::LandClawStrike(FVordelClawStrike& Strike)
{
    FVordelArenaClaw& Claw = Claws[Strike.Claw];
    Strike.bLanded = true;
    // Set outright, since the blend may be a frame short of its end and the shell is built from
    // this pose.
    Claw.Pose = Strike.StrikePose;
    Claw.State = Held;
    Claw.Warn = 0.f;
    const AVordelPlayerCharacter* Player = GetPlayer();
    if (Strike.bHurts && Player &&
        FindClawBox(GetClawBoxes(Claw, Claw.Pose), Player->GetActorLocation(), 20.4f))
    {
        DeliverStrike(Tuning.ClawSlam.Strike, Strike.StrikeTime - Strike.StartTime);
    }
    // Builds the surface and sets bSolid, without which EjectPlayer would find nothing to leave.
    SetClawSolid(Claw, true);
    EjectPlayer(Claw);
    const FVordelArenaClawTuning& T = Tuning.Claws;
    PlayCueAt("arena_claw_slam", GetArmPoint(Claw, Claw.Pose, T.ArmLengthCm - T.ClawLengthCm * 0.5f, 0, 0));
}

// Turns a blocked fall around. It only notes the time and the contact; TickClawStrikes does the
// recoil and the way home.
void AVordelArenaHazards::ThrowBackClaw(FVordelClawStrike& Strike)
{
    FVordelArenaClaw& Claw = Claws[Strike.Claw];
    Strike.bThrownBack = true;
    Strike.ThrownBackTime = Now();
    Claw.Warn = 0.f;
    PlayCueAt("boss_shield_block", Strike.ShieldPoint);
    SpawnSplash(Strike.ShieldPoint, 1.3f, true);
    // Finishes the fall at once, so the recoil starts from the shield and the places logged below
    // are those of the contact.
    if (Claw.State == Blending)
    {
        Claw.Pose = Claw.ToPose;
        Claw.State = Posed;
    }
    const FVordelArenaClawTuning& T = Tuning.Claws;
    const FVector Palm = GetArmPoint(Claw, Claw.Pose, T.ArmLengthCm - T.ClawLengthCm * 0.5f, 0, 0);
    const FVector Tips = GetArmPoint(Claw, Claw.Pose, T.ArmLengthCm - 50.f, 0, 0);
    UE_LOG(
        LogVordel, Log,
        "Arena hazard: a claw is thrown back by her shield (arm %d from %.0f, %.0f; on her shield its palm "
        "was at %s and its fingertips at %s)",
        Strike.Claw, Claw.Base.X, Claw.Base.Y, Palm.ToString().c_str(), Tips.ToString().c_str());
}

// Marks on the deck where the strike will land, from the boxes that the hit test uses on landing.
// It is drawn anew every tick until then.
void AVordelArenaHazards::DrawClawFootprint(const FVordelClawStrike& Strike, float Brightness, bool bGold)
{
    if (!Shapes)
    {
        return;
    }
    // Beats between 0.5 and 1, so a brightness of 0.8 gives an opacity from 0.24 to 0.48.
    const float Pulse = 0.75f + 0.25f * std::sin(14.f * Now());
    FLinearColor Color = bGold ? Gold : WarningRed;
    Color.A = FMath::Clamp(0.6f * Brightness * Pulse, 0.f, 0.6f);
    for (const FVordelClawBox& Box : GetClawBoxes(Claws[Strike.Claw], Strike.StrikePose))
    {
        Shapes->AddBox(FVector(Box.Center.X, Box.Center.Y, 5), FRotator(0, Box.Yaw, 0).Quaternion(),
                       FVector(Box.Extent.X * 2.0, Box.Extent.Y * 2.0, 8), Color, 0);
    }
}

// Raises all claws that are still down, whatever they were doing. Strikes are not marked done,
// because TickClawStrikeSet ends the whole set itself once LiftSeconds have passed.
void AVordelArenaHazards::LiftClaws(float Seconds)
{
    bLifting = true;
    for (FVordelClawStrike& Strike : ClawStrikes)
    {
        if (!Strike.bDone && Strike.Claw >= 0 && Strike.Claw < static_cast<int32>(Claws.size()))
        {
            FVordelArenaClaw& Claw = Claws[Strike.Claw];
            // The shell goes before the arm moves; it was built for the landed pose and does not
            // travel with the claw.
            SetClawSolid(Claw, false);
            SetClawPose(Claw, GetIdlePose(Claw, 0.f), Seconds, 0.f, Follow);
        }
    }
    PlayCueAt("arena_claw_lift", FVector::ZeroVector);
}

// Raises one claw of the set, named by its strike and not by its arm. Marking it done takes it out
// of TickClawStrikes and of the wait for the others.
void AVordelArenaHazards::LiftClaw(int32 StrikeIndex, float Seconds)
{
    if (StrikeIndex < 0 || StrikeIndex >= static_cast<int32>(ClawStrikes.size()))
    {
        return;
    }
    FVordelClawStrike& Strike = ClawStrikes[StrikeIndex];
    Strike.bDone = true;
    if (Strike.Claw >= 0 && Strike.Claw < static_cast<int32>(Claws.size()))
    {
        FVordelArenaClaw& Claw = Claws[Strike.Claw];
        Claw.Warn = 0.f;
        SetClawSolid(Claw, false);
        SetClawPose(Claw, GetIdlePose(Claw, 0.f), Seconds, 0.f, Follow);
    }
    PlayCueAt("arena_claw_lift", FVector(Strike.Target.X, Strike.Target.Y, Strike.Height));
}

// Forgets the set and its lifting orders, so the next slam plans from scratch. It does not touch
// the arms, which must have been sent home already.
void AVordelArenaHazards::EndClawStrikes()
{
    ClawStrikes.clear();
    bLifting = false;
    bAutoLift = false;
    bHoldDown = false;
    bLiftNow = false;
    if (bClawSlamRunning)
    {
        bClawSlamRunning = false;
        UE_LOG(LogVordel, Log, "Arena hazard ClawSlam ended");
    }
}

// Watches over the set as a whole: notes which step the player stands on, decides when the claws
// go up, and ends the set after that.
void AVordelArenaHazards::TickClawStrikeSet(float T)
{
    const AVordelPlayerCharacter* Player = GetPlayer();
    const UCharacterMovementComponent* Movement = Player ? Player->GetCharacterMovement() : nullptr;
    // Left null in the air, so a jump over a step does not count as standing on it.
    const UPrimitiveComponent* Floor =
        Movement && Movement->IsMovingOnGround() ? Movement->GetMovementBase() : nullptr;
    int32 Step = -1;
    for (int32 K = 0; Floor && K < static_cast<int32>(ClawStrikes.size()); ++K)
    {
        const FVordelClawStrike& Strike = ClawStrikes[K];
        if (Strike.bLanded && Strike.Claw >= 0 && Strike.Claw < static_cast<int32>(Claws.size()) &&
            Claws[Strike.Claw].Solid.Get() == Floor)
        {
            Step = K;
        }
    }
    // Logged only when the step changes, not on every tick spent on it.
    if (Step != StoodStep)
    {
        StoodStep = Step;
        if (Step >= 0)
        {
            static const char* const Names[3] = {"low", "middle", "high"};
            UE_LOG(LogVordel, Log, "Arena hazard: the player stands on the %s step, its top %.0f cm up",
                   Names[std::min(Step, 2)], ClawStrikes[Step].TopHeight);
        }
    }
    bool bAnyOpen = false;
    bool bAllLanded = true;
    float Last = 0.f;
    for (const FVordelClawStrike& Strike : ClawStrikes)
    {
        // The latest strike time, counting claws already lifted, from which the hold is measured.
        Last = FMath::Max(Last, Strike.StrikeTime);
        if (!Strike.bDone)
        {
            bAnyOpen = true;
            bAllLanded = bAllLanded && Strike.bLanded;
        }
    }
    if (bAnyOpen || bLifting)
    {
        // Without automatic lifting the set is ready as soon as it has landed, so bHoldDown is
        // what keeps a stair down. With it, a last strike at 10 s and a hold of 3 s mean 13 s,
        // unless bLiftNow comes first.
        const bool bReady = bLiftNow || !bAutoLift || T >= Last + Tuning.ClawSlam.HoldSeconds;
        if (!bLifting)
        {
            if (bAllLanded && !bHoldDown && bReady)
            {
                LiftClaws(LiftSeconds);
                LiftStartTime = T;
            }
            if (!bLifting)
            {
                return;
            }
        }
        // Keeps the set alive while the arms rise, so StartClawSlam is refused until they are up.
        if (T < LiftStartTime + LiftSeconds)
        {
            return;
        }
    }
    EndClawStrikes();
}

// ---------------------------------------------------------------------------------------------------
// The barrage

int32 AVordelArenaHazards::FindNearestClaw(const FVector2D& Point) const
{
    // The nearest root among the claws free to stab, or -1. Claws busy with a strike, a stair or
    // another stab are not in Follow and so cannot be taken twice; near arms count only in 3D.
    const bool b3D = GetPlayerBlend() > 0.5f;
    int32 Best = -1;
    double BestDistance = 1e30;
    for (int32 I = 0; I < static_cast<int32>(Claws.size()); ++I)
    {
        const FVordelArenaClaw& Claw = Claws[I];
        if (!Claw.bOut || Claw.State != Follow || Claw.OutAmount < 0.9f || (Claw.bNear && !b3D))
        {
            continue;
        }
        const double D = (Claw.Base - Point).Size();
        if (D < BestDistance)
        {
            BestDistance = D;
            Best = I;
        }
    }
    return Best;
}

// Makes the stabs one by one and takes each through mark, fall, stuck and withdrawal. MarkStart
// and StrikeTime count from the barrage's start, whereas EndTime is on the world's clock like T;
// mixing them up breaks the ending.
void AVordelArenaHazards::TickBarrage(float T)
{
    const FVordelArenaBarrageTuning& B = Tuning.ClawBarrage;
    const float Elapsed = T - BarrageStartTime;
    AVordelPlayerCharacter* Player = GetPlayer();
    const bool bPlayerUp = Player && !Player->IsHealthDown();
    const int32 Made = static_cast<int32>(BarrageStabs.size());
    // One stab at most each tick, due at 0.35 s plus its number times the interval: with 0.8 s
    // these are 0.35, 1.15 and 1.95. If no claw is free the count does not grow, so the same stab
    // is tried again next tick.
    if (Made < B.Strikes && Elapsed >= Made * B.IntervalSeconds + 0.35f && bPlayerUp)
    {
        FVector2D Target = Flat(Player->GetActorLocation());
        const double Inside = GetDeckRadius() - 160.0;
        // A player near the edge is marked at the nearest place 160 cm inside it.
        if (Target.Size() > Inside)
        {
            Target = Target * (Inside / Target.Size());
        }
        const int32 ClawIndex = FindNearestClaw(Target);
        if (ClawIndex >= 0)
        {
            FVordelBarrageStab Stab;
            Stab.Claw = ClawIndex;
            Stab.Target = Target;
            // A mark can lie on a lowered claw. With none there this is 0, the deck.
            Stab.SurfaceHeight = GetClawHeightAt(FVector(Target.X, Target.Y, 0));
            Stab.MarkStart = Elapsed;
            // The raise ends 0.05 s before the fall is due: marking for 1 s and falling for 0.2
            // leaves 0.75 s.
            FVordelArenaClaw& Claw = Claws[ClawIndex];
            // The tip rises 700 cm over the mark.
            SetClawPose(Claw, GetStabPose(Claw, Target, Stab.SurfaceHeight + 700.f),
                        std::max(B.MarkSeconds - B.FallSeconds - 0.05f, 0.1f), 0.f, Posed);
            PlayCueAt("arena_claw_mark", FVector(Target.X, Target.Y, Stab.SurfaceHeight + 50.f));
            BarrageStabs.push_back(Stab);
        }
    }
    // A player who is down gets no further stabs, so the barrage can end with fewer than planned.
    const bool bMadeAll = static_cast<int32>(BarrageStabs.size()) >= B.Strikes || !bPlayerUp;
    const bool b3D = GetPlayerBlend() >= 0.5f;
    FLinearColor Color = B.Strike.Parryable ? Gold : WarningRed;
    bool bAnyActive = false;
    float LastEnd = 0.f;
    for (FVordelBarrageStab& Stab : BarrageStabs)
    {
        LastEnd = std::max(LastEnd, Stab.EndTime);
        if (Stab.bWithdrawn || Stab.Claw < 0 || Stab.Claw >= static_cast<int32>(Claws.size()))
        {
            continue;
        }
        FVordelArenaClaw& Claw = Claws[Stab.Claw];
        // Given up before it can hit, even in mid fall, by setting it both stuck and withdrawn.
        if (Claw.bNear && (!Player || !b3D))
        {
            // A near arm has no place in the side view.
            Stab.bStuck = Stab.bWithdrawn = true;
            Stab.EndTime = T + 0.5f;
            SetClawPose(Claw, GetIdlePose(Claw, 0.f), 0.5f, 0.f, Follow);
            LastEnd = std::max(LastEnd, Stab.EndTime);
            continue;
        }
        bAnyActive = true;
        // Does no more harm while it sticks. After StuckSeconds the claw goes home, and EndTime
        // notes when it will be there.
        if (Stab.bStuck)
        {
            if (Elapsed >= Stab.StrikeTime + B.StuckSeconds)
            {
                Stab.bWithdrawn = true;
                Stab.EndTime = T + B.WithdrawSeconds;
                SetClawPose(Claw, GetIdlePose(Claw, 0.f), B.WithdrawSeconds, 0.f, Follow);
                LastEnd = std::max(LastEnd, Stab.EndTime);
            }
            continue;
        }
        const float Since = Elapsed - Stab.MarkStart;
        const float Fill = FMath::Clamp(Since / std::max(B.MarkSeconds, 0.01f), 0.f, 1.f);
        Claw.Warn = Fill;
        if (Shapes)
        {
            FLinearColor Disc = Color;
            Disc.A = 0.14f + 0.3f * Fill;
            Shapes->AddCylinder(FVector(Stab.Target.X, Stab.Target.Y, Stab.SurfaceHeight + 4.f), B.RadiusCm,
                                7.f, Disc, 0);
            FLinearColor Ring = Color;
            Ring.A = 0.75f;
            // The ring shrinks onto the mark as it fills.
            Shapes->AddRing(FVector(Stab.Target.X, Stab.Target.Y, Stab.SurfaceHeight + 8.f),
                            FVector::UpVector, (2.4f - 1.4f * Fill) * B.RadiusCm, 16.f, 8.f, Ring, 28, false,
                            0.0, 0.0);
        }
        if (!Stab.bFalling && Since >= B.MarkSeconds - B.FallSeconds)
        {
            Stab.bFalling = true;
            SetClawPose(Claw, GetStabPose(Claw, Stab.Target, Stab.SurfaceHeight), B.FallSeconds, 1.f, Posed);
        }
        // The strike is counted by the clock and not by the blend, so the claw is put exactly onto
        // the mark.
        if (Since >= B.MarkSeconds)
        {
            Stab.StrikeTime = Elapsed;
            Stab.bStuck = true;
            Claw.Pose = GetStabPose(Claw, Stab.Target, Stab.SurfaceHeight);
            Claw.State = Posed;
            Claw.Warn = 0.f;
            PlayCueAt("arena_claw_strike", FVector(Stab.Target.X, Stab.Target.Y, Stab.SurfaceHeight + 60.f));
            if (Player && !Player->IsHealthDown() &&
                (Flat(Player->GetActorLocation()) - Stab.Target).Size() <= B.RadiusCm + 17.f)
            {
                // DeliverStrike may leave no outcome, so the last one is read only if the list has
                // grown; otherwise an earlier parry would count again.
                const size_t Before = Outcomes.size();
                DeliverStrike(B.Strike, B.MarkSeconds);
                if (Outcomes.size() > Before &&
                    Outcomes.back() == static_cast<uint8>(EDefenseOutcome::Perfect))
                {
                    // A perfect parry sends the claw back at once.
                    Stab.StrikeTime = Elapsed - B.StuckSeconds;
                }
            }
        }
    }
    // Over only when no more stabs will come, none is active and the last claw has had its time to
    // withdraw.
    if (bMadeAll && !bAnyActive && T >= LastEnd)
    {
        bBarrageRunning = false;
        UE_LOG(LogVordel, Log, "Arena hazard ClawBarrage ended: %d strikes reached the player",
               StrikesReached);
    }
}

// ---------------------------------------------------------------------------------------------------
// Queries

const FVordelArenaClaw& AVordelArenaHazards::GetClaw(int32 Index) const
{
    // One empty claw stands in for every bad index, so callers can read the result without a check
    // of their own.
    static const FVordelArenaClaw None;
    return Index >= 0 && Index < static_cast<int32>(Claws.size()) ? Claws[Index] : None;
}

// A place on the centre line in the current pose, Along centimetres from the root. A bad index
// gives the arena's middle.
FVector AVordelArenaHazards::GetClawLocation(int32 Index, float Along) const
{
    if (Index < 0 || Index >= static_cast<int32>(Claws.size()))
    {
        return FVector::ZeroVector;
    }
    return GetArmPoint(Claws[Index], Claws[Index].Pose, Along, 0, 0);
}

int32 AVordelArenaHazards::CountActiveClaws() const
{
    return static_cast<int32>(
        std::count_if(Claws.begin(), Claws.end(), [](const FVordelArenaClaw& C) { return C.bSolid; }));
}

// The highest solid claw over or under Point, or 0, the deck's level, when there is none. Since it
// starts at 0, a surface below the deck is never reported.
float AVordelArenaHazards::GetClawHeightAt(const FVector& Point) const
{
    float Best = 0.f;
    for (const FVordelArenaClaw& Claw : Claws)
    {
        float Height = 0.f;
        if (Claw.bSolid && GetSurfaceHeight(Claw.Surface, Point, Height))
        {
            Best = std::max(Best, Height);
        }
    }
    return Best;
}

// A bad index reads the empty claw of GetClaw. OutHeight is written only when the result is true.
bool AVordelArenaHazards::IsOnClaw(int32 Index, const FVector& Point, float& OutHeight) const
{
    const FVordelArenaClaw& Claw = GetClaw(Index);
    return Claw.bSolid && GetSurfaceHeight(Claw.Surface, Point, OutHeight);
}

int32 AVordelArenaHazards::GetStrikeClaw(int32 Strike) const
{
    return Strike >= 0 && Strike < static_cast<int32>(ClawStrikes.size()) ? ClawStrikes[Strike].Claw : -1;
}

FVector2D AVordelArenaHazards::GetStrikeTarget(int32 Strike) const
{
    return Strike >= 0 && Strike < static_cast<int32>(ClawStrikes.size()) ? ClawStrikes[Strike].Target
                                                                          : FVector2D::ZeroVector;
}

// Writes the outputs only for a valid index. Blocked is already true while the claw falls onto the
// shield, before it is thrown back.
bool AVordelArenaHazards::GetStrikeInfo(int32 Strike, float& OutTargetX, float& OutTopHeight,
                                        float& OutStartTime, float& OutStrikeTime, bool& bOutLanded,
                                        bool& bOutDone, bool& bOutBlocked) const
{
    if (Strike < 0 || Strike >= static_cast<int32>(ClawStrikes.size()))
    {
        return false;
    }
    const FVordelClawStrike& S = ClawStrikes[Strike];
    OutTargetX = static_cast<float>(S.Target.X);
    OutTopHeight = S.TopHeight;
    OutStartTime = S.StartTime;
    OutStrikeTime = S.StrikeTime;
    bOutLanded = S.bLanded;
    bOutDone = S.bDone;
    bOutBlocked = S.bBlocked || S.bThrownBack;
    return true;
}

bool AVordelArenaHazards::IsStrikeThrownBack(int32 Strike) const
{
    return Strike >= 0 && Strike < static_cast<int32>(ClawStrikes.size()) && ClawStrikes[Strike].bThrownBack;
}

// Stays true while LiftClaws raises the whole set, as that does not mark strikes done; LiftClaw
// makes it false at once.
bool AVordelArenaHazards::IsStrikeDown(int32 Strike) const
{
    return Strike >= 0 && Strike < static_cast<int32>(ClawStrikes.size()) && ClawStrikes[Strike].bLanded &&
           !ClawStrikes[Strike].bDone;
}

// Whether any solid claw has Point sunk into it, probed 17 cm around, narrower than the 34 cm
// EjectPlayer uses.
bool AVordelArenaHazards::IsInsideClaw(const FVector& Point) const
{
    return std::any_of(Claws.begin(), Claws.end(),
                       [&](const FVordelArenaClaw& Claw) { return IsOverClaw(Claw, Point, 17.f); });
}

int32 AVordelArenaHazards::GetMarkClaw(int32 Stab) const
{
    return Stab >= 0 && Stab < static_cast<int32>(BarrageStabs.size()) ? BarrageStabs[Stab].Claw : -1;
}

// One stab of the running barrage; false as soon as it is over, even with stabs still in the list.
// The strike time is the planned one on the world's clock: a start at 100, a mark at 0.35 and 1 s
// of marking give 101.35.
bool AVordelArenaHazards::GetMark(int32 Stab, FVector2D& OutTarget, float& OutStrikeTime, bool& bOutStuck,
                                  bool& bOutWithdrawn) const
{
    if (!bBarrageRunning || Stab < 0 || Stab >= static_cast<int32>(BarrageStabs.size()))
    {
        return false;
    }
    const FVordelBarrageStab& S = BarrageStabs[Stab];
    OutTarget = S.Target;
    OutStrikeTime = BarrageStartTime + S.MarkStart + Tuning.ClawBarrage.MarkSeconds;
    bOutStuck = S.bStuck;
    bOutWithdrawn = S.bWithdrawn;
    return true;
}
