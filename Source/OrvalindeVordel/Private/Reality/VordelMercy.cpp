/*
 * Watches for a player in the listed scenes, marks that player's health component as unable to
 * die, and answers each rescue with sound and a golden glow. The ticker hooks a component once;
 * from then on its OnMercy event drives HandleMercy. The overlay keeps no clock of its own and
 * paints from GetGlow, so setting GlowElapsed back to zero is what starts a glow.
 */
#include "Reality/VordelMercy.h"

#include "Audio/VordelAudio.h"
#include "Framework/Engine.h"
#include "Kit/VordelScreenOverlay.h"
#include "Kit/VordelUIKit.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/GhostHealthComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "VordelSceneBuilder.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(UVordelMercy)

namespace
{
constexpr int32 OverlayZOrder = 8;

// Eases 0..1 with flat ends: 0.25 gives about 0.16. Callers clamp first, since past 1 the curve
// turns back down.
float Smooth(float X)
{
    return (3.f - 2.f * X) * X * X;
}
} // namespace

UVordelMercy::UVordelMercy()
{
    MercyScenes.Add(VordelScenes::Dream, 0.25f);
    MercyScenes.Add(VordelScenes::Void, 1.f);
}

void UVordelMercy::Initialize(FSubsystemCollectionBase& Collection)
{
    TickerHandle = VordelScreenOverlay::StartTicking(this, &UVordelMercy::TickMercy);
}

void UVordelMercy::Deinitialize()
{
    VordelScreenOverlay::Stop(TickerHandle, Overlay);
}

bool UVordelMercy::TickMercy(float DeltaSeconds)
{
    // Runs ahead of the early returns, so a glow still fades out while no world is playing. A 2 s
    // hitch counts as 0.1 s and cannot swallow it.
    GlowElapsed += FMath::Clamp(DeltaSeconds, 0.f, 0.1f);
    UGameInstance* GameInstance = GetGameInstance();
    UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
    if (!World || !World->HasBegunPlay())
    {
        return true;
    }
    const AVordelSceneBuilder* Scene = AVordelSceneBuilder::GetActive(World);
    const AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(World);
    UGhostHealthComponent* Health = Player ? Player->Health.Get() : nullptr;
    const float* Share = Scene ? MercyScenes.Find(Scene->GetSceneName()) : nullptr;
    // A new player brings a new component, which differs from the remembered one and gets bound.
    // Binding the same one again each tick would multiply every rescue.
    if (!Share || !Health || HandledHealth.Get() == Health)
    {
        return true;
    }
    HandledHealth = Health;
    Health->bCannotDie = true;
    // A share of 1 means a rescue at any loss, so it is raised to 1.01 to put even full health
    // below the limit; 0.25 passes unchanged.
    Health->MercyLowShare = *Share >= 1.f ? 1.01f : *Share;
    Health->OnMercy.AddUObject(this, &UVordelMercy::HandleMercy);
    return true;
}

void UVordelMercy::HandleMercy()
{
    EnsureOverlay();
    ++MercyCount;
    GlowElapsed = 0.f;
    if (UVordelAudio* Audio = UVordelAudio::Get(GetGameInstance()))
    {
        Audio->PlayCue(GetGameInstance(), "Dream.Heal.Pickup");
        Audio->PlayCue(GetGameInstance(), "reality_glint_triple");
    }
    UE_LOG(LogVordel, Log, "Mercy: the player is whole again (%d)", MercyCount);
}

void UVordelMercy::EnsureOverlay()
{
    if (!Overlay && GEngine && GEngine->GameViewport)
    {
        Overlay = MakeShared<SVordelMercyOverlay>(this);
        GEngine->GameViewport->AddViewportWidgetContent(Overlay, OverlayZOrder);
    }
}

float UVordelMercy::GetGlow() const
{
    const float G = std::max(GlowSeconds, 0.2f);
    const float T = GlowElapsed;
    if (T >= G)
    {
        return 0.f;
    }
    // U holds 1 for 0.45 s and then falls to 0 at G, while V rises over the first 0.18 s. With G
    // at 1.6 and T at 1.025, U is 0.5, V is 1 and the glow is 0.5.
    const float U = 1.f - FMath::Clamp((T - 0.45f) / std::max(G - 0.45f, 0.05f), 0.f, 1.f);
    const float V = FMath::Clamp(T / 0.18f, 0.f, 1.f);
    return Smooth(U) * Smooth(V);
}

SVordelMercyOverlay::SVordelMercyOverlay(UVordelMercy* InOwner) : Owner(InOwner)
{
    SetVisibility(EVisibility::HitTestInvisible);
}

int32 SVordelMercyOverlay::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                                   const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                                   int32 LayerId, const FWidgetStyle& InWidgetStyle,
                                   bool bParentEnabled) const
{
    const UVordelMercy* Mercy = Owner.Get();
    const float D = Mercy ? Mercy->GetGlow() : 0.f;
    // A lost owner gives a glow of 0, so this return also guards the use of Mercy below.
    if (D <= 0.002f)
    {
        return LayerId;
    }
    const FVector2D Size = AllottedGeometry.GetLocalSize();
    const float E = static_cast<float>((0.12 + 0.22 * D) * Size.Y);
    const float T = Mercy->GetGlowElapsed();
    FVordelUIPaintContext Context{&OutDrawElements, &AllottedGeometry, LayerId};
    VordelUIKit::DrawEdgeFade(Context, Size, FLinearColor(1.f, 0.72f, 0.28f, 0.55f * D), E);
    VordelUIKit::DrawEdgeFade(Context, Size, FLinearColor(1.f, 0.93f, 0.7f, 0.45f * D), 0.45f * E);
    VordelUIKit::DrawEdgeFade(
        Context, Size, FLinearColor(1.f, 1.f, 0.9f, (std::sin(14.f * T) + 1.f) * 0.5f * 0.22f * D), 0.2f * E);
    return Context.LayerId;
}
