// Vordel's side-view sprite: the frame tags, the fallback maps for rows the data does not map, the
// frames of a strike step, the state frames (a one-frame hop never leaves her without a body), the
// crab legs, her sprite's hold on his during a supper row, and one card drawn offscreen.
#include "TestSupport.h"

#include "Game/Boss/BossTestAccess.h"

#include "Boss/VordelBoss.h"
#include "Boss/VordelBossSprite.h"
#include "Fight/VordelAttackData.h"
#include "Framework/Assets.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Game/VordelGameMode.h"
#include "Player/VordelPlayerCharacter.h"
#include "Player/VordelPlayerSprite.h"
#include "Render/Renderer.h"
#include "Render/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>

namespace
{
// A small sheet: a four-frame sweep striking on frame 2, a one-frame and a four-frame hop, a fall.
const char* const Data = R"({
  "CmPerPixel": 4, "Base": {"Idle": "idle", "Hop": "hop_air"},
  "StrikeFrames": {"sweep_a1": 2},
  "Attacks": {
    "mapped": {"Source": "own", "Steps": [
      {"Anim": "sweep_a1", "To": "hit0+0.2", "Strike": "hit0"},
      {"Anim": "loop6", "To": "end", "Frames": [4, 5, 6], "Loop": true}]},
    "bare_strike": {"Steps": [{"Anim": "nostrike", "To": "end", "Strike": "hit0"}]},
    "empty": {"Steps": []}
  },
  "Leg": {"Sheet": "x", "CellWidth": 8, "CellHeight": 4, "Rows": {"thigh": 0, "shin": 1, "thigh_far": 0, "shin_far": 1}}
})";
const char* const Frames = R"({
  "Pages": ["/Game/VordelDemo/Art/Vordel2D/T_Vordel_Page0.T_Vordel_Page0"],
  "Animations": [
    {"Name": "Idle", "Frames": 2, "Loop": true},
    {"Name": "sweep_a1", "Frames": 4},
    {"Name": "sweep_recover", "Frames": 2},
    {"Name": "nostrike", "Frames": 3},
    {"Name": "loop6", "Frames": 8, "Fps": 8},
    {"Name": "hop_air", "Frames": 1},
    {"Name": "hop4", "Frames": 4},
    {"Name": "fall", "Frames": 4},
    {"Name": "defeated", "Frames": 2, "Loop": true}
  ]
})";

FAttackHit MakeHit(float Seconds, const char* Weapon = "AxeRight", const char* Shape = "Fan")
{
    FAttackHit Hit;
    Hit.TimeSeconds = Seconds;
    Hit.Weapon = Weapon;
    Hit.Shape = Shape;
    return Hit;
}

FAttackTiming MakeRow(const char* Id, std::vector<FAttackHit> Hits, float Windup = 0.4f)
{
    FAttackTiming Row;
    Row.AttackID = Id;
    Row.WindupSeconds = Windup;
    Row.Hits = std::move(Hits);
    return Row;
}

class BossSpriteDataTest : public ::testing::Test
{
protected:
    void SetUp() override { UVordelBossSprite::LoadSpriteDataFrom(Data, Frames); }
    void TearDown() override { UVordelBossSprite::ResetSpriteData(); }
};
} // namespace

TEST_F(BossSpriteDataTest, FrameTagsReadTheirMomentOfTheRow)
{
    const FAttackTiming Two = MakeRow("two", {MakeHit(0.5f), MakeHit(0.9f)});
    const FAttackTiming None = MakeRow("none", {}, 0.45f);
    const FAttackTiming Tail = MakeRow("tail", {MakeHit(0.6f)}, 0.4f);
    struct FCase
    {
        const char* Tag;
        const FAttackTiming* Row;
        float Expected;
    };
    const FCase Cases[] = {
        {"start", &Two, 0.f},      {"END", &Two, 1.5f},        {"hit1-0.08", &Two, 0.82f},
        {"hit7", &Two, 0.9f},      {"hit", &Two, 0.5f},        {"hit0", &None, 0.45f},
        {"tail:0.5", &Tail, 0.8f}, {"1.25+0.1", &Two, 1.35f},  {"", &Two, -7.f},
        {"   ", &Two, -7.f},       {"swing", &Two, -7.f},      {"-0.2", &Two, -0.2f},
        {"end-0.2", &Two, 1.3f},   {" lock ", &Two, 0.4f},
    };
    for (const FCase& Case : Cases)
    {
        const float End = Case.Row == &Tail ? 1.0f : 1.5f;
        EXPECT_NEAR(UVordelBossSprite::ParseFrameTag(Case.Tag, *Case.Row, End, -7.f), Case.Expected, 1e-4f)
            << "\"" << Case.Tag << "\"";
    }
}

TEST_F(BossSpriteDataTest, FallbackMapsSweepOnceForHitsTogetherAndSkipWeaponlessCircles)
{
    struct FCase
    {
        std::vector<FAttackHit> Hits;
        int32 Steps;
    };
    const FCase Cases[] = {
        {{MakeHit(0.5f), MakeHit(0.51f)}, 3},
        {{MakeHit(0.5f), MakeHit(0.53f)}, 5},
        {{MakeHit(0.5f, "", "Circle")}, 1},
        {{MakeHit(0.5f, "", "Ring")}, 3},
    };
    for (const FCase& Case : Cases)
    {
        const FVordelBossSpriteAttack Map = UVordelBossSprite::BuildFallbackAttack(MakeRow("f", Case.Hits));
        ASSERT_EQ(Num(Map.Steps), Case.Steps);
        EXPECT_EQ(Map.Source, "fallback");
        const FVordelBossSpriteStep& Last = Map.Steps.back();
        EXPECT_EQ(Last.Anim, Case.Steps == 1 ? "idle" : "sweep_recover");
        EXPECT_EQ(Last.Loop, Case.Steps == 1);
        if (Case.Steps > 1)
        {
            EXPECT_EQ(Map.Steps[0].To, "hit0-0.08");
            EXPECT_EQ(Map.Steps[1].Strike, "hit0");
        }
    }
    // A row mapped with no steps is drawn by its fallback, as an unmapped one.
    EXPECT_EQ(UVordelBossSprite::GetFrameSource(MakeRow("empty", {MakeHit(0.5f)})), "fallback");
    EXPECT_EQ(UVordelBossSprite::GetFrameSource(MakeRow("unmapped", {MakeHit(0.5f)})), "fallback");
    EXPECT_EQ(UVordelBossSprite::GetFrameSource(MakeRow("MAPPED", {MakeHit(0.5f)})), "own");
}

TEST_F(BossSpriteDataTest, StrikeStepsLandTheBlowOnTheirStrikeFrame)
{
    const FAttackTiming Row = MakeRow("mapped", {MakeHit(0.6f)});
    struct FCase
    {
        float Now;
        int32 Frame;
        bool bAtStrike;
        int32 Step;
    };
    // The blow at 0.6 on frame 2 of four; the step runs to 0.8, then own frames 4, 5, 6 loop at 8 fps.
    const FCase Cases[] = {
        {0.0f, 0, false, 0}, {0.35f, 1, false, 0}, {0.59f, 1, false, 0}, {0.6f, 2, true, 0},
        {0.71f, 3, false, 0}, {0.79f, 3, false, 0}, {0.8f, 4, false, 1},
    };
    for (const FCase& Case : Cases)
    {
        FVordelBossSpriteFrame Frame;
        ASSERT_TRUE(UVordelBossSprite::ResolveAttackFrame(Row, Case.Now, 1.5f, Frame, Case.Now >= 0.8f ? 0.f : -1.f));
        EXPECT_EQ(Frame.Frame, Case.Frame) << Case.Now;
        EXPECT_EQ(Frame.bAtStrike, Case.bAtStrike) << Case.Now;
        EXPECT_EQ(Frame.Step, Case.Step) << Case.Now;
    }
    for (const auto& [Clock, Expected] : std::vector<std::pair<float, int32>>{{0.124f, 4}, {0.126f, 5}, {0.26f, 6}, {0.38f, 4}})
    {
        FVordelBossSpriteFrame Frame;
        ASSERT_TRUE(UVordelBossSprite::ResolveAttackFrame(Row, 1.0f, 1.5f, Frame, Clock));
        EXPECT_EQ(Frame.Frame, Expected) << "world clock " << Clock;
    }
    // Without a StrikeFrames entry the blow is frame 0, so the step is at its strike from its start.
    FVordelBossSpriteFrame Bare;
    ASSERT_TRUE(UVordelBossSprite::ResolveAttackFrame(MakeRow("bare_strike", {MakeHit(0.6f)}), 0.f, 1.f, Bare, -1.f));
    EXPECT_EQ(Bare.Frame, 0);
    EXPECT_TRUE(Bare.bAtStrike);
    // An unmapped row is drawn by the fallback sweep: frames 0..1 before the blow, 2 at it.
    FVordelBossSpriteFrame Fallback;
    ASSERT_TRUE(UVordelBossSprite::ResolveAttackFrame(MakeRow("loose", {MakeHit(0.6f)}), 0.6f, 1.5f, Fallback, -1.f));
    EXPECT_EQ(Fallback.Source, "fallback");
    EXPECT_EQ(Fallback.Anim->Name, "sweep_a1");
    EXPECT_EQ(Fallback.Frame, 2);
}

TEST_F(BossSpriteDataTest, StoreKeepsNamesWithoutCaseAndRefusesBadNumbers)
{
    EXPECT_NE(UVordelBossSprite::FindAnimation("IDLE"), nullptr) << "\"Idle\" satisfies the idle it needs";
    EXPECT_EQ(UVordelBossSprite::FindAnimation("hop_air")->FrameAt(5.f, false, 1.f), 0);
    EXPECT_EQ(UVordelBossSprite::FindAnimation("fall")->FrameAt(99.f, false, 1.f), 3);
    FLogRecorder Log;
    UVordelBossSprite::LoadSpriteDataFrom(R"({"CmPerPixel": 0})", Frames);
    EXPECT_EQ(UVordelBossSprite::FindSpriteData(), nullptr) << "a pixel of 0 cm is refused";
    EXPECT_EQ(Log.Count("Boss sprite: the data files do not parse"), 1);
}

// The sprite of a boss of her own in the gray-box room, the store holding the small sheet above.
class BossSpriteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Graybox"});
        ASSERT_TRUE(Run.RunUntil([this] { return Player() && Player()->GetCharacterMovement()->IsMovingOnGround(); }));
        if (auto* Mode = Cast<AVordelGameMode>(Run.World()->GetAuthGameMode()))
        {
            for (AVordelBoss* Other : {Mode->Boss.Get(), Mode->ParryDummy.Get()})
            {
                if (Other)
                {
                    Other->Destroy();
                }
            }
        }
        Boss = Run.World()->SpawnActor<AVordelBoss>(Player()->GetActorLocation() + FVector(600, 0, 60),
                                                    FRotator(0, 180, 0));
        ASSERT_NE(Boss, nullptr);
        Boss->bAutoAttack = false;
        Run.Frames(2);
        Sprite = Boss->GetSprite();
        ASSERT_NE(Sprite, nullptr);
        UVordelBossSprite::LoadSpriteDataFrom(Data, Frames);
    }
    void TearDown() override
    {
        Run.Stop();
        UVordelBossSprite::ResetSpriteData();
    }
    AVordelPlayerCharacter* Player() const { return AVordelPlayerCharacter::GetPlayer(Run.World()); }
    FVordelBossSpriteFrame Choose()
    {
        FVordelBossSpriteFrame Frame;
        Sprite->ChooseStateFrame(*Boss, 0.f, Frame);
        return Frame;
    }

    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    AVordelBoss* Boss = nullptr;
    UVordelBossSprite* Sprite = nullptr;
};

TEST_F(BossSpriteTest, StateFramesStayInsideTheirAnimationAndTheOneFrameHopKeepsHerBody)
{
    struct FCase
    {
        const char* Hop;
        float Air;
        float Last;
        int32 Frame;
    };
    const FCase Cases[] = {
        {"hop_air", 100.f, 200.f, 0}, {"hop_air", 100.f, 50.f, 0}, {"hop4", 10.f, 5.f, 0},
        {"hop4", 70.f, 60.f, 1},      {"hop4", 70.f, 80.f, 2},     {"hop4", 10.f, 20.f, 3},
    };
    for (const FCase& Case : Cases)
    {
        UVordelBossSprite::GetSpriteData().Data.Base["Hop"] = Case.Hop;
        FVordelBossTestAccess::AirHeight(*Boss) = Case.Air;
        Sprite->LastLift = Case.Last;
        const FVordelBossSpriteFrame Frame = Choose();
        ASSERT_NE(Frame.Anim, nullptr);
        EXPECT_EQ(Frame.Anim->Name, Case.Hop);
        EXPECT_EQ(Frame.Frame, Case.Frame) << Case.Hop << " at " << Case.Air << " from " << Case.Last;
        EXPECT_EQ(Frame.Source, "base");
    }
    // Dead: the fall spread over 1.6 s, then the defeated loop from its first frame.
    FVordelBossTestAccess::AirHeight(*Boss) = 0.f;
    FVordelBossTestAccess::SetState(*Boss, EBossState::Dead);
    for (const auto& [Seconds, Name, Frame] :
         std::vector<std::tuple<float, const char*, int32>>{{0.f, "fall", 0}, {0.8f, "fall", 2}, {1.59f, "fall", 3}, {1.61f, "defeated", 0}})
    {
        Sprite->StateTime = Seconds;
        const FVordelBossSpriteFrame Chosen = Choose();
        EXPECT_EQ(Chosen.Anim->Name, Name) << Seconds;
        EXPECT_EQ(Chosen.Frame, Frame) << Seconds;
    }
}

TEST_F(BossSpriteTest, LegsDrawTwoSegmentsEachClampedToSixASideAndDangleWhenLifted)
{
    Sprite->LegTexture = UTexture2D::CreateTransient(8, 8);
    Boss->SetLegsOut(true);
    // Drawn over a body without legs of its own, whichever frame the last update chose.
    Sprite->CurrentAnim = nullptr;
    FVordelBossSpriteData& Store = UVordelBossSprite::GetSpriteData().Data;
    for (const auto& [PerSide, Legs] : std::vector<std::pair<int32, int32>>{{9, 12}, {0, 2}, {4, 8}})
    {
        Store.LegsPerSide = PerSide;
        Sprite->Legs.clear();
        Sprite->SpriteLocation = FVector(Boss->GetActorLocation().X, Boss->GetActorLocation().Y, Boss->GetGroundHeight());
        EXPECT_EQ(Sprite->DrawLegs(*Boss, 1, 1.f), 1 + 2 * Legs) << PerSide << " a side";
    }
    // Lifted beyond the legs' reach the feet hang under the hips, none stepping.
    Sprite->SpriteLocation.Z = Boss->GetGroundHeight() + 2000.0;
    Sprite->DrawLegs(*Boss, 0, 0.016f);
    const double W = Store.CmPerPixel;
    for (int32 I = 0; I < Num(Sprite->Legs); ++I)
    {
        const int32 B = I % 4;
        const double S = I < 4 ? -1.0 : 1.0;
        const double HipX = Sprite->SpriteLocation.X + (B * Store.LegHipStepX + Store.LegHipX) * S * W;
        EXPECT_NEAR(Sprite->Legs[static_cast<size_t>(I)].FootX, HipX + (B * 6 + 16) * S * W, 1e-6) << I;
        EXPECT_LT(Sprite->Legs[static_cast<size_t>(I)].Progress, 0.f);
    }
    Boss->SetLegsOut(false);
    EXPECT_EQ(Sprite->DrawLegs(*Boss, 3, 0.016f), 3);
    EXPECT_TRUE(Sprite->Legs.empty());
}

// Her dash leaves afterimages of her sprite (her figure's ghosts stay out while it shows): one at
// once and then one at her streak rate while she is fast and her body is drawn.
TEST_F(BossSpriteTest, AFastDashLeavesAfterimagesOfTheSpriteAtItsStreakRate)
{
    struct FCase
    {
        const char* Name;
        bool bFast, bBody;
        float Every;
        int32 Frames, Left;
    };
    const FCase Cases[] = {
        {"a dash", true, true, 0.04f, 12, 4},
        {"walking", false, true, 0.04f, 12, 0},
        {"no body drawn", true, false, 0.04f, 12, 0},
        {"a rate of 0", true, true, 0.f, 5, 5},
    };
    for (const FCase& Case : Cases)
    {
        Sprite->AfterimageCount = 0;
        Sprite->bWasFast = false;
        for (int32 Frame = 0; Frame < Case.Frames; ++Frame)
        {
            Sprite->IsAfterimageDue(1.f / 60.f, Case.bFast, Case.bBody, Case.Every);
        }
        EXPECT_EQ(Sprite->AfterimageCount, Case.Left) << Case.Name;
    }
    // A second dash right after the first starts with one of its own.
    Sprite->AfterimageCount = 0;
    Sprite->IsAfterimageDue(1.f / 60.f, false, true, 0.04f);
    EXPECT_TRUE(Sprite->IsAfterimageDue(1.f / 60.f, true, true, 0.04f));
}

TEST_F(BossSpriteTest, ASupperRowHoldsHisSpriteOutOnlyWhileItRuns)
{
    UVordelPlayerSprite* His = Player()->Sprite.Get();
    ASSERT_NE(His, nullptr);
    struct FCase
    {
        EBossState State;
        const char* Stage;
        bool bForce;
        float Fade;
    };
    const FCase Cases[] = {
        {EBossState::Windup, "dining", true, 0.f},  {EBossState::Recovery, "Dining", true, 0.f},
        {EBossState::Active, "Deck", true, -1.f},   {EBossState::Active, "Dining", false, -1.f},
        {EBossState::Idle, "Dining", true, -1.f},
    };
    for (const FCase& Case : Cases)
    {
        Boss->bForceReality = Case.bForce;
        FVordelBossTestAccess::CurrentAttack(*Boss).Stage = Case.Stage;
        FVordelBossTestAccess::SetState(*Boss, Case.State);
        Boss->UpdateState(Player(), 0.f);
        EXPECT_EQ(His->ForcedFade, Case.Fade) << Case.Stage << " " << static_cast<int>(Case.State);
        FVordelBossTestAccess::SetState(*Boss, Case.State);
    }
}

// One card drawn offscreen at a whole number of screen pixels per sheet pixel: every sheet pixel is
// one flat square of its own colour, with no blend of its neighbours inside it.
TEST(BossSpritePictureTest, ACardAtWholeScaleDrawsUniformSheetPixels)
{
    FWindow Window;
    if (!OpenDrawingWindow(Window, "BossSpriteTests", 320, 180))
    {
        GTEST_SKIP() << NoDrawingContext;
    }
    FRenderer Renderer;
    ASSERT_TRUE(Renderer.Initialize());
    // 75 cm a sheet pixel, 600 cm from a camera of 90 degrees over 320 pixels: 20 screen pixels each.
    UVordelBossSprite::LoadSpriteDataFrom(R"({"CmPerPixel": 75, "TowardCamera": 0, "SelfLight": 1})", Frames);
    UWorld* World = NewObject<UWorld>();
    World->InitializeWorld(nullptr, FURL::Parse("/Game/Test"));
    World->DispatchActorsBeginPlay();
    AActor* Holder = World->SpawnActor<AActor>(FVector(600, 0, 0));
    ASSERT_NE(Holder, nullptr);
    auto* Sprite = NewObject<UVordelBossSprite>(Holder, UVordelBossSprite::StaticClass(), "BossSprite2D");
    Holder->AddInstanceComponent(Sprite);
    Sprite->RegisterComponent();
    ASSERT_TRUE(Sprite->LoadPictures());
    UTexture2D* Checker = UTexture2D::CreateTransient(4, 4);
    const FColor A(230, 40, 40, 255);
    const FColor B(40, 60, 230, 255);
    for (int32 Y = 0; Y < 4; ++Y)
    {
        for (int32 X = 0; X < 4; ++X)
        {
            Checker->Pixels[static_cast<size_t>(Y * 4 + X)] = (X + Y) % 2 ? B : A;
        }
    }
    Checker->UpdateResource();
    Sprite->ScreenRight = FVector(0, 1, 0);
    Sprite->ToCamera = FVector(-1, 0, 0);
    Sprite->CameraLocation = FVector::ZeroVector;
    Sprite->DrawCard(0, Checker, 0, 0, 4, 4, FVector(600, 0, 0), 0.0, false, 0.0);
    FRenderFrameInput Input;
    Input.World = World;
    Input.View.FOV = 90;
    Input.Width = 320;
    Input.Height = 180;
    std::deque<FCaptureRequest> Requests(1);
    std::vector<std::pair<FCaptureRequest, FCapturedFrame>> Captured;
    Renderer.RenderFrame(Input, Requests, Captured);
    ASSERT_FALSE(Captured.empty());
    const FCapturedFrame& Shot = Captured[0].second;
    ASSERT_EQ(Shot.Width, 320);
    // The card spans x 120..200 and y 50..130; each sheet pixel is a 20 pixel square. Inside each, two
    // pixels in from its edges, every pixel is its square's colour (the light across the card moves a
    // channel by a few steps; a blend of the two colours would be far off), and each square is the
    // other colour than the squares beside it.
    auto At = [&](int32 X, int32 Y) { return Shot.Pixels[static_cast<size_t>(Y * Shot.Width + X)]; };
    auto Near = [](const FColor& P, const FColor& Q)
    { return std::abs(P.R - Q.R) <= 6 && std::abs(P.G - Q.G) <= 6 && std::abs(P.B - Q.B) <= 6; };
    auto Red = [&](int32 Col, int32 Row)
    {
        const FColor C = At(120 + Col * 20 + 10, 50 + Row * 20 + 10);
        return C.R > C.B;
    };
    for (int32 Row = 0; Row < 4; ++Row)
    {
        for (int32 Col = 0; Col < 4; ++Col)
        {
            const int32 X0 = 120 + Col * 20;
            const int32 Y0 = 50 + Row * 20;
            const FColor First = At(X0 + 2, Y0 + 2);
            for (int32 Y = Y0 + 2; Y < Y0 + 18; ++Y)
            {
                for (int32 X = X0 + 2; X < X0 + 18; ++X)
                {
                    ASSERT_TRUE(Near(At(X, Y), First)) << "sheet pixel " << Col << "," << Row << " at " << X << ","
                                                       << Y;
                }
            }
            EXPECT_NE(Red(Col, Row), Red((Col + 1) % 4, Row)) << "sheet pixel " << Col << "," << Row;
            EXPECT_NE(Red(Col, Row), Red(Col, (Row + 1) % 4)) << "sheet pixel " << Col << "," << Row;
        }
    }
    World->EndWorld(EEndPlayReason::Quit);
    UObject::FreeObject(World);
    UVordelBossSprite::ResetSpriteData();
}

// The sprite's copies of attack rows follow the table when it reloads: a blow moved in the file lands
// on its new time.
TEST(BossSpriteRowsTest, CopiesOfRowsAreDroppedWhenTheTableReloads)
{
    namespace fs = std::filesystem;
    FTempFolder Saved;
    FTempFolder Project;
    LinkProjectWithout(RepoRoot(), Project.Path, "Data", "attack_timing.json");
    const fs::path Table = fs::path(Project.Path) / "Content" / "Data" / "attack_timing.json";
    auto Write = [&](float Seconds)
    {
        std::ofstream(Table) << Str::Printf(
            R"({"attacks": [{"AttackID": "moved", "Hits": [{"Name": "a", "TimeSeconds": %.2f}]}]})", Seconds);
    };
    Write(0.5f);
    const std::string Previous = FPaths::ProjectDir();
    FHeadlessRun Run(Saved.Path);
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Graybox", "-ProjectDir=" + Project.Path + "/"});
    Run.Frames(2);
    UVordelAttackData* Attacks = UVordelAttackData::Get(Run.World());
    ASSERT_NE(Attacks, nullptr);
    const FAttackTiming* Before = VordelBossSpriteRows::Find(*Attacks, "MOVED");
    ASSERT_NE(Before, nullptr);
    EXPECT_FLOAT_EQ(Before->Hits[0].TimeSeconds, 0.5f);
    Write(0.9f);
    ASSERT_TRUE(Attacks->LoadFile());
    const FAttackTiming* After = VordelBossSpriteRows::Find(*Attacks, "moved");
    ASSERT_NE(After, nullptr);
    EXPECT_FLOAT_EQ(After->Hits[0].TimeSeconds, 0.9f);
    Run.Stop();
    FPaths::SetProjectDir(Previous);
}
