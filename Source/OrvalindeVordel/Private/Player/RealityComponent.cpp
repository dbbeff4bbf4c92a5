/*
 * Places the player's camera and blends it between a side view and a first-person or third-person
 * view. RequestMode starts a timed cut, TickComponent advances Blend, and CommitSwitch makes the
 * new mode current. ApplyMode then builds the view from the player's position, the eased Blend and
 * an optional focus actor. A time step of zero makes it snap its eased values instead of moving
 * them, which SetModeImmediate relies on.
 */
#include "Player/RealityComponent.h"

#include "Framework/Engine.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"

#include <cmath>

IMPLEMENT_CLASS(URealityComponent)

namespace
{
// Moves Value toward Target at Rate; snaps when close or without time.
void Ease(float& Value, float Target, float DeltaSeconds, float Rate)
{
    const float Gap = Target - Value;
    if (Gap * Gap < 1e-8f || DeltaSeconds <= 0.f)
    {
        Value = Target;
        return;
    }
    // The clamp lets a long frame land on the target without overshooting: at Rate 8, a step of
    // 0.05 s closes 40 percent of the gap and 0.125 s or more closes it whole.
    Value += FMath::Clamp(DeltaSeconds * Rate, 0.f, 1.f) * Gap;
}

double TanHalfDegrees(double Degrees)
{
    return std::tan(FMath::DegreesToRadians(Degrees * 0.5));
}

// Stays zero without a viewport; callers test for at least 8 pixels before they divide by it or
// snap to it.
FVector2D ViewportSize()
{
    FVector2D Size(0, 0);
    if (GEngine && GEngine->GameViewport)
    {
        GEngine->GameViewport->GetViewportSize(Size);
    }
    return Size;
}

double ViewportWidth()
{
    return ViewportSize().X;
}
} // namespace

const char* GetRealityModeName(ERealityMode Mode)
{
    return Mode == ERealityMode::FirstPerson3D ? "FirstPerson3D" : "Side2D";
}

URealityComponent::URealityComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    // Runs after physics, so the camera follows where the player ended up this frame rather than
    // lagging behind.
    PrimaryComponentTick.TickGroup = TG_PostPhysics;
}

float URealityComponent::Now() const
{
    const UWorld* World = GetWorld();
    return World ? static_cast<float>(World->GetTimeSeconds()) : 0.f;
}

void URealityComponent::BeginPlay()
{
    Super::BeginPlay();
    SetModeImmediate(CurrentMode);
}

bool URealityComponent::RequestMode(ERealityMode Mode)
{
    auto* Player = Cast<AVordelPlayerCharacter>(GetOwner());
    // The cooldown counts from LastCutTime, which CommitSwitch sets, so it starts at the end of a
    // cut and not at its request.
    if (!Player || !GetWorld() || bSwitching || Mode == CurrentMode ||
        Now() - LastCutTime < CutCooldownSeconds)
    {
        return false;
    }
    ++CutCount;
    FromMode = CurrentMode;
    ToMode = Mode;
    bSwitching = true;
    SwitchSeconds = 0.f;
    if (AController* Controller = Player->GetController())
    {
        if (Mode == ERealityMode::FirstPerson3D)
        {
            // The first-person view opens along the side-view facing: yaw 180 for a player facing
            // left, 0 otherwise.
            Controller->SetControlRotation(
                FRotator(EntryPitchDegrees, Player->GetFacingSign() < 0 ? 180 : 0, 0));
        }
        else
        {
            const FVector Look = Controller->GetControlRotation().Vector();
            // Look has unit length, so within 0.2 the view points more than about 78 degrees away
            // from the X axis. It then names no clear side, and the old facing stays.
            if (FMath::Abs(Look.X) > 0.2)
            {
                Player->FaceBySign(Look.X >= 0 ? 1.f : -1.f);
            }
        }
    }
    UE_LOG(LogVordel, Log, "Reality Cut %d started: %s -> %s", CutCount, GetRealityModeName(FromMode),
           GetRealityModeName(ToMode));
    // Listeners run with the cut already under way, but CurrentMode still holds the old mode until
    // CommitSwitch.
    OnCutStarted.Broadcast(FromMode, ToMode, CutCount);
    return true;
}

bool URealityComponent::ToggleMode()
{
    return RequestMode(CurrentMode == ERealityMode::Side2D ? ERealityMode::FirstPerson3D
                                                           : ERealityMode::Side2D);
}

void URealityComponent::CommitSwitch()
{
    CurrentMode = ToMode;
    bSwitching = false;
    Blend = CurrentMode == ERealityMode::FirstPerson3D ? 1.f : 0.f;
    if (GetWorld())
    {
        // Starts both the cooldown in RequestMode and the grace time in IsSwitchBlocked.
        LastCutTime = Now();
    }
    if (auto* Player = Cast<AVordelPlayerCharacter>(GetOwner()))
    {
        Player->ApplyViewConstraints(CurrentMode == ERealityMode::FirstPerson3D);
    }
    UE_LOG(LogVordel, Log, "Reality Cut %d committed: now %s", CutCount, GetRealityModeName(CurrentMode));
    OnCutCommitted.Broadcast(CurrentMode, CutCount);
}

// Changes mode without a cut: no event is sent, CutCount stays and no cooldown starts. A cut under
// way is dropped.
void URealityComponent::SetModeImmediate(ERealityMode Mode)
{
    CurrentMode = Mode;
    FromMode = Mode;
    ToMode = Mode;
    bSwitching = false;
    SwitchSeconds = 0.f;
    Blend = Mode == ERealityMode::FirstPerson3D ? 1.f : 0.f;
    if (auto* Player = Cast<AVordelPlayerCharacter>(GetOwner()))
    {
        Player->ApplyViewConstraints(Mode == ERealityMode::FirstPerson3D);
    }
    ApplyMode(0.f);
}

float URealityComponent::GetBlend() const
{
    const float X = FMath::Clamp(Blend, 0.f, 1.f);
    // Smoothstep, flat at both ends so the camera starts and stops gently: 0.25 gives about 0.16,
    // 0.5 gives 0.5.
    return X * X * (3.f - 2.f * X);
}

bool URealityComponent::IsSwitchBlocked() const
{
    if (bSwitching)
    {
        return true;
    }
    return GetWorld() && Now() - LastCutTime < PostCutGraceSeconds;
}

float URealityComponent::GetSideViewWidth() const
{
    // Until ApplyMode has stored a width, this falls back to the plain one, from twice the
    // distance times the tangent of half the field of view.
    return SideWidth > 0.f ? SideWidth : static_cast<float>(2.0 * SideDistance * TanHalfDegrees(SideFOV));
}

void URealityComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                      FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    if (bSwitching)
    {
        SwitchSeconds += DeltaTime;
        // A duration of zero or less completes the cut on its first tick.
        const float C =
            CutDurationSeconds > 0.f ? FMath::Clamp(SwitchSeconds / CutDurationSeconds, 0.f, 1.f) : 1.f;
        Blend = ToMode == ERealityMode::FirstPerson3D ? C : 1.f - C;
        if (C >= 1.f)
        {
            CommitSwitch();
        }
    }
    // Comes after a possible commit, so the frame that ends the cut already shows the final view.
    ApplyMode(DeltaTime);
}

float URealityComponent::SnapSideWidth(float Wanted)
{
    const auto* Player = Cast<AVordelPlayerCharacter>(GetOwner());
    const double CmPerPixel = Player ? Player->GetSpriteCmPerPixel() : 0.0;
    const double Vx = ViewportWidth();
    if (!bSnapSideWidthToSprite || CmPerPixel <= 0 || Vx < 8 || Wanted <= 1)
    {
        // Forgets the held scale, so the next snap rounds afresh.
        SideWidthScale = 0;
        return Wanted;
    }
    // E is the view width at which one sprite pixel covers one screen pixel; dividing it by a
    // whole scale keeps sprite pixels whole. With 4 cm per pixel and 1920 pixels E is 7680, so a
    // wanted 1500 gives 5.12, scale 5 and a width of 1536.
    const double E = CmPerPixel * Vx;
    // The smallest scale whose width stays within the larger of the cap and the wanted width: for
    // E 7680 and a limit of 1600, 4.8 rounds up to 5.
    const int32 Least = FMath::Max(1, FMath::CeilToInt(E / FMath::Max(static_cast<double>(SideFocusMaxWidth),
                                                                      static_cast<double>(Wanted))));
    int32 Scale = SideWidthScale;
    // The margin is wider than the 0.5 of rounding, so a width near a boundary does not flip
    // between two scales. Scale 5 holds while the ratio stays between 4.35 and 5.65.
    if (Scale < 1 || FMath::Abs(E / Wanted - Scale) > 0.65)
    {
        Scale = FMath::RoundToInt(E / Wanted);
    }
    SideWidthScale = FMath::Max(Least, Scale);
    return static_cast<float>(E / SideWidthScale);
}

void URealityComponent::ApplyMode(float DeltaSeconds)
{
    auto* Player = Cast<AVordelPlayerCharacter>(GetOwner());
    UVordelCameraComponent* Camera = Player ? Player->Camera.Get() : nullptr;
    if (!Camera)
    {
        return;
    }
    const float S = GetBlend();
    Ease(ThirdPersonBlend, bThirdPerson ? 1.f : 0.f, DeltaSeconds, 8.f);
    const double D3 = ThirdPersonBlend;
    // Must run before the control rotation is read, so its turn shows in this frame.
    AssistFraming(DeltaSeconds);
    const FRotator Control = Player->GetControlRotation();
    const double Yaw = Control.Yaw;
    const double Pitch = FRotator::NormalizeAxis(Control.Pitch);

    const double FOV3 = FirstPersonFOV + (ThirdPersonFOV - FirstPersonFOV) * D3;
    const double H3 = EyeHeight + (ThirdPersonPivotHeight - EyeHeight) * D3;
    const double O3 = ThirdPersonSideOffset * D3;
    // Visible width at the pivot in the 3D view. It is zero in pure first person, which brings
    // Distance down to zero at the end of the blend.
    const double W3 = 2.0 * ThirdPersonDistance * D3 * TanHalfDegrees(FOV3);

    const FVector PlayerLocation = Player->GetActorLocation();
    double W = 2.0 * SideDistance * TanHalfDegrees(SideFOV);
    float FocusTarget = 0.f;
    float LeadTarget = 0.f;
    if (const AActor* Focus = FocusActor.Get())
    {
        const double Dx = Focus->GetActorLocation().X - PlayerLocation.X;
        if (FMath::Abs(Dx) < SideFocusRange)
        {
            // Widens the view to hold both actors plus a margin, up to the cap but never below the
            // plain side width.
            W = FMath::Max(
                FMath::Min(FMath::Abs(Dx) + SideFocusMargin, static_cast<double>(SideFocusMaxWidth)), W);
            // Half the gap puts the view midway between player and focus: a Dx of 600 leads by 300
            // unless the limit is lower.
            LeadTarget = static_cast<float>(FMath::Clamp(Dx / 2.0, -static_cast<double>(SideFocusMaxLead),
                                                         static_cast<double>(SideFocusMaxLead)));
            FocusTarget = 1.f;
        }
    }
    if (!ViewOverride)
    {
        W = SnapSideWidth(static_cast<float>(W));
    }
    if (DeltaSeconds <= 0.f)
    {
        FocusWeight = FocusTarget;
        FocusLead = LeadTarget;
        SideWidth = static_cast<float>(W);
    }
    else
    {
        Ease(FocusWeight, FocusTarget, DeltaSeconds, 2.5f);
        Ease(FocusLead, LeadTarget, DeltaSeconds, 2.5f);
        if (SideWidth <= 0.f)
        {
            // A width of zero means none is set yet; starting at the target avoids a zoom out from
            // nothing.
            SideWidth = static_cast<float>(W);
        }
        Ease(SideWidth, static_cast<float>(W), DeltaSeconds, 2.5f);
        if (FMath::Abs(SideWidth - W) <= 2.0)
        {
            // Easing only creeps toward its target, so the last 2 units are jumped to settle on
            // the exact snapped width.
            SideWidth = static_cast<float>(W);
        }
    }
    const double Ws = SideWidth > 0.f ? SideWidth : W;

    float FOV = static_cast<float>(SideFOV + (FOV3 - SideFOV) * S);
    const double Width = Ws + (W3 - Ws) * S;
    // Width is blended and distance derived from it, so the picture's scale at the pivot changes
    // evenly while the field of view changes too.
    const double Distance = Width / (2.0 * TanHalfDegrees(FOV));
    // While framing the focus the pivot follows the visible height, so the fighters' feet stand on
    // the lower third whatever the width, rather than at the bottom edge of a wide view.
    const FVector2D Viewport = ViewportSize();
    const double Aspect = Viewport.X >= 8 && Viewport.Y >= 8 ? Viewport.Y / Viewport.X : 9.0 / 16.0;
    const double FeetBelow =
        Player->GetCapsuleComponent() ? Player->GetCapsuleComponent()->GetScaledCapsuleHalfHeight() : 90.0;
    // The pivot sits at mid-picture. With Ws 1600 and a 9:16 aspect the picture is 900 high; a
    // feet share of 0.7 puts the feet 180 below the middle, so with FeetBelow 90 the pivot is 90
    // above the player's location.
    const double FocusPivot = FMath::Max(static_cast<double>(SidePivotHeight),
                                         (SideFocusFeetShare - 0.5) * Ws * Aspect - FeetBelow);
    const double Hs = SidePivotHeight + (FocusPivot - SidePivotHeight) * FocusWeight;
    const double Height = Hs + (H3 - Hs) * S;
    // Normalizing the difference turns the camera the short way round.
    FRotator Rotation(Pitch * S, SideYaw + S * FRotator::NormalizeAxis(Yaw - SideYaw), 0);
    const FVector Forward = Rotation.Vector();
    // Built from yaw alone, so the shoulder offset stays level when the player looks up or down.
    const FVector Right = FRotator(0, Rotation.Yaw, 0).RotateVector(FVector(0, 1, 0));
    FVector Location = PlayerLocation + Right * (O3 * S) + FVector(0, 0, Height) - Forward * Distance +
                       FVector((1.0 - S) * FocusLead, 0, 0);
    double CameraToHead = Distance;
    if (ViewOverride)
    {
        ViewOverride(Location, Rotation, FOV);
    }
    else if (S > 0.5f && D3 > 0.01)
    {
        // Probed from the head, not from the shoulder: beside a wall the shoulder stands inside it, and
        // a camera pulled in toward the shoulder would lose the player off the side of its picture.
        const FVector Head = PlayerLocation + FVector(0, 0, Height);
        Location = ProbeCamera(Head, Location, PlayerLocation);
        CameraToHead = FVector::Dist(Location, Head);
    }

    bSnappedToArtPixels = false;
    const double Vx = ViewportWidth();
    // Only a settled, level side view is snapped; during a cut the rounding would show as jumps.
    if (bSnapSideViewToArtPixels && CurrentMode == ERealityMode::Side2D && !bSwitching && S <= 1e-4f &&
        FMath::Abs(Rotation.Pitch) <= 0.05 && FMath::Abs(Rotation.Roll) <= 0.05 && Vx >= 8)
    {
        const FVector ViewForward = Rotation.Vector();
        const double M = FMath::Abs(FVector::DotProduct(PlayerLocation - Location, ViewForward));
        if (M > 10 && FOV > 1 && FOV < 170)
        {
            const double Wanted = 4.0 * Vx / FMath::Max(2.0 * M * TanHalfDegrees(FOV), 1.0);
            if (ArtPixelScale < 1 || FMath::Abs(Wanted - ArtPixelScale) > 0.65)
            {
                ArtPixelScale = FMath::Max(1, FMath::RoundToInt(Wanted));
            }
            // Sets the field of view that makes ArtPixelScale exact at the player's depth. At 1920
            // pixels and a visible width of 1600, Wanted is 4.8, the scale 5 and the new width
            // 1536.
            FOV = static_cast<float>(
                2.0 * FMath::RadiansToDegrees(std::atan(4.0 * Vx / (ArtPixelScale * 2.0 * M))));
            const FVector ViewRight = Rotation.RotateVector(FVector(0, 1, 0));
            const double Along = FVector::DotProduct(Location, ViewRight);
            // Rounds the position across the picture to steps of 4, so 9 becomes 8. Depth is left
            // alone, as the field of view was worked out for it.
            Location += ViewRight * (std::round(Along / 4.0) * 4.0 - Along);
            Location.Z = std::round(Location.Z / 4.0) * 4.0;
            bSnappedToArtPixels = true;
        }
    }
    Camera->SetWorldLocationAndRotation(Location, Rotation);
    Camera->SetFieldOfView(FOV);
    // In the side view, clips away what stands between the camera and the margin in front of the
    // player's depth.
    Camera->NearClipPlaneOverride = SideNearClipMargin > 0.f && S < 0.02f
                                        ? static_cast<float>(FMath::Max(Distance - SideNearClipMargin, 10.0))
                                        : -1.f;
    // A camera pulled in close behind the head looks past it, as the first-person view does.
    Player->SetFirstPersonMeshes(FMath::Min(Distance, CameraToHead) < 70.0);
}

void URealityComponent::NoteLookInput()
{
    LastLookInputTime = Now();
    FramingWeight = 0.f;
}

void URealityComponent::AssistFraming(float DeltaSeconds)
{
    auto* Player = Cast<AVordelPlayerCharacter>(GetOwner());
    AController* Controller = Player ? Player->GetController() : nullptr;
    const AActor* Focus = FocusActor.Get();
    const bool bSteady = CurrentMode == ERealityMode::FirstPerson3D && !bSwitching && !ViewOverride;
    // Losing any of these conditions resets the weight, so the pull fades in again from nothing
    // later.
    if (!Controller || !Focus || !bSteady || DeltaSeconds <= 0.f || FramingAssistRate <= 0.f)
    {
        FramingWeight = 0.f;
        return;
    }
    const FVector ToFocus = Focus->GetActorLocation() - Player->GetActorLocation();
    const double Across = ToFocus.Size2D();
    // Closer than 1 unit the direction to the focus is too uncertain to turn toward.
    if (Across > FramingAssistRange || Across < 1.0)
    {
        FramingWeight = 0.f;
        return;
    }
    if (Now() - LastLookInputTime < FramingAssistDelaySeconds)
    {
        return;
    }
    // The pull grows to full strength over a time as long as the delay itself; the 0.01 floor
    // avoids a division by zero.
    FramingWeight =
        FMath::Min(1.f, FramingWeight + DeltaSeconds / FMath::Max(FramingAssistDelaySeconds, 0.01f));
    const FRotator Control = Controller->GetControlRotation();
    const double WantedYaw = FMath::RadiansToDegrees(std::atan2(ToFocus.Y, ToFocus.X));
    const double Step =
        FMath::Clamp(static_cast<double>(DeltaSeconds * FramingAssistRate), 0.0, 1.0) * FramingWeight;
    // From yaw 170 toward -170 this turns by +20, not by -340.
    const double Yaw = Control.Yaw + Step * FRotator::NormalizeAxis(WantedYaw - Control.Yaw);
    const double Pitch = FRotator::NormalizeAxis(Control.Pitch);
    const double NewPitch = Pitch + Step * (FramingAssistPitchDegrees - Pitch);
    Controller->SetControlRotation(FRotator(NewPitch, Yaw, Control.Roll));
}

FVector URealityComponent::ProbeCamera(const FVector& Pivot, const FVector& Wanted,
                                       const FVector& Inner) const
{
    const UWorld* World = GetWorld();
    if (!World)
    {
        return Wanted;
    }
    FCollisionQueryParams Params(FName("CameraProbe"), false, GetOwner());
    // The focus actor must not push the camera in when it stands between camera and player.
    Params.AddIgnoredActor(FocusActor.Get());
    // Inner is tried only when the sweep from Pivot begins inside geometry; if both do, the wanted
    // place is kept.
    for (const FVector& From : {Pivot, Inner})
    {
        const FVector Way = Wanted - From;
        if (Way.Size() < 1.0)
        {
            return Wanted;
        }
        FHitResult Hit;
        if (!World->SweepSingleByChannel(Hit, From, Wanted, FQuat::Identity, ECC_Camera,
                                         FCollisionShape::MakeSphere(CameraProbeRadius), Params))
        {
            return Wanted;
        }
        if (!Hit.bStartPenetrating)
        {
            // Stops the probe sphere where it touched: a Way 300 long hit at time 0.4 leaves the
            // camera 120 from the start.
            return From + Way * FMath::Clamp(static_cast<double>(Hit.Time), 0.0, 1.0);
        }
    }
    return Wanted;
}
