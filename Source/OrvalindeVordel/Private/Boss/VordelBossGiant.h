// The giant that some rows show in the boss's place: from the row's snap on a huge figure with a
// weapon acts for her. For a dining world the room grows in round the fight, the arena's floor
// becomes its tabletop and she stands on the room's floor far below; parried, her world comes apart
// and the boss carries the stagger on.
#pragma once

#include "Core/Math.h"
#include "Framework/Actor.h"
#include "Object/Fields.h"
#include "Render/PostProcessVolume.h"

#include <string>

class AVordelBoss;
class AVordelDiningRoom;
class AVordelPlayerCharacter;
class UAnimSequence;
class USkeletalMesh;
class USkeletalMeshComponent;
class UStaticMeshComponent;
struct FAttackHit;

class AVordelBossGiant : public AActor
{
    DECLARE_CLASS(AVordelBossGiant, AActor)
public:
    AVordelBossGiant();

    void EndPlay(EEndPlayReason Reason) override;
    void Tick(float DeltaSeconds) override;

    // Binds the giant to the boss and, when the name changes, loads the figure "Boss.Giant." + name.
    void SetupFigure(AVordelBoss* InBoss, const std::string& InGiantName);
    // Her world or her act runs; the boss's own figure then stays hidden.
    bool IsBusy() const { return bHandingOver || bDissolving; }
    bool IsActing() const { return bActive; }
    bool IsHandingOver() const { return bHandingOver; }
    bool IsDissolving() const { return bDissolving; }
    bool IsArenaHidden() const { return bArenaHidden; }
    // Where the camera looks when it frames her: her bone "Spine02", or her location raised by 500.
    FVector GetSpineLocation() const;
    const FVector& GetWeaponTip() const { return WeaponTip; }
    const std::string& GetGiantName() const { return GiantName; }

    // Grows the dining world once round the fight (the boss's ground point is the table top).
    void GrowWorld(AVordelBoss* InBoss);
    // Removes the dining world and gives the arena and the player's camera back.
    void RemoveWorld(bool bFlash);
    // Hidden, her main figure back, her world gone.
    void ResetGiant();
    // The end of the dissolve that takes her world away.
    void OnWorldDissolved();
    void UpdateHandover(float DeltaSeconds);
    void SetBodyFigure(USkeletalMesh* Mesh, UAnimSequence* InClip, float Position);
    // 0 the room at its start scale about the table point, 1 at full size; the arena hides from half.
    void GrowRoom(float Growth);
    void SetArenaHidden(bool bHidden);

    float WorldGrowSeconds = 0.9f;
    float TableEdgeBehindBossCm = 300.f;
    float StandBeyondEdgeCm = 1500.f;
    float RoomFloorBelowTableCm = 1920.f;
    float WeaponReachSeconds = 0.5f;
    float MaxLeanCm = 1100.f;
    float WorldStartScale = 0.03f;
    float WorldExposureSpeed = 20.f;
    float WorldFlash = 0.5f;
    float SnapContrast = 1.3f;
    float BackCm = 430.f;
    float GrowSeconds = 0.5f;
    float WeaponHoverHeight = 560.f;
    float WeaponReadyHeight = 330.f;
    float WeaponImpactHeight = 95.f;
    float WeaponLean = 0.5f;
    float WeaponStabSeconds = 0.14f;
    float WorldDissolveSeconds = 1.1f;
    int32 WorldDissolveStyle = 2;
    float HandoverSeconds = 0.5f;
    float StaggerRatio = 1.f;
    float AfterimageSeconds = 0.07f;
    float AfterimageFadeSeconds = 0.4f;
    FLinearColor AfterimageColor = FLinearColor(1.f, 0.9f, 0.6f, 1.f);
    UPROPERTIES(WorldGrowSeconds, TableEdgeBehindBossCm, StandBeyondEdgeCm, RoomFloorBelowTableCm,
                WeaponReachSeconds, MaxLeanCm, WorldStartScale, WorldExposureSpeed, WorldFlash, SnapContrast, BackCm,
                GrowSeconds, WeaponHoverHeight, WeaponReadyHeight, WeaponImpactHeight, WeaponLean,
                WeaponStabSeconds, WorldDissolveSeconds, WorldDissolveStyle, HandoverSeconds, StaggerRatio,
                AfterimageSeconds, AfterimageFadeSeconds, AfterimageColor)

    TObjectPtr<USceneComponent> Root;
    TObjectPtr<USkeletalMeshComponent> Body;
    TObjectPtr<UStaticMeshComponent> Weapon;
    TObjectPtr<AVordelDiningRoom> Room;
    TObjectPtr<USkeletalMesh> MainMesh;
    TObjectPtr<UAnimSequence> Clip;
    TObjectPtr<USkeletalMesh> StaggerMesh;
    TObjectPtr<UAnimSequence> StaggerClip;

private:
    // The unit tests set her world up through it.
    friend struct FVordelGiantTestAccess;

    void SetRootShown(bool bShown);
    // The weapon step of the tick: the match cut, the lean, or the hovering weapon.
    void UpdateWeapon(const AVordelBoss& B, float S0, float D, const FAttackHit* Blow, float E, float Diff,
                      float G, const FVector& P, const FVector& F, double Floor);
    void AimWeapon(const FVector& At, const FVector& Direction, double Scale);

    TWeakObjectPtr<AVordelBoss> Boss;
    std::string GiantName;
    bool bFigureLoaded = false;

    FVector MainScale = FVector::OneVector;
    FVector StaggerScale = FVector::OneVector;
    FVector MainOffset = FVector::ZeroVector;
    FRotator MainRotation = FRotator::ZeroRotator;
    FVector StaggerOffset = FVector::ZeroVector;
    FRotator StaggerRotation = FRotator::ZeroRotator;
    float ClipStart = 0.f;
    float ClipStrike = 0.f;
    float ClipEnd = 0.f;
    float StaggerClipStart = 0.f;
    std::string WeaponBone = "RightHand";
    float WeaponScale = 1.f;
    float WeaponLength = 100.f;
    float WeaponYawDegrees = 0.f;

    // Her world: the point the room grows from, its full place, and hers.
    FVector RoomAnchor = FVector::ZeroVector;
    FVector RoomFullLocation = FVector::ZeroVector;
    FVector GiantStartLocation = FVector::ZeroVector;
    FVector GiantFullLocation = FVector::ZeroVector;
    FRotator GiantRotation = FRotator::ZeroRotator;
    bool bCameraSaved = false;
    // The player whose camera and side view her world took; only this one gets them back.
    TWeakObjectPtr<AVordelPlayerCharacter> SavedPlayer;
    FPostProcessSettings SavedPostProcess;
    float SavedSideNearClipMargin = 0.f;
    float SavedSidePivotHeight = 0.f;

    bool bActive = false;
    bool bHandingOver = false;
    bool bDissolving = false;
    int32 DissolveFrames = 0;
    bool bBlowLogged = false;
    bool bArenaHidden = false;
    float GiantTime = 0.f;
    float HandoverTime = 0.f;
    float AfterimageTimer = 0.f;
    float WeaponStabStart = -1.f;
    FVector WeaponTip = FVector::ZeroVector;
};
