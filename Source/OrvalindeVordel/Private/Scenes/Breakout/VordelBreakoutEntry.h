// The boss's entry beat, right after the breakout: the fight opens on black, she dashes in with her
// first blow behind it, her axe cuts the black open just before it lands, time nearly stops and a
// PARRY prompt closes on the blow. The beat reads the outcome, lets time run back and hands over.
#pragma once

#include "Core/Math.h"
#include "Core/SharedPointer.h"
#include "Flow/VordelScenePreload.h"
#include "Framework/Actor.h"
#include "Kit/VordelPainter.h"
#include "Object/Fields.h"
#include "Slate/Slate.h"
#include "VordelFighting.h"

#include <string>
#include <vector>

class AVordelBoss;
class AVordelPlayerCharacter;
class SVordelBreakoutEntryOverlay;

enum class EVordelBreakoutEntryPhase : uint8
{
    Waiting,
    Windup,
    Check,
    Aftermath,
    Flatten,
    Done,
};
UENUM_NAMES(EVordelBreakoutEntryPhase, Waiting, Windup, Check, Aftermath, Flatten, Done)

class AVordelBreakoutEntry : public AActor, public IVordelGapMarks
{
    DECLARE_CLASS(AVordelBreakoutEntry, AActor)
public:
    AVordelBreakoutEntry();

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;
    void EndPlay(EEndPlayReason Reason) override;

    bool IsGapSwinging() const override { return Phase == EVordelBreakoutEntryPhase::Windup; }
    bool IsGapClosed() const override { return Phase >= EVordelBreakoutEntryPhase::Check; }
    float GetSecondsToImpact() const;
    float GetDashRemaining() const;
    float GetPerfectWindow() const;
    // Where the PARRY prompt sits: a little in front of the player's chest toward the boss, in window
    // pixels; false without a player, its controller or a boss, or when the point is behind the camera.
    bool ProjectPromptAnchor(FVector2D& OutScreen) const;
    // Her point on the screen, at the height of her parasol; false as for the prompt anchor.
    bool ProjectBossPoint(FVector2D& OutScreen) const;
    // The side of the prompt's ring its words take, -1 left or +1 right: away from her, so they never
    // lie over her figure and her parasol, unless they would run off that side of the screen.
    static float ChoosePromptSide(float AnchorX, float HerX, float WordsWidth, float Gap, float ScreenWidth);
    // The fixed over-the-shoulder shot, laid over the player's view by ShotWeight.
    void ApplyCameraShot(FVector& Location, FRotator& Rotation, float& FOV) const;

    std::string EntryAttackID = "vordel_axe_overhead";
    std::vector<std::string> FallbackAttackIDs = {"B02_cradle_breaker", "vordel_shell_sweep"};
    float StandDistance = 300.f;
    float DashLength = 720.f;
    float CutLeadSeconds = 0.36f;
    float ApproachSeconds = 0.12f;
    float ApproachTimeDilation = 0.35f;
    float CheckTimeDilation = 0.25f;
    float CutTimeDilation = 0.05f;
    float CutFreezeSeconds = 0.3f;
    float SlashSeconds = 0.5f;
    float DissolveSeconds = 1.7f;
    FVector2D SlashOrigin = FVector2D(0.5, 0.45);
    FVector2D SlashDirection = FVector2D(-0.36, 1.0);
    float AftermathSeconds = 0.9f;
    float HoldIn3DSeconds = 15.f;
    FName AfterLineId = "Boss.BreakoutAfter";
    float TimeoutSeconds = 12.f;
    float ShotBack = 215.f;
    float ShotSide = 85.f;
    float ShotHeight = 28.f;
    float ShotLookUp = 160.f;
    float ShotFOV = 84.f;

    UPROPERTIES(EntryAttackID, FallbackAttackIDs, StandDistance, DashLength, CutLeadSeconds, ApproachSeconds,
                ApproachTimeDilation, CheckTimeDilation, CutTimeDilation, CutFreezeSeconds, SlashSeconds,
                DissolveSeconds, SlashOrigin, SlashDirection, AftermathSeconds, HoldIn3DSeconds, AfterLineId,
                TimeoutSeconds, ShotBack, ShotSide, ShotHeight, ShotLookUp, ShotFOV)

    TWeakObjectPtr<AVordelPlayerCharacter> Player;
    TWeakObjectPtr<AVordelBoss> Boss;
    TSharedPtr<SVordelBreakoutEntryOverlay> Overlay;
    EVordelBreakoutEntryPhase Phase = EVordelBreakoutEntryPhase::Waiting;
    EDefenseOutcome Outcome = EDefenseOutcome::None;
    float ElapsedSeconds = 0.f;
    float PhaseSeconds = 0.f;
    float SinceCutSeconds = -1.f;
    float SinceOutcomeSeconds = -1.f;
    float AttackStartTime = 0.f;
    float ShotWeight = 0.f;
    int32 FrameCount = 0;
    int32 FailedStarts = 0;
    bool bStaged = false;
    bool bSavedAutoAttack = false;
    bool bSavedChasePlayer = true;
    bool bSavedHopAround = true;
    bool bSavedForceReality = true;
    FVector DashTo;
    FVector DashFrom;
    float FirstBlowSeconds = 0.f;
    float SlowFactor = 1.f;
    bool bSavedManualCut = true;
    bool bSavedThirdPerson = false;
    bool bShotBound = false;
    bool bEnding = false;

private:
    // Holds the player, stills the boss and sets the shot, once; her blow is started apart from it.
    void StageScene();
    bool StageAttack();
    void PlaceBossOnDash();
    void AimPlayerAtBoss();
    void Cut(float SecondsToImpact);
    void SetOutcome(EDefenseOutcome NewOutcome);
    void Finish();
};

class SVordelBreakoutEntryOverlay : public SLeafWidget
{
public:
    explicit SVordelBreakoutEntryOverlay(AVordelBreakoutEntry* InOwner);
    FVector2D ComputeDesiredSize(float LayoutScale) const override { return FVector2D(1920, 1080); }
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    TWeakObjectPtr<AVordelBreakoutEntry> Owner;
    // Torn fog at the edges after the cut; without the picture they are left out.
    FVordelPlate Ribbons;
    FVordelPlate Glow;
};
