// The audio director of each world: it turns what happens there into the cue player's sounds.
#pragma once

#include "Audio/VordelAudio.h"
#include "Core/Algo.h"
#include "Framework/Subsystems.h"
#include "Object/Fields.h"

class AVordelBoss;
class AVordelPlayerCharacter;
class AVordelPropActor;
enum class EBossState : uint8;
enum class ERealityMode : uint8;
enum class ESwordState : uint8;

// What the audio director saw of a boss last tick. Zero-initialised states are Idle.
struct FVordelBossSoundState
{
    EBossState LastState{};
    float LastHealth = 0.f;
};

// Turns what happens in a world into sound, without anyone asking: the scene's music and ambience at
// the first tick, then every tick the changes of the player and of every boss (compared with what it
// saw the tick before), the dining tune by the player's distance from the dinner table, and the audio
// listener at the player's depth. Only the player's Cut is heard through its events.
// The break-apart's clock, which its music bed follows: the scene answers where it stands.
class IVordelBreakoutClock
{
public:
    virtual ~IVordelBreakoutClock() = default;
    virtual float GetClockSeconds() const = 0;
    virtual float GetTearSeconds() const = 0;
    virtual float GetDissolveSeconds() const = 0;
    virtual float GetBlackSeconds() const = 0;
    virtual bool WasSkipped() const = 0;
};

class UVordelAudioDirector : public UTickableWorldSubsystem
{
    DECLARE_CLASS(UVordelAudioDirector, UTickableWorldSubsystem)
public:
    void Tick(float DeltaTime) override;
    // Stops every loop and starts the ones of the active scene.
    void StartSceneMusic();
    void HandleCutStarted(ERealityMode FromMode, ERealityMode ToMode, int32 CutCount);
    void HandleCutCommitted(ERealityMode Mode, int32 CutCount);

    TWeakObjectPtr<AVordelPlayerCharacter> BoundPlayer;
    bool bMusicStarted = false;
    bool bBossScene = false;
    // The second boss loop is the one heard.
    bool bBossPhaseTwo = false;
    // The break-apart's loops run; the space bed came up at the tear, and went down at the dissolve.
    bool bBreakoutScene = false;
    bool bBreakoutBedUp = false;
    bool bBreakoutBedDown = false;
    bool bVoidScene = false;
    TWeakObjectPtr<AVordelPropActor> DinnerTable;
    // -1 until the first level is sent.
    float LastDiningLevel = -1.f;
    float DiningTimer = 0.f;
    // A sword hit sounds at the end of the tick, once the bosses said whether it cut flesh.
    bool bHitPending = false;
    FVector PendingHitLocation = FVector::ZeroVector;
    FName PendingHitCue;
    // Zero-initialised: Idle.
    ESwordState LastSwordState{};
    int32 LastSwordHits = 0;
    float LastDefenseTime = -1000.f;
    bool bWasDashing = false;
    bool bWasGrounded = true;
    bool bWasDead = false;
    float AirSeconds = 0.f;
    // Centimetres walked since the last footstep.
    float StepDistance = 0.f;
    OrderedMap<TWeakObjectPtr<AVordelBoss>, FVordelBossSoundState> BossStates;

private:
    void BindPlayer(AVordelPlayerCharacter& Player);
    void PlaceListener(AVordelPlayerCharacter& Player) const;
    void UpdatePlayerSounds(AVordelPlayerCharacter& Player, float DeltaTime);
    void UpdateFootsteps(UVordelAudio& Audio, bool bGrounded, float Speed, float DeltaTime);
    void UpdateDiningMusic(const AVordelPlayerCharacter& Player, float DeltaTime);
    void UpdateBossSounds();
    void UpdateBreakoutBed();
};
