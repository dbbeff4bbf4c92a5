// Can a new player read her? A bot that sees only what a player sees, her warnings as they are drawn,
// presses parry a human reaction time after each new warning and holds it a moment, through the
// player's own keys on the fixed clock. It must meet most of her parryable blows with a perfect parry
// or a guard, the fight's first blow included, while a bot that presses as often at random does
// clearly worse: the fight rewards reading, not mashing.
#include "TestSupport.h"

#include "Arena/VordelBossFight.h"
#include "Boss/VordelAttackShapes.h"
#include "Boss/VordelBoss.h"
#include "Fight/VordelAttackData.h"
#include "Input/InputSystem.h"
#include "Input/Keys.h"
#include "Player/GhostHealthComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Visuals/VordelVfx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>

namespace
{
constexpr float ReactionSeconds = 0.25f;
constexpr float HoldSeconds = 0.5f;
constexpr int32 FramesPerSecond = 60;
constexpr int32 RunFrames = 120 * FramesPerSecond;

struct FTally
{
    int32 Met = 0;
    int32 Landed = 0;
    int32 Presses = 0;
    // The first parryable blow of the fight: 1 met, 0 landed, -1 not yet.
    int32 Opening = -1;
    std::map<std::string, int32> MetByRow;
    std::map<std::string, int32> LandedByRow;
    std::string Rows() const
    {
        std::string Text;
        for (const auto& [Row, Count] : MetByRow)
        {
            Text += " " + Row + " met " + std::to_string(Count);
        }
        for (const auto& [Row, Count] : LandedByRow)
        {
            Text += " " + Row + " landed " + std::to_string(Count);
        }
        return Text;
    }
    float Rate() const { return Met + Landed > 0 ? static_cast<float>(Met) / (Met + Landed) : 0.f; }
};

class ReaderBotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Boss"});
        ASSERT_TRUE(Run.RunUntil([this] { return Boss() && Player(); }, 120));
        FightStart = Now();
    }
    void TearDown() override
    {
        for (const FKey& Key : {EKeys::F, EKeys::A, EKeys::D})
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

    // Counts how her parryable blows ended for the bot that is playing now.
    void Watch(AVordelBoss* Her)
    {
        if (Her == Watched)
        {
            return;
        }
        Watched = Her;
        Her->OnHitResult.AddLambda(
            [this](AVordelBoss*, const FAttackTiming& Row, int32 Index, EBossHitResult Result)
            {
                if (Index < 0 || Index >= static_cast<int32>(Row.Hits.size()) ||
                    !Row.Hits[static_cast<size_t>(Index)].Parryable)
                {
                    return;
                }
                const bool bMet = Result == EBossHitResult::Perfect || Result == EBossHitResult::Guarded;
                if (!bMet && Result != EBossHitResult::Hit)
                {
                    return;
                }
                (bMet ? Current->Met : Current->Landed)++;
                (bMet ? Current->MetByRow[Row.AttackID] : Current->LandedByRow[Row.AttackID])++;
                if (Current == &Reader && Reader.Opening < 0)
                {
                    Reader.Opening = bMet ? 1 : 0;
                    FirstBlowSeconds = Now() - FightStart;
                }
            });
    }

    // In the side view a person turns to her with a tap; in 3D the view keeps her in front.
    void FaceHer(const AVordelPlayerCharacter* Hero, const AVordelBoss* Her)
    {
        const double ToX = Her->GetActorLocation().X - Hero->GetActorLocation().X;
        if (!Hero->IsIn3D() && ToX * Hero->GetFacingSign() < 0.0)
        {
            FInputSystem::Get().InjectKey(ToX > 0.0 ? EKeys::D : EKeys::A, true);
            FInputSystem::Get().InjectKey(ToX > 0.0 ? EKeys::D : EKeys::A, false);
        }
    }

    void Press()
    {
        FInputSystem::Get().InjectKey(EKeys::F, true);
        bHeld = true;
        ReleaseAt = Now() + HoldSeconds;
        ++Current->Presses;
    }

    // One frame of a bot: the reader presses after each new warning, the other at random.
    void Step(bool bReader)
    {
        AVordelPlayerCharacter* Hero = Player();
        AVordelBoss* Her = Boss();
        if (!Hero || !Her)
        {
            Run.Frames(1);
            return;
        }
        Watch(Her);
        // The bots are measured on reading, so neither falls.
        if (Hero->Health)
        {
            Hero->Health->Refill();
        }
        FaceHer(Hero, Her);
        const float Time = Now();
        if (bHeld && Time >= ReleaseAt)
        {
            FInputSystem::Get().InjectKey(EKeys::F, false);
            bHeld = false;
        }
        // Her warnings are shape parts, or effect planes once the effect field can draw them.
        const UVordelAttackShapes* Shapes = Her->GetAttackShapes();
        const UVordelVfxDirector* Effects = UVordelVfxDirector::Get(Run.World());
        const AVordelVfxField* Field = Effects ? Effects->Field.Get() : nullptr;
        const int32 Shown =
            (Shapes ? Shapes->CountShownParts(0) : 0) + (Field ? Field->GetLastFramePlaneCount() : 0);
        if (bReader && Shown > ShownBefore)
        {
            PressAt = Time + ReactionSeconds;
        }
        ShownBefore = Shown;
        if (!bReader && Random(Rng) < RandomPressChance)
        {
            PressAt = Time;
        }
        if (!bHeld && PressAt >= 0.f && Time >= PressAt)
        {
            Press();
            PressAt = -1.f;
        }
        Run.Frames(1);
    }

    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    FTally Reader;
    FTally Masher;
    FTally* Current = &Reader;
    const AVordelBoss* Watched = nullptr;
    float FightStart = 0.f;
    float FirstBlowSeconds = -1.f;
    int32 ShownBefore = 0;
    float PressAt = -1.f;
    float ReleaseAt = 0.f;
    bool bHeld = false;
    std::mt19937 Rng{1234};
    std::uniform_real_distribution<float> Random{0.f, 1.f};
    float RandomPressChance = 0.f;
};

TEST_F(ReaderBotTest, ABotThatReadsHerWarningsMeetsMostBlowsAndOneThatMashesDoesNot)
{
    for (int32 Frame = 0; Frame < RunFrames; ++Frame)
    {
        Step(true);
    }
    // As many presses, spread at random over as long.
    Current = &Masher;
    RandomPressChance = static_cast<float>(Reader.Presses) / RunFrames;
    for (int32 Frame = 0; Frame < RunFrames; ++Frame)
    {
        Step(false);
    }
    std::printf(
        "Reader bot: %d of %d parryable blows met (%.0f%%), %d presses; the opening blow %s at %.2f s\n",
        Reader.Met, Reader.Met + Reader.Landed, 100.f * Reader.Rate(), Reader.Presses,
        Reader.Opening > 0 ? "met" : "landed", FirstBlowSeconds);
    std::printf("Random bot: %d of %d parryable blows met (%.0f%%), %d presses\n", Masher.Met,
                Masher.Met + Masher.Landed, 100.f * Masher.Rate(), Masher.Presses);
    std::printf("Reader rows:%s\nRandom rows:%s\n", Reader.Rows().c_str(), Masher.Rows().c_str());
    EXPECT_GE(Reader.Met + Reader.Landed, 20) << "she attacks through the two minutes";
    EXPECT_GE(Reader.Rate(), 0.6f);
    EXPECT_EQ(Reader.Opening, 1) << "the fight's first blow is read and met";
    EXPECT_GE(FirstBlowSeconds, 1.5f) << "the first blow gives the player time to find the fight";
    EXPECT_LE(Masher.Rate(), Reader.Rate() * 0.5f);
}
} // namespace
