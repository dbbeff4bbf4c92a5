/*
 * Plays through the game as a list of sixteen steps, pressing input actions and comparing what the
 * player, the boss, the dummy and the seam then report. A step is a list of phases; a phase waits
 * for a time or a condition, acts or checks, and hands over to the next. Values pass between
 * phases through the Saved fields and the stamp clock, and one step may overwrite what another
 * stored there. The order of the steps matters: the Cut leads into 3D, the Cut back returns to 2D,
 * and the last step counts sounds that the earlier ones caused.
 */
#include "Checks/VordelAutoTest.h"

#include "Audio/VordelAudio.h"
#include "Boss/VordelBoss.h"
#include "Core/Algo.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Framework/Engine.h"
#include "Game/VordelGameMode.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Physics/CharacterMovementComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Reality/CutSeam.h"
#include "VordelCheckRegistry.h"

#include <cmath>

IMPLEMENT_CLASS(AVordelAutoTest)

namespace
{
// The initialiser does the work: it registers the class while static data is being set up, so no
// other code has to call into here.
const bool bRegistered = VordelCheckRegistry::Register(
    {{"VordelAutoTest"}, EVordelCheckStart::GameStart, &AVordelAutoTest::StaticClass});
} // namespace

namespace
{
// The cues the earlier steps make the player, the boss and the reality play, in report order.
const char* const ExpectedCues[] = {
    "player_footstep",      "player_jump",
    "player_land",          "player_dash",
    "player_sword_swing",   "player_sword_hit_shell",
    "player_parry_perfect", "player_guard_block",
    "player_hurt",          "reality_dream_shift",
    "reality_cut_commit",   "boss_axe_windup",
    "boss_axe_swing",       "boss_axe_slam",
    "boss_stagger",         "boss_hurt",
};

// How close a parry must come to the first hit of a windup to be pressed.
constexpr float ParryLeadSeconds = 0.07f;

// The limit itself still passes. With a tolerance of 1e-8 it asks for practically the same float,
// since floats just below 1 lie about 6e-8 apart.
bool Near(double A, double B, double Tolerance)
{
    return std::fabs(A - B) <= Tolerance;
}

// Serves the boss and the dummy alike. During a windup, 0.05 s to the first hit is inside the
// window, while 0.10 s is too early and a negative time is refused. At 60 frames a second the
// window is about four frames wide.
bool IsInParryWindow(const AVordelBoss* Boss)
{
    if (!Boss || Boss->GetState() != EBossState::Windup)
    {
        return false;
    }
    const float Seconds = Boss->GetSecondsToFirstHit();
    return Seconds >= 0.f && Seconds <= ParryLeadSeconds;
}
} // namespace

AVordelAutoTest::AVordelAutoTest() {}

// Looks everything up afresh and answers true only when all of it exists, including the player's
// four components. The steps rely on that and use these pointers without null tests.
bool AVordelAutoTest::FindActors()
{
    Player = AVordelPlayerCharacter::GetPlayer(this);
    GameMode = GetWorld() ? Cast<AVordelGameMode>(GetWorld()->GetAuthGameMode()) : nullptr;
    AVordelGameMode* Mode = GameMode.Get();
    Boss = Mode ? Mode->Boss.Get() : nullptr;
    Dummy = Mode ? Mode->ParryDummy.Get() : nullptr;
    Seam = Mode ? Mode->Seam.Get() : nullptr;
    AVordelPlayerCharacter* Pawn = Player.Get();
    // The input helper follows the pawn found in this call, and gets null while there is none.
    Input.SetContext(Pawn ? Pawn->MappingContext.Get() : nullptr);
    return Pawn && Pawn->Reality && Pawn->Combat && Pawn->Health && Pawn->SuperMove && Mode && Boss &&
           Dummy && Seam;
}

std::string AVordelAutoTest::DescribeMissingSetup() const
{
    return "player, game mode, boss, dummy or seam missing";
}

// A step that gives up halfway may still be holding a key. Letting go here keeps the next step
// from starting with the player walking or guarding.
void AVordelAutoTest::OnStepTimedOut(int32 Step, int32 Phase, float ElapsedSeconds)
{
    Super::OnStepTimedOut(Step, Phase, ElapsedSeconds);
    ReleaseMoveAndParry();
}

// Depth3D to BossParry need the 3D mode that Cut leaves behind, and SuperShot and WallJump need
// the 2D mode from CutBack. Sounds has to stay last, because it looks for cues played along the
// way.
std::vector<AVordelCheck::FStep> AVordelAutoTest::BuildSteps()
{
    return {Start(),     Move2D(),       Jump(),       Dash(),  DummyParry(), Cut(),
            Depth3D(),   OverShoulder(), BossHit(),    Guard(), BossParry(),  CutBack(),
            SuperShot(), WallJump(),     GhostRules(), Sounds()};
}

void AVordelAutoTest::ReleaseMoveAndParry()
{
    Input.HoldAction(Player->MoveAction.Get(), false);
    Input.HoldAction(Player->ParryAction.Get(), false);
}

// There is one slot only, so Moved measures from the latest save. A step must save again before it
// measures.
void AVordelAutoTest::SaveLocation()
{
    SavedLocation = Player->GetActorLocation();
}

FVector AVordelAutoTest::Moved() const
{
    return Player->GetActorLocation() - SavedLocation;
}

// Gives a place on the lower-X side of the actor: for an actor at X 1000 and a distance of 260 it
// answers 740.
double AVordelAutoTest::XBefore(const AActor* Actor, double Distance) const
{
    return Actor->GetActorLocation().X - Distance;
}

void AVordelAutoTest::PlaceAt(double X, double Y, double Z)
{
    Player->PlaceAt(FVector(X, Y, Z), 1.f);
}

// A missing movement component counts as not on the ground, so a phase that waits for landing goes
// on waiting.
bool AVordelAutoTest::IsOnGround() const
{
    const UCharacterMovementComponent* Movement = Player->GetCharacterMovement();
    return Movement && Movement->IsMovingOnGround();
}

// All three conditions are needed. The time shuts out an outcome left from an earlier step, and
// the attacker shuts out a blow from the other opponent. An outcome at exactly Since is accepted.
bool AVordelAutoTest::HasDefenseSince(const AActor* Attacker, float Since) const
{
    const UCombatComponent* Combat = Player->Combat.Get();
    return Combat->GetLastOutcome() != EDefenseOutcome::None && Combat->GetLastOutcomeTime() >= Since &&
           Combat->GetLastAttacker() == Attacker;
}

// Shared by the 2D and the 3D move, so both use the same key for the same time and only the check
// in Done differs. Done is copied into the phase, which runs long after this function has
// returned.
std::vector<AVordelCheck::FPhase> AVordelAutoTest::TimedMove(std::function<void()> Done)
{
    return {After(0.5f,
                  [this]
                  {
                      // Place and time are noted together, so the distance measured later belongs
                      // to the 0.6 s that begin here.
                      SaveLocation();
                      Stamp();
                  }),
            [this, Done]
            {
                // The phase runs again each frame until it answers true. The same flag sets the
                // key, so the frame that ends the move also releases it before Done measures.
                const bool bRunning = StampClock() < 0.6f;
                Input.HoldAction(Player->MoveAction.Get(), bRunning);
                if (!bRunning)
                {
                    Done();
                }
                return !bRunning;
            }};
}

AVordelCheck::FStep AVordelAutoTest::Start()
{
    return {"start",
            {After(2.5f,
                   [this]
                   {
                       // Keeps the 3D view in first person for the Cut step, which checks that
                       // mode. OverShoulder turns the third-person view on later.
                       Player->Reality->bThirdPerson = false;
                       Check(Player->Reality->GetMode() == ERealityMode::Side2D, "starts in 2D side view");
                       Check(IsOnGround(), "pawn stands on the floor");
                       TakeShot("01_side2d");
                       SaveLocation();
                   })}};
}

AVordelCheck::FStep AVordelAutoTest::Move2D()
{
    return {"move in 2D", TimedMove(
                              [this]
                              {
                                  const FVector D = Moved();
                                  // More than 150 cm in 0.6 s means an average above 250 cm/s. The
                                  // limit of 1 cm in Y shows that the side view holds him to his
                                  // lane.
                                  Check(D.X > 150 && std::fabs(D.Y) < 1, "2D move runs along the lane only",
                                        Str::Printf("dX=%.0f dY=%.2f", D.X, D.Y));
                              })};
}

// The landing phase also waits until 1 s into the step, because a pawn that has not left the floor
// yet is on the ground too. Its check can only pass; a pawn that stays in the air shows up as a
// step that does not finish.
AVordelCheck::FStep AVordelAutoTest::Jump()
{
    return {"jump",
            {After(0.4f,
                   [this]
                   {
                       SaveLocation();
                       Input.HoldAction(Player->JumpAction.Get(), true);
                   }),
             After(0.62f,
                   [this]
                   {
                       const double DZ = Moved().Z;
                       Check(DZ > 25, "jump lifts the pawn", Str::Printf("dZ=%.0f", DZ));
                       Input.HoldAction(Player->JumpAction.Get(), false);
                   }),
             When([this] { return StepClock() >= 1.f && IsOnGround(); },
                  [this] { Check(true, "pawn lands again"); })}};
}

AVordelCheck::FStep AVordelAutoTest::Dash()
{
    return {"dash",
            {Do(
                 [this]
                 {
                     // The place is saved before the key is tapped, so the whole dash counts
                     // towards the distance.
                     SaveLocation();
                     Input.TapAction(Player->DashAction.Get());
                 }),
             After(0.4f,
                   [this]
                   {
                       const double DX = Moved().X;
                       Check(DX > 150, "dash covers ground", Str::Printf("dX=%.0f", DX));
                   })}};
}

AVordelCheck::FStep AVordelAutoTest::DummyParry()
{
    return {
        "parry the dummy",
        {Do(
             [this]
             {
                 PlaceAt(XBefore(Dummy.Get(), 260), 0, 95);
                 // Noted on arrival and not at the parry, so the later check on health covers the
                 // wait in front of the dummy as well.
                 SavedSecure = Player->Health->SecureHP;
             }),
         When([this] { return StepClock() > 0.5f && IsInParryWindow(Dummy.Get()); },
              [this]
              {
                  Input.HoldAction(Player->ParryAction.Get(), true);
                  // The next phase accepts only outcomes from this moment on. A blow taken while
                  // waiting for the right windup is therefore not mistaken for the result of the
                  // parry.
                  Stamp();
              }),
         When([this] { return HasDefenseSince(Dummy.Get(), GetStampSeconds()); },
              [this]
              {
                  const EDefenseOutcome Outcome = Player->Combat->GetLastOutcome();
                  Check(Outcome == EDefenseOutcome::Perfect,
                        "parry just before impact is a perfect parry (2D, dummy)",
                        VordelNameOfDefenseOutcome(Outcome));
                  Check(Dummy->GetState() == EBossState::Staggered, "perfect parry staggers the attacker");
                  // Asks for unchanged health, not merely a small loss.
                  Check(Near(Player->Health->SecureHP, SavedSecure, 1e-8), "perfect parry costs no health");
                  Input.HoldAction(Player->ParryAction.Get(), false);
              })}};
}

AVordelCheck::FStep AVordelAutoTest::Cut()
{
    return {"the Cut",
            {Do([this] { PlaceAt(XBefore(Seam.Get(), 170), 0, 95); }),
             After(0.6f, [this] { Input.TapAction(Player->AttackAction.Get()); }),
             [this]
             {
                 // Runs each frame after the strike. When the switch begins, place and time are
                 // noted, as both later checks measure from the start of the Cut.
                 if (Player->Reality->bSwitching)
                 {
                     SaveLocation();
                     Stamp();
                     return true;
                 }
                 if (StepClock() > 1.6f)
                 {
                     // If no Cut has begun by 1.6 s, the rest of the step is dropped. Its phases
                     // expect a Cut under way, and the one that waits for the switch to end would
                     // otherwise pass at once.
                     Check(false, "sword strike on the seam starts a Cut");
                     EndStep();
                     return true;
                 }
                 return false;
             },
             When([this] { return StampClock() >= Player->Reality->CutDurationSeconds * 0.5f; },
                  [this]
                  {
                      // Reached at half the Cut's duration, so a Cut of 0.8 s would be examined
                      // 0.4 s after it began.
                      Check(Player->Reality->IsSwitchBlocked(),
                            "hits are suppressed while the Cut is in progress");
                      TakeShot("02_cut_midway");
                  }),
             When([this] { return !Player->Reality->bSwitching; },
                  [this]
                  {
                      Check(Player->Reality->GetMode() == ERealityMode::FirstPerson3D, "Cut commits to 3D");
                      const double Distance = Moved().Size();
                      // Compares squares, so the limit is 80 cm: 50 cm gives 2500 and passes, 90
                      // cm gives 8100 and fails.
                      Check(Distance * Distance < 6400, "pawn is carried across the Cut, not teleported",
                            Str::Printf("moved %.1f cm", Distance));
                      // StrikeCount is compared with 1 and not with an earlier reading, so no step
                      // before this one may strike the seam.
                      Check(Seam->StrikeCount == 1, "one swing causes exactly one Cut",
                            Str::Printf("count=%d", Seam->StrikeCount));
                      // The stamp is set again so that the picture is taken 0.6 s after the Cut
                      // has ended.
                      Stamp();
                  }),
             When([this] { return StampClock() >= 0.6f; }, [this] { TakeShot("03_first_person_3d"); })}};
}

AVordelCheck::FStep AVordelAutoTest::Depth3D()
{
    return {"depth in 3D", TimedMove(
                               [this]
                               {
                                   const double DY = Moved().Y;
                                   // The same key that had to leave Y within 1 cm in 2D must now
                                   // change it by more than 100 cm. Either direction counts.
                                   Check(std::fabs(DY) > 100, "3D unlocks movement in depth",
                                         Str::Printf("dY=%.0f", DY));
                               })};
}

// Takes a picture and checks nothing. The third-person view stays on for the steps that follow.
AVordelCheck::FStep AVordelAutoTest::OverShoulder()
{
    return {"over the shoulder",
            {Do([this] { Player->Reality->bThirdPerson = true; }),
             After(0.9f, [this] { TakeShot("04_over_shoulder_3d"); })}};
}

AVordelCheck::FStep AVordelAutoTest::BossHit()
{
    return {
        "a boss hit and ghost health",
        {Do(
             [this]
             {
                 // The checks below reckon from a full bar with no ghost health, so anything left
                 // from earlier steps must be cleared first.
                 Player->Health->Refill();
                 PlaceAt(XBefore(Boss.Get(), 300), 0, 95);
             }),
         When(
             [this]
             {
                 // The second test is strict where HasDefenseSince is not. It leaves out an
                 // outcome with the same time as the start of the step, which may have come before
                 // the refill.
                 return HasDefenseSince(Boss.Get(), GetStepStartSeconds()) &&
                        Player->Combat->GetLastOutcomeTime() > GetStepStartSeconds();
             },
             [this]
             {
                 UGhostHealthComponent* Health = Player->Health.Get();
                 const UCombatComponent* Combat = Player->Combat.Get();
                 const FAttackTiming& Attack = Boss->GetCurrentAttack();
                 const float Damage = Combat->GetLastOutcomeDamage();
                 Check(Combat->GetLastOutcome() == EDefenseOutcome::Hit,
                       "undefended boss attack from attack_timing.json lands",
                       Str::Printf("%s, attack %s", VordelNameOfDefenseOutcome(Combat->GetLastOutcome()),
                                   Attack.AttackID.c_str()));
                 Check(Damage > 0 && Near(Health->SecureHP, Health->MaxHP - Damage, 0.05),
                       "hit removes its damage from secure HP once",
                       Str::Printf("damage=%.2f secure=%.2f", Damage, Health->SecureHP));
                 // The whole damage leaves secure health and a share of it becomes ghost health.
                 // From a full bar of 10, damage of 2 with a fraction of 0.5 leaves 8 secure, 1
                 // ghost and 1 lost.
                 const float ExpectedGhost = Attack.GhostFraction * Damage;
                 Check(Near(Health->GhostHP, ExpectedGhost, 0.05), "ghost share of the hit is recoverable",
                       Str::Printf("ghost=%.2f expected=%.2f", Health->GhostHP, ExpectedGhost));
                 Check(Health->IsConsistent(), "secure + ghost + lost = max after a hit");
                 // Both values are noted at the hit, and the stamp starts the clock by which the
                 // two recovery phases judge the wait.
                 SavedValue = Health->GhostHP;
                 SavedSecure = Health->SecureHP;
                 Stamp();
                 // Moves him far from the boss, because another hit would change the health and
                 // start the wait over.
                 PlaceAt(XBefore(Boss.Get(), 1500), -800, 95);
             }),
         When([this] { return StampClock() >= Player->Health->RecoverDelaySeconds - 0.4f; },
              [this]
              {
                  const UGhostHealthComponent* Health = Player->Health.Get();
                  // Looked at 0.4 s before the delay runs out, when nothing may have come back
                  // yet. With a delay of 3 s that is 2.6 s after the hit.
                  Check(Near(Health->GhostHP, SavedValue, 0.001) &&
                            Near(Health->SecureHP, SavedSecure, 0.001),
                        "ghost health waits RecoverDelaySeconds after the last damage before it returns",
                        Str::Printf("after %.1f s: ghost %.2f -> %.2f", StampClock(), SavedValue,
                                    Health->GhostHP));
              }),
         When([this] { return StampClock() >= Player->Health->RecoverDelaySeconds + 0.75f; },
              [this]
              {
                  const UGhostHealthComponent* Health = Player->Health.Get();
                  // Only the time beyond the delay counts, and no more can return than was held. A
                  // share of 0.02 a second on a bar of 10 gives 0.15 back after 0.75 s.
                  const float Expected = FMath::Min(Health->RecoverSharePerSecond * Health->MaxHP *
                                                        (StampClock() - Health->RecoverDelaySeconds),
                                                    SavedValue);
                  const float GhostBack = SavedValue - Health->GhostHP;
                  const float SecureBack = Health->SecureHP - SavedSecure;
                  // Ghost health must fall by as much as secure health rises, so recovery moves
                  // health and does not create it. The tolerance allows for the clock being
                  // stamped a little apart from the damage.
                  Check(Near(GhostBack, Expected, 0.06) && Near(SecureBack, Expected, 0.06),
                        "ghost health then returns at RecoverSharePerSecond of the bar a second",
                        Str::Printf("ghost %.2f -> %.2f, secure %.2f -> %.2f, expected %.2f back", SavedValue,
                                    Health->GhostHP, SavedSecure, Health->SecureHP, Expected));
                  Check(Health->IsConsistent(), "secure + ghost + lost = max during recovery");
              })}};
}

AVordelCheck::FStep AVordelAutoTest::Guard()
{
    return {"guard",
            {Do(
                 [this]
                 {
                     PlaceAt(XBefore(Boss.Get(), 300), 0, 95);
                     // The key goes down well before the blow and stays down. That makes it a
                     // guard, where the parry steps press only in the last 0.07 s.
                     Input.HoldAction(Player->ParryAction.Get(), true);
                     // Gives him one point of ghost health for the guard to preserve. The bar is
                     // not refilled in this step, so the total is read back afterwards and not
                     // assumed to be 1.
                     Player->Health->TakeDamage(1.f, 1.f, false);
                     SavedValue = Player->Health->GhostHP;
                 }),
             When(
                 [this]
                 {
                     return HasDefenseSince(Boss.Get(), GetStepStartSeconds()) &&
                            Player->Combat->GetLastOutcomeTime() > GetStepStartSeconds();
                 },
                 [this]
                 {
                     const UGhostHealthComponent* Health = Player->Health.Get();
                     const UCombatComponent* Combat = Player->Combat.Get();
                     const FAttackTiming& Attack = Boss->GetCurrentAttack();
                     const float Damage = Combat->GetLastOutcomeDamage();
                     Check(Combat->GetLastOutcome() == EDefenseOutcome::Guarded, "held parry is a guard",
                           VordelNameOfDefenseOutcome(Combat->GetLastOutcome()));
                     // For a guard the share comes from the player's combat component and not from
                     // the attack. With 1 ghost held, damage of 2 and a fraction of 0.5, the total
                     // must be 2.
                     const float Share = Combat->GuardedGhostFraction * Damage;
                     // Less than 0.1 s since damage means that this blow restarted the wait, and
                     // not the damage dealt at the start of the step.
                     Check(Near(Health->GhostHP, SavedValue + Share, 0.05) &&
                               Health->GetTimeSinceDamage() < 0.1f,
                           "a guarded hit keeps the ghost health already held, and restarts its wait",
                           Str::Printf("ghost %.2f -> %.2f, %.2f from this guard", SavedValue,
                                       Health->GhostHP, Share));
                     // Damage is already the reduced amount: a base of 8 with a multiplier of 0.25
                     // must read 2.
                     Check(Near(Damage, Attack.GuardMultiplier * Attack.BaseDamageHP, 0.05),
                           "guard reduces damage by the attack's guard multiplier",
                           Str::Printf("took %.2f", Damage));
                     // The key must be up again before the next step, which needs a fresh press to
                     // parry.
                     Input.HoldAction(Player->ParryAction.Get(), false);
                 })}};
}

// Does not place the player, so it depends on Guard having left him in front of the boss.
AVordelCheck::FStep AVordelAutoTest::BossParry()
{
    return {
        "parry the boss",
        {When([this] { return StepClock() >= 0.4f && IsInParryWindow(Boss.Get()); },
              [this]
              {
                  // All three values are noted before the key goes down, so they show the state
                  // that the parry started from.
                  SavedValue = Boss->GetHealth();
                  SavedSecure = Player->Health->SecureHP;
                  SavedGauge = Player->GetSuperGauge();
                  Input.HoldAction(Player->ParryAction.Get(), true);
                  Stamp();
              }),
         When([this] { return HasDefenseSince(Boss.Get(), GetStampSeconds()); },
              [this]
              {
                  const EDefenseOutcome Outcome = Player->Combat->GetLastOutcome();
                  Check(Outcome == EDefenseOutcome::Perfect, "perfect parry works in 3D against the boss",
                        VordelNameOfDefenseOutcome(Outcome));
                  // Tests for no loss instead of equality, because ghost health from the guard may
                  // be returning and can raise secure health meanwhile.
                  Check(Player->Health->SecureHP >= SavedSecure - 0.001f,
                        "perfect parry in 3D costs no health",
                        Str::Printf("secure %.3f -> %.3f", SavedSecure, Player->Health->SecureHP));
                  Check(Boss->GetState() == EBossState::Staggered, "boss is staggered and open to a counter");
                  // The gauge is full at 1, so the expected value is capped: 0.95 with a charge of
                  // 0.2 must read 1, not 1.15.
                  const float Fed = FMath::Min(1.f, SavedGauge + Player->SuperMove->ChargePerPerfectParry);
                  Check(Near(Player->GetSuperGauge(), Fed, 0.001), "a perfect parry feeds the super",
                        Str::Printf("%.2f -> %.2f", SavedGauge, Player->GetSuperGauge()));
                  // Read again after the parry has paid in, so the later check sees only what the
                  // sword hit adds.
                  SavedGauge = Player->GetSuperGauge();
                  Input.HoldAction(Player->ParryAction.Get(), false);
                  // The counter is struck at once, because the damage bonus checked below belongs
                  // to the stagger that the parry caused.
                  Input.TapAction(Player->AttackAction.Get());
                  Stamp();
              }),
         When([this] { return StampClock() >= 0.45f; },
              [this]
              {
                  // SavedValue dates from before the parry, so the result also shows that the
                  // parry itself took no health. From 100, damage of 10 with a multiplier of 2
                  // leaves 80, and a second landing would leave 60.
                  const float Expected =
                      SavedValue - Player->Combat->AttackDamage * Boss->CounterDamageMultiplier;
                  Check(Near(Boss->GetHealth(), Expected, 0.05),
                        "counter hit lands once with the stagger bonus",
                        Str::Printf("boss HP %.1f -> %.1f, expected %.1f", SavedValue, Boss->GetHealth(),
                                    Expected));
                  const float Fed = FMath::Min(1.f, SavedGauge + Player->SuperMove->ChargePerHit);
                  Check(Near(Player->GetSuperGauge(), Fed, 0.001), "a sword hit feeds the super",
                        Str::Printf("%.2f -> %.2f", SavedGauge, Player->GetSuperGauge()));
              })}};
}

// The check waits until 0.7 s into the step as well as for the switch to end, since bSwitching is
// also false before the Cut begins.
AVordelCheck::FStep AVordelAutoTest::CutBack()
{
    return {"the Cut back",
            {Do([this] { PlaceAt(XBefore(Boss.Get(), 1200), -600, 95); }),
             // The Cut has no key of its own unless the player turns it on; the run uses the operation
             // that key would call.
             After(0.5f, [this] { Player->InputCut(); }),
             When([this] { return StepClock() >= 0.7f && !Player->Reality->bSwitching; },
                  [this]
                  {
                      const UCharacterMovementComponent* Movement = Player->GetCharacterMovement();
                      const FVector Location = Player->GetActorLocation();
                      Check(Player->Reality->GetMode() == ERealityMode::Side2D, "Cut returns to 2D");
                      Check(Movement->IsConstrainedToPlane(), "2D plane constraint is active again");
                      Check(std::fabs(Movement->Velocity.Y) < 1, "no depth velocity is left over in 2D");
                      // He was placed at Y -600, away from the lane used before. The plane must
                      // take its origin from where he stands, or he would be pulled sideways on
                      // returning to 2D.
                      Check(Near(Movement->GetPlaneConstraintOrigin().Y, Location.Y, 1),
                            "2D plane passes through the pawn (no snap)");
                      Stamp();
                  }),
             When([this] { return StampClock() >= 0.6f; }, [this] { TakeShot("05_back_to_side2d"); })}};
}

AVordelCheck::FStep AVordelAutoTest::SuperShot()
{
    return {"the super",
            {Do(
                 [this]
                 {
                     // Keeps the boss from attacking during the shot, as a blow would disturb the
                     // checks on movement and health. No later step here turns it on again.
                     Boss->bAutoAttack = false;
                     // Takes the boss's own Y, because the Cut back left the player on another
                     // lane and the shot has to meet her.
                     PlaceAt(XBefore(Boss.Get(), 1000), Boss->GetActorLocation().Y, 95);
                 }),
             After(0.6f,
                   [this]
                   {
                       // Just short of full, so the press must be refused. The next phase checks
                       // that no super began and that the 0.9 was not spent.
                       Player->SuperMove->SetGauge(0.9f);
                       Input.TapAction(Player->SuperAction.Get());
                   }),
             // The same key must be up for a frame before it can be pressed again.
             After(0.7f,
                   [this]
                   {
                       Check(Player->SuperMove->GetPhase() == ESuperPhase::None &&
                                 Near(Player->GetSuperGauge(), 0.9f, 1e-8),
                             "no super without a full gauge");
                       Player->SuperMove->SetGauge(1.f);
                       // Place and boss health are noted before the press, so everything the super
                       // does falls after them.
                       SaveLocation();
                       SavedValue = Boss->GetHealth();
                       Input.TapAction(Player->SuperAction.Get());
                   }),
             // The press was read in this frame's input step, before this tick.
             Do(
                 [this]
                 {
                     Check(Player->SuperMove->GetPhase() == ESuperPhase::Raise &&
                               Player->GetSuperGauge() <= 0.f,
                           "a full gauge starts the super and is spent");
                     // Attack, dash and move are all pressed during the raise on purpose. The next
                     // phase proves that none of them had an effect.
                     Input.TapAction(Player->AttackAction.Get());
                     Input.TapAction(Player->DashAction.Get());
                     Input.HoldAction(Player->MoveAction.Get(), true);
                     Stamp();
                 }),
             When([this] { return Player->SuperMove->GetPhase() == ESuperPhase::Strike; },
                  [this]
                  {
                      // The limit of 4 is a square, so he may drift by less than 2 cm.
                      const double Distance = Moved().Size();
                      Check(Player->Combat->GetSwingState() == ESwordState::Idle && !Player->IsDashing() &&
                                Distance * Distance < 4,
                            "he holds still through the raise: no swing, no dash, no step",
                            Str::Printf("moved %.1f cm", Distance));
                      Check(Player->IsSwitchingOrSuper(), "nothing lands on him while he raises and strikes");
                      // The stamp was set when the raise was first seen, so the measured time can
                      // be off by a frame or so. The tolerance of 0.04 s covers a little over two
                      // frames at 60 a second.
                      Check(Near(StampClock(), Player->SuperMove->RaiseSeconds, 0.04),
                            "the raise takes its set time", Str::Printf("%.3f s", StampClock()));
                      // Released before the strike is over, or he would walk off once he can move
                      // again.
                      Input.HoldAction(Player->MoveAction.Get(), false);
                  }),
             When(
                 [this]
                 {
                     // The shot pointer may still be null at the strike, so the phase keeps
                     // waiting until a shot exists and has hit something.
                     const AVordelSuperShot* Shot = Player->SuperMove->GetLastShot();
                     return Shot && Shot->GetHitActorCount() > 0;
                 },
                 [this] { Stamp(); }),
             When([this] { return StampClock() >= 0.6f; },
                  [this]
                  {
                      const UVordelSuperMove* SuperMove = Player->SuperMove.Get();
                      // Health stops at zero: with 30 left and a shot of 50 the expected value is
                      // 0. The reading comes 0.6 s after the hit, so a second cut by the same shot
                      // would show.
                      const float Expected = FMath::Max(SavedValue - SuperMove->ShotDamage, 0.f);
                      Check(Near(Boss->GetHealth(), Expected, 0.05),
                            "the shot cuts her once, from 10 m off, for heavy damage",
                            Str::Printf("boss HP %.1f -> %.1f", SavedValue, Boss->GetHealth()));
                      Check(!Player->IsSwitchingOrSuper() && SuperMove->GetPhase() == ESuperPhase::None,
                            "the super is over and he can be hit again");
                      // A sword hit adds ChargePerHit, so the gauge staying at zero shows that the
                      // shot is treated differently.
                      Check(Near(Player->GetSuperGauge(), 0, 1e-8),
                            "the shot does not feed the gauge it was paid from");
                      TakeShot("06_super_2d");
                  })}};
}

AVordelCheck::FStep AVordelAutoTest::WallJump()
{
    // Reads the velocity afresh on each call, so every phase sees the value of its own frame.
    const auto Velocity = [this] { return Player->GetCharacterMovement()->Velocity; };
    return {"wall jump",
            {Do(
                 [this]
                 {
                     Player->Health->Refill();
                     Boss->bAutoAttack = false;
                     Input.HoldAction(Player->MoveAction.Get(), false);
                     // Drops him beside the wall without a key held. Y is kept as it is, because
                     // the 2D plane runs through his present lane.
                     PlaceAt(4413, Player->GetActorLocation().Y, 760);
                     Stamp();
                 }),
             When([this] { return StampClock() >= 0.45f; },
                  [this, Velocity]
                  {
                      const FVector V = Velocity();
                      // Free fall must clearly beat the slide: with a WallSlideSpeed of 150 he has
                      // to fall faster than 250 cm/s.
                      Check(!Player->IsWallSliding() && V.Z < -Player->WallSlideSpeed - 100,
                            "beside a wall without pressing into it he falls freely",
                            Str::Printf("falling at %.0f cm/s", -V.Z));
                      // Put back at the same spot, so that the second drop differs from the first
                      // only in the key held towards the wall.
                      PlaceAt(4413, Player->GetActorLocation().Y, 760);
                      Input.HoldAction(Player->MoveAction.Get(), true);
                      Stamp();
                  }),
             When([this] { return StampClock() >= 0.6f; },
                  [this, Velocity]
                  {
                      const FVector V = Velocity();
                      // The speed has two limits. He may not fall faster than the slide allows,
                      // and he must still sink by more than 50 cm/s, so hanging still does not
                      // pass.
                      Check(Player->IsWallSliding() && V.Z >= -Player->WallSlideSpeed - 1 && V.Z < -50,
                            "pressing into the wall while falling, he clings and slides down slowly",
                            Str::Printf("sliding at %.0f cm/s", -V.Z));
                      // A normal pointing to lower X faces back at the player, so the wall stands
                      // on his higher-X side, the way he is pressing.
                      Check(Player->GetWallNormal().X < -0.9,
                            "the wall he clings to is the one in front of him");
                      // The jump count borrows a float field and is rounded back to a whole number
                      // in the next phase. Floats hold whole numbers exactly up to about 16
                      // million.
                      SavedValue = static_cast<float>(Player->GetWallJumpCount());
                      SaveLocation();
                      TakeShot("07_wall_slide");
                      Input.HoldAction(Player->JumpAction.Get(), true);
                      Stamp();
                  }),
             When([this] { return StampClock() >= 0.12f; },
                  [this, Velocity]
                  {
                      const FVector V = Velocity();
                      // The move key is still held towards the wall here, so the speed away from
                      // it must come from the jump itself. A negative facing sign means that he
                      // has turned towards lower X.
                      Check(Player->GetWallJumpCount() == static_cast<int32>(std::lround(SavedValue)) + 1 &&
                                V.X < -300 && V.Z > 200 && Player->GetFacingSign() < 0,
                            "a jump off the wall throws him up and away from it, turned to where he goes",
                            Str::Printf("velocity x %.0f z %.0f", V.X, V.Z));
                      Input.HoldAction(Player->MoveAction.Get(), false);
                      Input.HoldAction(Player->JumpAction.Get(), false);
                  }),
             When([this] { return IsOnGround(); },
                  [this]
                  {
                      // Saved X minus present X, so landing at a lower X gives a positive
                      // distance. From 4413 to 4200 is 213 cm, which passes.
                      const double Away = SavedLocation.X - Player->GetActorLocation().X;
                      Check(Away > 150, "the wall jump carries him clear of the wall",
                            Str::Printf("%.0f cm", Away));
                  })}};
}

// Calls the health component directly, without a boss or a key press, so the numbers depend on the
// damage rules alone.
AVordelCheck::FStep AVordelAutoTest::GhostRules()
{
    return {"ghost health rules",
            {Do(
                [this]
                {
                    UGhostHealthComponent* Health = Player->Health.Get();
                    Health->Refill();
                    // Leaves 3 ghost. The direct hit of 2 then turns those 3 into lost health and
                    // splits itself in half, giving 1 new ghost and 1 more lost. That makes 1
                    // ghost, 4 lost and secure health 5 below full.
                    Health->TakeDamage(3.f, 1.f, false);
                    Health->TakeDamage(2.f, 0.5f, true);
                    Check(Near(Health->GhostHP, 1, 0.001) && Near(Health->LastingLoss, 4, 0.001) &&
                              Near(Health->SecureHP, Health->MaxHP - 5, 0.001),
                          "a direct hit turns the ghost health held at that moment into lost health",
                          Str::Printf("secure %.2f ghost %.2f lost %.2f", Health->SecureHP, Health->GhostHP,
                                      Health->LastingLoss));
                    Health->Refill();
                    // Five times the whole bar, but not as a direct hit, must still leave a sliver
                    // of secure health. For a MaxHP of 12 that sliver is 0.1.
                    Health->TakeDamage(Health->MaxHP * 5.f, 1.f, false);
                    Check(!Player->IsHealthDown() &&
                              Near(Health->SecureHP, Health->MaxHP * 0.008333334f, 0.001) &&
                              Health->IsConsistent(),
                          "ghost damage alone never kills: it stops a point above nothing",
                          Str::Printf("secure %.3f ghost %.2f", Health->SecureHP, Health->GhostHP));
                    // Depends on the sliver left by the damage above, so nothing may refill the
                    // bar in between.
                    Health->TakeDamage(0.5f, 0.f, true);
                    Check(Player->IsHealthDown(), "a direct hit on the last point kills");
                    // Refilled before the phase returns, so the player does not enter the next
                    // step with his health down.
                    Health->Refill();
                })}};
}

// Reads running totals instead of playing anything, so a cue missing here means that the step
// which should have caused it did not make its sound.
AVordelCheck::FStep AVordelAutoTest::Sounds()
{
    return {"sounds",
            {Do(
                [this]
                {
                    UVordelAudio* Audio = UVordelAudio::Get(this);
                    Check(Audio != nullptr, "audio system exists");
                    if (!Audio)
                    {
                        // Without the audio system there are no counts to read, so one failed line
                        // stands for the whole list.
                        return;
                    }
                    for (const char* Cue : ExpectedCues)
                    {
                        // A cue with no entry counts as zero plays and fails, the same as one
                        // entered with a count of 0.
                        const int32* Count = Audio->PlayCounts.Find(FName(Cue));
                        const int32 Plays = Count ? *Count : 0;
                        Check(Plays > 0, Str::Printf("sound played: %s", Cue),
                              Str::Printf("%d times", Plays));
                    }
                })}};
}
