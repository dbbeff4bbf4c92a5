// The supper: for a row whose stage is the dining room, boss and player are moved onto the table lane
// of a giant dining room far from the deck, where a huge fork follows her hits, stabs down on each one
// and sticks; when her row is over everything is put back where it was.
#pragma once

#include "Core/Math.h"
#include "Framework/Actor.h"
#include "Object/Fields.h"
#include "Render/PostProcessVolume.h"

class AVordelBoss;
class AVordelDiningRoom;
class AVordelPlayerCharacter;
class UStaticMeshComponent;
class UVordelSupper2D;

class AVordelBossSupperStage : public AActor
{
    DECLARE_CLASS(AVordelBossSupperStage, AActor)
public:
    AVordelBossSupperStage();

    void EndPlay(EEndPlayReason Reason) override;
    void Tick(float DeltaSeconds) override;

    // Starts the supper once: saves what it changes, builds the room and moves the fight onto it.
    void BeginSupper(AVordelBoss* InBoss, AVordelPlayerCharacter* InPlayer);
    // Ends it once: gives back to boss and player (each only while it still exists) what the start
    // took, and removes the room.
    void EndSupper();
    // The flash and the two cut cues, at the cut to the room and back.
    void PlayCutEffect();
    // Places the fork for this frame from her running row.
    void UpdateFork(float DeltaSeconds);

    bool HasStarted() const { return bSupperStarted; }
    bool HasEnded() const { return bSupperEnded; }
    AVordelBoss* GetBoss() const { return Boss.Get(); }
    const FVector& GetForkAim() const { return ForkAim; }
    // The fork's smoothed place (X, Y) and its tip's world height.
    const FVector2D& GetForkPoint() const { return ForkPoint; }
    double GetForkTipHeight() const { return ForkTipHeight; }
    float GetForkLength() const { return ForkLength; }
    int32 GetCurrentHitIndex() const { return CurrentHitIndex; }

    FVector RoomLocation = FVector(150000, 0, 40000);
    float PlayerLaneX = -500.f;
    float BossAhead = 300.f;
    float ForkHoverHeight = 650.f;
    float ForkReadyHeight = 320.f;
    float ForkStabSeconds = 0.12f;
    float ForkStuckSeconds = 0.25f;
    float ForkLiftSeconds = 0.45f;
    float ForkFollowSpeed = 7.f;
    float TableWarningScale = 0.45f;
    float FlashAmount = 0.95f;
    float FlashSeconds = 0.5f;
    UPROPERTIES(RoomLocation, PlayerLaneX, BossAhead, ForkHoverHeight, ForkReadyHeight, ForkStabSeconds,
                ForkStuckSeconds, ForkLiftSeconds, ForkFollowSpeed, TableWarningScale, FlashAmount,
                FlashSeconds)

    // The stage's root, the fork's top.
    TObjectPtr<USceneComponent> ForkPivot;
    TObjectPtr<UStaticMeshComponent> ForkMesh;
    TObjectPtr<AVordelDiningRoom> Room;
    TObjectPtr<UVordelSupper2D> Supper2D;

private:
    // The unit tests drive the fork through it.
    friend struct FVordelSupperTestAccess;

    TWeakObjectPtr<AVordelBoss> Boss;
    TWeakObjectPtr<AVordelPlayerCharacter> Player;

    // What the start changed, given back at the end.
    FVector SavedPlayerLocation = FVector::ZeroVector;
    float SavedFacingSign = 1.f;
    FRotator SavedControlRotation = FRotator::ZeroRotator;
    FTransform SavedBossTransform;
    FPostProcessSettings SavedPostProcess;
    float SavedSideNearClipMargin = 0.f;
    float SavedSidePivotHeight = 0.f;
    bool SavedThirdPerson = true;
    float SavedFloorWarningScale = 1.f;

    FVector ForkAim = FVector::ZeroVector;
    FVector2D ForkPoint = FVector2D(0, 0);
    double ForkTipHeight = 0.0;
    float ForkLength = 800.f;
    int32 CurrentHitIndex = -1;
    float StabStartHeight = -1.f;
    // Seconds the fork stays stuck after a stab her stagger cut short.
    float StuckLeft = 0.f;
    bool bSupperStarted = false;
    bool bSupperEnded = false;
};
