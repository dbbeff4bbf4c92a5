/*
 * Collects the screen reactions that effects ask for and keeps them as amounts, decay rates and
 * timers until the frame uses them. The Add methods draw nothing themselves: WriteLook calls
 * RunDown and then reads the flash, fringe and tint amounts, while MoveCamera advances the kick
 * and punch timers. A flash has therefore lost one frame of decay by the time it is first written.
 * The art style lives in a console variable rather than in the object, and Initialize sets it back
 * to 0.
 */
#include "Visuals/VordelPixelLook.h"

#include "Core/ConsoleVariables.h"
#include "Effects/VordelVfxTuning.h"
#include "Flow/VordelConsoleVariables.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/GameplayStatics.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Player/VordelPlayerCharacter.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(UVordelPixelLook)

namespace
{
constexpr float ReducedEffectsScale = 0.33f;
constexpr float MaxHitFlash = 0.3f;

bool IsReducedEffects(const UObject* WorldContext)
{
    const UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(WorldContext);
    return Flow && Flow->IsReducedEffects();
}

int32 ClampStyle(int32 Style)
{
    return std::clamp(Style, 0, 3);
}
} // namespace

UVordelPixelLook* UVordelPixelLook::Get(const UObject* WorldContext)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UVordelPixelLook>() : nullptr;
}

int32 UVordelPixelLook::GetStyle()
{
    // Clamped on reading as well, because the console variable can hold a value that did not come
    // through SetStyle.
    return ClampStyle(VordelCVars::Style.GetValueOnGameThread());
}

void UVordelPixelLook::SetStyle(int32 Style)
{
    VordelCVars::Style->Set(ClampStyle(Style), ECVF_SetByCode);
}

bool UVordelPixelLook::IsCameraKickAllowed(const UObject* WorldContext)
{
    const UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(WorldContext);
    // Without a flow subsystem the shake setting counts as on, and the console variable and tuning
    // decide.
    if (Flow && !Flow->IsScreenShakeEnabled())
    {
        return false;
    }
    return VordelCVars::CameraKick.GetValueOnGameThread() != 0 &&
           UVordelVfxConfig::GetTuning(WorldContext).ParryCameraKick;
}

void UVordelPixelLook::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    // Every scene starts in the normal style.
    SetStyle(0);
    IConsoleVariable* CustomDepth = IConsoleManager::Get().FindConsoleVariable("r.CustomDepth");
    // In Unreal, 3 means custom depth with stencil, which the marks set by MarkCustomDepth depend
    // on.
    if (CustomDepth && CustomDepth->GetInt() != 3)
    {
        CustomDepth->Set(3, ECVF_SetByCode);
    }
}

bool UVordelPixelLook::HasPlayer() const
{
    const auto* Player = Cast<AVordelPlayerCharacter>(UGameplayStatics::GetPlayerCharacter(this, 0));
    // Tick dereferences Camera and Reality without further checks, so both belong to this
    // condition.
    return Player && Player->HasActorBegunPlay() && Player->Camera && Player->Reality;
}

void UVordelPixelLook::RunDown(float DeltaTime)
{
    FlashAmount = std::max(FlashAmount - DeltaTime * FlashRate, 0.f);
    HitFlashAmount = std::max(HitFlashAmount - DeltaTime * HitFlashRate, 0.f);
    ChromaAmount = std::max(ChromaAmount - DeltaTime * ChromaRate, 0.f);
    HeldTintAge += DeltaTime;
    // A held tint lasts while its owner keeps calling SetHeldTint; 0.1 s after the last call it
    // heads for zero.
    const float Target = HeldTintAge < 0.1f ? HeldTintLevel : 0.f;
    const float Gap = Target - HeldTintShown;
    // At 60 frames a second each step closes a tenth of the gap. The cap of 1 prevents overshoot
    // on long frames, and a gap under 0.0001 snaps to the target.
    HeldTintShown = Gap * Gap < 1e-8f ? Target : HeldTintShown + Gap * std::min(6.f * DeltaTime, 1.f);
    StyleTime = GetStyle() >= 1 ? StyleTime + DeltaTime : 0.f;
}

void UVordelPixelLook::AddFlash(const FLinearColor& Color, float Amount, float Seconds)
{
    float A = std::min(Amount, UVordelVfxConfig::GetTuning(this).MaxScreenTint);
    if (IsReducedEffects(this))
    {
        A *= ReducedEffectsScale;
    }
    if (A > FlashAmount)
    {
        FlashAmount = A;
        FlashColor = Color;
        // The rate empties the flash in Seconds: 0.3 over 0.5 s falls by 0.6 a second.
        FlashRate = A / std::max(Seconds, 0.01f);
    }
}

void UVordelPixelLook::AddHitFlash(float Amount, float Seconds)
{
    const float A = std::min(Amount, MaxHitFlash);
    if (A > HitFlashAmount)
    {
        HitFlashAmount = A;
        HitFlashRate = A / std::max(Seconds, 0.01f);
    }
}

void UVordelPixelLook::AddChromaPulse(float Amount, float Seconds)
{
    if (IsReducedEffects(this) || Amount <= ChromaAmount)
    {
        return;
    }
    ChromaAmount = Amount;
    ChromaRate = Amount / std::max(Seconds, 0.01f);
}

void UVordelPixelLook::AddCameraKick(const FVector& Direction, float Strength)
{
    if (!IsCameraKickAllowed(this))
    {
        return;
    }
    // A direction too short to normalise is stored as zero, and MoveCamera then picks a diagonal
    // of its own.
    KickDirection = Direction.SizeSquared() < 1e-8 ? FVector::ZeroVector : Direction.GetSafeNormal();
    KickStrength = Strength;
    KickTime = 0.f;
}

void UVordelPixelLook::AddFovPunch(float Degrees, float Seconds)
{
    if (!IsCameraKickAllowed(this) || IsReducedEffects(this))
    {
        return;
    }
    FovPunchAmount = Degrees;
    FovPunchLength = std::max(Seconds, 0.01f);
    FovPunchTime = 0.f;
}

void UVordelPixelLook::SetHeldTint(const FLinearColor& Color, float Level)
{
    HeldTintColor = Color;
    HeldTintLevel = std::clamp(Level, 0.f, 0.3f);
    HeldTintAge = 0.f;
}
