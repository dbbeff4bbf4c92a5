// The audio director in the gray-box room: what the player's and the bosses' changes play, the sword
// hit that waits for the end of the tick, the loops of each scene with the boss's second phase, the
// dining tune by the distance to the table, the Cut's two events, the listener, and the sounds of a
// scripted run through the room.
#include "TestSupport.h"

#include "Game/Boss/BossTestAccess.h"
#include "Game/PlayerTestAccess.h"

#include "Audio/AudioComponent.h"
#include "Audio/AudioDevice.h"
#include "Audio/VordelAudio.h"
#include "Boss/VordelBoss.h"
#include "Framework/Engine.h"
#include "Game/VordelAudioDirector.h"
#include "Game/VordelGameMode.h"
#include "Kit/VordelPropKit.h"
#include "Object/ClassRegistration.h"
#include "Player/VordelPlayerCharacter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

// A scene builder that answers any name, so one room can stand for every scene; as a default object
// it answers none, so the game mode never builds it.
class AFixtureSoundScene : public AVordelSceneBuilder
{
    DECLARE_CLASS(AFixtureSoundScene, AVordelSceneBuilder)
public:
    FName GetSceneName() const override { return SceneName; }
    FName SceneName;
};

// A boss that keeps the state and health the test gives it.
class AFixtureSoundBoss : public AVordelBoss
{
    DECLARE_CLASS(AFixtureSoundBoss, AVordelBoss)
public:
    // Calls AActor's tick and passes over the one of AVordelBoss, so the boss's own logic cannot
    // change what a test has just set.
    void Tick(float DeltaSeconds) override { AActor::Tick(DeltaSeconds); }
};

IMPLEMENT_CLASS(AFixtureSoundScene)
IMPLEMENT_CLASS(AFixtureSoundBoss)

namespace
{
// Rises writes the cues in this order, so expected texts with several cues must follow it.
// Footsteps are left out: they may sound during any move and have a test of their own.
const char* const Watched[] = {
    "player_jump",
    "player_land",
    "player_dash",
    "player_sword_swing",
    "player_sword_hit_shell",
    "player_sword_hit_flesh",
    "player_sword_hit_dummy",
    "player_parry_perfect",
    "player_guard_block",
    "player_hurt",
    "player_death",
    "boss_axe_windup",
    "boss_axe_windup_short",
    "boss_axe_swing",
    "boss_axe_slam",
    "boss_stagger",
    "boss_hurt",
    "boss_defeated",
    "boss_phase_two",
    "reality_dream_shift",
    "reality_cut_start",
    "reality_cut_whoosh",
    "reality_cut_commit",
};

class AudioDirectorTest : public ::testing::Test
{
protected:
    // The gray-box room without its own bosses, the player standing on the floor.
    void Boot(std::vector<std::string> Extra = {})
    {
        Extra.insert(Extra.begin(), "/Game/VordelDemo/Maps/M_Graybox?Graybox");
        Run.Start(Extra);
        // Waiting for the ground keeps the landing after the spawn out of the counts that a test
        // takes later.
        ASSERT_TRUE(Run.RunUntil(
            [this] { return Player() && Player()->GetCharacterMovement()->IsMovingOnGround(); }));
        // The room's own boss and parry dummy would add state changes and sounds of their own, so
        // they are removed and each test spawns the bosses it needs.
        for (AVordelBoss* Own : {GameMode()->Boss.Get(), GameMode()->ParryDummy.Get()})
        {
            if (Own)
            {
                Own->Destroy();
            }
        }
        Run.Frames(30);
    }
    AVordelPlayerCharacter* Player() const { return AVordelPlayerCharacter::GetPlayer(Run.World()); }
    AVordelGameMode* GameMode() const { return Run.World()->GetAuthGameMode<AVordelGameMode>(); }
    UVordelAudio* Audio() const { return UVordelAudio::Get(Run.World()); }
    UVordelAudioDirector* Director() const { return Run.World()->GetSubsystem<UVordelAudioDirector>(); }
    float Now() const { return static_cast<float>(Run.World()->GetTimeSeconds()); }
    // Turns game time into frames at 60 a second: 0.2 s is 12 frames and 2.6 s is 156.
    void Seconds(float S) { Run.Frames(FMath::RoundToInt(S * 60)); }
    int32 Count(const char* Tag) const
    {
        const int32* Found = Audio()->PlayCounts.Find(Tag);
        return Found ? *Found : 0;
    }
    // The numbers stand in the order of Watched, and Rises pairs them with the tags by index.
    std::vector<int32> Counts() const
    {
        std::vector<int32> All;
        for (const char* Tag : Watched)
        {
            All.push_back(Count(Tag));
        }
        return All;
    }
    // The watched cues that rose since Before, each by how much ("player_jump+1 player_land+1").
    std::string Rises(const std::vector<int32>& Before) const
    {
        std::string Text;
        for (size_t I = 0; I < Before.size(); ++I)
        {
            // Unchanged cues leave no trace, so comparing the whole text also proves that no other
            // watched cue sounded. An empty text means silence among them.
            if (const int32 Rise = Count(Watched[I]) - Before[I])
            {
                Text += Str::Printf("%s%s+%d", Text.empty() ? "" : " ", Watched[I], Rise);
            }
        }
        return Text;
    }
    // A harmless boss plays the part of the training dummy, any other that of Vordel. One frame
    // passes before the test touches the boss, so what it sets afterwards comes as a change.
    AFixtureSoundBoss* SpawnBoss(bool bHarmless, const FVector& At = FVector(3000, 0, 150))
    {
        auto* Boss = Run.World()->SpawnActor<AFixtureSoundBoss>(At);
        Boss->bHarmless = bHarmless;
        Run.Frames(1);
        return Boss;
    }
    // The room stands for the named scene, and the director starts its music again.
    void PlayAs(const char* Scene)
    {
        // The builder is named by hand and made the active one, with no map load. That is why the
        // director has to be told to start the music. Builders from earlier calls stay in the
        // world, but ActiveScene no longer points to them.
        auto* Builder = Run.World()->SpawnActor<AFixtureSoundScene>(FVector::ZeroVector);
        Builder->SceneName = Scene;
        GameMode()->ActiveScene = Builder;
        Director()->StartSceneMusic();
    }
    // -1 means that the loop has no level at all, which differs from 0, a loop that runs silently.
    float Level(const char* Loop) const
    {
        const float* Found = Audio()->LoopLevels.Find(Loop);
        return Found ? *Found : -1.f;
    }

    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
};

TEST_F(AudioDirectorTest, EachChangeOfThePlayerSoundsItsCueOnce)
{
    Boot();
    UCombatComponent* Combat = Player()->Combat.Get();
    // Returns an action to be run later. Now() is read when the case acts and not when the table
    // is built, so each outcome carries the time of its own case.
    auto Outcome = [this, Combat](EDefenseOutcome What, float Damage)
    {
        return [this, Combat, What, Damage]
        {
            FVordelPlayerTestAccess::SetOutcome(*Combat, What, Now());
            FVordelPlayerTestAccess::SetOutcomeDamage(*Combat, Damage);
        };
    };
    // The cases share one player and run in order, so death comes last. Each wait has to cover all
    // that its move sets off: a jump with too short a wait would pass its landing on to the next
    // case.
    const struct
    {
        const char* What;
        std::function<void()> Act;
        float Wait;
        const char* Heard;
    } Cases[] = {
        {"swing", [this] { Player()->InputAttack(); }, 1.f, "player_sword_swing+1"},
        {"dash", [this] { Player()->InputDash(); }, 1.5f, "player_dash+1"},
        {"jump",
         [this]
         {
             Player()->InputJumpPressed();
             // The key is held for 0.1 s before it is released.
             Run.Frames(6);
             Player()->InputJumpReleased();
         },
         1.5f, "player_jump+1 player_land+1"},
        {"perfect parry", Outcome(EDefenseOutcome::Perfect, 0.f), 0.2f, "player_parry_perfect+1"},
        {"guard", Outcome(EDefenseOutcome::Guarded, 0.6f), 0.2f, "player_guard_block+1"},
        {"hit", Outcome(EDefenseOutcome::Hit, 1.5f), 0.2f, "player_hurt+1"},
        {"hit without damage", Outcome(EDefenseOutcome::Hit, 0.f), 0.2f, ""},
        {"dodge", Outcome(EDefenseOutcome::Evaded, 0.f), 0.2f, ""},
        {"death", [this] { Player()->Health->TakeDamage(1000.f, 0.f, true); }, 0.2f, "player_death+1"},
    };
    for (const auto& Case : Cases)
    {
        const std::vector<int32> Before = Counts();
        Case.Act();
        Seconds(Case.Wait);
        EXPECT_EQ(Rises(Before), Case.Heard) << Case.What;
    }
}

TEST_F(AudioDirectorTest, FootstepsComeAfter25CmOfWalkingThenEvery115)
{
    Boot();
    Player()->PlaceAt(FVector(1000, 0, 95), 1.f);
    // A second of rest before StartX is read, so the walk is measured from a standstill.
    Seconds(1.f);
    const double StartX = Player()->GetActorLocation().X;
    std::vector<double> Steps;
    Player()->SetMoveInput(FVector2D(1, 0));
    // The condition doubles as a probe. It runs frame by frame and notes where the player is when
    // the count has risen, until four steps are in or 300 frames, five seconds, have gone by.
    Run.RunUntil(
        [&]
        {
            if (Count("player_footstep") > static_cast<int32>(Steps.size()))
            {
                Steps.push_back(Player()->GetActorLocation().X);
            }
            return Steps.size() >= 4;
        },
        300);
    Player()->SetMoveInput(FVector2D(0, 0));
    ASSERT_EQ(Steps.size(), 4u);
    // One frame of walking is the tolerance.
    const double Frame = Player()->GetCharacterMovement()->MaxWalkSpeed / 60.0 + 1.0;
    // Steps are due at 25, 140, 255 and 370 cm. The position is read once a frame, so a step may
    // be noted a little past its mark.
    EXPECT_LT(Steps[0] - StartX, 25 + 2 * Frame);
    for (size_t I = 1; I < Steps.size(); ++I)
    {
        EXPECT_NEAR(Steps[I] - Steps[I - 1], 115, Frame) << I;
    }
    const int32 Walked = Count("player_footstep");
    Seconds(1.f);
    EXPECT_EQ(Count("player_footstep"), Walked); // standing still
}

TEST_F(AudioDirectorTest, EveryBossStateChangeSoundsOnce)
{
    Boot();
    AFixtureSoundBoss* Boss = SpawnBoss(false);
    // The cases follow one another on the same boss, so each state differs from the one before, as
    // a change needs. The two windups show the limit between the long and the short cue: 0.75 s is
    // still long, 0.74 s is short.
    const struct
    {
        EBossState State;
        float WindupSeconds;
        const char* Heard;
    } Cases[] = {
        {EBossState::Windup, 0.75f, "boss_axe_windup+1"},
        {EBossState::Active, 0.f, "boss_axe_swing+1 boss_axe_slam+1"},
        {EBossState::Recovery, 0.f, ""},
        {EBossState::Idle, 0.f, ""},
        {EBossState::Windup, 0.74f, "boss_axe_windup_short+1"},
        {EBossState::Staggered, 0.f, "boss_stagger+1"},
        {EBossState::Dead, 0.f, "boss_defeated+1"},
    };
    for (const auto& Case : Cases)
    {
        const std::vector<int32> Before = Counts();
        // The windup length is written before the state, so the new state is never seen with the
        // length of the case before.
        FVordelBossTestAccess::CurrentAttack(*Boss).WindupSeconds = Case.WindupSeconds;
        FVordelBossTestAccess::SetState(*Boss, Case.State);
        // Ten frames in the same state: a cue that played again on each tick would rise by more
        // than 1.
        Run.Frames(10);
        EXPECT_EQ(Rises(Before), Case.Heard) << static_cast<int32>(Case.State);
    }
}

TEST_F(AudioDirectorTest, ASwordHitSoundsAsWhatItStruckInTheSameTick)
{
    Boot();
    AFixtureSoundBoss* Vordel = SpawnBoss(false);
    AFixtureSoundBoss* Dummy = SpawnBoss(true, FVector(3400, 0, 150));
    UCombatComponent* Combat = Player()->Combat.Get();
    // What the sword struck is told by who lost health. If neither boss did, the strike sounds as
    // shell. Vordel's own hurt cue comes with or without a strike, while the dummy has none.
    const struct
    {
        const char* What;
        bool bSwordHit;
        AFixtureSoundBoss* Loses;
        const char* Heard;
    } Cases[] = {
        {"a strike on anything else", true, nullptr, "player_sword_hit_shell+1"},
        {"a strike on the dummy", true, Dummy, "player_sword_hit_dummy+1"},
        {"a strike on Vordel", true, Vordel, "player_sword_hit_flesh+1 boss_hurt+1"},
        {"Vordel hurt by something else", false, Vordel, "boss_hurt+1"},
        {"the dummy hurt by something else", false, Dummy, ""},
    };
    for (const auto& Case : Cases)
    {
        const std::vector<int32> Before = Counts();
        // The strike and the loss of health both come before the frame runs, so the director meets
        // them in one tick. One frame later the right cue must have sounded.
        FVordelPlayerTestAccess::CountSwordHits(*Combat, Case.bSwordHit ? 1 : 0);
        if (Case.Loses)
        {
            FVordelBossTestAccess::Health(*Case.Loses) -= 1.f;
        }
        Run.Frames(1);
        EXPECT_EQ(Rises(Before), Case.Heard) << Case.What;
        Run.Frames(10);
    }
    // No strike is left waiting, or it would sound later with no blow behind it.
    EXPECT_FALSE(Director()->bHitPending);
}

TEST_F(AudioDirectorTest, EachSceneStartsItsOwnLoops)
{
    Boot();
    EXPECT_TRUE(Audio()->Loops.IsEmpty()); // the gray-box room has no music
    // Loops listed at level 0 do run, but silently, ready to be faded in. "void" is in lower case
    // to show that scene names ignore case. "Credits" has no loops, so it also checks that those
    // of the scene before are stopped.
    const struct
    {
        const char* Scene;
        std::vector<std::pair<const char*, float>> Loops;
    } Cases[] = {
        {"Boss",
         {{"world_storm_sea_loop", 1.f},
          {"world_wind_loop", 1.f},
          {"music_boss_p1_loop", 1.f},
          {"music_boss_p2_loop", 0.f}}},
        {"void", {{"world_void_hum_loop", 1.f}, {"music_void_loop", 1.f}, {"music_dining_loop", 0.f}}},
        {"Breakout", {{"music_breakout", 1.f}, {"breakout_space_loop", 0.f}}},
        {"Tutorial", {{"world_wind_loop", 1.f}, {"music_tutorial_loop", 1.f}}},
        {"Dream", {{"world_wind_loop", 1.f}, {"music_tutorial_loop", 1.f}}},
        {"Title", {{"music_title_loop", 1.f}}},
        {"Credits", {}},
    };
    for (const auto& Case : Cases)
    {
        PlayAs(Case.Scene);
        std::vector<std::pair<std::string, float>> Running;
        // The lists are compared in order, so each case has to name its loops in the order in
        // which the Loops map gives them.
        for (const auto& [Tag, Component] : Audio()->Loops)
        {
            Running.emplace_back(Tag.ToString(), Level(Tag.ToString().c_str()));
        }
        // The tags are copied into strings so that the comparison goes by their text. Two const
        // char* would compare by address.
        std::vector<std::pair<std::string, float>> Expected(Case.Loops.begin(), Case.Loops.end());
        EXPECT_EQ(Running, Expected) << Case.Scene;
        EXPECT_EQ(Director()->bBossScene, Str::EqualsIgnoreCase(Case.Scene, "Boss")) << Case.Scene;
        EXPECT_EQ(Director()->bVoidScene, Str::EqualsIgnoreCase(Case.Scene, "Void")) << Case.Scene;
    }
}

TEST_F(AudioDirectorTest, TheBossMusicTurnsToItsSecondLoopAtHalfHealth)
{
    Boot();
    PlayAs("Boss");
    // This dummy is almost dead through the whole test. The first case still expects the first
    // loop, so a harmless boss must not turn the music.
    AFixtureSoundBoss* Dummy = SpawnBoss(true);
    FVordelBossTestAccess::Health(*Dummy) = 1.f;
    AFixtureSoundBoss* Vordel = SpawnBoss(false);
    auto Heard = [this] { return std::make_pair(Level("music_boss_p1_loop"), Level("music_boss_p2_loop")); };
    // Half health itself already counts as the second phase, and 0.01 above it does not.
    // PhaseTwoCues is the total so far and not a rise: it goes up on each fall to half, so healing
    // and falling again sounds the cue twice. Defeat brings the first loop back without a cue.
    const struct
    {
        const char* What;
        float Health;
        EBossState State;
        std::pair<float, float> Levels;
        int32 PhaseTwoCues;
    } Cases[] = {
        {"just above half", Vordel->MaxHP * 0.5f + 0.01f, EBossState::Idle, {1.f, 0.f}, 0},
        {"at half exactly", Vordel->MaxHP * 0.5f, EBossState::Idle, {0.f, 1.f}, 1},
        {"healed back", Vordel->MaxHP * 0.6f, EBossState::Idle, {1.f, 0.f}, 1},
        {"low again", Vordel->MaxHP * 0.2f, EBossState::Idle, {0.f, 1.f}, 2},
        {"defeated", 0.f, EBossState::Dead, {1.f, 0.f}, 2},
    };
    for (const auto& Case : Cases)
    {
        FVordelBossTestAccess::Health(*Vordel) = Case.Health;
        FVordelBossTestAccess::SetState(*Vordel, Case.State);
        Run.Frames(10);
        EXPECT_EQ(Heard(), Case.Levels) << Case.What;
        EXPECT_EQ(Count("boss_phase_two"), Case.PhaseTwoCues) << Case.What;
    }
    FVordelBossTestAccess::Health(*Vordel) = 1.f;
    FVordelBossTestAccess::SetState(*Vordel, EBossState::Idle);
    // The checks above read the level a loop was told to reach. This one waits 2.6 s for the fade
    // to run and then reads the fader itself.
    Seconds(2.6f);
    const TObjectPtr<UAudioComponent>* Second = Audio()->Loops.Find("music_boss_p2_loop");
    ASSERT_TRUE(Second && *Second);
    EXPECT_NEAR((*Second)->GetFaderLevel(), Audio()->GetLoopVolume("music_boss_p2_loop"), 1e-3);
}

TEST_F(AudioDirectorTest, TheDiningTuneComesUpNearTheTable)
{
    Boot();
    PlayAs("Void");
    const FVector Table(1000, 0, 0);
    auto* Prop = Run.World()->SpawnActor<AVordelPropActor>(Table);
    // The slot name makes this prop the table that the director measures from.
    Prop->VisualSlot = "Void.DinnerTable";
    // The level is 1 up to 300 cm and 0 from 1600 cm, with a squared slope between. At 950 cm it
    // is (650 / 1300)², or 0.25, and at 900 cm (700 / 1300)², or 0.2899.
    const struct
    {
        float Distance;
        float Dining;
    } Cases[] = {
        {2500.f, 0.f}, {0.f, 1.f}, {300.f, 1.f}, {950.f, 0.25f}, {1600.f, 0.f}, {900.f, 0.2899f},
    };
    for (const auto& Case : Cases)
    {
        Player()->PlaceAt(Table + FVector(Case.Distance, 0, 95), 1.f);
        Seconds(0.2f);
        EXPECT_NEAR(Level("music_dining_loop"), Case.Dining, 1e-3) << Case.Distance;
        // The void music gives way as the tune rises, but not wholly: at the table it still plays
        // at 0.3, and at 950 cm at 1 - 0.7 * 0.25 = 0.825.
        EXPECT_NEAR(Level("music_void_loop"), 1.f - 0.7f * Case.Dining, 1e-3) << Case.Distance;
    }
    // A step that changes the level by less than 0.005 sends nothing.
    Player()->PlaceAt(Table + FVector(903, 0, 95), 1.f);
    Seconds(0.2f);
    // At 903 cm the level would be (697 / 1300)², about 0.2875. That is 0.0025 below the last one
    // sent, too little to send, yet more than the tolerance here, so an update would be noticed.
    EXPECT_NEAR(Director()->LastDiningLevel, 0.2899f, 1e-3);
}

TEST_F(AudioDirectorTest, ACutSoundsAsADreamShiftOrAsItsTwoParts)
{
    Boot();
    URealityComponent* Reality = Player()->Reality.Get();
    std::vector<int32> Before = Counts();
    ASSERT_TRUE(Reality->RequestMode(ERealityMode::FirstPerson3D));
    Run.Frames(1);
    EXPECT_EQ(Rises(Before), "reality_dream_shift+1");
    // The commit sounds when the switch is over. Before is not taken again, so the text below
    // holds the cues of the whole Cut.
    ASSERT_TRUE(Run.RunUntil([Reality] { return !Reality->bSwitching; }));
    Run.Frames(1);
    EXPECT_EQ(Rises(Before), "reality_dream_shift+1 reality_cut_commit+1");

    // Changed in the running game, which shows that the director looks at the setting at each Cut
    // and not just at the start.
    Audio()->DirectorSettings.CutUsesDreamShift = false;
    Seconds(0.5f);
    Before = Counts();
    ASSERT_TRUE(Reality->RequestMode(ERealityMode::Side2D));
    Run.Frames(1);
    // One frame into the Cut, so its two opening cues have sounded and the commit has not.
    EXPECT_EQ(Rises(Before), "reality_cut_start+1 reality_cut_whoosh+1");
}

TEST_F(AudioDirectorTest, TheListenerSitsOnTheCameraAxisAtThePlayersDepth)
{
    Boot();
    Run.Frames(2);
    const USceneComponent* Camera = Player()->Camera.Get();
    const FVector Eye = Camera->GetComponentLocation();
    const double Depth = FVector::Dist(Player()->GetActorLocation(), Eye);
    // With the player close to the camera, a listener left at the camera itself would come near to
    // passing the check below.
    ASSERT_GT(Depth, 100);
    const FVector Heard = GEngine->GetMainAudioDevice()->GetListenerTransform().GetLocation();
    // The expected point lies straight ahead of the camera, as far away as the player is. It meets
    // the player only when the camera looks right at them.
    EXPECT_LT(FVector::Dist(Heard, Eye + Camera->GetForwardVector() * Depth), 1.0);
}

// Starts the title scene itself instead of using the fixture, whose Boot opens the gray-box room.
TEST(AudioDirectorRun, TheTitleStartsItsMusic)
{
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Title"});
    Run.Frames(3);
    const UVordelAudio* Audio = UVordelAudio::Get(Run.World());
    ASSERT_NE(Audio, nullptr);
    const TObjectPtr<UAudioComponent>* Title = Audio->Loops.Find("music_title_loop");
    ASSERT_TRUE(Title && *Title);
    EXPECT_TRUE((*Title)->IsPlaying());
    // One start after three frames: the music is not asked for again on each tick. Find is used
    // because a cue that never played has no entry.
    EXPECT_EQ(Audio->PlayCounts.Find("music_title_loop") ? *Audio->PlayCounts.Find("music_title_loop") : 0,
              1);
}

// Run, jump onto both steps, dash, then swing at the seam: each move sounds.
const char* const RoomScript = "0.3 press D\n"
                               "1.2 press SpaceBar\n1.4 release SpaceBar\n"
                               "2.0 press SpaceBar\n2.2 release SpaceBar\n"
                               "3.0 press LeftShift\n3.1 release LeftShift\n"
                               "4.9 release D\n"
                               "5.0 press J\n5.1 release J\n";

TEST_F(AudioDirectorTest, AScriptedRunThroughTheRoomSoundsEachMove)
{
    const std::string Path = Saved.Path + "/room.txt";
    // The stream is a temporary and closes with this statement, so the script is complete on disk
    // before Boot starts the run that reads it.
    std::ofstream(Path) << RoomScript;
    Boot({"-InputScript=" + Path});
    // The last key of the script is released at 5.1 s, so seven seconds leave time for the swing
    // and what follows it.
    Seconds(7.f);
    // Each cue just has to sound at least once, since the number of steps and landings depends on
    // the way through the room.
    for (const char* Tag :
         {"player_footstep", "player_jump", "player_land", "player_dash", "player_sword_swing",
          "player_sword_hit_shell", "reality_dream_shift", "reality_cut_commit"})
    {
        EXPECT_GT(Count(Tag), 0) << Tag;
    }
}
} // namespace
