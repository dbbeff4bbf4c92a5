// The in-game HUD on recorded element lists: the health display with its recoverable part, the boss
// bar's fill, trail and stage marks and its move to the top when the fighters stand low, the popups
// that answer each defense outcome, the hitbox overlay's outlines, and when the HUD paints nothing. The
// player and the boss are those of a headless Boss scene; the kit look uses a fixture kit whose pictures are
// plain blocks.
#include "TestSupport.h"

#include "Game/Boss/BossTestAccess.h"
#include "Game/PlayerTestAccess.h"

#include "Boss/VordelBoss.h"
#include "Core/Paths.h"
#include "Core/Time.h"
#include "Fight/VordelAttackData.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/World.h"
#include "Kit/VordelUIKit.h"
#include "Player/CombatComponent.h"
#include "Player/GhostHealthComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "UI/VordelUIDialogue.h"
#include "UI/VordelUIHUD.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <filesystem>

namespace
{
// Local units per 1920 x 1080 layout unit at 1280 x 720.
constexpr float PlainScale = 0.6f;

// Writes an opaque white RGBA picture, as each byte is 255. The HUD tests look at where a picture
// lands and how large it is, so only its size matters.
void WritePicture(const std::filesystem::path& Path, int32 Width, int32 Height)
{
    std::filesystem::create_directories(Path.parent_path());
    std::vector<uint8> Pixels(static_cast<size_t>(Width * Height * 4), 255);
    stbi_write_png(Path.string().c_str(), Width, Height, 4, Pixels.data(), Width * 4);
}

// Paints a HUD of the fixture's own, not the director's, into a recorded element list and searches
// that list by colour, text or place. Between paints no game frame runs unless a test asks for
// one, so the world clock, the fighters and anything set by hand stay put.
class UIHUDTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Boss", Plain.Argument()});
        ASSERT_TRUE(Run.RunUntil([this] { return Player() && FindBoss(); }));
        Run.Frames(2);
        // Clears whatever defense outcome the first frames left behind, so no popup or shake from
        // it shows in a test's first paint.
        FVordelPlayerTestAccess::SetOutcome(*Player()->Combat, EDefenseOutcome::None,
                                            Player()->Combat->GetLastOutcomeTime());
        Hud = std::make_unique<SVordelUIHUD>(Flow());
        Hud->SetPlayer(Player());
    }
    void TearDown() override
    {
        // The HUD holds the flow and the player, so it goes first, then the flow made by UseKit,
        // and the run with its world last.
        Hud.reset();
        if (KitFlow)
        {
            UObject::FreeObject(KitFlow);
        }
        Run.Stop();
    }
    UVordelFlowSubsystem* Flow() const
    {
        return UVordelFlowSubsystem::GetFromGameInstance(Run.GameInstance());
    }
    AVordelPlayerCharacter* Player() const { return AVordelPlayerCharacter::GetPlayer(Run.World()); }
    AVordelBoss* FindBoss() const
    {
        for (TActorIterator<AVordelBoss> It(Run.World()); It; ++It)
        {
            // Bosses marked harmless are passed over, so the tests work on the one that fights.
            // Null until it has spawned, which is what SetUp waits on.
            if (!It->bHarmless)
            {
                return *It;
            }
        }
        return nullptr;
    }
    UGhostHealthComponent* Health() const { return Player()->Health.Get(); }
    // Hands the HUD a flow of its own whose kit is the fixture kit with the HUD's pictures.
    void UseKit()
    {
        const std::filesystem::path Kit = std::filesystem::path(KitFolder.Path) / "Content" / "UI" / "kit";
        std::filesystem::create_directories(Kit);
        // The fixture kit is copied first and the HUD's pictures are added to the copy, so the
        // shared fixture folder stays unchanged.
        std::filesystem::copy(FixtureDir("kit"), Kit, std::filesystem::copy_options::recursive);
        WritePicture(Kit / "fonts" / "serif_white.png", 176, 66);
        WritePicture(Kit / "hud/06_moonglass/parts/bar_health_00.png", 96, 20);
        WritePicture(Kit / "hud/06_moonglass/parts/bar_health_10.png", 96, 20);
        WritePicture(Kit / "hud/06_moonglass/parts/bar_struck_amber.png", 96, 20);
        WritePicture(Kit / "hud/boss_bar/vordel_the_drumel_empty.png", 182, 22);
        WritePicture(Kit / "hud/boss_bar/vordel_the_drumel_full.png", 182, 22);
        WritePicture(Kit / "hud/boss_bar/vordel_the_drumel_hit_trail.png", 182, 22);
        const std::string Saved = FPaths::ProjectDir();
        // The kit is found through the project folder, which therefore points at the temporary one
        // while GetKit loads it and is put back for the game that is still running.
        FPaths::SetProjectDir(KitFolder.Path + "/");
        KitFlow = NewObject<UVordelFlowSubsystem>();
        ASSERT_TRUE(KitFlow->GetKit().bReady);
        FPaths::SetProjectDir(Saved);
        // Replaces the HUD that SetUp made on the game's flow, so the player must be handed over
        // again. Call UseKit before keeping anything from the old one.
        Hud = std::make_unique<SVordelUIHUD>(KitFlow);
        Hud->SetPlayer(Player());
    }
    // One paint at 1280 x 720 (the kit canvas is then 426 x 240 at scale 3, one pixel in), as if Seconds had
    // passed since the last one.
    const FSlateWindowElementList& Paint(double Seconds = 0.0)
    {
        // Moving the last paint back makes the HUD's fades and trails advance by Seconds without a
        // real wait. With the default of 0 next to nothing advances.
        Hud->LastPaintSeconds = FPlatformTime::Seconds() - Seconds;
        // A fresh list for each paint. Pointers got from WithColour or Text point into the old one
        // and must not be used after the next Paint.
        List = FSlateWindowElementList();
        Geometry = FGeometry::MakeRoot({1280, 720});
        FPaintArgs Args;
        Hud->Paint(Args, Geometry, FSlateRect(0, 0, 1280, 720), List, 0, FWidgetStyle(), true);
        return List;
    }
    // Elements whose colour is this sRGB colour at full alpha, in paint order.
    static bool SameColour(const FLinearColor& A, uint32 Rgb)
    {
        // Only red, green and blue are compared, within a small tolerance, so a half-faded element
        // still matches. A test that cares about opacity must check the alpha itself.
        const FLinearColor Wanted = VordelUIKit::SrgbColor(Rgb);
        return std::abs(A.R - Wanted.R) < 1e-4f && std::abs(A.G - Wanted.G) < 1e-4f &&
               std::abs(A.B - Wanted.B) < 1e-4f;
    }
    // Boxes and lines of this sRGB colour, in paint order.
    std::vector<const FSlateDrawElement*> WithColour(uint32 Rgb) const
    {
        std::vector<const FSlateDrawElement*> Found;
        for (const FSlateDrawElement& Element : List.GetElements())
        {
            if ((Element.Type == ESlateDrawElementType::Box ||
                 Element.Type == ESlateDrawElementType::Lines) &&
                SameColour(Element.Tint, Rgb))
            {
                Found.push_back(&Element);
            }
        }
        return Found;
    }
    bool HasGradient(uint32 Rgb) const
    {
        for (const FSlateDrawElement& Element : List.GetElements())
        {
            for (const FSlateGradientStop& Stop : Element.GradientStops)
            {
                // Stops with no alpha are passed over: a gradient that fades out names its colour
                // there too, though nothing of it shows at that end.
                if (Element.Type == ESlateDrawElementType::Gradient && Stop.Color.A > 0.f &&
                    SameColour(Stop.Color, Rgb))
                {
                    return true;
                }
            }
        }
        return false;
    }
    const FSlateDrawElement* Text(const std::string& Wanted) const
    {
        for (const FSlateDrawElement& Element : List.GetElements())
        {
            if (Element.Type == ESlateDrawElementType::Text && Element.Text == Wanted)
            {
                return &Element;
            }
        }
        return nullptr;
    }
    // Writes the three values straight into the component and skips its damage path, so the HUD
    // sees a change only by comparing one paint with the next.
    void SetHealth(float Max, float Secure, float Ghost) const
    {
        Health()->MaxHP = Max;
        Health()->SecureHP = Secure;
        Health()->GhostHP = Ghost;
    }
    void SetOutcome(EDefenseOutcome Outcome, double SecondsAgo) const
    {
        // The age is taken from the world's clock, which stands still between paints, so an
        // outcome 0.1 s old stays that old however many paints follow.
        FVordelPlayerTestAccess::SetOutcome(*Player()->Combat, Outcome,
                                            static_cast<float>(Run.World()->GetTimeSeconds() - SecondsAgo));
    }
    // Lets the boss bar fade fully in.
    void WakeBar()
    {
        // Six paints of 0.1 s each, 0.6 s in all. The same call also lets the bar fade out or
        // change place when the conditions ask for that.
        for (int32 I = 0; I < 6; ++I)
        {
            Paint(0.1);
        }
    }

    // Hitboxes on, with one boss running a one-hit circle attack whose hit comes at 0.5 s.
    AVordelBoss* StartCircleAttack(float Clock) const
    {
        Flow()->SetShowHitboxes(true);
        AVordelBoss* Boss = FindBoss();
        FAttackHit Hit;
        Hit.Shape = "Circle";
        Hit.ReadNames();
        Hit.RadiusCm = 160.f;
        Hit.TimeSeconds = 0.5f;
        Hit.TelegraphSeconds = 0.4f;
        FVordelBossTestAccess::CurrentAttack(*Boss).Hits = {Hit};
        // With no slot the hit has no answer yet and counts as pending. Clearing also removes the
        // answer that an earlier case may have left.
        FVordelBossTestAccess::HitSlots(*Boss).clear();
        FVordelBossTestAccess::SetState(*Boss, EBossState::Active);
        // The clock is set by hand and no frame runs, so the attack stays at exactly this moment.
        // Its telegraph spans 0.1 s to 0.5 s, since 0.5 - 0.4 = 0.1.
        FVordelBossTestAccess::RowClock(*Boss) = Clock;
        return Boss;
    }
    // Outlines with the setting on and nothing running: the player's capsule, his cross, and one capsule
    // per living boss.
    int32 IdleOutlines() const
    {
        int32 Bosses = 0;
        for (TActorIterator<AVordelBoss> It(Run.World()); It; ++It)
        {
            // Harmless bosses count too, unlike in FindBoss, because the overlay outlines them as
            // well. Each test adds 1 or 0.
            Bosses += It->GetState() != EBossState::Dead &&
                      Cast<UCapsuleComponent>(It->GetRootComponent()) != nullptr;
        }
        // One for the player's capsule and two for the lines of his cross, so a scene with a
        // single living boss gives 4.
        return 3 + Bosses;
    }

    FTempFolder Saved;
    FTempFolder KitFolder;
    FLogRecorder Log;
    FPlainLookProject Plain;
    // Declared after the folders and the plain project, so it is built once they exist and
    // destroyed before they are.
    FHeadlessRun Run{Saved.Path};
    std::unique_ptr<SVordelUIHUD> Hud;
    // Stays null unless UseKit ran. It belongs to the fixture and not to the game instance, so
    // TearDown frees it.
    UVordelFlowSubsystem* KitFlow = nullptr;
    FSlateWindowElementList List;
    FGeometry Geometry;
};
} // namespace

TEST_F(UIHUDTest, WithoutAPlayerNothingIsPainted)
{
    Hud->SetPlayer(nullptr);
    EXPECT_EQ(Paint(0.1).Num(), 0);
}

TEST_F(UIHUDTest, PlainCellsShowSecureHealthRedAndTheRecoverablePartApart)
{
    struct FCase
    {
        float Max, Secure, Ghost;
        size_t Red, Recoverable, Cracked;
    };
    // One cell per point of health up to 20; a crack marks every cell less than half held.
    const FCase Cases[] = {
        {10, 10, 0, 10, 0, 0}, {10, 4, 3, 4, 3, 3}, {10, 0.5f, 0, 1, 0, 9}, {25, 25, 0, 20, 0, 0}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(::testing::Message() << Case.Secure << "+" << Case.Ghost << " of " << Case.Max);
        SetHealth(Case.Max, Case.Secure, Case.Ghost);
        Paint();
        EXPECT_EQ(WithColour(0xFFC2CC).size(), Case.Red) << "a highlight over every held cell";
        EXPECT_EQ(WithColour(0x0E2A36).size(), Case.Recoverable);
        EXPECT_EQ(WithColour(0x5A4E6C).size(), Case.Cracked * 5) << "a crack and a dim four-sided outline";
        EXPECT_EQ(Text("RECOVERING") != nullptr, Case.Ghost > 0.f);
    }
}

TEST_F(UIHUDTest, APlainCellsWidthFollowsItsShareOfHealth)
{
    SetHealth(10, 4.5f, 2.f);
    Paint();
    const std::vector<const FSlateDrawElement*> Highlights = WithColour(0xFFC2CC);
    ASSERT_EQ(Highlights.size(), 5u);
    // A cell is 36 layout units wide, so a full one is 36 x 0.6 = 21.6 local units and the
    // half-held fifth is 10.8.
    EXPECT_NEAR(Highlights[3]->Size.X, 36 * PlainScale, 1e-3);
    EXPECT_NEAR(Highlights[4]->Size.X, 18 * PlainScale, 1e-3) << "half a cell held";
    const std::vector<const FSlateDrawElement*> Recoverable = WithColour(0x0E2A36);
    // Two points from 4.5 to 6.5 touch three cells: the second half of the fifth, all of the sixth
    // and the first half of the seventh.
    ASSERT_EQ(Recoverable.size(), 3u);
    // Cells stand 42 units apart from 106, so the fifth begins at 106 + 168 = 274 and its middle
    // is 292, or 175.2 in local units.
    EXPECT_NEAR(Recoverable[0]->Position.X, (106 + 42 * 4 + 18) * PlainScale, 1e-3)
        << "the recoverable part starts where the held part ends";
}

TEST_F(UIHUDTest, KitHealthBarFillsItsEightyPixelsAndShowsTheRecoverablePartWithTicks)
{
    UseKit();
    struct FCase
    {
        float Secure, Ghost;
        int32 Fill, Recoverable;
        size_t Ticks;
    };
    // Each point is worth 8 pixels: 3 held fill 24 and 4 recoverable take the next 32. 0.01 would
    // be 0.08 of a pixel but is drawn as 1, so a player who still lives does not show an empty
    // bar.
    const FCase Cases[] = {{10, 0, 80, 0, 0}, {0.01f, 0, 1, 0, 0}, {3, 4, 24, 32, 2}, {0, 0, 0, 0, 0}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(::testing::Message() << Case.Secure << "+" << Case.Ghost);
        SetHealth(10, Case.Secure, Case.Ghost);
        // Below any real health, so the step down from the case before is not taken for a hit and
        // does not flash over the fill.
        Hud->LastSecureHP = -1.f;
        Paint();
        // The bar's frame is drawn at (HudX + 31, HudY + 15); the fill at kit (40, 29), 3 pixels each.
        int32 FillWidth = 0;
        int32 RecoverableWidth = 0;
        size_t Ticks = 0;
        for (const FSlateDrawElement& Element : List.GetElements())
        {
            // The fill and its parts are 7 kit pixels high, 21 on the screen. The height sets them
            // apart from the frame and the other pictures.
            if (Element.Type != ESlateDrawElementType::Box || Element.Size.Y != 21)
            {
                continue;
            }
            // The canvas starts one screen pixel in, and the whole-number division drops that
            // pixel: kit 40 lies at 121, and 121 / 3 is 40 again.
            const int32 KitX = static_cast<int32>(Element.Position.X) / 3;
            const int32 Width = static_cast<int32>(Element.Size.X) / 3;
            if (KitX == 40)
            {
                FillWidth = Width;
            }
            else if (KitX == 40 + Case.Fill && Width > 1)
            {
                RecoverableWidth = Width;
            }
            else if (Width == 1 && KitX > 40 + Case.Fill && KitX < 40 + Case.Fill + Case.Recoverable)
            {
                ++Ticks;
            }
        }
        EXPECT_EQ(FillWidth, Case.Fill);
        EXPECT_EQ(RecoverableWidth, Case.Recoverable);
        EXPECT_EQ(Ticks, Case.Ticks);
    }
}

TEST_F(UIHUDTest, AHealthDropFlashesTheBarOnce)
{
    SetHealth(10, 10, 0);
    // This paint gives the HUD a health to compare with. The drop is only noticed by the paint
    // that follows it.
    Paint();
    SetHealth(10, 6, 4);
    Paint();
    EXPECT_EQ(WithColour(0xECEEF6).size(), 10u) << "every cell flashes";
    // The start of the flash is moved back instead of waiting. The second paint at the same health
    // must not start a new one.
    Hud->DamageFlashTime -= 0.3;
    Paint();
    EXPECT_TRUE(WithColour(0xECEEF6).empty()) << "gone after 0.3 s";
}

TEST_F(UIHUDTest, KitBossBarFillTrailAndStageMarks)
{
    UseKit();
    AVordelBoss* Boss = FindBoss();
    WakeBar();
    ASSERT_TRUE(Hud->bBossBarShown);
    ASSERT_TRUE(Hud->BossBarBox.bValid);
    const std::vector<float> Marks = Boss->GetStageMarks();
    // The bar sits at the bottom: its 166-pixel fill starts at kit (W/2 - 83, H - 13).
    const int32 Left = 426 / 2 - 83;
    const int32 FillY = 240 - 5 - 22 + 14;
    const auto FillWidth = [this, Left, FillY]
    {
        for (const FSlateDrawElement& Element : List.GetElements())
        {
            if (Element.Type == ESlateDrawElementType::Box &&
                Element.Position == FVector2D(Left * 3 + 1, FillY * 3) && Element.Size.Y == 9)
            {
                return static_cast<int32>(Element.Size.X) / 3;
            }
        }
        return 0;
    };
    EXPECT_EQ(FillWidth(), 166);
    EXPECT_EQ(WithColour(0xE8B850).size(), Marks.size() * 3) << "every mark lit above the health";

    FVordelBossTestAccess::Health(*Boss) = Boss->MaxHP * 0.25f;
    Paint(0.1);
    // A quarter of 166 is 41.5, rounded to 42.
    EXPECT_EQ(FillWidth(), 42);
    // One paint of 0.1 s takes 0.03 off the trail, so it stands near 0.97 while the fill is
    // already at a quarter.
    EXPECT_LT(Hud->BarTrail, 1.f);
    EXPECT_GT(Hud->BarTrail, 0.9f) << "the trail follows at 0.3 of the bar per second";
    size_t Dim = 0;
    for (const float Mark : Marks)
    {
        Dim += Mark >= 0.25f;
    }
    // Three elements to a mark, lit or dim. The posture line happens to share the dim colour and
    // accounts for the extra one.
    EXPECT_EQ(WithColour(0x1B2656).size(), Dim * 3 + 1)
        << "marks above the health dim, plus the posture line";
}

TEST_F(UIHUDTest, ABossFarAwayAtFullHealthShowsNoBarOutsideTheBossScene)
{
    // Matters here beyond the pictures: the flow it makes has started no scene, so this HUD does
    // not count as being in the Boss scene, where the bar would show at any distance.
    UseKit();
    AVordelBoss* Boss = FindBoss();
    // 50 metres away. No frame runs afterwards, so the boss does not walk back into range between
    // the paints.
    Boss->SetActorLocation(Player()->GetActorLocation() + FVector(5000, 0, 0));
    WakeBar();
    EXPECT_FALSE(Hud->bBossBarShown);
    FVordelBossTestAccess::Health(*Boss) = Boss->MaxHP * 0.9f;
    WakeBar();
    EXPECT_TRUE(Hud->bBossBarShown) << "once hurt it shows at any distance";
    Boss->SetState(EBossState::Dead);
    WakeBar();
    EXPECT_FALSE(Hud->bBossBarShown);
}

TEST_F(UIHUDTest, PlainBossBarShowsInTheBossSceneAndFadesIn)
{
    // A single 0.1 s step leaves the bar too faint to be reported as shown. The flag follows the
    // fade and not merely the wish to show it.
    Paint(0.1);
    EXPECT_FALSE(Hud->bBossBarShown) << "fading in";
    WakeBar();
    EXPECT_TRUE(Hud->bBossBarShown);
    EXPECT_NE(Text(Hud->BossName), nullptr);
    EXPECT_GT(Hud->BossBarBox.MinY, 720 / 2) << "at the bottom in the side view";
}

TEST_F(UIHUDTest, UnderThePauseScreenTheBossBarFadesOutAndComesBackOnResume)
{
    WakeBar();
    ASSERT_TRUE(Hud->bBossBarShown);
    Hud->bPauseShown = true;
    WakeBar();
    EXPECT_FALSE(Hud->bBossBarShown) << "the pause screen's key hints take the foot of the screen";
    EXPECT_EQ(Text(Hud->BossName), nullptr);
    Hud->bPauseShown = false;
    WakeBar();
    EXPECT_TRUE(Hud->bBossBarShown);
}

TEST_F(UIHUDTest, AnAttackThatForcesTheSideViewSendsTheBarToTheTop)
{
    UseKit();
    AVordelBoss* Boss = FindBoss();
    FVordelBossTestAccess::SetState(*Boss, EBossState::Active);
    WakeBar();
    ASSERT_TRUE(Hud->bBossBarShown);
    EXPECT_GT(Hud->BossBarBox.MinY, 720 / 2) << "a row that leaves the view alone keeps the bar low";

    // False is a demand for the side view, which differs from a row that says nothing about the
    // view, as in the check before.
    FVordelBossTestAccess::ForceTo3D(*Boss) = false;
    WakeBar();
    EXPECT_LT(Hud->BossBarBox.MinY, 720 / 2) << "a row that forces the side view sends it up";
}

TEST_F(UIHUDTest, EachOutcomeHasItsPopupForItsLifeOnly)
{
    struct FCase
    {
        EDefenseOutcome Outcome;
        double Age;
        const char* Word;
        uint32 EdgeColour;
    };
    // A hit has a red edge but no word, an evade a word but no edge, and 0 stands for no edge.
    // Perfect at 0.9 s has outlived its popup, so both its word and its edge must be gone.
    const FCase Cases[] = {{EDefenseOutcome::Perfect, 0.1, "PERFECT", 0xF6E2A8},
                           {EDefenseOutcome::Guarded, 0.1, "GUARD", 0x9DBBFF},
                           {EDefenseOutcome::Evaded, 0.1, "EVADED", 0},
                           {EDefenseOutcome::Hit, 0.1, nullptr, 0xC01E38},
                           {EDefenseOutcome::Perfect, 0.9, nullptr, 0},
                           {EDefenseOutcome::None, 0.1, nullptr, 0}};
    const char* Words[] = {"PERFECT", "GUARD", "EVADED"};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(Case.Outcome) << " at " << Case.Age);
        SetOutcome(Case.Outcome, Case.Age);
        Paint();
        for (const char* Word : Words)
        {
            // Looks for all three words each time, so a popup that showed a second word beside the
            // right one fails too.
            EXPECT_EQ(Text(Word) != nullptr, Case.Word && std::string(Case.Word) == Word) << Word;
        }
        for (const uint32 Edge : {0xF6E2A8u, 0x9DBBFFu, 0xC01E38u})
        {
            EXPECT_EQ(HasGradient(Edge), Edge == Case.EdgeColour) << std::hex << Edge;
        }
    }
}

TEST_F(UIHUDTest, APopupMovesBelowAShownDialoguePlate)
{
    const auto Box = MakeShared<SVordelUIDialogue>(Flow());
    Hud->DialogueBox = Box;
    SetOutcome(EDefenseOutcome::Perfect, 0.1);
    Paint();
    ASSERT_NE(Text("PERFECT"), nullptr);
    const double Free = Text("PERFECT")->Position.Y;

    // Left, top, right and bottom in local units: a plate from (300, 30) to (980, 240), over the
    // popup's usual place.
    Box->BoxRect[0] = 300.f;
    Box->BoxRect[1] = 30.f;
    Box->BoxRect[2] = 980.f;
    Box->BoxRect[3] = 240.f;
    Box->bHasBoxRect = Box->bBoxVisible = true;
    Paint();
    ASSERT_NE(Text("PERFECT"), nullptr);
    EXPECT_GT(Text("PERFECT")->Position.Y, 240.0) << "the word sits under the plate";
    EXPECT_GT(Text("PERFECT")->Position.Y, Free);

    Box->bBoxVisible = false;
    Paint();
    EXPECT_DOUBLE_EQ(Text("PERFECT")->Position.Y, Free) << "a faded plate gives the place back";
}

TEST_F(UIHUDTest, AHitShakesTheHealthDisplayButNotThePopups)
{
    SetHealth(10, 10, 0);
    Paint();
    // Copied by value, because the element it comes from is gone with the next paint.
    const FVector2D Still = WithColour(0xFFC2CC)[0]->Position;
    SetOutcome(EDefenseOutcome::Hit, 0.05);
    double Moved = 0.0;
    // The offset differs from paint to paint and may be close to nothing in one of them, so the
    // largest of five is judged.
    for (int32 I = 0; I < 5; ++I)
    {
        Paint();
        Moved = std::max(Moved, (WithColour(0xFFC2CC)[0]->Position - Still).Size());
    }
    EXPECT_GT(Moved, 0.0);
    // At most 10 across and 7 down, a distance of about 12.2.
    EXPECT_LE(Moved, std::hypot(10.0, 7.0) + 1e-3) << "in local units";
    SetOutcome(EDefenseOutcome::Evaded, 0.05);
    Paint();
    EXPECT_EQ(WithColour(0xFFC2CC)[0]->Position, Still) << "an evade does not shake";
}

TEST_F(UIHUDTest, WebBarDrainHoldsThenFollowsTheFillAndHealingLiftsIt)
{
    UseKit();
    const std::filesystem::path Bar =
        std::filesystem::path(KitFolder.Path) / "Content/UI/kit/hud/web_boss_bar";
    WritePicture(Bar / "fill.png", 440, 6);
    WritePicture(Bar / "drain.png", 440, 6);
    const AVordelBoss& Boss = *FindBoss();
    Geometry = FGeometry::MakeRoot({1280, 720});
    // The context points at the fixture's own List and Geometry. PaintAt assigns a new value to
    // the same List object, so both painters go on writing to the right place.
    FVordelUIPaintContext Context{&List, &Geometry, 0};
    FVordelKitPainter Own;
    FVordelKitPainter Web;
    // The sizes asked for lead to whole-number scales: 720 / 216 is 3.33, which gives 3 for the
    // HUD's own canvas, and 720 / 270 is 2.67, which gives 2 for the web bar's.
    VordelUIKit::BeginPaint(Own, Context, &KitFlow->GetKit(), Geometry, 384, 216);
    VordelUIKit::BeginPaint(Web, Context, &KitFlow->GetKit(), Geometry, 480, 270);
    // The web canvas is 640 x 360 at scale 2: the 440-pixel track starts at screen (200, 692). Each
    // track box as (first kit pixel, width), the drain before the fill.
    using FBoxes = std::vector<std::pair<int32, int32>>;
    const auto PaintAt = [&](float Health, double Now)
    {
        List = FSlateWindowElementList();
        Hud->PaintWebBossBar(Web, Own, Boss, Health, false, 1.f, Now, 0.1f, false);
        FBoxes Drawn;
        for (const FSlateDrawElement& Element : List.GetElements())
        {
            // The track is 6 kit pixels high, 12 at scale 2. Its row and height pick the drain and
            // the fill out of the bar's other pictures.
            if (Element.Type == ESlateDrawElementType::Box && Element.Position.Y == 692 &&
                Element.Size.Y == 12)
            {
                Drawn.emplace_back(static_cast<int32>(Element.Position.X - 200) / 2,
                                   static_cast<int32>(Element.Size.X) / 2);
            }
        }
        return Drawn;
    };
    EXPECT_EQ(PaintAt(1.f, 10.0), (FBoxes{{0, 440}}));
    // The drain is drawn only where the fill no longer reaches: 220 pixels from pixel 220 on.
    EXPECT_EQ(PaintAt(0.5f, 10.1), (FBoxes{{220, 220}, {0, 220}})) << "a hit drops the fill at once";
    PaintAt(0.5f, 10.5);
    EXPECT_FLOAT_EQ(Hud->WebDrain, 1.f) << "the drain holds 0.45 s";
    // The hold ran from 10.1 to 10.55. This first paint after it takes off a whole 0.1 s step,
    // 0.045, although only 0.05 s have passed since the hold ended.
    PaintAt(0.5f, 10.6);
    EXPECT_NEAR(Hud->WebDrain, 0.955f, 1e-4f) << "then shrinks at 0.45 of the bar per second";
    FBoxes Met;
    // From 0.955 down to 0.5 takes 11 steps of 0.045. The other nine show that the drain stops at
    // the fill and does not sink past it.
    for (int32 I = 1; I <= 20; ++I)
    {
        Met = PaintAt(0.5f, 10.6 + 0.1 * I);
    }
    EXPECT_FLOAT_EQ(Hud->WebDrain, 0.5f) << "until it meets the fill";
    EXPECT_EQ(Met, (FBoxes{{0, 220}}));
    PaintAt(0.8f, 13.0);
    EXPECT_FLOAT_EQ(Hud->WebDrain, 0.8f) << "healing lifts the drain with the fill";
    // 0.001 of 440 pixels is 0.44, less than half a pixel, so no fill is drawn. The drain has only
    // just begun its hold at 0.8, which is 352 pixels.
    EXPECT_EQ(PaintAt(0.001f, 14.0), (FBoxes{{0, 352}})) << "below 1/880 only the drain shows";
}

TEST_F(UIHUDTest, WebStyleBarSitsUnderTheHealthDisplayAtTheTopAndReportsItsBottomEdge)
{
    UseKit();
    const AVordelBoss& Boss = *FindBoss();
    Geometry = FGeometry::MakeRoot({1280, 720});
    FVordelUIPaintContext Context{&List, &Geometry, 0};
    FVordelKitPainter Own;
    FVordelKitPainter Web;
    VordelUIKit::BeginPaint(Own, Context, &KitFlow->GetKit(), Geometry, 384, 216);
    VordelUIKit::BeginPaint(Web, Context, &KitFlow->GetKit(), Geometry, 480, 270);
    const FVordelHUDBox Top = Hud->PaintWebBossBar(Web, Own, Boss, 1.f, true, 1.f, 1.0, 0.1f, true);
    ASSERT_TRUE(Top.bValid);
    EXPECT_GE(Top.MinY, (Hud->HudY + 40) * Own.KitToLocal + Own.ScreenOffsetY) << "under the health display";
    // The two canvases have different scales, so the bar's top is moved to the web canvas's own
    // pixels. It may lie lower than the health display's edge, but by less than one of those.
    EXPECT_LT(Top.MinY, (Hud->HudY + 40) * Own.KitToLocal + Own.ScreenOffsetY + Web.KitToLocal);
    EXPECT_FLOAT_EQ(Top.MaxY, Hud->WebBarBottom);
    // The box takes in the bar's frame, so it is wider than the 440-pixel track: 463 x 2 = 926 on
    // the screen.
    EXPECT_FLOAT_EQ(Top.MaxX - Top.MinX, 463 * Web.KitToLocal);
    const FVordelHUDBox Bottom = Hud->PaintWebBossBar(Web, Own, Boss, 1.f, false, 1.f, 1.1, 0.1f, true);
    EXPECT_FLOAT_EQ(Bottom.MaxY, 720 - 5 * Web.KitToLocal);
    EXPECT_FLOAT_EQ(Hud->WebBarBottom, Top.MaxY) << "the bottom edge is that of the top place";

    // This flow was made bare and not by a game instance, so it gets a profile before a setting is
    // changed on it.
    KitFlow->Profile = NewObject<UVordelFlowProfileSave>(KitFlow);
    KitFlow->SetBossBarStyle(1);
    // Up to here the bar was painted by direct calls. Now the HUD's whole paint must pick it by
    // the setting, which the box's width proves.
    WakeBar();
    EXPECT_TRUE(Hud->bBossBarShown);
    EXPECT_FLOAT_EQ(Hud->BossBarBox.MaxX - Hud->BossBarBox.MinX, 463 * Web.KitToLocal) << "the web bar's box";
    EXPECT_GT(Hud->WebBarBottom, 0.f);
}

TEST_F(UIHUDTest, HitboxesAreOutlinedOnlyUnderTheSetting)
{
    Paint();
    EXPECT_EQ(Hud->OutlineCount, 0);
    EXPECT_EQ(Hud->ZoneCount, 0);
    Flow()->SetShowHitboxes(true);
    Paint();
    EXPECT_EQ(Hud->OutlineCount, IdleOutlines());
    EXPECT_EQ(WithColour(0x33FF33).size(), 1u) << "the player's plain body colour";
    Flow()->SetShowHitboxes(false);
    Paint();
    EXPECT_EQ(Hud->OutlineCount, 0) << "the setting is followed at once";
}

TEST_F(UIHUDTest, AnAttackZoneShowsFromItsTelegraphWhileItsHitIsPending)
{
    struct FCase
    {
        const char* Name;
        float Clock;
        EBossHitResult Result;
        int32 Zones;
        uint32 Colour;
        float Alpha;
    };
    // The hit comes at 0.5 s, telegraphed 0.4 s before; 0.55 s is still within its duration.
    const FCase Cases[] = {{"before its telegraph", 0.05f, EBossHitResult::Pending, 0, 0, 0.f},
                           {"telegraphed", 0.2f, EBossHitResult::Pending, 1, 0xFFFFFF, 0.45f},
                           {"live", 0.55f, EBossHitResult::Pending, 1, 0xFF4444, 1.f},
                           {"answered", 0.55f, EBossHitResult::Evaded, 0, 0, 0.f}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        AVordelBoss* Boss = StartCircleAttack(Case.Clock);
        if (Case.Result != EBossHitResult::Pending)
        {
            // Slot 0 answers hit 0. An answered hit loses its zone even though its time, 0.55 s,
            // is still live.
            FVordelBossTestAccess::HitSlots(*Boss).resize(1);
            FVordelBossTestAccess::HitSlots(*Boss)[0].Result = Case.Result;
        }
        Paint();
        EXPECT_EQ(Hud->ZoneCount, Case.Zones);
        EXPECT_EQ(Hud->OutlineCount, IdleOutlines() + Case.Zones) << "the plane cuts the circle once";
        if (Case.Colour)
        {
            // WithColour does not look at alpha, and other lines may share the zone's colour, so
            // the alpha picks out the zone's own line.
            const auto Zone = [&Case](const FSlateDrawElement* Element)
            { return std::abs(Element->Tint.A - Case.Alpha) < 1e-3f; };
            const std::vector<const FSlateDrawElement*> Lines = WithColour(Case.Colour);
            EXPECT_EQ(std::count_if(Lines.begin(), Lines.end(), Zone), 1);
        }
    }
}

TEST_F(UIHUDTest, TheSwordBoxIsOutlinedAndCountedOnlyWhileTheBladeIsLive)
{
    Flow()->SetShowHitboxes(true);
    Paint();
    EXPECT_EQ(Hud->SwordCount, 0);
    FVordelPlayerTestAccess::SetSwingState(*Player()->Combat, ESwordState::Active);
    Paint();
    Paint();
    // This count adds up over paints, whereas OutlineCount is that of the last paint alone. The
    // recovery paint at the end therefore leaves it at 2 and does not clear it.
    EXPECT_EQ(Hud->SwordCount, 2) << "one per painted frame";
    EXPECT_EQ(Hud->OutlineCount, IdleOutlines() + 1) << "one rectangle in the side view";
    EXPECT_EQ(WithColour(0xFF3333).size(), 1u);
    FVordelPlayerTestAccess::SetSwingState(*Player()->Combat, ESwordState::Recovery);
    Paint();
    EXPECT_EQ(Hud->SwordCount, 2);
}

TEST_F(UIHUDTest, TheKitBossBarGoesToTheTopWhileAFighterStandsWhereItWouldCover)
{
    UseKit();
    WakeBar();
    ASSERT_TRUE(Hud->bBossBarShown);
    EXPECT_FALSE(Hud->bBarAtTop);
    EXPECT_GT(Hud->BossBarBox.MinY, 720 / 2);
    // Lowered by the height of the picture, the player's feet fall below the bar.
    Player()->SetActorLocation(Player()->GetActorLocation() - FVector(0, 0, 600));
    WakeBar();
    EXPECT_TRUE(Hud->bBarAtTop);
    EXPECT_FLOAT_EQ(Hud->BarTopBlend, 1.f);
    EXPECT_LT(Hud->BossBarBox.MaxY, 720 / 4);
    // Back in the old place nothing is covered any more, yet the bar must stay up, or a fighter at
    // the edge would send it up and down.
    Player()->SetActorLocation(Player()->GetActorLocation() + FVector(0, 0, 600));
    WakeBar();
    EXPECT_TRUE(Hud->bBarAtTop) << "held for a while after the last crowded paint";
    // The end of the hold is compared with the real clock, which the pretended seconds of Paint do
    // not move, so it is set into the past by hand.
    Hud->BarTopUntil = FPlatformTime::Seconds() - 0.01;
    WakeBar();
    EXPECT_FALSE(Hud->bBarAtTop);
    EXPECT_GT(Hud->BossBarBox.MinY, 720 / 2);
}
