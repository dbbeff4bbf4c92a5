// The prologue: the first fight of a new game, which the player cannot win. Hurt and in the flat side
// view, the player faces her in the sea arena; her axe dash (or six seconds of fighting, or the
// player's death) holds time almost still, the colour drains, she speaks, and the fog of the assemble
// transition carries the player on to the dream at 3 % of their health.
#pragma once

#include "Arena/VordelBossFight.h"
#include "Core/SharedPointer.h"
#include "Object/Fields.h"
#include "Slate/Slate.h"

#include <string>
#include <vector>

class AVordelPlayerCharacter;
class SVordelFlowPrologueOverlay;

class AVordelFlowPrologueScene : public AVordelBossArenaScene
{
    DECLARE_CLASS(AVordelFlowPrologueScene, AVordelBossArenaScene)
public:
    AVordelFlowPrologueScene();

    FName GetSceneName() const override;
    bool WantsPlayer() const override { return true; }
    FTransform BuildScene() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void Tick(float DeltaSeconds) override;

    void TakePlayer(AVordelPlayerCharacter* Player);
    void BeginTimeHold(AVordelPlayerCharacter* Player, FName Reason);
    void WoundPlayer(AVordelPlayerCharacter* Player, float AtHeldSeconds);
    void RescuePlayer();
    void StartFog();
    void FinishPrologue();
    // How dark the hold's vignette is, 0..1.
    float GetOverlayLevel() const;
    // How far the film bars of the held moment have closed in, 0..1.
    float GetBarsLevel() const;

    float PlayerStartX = -2300.f;
    float StartDistanceFromBoss = 1100.f;
    float PlayerStartLastingDamage = 3.f;
    float PlayerStartGhostDamage = 2.f;
    float BossStartHealthFraction = 0.62f;
    std::vector<std::string> BossAttackIDs;
    bool bAllowManualCut = false;
    FName LineId;
    float FightLineSeconds = -1.f;
    std::string DashAttackID = "B19_axe_rush";
    float DashAtSeconds = 0.9f;
    float HealthAfterDash = 0.03f;
    float SlowAtDashSeconds = 0.62f;
    float MaxExchangeSeconds = 6.f;
    float RescueSecureHP = 1.f;
    float ImpactSlowSeconds = 0.3f;
    float ImpactTimeDilation = 0.2f;
    float SlowdownSeconds = 0.5f;
    float HeldTimeDilation = 0.03f;
    float WoundBySeconds = 3.f;
    float DrainSeconds = 1.4f;
    float DrainedSaturation = 0.3f;
    float HoldLineSeconds = 0.15f;
    float FogAtSeconds = 0.55f;
    // Her held line is read to its end before the fog: the fog waits, after her line was said, for its
    // typing at the slowest rate her box types and then this much real time.
    float LineReadSeconds = 0.7f;
    float AssembleSeconds = 3.4f;
    float HeldSoundLevel = 0.12f;
    FName FallbackNextScene;
    UPROPERTIES(PlayerStartX, StartDistanceFromBoss, PlayerStartLastingDamage, PlayerStartGhostDamage,
                BossStartHealthFraction, BossAttackIDs, bAllowManualCut, LineId, FightLineSeconds,
                DashAttackID, DashAtSeconds, HealthAfterDash, SlowAtDashSeconds, MaxExchangeSeconds,
                RescueSecureHP, ImpactSlowSeconds, ImpactTimeDilation, SlowdownSeconds, HeldTimeDilation,
                WoundBySeconds, DrainSeconds, DrainedSaturation, HoldLineSeconds, FogAtSeconds,
                LineReadSeconds, AssembleSeconds, HeldSoundLevel, FallbackNextScene)

    // What the scene reports while it plays; the checks read it.
    float FightSeconds = 0.f;
    double FightStartTime = 0.0;
    bool bDashStarted = false;
    bool bWounded = false;
    bool bFogStarted = false;
    bool bLoopsStarted = false;
    bool bRescued = false;
    bool bTimeHeld = false;
    bool bFightLineSaid = false;
    bool bHoldLineSaid = false;
    bool bFinished = false;
    // Whether time was already held when her blow landed (a wound at the end of the exchange comes
    // before its hold).
    bool bHeldAtWound = false;
    float WoundHeldSeconds = 0.f;
    float DilationAtWound = 1.f;
    float HeldSeconds = 0.f;
    // Held time since the wound at which the fog may start: her line said and read.
    float FogDueSeconds = 0.f;
    FName HoldReason;

private:
    bool IsDashRunning() const;
    void UpdateHold(AVordelPlayerCharacter* Player);

    TWeakObjectPtr<AVordelPlayerCharacter> HeldPlayer;
    TSharedPtr<SVordelFlowPrologueOverlay> Overlay;
};

// Darkens the screen from its edges while time is held.
class SVordelFlowPrologueOverlay : public SLeafWidget
{
public:
    explicit SVordelFlowPrologueOverlay(AVordelFlowPrologueScene* InOwner);
    FVector2D ComputeDesiredSize(float LayoutScale) const override { return FVector2D(1920, 1080); }
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    TWeakObjectPtr<AVordelFlowPrologueScene> Owner;
};
