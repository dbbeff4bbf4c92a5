// The Boss scene played on the fixed clock by a bot that uses the player's own keys and mouse: it turns
// to her, presses parry as her telegraph closes and, when told to, walks in and strikes while she is
// staggered. It holds the fight to what a person can do: read her windups, parry them and win.
#include "TestSupport.h"

#include "Arena/VordelArenaHazards.h"
#include "Arena/VordelBossFight.h"
#include "Audio/VordelAudio.h"
#include "Boss/VordelBoss.h"
#include "Fight/VordelAttackData.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Input/InputSystem.h"
#include "Input/Keys.h"
#include "Player/CombatComponent.h"
#include "Player/VordelPlayerCharacter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{
// How close the next hit must be for the bot to press parry: inside the perfect window of a press.
constexpr float ParryLeadSeconds = 0.07f;
constexpr float ParryHoldSeconds = 0.2f;
// A ring along the floor cannot be parried: the bot hops it just before its front arrives.
constexpr float RingHopLeadSeconds = 0.12f;
constexpr int32 FramesPerSecond = 60;

// What became of the hits of one attack row over the fight.
struct FRowTally
{
    int32 Perfect = 0;
    int32 Guarded = 0;
    int32 Hit = 0;
    int32 Other = 0;
};

class BossPlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The bot's fight was measured on the 3D set's shells; the side view's flat picture lays its
        // claws out as plain platforms, which sends the fight down another road.
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Boss", "-Arena2DOff"});
        ASSERT_TRUE(Run.RunUntil([this] { return Boss() && Player(); }, 120));
    }
    void TearDown() override
    {
        for (const FKey& Key : {EKeys::F, EKeys::J, EKeys::W, EKeys::A, EKeys::D})
        {
            FInputSystem::Get().InjectKey(Key, false);
        }
        Run.Frames(1);
        Run.Stop();
    }
    AVordelPlayerCharacter* Player() const { return AVordelPlayerCharacter::GetPlayer(Run.World()); }
    AVordelBoss* Boss() const
    {
        const UVordelBossFightSubsystem* Fight = UVordelBossFightSubsystem::Get(Run.World());
        return Fight ? Fight->Boss.Get() : nullptr;
    }
    float Now() const { return static_cast<float>(Run.World()->GetTimeSeconds()); }

    void Hold(const FKey& Key, bool bDown)
    {
        const auto It = std::find(HeldKeys.begin(), HeldKeys.end(), Key);
        if ((It != HeldKeys.end()) == bDown)
        {
            return;
        }
        if (bDown)
        {
            HeldKeys.push_back(Key);
        }
        else
        {
            HeldKeys.erase(It);
        }
        FInputSystem::Get().InjectKey(Key, bDown);
    }

    bool IsHeld(const FKey& Key) const
    {
        return std::find(HeldKeys.begin(), HeldKeys.end(), Key) != HeldKeys.end();
    }

    // The next hit she is about to land, when it is close enough to press parry for.
    static bool IsParryMoment(const AVordelBoss* Boss, const AVordelPlayerCharacter* Hero)
    {
        if (Boss->GetState() == EBossState::Windup &&
            !(!Boss->GetCurrentAttack().Hits.empty() && Boss->GetCurrentAttack().Hits.front().TravelCm > 0.f))
        {
            const float First = Boss->GetSecondsToFirstHit();
            if (First >= 0.f && First <= ParryLeadSeconds)
            {
                return true;
            }
        }
        if (Boss->GetState() != EBossState::Windup && Boss->GetState() != EBossState::Active)
        {
            return false;
        }
        const int32 Count =
            static_cast<int32>(std::min(Boss->GetCurrentAttack().Hits.size(), Boss->GetHitSlots().size()));
        for (int32 I = 0; I < Count; ++I)
        {
            const FAttackHit& Hit = Boss->GetCurrentAttack().Hits[static_cast<size_t>(I)];
            if (!Hit.Parryable || Boss->GetHitResult(I) != EBossHitResult::Pending)
            {
                continue;
            }
            const float Seconds = Boss->GetSecondsToHit(I);
            if (Hit.TravelCm <= 0.f && Seconds >= 0.f && Seconds <= ParryLeadSeconds)
            {
                return true;
            }
            // A thrown axe is parried as it arrives, not when it leaves her hand.
            const float Flown = Boss->GetRowClock() - Hit.TimeSeconds;
            if (Hit.TravelCm > 0.f && Flown >= 0.f && Hero &&
                FVector::Dist2D(Boss->GetHitTravelLocation(I, Flown + ParryLeadSeconds),
                                Hero->GetActorLocation()) <= Hit.RadiusCm)
            {
                return true;
            }
        }
        return false;
    }

    // Whether a claw of her barrage comes down on its mark within the parry's lead. The stabs are the
    // arena's, not hers, so her own telegraphs never announce them.
    bool IsStabMoment() const
    {
        const AVordelArenaHazards* Hazards = AVordelArenaHazards::Find(Run.World());
        for (int32 I = 0; Hazards && I < static_cast<int32>(Hazards->BarrageStabs.size()); ++I)
        {
            FVector2D Mark;
            float StrikeTime = 0.f;
            bool bStuck = false;
            bool bWithdrawn = false;
            if (Hazards->GetMark(I, Mark, StrikeTime, bStuck, bWithdrawn) && !bStuck && !bWithdrawn)
            {
                const float Ahead = StrikeTime - Now();
                if (Ahead >= 0.f && Ahead <= ParryLeadSeconds)
                {
                    return true;
                }
            }
        }
        return false;
    }

    // Whether a ring she sent across the floor reaches the player within the hop's lead.
    static bool IsRingMoment(const AVordelBoss* Boss, const AVordelPlayerCharacter* Hero)
    {
        if (!Hero || (Boss->GetState() != EBossState::Windup && Boss->GetState() != EBossState::Active))
        {
            return false;
        }
        const float Distance = static_cast<float>(FVector::Dist2D(Boss->GetActorLocation(), Hero->GetActorLocation()));
        const int32 Count =
            static_cast<int32>(std::min(Boss->GetCurrentAttack().Hits.size(), Boss->GetHitSlots().size()));
        for (int32 I = 0; I < Count; ++I)
        {
            const FAttackHit& Hit = Boss->GetCurrentAttack().Hits[static_cast<size_t>(I)];
            if (Hit.Shape != "Ring" || Hit.Parryable || Boss->GetHitResult(I) != EBossHitResult::Pending ||
                Distance > Hit.RingMaxRadiusCm)
            {
                continue;
            }
            const float Arrives = Hit.TimeSeconds + Distance / std::max(Hit.RingSpeedCmPerSec, 1.f);
            const float Ahead = Arrives - Boss->GetRowClock();
            if (Ahead >= 0.f && Ahead <= RingHopLeadSeconds)
            {
                return true;
            }
        }
        return false;
    }

    // Turns the player to her with the mouse in 3D, or with a tap toward her in the side view.
    void FaceBoss(AVordelPlayerCharacter* Hero, const AVordelBoss* Boss)
    {
        const FVector To = Boss->GetActorLocation() - Hero->GetActorLocation();
        if (Hero->IsIn3D())
        {
            const double Want = FMath::RadiansToDegrees(std::atan2(To.Y, To.X));
            const double Off = FRotator::NormalizeAxis(Want - Hero->GetControlRotation().Yaw);
            if (std::fabs(Off) > 3.0 && Hero->LookSensitivity > 0.f)
            {
                FInputSystem::Get().InjectAxis(EKeys::Mouse2D,
                                               FMath::Clamp(Off, -40.0, 40.0) / Hero->LookSensitivity, 0);
            }
        }
        else if (To.X * Hero->GetFacingSign() < 0.0 && !bStriking)
        {
            FInputSystem::Get().InjectKey(To.X > 0.0 ? EKeys::D : EKeys::A, true);
            FInputSystem::Get().InjectKey(To.X > 0.0 ? EKeys::D : EKeys::A, false);
        }
    }

    // One frame of the bot, then the frame itself.
    void Step(bool bStrike)
    {
        AVordelPlayerCharacter* Hero = Player();
        AVordelBoss* Boss = this->Boss();
        if (!Hero || !Boss || Hero->IsHealthDown())
        {
            for (const FKey& Key : {EKeys::F, EKeys::W, EKeys::A, EKeys::D})
            {
                Hold(Key, false);
            }
            bStriking = false;
            Run.Frames(1);
            return;
        }
        Watch(Hero, Boss);
        FaceBoss(Hero, Boss);
        const float Time = Now();
        if (IsHeld(EKeys::F) && Time - ParryPressTime >= ParryHoldSeconds)
        {
            Hold(EKeys::F, false);
        }
        if (!IsHeld(EKeys::F) && (IsParryMoment(Boss, Hero) || IsStabMoment()))
        {
            Hold(EKeys::F, true);
            ParryPressTime = Time;
        }
        if (Time - HopTime >= 0.5f && IsRingMoment(Boss, Hero))
        {
            FInputSystem::Get().InjectKey(EKeys::SpaceBar, true);
            FInputSystem::Get().InjectKey(EKeys::SpaceBar, false);
            HopTime = Time;
        }
        bStriking = bStrike && Boss->IsStaggered();
        const FVector To = Boss->GetActorLocation() - Hero->GetActorLocation();
        const bool bFar = To.Size2D() > 200.0;
        if (Hero->IsIn3D())
        {
            Hold(EKeys::W, bStriking && bFar);
            Hold(EKeys::A, false);
            Hold(EKeys::D, false);
        }
        else
        {
            Hold(EKeys::W, false);
            Hold(EKeys::D, bStriking && bFar && To.X > 0.0);
            Hold(EKeys::A, bStriking && bFar && To.X < 0.0);
        }
        if (bStriking && !bFar && Time - StrikeTime >= 0.25f)
        {
            FInputSystem::Get().InjectKey(EKeys::J, true);
            FInputSystem::Get().InjectKey(EKeys::J, false);
            StrikeTime = Time;
        }
        Run.Frames(1);
    }

    // Counts the perfect parries that staggered her and keeps the tally per row.
    void Watch(AVordelPlayerCharacter* Hero, AVordelBoss* Boss)
    {
        if (Boss != Watched)
        {
            Watched = Boss;
            LastState = Boss->GetState();
            Boss->OnHitResult.AddLambda(
                [this](AVordelBoss*, const FAttackTiming& Row, int32, EBossHitResult Result)
                {
                    FRowTally& Tally = Rows[Row.AttackID];
                    (Result == EBossHitResult::Perfect   ? Tally.Perfect
                     : Result == EBossHitResult::Guarded ? Tally.Guarded
                     : Result == EBossHitResult::Hit     ? Tally.Hit
                                                         : Tally.Other)++;
                });
        }
        const UCombatComponent* Combat = Hero->Combat.Get();
        if (Boss->GetState() == EBossState::Staggered && LastState != EBossState::Staggered && Combat &&
            Combat->GetLastOutcome() == EDefenseOutcome::Perfect &&
            Now() - Combat->GetLastOutcomeTime() < 0.1f)
        {
            ++ParryStaggers;
        }
        LastState = Boss->GetState();
        LowestHealth = std::min(LowestHealth, Boss->GetHealthFraction());
    }

    std::string Report() const
    {
        std::string Text;
        for (const auto& [Row, Tally] : Rows)
        {
            Text += Row + ": perfect " + std::to_string(Tally.Perfect) + ", guarded " +
                    std::to_string(Tally.Guarded) + ", hit " + std::to_string(Tally.Hit) + ", other " +
                    std::to_string(Tally.Other) + "\n";
        }
        return Text;
    }

    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
    std::vector<FKey> HeldKeys;
    float ParryPressTime = -1000.f;
    float StrikeTime = -1000.f;
    float HopTime = -1000.f;
    bool bStriking = false;
    const AVordelBoss* Watched = nullptr;
    EBossState LastState = EBossState::Idle;
    int32 ParryStaggers = 0;
    float LowestHealth = 1.f;
    std::map<std::string, FRowTally> Rows;
};

TEST_F(BossPlayTest, ParryingOnHerTelegraphsStaggersHerAgainAndAgain)
{
    for (int32 Frame = 0; Frame < 120 * FramesPerSecond; ++Frame)
    {
        Step(false);
    }
    EXPECT_GE(ParryStaggers, 4) << Report();
    int32 Perfect = 0;
    for (const auto& [Row, Tally] : Rows)
    {
        Perfect += Tally.Perfect;
    }
    EXPECT_GE(Perfect, 8) << Report();
}

TEST_F(BossPlayTest, ParryingAndStrikingBackDefeatsHerIntoTheFalseVictoryAndTheSceneCompletes)
{
    bool bCompleted = false;
    for (int32 Frame = 0; Frame < 15 * 60 * FramesPerSecond && !bCompleted; ++Frame)
    {
        Step(true);
        // The false victory's ending hands the scene on before the fight's own beat would.
        const UVordelBossFightSubsystem* Fight = UVordelBossFightSubsystem::Get(Run.World());
        bCompleted = (Fight && Fight->bSceneCompleted) || Log.Has("VORDEL_ENDING sends the flow on");
    }
    EXPECT_LT(LowestHealth, 0.5f) << Report();
    EXPECT_TRUE(Log.Has("Boss fight: false victory; the ending plays")) << Report();
    EXPECT_TRUE(bCompleted) << Report();
}

TEST_F(BossPlayTest, NoRowSoundsItsFirstWindupOrBlowOverTheAudioDirector)
{
    // The audio director sounds a row's windup as she enters it and the swing and slam as her first
    // hit opens; a table entry on the first hit's cues at those moments would sound them twice.
    UVordelAttackData* Data = UVordelAttackData::Get(Run.World());
    ASSERT_NE(Data, nullptr);
    const FName DirectorCues[] = {"boss_axe_windup", "boss_axe_windup_short", "boss_axe_swing",
                                  "boss_axe_slam"};
    for (const FAttackTiming& Row : Data->GetAttacks())
    {
        if (Row.Hits.empty())
        {
            continue;
        }
        SCOPED_TRACE(Row.AttackID);
        const FAttackHit& First = Row.Hits.front();
        // A windup cue whose telegraph opens later than the row is a sound of its own.
        const bool bWindupAtStart = First.TimeSeconds - First.TelegraphSeconds <= 0.f;
        for (const std::string& Cue : {bWindupAtStart ? First.WindupCue : std::string(), First.ImpactCue})
        {
            const FName Sound = Cue.empty() ? FName() : Data->GetCueAudio(FName(Cue));
            EXPECT_TRUE(std::find(std::begin(DirectorCues), std::end(DirectorCues), Sound) ==
                        std::end(DirectorCues))
                << Cue << " plays " << Sound.ToString();
        }
    }
}

TEST_F(BossPlayTest, TheShelteringSweepSoundsOneWindupForEachOfItsTwoSweeps)
{
    AVordelBoss* Her = Boss();
    Her->bAutoAttack = false;
    ASSERT_TRUE(Run.RunUntil([Her] { return Her->GetState() == EBossState::Idle && !Her->IsMoving(); }, 600));
    UVordelAudio* Audio = UVordelAudio::Get(Run.World());
    ASSERT_NE(Audio, nullptr);
    const auto Windups = [Audio]
    {
        const int32* Count = Audio->PlayCounts.Find("boss_axe_windup");
        return Count ? *Count : 0;
    };
    const int32 Before = Windups();
    ASSERT_TRUE(Her->StartAttackById("B01_sheltering_sweep"));
    ASSERT_TRUE(Run.RunUntil(
        [Her] { return Her->GetState() != EBossState::Windup && Her->GetState() != EBossState::Active; },
        600));
    Run.Frames(30);
    EXPECT_EQ(Windups() - Before, 2);
}
} // namespace
