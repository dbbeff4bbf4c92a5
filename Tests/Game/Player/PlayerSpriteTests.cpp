// The player's side-view sprite in the gray-box room: it covers the 3D figure in the side view, picks
// its animation from play, times its frames, spawns its effects from a bounded pool, and stays hidden
// with a sheet it cannot use. Also the committed sheet's record: every animation and effect the
// game asks for.
#include "TestSupport.h"

#include "Core/Paths.h"
#include "Core/Str.h"
#include "Physics/CharacterMovementComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Player/VordelPlayerSprite.h"
#include "Json/Json.h"
#include "Json/JsonRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// Each test gets its own room, saved folder and log, and starts with the player standing on the
// floor in the side view. Tests of the live sprite use Sprite(), while tests of timing and phases
// build a separate sprite through SpriteWith and step it by hand, so the room's clock does not
// decide which frame they see.
class PlayerSpriteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Graybox"});
        // The player does not exist on the first frames, so the condition tests the pointer before
        // it asks the movement component anything.
        ASSERT_TRUE(Run.RunUntil(
            [this] { return Player() && Player()->GetCharacterMovement()->IsMovingOnGround(); }));
        // Gives the landing time to finish: the first test expects the idle animation and a nearly
        // full shown weight straight after this.
        Run.Frames(30);
    }
    AVordelPlayerCharacter* Player() const { return AVordelPlayerCharacter::GetPlayer(Run.World()); }
    UVordelPlayerSprite* Sprite() const { return Player()->Sprite.Get(); }

    // A sprite of the player's with the committed sheet and one test animation of three frames.
    UVordelPlayerSprite* SpriteWith(FVordelSpriteAnim Anim)
    {
        // A copy, so that adding an animation leaves the live sprite's own sheet as it was.
        FVordelSpriteSheet Sheet = Sprite()->Data;
        // Added at the end, which keeps the committed animations, idle among them, at their
        // places. A sheet without idle is refused.
        Sheet.Animations.push_back(std::move(Anim));
        // The serial number gives every sprite made within a test its own object name. It starts
        // at 0 again with each test's new fixture.
        auto* Made = NewObject<UVordelPlayerSprite>(Player(), UVordelPlayerSprite::StaticClass(),
                                                    FName(Str::Printf("TestSprite%d", ++Serial)));
        EXPECT_TRUE(Made->LoadSheetFrom(Sheet));
        return Made;
    }

    int32 Serial = 0;
    // Has to stay above Run, whose initializer reads Saved.Path: members are built in the order
    // they are declared.
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
};

// Builds an animation of three frames named "probe", the name the tests pass to PlayAnimation.
// Durations are milliseconds per frame and may be fewer than the frames; Events are matched to
// frames by position. A test that needs another frame count or phases sets them on the result.
FVordelSpriteAnim Anim(std::vector<float> Durations, bool bLoop, std::vector<std::string> Events = {})
{
    FVordelSpriteAnim A;
    A.Name = "probe";
    A.Frames = 3;
    A.Durations = std::move(Durations);
    A.Loop = bLoop;
    A.Events = std::move(Events);
    return A;
}
} // namespace

TEST_F(PlayerSpriteTest, TheSideViewShowsTheSpriteInPlaceOfTheFigure)
{
    ASSERT_TRUE(Sprite()->IsSheetLoaded());
    EXPECT_TRUE(Sprite()->IsVisible());
    EXPECT_GT(Sprite()->GetShownWeight(), 0.99f);
    EXPECT_FALSE(Player()->GetMesh()->bRenderInMainPass);
    EXPECT_EQ(Sprite()->GetCurrentAnimName(), "idle");
    EXPECT_FLOAT_EQ(Player()->GetSpriteCmPerPixel(), Sprite()->Data.CmPerPixel);
    // The feet stand on the capsule's bottom, on whole sprite pixels.
    const FVector Feet = Sprite()->GetFeetPoint();
    const double Bottom =
        Player()->GetActorLocation().Z - Player()->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
    const double Cm = Sprite()->Data.CmPerPixel;
    // The feet are snapped to the pixel grid, so they may stand up to one sprite pixel away from
    // the capsule's true bottom.
    EXPECT_NEAR(Feet.Z, Bottom, Cm);
    // The remainder of a division by the pixel size is zero on the grid. The absolute value is
    // taken first because fmod keeps the sign of its first argument.
    EXPECT_NEAR(std::fmod(std::abs(Feet.X), Cm), 0.0, 1e-6);

    Player()->SetMoveInput(FVector2D(1, 0));
    Run.Frames(20);
    EXPECT_EQ(Sprite()->GetCurrentAnimName(), "run");
    Player()->SetMoveInput(FVector2D(0, 0));
    Player()->InputAttack();
    Run.Frames(2);
    EXPECT_EQ(Sprite()->GetCurrentAnimName(), "attack_side");
}

TEST_F(PlayerSpriteTest, FramesFollowTheirDurations)
{
    struct FCase
    {
        const char* Name;
        std::vector<float> Durations;
        bool bLoop;
        float Seconds;
        int32 Frame;
        bool bFinished;
    };
    // Frame 1 of the default timing runs from 100 to 200 ms, so 150 ms lands in it. With 50 and
    // 200 ms the third frame also lasts 200 and begins at 250, so 300 ms shows frame 2. Three
    // frames of 100 ms wrap at 300, so 350 ms is frame 0 again. Three zero durations count as 1 ms
    // each, which puts 2.5 ms in frame 2.
    const FCase Cases[] = {
        {"no durations play at ten frames a second", {}, true, 0.15f, 1, false},
        {"a short list repeats its last entry", {50.f, 200.f}, true, 0.3f, 2, false},
        {"a loop wraps to its first frame", {100.f}, true, 0.35f, 0, false},
        {"a one-off holds its last frame", {100.f}, false, 0.8f, 2, true},
        {"a duration under a millisecond counts one", {0.f, 0.f, 0.f}, false, 0.0025f, 2, false},
    };
    UVordelPlayerSprite* S = nullptr;
    for (const FCase& Case : Cases)
    {
        S = SpriteWith(Anim(Case.Durations, Case.bLoop));
        S->PlayAnimation("probe", "probe", 0.f);
        std::vector<std::string> Events;
        // The time is fed in ten equal parts, so the sprite has to carry what is left of a frame
        // from one call to the next. In the first case each part is 15 ms, which does not divide a
        // frame of 100 ms evenly.
        for (int32 I = 0; I < 10; ++I)
        {
            S->AdvanceFrames(Case.Seconds / 10.f, Events);
        }
        EXPECT_EQ(S->GetFrameIndex(), Case.Frame) << Case.Name;
    }
}

TEST_F(PlayerSpriteTest, EventsFireOnEnteringTheirFramesAndAKeyPlayingIsNotRestarted)
{
    UVordelPlayerSprite* S = SpriteWith(Anim({100.f}, false, {"", "foot_contact", "land"}));
    S->PlayAnimation("probe", "probe:1", 0.f);
    std::vector<std::string> Events;
    // Frame 1 begins at 100 ms, so 150 ms enters it and reports its event once; frame 2 is not
    // reached yet.
    S->AdvanceFrames(0.15f, Events);
    ASSERT_EQ(Events.size(), 1u);
    EXPECT_EQ(Events[0], "foot_contact");
    // The key differs from the one playing in letter case alone, which counts as the same key.
    // Play goes on from frame 1 where a restart would show frame 0.
    S->PlayAnimation("probe", "PROBE:1", 0.f);
    EXPECT_EQ(S->GetFrameIndex(), 1);
    // AdvanceFrames adds to the list without clearing it, so the total grows from one to two when
    // frame 2 is entered with "land".
    S->AdvanceFrames(1.f, Events);
    EXPECT_EQ(Events.size(), 2u);
    S->AdvanceFrames(1.f, Events);
    EXPECT_EQ(Events.size(), 2u) << "a finished one-off fires nothing more";
    // A new key restarts the animation even though its name is the same, which lets one move be
    // played twice in a row.
    S->PlayAnimation("probe", "probe:2", 0.3f);
    EXPECT_EQ(S->GetFrameIndex(), 0);
    // An unknown name falls back to idle, which a loaded sheet is sure to have.
    S->PlayAnimation("no_such_animation", "x", 2.f);
    EXPECT_EQ(S->GetCurrentAnimName(), "idle");
}

TEST_F(PlayerSpriteTest, PhasesPickTheirOwnFrames)
{
    FVordelSpriteAnim Swing = Anim({100.f, 100.f, 50.f, 50.f, 100.f, 100.f, 100.f}, false);
    Swing.Frames = 7;
    // The phases split the seven frames in order: 0 and 1, then 2 and 3, then 4 to 6. The counts
    // have to add up to Frames.
    Swing.Phases = {2, 2, 3};
    UVordelPlayerSprite* S = SpriteWith(Swing);
    S->PlayAnimation("probe", "probe", 0.f);
    // Progress runs from 0 to 1 within one phase. Phase 1 lasts 100 ms over two frames, so 0.4 is
    // still its first frame (2) and 0.6 its second (3). Progress 1 stays on the phase's last frame
    // and does not step past it. A phase out of range ignores the progress: 5 gives the last frame
    // of all, and -1 gives frame 0, where half of phase 0 would already be frame 1.
    const struct
    {
        int32 Phase;
        float Progress;
        int32 Frame;
    } Cases[] = {{0, 0.f, 0}, {0, 0.6f, 1}, {1, 0.4f, 2}, {1, 0.6f, 3},
                 {2, 1.f, 6}, {5, 0.5f, 6}, {-1, 0.5f, 0}};
    for (const auto& Case : Cases)
    {
        S->SetFrameByPhase(Case.Phase, Case.Progress);
        EXPECT_EQ(S->GetFrameIndex(), Case.Frame) << Case.Phase << " at " << Case.Progress;
    }
}

TEST_F(PlayerSpriteTest, EffectsComeFromABoundedPoolAndEndOnTheirLastFrame)
{
    UVordelPlayerSprite* S = Sprite();
    const FVector At = Player()->GetActorLocation();
    // Zero is the answer for an effect that was not spawned, so real handles start above it.
    EXPECT_EQ(S->SpawnSpriteEffect("no_such_effect", At, 1.f), 0);
    const int32 First = S->SpawnSpriteEffect("hit_spark", At, 1.f);
    EXPECT_GT(First, 0);
    // With the spark before them these make 61 requests for 32 cards, so later effects must take
    // cards over from earlier ones.
    for (int32 I = 0; I < 60; ++I)
    {
        S->SpawnSpriteEffect("ranged_glow", At, -1.f);
    }
    EXPECT_EQ(S->EffectCards.size(), 32u);
    // The count follows the spawns asked for and not the cards in use, so it reads 60 although 32
    // cards exist.
    EXPECT_EQ(S->GetSpawnCount("ranged_glow"), 60);
    EXPECT_EQ(S->DescribeSlots().size(), 32u);
    // The later spawns may have taken this handle's card. Moving it must still leave the pool in a
    // state that StopEffects can empty.
    S->MoveEffect(First, At);
    S->StopEffects();
    EXPECT_TRUE(S->DescribeSlots().empty());
    const int32 Spark = S->SpawnSpriteEffect("hit_spark", At, 1.f);
    Run.Frames(2);
    EXPECT_EQ(S->DescribeSlots().size(), 1u);
    Run.Frames(60);
    EXPECT_TRUE(S->DescribeSlots().empty()) << "a one-off ends after its frames";
    // The spark has already ended by itself, so this passes a handle that no longer stands for a
    // running effect.
    S->StopEffect(Spark);
}

// A card taken again for a new effect must not keep the old one's material: the pool is bounded, so
// what it holds must be too, however many effects an hour of fighting shows.
TEST_F(PlayerSpriteTest, ReusedEffectCardsKeepTheObjectCountFlat)
{
    UVordelPlayerSprite* S = Sprite();
    const FVector At = Player()->GetActorLocation();
    const auto Spawn = [&](int32 Count)
    {
        for (int32 I = 0; I < Count; ++I)
        {
            S->SpawnSpriteEffect("ranged_glow", At, 1.f);
        }
        // Collected before counting, so that objects already let go but not yet destroyed do not
        // count as live.
        UObject::CollectGarbage();
        return UObject::NumLiveObjects();
    };
    // Twice the pool's size: every card exists and reuse has begun before the baseline is taken.
    const int32 PoolFull = Spawn(64);
    ASSERT_EQ(S->EffectCards.size(), 32u);
    // The count must match exactly. One object kept per reuse would already put it 500 higher.
    EXPECT_EQ(Spawn(500), PoolFull);
    S->StopEffects();
}

TEST_F(PlayerSpriteTest, ASheetItCannotUseLeavesTheSpriteHidden)
{
    FVordelSpriteSheet Sheet = Sprite()->Data;
    // Each case damages one thing the sprite needs. The "no idle" case removes the first
    // animation, so it relies on idle being first in the committed sheet.
    struct
    {
        const char* Name;
        std::function<void(FVordelSpriteSheet&)> Break;
    } Cases[] = {
        {"no idle", [](FVordelSpriteSheet& S) { S.Animations.erase(S.Animations.begin()); }},
        {"no picture",
         [](FVordelSpriteSheet& S) { S.Sheet = "/Game/VordelDemo/Art/Player2D/T_None.T_None"; }},
        {"no pixel size", [](FVordelSpriteSheet& S) { S.CmPerPixel = 0.f; }},
        {"no cell", [](FVordelSpriteSheet& S) { S.CellHeight = 0; }},
        {"another size", [](FVordelSpriteSheet& S) { S.SheetWidth = S.SheetHeight = 1; }},
    };
    for (const auto& Case : Cases)
    {
        // A fresh copy for each case keeps the damage of one from hiding what the next is meant to
        // show.
        FVordelSpriteSheet Broken = Sheet;
        Case.Break(Broken);
        auto* S = NewObject<UVordelPlayerSprite>(Player(), UVordelPlayerSprite::StaticClass(),
                                                 FName(Str::Printf("BrokenSprite%d", ++Serial)));
        // A refused sheet leaves a sprite that can still be called: it spawns nothing, answers 0
        // and has no weight in the side view.
        EXPECT_FALSE(S->LoadSheetFrom(Broken)) << Case.Name;
        EXPECT_FALSE(S->IsSheetLoaded()) << Case.Name;
        EXPECT_EQ(S->SpawnSpriteEffect("hit_spark", FVector::ZeroVector, 1.f), 0) << Case.Name;
        EXPECT_FLOAT_EQ(S->GetShownWeight(), 0.f) << Case.Name;
    }
    EXPECT_GT(Log.Count("the side view shows the 3D model"), 0);
    // Comes from the "another size" case: the real picture's size is compared with the one the
    // data claims, as cells would otherwise be cut from the wrong places.
    EXPECT_TRUE(Log.Has("T_VordelPlayer_Sheet is 768 x 1760 pixels where the sprite data gives 1 x 1"));
}

// Needs no running game: it reads the shipped JSON through the same record conversion and checks
// it against the names listed here. A new animation or effect name in the player's code belongs in
// these lists too.
TEST(PlayerSpriteContentTest, TheSheetHoldsEveryAnimationAndEffectThePlayerAsksFor)
{
    const std::string Path = (RepoRoot() / "Content" / "Data" / "player_sprite.json").string();
    FJsonValue Root;
    std::string Error;
    ASSERT_TRUE(FJson::LoadFile(Path, Root, Error)) << Error;
    FVordelSpriteSheet Sheet;
    ASSERT_TRUE(JsonToRecord(Root, Sheet, Path.c_str()));
    for (const char* Name :
         {"idle",          "run",         "jump",         "fall",        "land",          "wall_slide",
          "wall_kick",     "dash",        "dash_end",     "guard",       "parry",         "parry_perfect",
          "parry_recover", "attack_side", "attack_side2", "attack_down", "ranged_charge", "ranged_release",
          "hurt",          "death",       "sleep",        "wake"})
    {
        const FVordelSpriteAnim* A = Sheet.FindAnimation(Name);
        ASSERT_TRUE(A) << Name;
        EXPECT_EQ(static_cast<int32>(A->Tips.size()), A->Frames) << Name;
        EXPECT_LE((A->Col0 + A->Frames * Sheet.CellWidth), Sheet.SheetWidth) << Name;
        // Row counts from zero, so the lower edge of an animation's cells is at Row + 1 cell
        // heights.
        EXPECT_LE((A->Row + 1) * Sheet.CellHeight, Sheet.SheetHeight) << Name;
        // Phases are optional, but where given they must cover each frame once: an animation of 7
        // frames may have 2, 2 and 3.
        int32 Phased = 0;
        for (int32 P : A->Phases)
        {
            Phased += P;
        }
        EXPECT_TRUE(A->Phases.empty() || Phased == A->Frames) << Name;
    }
    for (const char* Name : {"step_dust", "dash_trail", "land_dust", "wall_dust", "parry_perfect",
                             "parry_guard", "hurt_burst", "ranged_glow", "ranged_glint", "ranged_proj",
                             "ranged_burst", "hit_spark", "slash_side", "slash_side2", "slash_down"})
    {
        // FindEffect answers with an index, so 0 is a valid find and a negative number means the
        // name is missing.
        EXPECT_GE(Sheet.FindEffect(Name), 0) << Name;
    }
    // The sprite stands as tall as the 3D figure, 176 cm.
    EXPECT_NEAR(Sheet.StandingPixels * Sheet.CmPerPixel, 176.f, 1.f);
}

// Sizes, counts and rates the sheet divides or indexes by are refused when out of range: the file is
// not taken, and the field keeps its value (an effect of 0 frames once drew column -1).
TEST(PlayerSpriteContentTest, SizesAndCountsOutOfRangeAreRefused)
{
    struct FCase
    {
        const char* Json;
        std::function<bool(const FVordelSpriteSheet&)> Kept;
    };
    // The values expected here are the defaults of a newly made record. For the two lists the
    // entry itself is still added, with its bad count replaced by the default: 6 frames for an
    // effect and 1 for an animation. A change to those defaults has to be made here as well.
    const FCase Cases[] = {
        {R"({"CmPerPixel": 0})", [](const FVordelSpriteSheet& S) { return S.CmPerPixel == 4.f; }},
        {R"({"CellWidth": 0})", [](const FVordelSpriteSheet& S) { return S.CellWidth == 96; }},
        {R"({"SheetHeight": -2})", [](const FVordelSpriteSheet& S) { return S.SheetHeight == 2000; }},
        {R"({"Effects": [{"Name": "slash", "Frames": 0}]})",
         [](const FVordelSpriteSheet& S) { return S.Effects.size() == 1 && S.Effects[0].Frames == 6; }},
        {R"({"Animations": [{"Name": "idle", "Frames": 0}]})",
         [](const FVordelSpriteSheet& S) { return S.Animations.size() == 1 && S.Animations[0].Frames == 1; }},
    };
    for (const FCase& Case : Cases)
    {
        FJsonValue Root;
        std::string Error;
        // The text itself is valid JSON, so the refusal below can come from the range check and
        // not from the parser.
        ASSERT_TRUE(FJson::Parse(Case.Json, Root, Error)) << Error;
        FVordelSpriteSheet Sheet;
        EXPECT_FALSE(JsonToRecord(Root, Sheet, "player_sprite.json")) << Case.Json;
        EXPECT_TRUE(Case.Kept(Sheet)) << Case.Json;
    }
}
