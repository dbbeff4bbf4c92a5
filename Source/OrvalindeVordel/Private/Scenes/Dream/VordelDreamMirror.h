// The end of the dream: a tall mirror in the side view with a gold mirror behind the lane. The gold
// one never shows the player, only a film camera that stands where nobody can see it but the glass.
// Two dark bars slide into the picture's edges as the player comes near. Three quick sword hits topple
// the mirror and the whole view rolls with it; then, in the camera moment, the bars turn out to be
// two trunks with ladders, a fallen film camera lies where the lens was, and the view travels into
// 3D. When the jungle's exit door opens the dream shatters and the scene leaves.
#pragma once

#include "Core/Math.h"
#include "Framework/Actor.h"
#include "VordelFighting.h"

#include <functional>
#include <vector>

class AVordelDreamBits;
class AVordelDreamJungle;
class AVordelPlayerCharacter;
class AVordelPropActor;
class AVordelPropLadder;
class AVordelPropMirror;
class UBoxComponent;
class UMaterialInstanceDynamic;
class UStaticMeshComponent;
class UTexture2D;

enum class EVordelMirrorPhase : uint8
{
    Standing = 0,
    Falling = 1,
    Landed = 2,
    Holding = 3,
    CameraMoment = 4,
    AtDoor = 5,
    Shattering = 6,
    Flash = 7,
    Done = 8,
};

// The three source pictures of the mirror's side-view picture, 8-bit BGRA row by row.
struct FVordelMirrorArt
{
    // 192 x 336: the frame (rows 0..111), the glass's sheen (112..223), three crack stages (224..335).
    std::vector<FColor> Mirror;
    // 48 x 32: the film camera, red light on (columns 0..23) and off (24..47).
    std::vector<FColor> Cam;
    // 64 x 100: the room behind the glass, without the player.
    std::vector<FColor> Glass;
};

namespace VordelDreamMirror
{
constexpr int32 PictureWidth = 64;
constexpr int32 PictureHeight = 112;

// 3q² - 2q³ on 0..1, 0 below and 1 above.
double Smooth(double Q);
// Whole numbers with halves rounded up, as the picture's offsets are.
int32 RoundHalfUp(double V);
// Whether the picture pixel (row I, column J) lies inside the arched glass.
bool IsInGlass(int32 I, int32 J);
// The 64 x 112 picture: the room behind the glass shifted by GlassOffset columns, camera frame Frame
// with its left edge at CamColumn, the sheen, the crack stage of HitCount (mirrored for a hit from
// the right, HitSide >= 1) and the frame, each put over the layers below it.
void ComposePicture(const FVordelMirrorArt& Art, int32 GlassOffset, int32 CamColumn, int32 Frame,
                    int32 HitCount, int32 HitSide, std::vector<FColor>& Out);
} // namespace VordelDreamMirror

class AVordelDreamMirror : public AActor, public ISwordHittable
{
    DECLARE_CLASS(AVordelDreamMirror, AActor)
public:
    AVordelDreamMirror();

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;
    void EndPlay(EEndPlayReason EndPlayReason) override;
    void ReceiveSwordHit(AActor* Hitter, float Damage) override;

    AVordelPropLadder* GetBarLadder(int32 Index) const;
    // 0 before the topple, then the square of the fall's progress.
    float GetFallAlpha() const;
    // The shards the last hit threw; 0 without a bits room.
    int32 CountThrownShards() const { return ThrownShards; }
    EVordelMirrorPhase GetPhase() const { return static_cast<EVordelMirrorPhase>(Phase); }
    // The camera hook laid over the dream scene's side view.
    void ApplyCamera(FVector& Location, FRotator& Rotation, float& FieldOfView);
    // Whether the player's view hook is this mirror's own.
    bool IsHookedTo(const AVordelPlayerCharacter* Player) const;

    float HitWindow = 0.9f;
    float FallSeconds = 0.62f;
    float BounceSeconds = 0.32f;
    float Bounce = 0.07f;
    float HoldAfterLanding = 0.7f;
    float HoldBeforeTurnSeconds = 1.1f;
    float LadderDistance = 100.f;
    float BarEdge = 0.75f;
    float LadderToeInDegrees = 24.f;
    float FilmDistance = 2000.f;
    float FilmLensHeight = 170.f;
    float BarInSeconds = 0.9f;
    float UnrollSeconds = 0.7f;
    float RevealSeconds = 1.4f;
    float RevealHoldSeconds = 0.3f;
    float CraneSeconds = 1.1f;
    FVector CraneOffset = FVector(0, 380, 330);
    float CranePitchDegrees = -23.f;
    float TravelSeconds = 1.7f;
    float ShatterSeconds = 0.8f;
    float FlashSeconds = 0.22f;
    float PullNearPx = 48.f;
    float PullFarPx = 300.f;
    float PullShare = 0.45f;
    float ThoughtDistancePx = 80.f;
    float GoldYaw = 135.f;
    float GoldBehindLane = 110.f;
    UPROPERTIES(HitWindow, FallSeconds, BounceSeconds, Bounce, HoldAfterLanding, HoldBeforeTurnSeconds,
                LadderDistance, BarEdge, LadderToeInDegrees, FilmDistance, FilmLensHeight, BarInSeconds,
                UnrollSeconds, RevealSeconds, RevealHoldSeconds, CraneSeconds, CraneOffset, CranePitchDegrees,
                TravelSeconds, ShatterSeconds, FlashSeconds, PullNearPx, PullFarPx, PullShare,
                ThoughtDistancePx, GoldYaw, GoldBehindLane)

    TObjectPtr<UStaticMeshComponent> Card;
    TObjectPtr<UBoxComponent> HitBox;
    TObjectPtr<UMaterialInstanceDynamic> CardMaterial;
    TObjectPtr<UTexture2D> Picture;
    TObjectPtr<AVordelPropMirror> Gold;
    TObjectPtr<AVordelPropActor> FilmCamera;
    std::vector<TObjectPtr<AVordelPropLadder>> BarLadders;
    std::vector<TObjectPtr<UStaticMeshComponent>> BarTrunks;
    TObjectPtr<AVordelPropActor> FallenCamera;
    TObjectPtr<AVordelPropActor> FallenTrunk;

    // Read by the checks and the tests.
    TWeakObjectPtr<AVordelDreamJungle> JungleRoom;
    TWeakObjectPtr<AVordelDreamBits> BitsRoom;
    float MirrorShare = 1.f;
    bool bFilmPlaced = false;
    float Dolly = 0.f;
    float Crane = 0.f;
    float Travel = 0.f;
    float Presence = 0.f;
    // The camera's pull toward the mirror, 0 far away to 1 within PullNearPx.
    float Pull = 0.f;
    bool bBarsRevealed = false;
    bool bCameraMoment = false;
    bool bSideCamSaved = false;
    FVector SideCamLocation = FVector::ZeroVector;
    FRotator SideCamRotation = FRotator::ZeroRotator;
    float SideCamFov = 6.f;
    FVector FilmSpot = FVector::ZeroVector;
    FVordelMirrorArt Art;
    std::vector<FColor> PicturePixels;
    bool bWebArt = false;
    uint8 Phase = 0;
    int32 HitCount = 0;
    int32 MendCount = 0;
    int32 HitSide = -1;
    int32 TopDir = 1;
    float HitWindowLeft = 0.f;
    float PhaseTime = 0.f;
    float FallTime = 0.f;
    float LandTime = 0.f;
    float RunTime = 0.f;
    float MendFlash = 0.f;
    std::function<void(FVector&, FRotator&, float&)> PrevViewOverride;
    TWeakObjectPtr<AVordelPlayerCharacter> HookedPlayer;
    float PullOffsetPx = 0.f;
    float Zoom = 1.f;
    float ToppleRoll = 0.f;
    float ShakeAmplitude = 0.f;
    float ShakeDuration = 0.f;
    float ShakeLeft = 0.f;
    FVector2D ShakeOffset = FVector2D::ZeroVector;
    bool bLineOneSaid = false;
    bool bLineTwoSaid = false;
    float LineTwoDelay = 0.f;
    bool bPlayerUnreflected = false;

private:
    void LoadArt();
    void BuildGold();
    void BuildBars();
    void SpawnRooms();
    void Shake(float Amplitude, float Seconds);
    void SetPhase(EVordelMirrorPhase NewPhase);
    void Topple();
    void Land();
    void BeginCameraMoment(AVordelPlayerCharacter* Player);
    void RevealBars();
    void PlaceFallenCamera();
    void BeginShatter(AVordelPlayerCharacter* Player);
    void TickStanding(AVordelPlayerCharacter* Player, float DeltaSeconds, double DistancePx);
    void TickPhase(AVordelPlayerCharacter* Player);
    void PlaceBars(const FVector& Camera, float FieldOfView);
    void UpdatePicture(const AVordelPlayerCharacter* Player);
    void UpdateCardAndGold(float FlatView);
    void Cue(FName Name) const;
    void Hold(AVordelPlayerCharacter* Player);
    FVector2D GetFootPixel() const;

    // The paint cache: the last picture's inputs (start values that force the first paint).
    int32 PaintedOffset = -1000;
    int32 PaintedColumn = -1000;
    int32 PaintedFrame = -1;
    int32 PaintedHits = -1;
    int32 PaintedSide = 0;
    int32 ThrownShards = 0;
    FRandomStream ShakeStream{0x6d1};
};
