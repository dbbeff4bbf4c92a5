// The player's 2D sprite: the flat pixel-art figure the side view shows in place of the 3D one, and
// the pose blender of the player's 3D figure. The sprite shows one cell of the sheet described by
// Data/player_sprite.json on a card turned to the camera, picks its animation from the player's state
// each frame, fades out while the view turns into 3D and draws short sprite effects (dust, sparks,
// the slash, the super's crescent) on pooled cards of its own. Without the file, its sheet or its
// material it stays hidden and the side view shows the 3D figure.
#pragma once

#include "Core/Algo.h"
#include "Effects/VordelVfxField.h"
#include "Framework/MeshComponents.h"
#include "Framework/SkeletalMeshComponent.h"
#include "Object/Fields.h"

#include <string>
#include <string_view>
#include <vector>

class UAnimSequence;
class UMaterialInstanceDynamic;
class UMaterialInterface;
class UTexture2D;
class AVordelPlayerCharacter;

// A sword tip in sheet pixels: forward of the feet point, and below it (negative is up).
struct FVordelSpriteTip
{
    float X = 26.f;
    float Y = -24.f;
    UPROPERTIES(X, Y)
};

// One animation; all its frames lie in one row of the sheet.
struct FVordelSpriteAnim
{
    std::string Name;
    int32 Row = 0;
    // The first frame's left edge in pixels (not cells).
    int32 Col0 = 0;
    int32 Frames = 1;
    // Milliseconds per frame; the last entry serves the frames beyond the list.
    std::vector<float> Durations;
    bool Loop = true;
    // Frame counts of consecutive phases (a swing: startup, active, recovery).
    std::vector<int32> Phases;
    // An event name per frame, fired when the frame is entered ("" for none).
    std::vector<std::string> Events;
    std::vector<FVordelSpriteTip> Tips;
    UPROPERTIES(Name, Row, Col0, Frames, Durations, Loop, Phases, Events, Tips)
    UPROPERTY_RANGES({"Row", 0, 16384, EFieldRangeRule::Refuse}, {"Col0", 0, 16384, EFieldRangeRule::Refuse},
                     {"Frames", 1, 4096, EFieldRangeRule::Refuse})

    // At least 1 ms; 0.1 s without durations.
    float GetFrameSeconds(int32 Index) const;
    float GetTotalSeconds() const;
};

// One effect; its frames lie in one row of its own sheet.
struct FVordelSpriteFx
{
    std::string Name;
    std::string Sheet;
    int32 SheetWidth = 384;
    int32 SheetHeight = 2688;
    int32 CellWidth = 64;
    int32 CellHeight = 64;
    int32 Row = 0;
    int32 Frames = 6;
    float Fps = 14.f;
    bool Loop = false;
    float AlphaCut = 0.5f;
    float AlphaCover = 0.f;
    float SelfLight = 1.f;
    UPROPERTIES(Name, Sheet, SheetWidth, SheetHeight, CellWidth, CellHeight, Row, Frames, Fps, Loop, AlphaCut,
                AlphaCover, SelfLight)
    UPROPERTY_RANGES({"SheetWidth", 1, 16384, EFieldRangeRule::Refuse},
                     {"SheetHeight", 1, 16384, EFieldRangeRule::Refuse},
                     {"CellWidth", 1, 16384, EFieldRangeRule::Refuse},
                     {"CellHeight", 1, 16384, EFieldRangeRule::Refuse}, {"Row", 0, 16384, EFieldRangeRule::Refuse},
                     {"Frames", 1, 4096, EFieldRangeRule::Refuse}, {"Fps", 0, 1000, EFieldRangeRule::Refuse})
};

// The sheet record of Data/player_sprite.json; lengths in sheet pixels, times in seconds.
struct FVordelSpriteSheet
{
    std::string Sheet;
    int32 SheetWidth = 768;
    int32 SheetHeight = 2000;
    int32 CellWidth = 96;
    int32 CellHeight = 80;
    int32 PivotX = 40;
    int32 PivotY = 68;
    float CmPerPixel = 4.f;
    int32 LookCells = 2;
    int32 StandingPixels = 44;
    int32 SwapFrame = 0;
    float GroundDropCm = 0.f;
    float BodyWidth = 14.f;
    float BodyHeight = 42.f;
    std::vector<float> SlashBox;
    std::vector<float> DashTrail;
    std::vector<float> DashTrailLoop;
    float DashTrailEvery = 0.05f;
    float ParryAtX = 14.f;
    std::vector<float> RangedFrom;
    float RunSpeed = 128.f;
    float RunMinSpeed = 12.f;
    float RunRateMin = 0.6f;
    float RunRateMax = 1.6f;
    float LandAnimSpeed = 220.f;
    float LandDustSpeed = 150.f;
    float LandSeconds = 0.16f;
    float WallKickSeconds = 0.33f;
    float PerfectSeconds = 0.27f;
    float RecoverSeconds = 0.23f;
    float DashEndSeconds = 0.09f;
    float HurtSeconds = 0.2f;
    float DeathSeconds = 1.1f;
    float WakeSeconds = 1.6f;
    float GlowAt = 0.59f;
    std::vector<FVordelSpriteAnim> Animations;
    std::vector<FVordelSpriteFx> Effects;
    UPROPERTIES(Sheet, SheetWidth, SheetHeight, CellWidth, CellHeight, PivotX, PivotY, CmPerPixel, LookCells,
                StandingPixels, SwapFrame, GroundDropCm, BodyWidth, BodyHeight, SlashBox, DashTrail,
                DashTrailLoop, DashTrailEvery, ParryAtX, RangedFrom, RunSpeed, RunMinSpeed, RunRateMin,
                RunRateMax, LandAnimSpeed, LandDustSpeed, LandSeconds, WallKickSeconds, PerfectSeconds,
                RecoverSeconds, DashEndSeconds, HurtSeconds, DeathSeconds, WakeSeconds, GlowAt, Animations,
                Effects)
    UPROPERTY_RANGES({"SheetWidth", 1, 16384, EFieldRangeRule::Refuse},
                     {"SheetHeight", 1, 16384, EFieldRangeRule::Refuse},
                     {"CellWidth", 1, 16384, EFieldRangeRule::Refuse},
                     {"CellHeight", 1, 16384, EFieldRangeRule::Refuse},
                     {"CmPerPixel", 0.01, 1000, EFieldRangeRule::Refuse},
                     {"LookCells", 1, 64, EFieldRangeRule::Refuse})

    // By name without case, or null.
    const FVordelSpriteAnim* FindAnimation(std::string_view Name) const;
    int32 FindEffect(std::string_view Name) const;
};

// One pooled effect plane; free while EffectIndex is -1.
struct FVordelSpriteFxCard
{
    TObjectPtr<UStaticMeshComponent> Card;
    TObjectPtr<UMaterialInstanceDynamic> Material;
    int32 EffectIndex = -1;
    int32 Handle = 0;
    float Age = 0.f;
    FVector Location = FVector::ZeroVector;
    bool bFlip = false;
    float DepthBias = 0.f;
};

class UVordelPlayerSprite : public UStaticMeshComponent, public IVordelSpriteCards
{
    DECLARE_CLASS(UVordelPlayerSprite, UStaticMeshComponent)
public:
    UVordelPlayerSprite();

    void BeginPlay() override;
    void TickComponent(float DeltaTime, ELevelTick TickType,
                       FActorComponentTickFunction* ThisTickFunction) override;

    // Reads Data/player_sprite.json and its sheet; false (with its warning) leaves the sprite hidden.
    bool LoadSheet();
    // Uses a sheet record given in code instead of the file (tests).
    bool LoadSheetFrom(const FVordelSpriteSheet& Sheet);

    // Starts a named effect of the sheet at a world point; Facing below 0 draws it mirrored. Answers
    // its handle, 0 when nothing shows.
    int32 SpawnSpriteEffect(std::string_view Effect, const FVector& Location, float Facing,
                            const FVector2D& Offset = FVector2D(0, 0));
    void MoveEffect(int32 Handle, const FVector& Location);
    void StopEffect(int32 Handle);
    void StopEffects();
    std::vector<std::string> GetEffectNames() const;
    float GetStandingHeightCm() const { return static_cast<float>(Data.StandingPixels) * Data.CmPerPixel; }
    std::vector<std::string> DescribeSlots() const;
    int32 GetSpawnCount(std::string_view Effect) const;
    int32 GetEffectPlayCount(std::string_view Effect) const { return GetSpawnCount(Effect); }
    void SetSleeping(bool bSleep);
    void Wake(float Seconds);

    // The animation machinery, public for the tests: a key already playing is not restarted.
    void PlayAnimation(const std::string& Name, const std::string& Key, float Seconds);
    void PlayOneShot(const std::string& Name, float Seconds, const std::string& FollowUp,
                     float FollowUpSeconds);
    void AdvanceFrames(float FrameTime, std::vector<std::string>& OutEvents);
    void SetFrameByPhase(int32 Phase, float Progress);

    // The world point of the sword's tip in the frame shown.
    FVector GetSwordTip() const { return TipPoint; }
    FVector GetFeetPoint() const { return FeetPoint; }
    bool IsSlashCardShown() const { return bSlashShown; }
    bool IsSheetLoaded() const { return bSheetReady; }
    // 1 when the flat sprite fully replaces the 3D figure.
    float GetShownWeight() const { return bSheetReady ? Fade : 0.f; }
    // While set, the 3D figure holds a neutral stand or air pose.
    bool IsSwapPose() const { return bSheetReady && bSwapPose; }
    const std::string& GetCurrentAnimName() const { return CurrentAnimName; }
    int32 GetFrameIndex() const { return FrameIndex; }
    const FVordelSpriteAnim* GetCurrentAnim() const;

    float SwapStart = 0.1f;
    float SwapEnd = 0.45f;
    float TowardCamera = 45.f;
    bool bForceSwapPose = false;
    UPROPERTIES(SwapStart, SwapEnd, TowardCamera, bForceSwapPose)

    FVordelSpriteSheet Data;
    TObjectPtr<UMaterialInstanceDynamic> Material;
    TObjectPtr<UStaticMeshComponent> SlashCard;
    TObjectPtr<UMaterialInstanceDynamic> SlashMaterial;
    std::vector<FVordelSpriteFxCard> EffectCards;

    // Set from outside: 0 or more replaces the computed fade.
    float ForcedFade = -1.f;
    bool bSheetReady = false;
    float Fade = 1.f;
    // Drawn this frame, and how opaque (the fade).
    bool bShown = false;
    float Opacity = 1.f;
    // Art pixels per look pixel, and the world size of one art pixel, from the sheet.
    int32 LookCells = 1;
    float CmPerPixel = 4.f;
    bool bSlashShown = false;

private:
    UStaticMeshComponent* CreateCard(const char* BaseName);
    UTexture2D* FindEffectSheet(const std::string& Path);
    void ChooseAnimation(AVordelPlayerCharacter& Player, float Dt, bool& bOutFlip,
                         std::vector<std::string>& OutEvents);
    void SpawnStateEffects(AVordelPlayerCharacter& Player, float Dt, const std::vector<std::string>& Events);
    void UpdateSlashCard(AVordelPlayerCharacter& Player, const FVector& Axis, const FVector& Normal,
                         const FVector& CameraAt);
    void UpdateEffectCards(float Dt, const FVector& Axis, const FVector& Normal, const FVector& CameraAt);
    void HideCards();
    float Now() const;

    TObjectPtr<UMaterialInterface> BaseMaterial;
    OrderedMap<std::string, TObjectPtr<UTexture2D>> EffectSheets;
    bool bSwapPose = false;
    bool bFlip = false;
    int32 CurrentAnimIndex = -1;
    std::string CurrentKey;
    std::string CurrentAnimName;
    float PlayRate = 1.f;
    int32 FrameIndex = 0;
    float FrameFraction = 0.f;
    bool bFinished = false;
    std::string OneShotName;
    std::string OneShotKey;
    float OneShotSeconds = 0.f;
    float OneShotElapsed = 0.f;
    std::string FollowUpName;
    float FollowUpSeconds = 0.f;
    int32 OneShotCount = 0;
    FVector FeetPoint = FVector::ZeroVector;
    FVector TipPoint = FVector::ZeroVector;
    bool bWasGrounded = false;
    bool bWasDashing = false;
    bool bWasWallSliding = false;
    bool bWasGuarding = false;
    bool bKickDustPending = false;
    bool bSleeping = false;
    float WakeTimer = 0.f;
    float WakeDuration = 0.f;
    float LandTimer = 0.f;
    float KickTimer = 0.f;
    float DashTrailTimer = 0.f;
    float DashTrailSide = 1.f;
    float FallSpeed = 0.f;
    float LastGuardAge = -1.f;
    float LastOutcomeSeen = -1000.f;
    int32 ParryCount = 0;
    int32 DashCount = 0;
    int32 KickCount = 0;
    int32 WakeCount = 0;
    int32 LastKickSerial = 0;
    int32 LastShotSerial = 0;
    int32 GlowHandle = 0;
    int32 NextEffectHandle = 1;
    // By lower-case effect name: plain strings, so the sprite never sets how a shared name prints.
    OrderedMap<std::string, int32> SpawnCounts;
    bool bTickLinked = false;
};

// Shows one clip frozen at the time its owner sets each frame, and cross-fades from the pose shown
// last whenever the owner asks for another clip.
class UVordelPoseBlendInstance : public UAnimInstance
{
    DECLARE_CLASS(UVordelPoseBlendInstance, UAnimInstance)
public:
    FAnimInstanceProxy* CreateAnimInstanceProxy() override;
    // A new key or animation starts a fade of BlendSeconds; the time is taken on every call.
    void SetPose(FName Key, UAnimSequence* InAnim, float InTime, float InBlendSeconds);

    TObjectPtr<UAnimSequence> Anim;
    FName PoseKey;
    float Time = 0.f;
    float BlendSeconds = 0.f;
    int32 Serial = 0;
};

class FVordelPoseBlendProxy : public FAnimInstanceProxy
{
public:
    using FAnimInstanceProxy::FAnimInstanceProxy;
    void PreUpdate(UAnimInstance* InAnimInstance, float DeltaSeconds) override;
    bool Evaluate(FPoseContext& Output) override;

    const UAnimSequence* Anim = nullptr;
    float Time = 0.f;
    float Alpha = 1.f;
    float BlendSeconds = 0.f;
    float Elapsed = 0.f;
    int32 Serial = 0;
    bool bCaptureFrom = false;
    std::vector<FTransform> LastPose;
    std::vector<FTransform> FromPose;
};

namespace VordelPose
{
// Each bone A of the way from From to To: locations and scales linearly, rotations along the
// shorter way. Poses of different sizes give To.
void Blend(const std::vector<FTransform>& From, const std::vector<FTransform>& To, float A,
           std::vector<FTransform>& Out);
} // namespace VordelPose
