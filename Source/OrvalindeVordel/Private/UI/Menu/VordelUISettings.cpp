/*
 * Builds the rows of the settings, restart and key binding pages and paints the menu pages in two
 * looks, one of pixel pictures on a kit canvas and one of plain text. The rows hold callbacks with
 * weak pointers to the flow or the director, so values are read and written at the moment of use
 * and not cached here. Painting also writes geometry back into the menu: DrawMenuRows records
 * boxes, while DrawMenuList clears them and sets the origin, and the menu's hit tests use
 * whichever came last. The last used set of cursor keys is file-wide state that steers the "Menu
 * keys" row.
 */
#include "UI/Menu/VordelUISettings.h"

#include "Core/Algo.h"
#include "Core/Str.h"
#include "Core/Time.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Input/EnhancedInput.h"
#include "Input/InputSystem.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"
#include "UI/Menu/VordelKeyBindings.h"
#include "UI/Screens/VordelUIKitScreens.h"
#include "UI/VordelUIContract.h"
#include "UI/VordelUIDirector.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
constexpr float SensitivityMin = 0.2f;
constexpr float SensitivityRange = 2.8f;

// The nearest whole number, halves up.
int32 Nearest(double Value)
{
    // A bare cast would cut toward zero and turn a float just short of 3 into 2.
    return static_cast<int32>(std::floor(Value + 0.5));
}

std::function<float()> BoolGetter(std::function<bool()> Getter)
{
    // Toggles speak float like every other row: 1 for on, 0 for off, and the readers compare with
    // 0.5.
    return [Getter = std::move(Getter)] { return Getter() ? 1.f : 0.f; };
}

FVordelMenuItem MakeRow(const std::string& Label, EVordelMenuItemKind Kind, const std::string& Description,
                        int32 Gap)
{
    // Fields not set here keep their defaults, so an action row plays "ui_menu_select" unless its
    // maker clears Sound. Gap is extra space above the row in kit pixels; DrawMenuRows reads it,
    // the plain list does not.
    FVordelMenuItem Item;
    Item.Label = Label;
    Item.Kind = Kind;
    Item.Description = Description;
    Item.Gap = Gap;
    return Item;
}

// A choice row whose value is the flow's index, its texts the flow's names of each index.
void AddChoiceRow(std::vector<FVordelMenuItem>& Items, const std::string& Label, const std::string& KeyHint,
                  const std::string& Description, int32 Gap, std::vector<std::string> Options,
                  std::function<int32()> Getter, std::function<void(int32)> Setter)
{
    FVordelMenuItem Item = MakeRow(Label, EVordelMenuItemKind::Choice, Description, Gap);
    Item.KeyHint = KeyHint;
    // The option texts are fixed when the row is made, while the index is asked of the getter at
    // each reading.
    Item.Options = std::move(Options);
    Item.GetValue = [Getter = std::move(Getter)] { return static_cast<float>(Getter()); };
    Item.SetValue = [Setter = std::move(Setter)](float Value) { Setter(Nearest(Value)); };
    Items.push_back(std::move(Item));
}

std::vector<std::string> NamesOf(const char* (*Name)(int32), int32 Count)
{
    // Count also decides how many options the row turns through, so it has to agree with the
    // number of indices that Name knows.
    std::vector<std::string> Names;
    for (int32 I = 0; I < Count; ++I)
    {
        Names.emplace_back(Name(I));
    }
    return Names;
}

void AddVolumeRow(std::vector<FVordelMenuItem>& Items, const std::string& Label,
                  const std::string& Description, int32 Gap, std::function<float()> Getter,
                  std::function<void(float)> Setter)
{
    FVordelMenuItem Item = MakeRow(Label, EVordelMenuItemKind::Slider, Description, Gap);
    // Getter is copied here and moved only two lines further down. Moving it first would leave
    // GetValue empty, and the menu ignores a slider without a getter.
    Item.GetValue = Getter;
    // Snapping on the way in makes key steps and mouse drags land on the same notches.
    Item.SetValue = [Setter = std::move(Setter)](float Value) { Setter(VordelUIMenus::SnapVolume(Value)); };
    Item.ValueText = [Getter = std::move(Getter)] { return VordelUIMenus::VolumeText(Getter()); };
    Items.push_back(std::move(Item));
}

FLinearColor RowColor(bool bSelected, bool bAlt)
{
    if (bAlt)
    {
        return VordelUIKit::SrgbColor(bSelected ? 0xB4B8D6 : 0x8A8FB4);
    }
    return VordelUIKit::SrgbColor(bSelected ? 0xFFF4D0 : 0xCBBF9F);
}

FVordelMenuBox LocalBox(const FVordelKitPainter& Painter, int32 X0, int32 Y0, int32 X1, int32 Y1)
{
    // The kit paints in canvas pixels, but the menu compares its boxes with points in screen
    // units, so both corners go through the conversion before they are stored.
    const FVector2D A = VordelUIKit::ToScreen(Painter, static_cast<float>(X0), static_cast<float>(Y0));
    const FVector2D B = VordelUIKit::ToScreen(Painter, static_cast<float>(X1), static_cast<float>(Y1));
    return {static_cast<float>(A.X), static_cast<float>(A.Y), static_cast<float>(B.X),
            static_cast<float>(B.Y)};
}

int32 PictureWidth(FVordelKitPainter& Painter, FName Name)
{
    // A missing kit or picture counts as 0 wide, so a layout closes up around the gap instead of
    // failing.
    const FVordelKitPicture* Picture = Painter.Kit ? VordelUIKit::GetPicture(*Painter.Kit, Name) : nullptr;
    return Picture ? Picture->Width : 0;
}

int32 PictureHeight(FVordelKitPainter& Painter, FName Name)
{
    const FVordelKitPicture* Picture = Painter.Kit ? VordelUIKit::GetPicture(*Painter.Kit, Name) : nullptr;
    return Picture ? Picture->Height : 0;
}

void RaiseLayer(FVordelKitPainter& Painter)
{
    if (Painter.Context)
    {
        // What is drawn after this lies above what was drawn before. Stacked shapes, such as the
        // key badge's outline, body and label, depend on it.
        ++Painter.Context->LayerId;
    }
}

// Pixel text: alignment below 0 left, 0 centred, above 0 right.
int32 Text(FVordelKitPainter& Painter, int32 Page, const std::string& Line, int32 X, int32 Y,
           const FLinearColor& Color, int32 Alignment, bool bShadow = true)
{
    // The result is used as the line's width: callers add it to X to place whatever follows.
    return VordelUIKit::DrawPixelText(Painter, Page, Line, X, Y, Color, Alignment, bShadow);
}

std::vector<FVordelKeyHint> SelectHints(const char* AcceptCap, const char* AcceptLabel, const char* BackLabel)
{
    return {{{"ui/keycaps/w", "ui/keycaps/s"}, "Select"},
            {{AcceptCap}, AcceptLabel},
            {{"ui/keycaps/esc"}, BackLabel}};
}

// Colours and fonts of the plain look.
const uint32 PlainBright = 0xECEEF6;
const uint32 PlainDim = 0xA29FB8;
const uint32 PlainAccent = 0xD8B161;

FSlateFontInfo PlainFont(float Size, const char* Typeface, int32 Spacing)
{
    return VordelUIKit::MakeFont(Size, Typeface, Spacing);
}

// A plain page's heading and help line around its list.
void PaintPlainFrame(FVordelUIPaintContext& Context, FVector2D Size, const std::string& Heading,
                     const std::string& Help, const std::string& Footer)
{
    // The dark sheet covers the whole page and has to come first, since the heading, the rule and
    // the help are drawn over it. The caller sets the context's opacity beforehand; no fade is
    // applied here.
    VordelUIKit::FillRect(Context, FVector2D(0, 0), Size, VordelUIKit::SrgbColor(0x0B0A12, 0.55f));
    VordelUIKit::DrawTextShadowed(Context, Heading, PlainFont(40.f, "Medium", 520),
                                  FVector2D(Size.X / 2, Size.Y * 0.075), VordelUIKit::SrgbColor(PlainAccent),
                                  0.5f, 0.5f);
    VordelUIKit::DrawOrnamentRule(Context, FVector2D(Size.X / 2, Size.Y * 0.075 + 38), 240.f,
                                  VordelUIKit::SrgbColor(PlainAccent, 0.6f), 1.f);
    if (!Help.empty())
    {
        VordelUIKit::DrawText(Context, Help, PlainFont(18.f, "Italic", 100),
                              FVector2D(Size.X / 2, Size.Y - 96), VordelUIKit::SrgbColor(0x9DA2C6), 0.5f,
                              0.5f);
    }
    VordelUIKit::DrawFooter(Context, Size, Footer);
}

// "Shift + W": a card's key names as text.
std::string JoinKeys(const std::vector<std::string>& Names)
{
    std::string Joined;
    for (const std::string& Name : Names)
    {
        // Only spaces are added, because a plus sign is an entry of its own: "Shift", "+", "W"
        // become "Shift + W".
        Joined += (Joined.empty() ? "" : " ") + Name;
    }
    return Joined;
}

// A plain list of full width rows, centred, starting under the heading.
FVector2D PlainListOrigin(FVector2D Size, const FVordelMenu& Menu)
{
    // The offset of 70 clears the heading's rule, which lies 38 below the heading: on a page 1080
    // high the heading is at 81, the rule at 119 and the list at 151. RowWidth has to be set
    // before the call, as the centring reads it.
    return FVector2D((Size.X - Menu.RowWidth) / 2, Size.Y * 0.075 + 70);
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Settings rows

namespace VordelUIMenus
{
float SnapVolume(float Value)
{
    // Rounds to the nearest twentieth, the size of a slider's default step, so one key press moves
    // one notch. 0.37 becomes 7.4, then 7, then 0.35.
    return static_cast<float>(std::floor(Value * 20.0 + 0.5) * 0.05);
}

std::string VolumeText(float Volume)
{
    // Rounded rather than cut: 0.35 as a float lies slightly below 0.35 and would otherwise read
    // 34.
    return std::to_string(Nearest(Volume * 100.0));
}

float SensitivityToTrack(float Sensitivity)
{
    // A sensitivity of 1.0 lies at 0.8 / 2.8, about 0.286 of the track.
    return (Sensitivity - SensitivityMin) / SensitivityRange;
}

float TrackToSensitivity(float Track)
{
    // Rounds to tenths, which is also what the text shows. The middle of the track gives 1.4 + 0.2
    // = 1.6. The sum is done in double so that the float's error does not grow before the
    // rounding.
    const double Sensitivity = SensitivityRange * static_cast<double>(Track) + SensitivityMin;
    return static_cast<float>(std::floor(Sensitivity * 10.0 + 0.5) * 0.1);
}

std::string SensitivityText(float Sensitivity)
{
    return Str::Printf("%.1fx", Sensitivity);
}

void AddToggleRow(std::vector<FVordelMenuItem>& Items, const std::string& Label, const std::string& KeyHint,
                  const std::string& Description, int32 Gap, std::function<bool()> Getter,
                  std::function<void(bool)> Setter)
{
    FVordelMenuItem Item = MakeRow(Label, EVordelMenuItemKind::Toggle, Description, Gap);
    Item.KeyHint = KeyHint;
    Item.GetValue = BoolGetter(std::move(Getter));
    // The menu writes 0 or 1, and the threshold turns that back into a bool for the setter.
    Item.SetValue = [Setter = std::move(Setter)](float Value) { Setter(Value > 0.5f); };
    Items.push_back(std::move(Item));
}

namespace
{
// The set of cursor keys pressed last, shared by every menu. It stays None until NoteMenuKey sees
// a letter or an arrow, and returns to None when it is forgotten.
EVordelMenuKeySet KeySetInUse = EVordelMenuKeySet::None;

bool MenuKeysInclude(int32 Keys, EVordelMenuKeySet Set)
{
    // Setting 0 moves the cursor with both sets, 1 with the arrows only and 2 with WASD only. So
    // letters fail only under 1 and arrows only under 2; with no set known, each setting will do.
    switch (Set)
    {
    case EVordelMenuKeySet::Letters:
        return Keys != 1;
    case EVordelMenuKeySet::Arrows:
        return Keys != 2;
    default:
        return true;
    }
}
} // namespace

EVordelMenuKeySet MenuKeySetOf(const FKey& Key)
{
    if (Key == EKeys::W || Key == EKeys::A || Key == EKeys::S || Key == EKeys::D)
    {
        return EVordelMenuKeySet::Letters;
    }
    if (Key == EKeys::Up || Key == EKeys::Down || Key == EKeys::Left || Key == EKeys::Right)
    {
        return EVordelMenuKeySet::Arrows;
    }
    return EVordelMenuKeySet::None;
}

void NoteMenuKey(const FKey& Key)
{
    // Other keys, Enter or a gamepad button for instance, give None and leave the remembered set
    // as it was.
    if (const EVordelMenuKeySet Set = MenuKeySetOf(Key); Set != EVordelMenuKeySet::None)
    {
        KeySetInUse = Set;
    }
}

EVordelMenuKeySet GetMenuKeySetInUse()
{
    return KeySetInUse;
}

void ForgetMenuKeySetInUse()
{
    // With None, TurnMenuKeys passes over no setting, so all three can be reached again.
    KeySetInUse = EVordelMenuKeySet::None;
}

// Steps to the next setting that still obeys the keys in use, so the player cannot switch off the
// keys he is moving with. From 0 forward with letters, 1 (arrows only) is passed over and 2 is
// returned; the next step forward leads back to 0.
int32 TurnMenuKeys(int32 Current, int32 Direction, EVordelMenuKeySet InUse)
{
    // Two steps forward in a ring of three are one step back, which keeps the remainder below from
    // going negative: 1 + 2 = 3, and 3 % 3 = 0.
    const int32 Step = Direction < 0 ? 2 : 1;
    int32 Keys = FMath::Clamp(Current, 0, 2);
    for (int32 Tried = 0; Tried < 2; ++Tried)
    {
        Keys = (Keys + Step) % 3;
        if (MenuKeysInclude(Keys, InUse))
        {
            return Keys;
        }
    }
    return FMath::Clamp(Current, 0, 2);
}

std::string MenuKeysDescription(int32 Current, EVordelMenuKeySet InUse)
{
    static const char* const Now[3] = {"WASD and the arrows move the cursor",
                                       "Only the arrows move the cursor", "Only WASD moves the cursor"};
    static const char* const Next[3] = {"WASD and the arrows", "the arrows only", "WASD only"};
    const int32 Keys = FMath::Clamp(Current, 0, 2);
    // The option it announces comes from the same TurnMenuKeys call the row makes when pressed,
    // with the same key set, so the promise and the deed agree. With setting 0 and letters in use
    // it names "WASD only", not the arrows.
    return Str::Printf("%s; a press switches to %s.", Now[Keys], Next[TurnMenuKeys(Keys, 1, InUse)]);
}

FVordelControlsRow MenusLineFor(const FVordelControlsRow& Card, int32 MenuKeys)
{
    const int32 Keys = FMath::Clamp(MenuKeys, 0, 2);
    // Setting 0 leaves both sets working, so the card's own line holds as written; a card without
    // an action has no line to change.
    if (Card.Action.empty() || Keys == 0)
    {
        return Card;
    }
    const auto IsUpOrDown = [](const std::string& Name)
    {
        return Str::EqualsIgnoreCase(Name, "W") || Str::EqualsIgnoreCase(Name, "S") ||
               Str::EqualsIgnoreCase(Name, "UP") || Str::EqualsIgnoreCase(Name, "DOWN");
    };
    FVordelControlsRow Line;
    Line.Action = Card.Action;
    // Keeps the pair from being added again for the second, third and fourth direction name. With
    // setting 1, "W", "S", "UP", "DOWN", "ENTER" becomes "UP", "DOWN", "ENTER".
    bool bPlaced = false;
    for (const std::string& Name : Card.Keys)
    {
        if (!IsUpOrDown(Name))
        {
            Line.Keys.push_back(Name);
        }
        else if (!bPlaced)
        {
            // The pair goes where the card put its first direction key.
            Line.Keys.push_back(Keys == 1 ? "UP" : "W");
            Line.Keys.push_back(Keys == 1 ? "DOWN" : "S");
            bPlaced = true;
        }
    }
    // The other set no longer moves the cursor, so the note names only what still does.
    const bool bMouse = Str::ToLower(Card.Extra).find("mouse") != std::string::npos;
    Line.Extra = bMouse ? "or mouse" : "";
    return Line;
}

// Appends the settings rows in the order the page shows them. The small lambdas below turn a
// member function of the flow into a callback that holds the flow weakly, so the rows may outlive
// it: getters then give their fallback and setters do nothing.
void AddSettingsRows(std::vector<FVordelMenuItem>& Items, TWeakObjectPtr<UVordelFlowSubsystem> Flow,
                     bool bShowHidden, std::function<void()> OpenBindings, std::function<void()> AskRestart)
{
    using F = UVordelFlowSubsystem;
    // Each getter asks the flow at the moment it is read; without it the row shows the default below.
    const auto Bool = [Flow](bool (F::*Get)() const, bool bFallback)
    {
        return [Flow, Get, bFallback]
        {
            const F* S = Flow.Get();
            return S ? (S->*Get)() : bFallback;
        };
    };
    // The counterpart of Bool. The member pointer is captured by value, so the returned callback
    // does not depend on this function's locals.
    const auto SetBool = [Flow](void (F::*Set)(bool))
    {
        return [Flow, Set](bool bValue)
        {
            if (F* S = Flow.Get())
            {
                (S->*Set)(bValue);
            }
        };
    };
    const auto Int = [Flow](int32 (F::*Get)() const, int32 Fallback)
    {
        return [Flow, Get, Fallback]
        {
            const F* S = Flow.Get();
            return S ? (S->*Get)() : Fallback;
        };
    };
    const auto SetInt = [Flow](void (F::*Set)(int32))
    {
        return [Flow, Set](int32 Value)
        {
            if (F* S = Flow.Get())
            {
                (S->*Set)(Value);
            }
        };
    };
    const auto Channel = [Flow](int32 Index)
    {
        // Index picks the channel: the rows below use 0 for music, 1 for effects and 2 for voice.
        // Without a flow the slider shows full volume.
        return [Flow, Index]
        {
            const F* S = Flow.Get();
            return S ? S->GetVolumeChannel(Index) : 1.f;
        };
    };
    const auto SetChannel = [Flow](int32 Index)
    {
        return [Flow, Index](float Volume)
        {
            if (F* S = Flow.Get())
            {
                S->SetVolumeChannel(Index, Volume);
            }
        };
    };

    AddToggleRow(Items, "Dream vignette", "V", "Pale mist gathers at the edges of the dream.", 0,
                 Bool(&F::IsDreamVignetteEnabled, true), SetBool(&F::SetDreamVignetteEnabled));
    AddToggleRow(Items, "Reduced effects", "", "Fewer flashes, sparkles and jolts.", 0,
                 Bool(&F::IsReducedEffects, false), SetBool(&F::SetReducedEffects));
    AddToggleRow(Items, "Screen shake", "", "The picture jolts when a blow lands.", 0,
                 Bool(&F::IsScreenShakeEnabled, true), SetBool(&F::SetScreenShakeEnabled));
    AddToggleRow(Items, "Pixel filter on 2D art", "",
                 "The 3D world's pixel look runs over the 2D art as well.", 0,
                 Bool(&F::IsPixelFilterOnWebArt, false), SetBool(&F::SetPixelFilterOnWebArt));
    // The count given to NamesOf fixes the number of options; the index the row wraps to is what
    // the flow's setter receives.
    AddChoiceRow(Items, "Boss bar", "", "Her health bar: ours, or the web version's.", 0,
                 NamesOf(&F::GetBossBarStyleName, 3), Int(&F::GetBossBarStyle, 0),
                 SetInt(&F::SetBossBarStyle));
    // The master volume has its own getter and setter in the flow, so it cannot use the channel
    // callbacks that the three rows after it share.
    AddVolumeRow(
        Items, "Master volume", "Everything you hear.", 4,
        [Flow]
        {
            const F* S = Flow.Get();
            return S ? S->GetMasterVolume() : 1.f;
        },
        [Flow](float Volume)
        {
            if (F* S = Flow.Get())
            {
                S->SetMasterVolume(Volume);
            }
        });
    AddVolumeRow(Items, "Music volume", "The music alone.", 0, Channel(0), SetChannel(0));
    AddVolumeRow(Items, "Effects volume", "Blows, steps, the sea.", 0, Channel(1), SetChannel(1));
    AddVolumeRow(Items, "Voice volume", "The spoken lines.", 0, Channel(2), SetChannel(2));

    FVordelMenuItem Sensitivity =
        MakeRow("Mouse sensitivity", EVordelMenuItemKind::Slider, "How fast the view turns in 3D.", 0);
    // One key press is 2.8 / 28 = 0.1 of sensitivity, exactly the tenth TrackToSensitivity rounds
    // to. The default step of 0.05 would be 0.14 and give uneven jumps after rounding.
    Sensitivity.Step = 1.f / 28.f;
    // One reader serves both the track position and the text, so the knob and the number come from
    // the same stored value, already rounded to tenths after a drag.
    const auto ReadSensitivity = [Flow]
    {
        const F* S = Flow.Get();
        return S ? S->GetMouseSensitivity() : 1.f;
    };
    Sensitivity.GetValue = [ReadSensitivity] { return SensitivityToTrack(ReadSensitivity()); };
    Sensitivity.SetValue = [Flow](float Track)
    {
        if (F* S = Flow.Get())
        {
            S->SetMouseSensitivity(TrackToSensitivity(Track));
        }
    };
    Sensitivity.ValueText = [ReadSensitivity] { return SensitivityText(ReadSensitivity()); };
    Items.push_back(std::move(Sensitivity));

    AddChoiceRow(Items, "Movement", "",
                 "How he runs and jumps: as in the 2D game, as in 3D, or the balance of both.", 0,
                 NamesOf(&F::GetMovementProfileName, 3), Int(&F::GetMovementProfile, 2),
                 SetInt(&F::SetMovementProfile));
    AddChoiceRow(Items, "Voice", "0", "Who speaks the lines.", 4, NamesOf(&F::GetVoiceOptionName, 2),
                 Int(&F::GetVoiceOption, 0), SetInt(&F::SetVoiceOption));
    // Kept in a variable because the row's value and its live description both need it.
    const auto ReadMenuKeys = Int(&F::GetMenuKeys, 0);
    AddChoiceRow(Items, "Menu keys", "", "What moves the cursor in menus. J, Enter and Space confirm.", 4,
                 {"WASD + arrows", "Arrows", "WASD"}, ReadMenuKeys,
                 [Flow](int32 Wanted)
                 {
                     F* S = Flow.Get();
                     if (!S)
                     {
                         return;
                     }
                     // The model asks for the neighbouring option; which way it stepped is all that counts.
                     const int32 Current = S->GetMenuKeys();
                     // Turns the wanted index into a direction around the ring of three: from 2 to
                     // 0 gives (0 - 2 + 3) % 3 = 1, forward; from 0 to 2 gives 2, which is one
                     // step back. The setting finally stored can differ from Wanted, as
                     // TurnMenuKeys passes over one the player's keys would not work with.
                     const int32 Step = (Wanted - Current + 3) % 3;
                     if (Step != 0)
                     {
                         S->SetMenuKeys(TurnMenuKeys(Current, Step == 1 ? 1 : -1, GetMenuKeySetInUse()));
                     }
                 });
    // Items.back() is the "Menu keys" row just added, so this has to stay directly after that
    // call. The text is bound live because it changes with the setting and with the keys last
    // used.
    Items.back().DescriptionText = [ReadMenuKeys]
    { return MenuKeysDescription(ReadMenuKeys(), GetMenuKeySetInUse()); };

    FVordelMenuItem Bindings =
        MakeRow("Key bindings", EVordelMenuItemKind::Action,
                "Every action with its key and its gamepad button; change them here.", 0);
    Bindings.OnActivate = std::move(OpenBindings);
    Items.push_back(std::move(Bindings));

    // The extra rows go in before "Restart game", which therefore stays the last row added here
    // whether they are shown or not.
    if (bShowHidden)
    {
        AddChoiceRow(Items, "Art style", "",
                     "The look of the picture. Auto: the scene and her attacks choose.", 4,
                     NamesOf(&F::GetArtStyleName, 5), Int(&F::GetArtStyle, 0), SetInt(&F::SetArtStyle));
        AddToggleRow(Items, "Show hitboxes", "",
                     "Thin outlines: where her blows land, your body, your sword's reach.", 0,
                     Bool(&F::IsShowHitboxes, false), SetBool(&F::SetShowHitboxes));
        AddToggleRow(Items, "God mode", "F4", "Nothing can kill you.", 0, Bool(&F::IsGodMode, false),
                     SetBool(&F::SetGodMode));
    }

    FVordelMenuItem Restart =
        MakeRow("Restart game", EVordelMenuItemKind::Action,
                "Clears your progress and starts from the very beginning. It asks first.", 4);
    // The row itself clears nothing; it only calls AskRestart. The flow's RestartGame is reached
    // from the row that AddRestartConfirmRows makes.
    Restart.OnActivate = std::move(AskRestart);
    Items.push_back(std::move(Restart));
}

void AddRestartConfirmRows(std::vector<FVordelMenuItem>& Items, TWeakObjectPtr<UVordelFlowSubsystem> Flow,
                           std::function<void()> Cancel, std::function<bool()> IsPageShown)
{
    // Cancel comes first, so a fresh menu, whose selection starts at row 0, does not rest on the
    // row that clears the progress.
    FVordelMenuItem CancelRow = MakeRow("Cancel", EVordelMenuItemKind::Action, "", 0);
    CancelRow.Sound = FName();
    CancelRow.OnActivate = std::move(Cancel);
    Items.push_back(std::move(CancelRow));

    FVordelMenuItem Restart = MakeRow("Restart game", EVordelMenuItemKind::Action, "", 0);
    Restart.OnActivate = [Flow, IsPageShown = std::move(IsPageShown)]
    {
        // Both tests are needed: calling an empty std::function throws, and a page that is not
        // shown must not be able to confirm a restart. In either case the press is refused.
        if (!IsPageShown || !IsPageShown())
        {
            // Static, so the warning is logged once per run however often the press is refused;
            // the refusal itself happens each time.
            static bool bWarned = false;
            if (!bWarned)
            {
                bWarned = true;
                UE_LOG(LogVordel, Warning,
                       "Settings: the restart was confirmed on a page never shown; refused");
            }
            return;
        }
        if (UVordelFlowSubsystem* S = Flow.Get())
        {
            S->RestartGame();
        }
    };
    Items.push_back(std::move(Restart));
}

FVordelMenuItem MakeLookRow(TWeakObjectPtr<UVordelFlowSubsystem> Flow)
{
    // An action row rather than a toggle: its state is told by the live label, and a press flips
    // it. Label stays "Look" in both states, so a selection restored by label finds the row either
    // way.
    FVordelMenuItem Item = MakeRow("Look", EVordelMenuItemKind::Action, "", 0);
    Item.LabelText = [Flow]
    {
        const UVordelFlowSubsystem* S = Flow.Get();
        return S && S->IsArrowKeyLook() ? std::string("Look: Arrow keys") : std::string("Look: Mouse cursor");
    };
    Item.OnActivate = [Flow]
    {
        if (UVordelFlowSubsystem* S = Flow.Get())
        {
            S->SetArrowKeyLook(!S->IsArrowKeyLook());
        }
    };
    return Item;
}

void AddKeyBindingRows(std::vector<FVordelMenuItem>& Items, TWeakObjectPtr<AVordelUIDirector> Director,
                       bool bShowHidden, bool bShowDebug, std::function<void()> Back)
{
    // The rows play their cue themselves, only when they act: a click during the wait does nothing.
    const auto Free = [Director]() -> UVordelKeyBindings*
    {
        // Looked up at each press instead of being held, and null both when there are no bindings
        // and while input is blocked, so a row needs only one test before it acts.
        UVordelKeyBindings* Bindings = UVordelKeyBindings::Get(Director.Get());
        return Bindings && !Bindings->IsInputBlocked() ? Bindings : nullptr;
    };
    const std::vector<FVordelBindableAction>& Actions = UVordelKeyBindings::GetBindableActions();
    // Index is the place in the table of actions, not the place in the menu. The two drift apart
    // once a row is left out, so the callbacks capture Index and never count rows.
    for (int32 Index = 0; Index < static_cast<int32>(Actions.size()); ++Index)
    {
        const FName Name = Actions[Index].ActionName;
        if ((!bShowHidden && Name == FName("IA_UI_GodMode")) ||
            (!bShowDebug && Name == FName("IA_UI_DebugHUD")))
        {
            continue;
        }
        FVordelMenuItem Row = MakeRow(Actions[Index].Label, EVordelMenuItemKind::Action, "", 0);
        // FVordelMenu::Activate plays Sound before the deed runs, which would give a cue even for
        // a press that is ignored. The row clears it and plays its own once the bindings turn out
        // to be free.
        Row.Sound = FName();
        Row.OnActivate = [Free, Index]
        {
            if (UVordelKeyBindings* Bindings = Free())
            {
                AVordelUIDirector::PlayUISound("ui_menu_select");
                Bindings->BeginRebind(Index);
            }
        };
        // Having PaintValue is also what makes DrawMenuRows give this action row a value column;
        // without it the label would be centred like a button.
        Row.PaintValue = [Director, Index](FVordelKitPainter& Painter, int32 X, int32 Y, bool)
        { PaintBindingValue(Painter, Director, Index, X, Y); };
        Items.push_back(std::move(Row));
    }

    FVordelMenuItem Reset = MakeRow("Reset to defaults", EVordelMenuItemKind::Action, "", 4);
    Reset.Sound = FName();
    Reset.OnActivate = [Free]
    {
        if (UVordelKeyBindings* Bindings = Free())
        {
            AVordelUIDirector::PlayUISound("ui_menu_select");
            Bindings->ResetBindings();
        }
    };
    Items.push_back(std::move(Reset));

    FVordelMenuItem BackRow = MakeRow("Back", EVordelMenuItemKind::Action, "", 0);
    BackRow.Sound = FName();
    BackRow.OnActivate = [Director, Back = std::move(Back)]
    {
        const UVordelKeyBindings* Bindings = UVordelKeyBindings::Get(Director.Get());
        // Free is not used here because it also gives null when there are no bindings at all, and
        // the player must still be able to leave the page then. Only a running wait, or the short
        // block after it, holds him.
        if (Back && !(Bindings && Bindings->IsInputBlocked()))
        {
            Back();
        }
    };
    Items.push_back(std::move(BackRow));
}

// Paints the two slots of one action at the row's right edge: the gamepad's at X and the
// keyboard's 34 pixels to the left, the same distance as between the KEY and PAD headings of
// PaintBindingsPage, at 250 and 284.
void PaintBindingValue(FVordelKitPainter& Painter, TWeakObjectPtr<AVordelUIDirector> Director, int32 Index,
                       int32 X, int32 Y)
{
    const AVordelUIDirector* D = Director.Get();
    const UVordelKeyBindings* Bindings = UVordelKeyBindings::Get(D);
    if (!D || !Bindings)
    {
        return;
    }
    // The prompt takes the room of both slots, so neither key is drawn while this row waits. The
    // comparison is by table index, the same one the row gave to BeginRebind.
    if (Bindings->GetRebindRow() == Index)
    {
        Text(Painter, 0, "Press a key...", X, Y, VordelUIKit::AmberColor(), 1);
        return;
    }
    const FKey Pad = Bindings->GetBindingRow(Index, true);
    // An invalid key means the slot is empty or the action has none; a dash keeps the column
    // readable.
    if (Pad.IsValid())
    {
        VordelUIKit::DrawKeyCap(Painter, Pad, X, Y);
    }
    else
    {
        Text(Painter, 0, "-", X - 8, Y, VordelUIKit::DuskColor(), 1);
    }
    const FKey Key = Bindings->GetBindingRow(Index, false);
    if (Key.IsValid())
    {
        VordelUIKit::DrawKeyCap(Painter, Key, X - 34, Y);
    }
    else
    {
        Text(Painter, 0, "-", X - 42, Y, VordelUIKit::DuskColor(), 1);
    }
}
} // namespace VordelUIMenus

// ---------------------------------------------------------------------------------------------------
// Menu rows and page painting

namespace VordelUIKit
{
int32 FirstShownRow(int32 Selected, int32 Count, int32 Shown)
{
    // Puts the selection in the middle of the window and then holds the window inside the list.
    // With 20 rows, 12 shown and row 15 selected, 15 - 6 = 9 is cut to 20 - 12 = 8; with row 3, -3
    // becomes 0. The max is outermost so that the result is not negative when the list is shorter
    // than the window.
    return std::max(0, std::min(Selected - Shown / 2, Count - Shown));
}

// Paints the rows around the selection in the pixel look and records where each one and its slider
// landed, so the mouse hits what was drawn. A MaxRows of 0 or less shows the whole list, and a
// ValueWidth of 0 centres every row as a button. Returns the Y just below the last painted row.
int32 DrawMenuRows(FVordelKitPainter& Painter, FVordelMenu& Menu, int32 CentreX, int32 TopY, int32 RowStep,
                   int32 ValueWidth, double Seconds, int32 MaxRows)
{
    const int32 Count = static_cast<int32>(Menu.Items.size());
    const int32 Shown = MaxRows > 0 && MaxRows < Count ? MaxRows : Count;
    const int32 First = FirstShownRow(Menu.Selected, Count, Shown);
    // The ornaments beside the selected row have two frames and change every half second.
    const bool bFirstFrame = std::fmod(Seconds, 1.0) < 0.5;
    const FName LeftOrnament(bFirstFrame ? "ui/ornaments/01_star_fleur/left_frame_0"
                                         : "ui/ornaments/01_star_fleur/left_frame_1");
    const FName RightOrnament(bFirstFrame ? "ui/ornaments/01_star_fleur/right_frame_0"
                                          : "ui/ornaments/01_star_fleur/right_frame_1");
    // One box for every item, painted or not: the menu trusts recorded boxes only when their
    // number equals that of the items. Rows outside the window keep a zero box, which no point can
    // hit.
    Menu.ItemRects.assign(Count, FVordelMenuBox());
    Menu.SliderTracks.assign(Count, FVordelMenuBox());
    int32 RunningY = TopY;
    for (int32 I = First; I < First + Shown; ++I)
    {
        const FVordelMenuItem& Item = Menu.Items[I];
        const bool bSelected = I == Menu.Selected;
        // The first visible row drops its gap, so the list starts at TopY however far it has
        // scrolled.
        const int32 RowY = RunningY + (I == First ? 0 : Item.Gap);
        const bool bValueColumn = ValueWidth >= 1 && (Item.Kind != EVordelMenuItemKind::Action ||
                                                      static_cast<bool>(Item.PaintValue));
        const std::string Label = Item.GetDisplayText();
        const int32 TextWidth = MeasurePixelText(Painter, 0, Label);
        // & ~1 rounds down to an even number, so that half a plate on each side of the centre adds
        // up to the whole. A value width of 204 gives a plate of 222; a label 40 wide gives 75,
        // cut to 74. Button plates are at least 70 wide.
        const int32 Plate = bValueColumn ? (ValueWidth + 18) & ~1 : std::max((TextWidth + 35) & ~1, 70);
        const int32 TextX = bValueColumn ? CentreX - ValueWidth / 2 : CentreX - TextWidth / 2;
        const FLinearColor Color = RowColor(bSelected, Item.bAltColours);
        if (bSelected)
        {
            DrawThreeSlice(Painter,
                           Item.bAltColours ? "ui/plates/05_mist_veil/w200" : "ui/plates/01_gilded_veil/w200",
                           CentreX - Plate / 2, RowY - 1, Plate, FLinearColor::White);
            if (!Item.bAltColours)
            {
                DrawPictureAt(Painter, LeftOrnament, CentreX - Plate / 2 - 16, RowY + 1, FLinearColor::White);
                DrawPictureAt(Painter, RightOrnament, CentreX - Plate / 2 + Plate + 2, RowY + 1,
                              FLinearColor::White);
            }
        }
        Text(Painter, 0, Label, TextX, RowY, Color, -1);
        if (!Item.KeyHint.empty())
        {
            DrawKeyHintBadge(Painter, Item.KeyHint, TextX + TextWidth + 3, RowY + 1, bSelected ? 1.f : 0.8f);
        }
        if (bValueColumn)
        {
            const int32 Right = CentreX + ValueWidth / 2;
            // Action rows with their own painter may have no getter, hence the test.
            const float Value = Item.GetValue ? Item.GetValue() : 0.f;
            if (Item.PaintValue)
            {
                Item.PaintValue(Painter, Right, RowY, bSelected);
            }
            else if (Item.Kind == EVordelMenuItemKind::Toggle)
            {
                const bool bOn = Value > 0.5f;
                // The picture's name is put together from the state and the selection, for example
                // "ui/toggle/on_hover".
                const std::string Picture =
                    std::string(bOn ? "ui/toggle/on" : "ui/toggle/off") + (bSelected ? "_hover" : "");
                DrawPictureAt(Painter, FName(Picture), Right - 13, RowY + 2, FLinearColor::White);
                Text(Painter, 0, bOn ? "On" : "Off", Right - 17, RowY, bOn ? Color : SrgbColor(0x8A8FB4), 1);
            }
            else if (Item.Kind == EVordelMenuItemKind::Slider)
            {
                DrawSlider(Painter, Right - 78, RowY + 1, Value, bSelected);
                const std::string ValueLabel =
                    Item.ValueText ? Item.ValueText() : std::to_string(Nearest(100.0 * Value));
                Text(Painter, 0, ValueLabel, Right, RowY, Color, 1);
                // The track starts 4 pixels inside the slider picture and is 50 long, one pixel
                // for each step DrawSlider can show. A press at some fraction of it therefore
                // brings the knob to about that place.
                Menu.SliderTracks[I] = LocalBox(Painter, Right - 74, RowY, Right - 24, RowY + 10);
            }
            else if (Item.Kind == EVordelMenuItemKind::Choice)
            {
                const int32 Options = static_cast<int32>(Item.Options.size());
                // The inner max keeps the upper bound at 0 when there are no options, since
                // std::clamp must not be given a high bound below the low one. The empty case then
                // shows an empty text.
                const int32 Index = std::clamp(Nearest(Value), 0, std::max(Options - 1, 0));
                const std::string Option = Options > 0 ? Item.Options[Index] : std::string();
                DrawPictureAt(Painter, bSelected ? "ui/arrows/right_gold" : "ui/arrows/right_dim", Right - 3,
                              RowY + 3, FLinearColor::White);
                // The text ends at a fixed place and grows to the left, so its width is needed
                // before the left arrow can be placed.
                const int32 Width = Text(Painter, 0, Option, Right - 6, RowY, Color, 1);
                DrawPictureAt(Painter, bSelected ? "ui/arrows/left_gold" : "ui/arrows/left_dim",
                              Right - Width - 12, RowY + 3, FLinearColor::White);
            }
        }
        // Short labels still get a box 120 wide. The box is one RowStep high, so neighbouring rows
        // meet without overlapping; a Gap stays as a strip that belongs to no row.
        const int32 Half = std::max(60, Plate / 2 + 4);
        Menu.ItemRects[I] = LocalBox(Painter, CentreX - Half, RowY - 1, CentreX + Half, RowY - 1 + RowStep);
        RunningY = RowY + RowStep;
    }
    // The arrows appear only when the window hides something: one beside the first painted row if
    // there are rows above it, one beside the last if there are rows below. RunningY has already
    // moved past the last row, so one RowStep is taken off again.
    if (Shown < Count)
    {
        const int32 ArrowX = CentreX + std::max(ValueWidth, 120) / 2 + 12;
        if (First > 0)
        {
            Text(Painter, 2, "↑", ArrowX, TopY + 2, AmberColor(), -1);
        }
        if (First + Shown < Count)
        {
            Text(Painter, 2, "↓", ArrowX, RunningY - RowStep + 2, AmberColor(), -1);
        }
    }
    return RunningY;
}

void DrawSlider(FVordelKitPainter& Painter, int32 X, int32 Y, float Value, bool bHighlighted)
{
    // The value becomes a whole pixel from 0 to 50. The bar is then laid from three pieces: E + 2
    // pixels of the full picture, a knob 5 wide, and 51 - E pixels of the empty one, 58 together.
    // At 0.5, E is 25 and the pieces are 27, 5 and 26 wide.
    const int32 E = Nearest(50.0 * std::clamp(Value, 0.f, 1.f));
    DrawPictureRegionStretched(Painter, "ui/slider/value_100", {0, 0, E + 2, 8}, X, Y, E + 2, 8,
                               FLinearColor::White);
    DrawPictureRegionStretched(Painter, "ui/slider/value_000", {E + 7, 0, 58, 8}, X + E + 7, Y, 51 - E, 8,
                               FLinearColor::White);
    // The knob is cut from the half-full picture, where it starts at pixel 27, the same E + 2 that
    // places it here. It is drawn last, over the joint of the other two pieces.
    DrawPictureRegionStretched(Painter, bHighlighted ? "ui/slider/value_050_hover" : "ui/slider/value_050",
                               {27, 0, 32, 8}, X + E + 2, Y, 5, 8, FLinearColor::White);
}

int32 DrawKeyHintBadge(FVordelKitPainter& Painter, const std::string& Label, int32 X, int32 Y, float Alpha)
{
    // The badge is the label's width plus 2 pixels on each side, and that sum is returned.
    const int32 C = MeasurePixelText(Painter, 2, Label);
    const FSlateBrush* White = GetWhiteBrush();
    const FLinearColor Ink = SrgbColor(0x07060F, Alpha);
    // Three strips make the outline: the top and bottom ones are a pixel shorter at each end,
    // which leaves the corners open and makes the badge look rounded. The layer is raised between
    // the parts so that body, lower edge and label each cover the ink beneath.
    DrawBrush(Painter, White, X + 1, Y, C + 2, 1, Ink);
    DrawBrush(Painter, White, X, Y + 1, C + 4, 7, Ink);
    DrawBrush(Painter, White, X + 1, Y + 8, C + 2, 1, Ink);
    RaiseLayer(Painter);
    DrawBrush(Painter, White, X + 1, Y + 1, C + 2, 6, SrgbColor(0x8A8FB4, Alpha));
    RaiseLayer(Painter);
    DrawBrush(Painter, White, X + 1, Y + 7, C + 2, 1, SrgbColor(0x5D6390, Alpha));
    RaiseLayer(Painter);
    Text(Painter, 2, Label, X + 2, Y + 1, Ink, -1, false);
    return C + 4;
}

void DrawMenuList(FVordelMenu& Menu, FVordelUIPaintContext& Context, FVector2D Origin, double Seconds,
                  float Alpha)
{
    // With the boxes cleared, the menu's hit tests fall back to Origin, RowHeight and RowWidth,
    // the very numbers the rows are painted from here. The caller therefore sets the row sizes and
    // bCentredRows before the call.
    Menu.Origin = Origin;
    Menu.ItemRects.clear();
    Menu.SliderTracks.clear();
    // Alpha is multiplied into the opacity already set and the old value is put back at the end.
    // The loop leaves its rows with continue, never with return, so the restoring line is reached.
    const float SavedOpacity = Context.Opacity;
    Context.Opacity *= Alpha;
    const float X = static_cast<float>(Origin.X);
    const float W = Menu.RowWidth;
    const float H = Menu.RowHeight;
    for (int32 I = 0; I < static_cast<int32>(Menu.Items.size()); ++I)
    {
        const FVordelMenuItem& Item = Menu.Items[I];
        const bool bSelected = I == Menu.Selected;
        // The growth of the selected row's marks runs from 0 to 1 in 0.22 s after the last move,
        // 4.5454545 being 1 / 0.22. Seconds must come from the same clock as LastMoveTime.
        const float Grow =
            static_cast<float>(std::clamp((Seconds - Menu.LastMoveTime) * 4.5454545, 0.0, 1.0));
        // Fast at first and slow at the end: half way through the time, 1 - 0.5 cubed = 0.875 of
        // the way is done. Unselected rows stay at 0.
        const float G = bSelected ? 1.f - (1.f - Grow) * (1.f - Grow) * (1.f - Grow) : 0.f;
        const float Yc = static_cast<float>(Origin.Y + (I + 0.5) * H);
        const std::string Label = Item.GetDisplayText();
        const FLinearColor Bright = SrgbColor(PlainBright);
        const FLinearColor Dim = SrgbColor(PlainDim, 0.82f);
        const FLinearColor Accent = SrgbColor(PlainAccent);
        // Centred rows show only their label; a row with a value needs the left-aligned layout
        // below.
        if (Menu.bCentredRows)
        {
            const FSlateFontInfo Font = PlainFont(24.f, bSelected ? "Regular" : "Light", 430);
            const float Cx = X + W / 2;
            const FVector2D Size =
                DrawText(Context, Label, Font, FVector2D(Cx, Yc), bSelected ? Bright : Dim, 0.5f, 0.5f);
            if (bSelected)
            {
                const float Tw = static_cast<float>(Size.X);
                // The diamonds start 18 units further out and slide in to 30 from the text's edge,
                // while the line under the label grows outward from its centre.
                const float Spread = Tw / 2 + 30 + (1 - G) * 18;
                DrawDiamond(Context, FVector2D(Cx - Spread, Yc), 6.f, Accent.CopyWithNewOpacity(G));
                DrawDiamond(Context, FVector2D(Cx + Spread, Yc), 6.f, Accent.CopyWithNewOpacity(G));
                FillRect(Context, FVector2D(Cx - (Tw + 30) * G / 2, Yc + 23), FVector2D((Tw + 30) * G, 1),
                         Accent.CopyWithNewOpacity(0.75f));
            }
            continue;
        }
        if (bSelected)
        {
            DrawHorizontalGradient(Context, FVector2D(X - 18, Yc - H / 2 + 5), FVector2D(W + 36, H - 10),
                                   SrgbColor(0x3D1F63, 0.42f * G), SrgbColor(0x3D1F63, 0.08f * G));
            DrawDiamond(Context, FVector2D(X + 8, Yc), 6.f, Accent.CopyWithNewOpacity(G));
        }
        DrawText(Context, Label, PlainFont(21.f, bSelected ? "Regular" : "Light", 260), FVector2D(X + 34, Yc),
                 bSelected ? Bright : Dim, 0.f, 0.5f);
        // Rows without a getter end here, after the label. That includes the key binding rows,
        // whose keys PaintPlainBindingsPage writes beside them afterwards.
        if (!Item.GetValue)
        {
            continue;
        }
        const float Value = Item.GetValue();
        const float Right = X + W - 10;
        // The track begins 330 before the row's end and is 230 long. FVordelMenu uses the same two
        // numbers to turn a mouse position into a value, so they must be changed in both places.
        const float Left = X + W - 330;
        const FLinearColor ValueColor = bSelected ? Bright : Dim.CopyWithNewOpacity(1.f);
        if (Item.Kind == EVordelMenuItemKind::Slider)
        {
            // Only the drawing is clamped, which keeps the fill and the diamond on the rail; the
            // text comes from ValueText and shows the value as stored.
            const float A = std::clamp(Value, 0.f, 1.f);
            FillRect(Context, FVector2D(Left, Yc - 1), FVector2D(230, 2), SrgbColor(0x8C6F3A, 0.45f));
            FillRect(Context, FVector2D(Left, Yc - 1.5), FVector2D(230 * A, 3), Accent);
            DrawDiamond(Context, FVector2D(Left + 230 * A, Yc), bSelected ? 10.f : 7.f,
                        bSelected ? SrgbColor(0xF6E2A8) : Accent);
            if (Item.ValueText)
            {
                DrawText(Context, Item.ValueText(), PlainFont(19.f, "Regular", 40), FVector2D(Right, Yc),
                         ValueColor, 1.f, 0.5f);
            }
        }
        else if (Item.Kind == EVordelMenuItemKind::Toggle)
        {
            const FSlateFontInfo Font = PlainFont(19.f, "Medium", 200);
            const bool bOn = Value > 0.5f;
            // Laid out from the right: OFF ends at the row's edge, and ON ends 34 units before OFF
            // begins. Both words are measured so that the line beneath can match the chosen one.
            const FVector2D OffSize = MeasureText("OFF", Font);
            const FVector2D OnSize = MeasureText("ON", Font);
            const float OffLeft = Right - static_cast<float>(OffSize.X);
            const float OnRight = OffLeft - 34;
            DrawText(Context, "OFF", Font, FVector2D(Right, Yc), bOn ? Dim.CopyWithNewOpacity(0.4f) : Bright,
                     1.f, 0.5f);
            DrawText(Context, "ON", Font, FVector2D(OnRight, Yc), bOn ? Bright : Dim.CopyWithNewOpacity(0.4f),
                     1.f, 0.5f);
            const float LineLeft = bOn ? OnRight - static_cast<float>(OnSize.X) : OffLeft;
            const float LineWidth = static_cast<float>(bOn ? OnSize.X : OffSize.X);
            FillRect(Context, FVector2D(LineLeft, Yc + 16), FVector2D(LineWidth, 2), Accent);
        }
        else if (Item.Kind == EVordelMenuItemKind::Choice)
        {
            const int32 Options = static_cast<int32>(Item.Options.size());
            // The same bounds as in DrawMenuRows, so an index beyond the options shows the last
            // one instead of reading outside the list.
            const int32 Index = std::clamp(Nearest(Value), 0, std::max(Options - 1, 0));
            if (Options > 0)
            {
                DrawText(Context, Item.Options[Index], PlainFont(19.f, "Medium", 200), FVector2D(Right, Yc),
                         ValueColor, 1.f, 0.5f);
            }
        }
    }
    Context.Opacity = SavedOpacity;
}

void DrawSplitText(FVordelUIPaintContext& Context, const std::string& Line, const FSlateFontInfo& Font,
                   FVector2D Centre, const FLinearColor& Color, float Shift, const FLinearColor& LineColor)
{
    // Below this shift the halves would all but coincide, so the line is drawn once, whole,
    // without clipping or the dividing line.
    if (std::abs(Shift) <= 0.05f)
    {
        DrawText(Context, Line, Font, Centre, Color, 0.5f, 0.5f);
        return;
    }
    const FVector2D Size = MeasureText(Line, Font);
    // The clip boxes reach 80 beyond the text on each side and 20 above and below, so a half can
    // slide up to 80 before its end is cut off.
    const double A = Size.X / 2 + 80;
    const double E = Size.Y / 2 + 20;
    // The whole text is drawn twice, each time with one half clipped away: the upper half moves
    // left by Shift, the lower half right. Each pushed clip box is popped before the next one, or
    // it would go on cutting what is drawn later.
    PushClipRect(Context, FVector2D(Centre.X - A, Centre.Y - E), FVector2D(2 * A, E));
    DrawText(Context, Line, Font, FVector2D(Centre.X - Shift, Centre.Y), Color, 0.5f, 0.5f);
    Context.ElementList->PopClip();
    PushClipRect(Context, FVector2D(Centre.X - A, Centre.Y), FVector2D(2 * A, E));
    DrawText(Context, Line, Font, FVector2D(Centre.X + Shift, Centre.Y), Color, 0.5f, 0.5f);
    Context.ElementList->PopClip();
    FillRect(Context, FVector2D(Centre.X - Size.X / 2 - 46, Centre.Y - 0.75), FVector2D(Size.X + 92, 1.5),
             LineColor);
}

void DrawFooter(FVordelUIPaintContext& Context, FVector2D Size, const std::string& Line)
{
    DrawText(Context, Line, PlainFont(14.f, "Regular", 260), FVector2D(Size.X / 2, Size.Y - 46),
             SrgbColor(PlainDim, 0.62f), 0.5f, 0.5f);
}

int32 DrawHeading(FVordelKitPainter& Painter, FName Picture, int32 CentreX, int32 TopY)
{
    const FName Divider("ui/divider/divider");
    const int32 HeadingHeight = PictureHeight(Painter, Picture);
    DrawPictureAt(Painter, Picture, CentreX - PictureWidth(Painter, Picture) / 2, TopY, FLinearColor::White);
    // The divider is moved up 4 pixels into the heading's picture. The function returns the first
    // Y below the divider, for content that should follow it.
    const int32 DividerY = TopY + HeadingHeight - 4;
    DrawPictureAt(Painter, Divider, CentreX - PictureWidth(Painter, Divider) / 2, DividerY,
                  FLinearColor::White);
    return DividerY + PictureHeight(Painter, Divider);
}

void DrawKeyHints(FVordelKitPainter& Painter, int32 CentreX, int32 Y,
                  const std::vector<FVordelKeyHint>& Hints)
{
    // The row is measured before anything is drawn, because its centre can only be found from the
    // full width. Both passes take the picture from GetArrowKeyCapAlias, since measuring one cap
    // and drawing another would shift the row.
    int32 Total = 0;
    for (const FVordelKeyHint& Hint : Hints)
    {
        for (const std::string& Cap : Hint.KeyCaps)
        {
            Total += PictureWidth(Painter, FName(GetArrowKeyCapAlias(Cap))) + 2;
        }
        Total += MeasurePixelText(Painter, 0, Hint.Label) + 14;
    }
    // Each label adds 14 but is drawn 1 pixel further in, which leaves 13 empty pixels after the
    // last one. Taking them off centres what is visible: a Total of 113 starts 50 left of the
    // centre.
    int32 X = CentreX - (Total - 13) / 2;
    for (const FVordelKeyHint& Hint : Hints)
    {
        for (const std::string& Cap : Hint.KeyCaps)
        {
            const FName Picture(GetArrowKeyCapAlias(Cap));
            DrawPictureAt(Painter, Picture, X, Y, FLinearColor::White);
            X += PictureWidth(Painter, Picture) + 2;
        }
        X += Text(Painter, 0, Hint.Label, X + 1, Y - 1, SrgbColor(0x8A8FB4), -1) + 14;
    }
}

// Draws key caps and plus signs so that they end at RightX, and returns where they begin, which
// PaintControlsPage uses as the end of its dotted leader.
int32 DrawKeyCombo(FVordelKitPainter& Painter, const std::vector<std::string>& Names, int32 RightX, int32 Y)
{
    // The widths come from the same cap routine that draws, called with false while measuring and
    // with true in the second pass.
    const auto WidthOf = [&Painter](const std::string& Name) {
        return Name == "+" ? MeasurePixelText(Painter, 0, Name)
                           : DrawKeyCapByName(Painter, Name, 0, 0, false);
    };
    int32 Total = 0;
    for (const std::string& Name : Names)
    {
        Total += WidthOf(Name) + 2;
    }
    // Each entry brings 2 pixels of space, and the last one's are taken off again so that the
    // final cap touches RightX. An empty list gives a Total of 0 and starts at RightX itself.
    const int32 Start = Total >= 3 ? RightX - (Total - 2) : RightX;
    int32 X = Start;
    for (const std::string& Name : Names)
    {
        if (Name == "+")
        {
            X += Text(Painter, 0, Name, X, Y - 1, SrgbColor(0xCBBF9F), -1) + 2;
        }
        else
        {
            X += DrawKeyCapByName(Painter, Name, X, Y, true) + 2;
        }
    }
    return Start;
}

void DrawTwinkleStars(FVordelKitPainter& Painter, double Seconds)
{
    // A repeatable scatter: the same K gives the same number from 0 up to 1, so the stars keep
    // their places from frame to frame without being stored anywhere.
    const auto Hash = [](double K)
    {
        const double V = std::sin(12.9898 * K + 4.1414) * 43758.547;
        return V - std::floor(V);
    };
    // Wrapping at an hour keeps the sine's argument small however long the game runs.
    const double T = std::fmod(Seconds, 3600.0);
    for (int32 I = 0; I < 14; ++I)
    {
        const int32 N = 5 * I;
        const double U = std::sin((0.9 * Hash(N + 3) + 0.5) * T + 2.1 * I);
        // A star is hidden for more than half of its cycle; above 0.6 it also gets four dimmer
        // pixels around it, forming a cross.
        if (U < 0.2)
        {
            continue;
        }
        const int32 X = static_cast<int32>(std::floor(Hash(N + 1) * Painter.CanvasWidth));
        const int32 Y = static_cast<int32>(std::floor(Hash(N + 2) * Painter.CanvasHeight * 0.52));
        FillKitRect(Painter, X, Y, 1, 1, SrgbColor(0xFFFFFF, static_cast<float>(0.9 * U)));
        if (U > 0.6)
        {
            const FLinearColor Glow = SrgbColor(0xAAB8EC, static_cast<float>(0.7 * U));
            FillKitRect(Painter, X - 1, Y, 1, 1, Glow);
            FillKitRect(Painter, X + 1, Y, 1, 1, Glow);
            FillKitRect(Painter, X, Y - 1, 1, 1, Glow);
            FillKitRect(Painter, X, Y + 1, 1, 1, Glow);
        }
    }
}

void PaintSettingsPage(FVordelKitPainter& Painter, FVordelMenu& Menu, double Seconds)
{
    const int32 Ox = Painter.CanvasOffsetX;
    const int32 Oy = Painter.CanvasOffsetY;
    const int32 Cx = Ox + 192;
    DrawHeading(Painter, "logo/headings/settings", Cx, Oy + 6);
    // Twelve rows at a time, 11 pixels apart. AddSettingsRows alone adds 15 rows, or 18 with the
    // hidden ones, so its list scrolls here; the description starts at 186, below the window.
    DrawMenuRows(Painter, Menu, Cx, Oy + 36, 11, 204, Seconds, 12);
    if (Menu.IsValidSelection())
    {
        Text(Painter, 1, Menu.Items[Menu.Selected].GetDescription(), Cx, Oy + 186, SrgbColor(0x7D82A6), 0);
    }
    DrawKeyHints(Painter, Cx, Oy + 203,
                 {{{"ui/keycaps/w", "ui/keycaps/s"}, "Select"},
                  {{"ui/keycaps/a", "ui/keycaps/d"}, "Adjust"},
                  {{"ui/keycaps/esc"}, "Back"}});
}

void PaintControlsPage(FVordelKitPainter& Painter, FVordelMenu& Menu, int32 MenuKeys, double Seconds)
{
    const int32 Ox = Painter.CanvasOffsetX;
    const int32 Oy = Painter.CanvasOffsetY;
    const int32 Cx = Ox + 192;
    const FLinearColor Gold = SrgbColor(0xCBBF9F);
    DrawHeading(Painter, "logo/headings/controls", Cx, Oy + 6);
    DrawPictureAt(Painter, "ui/frames/card_280x138", Ox + 52, Oy + 36, FLinearColor::White);
    const FVordelControlsCard& Card = ControlsText();
    // The card's caps are the keys the game is played with, which the menus' own keys never change:
    // the menu caps' arrow stand-ins stay off while it is drawn, and its menus line names the
    // setting's keys itself.
    const int32 MenuCapsBefore = std::exchange(GVordelMenuKeys, 0);
    // The card has room for twelve lines in two columns of six; further rows are not drawn.
    const int32 Rows = std::min(static_cast<int32>(Card.Rows.size()), 12);
    for (int32 I = 0; I < Rows; ++I)
    {
        const FVordelControlsRow& Row = Card.Rows[I];
        const int32 Lx = I < 6 ? Ox + 66 : Ox + 200;
        const int32 Kx = I < 6 ? Ox + 181 : Ox + 317;
        const int32 Y = Oy + 47 + 14 * (I % 6);
        const int32 LabelWidth = Text(Painter, 0, Row.Action, Lx, Y, Gold, -1);
        const int32 KeysStart = DrawKeyCombo(Painter, Row.Keys, Kx, Y + 1);
        // The leader's dots share one layer.
        const FLinearColor Dot = SrgbColor(0x2D3E7C);
        // | 1 makes the first dot's X odd and the step of 2 keeps it so, which lines up the dots
        // of all the rows however long their labels are. They stop 3 pixels before the first key.
        for (int32 X = (Lx + LabelWidth + 4) | 1; X < KeysStart - 3; X += 2)
        {
            DrawBrush(Painter, GetWhiteBrush(), X, Y + 8, 1, 1, Dot);
        }
        RaiseLayer(Painter);
    }
    FillKitRect(Painter, Ox + 70, Oy + 136, 245, 1, SrgbColor(0x6E5530));
    const FVordelControlsRow Menus = VordelUIMenus::MenusLineFor(Card.Wide, MenuKeys);
    if (!Menus.Action.empty())
    {
        Text(Painter, 0, Menus.Action, Ox + 66, Oy + 143, Gold, -1);
        DrawKeyCombo(Painter, Menus.Keys, Ox + 181, Oy + 144);
        Text(Painter, 0, Menus.Extra, Ox + 318, Oy + 143, AmberColor(), 1);
    }
    GVordelMenuKeys = MenuCapsBefore;
    Text(Painter, 1, Card.Note, Cx, Oy + 157, SrgbColor(0x7D82A6), 0);
    // A value width of 0 makes every row of this page a centred button.
    DrawMenuRows(Painter, Menu, Cx, Oy + 177, 13, 0, Seconds);
}

void PaintBindingsPage(FVordelKitPainter& Painter, FVordelMenu& Menu, const AVordelUIDirector* Director,
                       double Seconds)
{
    const int32 Ox = Painter.CanvasOffsetX;
    const int32 Oy = Painter.CanvasOffsetY;
    const int32 Cx = Ox + 192;
    DrawHeading(Painter, "logo/headings/controls", Cx, Oy + 6);
    Text(Painter, 2, "KEY", Ox + 250, Oy + 31, SrgbColor(0x8A8FB4), 0);
    Text(Painter, 2, "PAD", Ox + 284, Oy + 31, SrgbColor(0x8A8FB4), 0);
    // Ten rows of 14 pixels take 140, so the list ends around 180, or 184 when a row with a gap is
    // in the window, just above the prompt at 188.
    DrawMenuRows(Painter, Menu, Cx, Oy + 40, 14, 204, Seconds, 10);
    const UVordelKeyBindings* Bindings = UVordelKeyBindings::Get(Director);
    // A message from the bindings, such as the one left by a cancelled wait, takes the place of
    // the standing instruction.
    const std::string Prompt =
        Bindings && !Bindings->RebindMessage.empty()
            ? Bindings->RebindMessage
            : std::string("Choose an action, confirm, then press its new key or button.");
    Text(Painter, 1, Prompt, Cx, Oy + 188, SrgbColor(0x7D82A6), 0);
    DrawKeyHints(Painter, Cx, Oy + 204, SelectHints("ui/keycaps/enter", "Change", "Back"));
}

void PaintRestartConfirmPage(FVordelKitPainter& Painter, FVordelMenu& Menu, double Seconds)
{
    const int32 Ox = Painter.CanvasOffsetX;
    const int32 Oy = Painter.CanvasOffsetY;
    const int32 Cx = Ox + 192;
    DrawPixelTextScaled(Painter, 0, "Restart game?", Cx, Oy + 58, AmberColor(), 2, 0);
    Text(Painter, 1, "Your progress will be lost. Your settings stay.", Cx, Oy + 90, SrgbColor(0x7D82A6), 0);
    // The two rows use the button layout, with no value column and no limit on the rows shown.
    DrawMenuRows(Painter, Menu, Cx, Oy + 114, 14, 0, Seconds);
    DrawKeyHints(Painter, Cx, Oy + 204, SelectHints("ui/keycaps/enter", "Confirm", "Cancel"));
}

void PaintPlainSettingsPage(FVordelUIPaintContext& Context, FVector2D Size, FVordelMenu& Menu, double Seconds,
                            float Alpha)
{
    const float Saved = Context.Opacity;
    Context.Opacity *= Alpha;
    const std::string Help =
        Menu.IsValidSelection() ? Menu.Items[Menu.Selected].GetDescription() : std::string();
    PaintPlainFrame(Context, Size, "SETTINGS", Help, "W / S  SELECT     A / D  ADJUST     ESC  BACK");
    // Restored before the list is drawn, because DrawMenuList multiplies Alpha in by itself.
    // Otherwise the rows would fade twice: at an Alpha of 0.5 they would show at 0.25.
    Context.Opacity = Saved;
    // The sizes are set on every painting and before PlainListOrigin reads RowWidth. They remain
    // in the menu, where the hit tests need them until the next painting.
    Menu.bCentredRows = false;
    Menu.RowWidth = 760.f;
    Menu.RowHeight = 40.f;
    DrawMenuList(Menu, Context, PlainListOrigin(Size, Menu), Seconds, Alpha);
}

void PaintPlainControlsPage(FVordelUIPaintContext& Context, FVector2D Size, FVordelMenu& Menu, int32 MenuKeys,
                            double Seconds, float Alpha)
{
    const float Saved = Context.Opacity;
    Context.Opacity *= Alpha;
    const FVordelControlsCard& Card = ControlsText();
    PaintPlainFrame(Context, Size, "CONTROLS", Card.Note, "W / S  SELECT     ENTER  CHANGE     ESC  BACK");
    const FSlateFontInfo Font = PlainFont(19.f, "Regular", 120);
    const FLinearColor Label = SrgbColor(PlainDim);
    const FLinearColor Keys = SrgbColor(PlainBright);
    const int32 Rows = std::min(static_cast<int32>(Card.Rows.size()), 12);
    for (int32 I = 0; I < Rows; ++I)
    {
        const FVordelControlsRow& Row = Card.Rows[I];
        // Two columns around the middle, with the keys ending 580 right of each label: on a page
        // 1920 wide the labels start at 340 and 1000 and the keys end at 920 and 1580.
        const float Left = static_cast<float>(Size.X / 2) + (I < 6 ? -620.f : 40.f);
        const float Y = static_cast<float>(Size.Y * 0.075 + 110 + 50 * (I % 6));
        DrawText(Context, Row.Action, Font, FVector2D(Left, Y), Label, 0.f, 0.5f);
        DrawText(Context, JoinKeys(Row.Keys), Font, FVector2D(Left + 580, Y), Keys, 1.f, 0.5f);
    }
    const FVordelControlsRow Menus = VordelUIMenus::MenusLineFor(Card.Wide, MenuKeys);
    if (!Menus.Action.empty())
    {
        // The menus line stands 20 below the place a seventh row would take. The list below starts
        // at 110 + 350 + 30 = 490 from the heading, 60 under this line.
        const float Y = static_cast<float>(Size.Y * 0.075 + 110 + 50 * 6 + 20);
        const std::string Wide = Menus.Action + "   " + JoinKeys(Menus.Keys) + "   " + Menus.Extra;
        DrawText(Context, Wide, Font, FVector2D(Size.X / 2, Y), Keys, 0.5f, 0.5f);
    }
    Context.Opacity = Saved;
    Menu.bCentredRows = true;
    Menu.RowWidth = 560.f;
    Menu.RowHeight = 56.f;
    DrawMenuList(Menu, Context, FVector2D((Size.X - Menu.RowWidth) / 2, Size.Y * 0.075 + 110 + 50 * 7 + 30),
                 Seconds, Alpha);
}

void PaintPlainBindingsPage(FVordelUIPaintContext& Context, FVector2D Size, FVordelMenu& Menu,
                            const AVordelUIDirector* Director, double Seconds, float Alpha)
{
    const UVordelKeyBindings* Bindings = UVordelKeyBindings::Get(Director);
    const float Saved = Context.Opacity;
    Context.Opacity *= Alpha;
    const std::string Prompt =
        Bindings && !Bindings->RebindMessage.empty()
            ? Bindings->RebindMessage
            : std::string("Choose an action, confirm, then press its new key or button.");
    PaintPlainFrame(Context, Size, "KEY BINDINGS", Prompt, "W / S  SELECT     ENTER  CHANGE     ESC  BACK");
    Context.Opacity = Saved;
    // Wider than the settings list: the longest label, the longest key name ("Thumb Mouse Button 2")
    // and the longest button name ("Right Thumbstick Button") side by side, each clear of the next.
    Menu.bCentredRows = false;
    Menu.RowWidth = 1000.f;
    Menu.RowHeight = 44.f;
    const FVector2D Origin = PlainListOrigin(Size, Menu);
    DrawMenuList(Menu, Context, Origin, Seconds, Alpha);
    // The opacity is already back at its saved value here, so leaving early needs no clean-up. The
    // labels are painted; only the keys are left out.
    if (!Bindings)
    {
        return;
    }
    // The rows have no value of their own: their keys are written beside them, found by the label.
    Context.Opacity *= Alpha;
    const FSlateFontInfo Font = PlainFont(17.f, "Medium", 40);
    // The pad column ends where DrawMenuList ends its own values, 10 before the row's edge, and
    // the key column ends 310 to the left of it.
    const float Right = static_cast<float>(Origin.X) + Menu.RowWidth - 10;
    const float KeyRight = Right - 310;
    const FSlateFontInfo Heading = PlainFont(14.f, "Regular", 260);
    DrawText(Context, "KEY", Heading, FVector2D(KeyRight, Origin.Y - 12), SrgbColor(PlainDim), 1.f, 0.5f);
    DrawText(Context, "PAD", Heading, FVector2D(Right, Origin.Y - 12), SrgbColor(PlainDim), 1.f, 0.5f);
    const std::vector<FVordelBindableAction>& Actions = UVordelKeyBindings::GetBindableActions();
    for (int32 I = 0; I < static_cast<int32>(Menu.Items.size()); ++I)
    {
        // Rows such as "Reset to defaults" and "Back" match no action and are passed over. The
        // match works because AddKeyBindingRows copies each action's Label unchanged into its row,
        // so both must keep using the same text.
        const FVordelBindableAction* Action = FindByPredicate(Actions, [&](const FVordelBindableAction& A)
                                                              { return A.Label == Menu.Items[I].Label; });
        if (!Action)
        {
            continue;
        }
        const int32 Index = static_cast<int32>(Action - Actions.data());
        // The same formula as in DrawMenuList, so the keys stand level with their labels.
        const float Yc = static_cast<float>(Origin.Y + (I + 0.5) * Menu.RowHeight);
        const bool bSelected = I == Menu.Selected;
        const FLinearColor Color = SrgbColor(bSelected ? PlainBright : PlainDim);
        if (Bindings->GetRebindRow() == Index)
        {
            DrawText(Context, "Press a key...", Font, FVector2D(Right, Yc), SrgbColor(PlainAccent), 1.f,
                     0.5f);
            continue;
        }
        const FKey Pad = Bindings->GetBindingRow(Index, true);
        const FKey Key = Bindings->GetBindingRow(Index, false);
        // "Face Button Bottom": the column heading already says it is the gamepad's.
        const std::string PadName = Pad.IsValid() ? Str::Replace(Pad.GetDisplayName(), "Gamepad ", "") : "-";
        DrawText(Context, PadName, Font, FVector2D(Right, Yc), Color, 1.f, 0.5f);
        DrawText(Context, Key.IsValid() ? Key.GetDisplayName() : "-", Font, FVector2D(KeyRight, Yc), Color,
                 1.f, 0.5f);
    }
    Context.Opacity = Saved;
}

void PaintPlainRestartConfirmPage(FVordelUIPaintContext& Context, FVector2D Size, FVordelMenu& Menu,
                                  double Seconds, float Alpha)
{
    const float Saved = Context.Opacity;
    Context.Opacity *= Alpha;
    FillRect(Context, FVector2D(0, 0), Size, SrgbColor(0x0B0A12, 0.55f));
    // This page sets its title at 27 % of the height instead of using PaintPlainFrame, whose
    // heading stands near the top. On a page 1080 high the title is at about 292, the warning at
    // 362 and the rows start at 540.
    DrawTextShadowed(Context, "Restart game?", PlainFont(44.f, "Medium", 300),
                     FVector2D(Size.X / 2, Size.Y * 0.27), SrgbColor(0xE8B850), 0.5f, 0.5f);
    DrawText(Context, "Your progress will be lost. Your settings stay.", PlainFont(20.f, "Italic", 100),
             FVector2D(Size.X / 2, Size.Y * 0.27 + 70), SrgbColor(0x9DA2C6), 0.5f, 0.5f);
    DrawFooter(Context, Size, "W / S  SELECT     ENTER  CONFIRM     ESC  CANCEL");
    // As on the other plain pages, the opacity is restored first because the list applies Alpha
    // itself.
    Context.Opacity = Saved;
    Menu.bCentredRows = true;
    Menu.RowWidth = 560.f;
    Menu.RowHeight = 62.f;
    DrawMenuList(Menu, Context, FVector2D((Size.X - Menu.RowWidth) / 2, Size.Y * 0.5), Seconds, Alpha);
}
} // namespace VordelUIKit
