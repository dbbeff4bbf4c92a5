/*
 * Runs the page on which the player picks one of three save records or BACK, and paints it. Keys,
 * hovering and clicks come down to SetSelected and ActivateSelection, which share Selected and
 * SelectionTime with the painting. Mouse points are turned from local into plain units before
 * HitTest, and FSlotLayout gives the hit test, the item points and the painter the same geometry.
 * Records are looked up afresh in the flow subsystem through a weak pointer, so the code copes
 * with the flow being gone. A null record stands for an empty slot, which is drawn as sealed and
 * refuses to start.
 */
#include "UI/Screens/VordelUISaveSlotsScreen.h"

#include "Core/Str.h"
#include "Core/Time.h"
#include "Flow/VordelFlowSubsystem.h"
#include "UI/Menu/VordelUISettings.h"
#include "UI/Screens/VordelUIKitScreens.h"
#include "UI/VordelUIDirector.h"

#include <algorithm>
#include <cmath>

namespace
{
// Serves both a record flagged bPreexisting and the scene named Prologue, so a change here shows
// on either kind of card.
constexpr const char* PreexistingDescription = "Mid-fight. The blade is already drawn.";
constexpr double CardHeight = 166.0;

// The records screen's cards and BACK, in plain units of a paint of that size.
struct FSlotLayout
{
    // At 1920 x 1080 units Width is 1060, Left 430 and Top 199.8. Below 1220 units across the
    // cards shrink instead and keep 80 units free on either side.
    explicit FSlotLayout(FVector2D Size)
        : Width(std::min(Size.X - 160.0, 1060.0)), Left((Size.X - Width) / 2), Top(0.185 * Size.Y)
    {
    }
    // The step of 186 is CardHeight plus a gap of 20, so no point lies on two cards and HitTest
    // can stop at its first match.
    double CardTop(int32 Index) const { return Top + 186.0 * Index; }
    double BackY() const { return Top + 594.0; }

    // Members are initialised in the order of their declaration and Left is computed from Width,
    // so Width has to stay above Left.
    double Width;
    double Left;
    double Top;
};
} // namespace

SVordelUISaveSlotsScreen::SVordelUISaveSlotsScreen(UVordelFlowSubsystem* InFlow,
                                                   AVordelUIDirector* InDirector)
{
    InitOwners(InFlow, InDirector);
    // InitOwners has to run first because it sets OpenedAt. The first card's emphasis thus grows
    // from the moment the screen opens.
    SelectionTime = OpenedAt;
}

// Keys, hovering and clicks all change the selection here. Hovering calls it again and again for
// the same entry, and the early return then keeps the sound and the emphasis from starting over.
void SVordelUISaveSlotsScreen::SetSelected(int32 Entry)
{
    Entry = FMath::Clamp(Entry, 0, BackEntry);
    if (Entry == Selected)
    {
        return;
    }
    Selected = Entry;
    SelectionTime = FPlatformTime::Seconds();
    AVordelUIDirector::PlayUISound("ui_menu_move");
}

void SVordelUISaveSlotsScreen::MoveSelection(int32 Dx, int32 Dy)
{
    if (Dy != 0)
    {
        // BackEntry + 1 is the number of entries, three cards and BACK. Dx is ignored because the
        // entries form a single column.
        SetSelected(FVordelMenu::WrapIndex(Selected + Dy, BackEntry + 1));
    }
}

void SVordelUISaveSlotsScreen::ActivateSelection()
{
    // A press during the first 0.3 s or a running transition does nothing, so the press that
    // opened this screen does not also choose a record.
    if (!IsInputReady())
    {
        return;
    }
    if (Selected == BackEntry)
    {
        GoBack();
        return;
    }
    UVordelFlowSubsystem* F = Flow.Get();
    if (!F)
    {
        return;
    }
    // A null slot is an empty record: it answers with the error sound and the screen stays as it
    // is.
    if (!F->GetSlot(Selected))
    {
        AVordelUIDirector::PlayUISound("ui_error");
        return;
    }
    AVordelUIDirector::PlayUISound("ui_save_slot_select");
    F->PlaySlot(Selected);
}

void SVordelUISaveSlotsScreen::GoBack()
{
    // The readiness test is repeated here because this can be called directly, without passing
    // through ActivateSelection.
    UVordelFlowSubsystem* F = Flow.Get();
    if (!IsInputReady() || !F)
    {
        return;
    }
    AVordelUIDirector::PlayUISound("ui_back");
    F->ReturnToTitle();
}

std::string SVordelUISaveSlotsScreen::GetItemLabel() const
{
    if (Selected == BackEntry)
    {
        return "BACK";
    }
    const UVordelFlowSubsystem* F = Flow.Get();
    // Without a flow the slot's state is unknown and SEALED is left off. With Selected at 1 and an
    // empty slot the label is SLOT 2 SEALED.
    const bool bSealed = F && !F->GetSlot(Selected);
    return Str::Printf("SLOT %d%s", Selected + 1, bSealed ? " SEALED" : "");
}

// Takes a point already in plain units and tests it against the cards' resting places, not against
// the offset they have while sliding in. Card edges count as hits; BACK is a box 320 wide and 60
// high around its text centre, edges excluded.
int32 SVordelUISaveSlotsScreen::HitTest(FVector2D Point, FVector2D Size)
{
    const FSlotLayout L(Size);
    for (int32 I = 0; I < BackEntry; ++I)
    {
        const double Top = L.CardTop(I);
        if (Point.X >= L.Left && Point.X <= L.Left + L.Width && Point.Y >= Top && Point.Y <= Top + CardHeight)
        {
            return I;
        }
    }
    const bool bOnBack = std::abs(Point.X - Size.X / 2) < 160 && std::abs(Point.Y - L.BackY()) < 30;
    return bOnBack ? BackEntry : -1;
}

void SVordelUISaveSlotsScreen::HoverAt(FVector2D LocalPoint, FVector2D LocalSize)
{
    const FVordelPlainSpace Space(LocalSize);
    const int32 Entry = HitTest(Space.FromLocal(LocalPoint), Space.Size);
    // A point beside the entries keeps the last selection, so the keys can go on from there.
    if (Entry != -1)
    {
        SetSelected(Entry);
    }
}

bool SVordelUISaveSlotsScreen::ClickAt(FVector2D LocalPoint, FVector2D LocalSize)
{
    const FVordelPlainSpace Space(LocalSize);
    const int32 Entry = HitTest(Space.FromLocal(LocalPoint), Space.Size);
    if (Entry == -1)
    {
        return false;
    }
    // The selection has to move first, since ActivateSelection acts on Selected. The click counts
    // as taken even when the activation is refused, for example on an empty record.
    SetSelected(Entry);
    ActivateSelection();
    return true;
}

// Goes the opposite way to HitTest: it gives the middle of a card or of BACK in local units, so a
// click at the returned point finds the same entry.
FVector2D SVordelUISaveSlotsScreen::GetItemPosition(int32 Index, FVector2D LocalSize) const
{
    const FVordelPlainSpace Space(LocalSize);
    const FSlotLayout L(Space.Size);
    const double Y = Index == BackEntry ? L.BackY() : L.CardTop(Index) + CardHeight / 2;
    return Space.ToLocal(FVector2D(Space.Size.X / 2, Y));
}

// Scene names are compared without regard to case. Prologue and Boss share one title, and an empty
// or unknown name falls through to PROLOGUE.
std::string SVordelUISaveSlotsScreen::GetSceneTitle(const std::string& Scene)
{
    if (Str::EqualsIgnoreCase(Scene, "Prologue") || Str::EqualsIgnoreCase(Scene, "Boss"))
    {
        return "THE DRUMEL";
    }
    if (Str::EqualsIgnoreCase(Scene, "Tutorial"))
    {
        return "THE LESSON";
    }
    return Str::EqualsIgnoreCase(Scene, "Void") ? "THE VOID" : "PROLOGUE";
}

std::string SVordelUISaveSlotsScreen::GetRecordHeadline(const UVordelFlowSlotSave& Record)
{
    // The sample record ignores its stored name and scene; other records join their name and the
    // title of their furthest scene.
    return Record.bPreexisting ? std::string("MIRAVO VI  ·  THE DRUMEL")
                               : Str::Printf("%s  ·  %s", Record.RecordName.c_str(),
                                             GetSceneTitle(Record.FurthestScene).c_str());
}

std::string SVordelUISaveSlotsScreen::GetSceneDescription(const std::string& Scene)
{
    if (Str::EqualsIgnoreCase(Scene, "Prologue"))
    {
        return PreexistingDescription;
    }
    if (Str::EqualsIgnoreCase(Scene, "Tutorial"))
    {
        return "A gentle lesson. Nothing here can hurt you.";
    }
    if (Str::EqualsIgnoreCase(Scene, "Void"))
    {
        return "Between cuts. The stage is not set yet.";
    }
    return Str::EqualsIgnoreCase(Scene, "Boss") ? "At the door of the last shelter."
                                                : "The curtain has not risen.";
}

// Gives 0 for an unselected entry and for the selected one a value that rises to 1 within 0.22 s,
// fast at first. After 0.11 s Grown is 0.5 and the result is 1 - 0.125 = 0.875.
float SVordelUISaveSlotsScreen::GetEmphasis(int32 Entry, double Seconds) const
{
    if (Entry != Selected)
    {
        return 0.f;
    }
    const float Grown = FMath::Clamp(static_cast<float>((Seconds - SelectionTime) / 0.22), 0.f, 1.f);
    return 1.f - std::pow(1.f - Grown, 3.f);
}

void SVordelUISaveSlotsScreen::PaintScreen(FVordelUIPaintContext& Context, FVector2D LocalSize,
                                           double Seconds) const
{
    PaintInPlainSpace(
        Context, LocalSize,
        [&](FVordelUIPaintContext& C, FVector2D Size)
        {
            const double W = Size.X;
            const double H = Size.Y;
            const float T = static_cast<float>(Seconds - OpenedAt);
            UVordelFlowSubsystem* F = Flow.Get();
            VordelUIKit::PaintTitleBackdrop(C, Size, F, Seconds, 0.80f, 0.55f);

            C.Opacity = FMath::SmoothStep01(2.f * T);
            VordelUIKit::DrawText(C, "CHOOSE A RECORD", VordelUIKit::MakeFont(21.f, "Medium", 640),
                                  FVector2D(W / 2, 0.095 * H), VordelUIKit::ScreenGoldColor(), 0.5f, 0.5f);
            const float A = FMath::Clamp(T / 0.7f, 0.f, 1.f);
            // The length is 170 times 3A² - 2A³, which starts and ends gently: 0 at the opening,
            // 85 halfway and 170 after 0.7 s.
            VordelUIKit::DrawOrnamentRule(C, FVector2D(W / 2, 0.095 * H + 30), (510.f - 340.f * A) * A * A,
                                          VordelUIKit::SrgbColor(0x8C6F3A), 1.f);
            C.Opacity = 1.f;

            for (int32 I = 0; I < BackEntry; ++I)
            {
                PaintCard(C, I, Size, Seconds);
            }

            const FSlotLayout L(Size);
            const float E = GetEmphasis(BackEntry, Seconds);
            const bool bBack = Selected == BackEntry;
            C.Opacity = FMath::SmoothStep01(2.f * (T - 0.4f));
            const FVector2D BackAt(W / 2, L.BackY());
            const FVector2D BackSize = VordelUIKit::DrawText(
                C, "BACK", VordelUIKit::MakeFont(22.f, bBack ? "Regular" : "Light", 430), BackAt,
                bBack ? VordelUIKit::SrgbColor(0xECEEF6) : VordelUIKit::SrgbColor(0xA29FB8, 0.82f), 0.5f,
                0.5f);
            if (bBack)
            {
                // The diamonds start 18 units further out and close in on the word as the emphasis
                // grows. The measured text width keeps them clear of the letters.
                const double Reach = BackSize.X / 2 + 30 + 18 * (1 - E);
                VordelUIKit::DrawDiamond(C, BackAt - FVector2D(Reach, 0), 6.f,
                                         VordelUIKit::ScreenGoldColor(E));
                VordelUIKit::DrawDiamond(C, BackAt + FVector2D(Reach, 0), 6.f,
                                         VordelUIKit::ScreenGoldColor(E));
            }
            C.Opacity = FMath::SmoothStep01((T - 0.6f) * 1.6666666f);
            VordelUIKit::DrawFooter(C, Size, MenuFooter);
            C.Opacity = 1.f;
        });
}

void SVordelUISaveSlotsScreen::PaintCard(FVordelUIPaintContext& C, int32 Index, FVector2D Size,
                                         double Seconds) const
{
    // One numeral for each card, so Index must stay within 0 to 2; PaintScreen keeps to that by
    // looping below BackEntry.
    static const char* const Numerals[] = {"I", "II", "III"};
    const UVordelFlowSubsystem* F = Flow.Get();
    const UVordelFlowSlotSave* Record = F ? F->GetSlot(Index) : nullptr;
    const FSlotLayout L(Size);
    const float T = static_cast<float>(Seconds - OpenedAt);
    // Each card starts 0.12 s after the one above and takes 0.45 s. The third therefore runs from
    // 0.24 s to 0.69 s after the opening.
    const float Entry = FMath::SmoothStep01((T - 0.12f * Index) * 2.2222223f);
    const bool bSelected = Index == Selected;
    const float E = GetEmphasis(Index, Seconds);
    const double X = L.Left;
    // The card rises its last 18 units while it fades in. Everything below is placed from Y, so
    // the contents move along with the frame.
    const double Y = L.CardTop(Index) + 18.0 * (1.0 - Entry);
    const double Right = X + L.Width;
    const FLinearColor Gold = VordelUIKit::ScreenGoldColor();
    const FLinearColor Bronze = VordelUIKit::SrgbColor(0x8C6F3A);
    const FLinearColor Bright = VordelUIKit::SrgbColor(0xECEEF6);
    const FLinearColor Pale = VordelUIKit::SrgbColor(0xF6E2A8);
    const FLinearColor Dim = VordelUIKit::SrgbColor(0xA29FB8);
    C.Opacity = Entry;

    VordelUIKit::FillRect(C, FVector2D(X, Y), FVector2D(L.Width, CardHeight),
                          bSelected ? VordelUIKit::SrgbColor(0x24123D, 0.86f)
                                    : VordelUIKit::SrgbColor(0x120A1F, 0.74f));
    if (bSelected)
    {
        VordelUIKit::DrawHorizontalGradient(C, FVector2D(X, Y), FVector2D(0.55 * L.Width, CardHeight),
                                            VordelUIKit::ScreenVioletColor(0.75f * E),
                                            VordelUIKit::ScreenVioletColor(0.f));
        VordelUIKit::DrawRectOutline(C, FVector2D(X, Y), FVector2D(L.Width, CardHeight),
                                     Gold.CopyWithNewOpacity(0.55f + 0.45f * E), 2.f);
        for (const FVector2D Corner : {FVector2D(X, Y), FVector2D(Right, Y), FVector2D(X, Y + CardHeight),
                                       FVector2D(Right, Y + CardHeight)})
        {
            VordelUIKit::DrawDiamond(C, Corner, 6.f, Pale.CopyWithNewOpacity(E));
        }
    }
    else
    {
        VordelUIKit::DrawRectOutline(C, FVector2D(X, Y), FVector2D(L.Width, CardHeight),
                                     Bronze.CopyWithNewOpacity(0.42f), 1.f);
    }

    const FVector2D Medal(X + 92, Y + 83);
    VordelUIKit::DrawDiamond(C, Medal, 46.f, VordelUIKit::ScreenInkColor(0.55f));
    VordelUIKit::DrawDiamondOutline(C, Medal, 46.f, bSelected ? Gold : Bronze.CopyWithNewOpacity(0.8f), 1.5f);
    VordelUIKit::DrawDiamondOutline(C, Medal, 37.f, Bronze.CopyWithNewOpacity(0.45f), 1.f);
    VordelUIKit::DrawText(C, Numerals[Index], VordelUIKit::GetKitFont(25.f, 40), Medal,
                          bSelected ? Pale : Gold.CopyWithNewOpacity(0.8f), 0.5f, 0.5f);

    const FSlateFontInfo Headline = VordelUIKit::GetKitFont(30.f, 70);
    const FSlateFontInfo Line = VordelUIKit::MakeFont(19.f, "Light", 40);
    if (Record)
    {
        const std::string Scene = Record->FurthestScene;
        const std::string Title = GetRecordHeadline(*Record);
        const std::string Description = Record->bPreexisting ? PreexistingDescription
                                        : Record->bCleared   ? std::string("The cut is complete.")
                                                             : GetSceneDescription(Scene);
        VordelUIKit::DrawText(C, Title, Headline, FVector2D(X + 176, Y + 36), Bright);
        VordelUIKit::DrawText(C, Description, Line, FVector2D(X + 178, Y + 96), Dim);
        // The sample record's clock runs on while the screen is open.
        const int32 Played =
            std::max(0, FMath::FloorToInt(Record->PlaySeconds +
                                          (Record->bPreexisting ? static_cast<double>(T) : 0.0)));
        // 3725 seconds are shown as 01:02:05. Hours are not wrapped, so a hundred hours simply
        // take a third digit.
        VordelUIKit::DrawText(C, Str::Printf("%02d:%02d:%02d", Played / 3600, Played / 60 % 60, Played % 60),
                              VordelUIKit::MakeFont(25.f, "Light", 80), FVector2D(Right - 44, Y + 34),
                              Bright.CopyWithNewOpacity(0.92f), 1.f, 0.f);
        VordelUIKit::DrawText(C, Str::Printf("FALLEN  %d", Record->Deaths),
                              VordelUIKit::MakeFont(13.f, "Medium", 420), FVector2D(Right - 44, Y + 78),
                              Dim.CopyWithNewOpacity(0.75f), 1.f, 0.f);
        if (Record->bPreexisting)
        {
            for (int32 K = 0; K < 3; ++K)
            {
                // Three slanted strokes stand at 52, 59 and 66 percent of the card's width, each a
                // little stronger than the one before.
                const double Xk = X + (0.52 + 0.07 * K) * L.Width;
                VordelUIKit::DrawLine(C, FVector2D(Xk + 46, Y + 14), FVector2D(Xk - 46, Y + 152),
                                      Bright.CopyWithNewOpacity(0.05f + 0.035f * K), 1.f);
            }
        }
    }
    else
    {
        VordelUIKit::DrawText(C, "EMPTY RECORD", Headline, FVector2D(X + 176, Y + 36),
                              Dim.CopyWithNewOpacity(0.55f));
        VordelUIKit::DrawText(C, "Nothing has been written here.", Line, FVector2D(X + 178, Y + 96),
                              Dim.CopyWithNewOpacity(0.6f));
    }
    if (bSelected)
    {
        // The text is aligned to its right edge, so its measured width is needed to set the
        // diamond to the left of it.
        const FVector2D PromptSize = VordelUIKit::DrawText(
            C, Record ? "CONTINUE" : "SEALED", VordelUIKit::MakeFont(16.f, "Medium", 520),
            FVector2D(Right - 44, Y + 116),
            Record ? Pale.CopyWithNewOpacity(E) : Dim.CopyWithNewOpacity(0.6f), 1.f, 0.f);
        VordelUIKit::DrawDiamond(C, FVector2D(Right - 44 - PromptSize.X - 18, Y + 127), 5.f,
                                 Gold.CopyWithNewOpacity(E));
    }
    // The context is shared with whatever PaintScreen draws next, so the card's fade must not stay
    // in it.
    C.Opacity = 1.f;
}
