/*
 * Runs a long list of scripted cases against the sea arena (its claws, waves, divides, ledges and
 * changes of view) and reports a pass or a fail for each expectation. FindActors waits for the
 * scene, then swaps its bosses for a passive one of the test's own; BuildSteps turns each case
 * into a wait for quiet followed by the case itself. A case is a SetUp and a Step: Step is polled
 * with the seconds since the case began, moves through Stage by NextStage, and ends the case by
 * returning true. The cases share the scratch values, the flags, Outcomes and DamageSum, so a case
 * must set the ones it reads that StartCase and PlacePlayer do not reset. Hazard tuning is loaded
 * afresh for each case, which is why a SetUp may change it freely.
 */
#include "Checks/VordelArenaHazardTest.h"

#include "Arena/VordelArenaDirector.h"
#include "Arena/VordelArenaFlat.h"
#include "Arena/VordelArenaHazards.h"
#include "Boss/VordelBoss.h"
#include "Core/CommandLine.h"
#include "Core/Str.h"
#include "Fight/VordelAttackData.h"
#include "Framework/Camera.h"
#include "Framework/Engine.h"
#include "Framework/GameFramework.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Physics/CharacterMovementComponent.h"
#include "Player/CombatComponent.h"
#include "Player/GhostHealthComponent.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "VordelCheckRegistry.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(AVordelArenaHazardTest)

namespace
{
// Filling this constant during static initialization is what registers the test; the value itself
// is not read here.
const bool bRegistered = VordelCheckRegistry::Register(
    {{"VordelArenaTest"}, EVordelCheckStart::WorldBegin, &AVordelArenaHazardTest::StaticClass});

int32 ReadFixedFrameRate()
{
    // Stays 0 when the command line has no fps= entry, so the report of such a run is named
    // results_fps0.txt.
    int32 Fps = 0;
    FParse::Value(FCommandLine::Get(), "fps=", Fps);
    return Fps;
}

FVordelCheckReportStyle Style()
{
    FVordelCheckReportStyle S;
    S.LogTag = "VORDEL_ARENATEST";
    S.FailVerbosity = ELogVerbosity::Display;
    S.Folder = "ArenaTest";
    // The rate is part of the file name so that runs at different fixed rates sit side by side:
    // fps=30 and fps=60 give results_fps30.txt and results_fps60.txt.
    S.FileName = Str::Printf("results_fps%d.txt", ReadFixedFrameRate());
    S.bCrLf = true;
    return S;
}

// Indexed by the order of the slam's strikes, not by arm: strike 0 is the low claw, 1 the middle
// and 2 the high one, the same order as TopHeightsCm.
const char* const ClawNames[3] = {"low", "middle", "high"};
} // namespace

AVordelArenaHazardTest::AVordelArenaHazardTest() : AVordelCheck(Style())
{
    // Each case keeps its own budget; the set-up waits for the scene to stand.
    StepTimeoutSeconds = 45.f;
    // Has to leave room for the 3 seconds that FindActors holds back by itself before it looks for
    // the hazards.
    SetupTimeoutSeconds = 20.f;
}

bool AVordelArenaHazardTest::IsFrontComing(const AVordelArenaHazards& In)
{
    float Front = 0.f;
    float Direction = 0.f;
    float Intensity = 0.f;
    // True means that there is a front to be seen; its place, direction and strength are not
    // needed here.
    return In.GetWaterSurface(Front, Direction, Intensity);
}

bool AVordelArenaHazardTest::IsWaterSheetShown(const AVordelArenaHazards& In)
{
    // In the side view the flat picture draws the water, and the shown sheet is hidden from the view.
    const UStaticMeshComponent* Sheet = In.WaterSheetMesh.Get();
    return Sheet && (Sheet->IsVisible() || (In.bFlatPlatforms && In.bWaterShown));
}

bool AVordelArenaHazardTest::IsTideOnDeck(const AVordelArenaHazards& In)
{
    // Along the lane, a step narrower than the thinnest water.
    const double R = In.GetDeckRadius();
    // The samples run along y 0, so water that stands to one side of the lane does not count.
    for (double X = -R; X <= R; X += 50.0)
    {
        if (In.GetWaterHeightAt(X, 0.0) > 0.f)
        {
            return true;
        }
    }
    return false;
}

// Takes the list by value so that it can thin it out in place and hand it back. A case stays if
// its name contains at least one of the pieces between semicolons, in any letter case: "smash
// 2d;ledges" keeps the two 2D smash cases and the ledge case.
std::vector<FVordelArenaTestCase> AVordelArenaHazardTest::FilterCases(std::vector<FVordelArenaTestCase> Cases,
                                                                      const std::string& Filter)
{
    const std::vector<std::string> Pieces = Str::Split(Filter, ";");
    std::erase_if(Cases,
                  [&](const FVordelArenaTestCase& Case)
                  {
                      return std::none_of(Pieces.begin(), Pieces.end(),
                                          [&](const std::string& Piece)
                                          { return Str::ContainsIgnoreCase(Case.Name, Piece); });
                  });
    return Cases;
}

void AVordelArenaHazardTest::Check(bool bPassed, const std::string& Text, const std::string& Detail)
{
    // The name in brackets comes from the shared CaseName, so a line written between two cases
    // carries the name of the one started last. With no detail the separator is left out as well.
    Report.AddCheckLine(bPassed, Str::Printf("%s: [%s] %s%s%s", bPassed ? "PASS" : "FAIL", CaseName.c_str(),
                                             Text.c_str(), Detail.empty() ? "" : " -- ", Detail.c_str()));
}

std::string AVordelArenaHazardTest::DescribeMissingSetup() const
{
    return "run on ?Scene=Boss";
}

std::string AVordelArenaHazardTest::FormatSummary() const
{
    // CaseCount is the number of cases after the filter, so a partial run can be told from a full
    // one by this line.
    return Str::Printf("RESULT: %d passed, %d failed (fixed %d fps, %d cases)", Report.NumPassed(),
                       Report.NumFailed(), FixedFrameRate, CaseCount);
}

// A case that runs out of time becomes one failed line that names the stage it was stuck in, which
// is the quickest clue to the condition that never came true. EndCase then lets go of the
// controls, as it does after a normal end.
void AVordelArenaHazardTest::OnStepTimedOut(int32, int32, float)
{
    Check(false, "finished in time", Str::Printf("stage %d after %.1f s", Stage, Now() - CaseStartTime));
    EndCase();
}

// Answers false until the scene can be tested, repeating its lookups on each call. SetUpRun
// follows once, behind bSetUpDone, because it spawns a boss and binds a delegate; doing that twice
// would count each blow twice.
bool AVordelArenaHazardTest::FindActors()
{
    if (bSetUpDone)
    {
        return Hazards.IsValid() && Player.IsValid();
    }
    Player = AVordelPlayerCharacter::GetPlayer(this);
    // The 3 seconds give the player time to come to rest on the deck, since SetUpRun takes the
    // player's height at that moment as the standing height for the whole run.
    if (!Player.IsValid() || Now() < 3.f)
    {
        return false;
    }
    Hazards = AVordelArenaHazards::Find(this);
    // The director and the flat picture may be missing without holding the run back. The ledge
    // case and the view cases that read them test for null, while missing hazards do refuse the
    // start below.
    for (TActorIterator<AVordelArenaDirector> It(GetWorld()); It; ++It)
    {
        Arena = *It;
    }
    for (TActorIterator<AVordelArenaFlat> It(GetWorld()); It; ++It)
    {
        Flat = *It;
    }
    FixedFrameRate = ReadFixedFrameRate();
    bShotsWanted = FParse::Param(FCommandLine::Get(), "ArenaTestShots");
    if (!Hazards.IsValid())
    {
        return false;
    }
    SetUpRun();
    bSetUpDone = true;
    return true;
}

void AVordelArenaHazardTest::SetUpRun()
{
    // Her own fight would blur what the arena does: the scene's bosses are switched off and one of
    // the check's own, who does nothing by herself, stands where the first fighting one stood.
    FVector Place(900, 0, 150);
    // The bosses are gathered first and changed afterwards, so the iterator does not run while
    // actors are being altered, and the test's own boss, spawned later, is not switched off with
    // them.
    std::vector<AVordelBoss*> SceneBosses;
    for (TActorIterator<AVordelBoss> It(GetWorld()); It; ++It)
    {
        SceneBosses.push_back(*It);
    }
    for (AVordelBoss* Boss : SceneBosses)
    {
        Boss->SetActorTickEnabled(false);
        Boss->SetActorHiddenInGame(true);
        Boss->SetActorEnableCollision(false);
        if (!Boss->bHarmless)
        {
            Place = Boss->GetActorLocation();
        }
    }
    if (AVordelBoss* Boss = GetWorld()->SpawnActor<AVordelBoss>(Place, FRotator(0, 180, 0)))
    {
        // With her attacks off and her tick stopped she is a fixed target that hazards can aim at.
        // The cases that need her to act turn the tick on and ask for one attack by id.
        Boss->bAutoAttack = false;
        Boss->bForceReality = false;
        Boss->SetActorTickEnabled(false);
        // Kept because the first case moves MaxHP to steer her health fraction; StartCase puts
        // this value back.
        SavedBossHealth = Boss->MaxHP;
        TestBossPlace = Place;
        TestBoss = Boss;
    }
    AVordelPlayerCharacter* Hero = Player.Get();
    Hero->bManualCutEnabled = false;
    if (Hero->Combat)
    {
        // A weak binding: it does not keep this actor alive, and the callback lapses once the
        // actor is gone.
        Hero->Combat->OnDefenseOutcome.AddWeakLambda(
            this, [this](EDefenseOutcome Outcome, const FAttackTiming& Attack)
            { HandleDefenseOutcome(Outcome, Attack); });
    }
    // Despite the name this is the height of the actor's middle while standing on the deck, not
    // the height of the floor. Adding it to a claw's top gives the standing height up there: with
    // 90 here and a top at 200 cm, the player belongs at 290. The cases place and judge the player
    // by that sum.
    FloorHeight = static_cast<float>(Hero->GetActorLocation().Z);

    const AVordelArenaHazards& H = *Hazards.Get();
    const int32 Arms = static_cast<int32>(H.Claws.size());
    Check(Arms == 8, "there are eight claw arms", Str::Printf("%d", Arms));
    // These counts must be taken before StartCase first raises the claws, as they are meant to
    // find the arms under the sea. False asks for the far side, true for the camera side.
    const int32 FarUp = CountArmsUp(false);
    const int32 NearUp = CountArmsUp(true);
    Check(H.ClawsState == 0 && FarUp == 0 && NearUp == 0, "they are under the sea while she is whole",
          Str::Printf("%d far and %d near above the deck", FarUp, NearUp));
    const int32 Near = static_cast<int32>(
        std::count_if(H.Claws.begin(), H.Claws.end(), [](const FVordelArenaClaw& C) { return C.bNear; }));
    Check(Near == 4, "four of them on the camera side", Str::Printf("%d", Near));
    UVordelArenaHazardSubsystem* Channel = UVordelArenaHazardSubsystem::Get(this);
    Check(Channel && Channel->RequestHandler && Channel->QueryHandler, "the hazard subsystem is bound");
    // Passes when no handler is bound, since the line above has already failed for that; a bound
    // handler must turn the made-up name down.
    Check(Channel && (!Channel->RequestHandler || !Channel->Request(FName("NoSuchHazard"), nullptr)),
          "an unknown hazard name is refused");
}

// Builds the run as pairs of steps, a wait and a case, and closes it with one step that finishes
// the report.
std::vector<AVordelCheck::FStep> AVordelArenaHazardTest::BuildSteps()
{
    std::vector<FVordelArenaTestCase> Cases = BuildCases();
    std::string Filter;
    if (FParse::Value(FCommandLine::Get(), "ArenaTestOnly=", Filter))
    {
        Cases = FilterCases(std::move(Cases), Filter);
    }
    CaseCount = static_cast<int32>(Cases.size());
    std::vector<FStep> Steps;
    for (const FVordelArenaTestCase& Case : Cases)
    {
        // A case starts once the hazards of the one before have gone quiet, however long that takes;
        // the wait is a step of its own so that it does not eat into the case's budget.
        FStep Wait{"before " + Case.Name, {}};
        // A million seconds is more than eleven days, so this wait has in practice no limit of its
        // own.
        Wait.BudgetSeconds = 1e6f;
        // StartCase is the wait's closing action, so the case's clock begins once the arena is
        // quiet. The case is captured by copy because the list it comes from is local to this
        // function and gone by the time the lambda runs.
        Wait.Phases.push_back(
            When([this] { return !Hazards->IsAnyHazardActive(); }, [this, Case] { StartCase(Case); }));
        Steps.push_back(std::move(Wait));
        FStep Step{Case.Name, {}};
        Step.BudgetSeconds = Case.BudgetSeconds;
        // The polled phase hands the case its own running time and passes on its answer. EndCase
        // is called here on a normal end and by OnStepTimedOut on a late one, so the controls are
        // let go either way.
        Step.Phases.push_back(
            [this, Step = Case.Step]
            {
                if (!Step(Now() - CaseStartTime))
                {
                    return false;
                }
                EndCase();
                return true;
            });
        Steps.push_back(std::move(Step));
    }
    // Added after the filter and outside the loop, so a filter that matches nothing still ends
    // with a report.
    Steps.push_back({"results", {Do([this] { Finish(); })}});
    return Steps;
}

// Puts back what earlier cases may have changed, then runs the case's SetUp last, so that what
// SetUp writes is not overwritten. ScratchA, ScratchB and ShotCounter are not reset here; a case
// that reads them has to set them first.
void AVordelArenaHazardTest::StartCase(const FVordelArenaTestCase& Case)
{
    CaseName = Case.Name;
    AVordelArenaHazards* H = Hazards.Get();
    // Tuning a case changed does not carry over.
    H->LoadHazardData();
    if (AVordelBoss* Boss = TestBoss.Get())
    {
        // MaxHP goes back before the fight is reset, because the arms case works by changing it.
        // The tick is stopped again afterwards, for the cases that let her act.
        Boss->MaxHP = SavedBossHealth;
        Boss->ResetFight();
        Boss->SetActorTickEnabled(false);
        // A case that let her act may have moved her; every case finds her where she began.
        Boss->SetActorLocationAndRotation(TestBossPlace, FRotator(0, 180, 0));
    }
    // Cases begin with the arms already out. One that wants them under the sea calls ResetClaws in
    // its SetUp, which runs after this.
    H->RaiseClaws(true);
    Stage = 0;
    // No stage has the number -1, so the first IsNewStage in stage 0 answers true.
    LastStageSetUp = -1;
    bCaseFlag = false;
    CaseStartTime = StageStartTime = Now();
    UE_LOG(LogVordel, Display, "VORDEL_ARENATEST case: %s", Case.Name.c_str());
    Case.SetUp();
}

// Lets go of whatever the case was holding, since a stick or button left pressed would walk or
// jump the player into the next one. It also serves a timed-out case, so it copes with a missing
// player.
void AVordelArenaHazardTest::EndCase()
{
    AVordelPlayerCharacter* Hero = Player.Get();
    if (Hero)
    {
        Hero->SetMoveInput(FVector2D(0, 0));
        Hero->InputParryReleased();
        Hero->InputJumpReleased();
    }
    APlayerController* Controller = GetWorld()->GetFirstPlayerController();
    // The view can have moved only when shots are wanted, because ShowTestCamera returns at once
    // otherwise.
    if (bShotsWanted && Controller && Hero && Controller->GetViewTarget() != Hero)
    {
        Controller->SetViewTarget(Hero);
    }
}

// Looks at the scene from a fixed place for a picture. The camera is spawned on first use and
// moved on later calls; EndCase gives the view back to the player. Without the shots switch it
// does nothing, so a plain run is judged from the player's own view.
void AVordelArenaHazardTest::ShowTestCamera(const FVector& Location, const FVector& LookAt, float FieldOfView)
{
    if (!bShotsWanted)
    {
        return;
    }
    if (!TestCamera.IsValid())
    {
        TestCamera = GetWorld()->SpawnActor<ACameraActor>(Location, FRotator::ZeroRotator);
        if (TestCamera.IsValid() && TestCamera->GetCameraComponent())
        {
            // Without this the picture would be boxed in to the camera's own aspect ratio instead
            // of filling the window.
            TestCamera->GetCameraComponent()->bConstrainAspectRatio = false;
        }
    }
    APlayerController* Controller = GetWorld()->GetFirstPlayerController();
    if (!TestCamera.IsValid() || !TestCamera->GetCameraComponent() || !Controller)
    {
        return;
    }
    TestCamera->SetActorLocationAndRotation(Location, (LookAt - Location).Rotation());
    TestCamera->GetCameraComponent()->SetFieldOfView(FieldOfView);
    Controller->SetViewTarget(TestCamera.Get());
}

// ---------------------------------------------------------------------------------------------------
// What the cases use

void AVordelArenaHazardTest::PlacePlayer(const FVector& Location, bool b3D)
{
    // The usual opening of a SetUp: controls released, health full, view chosen, player placed,
    // results cleared. A case can call it again later to start a new count from a new place.
    AVordelPlayerCharacter* Hero = Player.Get();
    Hero->SetMoveInput(FVector2D(0, 0));
    Hero->InputParryReleased();
    Hero->InputJumpReleased();
    if (Hero->Health)
    {
        Hero->Health->Refill();
    }
    if (Hero->Reality)
    {
        // Turned off on each call, so a case that wants the view over the shoulder must set it
        // after PlacePlayer, not before.
        Hero->Reality->bThirdPerson = false;
        Hero->Reality->SetModeImmediate(b3D ? ERealityMode::FirstPerson3D : ERealityMode::Side2D);
    }
    Hero->PlaceAt(Location, 1.f);
    // Cleared at the very end, so that nothing that happened on the way here is counted for the
    // case.
    Outcomes.clear();
    DamageSum = 0.f;
}

void AVordelArenaHazardTest::NextStage()
{
    // Restarts the stage clock but leaves bCaseFlag and the scratch values alone. A stage that
    // uses the flag must clear it itself, or it inherits what the stage before left there.
    ++Stage;
    StageStartTime = Now();
}

float AVordelArenaHazardTest::StageSeconds() const
{
    return Now() - StageStartTime;
}

// True on the first call in a stage and false from then on, which gives a polled stage one place
// for its opening work. Asking uses the answer up, so a second call in the same stage would find
// nothing new.
bool AVordelArenaHazardTest::IsNewStage()
{
    if (Stage == LastStageSetUp)
    {
        return false;
    }
    LastStageSetUp = Stage;
    return true;
}

// Asks by name through the subsystem rather than calling the hazard actor, so the binding between
// the two is tested as well. False means either a refusal or no subsystem.
bool AVordelArenaHazardTest::RequestHazard(const char* Name, AActor* Requester)
{
    UVordelArenaHazardSubsystem* Channel = UVordelArenaHazardSubsystem::Get(this);
    return Channel && Channel->Request(FName(Name), Requester);
}

void AVordelArenaHazardTest::HandleDefenseOutcome(EDefenseOutcome Outcome, const FAttackTiming& Attack)
{
    // Only blows whose attack id begins with arena_ are recorded; her own attacks in the cases
    // where she acts would otherwise spoil the counts.
    if (!Str::StartsWithIgnoreCase(Attack.AttackID, "arena_"))
    {
        return;
    }
    Outcomes.push_back(Outcome);
    const AVordelPlayerCharacter* Hero = Player.Get();
    // The damage belongs to the latest outcome, so it has to be read here, in the callback, before
    // another blow replaces it.
    DamageSum += Hero && Hero->Combat ? Hero->Combat->GetLastOutcomeDamage() : 0.f;
}

int32 AVordelArenaHazardTest::CountOutcomes(EDefenseOutcome Outcome) const
{
    return static_cast<int32>(std::count(Outcomes.begin(), Outcomes.end(), Outcome));
}

// An arm counts as up when the point 1000 cm short of its tip is more than 200 cm high. A point
// back along the arm is used instead of the tip itself. Without a hazard actor the answer is 0.
int32 AVordelArenaHazardTest::CountArmsUp(bool bNearSide) const
{
    const AVordelArenaHazards* H = Hazards.Get();
    int32 Up = 0;
    for (int32 I = 0; H && I < static_cast<int32>(H->Claws.size()); ++I)
    {
        if (H->Claws[I].bNear == bNearSide &&
            H->GetClawLocation(I, H->Tuning.Claws.ArmLengthCm - 1000.f).Z > 200.0)
        {
            ++Up;
        }
    }
    return Up;
}

// True when a full set of at least three strikes is on the floor and not yet lifting. The size
// test matters: with an empty list the loop below would find nothing against it, and a slam that
// has not begun would pass as landed.
bool AVordelArenaHazardTest::AreSlamClawsDown() const
{
    const AVordelArenaHazards* H = Hazards.Get();
    if (!H || H->ClawStrikes.size() < 3 || H->bLifting)
    {
        return false;
    }
    for (int32 K = 0; K < static_cast<int32>(H->ClawStrikes.size()); ++K)
    {
        if (!H->IsStrikeDown(K))
        {
            return false;
        }
    }
    return true;
}

float AVordelArenaHazardTest::ShellAt(const FVector2D& Place) const
{
    // The height of a claw's surface at a place on the deck. The cases take 1 cm or less to mean
    // that no claw lies there.
    return Hazards->GetClawHeightAt(FVector(Place.X, Place.Y, 0));
}

FVector2D AVordelArenaHazardTest::ClawPlace(int32 Index) const
{
    // The index is the strike's place in the slam (0 low, 1 middle, 2 high). GetStrikeClaw turns
    // the same index into the arm that makes the strike.
    return Hazards->GetStrikeTarget(Index);
}

std::string AVordelArenaHazardTest::Where() const
{
    const FVector P = Player->GetActorLocation();
    return Str::Printf("at (%.0f, %.0f, %.0f)", P.X, P.Y, P.Z);
}

void AVordelArenaHazardTest::ShotOnce(const std::string& Name)
{
    // Lets a polled stage ask for the same picture tick after tick and get one. The names are
    // remembered for the whole run, so two cases that used the same name would share the first
    // one's picture.
    if (!bShotsWanted || std::find(ShotsTaken.begin(), ShotsTaken.end(), Name) != ShotsTaken.end())
    {
        return;
    }
    ShotsTaken.push_back(Name);
    TakeShot(Name);
}

// ---------------------------------------------------------------------------------------------------
// The cases

std::vector<FVordelArenaTestCase> AVordelArenaHazardTest::BuildCases()
{
    std::vector<FVordelArenaTestCase> Cases;
    AddArmsCases(Cases);
    AddSlamThenWaveCase(Cases);
    AddWaveAndBarrageCase(Cases);
    AddShieldCase(Cases);
    AddClawSlamCases(Cases);
    AddClawSlam3DCase(Cases);
    AddWaveCases(Cases);
    AddDivideCases(Cases);
    AddStairByNameCase(Cases);
    AddWaveAndDivideCase(Cases);
    AddCollapsingStairCase(Cases);
    AddSmashCases(Cases);
    AddStairAfterSmashCases(Cases);
    AddWaterQuestionsCase(Cases);
    AddFootingCases(Cases);
    AddClawBarrageCases(Cases);
    AddLedgesCase(Cases);
    AddViewCases(Cases);
    return Cases;
}

// Follows the arms through a fight: under the sea, out at the health threshold, back under when
// the fight restarts, and out again for a hazard that was asked for meanwhile. Her health is not
// touched; MaxHP is moved instead, which shifts the fraction.
void AVordelArenaHazardTest::AddArmsCases(std::vector<FVordelArenaTestCase>& Cases)
{
    FVordelArenaTestCase Case{"Arms come out at two thirds of her health", {}, {}, 40.f};
    Case.SetUp = [this]
    {
        PlacePlayer(FVector(-400, 0, FloorHeight), false);
        // Undoes the raise that StartCase has just made, as this case begins with the arms under.
        Hazards->ResetClaws();
        Check(TestBoss.IsValid(), "the test has its own boss");
    };
    Case.Step = [this](float)
    {
        AVordelBoss* Boss = TestBoss.Get();
        if (!Boss)
        {
            return true;
        }
        AVordelArenaHazards* H = Hazards.Get();
        const FVordelArenaClawTuning& T = H->Tuning.Claws;
        switch (Stage)
        {
        case 0:
            // Waits longer than a near arm needs to rise, so that an arm which set off wrongly
            // would be in sight by the time of the count.
            if (StageSeconds() > T.NearRiseSeconds + 0.8f)
            {
                Check(H->ClawsState == 0 && CountArmsUp(false) == 0,
                      "the arms stay under the sea while she is whole",
                      Str::Printf("%d above the deck", CountArmsUp(false)));
                // Dividing by the threshold plus 0.03 puts her just above it. With 1000 health and
                // a threshold of 0.66, MaxHP becomes about 1449, and 1000 of 1449 is 69 %.
                Boss->MaxHP = Boss->GetHealth() / (T.EmergeAtBossHealthFraction + 0.03f);
                NextStage();
            }
            return false;
        case 1:
            if (StageSeconds() > 0.4f)
            {
                Check(H->ClawsState == 0, "just above two thirds they are still under");
                // The same trick to the other side: 1000 health over 0.63 gives a MaxHP of about
                // 1587, and the arms must now set off. The stage that follows starts its clock at
                // this moment, so it measures the rise from the crossing.
                Boss->MaxHP = Boss->GetHealth() / (T.EmergeAtBossHealthFraction - 0.03f);
                NextStage();
            }
            return false;
        case 2:
            if (IsNewStage())
            {
                bCaseFlag = false;
            }
            // Looked at once, while the first arm is still rising. ClawsState reads 0 for under
            // the sea, 1 for coming out and 2 for out.
            if (!bCaseFlag && StageSeconds() > 0.8f * T.EmergeRiseSeconds)
            {
                bCaseFlag = true;
                Check(H->ClawsState == 1, "just below two thirds they start to come out, one after another");
                ShotOnce("claws_emerge_1");
            }
            if (H->ClawsState == 2)
            {
                Check(CountArmsUp(false) == 4, "the four arms behind the lane are up",
                      Str::Printf("%d", CountArmsUp(false)));
                Check(CountArmsUp(true) == 0, "in the side view the camera-side arms stay down",
                      Str::Printf("%d", CountArmsUp(true)));
                // Four far arms start one after another, so the last begins three staggers after
                // the first; then come its rise, the hold and a fixed 0.9 s. With a stagger of 0.5
                // s and a rise and hold of 1 s each, that makes 4.4 s, and 0.3 s either way is
                // allowed.
                const float Expected =
                    3.f * T.EmergeStaggerSeconds + T.EmergeRiseSeconds + T.EmergeHoldSeconds + 0.9f;
                Check(std::fabs(StageSeconds() - Expected) < 0.3f, "the coming out takes the file's time",
                      Str::Printf("%.2f s, expected %.2f", StageSeconds(), Expected));
                Check(Outcomes.empty() && DamageSum == 0.f, "their coming out hurts nobody");
                ShotOnce("claws_emerge_2");
                NextStage();
            }
            return false;
        case 3:
            if (IsNewStage())
            {
                // Full health and a fresh fight are what should send the arms back under; the tick
                // is stopped again in case the reset started it.
                Boss->MaxHP = SavedBossHealth;
                Boss->ResetFight();
                Boss->SetActorTickEnabled(false);
            }
            if (StageSeconds() > T.NearRiseSeconds + 0.8f)
            {
                Check(H->ClawsState == 0 && CountArmsUp(false) == 0,
                      "when the fight begins again they go back under the sea",
                      Str::Printf("%d above the deck", CountArmsUp(false)));
                Check(RequestHazard("ClawBarrage", nullptr),
                      "a hazard asked for while they are under is accepted");
                UVordelArenaHazardSubsystem* Channel = UVordelArenaHazardSubsystem::Get(this);
                // The request is held, not started: the channel already reports itself active
                // while the barrage is not yet running. A held request also blocks a second one of
                // the same name.
                Check(Channel && Channel->Query() && !H->IsHazardRunning(EVordelArenaHazard::ClawBarrage),
                      "it waits while they come out");
                Check(!RequestHazard("ClawBarrage", nullptr), "asking for it again meanwhile is refused");
                NextStage();
            }
            return false;
        case 4:
            // Nothing is cleared after the request, so the empty list below covers the whole wait
            // for the arms.
            if (H->IsHazardRunning(EVordelArenaHazard::ClawBarrage))
            {
                Check(H->ClawsState == 2 && CountArmsUp(false) > 2, "it starts once they are out",
                      Str::Printf("%d up", CountArmsUp(false)));
                Check(Outcomes.empty(), "nothing struck before they were out");
                NextStage();
            }
            return false;
        default:
            // Nothing more is judged. The player is walked left as far as x -1900 while the
            // barrage plays itself out.
            Player->SetMoveInput(FVector2D(Player->GetActorLocation().X > -1900.0 ? -1 : 0, 0));
            return !H->IsAnyHazardActive();
        }
    };
    Cases.push_back(Case);
}

// Three cases on the plain slam in the side view. The first has the longest script: stage 0 takes
// the blow, 1 to 3 stand on each claw in turn, 4 to 6 jump from the floor up to the high claw, 7
// lets the claws lift and 8 finds the player on the floor again.
void AVordelArenaHazardTest::AddClawSlamCases(std::vector<FVordelArenaTestCase>& Cases)
{
    FVordelArenaTestCase Climb{"ClawSlam 2D stand still, then climb the claws", {}, {}, 60.f};
    Climb.SetUp = [this]
    {
        // Keeps the claws down for the whole climb. Stage 7 sets the hold to zero, which releases
        // them.
        Hazards->Tuning.ClawSlam.HoldSeconds = 40.f;
        PlacePlayer(FVector(-400, 0, FloorHeight), false);
        StartLocation = Player->GetActorLocation();
        Check(RequestHazard("ClawSlam", nullptr), "the subsystem starts ClawSlam");
        UVordelArenaHazardSubsystem* Channel = UVordelArenaHazardSubsystem::Get(this);
        Check(Channel && Channel->Query(), "the hazard reports itself active");
        // Refused because it is already running; a different hazard may be accepted at the same
        // time, as the combined cases show.
        Check(Channel && !Channel->Request(FName("ClawSlam"), nullptr),
              "the same hazard asked for again is refused while it runs");
    };
    Climb.Step = [this](float Time)
    {
        AVordelArenaHazards* H = Hazards.Get();
        AVordelPlayerCharacter* Hero = Player.Get();
        const FVordelArenaSlamTuning& S = H->Tuning.ClawSlam;
        const FVector P = Hero->GetActorLocation();
        const bool bGround = Hero->GetCharacterMovement()->IsMovingOnGround();
        if (Stage == 0)
        {
            if (Time > 0.75f * S.WarnSeconds)
            {
                ShotOnce("slam_2d_warning");
            }
            // The last claw lands one warning and two staggers after the start, and 0.3 s more
            // lets the blow and the push out of the claw settle. With a warning of 1.2 s and a
            // stagger of 0.35 s that is 2.2 s.
            if (!AreSlamClawsDown() || Time <= S.WarnSeconds + 2.f * S.StaggerSeconds + 0.3f)
            {
                return false;
            }
            Check(Outcomes.size() == 1 && Outcomes[0] == EDefenseOutcome::Hit,
                  "standing under the middle claw is hit once",
                  Str::Printf("%d outcomes", static_cast<int32>(Outcomes.size())));
            Check(std::fabs(DamageSum - S.Strike.DamageHP) <= 0.01f, "the blow does the file's damage",
                  Str::Printf("%.2f", DamageSum));
            Check(!H->IsInsideClaw(P), "the player is not left inside a claw", Where());
            Check(std::fabs(P.Y - StartLocation.Y) < 1.0, "the player is still on the lane", Where());
            const float Shell = ShellAt(FVector2D(P.X, P.Y));
            // Two places are right after the push: standing on the deck, or standing on the claw
            // itself. Anything between would mean a player stuck in the shell.
            Check(std::fabs(P.Z - FloorHeight) <= 8.0 || std::fabs(P.Z - (Shell + FloorHeight)) <= 8.0,
                  "pushed out of the claw: beside it on the floor, or up on its top", Where());
            Check(H->CountActiveClaws() == 3, "three claws are down and solid",
                  Str::Printf("%d", H->CountActiveClaws()));
            for (int32 K = 0; K < 3; ++K)
            {
                const float Top = ShellAt(ClawPlace(K));
                // In the side view the solid top follows the drawn sprite, whose height is
                // rounded, so the file's height is met within a margin and not exactly.
                Check(std::fabs(Top - S.TopHeightsCm[K]) <= 12.f,
                      Str::Printf("claw %d is %.0f cm high where the lane crosses it", K, S.TopHeightsCm[K]),
                      Str::Printf("%.0f", Top));
            }
            ShotOnce("slam_2d_landed");
            NextStage();
            return false;
        }
        if (Stage <= 3)
        {
            // Stages 1 to 3 stand for claws 0 to 2.
            const int32 K = Stage - 1;
            const FVector2D Place = ClawPlace(K);
            if (IsNewStage())
            {
                // Dropped from 30 cm above the standing height, so the claw has to catch the
                // player; placing at the exact height could pass before anything had held.
                Hero->PlaceAt(FVector(Place.X, Place.Y, ShellAt(Place) + FloorHeight + 30.f), 1.f);
            }
            if (StageSeconds() > 0.6f)
            {
                Check(bGround && std::fabs(P.Z - (ShellAt(Place) + FloorHeight)) <= 6.0,
                      Str::Printf("claw %d holds the player up", K), Where());
                NextStage();
            }
            return false;
        }
        if (Stage <= 6)
        {
            // Stages 4 to 6 are jumps 0 to 2: floor to low, low to middle, middle to high.
            const int32 J = Stage - 4;
            const FVector2D Target = ClawPlace(J);
            if (IsNewStage())
            {
                if (J == 0)
                {
                    double X = Target.X;
                    // Searches left from the low claw's middle in steps of 4 cm until the shell
                    // ends, for at most 400 steps or 16 m. The player then starts 74 cm clear of
                    // that edge, so the jump begins beside the claw and not under it.
                    for (int32 I = 0; I < 400 && ShellAt(FVector2D(X, Target.Y)) > 1.f; ++I)
                    {
                        X -= 4.0;
                    }
                    Hero->PlaceAt(FVector(X - 74.0, Target.Y, FloorHeight), 1.f);
                    ScratchA = FloorHeight;
                }
                else
                {
                    const FVector2D From = ClawPlace(J - 1);
                    // ScratchA keeps the height the jump starts from; the landing has to be at
                    // least 30 cm higher to count.
                    ScratchA = ShellAt(From) + FloorHeight;
                    Hero->PlaceAt(FVector(From.X + 30.0, From.Y, ScratchA + 2.f), 1.f);
                }
                bCaseFlag = false;
            }
            // The player is given 0.3 s to settle before the jump, as a jump pressed in the air
            // would not leave the ground. Returning here leaves the landing test to a later tick.
            if (!bCaseFlag && StageSeconds() > 0.3f)
            {
                bCaseFlag = true;
                Hero->InputJumpPressed();
                Hero->SetMoveInput(FVector2D(1, 0));
                return false;
            }
            if (!bCaseFlag)
            {
                return false;
            }
            if (!bGround)
            {
                // Steers towards the target in the air so that the jump is not overshot. Beyond 70
                // cm the stick is fully over; at 35 cm it is at a half, and past the target it
                // pulls back.
                Hero->SetMoveInput(FVector2D(FMath::Clamp((Target.X - P.X) / 70.0, -1.0, 1.0), 0));
            }
            const float Under = ShellAt(FVector2D(P.X, P.Y));
            // A landing counts when the player is grounded, 30 cm above the start, on a shell at
            // most 75 cm lower than the target's top, and no more than 160 cm short of it. The
            // first half second is left out, so that the take-off is not taken for the landing.
            const bool bMade = StageSeconds() > 0.5f && bGround && P.Z > ScratchA + 30.0 &&
                               Under > ShellAt(Target) - 75.f && P.X > Target.X - 160.0;
            if (!bMade && StageSeconds() <= 2.5f)
            {
                return false;
            }
            Hero->SetMoveInput(FVector2D(0, 0));
            Hero->InputJumpReleased();
            static const char* const Texts[3] = {"one jump from the floor reaches the low claw",
                                                 "one jump from the low claw reaches the middle one",
                                                 "one jump from the middle claw reaches the high one"};
            Check(bMade && std::fabs(P.Z - (Under + FloorHeight)) <= 10.0, Texts[J],
                  Str::Printf("%s, the shell under them at %.0f cm", Where().c_str(), Under));
            if (J == 2)
            {
                ShotOnce("slam_2d_on_high");
            }
            NextStage();
            return false;
        }
        if (Stage == 7)
        {
            if (IsNewStage())
            {
                // Changing the tuning while the slam runs is enough to end its hold; no other call
                // is made.
                H->Tuning.ClawSlam.HoldSeconds = 0.f;
            }
            if (!H->IsAnyHazardActive())
            {
                Check(H->CountActiveClaws() == 0, "nothing stays solid after the claws lift");
                NextStage();
            }
            return false;
        }
        // Waits for a grounded player, but for no more than 3 s. After that the checks run anyway
        // and report position, movement mode and falling speed, which say more than a timeout
        // would.
        if (!((StageSeconds() > 0.8f && bGround) || StageSeconds() > 3.f))
        {
            return false;
        }
        const UCharacterMovementComponent* Move = Hero->GetCharacterMovement();
        Check(bGround && std::fabs(P.Z - FloorHeight) <= 6.0, "the player is back on the floor",
              Str::Printf("%s, floor %.0f, %s, mode %d, vz %.0f", Where().c_str(), FloorHeight,
                          bGround ? "grounded" : "not grounded", static_cast<int32>(Move->MovementMode),
                          Move->Velocity.Z));
        // The sum has run since the first blow, so climbing, standing and the lift must all have
        // cost nothing.
        Check(std::fabs(DamageSum - S.Strike.DamageHP) <= 0.01f, "no more damage after the one blow",
              Str::Printf("%.2f", DamageSum));
        return true;
    };
    Cases.push_back(Climb);

    FVordelArenaTestCase Walk{"ClawSlam 2D walk out from under it", {}, {}, 45.f};
    Walk.SetUp = [this]
    {
        Hazards->Tuning.ClawSlam.HoldSeconds = 0.4f;
        PlacePlayer(FVector(-400, 0, FloorHeight), false);
        Check(RequestHazard("ClawSlam", nullptr), "ClawSlam starts");
    };
    Walk.Step = [this](float)
    {
        AVordelArenaHazards* H = Hazards.Get();
        if (Stage == 0)
        {
            // The stick is held left from the first tick until the claws are down, so the walk has
            // the whole warning to get clear.
            Player->SetMoveInput(FVector2D(-1, 0));
            if (!AreSlamClawsDown())
            {
                return false;
            }
            Player->SetMoveInput(FVector2D(0, 0));
            Check(Outcomes.empty() && DamageSum == 0.f, "no blow reaches a player who walked clear",
                  Str::Printf("%d outcomes, %.2f damage", static_cast<int32>(Outcomes.size()), DamageSum));
            // The hazard's own count is checked beside the player's outcomes, so a strike that one
            // side recorded and the other missed would show.
            Check(H->StrikesReached == 0, "the hazard counts no strike");
            Check(!H->IsInsideClaw(Player->GetActorLocation()), "the player is clear of every claw", Where());
            NextStage();
            return false;
        }
        return !H->IsAnyHazardActive();
    };
    Cases.push_back(Walk);

    FVordelArenaTestCase Parry{"ClawSlam 2D perfect parry", {}, {}, 45.f};
    Parry.SetUp = [this]
    {
        Hazards->Tuning.ClawSlam.HoldSeconds = 0.4f;
        PlacePlayer(FVector(-400, 0, FloorHeight), false);
        Check(RequestHazard("ClawSlam", nullptr), "ClawSlam starts");
    };
    Parry.Step = [this](float Time)
    {
        AVordelArenaHazards* H = Hazards.Get();
        const FVordelArenaSlamTuning& S = H->Tuning.ClawSlam;
        if (Stage == 0)
        {
            // The middle claw is the second to land, one stagger after the first, and the parry
            // goes in 0.06 s before it. With a warning of 1.2 s and a stagger of 0.35 s it is
            // pressed at 1.49 s. The flag keeps it to one press.
            if (!bCaseFlag && Time >= S.WarnSeconds + S.StaggerSeconds - 0.06f)
            {
                bCaseFlag = true;
                Player->InputParry();
            }
            if (!AreSlamClawsDown() || Time <= S.WarnSeconds + 2.f * S.StaggerSeconds + 0.3f)
            {
                return false;
            }
            // Held until the claws are down, so the release cannot fall before the landing that it
            // is meant to meet.
            Player->InputParryReleased();
            Check(Outcomes.size() == 1 && Outcomes[0] == EDefenseOutcome::Perfect,
                  "a parry timed to the landing is a perfect parry",
                  Str::Printf("%d outcomes", static_cast<int32>(Outcomes.size())));
            Check(DamageSum == 0.f, "a perfect parry takes no damage", Str::Printf("%.2f", DamageSum));
            Check(!H->IsInsideClaw(Player->GetActorLocation()), "the player is not left inside the claw",
                  Where());
            NextStage();
            return false;
        }
        return !H->IsAnyHazardActive();
    };
    Cases.push_back(Parry);
}

// One case for each row of the table: the player is moved under a chosen claw after the places are
// marked, is hit once and is pushed clear. Claw is the index of the strike, so it also tells how
// many staggers later the blow comes.
void AVordelArenaHazardTest::AddSmashCases(std::vector<FVordelArenaTestCase>& Cases)
{
    struct FSmash
    {
        const char* Name;
        bool b3D;
        int32 Claw;
    };
    const FSmash Smashes[] = {{"Smash 2D under the low claw", false, 0},
                              {"Smash 2D under the high claw", false, 2},
                              {"Smash 3D under the low claw", true, 0},
                              {"Smash 3D under the middle claw", true, 1},
                              {"Smash 3D under the high claw", true, 2}};
    for (const FSmash& Smash : Smashes)
    {
        FVordelArenaTestCase Case{Smash.Name, {}, {}, 30.f};
        const bool b3D = Smash.b3D;
        const int32 K = Smash.Claw;
        Case.SetUp = [this, b3D]
        {
            Hazards->Tuning.ClawSlam.HoldSeconds = 0.6f;
            PlacePlayer(b3D ? FVector(-300, -500, FloorHeight) : FVector(-400, 0, FloorHeight), b3D);
            Check(RequestHazard("ClawSlam", TestBoss.Get()), "ClawSlam starts");
        };
        Case.Step = [this, K](float Time)
        {
            AVordelArenaHazards* H = Hazards.Get();
            const FVordelArenaSlamTuning& S = H->Tuning.ClawSlam;
            const FVector P = Player->GetActorLocation();
            switch (Stage)
            {
            case 0:
                // The strikes exist once the slam has chosen its places. Moving the player after
                // that puts the body under claw K without changing where the claw comes down.
                if (H->ClawStrikes.size() != 3)
                {
                    return false;
                }
                Player->PlaceAt(FVector(ClawPlace(K).X, ClawPlace(K).Y, FloorHeight), 1.f);
                Check(Time < 0.3f && !H->IsStrikeDown(K), "its place is marked before it lands",
                      Str::Printf("%.2f s", Time));
                NextStage();
                return false;
            case 1:
                if (!H->ClawStrikes[K].bLanded)
                {
                    return false;
                }
                if (!bCaseFlag)
                {
                    bCaseFlag = true;
                    // The flag makes this a single line on the first tick after the landing. Claw
                    // 2, with a warning of 1.2 s and a stagger of 0.35 s, is due at 1.9 s and may
                    // be seen down from 1.84 s.
                    Check(Time > K * S.StaggerSeconds + S.WarnSeconds - 0.06f, "it lands after its warning",
                          Str::Printf("%.2f s", Time));
                }
                // Another 0.3 s passes before counting, so that a second blow from the same claw
                // would be caught.
                if (Time > K * S.StaggerSeconds + S.WarnSeconds + 0.3f)
                {
                    Check(Outcomes.size() == 1 && Outcomes[0] == EDefenseOutcome::Hit,
                          "a player under it is hurt, once",
                          Str::Printf("%d outcomes", static_cast<int32>(Outcomes.size())));
                    Check(std::fabs(DamageSum - S.Strike.DamageHP) <= 0.01f,
                          "the blow does the file's damage", Str::Printf("%.2f", DamageSum));
                    Check(!H->IsInsideClaw(P), "and is pushed out of it, not left inside or under it",
                          Where());
                    NextStage();
                }
                return false;
            case 2:
                if (AreSlamClawsDown())
                {
                    // A player pushed out of one claw may stand near the next; the count must
                    // still be one when the last has landed.
                    Check(Outcomes.size() == 1,
                          "the claws that land after it do not strike the same player again",
                          Str::Printf("%d outcomes", static_cast<int32>(Outcomes.size())));
                    Check(!H->IsInsideClaw(P), "the player is clear of every claw", Where());
                    NextStage();
                }
                return false;
            default:
                return !H->IsAnyHazardActive();
            }
        };
        Cases.push_back(Case);
    }
}

// Measures how closely the body rests on the drawn shell, in both views. Stage 0 waits for the
// slam, and the nine stages after it take the three claws in turn, each in three parts: place,
// stand, walk.
void AVordelArenaHazardTest::AddFootingCases(std::vector<FVordelArenaTestCase>& Cases)
{
    struct FFooting
    {
        const char* Name;
        bool b3D;
        const char* Shot;
    };
    const FFooting Footings[] = {{"Footing 2D feet on the shell of each claw", false, "footing_2d"},
                                 {"Footing 3D feet on the shell of each claw", true, "footing_3d"}};
    for (const FFooting& Footing : Footings)
    {
        FVordelArenaTestCase Case{Footing.Name, {}, {}, 60.f};
        const bool b3D = Footing.b3D;
        const std::string Shot = Footing.Shot;
        Case.SetUp = [this, b3D]
        {
            Hazards->Tuning.ClawSlam.HoldSeconds = 40.f;
            PlacePlayer(b3D ? FVector(-300, -500, FloorHeight) : FVector(-400, 0, FloorHeight), b3D);
            Check(RequestHazard("ClawSlam", TestBoss.Get()), "ClawSlam starts");
        };
        Case.Step = [this, b3D, Shot](float Time)
        {
            AVordelArenaHazards* H = Hazards.Get();
            AVordelPlayerCharacter* Hero = Player.Get();
            const FVordelArenaSlamTuning& S = H->Tuning.ClawSlam;
            const FVector P = Hero->GetActorLocation();
            const float Half = Hero->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
            const float Radius = Hero->GetCapsuleComponent()->GetScaledCapsuleRadius();
            // The lowest point of the capsule, which is what should touch the shell.
            const float Feet = static_cast<float>(P.Z) - Half;
            const bool bGround = Hero->GetCharacterMovement()->IsMovingOnGround();
            if (Stage == 0)
            {
                // The extra half second lets the push out of the claw end before the capsule's
                // base is noted. The note serves as a comparison figure in a later message and is
                // not judged.
                if (AreSlamClawsDown() && Time > S.WarnSeconds + 2.f * S.StaggerSeconds + 0.5f)
                {
                    ScratchB = Feet;
                    NextStage();
                }
                return false;
            }
            if (Stage > 9)
            {
                return true;
            }
            // Stages 1 to 9 split into claw and part: stage 5 gives claw 1 and part 1, standing on
            // the middle claw.
            const int32 K = (Stage - 1) / 3;
            const int32 Part = (Stage - 1) % 3;
            const FVector2D Place = ClawPlace(K);
            if (Part == 0)
            {
                const float Top = ShellAt(Place);
                Check(std::fabs(Top - S.TopHeightsCm[K]) < 3.f,
                      Str::Printf("the top of the %s claw's shell is at the step's height", ClawNames[K]),
                      Str::Printf("%.0f cm, the step is %.0f", Top, S.TopHeightsCm[K]));
                // Put 25 cm above the shell, so that the resting height in the next part comes
                // from a real landing.
                Hero->PlaceAt(FVector(Place.X, Place.Y, Top + 25.f + Half), 1.f);
                NextStage();
                return false;
            }
            if (Part == 1)
            {
                if (StageSeconds() <= 0.8f)
                {
                    return false;
                }
                Check(bGround, Str::Printf("the player stands on the %s claw", ClawNames[K]));
                const float Top = ShellAt(FVector2D(P.X, P.Y));
                Check(std::fabs(Feet - Top) < 3.f,
                      Str::Printf("at rest the feet are on the shell of the %s claw", ClawNames[K]),
                      Str::Printf(
                          "capsule base %.1f cm above the visible top (%.1f above plain floor), top %.0f cm",
                          Feet - Top, ScratchB, Top));
                ShotOnce(Str::Printf("%s_%s", Shot.c_str(), ClawNames[K]));
                // ScratchA will hold the worst gap of the walk, and the unused Z of StartLocation
                // the largest height of the capsule's middle over the shell. Both start at zero
                // for each claw.
                ScratchA = 0.f;
                StartLocation.Z = 0.0;
                NextStage();
                return false;
            }
            if (StageSeconds() >= 0.15f)
            {
                // The two views take different input axes: y is the stick's forward in 3D, x runs
                // along the lane in the side view. The walk lasts from 0.15 to 0.4 s, short enough
                // to stay on the claw.
                Hero->SetMoveInput(b3D ? FVector2D(0, 1) : FVector2D(1, 0));
                if (bGround && ShellAt(FVector2D(P.X, P.Y)) > 1.f)
                {
                    // The capsule's domed bottom over the shell, sampled round its middle.
                    float Smallest = 1e9f;
                    // Nine by nine samples over the capsule's width: with a radius of 40 cm they
                    // lie 10 cm apart. Corners outside the circle and places without a shell are
                    // skipped.
                    for (int32 I = -4; I <= 4; ++I)
                    {
                        for (int32 J = -4; J <= 4; ++J)
                        {
                            const double Dx = I * Radius / 4.0;
                            const double Dy = J * Radius / 4.0;
                            const double D = std::sqrt(Dx * Dx + Dy * Dy);
                            const float W = ShellAt(FVector2D(P.X + Dx, P.Y + Dy));
                            if (D > Radius || W <= 1.f)
                            {
                                continue;
                            }
                            // The underside is half a sphere, so it rises away from the middle.
                            // With a radius of 40 cm, a sample 24 cm out lies 40 minus 32, or 8
                            // cm, above the feet; over feet at 200 and a shell at 205 the gap is 3
                            // cm.
                            const double Gap = Feet + Radius - std::sqrt(Radius * Radius - D * D) - W;
                            Smallest = std::min(Smallest, static_cast<float>(std::fabs(Gap)));
                        }
                    }
                    // With no sample over a shell the starting value is still there, and it must
                    // not reach the maximum. Otherwise ScratchA keeps, over the ticks of the walk,
                    // the largest of the smallest gaps.
                    if (Smallest < 1e8f)
                    {
                        ScratchA = std::max(ScratchA, Smallest);
                    }
                    // On a slope the dome touches uphill of its middle, so the middle hangs above
                    // the shell even when the contact is good. This figure is therefore reported
                    // but not judged.
                    StartLocation.Z = std::max(
                        StartLocation.Z, static_cast<double>(std::fabs(Feet - ShellAt(FVector2D(P.X, P.Y)))));
                }
            }
            if (StageSeconds() > 0.4f)
            {
                Hero->SetMoveInput(FVector2D(0, 0));
                Check(ScratchA < 5.f,
                      Str::Printf("walking over the %s claw the feet stay on its shell", ClawNames[K]),
                      Str::Printf(
                          "%.1f cm at most between the foot and the shell; the capsule's middle up to %.1f "
                          "above it on the slopes",
                          ScratchA, StartLocation.Z));
                NextStage();
            }
            return false;
        };
        Cases.push_back(Case);
    }
}

// Four cases on the barrage: standing still, moving on, parrying each stab, and a change of view
// halfway. They read BarrageStabs, which grows by one entry per stab and can still be read after
// the barrage has ended.
void AVordelArenaHazardTest::AddClawBarrageCases(std::vector<FVordelArenaTestCase>& Cases)
{
    FVordelArenaTestCase Still{"ClawBarrage 2D stand still", {}, {}, 40.f};
    Still.SetUp = [this]
    {
        PlacePlayer(FVector(-400, 0, FloorHeight), false);
        Check(RequestHazard("ClawBarrage", nullptr), "the subsystem starts ClawBarrage");
        ScratchA = 0.f;
    };
    Still.Step = [this](float)
    {
        AVordelArenaHazards* H = Hazards.Get();
        const FVordelArenaBarrageTuning& B = H->Tuning.ClawBarrage;
        const int32 N = static_cast<int32>(H->BarrageStabs.size());
        // A stab that is listed but not yet stuck, with one outcome fewer than stabs, has been
        // marked and has not struck. Seeing that state at least once proves a warning; the second
        // stab's is also photographed.
        if (N > 0 && !H->BarrageStabs.back().bStuck && N == static_cast<int32>(Outcomes.size()) + 1)
        {
            ScratchA = 1.f;
            if (!bCaseFlag && N == 2)
            {
                bCaseFlag = true;
                ShotOnce("barrage_2d_mark");
            }
        }
        if (Outcomes.size() == 2)
        {
            ShotOnce("barrage_2d_strike");
        }
        if (H->IsAnyHazardActive())
        {
            return false;
        }
        // Judged after the barrage is over, so the totals cover the whole of it.
        Check(N == B.Strikes, "the file's number of stabs was made", Str::Printf("%d", N));
        Check(CountOutcomes(EDefenseOutcome::Hit) == B.Strikes &&
                  static_cast<int32>(Outcomes.size()) == B.Strikes,
              "every stab hits a player who stands still",
              Str::Printf("%d outcomes", static_cast<int32>(Outcomes.size())));
        // The sum must be the number of stabs times one blow: five stabs of 10 would have to give
        // 50.
        Check(std::fabs(DamageSum - B.Strikes * B.Strike.DamageHP) <= 0.01f, "each does the file's damage",
              Str::Printf("%.2f", DamageSum));
        Check(ScratchA > 0.f, "each stab was marked before it landed");
        const bool bNearStabbed =
            std::any_of(H->BarrageStabs.begin(), H->BarrageStabs.end(),
                        [H](const FVordelBarrageStab& S) { return H->GetClaw(S.Claw).bNear; });
        Check(!bNearStabbed, "in the side view only arms from behind the lane stab");
        return true;
    };
    Cases.push_back(Still);

    FVordelArenaTestCase Moving{"ClawBarrage 2D keep moving", {}, {}, 40.f};
    Moving.SetUp = [this]
    {
        PlacePlayer(FVector(-400, 0, FloorHeight), false);
        Check(RequestHazard("ClawBarrage", nullptr), "ClawBarrage starts");
        // ScratchA is the walking direction here, -1 for left and 1 for right.
        ScratchA = -1.f;
    };
    Moving.Step = [this](float)
    {
        AVordelArenaHazards* H = Hazards.Get();
        const double X = Player->GetActorLocation().X;
        const bool bLanded = !H->BarrageStabs.empty() && H->BarrageStabs.back().bStuck;
        // The player turns beyond x -1700 or 300, but waits until the latest stab has stuck, since
        // turning back while a place is marked could lead into it. At -2400 and 1500 the turn is
        // made regardless, which keeps the walk on the deck.
        if ((X < -1700.0 && ScratchA < 0.f && bLanded) || X < -2400.0)
        {
            ScratchA = 1.f;
        }
        else if ((X > 300.0 && ScratchA > 0.f && bLanded) || X > 1500.0)
        {
            ScratchA = -1.f;
        }
        Player->SetMoveInput(FVector2D(ScratchA, 0));
        if (H->IsAnyHazardActive())
        {
            return false;
        }
        Player->SetMoveInput(FVector2D(0, 0));
        Check(Outcomes.empty() && DamageSum == 0.f, "no stab lands on a player who keeps moving",
              Str::Printf("%d outcomes, %.2f damage", static_cast<int32>(Outcomes.size()), DamageSum));
        Check(static_cast<int32>(H->BarrageStabs.size()) == H->Tuning.ClawBarrage.Strikes,
              "all the stabs were made", Str::Printf("%d", static_cast<int32>(H->BarrageStabs.size())));
        return true;
    };
    Cases.push_back(Moving);

    FVordelArenaTestCase Parry{"ClawBarrage 2D parry every stab", {}, {}, 40.f};
    Parry.SetUp = [this]
    {
        PlacePlayer(FVector(-400, 0, FloorHeight), false);
        Check(RequestHazard("ClawBarrage", nullptr), "ClawBarrage starts");
        ScratchA = 0.f;
        // A negative time means that no parry is due; the test for a value above zero below relies
        // on it.
        ScratchB = -10.f;
    };
    Parry.Step = [this](float)
    {
        AVordelArenaHazards* H = Hazards.Get();
        const FVordelArenaBarrageTuning& B = H->Tuning.ClawBarrage;
        const int32 N = static_cast<int32>(H->BarrageStabs.size());
        const float T = H->bBarrageRunning ? Now() - H->BarrageStartTime : 0.f;
        // A longer list means a new stab has been marked. ScratchA remembers the count, and
        // ScratchB the moment to press, 0.07 s before the landing: a stab seen at 2.0 s with a
        // mark of 0.6 s is parried at 2.53 s.
        if (N > static_cast<int32>(ScratchA))
        {
            ScratchA = static_cast<float>(N);
            ScratchB = T + B.MarkSeconds - 0.07f;
            bCaseFlag = false;
        }
        if (!bCaseFlag && ScratchB > 0.f && T >= ScratchB)
        {
            bCaseFlag = true;
            Player->InputParry();
        }
        // Let go a quarter second after the press, so that the next stab gets a fresh press and
        // not a button still held down.
        if (bCaseFlag && T >= ScratchB + 0.25f)
        {
            Player->InputParryReleased();
        }
        if (H->IsAnyHazardActive())
        {
            return false;
        }
        // The barrage can end before that quarter second is over, so the button is released here
        // again.
        Player->InputParryReleased();
        const int32 Perfect = CountOutcomes(EDefenseOutcome::Perfect);
        Check(Perfect == B.Strikes && static_cast<int32>(Outcomes.size()) == B.Strikes,
              "a parry timed to each landing is a perfect parry every time",
              Str::Printf("%d perfect of %d outcomes", Perfect, static_cast<int32>(Outcomes.size())));
        Check(DamageSum == 0.f, "no damage is taken", Str::Printf("%.2f", DamageSum));
        return true;
    };
    Cases.push_back(Parry);

    FVordelArenaTestCase Near{"ClawBarrage 3D near arms stab, and stop when the view flattens", {}, {}, 40.f};
    Near.SetUp = [this] { PlacePlayer(FVector(-200, 900, FloorHeight), true); };
    Near.Step = [this](float)
    {
        AVordelArenaHazards* H = Hazards.Get();
        // Counts the stabs made by near arms from a given one onwards; zero counts the whole
        // barrage.
        const auto NearStabs = [H](int32 From)
        {
            int32 Count = 0;
            for (int32 K = From; K < static_cast<int32>(H->BarrageStabs.size()); ++K)
            {
                Count += H->GetClaw(H->GetMarkClaw(K)).bNear ? 1 : 0;
            }
            return Count;
        };
        switch (Stage)
        {
        case 0:
            // The near arms rise after the change to 3D, and the barrage is held back until they
            // have had the time for it.
            if (StageSeconds() > H->Tuning.Claws.NearRiseSeconds + 0.6f)
            {
                Check(RequestHazard("ClawBarrage", nullptr), "ClawBarrage starts");
                NextStage();
            }
            return false;
        case 1:
            // Two outcomes and then 0.3 s more let the barrage get under way in 3D before the view
            // is flattened.
            if (Outcomes.size() >= 2)
            {
                Check(CountOutcomes(EDefenseOutcome::Hit) == 2, "standing still in 3D is struck",
                      Str::Printf("%d outcomes", static_cast<int32>(Outcomes.size())));
                Check(NearStabs(0) >= 1, "a near arm stabbed",
                      Str::Printf("%d of %d", NearStabs(0), static_cast<int32>(H->BarrageStabs.size())));
                ShotOnce("barrage_3d_strike");
                NextStage();
            }
            return false;
        case 2:
            if (StageSeconds() > 0.3f)
            {
                Player->Reality->SetModeImmediate(ERealityMode::Side2D);
                NextStage();
            }
            return false;
        default:
            if (H->IsAnyHazardActive())
            {
                return false;
            }
            // Counted from the fifth stab. The first four may have been marked while the view was
            // still 3D, so near arms are allowed among them.
            Check(NearStabs(4) == 0, "no near arm stabs once the view is the side view");
            return true;
        }
    };
    Cases.push_back(Near);
}

// Both hazards are asked for in the same tick. The flags are read at once, so neither may be
// waiting for the other.
void AVordelArenaHazardTest::AddWaveAndBarrageCase(std::vector<FVordelArenaTestCase>& Cases)
{
    FVordelArenaTestCase Case{"Wave and ClawBarrage together 2D", {}, {}, 45.f};
    Case.SetUp = [this]
    {
        PlacePlayer(FVector(-400, 0, FloorHeight), false);
        Check(RequestHazard("Wave", nullptr), "Wave starts");
        Check(RequestHazard("ClawBarrage", nullptr), "ClawBarrage is accepted while the tide runs");
        Check(Hazards->bWaveRunning && Hazards->bBarrageRunning, "both are running");
        Check(!RequestHazard("Wave", nullptr) && !RequestHazard("ClawBarrage", nullptr),
              "neither can be started twice");
        ScratchA = 0.f;
    };
    Case.Step = [this](float)
    {
        AVordelArenaHazards* H = Hazards.Get();
        const int32 N = static_cast<int32>(H->BarrageStabs.size());
        if (H->bWaveRunning && H->bBarrageRunning)
        {
            // Keeps the number of stabs seen while both hazards were running. The final count
            // alone could not tell stabs made beside the tide from stabs made after it.
            ScratchA = std::max(ScratchA, static_cast<float>(N));
        }
        if (N > 1 && H->CountActiveClaws() == 3)
        {
            ShotOnce("wave_and_barrage");
        }
        if (H->IsAnyHazardActive())
        {
            return false;
        }
        Check(ScratchA >= 2.f, "stabs were made while the tide ran", Str::Printf("%.0f", ScratchA));
        Check(N == H->Tuning.ClawBarrage.Strikes, "the barrage made all its stabs", Str::Printf("%d", N));
        // At least two rather than an exact number, as the tide and the barrage both reach a
        // standing player and the stabs alone may hit more than once.
        Check(Outcomes.size() >= 2 && DamageSum > 0.f, "a player who stands still is reached by both",
              Str::Printf("%d outcomes, %.2f damage", static_cast<int32>(Outcomes.size()), DamageSum));
        Check(H->CountActiveClaws() == 0 && !H->IsInsideClaw(Player->GetActorLocation()),
              "nothing is left solid");
        return true;
    };
    Cases.push_back(Case);
}

// Checks that a claw aimed at the boss is thrown back by her raised shield while the low claw
// lands as usual. She has to act for this, so her tick is on from the SetUp until the end of stage
// 2.
void AVordelArenaHazardTest::AddShieldCase(std::vector<FVordelArenaTestCase>& Cases)
{
    FVordelArenaTestCase Case{"ClawSlam 3D a claw is thrown back by her shield", {}, {}, 45.f};
    Case.SetUp = [this]
    {
        Hazards->Tuning.ClawSlam.HoldSeconds = 1.5f;
        Hazards->Tuning.ClawBarrage.Strikes = 0;
        ShotCounter = 0;
        AVordelBoss* Boss = TestBoss.Get();
        if (!Boss)
        {
            return;
        }
        const FVector At = Boss->GetActorLocation();
        // The player stands 760 cm from her along y. Yaw 90 turns the view along y towards her,
        // and pitch 30 lifts it to where the claw meets the shield.
        PlacePlayer(FVector(At.X, At.Y - 760.0, FloorHeight), true);
        if (AController* Controller = Player->GetController())
        {
            Controller->SetControlRotation(FRotator(30, 90, 0));
        }
        Boss->SetActorTickEnabled(true);
        Check(Boss->StartAttackById("B03_missing_plate"), "she raises her umbrella shield");
    };
    Case.Step = [this](float)
    {
        AVordelBoss* Boss = TestBoss.Get();
        AVordelArenaHazards* H = Hazards.Get();
        if (!Boss)
        {
            return true;
        }
        const FVordelArenaSlamTuning& S = H->Tuning.ClawSlam;
        const float Landed = S.WarnSeconds + 2.f * S.StaggerSeconds;
        switch (Stage)
        {
        case 0:
            // The slam must not start before the shield is up. If it is not up after 6 s, the case
            // fails with a line of its own.
            if (!Boss->IsShieldUp())
            {
                if (StageSeconds() > 6.f)
                {
                    Check(false, "her shield came up");
                    return true;
                }
                return false;
            }
            Check(RequestHazard("ClawSlam", Boss), "ClawSlam starts while her shield is up");
            ShowTestCamera(Boss->GetActorLocation() + FVector(-2100, -700, 520),
                           Boss->GetActorLocation() + FVector(0, -500, 430), 62.f);
            NextStage();
            return false;
        case 1:
            // Six pictures 0.06 s apart, starting 0.1 s before the last claw lands. If that
            // landing falls at 1.9 s, they are due at 1.80, 1.86 and so on up to 2.10 s.
            if (ShotCounter < 6 && StageSeconds() > ShotCounter * 0.06f + Landed - 0.1f)
            {
                ++ShotCounter;
                if (bShotsWanted)
                {
                    TakeShot(Str::Printf("claw_on_shield_%d", ShotCounter));
                }
            }
            if (StageSeconds() > Landed + 0.45f)
            {
                const int32 N = static_cast<int32>(H->ClawStrikes.size());
                Check(N == 3, "three claws came down", Str::Printf("%d", N));
                // The lines below index strikes 0 and 2, so they run only with the full three; a
                // wrong number has already been reported.
                if (N == 3)
                {
                    const FVordelClawStrike& Low = H->ClawStrikes[0];
                    const int32 Arm = H->GetStrikeClaw(2);
                    Check(H->IsStrikeThrownBack(2),
                          "the high claw, aimed at her, is thrown back by her shield");
                    Check(Low.bLanded && !H->bLifting && !Low.bThrownBack,
                          "the low claw, clear of her, lands");
                    Check(!H->GetClaw(Arm).bSolid, "the claw that was thrown back is nothing to stand on");
                    // A point 300 cm back from the arm's end. Above 300 cm of height it is well
                    // clear of the deck, so the claw was stopped on its way down.
                    const FVector Tip = H->GetClawLocation(Arm, H->Tuning.Claws.ArmLengthCm - 300.f);
                    Check(Tip.Z > 300.0, "it never reached the floor",
                          Str::Printf("at (%.0f, %.0f, %.0f)", Tip.X, Tip.Y, Tip.Z));
                }
                Check(Boss->IsShieldUp(), "her shield is still up");
                NextStage();
            }
            return false;
        case 2:
            if (StageSeconds() > S.BounceSeconds + 1.6f)
            {
                const int32 Arm = H->ClawStrikes.size() == 3 ? H->GetStrikeClaw(2) : 0;
                // Thrown back, the claw goes home over a second and follows its sway again.
                Check(H->GetClaw(Arm).State == 0, "the claw that was thrown back is home at the rim");
                Check(H->StrikesReached <= 1 && !H->IsInsideClaw(Player->GetActorLocation()),
                      "the player is not left inside a claw", Where());
                // She is quieted before the wait for the hazard's end, so that she starts nothing
                // new during it.
                Boss->ResetFight();
                Boss->SetActorTickEnabled(false);
                NextStage();
            }
            return false;
        default:
            return !H->IsAnyHazardActive();
        }
    };
    Cases.push_back(Case);
}

void AVordelArenaHazardTest::AddClawSlam3DCase(std::vector<FVordelArenaTestCase>& Cases)
{
    FVordelArenaTestCase Stair{
        "ClawSlam 3D the far arms make the stair, and it stays when the view flattens", {}, {}, 45.f};
    Stair.SetUp = [this]
    {
        // The hold has to outlast the stages that need the stair. They use 0.3 s after the last
        // landing, 0.3 s for the picture and 0.5 s after the view flattens, about 1.1 s in all.
        Hazards->Tuning.ClawSlam.HoldSeconds = 2.5f;
        PlacePlayer(FVector(-300, 500, FloorHeight), true);
    };
    Stair.Step = [this](float)
    {
        AVordelArenaHazards* H = Hazards.Get();
        const FVordelArenaSlamTuning& S = H->Tuning.ClawSlam;
        switch (Stage)
        {
        case 0:
            if (StageSeconds() > H->Tuning.Claws.NearRiseSeconds + 0.6f)
            {
                Check(CountArmsUp(true) == 4, "the four near arms have risen in 3D",
                      Str::Printf("%d", CountArmsUp(true)));
                ShotOnce("claws_3d_idle");
                Check(RequestHazard("ClawSlam", nullptr), "ClawSlam starts");
                NextStage();
            }
            return false;
        case 1:
            // The time test keeps the count back until 0.3 s after the last landing is due, when a
            // late second hit would already be recorded.
            if (AreSlamClawsDown() && StageSeconds() > S.WarnSeconds + 2.f * S.StaggerSeconds + 0.3f)
            {
                Check(Outcomes.size() == 1 && CountOutcomes(EDefenseOutcome::Hit) == 1,
                      "standing still in 3D is hit",
                      Str::Printf("%d outcomes", static_cast<int32>(Outcomes.size())));
                Check(!H->IsInsideClaw(Player->GetActorLocation()), "the player is not left inside a claw",
                      Where());
                int32 Near = 0;
                // Goes from strike to arm before asking for the side. A stair made of far arms is
                // what allows it to stay when the view becomes the side view.
                for (int32 K = 0; K < static_cast<int32>(H->ClawStrikes.size()); ++K)
                {
                    Near += H->GetClaw(H->GetStrikeClaw(K)).bNear ? 1 : 0;
                }
                Check(Near == 0 && H->CountActiveClaws() == 3,
                      "all three claws of the stair come from behind the lane",
                      Str::Printf("%d near, %d solid", Near, H->CountActiveClaws()));
                ShotOnce("slam_3d_landed");
                NextStage();
            }
            return false;
        case 2:
            if (IsNewStage())
            {
                // The stair from above the lane, as a whole.
                const FVector2D Middle = ClawPlace(1);
                ShowTestCamera(FVector(Middle.X - 400.0, Middle.Y - 2300.0, 1000.0),
                               FVector(Middle.X, Middle.Y, 100.0), 70.f);
            }
            if (StageSeconds() > 0.15f)
            {
                ShotOnce("slam_3d_stair");
            }
            if (StageSeconds() > 0.3f)
            {
                // The view changes at once, with the claws still down, and half a second later the
                // three must still be solid.
                Player->Reality->SetModeImmediate(ERealityMode::Side2D);
                NextStage();
            }
            return false;
        case 3:
            if (StageSeconds() > 0.5f)
            {
                Check(H->CountActiveClaws() == 3, "the stair still stands once the view is the side view",
                      Str::Printf("%d solid", H->CountActiveClaws()));
                NextStage();
            }
            return false;
        default:
            return !H->IsAnyHazardActive();
        }
    };
    Cases.push_back(Stair);
}

void AVordelArenaHazardTest::AddViewCases(std::vector<FVordelArenaTestCase>& Cases)
{
    AddFlatViewCase(Cases);
    FVordelArenaTestCase Shoulder{"Shoulder view the claws come down ahead of the player", {}, {}, 30.f};
    Shoulder.SetUp = [this]
    {
        Hazards->Tuning.ClawSlam.HoldSeconds = 1.5f;
        PlacePlayer(FVector(-300, -500, FloorHeight), true);
        // Set after PlacePlayer, which turns it off.
        Player->Reality->bThirdPerson = true;
        Check(RequestHazard("ClawSlam", TestBoss.Get()), "ClawSlam starts");
    };
    Shoulder.Step = [this](float Time)
    {
        AVordelArenaHazards* H = Hazards.Get();
        const FVordelArenaSlamTuning& S = H->Tuning.ClawSlam;
        if (Stage > 0)
        {
            return !H->IsAnyHazardActive();
        }
        if (Time > 0.8f * S.WarnSeconds)
        {
            ShotOnce("shoulder_slam_warning");
        }
        if (!AreSlamClawsDown() || Time <= S.WarnSeconds + 2.f * S.StaggerSeconds + 0.3f)
        {
            return false;
        }
        const FVector P = Player->GetActorLocation();
        Check(!H->bFlatPlatforms, "in 3D the claws are their 3D selves");
        Check(!H->IsInsideClaw(P), "the player is not left inside a claw", Where());
        // Starts far above any real distance, and the least one wins. AreSlamClawsDown has made
        // sure that there are at least three strikes to measure.
        double Nearest = 1e9;
        for (int32 K = 0; K < static_cast<int32>(H->ClawStrikes.size()); ++K)
        {
            const FVector2D Place = ClawPlace(K);
            Nearest = std::min(Nearest, (Place - FVector2D(P.X, P.Y)).Size());
        }
        Check(Nearest > 180.0, "the nearest claw lies some steps away from the player",
              Str::Printf("%.0f cm", Nearest));
        ShotOnce("shoulder_slam_landed");
        NextStage();
        return false;
    };
    Cases.push_back(Shoulder);
    AddTurnCase(Cases);
    AddBossSlamCases(Cases);
}

// One request for the whole attack: the stair comes down, the tide follows without a second
// request, and the claws lift behind it. The player is set on the middle claw between the two.
void AVordelArenaHazardTest::AddStairByNameCase(std::vector<FVordelArenaTestCase>& Cases)
{
    FVordelArenaTestCase Case{"High Tide Stair 2D asked for by name", {}, {}, 45.f};
    Case.SetUp = [this]
    {
        PlacePlayer(FVector(-400, 0, FloorHeight), false);
        Check(RequestHazard("HighTideStair", nullptr), "the subsystem starts HighTideStair");
        Check(Hazards->bClawSlamRunning && !Hazards->bWaveRunning, "the stair comes first");
        Check(!RequestHazard("HighTideStair", nullptr), "asked for again meanwhile, it is refused");
    };
    Case.Step = [this](float Time)
    {
        AVordelArenaHazards* H = Hazards.Get();
        const FVordelArenaWaveTuning& W = H->Tuning.Wave;
        switch (Stage)
        {
        case 0:
            if (AreSlamClawsDown())
            {
                const FVector2D Middle = ClawPlace(1);
                Player->PlaceAt(FVector(Middle.X, Middle.Y, ShellAt(Middle) + FloorHeight + 6.f), 1.f);
                ScratchA = static_cast<float>(Middle.X);
                // The slam may have hit the player on its way down. Clearing here leaves the
                // tide's answer as the first entry of the list.
                Outcomes.clear();
                DamageSum = 0.f;
                NextStage();
            }
            return false;
        case 1:
            // Waits for the tide for up to 3 s and then reports its absence. When it does come, it
            // must have come within 0.6 s.
            if (!H->bWaveRunning)
            {
                if (StageSeconds() > 3.f)
                {
                    Check(false, "the tide is called by itself as the stair stands", "no Wave after 3 s");
                    return true;
                }
                return false;
            }
            Check(StageSeconds() < 0.6f, "the tide is called by itself as the stair stands",
                  Str::Printf("%.2f s after the last claw", StageSeconds()));
            Check(H->CountActiveClaws() == 3 && H->ClawStrikes.size() == 3, "it uses the stair that is there",
                  Str::Printf("%d solid", H->CountActiveClaws()));
            // The claws are already down, so the first strip should set off after the wave's own
            // warning and nothing more.
            Check(std::fabs(H->GetStripTime(0) - Now() - W.WarnSeconds) <= 0.1f,
                  "the water needs only its own warning", Str::Printf("%.2f s", H->GetStripTime(0) - Now()));
            NextStage();
            return false;
        case 2:
            // The product with the direction makes the distance work both ways. With the player at
            // -400 and the edge at -100, direction 1 gives 300 cm past and direction -1 gives 300
            // cm short. The stage ends on an outcome, or once the edge is 900 cm and the water's
            // depth beyond.
            if (Outcomes.empty() &&
                (H->GetWaterAtIndex(0) - ScratchA) * H->WaveDirection <= W.ThicknessCm + 900.f)
            {
                return false;
            }
            Check(Outcomes.size() == 1 && Outcomes[0] == EDefenseOutcome::Evaded && DamageSum == 0.f,
                  "the water crosses under a player on the stair",
                  Str::Printf("%d outcomes", static_cast<int32>(Outcomes.size())));
            NextStage();
            return false;
        default:
            if (H->IsAnyHazardActive())
            {
                return false;
            }
            Check(H->CountActiveClaws() == 0 && H->ClawStrikes.empty(),
                  "when the water has passed the claws lift");
            const FVordelArenaSlamTuning& S = H->Tuning.ClawSlam;
            // The limit is the slam's own time and the wave's warning with 12 s added for the
            // crossing and the lift.
            Check(Time < W.WarnSeconds + 12.f + S.WarnSeconds + 2.f * S.StaggerSeconds,
                  "the whole of it is over in good time", Str::Printf("%.1f s", Time));
            return true;
        }
    };
    Cases.push_back(Case);
}

// Two players against the same attack: one is smashed and then caught by the tide, the other steps
// aside and climbs. Together they show that the claws and the water are judged separately.
void AVordelArenaHazardTest::AddStairAfterSmashCases(std::vector<FVordelArenaTestCase>& Cases)
{
    FVordelArenaTestCase Smashed{"High Tide Stair 2D smashed, then the tide as well", {}, {}, 45.f};
    Smashed.SetUp = [this]
    {
        PlacePlayer(FVector(-400, 0, FloorHeight), false);
        Check(RequestHazard("HighTideStair", nullptr), "the subsystem starts HighTideStair");
    };
    Smashed.Step = [this](float Time)
    {
        AVordelArenaHazards* H = Hazards.Get();
        const FVordelArenaSlamTuning& S = H->Tuning.ClawSlam;
        switch (Stage)
        {
        case 0:
            if (!AreSlamClawsDown())
            {
                return false;
            }
            Check(Outcomes.size() == 1 && Outcomes[0] == EDefenseOutcome::Hit &&
                      std::fabs(DamageSum - S.Strike.DamageHP) <= 0.01f,
                  "the claw's blow lands, once",
                  Str::Printf("%d outcomes, %.2f damage", static_cast<int32>(Outcomes.size()), DamageSum));
            Check(!H->IsInsideClaw(Player->GetActorLocation()), "the player ends outside the claw");
            // Set 480 cm left of the low claw, on the deck, so that the water has something to
            // hit.
            Player->PlaceAt(FVector(ClawPlace(0).X - 480.0, 0, FloorHeight), 1.f);
            // The moment the middle claw struck, worked out from the tuning because the stage
            // begins later, when the last claw is down. With a warning of 1.2 s and a stagger of
            // 0.35 s it is 1.55 s.
            ScratchA = S.WarnSeconds + S.StaggerSeconds;
            NextStage();
            return false;
        case 1:
            // Gives up waiting at 20 s of the case's time, so that a tide that misses is reported
            // as a wrong count. The second entry is read below only after the size has been
            // tested.
            if (Outcomes.size() <= 1 && Time <= 20.f)
            {
                return false;
            }
            Check(Outcomes.size() == 2 && Outcomes[1] == EDefenseOutcome::Hit,
                  "the water is a second hit of its own",
                  Str::Printf("%d outcomes", static_cast<int32>(Outcomes.size())));
            Check(std::fabs(DamageSum - (H->Tuning.Wave.Strike.DamageHP + S.Strike.DamageHP)) <= 0.01f,
                  "both do their file's damage", Str::Printf("%.2f", DamageSum));
            Check(Time - ScratchA > 3.f, "between the two there is time to get up onto a claw",
                  Str::Printf("%.1f s from the claw's blow to the water", Time - ScratchA));
            NextStage();
            return false;
        default:
            return !H->IsAnyHazardActive();
        }
    };
    Cases.push_back(Smashed);

    FVordelArenaTestCase Climb{"High Tide Stair 2D step out and climb", {}, {}, 45.f};
    Climb.SetUp = [this]
    {
        PlacePlayer(FVector(-400, 0, FloorHeight), false);
        Check(RequestHazard("HighTideStair", nullptr), "the subsystem starts HighTideStair");
        ScratchA = -400.f;
    };
    Climb.Step = [this](float Time)
    {
        AVordelArenaHazards* H = Hazards.Get();
        switch (Stage)
        {
        case 0:
        {
            const double X = Player->GetActorLocation().X;
            // Walks left until 215 cm from the start, which is x -615, and then stands still
            // there. A short step must be enough; running far away would not show that.
            Player->SetMoveInput(FVector2D(X > ScratchA - 215.f ? -1 : 0, 0));
            if (!AreSlamClawsDown())
            {
                return false;
            }
            Player->SetMoveInput(FVector2D(0, 0));
            Check(Outcomes.empty() && DamageSum == 0.f,
                  "no claw touches a player who stepped out from under it",
                  Str::Printf("%d outcomes, at x %.0f", static_cast<int32>(Outcomes.size()), X));
            const FVector2D Middle = ClawPlace(1);
            Player->PlaceAt(FVector(Middle.X, Middle.Y, ShellAt(Middle) + FloorHeight + 6.f), 1.f);
            NextStage();
            return false;
        }
        case 1:
            // The list is still empty from the start of the case, so the first entry can only be
            // the water's.
            if (Outcomes.empty() && Time <= 20.f)
            {
                return false;
            }
            Check(Outcomes.size() == 1 && Outcomes[0] == EDefenseOutcome::Evaded && DamageSum == 0.f,
                  "nor the water, which crosses under them",
                  Str::Printf("%d outcomes, %.2f damage", static_cast<int32>(Outcomes.size()), DamageSum));
            NextStage();
            return false;
        default:
            if (H->IsAnyHazardActive())
            {
                return false;
            }
            Check(CountOutcomes(EDefenseOutcome::Hit) == 0 && DamageSum == 0.f, "the player took nothing",
                  Str::Printf("%.2f damage", DamageSum));
            return true;
        }
    };
    Cases.push_back(Climb);
}

void AVordelArenaHazardTest::AddSlamThenWaveCase(std::vector<FVordelArenaTestCase>& Cases)
{
    FVordelArenaTestCase Case{"High Tide Stair 2D: ClawSlam, then Wave", {}, {}, 45.f};
    Case.SetUp = [this]
    {
        // A short hold on purpose: the stair has to outlast it later, which proves that the tide
        // is what keeps the claws down.
        Hazards->Tuning.ClawSlam.HoldSeconds = 1.f;
        PlacePlayer(FVector(-400, 0, FloorHeight), false);
        Check(RequestHazard("ClawSlam", nullptr), "ClawSlam starts");
    };
    Case.Step = [this](float)
    {
        AVordelArenaHazards* H = Hazards.Get();
        const FVordelArenaWaveTuning& W = H->Tuning.Wave;
        const FVordelArenaSlamTuning& S = H->Tuning.ClawSlam;
        switch (Stage)
        {
        case 0:
        {
            if (!AreSlamClawsDown())
            {
                return false;
            }
            Check(H->GetStrikeClaw(0) >= 0 && H->CountActiveClaws() == 3,
                  "the stair is down: low, middle, high", Str::Printf("%d solid", H->CountActiveClaws()));
            bool bFar = true;
            bool bRising = true;
            for (int32 K = 0; K < 3; ++K)
            {
                // Both flags start true and are turned off by the first strike that does not fit,
                // so one line speaks for the three claws.
                bFar = bFar && !H->GetClaw(H->GetStrikeClaw(K)).bNear;
                bRising = bRising && std::fabs(ShellAt(ClawPlace(K)) - S.TopHeightsCm[K]) <= 12.f;
            }
            Check(bFar, "all three come from behind the lane");
            Check(bRising, "their heights rise in the set order");
            const FVector2D High = ClawPlace(2);
            Player->PlaceAt(FVector(High.X, High.Y, ShellAt(High) + FloorHeight + 6.f), 1.f);
            // The player's x and the time of the call; the next stage measures the water and the
            // stair's age from them. The x is the place on the high claw, where the player stays.
            ScratchA = static_cast<float>(High.X);
            ScratchB = Now();
            // The two arms are noted before the wave is asked for. Finding the same ones
            // afterwards proves that the standing stair was kept and not replaced.
            const int32 Low = H->GetStrikeClaw(0);
            const int32 Top = H->GetStrikeClaw(2);
            Outcomes.clear();
            Check(RequestHazard("Wave", nullptr), "Wave is accepted while the stair is down");
            Check(H->IsHazardRunning(EVordelArenaHazard::ClawSlam) &&
                      H->IsHazardRunning(EVordelArenaHazard::Wave),
                  "both are running");
            Check(H->ClawStrikes.size() == 3 && H->GetStrikeClaw(0) == Low && H->GetStrikeClaw(2) == Top &&
                      H->CountActiveClaws() == 3,
                  "the tide uses the stair that is there", Str::Printf("%d solid", H->CountActiveClaws()));
            Check(std::fabs(H->GetStripTime(0) - ScratchB - W.WarnSeconds) <= 0.05f,
                  "the water needs only its own warning, the claws are already down",
                  Str::Printf("%.2f s", H->GetStripTime(0) - ScratchB));
            Check(!RequestHazard("ClawSlam", nullptr),
                  "a second ClawSlam is refused while the stair is down");
            ShotCounter = 0;
            NextStage();
            return false;
        }
        case 1:
            // Takes the picture when the water is less than 420 cm short of the player; being past
            // also counts, so a fast front cannot slip through between two ticks.
            if ((ScratchA - H->GetWaterAtIndex(0)) * H->WaveDirection < 420.f)
            {
                ShotOnce("high_tide_stair");
            }
            if (Outcomes.empty() &&
                (H->GetWaterAtIndex(0) - ScratchA) * H->WaveDirection <= W.ThicknessCm + 900.f)
            {
                return false;
            }
            Check(Outcomes.size() == 1 && Outcomes[0] == EDefenseOutcome::Evaded,
                  "the water crosses under a player on the stair",
                  Str::Printf("%d outcomes", static_cast<int32>(Outcomes.size())));
            // With the hold at 1 s, a stair that is still solid more than 1.5 s after the call is
            // there because of the tide.
            Check(Now() - ScratchB > S.HoldSeconds + 0.5f && H->CountActiveClaws() == 3,
                  "the stair stays down for the tide, past ClawSlam's own hold",
                  Str::Printf("%.1f s after the call, %d solid", Now() - ScratchB, H->CountActiveClaws()));
            NextStage();
            return false;
        default:
            if (H->IsAnyHazardActive())
            {
                return false;
            }
            Check(H->CountActiveClaws() == 0 && H->ClawStrikes.empty(),
                  "when the water has passed the claws lift");
            Check(Outcomes.size() == 1, "nothing else reached the player",
                  Str::Printf("%d outcomes", static_cast<int32>(Outcomes.size())));
            return true;
        }
    };
    Cases.push_back(Case);
}

// One case for each row: where the player stands, on the deck or on a claw, which strip of the
// wave comes there, and whether it should hit or pass below. The tide called by itself brings its
// own claws down first, and these must hurt nobody.
void AVordelArenaHazardTest::AddWaveCases(std::vector<FVordelArenaTestCase>& Cases)
{
    struct FWave
    {
        const char* Name;
        bool b3D;
        FVector2D Place;
        // -1 on the floor, else the slam claw stood on.
        int32 Stands;
        // The strip that runs over the player's place: 0 is the middle one, 1 the far side, 2 the
        // near side.
        int32 Strip;
        EDefenseOutcome Expected;
        const char* Shot;
    };
    // The low claw is expected to be hit although the player stands on it, as its top lies within
    // the water; the middle and high tops are above it.
    const FWave Waves[] = {
        {"Wave 2D on the floor", false, {-400, 0}, -1, 0, EDefenseOutcome::Hit, "wave_2d_floor"},
        {"Wave 2D on the low claw", false, {-400, 0}, 0, 0, EDefenseOutcome::Hit, ""},
        {"Wave 2D on the middle claw", false, {-400, 0}, 1, 0, EDefenseOutcome::Evaded, "wave_2d_on_claw"},
        {"Wave 2D on the high claw", false, {-400, 0}, 2, 0, EDefenseOutcome::Evaded, ""},
        {"Wave 3D in the middle", true, {200, 0}, -1, 0, EDefenseOutcome::Hit, "wave_3d_middle"},
        {"Wave 3D on the far side", true, {200, -2100}, -1, 1, EDefenseOutcome::Hit, ""},
        {"Wave 3D on the near side", true, {200, 2100}, -1, 2, EDefenseOutcome::Hit, "wave_3d_near"},
    };
    for (const FWave& Wave : Waves)
    {
        FVordelArenaTestCase Case{Wave.Name, {}, {}, 40.f};
        Case.SetUp = [this, Wave]
        {
            PlacePlayer(FVector(Wave.Place.X, Wave.Place.Y, FloorHeight), Wave.b3D);
            Check(RequestHazard("Wave", nullptr), "the subsystem starts Wave");
            ShotCounter = 0;
        };
        Case.Step = [this, Wave](float Time)
        {
            AVordelArenaHazards* H = Hazards.Get();
            const FVordelArenaWaveTuning& W = H->Tuning.Wave;
            const FVector P = Player->GetActorLocation();
            // How far the strip's edge has gone beyond the player, negative while it is still
            // coming.
            const float Past =
                static_cast<float>((H->GetWaterAtIndex(Wave.Strip) - ScratchA) * H->WaveDirection);
            if (Stage >= 1 && *Wave.Shot && ShotCounter < 4 && H->IsAnyHazardActive())
            {
                // Distances still to go at which the four pictures are taken; a negative one means
                // that the edge is already past. The counter moves on one mark at a time, so the
                // pictures stay in order.
                static const float Marks[4] = {1500.f, 520.f, -200.f, -1300.f};
                if (-Past < Marks[ShotCounter])
                {
                    ++ShotCounter;
                    if (bShotsWanted)
                    {
                        TakeShot(Str::Printf("%s_%d", Wave.Shot, ShotCounter));
                    }
                }
            }
            switch (Stage)
            {
            case 0:
                if (!AreSlamClawsDown() || Time <= W.ClawDownSeconds + 0.2f)
                {
                    return false;
                }
                Check(Outcomes.empty() && DamageSum == 0.f, "the claws lie down without hurting anyone",
                      Str::Printf("%d outcomes", static_cast<int32>(Outcomes.size())));
                Check(!H->IsInsideClaw(P), "the player is not left inside a claw", Where());
                if (Wave.Stands < 0)
                {
                    // The claws may have pushed a player who belongs on the floor up onto their
                    // tops. Such a player is set down 480 cm outside the low claw, on the side
                    // away from the high one: low at -700 and high at 100 gives x -1180.
                    if (P.Z > FloorHeight + 20.f)
                    {
                        const FVector2D Low = ClawPlace(0);
                        const double X = Low.X >= ClawPlace(2).X ? Low.X + 480.0 : Low.X - 480.0;
                        Player->PlaceAt(FVector(X, Low.Y, FloorHeight), 1.f);
                    }
                }
                else
                {
                    const FVector2D On = ClawPlace(Wave.Stands);
                    Player->PlaceAt(FVector(On.X, On.Y, ShellAt(On) + FloorHeight + 6.f), 1.f);
                }
                // Read back after the placing, so that the edge is measured from where the player
                // really stands.
                ScratchA = static_cast<float>(Player->GetActorLocation().X);
                NextStage();
                return false;
            case 1:
                // Place and height are refreshed as long as no answer has come. They thus keep the
                // last values from before the blow, which may itself move the player.
                if (Outcomes.empty())
                {
                    ScratchA = static_cast<float>(P.X);
                    ScratchB = static_cast<float>(P.Z);
                    if (Past <= W.ThicknessCm + 900.f)
                    {
                        return false;
                    }
                }
                Check(Outcomes.size() == 1 && Outcomes[0] == Wave.Expected,
                      Wave.Expected == EDefenseOutcome::Hit
                          ? "the water hits a player down in it"
                          : "the water passes under a player who is above it",
                      Str::Printf("%d outcomes, feet at %.0f", static_cast<int32>(Outcomes.size()),
                                  ScratchB - FloorHeight));
                // The answer must come from the moment the edge arrives, with 20 cm allowed early,
                // until the water's own depth and 120 cm more have gone by.
                Check(Past > -20.f && Past < W.ThicknessCm + 120.f,
                      "it happens as that strip's leading edge passes the player",
                      Str::Printf("edge %.0f cm past", Past));
                Check(std::fabs(DamageSum -
                                (Wave.Expected == EDefenseOutcome::Hit ? W.Strike.DamageHP : 0.f)) <= 0.01f,
                      "damage is as the file says", Str::Printf("%.2f", DamageSum));
                NextStage();
                return false;
            default:
                if (H->IsAnyHazardActive())
                {
                    return false;
                }
                // Looked at again when the wave is over, because the three strips do not cross at
                // the same time and a wrong one could have struck later.
                Check(Outcomes.size() == 1, "no other strip reached the player",
                      Str::Printf("%d outcomes", static_cast<int32>(Outcomes.size())));
                Check(H->CountActiveClaws() == 0, "the claws have lifted again");
                return true;
            }
        };
        Cases.push_back(Case);
    }

    // A player who never jumps can still avoid the wave: wait in the far strip's path until the
    // middle strip has passed, then walk over onto the ground it has left before the far one
    // arrives.
    FVordelArenaTestCase Round{"Wave 3D going round it", {}, {}, 40.f};
    Round.SetUp = [this]
    {
        PlacePlayer(FVector(0, -1190, FloorHeight), true);
        Check(RequestHazard("Wave", nullptr), "the subsystem starts Wave");
    };
    Round.Step = [this](float)
    {
        AVordelArenaHazards* H = Hazards.Get();
        const FVector P = Player->GetActorLocation();
        switch (Stage)
        {
        case 0:
        {
            const float Middle = static_cast<float>((H->GetWaterAtIndex(0) - P.X) * H->WaveDirection);
            // Before its start time the strip's position says nothing yet, so the clock is tested
            // first. The margin of 60 cm beyond the water's depth puts its rear edge behind the
            // player.
            if (Now() <= H->GetStripTime(0) || Middle <= H->Tuning.Wave.ThicknessCm + 60.f)
            {
                return false;
            }
            const float Far = static_cast<float>((H->GetWaterAtIndex(1) - P.X) * H->WaveDirection);
            // The far edge must still be more than 200 cm away, or there would be no gap between
            // the two strips to use.
            Check(Far < -200.f, "the far strip is still on its way when the middle one has passed",
                  Str::Printf("far edge %.0f cm short", -Far));
            NextStage();
            return false;
        }
        case 1:
            if (AController* Controller = Player->GetController())
            {
                // Yaw 90 makes the forward stick walk along y towards the middle. The walk goes
                // from y -1190 to beyond -940, about 250 cm.
                Controller->SetControlRotation(FRotator(0, 90, 0));
            }
            Player->SetMoveInput(FVector2D(0, 1));
            if (P.Y > -940.0)
            {
                Player->SetMoveInput(FVector2D(0, 0));
                NextStage();
            }
            return false;
        default:
            if (H->IsAnyHazardActive())
            {
                return false;
            }
            Check(Outcomes.empty() && DamageSum == 0.f, "a player who goes round the water is never touched",
                  Str::Printf("%d outcomes, %.2f damage", static_cast<int32>(Outcomes.size()), DamageSum));
            Check(H->StrikesReached == 0, "the hazard counts no strike");
            return true;
        }
    };
    Cases.push_back(Round);
}

// Follows the divide through its two rounds, from inside the water or from inside the channel.
// Both kinds go into the second channel, so the second round always expects an untouched player.
void AVordelArenaHazardTest::AddDivideCases(std::vector<FVordelArenaTestCase>& Cases)
{
    struct FDivide
    {
        const char* Name;
        bool b3D;
        FVector2D Place;
        bool bIntoChannel;
        const char* Shot;
    };
    const FDivide Divides[] = {
        {"Tidal Divide 2D in the water, then in the channel", false, {-400, 0}, false, "divide_2d"},
        {"Tidal Divide 2D in the channel both times", false, {-900, 0}, true, ""},
        {"Tidal Divide 3D in the channel both times", true, {-200, -700}, true, "divide_3d"},
    };
    for (const FDivide& Divide : Divides)
    {
        FVordelArenaTestCase Case{Divide.Name, {}, {}, 30.f};
        Case.SetUp = [this, Divide]
        {
            PlacePlayer(FVector(Divide.Place.X, Divide.Place.Y, FloorHeight), Divide.b3D);
            // The arms are put under so that the case can show that this hazard starts without
            // them, unlike a barrage, which waits for them.
            Hazards->ResetClaws();
            Check(RequestHazard("TidalDivide", nullptr), "the subsystem starts TidalDivide");
            Check(Hazards->bDivideRunning && Hazards->ClawsState == 0,
                  "it starts at once and does not bring the arms out");
            Check(!RequestHazard("TidalDivide", nullptr),
                  "the same hazard asked for again is refused while it runs");
            ShotCounter = 0;
            ScratchA = 0.f;
        };
        Case.Step = [this, Divide](float Time)
        {
            AVordelArenaHazards* H = Hazards.Get();
            const FVordelArenaDivideTuning& D = H->Tuning.TidalDivide;
            const float Level = H->GetDivideWaterHeight();
            // DivideShape holds the open channel: R is the x of its middle and G half of its
            // width. Both are read afresh on each tick, since the second round opens somewhere
            // else.
            const float Centre = H->DivideShape.R;
            const float Half = H->DivideShape.G;
            const FVector P = Player->GetActorLocation();
            if (*Divide.Shot && bShotsWanted)
            {
                if (ShotCounter == 0 && H->DivideRound == 0 && Time > 0.7f * D.WarnSeconds)
                {
                    ShotCounter = 1;
                    TakeShot(Str::Printf("%s_warning", Divide.Shot));
                }
                // The counter tells which picture is due. The warning sets it to 1; the full first
                // rise makes it 2 and saves number 1; the full second rise makes it 3 and saves
                // number 2.
                if (ShotCounter == H->DivideRound + 1 && Level > 0.97f * D.LevelCm)
                {
                    ++ShotCounter;
                    TakeShot(Str::Printf("%s_%d", Divide.Shot, ShotCounter - 1));
                }
            }
            switch (Stage)
            {
            case 0:
            {
                if (H->DivideRound != 0)
                {
                    return false;
                }
                ScratchA = Centre;
                // Asks for 60 cm more than half the width, so that the player is outside the
                // channel and has to move to reach it.
                Check(std::fabs(Centre - P.X) > Half + 60.f,
                      "the channel opens away from where the player stands",
                      Str::Printf("channel at %.0f, player at %.0f", Centre, P.X));
                const AVordelBoss* Boss = TestBoss.Get();
                Check(!Boss || std::fabs(Centre - Boss->GetActorLocation().X) > Half,
                      "and not where she stands", Str::Printf("channel at %.0f", Centre));
                Check(Level < 1.f && Outcomes.empty(), "the floor is only marked at first",
                      Str::Printf("level %.0f", Level));
                if (Divide.bIntoChannel)
                {
                    // Moved while the floor is only marked, so the whole rise is met inside the
                    // channel. The player's y is kept.
                    Player->PlaceAt(FVector(Centre, P.Y, FloorHeight), 1.f);
                }
                NextStage();
                return false;
            }
            case 1:
                if (!Divide.bIntoChannel)
                {
                    // Ends at the first answer, or when the warning, rise and hold are over
                    // without one.
                    if (Outcomes.empty() && Time <= D.WarnSeconds + D.RiseSeconds + D.HoldSeconds)
                    {
                        return false;
                    }
                    Check(Outcomes.size() == 1 && Outcomes[0] == EDefenseOutcome::Hit,
                          "the water strikes a player it stands over",
                          Str::Printf("%d outcomes", static_cast<int32>(Outcomes.size())));
                    // The blow belongs to the rise. With a warning of 1.5 s and a rise of 0.5 s it
                    // may come from 1.45 to 2.1 s.
                    Check(Time > D.WarnSeconds - 0.05f && Time < D.WarnSeconds + D.RiseSeconds + 0.1f,
                          "as it rises, after the warning", Str::Printf("%.2f s", Time));
                    Check(std::fabs(DamageSum - D.Strike.DamageHP) <= 0.01f, "damage is as the file says",
                          Str::Printf("%.2f", DamageSum));
                }
                else
                {
                    // Looked at when the water stands at 97 % of its height. No answer is due yet:
                    // the Evaded of the first round is counted in the next stage.
                    if (Level <= 0.97f * D.LevelCm)
                    {
                        return false;
                    }
                    Check(Outcomes.empty() && DamageSum == 0.f,
                          "in the channel the water does not touch the player",
                          Str::Printf("%d outcomes", static_cast<int32>(Outcomes.size())));
                }
                NextStage();
                return false;
            case 2:
                if (H->DivideRound != 1)
                {
                    return false;
                }
                Check(std::fabs(Centre - ScratchA) > Half, "the second channel is somewhere else",
                      Str::Printf("%.0f then %.0f", ScratchA, Centre));
                // Size first, then the entry, so the index stays in range. A player in the water
                // was hit and one in the channel evaded, but either way a rise gives one answer.
                Check(Outcomes.size() == 1 &&
                          (!Divide.bIntoChannel || Outcomes[0] == EDefenseOutcome::Evaded),
                      "one answer for the first rise, no more",
                      Str::Printf("%d outcomes", static_cast<int32>(Outcomes.size())));
                Player->PlaceAt(FVector(Centre, P.Y, FloorHeight), 1.f);
                // Cleared between the rounds, so the last check speaks for the second rise alone.
                Outcomes.clear();
                DamageSum = 0.f;
                NextStage();
                return false;
            case 3:
                if (H->IsAnyHazardActive())
                {
                    return false;
                }
                Check(
                    Outcomes.size() == 1 && Outcomes[0] == EDefenseOutcome::Evaded && DamageSum == 0.f,
                    "a player in the channel rides the rise out untouched",
                    Str::Printf("%d outcomes, %.2f damage", static_cast<int32>(Outcomes.size()), DamageSum));
                Check(H->ClawsState == 0, "the arms never came out");
                NextStage();
                return false;
            default:
                // The last of the water gets 0.3 s to drain before the deck is called dry.
                if (StageSeconds() <= 0.3f)
                {
                    return false;
                }
                Check(!H->IsWaveUp() && Level < 1.f, "the water is gone from the deck");
                return true;
            }
        };
        Cases.push_back(Case);
    }
}

// ---------------------------------------------------------------------------------------------------
// The water's company: the divide beside the tide, the collapsing stair, the water's answers

void AVordelArenaHazardTest::AddWaveAndDivideCase(std::vector<FVordelArenaTestCase>& Cases)
{
    // The tide and the divide cross the deck together, and the one refuge is a claw that stands in
    // the channel. The case moves the player there in both rounds and expects no hit.
    FVordelArenaTestCase Case{"Wave and Tidal Divide together 2D", {}, {}, 45.f};
    Case.SetUp = [this]
    {
        PlacePlayer(FVector(-400, 0, FloorHeight), false);
        Check(RequestHazard("Wave", nullptr), "Wave starts");
    };
    Case.Step = [this](float)
    {
        AVordelArenaHazards* H = Hazards.Get();
        const FVordelArenaDivideTuning& D = H->Tuning.TidalDivide;
        const auto OntoChannelClaw = [this, H]
        {
            // The channel's middle is read at the moment of the call, so the same helper serves
            // both rounds.
            const float Centre = H->DivideShape.R;
            Player->PlaceAt(FVector(Centre, 0, ShellAt(FVector2D(Centre, 0)) + FloorHeight + 6.f), 1.f);
        };
        switch (Stage)
        {
        case 0:
            // Waits until the first strip has been moving for half a second. The test for an empty
            // list comes before the strip's start time is read.
            if (!AreSlamClawsDown() || H->WaveStrips.empty() || Now() <= H->WaveStrips[0].StartTime + 0.5f)
            {
                return false;
            }
            Check(RequestHazard("TidalDivide", nullptr), "TidalDivide is accepted while the tide crosses");
            Check(H->bWaveRunning && H->bDivideRunning, "both are running");
            NextStage();
            return false;
        case 1:
        {
            // If the divide is already over, the case goes on to its final checks instead of
            // waiting for a rise that will not come.
            if (!H->bDivideRunning)
            {
                NextStage();
                return false;
            }
            if (H->DivideRound != 0 || H->DivideRounds.empty() || Now() < H->DivideRounds[0].RiseStart)
            {
                return false;
            }
            const float Centre = H->DivideShape.R;
            const float Top = ShellAt(FVector2D(Centre, 0));
            // A channel over bare deck would be no refuge, because the tide still runs through it.
            Check(Top > H->Tuning.Wave.HeightCm, "the channel opens over a claw whose top is above the tide",
                  Str::Printf("channel at %.0f, top %.0f cm", Centre, Top));
            OntoChannelClaw();
            ScratchA = Centre;
            bCaseFlag = false;
            NextStage();
            return false;
        }
        case 2:
            if (!bCaseFlag && H->GetDivideWaterHeight() > 0.97f * D.LevelCm)
            {
                bCaseFlag = true;
                ShotOnce("wave_and_divide");
            }
            if (H->DivideRound != 1)
            {
                // The same way out as before, in case the divide ends without a second round.
                if (!H->bDivideRunning)
                {
                    NextStage();
                }
                return false;
            }
            OntoChannelClaw();
            NextStage();
            return false;
        default:
            if (H->IsAnyHazardActive())
            {
                return false;
            }
            Check(CountOutcomes(EDefenseOutcome::Hit) == 0 && DamageSum == 0.f,
                  "a player who keeps to the channel, up on its claw, is never touched",
                  Str::Printf("%d outcomes, %d hits, %.2f damage", static_cast<int32>(Outcomes.size()),
                              CountOutcomes(EDefenseOutcome::Hit), DamageSum));
            // More than one Evaded is needed, since each water that goes by gives its own answer;
            // a single one could mean that the tide or the divide never came.
            Check(CountOutcomes(EDefenseOutcome::Evaded) > 1, "both waters went by",
                  Str::Printf("%d evaded", CountOutcomes(EDefenseOutcome::Evaded)));
            Check(H->CountActiveClaws() == 0, "the claws have lifted again");
            return true;
        }
    };
    Cases.push_back(Case);
}

// After the tide has crossed, the stair falls claw by claw from the lowest while the water stays
// on the floor. The case checks the timing of that, and in between puts the player into the flood
// to show that it hurts.
void AVordelArenaHazardTest::AddCollapsingStairCase(std::vector<FVordelArenaTestCase>& Cases)
{
    FVordelArenaTestCase Case{"Collapsing stair 2D", {}, {}, 60.f};
    Case.SetUp = [this]
    {
        PlacePlayer(FVector(-400, 0, FloorHeight), false);
        Check(RequestHazard("CollapsingStair", nullptr), "the subsystem starts CollapsingStair");
    };
    Case.Step = [this](float)
    {
        AVordelArenaHazards* H = Hazards.Get();
        const FVordelArenaWaveTuning& W = H->Tuning.Wave;
        const auto OntoHighClaw = [this]
        {
            // Also clears the results, so each visit to the high claw starts its own count.
            const FVector2D High = ClawPlace(2);
            Player->PlaceAt(FVector(High.X, High.Y, ShellAt(High) + FloorHeight + 6.f), 1.f);
            Outcomes.clear();
            DamageSum = 0.f;
        };
        // Has a meaning from stage 2 on, after stage 1 has stored the start of the collapse in
        // ScratchA. Stages 2 and 4 both measure from that start, so the time spent in the flood
        // between them does not shift the second limit.
        const float SinceFlood = Now() - ScratchA;
        switch (Stage)
        {
        case 0:
            if (!AreSlamClawsDown())
            {
                return false;
            }
            OntoHighClaw();
            NextStage();
            return false;
        case 1:
            if (!H->bCollapsing)
            {
                return false;
            }
            Check(Outcomes.size() == 1 && Outcomes[0] == EDefenseOutcome::Evaded,
                  "the tide crosses under a player on the highest claw",
                  Str::Printf("%d outcomes", static_cast<int32>(Outcomes.size())));
            Check(H->CountActiveClaws() == 3, "the stair still stands when the water has crossed",
                  Str::Printf("%d solid", H->CountActiveClaws()));
            ScratchA = Now();
            NextStage();
            return false;
        case 2:
        {
            if (H->CountActiveClaws() != 2)
            {
                return false;
            }
            // With a step of 2 s the first claw goes at 2 s, the second at 4 s, and the water at 6
            // s; each may be a quarter second off.
            Check(std::fabs(SinceFlood - W.CollapseStepSeconds) <= 0.25f,
                  "the first claw drops away one step after the water has crossed",
                  Str::Printf("%.2f s", SinceFlood));
            // Three claws becoming two does not say which one went, so the shell is measured at
            // the low place and at the middle one.
            Check(ShellAt(ClawPlace(0)) < 1.f && ShellAt(ClawPlace(1)) > 150.f, "it is the lowest that goes");
            Check(std::fabs(H->FloodLevel - W.HeightCm) <= 15.f,
                  "the tide has stayed on the floor, as deep as the water that hurts",
                  Str::Printf("%.0f cm", H->FloodLevel));
            ShotOnce("collapsing_stair_1");
            const FVector2D Low = ClawPlace(0);
            Player->PlaceAt(FVector(Low.X, Low.Y, FloorHeight), 1.f);
            // Cleared after moving into the water, so that the next entry is the flood's blow.
            Outcomes.clear();
            DamageSum = 0.f;
            NextStage();
            return false;
        }
        case 3:
            // Waits for the first blow for 1.2 s at most. It must not come within the first
            // quarter second, which gives a player who slips off a moment to get out.
            if (Outcomes.empty() && StageSeconds() <= 1.2f)
            {
                return false;
            }
            Check(
                Outcomes.size() == 1 && Outcomes[0] == EDefenseOutcome::Hit, "standing in the flood hurts",
                Str::Printf("%d outcomes after %.2f s", static_cast<int32>(Outcomes.size()), StageSeconds()));
            Check(std::fabs(DamageSum - W.Strike.DamageHP) <= 0.01f, "damage is as the file says",
                  Str::Printf("%.2f", DamageSum));
            Check(StageSeconds() > 0.25f, "not in the first moment of touching it",
                  Str::Printf("%.2f s", StageSeconds()));
            // Back to safety before the next claw falls. This also clears the flood's blow, so the
            // last check can ask for an empty list.
            OntoHighClaw();
            NextStage();
            return false;
        case 4:
            if (H->CountActiveClaws() != 1)
            {
                return false;
            }
            Check(std::fabs(SinceFlood - 2.f * W.CollapseStepSeconds) <= 0.25f,
                  "the second drops away one step later", Str::Printf("%.2f s", SinceFlood));
            Check(ShellAt(ClawPlace(2)) > 250.f, "only the highest is left");
            ShotOnce("collapsing_stair_2");
            NextStage();
            return false;
        case 5:
            if (H->bCollapsing)
            {
                return false;
            }
            // Measured by the stage clock, which began when the second claw fell.
            Check(std::fabs(StageSeconds() - W.CollapseStepSeconds) <= 0.25f,
                  "the water stays one step more, then drains", Str::Printf("%.2f s", StageSeconds()));
            Check(H->CountActiveClaws() == 1, "the highest claw outlasts the water");
            NextStage();
            return false;
        case 6:
            if (H->IsAnyHazardActive())
            {
                return false;
            }
            // The count runs from the return to the high claw until the hazard is over.
            Check(Outcomes.empty() && DamageSum == 0.f, "on the highest claw the player is never touched",
                  Str::Printf("%d outcomes, %.2f damage", static_cast<int32>(Outcomes.size()), DamageSum));
            Check(H->CountActiveClaws() == 0 && H->ClawStrikes.empty(),
                  "the last claw lifts when the water has gone");
            NextStage();
            return false;
        default:
            if (StageSeconds() <= 0.4f)
            {
                return false;
            }
            Check(H->FloodLevel < 5.f && !IsTideOnDeck(*H), "the floor is dry again",
                  Str::Printf("%.0f cm", H->FloodLevel));
            return true;
        }
    };
    Cases.push_back(Case);
}

// Puts the questions a boss may ask about the water (is it live, how high, how soon, is this place
// behind it) at four moments of one attack: before, while it crosses, after it has passed, and
// when it is gone.
void AVordelArenaHazardTest::AddWaterQuestionsCase(std::vector<FVordelArenaTestCase>& Cases)
{
    FVordelArenaTestCase Case{"Water questions for the boss", {}, {}, 45.f};
    Case.SetUp = [this]
    {
        AVordelArenaHazards* H = Hazards.Get();
        PlacePlayer(FVector(-400, 0, FloorHeight), false);
        const FVector P = Player->GetActorLocation();
        Check(AVordelArenaHazards::Find(this) == H, "Find gives the arena's hazard actor");
        Check(!H->IsBusy() && H->IsSafeAt(P) && H->GetWaterLevel() == 0.f && !IsTideOnDeck(*H),
              "no water before any is asked for");
        Check(RequestHazard("HighTideStair", nullptr), "the subsystem starts HighTideStair");
        Check(H->IsBusy(), "water is live from the moment it is asked for");
        const FVordelArenaSlamTuning& S = H->Tuning.ClawSlam;
        // For the stair that ends in a tide the water moves after the slam has landed, a gap of
        // 0.1 s and the wave's warning. With warnings of 2 s and 1.2 s and a stagger of 0.35 s
        // that is 4 s.
        const float Expected = H->Tuning.Wave.WarnSeconds + 0.1f + S.WarnSeconds + 2.f * S.StaggerSeconds;
        Check(std::fabs(H->GetTimeToNextStrike() - Expected) < 0.2f, "the time until it moves is known",
              Str::Printf("%.2f s, expected %.2f", H->GetTimeToNextStrike(), Expected));
        // The height is known from the request on, before there is water, so she can rise above it
        // in time. It is the crest, which is separate from the height up to which the water hurts.
        Check(H->GetWaterLevel() == H->Tuning.Wave.CrestHeightCm, "and how high it will stand",
              Str::Printf("%.0f cm", H->GetWaterLevel()));
        Check(!H->IsSafeAt(P), "it has not passed the player");
    };
    Case.Step = [this](float)
    {
        AVordelArenaHazards* H = Hazards.Get();
        const FVordelArenaWaveTuning& W = H->Tuning.Wave;
        const FVector P = Player->GetActorLocation();
        // The place on the deck below the player, who will be standing up on a claw.
        const FVector Ground(P.X, P.Y, FloorHeight);
        // Before its strip sets off the front has no side of the player yet.
        const float Past = !H->bWaveRunning || H->WaveStrips.empty() || Now() < H->GetStripTime(0)
                               ? -1e9f
                               : (H->GetWaterAtIndex(0) - static_cast<float>(P.X)) * H->WaveDirection;
        switch (Stage)
        {
        case 0:
        {
            if (!AreSlamClawsDown())
            {
                return false;
            }
            const FVector2D High = ClawPlace(2);
            Player->PlaceAt(FVector(High.X, High.Y, ShellAt(High) + FloorHeight + 6.f), 1.f);
            Outcomes.clear();
            DamageSum = 0.f;
            NextStage();
            return false;
        }
        case 1:
            // Ends as soon as the water has answered, when its edge has just reached the player;
            // the checks below need the water to be still there.
            if (Outcomes.empty() && Past <= W.ThicknessCm + 900.f)
            {
                return false;
            }
            Check(std::fabs(H->GetWaterHeightAt(Ground.X, Ground.Y) - W.HeightCm) <= 1.f,
                  "under the player the water hurts up to its file height",
                  Str::Printf("%.0f cm", H->GetWaterHeightAt(Ground.X, Ground.Y)));
            Check(IsTideOnDeck(*H), "a claw top is the only refuge while it crosses");
            // A time of zero means that the water is moving now. The place is not called passed
            // while water still stands over it, even though the player is above it.
            Check(!H->IsSafeAt(P) && H->GetTimeToNextStrike() == 0.f, "it has not yet passed");
            NextStage();
            return false;
        case 2:
            if (!H->IsSafeAt(P))
            {
                return false;
            }
            // The place is behind the water once the rear edge has gone by, one depth after the
            // front. With a depth of 600 cm this must happen between 560 and 680 cm.
            Check(Past > W.ThicknessCm - 40.f && Past < W.ThicknessCm + 80.f,
                  "it has passed once its edge is its own depth beyond the player",
                  Str::Printf("%.0f cm past", Past));
            Check(H->GetWaterHeightAt(Ground.X, Ground.Y) == 0.f, "no water hurts there any more",
                  Str::Printf("%.0f cm", H->GetWaterHeightAt(Ground.X, Ground.Y)));
            Check(H->IsBusy(), "water is still live elsewhere on the deck");
            NextStage();
            return false;
        case 3:
            if (H->IsBusy())
            {
                return false;
            }
            // Being busy with water and being active are two things: the water ends first, and the
            // hazard goes on until the claws have lifted.
            Check(H->IsAnyHazardActive(),
                  "the water is gone before the hazard is over: the claws are still lifting");
            Check(H->GetWaterLevel() == 0.f && !IsTideOnDeck(*H), "nothing to float above any more");
            NextStage();
            return false;
        default:
            return !H->IsAnyHazardActive();
        }
    };
    Cases.push_back(Case);
}

// ---------------------------------------------------------------------------------------------------
// The ledges, the flat picture and the turns between it and 3D

void AVordelArenaHazardTest::AddLedgesCase(std::vector<FVordelArenaTestCase>& Cases)
{
    FVordelArenaTestCase Case{"Ledges 2D steps up to the rim wall", {}, {}, 30.f};
    Case.SetUp = [this]
    {
        PlacePlayer(FVector(-2300, 0, FloorHeight), false);
        const AVordelArenaDirector* Set = Arena.Get();
        Check(Set && Set->LedgeTops.size() > 2 && Set->LedgeSizes.size() > 2,
              "the arena has its three ledges");
    };
    Case.Step = [this](float)
    {
        const AVordelArenaDirector* Set = Arena.Get();
        // The SetUp has already failed the check for the missing ledges, so the case ends here
        // without indexing them.
        if (!Set || Set->LedgeTops.size() < 3 || Set->LedgeSizes.size() < 3)
        {
            return true;
        }
        const std::vector<FVector>& Tops = Set->LedgeTops;
        const std::vector<FVector>& Sizes = Set->LedgeSizes;
        struct FJump
        {
            double StartX;
            float StartHeight;
            float Facing;
            int32 Target;
            const char* Text;
        };
        // The starting places come from the ledges' own edges. For a low step centred at -1900 and
        // 400 cm long, the first jump starts 74 cm beyond its right edge, at x -1626, facing left.
        // The second starts on the step, 48 cm in from its left edge.
        const FJump Jumps[] = {
            {Tops[0].X + (Sizes[0].X / 2 + 74), FloorHeight, -1.f, 0,
             "one jump from the floor reaches the low step"},
            {Tops[0].X - Sizes[0].X / 2 + 48, FloorHeight + static_cast<float>(Tops[0].Z) + 2.f, -1.f, 1,
             "one jump from the low step reaches the high ledge"},
            {Tops[2].X - (Sizes[2].X / 2 + 74), FloorHeight, 1.f, 2, "one jump reaches the right-hand step"},
        };
        const FVector P = Player->GetActorLocation();
        const bool bOnGround = Player->GetCharacterMovement()->IsMovingOnGround();
        // Three of the stages are jumps and share one script; stage 2 lies between them, so stage
        // 3 takes the third row of the table.
        if (Stage == 0 || Stage == 1 || Stage == 3)
        {
            const FJump& Jump = Jumps[Stage == 3 ? 2 : Stage];
            if (IsNewStage())
            {
                bCaseFlag = false;
                Player->PlaceAt(FVector(Jump.StartX, 0, Jump.StartHeight), Jump.Facing);
                ScratchA = Jump.StartHeight;
            }
            if (!bCaseFlag && StageSeconds() > 0.3f)
            {
                bCaseFlag = true;
                Player->InputJumpPressed();
                Player->SetMoveInput(FVector2D(Jump.Facing, 0));
            }
            // The rise of 50 cm tells a landing on the ledge from coming down again where the jump
            // began.
            const bool bLanded = bCaseFlag && StageSeconds() > 0.5f && bOnGround && P.Z > ScratchA + 50.f;
            if (!bLanded && StageSeconds() <= 2.5f)
            {
                return false;
            }
            Player->SetMoveInput(FVector2D(0, 0));
            Player->InputJumpReleased();
            Check(bLanded && std::fabs(P.Z - (FloorHeight + Tops[Jump.Target].Z)) <= 8.0, Jump.Text, Where());
            NextStage();
            return false;
        }
        if (Stage == 2)
        {
            // Follows straight on from the jump onto the high ledge: the player walks left for 1.2
            // s and has to be stopped by the wall.
            Player->SetMoveInput(FVector2D(-1, 0));
            if (StageSeconds() <= 1.2f)
            {
                return false;
            }
            Player->SetMoveInput(FVector2D(0, 0));
            // The rim is at minus the deck's radius, and the body must stay 40 cm inside it: with
            // a radius of 3000 cm, x must be above -2960. The height test makes sure that the
            // player is still on the ledge.
            Check(P.X > 40.0 - Set->DeckRadius && P.X < Tops[1].X && bOnGround &&
                      std::fabs(P.Z - (FloorHeight + Tops[1].Z)) <= 8.0,
                  "the rim wall stops the player at the back of the high ledge", Where());
            ShotOnce("ledges_2d");
            NextStage();
            return false;
        }
        return true;
    };
    Cases.push_back(Case);
}

// Walks through what the flat picture draws: the empty arena, the claws, the wave and the tide,
// and then the change to 3D, where it has to vanish.
void AVordelArenaHazardTest::AddFlatViewCase(std::vector<FVordelArenaTestCase>& Cases)
{
    FVordelArenaTestCase Case{"Flat view the side view is 2D art", {}, {}, 80.f};
    Case.SetUp = [this]
    {
        // Leaves the stair standing while the claws are compared with their sprites and the wave
        // is called.
        Hazards->Tuning.ClawSlam.HoldSeconds = 40.f;
        Hazards->ResetClaws();
        PlacePlayer(FVector(-2300, 0, FloorHeight), false);
    };
    Case.Step = [this](float)
    {
        const AVordelArenaFlat* F = Flat.Get();
        if (!F)
        {
            Check(false, "the scene has its flat picture");
            return true;
        }
        AVordelArenaHazards* H = Hazards.Get();
        const FVordelArenaSlamTuning& S = H->Tuning.ClawSlam;
        // The share of the flat view: 1 in the side view, 0 in 3D, and in between during a turn.
        const float Share = AVordelPlayerCharacter::GetFlatViewAlpha(this);
        switch (Stage)
        {
        case 0:
            if (StageSeconds() <= 1.2f)
            {
                return false;
            }
            Check(F->bShowing && H->bFlatPlatforms, "in the side view the arena is its flat picture");
            Check(F->FlatLayers.size() > 5, "with its layers",
                  Str::Printf("%d", static_cast<int32>(F->FlatLayers.size())));
            Check(F->ClawsDrawn == 0 && !F->bWaveDrawn && !F->bTideDrawn,
                  "and no claw, wave or tide while nothing runs");
            Check(F->FarArmsDrawn == 0, "no arm stands behind the far rim while the arms are under the sea",
                  Str::Printf("%d", F->FarArmsDrawn));
            ShotOnce("flat_1_left");
            NextStage();
            return false;
        case 1:
        case 2:
            if (IsNewStage())
            {
                // Stages 1 and 2 run the same code for two places, the middle and the right of the
                // deck.
                PlacePlayer(FVector(Stage == 1 ? 0 : 2300, 0, FloorHeight), false);
            }
            if (StageSeconds() > 1.2f)
            {
                ShotOnce(Stage == 1 ? "flat_2_middle" : "flat_3_right");
                NextStage();
            }
            return false;
        case 3:
            if (IsNewStage())
            {
                PlacePlayer(FVector(-400, 0, FloorHeight), false);
                Check(RequestHazard("ClawSlam", TestBoss.Get()), "ClawSlam starts");
            }
            if (!AreSlamClawsDown() || StageSeconds() <= S.WarnSeconds + 2.f * S.StaggerSeconds + 0.6f)
            {
                return false;
            }
            Check(F->ClawsDrawn == 3, "the three claws of the stair are sprites",
                  Str::Printf("%d", F->ClawsDrawn));
            // Four arms belong behind the lane and three of them are down in the slam, which
            // leaves one to be drawn at the rim.
            Check(F->FarArmsDrawn == 1, "the arm that is not at work stands behind the far rim",
                  Str::Printf("%d", F->FarArmsDrawn));
            for (int32 K = 0; K < 3; ++K)
            {
                const float Solid = ShellAt(ClawPlace(K));
                // The sprite's top lies on a grid of 4 cm: a height of 150 becomes 152. The solid
                // shell must agree with the drawn height rather than with the file's, or the feet
                // would hang above the picture or sink into it.
                const float Drawn = std::floor(S.TopHeightsCm[K] / 4.f + 0.5f) * 4.f;
                Check(std::fabs(Solid - Drawn) < 0.5f, "a claw is solid where its sprite's top is drawn",
                      Str::Printf("claw %d: solid at %.0f cm, drawn at %.0f", K, Solid, Drawn));
            }
            ShotOnce("flat_4_claws_up");
            NextStage();
            return false;
        case 4:
        {
            if (IsNewStage())
            {
                const FVector2D Low = ClawPlace(0);
                const FVector2D High = ClawPlace(2);
                // Puts the player on the floor beyond the low claw, away from the high one, so
                // that the stair is not in the way.
                const double Away = High.X > Low.X ? -1.0 : 1.0;
                Player->PlaceAt(FVector(Low.X + Away * 480.0, Low.Y, FloorHeight), 1.f);
                Check(RequestHazard("Wave", TestBoss.Get()), "Wave starts");
            }
            float Front = 0.f, Direction = 1.f, Rise = 0.f;
            // Waits until there is a front and it is less than 300 cm from the player, so that the
            // wave is well in the picture.
            if (!H->GetWaterSurface(Front, Direction, Rise) ||
                (static_cast<float>(Player->GetActorLocation().X) - Front) * Direction >= 300.f)
            {
                return false;
            }
            Check(F->bWaveDrawn, "the wave is its sprite");
            ShotOnce("flat_5_wave");
            NextStage();
            return false;
        }
        case 5:
            if (!H->bWaveRunning && !H->bDivideRunning)
            {
                // The answer is not looked at, as the request is repeated on each tick until the
                // divide runs.
                RequestHazard("TidalDivide", TestBoss.Get());
            }
            if (!H->bDivideRunning || H->GetDivideWaterHeight() <= 0.97f * H->Tuning.TidalDivide.LevelCm)
            {
                return false;
            }
            Check(F->bTideDrawn, "the tide is its sprite");
            ShotOnce("flat_6_tide");
            NextStage();
            return false;
        default:
            if (IsNewStage())
            {
                ShotCounter = 0;
                bCaseFlag = false;
                bTurnAsked = false;
            }
            if (!bTurnAsked && StageSeconds() > 0.4f)
            {
                bTurnAsked = true;
                bCaseFlag = true;
                // If the turn is refused, the failure is noted and the player is put into 3D
                // directly, so that the checks on the hidden picture still have something to look
                // at.
                if (!Player->Reality->RequestMode(ERealityMode::FirstPerson3D))
                {
                    Check(false, "the Cut to 3D starts");
                    PlacePlayer(FVector(-300, -500, FloorHeight), true);
                }
            }
            if (!bCaseFlag)
            {
                return false;
            }
            ShotsAtShares("flat_7_turn", Share, {0.75f, 0.5f, 0.25f}, true);
            // The turn must be finished and at least 2 s old. After 8 s the checks run in any case
            // and report the share that was reached.
            if (!((Share <= 0.001f && StageSeconds() > 2.f) || StageSeconds() > 8.f))
            {
                return false;
            }
            Check(Share <= 0.001f, "the Cut ends in 3D", Str::Printf("2D share %.2f", Share));
            Check(!F->bShowing && !H->bFlatPlatforms, "in 3D the flat picture is not shown");
            ShotOnce("flat_8_3d");
            bCaseFlag = false;
            return true;
        }
    };
    Cases.push_back(Case);
}

// Turns from the side view to 3D and back, and watches the flat picture as it fades. On the way
// back it also measures how far the picture's eye jumps from one tick to the next.
void AVordelArenaHazardTest::AddTurnCase(std::vector<FVordelArenaTestCase>& Cases)
{
    FVordelArenaTestCase Case{
        "Turn to 3D over the shoulder, the picture dissolves into the 3D arena", {}, {}, 15.f};
    Case.SetUp = [this]
    {
        ShotCounter = 0;
        PlacePlayer(FVector(-700, 0, FloorHeight), false);
        Player->Reality->bThirdPerson = true;
    };
    Case.Step = [this](float)
    {
        URealityComponent* Reality = Player->Reality.Get();
        const AVordelArenaFlat* F = Flat.Get();
        // The switch changes the names of the pictures, so the two ways of running can be compared
        // side by side.
        const std::string Prefix =
            FParse::Param(FCommandLine::Get(), "Arena2DLiveEye") ? "turn_alone_live" : "turn_alone";
        const float Share = AVordelPlayerCharacter::GetFlatViewAlpha(this);
        switch (Stage)
        {
        case 0:
            if (StageSeconds() > 1.f)
            {
                ShotOnce(Prefix + "_0");
                NextStage();
            }
            return false;
        case 1:
            if (IsNewStage())
            {
                Check(Reality->RequestMode(ERealityMode::FirstPerson3D), "the turn to 3D starts");
            }
            if (Reality->bSwitching)
            {
                ShotsAtShares(Prefix, Share, {0.97f, 0.85f, 0.7f, 0.55f, 0.4f, 0.25f, 0.1f}, true);
            }
            // The mode alone is not enough, because it can already read 3D while the blend is
            // still going on; bSwitching has to be over as well.
            if (Reality->GetMode() != ERealityMode::FirstPerson3D || Reality->bSwitching ||
                StageSeconds() <= 0.2f)
            {
                return false;
            }
            Check(Share <= 0.001f && F && !F->bShowing, "the turn ends in 3D with the flat picture gone",
                  Str::Printf("2D share %.2f", Share));
            ShotOnce(Prefix + "_8");
            NextStage();
            return false;
        default:
            if (IsNewStage())
            {
                ShotCounter = 0;
                LargestEyeStep = 0.f;
                bCaseFlag = false;
                bTurnAsked = false;
            }
            if (!bTurnAsked && StageSeconds() > 1.2f)
            {
                bTurnAsked = true;
                bCaseFlag = Reality->RequestMode(ERealityMode::Side2D);
                Check(bCaseFlag, "the turn back to 2D starts");
                if (!bCaseFlag)
                {
                    return true;
                }
                // Zero stands for no earlier eye, so the first tick of the return is not measured
                // against a place from before the turn.
                LastEye = FVector::ZeroVector;
            }
            if (bCaseFlag && F && F->bShowing)
            {
                if (LastEye != FVector::ZeroVector)
                {
                    // Takes the larger of the steps in x and z. They are measured only while the
                    // flat picture is shown, since that is when a jump could be seen.
                    LargestEyeStep =
                        std::max({LargestEyeStep, static_cast<float>(std::fabs(F->EyeLocation.X - LastEye.X)),
                                  static_cast<float>(std::fabs(F->EyeLocation.Z - LastEye.Z))});
                }
                LastEye = F->EyeLocation;
            }
            if (Reality->bSwitching)
            {
                ShotsAtShares(Prefix + "_back", Share, {0.3f, 0.7f, 0.97f}, false);
            }
            // The counter comes last in the condition, so it moves only on ticks where the rest is
            // true. The sixth such tick passes, which gives the picture a few settled frames
            // before it is judged.
            if (bTurnAsked && Reality->GetMode() == ERealityMode::Side2D && !Reality->bSwitching &&
                Reality->GetBlend() <= 0.0001f && StageSeconds() > 0.f && ++ShotCounter > 5)
            {
                Check(Share >= 0.999f && F && F->bShowing, "back in 2D the flat picture is whole",
                      Str::Printf("2D share %.2f", Share));
                Check(LargestEyeStep < 14.f,
                      "the picture moves no more than a few art pixels a frame while it comes back",
                      Str::Printf("largest step of its eye %.1f cm", LargestEyeStep));
                ShotOnce(Prefix + "_back_4");
                return true;
            }
            return false;
        }
    };
    Cases.push_back(Case);
}

// Lets the boss ask for the slam herself, once from the side view, where she has to turn the view
// to 3D first, and once from first person. Both watch how much of the view the claws cover until
// the hazard ends.
void AVordelArenaHazardTest::AddBossSlamCases(std::vector<FVordelArenaTestCase>& Cases)
{
    struct FBossSlam
    {
        const char* Name;
        bool bShoulder;
    };
    const FBossSlam Slams[] = {
        {"Turn to 3D over the shoulder for her claw slam, and the claws come down ahead", true},
        {"First person her claw slam never fills the view", false},
    };
    for (const FBossSlam& Slam : Slams)
    {
        FVordelArenaTestCase Case{Slam.Name, {}, {}, 30.f};
        const bool bShoulder = Slam.bShoulder;
        Case.SetUp = [this, bShoulder]
        {
            Hazards->Tuning.ClawSlam.HoldSeconds = 1.5f;
            ShotCounter = 0;
            LargestViewShare = 0.f;
            SecondsOverShare = 0.f;
            ClawsShownTime = -1.f;
            // The shoulder case starts in the side view and the other one in 3D, hence the
            // negation. The third-person flag is set afterwards, because PlacePlayer clears it.
            PlacePlayer(FVector(-700, 0, FloorHeight), !bShoulder);
            Player->Reality->bThirdPerson = bShoulder;
            if (AController* Controller = Player->GetController())
            {
                Controller->SetControlRotation(FRotator::ZeroRotator);
            }
            AVordelBoss* Boss = TestBoss.Get();
            if (!Boss)
            {
                return;
            }
            // She may change the view only in these cases. StartCase does not touch this flag, so
            // the last stage puts it back.
            Boss->bForceReality = true;
            Boss->SetActorTickEnabled(true);
            Check(Boss->StartAttackById("B28_claw_slam"), "she starts her claw slam");
        };
        Case.Step = [this, bShoulder](float)
        {
            AVordelBoss* Boss = TestBoss.Get();
            if (!Boss)
            {
                return true;
            }
            AVordelArenaHazards* H = Hazards.Get();
            const FVordelArenaSlamTuning& S = H->Tuning.ClawSlam;
            const URealityComponent* Reality = Player->Reality.Get();
            const float Share = AVordelPlayerCharacter::GetFlatViewAlpha(this);
            // Measured from stage 1 on, when the view is 3D; a share taken during the turn would
            // say nothing.
            if (Stage >= 1)
            {
                const float Covered = MeasureClawViewShare();
                LargestViewShare = std::max(LargestViewShare, Covered);
                // Adds up the time above 60 %, so that a claw which sweeps across the view for a
                // frame or two is forgiven, while one that stays is not.
                SecondsOverShare += Covered > 0.6f ? GetWorld()->GetDeltaSeconds() : 0.f;
            }
            switch (Stage)
            {
            case 0:
            {
                if (!bShoulder)
                {
                    NextStage();
                    return false;
                }
                if (Reality->bSwitching)
                {
                    ShotsAtShares("forced_turn", Share, {0.97f, 0.85f, 0.7f, 0.55f, 0.4f, 0.25f, 0.1f}, true);
                }
                // The turn is given 4 s. Without it the remaining checks would judge the wrong
                // view, so the case ends there.
                if (Reality->GetMode() != ERealityMode::FirstPerson3D || Reality->bSwitching)
                {
                    if (StageSeconds() > 4.f)
                    {
                        Check(false, "she turned the view to 3D");
                        return true;
                    }
                    return false;
                }
                const AVordelArenaFlat* F = Flat.Get();
                Check(Share <= 0.001f && F && !F->bShowing,
                      "she turned the view to 3D, and the flat picture is gone",
                      Str::Printf("2D share %.2f", Share));
                ShotOnce("forced_turn_8_3d");
                NextStage();
                return false;
            }
            case 1:
            {
                if (ClawsShownTime < 0.f && !H->ClawStrikes.empty())
                {
                    // Her attack has a wind-up of its own, so the slam's timing is counted from
                    // the first tick on which the strikes exist, not from the start of the case.
                    ClawsShownTime = Now();
                }
                const float Since = ClawsShownTime < 0.f ? 0.f : Now() - ClawsShownTime;
                if (ClawsShownTime >= 0.f && Since > S.WarnSeconds + S.StaggerSeconds - 0.05f)
                {
                    ShotOnce(bShoulder ? "forced_shoulder_falling" : "forced_fp_falling");
                }
                if (ClawsShownTime >= 0.f && AreSlamClawsDown() &&
                    Since > S.WarnSeconds + 2.f * S.StaggerSeconds + 0.3f)
                {
                    const FVector P = Player->GetActorLocation();
                    double Nearest = 1e9;
                    for (int32 K = 0; K < static_cast<int32>(H->ClawStrikes.size()); ++K)
                    {
                        Nearest = std::min(Nearest, (ClawPlace(K) - FVector2D(P.X, P.Y)).Size());
                    }
                    Check(Nearest > 180.0, "the nearest claw lies some steps away from the player",
                          Str::Printf("%.0f cm", Nearest));
                    Check(!H->IsInsideClaw(P), "the player is not left inside a claw", Where());
                    ShotOnce(bShoulder ? "forced_shoulder_landed" : "forced_fp_landed");
                    // After 12 s without claws the failure is noted, and the case still goes on to
                    // the last stage, which is where her settings are put back.
                    NextStage();
                }
                else if (StageSeconds() > 12.f)
                {
                    Check(false, "her claws came down",
                          Str::Printf("%d", static_cast<int32>(H->ClawStrikes.size())));
                    NextStage();
                }
                return false;
            }
            default:
                if (H->IsAnyHazardActive())
                {
                    return false;
                }
                Check(SecondsOverShare < 0.3f, "the claws never fill the view for more than a moment",
                      Str::Printf("%.2f s over 60 %% of it; at most %.0f %%", SecondsOverShare,
                                  LargestViewShare * 100.f));
                Boss->bForceReality = false;
                Boss->ResetFight();
                Boss->SetActorTickEnabled(false);
                return true;
            }
        };
        Cases.push_back(Case);
    }
}

// Takes a numbered picture at each share the turn goes through, and may be called on each tick
// because ShotOnce drops repeats. With the limits 0.75, 0.5 and 0.25 and a falling share of 0.4,
// the first two are due; a turn that skips past a limit still gets its picture.
void AVordelArenaHazardTest::ShotsAtShares(const std::string& Prefix, float Share,
                                           const std::vector<float>& Thresholds, bool bFalling,
                                           int32 FirstNumber)
{
    for (int32 K = 0; K < static_cast<int32>(Thresholds.size()); ++K)
    {
        if (bFalling ? Share <= Thresholds[K] : Share >= Thresholds[K])
        {
            ShotOnce(Str::Printf("%s_%d", Prefix.c_str(), FirstNumber + K));
        }
    }
}

// Estimates how much of the view the arms fill, from 0 to 1. Each arm is treated as a string of
// balls, each ball is projected to an ellipse, and the ellipses are marked on a coarse grid of the
// screen. Balls hidden behind other things count too, so it is an upper estimate of what is seen.
float AVordelArenaHazardTest::MeasureClawViewShare() const
{
    APlayerController* Controller = GetWorld()->GetFirstPlayerController();
    const APlayerCameraManager* Camera = Controller ? Controller->GetPlayerCameraManager() : nullptr;
    const AVordelArenaHazards* H = Hazards.Get();
    if (!Camera || !H)
    {
        return 0.f;
    }
    const FVector Eye = Camera->GetCameraLocation();
    const FRotator Rotation = Camera->GetCameraRotation();
    const auto Axis = [&Rotation](const FVector& Local)
    {
        const FVector A = Rotation.RotateVector(Local);
        return A.SizeSquared() < 1e-8 ? FVector::ZeroVector : A.GetSafeNormal();
    };
    const FVector Forward = Axis(FVector(1, 0, 0));
    const FVector Right = Axis(FVector(0, 1, 0));
    const FVector Up = Axis(FVector(0, 0, 1));
    FVector2D Viewport(1280, 720);
    if (GEngine && GEngine->GameViewport)
    {
        GEngine->GameViewport->GetViewportSize(Viewport);
    }
    // The field of view is a full angle in degrees, and dividing by 360 instead of 180 halves it
    // as well. At 90 degrees TH is 1, and in a window of 1280 by 720 TV is 0.5625. The window's
    // width is kept at 1 or more to avoid dividing by zero.
    const double TH = std::tan(Camera->GetCameraCacheView().FOV * UE_PI / 360.0);
    const double TV = TH * Viewport.Y / std::max(Viewport.X, 1.0);
    constexpr int32 Columns = 64;
    constexpr int32 Rows = 36;
    // One mark per cell, so places where balls or arms overlap are counted once.
    std::vector<uint8> Cells(Columns * Rows, 0);
    const FVordelArenaClawTuning& T = H->Tuning.Claws;
    if (T.ArmLengthCm < 1000.f)
    {
        return 0.f;
    }
    for (int32 I = 0; I < static_cast<int32>(H->Claws.size()); ++I)
    {
        const FVordelArenaClaw& Claw = H->Claws[I];
        // Arms that are under the sea, barely out or not drawn cover nothing.
        if (!Claw.bOut || Claw.OutAmount < 0.05f || !Claw.Mesh || !Claw.Mesh->IsVisible())
        {
            continue;
        }
        // Starts 1000 cm along the arm. The step is half the smallest radius below, 1.25 against
        // 2.5 times the scale, so neighbouring balls overlap and leave no holes.
        for (double Along = 1000.0; Along <= T.ArmLengthCm; Along += 1.25 * T.CrossScale)
        {
            // The thickness by section: fingers 2.5, the claw behind them 5.75 and the rest of the
            // arm 4 times the scale. The fingers are tested first, because a point near the tip
            // also meets the claw's wider condition.
            const double R = (Along > T.ArmLengthCm - T.FingerLengthCm ? 2.5
                              : Along > T.ArmLengthCm - T.ClawLengthCm ? 5.75
                                                                       : 4.0) *
                             T.CrossScale;
            const FVector D = H->GetClawLocation(I, static_cast<float>(Along)) - Eye;
            const double Depth = FVector::DotProduct(D, Forward);
            const double X = FVector::DotProduct(D, Right);
            const double Y = FVector::DotProduct(D, Up);
            // A ball that reaches the plane of the eye cannot be projected, as the division by
            // depth would blow up. If the line of sight runs through it the view counts as full;
            // otherwise it is left out.
            if (Depth < R)
            {
                if (Depth > -R && X * X + Y * Y < R * R)
                {
                    return 1.f;
                }
                continue;
            }
            // Centre and radii in screen units, where the edges are at -1 and 1. At a depth of 500
            // cm with TH 1, a ball 250 cm to the right has its centre at 0.5.
            const double CU = X / (Depth * TH), CV = Y / (Depth * TV);
            const double RU = R / (Depth * TH), RV = R / (Depth * TV);
            // The reverse of the cell centres used below, to visit just the cells near the
            // ellipse. A centre of 0.5 with a radius of 0.1 gives columns 44 to 51 of 64. The
            // clamp keeps the indices on the grid; for a ball off the screen the ellipse test then
            // rejects the edge cells.
            const int32 J0 =
                std::clamp(static_cast<int32>(std::floor((CU - RU + 1.0) * 32.0 - 0.5)), 0, Columns - 1);
            const int32 J1 =
                std::clamp(static_cast<int32>(std::ceil((CU + RU + 1.0) * 32.0 - 0.5)), 0, Columns - 1);
            const int32 I0 =
                std::clamp(static_cast<int32>(std::floor((CV - RV + 1.0) * 18.0 - 0.5)), 0, Rows - 1);
            const int32 I1 =
                std::clamp(static_cast<int32>(std::ceil((CV + RV + 1.0) * 18.0 - 0.5)), 0, Rows - 1);
            for (int32 Row = I0; Row <= I1; ++Row)
            {
                for (int32 Col = J0; Col <= J1; ++Col)
                {
                    const double U = (Col + 0.5) / 32.0 - 1.0;
                    const double V = (Row + 0.5) / 18.0 - 1.0;
                    const double A = (U - CU) / RU, B = (V - CV) / RV;
                    // A cell is covered when its centre lies inside the ellipse.
                    if (A * A + B * B <= 1.0)
                    {
                        Cells[Row * Columns + Col] = 1;
                    }
                }
            }
        }
    }
    // Of 2304 cells, 1383 or more have to be marked to go over the 60 % that the boss cases count.
    return static_cast<float>(std::count(Cells.begin(), Cells.end(), uint8(1))) / (Columns * Rows);
}
