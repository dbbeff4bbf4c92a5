// The boss check's routines about the fight as a whole: a Cut during her attack, the phase director
// down to the false victory, the scene flow after it, and the sounds her cues play.
#include "Checks/VordelBossTest.h"

#include "Arena/VordelBossFight.h"
#include "Audio/VordelAudio.h"
#include "Core/Algo.h"
#include "Core/Str.h"
#include "Fight/VordelAttackData.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Player/CombatComponent.h"
#include "Player/GhostHealthComponent.h"
#include "Player/VordelPlayerCharacter.h"

#include <cmath>

namespace
{
// Only the wind-up and the active part count as running; in every other state the attack is over
// for the director's purposes.
bool IsRunning(const AVordelBoss& Boss)
{
    return Boss.GetState() == EBossState::Windup || Boss.GetState() == EBossState::Active;
}

// The cues whose counts are recorded before an attack. One asked for later but absent here is
// counted from zero and so includes its earlier plays.
const char* const SnapshotCues[] = {"motif_note_1",          "motif_note_2",   "motif_note_3",
                                    "motif_note_4_resolved", "boss_shockwave", "boss_axe_windup"};

// A cue with no entry in the map has not been played and counts as 0.
int32 PlayCountOf(const UVordelAudio& Audio, const char* Cue)
{
    const int32* Count = Audio.PlayCounts.Find(FName(Cue));
    return Count ? *Count : 0;
}
} // namespace

// Damage goes in as a sword hit from the player and not as a change to her health, so her own
// handling of hits decides what it does. The untouchable check relies on this.
void AVordelBossTest::StrikeBoss(float Damage)
{
    Boss->ReceiveSwordHit(Player.Get(), Damage);
}

// Starts an attack, toggles the reality mode just before its first hit, and halfway through the
// Cut checks that her row clock has stood still.
bool AVordelBossTest::StepCutDuring()
{
    const char* Name = Current().Name.c_str();
    URealityComponent* Reality = Player->Reality.Get();
    switch (SubStep)
    {
    case 0:
        if (SubStepClock() >= 0.4f)
        {
            Check(Boss->StartAttackById(Current().AttackRow),
                  Str::Printf("%s: attack starts from the data file", Name));
            NextSubStep();
        }
        return false;
    case 1:
    {
        const float ToHit = Boss->GetSecondsToHit(0);
        // Zero and negative values are shut out, so the Cut starts at most 0.2 s before the hit
        // and not after it.
        if (IsBusy() && ToHit > 0.f && ToHit <= 0.2f)
        {
            // Must be read before the toggle, as the next step measures from here how far her
            // timeline has moved.
            HeldValue = Boss->GetRowClock();
            Reality->ToggleMode();
            NextSubStep();
        }
        else if (!IsBusy() && SubStepClock() > 0.2f)
        {
            // The attack ended without the window above being met. The 0.2 s wait keeps the first
            // moments after the start from being taken for its end.
            Check(false, Str::Printf("%s: Cut starts before the strike", Name));
            return true;
        }
        return false;
    }
    case 2:
        // Halfway through, the switch must still be going on, so the suppression and the halted
        // clock are seen at work.
        if (SubStepClock() >= 0.5f * Reality->CutDurationSeconds)
        {
            Check(Reality->bSwitching && Player->IsSwitchingOrSuper(),
                  Str::Printf("%s: hits are suppressed during the Cut", Name));
            const float Advance = Boss->GetRowClock() - HeldValue;
            // Allows 0.05 s for the frames at the edge of the Cut. With a Cut of 0.6 s the check
            // comes after 0.3 s, and a clock that kept running would be far over the limit.
            Check(Advance < 0.05f, Str::Printf("%s: the boss timeline stands still during the Cut", Name),
                  Str::Printf("advanced %.3fs in %.2fs", Advance, SubStepClock()));
            NextSubStep();
        }
        return false;
    case 3:
        if (!IsBusy() && !Reality->bSwitching && SubStepClock() > 0.3f)
        {
            NextSubStep();
        }
        return false;
    default:
        if (SubStepClock() < 0.12f)
        {
            return false;
        }
        // The mode was toggled once, so this holds only for a scenario that begins outside 3D.
        Check(Reality->GetMode() == ERealityMode::FirstPerson3D,
              Str::Printf("%s: the Cut commits to 3D", Name));
        CheckOutcomes();
        return true;
    }
}

// Counts the events instead of setting a flag, so that a second one would show in the checks for
// exactly one.
void AVordelBossTest::CountFalseVictory(AVordelBoss* /*Defeated*/)
{
    ++FalseVictoryEvents;
}

// Step 0 checks the data and sets up the fight, step 1 judges the attack that opens a phase, and
// step 2 lets it finish and cuts her health down to the next phase. Steps 1 and 2 repeat until the
// phases run out; step 3 then kills her and the last step watches that she stays dead.
bool AVordelBossTest::StepDirector()
{
    UVordelAttackData* Data = UVordelAttackData::Get(this);
    // Without data the list is empty, and step 0 ends the scenario before anything indexes it.
    const std::vector<FBossPhase> Phases = Data ? Data->GetPhases() : std::vector<FBossPhase>();
    const bool bRunning = IsRunning(*Boss);
    Player->Health->Refill();
    // Max is a divisor in the messages, so it falls back to 1 when MaxHP is not positive.
    const float Max = Boss->MaxHP > 0.f ? Boss->MaxHP : 1.f;
    bool bDone = false;
    switch (SubStep)
    {
    case 0:
    {
        Check(Num(Phases) == 3, "Director: the data file defines the fight's three phases",
              Str::Printf("%d phases", Num(Phases)));
        if (Phases.empty())
        {
            return true;
        }
        Boss->bUsePhaseDirector = true;
        Boss->bFalseVictoryEnding = true;
        Boss->bAutoAttack = true;
        Boss->bHopAround = true;
        Boss->bForceReality = true;
        Boss->IdleSeconds = 0.3f;
        bLegsSeen = false;
        std::vector<float> Marks;
        bool bMirrorOut = true;
        for (const FBossPhase& Phase : Phases)
        {
            // Only limits strictly between 0 and 1 divide the bar. Limits of 0.667, 0.333 and 0
            // give two marks, since the last phase runs down to nothing.
            if (Phase.MinHealthPercent > 0.f && Phase.MinHealthPercent < 1.f)
            {
                Marks.push_back(Phase.MinHealthPercent);
            }
            bMirrorOut = bMirrorOut && !Str::EqualsIgnoreCase(Phase.EntryAttack, "B13_axe_in_the_mirror") &&
                         !FindByPredicate(Phase.Attacks, [](const std::string& Attack)
                                          { return Str::EqualsIgnoreCase(Attack, "B13_axe_in_the_mirror"); });
        }
        // The count is tested first, which keeps Marks[0] and Marks[1] from being read out of a
        // shorter list.
        Check(Num(Marks) == 2 && std::fabs(Marks[0] - 0.667f) <= 0.01f &&
                  std::fabs(Marks[1] - 0.333f) <= 0.01f,
              "Director: her bar is marked at two thirds and at one third",
              Str::Printf("%d marks", Num(Marks)));
        Check(bMirrorOut, "Director: Axe in the Mirror is out of the fight");
        // The last phase begins where the one before it ends. With fewer than two phases the value
        // is -1, which no sensible fraction comes near, so the check fails.
        const float BeforeLast = Num(Phases) >= 2 ? Phases[Phases.size() - 2].MinHealthPercent : -1.f;
        Check(std::fabs(Boss->LegsOutHealthFraction - BeforeLast) <= 0.01f,
              "Director: her legs come out as the last phase begins");
        // Bound once only; a second binding would count each event twice and break the checks for
        // a single one.
        if (!bFalseVictoryBound)
        {
            Boss->OnFalseVictory.AddUObject(this, &AVordelBossTest::CountFalseVictory);
            bFalseVictoryBound = true;
        }
        FalseVictoryEvents = 0;
        DirectorPhase = 0;
        NextSubStep();
        break;
    }
    case 1:
        // An attack has just begun if she is running now and was not on the last call.
        if (bRunning && !bWasRunning)
        {
            const std::string& Row = Boss->GetCurrentAttack().AttackID;
            // The legs act is set apart because it can come before the last phase's opening
            // attack. The step stays at 1 and waits for that next attack.
            if (Str::EqualsIgnoreCase(Row, Boss->LegsOutAttackID))
            {
                // Fails on a second legs act, as bLegsSeen is set right after the first.
                Check(!bLegsSeen && Boss->GetHealth() <= Boss->LegsOutHealthFraction * Max + 0.01f,
                      "Director: the legs come out once, when a third of her health is left",
                      Str::Printf("%.0f%% health", Boss->GetHealth() * 100.f / Max));
                bLegsSeen = true;
                // Restarts the step's clock, so the phase's own opening attack gets the full 8
                // seconds after the legs began.
                SubStepStart = Now();
                TakeShot("Director_bar_last_third");
            }
            else if (IsValidIndex(Phases, DirectorPhase))
            {
                const FBossPhase& Phase = Phases[DirectorPhase];
                Check(Str::EqualsIgnoreCase(Boss->GetPhaseName(), Phase.Name) &&
                          Contains(Boss->GetEmittedCues(), FName(Phase.Cue)),
                      Str::Printf("Director: phase %s at %.0f%% health", Phase.Name.c_str(),
                                  Boss->GetHealth() * 100.f / Max),
                      Str::Printf("boss reports %s", Boss->GetPhaseName().c_str()));
                // A phase without an entry attack may open with any row in its list; otherwise
                // only the named one will do.
                const bool bOpens =
                    Phase.EntryAttack.empty()
                        ? FindByPredicate(Phase.Attacks, [&Row](const std::string& Attack)
                                          { return Str::EqualsIgnoreCase(Attack, Row); }) != nullptr
                        : Str::EqualsIgnoreCase(Row, Phase.EntryAttack);
                Check(
                    bOpens,
                    Str::Printf("Director: phase %s opens with %s", Phase.Name.c_str(),
                                Phase.EntryAttack.empty() ? "one of its attacks" : Phase.EntryAttack.c_str()),
                    Row);
                NextSubStep();
            }
        }
        else if (SubStepClock() > 8.f)
        {
            Check(false, Str::Printf("Director: phase %d starts an attack", DirectorPhase));
            // Jumps straight to the killing blow, so the ending is still checked when a phase
            // never opened.
            SubStep = 3;
        }
        break;
    case 2:
        if (Boss->IsShieldUp())
        {
            const FVector BossAt = Boss->GetActorLocation();
            const FVector Seam = Boss->GetSeamLocation(1.f);
            FVector Out = Seam - BossAt;
            Out.Z = 0;
            // The player is put 120 cm beyond the seam, on the line from her through it. With the
            // seam 200 cm out along X, that is 320 cm from her. Z was cleared first so the seam's
            // height does not tilt the direction.
            const FVector Stand = Seam + Out.GetSafeNormal() * 120.0;
            Player->PlaceAt(FVector(Stand.X, Stand.Y, GroundZ), -1.f);
            // A strike of 0 damage, which leaves the drop in health to the blow that ends the
            // phase.
            StrikeBoss(0.f);
            LastStrikeTime = Now();
        }
        else if (Player->IsFrozen() && Player->Combat->GetSwingState() == ESwordState::Idle)
        {
            Player->InputAttack();
        }
        // The next phase is not forced while an attack runs, nor within 0.25 s of the last strike
        // at the shield.
        if (!bRunning && SubStepClock() > 0.3f && Now() - LastStrikeTime > 0.25f)
        {
            ++DirectorPhase;
            if (IsValidIndex(Phases, DirectorPhase))
            {
                // Aims 5 percent of the bar above the new phase's lower limit, which is inside
                // that phase. With 1000 HP and a limit of 0.333, she is left with 383.
                const float Target = (Phases[DirectorPhase].MinHealthPercent + 0.05f) * Max;
                // A staggered boss takes multiplied damage, so the blow is divided by the same
                // factor. To take 300 HP at a multiplier of 2, the strike is 150.
                const float Divider = Boss->IsStaggered() ? Boss->CounterDamageMultiplier : 1.f;
                // The lower bound of 0 keeps the damage from going negative when she is already
                // below the target.
                StrikeBoss(FMath::Max(Boss->GetHealth() - Target, 0.f) / Divider);
                Player->PlaceAt(FVector(BossSpot.X - 300, BossSpot.Y, GroundZ), 1.f);
                // Goes back a step, so SubStep and its clock are set by hand; an old start time
                // could trip the 8 second limit at once.
                SubStep = 1;
                SubStepStart = Now();
            }
            else
            {
                NextSubStep();
            }
        }
        break;
    case 3:
        // Four times her full health kills from any point of the bar. The checks follow in the
        // same call, so death, event, cue and line must all come with the blow itself.
        StrikeBoss(4.f * Max);
        Check(Boss->GetState() == EBossState::Dead && Boss->GetHealth() <= 0.f,
              "B24: boss health reaches zero");
        Check(FalseVictoryEvents == 1 && Contains(Boss->GetEmittedCues(), FName("Vordel.B24.FalseVictory")),
              "B24: the false-victory event and cue fire once", Str::Printf("%d events", FalseVictoryEvents));
        Check(Contains(Boss->GetSpokenLines(), FName("Boss.FalseVictory")), "B24: she says her last line");
        NextSubStep();
        break;
    default:
        // Waits a second longer than her respawn time, so a respawn would already have happened
        // when her state is checked.
        if (SubStepClock() < Boss->RespawnSeconds + 1.f)
        {
            break;
        }
        {
            Check(Boss->GetState() == EBossState::Dead && Boss->GetHealth() <= 0.f && FalseVictoryEvents == 1,
                  "B24: no respawn and no second health bar",
                  Str::Printf("%.1fs later: HP %.1f, %d events", SubStepClock(), Boss->GetHealth(),
                              FalseVictoryEvents));
            std::string Missing;
            Check(CuesInOrder(Boss->GetEmittedCues(),
                              {"Vordel.B24.FalseVictory", "Vordel.B24.Note1", "Vordel.B24.Note2",
                               "Vordel.B24.Note3", "Vordel.B24.Note4"},
                              Missing),
                  "B24: the ending plays its four notes, the fourth included", Missing);
            Check(bLegsSeen && Boss->HasLegsOut(), "Director: her legs came out during the fight");
            // Puts the switches back, so a scenario run later on the same boss does not inherit
            // the director or the forced flips.
            Boss->bHopAround = false;
            Boss->bForceReality = false;
            Boss->bUsePhaseDirector = false;
            Boss->bFalseVictoryEnding = false;
            Boss->bAutoAttack = false;
            Boss->IdleSeconds = 1.1f;
            bDone = true;
        }
        break;
    }
    // Updated after the steps have compared it with the current state. This is why they leave by
    // break and not by return while the scenario goes on.
    bWasRunning = bRunning;
    return bDone;
}

bool AVordelBossTest::StepFlow()
{
    UVordelBossFightSubsystem* Fight = UVordelBossFightSubsystem::Get(this);
    UVordelAttackData* Data = UVordelAttackData::Get(this);
    UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(this);
    UVordelAudio* Audio = UVordelAudio::Get(this);
    if (!Fight || !Data || !Flow || !Audio)
    {
        Check(false, "Flow: fight subsystem, attack data and flow exist");
        return true;
    }
    const FBossFightSettings Settings = Data->GetFightSettings();
    if (SubStep == 0)
    {
        Fight->SetupFight(Boss.Get());
        // The health is compared only if the data file sets a positive BossMaxHP; otherwise there
        // is no figure to hold it to.
        Check(Boss->bUsePhaseDirector == Settings.UsePhaseDirector &&
                  Boss->bFalseVictoryEnding == Settings.FalseVictoryEnding &&
                  Boss->bChasePlayer == Settings.ChasePlayer && Boss->bHopAround == Settings.HopAround &&
                  (Settings.BossMaxHP <= 0.f || std::fabs(Boss->GetHealth() - Settings.BossMaxHP) <= 1e-8f),
              "Flow: the fight settings from the data file are applied to the boss",
              Str::Printf("%.0f HP", Boss->GetHealth()));
        // The count before the blow, kept because the music may have played earlier in the run.
        // The check asks for exactly one more.
        HeldValue = static_cast<float>(PlayCountOf(*Audio, "music_false_victory"));
        StrikeBoss(4.f * FMath::Max(Boss->MaxHP, 1.f));
        Check(PlayCountOf(*Audio, "music_false_victory") == static_cast<int32>(std::lround(HeldValue)) + 1,
              "Flow: the false-victory music starts once");
        NextSubStep();
        return false;
    }
    const float Clock = SubStepClock();
    if (Clock >= 3.2f && !bRingsShotTaken)
    {
        bRingsShotTaken = true;
        TakeShot("B24_false_victory");
    }
    // Halfway through the beat the stage must be under way with nothing completed and no change of
    // scene begun. The flag makes this a single check.
    if (Clock >= 0.5f * Settings.FalseVictoryBeatSeconds && !bWarningShotTaken)
    {
        bWarningShotTaken = true;
        const float StageTime = Fight->GetFalseVictorySeconds();
        Check(StageTime > 0.f && !Fight->bSceneCompleted && !Flow->IsTransitioning(),
              "Flow: the scene stays for the false-victory beat", Str::Printf("%.1fs in", StageTime));
    }
    if (Fight->bSceneCompleted)
    {
        Check(Clock >= Settings.FalseVictoryBeatSeconds - 0.1f,
              "Flow: the scene is completed after the beat, not before", Str::Printf("%.2fs", Clock));
        Check(Flow->IsTransitioning(), "Flow: CompleteScene starts the change to the next scene");
        // Called after the transition has been checked, as the run has nothing left to look at in
        // this scene.
        QuitSoon();
        return true;
    }
    if (Clock > Settings.FalseVictoryBeatSeconds + 3.f)
    {
        Check(false, "Flow: the scene is completed after the beat, not before", "never completed");
        return true;
    }
    return false;
}

// Must run before the attack being measured; PlaysSinceSnapshot subtracts these figures.
void AVordelBossTest::SnapshotCueCounts()
{
    const UVordelAudio* Audio = UVordelAudio::Get(this);
    CueCountBaseline.clear();
    for (const char* Cue : SnapshotCues)
    {
        CueCountBaseline[Cue] = Audio ? PlayCountOf(*Audio, Cue) : 0;
    }
}

// The audio object keeps running totals, so only the difference says what one attack played: 3
// before and 5 now makes 2.
int32 AVordelBossTest::PlaysSinceSnapshot(const char* Cue) const
{
    const UVordelAudio* Audio = UVordelAudio::Get(this);
    const auto Before = CueCountBaseline.find(Cue);
    return (Audio ? PlayCountOf(*Audio, Cue) : 0) - (Before != CueCountBaseline.end() ? Before->second : 0);
}

// Takes three attacks in turn. For each it records the counts, starts the row, waits until it is
// over and compares.
bool AVordelBossTest::StepAudio()
{
    if (!UVordelAudio::Get(this))
    {
        Check(false, "Audio: the sound system exists");
        return true;
    }
    // The snapshot comes before the start, so a sound played at the very start of the attack is
    // counted. The step moves on only once she is idle.
    const auto StartWhenIdle = [this](float Wait, const char* Row)
    {
        if (Boss->GetState() == EBossState::Idle && SubStepClock() > Wait)
        {
            Player->Health->Refill();
            SnapshotCueCounts();
            Boss->StartAttackById(Row);
            NextSubStep();
        }
    };
    // The half second keeps an attack that was only just started from being read as finished.
    const bool bOver = !IsBusy() && SubStepClock() > 0.5f;
    switch (SubStep)
    {
    case 0:
        if (SubStepClock() >= 0.4f)
        {
            SnapshotCueCounts();
            Boss->StartAttackById("B09_fourth_note");
            NextSubStep();
        }
        return false;
    case 1:
        if (bOver)
        {
            const int32 A = PlaysSinceSnapshot("motif_note_1");
            const int32 B = PlaysSinceSnapshot("motif_note_2");
            const int32 C = PlaysSinceSnapshot("motif_note_3");
            Check(A == 1 && B == 1 && C == 1, "Audio: B09 plays its three notes once each",
                  Str::Printf("%d, %d, %d", A, B, C));
            Check(PlaysSinceSnapshot("motif_note_4_resolved") == 0, "Audio: B09's fourth beat is silent");
            NextSubStep();
        }
        return false;
    case 2:
        StartWhenIdle(0.2f, "B02_cradle_breaker");
        return false;
    case 3:
        if (bOver)
        {
            const int32 Plays = PlaysSinceSnapshot("boss_shockwave");
            Check(Plays == 1, "Audio: B02's shockwave plays its sound once", Str::Printf("%d", Plays));
            NextSubStep();
        }
        return false;
    case 4:
        StartWhenIdle(0.2f, "B01_sheltering_sweep");
        return false;
    default:
        if (!bOver)
        {
            return false;
        }
        {
            const int32 Plays = PlaysSinceSnapshot("boss_axe_windup");
            Check(Plays == 2, "Audio: B01 sounds a wind-up for each of its two sweeps",
                  Str::Printf("%d", Plays));
        }
        return true;
    }
}

// Compares data rows only, without running an attack, so it finishes in a single call.
bool AVordelBossTest::StepForkData()
{
    UVordelAttackData* Data = UVordelAttackData::Get(this);
    FAttackTiming B01, B02, B17;
    if (!Data || !Data->FindAttack("B01_sheltering_sweep", B01) ||
        !Data->FindAttack("B02_cradle_breaker", B02) || !Data->FindAttack("B17_household_supper", B17))
    {
        Check(false, "B17 data: rows B01, B02 and B17 exist");
        return true;
    }
    const int32 Count = Num(B01.Hits) + Num(B02.Hits);
    const bool bCounts = Num(B17.Hits) == Count;
    Check(bCounts, "B17 data: the fork replays every hit of B01 and B02",
          Str::Printf("%d hits", Num(B17.Hits)));
    const float Lead = B17.SequenceLeadSeconds;
    // The second part begins after the lead, the whole of B01 and the gap. With a lead of 0.5 s, a
    // length of 2.0 s and a gap of 0.3 s it starts at 2.8 s, and a B02 hit at 0.9 s is expected at
    // 3.7 s.
    const float B02Start = B01.GetLength() + Lead + B17.SequenceGapSeconds;
    // A wrong number of hits fails the times as well, and it keeps the loop from running, which
    // would otherwise index past the end of B17's hits.
    bool bTimes = bCounts;
    bool bFork = true;
    for (int32 I = 0; bCounts && I < Count; ++I)
    {
        const bool bFirst = I < Num(B01.Hits);
        // The fork's list is B01's hits followed by B02's. If B01 has 2 hits, index 2 is B02's
        // first.
        const FAttackHit& Source = bFirst ? B01.Hits[I] : B02.Hits[I - Num(B01.Hits)];
        const FAttackHit& Fork = B17.Hits[I];
        // Hits whose source names no weapon are exempt; only a reused weapon swing has to become
        // the fork.
        if (!Source.Weapon.empty() && !Str::EqualsIgnoreCase(Fork.Weapon, "Fork"))
        {
            bFork = false;
        }
        const float Offset = bFirst ? Lead : B02Start;
        // The start is shifted by the offset but the active time must stay the same, each to
        // within a millisecond.
        if (std::fabs(Fork.TimeSeconds - (Source.TimeSeconds + Offset)) > 0.001f ||
            std::fabs(Fork.ActiveSeconds - Source.ActiveSeconds) > 0.001f)
        {
            bTimes = false;
            break;
        }
    }
    Check(bTimes, "B17 data: hit times are B01's after the lead, then B02's after the gap",
          Str::Printf("lead %.2fs, B02 part starts at %.2fs", Lead, B02Start));
    Check(bFork, "B17 data: every reused swing uses the fork");
    return true;
}
