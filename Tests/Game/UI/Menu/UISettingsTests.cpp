// The settings rows, the key bindings with their wait for a key, and the kit row painter's scroll window
// and boxes. Rows run on a bare flow with a profile; bindings in whole headless games.
#include "Game/UI/UIGameFixture.h"

#include "Core/Str.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Input/EnhancedInput.h"
#include "Input/InputSystem.h"
#include "Player/VordelPlayerCharacter.h"
#include "UI/Menu/VordelKeyBindings.h"
#include "UI/Menu/VordelUISettings.h"
#include "UI/Screens/VordelUIScreen.h"
#include "UI/VordelUIDirector.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <filesystem>

namespace
{
FVordelMenuItem* Row(FVordelMenu& Menu, const std::string& Label)
{
    for (size_t I = 0; I < Menu.Items.size(); ++I)
    {
        if (Menu.Items[I].Label == Label)
        {
            Menu.Selected = static_cast<int32>(I);
            return &Menu.Items[I];
        }
    }
    return nullptr;
}

std::vector<std::string> Labels(const FVordelMenu& Menu)
{
    std::vector<std::string> Out;
    for (const FVordelMenuItem& Item : Menu.Items)
    {
        Out.push_back(Item.Label);
    }
    return Out;
}

class SettingsRowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Flow = NewObject<UVordelFlowSubsystem>();
        Flow->Profile = NewObject<UVordelFlowProfileSave>(Flow);
        VordelUIMenus::AddSettingsRows(Menu.Items, Flow, false, {}, {});
    }
    void TearDown() override { UObject::FreeObject(Flow); }

    UVordelFlowSubsystem* Flow = nullptr;
    FVordelMenu Menu;
};
} // namespace

TEST_F(SettingsRowsTest, VolumesSnapToTwentiethsAndTheSensitivityStepsByATenth)
{
    struct FCase
    {
        const char* Label;
        float UVordelFlowProfileSave::*Field;
        float Start;
        // -1 or 1 a press left or right; 0 a drag to the far left of the track.
        int32 Press;
        float Stored;
        const char* Shown;
    };
    using P = UVordelFlowProfileSave;
    const FCase Cases[] = {
        {"Master volume", &P::MasterVolume, 0.8f, 1, 0.85f, "85"},
        {"Master volume", &P::MasterVolume, 0.02f, -1, 0.f, "0"},
        {"Music volume", &P::MusicVolume, 0.6f, -1, 0.55f, "55"},
        {"Mouse sensitivity", &P::MouseSensitivity, 1.f, 1, 1.1f, "1.1x"},
        {"Mouse sensitivity", &P::MouseSensitivity, 3.f, 1, 3.f, "3.0x"},
        {"Mouse sensitivity", &P::MouseSensitivity, 1.7f, 0, 0.2f, "0.2x"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(std::string(Case.Label) + " from " + std::to_string(Case.Start));
        Flow->Profile.Get()->*Case.Field = Case.Start;
        FVordelMenuItem* Item = Row(Menu, Case.Label);
        ASSERT_NE(Item, nullptr);
        if (Case.Press == 0)
        {
            Item->SetValue(0.f);
        }
        else
        {
            Menu.Adjust(Case.Press);
        }
        EXPECT_NEAR(Flow->Profile.Get()->*Case.Field, Case.Stored, 1e-5f);
        EXPECT_EQ(Item->ValueText(), Case.Shown);
    }
}

TEST_F(SettingsRowsTest, AMenuKeysPressKeepsTheKeysThatMadeItAndSaysWhatComesNext)
{
    struct FCase
    {
        int32 Start;
        // The last direction key pressed; a key of neither set leaves the set unknown.
        FKey Moved;
        // -1 or 1 a press left or right; 0 the accept key.
        int32 Press;
        int32 Stored;
        const char* Help;
    };
    const FCase Cases[] = {
        {0, EKeys::D, 1, 2, "Only WASD moves the cursor; a press switches to WASD and the arrows."},
        {0, EKeys::W, 0, 2, "Only WASD moves the cursor; a press switches to WASD and the arrows."},
        {0, EKeys::A, -1, 2, "Only WASD moves the cursor; a press switches to WASD and the arrows."},
        {2, EKeys::A, -1, 0, "WASD and the arrows move the cursor; a press switches to WASD only."},
        {0, EKeys::Right, 1, 1, "Only the arrows move the cursor; a press switches to WASD and the arrows."},
        {1, EKeys::Down, 0, 0, "WASD and the arrows move the cursor; a press switches to the arrows only."},
        {0, EKeys::Left, -1, 1, "Only the arrows move the cursor; a press switches to WASD and the arrows."},
        // W tried under arrows only: the player wants the letters back.
        {1, EKeys::W, 0, 2, "Only WASD moves the cursor; a press switches to WASD and the arrows."},
        // Mouse and gamepad move the cursor under every setting: the options come in their order.
        {0, EKeys::Enter, 1, 1, "Only the arrows move the cursor; a press switches to WASD only."},
        {0, EKeys::Enter, -1, 2, "Only WASD moves the cursor; a press switches to WASD and the arrows."},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(std::to_string(Case.Start) + " after " + Case.Moved.ToString() + ", press " +
                     std::to_string(Case.Press));
        VordelUIMenus::ForgetMenuKeySetInUse();
        VordelUIMenus::NoteMenuKey(Case.Moved);
        VordelUIMenus::NoteMenuKey(EKeys::J);
        Flow->Profile.Get()->MenuKeys = Case.Start;
        FVordelMenuItem* Item = Row(Menu, "Menu keys");
        ASSERT_NE(Item, nullptr);
        if (Case.Press == 0)
        {
            Menu.Activate();
        }
        else
        {
            Menu.Adjust(Case.Press);
        }
        EXPECT_EQ(Flow->GetMenuKeys(), Case.Stored);
        EXPECT_EQ(Item->GetDescription(), Case.Help);
    }
    VordelUIMenus::ForgetMenuKeySetInUse();
}

// The Controls card's menus line names the keys the menus answer to under each "Menu keys" setting.
TEST(ControlsCardMenusLineTest, TheMenusLineNamesTheKeysTheCursorAnswersTo)
{
    const FVordelControlsCard Card =
        VordelUIKit::ParseControls({"Move = A D W S", "Wide: Menus = W S ENTER = or arrows and mouse"});
    const FVordelControlsCard Plain = VordelUIKit::ParseControls({"Move = A D", "Wide: Menus = ENTER UP DOWN"});
    struct FCase
    {
        const FVordelControlsRow* Wide;
        int32 MenuKeys;
        std::vector<std::string> Keys;
        const char* Extra;
    };
    const FCase Cases[] = {
        {&Card.Wide, 0, {"W", "S", "ENTER"}, "or arrows and mouse"},
        {&Card.Wide, 1, {"UP", "DOWN", "ENTER"}, "or mouse"},
        {&Card.Wide, 2, {"W", "S", "ENTER"}, "or mouse"},
        // A setting out of its range reads as the nearest one.
        {&Card.Wide, 7, {"W", "S", "ENTER"}, "or mouse"},
        // A card that lists the arrows after its confirm key, and names no mouse.
        {&Plain.Wide, 2, {"ENTER", "W", "S"}, ""},
        {&Plain.Wide, 1, {"ENTER", "UP", "DOWN"}, ""},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Str::Printf("menu keys %d, card \"%s\"", Case.MenuKeys, Case.Wide->Extra.c_str()));
        const FVordelControlsRow Line = VordelUIMenus::MenusLineFor(*Case.Wide, Case.MenuKeys);
        EXPECT_EQ(Line.Action, "Menus");
        EXPECT_EQ(Line.Keys, Case.Keys);
        EXPECT_EQ(Line.Extra, Case.Extra);
    }
    EXPECT_TRUE(VordelUIMenus::MenusLineFor(FVordelControlsRow(), 1).Keys.empty()) << "a card without the line";
}

TEST_F(SettingsRowsTest, HiddenRowsComeBeforeRestartAndEveryRowFallsBackWithoutTheFlow)
{
    EXPECT_EQ(Menu.Items.size(), 15u);
    FVordelMenu Unlocked;
    VordelUIMenus::AddSettingsRows(Unlocked.Items, Flow, true, {}, {});
    const std::vector<std::string> All = Labels(Unlocked);
    const std::vector<std::string> Tail(All.end() - 5, All.end());
    EXPECT_EQ(Tail, (std::vector<std::string>{"Key bindings", "Art style", "Show hitboxes", "God mode",
                                              "Restart game"}));

    FVordelMenu Orphan;
    VordelUIMenus::AddSettingsRows(Orphan.Items, TWeakObjectPtr<UVordelFlowSubsystem>(), false, {}, {});
    EXPECT_EQ(Row(Orphan, "Dream vignette")->GetValue(), 1.f);
    EXPECT_EQ(Row(Orphan, "Reduced effects")->GetValue(), 0.f);
    EXPECT_EQ(Row(Orphan, "Master volume")->ValueText(), "100");
    EXPECT_EQ(Row(Orphan, "Mouse sensitivity")->ValueText(), "1.0x");
    EXPECT_EQ(Row(Orphan, "Movement")->Options[static_cast<size_t>(Row(Orphan, "Movement")->GetValue())],
              "Balanced");
    Row(Orphan, "Master volume")->SetValue(0.3f);
    EXPECT_EQ(Row(Orphan, "Master volume")->ValueText(), "100");
}

namespace
{
const std::string MapURL = "/Game/VordelDemo/Maps/M_Graybox";

// The page the rebind wait belongs to.
class SBindingsPage : public SVordelUIScreen
{
public:
    FName GetPageName() const override { return "Bindings"; }
    void PaintScreen(FVordelUIPaintContext&, FVector2D, double) const override {}
};

class KeyBindingsTest : public FVordelUIGameTest
{
protected:
    void Boot(const std::string& Options = "?Graybox")
    {
        Run.Start({MapURL + Options});
        // A menu scene has no player.
        const bool bPlay = Options == "?Graybox";
        ASSERT_TRUE(Run.RunUntil([this, bPlay]
                                 { return Flow() && !Flow()->IsTransitioning() && (Player() || !bPlay); }));
        Run.Frames(2);
    }
    UVordelKeyBindings* Bindings() const { return UVordelKeyBindings::Get(Run.World()); }
    // The keys the context maps to the action, in mapping order.
    static std::vector<FKey> KeysOf(const UInputMappingContext* Context, const char* Action)
    {
        std::vector<FKey> Keys;
        for (const FEnhancedActionKeyMapping& Mapping : Context->GetMappings())
        {
            if (Mapping.Action && Mapping.Action->GetName() == Action)
            {
                Keys.push_back(Mapping.Key);
            }
        }
        return Keys;
    }
};

constexpr int32 Jump = 4;
constexpr int32 Dash = 5;
constexpr int32 Super = 8;
constexpr int32 Pause = 10;
} // namespace

TEST_F(KeyBindingsTest, ARebindSwapsWithEveryHolderAndReachesBothContexts)
{
    Boot();
    UVordelKeyBindings* B = Bindings();
    ASSERT_NE(B, nullptr);
    struct FCase
    {
        int32 Row;
        FKey Key;
        const char* Message;
        int32 SwappedRow;
        bool bPad;
        FKey SwappedKey;
    };
    const FCase Cases[] = {
        {Jump, EKeys::H, "Jump is now H.", -1, false, FKey()},
        {Jump, EKeys::LeftShift, "Jump is now Left Shift; swapped with Dash.", Dash, false, EKeys::H},
        {0, EKeys::Gamepad_FaceButton_Top, "Move left has no gamepad button to change.", -1, true, FKey()},
        {Pause, EKeys::Gamepad_FaceButton_Top, "Pause is now Gamepad Face Button Top; swapped with Super.",
         Super, true, EKeys::Gamepad_Special_Right},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Message);
        B->ApplyRebind(Case.Row, Case.Key);
        EXPECT_EQ(B->RebindMessage, Case.Message);
        if (Case.SwappedRow != -1)
        {
            EXPECT_EQ(B->GetBindingRow(Case.SwappedRow, Case.bPad), Case.SwappedKey);
        }
    }
    EXPECT_EQ(B->GetBindingRow(Jump, false), EKeys::LeftShift);
    EXPECT_EQ(B->GetBindingRow(0, true), FKey());
    const std::string* Stored = Flow()->Profile->KeyBindings.Find("IA_Jump:SpaceBar");
    ASSERT_NE(Stored, nullptr);
    EXPECT_EQ(*Stored, "LeftShift");
    EXPECT_EQ(KeysOf(Player()->MappingContext.Get(), "IA_Jump"),
              (std::vector<FKey>{EKeys::LeftShift, EKeys::Gamepad_FaceButton_Bottom}));
    EXPECT_EQ(KeysOf(Player()->MappingContext.Get(), "IA_Dash"),
              (std::vector<FKey>{EKeys::H, EKeys::Gamepad_FaceButton_Right}));
    EXPECT_EQ(KeysOf(Director()->GlobalContext.Get(), "IA_UI_Pause"),
              (std::vector<FKey>{EKeys::Escape, EKeys::Gamepad_FaceButton_Top}));

    B->ResetBindings();
    EXPECT_EQ(B->RebindMessage, "Every key is back to its default.");
    EXPECT_EQ(B->GetBindingRow(Jump, false), EKeys::SpaceBar);
    EXPECT_EQ(KeysOf(Player()->MappingContext.Get(), "IA_Jump"),
              (std::vector<FKey>{EKeys::SpaceBar, EKeys::Gamepad_FaceButton_Bottom}));
    EXPECT_EQ(KeysOf(Director()->GlobalContext.Get(), "IA_UI_Pause"),
              (std::vector<FKey>{EKeys::Escape, EKeys::Gamepad_Special_Right}));
}

TEST_F(KeyBindingsTest, TheGodModeAndDebugViewRowsAreOfferedOnlyWhenAsked)
{
    Boot();
    AVordelUIDirector* D = Director();
    // The hidden settings bring the God mode row, the debug switch the Debug view row.
    struct FCase
    {
        bool bShowHidden;
        bool bShowDebug;
        bool bGodMode;
        bool bDebugView;
    };
    const FCase Cases[] = {{false, false, false, false},
                           {true, false, true, false},
                           {false, true, false, true},
                           {true, true, true, true}};
    for (const FCase& Case : Cases)
    {
        FVordelMenu Rows;
        VordelUIMenus::AddKeyBindingRows(Rows.Items, D, Case.bShowHidden, Case.bShowDebug, {});
        SCOPED_TRACE(::testing::Message() << "hidden " << Case.bShowHidden << ", debug " << Case.bShowDebug);
        EXPECT_EQ(Rows.SelectByLabel("God mode"), Case.bGodMode);
        EXPECT_EQ(Rows.SelectByLabel("Debug view"), Case.bDebugView);
        EXPECT_EQ(Rows.Items.size(), 14u + Case.bGodMode + Case.bDebugView)
            << "12 actions, reset and back, and the two offered only sometimes";
    }
}

TEST_F(KeyBindingsTest, TheWaitTakesOneKeyOnItsPageAndEndsWhenThePageGoes)
{
    Boot();
    UVordelKeyBindings* B = Bindings();
    AVordelUIDirector* D = Director();
    D->SetScreen(MakeShared<SBindingsPage>());
    FVordelMenu Page;
    VordelUIMenus::AddKeyBindingRows(Page.Items, D, false, false, {});

    Page.Selected = Jump;
    Page.Activate();
    EXPECT_EQ(B->GetRebindRow(), Jump);
    Tap(EKeys::K);
    EXPECT_TRUE(B->IsWaiting()) << "the confirming moment does not count";
    Row(Page, "Reset to defaults");
    Page.Activate();
    EXPECT_TRUE(B->IsWaiting()) << "a click on another row is ignored";
    Run.Frames(12);
    Tap(EKeys::H);
    EXPECT_FALSE(B->IsWaiting());
    EXPECT_EQ(B->GetBindingRow(Jump, false), EKeys::H);
    EXPECT_EQ(D->GetActiveScreenName(), FName("Bindings"));

    Run.Frames(20);
    Page.Selected = Dash;
    Page.Activate();
    Run.Frames(15);
    Tap(EKeys::Escape);
    EXPECT_EQ(B->RebindMessage, "Left as it was.");
    EXPECT_EQ(B->GetBindingRow(Dash, false), EKeys::LeftShift);

    Run.Frames(20);
    Page.Selected = Dash;
    Page.Activate();
    ASSERT_TRUE(B->IsWaiting());
    D->RemoveScreen();
    Run.Frames(1);
    EXPECT_FALSE(B->IsWaiting());
    EXPECT_EQ(B->RebindMessage, "Left as it was.");
    Run.Frames(15);
    Tap(EKeys::K);
    EXPECT_EQ(B->GetBindingRow(Dash, false), EKeys::LeftShift) << "a key in play binds nothing";
}

TEST_F(KeyBindingsTest, TheKeyThatEndsAWaitTakesItsNewActionOnlyOnceReleased)
{
    Boot();
    UVordelKeyBindings* B = Bindings();
    AVordelUIDirector* D = Director();
    D->SetScreen(MakeShared<SBindingsPage>());
    FVordelMenu Page;
    VordelUIMenus::AddKeyBindingRows(Page.Items, D, false, false, {});
    Page.Selected = Jump;
    Page.Activate();
    Run.Frames(15);
    const auto HasJumped = [this]
    { return Player()->IsJumpBuffered() || Player()->GetCharacterMovement()->IsFalling(); };

    FInputSystem::Get().InjectKey(EKeys::H, true);
    Run.Frames(4);
    EXPECT_EQ(B->GetBindingRow(Jump, false), EKeys::H) << "the choice is stored at once";
    EXPECT_TRUE(B->IsApplyPending());
    EXPECT_EQ(KeysOf(Player()->MappingContext.Get(), "IA_Jump"),
              (std::vector<FKey>{EKeys::SpaceBar, EKeys::Gamepad_FaceButton_Bottom}));
    EXPECT_FALSE(HasJumped()) << "the held key does not jump as it is bound";
    FInputSystem::Get().InjectKey(EKeys::H, false);
    Run.Frames(2);
    EXPECT_FALSE(B->IsApplyPending());
    EXPECT_EQ(KeysOf(Player()->MappingContext.Get(), "IA_Jump"),
              (std::vector<FKey>{EKeys::H, EKeys::Gamepad_FaceButton_Bottom}));
    EXPECT_FALSE(HasJumped());

    D->RemoveScreen();
    Run.Frames(2);
    Tap(EKeys::H);
    EXPECT_TRUE(HasJumped()) << "pressed again in play, H jumps";
}

TEST_F(KeyBindingsTest, BindingsAndSettingsOutliveANewStartOfTheGame)
{
    Boot();
    Bindings()->ApplyRebind(Jump, EKeys::H);
    FVordelMenu Settings;
    VordelUIMenus::AddSettingsRows(Settings.Items, Flow(), false, {}, {});
    Row(Settings, "Music volume")->SetValue(0.33f);
    Run.Stop();

    Boot();
    EXPECT_EQ(Bindings()->GetBindingRow(Jump, false), EKeys::H);
    EXPECT_EQ(KeysOf(Player()->MappingContext.Get(), "IA_Jump"),
              (std::vector<FKey>{EKeys::H, EKeys::Gamepad_FaceButton_Bottom}));
    FVordelMenu Again;
    VordelUIMenus::AddSettingsRows(Again.Items, Flow(), false, {}, {});
    EXPECT_EQ(Row(Again, "Music volume")->ValueText(), "35");
}

TEST_F(KeyBindingsTest, RestartActsOnlyFromAConfirmationThePlayerHasSeen)
{
    Boot("?Scene=Title");
    bool bShown = false;
    FVordelMenu Confirm;
    VordelUIMenus::AddRestartConfirmRows(Confirm.Items, Flow(), {}, [&bShown] { return bShown; });
    EXPECT_EQ(Labels(Confirm), (std::vector<std::string>{"Cancel", "Restart game"}));
    Confirm.Selected = 1;
    Confirm.Activate();
    EXPECT_FALSE(Flow()->IsTransitioning());
    EXPECT_EQ(Log.Count("never shown"), 1);
    bShown = true;
    Confirm.Activate();
    EXPECT_TRUE(Flow()->IsTransitioning());
    EXPECT_EQ(Flow()->GetCurrentSlot(), 0);
}

namespace
{
// The kit row painter on an exact 384 x 216 canvas, with a font page whose widths come from the fixture.
class MenuRowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto Fixture = FixtureDir("kit");
        std::filesystem::copy(Fixture, Folder.Path, std::filesystem::copy_options::recursive);
        WriteInk("fonts/serif_white", 176, 66);
        WriteInk("fonts/tiny_white", 112, 21);
        Flow = NewObject<UVordelFlowSubsystem>();
        Kit = VordelUIKit::Build(Flow, Folder.Path);
        Geometry = FGeometry(FVector2D(0, 0), FVector2D(384, 216), 1.f);
        Context = FVordelUIPaintContext{&List, &Geometry, 0};
        VordelUIKit::BeginPaint(Painter, Context, Kit.get(), Geometry, 384, 216);
    }
    void TearDown() override { UObject::FreeObject(Flow); }
    void WriteInk(const std::string& Name, int32 W, int32 H)
    {
        const std::vector<uint8> Rgba(static_cast<size_t>(W) * H * 4, 255);
        const std::string File = Folder.Path + "/" + Name + ".png";
        ASSERT_TRUE(stbi_write_png(File.c_str(), W, H, 4, Rgba.data(), W * 4));
    }
    bool HasBoxAt(FVector2D Position) const
    {
        for (const FSlateDrawElement& Element : List.GetElements())
        {
            if (Element.Position == Position)
            {
                return true;
            }
        }
        return false;
    }
    // "AB0" is 20 kit pixels wide on the fixture's page.
    static FVordelMenu MakeMenu(int32 Count)
    {
        FVordelMenu Menu;
        Menu.Items.resize(Count);
        for (FVordelMenuItem& Item : Menu.Items)
        {
            Item.Label = "AB0";
        }
        return Menu;
    }

    FTempFolder Folder;
    UVordelFlowSubsystem* Flow = nullptr;
    TSharedPtr<FVordelUIKit> Kit;
    FSlateWindowElementList List;
    FGeometry Geometry;
    FVordelUIPaintContext Context;
    FVordelKitPainter Painter;
};
} // namespace

TEST_F(MenuRowsTest, TwelveOfTwentyRowsScrollAroundTheSelection)
{
    struct FCase
    {
        int32 Selected, First;
        bool bUp, bDown;
    };
    for (const FCase& Case : {FCase{15, 8, true, false}, FCase{2, 0, false, true}})
    {
        SCOPED_TRACE(Case.Selected);
        List.Reset();
        FVordelMenu Menu = MakeMenu(20);
        Menu.Selected = Case.Selected;
        EXPECT_EQ(VordelUIKit::DrawMenuRows(Painter, Menu, 192, 36, 11, 204, 0.0, 12), 36 + 12 * 11);
        ASSERT_EQ(Menu.ItemRects.size(), 20u);
        for (int32 I = 0; I < 20; ++I)
        {
            const bool bShown = Menu.ItemRects[I].MaxX > Menu.ItemRects[I].MinX;
            EXPECT_EQ(bShown, I >= Case.First && I < Case.First + 12) << "row " << I;
        }
        EXPECT_EQ(Menu.ItemRects[Case.First].MinY, 35.f);
        // The arrows stand right of the value column: 192 + 204 / 2 + 12.
        EXPECT_EQ(HasBoxAt(FVector2D(306, 38)), Case.bUp);
        EXPECT_EQ(HasBoxAt(FVector2D(306, 36 + 11 * 11 + 2)), Case.bDown);
    }
}

TEST_F(MenuRowsTest, BoxesFollowThePlateAndGapsCountAfterTheFirstShownRow)
{
    FVordelMenu Menu = MakeMenu(3);
    Menu.Items[0].Gap = 4;
    Menu.Items[1].Gap = 4;
    Menu.Items[2].Kind = EVordelMenuItemKind::Toggle;
    VordelUIKit::DrawMenuRows(Painter, Menu, 192, 36, 11, 0, 0.0);
    EXPECT_EQ(Menu.ItemRects[0].MinY, 35.f) << "the first shown row ignores its gap";
    EXPECT_EQ(Menu.ItemRects[1].MinY, 35.f + 11 + 4);
    EXPECT_EQ(Menu.ItemRects[0].MaxX - Menu.ItemRects[0].MinX, 120.f) << "a plate of 70 keeps the 120 box";

    VordelUIKit::DrawMenuRows(Painter, Menu, 192, 36, 11, 204, 0.0);
    EXPECT_EQ(Menu.ItemRects[0].MaxX - Menu.ItemRects[0].MinX, 120.f) << "an action has no value column";
    EXPECT_EQ(Menu.ItemRects[2].MaxX - Menu.ItemRects[2].MinX, 230.f) << "a plate of 222: 2 x (111 + 4)";
    EXPECT_EQ(Menu.ItemRects[2].MaxY - Menu.ItemRects[2].MinY, 11.f);

    Menu.Items[1].Kind = EVordelMenuItemKind::Slider;
    VordelUIKit::DrawMenuRows(Painter, Menu, 192, 36, 11, 204, 0.0);
    const FVordelMenuBox Track = Menu.SliderTracks[1];
    EXPECT_EQ(Track.MinX, 192.f + 102 - 74);
    EXPECT_EQ(Track.MaxX, 192.f + 102 - 24);

    VordelUIKit::DrawMenuList(Menu, Context, FVector2D(100, 50), 0.0, 1.f);
    EXPECT_TRUE(Menu.ItemRects.empty()) << "the plain list hit-tests by its rows";
    EXPECT_EQ(Menu.HitTest(FVector2D(150, 50 + Menu.RowHeight * 1.5)), 1);
}
