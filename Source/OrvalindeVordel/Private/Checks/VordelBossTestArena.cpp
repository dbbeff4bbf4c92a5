// The boss check's routines about her and the arena's hazards: the stair, the shield with the claws and
// the claws coming out; and the hazards asked for, refused, granted and missing.
#include "Checks/VordelBossTest.h"

#include "Boss/VordelHazardRequests.h"
#include "Core/Str.h"
#include "Fight/VordelAttackData.h"
#include "Player/GhostHealthComponent.h"
#include "Player/VordelPlayerCharacter.h"

namespace
{
// Only the windup and the active part count as running. Every other state reads as over, so a
// caller that needs her ready for the next row waits for Idle as well.
bool IsRunningRow(const AVordelBoss& Boss)
{
    return Boss.GetState() == EBossState::Windup || Boss.GetState() == EBossState::Active;
}
} // namespace

// Serves as the detail text of the check lines: ClawSlam followed by Wave gives "ClawSlam Wave ",
// and an empty record gives an empty text.
std::string AVordelBossTest::JoinRequestedHazards() const
{
    std::string Text;
    for (const FName& Name : RequestedHazards)
    {
        Text += Name.ToString() + " ";
    }
    return Text;
}

// Resets the tallies, then installs the handlers. A second call within one scenario starts the
// count again at zero, yet the pair kept for giving back is still the arena's own. Both handlers
// capture this check, so GiveBack has to run before the check goes away.
void AVordelBossTest::InstallCountingHazards(UVordelArenaHazardSubsystem& Hazards, bool bGrant)
{
    bGrantHazards = bGrant;
    HazardCount = 0;
    LastHazardName = FName();
    // A stamp this far back makes the query answer false until a request is granted.
    HazardStamp = -1000.f;
    // The second handler is the query: it answers true for 1.5 seconds after the latest grant.
    HazardHandlers.Install(
        Hazards,
        [this](FName Hazard, UObject*)
        {
            ++HazardCount;
            LastHazardName = Hazard;
            // A refusal leaves the stamp alone, so the query does not report a running hazard for
            // something that was turned down.
            if (bGrantHazards)
            {
                HazardStamp = Now();
            }
            return bGrantHazards;
        },
        [this] { return Now() - HazardStamp < 1.5f; });
}

// Called again and again until it answers true, with its place kept in SubStep. One recording
// provider, which grants everything, serves the stair, the shield and the claws coming out; the
// record is cleared before each so that each is judged on its own requests. The exits after the
// provider is installed give the arena's handlers back.
bool AVordelBossTest::StepArenaPartTwo()
{
    UVordelArenaHazardSubsystem* Hazards = UVordelArenaHazardSubsystem::Get(this);
    if (!Hazards)
    {
        Check(false, "Arena 2: the arena hazard subsystem exists");
        return true;
    }
    const float T = SubStepClock();
    // Compares number, order and names. ClawSlam then Wave fails against the reverse order, a
    // missing request or an extra third one. Testing the size first also keeps the index inside
    // the record.
    const auto Exactly = [this](std::initializer_list<const char*> Names)
    {
        if (RequestedHazards.size() != Names.size())
        {
            return false;
        }
        size_t I = 0;
        for (const char* Name : Names)
        {
            if (RequestedHazards[I++] != FName(Name))
            {
                return false;
            }
        }
        return true;
    };
    // HeldValue: a shot over the shoulder is due; HeldPoint.X: when the shield rose, Y: when the claws'
    // moment began.
    switch (SubStep)
    {
    case 0:
        // Each request renews the stamp, so the query stays true for 1.3 seconds after the latest
        // one, not the first.
        HazardHandlers.Install(
            *Hazards,
            [this](FName Hazard, UObject*)
            {
                RequestedHazards.push_back(Hazard);
                HazardStamp = Now();
                return true;
            },
            [this] { return Now() - HazardStamp < 1.3f; });
        RequestedHazards.clear();
        HazardStamp = -1000.f;
        Check(Boss->StartAttackById("B33_high_tide_stair"), "Arena 2: the stair starts from the data file");
        NextSubStep();
        return false;
    case 1:
    {
        const char* Stair = "Arena 2: the stair asks for the claws and, when they are down, for the tide";
        // A row that has not begun looks the same as one that has ended, so the first half second
        // is not judged.
        if (!IsRunningRow(*Boss) && T > 0.5f)
        {
            Check(Exactly({"ClawSlam", "Wave"}), Stair, JoinRequestedHazards());
            Check(Contains(Boss->GetSpokenLines(), FName("Boss.Stair")) &&
                      Contains(Boss->GetEmittedCues(), FName("Vordel.B33.Tide")),
                  "Arena 2: she says Boss.Stair and the tide's cue is sent");
            NextSubStep();
        }
        else if (T > 14.f)
        {
            Check(false, Stair, JoinRequestedHazards());
            HazardHandlers.GiveBack();
            return true;
        }
        return false;
    }
    case 2:
        // The stair counts as over once its active part ends, but the next row is started only
        // from Idle. This wait has no limit of its own; the scenario's time budget bounds it.
        if (Boss->GetState() == EBossState::Idle && T > 0.3f)
        {
            RequestedHazards.clear();
            Boss->bForceReality = true;
            Check(Boss->StartAttackById("B03_missing_plate"),
                  "Arena 2: the shield starts from the data file");
            NextSubStep();
        }
        return false;
    case 3:
    {
        const char* Barrage = "Arena 2: as the shield rises she asks for the claws to strike";
        if (Boss->IsShieldUp())
        {
            // Judged on the first frame the shield is seen up, so the request must have been made
            // by then, and it must be the only one since the record was cleared.
            Check(Exactly({"ClawBarrage"}), Barrage, JoinRequestedHazards());
            Player->Reality->bThirdPerson = true;
            // The shot is put off to 0.7 seconds into the next sub-step, while the shield is still
            // expected to be up. Clearing the flag there keeps it to a single shot.
            HeldValue = 1.f;
            HeldPoint.X = Now();
            NextSubStep();
        }
        else if (T > 6.f)
        {
            Check(false, Barrage, "the shield never rose");
            HazardHandlers.GiveBack();
            return true;
        }
        return false;
    }
    case 4:
        if (HeldValue > 0.f && T >= 0.7f)
        {
            HeldValue = 0.f;
            TakeShot("B03_shield_over_the_shoulder");
        }
        // While the shield is up this only waits, for up to 6 seconds. Falling through means it
        // has dropped, and the view and the forced reality are then put back.
        if (Boss->IsShieldUp())
        {
            if (T > 6.f)
            {
                Check(false, "Arena 2: she drops the shield when the claws are done", "still up");
                HazardHandlers.GiveBack();
                return true;
            }
            return false;
        }
        {
            Player->Reality->bThirdPerson = false;
            Boss->bForceReality = false;
            // The provider reports the claws as running for 1.3 seconds after the request, so a
            // drop near that time passes. One at 0.5 seconds would mean she did not wait for them,
            // and one at 3 seconds that she held on after they were done.
            const float Up = Now() - static_cast<float>(HeldPoint.X);
            Check(Up > 0.9f && Up < 2.5f, "Arena 2: she drops the shield when the claws are done",
                  Str::Printf("%.2fs after it rose", Up));
        }
        NextSubStep();
        return false;
    case 5:
        if (Boss->GetState() == EBossState::Idle && T > 0.3f)
        {
            // Stays empty when there is no data or no phase called Arena, and the check below then
            // fails instead of the routine stopping.
            std::string Entry;
            if (UVordelAttackData* Data = UVordelAttackData::Get(this))
            {
                for (const FBossPhase& Phase : Data->GetPhases())
                {
                    if (Str::EqualsIgnoreCase(Phase.Name, "Arena"))
                    {
                        Entry = Phase.EntryAttack;
                    }
                }
            }
            Check(Str::EqualsIgnoreCase(Entry, "B32_claws_emerge"),
                  "Arena 2: the second part of the fight begins with the claws coming out", Entry);
            // The earlier rows have left requests, cues and lines behind; without clearing them,
            // the next sub-step could pass on those.
            RequestedHazards.clear();
            Boss->ClearCueLog();
            Boss->ClearSpokenLines();
            HeldPoint.Y = Now();
            Check(Boss->StartAttackById("B32_claws_emerge"),
                  "Arena 2: the claws' moment starts from the data file");
            NextSubStep();
        }
        return false;
    case 6:
        if (IsRunningRow(*Boss) || T <= 0.5f)
        {
            return false;
        }
        // Unlike the stair and the shield, this asks only that the request is among those
        // recorded; others beside it do not fail the check.
        Check(Contains(RequestedHazards, FName("ClawsEmerge")) &&
                  Contains(Boss->GetEmittedCues(), FName("Vordel.Claws.Emerge")),
              "Arena 2: she calls the claws out of the walls (hazard ClawsEmerge, cue Vordel.Claws.Emerge)",
              JoinRequestedHazards());
        Check(Contains(Boss->GetSpokenLines(), FName("Boss.Walls")), "Arena 2: she says Boss.Walls");
        {
            // Runs from the start of the row to the first frame it is no longer in windup or
            // active, so any recovery is left out.
            const float Held = Now() - static_cast<float>(HeldPoint.Y);
            Check(Held > 3.f, "Arena 2: the moment is held for the player to watch",
                  Str::Printf("%.2fs", Held));
        }
        HazardHandlers.GiveBack();
        return true;
    default:
        HazardHandlers.GiveBack();
        return true;
    }
}

// Takes the three answers an arena can give in turn: refused (sub-steps 0 and 1), granted (2 to 5)
// and no handlers at all (6 to 8). A timeout in the first two jumps to sub-step 6, so the last
// part is still checked.
bool AVordelBossTest::StepArenaHazards()
{
    UVordelArenaHazardSubsystem* Hazards = UVordelArenaHazardSubsystem::Get(this);
    UVordelAttackData* Data = UVordelAttackData::Get(this);
    if (!Hazards || !Data)
    {
        Check(false, "Hazard: the arena hazard hook exists");
        return true;
    }
    // Done on every call, so that hits from the fallback and from the attack she chooses do not
    // wear the player down over the routine.
    Player->Health->Refill();
    // Read before the switch, so in the frame that starts an attack it still names the earlier
    // row; the new row is judged from the next call on.
    const std::string Row = Boss->GetCurrentAttack().AttackID;
    const float T = SubStepClock();
    switch (SubStep)
    {
    case 0:
    {
        struct FSea
        {
            const char* Id;
            const char* Hazard;
            const char* Line;
        };
        bool bRows = true;
        for (const FSea& Sea :
             {FSea{"B28_claw_slam", "ClawSlam", "Boss.Claws"}, FSea{"B29_wave", "Wave", "Boss.Wave"},
              FSea{"B30_claw_barrage", "ClawBarrage", "Boss.ShellWalks"}})
        {
            FAttackTiming Found;
            // The chain stops looking at the first row that fails. Kind is compared without regard
            // to case, while the hazard and line names must match exactly.
            bRows = bRows && Data->FindAttack(Sea.Id, Found) && Str::EqualsIgnoreCase(Found.Kind, "Hazard") &&
                    Found.Hazard == Sea.Hazard && Found.Line == Sea.Line && !Found.FallbackAttackID.empty();
        }
        Check(bRows,
              "Hazard: the data file has ClawSlam, Wave and ClawBarrage, each with its line and a fallback");
        InstallCountingHazards(*Hazards, false);
        Check(Boss->StartAttackById("B28_claw_slam"), "Hazard: the claw slam starts from the data file");
        NextSubStep();
        return false;
    }
    case 1:
        // The first frame in another row is the moment she gave up the slam, so T is how long she
        // held it. The request count, the fallback and the unspoken line are all judged at that
        // moment.
        if (!Str::EqualsIgnoreCase(Row, "B28_claw_slam"))
        {
            FAttackTiming Slam;
            Data->FindAttack("B28_claw_slam", Slam);
            Check(HazardCount == 1 && LastHazardName == FName("ClawSlam"),
                  "Hazard: she asks the arena for ClawSlam, once",
                  Str::Printf("%d calls, %s", HazardCount, *LastHazardName));
            // The 0.05 seconds of slack allow for timing by frames: with a windup of 1.2 seconds,
            // a change seen at 1.15 still passes.
            Check(T >= Slam.WindupSeconds - 0.05f, "Hazard: she holds her axes high first",
                  Str::Printf("%.2fs", T));
            Check(Str::EqualsIgnoreCase(Row, Slam.FallbackAttackID) && IsRunningRow(*Boss),
                  "Hazard: where the arena has none she goes into the fallback attack", Row);
            Check(!Contains(Boss->GetSpokenLines(), FName("Boss.Claws")) &&
                      Contains(Boss->GetEmittedCues(), FName("Vordel.B28.Fallback")),
                  "Hazard: refused, she does not say the line");
            NextSubStep();
        }
        else if (T > 5.f)
        {
            Check(false, "Hazard: where the arena has none she goes into the fallback attack",
                  "still in the hazard row");
            // Set directly, so the sub-step clock is not restarted. T is already past the 0.3
            // seconds sub-step 6 asks for, and only Idle is left to wait for.
            SubStep = 6;
        }
        return false;
    case 2:
        if (Boss->GetState() == EBossState::Idle && T > 0.5f)
        {
            // Installing again sets the count back to zero, so the single call expected next is
            // the wave's alone.
            InstallCountingHazards(*Hazards, true);
            Boss->ClearSpokenLines();
            Check(Boss->StartAttackById("B29_wave"), "Hazard: the wave starts from the data file");
            NextSubStep();
        }
        return false;
    case 3:
        if (Boss->IsInHazardRow())
        {
            Check(HazardCount == 1 && LastHazardName == FName("Wave"),
                  "Hazard: she asks the arena for Wave, once",
                  Str::Printf("%d calls, %s", HazardCount, *LastHazardName));
            Check(Contains(Boss->GetSpokenLines(), FName("Boss.Wave")) &&
                      Contains(Boss->GetEmittedCues(), FName("Vordel.B29.Hazard")),
                  "Hazard: granted, she says Boss.Wave");
            TakeShot("Hazard_axes_high");
            NextSubStep();
        }
        else if (T > 5.f)
        {
            Check(false, "Hazard: granted, she stands with her axes high while it runs", "never");
            SubStep = 6;
        }
        return false;
    case 4:
        // One second in, the 1.5 seconds of the grant are not yet used up, so she must still be
        // holding.
        if (T >= 1.f)
        {
            Check(Boss->IsInHazardRow() && Str::EqualsIgnoreCase(Row, "B29_wave"),
                  "Hazard: she stands with her axes high while the arena is at it");
            NextSubStep();
        }
        return false;
    case 5:
        if (!IsRunningRow(*Boss) || !Str::EqualsIgnoreCase(Row, "B29_wave"))
        {
            // The clock restarted about 1 second after the grant, so the hazard has about 0.5
            // seconds left and T should come out near that. Below 0.4 she stopped early; from 1.2
            // on she overstayed.
            Check(T >= 0.4f && T < 1.2f, "Hazard: when the arena is done, so is she",
                  Str::Printf("%.2fs after the last check", T));
            NextSubStep();
        }
        else if (T > 4.f)
        {
            Check(false, "Hazard: when the arena is done, so is she", "still holding");
            NextSubStep();
        }
        return false;
    case 6:
        if (Boss->GetState() == EBossState::Idle && T > 0.3f)
        {
            // An arena without hazards at all: both handlers gone, hers kept to give back.
            HazardHandlers.Install(*Hazards, nullptr, nullptr);
            // With no handlers the wave cannot be granted, which leaves the other row as the only
            // right choice.
            Boss->AttackIDs = {"B29_wave", "B09_fourth_note"};
            Boss->bAutoAttack = true;
            Boss->IdleSeconds = 0.2f;
            // The row's name alone cannot show that a new attack began, so the attack count is
            // kept and the next sub-step waits for it to change.
            HeldValue = static_cast<float>(Boss->GetAttackCount());
            NextSubStep();
        }
        return false;
    case 7:
    {
        const char* Text =
            "Hazard: choosing for herself in an arena without hazards, she picks another attack";
        const bool bBegan = Boss->GetAttackCount() != static_cast<int32>(HeldValue);
        if (bBegan || T > 6.f)
        {
            Check(bBegan && Str::EqualsIgnoreCase(Row, "B09_fourth_note"), Text,
                  bBegan ? Row : "no attack began");
            // Her own choosing is switched off on either outcome, before she can begin a second
            // attack.
            Boss->bAutoAttack = false;
            Boss->AttackIDs.clear();
            HazardHandlers.GiveBack();
            // If nothing began there is no attack to wait out, so the routine ends here; otherwise
            // the last sub-step lets the chosen row finish first.
            if (!bBegan)
            {
                return true;
            }
            NextSubStep();
        }
        return false;
    }
    case 8:
        return !IsRunningRow(*Boss) && T > 0.3f;
    default:
        HazardHandlers.GiveBack();
        return true;
    }
}
