// The UI check's walk from the false victory on: the ending and the way back to the title, the
// Prologue's rescue, the gray-box room's HUD, the dialogue box, the debug HUD, the pause menu in play,
// a later death, quitting and abandoning, the key bindings and the restart of the game.
#include "Audio/VordelAudio.h"
#include "Audio/VordelDialogue.h"
#include "Boss/VordelBoss.h"
#include "Checks/VordelUITest.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Flow/VordelFlowSaveGames.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/GameplayStatics.h"
#include "Framework/ScreenProjection.h"
#include "Framework/World.h"
#include "Game/VordelGameMode.h"
#include "Kit/VordelUIKit.h"
#include "Physics/CharacterMovementComponent.h"
#include "Player/CombatComponent.h"
#include "Player/GhostHealthComponent.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Player/VordelSuperMove.h"
#include "Scenes/Story/VordelFlowPrologue.h"
#include "UI/Menu/VordelKeyBindings.h"
#include "UI/VordelUIDialogue.h"
#include "UI/VordelUIDirector.h"
#include "VordelSceneBuilder.h"

#include <cmath>
#include <fstream>

namespace
{
// The tolerance is inclusive, and float arguments widen to double before the subtraction. That is
// why callers comparing a float with a decimal literal must pass a small tolerance instead of 0. A
// NaN on either side makes the comparison false, so a check built on this fails rather than
// passes.
bool Near(double A, double B, double Tolerance)
{
    return std::fabs(A - B) <= Tolerance;
}

// The length test comes first, so a text shorter than the prefix is rejected without a comparison.
// Menu checks use this for "Continue", which lets the label carry more text after that word and
// still match.
bool StartsWithNoCase(const std::string& Text, const std::string& Start)
{
    return Text.size() >= Start.size() && Str::EqualsIgnoreCase(Text.substr(0, Start.size()), Start);
}

// Turns a play or death count that was parked in the float SavedValue back into an integer.
// Rounding to nearest keeps a value such as 2.9999998 from becoming 2. A float holds whole numbers
// exactly up to 16,777,216, far above the counts stored here.
int32 Whole(float Value)
{
    return static_cast<int32>(std::lround(Value));
}

// Steps 11 to 22 play in the room that this name leads to. The later steps also compare against it
// to tell that room from the title and the boss scene, so they must use this constant and not a
// second spelling.
const FName NoSuchScene("UITestNoSuchScene");
} // namespace

// Counts the lines that remain after trimming once blank lines, lines starting with # and lines
// starting with "Team:" in any letter case are left out. For example "# note", "", "Team: A",
// "Music", "Art" gives 2. Empty input gives 0.
int32 AVordelUITest::CountCreditGroups(const std::vector<std::string>& Lines)
{
    int32 Count = 0;
    for (const std::string& Line : Lines)
    {
        const std::string Text = Str::Trim(Line);
        if (!Text.empty() && Text[0] != '#' && !StartsWithNoCase(Text, "Team:"))
        {
            ++Count;
        }
    }
    return Count;
}

AVordelGameMode* AVordelUITest::GameMode() const
{
    return GetWorld() ? GetWorld()->GetAuthGameMode<AVordelGameMode>() : nullptr;
}

// Returns null when there is no game mode or no parry dummy in it. Steps 13 to 15 look the dummy
// up again on each call and do nothing while it is absent.
AVordelBoss* AVordelUITest::Dummy() const
{
    const AVordelGameMode* Mode = GameMode();
    return Mode ? Mode->ParryDummy.Get() : nullptr;
}

void AVordelUITest::RefillPlayer()
{
    if (Player && Player->Health)
    {
        Player->Health->Refill();
    }
}

// Sets the time factor of the boss alone to 0, so she stands still while the rest of the world
// goes on. Nothing here restores it: StepEnding sets it back to 1 itself. Without a boss in the
// world the call does nothing.
void AVordelUITest::FreezeBoss()
{
    if (AVordelBoss* Boss = FindBoss(GetWorld()))
    {
        Boss->CustomTimeDilation = 0.f;
    }
}

void AVordelUITest::HurtPlayer(float Damage, float GhostShare)
{
    if (Player && Player->Health)
    {
        Player->Health->TakeDamage(Damage, GhostShare, true);
    }
}

void AVordelUITest::SetSuperGauge(float Gauge)
{
    if (Player && Player->SuperMove)
    {
        Player->SuperMove->SetGauge(Gauge);
    }
}

bool AVordelUITest::IsPlayerInAir() const
{
    return Player && Player->GetCharacterMovement() && Player->GetCharacterMovement()->IsFalling();
}

// Asks for both the wanted view and a switch that is no longer blocked. The mode by itself could
// already read as the new one while the cut still holds the switch, and a toggle sent then would
// not be a fair test.
bool AVordelUITest::IsCutDone(bool bIn3D) const
{
    return Player && Player->Reality && !Player->Reality->IsSwitchBlocked() && Player->IsIn3D() == bIn3D;
}

void AVordelUITest::ToggleReality()
{
    if (Player && Player->Reality)
    {
        Player->Reality->ToggleMode();
    }
}

std::string AVordelUITest::HealthDetail() const
{
    const UGhostHealthComponent* Health = Player ? Player->Health.Get() : nullptr;
    return Health ? Str::Printf("secure %.1f of %.1f", Health->SecureHP, Health->MaxHP)
                  : std::string("no health");
}

// Compares only the secure part with the maximum. A wound held as ghost health therefore counts as
// not whole, which the god mode checks depend on. A missing pawn or health component gives false.
bool AVordelUITest::IsHealthWhole() const
{
    const UGhostHealthComponent* Health = Player ? Player->Health.Get() : nullptr;
    return Health && Near(Health->SecureHP, Health->MaxHP, 0.01);
}

// Names the scene object the game mode holds, which is not the same question as the flow's current
// scene. Under the end card this is still Credits while the flow already says Ending. In the
// gray-box room there is no scene object and the name is empty.
FName AVordelUITest::ActiveSceneName() const
{
    const AVordelGameMode* Mode = GameMode();
    return Mode && Mode->ActiveScene ? Mode->ActiveScene->GetSceneName() : FName();
}

// True means only that the item had a screen position and the pointer was sent there. Whether the
// hover selected the item is for the caller to check through Label().
bool AVordelUITest::HoverItem(int32 Index)
{
    FVector2D Point;
    if (!Director->GetItemScreenPosition(Index, Point))
    {
        return false;
    }
    HoverAt(Point);
    return true;
}

// The position is asked for first, and the short circuit keeps a click from being sent to an unset
// point when the item has none. Otherwise the result is whatever ClickAt reports.
bool AVordelUITest::ClickItem(int32 Index)
{
    FVector2D Point;
    return Director->GetItemScreenPosition(Index, Point) && ClickAt(Point);
}

// ---------------------------------------------------------------------------------------------------
// The phases of a step

void AVordelUITest::RunPhases(const std::vector<FVordelUIPhase>& Phases)
{
    // A step builds its whole list of phases anew on each call, and this runs at most one of them.
    // The step's locals are therefore sampled afresh every call, before the phase acts, and
    // anything that must last from phase to phase has to live in the run state (SavedCount,
    // SavedValue, SavedSeconds). The lambdas capture those locals by reference, so they may be
    // called here but must not be kept after this returns.
    if (Phases.empty())
    {
        return;
    }
    const int32 Last = static_cast<int32>(Phases.size()) - 1;
    // Keeps the index inside the list: with five phases, an index of 7 would run phase 4, the last
    // one.
    const int32 Index = FMath::Clamp(GetRun().PhaseIndex, 0, Last);
    const FVordelUIPhase& Phase = Phases[Index];
    // The wait is tested before Ready, so Ready is not called at all until the wait is over. The
    // order matters because some Ready functions do work, such as striking the boss or entering a
    // key sequence. A phase without a Ready goes ahead as soon as its wait has passed.
    if (!After(Phase.Wait) || (Phase.Ready && !Phase.Ready()))
    {
        return;
    }
    // Act may be null: such a phase is a plain pause, or waits for a condition with nothing to
    // check afterwards.
    if (Phase.Act)
    {
        Phase.Act();
    }
    // Act has run exactly once by now and the index moves on in the same call. The next phase can
    // run at the next call at the earliest, with newly sampled locals, so it sees the results of
    // this one.
    if (Index == Last)
    {
        NextStep();
    }
    else
    {
        NextPhase();
    }
}

// ---------------------------------------------------------------------------------------------------
// Step 9: the false victory, the credits, the end card and the way back to the title.

void AVordelUITest::StepEnding()
{
    FVordelUITestRun& Run = GetRun();
    AVordelBoss* Boss = FindBoss(GetWorld());
    if (Boss)
    {
        // Repeated on each call because the boss is looked up each time and may have been frozen
        // by FreezeBoss. She has to run at normal speed to go through her fall, which the second
        // phase waits for.
        Boss->CustomTimeDilation = 1.f;
    }
    // Counted anew on each call. The first phase stores this number as the baseline, before the
    // first blow, and the later phases compare against it.
    const int32 Fanfares = CountCuePlays(Audio.Get(), "music_false_victory");
    RunPhases({
        {0.0,
         [&]
         {
             Check(NextSceneAfter(Flow->SceneOrder, "Boss") == FName("Credits") &&
                       NextSceneAfter(Flow->SceneOrder, "Credits") == FName("Ending"),
                   "the credits and then the end card follow the boss in the flow's order");
             // Starting SavedSeconds at 0 lets the first blow fall as soon as Clock() has passed
             // 0.5.
             Run.SavedCount = Fanfares;
             Run.SavedSeconds = 0.0;
         }},
        // The boss is struck down, a blow every half second, until she falls into the false victory.
        {0.0,
         [&]
         {
             if (!Boss || !Player)
             {
                 return false;
             }
             // This runs on every poll, so the player cannot be worn down while the boss is being
             // beaten. If he is already down he is left alone, since a refill is meant for a
             // living pawn.
             if (!Player->IsHealthDown())
             {
                 RefillPlayer();
             }
             // The goal is tested before the next blow, so no blow lands once she is in the false
             // victory. Until then the phase keeps polling and returns false.
             if (Boss->IsInFalseVictory() && Boss->GetState() == EBossState::Dead &&
                 Boss->GetStateSeconds() >= 0.f)
             {
                 return true;
             }
             // Spaces the blows out. After one at clock 12.3 the next must wait until the clock
             // has passed 12.8. A single blow is not assumed to be enough, even at this damage, so
             // they go on until the state above is reached.
             if (Clock() > Run.SavedSeconds + 0.5)
             {
                 Run.SavedSeconds = Clock();
                 Boss->ReceiveSwordHit(Player.Get(), 9999.f);
             }
             return false;
         },
         [&]
         {
             Check(Flow->GetCurrentScene() == FName("Boss") && ScreenName().empty(),
                   "the boss falls into the false-victory beat; no card opens over it", ScreenName());
         }},
        {0.0, [&] { return IsSceneReady("Credits", 1.6); },
         [&]
         {
             CreditsChecks(Fanfares);
             TakeShot("14_credits_scene");
         }},
        {0.7, [&] { Flow->CompleteScene(); }},
        {0.0,
         [&]
         {
             return Flow->GetCurrentScene() == FName("Ending") && IsScreen("Victory") && IsFlowIdle() &&
                    Director->GetActiveScreenAge() >= 1.6f;
         },
         [&]
         {
             // The flow is at Ending by now, while the scene object is still Credits. That
             // mismatch is the evidence that the card opened over the running scene instead of
             // loading another map.
             Check(ActiveSceneName() == FName("Credits") && Player,
                   "the end card opens over the credits, with no map load", *ActiveSceneName());
             Check(Director->FindItemByName("Retry boss") != -1 && Director->FindItemByName("Title") != -1,
                   "the end card is the kit's victory screen: Retry boss and Title", Label());
             Check(Player && Player->GetHeldBy(), "the pawn is out of the player's hands under the end card");
             // The difference must still be exactly 1, as it was in the credits. A count of 3 at
             // the start must read 4 here; 5 would mean that the card played the music a second
             // time.
             Check(Fanfares == Run.SavedCount + 1,
                   "the end card does not bring the fanfare back after the credits",
                   Str::Printf("%d -> %d", Run.SavedCount, Fanfares));
             TakeShot("15_ending_card");
         }},
        {0.6, [&] { Move(0, 1); }},
        {0.6,
         [&]
         {
             Check(Str::EqualsIgnoreCase(Label(), "Title"), "one step down on the end card is Title",
                   Label());
             PressKey(EKeys::Enter);
         }},
        {0.0, [&] { return IsSceneReady("Title", 1.5) && IsScreen("Title"); },
         [&]
         {
             // The real test is the Ready condition above: the phase cannot get here unless the
             // title scene and its screen are up. The constant true only writes that result into
             // the list of checks. The same pattern returns in later steps.
             Check(true, "the end card ends back at the title");
             Check(Str::EqualsIgnoreCase(RecordFurthestScene(), "Boss"),
                   "the cleared record still resumes at the boss, not at the ending", RecordFurthestScene());
         }},
    });
}

void AVordelUITest::CreditsChecks(int32 Fanfares)
{
    // Depends on the baseline that the first phase of StepEnding put into SavedCount, so it can
    // only be called from a later phase of that step. The play count is passed in because the step
    // has already taken it for this call.
    Check(ActiveSceneName() == FName("Credits") && Player && ScreenName().empty(),
          "after the false victory the credits open as a scene of their own, with the pawn in it",
          ScreenName());
    Check(!Director->IsHudVisible(), "no HUD over the credits");
    Check(Fanfares == GetRun().SavedCount + 1, "the false-victory music played once: the boss lane's",
          Str::Printf("%d -> %d", GetRun().SavedCount, Fanfares));
    const UVordelFlowSlotSave* Record = Flow->GetSlot(0);
    Check(Record && Record->bCleared, "the record is marked as cleared");
    std::vector<std::string> Lines;
    // If the file cannot be opened, the first getline fails, the list stays empty and the group
    // count is 0. The check below then fails on both of its conditions instead of stopping the
    // run.
    std::ifstream File(VordelUIKit::GetUIDir() + "/credits.txt");
    for (std::string Line; std::getline(File, Line);)
    {
        Lines.push_back(Line);
    }
    const int32 Groups = CountCreditGroups(Lines);
    Check(File.is_open() && Groups > 5,
          "Content/UI/credits.txt is there and lists the credit groups shown on the boards",
          Str::Printf("%d groups", Groups));
}

// ---------------------------------------------------------------------------------------------------
// Step 10: the Prologue's rescue.

void AVordelUITest::StepPrologueRescue()
{
    // Looked up on every call and null while no Prologue is there, which is why the conditions
    // below test it before use. The killing blow waits until time is not held, so the hold seen
    // afterwards must come from that blow. The last phase waits for whichever scene follows the
    // Prologue in the flow's order, then sets CarriedHealth to -1 before step 11 begins.
    AVordelFlowPrologueScene* Scene = FindPrologue();
    RunPhases({
        {0.4, [&] { Flow->StartScene("Prologue"); }},
        {0.0, [&] { return IsSceneReady("Prologue", 1.0) && Scene && !Scene->bTimeHeld; },
         [&] { KillPlayer(); }},
        {0.5, [&] { return Scene != nullptr; },
         [&]
         {
             const UGhostHealthComponent* Health = Player ? Player->Health.Get() : nullptr;
             // Three things must hold together: the pawn is not down, the secure part sits at the
             // scene's rescue value and some ghost health is left. The margin of 0.3 allows for
             // the half second since the blow: for a rescue value of 5.0, a reading of 5.2 passes
             // and 5.4 fails.
             Check(Health && !Player->IsHealthDown() && Near(Health->SecureHP, Scene->RescueSecureHP, 0.3) &&
                       Health->GhostHP > 0.f,
                   "a killing blow in the Prologue does not kill: the wound is held as ghost health",
                   Str::Printf("secure %.1f, ghost %.1f", Health ? Health->SecureHP : 0.f,
                               Health ? Health->GhostHP : 0.f));
             // The reason is checked along with the flag, because the Prologue can hold time for
             // other reasons and a hold by itself would not prove the rescue.
             Check(Scene->bTimeHeld && Scene->HoldReason == FName("rescue"),
                   "the killing blow starts the hold at once", *Scene->HoldReason);
             Check(ScreenName().empty(), "no death screen opens in the Prologue", ScreenName());
             TakeShot("17_prologue_rescue");
         }},
        {0.0, [&] { return IsSceneReady(NextSceneAfter(Flow->SceneOrder, "Prologue"), 0.6); },
         [&] { Flow->CarriedHealth = -1.f; }},
    });
}

// ---------------------------------------------------------------------------------------------------
// Step 11: a scene without a builder falls back to the gray-box room.

void AVordelUITest::StepGrayboxFallback()
{
    RunPhases({
        {0.4, [&] { Flow->StartScene(NoSuchScene); }},
        {0.0, [&] { return IsSceneReady(NoSuchScene, 2.6); },
         [&]
         {
             const AVordelGameMode* Mode = GameMode();
             // A missing scene object together with a boss and a parry dummy is what marks the
             // fallback room. Steps 13 to 15 need that dummy.
             Check(Mode && !Mode->ActiveScene && Mode->Boss && Mode->ParryDummy,
                   "a scene without a builder falls back to the gray-box room and the flow survives");
             // The step before left the Prologue after a hold had started. A dilation still below
             // 1 here would slow down the timed steps that follow.
             Check(Near(TimeDilation(), 1.0, 0.001),
                   "leaving a held Prologue through the flow leaves time running normally");
             Check(ScreenName().empty(), "no menu is open in gameplay", ScreenName());
             Check(Director->IsHudVisible(), "the final HUD is on screen in gameplay");
             const AHUD* Hud = Controller->GetHUD();
             // There are two HUDs: this one belongs to the controller and carries the debug
             // display, the other belongs to the director. Step 18 swaps them with F3 and expects
             // this starting state.
             Check(Hud && !Hud->bShowHUD, "the debug HUD is hidden by default");
             Check(Str::EqualsIgnoreCase(RecordFurthestScene(), "Boss"),
                   "a scene outside the flow's order does not change the record", RecordFurthestScene());
             // The class default object gives the unscaled sensitivity, so the check does not
             // repeat that number. It expects the setting to stand at 1.3 when the step begins: a
             // default of 0.5 would have to read 0.65 on the pawn.
             const AVordelPlayerCharacter* Default =
                 AVordelPlayerCharacter::StaticClass()->GetDefaultObject<AVordelPlayerCharacter>();
             const float Sensitivity = Player ? Player->LookSensitivity : 0.f;
             Check(Player && Default && Near(Sensitivity, Default->LookSensitivity * 1.3, 0.001),
                   "the mouse sensitivity setting reaches the pawn", Str::Printf("%.3f", Sensitivity));
             TakeShot("18_graybox_hud");
         }},
    });
}

// ---------------------------------------------------------------------------------------------------
// Step 12: health, god mode and the super gauge on the HUD.

void AVordelUITest::StepGrayboxHealth()
{
    FVordelUITestRun& Run = GetRun();
    // Returns without touching the phase index, so a step that finds no pawn stays at the phase it
    // had reached. The reference taken below is good for this call only and is fetched again on
    // the next.
    if (!Player || !Player->Health)
    {
        return;
    }
    const UGhostHealthComponent& Health = *Player->Health;
    RunPhases({
        {0.7,
         [&]
         {
             // Both blows use a ghost share of one half. The next phase needs secure health, ghost
             // health and a lasting loss all above zero at the same moment, so that the screenshot
             // shows each part of the bar.
             HurtPlayer(3.f, 0.5f);
             HurtPlayer(2.f, 0.5f);
         }},
        {0.35,
         [&]
         {
             Check(Health.SecureHP > 0.f && Health.GhostHP > 0.f && Health.LastingLoss > 0.f,
                   "secure, ghost and lost health are all present for the HUD",
                   Str::Printf("secure %.1f ghost %.1f lost %.1f", Health.SecureHP, Health.GhostHP,
                               Health.LastingLoss));
             SetSuperGauge(0.7f);
             // The tolerance absorbs the float rounding: 0.7f is about 0.699999988, some 1.2e-8
             // away from the double 0.7. A plain equality test would fail on a correct gauge.
             Check(Near(Player->GetSuperGauge(), 0.7, 1e-6),
                   "the super's charge is there for the moon gauge");
             TakeShot("19_graybox_health");
         }},
        {0.7, [&] { PressKey(EKeys::F4); }},
        {0.4,
         [&]
         {
             // The pawn still carries the wounds from the first phase, so whole health here shows
             // that switching god mode on also heals.
             Check(Flow->IsGodMode() && IsHealthWhole(),
                   "F4 in play: god mode is on and the health is whole again", HealthDetail());
             // This blow is not judged here. The next phase looks 0.4 later and expects no trace
             // of it.
             HurtPlayer(4.f, 0.5f);
             TakeShot("19b_graybox_god_mode");
         }},
        {0.4,
         [&]
         {
             Check(IsHealthWhole() && !Player->IsHealthDown(), "god mode: a blow is undone at once",
                   HealthDetail());
             // Stores the setting as 1 or 0, since the run state has no field for a flag. It has
             // to be read before V is pressed two phases on.
             Run.SavedCount = Flow->IsDreamVignetteEnabled() ? 1 : 0;
             PressKey(EKeys::F4);
         }},
        {0.4,
         [&]
         {
             Check(!Flow->IsGodMode(), "F4 again switches god mode off");
             // The full gauge stays until the screenshot 19c is taken. The last phase sets it back
             // to 0, so the later steps do not start with a charged super.
             SetSuperGauge(1.f);
             PressKey(EKeys::V);
         }},
        {0.4,
         [&]
         {
             Check((Flow->IsDreamVignetteEnabled() ? 1 : 0) == Run.SavedCount,
                   "V in play leaves the dream vignette setting alone (it is the pawn's view key)");
             PressKey(EKeys::V);
         }},
        {0.5, [&] { TakeShot("19c_graybox_super_full"); }},
        {0.6, [&] { SetSuperGauge(0.f); }},
    });
}

// ---------------------------------------------------------------------------------------------------
// Step 13: the perfect-parry flash.

void AVordelUITest::PlaceBeforeDummy(const AVordelBoss& Target, double Gap)
{
    // Uses Player without a test, so callers must have made sure of it. The pawn goes to the lower
    // X side of the dummy: with the dummy at X 1000 and a gap of 260 he stands at X 740.
    Player->PlaceAt(FVector(Target.GetActorLocation().X - Gap, 0.0, 95.0), 1.f);
}

void AVordelUITest::StepParryFlash()
{
    FVordelUITestRun& Run = GetRun();
    AVordelBoss* Target = Dummy();
    if (!Target || !Player || !Player->Combat)
    {
        return;
    }
    const UCombatComponent& Combat = *Player->Combat;
    RunPhases({
        {0.0,
         [&]
         {
             RefillPlayer();
             PlaceBeforeDummy(*Target, 260.0);
         }},
        {0.0,
         [&]
         {
             // A negative time is rejected along with a late one, so only a hit due within 0.07
             // counts. A reading of 0.05 lets the parry go, 0.12 waits for a later poll. The
             // window is narrow: at 60 polls a second only about four fall into it, and if they
             // miss it the phase waits for the next windup.
             const float ToHit = Target->GetSecondsToFirstHit();
             return PhaseClock() > 0.5 && Target->GetState() == EBossState::Windup && ToHit >= 0.f &&
                    ToHit <= 0.07f;
         },
         [&]
         {
             Player->InputParry();
             // Marks the moment of the press in world time. The next phase accepts only an outcome
             // at or after this moment and from this dummy, so an older parry cannot be mistaken
             // for the new one.
             Run.SavedSeconds = GetWorld()->GetTimeSeconds();
             Run.SavedCount = Director->GetPerfectParries();
         }},
        {0.0,
         [&]
         { return Combat.GetLastOutcomeTime() >= Run.SavedSeconds && Combat.GetLastAttacker() == Target; },
         [&]
         {
             Check(Combat.GetLastOutcome() == EDefenseOutcome::Perfect,
                   "a perfect parry is reported for the HUD flash",
                   VordelNameOfDefenseOutcome(Combat.GetLastOutcome()));
             // The parry is held until the outcome is known and released only here. Leaving it
             // pressed would carry the guard into the steps that follow.
             Player->InputParryReleased();
         }},
        {0.1,
         [&]
         {
             const int32 Twinkles = Director->GetPerfectParries();
             const int32 Lit = Director->GetPerfectStreak();
             // The total must have risen by exactly one, while the streak only has to be above
             // zero. The wait of 0.1 before this gives the director time to take up the outcome.
             Check(Twinkles == Run.SavedCount + 1 && Lit > 0, "a perfect parry earns a twinkle",
                   Str::Printf("twinkles %d -> %d, lit %d", Run.SavedCount, Twinkles, Lit));
             TakeShot("20_graybox_parry_flash");
         }},
        {1.2, nullptr},
    });
}

// ---------------------------------------------------------------------------------------------------
// Step 14: the hitbox outlines.

void AVordelUITest::StepHitboxes()
{
    FVordelUITestRun& Run = GetRun();
    AVordelBoss* Target = Dummy();
    if (!Target || !Player || !Player->Combat)
    {
        return;
    }
    RunPhases({
        {0.0,
         [&]
         {
             RefillPlayer();
             PlaceBeforeDummy(*Target, 260.0);
             // This switch is on the flow and would outlast the step, so the third phase turns it
             // off again and the fourth checks that nothing is drawn any more.
             Flow->SetShowHitboxes(true);
         }},
        {0.0,
         [&]
         {
             // The dummy's zone is drawn only around its attack, so the phase waits for a moment
             // when a zone exists and the dummy is winding up. Both the outline count and the
             // screenshot below need that same moment.
             return PhaseClock() > 0.3 && Director->GetHitboxZoneCount() > 0 &&
                    Target->GetState() == EBossState::Windup;
         },
         [&]
         {
             const int32 Outlines = Director->GetHitboxOutlineCount();
             // More than three means at least four outlines.
             Check(Outlines > 3,
                   "Show hitboxes: the player's body, the cross on his middle and the dummy's body are "
                   "outlined",
                   Str::Printf("%d", Outlines));
             Check(true, "Show hitboxes: the zone of the dummy's attack is outlined while it winds up",
                   Str::Printf("%d", Director->GetHitboxZoneCount()));
             TakeShot("20b_graybox_hitboxes");
             // Read before the swing starts, because the next phase waits for the count to rise
             // above it. Read afterwards, it could already include the new sword box and the wait
             // would never end.
             Run.SavedCount = Director->GetHitboxSwordCount();
             Player->Combat->TryStartSwing();
         }},
        {0.0, [&] { return Director->GetHitboxSwordCount() > Run.SavedCount; },
         [&]
         {
             Check(true, "Show hitboxes: the sword's box is outlined while the blade is live");
             Flow->SetShowHitboxes(false);
         }},
        {0.3,
         [&]
         {
             const int32 Outlines = Director->GetHitboxOutlineCount();
             // The test is for exactly zero, so the body outlines must be gone as well as the
             // attack's zone and the sword's box.
             Check(Outlines == 0, "Show hitboxes off: nothing is outlined", Str::Printf("%d", Outlines));
             RefillPlayer();
         }},
        {1.0, nullptr},
    });
}

// ---------------------------------------------------------------------------------------------------
// Step 15: the contract's clauses and the dash.

void AVordelUITest::StartTestDash()
{
    AVordelBoss* Target = Dummy();
    if (!Target || !Player || !Player->Health)
    {
        return;
    }
    // The order counts. The refill comes before the health is stored, so the baseline is full
    // health, and both baselines are stored before the dash, so whatever the dash changes shows up
    // against them. StepClausesAndDash reads SavedCount and SavedValue in the phase after each
    // dash.
    RefillPlayer();
    Player->PlaceAt(FVector(Target->GetActorLocation().X - 200.0, 0.0, 95.0), 1.f);
    GetRun().SavedCount = Player->GetDashStrikeCount();
    GetRun().SavedValue = Player->Health->SecureHP;
    Player->InputDash();
}

void AVordelUITest::StepClausesAndDash()
{
    FVordelUITestRun& Run = GetRun();
    if (!Dummy() || !Player || !Player->Health)
    {
        return;
    }
    // This is a reference to the contract's own flags, not a copy. What the step writes applies to
    // the running game, so the last phase has to leave the flags as the later steps should find
    // them.
    std::array<bool, 3>& Flags = VordelContract::ClauseFlags();
    const UGhostHealthComponent& Health = *Player->Health;
    // Serves as the Ready of two phases. Invulnerability can only be judged in the middle of a
    // dash, so the phase acts on the first poll that finds one under way, without a wait that
    // might outlast it.
    const auto IsDashing = [&] { return Player->IsDashing(); };
    RunPhases({
        {0.3,
         [&]
         {
             // The flags are set before the dash so that it runs under them from its start. The
             // second run below turns the last two off together, and the strike, the cost and the
             // protection must all be gone.
             Flags = {true, true, true};
             StartTestDash();
         }},
        {0.0, IsDashing,
         [&]
         { Check(Player->IsDashInvulnerable(), "Clause II signed: nothing can touch him while he dashes"); }},
        {1.2,
         [&]
         {
             const int32 Strikes = Player->GetDashStrikeCount();
             Check(Strikes > Run.SavedCount, "Clause III signed: the dash strikes the enemy it runs into",
                   Str::Printf("%d -> %d", Run.SavedCount, Strikes));
             // The margin of 0.1 keeps rounding from passing as a cost. From a baseline of 20.00,
             // a reading of 19.50 passes and 19.95 does not. Some ghost health must remain as
             // well, since the cost has to be one that can heal.
             Check(Health.SecureHP < Run.SavedValue - 0.1f && Health.GhostHP > 0.1f,
                   "and it costs him a little health, amber that heals back",
                   Str::Printf("secure %.2f -> %.2f, amber %.2f", Run.SavedValue, Health.SecureHP,
                               Health.GhostHP));
             Flags = {true, false, false};
             StartTestDash();
         }},
        {0.0, IsDashing,
         [&] { Check(!Player->IsDashInvulnerable(), "Clause II struck out: the dash spares him nothing"); }},
        {1.2,
         [&]
         {
             const int32 Strikes = Player->GetDashStrikeCount();
             // Here the counter must be unchanged and the health within 0.01 of the baseline.
             // StartTestDash took both afresh for this second dash, so the strikes of the first do
             // not count.
             Check(Strikes == Run.SavedCount && Near(Health.SecureHP, Run.SavedValue, 0.01),
                   "Clause III struck out: the dash strikes nothing and costs nothing",
                   Str::Printf("strikes %d -> %d, secure %.2f -> %.2f", Run.SavedCount, Strikes,
                               Run.SavedValue, Health.SecureHP));
             Flags = {true, true, false};
             RefillPlayer();
         }},
    });
}

// ---------------------------------------------------------------------------------------------------
// Step 16: the Cut to 3D and back under the HUD.

void AVordelUITest::StepGrayboxCut()
{
    if (!Player)
    {
        return;
    }
    // The step must begin in the side view, because it toggles instead of asking for a given view:
    // started in 3D, the first toggle would lead away from what IsCutDone(true) waits for. The
    // second toggle brings the side view back, which the dialogue step expects.
    RunPhases({
        {0.0, [&] { ToggleReality(); }},
        {0.5, [&] { return IsCutDone(true); }, nullptr},
        {0.6, [&] { TakeShot("21_graybox_crosshair"); }},
        {0.7, [&] { ToggleReality(); }},
        {0.5, [&] { return IsCutDone(false); },
         [&] { Check(true, "the pawn cuts to 3D and back under the final HUD"); }},
    });
}

// ---------------------------------------------------------------------------------------------------
// Step 17: the dialogue box.

bool AVordelUITest::IsDialogueBoxOnScreen(const FVordelDialogueBoxRect* Box, const FVector2D& Viewport,
                                          std::string& OutDetail)
{
    // A null box stands for no dialogue on screen and fails. The detail text is filled in on each
    // path, so the check always has something to report.
    if (!Box)
    {
        OutDetail = "no box";
        return false;
    }
    OutDetail = Str::Printf("box x %.0f..%.0f, y %.0f..%.0f of %.0f x %.0f", Box->Left, Box->Right, Box->Top,
                            Box->Bottom, Viewport.X, Viewport.Y);
    // Touching an edge still counts as on screen. In a 1920 x 1080 viewport a box with its bottom
    // at 1080 passes, and one at 1081 fails.
    return Box->Left >= 0.0 && Box->Top >= 0.0 && Box->Right <= Viewport.X && Box->Bottom <= Viewport.Y;
}

bool AVordelUITest::IsDialogueBoxOnScreen(std::string& OutDetail) const
{
    FVordelDialogueBoxRect Box;
    // The rectangle is only used when the director reports that there is one. Otherwise null is
    // handed on, so an unfilled box is never measured.
    const bool bBox = Director->GetDialogueBoxRect(Box);
    return IsDialogueBoxOnScreen(bBox ? &Box : nullptr, FScreenProjection::GetViewportSize(), OutDetail);
}

void AVordelUITest::StepDialogueBox()
{
    FVordelUITestRun& Run = GetRun();
    UVordelDialogueSubsystem* Dialogue = UVordelDialogueSubsystem::Get(this);
    if (!Dialogue || !Player)
    {
        return;
    }
    // These three are read at the start of each call, before the phase acts. They describe the box
    // as it was before anything the same phase says or clears, so a phase that starts a line must
    // ask the director again to see it.
    const int32 Visible = Director->GetDialogueVisibleCount();
    const int32 Length = Director->GetDialogueLength();
    const std::string Speaker = Director->GetDialogueSpeaker();
    std::string Detail;
    RunPhases({
        {0.4, [&]
         { Dialogue->SayText(this, "Vordel", "Don't look out there. There is nothing out there.", 3.2f); }},
        {0.5,
         [&]
         {
             // Keeps how many letters were out early on. The next phase needs this number to show
             // that the line grew, and was not simply complete from the beginning.
             Run.SavedCount = Visible;
             Check(Director->IsDialogueShowing() && Speaker == "Vordel",
                   "a line said through the dialogue subsystem opens the dialogue box", Speaker);
             // Both ends are excluded. The spoken line has 49 characters, so 0 would mean that
             // nothing has been typed yet and 49 that it appeared all at once.
             Check(Visible > 0 && Visible < Length,
                   "the letters appear in time: only part of the line is out after half a second",
                   Str::Printf("%d of %d", Visible, Length));
             TakeShot("23a_dialogue_typing");
         }},
        {1.6,
         [&]
         {
             // The waits of 0.5 and 1.6 put this about 2.1 after the line began, inside its length
             // of 3.2. The next phase comes 1.9 later, at about 4.0, when the line must be over.
             Check(Visible == Length && Run.SavedCount < Length, "the whole line is out well before it ends",
                   Str::Printf("%d of %d", Visible, Length));
             Check(IsDialogueBoxOnScreen(Detail), "side view: the dialogue box is on screen", Detail);
             TakeShot("23b_dialogue_vordel");
         }},
        {1.9,
         [&]
         {
             Check(!Director->IsDialogueShowing(), "the box goes when the line is over");
             Dialogue->SayText(this, "Mother", "Supper's at six, dear. Wash your hands.", 3.0f);
         }},
        {1.8,
         [&]
         {
             Check(Speaker == "Mother", "the box names the speaker of the line", Speaker);
             TakeShot("23c_dialogue_mother");
         }},
        {0.6,
         [&]
         {
             const bool bStarted = Dialogue->Say(this, "Child.Mirror", true);
             // Asked again because the Speaker local was taken before Say ran and would still name
             // the speaker of the line before.
             const std::string Now = Director->GetDialogueSpeaker();
             Check(bStarted && Now == "Child",
                   "a line id from dialogue.json is shown under its speaker's name", Now);
         }},
        {1.5, [&] { TakeShot("23d_dialogue_child"); }},
        {0.5, [&] { Dialogue->ClearLine(); }},
        {0.6,
         [&]
         {
             Check(!Director->IsDialogueShowing(), "a line that is taken down takes its box with it");
             // Goes through the pawn's own input for the cut, where step 16 toggles the reality
             // component directly. The next line is spoken only once the cut to 3D is done, so the
             // box is measured in that view from the start.
             Player->InputCut();
         }},
        {0.5, [&] { return IsCutDone(true); },
         [&] { Dialogue->SayText(this, "Vordel", "Hold still. This is for you.", 2.6f); }},
        {1.5,
         [&]
         {
             const bool bOnScreen = IsDialogueBoxOnScreen(Detail);
             Check(bOnScreen && Visible == Length, "3D: the dialogue box is on screen with its whole line",
                   Detail);
             TakeShot("23e_dialogue_3d");
         }},
        {0.6,
         [&]
         {
             // The line is cleared before the cut back, so no box is left open, and the last phase
             // then waits for the side view to settle before the next step.
             Dialogue->ClearLine();
             Player->InputCut();
         }},
        {0.5, [&] { return IsCutDone(false); }, nullptr},
    });
}

// ---------------------------------------------------------------------------------------------------
// Step 18: the debug HUD.

void AVordelUITest::StepDebugHud()
{
    const AHUD* Hud = Controller->GetHUD();
    const auto PressF3 = [&] { PressKey(EKeys::F3); };
    RunPhases({
        {0.3, PressF3},
        {0.45,
         [&]
         {
             // Both halves are tested, since the debug HUD must replace the final one and not lie
             // on top of it. The second press of the key puts the final HUD back for the steps
             // that follow.
             Check(Hud && Hud->bShowHUD && !Director->IsHudVisible(),
                   "F3 shows the debug HUD in place of the final HUD");
             TakeShot("22_graybox_debug_hud");
         }},
        {0.7, PressF3},
        {0.45, [&]
         { Check(Hud && !Hud->bShowHUD && Director->IsHudVisible(), "F3 again brings the final HUD back"); }},
    });
}

// ---------------------------------------------------------------------------------------------------
// Step 19: the pause menu in play.

void AVordelUITest::StepPauseMenu()
{
    FVordelUITestRun& Run = GetRun();
    RunPhases({
        {0.3,
         [&]
         {
             Run.SavedCount = CountCuePlays(Audio.Get(), "ui_pause");
             // The second baseline goes into the float field because SavedCount is already taken
             // by the pause sound. Whole() turns it back into a count when the game is resumed.
             Run.SavedValue = static_cast<float>(CountCuePlays(Audio.Get(), "ui_resume"));
             PressKey(EKeys::Escape);
         }},
        {0.4,
         [&]
         {
             Check(IsScreen("Pause") && IsPaused(), "Esc opens the pause menu and pauses the game",
                   ScreenName());
             Check(CountCuePlays(Audio.Get(), "ui_pause") == Run.SavedCount + 1,
                   "opening the pause menu plays the pause sound");
             Check(Str::EqualsIgnoreCase(Label(), "Resume"), "the pause menu opens with Resume selected",
                   Label());
             Run.SavedSeconds = GetWorld()->GetTimeSeconds();
         }},
        {0.6,
         [&]
         {
             // The phases' clock has to go on while the game is paused, or the wait of 0.6 before
             // this would never end. World time must not: going from 120.000 to 120.016 passes as
             // a leftover frame, 120.600 fails.
             const double Advanced = GetWorld()->GetTimeSeconds() - Run.SavedSeconds;
             Check(Advanced < 0.02, "world time stands still while paused",
                   Str::Printf("advanced %.3fs in %.1fs", Advanced, PhaseClock()));
         }},
        {0.7, [&] { PressKey(EKeys::Down); }},
        {0.35,
         [&]
         {
             Check(Str::EqualsIgnoreCase(Label(), "Settings"),
                   "menu keys work while the game is paused (the arrow keys move as W and S do)", Label());
             // The exact positions are checked, not only that the rows exist, so a new row placed
             // above the last one breaks this check. Settings needs no mention here, as the step
             // down from Resume has just landed on it.
             Check(Director->FindItemByName("Resume") == 0 && Director->FindItemByName("Controls") == 2 &&
                       Director->FindItemByName("Restart scene") == 3 &&
                       Director->FindItemByName("Restart game") == 4 &&
                       Director->FindItemByName("Quit to title") == 5,
                   "the pause menu lists Resume, Settings, Controls, Restart scene, Quit to title");
             // Calls the director directly instead of sending a key. The selection must still be
             // on Settings from the move before, since that is the row this opens.
             Director->OnUIAccept();
         }},
        {0.6,
         [&]
         {
             // A result of -1 means that the page has no such row. Voice must be found and Reset
             // records must not.
             Check(IsScreen("Settings") && Director->FindItemByName("Voice") != -1 &&
                       Director->FindItemByName("Reset records") == -1,
                   "the pause menu opens the same settings, without Reset records", ScreenName());
             TakeShot("22b_pause_settings");
         }},
        {0.7, [&] { PressKey(EKeys::Escape); }},
        {0.35,
         [&]
         {
             Check(IsScreen("Pause"), "Esc in the settings returns to the pause menu", ScreenName());
             Select("Controls");
             Director->OnUIAccept();
         }},
        {0.6,
         [&]
         {
             Check(IsScreen("Controls"), "the pause menu opens the controls card", ScreenName());
             TakeShot("22c_pause_controls");
         }},
        {0.7, [&] { Director->OnUIBack(); }},
        {0.35,
         [&]
         {
             Check(IsScreen("Pause") && IsPaused(),
                   "Back on the controls card returns to the pause menu, still paused", ScreenName());
             // The cursor was left on Controls, so Resume is selected again before gamepad Start
             // is pressed.
             Check(Select("Resume"), "the selection returns to Resume");
             PressKey(EKeys::Gamepad_Special_Right);
         }},
        {0.4,
         [&]
         {
             Check(ScreenName().empty() && !IsPaused(), "gamepad Start resumes the game");
             Check(CountCuePlays(Audio.Get(), "ui_resume") == Whole(Run.SavedValue) + 1,
                   "resuming plays the resume sound");
             PressKey(EKeys::SpaceBar);
         }},
        {0.25,
         [&] {
             // Looks a quarter of a second after the press, while a jump should still be in the
             // air. The pause of 1.2 that ends the step gives the pawn time to land before the
             // next one begins.
             Check(IsPlayerInAir(),
                   "gameplay keys reach the pawn again after the pause menu closes (Space jumps)");
         }},
        {1.2, nullptr},
    });
}

// ---------------------------------------------------------------------------------------------------
// Step 20: the hidden settings from the pause menu, on the gamepad.

void AVordelUITest::StepHiddenSettingsPad()
{
    FVordelUITestRun& Run = GetRun();
    RunPhases({
        {0.3,
         [&]
         {
             // Locks the hidden settings first, so the sequence entered below has to open them by
             // itself. They stay open afterwards, and step 24 needs that when it looks for God
             // mode among the key bindings.
             Flow->SetSecretsUnlocked(false);
             PressKey(EKeys::Escape);
         }},
        {0.4,
         [&]
         {
             Check(IsScreen("Pause"), "Esc opens the pause menu (for the code)", ScreenName());
             Check(Select("Settings"), "the pause menu lists Settings");
             Director->OnUIAccept();
         }},
        {0.6,
         [&]
         {
             Check(IsScreen("Settings") && Director->FindItemByName("God mode") == -1 &&
                       Director->FindItemByName("Art style") == -1,
                   "closed again, the pause menu's settings have no hidden rows", ScreenName());
             Run.SavedCount = 0;
             Run.SavedValue = static_cast<float>(CountCuePlays(Audio.Get(), "reality_glint_triple"));
         }},
        {0.0, [&] { return EnterKeySequence(GetHiddenSettingsPadKeys()); }, nullptr},
        {0.4,
         [&]
         {
             const int32 Plays = CountCuePlays(Audio.Get(), "reality_glint_triple");
             // The sound must have played exactly once more. Opening the settings without it
             // fails, and so does playing it twice for one sequence.
             Check(Flow->AreSecretsUnlocked() && Plays == Whole(Run.SavedValue) + 1,
                   "the sequence on the gamepad opens the hidden settings in the pause menu, with its sound",
                   Str::Printf("%s %d -> %d", "reality_glint_triple", Whole(Run.SavedValue), Plays));
             // The buttons of the sequence are also menu buttons. If one of them got through, it
             // could leave the page or resume the game, so the page and the pause are both tested.
             Check(
                 IsScreen("Settings") && IsPaused(),
                 "the sequence's buttons do not act as menu buttons: the page stays open and the game paused",
                 ScreenName());
             Check(Str::EqualsIgnoreCase(Label(), "Art style") && Director->FindItemByName("God mode") != -1,
                   "the hidden rows appear in the pause menu's settings, the cursor on the first", Label());
             TakeShot("22d_pause_settings_after_code");
         }},
        {0.5, [&] { PressKey(EKeys::Escape); }},
        {0.35, [&] { PressKey(EKeys::Escape); }},
        {0.5,
         [&] { Check(ScreenName().empty() && !IsPaused(), "Esc twice resumes the game", ScreenName()); }},
    });
}

// ---------------------------------------------------------------------------------------------------
// Step 21: a later death, renewing by mouse and the victory screen.

int32 AVordelUITest::RecordDeaths() const
{
    // A missing record counts as no deaths, so the baseline taken before the killing blow is
    // always a number.
    const UVordelFlowSlotSave* Record = Flow->GetSlot(0);
    return Record ? Record->Deaths : 0;
}

void AVordelUITest::StepLaterDeath()
{
    FVordelUITestRun& Run = GetRun();
    const std::string Text = Director->GetContractText();
    RunPhases({
        {0.0, [&] { return Player != nullptr; },
         [&]
         {
             // Stored before the blow, because the death is added to the record later and the
             // phase after the renewal expects exactly one more.
             Run.SavedValue = static_cast<float>(RecordDeaths());
             KillPlayer();
         }},
        {2.4, [&] { return ContractPhase() == "Terms"; },
         [&]
         {
             Check(IsScreen("Contract") && Text == "The contract, then.",
                   "a later death: one short line, then the terms", Text);
             Check(Player && Player->IsHealthDown(),
                   "the pawn does not respawn by itself behind the contract");
             Check(Label() == "Renew contract", "the terms open with Renew contract selected again", Label());
             TakeShot("23f_contract_repeat");
         }},
        {0.7,
         [&]
         {
             // In the list of terms, row 4 is Quit and row 3 is Renew contract, as the checks here
             // confirm. Hovering Quit first moves the selection away, so the click has to reach
             // its own row and cannot profit from a cursor already there.
             HoverItem(4);
             Check(Label() == "Quit", "mouse: hovering selects Quit", Label());
             const bool bHandled = ClickItem(3);
             // The phase of the contract is asked again right after the click, in the same call,
             // so the click must take effect at once.
             Check(bHandled && ContractPhase() == "Renew", "mouse: a click on Renew contract renews",
                   ContractPhase());
         }},
        {0.0,
         [&] { return IsSceneReady(NoSuchScene, 1.8) && ScreenName().empty() && Flow->GetTakeNumber() > 1; },
         [&]
         {
             const UGhostHealthComponent* Health = Player ? Player->Health.Get() : nullptr;
             Check(Health && !Player->IsHealthDown() && Near(Health->SecureHP, Health->MaxHP, 1e-6),
                   "renewing reloads the scene with a living pawn at full health");
             // The reloaded scene has the same name as the one the pawn died in, so the name alone
             // could not show that the reload took place. The phase waits for a take number above
             // 1, and this then insists on exactly 2.
             Check(Flow->GetTakeNumber() == 2, "the retry is take 2",
                   Str::Printf("%d", Flow->GetTakeNumber()));
             const UVordelFlowSlotSave* Record = Flow->GetSlot(0);
             Check(Record && Record->Deaths == Whole(Run.SavedValue) + 1,
                   "the death is counted on the record");
             Check(ScreenName().empty() && Director->IsHudVisible(), "the HUD is back after the retry");
             // Opens the victory version directly, without a boss being beaten, so that its rows
             // can be tried in this room. Accepting the first row must restart the scene.
             Director->ShowDeathScreen(true);
         }},
        {1.8,
         [&]
         {
             Check(IsScreen("Victory") && Director->FindItemByName("Title") == 1,
                   "the victory end screen opens on request", ScreenName());
             Check(Label() == "Retry boss", "the end screen opens with its first item selected", Label());
             TakeShot("24_end_victory");
         }},
        {0.7, [&] { Director->OnUIAccept(); }},
        {1.0, [&] { return IsSceneReady(NoSuchScene, 1.8) && ScreenName().empty(); },
         [&] {
             Check(Player && !Player->IsHealthDown(),
                   "the first row of the victory screen restarts the scene");
         }},
    });
}

// ---------------------------------------------------------------------------------------------------
// Step 22: quitting to the title by mouse, and continuing.

void AVordelUITest::StepQuitByMouse()
{
    // While the walk is still in the room, its boss is stopped on each call so that she cannot
    // interfere with the mouse checks. Once the flow has moved on to the title the condition is
    // false, and the boss of the scene loaded last is left running.
    if (Flow->GetCurrentScene() == NoSuchScene)
    {
        FreezeBoss();
    }
    RunPhases({
        {0.0, [&] { Director->TogglePause(); }},
        {0.6,
         [&]
         {
             // The row is looked up once by name, and the same index is used for the hover and the
             // click, so both aim at one item even if the order of the menu changes.
             const int32 Item = Director->FindItemByName("Quit to title");
             HoverItem(Item);
             Check(Str::EqualsIgnoreCase(Label(), "Quit to title"),
                   "mouse: hovering reaches Quit to title in the pause menu", Label());
             Check(ClickItem(Item), "mouse: a click on Quit to title lands while paused");
         }},
        {0.0, [&] { return IsSceneReady("Title", 1.5) && IsScreen("Title"); },
         [&]
         {
             // The menu was left by loading another scene and not by resuming. A pause that
             // survived the change would leave the title standing still.
             Check(!IsPaused(), "returning to the title from the pause menu leaves the game unpaused");
             Check(StartsWithNoCase(Label(), "Continue"), "the title opens on Continue", Label());
             Director->OnUIAccept();
         }},
        {0.0, [&] { return IsSceneReady("Boss", 1.2); },
         [&] { Check(true, "the record resumes at the furthest scene reached (Boss)"); }},
    });
}

// ---------------------------------------------------------------------------------------------------
// Step 23: abandoning the contract.

void AVordelUITest::StepAbandon()
{
    FVordelUITestRun& Run = GetRun();
    // Taken at the start of each call, so a phase compares the text that stood before its own key
    // press.
    const std::string Text = Director->GetContractText();
    RunPhases({
        {1.0, [&] { return Player != nullptr; }, [&] { KillPlayer(); }},
        {2.6, [&] { return ContractPhase() == "Terms"; }, [&] { PressKey(EKeys::Escape); }},
        {0.35,
         [&]
         {
             // Escape may only move the cursor here. The phase must still be Terms, and the Enter
             // below then goes through Quit to the warning.
             Check(ContractPhase() == "Terms" && Label() == "Quit",
                   "Esc on the terms puts the cursor on Quit; it does not leave", Label());
             PressKey(EKeys::Enter);
         }},
        {1.0,
         [&]
         {
             Check(ContractPhase() == "Warn" && Label() == "Stay", "Quit asks first, with Stay selected",
                   Label());
             TakeShot("25_contract_warn");
             PressKey(EKeys::Escape);
         }},
        {0.5,
         [&]
         {
             Check(ContractPhase() == "Terms", "Esc on the warning goes back to the terms", ContractPhase());
             // The cursor is expected to be on Quit still after coming back, so this Enter opens
             // the warning a second time. The next phase relies on that: D moves from Stay to
             // Abandon.
             PressKey(EKeys::Enter);
         }},
        {0.9, [&] { PressKey(EKeys::D); }},
        {0.35,
         [&]
         {
             Check(Label() == "Abandon", "keyboard: D moves to Abandon", Label());
             PressKey(EKeys::Enter);
         }},
        {1.4,
         [&]
         {
             Check(ContractPhase() == "Abandon" && Text == "You abandoned our contract.",
                   "Abandon: the contract says so", Text);
             TakeShot("26_contract_abandon");
         }},
        {0.0, [&] { return IsSceneReady("Title", 1.5) && IsScreen("Title"); },
         [&]
         {
             Check(Flow->bContractPending, "abandoning leads to the title");
             Check(StartsWithNoCase(Label(), "Continue"), "the title opens with Continue selected", Label());
             // Counts the start sound before the first Continue. The refusal must leave the count
             // unchanged, and only the second Continue may raise it, by one.
             Run.SavedCount = CountCuePlays(Audio.Get(), "ui_start_game");
             PressKey(EKeys::Enter);
         }},
        {1.4,
         [&]
         {
             // The refusal is drawn over the title: the flow must still be at Title and no change
             // of scene may have begun.
             Check(IsScreen("Contract") && ContractPhase() == "Refuse" &&
                       Flow->GetCurrentScene() == FName("Title") && !Flow->IsTransitioning(),
                   "after abandoning, the first Continue is answered by the contract's refusal", Text);
             TakeShot("27_contract_refusal");
             Director->OnUIAccept();
             Director->OnUIAccept();
         }},
        {0.9, [&] { return IsScreen("Title"); },
         [&]
         {
             // The pending flag must have been cleared by the refusal. If it stayed set, the next
             // Continue would be refused again and the last phase would wait for the boss scene in
             // vain.
             Check(!Flow->bContractPending && CountCuePlays(Audio.Get(), "ui_start_game") == Run.SavedCount,
                   "the refusal is said once, and nothing started");
             Check(StartsWithNoCase(Label(), "Continue"), "the title is back with Continue selected",
                   Label());
             PressKey(EKeys::Enter);
         }},
        {0.0, [&] { return IsSceneReady("Boss", 1.2); },
         [&]
         {
             Check(CountCuePlays(Audio.Get(), "ui_start_game") == Run.SavedCount + 1,
                   "the next Continue starts the game: nobody is shut out");
         }},
    });
}

// ---------------------------------------------------------------------------------------------------
// Step 24: the menu keys and the key bindings.

int32 AVordelUITest::FindBindableRow(const std::string& Label)
{
    // The position in this list doubles as the row number handed to GetBindingRow. The first label
    // that matches in any letter case wins, and -1 means that there is none.
    const std::vector<FVordelBindableAction>& Actions = UVordelKeyBindings::GetBindableActions();
    for (size_t I = 0; I < Actions.size(); ++I)
    {
        if (Str::EqualsIgnoreCase(Actions[I].Label, Label))
        {
            return static_cast<int32>(I);
        }
    }
    return -1;
}

void AVordelUITest::StepBindings()
{
    if (!Player)
    {
        return;
    }
    // Repeated on each call for as long as the step lasts, since the jumps are tried in the boss
    // scene and a blow could upset the check of whether he is in the air.
    FreezeBoss();
    // The refill is skipped while the pawn is down or a screen is open, so it only works in live
    // play.
    if (!Player->IsHealthDown() && ScreenName().empty())
    {
        RefillPlayer();
    }
    UVordelKeyBindings* Bindings = UVordelKeyBindings::Get(this);
    const int32 Jump = FindBindableRow("Jump");
    // Read again on each call, so after a new binding or a reset the following phase already sees
    // the current key. The flag false asks for the keyboard key and true for the gamepad button,
    // as the check of Jump's row shows.
    const FKey JumpKey = Bindings ? Bindings->GetBindingRow(Jump, false) : FKey();
    const auto PressSpace = [&] { PressKey(EKeys::SpaceBar); };
    RunPhases({
        {1.0,
         [&]
         {
             // In these checks 1 leaves only the arrows, 2 leaves only W and S, and 0 is set again
             // before the page of bindings is opened.
             Flow->SetMenuKeys(1);
             Director->TogglePause();
         }},
        {0.6, [&] { PressKey(EKeys::S); }},
        {0.35,
         [&]
         {
             Check(Str::EqualsIgnoreCase(Label(), "Resume"),
                   "Menu keys on arrows only: S does not move the selection", Label());
             PressKey(EKeys::Down);
         }},
        {0.35,
         [&]
         {
             Check(Str::EqualsIgnoreCase(Label(), "Settings"),
                   "Menu keys on arrows only: the down arrow moves it", Label());
             Flow->SetMenuKeys(2);
             // Up would go from Settings back to Resume if it were still heard, so a selection
             // that stays on Settings shows that the key was ignored.
             PressKey(EKeys::Up);
         }},
        {0.35,
         [&]
         {
             Check(Str::EqualsIgnoreCase(Label(), "Settings"),
                   "Menu keys on WASD only: the up arrow does not move it", Label());
             Flow->SetMenuKeys(0);
             // J is pressed with Settings selected, so the page that opens tells both that J
             // confirms and which row was chosen.
             PressKey(EKeys::J);
         }},
        {0.5,
         [&]
         {
             Check(IsScreen("Settings"), "J confirms in the pause menu too", ScreenName());
             Check(Select("Key bindings"), "the settings list Key bindings");
             Director->OnUIAccept();
         }},
        {0.5,
         [&]
         {
             Check(IsScreen("Bindings") && Str::EqualsIgnoreCase(Label(), "Move left"),
                   "Key bindings opens its page with the first action selected", Label());
             Check(Director->FindItemByName("Cut (when allowed)") == -1 &&
                       Director->FindItemByName("God mode") != -1,
                   "the key-bindings page has no Cut key (2D and 3D are not switched by hand) and, the code "
                   "being in, "
                   "lists God mode");
             // Select also puts the cursor on Jump, and the accept in the next phase starts the
             // rebinding of that row. Bindings is tested before it is used, as it may be null.
             Check(Select("Jump") && Jump != -1 && JumpKey == EKeys::SpaceBar && Bindings &&
                       Bindings->GetBindingRow(Jump, true) == EKeys::Gamepad_FaceButton_Bottom,
                   "the page lists Jump with Space and the gamepad's lower face button");
         }},
        {0.5,
         [&]
         {
             TakeShot("28_key_bindings");
             Director->OnUIAccept();
         }},
        {0.5,
         [&]
         {
             Check(Bindings && Bindings->IsWaiting(), "confirming an action waits for its new key");
             PressKey(EKeys::H);
         }},
        {0.6,
         [&]
         {
             Check(Bindings && !Bindings->IsWaiting() && JumpKey == EKeys::H,
                   "the next key pressed becomes Jump", JumpKey.ToString());
             // The pressed key must go to the binding only. If the menu had taken it as well, the
             // page could have changed.
             Check(IsScreen("Bindings"), "the key that was bound did nothing else in the menu", ScreenName());
             TakeShot("28b_key_bindings_changed");
         }},
        {0.6,
         [&]
         {
             // Three levels have to be left in order: the key bindings, the settings and the pause
             // menu. One call fewer would leave the game paused, and the H that follows would not
             // reach the pawn.
             Director->OnUIBack();
             Director->OnUIBack();
             Director->OnUIBack();
         }},
        {0.6,
         [&]
         {
             Check(ScreenName().empty() && !IsPaused(), "Back three times leaves the pause menu",
                   ScreenName());
             PressKey(EKeys::H);
         }},
        {0.25, [&] { Check(IsPlayerInAir(), "the new key works in play: H jumps"); }},
        {1.4, PressSpace},
        {0.25,
         [&]
         {
             // The wait of 1.4 before Space lets the jump made with H end first. Only then does
             // standing on the ground show that Space did nothing, and not that he is still up
             // from the earlier jump.
             Check(!IsPlayerInAir(), "the old key no longer jumps");
             if (Bindings)
             {
                 // Puts the default keys back, so the walk does not leave its own binding behind.
                 // The next press of Space checks that the reset has worked.
                 Bindings->ResetBindings();
             }
         }},
        {0.5, PressSpace},
        {0.25, [&]
         { Check(IsPlayerInAir() && JumpKey == EKeys::SpaceBar, "Reset to defaults: Space jumps again"); }},
        {1.3, nullptr},
    });
}

// ---------------------------------------------------------------------------------------------------
// Step 25: restarting the game, which ends the walk.

void AVordelUITest::StepRestart()
{
    FVordelUITestRun& Run = GetRun();
    // Limited to the boss scene because the step ends in another one: after the restart the
    // condition is false and the new scene runs untouched.
    if (Flow->GetCurrentScene() == FName("Boss"))
    {
        FreezeBoss();
        if (Player && !Player->IsHealthDown() && ScreenName().empty())
        {
            RefillPlayer();
        }
    }
    RunPhases({
        {1.0, [&] { return Player != nullptr; },
         [&]
         {
             // Stored before the restart. The record must be wiped by it but this setting must
             // not, and the last check compares the two.
             Run.SavedValue = Flow->GetMouseSensitivity();
             Director->TogglePause();
         }},
        {0.6,
         [&]
         {
             Check(Select("Restart game"), "the pause menu lists Restart game");
             Director->OnUIAccept();
         }},
        {0.5,
         [&]
         {
             Check(IsScreen("Confirm") && Str::EqualsIgnoreCase(Label(), "Cancel"),
                   "Restart game asks first, with Cancel selected", Label());
             TakeShot("29_restart_confirm");
             // Accepts the selected Cancel, so the first visit to the question must change
             // nothing. The second visit comes from the settings page and goes through with it.
             Director->OnUIAccept();
         }},
        {0.5,
         [&]
         {
             Check(IsScreen("Pause") && !Flow->IsTransitioning(), "Cancel goes back and nothing is lost",
                   ScreenName());
             Check(Select("Settings"), "the pause menu lists Settings");
             Director->OnUIAccept();
         }},
        {0.5,
         [&]
         {
             Check(Select("Restart game"), "the settings list Restart game too");
             Director->OnUIAccept();
         }},
        {0.5,
         [&]
         {
             // The move and the check share one call, so the selection has to change at once.
             // Label() is asked after the move and is not a value sampled earlier.
             Move(0, 1);
             Check(IsScreen("Confirm") && Str::EqualsIgnoreCase(Label(), "Restart game"),
                   "one step down is Restart game", Label());
             Director->OnUIAccept();
         }},
        {0.0,
         [&]
         {
             // The scene is taken from the flow's order as the one right after Title, so a new
             // first scene needs no change here. An idle flow and a world at least 1.5 old make
             // sure that the new scene has settled.
             return Flow->GetCurrentScene() == NextSceneAfter(Flow->SceneOrder, "Title") && IsFlowIdle() &&
                    WorldAge() >= 1.5;
         },
         [&]
         {
             const UVordelFlowSlotSave* Record = Flow->GetSlot(0);
             const std::string Current = *Flow->GetCurrentScene();
             // A fresh record must exist, must no longer be marked as cleared and must name the
             // scene now playing as its furthest. Before the restart the furthest was Boss, so an
             // old record that was kept would fail.
             Check(Record && Record->bPreexisting && !Record->bCleared &&
                       Str::EqualsIgnoreCase(Record->FurthestScene, Current),
                   "Restart game: the record is the first day's again and the game starts from the very "
                   "beginning",
                   Record ? Str::Printf("%s: deaths %d, cleared %d, %.0f s played, furthest %s",
                                        Current.c_str(), Record->Deaths, Record->bCleared ? 1 : 0,
                                        Record->PlaySeconds, Record->FurthestScene.c_str())
                          : std::string("no record"));
             Check(Near(Flow->GetMouseSensitivity(), Run.SavedValue, 1e-6), "the settings are kept",
                   Str::Printf("%.2f", Flow->GetMouseSensitivity()));
         }},
    });
}
