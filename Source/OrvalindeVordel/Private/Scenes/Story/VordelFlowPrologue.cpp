/*
 * Plays the prologue as a chain of one-way flags moved on by Tick. Tick first takes the player
 * over, then runs the fight clock until the dash, a rescue or the time limit starts the hold; from
 * then on UpdateHold alone advances the scene on real time. In the hold the wound must come before
 * the spoken line, and the line before the fog, whose callback ends the scene. HeldSeconds is the
 * clock the slowdown, the colour drain and the overlay share, and WoundHeldSeconds marks the wound
 * on it. The overlay widget only reads levels from the scene and changes nothing.
 */
#include "Scenes/Story/VordelFlowPrologue.h"

#include "Audio/VordelAudio.h"
#include "Audio/VordelDialogue.h"
#include "Boss/VordelBoss.h"
#include "Core/Str.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Engine.h"
#include "Framework/GameplayStatics.h"
#include "Kit/VordelUIKit.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/CombatComponent.h"
#include "Player/GhostHealthComponent.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Reality/VordelAssemble.h"
#include "UI/Screens/VordelUIKitScreens.h"

#include <algorithm>

IMPLEMENT_CLASS(AVordelFlowPrologueScene)

namespace
{
constexpr int32 OverlayZOrder = 50;
const FName Loops[3] = {"world_storm_sea_loop", "world_wind_loop", "music_boss_p1_loop"};
constexpr float LoopFadeIn[3] = {0.6f, 0.6f, 0.8f};

// The smoothstep curve, flat at both ends. It expects X in 0..1, which Ramp sees to by clamping:
// 0.25 gives 2.5 * 0.0625, about 0.16, and 0.5 gives 0.5.
float Smooth(float X)
{
    return (3.f - 2.f * X) * X * X;
}

// The dialogue box's delay before its first letter and the slowest rate it types at, in letters a
// second of real time: her line is read through by then.
constexpr float LineTypingSeconds = 0.12f;
constexpr float SlowestTypeRate = 24.f;

// Eased progress of Seconds through a span of Over, held at 0 before it and at 1 after it. A span
// of zero counts as 0.01, so a setting of 0 makes a near-instant step and not a division by zero.
float Ramp(float Seconds, float Over)
{
    return Smooth(FMath::Clamp(Seconds / std::max(Over, 0.01f), 0.f, 1.f));
}
} // namespace

AVordelFlowPrologueScene::AVordelFlowPrologueScene()
    : BossAttackIDs{"B19_axe_rush"}, LineId("Boss.Opening"), FallbackNextScene("Dream")
{
    PrimaryActorTick.bCanEverTick = true;
}

FName AVordelFlowPrologueScene::GetSceneName() const
{
    return VordelScenes::Prologue;
}

// Runs after the arena has built itself, because it overrides the arena's player start and the
// boss's settings. With the defaults the player stands at X -2300 and the boss at -2300 + 1100 =
// -1200, turned back to face the player.
FTransform AVordelFlowPrologueScene::BuildScene()
{
    FTransform Start = AVordelBossArenaScene::BuildScene();
    if (UVordelFlowSubsystem* Flow =
            UVordelFlowSubsystem::GetFromGameInstance(GetWorld() ? GetWorld()->GetGameInstance() : nullptr))
    {
        Flow->SetDeathScreenEnabled(false);
        Flow->CarriedHealth = -1.f;
    }
    Start = FTransform(FRotator::ZeroRotator, FVector(PlayerStartX, 0, Start.GetLocation().Z));
    if (AVordelBoss* TheBoss = Boss.Get())
    {
        // Her own ways of choosing attacks are switched off here, so the dash Tick starts by id is
        // the one the scene counts on. DashAttackID has to name an attack she knows, and
        // BossAttackIDs is the list she is given.
        TheBoss->AttackIDs = BossAttackIDs;
        TheBoss->bUsePhaseDirector = false;
        TheBoss->bFalseVictoryEnding = false;
        TheBoss->bChasePlayer = false;
        TheBoss->bAutoAttack = false;
        const FVector At = TheBoss->GetActorLocation();
        TheBoss->SetActorLocation(FVector(PlayerStartX + StartDistanceFromBoss, At.Y, At.Z));
        TheBoss->SetActorRotation(FRotator(0, 180, 0));
    }
    return Start;
}

void AVordelFlowPrologueScene::BeginPlay()
{
    AVordelBossArenaScene::BeginPlay();
    if (GEngine && GEngine->GameViewport)
    {
        Overlay = MakeShared<SVordelFlowPrologueOverlay>(this);
        GEngine->GameViewport->AddViewportWidgetContent(Overlay, OverlayZOrder);
    }
}

void AVordelFlowPrologueScene::EndPlay(EEndPlayReason Reason)
{
    if (Overlay && GEngine && GEngine->GameViewport)
    {
        GEngine->GameViewport->RemoveViewportWidgetContent(Overlay);
    }
    Overlay.reset();
    // Global time dilation reaches beyond this actor, so a scene that ends in the middle of its
    // hold puts it back to 1 and does not hand a nearly frozen clock on.
    if (bTimeHeld)
    {
        UGameplayStatics::SetGlobalTimeDilation(this, 1.f);
    }
    AVordelBossArenaScene::EndPlay(Reason);
}

// Called by Tick whenever the current player is not the one held, so a replaced character gets the
// same set-up and the fight clock starts again from zero.
void AVordelFlowPrologueScene::TakePlayer(AVordelPlayerCharacter* Player)
{
    HeldPlayer = Player;
    FightSeconds = 0.f;
    FightStartTime = GetWorld()->GetTimeSeconds();
    Player->bManualCutEnabled = bAllowManualCut;
    // A respawn would bring the player back at the wrong moment, so its delay is put out of reach;
    // death is answered by RescuePlayer instead.
    Player->RespawnDelaySeconds = 1e9f;
    Player->SetMoveInput(FVector2D(0, 0));
    Player->SetHeldBy(this);
    Player->FaceBySign(1.f);
    if (UGhostHealthComponent* Health = Player->Health.Get())
    {
        // Bound before the starting damage is dealt, so that a death caused by that damage would
        // reach the rescue too.
        Health->OnDeath.AddUObject(this, &AVordelFlowPrologueScene::RescuePlayer);
        if (PlayerStartLastingDamage > 0.f)
        {
            Health->TakeDamage(PlayerStartLastingDamage, 0.f, false);
        }
        if (PlayerStartGhostDamage > 0.f)
        {
            Health->TakeDamage(PlayerStartGhostDamage, 1.f, false);
        }
    }
    if (AVordelBoss* TheBoss = Boss.Get())
    {
        // The boss enters already hurt: a fraction of 0.62 takes 38 of every 100 health. The clamp
        // keeps at least 5 % of her health out of the loss, even when the setting is 0.
        const float Loss = (1.f - FMath::Clamp(BossStartHealthFraction, 0.05f, 1.f)) * TheBoss->GetHealth();
        if (Loss > 0.f)
        {
            TheBoss->ReceiveSwordHit(Player, Loss);
        }
    }
}

bool AVordelFlowPrologueScene::IsDashRunning() const
{
    const AVordelBoss* TheBoss = Boss.Get();
    return TheBoss && TheBoss->GetState() != EBossState::Idle &&
           Str::EqualsIgnoreCase(TheBoss->GetCurrentAttack().AttackID, DashAttackID);
}

// The order matters. A hit is looked for before the hold is updated, so a blow landing in slow
// motion counts in the same frame, and the return inside the hold stops FightSeconds and keeps a
// second hold from starting.
void AVordelFlowPrologueScene::Tick(float DeltaSeconds)
{
    AVordelBossArenaScene::Tick(DeltaSeconds);
    UWorld* World = GetWorld();
    AVordelPlayerCharacter* Player = World ? AVordelPlayerCharacter::GetPlayer(this) : nullptr;
    if (!Player)
    {
        return;
    }
    if (HeldPlayer.Get() != Player)
    {
        TakePlayer(Player);
    }
    // Only a hit later than FightStartTime counts, which leaves out an outcome the combat
    // component still remembers from before. HeldSeconds is 0 if the hold has not begun, and
    // BeginTimeHold starts from 0 as well, so the two clocks agree.
    if (bDashStarted && !bWounded && Player->Combat &&
        Player->Combat->GetLastOutcome() == EDefenseOutcome::Hit &&
        Player->Combat->GetLastOutcomeTime() > FightStartTime)
    {
        WoundPlayer(Player, HeldSeconds);
    }
    if (bTimeHeld)
    {
        UpdateHold(Player);
        return;
    }
    FightSeconds += DeltaSeconds;
    // Checked on each tick before the hold, so a change of view is undone at once, even one still
    // under way.
    if (URealityComponent* Reality = Player->Reality.Get())
    {
        if (Reality->GetMode() != ERealityMode::Side2D || Reality->bSwitching)
        {
            Reality->SetModeImmediate(ERealityMode::Side2D);
        }
    }
    if (!bFightLineSaid && FightLineSeconds >= 0.f && FightSeconds >= FightLineSeconds)
    {
        bFightLineSaid = true;
        if (UVordelDialogueSubsystem* Dialogue = UVordelDialogueSubsystem::Get(this))
        {
            Dialogue->Say(this, LineId, false);
        }
    }
    UVordelAudio* Audio = UVordelAudio::Get(this);
    if (!bLoopsStarted && FightSeconds >= 0.25f && Audio)
    {
        bLoopsStarted = true;
        for (int32 I = 0; I < 3; ++I)
        {
            Audio->PlayLoop(this, Loops[I], LoopFadeIn[I]);
        }
    }
    AVordelBoss* TheBoss = Boss.Get();
    if (!bDashStarted && FightSeconds >= DashAtSeconds && TheBoss)
    {
        // A refused start leaves the flag false, and the next tick tries again until she accepts
        // or the exchange runs out.
        bDashStarted = TheBoss->StartAttackById(DashAttackID);
        UE_LOG(LogVordel, Log, "Prologue: %s %s at %.2fs", DashAttackID.c_str(),
               bDashStarted ? "starts" : "could not start", FightSeconds);
    }
    // A rescue goes ahead of the other reasons and skips the impact stage: with the wound set at
    // held time 0 and dilation 1, UpdateHold slows straight from full speed to the held rate.
    if (bRescued)
    {
        BeginTimeHold(Player, "rescue");
        bWounded = true;
        bHeldAtWound = true;
        WoundHeldSeconds = 0.f;
        DilationAtWound = 1.f;
    }
    else if (IsDashRunning() && TheBoss->GetRowClock() >= SlowAtDashSeconds)
    {
        BeginTimeHold(Player, "dash");
    }
    else if (FightSeconds >= MaxExchangeSeconds)
    {
        // The wound is dealt before the hold here, so bHeldAtWound stays false and the slowdown
        // starts from the dilation of normal play.
        if (!bWounded)
        {
            WoundPlayer(Player, HeldSeconds);
        }
        BeginTimeHold(Player, "time");
    }
}

// Counts undilated time, since game time almost stops here and would stretch each delay. A long
// frame adds 0.1 s at most, so a hitch cannot jump over a stage.
void AVordelFlowPrologueScene::UpdateHold(AVordelPlayerCharacter* Player)
{
    HeldSeconds += std::min(GetWorld()->GetUndilatedDeltaSeconds(), 0.1f);
    // If her slowed blow has not landed after this long, the wound is given anyway; the line and
    // the fog both wait for bWounded and would otherwise never come.
    if (!bWounded && HeldSeconds >= WoundBySeconds)
    {
        WoundPlayer(Player, HeldSeconds);
    }
    float Dilation = 1.f;
    if (!bWounded)
    {
        // The first slowdown, before the wound: halfway through 0.3 s the ramp is 0.5 and time
        // runs at 1 + 0.5 * (0.2 - 1) = 0.6.
        Dilation = 1.f + Ramp(HeldSeconds, ImpactSlowSeconds) * (std::max(ImpactTimeDilation, 0.001f) - 1.f);
    }
    else
    {
        // The second slowdown starts from the rate at the wound, so there is no jump: from 0.2 it
        // passes 0.115 after 0.25 s and settles at 0.03 after 0.5 s.
        const float From = std::min(DilationAtWound, 1.f);
        Dilation = From + Ramp(HeldSeconds - WoundHeldSeconds, SlowdownSeconds) *
                              (std::max(HeldTimeDilation, 0.001f) - From);
    }
    UGameplayStatics::SetGlobalTimeDilation(this, Dilation);
    if (UCameraComponent* Camera = Player->Camera.Get())
    {
        const float S = 1.f + Ramp(HeldSeconds, DrainSeconds) * (std::max(DrainedSaturation, 0.f) - 1.f);
        Camera->PostProcessSettings.bOverride_ColorSaturation = true;
        Camera->PostProcessSettings.ColorSaturation = FVector4(S, S, S, 1);
    }
    const float SinceWound = HeldSeconds - WoundHeldSeconds;
    if (bWounded && !bHoldLineSaid && SinceWound >= HoldLineSeconds)
    {
        bHoldLineSaid = true;
        // The fog's due time builds up from the moment of speaking. A line of 48 letters spoken at
        // 0.15 s gives 0.15 + 0.12 + 48 / 24 + 0.7 = 2.97 s; with no active line only the reading
        // time is added.
        FogDueSeconds = SinceWound;
        if (UVordelDialogueSubsystem* Dialogue = UVordelDialogueSubsystem::Get(this))
        {
            Dialogue->Say(this, LineId, true);
            if (const FVordelDialogueLine* Line = Dialogue->GetActiveLine(this))
            {
                FogDueSeconds += LineTypingSeconds + Str::Utf8Len(Line->Text) / SlowestTypeRate;
            }
        }
        FogDueSeconds += LineReadSeconds;
        if (UVordelAudio* Audio = UVordelAudio::Get(this))
        {
            Audio->PlayCue(this, "motif_three_note");
        }
    }
    if (bWounded && bHoldLineSaid && !bFogStarted && SinceWound >= std::max(FogAtSeconds, FogDueSeconds))
    {
        StartFog();
    }
}

// Starts the held clock at zero and lets go of the parry and the movement, so that no input stays
// pressed through the hold.
void AVordelFlowPrologueScene::BeginTimeHold(AVordelPlayerCharacter* Player, FName Reason)
{
    bTimeHeld = true;
    HeldSeconds = 0.f;
    HoldReason = Reason;
    Player->SetMoveInput(FVector2D(0, 0));
    Player->InputParryReleased();
    Player->SetHeldBy(this);
    if (AVordelBoss* TheBoss = Boss.Get())
    {
        TheBoss->bAutoAttack = false;
    }
    if (UVordelAudio* Audio = UVordelAudio::Get(this))
    {
        Audio->PlayCue(this, "reality_time_hold");
        for (const FName& Loop : Loops)
        {
            Audio->SetLoopLevel(Loop, HeldSoundLevel, SlowdownSeconds);
        }
    }
    UE_LOG(LogVordel, Log, "Prologue: time slows after %.2fs (%s)", FightSeconds, *Reason);
}

// The wound's time and dilation are noted before the health check, so the scene still moves on for
// a player without a health component. Damage is locked after the new fraction is set.
void AVordelFlowPrologueScene::WoundPlayer(AVordelPlayerCharacter* Player, float AtHeldSeconds)
{
    WoundHeldSeconds = AtHeldSeconds;
    bWounded = true;
    bHeldAtWound = bTimeHeld;
    DilationAtWound = UGameplayStatics::GetGlobalTimeDilation(this);
    UGhostHealthComponent* Health = Player->Health.Get();
    if (!Health)
    {
        return;
    }
    Health->SetFraction(HealthAfterDash);
    Health->bDamageLocked = true;
    UE_LOG(LogVordel, Log, "Prologue: the dash leaves the player at %.2f of %.1f", Health->SecureHP,
           Health->MaxHP);
}

// Runs from the death event, so it only mends the health and raises a flag; Tick starts the hold.
// After the refill all but the secure part is taken as ghost damage: with a maximum of 5 and
// RescueSecureHP 1, that is 4. At least 0.5 stays secure.
void AVordelFlowPrologueScene::RescuePlayer()
{
    AVordelPlayerCharacter* Player = HeldPlayer.Get();
    UGhostHealthComponent* Health = Player ? Player->Health.Get() : nullptr;
    if (!Health)
    {
        return;
    }
    Health->Refill();
    const float Ghost = Health->MaxHP - std::max(std::min(RescueSecureHP, Health->MaxHP), 0.5f);
    if (Ghost > 0.f)
    {
        Health->TakeDamage(Ghost, 1.f, false);
    }
    Health->bDamageLocked = true;
    bRescued = true;
}

void AVordelFlowPrologueScene::StartFog()
{
    bFogStarted = true;
    // The fog can outlive the scene, so the callback holds a weak pointer and does nothing once
    // the scene is gone.
    TWeakObjectPtr<AVordelFlowPrologueScene> WeakThis(this);
    UVordelAssemble::StartFromCallback(this, nullptr, AssembleSeconds,
                                       [WeakThis]
                                       {
                                           if (AVordelFlowPrologueScene* Self = WeakThis.Get())
                                           {
                                               Self->FinishPrologue();
                                           }
                                       },
                                       {});
}

// Hands over once, however often it is called. A rescued player still has the rescue's health, so
// the fraction is set again before it is carried on.
void AVordelFlowPrologueScene::FinishPrologue()
{
    if (bFinished)
    {
        return;
    }
    bFinished = true;
    if (AVordelPlayerCharacter* Player = HeldPlayer.Get())
    {
        if (Player->Health)
        {
            Player->Health->SetFraction(HealthAfterDash);
        }
    }
    UVordelFlowSubsystem* Flow =
        UVordelFlowSubsystem::GetFromGameInstance(GetWorld() ? GetWorld()->GetGameInstance() : nullptr);
    if (Flow)
    {
        Flow->SetCarriedHealth(HealthAfterDash);
        if (!Flow->IsTransitioning())
        {
            Flow->CompleteScene();
        }
    }
    // Asked a second time because CompleteScene may not have begun a transition. The level is then
    // opened directly, after time is put back to full speed.
    if (!Flow || !Flow->IsTransitioning())
    {
        UGameplayStatics::SetGlobalTimeDilation(this, 1.f);
        const std::string Map = Flow ? Flow->MapPath : std::string("/Game/VordelDemo/Maps/M_Graybox");
        UGameplayStatics::OpenLevel(this, FName(Map), true, Str::Printf("Scene=%s", *FallbackNextScene));
    }
    UE_LOG(LogVordel, Log, "Prologue: the fog has closed after %.1fs of slowed time; on to the dream",
           HeldSeconds);
}

float AVordelFlowPrologueScene::GetOverlayLevel() const
{
    if (!bTimeHeld)
    {
        return 0.f;
    }
    // Darkens over the fog delay, the impact slowdown and one second more, 0.55 + 0.3 + 1 = 1.85 s
    // with the defaults.
    return Ramp(HeldSeconds, std::max(FogAtSeconds + ImpactSlowSeconds + 1.f, 0.1f));
}

float AVordelFlowPrologueScene::GetBarsLevel() const
{
    return bTimeHeld ? Ramp(HeldSeconds, 0.45f) : 0.f;
}

SVordelFlowPrologueOverlay::SVordelFlowPrologueOverlay(AVordelFlowPrologueScene* InOwner) : Owner(InOwner)
{
    SetVisibility(EVisibility::HitTestInvisible);
}

int32 SVordelFlowPrologueOverlay::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                                          const FSlateRect& MyCullingRect,
                                          FSlateWindowElementList& OutDrawElements, int32 LayerId,
                                          const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
    const AVordelFlowPrologueScene* Scene = Owner.Get();
    const float B = Scene ? Scene->GetOverlayLevel() : 0.f;
    // A lost scene gives B = 0 and leaves here too, so Scene is never null below this point.
    if (B <= 0.002f && (!Scene || Scene->GetBarsLevel() <= 0.002f))
    {
        return LayerId;
    }
    FVordelUIPaintContext Context{&OutDrawElements, &AllottedGeometry, LayerId};
    const FVector2D Size = AllottedGeometry.GetLocalSize();
    // While time is held the moment is hers, not the player's: the picture closes to a film's bars, as
    // the game's cinematics do.
    const float Bars = Scene->GetBarsLevel();
    const double BarHeight = Bars > 0.002f ? std::round(0.1 * Size.Y * Bars) : 0.0;
    // The bars are solid ink, so the shades stop at them: a software rasteriser pays for every pixel
    // of a full-screen shade, even where something opaque covers it after.
    const bool bClipToBars = BarHeight > 0;
    if (bClipToBars)
    {
        VordelUIKit::PushClipRect(Context, FVector2D(0, BarHeight), FVector2D(Size.X, Size.Y - 2 * BarHeight));
    }
    VordelUIKit::DrawEdgeFade(Context, Size, VordelUIKit::SrgbColor(0x07050C, 0.92f * B),
                              static_cast<float>((0.14 + 0.3 * B) * Size.Y));
    VordelUIKit::FillRect(Context, FVector2D(0, 0), Size, VordelUIKit::SrgbColor(0x120A1F, 0.28f * B));
    if (bClipToBars)
    {
        // Popped under the same flag that pushed it, and before the bars are drawn, since they lie
        // outside the clip and would be cut away.
        OutDrawElements.PopClip();
        const FLinearColor Ink = VordelUIKit::SrgbColor(0x07050C, 1.f);
        VordelUIKit::FillRect(Context, FVector2D(0, 0), FVector2D(Size.X, BarHeight), Ink);
        VordelUIKit::FillRect(Context, FVector2D(0, Size.Y - BarHeight), FVector2D(Size.X, BarHeight), Ink);
    }
    return Context.LayerId;
}
