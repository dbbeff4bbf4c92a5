/*
 * Plays a scripted session against the dream enemies and props in the running world, either as
 * pass and fail checks or as a series of screenshots. The world subsystem spawns the test actor
 * when the command line asks for it, BeginPlay fills the step list, and Tick hands the current
 * step its elapsed seconds until it returns true or exceeds its budget. Steps share SavedCount,
 * StampSeconds and the latch, and Tick clears just the latch between them. Order matters, because
 * health, stun and death carry over from one step to the next.
 */
#include "Checks/VordelDreamActorsTest.h"

#include "Core/CommandLine.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Core/Time.h"
#include "Framework/Engine.h"
#include "Framework/ShapeComponents.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/GhostHealthComponent.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Dream/VordelDreamActorRegistry.h"
#include "Scenes/Dream/VordelDreamEnemy.h"
#include "Scenes/Dream/VordelDreamLeafCrab.h"
#include "Scenes/Dream/VordelDreamProps.h"
#include "VordelCheck.h"

#include <cmath>

IMPLEMENT_CLASS(AVordelDreamActorsTest)
IMPLEMENT_CLASS(UVordelDreamActorsWorldSubsystem)

namespace
{
// The placed enemies that the checks look up by id. Registry and Settle loop over this list, while
// the later steps name their enemy directly.
const char* const EnemyIds[] = {"crab_attack", "crab_pogo", "crab_parry", "crab_dash"};

template <class T> T* FirstOf(const UWorld* World)
{
    if (!World)
    {
        return nullptr;
    }
    TActorIterator<T> It(World);
    // Gives the first actor the iterator meets, or null when there is none. It suits props of
    // which the level holds one, or where it does not matter which one is used.
    return It ? *It : nullptr;
}

bool IsState(const AVordelDreamEnemy& Enemy, const char* Name)
{
    return Str::EqualsIgnoreCase(Enemy.State.ToString(), Name);
}

bool IsDefeated(const AVordelDreamEnemy& Enemy)
{
    return Enemy.bDying || Enemy.bDead;
}

bool Collides(const UPrimitiveComponent* Box)
{
    return Box && Box->GetCollisionEnabled() != ECollisionEnabled::NoCollision;
}

float LeafStandX(const AVordelDreamLeafCrab& Leaf)
{
    // The standing point lies 60 cm before the low X face of the block. A block centred at 1000
    // with a half width of 80 gives 1000 - 80 - 60 = 860. Without a block the box shrinks to a
    // point and the result is 60 cm short of the actor itself.
    const FBox Bounds =
        Leaf.Block ? Leaf.Block->GetWorldBounds() : FBox(Leaf.GetActorLocation(), Leaf.GetActorLocation());
    return static_cast<float>(Bounds.GetCenter().X - Bounds.GetExtent().X - 60.0);
}

} // namespace

void UVordelDreamActorsWorldSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    UWorldSubsystem::OnWorldBeginPlay(InWorld);
    const std::string& CommandLine = FCommandLine::Get();
    if (FParse::Param(CommandLine, "VordelDreamActorsTest") ||
        FParse::Param(CommandLine, "VordelDreamActorsShots"))
    {
        InWorld.SpawnActor<AVordelDreamActorsTest>(FVector::ZeroVector, FRotator::ZeroRotator);
    }
}

AVordelDreamActorsTest::AVordelDreamActorsTest()
{
    PrimaryActorTick.bCanEverTick = true;
    // Steps are timed by world time but the exit delay by the platform clock, so ticking on
    // through a pause lets a finished run still reach its exit.
    PrimaryActorTick.bTickEvenWhenPaused = true;
}

FVordelCheckReportStyle AVordelDreamActorsTest::MakeStyle()
{
    FVordelCheckReportStyle Style;
    Style.LogTag = "DREAM_ACTORS_TEST";
    Style.PassVerbosity = ELogVerbosity::Log;
    Style.FailVerbosity = ELogVerbosity::Log;
    Style.SummaryVerbosity = ELogVerbosity::Log;
    Style.Folder = "DreamActors";
    Style.bCrLf = false;
    Style.bSummaryFirst = true;
    return Style;
}

std::string AVordelDreamActorsTest::FormatLine(bool bPassed, const std::string& Text,
                                               const std::string& Detail)
{
    return Str::Printf("%s %s%s%s", bPassed ? "PASS" : "FAIL", Text.c_str(), Detail.empty() ? "" : " : ",
                       Detail.c_str());
}

void AVordelDreamActorsTest::BeginPlay()
{
    AActor::BeginPlay();
    bShots = FParse::Param(FCommandLine::Get(), "VordelDreamActorsShots");
    // One run does either pictures or checks. If both parameters are given, the pictures win and
    // no checks are built.
    if (bShots)
    {
        BuildShots();
    }
    else
    {
        BuildChecks();
    }
}

void AVordelDreamActorsTest::AddStep(const std::string& Name, float BudgetSeconds,
                                     std::function<bool(float)> Run)
{
    Steps.push_back({Name, BudgetSeconds, std::move(Run)});
}

void AVordelDreamActorsTest::Report(bool bPassed, const std::string& Text, const std::string& Detail)
{
    // The line is formatted here and passed in ready made, because this test separates name and
    // detail in its own way. The report still does the counting, and the exit status depends on
    // those counts.
    Results.AddCheckLine(bPassed, FormatLine(bPassed, Text, Detail));
}

void AVordelDreamActorsTest::Finish()
{
    if (bFinished)
    {
        return;
    }
    bFinished = true;
    const std::string Summary =
        Str::Printf("DreamActors: %d passed, %d failed", Results.NumPassed(), Results.NumFailed());
    if (!bShots)
    {
        Results.Write(Summary);
    }
    else
    {
        // A picture run writes no results file. Its exit status is taken from the failure count
        // alone, since a report that was not written must not fail it.
        IFileManager::Get().MakeDirectory(Results.GetFolderPath(), true);
    }
    UE_LOG(LogVordel, Log, "DREAM_ACTORS_TEST DONE %d passed, %d failed", Results.NumPassed(),
           Results.NumFailed());
    QuitAtSeconds = FPlatformTime::Seconds() + 1.5;
}

void AVordelDreamActorsTest::Tick(float DeltaSeconds)
{
    AActor::Tick(DeltaSeconds);
    if (bFinished)
    {
        if (QuitAtSeconds > 0.0 && FPlatformTime::Seconds() >= QuitAtSeconds)
        {
            // Zero marks the exit as requested, so the request goes out once although Tick keeps
            // being called until the process ends.
            QuitAtSeconds = 0.0;
            // A failed line or a result file that never reached the disk fails the run.
            const uint8 Status = bShots ? (Results.NumFailed() == 0 ? 0 : 1) : Results.GetExitStatus();
            FPlatformMisc::RequestExitWithStatus(false, Status);
        }
        return;
    }
    AVordelPlayerCharacter* Player = GetPlayerPawn(this);
    if (!Player)
    {
        return;
    }
    const std::string Missing = AVordelCheck::DescribeMissingPlayerParts(*Player);
    if (!Missing.empty())
    {
        Report(false, "setup", Missing);
        Finish();
        return;
    }
    const double Now = GetWorld()->GetTimeSeconds();
    // The first step clock starts on the first tick with a complete player, so time spent loading
    // or spawning is not charged to the first step's budget.
    if (StepIndex < 0)
    {
        StepStartSeconds = Now;
        StepIndex = 0;
    }
    if (StepIndex >= static_cast<int32>(Steps.size()))
    {
        Finish();
        return;
    }
    // The restart waits for the next tick on purpose. The new step is then called first with T
    // exactly 0, which the steps test with T == 0.f to do their setup. Stamping the time when the
    // old step ended would make the first T one frame long, and that setup would be skipped.
    if (bRestartStepClock)
    {
        StepStartSeconds = Now;
        bRestartStepClock = false;
    }
    const float T = static_cast<float>(Now - StepStartSeconds);
    FVordelDreamActorsStep& Step = Steps[StepIndex];
    bool bAdvance = false;
    // An overdue step is not run again. It fails under its own name, with the position, state and
    // strike count of the enemies in the detail to show where the fight got stuck, and the list
    // moves on to the next step.
    if (T > Step.BudgetSeconds)
    {
        std::string Detail = Str::Printf("timed out; player x %.0f", Player->GetActorLocation().X);
        for (TActorIterator<AVordelDreamEnemy> It(GetWorld()); It; ++It)
        {
            Detail +=
                Str::Printf("; %s %s %.2fs x %.0f strikes %d", It->Id.c_str(), It->State.ToString().c_str(),
                            It->StateTime, It->GetActorLocation().X, It->StrikesLanded);
        }
        Report(false, Step.Name, Detail);
        bAdvance = true;
    }
    else
    {
        bAdvance = Step.Run(T);
    }
    if (bAdvance)
    {
        ++StepIndex;
        bRestartStepClock = true;
        // SavedCount and StampSeconds keep their values into the next step. AmberMends depends on
        // that, as it reads the health that FallRock stored; other steps must set these fields
        // before they read them.
        bLatched = false;
    }
}

AVordelPlayerCharacter* AVordelDreamActorsTest::GetPlayerPawn(const UObject* WorldContext)
{
    return AVordelPlayerCharacter::GetPlayer(WorldContext);
}

void AVordelDreamActorsTest::PlacePlayer(float X, float Facing, float Y)
{
    if (AVordelPlayerCharacter* Player = GetPlayerPawn(this))
    {
        // Movement input is cleared first, so that a direction still held from before does not
        // carry the player away from the new spot. The facing is reduced to its sign, with zero
        // counting as right.
        Player->SetMoveInput(FVector2D::ZeroVector);
        Player->PlaceAt(FVector(X, Y, 92), Facing >= 0.f ? 1.f : -1.f);
    }
}

void AVordelDreamActorsTest::RefillPlayer()
{
    AVordelPlayerCharacter* Player = GetPlayerPawn(this);
    if (Player && Player->Health)
    {
        Player->Health->Refill();
    }
}

void AVordelDreamActorsTest::TakeShot(const std::string& Name)
{
    const std::string Folder = Results.GetFolderPath() + "Shots/";
    IFileManager::Get().MakeDirectory(Folder, true);
    if (GEngine)
    {
        GEngine->RequestScreenshot(Folder + Name + ".png", false);
    }
}

AVordelDreamEnemy* AVordelDreamActorsTest::Enemy(const std::string& Id) const
{
    return AVordelDreamEnemy::FindByKind(this, Id);
}

float AVordelDreamActorsTest::Secure() const
{
    const AVordelPlayerCharacter* Player = GetPlayerPawn(this);
    return Player && Player->Health ? Player->Health->SecureHP : 0.f;
}

float AVordelDreamActorsTest::Max() const
{
    const AVordelPlayerCharacter* Player = GetPlayerPawn(this);
    return Player && Player->Health ? Player->Health->MaxHP : 0.f;
}

// Photographs an enemy at a chosen moment. The player is put beside the enemy's home, facing it:
// an offset of -150 stands him to the left looking right. He is refilled in each tick so that he
// survives the wait, and if Ready does not come true within 8 seconds the step fails by timeout.
void AVordelDreamActorsTest::AddEnemyShot(const std::string& Id, float OffsetX, const std::string& Shot,
                                          std::function<bool(const AVordelDreamEnemy&)> Ready)
{
    AddStep(Shot, 8.f,
            [this, Id, OffsetX, Shot, Ready](float T)
            {
                AVordelDreamEnemy* Crab = Enemy(Id);
                if (!Crab)
                {
                    return true;
                }
                RefillPlayer();
                if (T == 0.f)
                {
                    PlacePlayer(static_cast<float>(Crab->Home.X) + OffsetX, OffsetX >= 0.f ? -1.f : 1.f);
                }
                // The 0.6 s gives the player and camera time to arrive before a picture can be
                // taken, even if the enemy is already in the wanted state.
                if (!bLatched && T > 0.6f && Ready(*Crab))
                {
                    bLatched = true;
                    StampSeconds = T;
                    TakeShot(Shot);
                }
                // The step lingers 0.3 s after the request, so the next step does not move the
                // player while the picture is still being taken.
                return bLatched && T - StampSeconds > 0.3f;
            });
}

// Photographs a prop from the side view. The positions come as functions because the steps are
// built in BeginPlay, while the prop is looked up when the step runs. StepInX may be left empty;
// when it is given, the player first waits at StandX and is moved on once.
void AVordelDreamActorsTest::AddPropShot(const std::string& Shot, std::function<float()> StandX,
                                         std::function<bool()> Ready, std::function<float()> StepInX)
{
    AddStep(Shot, 9.f,
            [this, Shot, StandX, Ready, StepInX](float T)
            {
                RefillPlayer();
                if (T == 0.f)
                {
                    if (AVordelPlayerCharacter* Player = GetPlayerPawn(this))
                    {
                        Player->Reality->SetModeImmediate(ERealityMode::Side2D);
                    }
                    PlacePlayer(StandX());
                    SavedCount = 0;
                }
                if (StepInX && SavedCount == 0 && T > 0.8f)
                {
                    // SavedCount serves as the flag that the move has been made. Without it the
                    // player would be put back on the spot in each tick and the scene could not
                    // play out.
                    SavedCount = 1;
                    PlacePlayer(StepInX());
                }
                if (!bLatched && T > 0.8f && Ready())
                {
                    bLatched = true;
                    StampSeconds = T;
                    TakeShot(Shot);
                }
                return bLatched && T - StampSeconds > 0.3f;
            });
}

// Wraps a step that needs both the enemy and the player, so that Run can use them without null
// tests. If either is missing the step ends without a line of its own; in a check run, Registry
// has already failed the missing enemy.
void AVordelDreamActorsTest::AddCrabStep(
    const std::string& Name, float BudgetSeconds, const std::string& Id,
    std::function<bool(AVordelDreamEnemy*, AVordelPlayerCharacter*, float)> Run)
{
    AddStep(Name, BudgetSeconds,
            [this, Id, Run](float T)
            {
                AVordelDreamEnemy* Crab = Enemy(Id);
                AVordelPlayerCharacter* Player = GetPlayerPawn(this);
                if (!Crab || !Player)
                {
                    return true;
                }
                return Run(Crab, Player, T);
            });
}

// Delivers one sword blow from the left and judges it 0.4 s later, when the swing has had time to
// land. The enemy's health before the blow is kept in SavedCount for the judge. The gap is
// measured from where the enemy stands now, not from its home, as it may have walked.
void AVordelDreamActorsTest::AddSwordStep(const std::string& Name, const std::string& Id, float Gap,
                                          bool bRefill, std::function<void(const AVordelDreamEnemy&)> Judge)
{
    AddCrabStep(Name, 2.f, Id,
                [this, Gap, bRefill, Judge](AVordelDreamEnemy* Crab, AVordelPlayerCharacter* Player, float T)
                {
                    if (T == 0.f)
                    {
                        if (bRefill)
                        {
                            RefillPlayer();
                        }
                        SavedCount = Crab->Health;
                        PlacePlayer(static_cast<float>(Crab->GetActorLocation().X) - Gap);
                        Player->InputAttack();
                    }
                    if (T > 0.4f)
                    {
                        Judge(*Crab);
                        return true;
                    }
                    return false;
                });
}

// Lets the enemy strike a player who does not defend himself. SavedCount holds the strike counter
// from the start, so a strike landed in an earlier step is not mistaken for the new one. Wait
// leaves time between the strike and the judgement for its outcome and damage to settle.
void AVordelDreamActorsTest::AddStrikeStep(const std::string& Name, const std::string& Id, float Gap,
                                           float Wait, std::function<void(const AVordelDreamEnemy&)> Judge)
{
    AddStep(Name, 6.f,
            [this, Id, Gap, Wait, Judge](float T)
            {
                AVordelDreamEnemy* Crab = Enemy(Id);
                if (!Crab)
                {
                    return true;
                }
                if (T == 0.f)
                {
                    RefillPlayer();
                    PlacePlayer(static_cast<float>(Crab->Home.X) - Gap);
                    SavedCount = Crab->StrikesLanded;
                }
                if (Crab->StrikesLanded > SavedCount && !bLatched)
                {
                    bLatched = true;
                    StampSeconds = T;
                }
                if (bLatched && T - StampSeconds > Wait)
                {
                    Judge(*Crab);
                    return true;
                }
                return false;
            });
}

void AVordelDreamActorsTest::BuildShots()
{
    // The limits on StateTime choose the frame within a state. Here the picture waits until the
    // windup has run for more than 0.45 s, not merely until it begins.
    AddEnemyShot("crab_attack", -150.f, "01_crab_windup_glint",
                 [](const AVordelDreamEnemy& E) { return IsState(E, "Windup") && E.StateTime > 0.45f; });
    AddEnemyShot("crab_attack", -110.f, "02_crab_pinch",
                 [](const AVordelDreamEnemy& E) { return IsState(E, "Strike") && E.StateTime > 0.05f; });
    AddEnemyShot("crab_pogo", -170.f, "03_spiked", [](const AVordelDreamEnemy&) { return true; });
    AddEnemyShot("crab_parry", -150.f, "04_guard_swipe",
                 [](const AVordelDreamEnemy& E) { return IsState(E, "Strike"); });
    AddEnemyShot("crab_dash", -560.f, "05_charger_windup",
                 [](const AVordelDreamEnemy& E) { return IsState(E, "Windup") && E.StateTime > 0.35f; });
    AddEnemyShot("crab_dash", -500.f, "06_charger_dash",
                 [](const AVordelDreamEnemy& E) { return IsState(E, "Charge") && E.StateTime > 0.15f; });
    // This step leaves the player in the first person view. The prop step that follows sets the
    // side view again, so a step put between them has to set its own mode.
    AddCrabStep("07_3d", 6.f, "crab_parry",
                [this](AVordelDreamEnemy* Crab, AVordelPlayerCharacter* Player, float T)
                {
                    RefillPlayer();
                    if (T == 0.f)
                    {
                        Player->Reality->SetModeImmediate(ERealityMode::FirstPerson3D);
                        PlacePlayer(static_cast<float>(Crab->GetActorLocation().X) - 260.f, 1.f, 40.f);
                    }
                    if (!bLatched && T > 1.5f)
                    {
                        bLatched = true;
                        TakeShot("07_3d");
                    }
                    return T > 2.f;
                });
    // The generic parameter lets one helper serve the different prop classes. A missing prop gives
    // X 0, so the picture step still runs, without its subject.
    const auto StandBefore = [this](auto* Prop, float Offset)
    { return Prop ? static_cast<float>(Prop->GetActorLocation().X) + Offset : 0.f; };
    AddPropShot(
        "09_campfire_shells",
        [this, StandBefore] { return StandBefore(FirstOf<AVordelDreamShells>(GetWorld()), -300.f); },
        [] { return true; });
    AddPropShot(
        "10_boulder",
        [this, StandBefore] { return StandBefore(FirstOf<AVordelDreamBoulder>(GetWorld()), -300.f); },
        [] { return true; });
    AddPropShot(
        "11_leafcrab_disguised",
        [this, StandBefore] { return StandBefore(FirstOf<AVordelDreamLeafCrab>(GetWorld()), -800.f); },
        [] { return true; });
    AddPropShot(
        "12_leafcrab_swipe",
        [this, StandBefore] { return StandBefore(FirstOf<AVordelDreamLeafCrab>(GetWorld()), -330.f); },
        [this]
        {
            const AVordelDreamLeafCrab* Leaf = FirstOf<AVordelDreamLeafCrab>(GetWorld());
            return Leaf && IsState(*Leaf, "Swing");
        });
    // The rock falls within 0.8 s of its trigger, so the player waits short of it and steps on.
    const auto RockX = [this](float Offset)
    {
        const AVordelDreamFallRock* Rock = FirstOf<AVordelDreamFallRock>(GetWorld());
        return Rock ? Rock->TriggerX + Offset : 0.f;
    };
    AddPropShot(
        "13_fallrock", [RockX] { return RockX(-100.f); },
        [this]
        {
            const AVordelDreamFallRock* Rock = FirstOf<AVordelDreamFallRock>(GetWorld());
            return Rock && Str::EqualsIgnoreCase(Rock->State.ToString(), "Fall");
        },
        [RockX] { return RockX(30.f); });
    AddPropShot(
        "14_flask",
        [this, StandBefore] { return StandBefore(FirstOf<AVordelDreamHealPickup>(GetWorld()), -180.f); },
        [] { return true; });
    // The defeat comes last because it uses up crab_attack, which the first two pictures need
    // alive.
    AddCrabStep("08_defeat", 6.f, "crab_attack",
                [this](AVordelDreamEnemy* Crab, AVordelPlayerCharacter* Player, float T)
                {
                    RefillPlayer();
                    if (T == 0.f)
                    {
                        Player->Reality->SetModeImmediate(ERealityMode::Side2D);
                        PlacePlayer(static_cast<float>(Crab->GetActorLocation().X) - 170.f);
                    }
                    if (T > 0.5f && !IsDefeated(*Crab) && !bLatched)
                    {
                        // The hits go straight to the enemy, so the picture does not depend on
                        // sword reach or timing. While the enemy is still undefeated, the next
                        // tick deals another three.
                        for (int32 I = 0; I < 3; ++I)
                        {
                            Crab->ReceiveSwordHit(Player, 1.f);
                        }
                    }
                    if (IsDefeated(*Crab) && Crab->StateTime > 0.35f && !bLatched)
                    {
                        bLatched = true;
                        TakeShot("08_defeat");
                    }
                    return bLatched && T > 1.5f;
                });
}

// Parries the enemy's strike and checks the outcome, the stun and the health. It leaves the enemy
// stunned, and the sword step placed after it in the list makes use of that, so the two must stay
// together.
void AVordelDreamActorsTest::AddParryStep(const std::string& Name, const std::string& Id,
                                          const std::string& Label)
{
    // The budget is chosen by the step's name: 6 s for CrabParry, 7 s for another name such as
    // GuardParry.
    AddStep(Name, Name == "CrabParry" ? 6.f : 7.f,
            [this, Id, Label](float T)
            {
                AVordelDreamCrab* Crab = Cast<AVordelDreamCrab>(Enemy(Id));
                AVordelPlayerCharacter* Player = GetPlayerPawn(this);
                if (!Crab || !Player)
                {
                    return true;
                }
                if (T == 0.f)
                {
                    PlacePlayer(static_cast<float>(Crab->Home.X) - 160.f);
                    RefillPlayer();
                    SavedCount = Crab->StrikesLanded;
                    SavedContacts = Crab->Contacts;
                }
                // The parry is pressed in the last 0.05 s of the windup. With a windup of 0.6 s,
                // that is from 0.55 s on. The latch keeps it to one press per step.
                if (!bLatched && IsState(*Crab, "Windup") && Crab->StateTime >= Crab->WindupSeconds - 0.05f)
                {
                    bLatched = true;
                    // -1 means that the parry is pressed but no strike has landed yet. The first
                    // new strike replaces it with its time, and the judgement follows 0.1 s later.
                    StampSeconds = -1.f;
                    Player->InputParry();
                }
                if (bLatched && Crab->StrikesLanded > SavedCount && StampSeconds < 0.f)
                {
                    StampSeconds = T;
                }
                if (bLatched && StampSeconds >= 0.f && T - StampSeconds > 0.1f)
                {
                    Player->InputParryReleased();
                    const int32 Contacts = Crab->Contacts - SavedContacts;
                    Report(Crab->LastOutcome == EDefenseOutcome::Perfect,
                           Label + ": a parry at the strike is perfect",
                           Str::Printf("outcome %d", static_cast<int32>(Crab->LastOutcome)));
                    Report(IsState(*Crab, "Stun"), Label + ": a perfect parry stuns it",
                           Crab->State.ToString());
                    // Body contact may cost health while the player waits, so the permitted loss
                    // is computed from the contacts in this step. With 10 health and one contact
                    // of 0.5 at scale 1, the limit is 10 - 0.5 - 0.01 = 9.49. The 0.01 absorbs
                    // rounding.
                    Report(Secure() >= Max() - Contacts * Crab->ContactDamage * Crab->DamageScale - 0.01f,
                           Label + ": a parried strike takes no health",
                           Str::Printf("secure %.2f, contacts %d", Secure(), Contacts));
                    return true;
                }
                return false;
            });
}

// Strikes the spiked crab from the air and checks both the damage and the bounce. ExpectedHealth
// is the value after the blow, so the two uses in the list pass 1 and then 0.
void AVordelDreamActorsTest::AddPogoStep(const std::string& Name, int32 ExpectedHealth,
                                         const std::string& Label)
{
    AddStep(Name, 2.f,
            [this, ExpectedHealth, Label](float T)
            {
                AVordelDreamSpikedCrab* Crab = Cast<AVordelDreamSpikedCrab>(Enemy("crab_pogo"));
                AVordelPlayerCharacter* Player = GetPlayerPawn(this);
                if (!Crab || !Player)
                {
                    return true;
                }
                if (T == 0.f)
                {
                    RefillPlayer();
                    StampSeconds = 0.f;
                    // The player is placed by his capsule centre, so the half height is added to
                    // put his feet 30 cm above the crab. A top at 100 and a half height of 90 give
                    // 220.
                    const float Z = Crab->GetTopHeight() +
                                    Player->GetCapsuleComponent()->GetScaledCapsuleHalfHeight() + 30.f;
                    Player->PlaceAt(FVector(Crab->GetActorLocation().X - 70.0, 0, Z), 1.f);
                    // Set before the attack, so that the blow is made by a falling player and not
                    // by one still counted as walking.
                    Player->GetCharacterMovement()->SetMovementMode(MOVE_Falling);
                    Player->InputAttack();
                    return false;
                }
                // StampSeconds holds a speed here, not a time. Gravity slows the rise at once, so
                // the highest upward speed over the ticks is kept; a reading at 0.35 s alone would
                // miss the peak. Starting at 0 keeps the falling speeds out.
                StampSeconds =
                    FMath::Max(StampSeconds, static_cast<float>(Player->GetCharacterMovement()->Velocity.Z));
                if (T > 0.35f)
                {
                    Report(Crab->LastHit == EVordelDreamHit::Hit && Crab->Health == ExpectedHealth,
                           Label + ": a strike from above hurts it",
                           Str::Printf("hit %d hp %d", static_cast<int32>(Crab->LastHit), Crab->Health));
                    Report(StampSeconds > 300.f, Label + ": and bounces the player up",
                           Str::Printf("up %.0f cm/s", StampSeconds));
                    return true;
                }
                return false;
            });
}

// Builds the checks in the order of one continuous session. An enemy is tested unhurt first and
// defeated last, and guard and spiked crab checks expect exact health values, so moving or
// removing a step changes what the later ones find.
void AVordelDreamActorsTest::BuildChecks()
{
    AddStep("Registry", 2.f,
            [this](float)
            {
                Report(VordelDreamActorRegistry::Contains("crab") &&
                           VordelDreamActorRegistry::Contains("spiked") &&
                           VordelDreamActorRegistry::Contains("charger"),
                       "types crab, spiked, charger are registered");
                for (const char* Id : EnemyIds)
                {
                    const AVordelDreamEnemy* Crab = Enemy(Id);
                    Report(Crab != nullptr, Str::Printf("%s spawned through the registry", Id));
                    Report(Crab && Crab->Sprite && Crab->Sprite->bSheetReady,
                           Str::Printf("%s sprite sheet and card material loaded", Id));
                }
                return true;
            });
    AddStep("Settle", 3.f,
            [this](float T)
            {
                // The player is put back at X -2000 in each tick, which keeps him away from the
                // enemies while they come to rest for a second.
                PlacePlayer(-2000.f);
                if (T < 1.f)
                {
                    return false;
                }
                for (const char* Id : EnemyIds)
                {
                    const AVordelDreamEnemy* Crab = Enemy(Id);
                    if (!Crab)
                    {
                        continue;
                    }
                    const double Z = Crab->GetActorLocation().Z;
                    Report(std::abs(Z) < 3.0, Str::Printf("%s stands on the floor", Id),
                           Str::Printf("z %.1f", Z));
                    // A sprite on the grid has an X that is a multiple of 4. X 1204 gives 301 and
                    // passes, while 1206 gives 301.5 and fails. A missing sprite is given 0.5, as
                    // far from a whole number as possible, so it fails too.
                    const double Grid = Crab->Sprite ? Crab->Sprite->LastDrawLocation.X / 4.0 : 0.5;
                    Report(std::abs(Grid - std::floor(Grid + 0.5)) <= 0.01,
                           Str::Printf("%s drawn on the pixel grid in the side view", Id));
                }
                return true;
            });
    AddStrikeStep("CrabPinchHits", "crab_attack", 160.f, 0.2f,
                  [this](const AVordelDreamEnemy& Crab)
                  {
                      Report(Crab.LastOutcome == EDefenseOutcome::Hit, "crab: unparried pinch is a hit",
                             Str::Printf("outcome %d", static_cast<int32>(Crab.LastOutcome)));
                      Report(Secure() < Max() - 0.5f, "crab: the pinch takes health",
                             Str::Printf("secure %.2f of %.0f", Secure(), Max()));
                  });
    AddParryStep("CrabParry", "crab_attack", "crab");
    // SavedCount must be exactly one more than the health now, so a miss fails and so does a swing
    // that counts twice. The player is not refilled, because this blow follows directly on the
    // parry.
    AddSwordStep("CrabHurt", "crab_attack", 120.f, false,
                 [this](const AVordelDreamEnemy& Crab)
                 {
                     Report(Crab.LastHit == EVordelDreamHit::Hit && SavedCount == Crab.Health + 1,
                            "crab: the sword hurts it", Str::Printf("hp %d -> %d", SavedCount, Crab.Health));
                 });
    AddCrabStep("CrabDies", 8.f, "crab_attack",
                [this](AVordelDreamEnemy* Crab, AVordelPlayerCharacter* Player, float T)
                {
                    RefillPlayer();
                    if (!IsDefeated(*Crab))
                    {
                        // Starts a new swing about every 0.45 s. N is 0 up to 0.45 s, 1 from there
                        // to 0.9 s, and so on, and a swing starts when N passes the value in
                        // SavedCount. The test for T == 0 makes the first swing and clears what
                        // the previous step left in SavedCount.
                        const int32 N = static_cast<int32>(T / 0.45f);
                        if (T == 0.f || N > SavedCount)
                        {
                            SavedCount = N;
                            PlacePlayer(static_cast<float>(Crab->GetActorLocation().X) - 120.f);
                            Player->InputAttack();
                        }
                    }
                    else if (!bLatched)
                    {
                        bLatched = true;
                        StampSeconds = T;
                        Report(true, "crab: three sword hits break its shell");
                    }
                    if (Crab->bDead)
                    {
                        // StampSeconds is the moment of defeat. More than a second must pass
                        // before the enemy counts as dead, so one that vanishes at once fails here
                        // even though it is hidden.
                        Report(T - StampSeconds > 1.f && Crab->IsHidden(),
                               "crab: the defeat clip plays, then it is gone");
                        return true;
                    }
                    return false;
                });
    // Has to come before the parry, while the claw is still up. The full health of 3 shows that
    // the clank cost the crab nothing.
    AddSwordStep("GuardClank", "crab_parry", 130.f, true,
                 [this](const AVordelDreamEnemy& Crab)
                 {
                     Report(Crab.LastHit == EVordelDreamHit::Clank && Crab.Health == 3,
                            "guard crab: the blade clanks off its claw",
                            Str::Printf("hit %d hp %d", static_cast<int32>(Crab.LastHit), Crab.Health));
                 });
    AddParryStep("GuardParry", "crab_parry", "guard crab");
    // Relies on the stun left by GuardParry. The same blow from the front clanked two steps
    // earlier, so a later start, after the stun has worn off, would not hurt the crab.
    AddSwordStep("GuardHurt", "crab_parry", 120.f, false,
                 [this](const AVordelDreamEnemy& Crab)
                 {
                     Report(Crab.LastHit == EVordelDreamHit::Hit && Crab.Health == 2,
                            "guard crab: stunned, the sword hurts it", Str::Printf("hp %d", Crab.Health));
                 });
    AddStep("GuardResets", 1.f,
            [this](float)
            {
                AVordelDreamEnemy* Crab = Enemy("crab_parry");
                if (!Crab)
                {
                    return true;
                }
                PlacePlayer(-2000.f);
                // The result is judged in the same call, so the reset must take effect at once. A
                // squared distance below 1 means within 1 cm of home. The later 3D steps use this
                // crab again.
                Crab->ResetToIdle();
                Report(Crab->Health == 3 && (Crab->GetActorLocation() - Crab->Home).SizeSquared() < 1.0 &&
                           IsState(*Crab, "Patrol"),
                       "guard crab: reset puts it home at full health");
                return true;
            });
    AddSwordStep("SpikedClank", "crab_pogo", 140.f, true,
                 [this](const AVordelDreamEnemy& Crab)
                 {
                     Report(Crab.LastHit == EVordelDreamHit::Clank && Crab.Health == 2,
                            "spiked crab: a level strike clanks off its spines");
                 });
    AddStep("SpikedContact", 2.f,
            [this](float T)
            {
                AVordelDreamEnemy* Crab = Enemy("crab_pogo");
                if (!Crab)
                {
                    return true;
                }
                if (T == 0.f)
                {
                    RefillPlayer();
                    SavedCount = Crab->Contacts;
                }
                // The player is held on top of the crab until a contact is counted. An earlier
                // touch may still be blocking the next one, so the wait lasts the repeat time plus
                // 0.2 s: with a repeat time of 1 s, up to 1.2 s.
                if (Crab->Contacts == SavedCount && T < Crab->ContactRepeatSeconds + 0.2f)
                {
                    PlacePlayer(static_cast<float>(Crab->GetActorLocation().X));
                    return false;
                }
                Report(Crab->Contacts > SavedCount && Secure() < Max() - 0.3f,
                       "spiked crab: touching it hurts",
                       Str::Printf("contacts %d secure %.2f", Crab->Contacts - SavedCount, Secure()));
                PlacePlayer(static_cast<float>(Crab->GetActorLocation().X) - 400.f);
                return true;
            });
    AddPogoStep("SpikedPogo", 1, "spiked crab");
    // Takes the player away for just over 0.6 s between the two strikes, so that the second starts
    // as a fresh attack and not in the tail of the first.
    AddStep("SpikedRest", 1.f,
            [this](float T)
            {
                PlacePlayer(-2000.f);
                return T > 0.6f;
            });
    AddPogoStep("SpikedPogo2", 0, "spiked crab (second)");
    AddStep("SpikedDies", 3.f,
            [this](float)
            {
                PlacePlayer(-2000.f);
                const AVordelDreamEnemy* Crab = Enemy("crab_pogo");
                // A missing crab is treated like one still alive, so in both cases the step runs
                // into its 3 s budget and fails there.
                if (!Crab || !Crab->bDead)
                {
                    return false;
                }
                Report(true, "spiked crab: two cap hits and it is gone");
                return true;
            });
    AddStrikeStep(
        "ChargerHits", "crab_dash", 600.f, 0.1f,
        [this](const AVordelDreamEnemy& Crab)
        {
            Report(Crab.LastOutcome == EDefenseOutcome::Hit && Secure() < Max() - 0.5f,
                   "charger: standing in the charge is a hit",
                   Str::Printf("outcome %d secure %.2f", static_cast<int32>(Crab.LastOutcome), Secure()));
        });
    AddCrabStep("ChargerClank", 3.f, "crab_dash",
                [this](AVordelDreamEnemy* Crab, AVordelPlayerCharacter* Player, float T)
                {
                    // Follows directly on ChargerHits, because the dizzy state comes after the
                    // charge of that step. Nothing here provokes a new charge; the step just waits
                    // for the state.
                    if (!bLatched && !IsState(*Crab, "Dizzy"))
                    {
                        return false;
                    }
                    if (!bLatched)
                    {
                        bLatched = true;
                        StampSeconds = T;
                        RefillPlayer();
                        PlacePlayer(static_cast<float>(Crab->GetActorLocation().X) + 150.f, -1.f);
                        Player->InputAttack();
                    }
                    if (T - StampSeconds > 0.4f)
                    {
                        Report(Crab->LastHit == EVordelDreamHit::Clank && !IsDefeated(*Crab),
                               "charger: the blade clanks off its armour");
                        // Moves the player well off to the right, which gives the charger a run-up
                        // for the dash check in the next step.
                        PlacePlayer(static_cast<float>(Crab->GetActorLocation().X) + 750.f, -1.f);
                        return true;
                    }
                    return false;
                });
    AddCrabStep("ChargerDash", 7.f, "crab_dash",
                [this](AVordelDreamEnemy* Crab, AVordelPlayerCharacter* Player, float T)
                {
                    if (T == 0.f)
                    {
                        RefillPlayer();
                        SavedCount = Crab->StrikesLanded;
                        StampSeconds = -1.f;
                    }
                    const double Between = Crab->GetActorLocation().X - Player->GetActorLocation().X;
                    // The dash starts once the distance is 426 cm or less. At 500 cm the sum is
                    // 234, above 160, and the player waits; at 420 cm it is 154 and he dashes. He
                    // is turned towards the charger first, so that the dash carries him through
                    // it.
                    if (!bLatched && IsState(*Crab, "Charge") && std::abs(Between) - 266.0 <= 160.0)
                    {
                        bLatched = true;
                        Player->FaceBySign(Between >= 0.0 ? 1.f : -1.f);
                        Player->InputDash();
                    }
                    if (Crab->StrikesLanded > SavedCount && StampSeconds < 0.f)
                    {
                        StampSeconds = T;
                    }
                    if (StampSeconds >= 0.f && T - StampSeconds > 0.1f)
                    {
                        // The outcome is checked as well as the health. The charge must have
                        // reached the player and been evaded, so a charge that simply missed him
                        // does not pass.
                        Report(Crab->LastOutcome == EDefenseOutcome::Evaded && Secure() >= Max() - 0.01f,
                               "charger: a dash through the charge is not hurt",
                               Str::Printf("outcome %d secure %.2f", static_cast<int32>(Crab->LastOutcome),
                                           Secure()));
                        return true;
                    }
                    return false;
                });
    AddStep("ChargerGoesHome", 12.f,
            [this](float)
            {
                RefillPlayer();
                PlacePlayer(-2000.f);
                const AVordelDreamEnemy* Crab = Enemy("crab_dash");
                if (!Crab)
                {
                    return true;
                }
                // Both conditions are needed: the resting state alone could be reached elsewhere,
                // and being within 40 cm of home could be chance while walking past. The 12 s
                // budget leaves time for the way back.
                if (IsState(*Crab, "Rest") && std::abs(Crab->GetActorLocation().X - Crab->Home.X) < 40.0)
                {
                    Report(true, "charger: with the player gone it walks home and rests");
                    return true;
                }
                return false;
            });
    AddStep("PropsRegistered", 1.f,
            [this](float)
            {
                for (const char* Kind : {"shells", "boulder", "fallrock", "flask", "campfire", "leafcrab"})
                {
                    Report(VordelDreamActorRegistry::Contains(Kind),
                           Str::Printf("type %s is registered", Kind));
                }
                Report(FirstOf<AVordelDreamCampfire>(GetWorld()) != nullptr,
                       "campfire spawned through the registry");
                return true;
            });
    AddStep("ShellsHurtOnce", 4.f,
            [this](float T)
            {
                AVordelDreamShells* Shells = FirstOf<AVordelDreamShells>(GetWorld());
                if (!Shells)
                {
                    return true;
                }
                const float X = static_cast<float>(Shells->GetActorLocation().X);
                if (T == 0.f)
                {
                    RefillPlayer();
                    PlacePlayer(X + 96.f);
                }
                if (T > 0.3f && !bLatched)
                {
                    bLatched = true;
                    Report(!Shells->bDamageArmed && Secure() < Max() - 0.5f && Shells->CountCrushed() >= 1,
                           "shells: stepping on them hurts, and the piece crunches flat",
                           Str::Printf("secure %.2f crushed %d", Secure(), Shells->CountCrushed()));
                    // StampSeconds keeps the health left after the first piece, not a time. The
                    // second piece must crunch without lowering it; a rise is accepted, so health
                    // that mends in the meantime does not fail the check.
                    StampSeconds = Secure();
                    PlacePlayer(X + 288.f);
                }
                if (bLatched && T > 0.7f)
                {
                    Report(Secure() >= StampSeconds - 0.01f && Shells->CountCrushed() >= 2,
                           "shells: they hurt only once, the next piece just crunches");
                    PlacePlayer(-2000.f);
                    return true;
                }
                return false;
            });
    AddStep("BoulderClanksThenBreaks", 3.f,
            [this](float T)
            {
                AVordelDreamBoulder* Boulder = FirstOf<AVordelDreamBoulder>(GetWorld());
                AVordelPlayerCharacter* Player = GetPlayerPawn(this);
                if (!Boulder || !Player)
                {
                    return true;
                }
                if (T == 0.f)
                {
                    RefillPlayer();
                    PlacePlayer(static_cast<float>(Boulder->GetActorLocation().X) - 260.f);
                    Player->InputAttack();
                }
                if (T > 0.45f && !bLatched)
                {
                    bLatched = true;
                    Report(Boulder->CrackCount >= 1 && !Boulder->bBroken,
                           "boulder: the sword only cracks it");
                    // The strong blow is given directly with a strength of 6, in place of the
                    // player's super, so the check needs no charge or aim. It comes after the
                    // crack has been judged, as it would hide the result of the ordinary sword.
                    Boulder->ReceiveSwordHit(Player, 6.f);
                }
                if (bLatched && T > 1.2f)
                {
                    // Being broken is not enough: the block must also have stopped colliding, or
                    // the way would look open and still hold the player.
                    Report(Boulder->bBroken && !Collides(Boulder->Block),
                           "boulder: the super breaks it and opens the way");
                    return true;
                }
                return false;
            });
    AddStep("LeafCrabWakesAndSheds", 9.f,
            [this](float T)
            {
                AVordelDreamLeafCrab* Leaf = FirstOf<AVordelDreamLeafCrab>(GetWorld());
                if (!Leaf)
                {
                    return true;
                }
                if (T == 0.f)
                {
                    RefillPlayer();
                    SavedCount = Leaf->SwingsSurvived;
                    Report(IsState(*Leaf, "Dormant"), "leaf crab: it waits disguised as a bush");
                }
                // Repeated in each tick so that the player stays within reach of the claw. A push
                // from the swing cannot carry him off before the result is judged.
                PlacePlayer(LeafStandX(*Leaf));
                // The counter shows that a swing was survived in this step and the state shows
                // that the claw has come off. Judging on both reads the wall and the health at the
                // right moment.
                if (Leaf->SwingsSurvived > SavedCount && IsState(*Leaf, "Shed"))
                {
                    Report(true, "leaf crab: it woke and swung; the unparried claw sheds in leaves");
                    Report(Secure() >= Max() - 0.01f, "leaf crab: the claw does no damage");
                    Report(!Leaf->IsFinished() && Collides(Leaf->Block), "leaf crab: its wall still holds");
                    return true;
                }
                return false;
            });
    AddStep("LeafCrabParried", 12.f,
            [this](float)
            {
                AVordelDreamLeafCrab* Leaf = FirstOf<AVordelDreamLeafCrab>(GetWorld());
                AVordelPlayerCharacter* Player = GetPlayerPawn(this);
                if (!Leaf || !Player)
                {
                    return true;
                }
                PlacePlayer(LeafStandX(*Leaf));
                // Pressed in the last 0.02 s of the windup, a tighter margin than the 0.05 s used
                // for the crabs.
                if (!bLatched && IsState(*Leaf, "Windup") && Leaf->StateTime >= Leaf->WindupSeconds - 0.02f)
                {
                    bLatched = true;
                    Player->InputParry();
                }
                if (bLatched && Leaf->IsFinished())
                {
                    Player->InputParryReleased();
                    Report(true, "leaf crab: a perfect parry bursts it into petals");
                    Report(!Collides(Leaf->Block), "leaf crab: the way is open");
                    return true;
                }
                // A shed claw means the parry did not count. The button is released and the latch
                // cleared, so the next windup gets another try, as long as the 12 s last.
                if (bLatched && IsState(*Leaf, "Shed"))
                {
                    Player->InputParryReleased();
                    bLatched = false;
                }
                return false;
            });
    AddStep("FallRock", 5.f,
            [this](float T)
            {
                const AVordelDreamFallRock* Rock = FirstOf<AVordelDreamFallRock>(GetWorld());
                if (!Rock)
                {
                    return true;
                }
                if (T == 0.f)
                {
                    RefillPlayer();
                    PlacePlayer(Rock->TriggerX + 30.f);
                    return false;
                }
                if (Rock->bHitPlayer)
                {
                    Report(Secure() < Max() - 0.5f, "falling rock: it shakes loose over the player and hits",
                           Str::Printf("secure %.2f", Secure()));
                    // Stores the wounded health for AmberMends, which must come next and must not
                    // refill the player first.
                    StampSeconds = Secure();
                    return true;
                }
                return false;
            });
    AddStep("AmberMends", 14.f,
            [this](float)
            {
                // Waits for the wound to close without help. With 7.2 stored by the previous step,
                // 7.7 is enough; the second test covers a small wound, where full health is
                // reached before half a point is regained.
                if (Secure() >= StampSeconds + 0.5f || Secure() >= Max() - 0.01f)
                {
                    Report(true, "falling rock: its wound is amber and mends by itself");
                    return true;
                }
                return false;
            });
    AddStep("HealPickup", 3.f,
            [this](float T)
            {
                const AVordelDreamHealPickup* Flask = FirstOf<AVordelDreamHealPickup>(GetWorld());
                AVordelPlayerCharacter* Player = GetPlayerPawn(this);
                if (!Flask || !Player)
                {
                    return true;
                }
                const float X = static_cast<float>(Flask->GetActorLocation().X);
                if (T == 0.f)
                {
                    RefillPlayer();
                    PlacePlayer(X);
                }
                if (T > 0.3f && !bLatched)
                {
                    bLatched = true;
                    Report(!Flask->bTaken, "heal pickup: at full health it stays for later");
                    // First the flask must be left alone at full health, and only then is damage
                    // dealt. The player is moved 400 cm away at once and brought back half a
                    // second in, so he comes to the flask anew with health missing.
                    Player->Health->TakeDamage(3.f, 0.f, true);
                    PlacePlayer(X - 400.f);
                }
                if (bLatched && T > 0.5f && T < 0.6f)
                {
                    PlacePlayer(X);
                }
                if (bLatched && T > 1.f)
                {
                    Report(Flask->bTaken && Secure() >= Max() - 0.01f,
                           "heal pickup: with health missing it makes the player whole",
                           Str::Printf("secure %.2f", Secure()));
                    PlacePlayer(-2000.f);
                    return true;
                }
                return false;
            });
    AddCrabStep("Depth3DMiss", 4.f, "crab_parry",
                [this](AVordelDreamEnemy* Crab, AVordelPlayerCharacter* Player, float T)
                {
                    if (T == 0.f)
                    {
                        Player->Reality->SetModeImmediate(ERealityMode::FirstPerson3D);
                        RefillPlayer();
                        SavedCount = Crab->StrikesLanded;
                    }
                    // Holds the player 320 cm to the side of the lane for 3 s, while he is level
                    // with the crab along it. Strikes that ignored depth would reach him, so an
                    // unchanged counter shows that depth is respected.
                    PlacePlayer(static_cast<float>(Crab->Home.X) - 150.f, 1.f, 320.f);
                    if (T <= 3.f)
                    {
                        return false;
                    }
                    Report(Crab->StrikesLanded == SavedCount,
                           "3D: a player three metres off the lane is not struck",
                           Str::Printf("strikes %d", Crab->StrikesLanded - SavedCount));
                    if (!Player->Camera)
                    {
                        return true;
                    }
                    // The direction to the camera is taken as the reverse of its view, flattened
                    // to the ground because the card may turn about the vertical axis only. For a
                    // view straight up or down nothing is left to normalise, and the zero vector
                    // then makes the check fail.
                    FVector ToCamera = -Player->Camera->GetForwardVector();
                    ToCamera.Z = 0.0;
                    ToCamera = ToCamera.SizeSquared() < 1e-8 ? FVector::ZeroVector : ToCamera.GetSafeNormal();
                    const FVector Normal =
                        Crab->Sprite ? Crab->Sprite->GetComponentQuat().RotateVector(FVector(0, 0, 1))
                                     : FVector::ZeroVector;
                    // The limits allow small errors: 0.05 lets the card's normal tilt about 3
                    // degrees from level, and 0.95 lets it point about 18 degrees away from the
                    // camera.
                    Report(Crab->Sprite && Crab->Sprite->IsVisible() && std::abs(Normal.Z) < 0.05 &&
                               FVector::DotProduct(Normal, ToCamera) > 0.95,
                           "3D: the crab's card turns to the camera about the vertical axis");
                    return true;
                });
    AddCrabStep("Depth3DHit", 5.f, "crab_parry",
                [this](AVordelDreamEnemy* Crab, AVordelPlayerCharacter* Player, float T)
                {
                    if (T == 0.f)
                    {
                        RefillPlayer();
                        SavedCount = Crab->StrikesLanded;
                        // The counterpart to the miss: the same distance along the lane, but 30 cm
                        // off it instead of 320. The first person view is still on from the
                        // previous step.
                        PlacePlayer(static_cast<float>(Crab->Home.X) - 150.f, 1.f, 30.f);
                    }
                    if (Crab->StrikesLanded > SavedCount)
                    {
                        Report(true, "3D: a player on the lane is struck");
                        // Restores the side view at the end of the list, so the run does not
                        // finish in the first person view.
                        Player->Reality->SetModeImmediate(ERealityMode::Side2D);
                        PlacePlayer(-2000.f);
                        return true;
                    }
                    return false;
                });
}
