// The settings page and its neighbours: the rows that read and change the profile and the key
// bindings, and the painting of the menu rows and of the pages that the title and the pause screen
// share (settings, controls, key bindings and the restart confirmation).
#pragma once

#include "Core/SharedPointer.h"
#include "Framework/Subsystems.h"
#include "Input/Keys.h"
#include "Kit/VordelUIKit.h"
#include "Object/Delegates.h"
#include "UI/Menu/VordelMenu.h"

#include <functional>
#include <string>
#include <vector>

class AVordelUIDirector;
class SVordelUIScreen;
class UInputMappingContext;
class UVordelFlowSubsystem;

namespace VordelUIMenus
{
// How a row's value passes to its setting and back.
// The volume snapped to steps of 0.05.
float SnapVolume(float Value);
// "80" for 0.8.
std::string VolumeText(float Volume);
// The sensitivity 0.2..3.0 as a place on the slider's track, and back, snapped to steps of 0.1.
float SensitivityToTrack(float Sensitivity);
float TrackToSensitivity(float Track);
// "1.0x".
std::string SensitivityText(float Sensitivity);

// The two sets of direction keys that the menu-keys setting (0 both, 1 the arrows, 2 W A S D) chooses from.
enum class EVordelMenuKeySet : uint8
{
    None,
    Letters,
    Arrows,
};
// W A S D are Letters, the four arrows Arrows, every other key None.
EVordelMenuKeySet MenuKeySetOf(const FKey& Key);
// The set of the last direction key pressed while a menu was shown; a key of neither set leaves it.
void NoteMenuKey(const FKey& Key);
EVordelMenuKeySet GetMenuKeySetInUse();
void ForgetMenuKeySetInUse();
// The setting a press on the "Menu keys" row turns to, one step from Current in Direction (+1 or -1):
// the first option that way whose keys still include the set the player moves with, so the press that
// changes the setting never leaves the cursor deaf to the keys that made it.
int32 TurnMenuKeys(int32 Current, int32 Direction, EVordelMenuKeySet InUse);
// The row's help line: what moves the cursor now and what the next press switches to.
std::string MenuKeysDescription(int32 Current, EVordelMenuKeySet InUse);

// The controls card's menus line as the "Menu keys" setting (0 both, 1 the arrows, 2 W A S D) has it:
// the card's W S give way to the up and down arrows when only the arrows move the cursor, and its note
// of the other keys ("or arrows and mouse") keeps only the mouse when one set alone answers.
FVordelControlsRow MenusLineFor(const FVordelControlsRow& Card, int32 MenuKeys);

// Rows 1..18 of the settings page; the three hidden rows only when bShowHidden.
void AddSettingsRows(std::vector<FVordelMenuItem>& Items, TWeakObjectPtr<UVordelFlowSubsystem> Flow,
                     bool bShowHidden, std::function<void()> OpenBindings, std::function<void()> AskRestart);
void AddToggleRow(std::vector<FVordelMenuItem>& Items, const std::string& Label, const std::string& KeyHint,
                  const std::string& Description, int32 Gap, std::function<bool()> Getter,
                  std::function<void(bool)> Setter);
// "Cancel" and "Restart game". The restart erases every record, so it acts only while IsPageShown
// answers true: a confirmation the player has never seen painted must not be confirmable blind.
void AddRestartConfirmRows(std::vector<FVordelMenuItem>& Items, TWeakObjectPtr<UVordelFlowSubsystem> Flow,
                           std::function<void()> Cancel, std::function<bool()> IsPageShown);
// The first row of the controls page: "Look: Arrow keys" or "Look: Mouse cursor".
FVordelMenuItem MakeLookRow(TWeakObjectPtr<UVordelFlowSubsystem> Flow);
// One row per bindable action ("God mode" only when bShowHidden, "Debug view" only when bShowDebug),
// "Reset to defaults" and "Back". While a key is awaited every row ignores its activation, so a click
// cannot act on the page.
void AddKeyBindingRows(std::vector<FVordelMenuItem>& Items, TWeakObjectPtr<AVordelUIDirector> Director,
                       bool bShowHidden, bool bShowDebug, std::function<void()> Back);
// The value column of a binding row: its two key caps, or "Press a key..." while it waits.
void PaintBindingValue(FVordelKitPainter& Painter, TWeakObjectPtr<AVordelUIDirector> Director, int32 Index,
                       int32 X, int32 Y);
} // namespace VordelUIMenus

// A centred row of key caps with a label.
struct FVordelKeyHint
{
    std::vector<std::string> KeyCaps;
    std::string Label;
};

namespace VordelUIKit
{
// The kit row painter: rows on plates from top y, a scroll window of at most MaxRows (0 = all), and
// each row's box and slider track recorded for the mouse. Returns the y below the last shown row.
int32 DrawMenuRows(FVordelKitPainter& Painter, FVordelMenu& Menu, int32 CentreX, int32 TopY, int32 RowStep,
                   int32 ValueWidth, double Seconds, int32 MaxRows = 0);
// The first row shown by a scroll window of that many rows around the selection.
int32 FirstShownRow(int32 Selected, int32 Count, int32 Shown);
void DrawSlider(FVordelKitPainter& Painter, int32 X, int32 Y, float Value, bool bHighlighted);
// Answers the badge's width.
int32 DrawKeyHintBadge(FVordelKitPainter& Painter, const std::string& Text, int32 X, int32 Y, float Alpha);
// The plain row painter, in local units with the engine's font; it leaves the recorded boxes empty so
// the menu hit-tests by its row layout from Origin.
void DrawMenuList(FVordelMenu& Menu, FVordelUIPaintContext& Context, FVector2D Origin, double Seconds,
                  float Alpha);
void DrawSplitText(FVordelUIPaintContext& Context, const std::string& Text, const FSlateFontInfo& Font,
                   FVector2D Centre, const FLinearColor& Color, float Shift, const FLinearColor& LineColor);
void DrawFooter(FVordelUIPaintContext& Context, FVector2D Size, const std::string& Text);
// Answers the y below the divider.
int32 DrawHeading(FVordelKitPainter& Painter, FName Picture, int32 CentreX, int32 TopY);
void DrawKeyHints(FVordelKitPainter& Painter, int32 CentreX, int32 Y,
                  const std::vector<FVordelKeyHint>& Hints);
// Key caps joined by "+" ending at RightX; answers the left x.
int32 DrawKeyCombo(FVordelKitPainter& Painter, const std::vector<std::string>& Names, int32 RightX, int32 Y);
void DrawTwinkleStars(FVordelKitPainter& Painter, double Seconds);

// The shared pages in the kit look, on the 384 x 216 reference.
void PaintSettingsPage(FVordelKitPainter& Painter, FVordelMenu& Menu, double Seconds);
void PaintControlsPage(FVordelKitPainter& Painter, FVordelMenu& Menu, int32 MenuKeys, double Seconds);
void PaintBindingsPage(FVordelKitPainter& Painter, FVordelMenu& Menu, const AVordelUIDirector* Director,
                       double Seconds);
void PaintRestartConfirmPage(FVordelKitPainter& Painter, FVordelMenu& Menu, double Seconds);

// The same pages in the plain look, laid out on an area of Size local units (1920 x 1080 nominal)
// from the context's origin, faded by Alpha. The settings list is 760 wide and the bindings list 1000,
// so the longest label ends before the value column and a key name before the button name.
void PaintPlainSettingsPage(FVordelUIPaintContext& Context, FVector2D Size, FVordelMenu& Menu, double Seconds,
                            float Alpha);
// The controls card as text in two columns over the page's rows.
void PaintPlainControlsPage(FVordelUIPaintContext& Context, FVector2D Size, FVordelMenu& Menu, int32 MenuKeys,
                            double Seconds, float Alpha);
void PaintPlainBindingsPage(FVordelUIPaintContext& Context, FVector2D Size, FVordelMenu& Menu,
                            const AVordelUIDirector* Director, double Seconds, float Alpha);
void PaintPlainRestartConfirmPage(FVordelUIPaintContext& Context, FVector2D Size, FVordelMenu& Menu,
                                  double Seconds, float Alpha);
} // namespace VordelUIKit
