// The boss check's scenario list, in the order it plays, and the two switches that cut it down.
#include "Checks/VordelBossTest.h"

#include "Core/Str.h"

#include <algorithm>

namespace
{
using EIn = EVordelBossTestInput;
using EOut = EBossHitResult;
using EKind = EVordelBossScenarioKind;

constexpr ERealityMode Side = ERealityMode::Side2D;
constexpr ERealityMode Depth = ERealityMode::FirstPerson3D;

struct FFlags
{
    bool bStagger = false;
    bool bCounter = false;
};
// The three flag sets used in the tables: None expects no stagger, S expects her staggered, and SC
// expects the stagger and a counter after it.
constexpr FFlags None{};
constexpr FFlags S{true, false};
constexpr FFlags SC{true, true};

// Builds one scenario from a table row. Inputs and Expected are read side by side, one entry for
// each hit of the attack. Shot must be a real string, with "" for no picture. The time budget,
// bNoCut and the cues are not set here; Staged, Held and WithCues add them afterwards.
FVordelBossScenario Make(const char* Name, const char* Row, ERealityMode View, float StandOff,
                         std::vector<EIn> Inputs, std::vector<EOut> Expected, float Damage, FFlags Flags,
                         const char* Shot, EKind Kind = EKind::Attack)
{
    FVordelBossScenario Scenario;
    Scenario.Name = Name;
    Scenario.AttackRow = Row;
    Scenario.View = View;
    Scenario.StandOffCm = StandOff;
    // Both lists came in by value, so they can be moved on without touching a caller's shared list
    // such as Parry3.
    Scenario.Inputs = std::move(Inputs);
    Scenario.Expected = std::move(Expected);
    Scenario.ExpectedDamage = Damage;
    Scenario.bExpectStagger = Flags.bStagger;
    Scenario.bCounter = Flags.bCounter;
    Scenario.ShotName = Shot;
    Scenario.Kind = Kind;
    return Scenario;
}

// A routine about one topic, with no per-hit data.
FVordelBossScenario Staged(const char* Name, const char* Row, ERealityMode View, float StandOff, EKind Kind,
                           float Budget, float Damage, const char* Shot)
{
    // Mind the argument order, which differs from Make: the kind comes before the numbers, and the
    // budget in seconds before the damage. A call ending in 30, 0, "B03" means 30 seconds, no
    // damage and the picture B03.
    FVordelBossScenario Scenario = Make(Name, Row, View, StandOff, {}, {}, Damage, None, Shot, Kind);
    Scenario.TimeBudgetSeconds = Budget;
    return Scenario;
}

// One attack to be played through in one view. View is compared with "3D", and any other text
// gives the side view.
struct FPlanEntry
{
    const char* AttackID;
    const char* View;
    const char* Shot;
};
// Played in this order. B41 stands here twice, once for each view, with its own picture name each
// time so the two can be told apart. An entry with an empty Shot drops out of a pictures-only run.
const FPlanEntry PlanEntries[] = {
    {"B39_half_finished_cut", "2D", "B39"},
    {"B40_pincer_shot", "3D", "B40"},
    {"B41_scallop_shrapnel", "2D", "B41"},
    {"B41_scallop_shrapnel", "3D", "B41_3D"},
    {"B42_golden_shelter_burst", "3D", "B42"},
    {"B43_stay_here_bell", "3D", "B43"},
    {"B44_shelter_and_claws", "3D", ""},
    {"B45_tide_and_claws", "2D", ""},
    {"B46_stomp_walk", "2D", "B46"},
    {"B47_vanish_chain", "3D", "B47"},
    {"B48_axes_in_tide", "3D", ""},
    {"B49_both_waters", "2D", ""},
};

// The three basic attacks, each in both views. B01 has two sweeps, B02 an axe and then a
// shockwave, B09 a single strike, so their lists hold two, two and one entries.
void AddAttackScenarios(std::vector<FVordelBossScenario>& L)
{
    const char* B01 = "B01_sheltering_sweep";
    L.push_back(Make("B01 2D perfect parry, dash the second sweep, counter", B01, Side, 300,
                     {EIn::Parry, EIn::Dash}, {EOut::Perfect, EOut::Evaded}, 0, SC, ""));
    // The first sweep is worth 1 and a guard lets 40 percent through, which gives the 0.4; the
    // jumped second sweep adds nothing.
    L.push_back(Make("B01 2D guard, jump the second sweep", B01, Side, 300, {EIn::Guard, EIn::Jump},
                     {EOut::Guarded, EOut::Jumped}, 0.4f, None, ""));
    // Starts 30 cm farther out than the other side-view rows of B01, so the step back has less
    // ground to cover. Both sweeps then miss, though the second has no input of its own.
    L.push_back(Make("B01 2D step out of reach", B01, Side, 330, {EIn::BackOff, EIn::None},
                     {EOut::Missed, EOut::Missed}, 0, None, ""));
    // The total is 1 for the first sweep and 1.5 for the second. The cues are listed on one row
    // per attack, here the one where both sweeps land.
    L.push_back(Make("B01 2D take both sweeps", B01, Side, 300, {EIn::None, EIn::None},
                     {EOut::Hit, EOut::Hit}, 2.5f, None, "B01_2D")
                    .WithCues({"Vordel.B01.Start", "Vordel.B01.Sweep1.Windup", "Vordel.B01.Sweep1.Impact",
                               "Vordel.B01.Sweep2.Windup", "Vordel.B01.Sweep2.Impact"}));
    L.push_back(Make("B01 3D perfect parry, jump the second sweep, counter", B01, Depth, 300,
                     {EIn::Parry, EIn::Jump}, {EOut::Perfect, EOut::Jumped}, 0, SC, ""));
    L.push_back(Make("B01 3D guard, dash the second sweep", B01, Depth, 300, {EIn::Guard, EIn::Dash},
                     {EOut::Guarded, EOut::Evaded}, 0.4f, None, ""));
    // Starts at 200 cm, not 300, because the same side step covers a wider angle from close by:
    // 100 cm sideways is about 27 degrees at 200 cm and about 18 at 300.
    L.push_back(Make("B01 3D side-step out of the fan", B01, Depth, 200, {EIn::SideStep, EIn::None},
                     {EOut::Missed, EOut::Missed}, 0, None, ""));
    L.push_back(Make("B01 3D take both sweeps", B01, Depth, 300, {EIn::None, EIn::None},
                     {EOut::Hit, EOut::Hit}, 2.5f, None, "B01_3D"));

    const char* B02 = "B02_cradle_breaker";
    // A perfect parry of the axe stops the shockwave from being made at all, so the second outcome
    // is Cancelled and not Missed.
    L.push_back(Make("B02 2D perfect parry the axe (no shockwave), counter", B02, Side, 300,
                     {EIn::Parry, EIn::None}, {EOut::Perfect, EOut::Cancelled}, 0, SC, ""));
    // Inside the zone the shockwave misses without any input, so the damage is the guarded axe
    // alone: 40 percent of 2 is 0.8.
    L.push_back(Make("B02 2D guard the axe inside the zone", B02, Side, 300, {EIn::Guard, EIn::None},
                     {EOut::Guarded, EOut::Missed}, 0.8f, None, ""));
    L.push_back(Make("B02 2D leave the zone, jump the shockwave", B02, Side, 300, {EIn::BackOff, EIn::Jump},
                     {EOut::Missed, EOut::Jumped}, 0, None, ""));
    L.push_back(Make("B02 2D stand in the zone", B02, Side, 300, {EIn::None, EIn::None},
                     {EOut::Hit, EOut::Missed}, 2, None, "B02_2D")
                    .WithCues({"Vordel.B02.Start", "Vordel.B02.Axe.Windup", "Vordel.B02.Axe.Impact",
                               "Vordel.B02.Shockwave"}));
    // The guard is held against the shockwave and the full 1 is still expected. This is the row
    // that would fail if the shockwave became guardable.
    L.push_back(Make("B02 2D leave the zone, hold guard: shockwave cannot be guarded", B02, Side, 300,
                     {EIn::BackOff, EIn::Guard}, {EOut::Missed, EOut::Hit}, 1, None, "B02_2D_wave"));
    L.push_back(Make("B02 3D perfect parry the axe (no shockwave), counter", B02, Depth, 300,
                     {EIn::Parry, EIn::None}, {EOut::Perfect, EOut::Cancelled}, 0, SC, ""));
    L.push_back(Make("B02 3D guard the axe inside the zone", B02, Depth, 300, {EIn::Guard, EIn::None},
                     {EOut::Guarded, EOut::Missed}, 0.8f, None, ""));
    L.push_back(Make("B02 3D side-step the zone, jump the shockwave", B02, Depth, 300,
                     {EIn::SideStep, EIn::Jump}, {EOut::Missed, EOut::Jumped}, 0, None, ""));
    L.push_back(Make("B02 3D stand in the zone", B02, Depth, 300, {EIn::None, EIn::None},
                     {EOut::Hit, EOut::Missed}, 2, None, "B02_3D"));
    // The counterpart of standing in the zone: backing out avoids the axe's 2 but puts the player
    // in the way of the shockwave, which costs 1.
    L.push_back(Make("B02 3D back out of the zone, shockwave lands", B02, Depth, 300,
                     {EIn::BackOff, EIn::None}, {EOut::Missed, EOut::Hit}, 1, None, "B02_3D_wave"));

    const char* B09 = "B09_fourth_note";
    // The parry has to fall on the strike that follows the three notes and the silence, as the cue
    // list of the row that takes the strike shows.
    L.push_back(Make("B09 2D perfect parry on the silent beat, counter", B09, Side, 300, {EIn::Parry},
                     {EOut::Perfect}, 0, SC, ""));
    L.push_back(Make("B09 2D guard", B09, Side, 300, {EIn::Guard}, {EOut::Guarded}, 0.8f, None, ""));
    L.push_back(
        Make("B09 2D dash through the strike", B09, Side, 300, {EIn::Dash}, {EOut::Evaded}, 0, None, ""));
    L.push_back(Make("B09 2D take the strike", B09, Side, 300, {EIn::None}, {EOut::Hit}, 2, None, "B09_2D")
                    .WithCues({"Vordel.B09.Start", "Vordel.B09.Note1", "Vordel.B09.Note2", "Vordel.B09.Note3",
                               "Vordel.B09.Silence", "Vordel.B09.Strike"}));
    L.push_back(Make("B09 3D perfect parry on the silent beat, counter", B09, Depth, 300, {EIn::Parry},
                     {EOut::Perfect}, 0, SC, ""));
    L.push_back(Make("B09 3D guard", B09, Depth, 300, {EIn::Guard}, {EOut::Guarded}, 0.8f, None, ""));
    L.push_back(
        Make("B09 3D back out of reach", B09, Depth, 300, {EIn::BackOff}, {EOut::Missed}, 0, None, ""));
    L.push_back(Make("B09 3D take the strike", B09, Depth, 300, {EIn::None}, {EOut::Hit}, 2, None, "B09_3D"));
}

// The shell shield has one staged routine for both views, while the held-time attack is played
// through the Held helper, which fixes what its rows have in common.
void AddShieldAndHold(std::vector<FVordelBossScenario>& L)
{
    L.push_back(Staged("B03 shell shield: blocked in 2D, seam struck from behind in 3D", "B03_missing_plate",
                       Side, 300, EKind::ShellShield, 30, 0, "B03"));
    const char* B16 = "B16_time_held";
    // Fixes the attack, the 300 cm and the TimeHeld kind, and wraps one input and one outcome into
    // lists. L is taken by reference because the rows must land in the caller's list.
    const auto Held = [&L, B16](const char* Name, ERealityMode View, EIn In, EOut Out, float Damage,
                                FFlags Flags, const char* Shot, bool bNoCut = false)
    {
        FVordelBossScenario Scenario =
            Make(Name, B16, View, 300, {In}, {Out}, Damage, Flags, Shot, EKind::TimeHeld);
        // Make has no argument for this flag, so it is set on the finished scenario before the
        // copy goes into the list.
        Scenario.bNoCut = bNoCut;
        L.push_back(Scenario);
    };
    Held("B16 2D cut the fracture, perfect parry, counter", Side, EIn::Parry, EOut::Perfect, 0, SC, "");
    // 40 percent of the 3 that the unguarded strike costs two rows further down.
    Held("B16 2D cut the fracture, guard", Side, EIn::Guard, EOut::Guarded, 1.2f, None, "");
    Held("B16 2D cut the fracture, dash through the strike", Side, EIn::Dash, EOut::Evaded, 0, None, "");
    Held("B16 2D cut the fracture, take the strike", Side, EIn::None, EOut::Hit, 3, None, "B16_2D");
    // The one row with bNoCut set. It expects S and not SC: the stagger still comes from the
    // parry, but no counter is asked for.
    Held("B16 2D never cut: hold ends by itself, perfect parry still possible", Side, EIn::Parry,
         EOut::Perfect, 0, S, "", true);
    Held("B16 3D cut the fracture, perfect parry, counter", Depth, EIn::Parry, EOut::Perfect, 0, SC, "");
    Held("B16 3D cut the fracture, guard", Depth, EIn::Guard, EOut::Guarded, 1.2f, None, "");
    Held("B16 3D cut the fracture, back out of reach", Depth, EIn::BackOff, EOut::Missed, 0, None, "");
    Held("B16 3D cut the fracture, take the strike", Depth, EIn::None, EOut::Hit, 3, None, "B16_3D");
}

// The supper strings B01 and B02 together, so its rows have four entries: first sweep, second
// sweep, axe, shockwave. Its damage totals follow from those two attacks, and a change to either
// one's damage has to be carried over here.
void AddSupper(std::vector<FVordelBossScenario>& L)
{
    const char* B17 = "B17_household_supper";
    L.push_back(
        Staged("B17 data: fork reuses B01 and B02 timings", B17, Side, 300, EKind::ForkData, 30, 0, ""));
    L.push_back(Make("B17 2D parry, dash, parry the overhead, counter", B17, Side, 300,
                     {EIn::Parry, EIn::Dash, EIn::Parry, EIn::None},
                     {EOut::Perfect, EOut::Evaded, EOut::Perfect, EOut::Cancelled}, 0, SC, ""));
    // Two guarded hits add up: 0.4 for the first sweep and 0.8 for the axe. The player is still in
    // the zone, so the shockwave misses.
    L.push_back(Make("B17 2D guard, jump, guard the overhead", B17, Side, 300,
                     {EIn::Guard, EIn::Jump, EIn::Guard, EIn::None},
                     {EOut::Guarded, EOut::Jumped, EOut::Guarded, EOut::Missed}, 1.2f, None, ""));
    // Here the axe is avoided and not parried, yet a stagger is expected, because none of the four
    // hits gets through. Compare the guard row above, which has no stagger. The shockwave is not
    // cancelled in this case and needs its own jump.
    L.push_back(Make("B17 2D parry, jump, leave the zone, jump the shockwave: clean defence opens her up",
                     B17, Side, 300, {EIn::Parry, EIn::Jump, EIn::BackOff, EIn::Jump},
                     {EOut::Perfect, EOut::Jumped, EOut::Missed, EOut::Jumped}, 0, S, ""));
    // The sum is 1 + 1.5 + 2 = 4.5. Standing in the zone for the axe keeps the player clear of the
    // shockwave, so the last outcome is Missed.
    L.push_back(
        Make("B17 2D take everything", B17, Side, 300, {EIn::None, EIn::None, EIn::None, EIn::None},
             {EOut::Hit, EOut::Hit, EOut::Hit, EOut::Missed}, 4.5f, None, "B17_2D")
            .WithCues({"Vordel.B17.SupperBegin", "Vordel.B17.B01.Start", "Vordel.B17.B01.Sweep1.Windup",
                       "Vordel.B17.B01.Sweep1.Impact", "Vordel.B17.B01.Sweep2.Impact", "Vordel.B17.B02.Start",
                       "Vordel.B17.B02.Axe.Windup", "Vordel.B17.B02.Axe.Impact",
                       "Vordel.B17.B02.Shockwave"}));
    L.push_back(Make("B17 3D parry, jump, parry the overhead, counter", B17, Depth, 300,
                     {EIn::Parry, EIn::Jump, EIn::Parry, EIn::None},
                     {EOut::Perfect, EOut::Jumped, EOut::Perfect, EOut::Cancelled}, 0, SC, ""));
    L.push_back(Make("B17 3D guard, dash, guard the overhead", B17, Depth, 300,
                     {EIn::Guard, EIn::Dash, EIn::Guard, EIn::None},
                     {EOut::Guarded, EOut::Evaded, EOut::Guarded, EOut::Missed}, 1.2f, None, ""));
    L.push_back(Make("B17 3D parry, jump, side-step the zone, jump the shockwave: clean defence opens her up",
                     B17, Depth, 300, {EIn::Parry, EIn::Jump, EIn::SideStep, EIn::Jump},
                     {EOut::Perfect, EOut::Jumped, EOut::Missed, EOut::Jumped}, 0, S, ""));
    L.push_back(Make("B17 3D take everything", B17, Depth, 300, {EIn::None, EIn::None, EIn::None, EIn::None},
                     {EOut::Hit, EOut::Hit, EOut::Hit, EOut::Missed}, 4.5f, None, "B17_3D"));
    // Shared by the two dining-room rows. Make takes its lists by value, so each row gets its own
    // copy and these stay whole for the second call.
    const std::vector<EIn> DiningIn = {EIn::Parry, EIn::Jump, EIn::Parry, EIn::None};
    const std::vector<EOut> DiningOut = {EOut::Perfect, EOut::Jumped, EOut::Perfect, EOut::Cancelled};
    // Same inputs and outcomes as the 3D row above that ends in a counter, but with the Supper
    // kind and without bCounter.
    L.push_back(
        Make("B17 2D supper in the dining room: parry, jump, parry, counter through the prongs, back to "
             "the deck",
             B17, Side, 300, DiningIn, DiningOut, 0, S, "B17_dining_2D", EKind::Supper));
    L.push_back(
        Make("B17 3D supper in the dining room: parry, jump, parry, counter through the prongs, back to "
             "the deck",
             B17, Depth, 300, DiningIn, DiningOut, 0, S, "B17_dining_3D", EKind::Supper));

    // Always the side view at 300 cm with no inputs, so the Cut is the one thing that can keep a
    // hit from landing. Suppressed marks the hit that the Cut swallows.
    const auto Cut = [&L](const char* Name, const char* Row, std::vector<EOut> Expected, float Damage)
    { L.push_back(Make(Name, Row, Side, 300, {}, std::move(Expected), Damage, None, "", EKind::CutDuring)); };
    // With the first sweep gone only the second one's 1.5 is left of the usual 2.5.
    Cut("Cut during B01: first sweep swallowed, second lands after the grace", "B01_sheltering_sweep",
        {EOut::Suppressed, EOut::Hit}, 1.5f);
    // The axe is swallowed but not parried, so the shockwave is Missed here and not Cancelled, and
    // the total is 0.
    Cut("Cut during B02: axe swallowed", "B02_cradle_breaker", {EOut::Suppressed, EOut::Missed}, 0);
    Cut("Cut during B09: silent strike swallowed", "B09_fourth_note", {EOut::Suppressed}, 0);
    // The full supper costs 4.5; without the first sweep's 1 it is 3.5.
    Cut("Cut during B17: first fork sweep swallowed, the rest lands", B17,
        {EOut::Suppressed, EOut::Hit, EOut::Hit, EOut::Missed}, 3.5f);
}

// Attacks in which she, her axes or her umbrella travel. The starting distances differ from attack
// to attack, from 300 to 850 cm, and belong to the outcomes expected: a row moved nearer or
// farther may end in another result.
void AddMovingAttacks(std::vector<FVordelBossScenario>& L)
{
    const char* B18 = "B18_body_drop";
    L.push_back(Make("B18 2D stand under her", B18, Side, 520, {EIn::None}, {EOut::Hit}, 1.5f, None, "B18_2D")
                    .WithCues({"Vordel.B18.Start", "Vordel.B18.Leap", "Vordel.B18.Land", "Vordel.B18.Body"}));
    L.push_back(
        Make("B18 2D walk out from under her", B18, Side, 520, {EIn::BackOff}, {EOut::Missed}, 0, None, ""));
    L.push_back(Make("B18 2D dash as she lands", B18, Side, 520, {EIn::Dash}, {EOut::Evaded}, 0, None, ""));
    // The whole 1.5 is expected in spite of the guard, where a guardable hit of that size would
    // cost 0.6.
    L.push_back(Make("B18 2D hold guard: her body cannot be guarded", B18, Side, 520, {EIn::Guard},
                     {EOut::Hit}, 1.5f, None, ""));
    L.push_back(
        Make("B18 3D stand under her", B18, Depth, 520, {EIn::None}, {EOut::Hit}, 1.5f, None, "B18_3D"));
    L.push_back(
        Make("B18 3D back out from under her", B18, Depth, 520, {EIn::BackOff}, {EOut::Missed}, 0, None, ""));
    L.push_back(Make("B18 3D dash as she lands", B18, Depth, 520, {EIn::Dash}, {EOut::Evaded}, 0, None, ""));

    const char* B19 = "B19_axe_rush";
    // Three entries because the rush has three swings; the lists serve the rows of both views.
    const std::vector<EOut> Perfect3 = {EOut::Perfect, EOut::Perfect, EOut::Perfect};
    const std::vector<EOut> Hit3 = {EOut::Hit, EOut::Hit, EOut::Hit};
    const std::vector<EIn> Parry3 = {EIn::Parry, EIn::Parry, EIn::Parry};
    const std::vector<EIn> None3 = {EIn::None, EIn::None, EIn::None};
    L.push_back(Make("B19 2D parry all three swings, counter", B19, Side, 700, Parry3, Perfect3, 0, SC, ""));
    // Each swing is worth 1, so three guards at 40 percent make 1.2.
    L.push_back(Make("B19 2D guard all three swings", B19, Side, 700, {EIn::Guard, EIn::Guard, EIn::Guard},
                     {EOut::Guarded, EOut::Guarded, EOut::Guarded}, 1.2f, None, ""));
    // Backing away is no way out of this attack: she follows, so all three swings land for the
    // full 3, the same as standing still.
    L.push_back(Make("B19 2D back away: she follows, every swing lands", B19, Side, 700,
                     {EIn::BackOff, EIn::None, EIn::None}, Hit3, 3, None, ""));
    L.push_back(Make("B19 2D take every swing", B19, Side, 700, None3, Hit3, 3, None, "B19_2D")
                    .WithCues({"Vordel.B19.Start", "Vordel.B19.Rush", "Vordel.B19.Swing1.Impact",
                               "Vordel.B19.Swing2.Impact", "Vordel.B19.Swing3.Impact"}));
    L.push_back(Make("B19 3D parry all three swings, counter", B19, Depth, 700, Parry3, Perfect3, 0, SC, ""));
    // Mixes the three defences. Parry and dash cost nothing, and the one guard in the middle lets
    // 0.4 through.
    L.push_back(Make("B19 3D parry, guard, dash", B19, Depth, 700, {EIn::Parry, EIn::Guard, EIn::Dash},
                     {EOut::Perfect, EOut::Guarded, EOut::Evaded}, 0.4f, None, ""));
    L.push_back(Make("B19 3D take every swing", B19, Depth, 700, None3, Hit3, 3, None, "B19_3D"));

    const char* B21 = "B21_umbrella_vanish";
    // These rows have their own kind, as the ones for B23, B25, B26 and B31 do, so they are not
    // run as plain Attack scenarios.
    const EKind Vanish = EKind::UmbrellaVanish;
    L.push_back(Make("B21 2D gone under the umbrella, back beyond the player: turn and parry the cut", B21,
                     Side, 350, {EIn::Parry}, {EOut::Perfect}, 0, S, "B21_2D", Vanish));
    L.push_back(Make("B21 2D dash through her as she cuts", B21, Side, 350, {EIn::Dash}, {EOut::Evaded}, 0,
                     None, "", Vanish));
    L.push_back(
        Make("B21 3D take the cut", B21, Depth, 350, {EIn::None}, {EOut::Hit}, 2, None, "B21_3D", Vanish));
    L.push_back(
        Make("B21 3D guard the cut", B21, Depth, 350, {EIn::Guard}, {EOut::Guarded}, 0.8f, None, "", Vanish));

    const char* B22 = "B22_boomerang_axes";
    // The first row of B22 starts at 300 cm and asks for a counter; the later ones start farther
    // out and ask for none.
    L.push_back(Make("B22 2D parry both axes out of the air, counter", B22, Side, 300,
                     {EIn::Parry, EIn::Parry}, {EOut::Perfect, EOut::Perfect}, 0, SC, ""));
    // One perfect parry is enough for the stagger here, although the first axe was only dashed
    // through.
    L.push_back(Make("B22 2D dash through the first axe, parry the second", B22, Side, 450,
                     {EIn::Dash, EIn::Parry}, {EOut::Evaded, EOut::Perfect}, 0, S, ""));
    // A jump clears the throw but not the return, so both axes are expected to hit, for 1.5 each.
    L.push_back(Make("B22 2D jump both throws: the axes come back", B22, Side, 450, {EIn::Jump, EIn::Jump},
                     {EOut::Hit, EOut::Hit}, 3, None, ""));
    // Each axe is worth 1.5, so a guard lets 0.6 through and two guards 1.2.
    L.push_back(Make("B22 3D guard both axes", B22, Depth, 450, {EIn::Guard, EIn::Guard},
                     {EOut::Guarded, EOut::Guarded}, 1.2f, None, ""));
    // Takes the same two hits as the jump row, but under the BoomerangAxes kind and with the cue
    // list, which needs the second throw to follow the first.
    L.push_back(Make("B22 2D take both axes: the second flies while the first is still out", B22, Side, 450,
                     {EIn::None, EIn::None}, {EOut::Hit, EOut::Hit}, 3, None, "B22_2D", EKind::BoomerangAxes)
                    .WithCues({"Vordel.B22.Start", "Vordel.B22.Throw1", "Vordel.B22.Throw2"}));
    L.push_back(Make("B22 3D take both axes", B22, Depth, 450, {EIn::None, EIn::None}, {EOut::Hit, EOut::Hit},
                     3, None, "B22_3D", EKind::BoomerangAxes));
    L.push_back(Make("B22 3D over the shoulder: both axes fly a loop through the player and home", B22, Depth,
                     800, {EIn::None, EIn::None}, {EOut::Hit, EOut::Hit}, 3, None, "B22_shoulder",
                     EKind::BoomerangAxes));

    const char* B23 = "B23_float_and_slam";
    const EKind Float = EKind::FloatAndSlam;
    // Two entries again: the slam, then its shockwave. Under her the slam hits for 2.5 and the
    // shockwave misses, as with the axe of B02.
    L.push_back(Make("B23 2D stand under her", B23, Side, 500, {EIn::None, EIn::None},
                     {EOut::Hit, EOut::Missed}, 2.5f, None, "B23_2D", Float));
    L.push_back(Make("B23 2D walk out when she folds, jump the shockwave", B23, Side, 500,
                     {EIn::BackOff, EIn::Jump}, {EOut::Missed, EOut::Jumped}, 0, None, "", Float));
    // Leaving the landing place trades the slam's 2.5 for the shockwave's 1 when the player does
    // not jump. The row above adds the jump and gets away with nothing lost.
    L.push_back(Make("B23 2D walk out when she folds, stand in the shockwave", B23, Side, 500,
                     {EIn::BackOff, EIn::None}, {EOut::Missed, EOut::Hit}, 1, None, "", Float));
    L.push_back(Make("B23 3D stand under her", B23, Depth, 500, {EIn::None, EIn::None},
                     {EOut::Hit, EOut::Missed}, 2.5f, None, "B23_3D", Float));
    L.push_back(Make("B23 3D back out when she folds, jump the shockwave", B23, Depth, 500,
                     {EIn::BackOff, EIn::Jump}, {EOut::Missed, EOut::Jumped}, 0, None, "", Float));

    const EKind Top = EKind::UmbrellaTop;
    // The top passes the player twice, going out and coming back, so one attack needs two inputs
    // and two outcomes.
    L.push_back(Make("B25 dash through the top, out and back", "B25_umbrella_top", Side, 850,
                     {EIn::Dash, EIn::Dash}, {EOut::Evaded, EOut::Evaded}, 0, None, "B25", Top));
    L.push_back(Make("B25 a plain jump does not clear the top", "B25_umbrella_top", Side, 850,
                     {EIn::Jump, EIn::Jump}, {EOut::Hit, EOut::Hit}, 3, None, "", Top));
    // The view given is the one the scenario begins in, not the one the attack is played in: the
    // world is flattened before the top comes.
    L.push_back(Make("B25 begun in 3D: the world is flattened, then it comes", "B25_umbrella_top", Depth, 850,
                     {EIn::None, EIn::None}, {EOut::Hit, EOut::Hit}, 3, None, "B25_from3D", Top));
    L.push_back(Make("B31 3D first person: the top goes round the whole floor", "B31_umbrella_puck", Depth,
                     850, {EIn::None}, {EOut::Hit}, -1, None, "B31_first", Top));
    L.push_back(Make("B31 3D over the shoulder: the top goes round the whole floor", "B31_umbrella_puck",
                     Depth, 850, {EIn::None}, {EOut::Hit}, -1, None, "B31_shoulder", Top));

    const char* B26 = "B26_fork_overhead";
    // All five rows start at 380 cm with one input for the one overhead.
    const EKind Fork = EKind::ForkOverhead;
    L.push_back(Make("B26 her overhead becomes the fork: parry it", B26, Side, 380, {EIn::Parry},
                     {EOut::Perfect}, 0, S, "B26", Fork));
    L.push_back(
        Make("B26 take the fork", B26, Side, 380, {EIn::None}, {EOut::Hit}, 3, None, "B26_hit", Fork));
    // The fork follows, so backing away costs the same 3 as standing still. Of the other rows,
    // only the parry and the guard bring that down.
    L.push_back(Make("B26 back away: the fork follows", B26, Side, 380, {EIn::BackOff}, {EOut::Hit}, 3, None,
                     "", Fork));
    L.push_back(
        Make("B26 guard the fork", B26, Side, 380, {EIn::Guard}, {EOut::Guarded}, 1.2f, None, "", Fork));
    L.push_back(Make("B26 begun in 3D: flattened first, then the snap", B26, Depth, 380, {EIn::Parry},
                     {EOut::Perfect}, 0, S, "", Fork));
}

void AddLaterAttacks(std::vector<FVordelBossScenario>& L)
{
    // The attack name is empty because the head-look routine starts B09 by itself half way
    // through. Its picture name gets "_front" and "_side" added, so the row makes two pictures.
    L.push_back(Staged("Standing 3D: she follows the player with her head, not her body", "", Depth, 320,
                       EKind::HeadLook, 30, 0, "HeadLook"));
    // No attack is named since this routine strikes her directly. Its waits come to about 7.3
    // seconds, well inside the budget of 30.
    L.push_back(Staged("Lines: hurt, low, parried, the player low", "", Side, 300, EKind::Lines, 30, 0, ""));

    const char* B34 = "B34_retake";
    const std::vector<EIn> Parry3 = {EIn::Parry, EIn::Parry, EIn::Parry};
    const std::vector<EOut> Perfect3 = {EOut::Perfect, EOut::Perfect, EOut::Perfect};
    L.push_back(Make("B34 2D parry all three takes", B34, Side, 450, Parry3, Perfect3, 0, S, ""));
    L.push_back(Make("B34 3D parry all three takes", B34, Depth, 450, Parry3, Perfect3, 0, S, ""));
    // No inputs, because it takes a blow to change the look and the routine wants to see looks 1,
    // 2 and 3 in turn. The pictures are named after the row and the look, such as B34_look1.
    L.push_back(Make("B34 2D take all three: each blow changes the look of the picture", B34, Side, 450,
                     {EIn::None, EIn::None, EIn::None}, {EOut::Hit, EOut::Hit, EOut::Hit}, 3, None, "B34",
                     EKind::Retake));

    const char* B35 = "B35_skitter_chase";
    // The count constructor, with round brackets: six copies of the same entry, one for each nip.
    const std::vector<EIn> Parry6(6, EIn::Parry);
    const std::vector<EOut> Perfect6(6, EOut::Perfect);
    L.push_back(Make("B35 3D parry all six nips", B35, Depth, 450, Parry6, Perfect6, 0, S, "B35_3D"));
    L.push_back(Make("B35 2D parry all six nips", B35, Side, 450, Parry6, Perfect6, 0, S, "B35_2D"));
    // Six unanswered nips cost 6 in all.
    L.push_back(Make("B35 2D stand and take the nips", B35, Side, 450, std::vector<EIn>(6, EIn::None),
                     std::vector<EOut>(6, EOut::Hit), 6, None, ""));

    const char* B36 = "B36_axe_waltz";
    // The third and fifth sweeps are the red ones to jump; the first, second and fourth are
    // parried. Both lists must keep that order.
    L.push_back(Make("B36 2D parry the gold sweeps, jump the red ones", B36, Side, 300,
                     {EIn::Parry, EIn::Parry, EIn::Jump, EIn::Parry, EIn::Jump},
                     {EOut::Perfect, EOut::Perfect, EOut::Jumped, EOut::Perfect, EOut::Jumped}, 0, S, "B36"));
    // Five hits cost 6 here, so unlike the nips above they are not all worth 1.
    L.push_back(Make("B36 2D stand and take the waltz", B36, Side, 300, std::vector<EIn>(5, EIn::None),
                     std::vector<EOut>(5, EOut::Hit), 6, None, ""));

    const char* B37 = "B37_tidal_divide";
    // Expected is empty for this attack, so the row carries only a damage total. The calm row
    // below has the same distance and kind and differs in its name, its picture, its damage and in
    // having four inputs where this one has five.
    L.push_back(Make("B37 2D stand off: the water takes the player twice", B37, Side, 800,
                     std::vector<EIn>(5, EIn::None), {}, 3, None, "B37", EKind::TidalDivide));
    L.push_back(Make("B37 2D beside her place it is calm", B37, Side, 800, std::vector<EIn>(4, EIn::None), {},
                     0, None, "B37_calm", EKind::TidalDivide));

    for (const FPlanEntry& Entry : PlanEntries)
    {
        // Make wants a plain character pointer for the name, so it gets an empty one here and the
        // real name is set below, where it can be built as a string.
        FVordelBossScenario Plan =
            Make("", Entry.AttackID, Str::EqualsIgnoreCase(Entry.View, "3D") ? Depth : Side, 600, {}, {}, -1,
                 None, Entry.Shot, EKind::Plan);
        // The view is part of the name, which keeps the two B41 entries apart. The first entry
        // becomes "Plan B39_half_finished_cut 2D: plays from start to end".
        Plan.Name = Str::Printf("Plan %s %s: plays from start to end", Entry.AttackID, Entry.View);
        L.push_back(Plan);
    }

    // The same routine is run in both views, and with 45 seconds it gets more time than the usual
    // 30.
    L.push_back(Staged("B38 2D the umbrella goes off and the little ones come out", "B38_brood_carousel",
                       Side, 500, EKind::BroodCarousel, 45, -1, "B38_2D"));
    L.push_back(Staged("B38 3D the umbrella goes off and the little ones come out", "B38_brood_carousel",
                       Depth, 500, EKind::BroodCarousel, 45, -1, "B38_3D"));
}

// Routines about the fight around the attacks: movement, legs, views, arena, phases, sound.
// SceneName decides whether the two scene-bound rows are added. With an empty name neither is,
// with "Boss" both are, and any other name brings only the last one.
void AddFightTopics(std::vector<FVordelBossScenario>& L, const std::string& SceneName)
{
    L.push_back(Staged("Water: she floats above the arena's wave and comes down one of two ways", "", Depth,
                       700, EKind::Water, 90, 0, "Water"));
    L.push_back(Staged("Arena attacks 2: the stair (claws, then tide), the shield with the claws, the claws "
                       "coming out",
                       "", Side, 520, EKind::ArenaAttacks2, 60, 0, ""));
    L.push_back(Staged("Arena attacks: ClawSlam, Wave and ClawBarrage, with fallback", "", Side, 520,
                       EKind::ArenaAttacks, 45, 0, ""));
    L.push_back(Staged("Movement 2D: she hops up to the player and never stands still", "", Side, 1000,
                       EKind::Movement, 30, 0, "Hop_2D"));
    L.push_back(Staged("Movement 3D: she hops up to the player and round them", "", Depth, 1000,
                       EKind::Movement, 30, 0, "Hop_3D"));
    // This row and the next differ only in view and picture name; the third legs row goes by the
    // same kind and attack, and is set apart by its name and picture.
    L.push_back(Staged("Legs 2D: the staged moment they come out", "B20_legs_out", Side, 300,
                       EKind::LegsStaged, 30, 0, "Legs"));
    L.push_back(Staged("Legs 3D: the staged moment they come out", "B20_legs_out", Depth, 300,
                       EKind::LegsStaged, 30, 0, "Legs_3D"));
    L.push_back(Staged("Legs in the fight: cracks, her angry flips between 2D and 3D, the legs out in 3D",
                       "B20_legs_out", Side, 300, EKind::LegsStaged, 30, 0, "Legs_fight"));
    L.push_back(
        Staged("Flinch 3D: a sword blow throws her back", "", Depth, 250, EKind::Flinch, 30, 0, "Flinch"));
    L.push_back(Staged("Legs: they come out by themselves when a third of her health is left", "", Side, 300,
                       EKind::LegsByHealth, 40, 0, ""));
    // The view named here is the starting one, so this attack has to cause a Cut. Its routine then
    // takes "Reality_to3D_cut" during the Cut and "Reality_to3D_after" when the shield is up.
    L.push_back(Staged("Reality: the shell shield, begun in the side view, pulls the world into 3D",
                       "B03_missing_plate", Side, 300, EKind::Reality, 30, 0, "Reality_to3D"));
    // Built with Make and not Staged because the routine ends by checking outcomes: both sweeps
    // land on a player who does nothing, for 2.5.
    L.push_back(Make("Reality: the sweep, begun in 3D, flattens the world to 2D", "B01_sheltering_sweep",
                     Depth, 300, {}, {EOut::Hit, EOut::Hit}, 2.5f, None, "Reality_to2D", EKind::Reality));
    // The attack wants the view it already has, so no Cut comes. That routine takes pictures only
    // in a Cut or when a shield rises, which is why this row and the next have no picture name.
    L.push_back(Make("Reality: the sweep, begun in the side view, starts at once", "B01_sheltering_sweep",
                     Side, 300, {}, {EOut::Hit, EOut::Hit}, 2.5f, None, "", EKind::Reality));
    L.push_back(Make("Reality: an attack with no view of its own leaves 3D alone", "B09_fourth_note", Depth,
                     300, {}, {EOut::Hit}, 2, None, "", EKind::Reality));
    // The letter case of the scene name does not matter.
    if (Str::EqualsIgnoreCase(SceneName, "Boss"))
    {
        L.push_back(
            Staged("Arena: no Cut seam, the Cut key is off", "", Side, 300, EKind::ArenaNoCut, 30, 0, ""));
    }
    L.push_back(Staged("Director: phases by boss health, then B24 false victory", "", Side, 300,
                       EKind::Director, 90, 0, ""));
    L.push_back(Staged("Audio: boss cues play their sounds", "", Side, 300, EKind::Audio, 30, 0, ""));
    L.push_back(Staged("Chase: the boss closes in between attacks", "", Side, 900, EKind::Chase, 30, 0, ""));
    // Needs a scene that can be completed, so it is left out when no scene is named. It comes at
    // the end of the list, after everything that still needs the fight to go on.
    if (!SceneName.empty())
    {
        L.push_back(Staged("Flow: false victory completes the scene", "", Side, 300, EKind::FlowFalseVictory,
                           30, 0, ""));
    }
}
} // namespace

// The order of these calls is the order of play. Only the last group looks at the scene, so the
// rest of the list is the same everywhere.
std::vector<FVordelBossScenario> AVordelBossTest::MakeScenarioList(const std::string& SceneName)
{
    std::vector<FVordelBossScenario> List;
    AddAttackScenarios(List);
    AddShieldAndHold(List);
    AddSupper(List);
    AddMovingAttacks(List);
    AddLaterAttacks(List);
    AddFightTopics(List, SceneName);
    return List;
}

// Shortens the list in place. The two conditions add up: with both given, a scenario has to pass
// the picture test and match one of the name pieces. The order of those that stay does not change.
void AVordelBossTest::FilterScenarios(std::vector<FVordelBossScenario>& Scenarios, bool bShotsOnly,
                                      const std::string& Only)
{
    // remove_if moves the kept scenarios to the front in their old order and erase cuts off the
    // rest. The parameter is auto because each lambda passed in has its own type.
    const auto Drop = [&Scenarios](auto Predicate)
    { Scenarios.erase(std::remove_if(Scenarios.begin(), Scenarios.end(), Predicate), Scenarios.end()); };
    if (bShotsOnly)
    {
        // The false-victory flow has no picture name but stays in even so, as the one exception.
        Drop([](const FVordelBossScenario& S)
             { return S.ShotName.empty() && S.Kind != EVordelBossScenarioKind::FlowFalseVictory; });
    }
    // Has to return here: none_of is true for a list without entries, so a search with no pieces
    // would drop every scenario.
    if (Only.empty())
    {
        return;
    }
    // A scenario stays if its name contains at least one piece, whatever the letter case.
    // "B16|B41" keeps the held-time rows and both plans of B41. Pieces match anywhere in the name,
    // so "B01" also keeps "Cut during B01" and the B17 data row that mentions it.
    const std::vector<std::string> Pieces = Str::Split(Only, "|", true);
    Drop(
        [&Pieces](const FVordelBossScenario& S)
        {
            return std::none_of(Pieces.begin(), Pieces.end(),
                                [&S](const std::string& Piece)
                                { return Str::ContainsIgnoreCase(S.Name, Piece); });
        });
}
