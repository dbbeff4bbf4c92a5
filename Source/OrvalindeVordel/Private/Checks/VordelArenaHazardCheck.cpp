/*
 * Plays three scenarios against the arena's hazards and reports each expectation as passed or
 * failed: a tide on a player standing low, a tide on a player up on the west ledge, and the
 * parting of the sea. A world subsystem spawns the check when the command line asks for it, and
 * FindActors holds the scenarios back until the hazards exist and the player stands on the ground.
 * Each scenario is a step made of phases: one places the player, one requests the hazard, and the
 * later ones wait on the hazard actor's public state before judging it. The steps share that actor
 * and that player, so a scenario waits for its hazard to stop running before the next one begins.
 */
#include "Checks/VordelArenaHazardCheck.h"

#include "Arena/VordelArenaHazards.h"
#include "Boss/VordelBoss.h"
#include "Core/CommandLine.h"
#include "Core/Str.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Player/VordelPlayerCharacter.h"

IMPLEMENT_CLASS(AVordelArenaHazardCheck)
IMPLEMENT_CLASS(UVordelArenaHazardCheckSpawner)

namespace
{
FVordelCheckReportStyle Style()
{
    FVordelCheckReportStyle S;
    S.LogTag = "VORDEL_ARENA_HAZARDS";
    S.Folder = "ArenaHazardCheck";
    S.bCrLf = false;
    return S;
}
} // namespace

void UVordelArenaHazardCheckSpawner::OnWorldBeginPlay(UWorld& InWorld)
{
    UWorldSubsystem::OnWorldBeginPlay(InWorld);
    // Param matches a bare switch, so an ordinary run of the scene spawns no check actor.
    if (FParse::Param(FCommandLine::Get(), "VordelArenaHazardCheck"))
    {
        InWorld.SpawnActor<AVordelArenaHazardCheck>(FVector::ZeroVector, FRotator::ZeroRotator);
    }
}

AVordelArenaHazardCheck::AVordelArenaHazardCheck() : AVordelCheck(Style())
{
    StepTimeoutSeconds = 30.f;
}

// Answers false until the scene is ready; from then on it just tells whether both actors still
// exist. The set-up below the guard runs once, because bReady is set before it and a later call
// returns early.
bool AVordelArenaHazardCheck::FindActors()
{
    if (bReady)
    {
        return Hazards.IsValid() && Player.IsValid();
    }
    Hazards = AVordelArenaHazards::Find(this);
    Player = AVordelPlayerCharacter::GetPlayer(this);
    // The order matters: the ground test dereferences the player, so both validity tests have to
    // come first. A player who is still dropping to the deck counts as not ready.
    if (!Hazards.IsValid() || !Player.IsValid() || !Player->GetCharacterMovement()->IsMovingOnGround())
    {
        return false;
    }
    bReady = true;
    // Her own attacks would blur what the water does; she watches.
    for (TActorIterator<AVordelBoss> It(GetWorld()); It; ++It)
    {
        It->bAutoAttack = false;
    }
    Hazards->RaiseClaws(true);
    return true;
}

bool AVordelArenaHazardCheck::IsFrontComing(const AVordelArenaHazards& Hazards)
{
    float Front = 0.f;
    float Direction = 0.f;
    float Intensity = 0.f;
    // The call fills in three values, but its bool alone is the answer here; place, direction and
    // strength are dropped.
    return Hazards.GetWaterSurface(Front, Direction, Intensity);
}

bool AVordelArenaHazardCheck::IsWaterSheetShown(const AVordelArenaHazards& Hazards)
{
    const UStaticMeshComponent* Sheet = Hazards.WaterSheetMesh.Get();
    // A missing sheet gives false just like a hidden one. The caller tells the two apart by adding
    // "no water sheet" to the detail when the mesh is null.
    return Sheet && Sheet->IsVisible();
}

std::string AVordelArenaHazardCheck::DescribeMissingSetup() const
{
    return "no arena hazards or no player standing in this scene";
}

std::vector<AVordelCheck::FStep> AVordelArenaHazardCheck::BuildSteps()
{
    // The order is fixed by the end of Divide: its last phase calls Finish, so it has to stay
    // last.
    return {TideLow(), TideOnLedge(), Divide()};
}

AVordelCheck::FStep AVordelArenaHazardCheck::TideLow()
{
    FStep Step{"tide, standing low", {}};
    Step.Phases.push_back(Do([this] { Player->PlaceAt(FVector(-1300, 0, 100), 0.f); }));
    Step.Phases.push_back(After(0.5f,
                                [this]
                                {
                                    TActorIterator<AVordelBoss> Boss(GetWorld());
                                    // The requester is the first boss found, or null in a scene
                                    // without one; the other two steps pass null outright.
                                    Check(Hazards->RequestHazard("Wave", Boss ? *Boss : nullptr),
                                          "Tide: the arena accepts the wave");
                                }));
    Step.Phases.push_back(When([this] { return IsFrontComing(*Hazards.Get()); },
                               [this]
                               {
                                   Check(IsWaterSheetShown(*Hazards.Get()),
                                         "Tide: the water sheet shows as the front comes",
                                         Hazards->WaterSheetMesh ? "" : "no water sheet");
                                   TakeShot("tide_coming");
                               }));
    // Waiting for a first entry keeps the index 0 below in range. Outcomes holds raw bytes, hence
    // the cast of the enum value before comparing.
    Step.Phases.push_back(When([this] { return !Hazards->Outcomes.empty(); },
                               [this]
                               {
                                   Check(Hazards->Outcomes[0] == static_cast<uint8>(EDefenseOutcome::Hit),
                                         "Tide: it strikes a player standing low on the deck",
                                         Str::Printf("outcome %d", Hazards->Outcomes[0]));
                               }));
    // The strikes are counted after the wave has ended, so a late second blow from another strip
    // would show up as 2.
    Step.Phases.push_back(When([this] { return !Hazards->bWaveRunning; },
                               [this]
                               {
                                   Check(Hazards->StrikesReached == 1,
                                         "Tide: one blow for the one strip she stood in",
                                         Str::Printf("%d strikes", Hazards->StrikesReached));
                               }));
    return Step;
}

AVordelCheck::FStep AVordelArenaHazardCheck::TideOnLedge()
{
    FStep Step{"tide, on the west ledge", {}};
    Step.Phases.push_back(Do([this] { Player->PlaceAt(FVector(-3030, 0, 320), 0.f); }));
    Step.Phases.push_back(
        After(1.f,
              [this]
              {
                  // The actor's location is the middle of the body, and taking 88 off gives the
                  // feet. She is placed at 320, so her feet start at 232 and may settle no lower
                  // than 150, which is a middle height of 238.
                  Check(Player->GetActorLocation().Z - 88.0 >= 150.0,
                        "Ledge: the high west ledge holds her above the tide",
                        Str::Printf("feet at %.0f cm", Player->GetActorLocation().Z - 88.0));
                  Check(Hazards->RequestHazard("Wave", nullptr), "Ledge: the arena accepts the wave");
              }));
    Step.Phases.push_back(
        When([this] { return !Hazards->bWaveRunning; },
             [this]
             {
                 // A tide that passes below still records an answer, Evaded, but does not count as
                 // a strike. The pass therefore needs one outcome and zero strikes together; no
                 // outcome at all would mean the water never judged her.
                 const bool bEvaded = Hazards->Outcomes.size() == 1 &&
                                      Hazards->Outcomes[0] == static_cast<uint8>(EDefenseOutcome::Evaded);
                 Check(bEvaded && Hazards->StrikesReached == 0, "Ledge: the tide passes under her feet",
                       Str::Printf("%d outcomes, %d strikes", static_cast<int32>(Hazards->Outcomes.size()),
                                   Hazards->StrikesReached));
             }));
    return Step;
}

AVordelCheck::FStep AVordelArenaHazardCheck::Divide()
{
    FStep Step{"tidal divide", {}};
    Step.Phases.push_back(Do([this] { Player->PlaceAt(FVector(-1300, 0, 100), 0.f); }));
    Step.Phases.push_back(After(1.f,
                                [this] {
                                    Check(Hazards->RequestHazard("TidalDivide", nullptr),
                                          "Divide: the sea parts even with no claw arms");
                                }));
    // The walls are judged while they are still rising past 600 cm. The test 900 cm beside the
    // lane asks for 500, which leaves 100 cm of slack, while the middle of the lane must be
    // exactly dry.
    Step.Phases.push_back(When([this] { return Hazards->GetDivideWaterHeight() > 600.f; },
                               [this]
                               {
                                   const float Lane = Hazards->DivideShape.R;
                                   Check(Hazards->GetWaterHeightAt(Lane, 0) == 0.f &&
                                             Hazards->GetWaterHeightAt(Lane + 900.f, 0) > 500.f,
                                         "Divide: two walls of water stand round a dry lane",
                                         Str::Printf("lane at %.0f", Lane));
                                   TakeShot("divide_walls");
                               }));
    Step.Phases.push_back(When([this] { return !Hazards->bDivideRunning; },
                               [this]
                               {
                                   // At least one rather than exactly one, because the divide
                                   // rises in more than one round and she is not moved between
                                   // them.
                                   Check(Hazards->StrikesReached >= 1,
                                         "Divide: the water takes a player off the lane",
                                         Str::Printf("%d strikes", Hazards->StrikesReached));
                                   Check(!Hazards->IsBusy(), "Divide: the arena is quiet again afterwards");
                                   Finish();
                               }));
    return Step;
}
