/*
 * Stages the first exchange of the boss fight under a black screen, cuts the picture open shortly
 * before her blow lands, and slows time while the player answers it. Tick drives the phases from
 * Waiting through Windup, Check and Aftermath to Done, with a Flatten step when no 3D hold is set;
 * a swing lost in Windup goes back to Waiting. StageScene saves the player and boss settings it
 * overrides, and Finish hands them back however the entry ends. The overlay holds a weak pointer
 * to the entry and paints from its clocks and phase, changing nothing in it.
 */
#include "Scenes/Breakout/VordelBreakoutEntry.h"

#include "Arena/VordelBossFight.h"
#include "Audio/VordelAudio.h"
#include "Audio/VordelDialogue.h"
#include "Boss/VordelBoss.h"
#include "Effects/VordelDissolve.h"
#include "Framework/Engine.h"
#include "Framework/GameplayStatics.h"
#include "Framework/ScreenProjection.h"
#include "Framework/World.h"
#include "Kit/VordelPainter.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Kit/VordelUIKit.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/CombatComponent.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Reality/VordelDreamShift.h"
#include "UI/VordelUIDirector.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(AVordelBreakoutEntry)

namespace
{
constexpr int32 EntryZOrder = 45;
const FName BossMusic("music_boss_p1_loop");

// The entry's hook on the player's camera; a type of its own so the entry unbinds only its own hook.
struct FVordelEntryShotHook
{
    // Weak, so a hook left on the player's view after the entry is gone does nothing.
    TWeakObjectPtr<AVordelBreakoutEntry> Entry;
    void operator()(FVector& Location, FRotator& Rotation, float& FOV) const
    {
        if (const AVordelBreakoutEntry* Self = Entry.Get())
        {
            Self->ApplyCameraShot(Location, Rotation, FOV);
        }
    }
};

// An empty name is logged as "NONE", so the outcome line in the log is never blank.
const char* OutcomeName(EDefenseOutcome Outcome)
{
    const char* Name = VordelNameOfDefenseOutcome(Outcome);
    return *Name ? Name : "NONE";
}

// Tick calls this each frame until the entry is done, so a HUD shown by other code is hidden again
// on the next tick. Finish shows it.
void HideHud(const UObject* Context)
{
    if (AVordelUIDirector* Director = AVordelUIDirector::Get(Context))
    {
        Director->SetHudHidden(true);
    }
}

// With no flow subsystem there is no fade to wait for, so the answer is false and the entry can go
// on.
bool FlowFadeCovers(const UObject* Context)
{
    const UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(Context);
    return Flow && Flow->IsFadeCovering();
}

// StageScene mutes the loop at once, Cut brings it back over 0.12 s, and Finish sets full level
// again for endings that never reached the cut.
void SetBossMusic(const UObject* Context, float Level, float Seconds)
{
    if (UVordelAudio* Audio = UVordelAudio::Get(Context))
    {
        Audio->SetLoopLevel(BossMusic, Level, Seconds);
    }
}
} // namespace

AVordelBreakoutEntry::AVordelBreakoutEntry()
{
    PrimaryActorTick.bCanEverTick = true;
    // Her place on the dash and the player's aim are set in Tick, so they are in place before that
    // frame's physics runs.
    PrimaryActorTick.TickGroup = TG_PrePhysics;
}

void AVordelBreakoutEntry::BeginPlay()
{
    Super::BeginPlay();
    if (UVordelScenePreloadWorld* Preload = GetWorld()->GetSubsystem<UVordelScenePreloadWorld>())
    {
        Preload->SetGapMarks(this);
    }
    // Without a viewport no overlay is made, but the phases still run.
    if (GEngine && GEngine->GameViewport)
    {
        Overlay = MakeShared<SVordelBreakoutEntryOverlay>(this);
        GEngine->GameViewport->AddViewportWidgetContent(Overlay, EntryZOrder);
    }
    // From this frame the screen is black, until her axe cuts it open.
    UVordelDissolve::HoldColour(this, FLinearColor(0, 0, 0, 1));
    UE_LOG(LogVordel, Log, "VORDEL_BREAKOUT entry begins");
}

// Gives -1 when there is no boss or no open slot. Callers must test for T >= 0 before reading it
// as a time, since 0 is a valid answer: the blow lands now.
float AVordelBreakoutEntry::GetSecondsToImpact() const
{
    const AVordelBoss* Her = Boss.Get();
    if (!Her)
    {
        return -1.f;
    }
    const int32 Slot = Her->GetStageOpenSlot();
    return Slot >= 0 ? Her->GetSecondsToHit(Slot) : -1.f;
}

// Ground distance from her to the end of the dash, height left out. It is 0 until StageAttack has
// timed a blow, because DashTo means nothing before that.
float AVordelBreakoutEntry::GetDashRemaining() const
{
    const AVordelBoss* Her = Boss.Get();
    if (!Her || FirstBlowSeconds <= 0.f)
    {
        return 0.f;
    }
    const FVector D = Her->GetActorLocation() - DashTo;
    return static_cast<float>(std::sqrt(D.X * D.X + D.Y * D.Y));
}

// Taken from the player's own combat component, so the prompt lights up for the same window the
// parry is judged by. The 0.13 serves only while there is no player or component.
float AVordelBreakoutEntry::GetPerfectWindow() const
{
    const AVordelPlayerCharacter* Hero = Player.Get();
    return Hero && Hero->Combat ? Hero->Combat->PerfectParryWindowSeconds : 0.13f;
}

// The prompt hangs 60 units from the player toward her and 135 up. With the player at (0, 0, 90)
// and her at (300, 0, 90) the point is (60, 0, 225). If both share one ground spot the direction
// is zero and the point sits straight above the player. On false the caller keeps its own default
// position.
bool AVordelBreakoutEntry::ProjectPromptAnchor(FVector2D& OutScreen) const
{
    const AVordelPlayerCharacter* Hero = Player.Get();
    const AVordelBoss* Her = Boss.Get();
    const APlayerController* Controller = Hero ? Cast<APlayerController>(Hero->GetController()) : nullptr;
    if (!Controller || !Her)
    {
        return false;
    }
    const FVector From = Hero->GetActorLocation();
    FVector Toward = Her->GetActorLocation() - From;
    Toward.Z = 0;
    const double Length = Toward.Size();
    Toward = Length < 0.0001 ? FVector(0, 0, 0) : Toward / Length;
    const FVector Point = From + Toward * 60.0 + FVector(0, 0, 135.0);
    return FScreenProjection::ProjectWorldToScreen(Controller, Point, OutScreen, false);
}

bool AVordelBreakoutEntry::ProjectBossPoint(FVector2D& OutScreen) const
{
    const AVordelPlayerCharacter* Hero = Player.Get();
    const AVordelBoss* Her = Boss.Get();
    const APlayerController* Controller = Hero ? Cast<APlayerController>(Hero->GetController()) : nullptr;
    if (!Controller || !Her)
    {
        return false;
    }
    return FScreenProjection::ProjectWorldToScreen(Controller, Her->GetActorLocation() + FVector(0, 0, 200.0),
                                                   OutScreen, false);
}

// Picks the side away from her, +1 for right and -1 for left, and flips it when the words would
// leave the screen. With the anchor at 960, her at 1200, words 200 wide and a gap of 150, the
// reach is 350 and the left edge is 610, so the result is -1. With the anchor at 300 the left edge
// would be -50, so it becomes +1.
float AVordelBreakoutEntry::ChoosePromptSide(float AnchorX, float HerX, float WordsWidth, float Gap,
                                             float ScreenWidth)
{
    const float Away = HerX > AnchorX ? -1.f : 1.f;
    const float Reach = Gap + WordsWidth;
    const bool bFits = Away < 0.f ? AnchorX - Reach >= 0.f : AnchorX + Reach <= ScreenWidth;
    return bFits ? Away : -Away;
}

// The view hook calls this with the player's normal camera in the three references. Weight 1
// replaces that camera with the shot, weight 0 leaves it untouched, and values between blend the
// two, which is how Aftermath hands the view back.
void AVordelBreakoutEntry::ApplyCameraShot(FVector& Location, FRotator& Rotation, float& FOV) const
{
    const AVordelPlayerCharacter* Hero = Player.Get();
    const AVordelBoss* Her = Boss.Get();
    if (ShotWeight <= 0.f || !Hero || !Her)
    {
        return;
    }
    const FVector P = Hero->GetActorLocation();
    const FVector B = Her->GetActorLocation();
    FVector D(B.X - P.X, B.Y - P.Y, 0);
    const double Ground = D.Size();
    // When both stand on one ground spot there is no direction to normalise, so the X axis is used
    // and the camera offset stays defined.
    D = Ground < 0.0001 ? FVector(1, 0, 0) : D / Ground;
    const FVector Right(-D.Y, D.X, 0);
    const FVector Camera = P - D * ShotBack + Right * ShotSide + FVector(0, 0, ShotHeight);
    // Only part of the way along her dash, so the shot holds still while she closes in.
    FVector Target(B.X, B.Y, B.Z + ShotLookUp);
    if (FirstBlowSeconds > 0.f)
    {
        // If she is 400 units short of DashTo along X, the target is only 140 units short of it.
        // The height still follows her in full.
        Target.X = DashTo.X + (B.X - DashTo.X) * 0.35;
        Target.Y = DashTo.Y + (B.Y - DashTo.Y) * 0.35;
    }
    const double W = ShotWeight;
    Location = Location + (Camera - Location) * W;
    const FQuat Look = (Target - Camera).Rotation().Quaternion();
    // Blending as quaternions takes the short way round; blending the yaw angles could swing the
    // camera the long way where they wrap at 180 degrees.
    Rotation = FQuat::Slerp(Rotation.Quaternion(), Look, W).GetNormalized().Rotator();
    FOV = FOV + (ShotFOV - FOV) * ShotWeight;
}

void AVordelBreakoutEntry::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (Phase == EVordelBreakoutEntryPhase::Done)
    {
        return;
    }
    // The entry's own clock runs in real seconds, whatever dilation it sets.
    const float Dilation = UGameplayStatics::GetGlobalTimeDilation(this) * CustomTimeDilation;
    // Her blow is timed from the moment the flow's fade has left the screen, however long the load holds
    // it, so the player sees the cut and the whole ring; till then the scene waits under the entry's own
    // black and the entry's clock stands still.
    const bool bFadeHolds = Phase == EVordelBreakoutEntryPhase::Waiting && FlowFadeCovers(this);
    // Dividing by the dilation turns game time back into real time: a delta of 0.0016 at dilation
    // 0.1 gives 0.016. The floor prevents a division by zero, and the cap of 0.1 keeps one long
    // frame from jumping over a whole phase.
    const float Dt = bFadeHolds ? 0.f : std::min(DeltaSeconds / std::max(Dilation, 0.0001f), 0.1f);
    // Counts under the fade too, unlike the clocks, so the three-frame wait below can pass while
    // the screen is still covered.
    ++FrameCount;
    ElapsedSeconds += Dt;
    PhaseSeconds += Dt;
    // A negative value means the event has not happened yet. Cut and SetOutcome set these clocks
    // to 0, and only then do they run.
    SinceCutSeconds += SinceCutSeconds >= 0.f ? Dt : 0.f;
    SinceOutcomeSeconds += SinceOutcomeSeconds >= 0.f ? Dt : 0.f;
    HideHud(this);
    // Looked up again on each tick until found, since either actor may appear after the entry
    // begins.
    if (!Player.Get())
    {
        Player = Cast<AVordelPlayerCharacter>(UGameplayStatics::GetPlayerPawn(this, 0));
    }
    if (!Boss.Get())
    {
        for (TActorIterator<AVordelBoss> It(GetWorld()); It; ++It)
        {
            if ((*It)->HasActorBegunPlay() && !(*It)->bHarmless)
            {
                Boss = *It;
                break;
            }
        }
    }
    AVordelPlayerCharacter* Hero = Player.Get();
    AVordelBoss* Her = Boss.Get();
    // This has to stand before the null test below, or an entry whose player or boss never appears
    // would return early for ever and keep the screen black.
    if (ElapsedSeconds > TimeoutSeconds || (Hero && Hero->IsHealthDown()))
    {
        UE_LOG(LogVordel, Warning, "VORDEL_BREAKOUT entry gave up in phase %d", static_cast<int32>(Phase));
        Finish();
        return;
    }
    if (!Hero || !Her)
    {
        return;
    }
    switch (Phase)
    {
    case EVordelBreakoutEntryPhase::Waiting:
    {
        const UVordelBossFightSubsystem* Fight = UVordelBossFightSubsystem::Get(this);
        // Gives the fight subsystem up to one second of the entry's clock to settle on the same
        // boss, then goes on regardless. That clock stands still under the fade, so the second is
        // counted after it lifts. The frame count applies in every case.
        if ((Fight && Fight->Boss.Get() != Her && ElapsedSeconds <= 1.f) || FrameCount < 3)
        {
            return;
        }
        // Runs once, and already under the fade. A retry after a lost swing must not stage again,
        // or the saved settings would be overwritten with the entry's own.
        if (!bStaged)
        {
            StageScene();
        }
        if (bFadeHolds)
        {
            return;
        }
        if (StageAttack())
        {
            Phase = EVordelBreakoutEntryPhase::Windup;
            PhaseSeconds = 0.f;
        }
        else if (FailedStarts > 240)
        {
            UE_LOG(LogVordel, Warning, "VORDEL_BREAKOUT entry: she would not start an attack");
            Finish();
        }
        return;
    }
    case EVordelBreakoutEntryPhase::Windup:
    case EVordelBreakoutEntryPhase::Check:
    {
        URealityComponent* Reality = Hero->Reality.Get();
        if (Reality)
        {
            // Set again on each tick of both phases, so a mode change made elsewhere does not
            // outlast the next tick while the shot needs the 3D view.
            Reality->bThirdPerson = true;
            if (Reality->GetMode() != ERealityMode::FirstPerson3D)
            {
                Reality->SetModeImmediate(ERealityMode::FirstPerson3D);
            }
        }
        // Move her first, then aim: the aim reads her new position.
        PlaceBossOnDash();
        AimPlayerAtBoss();
        const float T = GetSecondsToImpact();
        const bool bBusy = Her->GetState() == EBossState::Windup || Her->GetState() == EBossState::Active;
        if (Phase == EVordelBreakoutEntryPhase::Windup)
        {
            // The order of these tests matters, as the cut window lies inside the approach window.
            // With a cut lead of 0.5 and an approach of 0.3, a T of 0.7 slows time and a T of 0.4
            // cuts. A longer T while she is still attacking changes nothing.
            if (T >= 0.f && T <= CutLeadSeconds)
            {
                Cut(T);
            }
            else if (T >= 0.f && T <= CutLeadSeconds + ApproachSeconds)
            {
                UGameplayStatics::SetGlobalTimeDilation(this, FMath::Clamp(ApproachTimeDilation, 0.05f, 1.f));
            }
            else if (!bBusy || T < 0.f)
            {
                // Her attack ended or lost its open slot before the cut. Speed goes back to normal
                // because the approach may have lowered it, and the next tick in Waiting starts a
                // new attack.
                Phase = EVordelBreakoutEntryPhase::Waiting;
                UGameplayStatics::SetGlobalTimeDilation(this, 1.f);
                ++FailedStarts;
            }
            return;
        }
        // A near standstill right after the cut, then the slower pace of the check.
        // SinceCutSeconds runs in real time, so the freeze ends on time despite the dilation it
        // sets.
        UGameplayStatics::SetGlobalTimeDilation(
            this, SinceCutSeconds < CutFreezeSeconds
                      ? FMath::Clamp(CutTimeDilation, 0.001f, 1.f)
                      : FMath::Clamp(SlowFactor * CheckTimeDilation, 0.001f, 1.f));
        const UCombatComponent* Combat = Hero->Combat.Get();
        // Only an outcome later than the start of this attack counts, so a defence from before it
        // cannot decide the check.
        if (Combat && Combat->GetLastOutcomeTime() > AttackStartTime &&
            Combat->GetLastOutcome() != EDefenseOutcome::None)
        {
            SetOutcome(Combat->GetLastOutcome());
        }
        else if (!bBusy && PhaseSeconds > 0.3f)
        {
            SetOutcome(EDefenseOutcome::Evaded);
        }
        return;
    }
    case EVordelBreakoutEntryPhase::Aftermath:
    {
        const float S = PhaseSeconds;
        // Speed returns on a smooth curve between 0.12 and 0.5 s after the outcome. At 0.31 s F is
        // 0.5 and so is the curve, so a check dilation of 0.2 has risen to 0.6.
        const float F = FMath::Clamp((S - 0.12f) / 0.38f, 0.f, 1.f);
        const float E = FMath::Clamp(CheckTimeDilation, 0.001f, 1.f);
        UGameplayStatics::SetGlobalTimeDilation(this, E + (1 - E) * F * F * (3 - 2 * F));
        // The camera waits until 0.3 s and then eases back to the player's own view, arriving as
        // the phase ends.
        const float G = FMath::Clamp((S - 0.3f) / std::max(AftermathSeconds - 0.3f, 0.0001f), 0.f, 1.f);
        ShotWeight = 1.f - G * G * (3 - 2 * G);
        if (S >= AftermathSeconds)
        {
            UGameplayStatics::SetGlobalTimeDilation(this, 1.f);
            ShotWeight = 0.f;
            if (HoldIn3DSeconds > 0.f)
            {
                // KeepIn3DUntil is a point in game time, not a duration, so the hold is added to
                // the world clock.
                Her->KeepIn3DUntil = static_cast<float>(GetWorld()->GetTimeSeconds()) + HoldIn3DSeconds;
                Finish();
            }
            else
            {
                Phase = EVordelBreakoutEntryPhase::Flatten;
                PhaseSeconds = 0.f;
                UVordelDreamShift::Shift(this, 1.f, true);
            }
        }
        return;
    }
    case EVordelBreakoutEntryPhase::Flatten:
    {
        URealityComponent* Reality = Hero->Reality.Get();
        if (!Reality || Reality->GetMode() == ERealityMode::Side2D)
        {
            Finish();
        }
        else
        {
            // Asked again on each tick until the mode reads Side2D. TimeoutSeconds still bounds
            // this wait.
            Reality->RequestMode(ERealityMode::Side2D);
        }
        return;
    }
    default:
        return;
    }
}

// Needs both player and boss, which Tick has checked. Each setting is saved before it is
// overwritten, and bStaged tells Finish that the saved values are real.
void AVordelBreakoutEntry::StageScene()
{
    AVordelPlayerCharacter* Hero = Player.Get();
    AVordelBoss* Her = Boss.Get();
    bStaged = true;
    // Nothing pressed during the black counts: the player is held until the cut.
    Hero->SetMoveInput(FVector2D(0, 0));
    Hero->InputParryReleased();
    Hero->SetHeldBy(this);
    bSavedManualCut = Hero->bManualCutEnabled;
    Hero->bManualCutEnabled = false;
    const FVector BossAt = Her->GetActorLocation();
    // The player goes StandDistance from her along negative X, at her Y and the player's own
    // height. The dash direction below is worked out from this new place, so the move must come
    // first.
    Hero->PlaceAt(FVector(BossAt.X - StandDistance, BossAt.Y, Hero->GetActorLocation().Z), 1.f);
    if (URealityComponent* Reality = Hero->Reality.Get())
    {
        bSavedThirdPerson = Reality->bThirdPerson;
        Reality->bThirdPerson = true;
        Reality->SetModeImmediate(ERealityMode::FirstPerson3D);
    }
    AimPlayerAtBoss();
    if (URealityComponent* Reality = Hero->Reality.Get())
    {
        Reality->ViewOverride = FVordelEntryShotHook{TWeakObjectPtr<AVordelBreakoutEntry>(this)};
        bShotBound = true;
    }
    // Full weight already under the black, so the first visible frame shows the shot and not a
    // blend toward it.
    ShotWeight = 1.f;
    bSavedAutoAttack = Her->bAutoAttack;
    bSavedChasePlayer = Her->bChasePlayer;
    bSavedHopAround = Her->bHopAround;
    bSavedForceReality = Her->bForceReality;
    // With these four off, her position and the choice of attack are left to the entry.
    Her->bAutoAttack = false;
    Her->bChasePlayer = false;
    Her->bHopAround = false;
    Her->bForceReality = false;
    DashTo = BossAt;
    FVector Away = BossAt - Hero->GetActorLocation();
    Away.Z = 0;
    Away = Away.Size() < 0.0001 ? FVector::ZeroVector : Away / Away.Size();
    // The dash starts beyond her present place and ends on it. With her at X 1000, the player at
    // 700 and a length of 900, she runs from 1900 to 1000 and stops 300 from the player.
    DashFrom = DashTo + Away * DashLength;
    SetBossMusic(this, 0.f, 0.f);
}

// Tries the main attack, then the fallbacks in order, and keeps the first that starts. If none
// does, the failure is counted and Tick tries again on its next pass.
bool AVordelBreakoutEntry::StageAttack()
{
    AVordelBoss* Her = Boss.Get();
    bool bStarted = Her->StartAttackById(EntryAttackID);
    for (size_t I = 0; !bStarted && I < FallbackAttackIDs.size(); ++I)
    {
        bStarted = Her->StartAttackById(FallbackAttackIDs[I]);
    }
    if (!bStarted)
    {
        ++FailedStarts;
        return false;
    }
    AttackStartTime = static_cast<float>(GetWorld()->GetTimeSeconds());
    const float T = GetSecondsToImpact();
    // PlaceBossOnDash divides by this, and zero or less would mean that no blow has been timed.
    // The floor also covers an attack with no open slot, where T is -1.
    FirstBlowSeconds = std::max(T, 0.05f);
    PlaceBossOnDash();
    UE_LOG(LogVordel, Log, "VORDEL_BREAKOUT entry staged: %s, first blow in %.2fs",
           Her->GetCurrentAttack().AttackID.c_str(), T);
    return true;
}

// Works out her place from the time left rather than adding steps, so she reaches DashTo exactly
// as the blow lands, whatever the dilation. With a first blow of 1 s and 0.5 s left, P is 0.5 and
// C about 0.41. The power above 1 makes her start slowly and gain speed. A negative time puts her
// at the end.
void AVordelBreakoutEntry::PlaceBossOnDash()
{
    AVordelBoss* Her = Boss.Get();
    if (!Her || FirstBlowSeconds <= 0.f)
    {
        return;
    }
    const float T = GetSecondsToImpact();
    const float P = T >= 0.f ? FMath::Clamp(1.f - T / FirstBlowSeconds, 0.f, 1.f) : 1.f;
    const double C = std::pow(P, 1.3);
    const FVector At = DashFrom + (DashTo - DashFrom) * C;
    Her->SetActorLocation(FVector(At.X, At.Y, Her->GetActorLocation().Z));
}

void AVordelBreakoutEntry::AimPlayerAtBoss()
{
    AVordelPlayerCharacter* Hero = Player.Get();
    const AVordelBoss* Her = Boss.Get();
    AController* Controller = Hero ? Hero->GetController() : nullptr;
    if (Controller && Her)
    {
        // Yaw follows her, while pitch stays at 8 degrees and roll at 0.
        Controller->SetControlRotation(
            FRotator(8, (Her->GetActorLocation() - Hero->GetActorLocation()).Rotation().Yaw, 0));
    }
}

void AVordelBreakoutEntry::Cut(float SecondsToImpact)
{
    Phase = EVordelBreakoutEntryPhase::Check;
    PhaseSeconds = 0.f;
    SinceCutSeconds = 0.f;
    // A late cut leaves less time before the blow, so time runs slower in proportion. With a lead
    // of 0.5 and 0.25 s left the factor is 0.5, and Tick multiplies the check dilation by it. It
    // never falls below 0.2.
    SlowFactor = SecondsToImpact > 0.f
                     ? FMath::Clamp(SecondsToImpact / std::max(CutLeadSeconds, 0.01f), 0.2f, 1.f)
                     : 1.f;
    if (AVordelPlayerCharacter* Hero = Player.Get())
    {
        // From here input counts, so the player can answer as soon as the picture opens.
        Hero->SetHeldBy(nullptr);
    }
    UGameplayStatics::SetGlobalTimeDilation(this, FMath::Clamp(CutTimeDilation, 0.001f, 1.f));
    UVordelDissolve::DissolveColour(this, FLinearColor(0, 0, 0, 1), DissolveSeconds, SlashOrigin,
                                    SlashDirection, EVordelDissolveStyle::BreakFog);
    UVordelDreamShift::Shift(this, 1.f, false);
    SetBossMusic(this, 1.f, 0.12f);
    if (UVordelAudio* Audio = UVordelAudio::Get(this))
    {
        Audio->PlayCue(this, "boss_dash");
        Audio->PlayCue(this, "breakout_fog_part");
    }
    UE_LOG(LogVordel, Log, "VORDEL_BREAKOUT entry cut: her blow lands in %.2fs, %.0f cm of her dash to go",
           SecondsToImpact, GetDashRemaining());
}

void AVordelBreakoutEntry::SetOutcome(EDefenseOutcome NewOutcome)
{
    PhaseSeconds = 0.f;
    // Starts the clock that fades the ribbons and drives the burst of a perfect parry in the
    // overlay.
    SinceOutcomeSeconds = 0.f;
    Phase = EVordelBreakoutEntryPhase::Aftermath;
    Outcome = NewOutcome;
    const bool bMet = NewOutcome == EDefenseOutcome::Perfect || NewOutcome == EDefenseOutcome::Guarded;
    if (bMet)
    {
        if (UVordelDialogueSubsystem* Dialogue = UVordelDialogueSubsystem::Get(this))
        {
            Dialogue->Say(this, AfterLineId, true);
        }
    }
    UE_LOG(LogVordel, Log, "VORDEL_BREAKOUT entry outcome: %s", OutcomeName(NewOutcome));
    // One line for either defence, so a play script can tell a met blow from a missed one.
    if (bMet)
    {
        UE_LOG(LogVordel, Log, "VORDEL_BREAKOUT entry: her blow was met");
    }
}

// Reached from Tick at the normal end, on timeout, on the player's defeat and after too many
// failed starts, and from EndPlay when the actor goes early. It must therefore cope with an entry
// that was never staged and with a missing player or boss.
void AVordelBreakoutEntry::Finish()
{
    // The black was never cut open: lift it, so the fight is not played blind.
    if (Phase == EVordelBreakoutEntryPhase::Waiting || Phase == EVordelBreakoutEntryPhase::Windup)
    {
        if (UVordelDissolve* Dissolve = UVordelDissolve::Get(this))
        {
            Dissolve->bHolding = false;
            Dissolve->bActive = false;
            if (Dissolve->bWaitingForPicture)
            {
                Dissolve->Finish(true);
            }
        }
    }
    // Set only after the test above, which needs the phase the entry ended in. From now on Tick
    // returns at once, so the HUD shown below is not hidden again.
    Phase = EVordelBreakoutEntryPhase::Done;
    UGameplayStatics::SetGlobalTimeDilation(this, 1.f);
    ShotWeight = 0.f;
    if (AVordelPlayerCharacter* Hero = Player.Get())
    {
        URealityComponent* Reality = Hero->Reality.Get();
        if (bShotBound && Reality)
        {
            // Another scene may have taken the view over meanwhile; its hook stays.
            const auto* Hook = Reality->ViewOverride.target<FVordelEntryShotHook>();
            // target gives null when the stored callable is of another type, and the comparison
            // rules out the hook of a different entry.
            if (Hook && Hook->Entry.Get() == this)
            {
                Reality->ViewOverride = nullptr;
            }
        }
        bShotBound = false;
        // Before StageScene has run the saved values hold nothing read from the player, so they
        // must not be written back.
        if (bStaged)
        {
            Hero->bManualCutEnabled = bSavedManualCut;
            if (Reality)
            {
                Reality->bThirdPerson = bSavedThirdPerson;
            }
        }
        // Lets go only if the entry still holds the player. After a cut it no longer does, and
        // another holder keeps its grip.
        if (Hero->GetHeldBy() == this)
        {
            Hero->SetHeldBy(nullptr);
        }
    }
    if (AVordelBoss* Her = Boss.Get(); Her && bStaged)
    {
        Her->bAutoAttack = bSavedAutoAttack;
        Her->bChasePlayer = bSavedChasePlayer;
        Her->bHopAround = bSavedHopAround;
        Her->bForceReality = bSavedForceReality;
    }
    if (AVordelUIDirector* Director = AVordelUIDirector::Get(this))
    {
        Director->SetHudHidden(false);
    }
    SetBossMusic(this, 1.f, 0.3f);
    UE_LOG(LogVordel, Log, "VORDEL_BREAKOUT entry done after %.1fs", ElapsedSeconds);
    // Stay a moment so the overlay's last frame and any late reader see the finished beat; ending
    // play already removes the actor, so it needs no life span then.
    if (!bEnding)
    {
        SetLifeSpan(2.f);
    }
}

void AVordelBreakoutEntry::EndPlay(EEndPlayReason Reason)
{
    if (Phase != EVordelBreakoutEntryPhase::Done)
    {
        // Set before Finish, which reads it to decide on the life span.
        bEnding = true;
        Finish();
    }
    if (Overlay && GEngine && GEngine->GameViewport)
    {
        GEngine->GameViewport->RemoveViewportWidgetContent(Overlay);
    }
    Overlay.reset();
    Super::EndPlay(Reason);
}

SVordelBreakoutEntryOverlay::SVordelBreakoutEntryOverlay(AVordelBreakoutEntry* InOwner) : Owner(InOwner)
{
    // Drawn over the game but left out of hit testing, so it takes no mouse input.
    SetVisibility(EVisibility::HitTestInvisible);
    // The pictures are prepared once here, because painting is const and runs every frame.
    Ribbons.LoadImageFile("Breakout/ribbons");
    Glow.MakeRadialGlow(64);
}

int32 SVordelBreakoutEntryOverlay::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                                           const FSlateRect& MyCullingRect,
                                           FSlateWindowElementList& OutDrawElements, int32 LayerId,
                                           const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
    const AVordelBreakoutEntry* Entry = Owner.Get();
    // Nothing is drawn while the screen is black or once the entry is done, so the effects begin
    // with the cut.
    if (!Entry || Entry->Phase == EVordelBreakoutEntryPhase::Waiting ||
        Entry->Phase == EVordelBreakoutEntryPhase::Windup || Entry->Phase == EVordelBreakoutEntryPhase::Done)
    {
        return LayerId;
    }
    FVordelPainter Painter(OutDrawElements, AllottedGeometry, LayerId);
    const float W = static_cast<float>(Painter.Size.X);
    const float H = static_cast<float>(Painter.Size.Y);
    const float C = std::max(Entry->SinceCutSeconds, 0.f);
    const float O = Entry->SinceOutcomeSeconds;
    // O is negative until there is an outcome, and U then stays 0, so nothing fades out early.
    const float U = O >= 0.f ? FMath::Clamp(1.6667f * O, 0.f, 1.f) : 0.f;
    // Fog ribbons at the edges: in over 0.3 s after the cut, out over 0.6 s after the outcome.
    Painter.DrawWavingPicture(Ribbons, 0.42f * (1 - U), 0.45f * FMath::Clamp(3.3333f * C, 0.f, 1.f) * (1 - U),
                              2 * C);
    // The slash: a warm glow with a bright core that grows along the cut, and a flash at the cut.
    const float Q = C / std::max(Entry->SlashSeconds, 0.01f);
    if (Q < 1.f)
    {
        const FVector2D M(W * Entry->SlashOrigin.X, H * Entry->SlashOrigin.Y);
        // Origin and direction are fractions of the screen, so the slant follows its shape. A
        // direction of (1, 1) on 1920 by 1080 becomes about (0.87, 0.49).
        FVector2D V(W * Entry->SlashDirection.X, H * Entry->SlashDirection.Y);
        const double Length = std::sqrt(V.X * V.X + V.Y * V.Y);
        V = Length < 0.0001 ? FVector2D(0, 0) : V / Length;
        // The cut reaches full length after 35 percent of the slash time, fast at first: halfway
        // there G is already 0.875. Both strokes fade over the whole slash time.
        const float G = 1.f - std::pow(1.f - FMath::Clamp(Q / 0.35f, 0.f, 1.f), 3.f);
        const float Half = G * 1.4f * W;
        const std::vector<FVector2D> Segment = {M - V * Half, M + V * Half};
        Painter.DrawSegments(Segment, FLinearColor(1.f, 0.8f, 0.45f, 0.6f * (1 - Q)), 26, false);
        Painter.DrawSegments(Segment, FLinearColor(1.f, 0.97f, 0.9f, 1 - Q), 4, false);
        // The flash covers the screen at half strength and is gone 0.1 s after the cut.
        Painter.Fill(FLinearColor(1.f, 0.95f, 0.85f, 0.5f * (1 - FMath::Clamp(10 * C, 0.f, 1.f))));
    }
    FVector2D A(0.5f * W, 0.42f * H);
    FVector2D Projected;
    // The projection is in pixels and the painter in layout units, so it is divided by the scale:
    // 1440 at scale 1.5 becomes 960. A zero scale or a failed projection keeps the default place
    // set above.
    if (AllottedGeometry.Scale > 0.f && Entry->ProjectPromptAnchor(Projected))
    {
        // Kept inside the middle of the screen so the words never run off an edge.
        A = FVector2D(
            FMath::Clamp(static_cast<float>(Projected.X / AllottedGeometry.Scale), 0.15f * W, 0.85f * W),
            FMath::Clamp(static_cast<float>(Projected.Y / AllottedGeometry.Scale), 0.15f * H, 0.7f * H));
    }
    if (Entry->Phase == EVordelBreakoutEntryPhase::Check)
    {
        // The prompt fades in between 0.1 and 0.3 s after the cut, once the flash has gone.
        const float K = FMath::Clamp(5 * (C - 0.1f), 0.f, 1.f);
        const float T = Entry->GetSecondsToImpact();
        const float Closing =
            T >= 0.f ? FMath::Clamp(T / std::max(Entry->CutLeadSeconds, 0.01f), 0.f, 1.f) : 0.f;
        const bool bPerfect = T >= 0.f && T <= Entry->GetPerfectWindow();
        if (bPerfect)
        {
            Painter.DrawRotatedPicture(Glow, A, 150, FLinearColor(1.f, 0.85f, 0.5f, 0.4f * K), true, 0.f);
        }
        Painter.DrawCircle(A, 46, VordelUIKit::SrgbColor(0xD8B161, 0.95f * K), 3.5f, false, 48);
        // The moving ring shrinks from radius 216 to meet the fixed ring of 46 at impact. With
        // half the lead left its radius is 131. It turns white and thicker inside the perfect
        // window.
        Painter.DrawCircle(A, 46 + 170 * Closing,
                           bPerfect ? FLinearColor(1, 1, 1, K) : VordelUIKit::SrgbColor(0xF6E2A8, 0.9f * K),
                           bPerfect ? 5.f : 3.f, false, 48);
        FVordelUIPaintContext Context;
        Context.ElementList = &OutDrawElements;
        Context.Geometry = &AllottedGeometry;
        Context.LayerId = Painter.LayerId + 1;
        Context.Opacity = K;
        const FSlateFontInfo Big = VordelUIKit::MakeFont(38, "Bold", 420);
        const FSlateFontInfo Small = VordelUIKit::MakeFont(15, "Medium", 300);
        // The parry key alone: the right mouse button lets the super out, so naming it here would send a
        // player's first blow the wrong way.
        const char* Keys = "F";
        UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(Entry);
        // Until the kit is ready the pointer stays null, and the words are measured and drawn with
        // the plain fonts instead.
        FVordelUIKit* Kit = Flow && Flow->GetKit().bReady ? &Flow->GetKit() : nullptr;
        FVordelKitPainter KitPainter;
        FVordelUIPaintContext KitContext = Context;
        if (Kit)
        {
            VordelUIKit::BeginPaint(KitPainter, KitContext, Kit, AllottedGeometry, 384, 216);
            KitPainter.Opacity = K;
        }
        // Screen units per kit pixel. The floor matters because the positions below are divided by
        // it.
        const float KitScale = Kit ? std::max(VordelUIKit::ScaleLength(KitPainter, 1.f), 0.01f) : 1.f;
        const float Words =
            Kit ? KitScale * static_cast<float>(VordelUIKit::MeasurePixelText(KitPainter, 0, "PARRY"))
                : static_cast<float>(std::max(VordelUIKit::MeasureText("PARRY", Big).X,
                                              VordelUIKit::MeasureText(Keys, Small).X + 4));
        // Her point is only needed for its side; without it the words keep to the right.
        FVector2D Her(0, 0);
        const float HerX = AllottedGeometry.Scale > 0.f && Entry->ProjectBossPoint(Her)
                               ? static_cast<float>(Her.X / AllottedGeometry.Scale)
                               : 0.f;
        // Her parasol reaches past the ring toward the player, so the words stand well out from the
        // ring and a little higher, clear of its near tip.
        const float Side =
            AVordelBreakoutEntry::ChoosePromptSide(static_cast<float>(A.X), HerX, Words, 150.f, W);
        // Text starts at its point on the right side and ends there on the left, so on either side
        // the words grow away from the ring.
        const float Align = Side > 0.f ? 0.f : 1.f;
        constexpr float Gap = 150.f;
        constexpr float Lift = 40.f;
        // A dark band behind the words keeps them readable over her bright sea and the sparks; it
        // reaches from the words' near end past their far one.
        VordelUIKit::DrawSoftBand(Context, FVector2D(A.X + Side * (Gap + 116.f), A.Y + 2 - Lift),
                                  FVector2D(150, 46), VordelUIKit::SrgbColor(0x07050C, 0.6f));
        // Lifts the words one layer above the band just drawn.
        Context.LayerId += 1;
        if (Kit)
        {
            // Whole kit pixels, so the words are as crisp as the rest of the kit.
            const FVector2D Origin = VordelUIKit::ToScreen(KitPainter, 0, 0);
            // Turns a screen position into kit pixels. With the anchor at 960, the right side, an
            // origin of 0 and a scale of 5, this is (960 + 150) / 5 = 222.
            const int32 X = FMath::RoundToInt((A.X + Side * Gap - Origin.X) / KitScale);
            const int32 Y = FMath::RoundToInt((A.Y - Lift - Origin.Y) / KitScale);
            const int32 Alignment = Side > 0.f ? -1 : 1;
            // KitContext was copied before the band was drawn, so the raised layer has to be
            // carried over by hand.
            KitContext.LayerId = Context.LayerId;
            VordelUIKit::DrawPixelText(KitPainter, 0, "PARRY", X, Y - 12,
                                       bPerfect ? VordelUIKit::CreamColor() : VordelUIKit::AmberColor(),
                                       Alignment, true);
            VordelUIKit::DrawPixelText(KitPainter, 0, Keys, X, Y + 1, VordelUIKit::GoldColor(), Alignment,
                                       true);
        }
        else
        {
            VordelUIKit::DrawTextShadowed(Context, "PARRY", Big,
                                          FVector2D(A.X + Side * Gap, A.Y - 14 - Lift),
                                          VordelUIKit::SrgbColor(bPerfect ? 0xECEEF6 : 0xF6E2A8, 1.f), Align,
                                          0.5f);
            VordelUIKit::DrawTextShadowed(Context, Keys, Small,
                                          FVector2D(A.X + Side * Gap + (Side > 0.f ? 4 : 0), A.Y + 22 - Lift),
                                          VordelUIKit::SrgbColor(0xECEEF6, 0.85f), Align, 0.5f);
        }
    }
    else if (Entry->Outcome == EDefenseOutcome::Perfect)
    {
        // A burst for a perfect parry, over in 0.45 s. The ring starts at the size of the fixed
        // ring and grows to 566 while it fades; at J of 0.5 it is already at 501 with half its
        // opacity. Other outcomes only let the ribbons fade.
        const float J = FMath::Clamp(Entry->SinceOutcomeSeconds / 0.45f, 0.f, 1.f);
        Painter.DrawCircle(A, 46 + 520 * (1 - std::pow(1 - J, 3.f)), FLinearColor(1.f, 0.85f, 0.45f, 1 - J),
                           6, false, 64);
        Painter.DrawRotatedPicture(Glow, A, 500 - 250 * J, FLinearColor(1.f, 0.9f, 0.6f, 0.8f * (1 - J)),
                                   true, 0.f);
    }
    return LayerId;
}
