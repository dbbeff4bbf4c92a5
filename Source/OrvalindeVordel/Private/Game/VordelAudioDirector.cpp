/*
 * Turns what happens in a world into cues and loop levels by comparing each tick with the last.
 * The first tick starts the active scene's loops; after that the player is read first, then the
 * bosses, then the break-apart's clock. That order matters: the player pass only queues a sword
 * hit, the boss pass may change its cue, and Tick plays it last. The Cut is the exception and
 * arrives through the delegates that BindPlayer hooks up.
 */
#include "Game/VordelAudioDirector.h"

#include "Boss/VordelBoss.h"
#include "Framework/GameFramework.h"
#include "Framework/GameplayStatics.h"
#include "Game/VordelGameMode.h"
#include "Kit/VordelPropKit.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"

IMPLEMENT_CLASS(UVordelAudioDirector)

namespace
{
// One loop a scene starts: its fade-in (0: full at once), and whether it starts silent, to be
// brought up later by the scene's own moments.
struct FSceneLoop
{
    const char* Tag;
    float FadeSeconds;
    bool bSilent;
};

struct FSceneMusic
{
    const char* Scene;
    std::vector<FSceneLoop> Loops;
};

// Built on the first call and shared by every world after. A scene that is not listed, such as the
// gray-box room, gets no loops. A silent loop already runs from the scene's start, so raising its
// level later brings it in mid-play instead of from its beginning.
const std::vector<FSceneMusic>& SceneMusic()
{
    static const std::vector<FSceneMusic> Table = {
        {"Boss",
         {{"world_storm_sea_loop", 1.f, false},
          {"world_wind_loop", 1.f, false},
          {"music_boss_p1_loop", 2.f, false},
          {"music_boss_p2_loop", 0.f, true}}},
        {"Void",
         {{"world_void_hum_loop", 1.f, false},
          {"music_void_loop", 3.f, false},
          {"music_dining_loop", 0.f, true}}},
        {"Breakout", {{"music_breakout", 0.f, false}, {"breakout_space_loop", 0.f, true}}},
        {"Tutorial", {{"world_wind_loop", 1.f, false}, {"music_tutorial_loop", 2.f, false}}},
        {"Dream", {{"world_wind_loop", 1.f, false}, {"music_tutorial_loop", 2.f, false}}},
        {"Title", {{"music_title_loop", 2.f, false}}},
    };
    return Table;
}

// These names repeat tags from the table above. A tag renamed in one place only would leave the
// level changes addressing a loop that the scene did not start.
const FName BossP1Loop("music_boss_p1_loop");
const FName BossP2Loop("music_boss_p2_loop");
const FName DiningLoop("music_dining_loop");
const FName VoidLoop("music_void_loop");
const FName DinnerTableSlot("Void.DinnerTable");
const FName BreakoutMusic("music_breakout");
const FName BreakoutBed("breakout_space_loop");
constexpr float BreakoutBedRiseSeconds = 1.8f;
constexpr float BreakoutSkipFadeSeconds = 0.3f;
constexpr float LongWindupSeconds = 0.75f;
constexpr float BossMusicFadeSeconds = 2.5f;
constexpr float DiningUpdateSeconds = 0.1f;
constexpr float DiningFadeSeconds = 0.3f;
constexpr float DiningLevelStep = 0.005f;
constexpr double SwordHitAheadCm = 150.0;
constexpr double JumpSpeed = 100.0;
constexpr float LandAfterAirSeconds = 0.15f;
constexpr double WalkSpeed = 150.0;
constexpr float StrideCm = 115.f;
// Standing still primes the stride so that the first step comes after 25 cm of walking.
constexpr float StandingStepDistance = 90.f;
} // namespace

void UVordelAudioDirector::Tick(float DeltaTime)
{
    UWorld* World = GetWorld();
    if (!World || !World->HasBegunPlay())
    {
        return;
    }
    if (!bMusicStarted)
    {
        bMusicStarted = true;
        StartSceneMusic();
    }
    APlayerController* First = World->GetFirstPlayerController();
    if (AVordelPlayerCharacter* Player = First ? First->GetPawn<AVordelPlayerCharacter>() : nullptr)
    {
        // A new pawn, for instance after a respawn, is bound once here, before its first
        // comparison below, so that its old outcomes and hits are not played.
        if (BoundPlayer.Get() != Player)
        {
            BindPlayer(*Player);
        }
        PlaceListener(*Player);
        UpdatePlayerSounds(*Player, DeltaTime);
        UpdateDiningMusic(*Player, DeltaTime);
    }
    UpdateBossSounds();
    UpdateBreakoutBed();
    // The flag is cleared even when there is no audio, so a hit is not heard late in another tick.
    if (bHitPending)
    {
        bHitPending = false;
        if (UVordelAudio* Audio = UVordelAudio::Get(this))
        {
            Audio->PlayCueAt(this, PendingHitCue, PendingHitLocation);
        }
    }
}

// Besides starting loops, this resets what the per-tick updates remember about the scene, so it
// can be called again in the same world. The scene flags set here decide which of those updates do
// anything.
void UVordelAudioDirector::StartSceneMusic()
{
    UVordelAudio* Audio = UVordelAudio::Get(this);
    const UWorld* World = GetWorld();
    const AVordelGameMode* GameMode = World ? World->GetAuthGameMode<AVordelGameMode>() : nullptr;
    if (!Audio || !GameMode)
    {
        return;
    }
    Audio->StopAllLoops(0.f);
    const AVordelSceneBuilder* Scene = GameMode->ActiveScene.Get();
    const FName SceneName = Scene ? Scene->GetSceneName() : FName("Graybox");
    bBossScene = SceneName == FName("Boss");
    bBossPhaseTwo = false;
    bBreakoutScene = SceneName == FName("Breakout");
    bBreakoutBedUp = false;
    bBreakoutBedDown = false;
    bVoidScene = SceneName == FName("Void");
    DinnerTable = nullptr;
    // A negative level makes the next dining update skip its wait and send its level whatever it
    // is, even 0.
    LastDiningLevel = -1.f;
    for (const FSceneMusic& Music : SceneMusic())
    {
        if (SceneName != FName(Music.Scene))
        {
            continue;
        }
        for (const FSceneLoop& Loop : Music.Loops)
        {
            Audio->PlayLoop(this, Loop.Tag, Loop.FadeSeconds);
            if (Loop.bSilent)
            {
                // Sent after PlayLoop, since the level belongs to the loop just started; the fade
                // of 0 silences it at once.
                Audio->SetLoopLevel(Loop.Tag, 0.f, 0.f);
            }
        }
    }
}

void UVordelAudioDirector::BindPlayer(AVordelPlayerCharacter& Player)
{
    BoundPlayer = &Player;
    if (URealityComponent* Reality = Player.Reality.Get())
    {
        Reality->OnCutStarted.AddUObject(this, &UVordelAudioDirector::HandleCutStarted);
        Reality->OnCutCommitted.AddUObject(this, &UVordelAudioDirector::HandleCutCommitted);
    }
    // What the new pawn's components did before it was bound counts as already heard.
    if (const UCombatComponent* Combat = Player.Combat.Get())
    {
        LastDefenseTime = Combat->GetLastOutcomeTime();
        LastSwordHits = Combat->GetHitCount();
    }
}

void UVordelAudioDirector::PlaceListener(AVordelPlayerCharacter& Player) const
{
    APlayerController* Controller = Player.GetController<APlayerController>();
    UVordelCameraComponent* Camera = Player.Camera.Get();
    if (!Controller || !Camera)
    {
        return;
    }
    // On the camera's forward axis at the player's depth: sounds are placed as the player hears them,
    // while the picture keeps the camera's view.
    const double Depth = FVector::Dist(Player.GetActorLocation(), Camera->GetComponentLocation());
    // The offset is relative to the camera: a player 900 cm away puts the listener at (900, 0, 0).
    // Depth is the straight distance, so a player off the axis puts it slightly beyond their
    // depth.
    Controller->SetAudioListenerOverride(Camera, FVector(Depth, 0, 0), FRotator::ZeroRotator);
}

// Every check compares the current state with the values stored at the end of the previous call,
// so the storing has to stay last. When a component is missing, the early return leaves those
// values alone, and the change is heard once the component is back.
void UVordelAudioDirector::UpdatePlayerSounds(AVordelPlayerCharacter& Player, float DeltaTime)
{
    UVordelAudio* Audio = UVordelAudio::Get(this);
    const UCombatComponent* Combat = Player.Combat.Get();
    const UCharacterMovementComponent* Movement = Player.GetCharacterMovement();
    if (!Audio || !Combat || !Movement)
    {
        return;
    }
    if (Combat->GetSwingState() != LastSwordState && Combat->GetSwingState() == ESwordState::Startup)
    {
        Audio->PlayCue(this, "player_sword_swing");
    }
    // Several hits within one tick give one sound. The shell cue is the default, which
    // UpdateBossSounds replaces when a boss lost health this tick. The count carries no position,
    // so the sound is placed 150 cm ahead of the player.
    if (Combat->GetHitCount() != LastSwordHits)
    {
        bHitPending = true;
        PendingHitCue = "player_sword_hit_shell";
        PendingHitLocation = Player.GetActorLocation() + Player.GetFacingVector() * SwordHitAheadCm;
    }
    // The outcome's time is compared, not its kind, so two perfect parries in a row both sound. A
    // hit that did no damage stays silent.
    if (Combat->GetLastOutcomeTime() != LastDefenseTime)
    {
        if (Combat->GetLastOutcome() == EDefenseOutcome::Perfect)
        {
            Audio->PlayCue(this, "player_parry_perfect");
        }
        else if (Combat->GetLastOutcome() == EDefenseOutcome::Guarded)
        {
            Audio->PlayCue(this, "player_guard_block");
        }
        else if (Combat->GetLastOutcome() == EDefenseOutcome::Hit && Combat->GetLastOutcomeDamage() > 0.f)
        {
            Audio->PlayCue(this, "player_hurt");
        }
    }
    if (Player.IsDashing() && !bWasDashing)
    {
        Audio->PlayCue(this, "player_dash");
    }
    const bool bGrounded = Movement->IsMovingOnGround();
    // The upward speed tells a jump from walking off a ledge, which leaves the ground without
    // rising and makes no sound here.
    if (bWasGrounded && !bGrounded && Movement->Velocity.Z > JumpSpeed && !Player.IsDashing())
    {
        Audio->PlayCue(this, "player_jump");
    }
    // Reads AirSeconds before the line below resets it on the ground. A 0.1 s hop over a bump
    // lands silently, a 0.2 s fall is heard.
    if (bGrounded && !bWasGrounded && AirSeconds > LandAfterAirSeconds)
    {
        Audio->PlayCue(this, "player_land");
    }
    AirSeconds = bGrounded ? 0.f : AirSeconds + DeltaTime;
    UpdateFootsteps(*Audio, bGrounded && !Player.IsDashing(), static_cast<float>(Movement->Velocity.Size2D()),
                    DeltaTime);
    const bool bDead = Player.IsHealthDown();
    if (bDead && !bWasDead)
    {
        Audio->PlayCue(this, "player_death");
    }
    LastSwordState = Combat->GetSwingState();
    LastSwordHits = Combat->GetHitCount();
    LastDefenseTime = Combat->GetLastOutcomeTime();
    bWasDashing = Player.IsDashing();
    bWasGrounded = bGrounded;
    bWasDead = bDead;
}

// Adds up the distance walked and plays a step at 115 cm. Covering 30 cm a tick from a standstill,
// the first tick gives 90 + 30 = 120 and a step; the count restarts at 0, and the next step comes
// four ticks later. The remainder is dropped, so a tick plays one step at most. Dashing, being
// airborne or moving at 150 cm/s or less primes the stride again.
void UVordelAudioDirector::UpdateFootsteps(UVordelAudio& Audio, bool bWalking, float Speed, float DeltaTime)
{
    if (!bWalking || Speed <= WalkSpeed)
    {
        StepDistance = StandingStepDistance;
        return;
    }
    StepDistance += Speed * DeltaTime;
    if (StepDistance >= StrideCm)
    {
        StepDistance = 0.f;
        Audio.PlayCue(this, "player_footstep");
    }
}

// Blends the dining tune in and the void music towards its lower or higher setting as the player
// nears the table. With a full distance of 200 and a silent one of 1000, a player at 600 has Near
// = 0.5 and Level = 0.25. If DiningVoidMusicLevel is 0.4, the void loop then goes to (0.4 - 1) *
// 0.25 + 1 = 0.85.
void UVordelAudioDirector::UpdateDiningMusic(const AVordelPlayerCharacter& Player, float DeltaTime)
{
    UVordelAudio* Audio = UVordelAudio::Get(this);
    if (!bVoidScene || !Audio)
    {
        return;
    }
    DiningTimer += DeltaTime;
    // Ten updates a second are enough once a level was sent. Until then the wait is skipped, so a
    // table that spawns late is looked for every tick.
    if (DiningTimer < DiningUpdateSeconds && LastDiningLevel >= 0.f)
    {
        return;
    }
    DiningTimer = 0.f;
    if (!DinnerTable.IsValid())
    {
        for (TActorIterator<AVordelPropActor> It(GetWorld()); It; ++It)
        {
            if ((*It)->VisualSlot == DinnerTableSlot)
            {
                DinnerTable = *It;
                break;
            }
        }
    }
    const AVordelPropActor* Table = DinnerTable.Get();
    if (!Table)
    {
        return;
    }
    // Comes before DirectorSettings is read, here as in HandleCutStarted.
    Audio->EnsureCuesLoaded();
    const FVordelAudioDirectorSettings& Settings = Audio->DirectorSettings;
    const float Distance =
        static_cast<float>(FVector::Dist2D(Table->GetActorLocation(), Player.GetActorLocation()));
    // At least 1 cm, so equal or swapped distances cannot cause a division by zero.
    const float Span = FMath::Max(Settings.DiningSilentDistance - Settings.DiningFullDistance, 1.f);
    const float Near = 1.f - FMath::Clamp((Distance - Settings.DiningFullDistance) / Span, 0.f, 1.f);
    const float Level = Near * Near;
    // Compared with the last level sent, not the last one computed, so a slow approach still adds
    // up to a change worth sending.
    if (FMath::Abs(Level - LastDiningLevel) <= DiningLevelStep)
    {
        return;
    }
    LastDiningLevel = Level;
    Audio->SetLoopLevel(DiningLoop, Level, DiningFadeSeconds);
    Audio->SetLoopLevel(VoidLoop, (Settings.DiningVoidMusicLevel - 1.f) * Level + 1.f, DiningFadeSeconds);
}

void UVordelAudioDirector::UpdateBossSounds()
{
    UVordelAudio* Audio = UVordelAudio::Get(this);
    if (!Audio)
    {
        return;
    }
    for (TActorIterator<AVordelBoss> It(GetWorld()); It; ++It)
    {
        AVordelBoss* Boss = *It;
        // The lookup creates a zeroed entry for a boss not seen before. Its LastHealth of 0 is not
        // above any real health, so a boss's first tick is not taken for a wound.
        FVordelBossSoundState& Seen = BossStates[TWeakObjectPtr<AVordelBoss>(Boss)];
        const FVector At = Boss->GetActorLocation();
        if (Boss->GetState() != Seen.LastState)
        {
            switch (Boss->GetState())
            {
            case EBossState::Windup:
                // A windup of 0.75 s or more gets the long cue, one of 0.6 s the short one.
                Audio->PlayCueAt(this,
                                 Boss->GetCurrentAttack().WindupSeconds >= LongWindupSeconds
                                     ? "boss_axe_windup"
                                     : "boss_axe_windup_short",
                                 At);
                break;
            case EBossState::Active:
                Audio->PlayCueAt(this, "boss_axe_swing", At);
                Audio->PlayCueAt(this, "boss_axe_slam", At);
                break;
            case EBossState::Staggered:
                Audio->PlayCueAt(this, "boss_stagger", At);
                break;
            case EBossState::Dead:
                Audio->PlayCueAt(this, "boss_defeated", At);
                break;
            default:
                break;
            }
            Seen.LastState = Boss->GetState();
        }
        if (Seen.LastHealth > Boss->GetHealth())
        {
            if (!Boss->bHarmless)
            {
                Audio->PlayCueAt(this, "boss_hurt", At);
            }
            const FName FleshCue = Boss->bHarmless ? "player_sword_hit_dummy" : "player_sword_hit_flesh";
            // bHitPending was set earlier in this tick by UpdatePlayerSounds. Without the flesh
            // cue in the bank, the queued shell cue stays, so the hit is still heard.
            if (bHitPending && Audio->HasCue(FleshCue))
            {
                PendingHitCue = FleshCue;
            }
        }
        Seen.LastHealth = Boss->GetHealth();
        if (bBossScene && !Boss->bHarmless)
        {
            // With MaxHP at 800, phase two begins at 400. Death, or healing above half, makes this
            // false again and crosses the loops back; the one-shot cue plays only on the way in.
            const bool bPhaseTwo =
                Boss->GetHealth() <= Boss->MaxHP * 0.5f && Boss->GetState() != EBossState::Dead;
            if (bPhaseTwo != bBossPhaseTwo)
            {
                bBossPhaseTwo = bPhaseTwo;
                Audio->SetLoopLevel(BossP1Loop, bPhaseTwo ? 0.f : 1.f, BossMusicFadeSeconds);
                Audio->SetLoopLevel(BossP2Loop, bPhaseTwo ? 1.f : 0.f, BossMusicFadeSeconds);
                if (bPhaseTwo)
                {
                    Audio->PlayCue(this, "boss_phase_two");
                }
            }
        }
    }
}

// The dream shift stands in for both cut cues. When the setting asks for it but the cue is absent,
// the usual pair plays.
void UVordelAudioDirector::HandleCutStarted(ERealityMode FromMode, ERealityMode ToMode, int32 CutCount)
{
    UVordelAudio* Audio = UVordelAudio::Get(this);
    if (!Audio)
    {
        return;
    }
    Audio->EnsureCuesLoaded();
    if (Audio->DirectorSettings.CutUsesDreamShift && Audio->HasCue("reality_dream_shift"))
    {
        Audio->PlayCue(this, "reality_dream_shift");
        return;
    }
    Audio->PlayCue(this, "reality_cut_start");
    Audio->PlayCue(this, "reality_cut_whoosh");
}

void UVordelAudioDirector::HandleCutCommitted(ERealityMode Mode, int32 CutCount)
{
    if (UVordelAudio* Audio = UVordelAudio::Get(this))
    {
        Audio->PlayCue(this, "reality_cut_commit");
    }
}

void UVordelAudioDirector::UpdateBreakoutBed()
{
    UVordelAudio* Audio = bBreakoutScene ? UVordelAudio::Get(this) : nullptr;
    const UWorld* World = GetWorld();
    // Null when the active scene has no break-apart clock, which ends the update.
    const auto* Scene = dynamic_cast<const IVordelBreakoutClock*>(AVordelSceneBuilder::GetActive(World));
    if (!Audio || !Scene)
    {
        return;
    }
    const float T = Scene->GetClockSeconds();
    if (!bBreakoutBedUp && T >= Scene->GetTearSeconds())
    {
        bBreakoutBedUp = true;
        Audio->SetLoopLevel(BreakoutBed, 1.f, BreakoutBedRiseSeconds);
    }
    if (!bBreakoutBedDown && T >= Scene->GetDissolveSeconds())
    {
        bBreakoutBedDown = true;
        // The bed is gone 0.2 s before black: a dissolve at 10 s and black at 11.5 s give a 1.3 s
        // fade. The floor of 0.3 s keeps a short gap from cutting it off abruptly.
        Audio->SetLoopLevel(BreakoutBed, 0.f,
                            std::max(Scene->GetBlackSeconds() - Scene->GetDissolveSeconds() - 0.2f, 0.3f));
    }
    if (Scene->WasSkipped())
    {
        Audio->StopLoop(BreakoutMusic, BreakoutSkipFadeSeconds);
        Audio->StopLoop(BreakoutBed, BreakoutSkipFadeSeconds);
        // Ends these updates, so the loops are stopped and the skip is logged only once.
        bBreakoutScene = false;
        UE_LOG(LogVordel, Log, "Audio: the skipped break-apart stops %s and %s", *BreakoutMusic,
               *BreakoutBed);
    }
}
