/*
 * Runs the contract screen shown after a death: a state machine leads from the fall through a
 * spoken line to the terms, then out by renewing, or by abandoning after a warning. RefreshItems
 * feeds it real elapsed time; Update then moves the timers, the typed line and the blends before
 * StepPhase advances the current phase. The active line carries a step that RunLineStep performs
 * once the text is typed and held, which is how speech drives phase changes. Painting reads this
 * state without advancing it, but records the item rectangles that the mouse methods test.
 */
#include "UI/VordelUIContract.h"

#include "Audio/VordelAudio.h"
#include "Audio/VordelDialogue.h"
#include "Core/Str.h"
#include "Core/Time.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/GameplayStatics.h"
#include "OrvalindeVordel.h"
#include "Player/GhostHealthComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "UI/Menu/VordelUISettings.h"
#include "UI/VordelUIDirector.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* DeathMusic = "music_death_screen_loop";
// The shortest stay in the Wait phase, however soon the reload is over.
constexpr float WaitSeconds = 2.5f;

struct FClauseText
{
    const char* Title;
    const char* Signed;
    const char* Struck;
};

// The index is the clause number used by the selection, the flags and the rows, so the order here
// is the order on the page.
const FClauseText Clauses[3] = {
    {"CLAUSE I  GHOST WOUNDS", "Part of every wound stays amber and heals back if you avoid the next hit.",
     "Struck out. More of you, and every wound stays."},
    {"CLAUSE II  THE UNTOUCHED STEP", "While you dash, nothing can touch you.",
     "Struck out. More of you, and your dash spares you nothing."},
    {"CLAUSE III  THE THORNED STEP",
     "Your dash cuts whatever it passes through, and takes a little of you each time.",
     "Struck out. More of you, and your dash cuts nothing."},
};

// Clamps instead of failing: 7 reads clause 2 and -1 reads clause 0, so no number can index past
// the three-entry tables.
int32 ClauseIndex(int32 Clause)
{
    return FMath::Clamp(Clause, 0, 2);
}

// Moves Value toward Target by at most Rate per second, without overshooting, because the step is
// the gap itself once that is small enough. With Rate 2 and Dt 0.1, a gap of 1 closes by 0.2 and a
// gap of 0.05 closes at once. Rate and Dt must not be negative, or the clamp's bounds change
// places.
void MoveToward(float& Value, float Target, float Rate, float Dt)
{
    const float Gap = Target - Value;
    // Compares squares, so a gap under 0.0001 on either side snaps to the exact target.
    if (Gap * Gap < 1e-8f)
    {
        Value = Target;
        return;
    }
    Value += FMath::Clamp(Gap, -Rate * Dt, Rate * Dt);
}

// The phases in which confirm and back hurry the spoken line along. Terms and Warn are left out
// because there the same keys act on the items.
bool IsLinePhase(EVordelContractPhase Phase)
{
    switch (Phase)
    {
    case EVordelContractPhase::Intro:
    case EVordelContractPhase::Repeat:
    case EVordelContractPhase::Renew:
    case EVordelContractPhase::Abandon:
    case EVordelContractPhase::Refuse:
        return true;
    default:
        return false;
    }
}
} // namespace

// With bInRefusal the screen skips the fall and the terms: it begins in Refuse with the lotus open
// and withered, and its one line leads to RefuseOut.
SVordelUIContractScreen::SVordelUIContractScreen(bool bInFirstDeath, bool bInRefusal,
                                                 UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector)
    : bFirstDeath(bInFirstDeath), bRepeat(!bInFirstDeath)
{
    InitOwners(InFlow, InDirector);
    // Without this the first RefreshItems would measure its step from whatever LastUpdate held
    // before.
    LastUpdate = FPlatformTime::Seconds();
    // The phases of the renewal's light start their progress afresh.
    for (const EVordelContractPhase Lit : {EVordelContractPhase::Bloom, EVordelContractPhase::White,
                                           EVordelContractPhase::Wait, EVordelContractPhase::Reveal})
    {
        Phases.On(Lit, [this] { Progress = 0.f; });
    }
    if (bInRefusal)
    {
        Phases.Reset(EVordelContractPhase::Refuse);
        LotusAlpha = 1.f;
        LotusOpenTarget = 1.f;
        LotusOpen = 1.f;
        // Any value above 0 makes DrawLotus use the withering row, and 1 holds its last frame, 7.
        Wither = 1.f;
        PlayCue("ui_contract_quit");
        SayLine("Contract.Refuse", "You broke our contract. You're gone.", true, RefuseLineHold,
                EVordelContractStep::RefuseOut);
        // SayLine replaces the whole line, so the delay has to be set after it. The text then
        // waits until the black has faded in.
        Line.Delay = RefuseFadeSeconds;
    }
}

// The table is indexed by the enum's value, so a new phase needs its name at the same position and
// a higher bound. Values from 13 on give a default name.
FName SVordelUIContractScreen::GetPhaseName(EVordelContractPhase InPhase)
{
    static const char* const Names[] = {"Fall", "Intro",  "Repeat", "Terms",   "Renew",  "Bloom",    "White",
                                        "Wait", "Reveal", "Warn",   "Abandon", "Refuse", "RefuseOut"};
    const int32 Index = static_cast<int32>(InPhase);
    return Index < 13 ? FName(Names[Index]) : FName();
}

std::string SVordelUIContractScreen::GetClauseShortName(int32 Clause)
{
    static const char* const Names[] = {"Clause I", "Clause II", "Clause III"};
    return Names[ClauseIndex(Clause)];
}

const char* SVordelUIContractScreen::GetClauseTitle(int32 Clause)
{
    return Clauses[ClauseIndex(Clause)].Title;
}

const char* SVordelUIContractScreen::GetClauseSignedText(int32 Clause)
{
    return Clauses[ClauseIndex(Clause)].Signed;
}

const char* SVordelUIContractScreen::GetClauseStruckText(int32 Clause)
{
    return Clauses[ClauseIndex(Clause)].Struck;
}

// Stacks the page from the top down, so a longer description pushes everything beneath it. A
// clause takes 8 pixels for each description line plus 27. With one line each the clauses stand at
// 80, 115 and 150, the locked rows at 185 and 198, and the hints at 255. With two lines each the
// hints move to 279, beyond the 270-pixel reference height.
FVordelTermsLayout SVordelUIContractScreen::LayOutTerms(const std::array<int32, 3>& DescriptionLines)
{
    FVordelTermsLayout Layout;
    int32 Y = 80;
    for (int32 Clause = 0; Clause < 3; ++Clause)
    {
        Layout.ClauseY[Clause] = Y;
        // The title, the description and the health note, then the gap to the next clause.
        Y += 8 * std::max(DescriptionLines[Clause], 0) + 22 + 5;
    }
    for (int32 Locked = 0; Locked < 2; ++Locked)
    {
        Layout.LockedY[Locked] = Y;
        Y += 13;
    }
    // Top is the second locked row itself; DrawTerms sets the health bar, the buttons and the
    // lower frame at offsets from it.
    Layout.Top = Layout.LockedY[1];
    Layout.HintY = Layout.Top + 57;
    // The caps are 9 high; the labels beside them stand a pixel higher in 11-pixel cells.
    Layout.HintBottom = Layout.HintY + 10;
    // The small lotus's picture starts 44 over its anchor at 46; the arrows bob a pixel either way.
    Layout.Keep = {45, 2, 435, Layout.HintBottom};
    return Layout;
}

void SVordelUIContractScreen::PlayCue(FName Cue) const
{
    AVordelUIDirector::PlayUISound(Cue);
}

// Vertical moves step through the clauses to a last row that Renew and Quit share, and stop at
// either end. Horizontal moves pick between those two buttons.
void SVordelUIContractScreen::MoveSelection(int32 Dx, int32 Dy)
{
    if (InputLock > 0.f)
    {
        return;
    }
    if (Phases.Current() == EVordelContractPhase::Warn)
    {
        // With two choices, a move in any direction means the other one.
        WarnChoice = 1 - WarnChoice;
        PlayCue("ui_menu_move");
        return;
    }
    if (Phases.Current() != EVordelContractPhase::Terms)
    {
        return;
    }
    if (Dy != 0)
    {
        // Quit counts as standing on the Renew row. Up from either button therefore lands on the
        // last clause, and down from Quit changes nothing and plays no cue.
        const int32 Row = std::min(Selection, RenewItem);
        const int32 Next = FMath::Clamp(Row + Dy, 0, RenewItem);
        if (Next != Row)
        {
            Selection = Next;
            PlayCue("ui_menu_move");
        }
        return;
    }
    // On a clause, left and right both toggle it, just as confirming does.
    if (Selection < RenewItem)
    {
        ChooseTermsItem();
        return;
    }
    const int32 Button = Dx < 0 ? RenewItem : QuitItem;
    if (Button != Selection)
    {
        Selection = Button;
        PlayCue("ui_menu_move");
    }
}

void SVordelUIContractScreen::ActivateSelection()
{
    if (InputLock > 0.f)
    {
        return;
    }
    if (Phases.Current() == EVordelContractPhase::Terms)
    {
        ChooseTermsItem();
    }
    else if (Phases.Current() == EVordelContractPhase::Warn)
    {
        // WarnChoice follows the order in which DrawWarning lays out its buttons: 0 stays, 1
        // abandons.
        WarnChoice == 1 ? Abandon() : Stay();
    }
    else if (IsLinePhase(Phases.Current()))
    {
        AdvanceLine();
    }
}

// Back doesn't leave the screen by itself. On the terms it moves the cursor to Quit, which must
// still be confirmed and then answered in the warning; in the warning it means Stay; in the line
// phases it does what confirm does.
void SVordelUIContractScreen::GoBack()
{
    if (InputLock > 0.f)
    {
        return;
    }
    if (Phases.Current() == EVordelContractPhase::Terms)
    {
        if (Selection != QuitItem)
        {
            Selection = QuitItem;
            PlayCue("ui_menu_move");
        }
    }
    else if (Phases.Current() == EVordelContractPhase::Warn)
    {
        Stay();
    }
    else if (IsLinePhase(Phases.Current()))
    {
        AdvanceLine();
    }
}

// Measures time with the platform clock, because the screen has to go on animating while
// FinishFall holds the game paused.
void SVordelUIContractScreen::RefreshItems()
{
    const double Now = FPlatformTime::Seconds();
    // A hitch counts for half a second at most, so a 3-second stall moves the timers by 0.5 and
    // doesn't jump over a phase. The later floor at 0 covers a clock that steps back.
    const float Dt = static_cast<float>(std::min(Now - LastUpdate, 0.5));
    LastUpdate = Now;
    Update(std::max(Dt, 0.f));
}

std::string SVordelUIContractScreen::GetItemLabel() const
{
    if (Phases.Current() == EVordelContractPhase::Warn)
    {
        return WarnChoice == 1 ? "Abandon" : "Stay";
    }
    if (Phases.Current() != EVordelContractPhase::Terms)
    {
        return std::string();
    }
    if (Selection == RenewItem)
    {
        return "Renew contract";
    }
    if (Selection == QuitItem)
    {
        return "Quit";
    }
    return GetClauseShortName(Selection);
}

// Returns the item under the point, or -1. All items share ItemRects, with the warning's buttons
// apart from the terms' own. The phase has to limit the search, because DrawTerms still records
// its rows while the warning covers them. A point exactly on an edge is a miss.
int32 SVordelUIContractScreen::HitTest(FVector2D LocalPoint) const
{
    int32 First = -1;
    int32 Last = 0;
    if (Phases.Current() == EVordelContractPhase::Terms)
    {
        First = QuitItem;
        Last = 0;
    }
    else if (Phases.Current() == EVordelContractPhase::Warn)
    {
        First = AbandonItem;
        Last = StayItem;
    }
    // Outside Terms and Warn, First stays -1 and the loop doesn't run.
    for (int32 Item = First; Item >= Last && Item >= 0; --Item)
    {
        const FVordelContractItemRect& R = ItemRects[Item];
        if (R.bValid && R.Left < LocalPoint.X && LocalPoint.X < R.Right && R.Top < LocalPoint.Y &&
            LocalPoint.Y < R.Bottom)
        {
            return Item;
        }
    }
    return -1;
}

// Moves the cursor with the mouse and plays the cue only when the item changes, so resting on a
// row is silent. InputLock doesn't hold this back; it holds back keys and clicks.
void SVordelUIContractScreen::HoverAt(FVector2D LocalPoint, FVector2D LocalSize)
{
    const int32 Item = HitTest(LocalPoint);
    if (Item >= StayItem)
    {
        if (Item - StayItem != WarnChoice)
        {
            WarnChoice = Item - StayItem;
            PlayCue("ui_menu_move");
        }
    }
    else if (Item >= 0 && Item != Selection)
    {
        Selection = Item;
        PlayCue("ui_menu_move");
    }
}

// True means that the click was used. In the warning a click beside both buttons is not used, so
// it can't stand for an answer.
bool SVordelUIContractScreen::ClickAt(FVector2D LocalPoint, FVector2D LocalSize)
{
    if (InputLock > 0.f)
    {
        return false;
    }
    const int32 Item = HitTest(LocalPoint);
    if (Phases.Current() == EVordelContractPhase::Terms && Item >= 0)
    {
        Selection = Item;
        ChooseTermsItem();
        return true;
    }
    if (Phases.Current() == EVordelContractPhase::Warn)
    {
        if (Item < StayItem)
        {
            return false;
        }
        WarnChoice = Item - StayItem;
        ActivateSelection();
        return true;
    }
    // Also reached from the terms when the click hits no item, where it completes a remark that is
    // still being typed.
    return AdvanceLine();
}

// Gives the centre of the item's last painted rectangle, in the same coordinates that HitTest
// takes. Without a valid rectangle, as under the plain drawing, it gives the middle of the screen.
FVector2D SVordelUIContractScreen::GetItemPosition(int32 Index, FVector2D LocalSize) const
{
    const int32 Item = Phases.Current() == EVordelContractPhase::Warn ? (Index < 1 ? StayItem : AbandonItem)
                                                                      : FMath::Clamp(Index, 0, QuitItem);
    const FVordelContractItemRect& R = ItemRects[Item];
    if (!R.bValid)
    {
        return LocalSize * 0.5;
    }
    return FVector2D((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
}

// The order matters. The phase clock ticks first, so StepPhase sees this frame's time; TypeLine
// may run a step that changes the phase, and the blends and StepPhase then already work on the new
// one.
void SVordelUIContractScreen::Update(float Dt)
{
    Phases.Tick(Dt);
    TotalTime += Dt;
    InputLock = std::max(0.f, InputLock - Dt);
    TypeLine(Dt);
    UpdateParticles(Dt);
    // Rates are in units per second, so their inverse is the full duration: 0.55 s for this blend,
    // 0.45 s for the panel to open and 0.18 s for the warning.
    MoveToward(TermsBlend, bTermsShown ? 1.f : 0.f, 1.8182f, Dt);
    MoveToward(TermsPanel, bTermsOpen ? 1.f : 0.f, bTermsOpen ? 2.2222f : 3.3333f, Dt);
    MoveToward(WarnBlend, Phases.Current() == EVordelContractPhase::Warn ? 1.f : 0.f, 5.5556f, Dt);
    for (float& Flash : ClauseFlash)
    {
        Flash = std::max(0.f, Flash - 2.2f * Dt);
    }
    // Opening only rises, so a target below the present value holds the lotus where it is. The
    // progress is linear; DrawLotus eases it when it picks a frame.
    if (LotusOpen < LotusOpenTarget)
    {
        LotusOpen = std::min(LotusOpenTarget, LotusOpen + Dt / std::max(LotusOpenSeconds, 0.01f));
    }
    StepPhase(Dt);
}

// Advances the current phase by the time spent in it. The director and the flow may both be gone,
// so each case tests the one it needs, and the 0.01 floors keep a duration of 0 from dividing by
// zero.
void SVordelUIContractScreen::StepPhase(float Dt)
{
    AVordelUIDirector* D = Director.Get();
    UVordelFlowSubsystem* F = Flow.Get();
    const float PhaseTime = Phases.SecondsInState();
    switch (Phases.Current())
    {
    case EVordelContractPhase::Fall:
        // The black starts 0.15 s into the fall and is complete 0.1 s before its end. With a
        // FallSeconds of 1.5 it would run from 0.15 to 1.4, so FinishFall works behind a full
        // screen.
        Fade = FMath::SmoothStep01((PhaseTime - 0.15f) / std::max(FallSeconds - 0.25f, 0.01f));
        if (PhaseTime >= FallSeconds)
        {
            FinishFall();
        }
        break;
    case EVordelContractPhase::Intro:
        LotusAlpha = FMath::Clamp(PhaseTime / std::max(IntroFadeSeconds, 0.01f), 0.f, 1.f);
        // The lotus stays shut for the first 60 percent of its fade, so that its opening can be
        // seen.
        if (PhaseTime > 0.6f * IntroFadeSeconds)
        {
            LotusOpenTarget = 1.f;
        }
        // SayLine raises bActive, so this test starts the first line once and not on each frame
        // after the delay.
        if (!Line.bActive && PhaseTime >= FirstLineDelay)
        {
            SayLine("Contract.DeathFirst1", "Again? You always did stop too early.", true, FirstLineHold,
                    EVordelContractStep::SecondLine);
        }
        break;
    case EVordelContractPhase::Repeat:
        // FinishFall leaves the alpha at 0.3, so the lotus is fully visible about 0.21 s later.
        LotusAlpha = std::min(1.f, LotusAlpha + 3.3333f * Dt);
        if (PhaseTime >= RepeatTermsSeconds)
        {
            OpenTerms();
        }
        break;
    case EVordelContractPhase::Terms:
    case EVordelContractPhase::Warn:
        LotusAlpha = std::min(1.f, LotusAlpha + 3.3333f * Dt);
        break;
    case EVordelContractPhase::Renew:
        // A negative RenewDelay means that no timed bloom is due. Setting it back to -1 makes the
        // timer fire once.
        if (RenewDelay >= 0.f && PhaseTime >= RenewDelay)
        {
            RenewDelay = -1.f;
            StartBloom();
        }
        break;
    case EVordelContractPhase::Bloom:
        Progress = PhaseTime / std::max(BloomSeconds(), 0.01f);
        if (Progress >= 1.f)
        {
            Phases.ChangeTo(EVordelContractPhase::White);
            Progress = 0.f;
        }
        break;
    case EVordelContractPhase::White:
    {
        Progress = PhaseTime / std::max(WhiteSeconds(), 0.01f);
        float Amplitude = 3.5f;
        if (F)
        {
            // The shake in kit pixels: none when screen shake is off, a third of its usual
            // strength under reduced effects.
            Amplitude = !F->IsScreenShakeEnabled() ? 0.f : (F->IsReducedEffects() ? 1.2f : 3.5f);
        }
        // The reach shrinks to 40 percent by the end of the phase. Each axis takes its own random
        // offset within it, rounded to whole pixels: with a reach of 3.5, a roll of 0.9 gives 2.8
        // and so 3.
        const float Reach = (1.f - 0.6f * Progress) * Amplitude;
        ShakeY = FMath::FloorToInt(-Reach + FMath::FRand() * 2.f * Reach + 0.5f);
        ShakeX = FMath::FloorToInt(-Reach + FMath::FRand() * 2.f * Reach + 0.5f);
        if (Progress >= 1.f)
        {
            FinishWhite();
        }
        break;
    }
    case EVordelContractPhase::Wait:
        // Both conditions are needed. The time alone could open the reveal during a slow reload,
        // and the transition test alone could cut the white short after a quick one.
        if (PhaseTime > WaitSeconds && F && !F->IsTransitioning())
        {
            Phases.ChangeTo(EVordelContractPhase::Reveal);
            Progress = 0.f;
        }
        break;
    case EVordelContractPhase::Reveal:
        Progress = PhaseTime / std::max(RevealSeconds(), 0.01f);
        if (Progress >= 1.f && D)
        {
            Close();
        }
        break;
    case EVordelContractPhase::Abandon:
        // At this rate the lotus withers in 1.6 seconds.
        Wither = std::min(1.f, Wither + 0.625f * Dt);
        break;
    // Only the fade runs on time here; the phase ends through the line's RefuseOut step.
    case EVordelContractPhase::Refuse:
        Fade = FMath::SmoothStep01(PhaseTime / std::max(RefuseFadeSeconds, 0.01f));
        break;
    case EVordelContractPhase::RefuseOut:
        Fade = 1.f - FMath::SmoothStep01(PhaseTime / std::max(RefuseOutSeconds, 0.01f));
        if (PhaseTime >= RefuseOutSeconds && D)
        {
            if (F)
            {
                // Lowers the flag that the Abandon step raises, once the refusal has been shown to
                // its end.
                F->bContractPending = false;
            }
            Close();
        }
        break;
    }
}

// Turns the fall into the contract proper behind full black. A first death goes on to Intro, where
// the lotus opens and two lines are spoken; later deaths go to Repeat, already in the terms'
// arrangement.
void SVordelUIContractScreen::FinishFall()
{
    Fade = 1.f;
    InputLock = 0.6f;
    if (AVordelUIDirector* D = Director.Get())
    {
        // The normal speed is restored before the pause, so no slowed time is left over when play
        // resumes.
        UGameplayStatics::SetGlobalTimeDilation(D, 1.f);
        UGameplayStatics::SetGamePaused(D, true);
        if (UVordelAudio* Audio = UVordelAudio::Get(D))
        {
            Audio->DuckLoops(DeathMusic, 0.f, 0.8f);
            Audio->PlayLoop(D, DeathMusic, 1.5f);
        }
    }
    PlayCue("ui_contract_open");
    if (bFirstDeath)
    {
        LotusOpenSeconds = FirstOpenSeconds;
        Phases.ChangeTo(EVordelContractPhase::Intro);
        // Keeps the lotus shut until the Intro phase raises the target itself.
        LotusOpenTarget = 0.f;
        return;
    }
    Phases.ChangeTo(EVordelContractPhase::Repeat);
    LotusOpenTarget = 1.f;
    LotusOpenSeconds = LaterOpenSeconds;
    LotusAlpha = 0.3f;
    bTermsShown = true;
    // Jumps the blend instead of letting it run, so the small lotus is at the top from the start.
    // The short line needs this too, since DrawLine multiplies small lines by the blend.
    TermsBlend = 1.f;
    SayLine("Contract.DeathRepeat", "The contract, then.", false, ShortLineHold, EVordelContractStep::None);
}

// Reached from the Repeat timer or from the second line's step. The bTermsOpen test makes a later
// call do nothing, so it can't reset the selection or the lock.
void SVordelUIContractScreen::OpenTerms()
{
    if (bTermsOpen)
    {
        return;
    }
    // Renew is selected by default, so without this lock a press meant to hurry the last line
    // could renew at once.
    InputLock = TermsInputLock;
    Phases.ChangeTo(EVordelContractPhase::Terms);
    bTermsShown = true;
    bTermsOpen = true;
    LotusOpenTarget = 1.f;
    Selection = RenewItem;
}

// Replaces the current line, finished or not, and drops its pending step with it. The built-in
// text serves when there is no dialogue subsystem or it lacks the id; otherwise the option that
// was picked supplies both text and duration.
void SVordelUIContractScreen::SayLine(FName Id, const std::string& BuiltInText, bool bLarge,
                                      float HoldSeconds, EVordelContractStep Step, bool bWarning)
{
    Line = FVordelContractLine();
    Line.bActive = true;
    Line.Text = BuiltInText;
    Line.Step = Step;
    Line.bWarning = bWarning;
    Line.HoldSeconds = HoldSeconds;
    Line.bLarge = bLarge;
    AVordelUIDirector* D = Director.Get();
    UVordelDialogueSubsystem* Dialogue = D ? UVordelDialogueSubsystem::Get(D) : nullptr;
    // Forced, because a contract line has to displace one that is still running. Say reports only
    // success, so the chosen text is read back through GetActiveLine.
    if (Dialogue && Dialogue->Say(D, Id, true))
    {
        if (const FVordelDialogueLine* Said = Dialogue->GetActiveLine(D))
        {
            Line.Text = Said->Text;
            Line.LineSeconds = Said->Seconds;
        }
    }
}

// Reveals the line by whole UTF-8 characters, plays the typing cue, and fires the line's step when
// its time has come. While a delay lasts, none of its other clocks move.
void SVordelUIContractScreen::TypeLine(float Dt)
{
    if (!Line.bActive)
    {
        return;
    }
    if (Line.Delay > 0.f)
    {
        Line.Delay -= Dt;
        return;
    }
    Line.Elapsed += Dt;
    Line.Alpha = std::min(1.f, Line.Alpha + 5.f * Dt);
    if (Line.bTyped)
    {
        Line.SinceTyped += Dt;
    }
    else
    {
        const int32 Length = Str::Utf8Len(Line.Text);
        // The count comes from the elapsed time and not from frames, so the speed doesn't depend
        // on the frame rate: at a TypeRate of 30, half a second shows 15 characters.
        const int32 End = FMath::Clamp(FMath::FloorToInt(Line.Elapsed * TypeRate), 0, Length);
        bool bTick = false;
        // Looks among the newly shown characters for one at an even index that isn't a space. One
        // is enough, so a slow frame that reveals ten letters still plays a single cue, and cues
        // keep more than 0.03 s apart.
        for (int32 I = Line.Typed; I < End && !bTick; ++I)
        {
            bTick = I % 2 == 0 && Str::Utf8Slice(Line.Text, I, 1) != " ";
        }
        const double Now = FPlatformTime::Seconds();
        if (bTick && Now - LastLineTick > 0.03)
        {
            PlayCue("ui_contract_line");
            LastLineTick = Now;
        }
        Line.Typed = End;
        Line.bTyped = End >= Length;
    }
    // The step waits for the typing, for the hold after it, and for the spoken duration plus 0.1
    // s, whichever ends last. A line with LineSeconds 4, typed in 1 s and held for 0.9, fires at
    // about 4.1 s.
    if (Line.Step != EVordelContractStep::None && !Line.bStepFired && Line.bTyped &&
        Line.SinceTyped >= Line.HoldSeconds && Line.Elapsed >= Line.LineSeconds + 0.1f)
    {
        // Must come before the call: the step may start a new line in the same variable, and
        // setting the flag afterwards would mark that new line as done.
        Line.bStepFired = true;
        RunLineStep();
    }
}

void SVordelUIContractScreen::RunLineStep()
{
    switch (Line.Step)
    {
    case EVordelContractStep::SecondLine:
        SayLine("Contract.DeathFirst2", "Come. Let us review our contract.", true, 0.9f,
                EVordelContractStep::OpenTerms);
        break;
    case EVordelContractStep::OpenTerms:
        OpenTerms();
        break;
    case EVordelContractStep::Renew:
        // The phase test keeps a step that comes late from starting the bloom a second time.
        if (Phases.Current() == EVordelContractPhase::Renew)
        {
            StartBloom();
        }
        break;
    case EVordelContractStep::Abandon:
    {
        UVordelFlowSubsystem* F = Flow.Get();
        if (bAbandonDone || !Director.Get() || !F)
        {
            break;
        }
        // Raised before the title is asked for, so the flag is already set when the transition
        // begins.
        F->bContractPending = true;
        F->ReturnToTitle();
        // A title refused now (another transition runs) is asked for again on the next frame, so the
        // abandoned contract always reaches the title.
        bAbandonDone = F->IsTransitioning();
        // TypeLine runs a step as long as this flag is down and the hold has passed, so lowering
        // it is what brings the next try.
        Line.bStepFired = bAbandonDone;
        break;
    }
    case EVordelContractStep::RefuseOut:
        if (Phases.Current() == EVordelContractPhase::Refuse)
        {
            Phases.ChangeTo(EVordelContractPhase::RefuseOut);
        }
        break;
    case EVordelContractStep::None:
        break;
    }
}

// The first press completes the typing, the next one runs the step without waiting for the hold.
// False means that there was nothing to hurry.
bool SVordelUIContractScreen::AdvanceLine()
{
    if (!Line.bActive)
    {
        return false;
    }
    if (Line.bTyped)
    {
        if (Line.Step == EVordelContractStep::None || Line.bStepFired)
        {
            return false;
        }
        Line.bStepFired = true;
        RunLineStep();
        return true;
    }
    const int32 Length = Str::Utf8Len(Line.Text);
    Line.Delay = 0.f;
    Line.bTyped = true;
    Line.Typed = Length;
    // Lifts the elapsed time to what typing the whole text would have taken, so TypeLine's
    // duration test counts on as usual: 60 characters at a TypeRate of 30 give 2 seconds. An
    // elapsed time already beyond that is kept.
    Line.Elapsed = std::max(Line.Elapsed, Length / std::max(TypeRate, 1.f));
    return true;
}

void SVordelUIContractScreen::ChooseTermsItem()
{
    if (Selection < RenewItem)
    {
        ToggleClause(Selection);
    }
    else if (Selection == RenewItem)
    {
        ChooseRenew();
    }
    else
    {
        OpenQuitWarning();
    }
}

void SVordelUIContractScreen::ToggleClause(int32 Clause)
{
    const int32 Index = ClauseIndex(Clause);
    ClauseFlash[Index] = 1.f;
    // ClauseFlag gives a reference, so the choice is stored the moment it is made and doesn't wait
    // for the renewal.
    bool& bSigned = VordelContract::ClauseFlag(Index);
    bSigned = !bSigned;
    if (bSigned)
    {
        PlayCue("ui_contract_renew");
        SayLine("Contract.Signed", "Signed again. The term holds.", false, ShortLineHold,
                EVordelContractStep::None);
    }
    else
    {
        PlayCue("ui_contract_refuse");
        SayLine("Contract.Struck", GetClauseStruckText(Index), false, ShortLineHold,
                EVordelContractStep::None);
    }
}

// The two kinds of death reach the bloom differently. On the first, the line must be typed and
// held for 0.35 s before its Renew step starts it; on later ones RenewDelay starts it 0.35 s into
// the phase, however far the typing has come.
void SVordelUIContractScreen::ChooseRenew()
{
    if (Phases.Current() != EVordelContractPhase::Terms)
    {
        return;
    }
    Phases.ChangeTo(EVordelContractPhase::Renew);
    // Sends TermsBlend back to 0, which returns the lotus to its large place and lets the large
    // line appear.
    bTermsShown = false;
    PlayCue("ui_menu_select");
    SayLine("Contract.Renew", "Then rise. The debt walks with you.", true, bFirstDeath ? 0.35f : 0.f,
            bFirstDeath ? EVordelContractStep::Renew : EVordelContractStep::None);
    if (!bFirstDeath)
    {
        RenewDelay = 0.35f;
    }
}

void SVordelUIContractScreen::OpenQuitWarning()
{
    if (Phases.Current() != EVordelContractPhase::Terms)
    {
        return;
    }
    Phases.ChangeTo(EVordelContractPhase::Warn);
    // Stay is the default and the lock follows, so a double press on Quit can't abandon the
    // contract.
    WarnChoice = 0;
    InputLock = 0.7f * TermsInputLock;
    PlayCue("ui_menu_select");
    // The last argument marks the line as the warning's own: DrawLine skips it and DrawWarning
    // types it inside the box.
    SayLine("Contract.QuitWarn", "Leave now, and the contract is void. There is no coming back from that.",
            false, 0.2f, EVordelContractStep::None, true);
}

void SVordelUIContractScreen::Stay()
{
    Phases.ChangeTo(EVordelContractPhase::Terms);
    // A short lock, because the cursor is still on Quit and a repeated press would reopen the
    // warning.
    InputLock = 0.15f;
    // Dropped so that the warning's words don't stand above the terms in PaintPlain, which draws
    // whichever line is active.
    Line = FVordelContractLine();
    PlayCue("ui_back");
}

void SVordelUIContractScreen::Abandon()
{
    if (Phases.Current() != EVordelContractPhase::Warn)
    {
        return;
    }
    StopDeathMusic();
    Phases.ChangeTo(EVordelContractPhase::Abandon);
    bTermsShown = false;
    PlayCue("ui_contract_quit");
    SayLine("Contract.Abandon", "You abandoned our contract.", true, AbandonLineHold,
            EVordelContractStep::Abandon);
}

void SVordelUIContractScreen::StartBloom()
{
    StopDeathMusic();
    Phases.ChangeTo(EVordelContractPhase::Bloom);
    Progress = 0.f;
    PlayCue("ui_contract_renew");
}

void SVordelUIContractScreen::StopDeathMusic()
{
    AVordelUIDirector* D = Director.Get();
    if (UVordelAudio* Audio = D ? UVordelAudio::Get(D) : nullptr)
    {
        Audio->StopLoop(DeathMusic, 1.2f);
        Audio->UpdateLevels(1.5f);
    }
}

// Asks for the retry behind the white. When a transition starts, the screen waits for it; when
// none does, the player is restored in place and the reveal follows directly.
void SVordelUIContractScreen::FinishWhite()
{
    ShakeX = 0;
    ShakeY = 0;
    Progress = 0.f;
    AVordelUIDirector* D = Director.Get();
    if (!D)
    {
        UE_LOG(LogVordel, Warning, "Contract: no UI director to retry the scene; waiting on white");
        Phases.ChangeTo(EVordelContractPhase::Wait);
        return;
    }
    UVordelFlowSubsystem* F = Flow.Get();
    if (F)
    {
        // The fade has to be set up before the retry is asked for, so that a transition starting
        // inside that call finds it. The dither flag is taken back below if none began.
        F->FadeColor = FLinearColor::White;
        F->bDitherFadeIn = true;
    }
    D->RetryAfterDeath();
    if (F && F->IsTransitioning())
    {
        Phases.ChangeTo(EVordelContractPhase::Wait);
        return;
    }
    // No reload began: the player comes back where he stands, so the renewal still returns him to play.
    if (F)
    {
        F->bDitherFadeIn = false;
    }
    if (AVordelPlayerCharacter* P = D->GetPlayer())
    {
        if (P->Health)
        {
            P->Health->ResetToFull();
        }
        P->PlaceAt(D->GetPlayerStart(), 1.f);
    }
    // Lifts FinishFall's pause here, so play already runs behind the reveal; Close would lift it
    // only at the end.
    UGameplayStatics::SetGamePaused(D, false);
    Phases.ChangeTo(EVordelContractPhase::Reveal);
}

void SVordelUIContractScreen::Close()
{
    AVordelUIDirector* D = Director.Get();
    if (!D)
    {
        return;
    }
    if (UVordelDialogueSubsystem* Dialogue = UVordelDialogueSubsystem::Get(D))
    {
        Dialogue->ClearLine();
    }
    // When the director reports a pause of its own, the game stays paused and only the contract
    // goes away.
    if (!D->IsPaused() && UGameplayStatics::IsGamePaused(D))
    {
        UGameplayStatics::SetGamePaused(D, false);
    }
    D->CloseContract();
}

// Keeps the drifting sparks going. Up to 34 live at once, or 14 under reduced effects, and none
// are added during the fall. Resetting the timer inside the loop limits this to one new spark a
// call.
void SVordelUIContractScreen::UpdateParticles(float Dt)
{
    const UVordelFlowSubsystem* F = Flow.Get();
    const int32 Most =
        Phases.Current() == EVordelContractPhase::Fall ? 0 : (F && F->IsReducedEffects() ? 14 : 34);
    SpawnTimer -= Dt;
    while (static_cast<int32>(Particles.size()) < Most && SpawnTimer <= 0.f)
    {
        SpawnTimer = 0.08f;
        FVordelContractParticle Spark;
        // Sparks start across the 480-pixel width between heights 40 and 274, rise at 2.5 to 7
        // pixels a second and live 4 to 9 seconds.
        Spark.Y = 40.f + 234.f * FMath::FRand();
        Spark.X = 20.f + 440.f * FMath::FRand();
        Spark.VY = -7.f + 4.5f * FMath::FRand();
        Spark.VX = -2.f + 4.f * FMath::FRand();
        Spark.Life = 4.f + 5.f * FMath::FRand();
        Spark.Phase = 6.f * FMath::FRand();
        Spark.bIcon = FMath::FRand() < 0.18f;
        Particles.push_back(Spark);
    }
    for (FVordelContractParticle& Spark : Particles)
    {
        Spark.Age += Dt;
        if (Phases.Current() == EVordelContractPhase::Bloom)
        {
            // The bloom pushes the sparks away from the point (240, 118), harder as Progress
            // grows. A spark 30 to the right and 40 below is 50 away, so at Progress 0.5 it gains
            // 42 a second sideways and 56 downward. The floor of 8 avoids a division by zero and
            // softens the push near the middle.
            const float Dx = Spark.X - 240.f;
            const float Dy = Spark.Y - 118.f;
            const float Distance = std::max(std::sqrt(Dx * Dx + Dy * Dy), 8.f);
            Spark.VX += Progress * 140.f * Dt * Dx / Distance;
            Spark.VY += Progress * 140.f * Dt * Dy / Distance;
        }
        Spark.X += Dt * (2.5f * std::sin(0.9f * Spark.Age + Spark.Phase) + Spark.VX);
        Spark.Y += Dt * Spark.VY;
    }
    std::erase_if(
        Particles, [](const FVordelContractParticle& Spark)
        { return Spark.Age >= Spark.Life || Spark.Y <= -6.f || Spark.X <= -6.f || Spark.X >= 486.f; });
}

namespace
{
constexpr const char* IconsPicture = "contract/icons";
constexpr const char* LotusPicture = "contract/lotus";
constexpr const char* LotusWhitePicture = "contract/lotus_white";
constexpr int32 LargePage = 3;
constexpr int32 SmallPage = 4;
} // namespace

// The pictures need a ready kit, while the audio cues are prepared either way.
void SVordelUIContractScreen::PrepareAssets(UVordelFlowSubsystem& InFlow, const UObject* WorldContext)
{
    FVordelUIKit& Kit = InFlow.GetKit();
    if (Kit.bReady)
    {
        for (const char* Picture : {IconsPicture, LotusPicture, LotusWhitePicture})
        {
            VordelUIKit::LoadPicture(Kit, Picture);
        }
    }
    if (UVordelAudio* Audio = UVordelAudio::Get(WorldContext))
    {
        for (const char* Cue : {DeathMusic, "ui_contract_open", "ui_contract_line", "ui_contract_quit",
                                "ui_contract_refuse", "ui_contract_renew"})
        {
            Audio->PrepareCue(Cue);
        }
    }
}

namespace
{

// Wraps the signed wording even for a struck clause, so toggling doesn't move the rows. The 316
// pixels are the room from the text's start at 92 to the right edge at 408.
std::vector<std::string> WrapDescription(FVordelKitPainter& Painter, int32 Clause)
{
    return VordelUIKit::WrapPixelTextScaled(Painter, SmallPage, Clauses[ClauseIndex(Clause)].Signed, 316, 1);
}

std::array<int32, 3> CountDescriptionLines(FVordelKitPainter& Painter)
{
    std::array<int32, 3> Lines{};
    for (int32 Clause = 0; Clause < 3; ++Clause)
    {
        Lines[Clause] = static_cast<int32>(WrapDescription(Painter, Clause).size());
    }
    return Lines;
}

const FLinearColor Grey(0.5647f, 0.5776f, 0.6445f, 1.f);
const FLinearColor Dim(0.2542f, 0.2623f, 0.314f, 1.f);
const FLinearColor Dark(0.0908f, 0.0953f, 0.1144f, 1.f);
const FLinearColor Amber(0.807f, 0.5711f, 0.1946f, 1.f);
const FLinearColor PlainLight(0.8388f, 0.855f, 0.9216f, 1.f);
const FLinearColor PlainGold(0.6867f, 0.4397f, 0.1195f, 1.f);
const FLinearColor PlainDim(0.3613f, 0.3663f, 0.4397f, 1.f);
const FLinearColor PlainDark(0.1329f, 0.1356f, 0.1683f, 1.f);
// The keys of the terms, as the title's footer names its own.
constexpr const char* ContractFooter =
    "W S  /  D-PAD   SELECT        ENTER  /  A   CHOOSE        ESC  /  B   QUIT";

// Rounds to the nearest whole, halves upward on both sides of zero: 2.5 gives 3 and -2.5 gives -2.
int32 Nearest(float V)
{
    return FMath::FloorToInt(V + 0.5f);
}

FLinearColor WithAlpha(FLinearColor Color, float Alpha)
{
    Color.A *= Alpha;
    return Color;
}

// Kit-pixel drawing in reference-layout coordinates.
void Fill(FVordelKitPainter& P, int32 X, int32 Y, int32 W, int32 H, const FLinearColor& Color)
{
    VordelUIKit::FillKitRect(P, X + P.CanvasOffsetX, Y + P.CanvasOffsetY, W, H, Color);
}

// Reaches one pixel past each edge, so that no seam shows at the border of the scaled canvas.
void FillCanvas(FVordelKitPainter& P, const FLinearColor& Color)
{
    VordelUIKit::FillKitRect(P, -1, -1, P.CanvasWidth + 2, P.CanvasHeight + 2, Color);
}

// Cells are 16 pixels square in a single row. The drawing uses 0 and 1 beside the selected item, 2
// and 3 for signed and struck, 4 for locked rows, 5 for sparks, 6 to 9 for the frame corners and
// 10 beside the title.
void Icon(FVordelKitPainter& P, int32 Cell, int32 X, int32 Y, const FLinearColor& Tint = FLinearColor::White)
{
    VordelUIKit::DrawPictureRegion(P, IconsPicture, FVordelKitRegion{16 * Cell, 0, 16 * Cell + 16, 16},
                                   X + P.CanvasOffsetX, Y + P.CanvasOffsetY, Tint);
}

// Alignment places the text to the right of X (-1), around it (0) or to its left (1), and Limit
// caps the characters shown, with -1 for no cap. Callers take the result as the width and place
// strokes and ornaments by it.
int32 Text(FVordelKitPainter& P, int32 Page, const std::string& Str, int32 X, int32 Y,
           const FLinearColor& Color, int32 Alignment = -1, int32 Scale = 1, int32 Limit = -1)
{
    return VordelUIKit::DrawPixelTextScaled(P, Page, Str, X + P.CanvasOffsetX, Y + P.CanvasOffsetY, Color,
                                            Scale, Alignment, Limit);
}

// The side strokes leave out the corner pixels, which a translucent colour would otherwise cover
// twice and make brighter.
void Outline(FVordelKitPainter& P, int32 X, int32 Y, int32 W, int32 H, const FLinearColor& Color)
{
    Fill(P, X, Y, W, 1, Color);
    Fill(P, X, Y + H - 1, W, 1, Color);
    Fill(P, X, Y + 1, 1, H - 2, Color);
    Fill(P, X + W - 1, Y + 1, 1, H - 2, Color);
}

// The corner black (or white) that closes in as Level rises from 0 to 1.
void CornerDither(FVordelKitPainter& P, const FLinearColor& Color, float Offset)
{
    const float W = static_cast<float>((P.CanvasWidth + 1) / 2);
    const float H = static_cast<float>((P.CanvasHeight + 1) / 2);
    VordelUIKit::DitherFill(P, Color,
                            [W, H, Offset](int32 Cx, int32 Cy)
                            {
                                const float X = (Cx - W / 2) / (W / 2);
                                const float Y = (Cy - H / 2) / (H / 2);
                                return (0.7072136f * std::sqrt(X * X + Y * Y) - Offset) * 3.3333f;
                            });
}
} // namespace

void SVordelUIContractScreen::PaintScreen(FVordelUIPaintContext& Context, FVector2D LocalSize,
                                          double Seconds) const
{
    UVordelFlowSubsystem* F = Flow.Get();
    FVordelUIKit* Kit = F ? &F->GetKit() : nullptr;
    const bool bKit = Kit && Kit->bReady && VordelUIKit::LoadPicture(*Kit, LotusPicture) != nullptr;
    if (!bKit)
    {
        // The plain drawing records no rectangles, and old ones would leave the mouse hitting
        // items where none are drawn.
        for (FVordelContractItemRect& Rect : ItemRects)
        {
            Rect.bValid = false;
        }
        PaintPlain(Context, LocalSize);
        return;
    }
    const FGeometry Local = Context.Geometry ? *Context.Geometry : FGeometry::MakeRoot(LocalSize);
    FVordelKitPainter Painter;
    Painter.Kit = Kit;
    // The layout comes before the scale because the scale must hold Terms.Keep. Counting the lines
    // measures text through the painter, so Painter.Kit has to be set by then.
    const FVordelTermsLayout Terms = LayOutTerms(CountDescriptionLines(Painter));
    // The terms page reaches past the reference's foot. The whole contract takes the scale that holds
    // it, so the lotus keeps one size from the first line to the page.
    VordelUIKit::BeginPaintKeeping(Painter, Context, Kit, Local, 480, 270, Terms.Keep, TermsMargin);
    PaintKit(Painter);
}

void SVordelUIContractScreen::PaintPlain(FVordelUIPaintContext& Context, FVector2D Size) const
{
    using EP = EVordelContractPhase;
    const EP Phase = Phases.Current();
    // This version has no dither: the light phases are flat white, and Reveal draws no backdrop,
    // leaving the scene in view.
    if (Phase == EP::Bloom || Phase == EP::White || Phase == EP::Wait)
    {
        VordelUIKit::FillRect(Context, FVector2D(0, 0), Size, FLinearColor::White);
    }
    else if (Phase != EP::Reveal)
    {
        const float Alpha = Phase == EP::Fall ? Fade : 1.f;
        VordelUIKit::FillRect(Context, FVector2D(0, 0), Size, FLinearColor(0.0021f, 0.0015f, 0.0037f, Alpha));
    }
    const bool bTerms = Phase == EP::Terms;
    if (Line.bActive)
    {
        // On the terms the small lines stand above the rows; the others hold the middle of the screen.
        VordelUIKit::DrawText(Context, Str::Utf8Slice(Line.Text, 0, Line.Typed),
                              VordelUIKit::MakeFont(bTerms ? 18.f : 26.f, "Regular", 40),
                              FVector2D(0.5 * Size.X, (bTerms ? 0.09 : 0.4) * Size.Y), PlainLight, 0.5f,
                              0.5f);
    }
    if (bTerms)
    {
        PaintPlainTerms(Context, Size);
    }
    else if (Phase == EP::Warn)
    {
        PaintPlainChoices(Context, Size, {"Stay", "Abandon"}, WarnChoice, 0.62f);
    }
}

void SVordelUIContractScreen::PaintPlainTerms(FVordelUIPaintContext& Context, FVector2D Size) const
{
    const FSlateFontInfo Heading = VordelUIKit::MakeFont(24.f, "Medium", 300);
    const FSlateFontInfo RowFont = VordelUIKit::MakeFont(20.f, "Regular", 120);
    const FSlateFontInfo NoteFont = VordelUIKit::MakeFont(15.f, "Light", 40);
    const double Left = 0.22 * Size.X;
    const double Right = 0.78 * Size.X;
    VordelUIKit::DrawText(Context, "THE TERMS", Heading, FVector2D(0.5 * Size.X, 0.18 * Size.Y), PlainLight,
                          0.5f, 0.5f);
    for (int32 Clause = 0; Clause < 3; ++Clause)
    {
        const bool bSigned = VordelContract::ClauseFlag(Clause);
        const bool bSelected = Selection == Clause;
        const double Y = (0.26 + 0.08 * Clause) * Size.Y;
        const FLinearColor Color = bSelected ? PlainGold : (bSigned ? PlainLight : PlainDim);
        VordelUIKit::DrawText(Context, Str::Printf("%s%s", bSelected ? "> " : "", GetClauseTitle(Clause)),
                              RowFont, FVector2D(Left, Y), Color, 0.f, 0.5f);
        VordelUIKit::DrawText(Context, bSigned ? "SIGNED" : "STRUCK OUT", RowFont, FVector2D(Right, Y), Color,
                              1.f, 0.5f);
        const int32 Bonus = VordelContract::ClauseHealthBonus(Clause);
        VordelUIKit::DrawText(Context,
                              bSigned ? Str::Printf("Strike it out: +%d max health.", Bonus)
                                      : Str::Printf("+%d max health. Choose it to sign again.", Bonus),
                              NoteFont, FVector2D(Left, Y + 0.035 * Size.Y), PlainDim, 0.f, 0.5f);
    }
    for (int32 Locked = 0; Locked < 2; ++Locked)
    {
        const double Y = (0.51 + 0.045 * Locked) * Size.Y;
        VordelUIKit::DrawText(Context, Locked == 0 ? "CLAUSE IV" : "CLAUSE V", RowFont, FVector2D(Left, Y),
                              PlainDark, 0.f, 0.5f);
        VordelUIKit::DrawText(Context, "COMING SOON", NoteFont, FVector2D(Right, Y), PlainDark, 1.f, 0.5f);
    }
    const int32 Percent = Nearest(100.f * VordelContract::MaxHealthMultiplier());
    VordelUIKit::DrawText(Context, Str::Printf("MAX HEALTH  %d", Percent), RowFont,
                          FVector2D(0.5 * Size.X, 0.63 * Size.Y), PlainLight, 0.5f, 0.5f);
    // While a clause is selected the difference is negative, so neither button is marked.
    PaintPlainChoices(Context, Size, {"Renew contract", "Quit"}, Selection - RenewItem, 0.72f);
    VordelUIKit::DrawFooter(Context, Size, ContractFooter);
}

void SVordelUIContractScreen::PaintPlainChoices(FVordelUIPaintContext& Context, FVector2D Size,
                                                const std::array<const char*, 2>& Labels, int32 Chosen,
                                                float RowY) const
{
    const FSlateFontInfo Font = VordelUIKit::MakeFont(24.f, "Medium", 300);
    for (int32 Button = 0; Button < 2; ++Button)
    {
        const bool bSelected = Button == Chosen;
        const std::string Label = Str::ToUpper(Labels[Button]);
        VordelUIKit::DrawText(Context, bSelected ? Str::Printf("> %s <", Label.c_str()) : Label, Font,
                              FVector2D((Button == 0 ? 0.4 : 0.62) * Size.X, RowY * Size.Y),
                              bSelected ? PlainGold : PlainDim, 0.5f, 0.5f);
    }
}

// Converts a rectangle from reference coordinates to the screen while painting, so the mouse
// follows the scale and the sliding page as last drawn.
void SVordelUIContractScreen::RecordItem(const FVordelKitPainter& Painter, int32 Item, int32 X0, int32 Y0,
                                         int32 X1, int32 Y1) const
{
    const FVector2D A = VordelUIKit::ToScreen(Painter, static_cast<float>(X0 + Painter.CanvasOffsetX),
                                              static_cast<float>(Y0 + Painter.CanvasOffsetY));
    const FVector2D B = VordelUIKit::ToScreen(Painter, static_cast<float>(X1 + Painter.CanvasOffsetX),
                                              static_cast<float>(Y1 + Painter.CanvasOffsetY));
    ItemRects[Item] = {static_cast<float>(A.X), static_cast<float>(A.Y), static_cast<float>(B.X),
                       static_cast<float>(B.Y), true};
}

// Paints from back to front: black, sparks, lotus, line, terms, warning, and last the white of the
// renewal, which has to cover the rest.
void SVordelUIContractScreen::PaintKit(FVordelKitPainter& Painter) const
{
    using EP = EVordelContractPhase;
    const bool bFadedPhase =
        Phases.Current() == EP::Fall || Phases.Current() == EP::Refuse || Phases.Current() == EP::RefuseOut;
    if (bFadedPhase)
    {
        if (Fade >= 0.999f)
        {
            FillCanvas(Painter, FLinearColor::Black);
        }
        else if (Fade > 0.001f)
        {
            CornerDither(Painter, FLinearColor::Black, 1.f - 1.3f * Fade);
        }
    }
    else if (Phases.Current() != EP::Reveal)
    {
        FillCanvas(Painter, FLinearColor::Black);
    }
    // C is 0 for the opening arrangement and 1 for the terms. Between them the large lotus rises
    // from 158 to 132 as it fades out, while the small one fades in and settles from 56 to 46.
    const float C = FMath::SmoothStep01(TermsBlend);
    const float D = 158.f - 26.f * C;
    if (Phases.Current() != EP::Fall && Phases.Current() != EP::White && Phases.Current() != EP::Wait &&
        Phases.Current() != EP::Reveal)
    {
        // In the refusal the sparks, lotus and text fade together with the black. Opacity goes
        // back to 1 below, so the light phases aren't dimmed.
        Painter.Opacity = Phases.Current() == EP::Refuse || Phases.Current() == EP::RefuseOut ? Fade : 1.f;
        for (const FVordelContractParticle& Spark : Particles)
        {
            // The sine gives a twinkle between 0 and 0.7. The factor after it fades a spark in
            // over its first 0.8 s and out over its last 1.2 s, so none pops in or vanishes.
            const float Alpha =
                (std::sin(3.f * Spark.Age + Spark.Phase) + 1.f) * 0.35f *
                std::min(0.8333f * (Spark.Life - Spark.Age), std::min(1.25f * Spark.Age, 1.f));
            if (Alpha <= 0.f)
            {
                continue;
            }
            if (Spark.bIcon)
            {
                Icon(Painter, 5, Nearest(Spark.X) - 8, Nearest(Spark.Y) - 8,
                     WithAlpha(FLinearColor::White, Alpha));
            }
            else
            {
                Fill(Painter, Nearest(Spark.X), Nearest(Spark.Y), 1, 1,
                     WithAlpha(FLinearColor::White, Alpha));
            }
        }
        DrawLotus(Painter, 240.f, D, 2, (1.f - C) * LotusAlpha, false);
        DrawLotus(Painter, 240.f, 46.f + 10.f * (1.f - C), 1, C * LotusAlpha, false);
        DrawLine(Painter);
        DrawTerms(Painter);
        DrawWarning(Painter);
        Painter.Opacity = 1.f;
    }
    if (Phases.Current() == EP::Bloom)
    {
        const float G = FMath::Clamp(Progress, 0.f, 1.f);
        const float W = static_cast<float>((Painter.CanvasWidth + 1) / 2);
        const float H = static_cast<float>((Painter.CanvasHeight + 1) / 2);
        // The centre in two-pixel cells: the lotus's column, 240 / 2 = 120, and a point 36 pixels
        // above its anchor.
        const float X0 = Painter.CanvasOffsetX / 2.f + 120.f;
        const float Y0 = (Painter.CanvasOffsetY + D - 36.f) / 2.f;
        // An eased radius from 4 to 179 cells: at G 0.5 the curve gives 0.25 * 350 = 87.5, at G 1
        // it gives 175. The factor enlarges it for canvases beyond the reference size, so the
        // light still reaches the edges.
        const float R = std::max(H / 135.f, W / 240.f) * G * G * (525.f - 350.f * G) + 4.f;
        VordelUIKit::DitherFill(Painter, FLinearColor::White,
                                [=](int32 Cx, int32 Cy)
                                {
                                    const float Dy = Cy - Y0;
                                    const float Dx = Cx - X0;
                                    // The edge is dithered over 28 cells. Vertical distance counts
                                    // 1.15 times, which makes the light slightly wider than tall.
                                    return (R - std::sqrt(1.3225f * Dy * Dy + Dx * Dx)) / 28.f;
                                });
        // The white lotus follows 1.4 times a smooth step, capped at 1, so it is fully white
        // before the bloom ends.
        DrawLotus(Painter, 240.f, D, 2, std::min(1.f, G * G * (4.2f - 2.8f * G)), true);
    }
    else if (Phases.Current() == EP::White || Phases.Current() == EP::Wait)
    {
        FillCanvas(Painter, FLinearColor::White);
        if (Phases.Current() == EP::White)
        {
            const float I = 1.f - FMath::Clamp(Progress, 0.f, 1.f);
            DrawLotus(Painter, 240.f + ShakeX, D + ShakeY, 2, 0.32f * I, false);
            DrawLotus(Painter, 240.f - 2.f * ShakeX, D - ShakeY, 2, 0.16f * I, false);
            // The flecks keep fixed places derived from their index and shake by different
            // multiples, so they come apart from the lotus. Fleck 3 rests at (291, 199) and moves
            // by the horizontal shake once and the vertical shake twice.
            for (int32 Fleck = 0; Fleck < 14; ++Fleck)
            {
                Fill(Painter, (Fleck % 3 + 1) * ShakeX + (97 * Fleck) % 480,
                     (Fleck % 2 + 1) * ShakeY + (53 * Fleck + 40) % 270, 1, 1,
                     FLinearColor(0.305f, 0.314f, 0.3763f, 0.5f * I));
            }
        }
    }
    else if (Phases.Current() == EP::Reveal)
    {
        // The offset runs from -0.3 to 1, so the white starts complete, opens from the middle and
        // leaves the corners last.
        CornerDither(Painter, FLinearColor::White, 1.3f * FMath::SmoothStep01(Progress) - 0.3f);
    }
}

// X and Y are the flower's anchor and S its whole-number scale. The sheet holds 64 by 48 frames:
// row 0 opens, row 1 is the open loop, row 2 withers. Withering is tested first, so it wins over
// any state of opening.
void SVordelUIContractScreen::DrawLotus(FVordelKitPainter& Painter, float X, float Y, int32 S, float Alpha,
                                        bool bWhite) const
{
    if (Alpha <= 0.01f)
    {
        return;
    }
    int32 Row = 0;
    int32 Frame = 0;
    if (Wither > 0.f)
    {
        Row = 2;
        Frame = std::min(7, FMath::FloorToInt(7.f * Wither + 0.0001f));
    }
    else if (LotusOpen >= 1.f)
    {
        Row = 1;
        Frame = FMath::FloorToInt(5.f * TotalTime) % 6;
    }
    else
    {
        const float Open = FMath::Clamp(LotusOpen, 0.f, 1.f);
        // Nine times a smooth step, so the frames pass slowly at both ends: Open 0.5 gives 4.5 and
        // frame 4. The tiny addition keeps a whole number from rounding down to the frame before.
        Frame = std::min(9, FMath::FloorToInt(Open * Open * (27.f - 18.f * Open) + 0.0001f));
    }
    const int32 Px = Nearest(X);
    const int32 Py = Nearest(Y);
    if (!bWhite)
    {
        // The open flower's glow breathes between 0.11 and 0.21; a withering one starts from 0.08
        // and dies away.
        const float Base = Wither > 0.f ? 0.08f * (1.f - Wither) : 0.16f + 0.05f * std::sin(1.7f * TotalTime);
        const float Glow = Base * Alpha * FMath::SmoothStep01(1.3f * LotusOpen + 0.2f);
        if (Glow > 0.005f)
        {
            // Brightness along the radius: Glow in the middle, 35 percent of it at 0.45 of the
            // way, and 0 at the edge.
            const auto Falloff = [Glow](float V) {
                return V < 0.45f ? Glow + (0.35f * Glow - Glow) * 2.2222f * V
                                 : Glow * (0.35f - 0.636364f * (V - 0.45f));
            };
            const int32 Cy = Py - 18 * S;
            for (int32 Disc = 16; Disc >= 1; --Disc)
            {
                const float Radius = 48.f * S * Disc / 16.f;
                // Sixteen discs lie on each other, the widest first. Each adds just the difference
                // to the ring outside it, so the faint layers sum to nearly the falloff at any
                // distance. Drawing every disc at its full brightness would blow out the middle.
                const float Inner = Disc == 16 ? 0.f : Falloff(Disc / 16.f + 1.f / 32.f);
                const float DiscAlpha = Falloff(Disc / 16.f - 1.f / 32.f) - Inner;
                const FLinearColor Color = WithAlpha(FLinearColor::White, DiscAlpha);
                // Each disc is built from strips two pixels high, starting on an even offset: a
                // radius of 9 starts at -8. The half width is taken at the strip's middle, hence
                // Dy + 1.
                for (int32 Dy = -(FMath::FloorToInt(Radius) & ~1); Dy < Radius; Dy += 2)
                {
                    const int32 Half =
                        Nearest(std::sqrt(std::max(0.f, Radius * Radius - (Dy + 1.f) * (Dy + 1.f))));
                    if (Half > 0)
                    {
                        VordelUIKit::DrawBrush(Painter, VordelUIKit::GetWhiteBrush(),
                                               Px - Half + Painter.CanvasOffsetX,
                                               Cy + Dy + Painter.CanvasOffsetY, 2 * Half, 2, Color);
                    }
                }
            }
        }
    }
    // The anchor lies 32 across and 44 down in the frame, so the picture grows upward from it and
    // reaches 4 * S pixels below.
    VordelUIKit::DrawPictureRegionStretched(
        Painter, bWhite ? LotusWhitePicture : LotusPicture,
        FVordelKitRegion{64 * Frame, 48 * Row, 64 * Frame + 64, 48 * Row + 48},
        Px - 32 * S + Painter.CanvasOffsetX, Py - 44 * S + Painter.CanvasOffsetY, 64 * S, 48 * S,
        WithAlpha(FLinearColor::White, Alpha));
}

void SVordelUIContractScreen::DrawLine(FVordelKitPainter& Painter) const
{
    if (!Line.bActive || Line.bWarning)
    {
        return;
    }
    const float Blend = FMath::SmoothStep01(TermsBlend);
    // Large lines belong to the opening arrangement and small ones to the terms, so one kind fades
    // as the other appears.
    const float Alpha = (Line.bLarge ? 1.f - Blend : Blend) * Line.Alpha;
    if (Alpha <= 0.01f)
    {
        return;
    }
    const int32 S = Line.bLarge ? 2 : 1;
    const std::vector<std::string> Rows =
        VordelUIKit::WrapPixelTextScaled(Painter, LargePage, Line.Text, Line.bLarge ? 420 : 380, S);
    const int32 Count = static_cast<int32>(Rows.size());
    // Large rows are 20 apart and centred on the place of a single row, so each further row lifts
    // the start by 10: three rows begin at 172. Small lines grow downward from 52.
    int32 Y = Line.bLarge ? 192 - 10 * (Count - 1) : 52;
    const float Saved = Painter.Opacity;
    Painter.Opacity *= Alpha;
    int32 Left = Line.Typed;
    // The cursor leads the typing and goes with its last letter: a typed line stands still.
    const bool bCursorShown = !Line.bTyped;
    for (int32 Row = 0; Row < Count; ++Row)
    {
        const int32 Length = Str::Utf8Len(Rows[Row]);
        const int32 Shown = std::clamp(Left, 0, Length);
        const int32 Width = VordelUIKit::MeasurePixelText(Painter, LargePage, Rows[Row]) * S;
        // Centred by the full row and not by the part typed so far, so the letters don't shift as
        // more appear.
        const int32 X = 240 - Width / 2;
        Text(Painter, LargePage, Rows[Row], X, Y, FLinearColor::White, -1, S, Shown);
        const bool bTypingHere = Left <= Length;
        // The last row keeps the cursor even if more characters are typed than the rows hold. Rows
        // beneath the cursor have nothing to show yet, so the loop ends there.
        if (bCursorShown && (bTypingHere || Row == Count - 1))
        {
            const int32 End =
                X +
                VordelUIKit::MeasurePixelText(Painter, LargePage, Str::Utf8Slice(Rows[Row], 0, Shown)) * S;
            Fill(Painter, End + S, Y + 1 + (Line.bLarge ? 1 : 0), 3 * S, 7 * S, FLinearColor::White);
            break;
        }
        // The extra 1 stands for the space lost at the wrap. With rows of 10 and 8 characters and
        // 14 typed, the first shows 10 and the second 14 - 11 = 3.
        Left -= Length + 1;
        Y += Line.bLarge ? 20 : 11;
    }
    Painter.Opacity = Saved;
}

void SVordelUIContractScreen::DrawTerms(FVordelKitPainter& Painter) const
{
    const float A = FMath::SmoothStep01(TermsPanel);
    if (A <= 0.01f)
    {
        return;
    }
    const float Saved = Painter.Opacity;
    Painter.Opacity *= A;
    // The page rises its last 8 pixels as it fades in. Everything on it must add Slide once, and
    // Top below already contains it.
    const int32 Slide = Nearest(8.f * (1.f - A));
    const int32 Bob = Nearest(std::sin(6.f * TotalTime));
    const bool bInput = Phases.Current() == EVordelContractPhase::Terms;
    const int32 TitleWidth = Text(Painter, LargePage, "THE TERMS", 240, 64 + Slide, FLinearColor::White, 0);
    Icon(Painter, 10, 223 - TitleWidth / 2, 60 + Slide);
    Icon(Painter, 10, 241 + TitleWidth / 2, 60 + Slide);
    std::array<std::vector<std::string>, 3> Descriptions;
    std::array<int32, 3> Lines{};
    for (int32 Clause = 0; Clause < 3; ++Clause)
    {
        Descriptions[Clause] = WrapDescription(Painter, Clause);
        Lines[Clause] = static_cast<int32>(Descriptions[Clause].size());
    }
    const FVordelTermsLayout Layout = LayOutTerms(Lines);
    for (int32 Clause = 0; Clause < 3; ++Clause)
    {
        const int32 Y = Layout.ClauseY[Clause] + Slide;
        const bool bSigned = VordelContract::ClauseFlag(Clause);
        const std::vector<std::string>& Rows = Descriptions[Clause];
        const int32 N = Lines[Clause];
        // The row's height: the title, N description lines of 8 pixels and the health note.
        const int32 H = 8 * N + 22;
        RecordItem(Painter, Clause, 62, Y - 3, 418, Y - 3 + 8 * N + 24);
        if (bInput && Selection == Clause)
        {
            Fill(Painter, 64, Y - 3, 352, H + 1, WithAlpha(FLinearColor::White, 0.07f));
            Icon(Painter, 0, 46 + Bob, Y + H / 2 - 9);
            Icon(Painter, 1, 418 - Bob, Y + H / 2 - 9);
        }
        if (ClauseFlash[Clause] > 0.f)
        {
            Fill(Painter, 64, Y - 3, 352, H + 1, WithAlpha(FLinearColor::White, 0.25f * ClauseFlash[Clause]));
        }
        Icon(Painter, bSigned ? 2 : 3, 70, Y - 2);
        const int32 NameWidth =
            Text(Painter, LargePage, GetClauseTitle(Clause), 92, Y, bSigned ? FLinearColor::White : Dim);
        if (!bSigned)
        {
            Fill(Painter, 90, Y + 5, NameWidth + 4, 1, WithAlpha(FLinearColor::White, 0.9f));
        }
        Text(Painter, SmallPage, bSigned ? "SIGNED" : "STRUCK OUT", 408, Y + 1,
             bSigned ? Grey : FLinearColor::White, 1);
        for (int32 Row = 0; Row < N; ++Row)
        {
            Text(Painter, SmallPage, Rows[Row], 92, Y + 12 + 8 * Row, bSigned ? Grey : Dark);
        }
        const int32 Bonus = VordelContract::ClauseHealthBonus(Clause);
        if (bSigned)
        {
            Text(Painter, SmallPage, Str::Printf("Strike it out: +%d max health.", Bonus), 92, Y + 12 + 8 * N,
                 Dim);
        }
        else
        {
            Text(Painter, SmallPage, Str::Printf("+%d max health. Choose it to sign again.", Bonus), 92,
                 Y + 12 + 8 * N, WithAlpha(FLinearColor::White, 0.85f));
        }
    }
    const char* const LockedNames[2] = {"CLAUSE IV", "CLAUSE V"};
    for (int32 Row = 0; Row < 2; ++Row)
    {
        const int32 Y = Layout.LockedY[Row] + Slide;
        const char* const Locked = LockedNames[Row];
        Icon(Painter, 4, 70, Y - 4, WithAlpha(FLinearColor::White, 0.9f));
        const int32 NameWidth = Text(Painter, LargePage, Locked, 92, Y, Dark);
        // The dots run from 8 pixels after the name up to x 338, short of the label on the right.
        // A name that already reaches that far gets none.
        if (NameWidth < 238)
        {
            for (int32 X = NameWidth + 100; X < 338; X += 3)
            {
                Fill(Painter, X, Y + 6, 1, 1, Dark);
            }
        }
        Text(Painter, SmallPage, "COMING SOON", 408, Y + 1, Dim, 1);
    }
    const int32 Top = Layout.Top + Slide;
    Text(Painter, SmallPage, "MAX HEALTH", 92, Top + 18, Grey);
    const int32 Percent = Nearest(100.f * VordelContract::MaxHealthMultiplier());
    // One pixel stands for one percent. The white part is fixed at 100 and the surplus follows in
    // amber, so 130 draws 30 amber pixels from x 238. The bar therefore expects a multiplier of at
    // least 1.
    Outline(Painter, 137, Top + 17, Percent + 2, 7, WithAlpha(FLinearColor::White, 0.8f));
    Fill(Painter, 138, Top + 18, 100, 5, FLinearColor::White);
    if (Percent > 100)
    {
        Fill(Painter, 238, Top + 18, Percent - 100, 5, Amber);
    }
    Text(Painter, LargePage, Str::Printf("%d", Percent), 408, Top + 16, FLinearColor::White, 1);

    const char* Labels[2] = {"RENEW CONTRACT", "QUIT"};
    const int32 Widths[2] = {VordelUIKit::MeasurePixelText(Painter, LargePage, Labels[0]),
                             VordelUIKit::MeasurePixelText(Painter, LargePage, Labels[1])};
    // The 66 is 20 of padding in each button plus the gap of 26. Labels 80 and 24 wide would give
    // 240 - 170 / 2 = 155 as the left edge.
    int32 X = Nearest(240.f - (Widths[0] + Widths[1] + 66) / 2.f);
    for (int32 Button = 0; Button < 2; ++Button)
    {
        const int32 L = Widths[Button] + 20;
        // Renew and Quit must keep neighbouring ids, as the second button is recorded as RenewItem
        // + 1.
        RecordItem(Painter, RenewItem + Button, X - 2, Top + 31, X + L + 2, Top + 50);
        if (Selection == RenewItem + Button)
        {
            Fill(Painter, X, Top + 33, L, 15, FLinearColor::White);
            Text(Painter, LargePage, Labels[Button], X + L / 2, Top + 37, FLinearColor::Black, 0);
            Icon(Painter, 0, X + Bob - 15, Top + 32);
            Icon(Painter, 1, X + L - Bob - 1, Top + 32);
        }
        else
        {
            Outline(Painter, X, Top + 33, L, 15, WithAlpha(FLinearColor::White, 0.75f));
            Text(Painter, LargePage, Labels[Button], X + L / 2, Top + 37, Grey, 0);
        }
        X += L + 26;
    }
    const FLinearColor Frame = WithAlpha(FLinearColor::White, 0.55f);
    // The top edge is split around the title and its two ornaments, mirrored about x 240, from 68
    // to 412. The side strokes subtract Slide from their length because Top includes it; they end
    // at Top + 41 wherever the page stands.
    Fill(Painter, 68, 68 + Slide, 154 - TitleWidth / 2, 1, Frame);
    Fill(Painter, 258 + TitleWidth / 2, 68 + Slide, 154 - TitleWidth / 2, 1, Frame);
    Fill(Painter, 68, Top + 50, 344, 1, Frame);
    Fill(Painter, 58, 78 + Slide, 1, Top - Slide - 37, Frame);
    Fill(Painter, 421, 78 + Slide, 1, Top - Slide - 37, Frame);
    Icon(Painter, 6, 58, 68 + Slide);
    Icon(Painter, 7, 406, 68 + Slide);
    Icon(Painter, 8, 58, Top + 35);
    Icon(Painter, 9, 406, Top + 35);
    VordelUIKit::DrawKeyHints(Painter, 240 + Painter.CanvasOffsetX,
                              Layout.HintY + Slide + Painter.CanvasOffsetY,
                              {{{"ui/keycaps/w", "ui/keycaps/s"}, "Select"},
                               {{"ui/keycaps/a", "ui/keycaps/d"}, "Sign or strike"},
                               {{"ui/keycaps/enter"}, "Choose"},
                               {{"ui/keycaps/esc"}, "Quit"}});
    Painter.Opacity = Saved;
}

// Follows WarnBlend and not the phase, so the box still fades out after Stay has returned to the
// terms. It dims the whole canvas first, then draws the box on top.
void SVordelUIContractScreen::DrawWarning(FVordelKitPainter& Painter) const
{
    const float A = FMath::SmoothStep01(WarnBlend);
    if (A <= 0.01f)
    {
        return;
    }
    const float Saved = Painter.Opacity;
    Painter.Opacity *= A;
    FillCanvas(Painter, FLinearColor(0.f, 0.f, 0.f, 0.82f));
    const int32 Y = Nearest(97.f + 6.f * (1.f - A));
    Fill(Painter, 90, Y, 300, 112, FLinearColor::Black);
    Outline(Painter, 90, Y, 300, 112, FLinearColor::White);
    Outline(Painter, 93, Y + 3, 294, 106, WithAlpha(FLinearColor::White, 0.35f));
    Icon(Painter, 6, 87, Y - 3);
    Icon(Painter, 7, 377, Y - 3);
    Icon(Painter, 8, 87, Y + 99);
    Icon(Painter, 9, 377, Y + 99);
    Text(Painter, LargePage, "ARE YOU SURE?", 240, Y + 12, FLinearColor::White, 0, 2);
    Text(Painter, SmallPage, "ABANDON THE CONTRACT AND YOU", 240, Y + 31, FLinearColor::White, 0);
    Text(Painter, SmallPage, "WILL NOT BE ABLE TO PLAY AGAIN.", 240, Y + 40, FLinearColor::White, 0);
    if (Line.bActive && Line.bWarning)
    {
        const std::vector<std::string> Rows =
            VordelUIKit::WrapPixelTextScaled(Painter, LargePage, Line.Text, 260, 1);
        // The typed count is carried from row to row as in DrawLine, but without a cursor, and
        // rows not yet reached are skipped.
        int32 Left = Line.Typed;
        for (int32 Row = 0; Row < static_cast<int32>(Rows.size()) && Left > 0; ++Row)
        {
            const int32 Width = VordelUIKit::MeasurePixelText(Painter, LargePage, Rows[Row]);
            Text(Painter, LargePage, Rows[Row], 240 - Width / 2, Y + 52 + 11 * Row,
                 FLinearColor(0.8879f, 0.8879f, 0.9216f, 1.f), -1, 1, Left);
            Left -= Str::Utf8Len(Rows[Row]) + 1;
        }
    }
    const int32 Bob = Nearest(std::sin(6.f * TotalTime));
    const char* Labels[2] = {"STAY", "ABANDON"};
    const int32 Widths[2] = {VordelUIKit::MeasurePixelText(Painter, LargePage, Labels[0]),
                             VordelUIKit::MeasurePixelText(Painter, LargePage, Labels[1])};
    // Here the 74 is 22 of padding in each button plus a gap of 30.
    int32 X = Nearest(240.f - (Widths[0] + Widths[1] + 74) / 2.f);
    for (int32 Button = 0; Button < 2; ++Button)
    {
        const int32 L = Widths[Button] + 22;
        // Stay and Abandon need neighbouring ids in button order, because HoverAt and ClickAt turn
        // an item back into WarnChoice by subtracting StayItem.
        RecordItem(Painter, StayItem + Button, X - 2, Y + 86, X + L + 2, Y + 105);
        if (WarnChoice == Button)
        {
            Fill(Painter, X, Y + 88, L, 15, FLinearColor::White);
            Text(Painter, LargePage, Labels[Button], X + L / 2, Y + 92, FLinearColor::Black, 0);
            Icon(Painter, 0, X + Bob - 15, Y + 87);
            Icon(Painter, 1, X + L - Bob - 1, Y + 87);
        }
        else
        {
            Outline(Painter, X, Y + 88, L, 15, WithAlpha(FLinearColor::White, 0.75f));
            Text(Painter, LargePage, Labels[Button], X + L / 2, Y + 92, Grey, 0);
        }
        X += L + 30;
    }
    Painter.Opacity = Saved;
}
