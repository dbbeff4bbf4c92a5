// The HUD never covers the fight: over the side-view frames of a Boss fight played with no input, the
// boss bar, a combat popup and a spoken line's plate, all shown at once, keep clear of each other and
// of both fighters' bodies on the screen. The HUD and the dialogue box are the game's own widgets with
// the shipped kit, painted at 1280 x 720 over each frame as the viewport paints them.
#include "TestSupport.h"

#include "Game/PlayerTestAccess.h"

#include "Arena/VordelBossFight.h"
#include "Audio/VordelDialogue.h"
#include "Boss/VordelBoss.h"
#include "Core/Time.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/ScreenProjection.h"
#include "Framework/World.h"
#include "Player/CombatComponent.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "UI/VordelUIDialogue.h"
#include "UI/VordelUIHUD.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr int32 FramesPerSecond = 60;
constexpr int32 FightFrames = 40 * FramesPerSecond;

struct FScreenBox
{
    std::string Name;
    double MinX = 0.0, MinY = 0.0, MaxX = 0.0, MaxY = 0.0;

    bool Overlaps(const FScreenBox& Other) const
    {
        return MinX < Other.MaxX && Other.MinX < MaxX && MinY < Other.MaxY && Other.MinY < MaxY;
    }
};

std::ostream& operator<<(std::ostream& Out, const FScreenBox& Box)
{
    return Out << Box.Name << " (" << Box.MinX << ", " << Box.MinY << ")-(" << Box.MaxX << ", " << Box.MaxY
               << ")";
}

class UIHUDLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Boss"});
        ASSERT_TRUE(Run.RunUntil([this] { return Player() && Boss(); }, 120));
        ASSERT_TRUE(Flow()->GetKit().bReady) << "the shipped kit paints this HUD";
        // Made and linked as the UI director makes and links its own pair.
        Hud = MakeShared<SVordelUIHUD>(Flow());
        Hud->SetPlayer(Player());
        Box = MakeShared<SVordelUIDialogue>(Flow());
        Box->Player = Player();
        Box->Hud = Hud;
        Hud->DialogueBox = Box;
    }
    void TearDown() override
    {
        Box.reset();
        Hud.reset();
        Run.Stop();
    }
    UVordelFlowSubsystem* Flow() const
    {
        return UVordelFlowSubsystem::GetFromGameInstance(Run.GameInstance());
    }
    AVordelPlayerCharacter* Player() const { return AVordelPlayerCharacter::GetPlayer(Run.World()); }
    AVordelBoss* Boss() const
    {
        const UVordelBossFightSubsystem* Fight = UVordelBossFightSubsystem::Get(Run.World());
        return Fight ? Fight->Boss.Get() : nullptr;
    }
    bool IsSideView() const
    {
        const URealityComponent* Reality = Player()->Reality.Get();
        return !Reality || Reality->GetBlend() < 0.5f;
    }
    // Keeps a two-line line of hers on the plate, taken again whenever it runs out.
    void KeepLineShown(double Now)
    {
        if (!Box->IsShowingLine(Now))
        {
            FVordelDialogueLine Line;
            Line.Speaker = "Vordel";
            Line.Text = "You always did stop too early. Come, let the drum count your steps again.";
            Line.Seconds = 8.f;
            Box->TakeLine(Line, Now);
        }
    }
    // One viewport paint with a fresh "PERFECT" showing: the HUD at z-order 10, the plate above it.
    void Paint()
    {
        UCombatComponent& Combat = *Player()->Combat;
        const EDefenseOutcome Outcome = Combat.GetLastOutcome();
        const float OutcomeTime = Combat.GetLastOutcomeTime();
        FVordelPlayerTestAccess::SetOutcome(Combat, EDefenseOutcome::Perfect,
                                            static_cast<float>(Run.World()->GetTimeSeconds() - 0.1));
        const FGeometry Geometry = FGeometry::MakeRoot({1280, 720});
        FPaintArgs Args;
        FSlateWindowElementList List;
        Hud->Paint(Args, Geometry, FSlateRect(0, 0, 1280, 720), List, 0, FWidgetStyle(), true);
        Box->Paint(Args, Geometry, FSlateRect(0, 0, 1280, 720), List, 200, FWidgetStyle(), true);
        FVordelPlayerTestAccess::SetOutcome(Combat, Outcome, OutcomeTime);
    }
    // A fighter's body on the screen: the corners of its root's bounds, projected.
    bool Project(const char* Name, const AActor& Fighter, FScreenBox& Out) const
    {
        const auto* Body = Cast<UPrimitiveComponent>(Fighter.GetRootComponent());
        const APlayerController* Controller = Player()->GetController<APlayerController>();
        if (!Body || !Controller)
        {
            return false;
        }
        const FBox Bounds = Body->GetWorldBounds();
        Out = {Name, 1e9, 1e9, -1e9, -1e9};
        for (int32 Corner = 0; Corner < 8; ++Corner)
        {
            const FVector Point((Corner & 1) ? Bounds.Max.X : Bounds.Min.X,
                                (Corner & 2) ? Bounds.Max.Y : Bounds.Min.Y,
                                (Corner & 4) ? Bounds.Max.Z : Bounds.Min.Z);
            FVector2D Screen;
            if (!FScreenProjection::ProjectWorldToScreen(Controller, Point, Screen, false))
            {
                return false;
            }
            Out.MinX = std::min(Out.MinX, Screen.X);
            Out.MinY = std::min(Out.MinY, Screen.Y);
            Out.MaxX = std::max(Out.MaxX, Screen.X);
            Out.MaxY = std::max(Out.MaxY, Screen.Y);
        }
        // Only what shows counts: a body partly out of the frame is cut to it.
        Out.MinX = std::max(Out.MinX, 0.0);
        Out.MinY = std::max(Out.MinY, 0.0);
        Out.MaxX = std::min(Out.MaxX, 1280.0);
        Out.MaxY = std::min(Out.MaxY, 720.0);
        return Out.MinX < Out.MaxX && Out.MinY < Out.MaxY;
    }
    // The HUD's shown boxes of the last paint (the paint's local units are window pixels here).
    std::vector<FScreenBox> HudBoxes() const
    {
        std::vector<FScreenBox> Boxes;
        if (Hud->bBossBarShown && Hud->BossBarBox.bValid)
        {
            const FVordelHUDBox& Bar = Hud->BossBarBox;
            Boxes.push_back({"boss bar", Bar.MinX, Bar.MinY, Bar.MaxX, Bar.MaxY});
        }
        if (Hud->PopupBox.bValid)
        {
            const FVordelHUDBox& Popup = Hud->PopupBox;
            Boxes.push_back({"popup", Popup.MinX, Popup.MinY, Popup.MaxX, Popup.MaxY});
        }
        if (Box->bBoxVisible)
        {
            Boxes.push_back(
                {"dialogue plate", Box->BoxRect[0], Box->BoxRect[1], Box->BoxRect[2], Box->BoxRect[3]});
        }
        return Boxes;
    }

    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
    TSharedPtr<SVordelUIHUD> Hud;
    TSharedPtr<SVordelUIDialogue> Box;
};

TEST_F(UIHUDLayoutTest, InEverySideViewFrameTheHudKeepsClearOfTheFightersAndOfItself)
{
    int32 SideFrames = 0, BarFrames = 0, FramesWithAll = 0;
    for (int32 Frame = 0; Frame < FightFrames && !Player()->IsHealthDown(); ++Frame)
    {
        Run.Frames(1);
        KeepLineShown(FPlatformTime::Seconds());
        Paint();
        if (!IsSideView())
        {
            continue;
        }
        ++SideFrames;
        const std::vector<FScreenBox> Boxes = HudBoxes();
        BarFrames += Hud->bBossBarShown;
        FramesWithAll += Boxes.size() == 3;
        std::vector<FScreenBox> Fighters(2);
        const bool bPlayer = Project("player", *Player(), Fighters[0]);
        const bool bBoss = Project("boss", *Boss(), Fighters[1]);
        const double Time = Run.World()->GetTimeSeconds();
        for (size_t I = 0; I < Boxes.size(); ++I)
        {
            for (size_t J = I + 1; J < Boxes.size(); ++J)
            {
                ASSERT_FALSE(Boxes[I].Overlaps(Boxes[J]))
                    << Boxes[I] << " covers " << Boxes[J] << " at " << Time;
            }
            for (size_t F = 0; F < Fighters.size(); ++F)
            {
                if (F == 0 ? bPlayer : bBoss)
                {
                    ASSERT_FALSE(Boxes[I].Overlaps(Fighters[F]))
                        << Boxes[I] << " covers " << Fighters[F] << " at " << Time;
                }
            }
        }
    }
    std::printf("[ HUD      ] %d side-view frames, the boss bar shown in %d, all three boxes in %d\n",
                SideFrames, BarFrames, FramesWithAll);
    EXPECT_GT(SideFrames, 5 * FramesPerSecond) << "her rows put the fight in the side view for a while";
    EXPECT_GT(FramesWithAll, SideFrames / 2) << "the bar, the popup and the plate show together";
}
} // namespace
