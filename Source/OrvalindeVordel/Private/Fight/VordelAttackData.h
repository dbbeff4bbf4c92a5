// The boss's attack table, read from Content/Data/attack_timing.json: one row per attack (timing,
// hits, moves, cues, camera, umbrella poses, hazards, follow-ups), the fight's phases by health, cue
// names and their audio, the fight settings and the umbrella poses.
#pragma once

#include "Core/Algo.h"
#include "Core/Ticker.h"
#include "Framework/Subsystems.h"
#include "Object/Fields.h"

#include <string>
#include <vector>

// The words of the table, read into these when a row is prepared, so that no frame compares words.
// A word the game does not know reads as the first value.
enum class EAttackKind : uint8
{
    Plain,
    ShellShield,
    Hazard,
    TimeHold,
    Beat,
    Ending,
};
enum class EAttackShape : uint8
{
    Cone,
    Circle,
    Ring,
};
enum class EAttackMotion : uint8
{
    Overhead,
    Sweep,
    None,
};
// What a hit's centre follows besides its aim.
enum class EAttackFollow : uint8
{
    Aim,
    Boss,
    Umbrella,
};
enum class EAttackWeapon : uint8
{
    Other,
    AxeRight,
    AxeLeft,
    Fork,
};
enum class EAttackMoveTarget : uint8
{
    Toward,
    Player,
    Past,
    Away,
    Side,
    SideLeft,
    SideRight,
    Far,
    LaneThrough,
    LaneBack,
    Center,
    Stay,
    Turn,
};
// The height curve of a move; Hop is the jump's parabola.
enum class EAttackArc : uint8
{
    Hop,
    Rise,
    Fall,
    Float,
    Hold,
};
enum class EAttackEase : uint8
{
    Eased,
    Linear,
};

// One strike of an attack.
struct FAttackHit
{
    std::string Name;
    float TimeSeconds = 0.f;
    float ActiveSeconds = 0.15f;
    // "Circle", "Ring", or anything else for a cone in front of the boss.
    std::string Shape = "Fan";
    std::string Motion;
    std::string Weapon;
    bool Parryable = true;
    bool StaggerOnPerfect = true;
    // Below 0: the row's value.
    float DamageHP = -1.f;
    float GhostFraction = -1.f;
    float GuardMultiplier = -1.f;
    float PostureGain = -1.f;
    float RangeCm = 0.f;
    float ConeDegrees = 0.f;
    float HeightCm = 110.f;
    float JumpClearCm = 0.f;
    bool TrackPlayer = false;
    float OffsetCm = 0.f;
    float MaxOffsetCm = 0.f;
    float RadiusCm = 160.f;
    std::string CenterOnHit;
    float RingMaxRadiusCm = 900.f;
    float RingSpeedCmPerSec = 700.f;
    float RingThicknessCm = 60.f;
    float TelegraphSeconds = 0.f;
    float AimLockSeconds = -1.f;
    std::string WindupCue;
    std::string ImpactCue;
    std::string Follow;
    std::string CenterOnMove;
    float TravelCm = 0.f;
    float TravelSeconds = 1.0f;
    bool TravelReturn = false;
    float TravelAngleDegrees = 0.f;
    std::string Projectile;
    float TravelCurveCm = 0.f;
    float TravelPastCm = 0.f;
    std::string FlyCue;
    int32 TopCrossing = 1;
    int32 Look = -1;
    bool Water = false;
    bool Feint = false;
    float StickSeconds = 0.f;

    UPROPERTIES(Name, TimeSeconds, ActiveSeconds, Shape, Motion, Weapon, Parryable, StaggerOnPerfect,
                DamageHP, GhostFraction, GuardMultiplier, PostureGain, RangeCm, ConeDegrees, HeightCm,
                JumpClearCm, TrackPlayer, OffsetCm, MaxOffsetCm, RadiusCm, CenterOnHit, RingMaxRadiusCm,
                RingSpeedCmPerSec, RingThicknessCm, TelegraphSeconds, AimLockSeconds, WindupCue, ImpactCue,
                Follow, CenterOnMove, TravelCm, TravelSeconds, TravelReturn, TravelAngleDegrees, Projectile,
                TravelCurveCm, TravelPastCm, FlyCue, TopCrossing, Look, Water, Feint, StickSeconds)

    // Not read from the file: the words above as the game uses them, and the hit or move a name points
    // at (-1 for none).
    EAttackShape HitShape = EAttackShape::Cone;
    EAttackMotion HitMotion = EAttackMotion::Overhead;
    EAttackFollow HitFollow = EAttackFollow::Aim;
    EAttackWeapon HitWeapon = EAttackWeapon::Other;
    EAttackWeapon ProjectileWeapon = EAttackWeapon::Other;
    int32 CenterOnHitIndex = -1;
    int32 CenterOnMoveIndex = -1;

    // How long the hit stays live: its travel, a ring's growth, or its active time.
    float GetDuration() const;
    // Reads the shape, motion, follow, weapon and projectile words into their enums.
    void ReadNames();
};

// A cue tag emitted when the row's clock reaches its time.
struct FAttackCue
{
    float TimeSeconds = 0.f;
    std::string Cue;
    bool Ring = false;

    UPROPERTIES(TimeSeconds, Cue, Ring)
};

// One move of the boss during an attack.
struct FAttackMove
{
    std::string Name;
    float TimeSeconds = 0.f;
    float DurationSeconds = 0.4f;
    std::string Target = "Toward";
    float DistanceCm = 0.f;
    float StopShortCm = 0.f;
    std::string Arc;
    float HeightCm = 0.f;
    bool TrackPlayer = false;
    float SpeedCmPerSec = 0.f;
    bool Blink = false;
    float CrouchSeconds = 0.f;
    std::string Ease;
    bool Streak = false;
    std::string StartCue;
    std::string EndCue;

    UPROPERTIES(Name, TimeSeconds, DurationSeconds, Target, DistanceCm, StopShortCm, Arc, HeightCm,
                TrackPlayer, SpeedCmPerSec, Blink, CrouchSeconds, Ease, Streak, StartCue, EndCue)

    // Not read from the file: the words above as the game uses them.
    EAttackMoveTarget MoveTarget = EAttackMoveTarget::Toward;
    EAttackArc MoveArc = EAttackArc::Hop;
    EAttackEase MoveEase = EAttackEase::Eased;

    // Reads the target, arc and ease words into their enums.
    void ReadNames();
};

// The umbrella pose from this time on (a key of the "umbrella" section).
struct FAttackPoseKey
{
    float TimeSeconds = 0.f;
    std::string Pose;

    UPROPERTIES(TimeSeconds, Pose)
};

// The umbrella thrown as a spinning top.
struct FUmbrellaTop
{
    bool Enabled = false;
    float StartSeconds = 0.f;
    float WindUpSeconds = 1.3f;
    float TravelSeconds = 6.0f;
    float ReturnSeconds = 1.1f;
    float LaunchCm = 330.f;
    float SpeedCmPerSec = 1000.f;
    float AccelCmPerSec2 = 2600.f;
    float WallMarginCm = 260.f;
    float AimBias = 0.4f;
    float LeanDegrees = 13.f;
    float Size = 0.55f;
    float SpinDegreesPerSec = 420.f;
    std::string GoCue;
    std::string BounceCue;
    std::string RollCue;
    float RollCueSeconds = 0.45f;
    std::string CatchCue;

    UPROPERTIES(Enabled, StartSeconds, WindUpSeconds, TravelSeconds, ReturnSeconds, LaunchCm, SpeedCmPerSec,
                AccelCmPerSec2, WallMarginCm, AimBias, LeanDegrees, Size, SpinDegreesPerSec, GoCue, BounceCue,
                RollCue, RollCueSeconds, CatchCue)
};

// Crabs thrown by the boss during an attack.
struct FAttackBrood
{
    int32 Count = 0;
    float FirstSeconds = 0.5f;
    float EverySeconds = 1.0f;
    float ThrowCm = 280.f;
    std::string DropCue;

    UPROPERTIES(Count, FirstSeconds, EverySeconds, ThrowCm, DropCue)
};

// One step of a sequence row: which row it replays and where its hits sit in the sequence.
struct FAttackSequenceStep
{
    std::string AttackID;
    float StartSeconds = 0.f;
    int32 FirstHitIndex = 0;
    int32 NumHits = 0;
};

// The one record of an attack.
struct FAttackTiming
{
    std::string AttackID;
    std::string AttackName;
    float WindupSeconds = 0.85f;
    float ActiveSeconds = 0.18f;
    float RecoverySeconds = 0.7f;
    bool Parryable = true;
    float FacingConeDegrees = 60.f;
    float BaseDamageHP = 1.0f;
    float GhostFraction = 0.5f;
    float GuardMultiplier = 0.4f;
    std::vector<std::string> AllowedRealityModes;
    bool RequiresWeakpoint = false;
    // A fraction of the boss's health, 0..1.
    float MinBossHealthPercent = 0.f;
    float Weight = 1.0f;
    float OnSuccessfulParryPostureGain = 0.2f;
    std::string Kind;
    std::vector<FAttackHit> Hits;
    std::vector<FAttackCue> Cues;
    OrderedMap<std::string, std::string> EventCues;
    bool PunishOnCleanDefense = false;
    float PunishSeconds = 0.f;
    bool DirectorOnly = false;
    bool DrawWarningShapes = true;
    float ReflectionLeadSeconds = 0.f;
    float GlintStartSeconds = 0.f;
    float GlintEndSeconds = 0.f;
    float GlintOffsetCm = 210.f;
    float GlintStaggerSeconds = 2.0f;
    float ShieldHoldSeconds = 10.f;
    float SeamHalfAngleDegrees = 65.f;
    float SeamStaggerSeconds = 3.0f;
    float HoldBeforeImpactSeconds = 0.75f;
    float HoldMaxSeconds = 6.0f;
    float HoldBreakPostureGain = 0.15f;
    std::vector<std::string> Sequence;
    float SequenceGapSeconds = 0.6f;
    std::string SequenceWeapon;
    float SequenceLeadSeconds = 0.f;
    std::string ForceReality;
    std::vector<FAttackMove> Moves;
    std::vector<FAttackPoseKey> Umbrella;
    FUmbrellaTop Top;
    FAttackBrood Brood;
    std::string Line;
    float LineSeconds = 0.f;
    float LegsOutSeconds = -1.f;
    float CameraWiden = 0.f;
    float CameraLowCm = 0.f;
    float CameraTiltDegrees = 0.f;
    float CameraFromSeconds = 0.f;
    float CameraToSeconds = 0.f;
    bool ShieldAllRound = false;
    std::string SnapReality;
    float SnapSeconds = 0.f;
    std::string Giant;
    std::string GiantWorld;
    float ParryStaggerSeconds = 0.f;
    bool ParryPrompt = false;
    bool CameraShoulder = false;
    std::string Hazard;
    float HazardMaxSeconds = 12.f;
    std::string FallbackAttackID;
    std::string HazardThen;
    float HazardSeconds = 0.f;
    bool RequiresHazard = false;
    std::vector<std::string> ThenAttackIDs;
    bool SnapCut = false;
    std::string Camera;
    bool RequiresLegs = false;
    std::string Stage;
    std::string SequenceCuePrefix;
    // Set by the attacker that builds the record in code, to tell its swings apart when the
    // outcome comes back; not read from data. -1 marks touch damage.
    int32 SourceSerial = -1;

    UPROPERTIES(AttackID, AttackName, WindupSeconds, ActiveSeconds, RecoverySeconds, Parryable,
                FacingConeDegrees, BaseDamageHP, GhostFraction, GuardMultiplier, AllowedRealityModes,
                RequiresWeakpoint, MinBossHealthPercent, Weight, OnSuccessfulParryPostureGain, Kind, Hits,
                Cues, EventCues, PunishOnCleanDefense, PunishSeconds, DirectorOnly, DrawWarningShapes,
                ReflectionLeadSeconds, GlintStartSeconds, GlintEndSeconds, GlintOffsetCm, GlintStaggerSeconds,
                ShieldHoldSeconds, SeamHalfAngleDegrees, SeamStaggerSeconds, HoldBeforeImpactSeconds,
                HoldMaxSeconds, HoldBreakPostureGain, Sequence, SequenceGapSeconds, SequenceWeapon,
                SequenceLeadSeconds, ForceReality, Moves, Umbrella, Top, Brood, Line, LineSeconds,
                LegsOutSeconds, CameraWiden, CameraLowCm, CameraTiltDegrees, CameraFromSeconds,
                CameraToSeconds, ShieldAllRound, SnapReality, SnapSeconds, Giant, GiantWorld,
                ParryStaggerSeconds, ParryPrompt, CameraShoulder, Hazard, HazardMaxSeconds, FallbackAttackID,
                HazardThen, HazardSeconds, RequiresHazard, ThenAttackIDs, SnapCut, Camera, RequiresLegs,
                Stage, SequenceCuePrefix)
    UPROPERTY_RANGES({"WindupSeconds", 0, 60}, {"ActiveSeconds", 0, 60}, {"RecoverySeconds", 0, 60},
                     {"BaseDamageHP", 0, 10000}, {"GhostFraction", 0, 1}, {"GuardMultiplier", 0, 10},
                     {"Weight", 0, 10000}, {"PunishSeconds", 0, 60}, {"LineSeconds", 0, 60})

    // Not read from the file. The hit a one-hit timing stands for, handed to the player and reported back.
    int32 HitIndex = -1;
    // Filled for a sequence row: which step plays when.
    std::vector<FAttackSequenceStep> SequenceSteps;
    // The words of the row, its hits and its moves as the game uses them: filled by ReadNames.
    EAttackKind RowKind = EAttackKind::Plain;
    bool bFirstPersonCamera = false;

    // The row's length: its last hit, move or thrown top, without the recovery.
    float GetLength() const;
    // Completes a row read from the file: the implicit strike, order by time, inherited values.
    void Prepare();
    // Builds a sequence row from the rows it names; false when the row must be dropped.
    bool ResolveSequence(const std::vector<FAttackTiming>& Rows);
    // Reads the kind, shapes, motions, weapons, follows, targets, arcs and eases into their enums and
    // the names of hits and moves into indices. Prepare and ResolveSequence call it; a row built in
    // code is read when it starts.
    void ReadNames();
};

struct FBossPhase
{
    std::string Name;
    // A fraction of the boss's health, 0..1: the phase applies from this health down.
    float MinHealthPercent = 0.f;
    std::vector<std::string> Attacks;
    std::string EntryAttack;
    std::string Cue;
    float IdleSeconds = 0.f;

    UPROPERTIES(Name, MinHealthPercent, Attacks, EntryAttack, Cue, IdleSeconds)
};

struct FBossFightSettings
{
    std::string Scene = "Boss";
    bool UsePhaseDirector = true;
    bool FalseVictoryEnding = true;
    bool ChasePlayer = true;
    bool HopAround = true;
    float ArenaCenterX = 0.f;
    float ArenaCenterY = 0.f;
    float ArenaRadius = 0.f;
    float BossMaxHP = 0.f;
    float IdleSeconds = 0.f;
    std::string FalseVictoryAttackID;
    float FalseVictoryBeatSeconds = 5.0f;
    bool CompleteSceneAfterFalseVictory = true;
    std::vector<std::string> StopLoopsOnFalseVictory;
    float StopLoopFadeSeconds = 1.5f;

    UPROPERTIES(Scene, UsePhaseDirector, FalseVictoryEnding, ChasePlayer, HopAround, ArenaCenterX,
                ArenaCenterY, ArenaRadius, BossMaxHP, IdleSeconds, FalseVictoryAttackID,
                FalseVictoryBeatSeconds, CompleteSceneAfterFalseVictory, StopLoopsOnFalseVictory,
                StopLoopFadeSeconds)
    UPROPERTY_RANGES({"ArenaRadius", 1, 1e6}, {"BossMaxHP", 0, 1e6}, {"IdleSeconds", 0, 60},
                     {"FalseVictoryBeatSeconds", 0, 60}, {"StopLoopFadeSeconds", 0, 60})
};

struct FUmbrellaPose
{
    float ForwardCm = 0.f;
    float RightCm = 0.f;
    float UpCm = 0.f;
    float TiltDegrees = 0.f;
    float Open = 1.0f;
    float Size = 1.0f;
    float SpinDegreesPerSec = 0.f;
    float Figure = 1.0f;
    float FigureLiftCm = 0.f;
    bool SpinFigure = false;
    // Sword hits on the boss are ignored while this pose is current.
    bool Untouchable = false;
    float BlendSeconds = 0.25f;

    UPROPERTIES(ForwardCm, RightCm, UpCm, TiltDegrees, Open, Size, SpinDegreesPerSec, Figure, FigureLiftCm,
                SpinFigure, Untouchable, BlendSeconds)
};

// Owns the attack table for the run. The file is read on first use and again when its time stamp
// changes (looked at once a second, at the start of a frame, so what a caller holds stays valid for
// the frame); a broken file never replaces tables that loaded before.
class UVordelAttackData : public UGameInstanceSubsystem
{
    DECLARE_CLASS(UVordelAttackData, UGameInstanceSubsystem)
public:
    static UVordelAttackData* Get(const UObject* WorldContext);
    static std::string GetFilePath();

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    bool FindAttack(const std::string& AttackID, FAttackTiming& OutAttack);
    const FUmbrellaPose* FindUmbrellaPose(const std::string& PoseName);
    const std::vector<FAttackTiming>& GetAttacks();
    const std::vector<FBossPhase>& GetPhases();
    const FBossFightSettings& GetFightSettings();
    // The tag of a cue named by the boss's own code: the "cues" entry, else "Vordel." and the name.
    FName GetCueTag(const std::string& CueName);
    // The audio cue a cue tag plays, or none.
    FName GetCueAudio(FName CueTag);

    // Looks at the file's time stamp (at most once a second) and reloads when it changed.
    void RefreshIfChanged();
    // Reads the file; true when new tables were taken.
    bool LoadFile();
    // Changes whenever new tables are taken, unique across the run, so copies of rows know when to go.
    int32 GetLoadSerial() const { return LoadSerial; }

private:
    void EnsureLoaded();

    std::vector<FAttackTiming> Attacks;
    std::vector<FBossPhase> Phases;
    OrderedMap<FName, std::string> GlobalCues;
    OrderedMap<FName, FName> CueAudio;
    FBossFightSettings Fight;
    OrderedMap<FName, FUmbrellaPose> UmbrellaPoses;
    double FileTimeStamp = 0;
    double LastCheckSeconds = -1000;
    bool bLoaded = false;
    int32 LoadSerial = 0;
    FTSTicker::FDelegateHandle TickerHandle = 0;
};
