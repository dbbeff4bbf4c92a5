// The walk check's dream steps: the waterfall and the lesson panels in the side view, the walk to the
// mirror, the hit that cracks and mends, the three quick hits that topple it, the fallen camera's
// moment into the first 3D, the jungle's ladder trees and vine platforms in 3D and from the side, and
// the exit door through which the dream shatters and the walk goes on in the void.
#include "Checks/VordelTutorialTest.h"

#include "Audio/VordelDialogue.h"
#include "Core/Str.h"
#include "Effects/VordelDissolve.h"
#include "Framework/GameFramework.h"
#include "Framework/World.h"
#include "Physics/CharacterMovementComponent.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Dream/VordelDreamJungle.h"
#include "Scenes/Dream/VordelDreamLoops.h"
#include "Scenes/Dream/VordelDreamMirror.h"
#include "Scenes/Dream/VordelDreamProps.h"
#include "Scenes/Dream/VordelDreamScene.h"
#include "Scenes/Dream/VordelDreamSigns.h"
#include "Scenes/Void/VordelPropDoor.h"
#include "Scenes/Void/VordelPropLadder.h"
#include "Scenes/Void/VordelPropWater.h"

#include <algorithm>
#include <cmath>

namespace
{
// Takes whichever actor of the class the iterator yields first and gives null when the world holds
// none, so a caller must test the result before using it. It suits classes expected once in the
// scene; for the heal pickups, where the number matters, CountHealPickups walks the whole iterator
// instead.
template <class T> T* First(const UWorld* World)
{
    TActorIterator<T> It(World);
    return It ? *It : nullptr;
}

// A missing movement component counts as not grounded, so the sub steps that wait for a landing
// keep waiting instead of passing.
bool Grounded(const AVordelPlayerCharacter* Player)
{
    const UCharacterMovementComponent* Movement = Player->GetCharacterMovement();
    return Movement && Movement->IsMovingOnGround();
}

// The vertical speed is dropped on purpose: falling or settling onto the floor does not count as
// walking. Without a movement component the answer is 0, which the callers read as standing still.
float GroundSpeed(const AVordelPlayerCharacter* Player)
{
    const UCharacterMovementComponent* Movement = Player->GetCharacterMovement();
    return Movement ? static_cast<float>(FVector(Movement->Velocity.X, Movement->Velocity.Y, 0).Size()) : 0.f;
}

// The scaled value is needed because it is added to and taken from world positions. Without a
// capsule it is 0, and Feet then gives the height of the actor's origin.
float HalfHeight(const AVordelPlayerCharacter* Player)
{
    const UCapsuleComponent* Capsule = Player->GetCapsuleComponent();
    return Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.f;
}

// A character's location is the centre of its capsule, so the soles lie one half height below it.
// With a centre at 290 and a half height of 90 the feet are at 200.
float Feet(const AVordelPlayerCharacter* Player)
{
    return static_cast<float>(Player->GetActorLocation().Z) - HalfHeight(Player);
}

// NormalizeAxis brings the angle into the range from -180 to 180, so a roll of 270 reads as -90
// and one of 359.5 as -0.5. The callers can then compare absolute values without caring which way
// the view turned.
float CameraRoll(const AVordelPlayerCharacter* Player)
{
    return Player->Camera
               ? static_cast<float>(FRotator::NormalizeAxis(Player->Camera->GetComponentRotation().Roll))
               : 0.f;
}

// Without a camera this is the world origin, which a distance check against a real spot in the
// level would normally fail.
FVector CameraLocation(const AVordelPlayerCharacter* Player)
{
    return Player->Camera ? Player->Camera->GetComponentLocation() : FVector::ZeroVector;
}

// How far the jungle's 3D dressing is lit, from its last light value. A negative value is raised
// to 0, so the checks can test for below 0.02 as gone and above 0.98 as fully there.
float Share(const AVordelDreamJungle* Jungle)
{
    return FMath::Max(0.f, Jungle->LastLight);
}

int32 CountHealPickups(const UWorld* World)
{
    int32 Count = 0;
    for (TActorIterator<AVordelDreamHealPickup> It(World); It; ++It)
    {
        ++Count;
    }
    return Count;
}

// Accepts null, so that a check's detail text can be built even when the actor it describes is the
// thing that is absent.
std::string Where(const AActor* Actor)
{
    return Actor ? Actor->GetActorLocation().ToString() : std::string("missing");
}
} // namespace

// Runs once a tick and works as a state machine: Step picks the part of the walk, SubStep the
// moment inside it, and StepTime and SubTime measure the wait since each was entered. A part ends
// with NextStep; where the walk cannot go on, a failed check is followed by WriteResults. Steps 6
// to 8 live in their own methods.
void AVordelTutorialTest::TickDream(AVordelPlayerCharacter* Player, AVordelDreamScene* Scene)
{
    // The step's clock is not restarted here, so time spent loading counts towards the waits and
    // the 4 second limit below.
    if (!Scene->IsLevelLoaded())
    {
        return;
    }
    UWorld* World = GetWorld();
    AVordelDreamMirror* Mirror = First<AVordelDreamMirror>(World);
    AVordelDreamJungle* Jungle = First<AVordelDreamJungle>(World);
    if (!Mirror || !Jungle)
    {
        // The actors may appear a little after the level, so their absence becomes a failure after
        // 4 seconds and not at once.
        if (StepTime() > 4.f)
        {
            // If both are absent the detail names the mirror, since that is the one tested.
            Check(false, "dream: the real mirror and the jungle's dressing are in the scene",
                  Mirror ? "no jungle" : "no mirror");
            WriteResults();
        }
        return;
    }
    const AVordelDreamLoops* Loops = First<AVordelDreamLoops>(World);
    const AVordelDreamSigns* Signs = First<AVordelDreamSigns>(World);
    URealityComponent* Reality = Player->Reality.Get();
    // One reading for the whole tick, so steps 3 and 4 judge the same phase throughout. Phase 0 is
    // the standing mirror; a different value means it has begun to fall.
    const uint8 Phase = Mirror->Phase;
    switch (Step)
    {
    case 0:
        if (SubStep == 0 && StepTime() >= 1.5f)
        {
            if (Reality)
            {
                // Set before the first 3D opens, because step 6 expects the first-person mode to
                // come up with this flag on, giving the view over the shoulder.
                Reality->bThirdPerson = true;
            }
            Check(Mirror->bWebArt, "dream mirror: the web's own art is loaded (Content/UI/Dream)");
            Check(Num(Jungle->ForestPieces) > 39,
                  "dream jungle: the 3D side of columns 146 to 260 is dressed",
                  Str::Printf("%d pieces", Num(Jungle->ForestPieces)));
            Check(Share(Jungle) < 0.02f,
                  "dream jungle: in the side view the dressing is not there (the web picture is whole)");
            if (Loops)
            {
                // The frame number doubles as a test for presence: it must be 0 or more for the
                // waterfall and below 0 for the lantern, which has no card in this level.
                const int32 Waterfall = Loops->GetFrameOf("waterfall");
                const int32 Lantern = Loops->GetFrameOf("lantern");
                // Counts cards by name, since GetFrameOf gives one frame for the name and cannot
                // tell three waterfalls from one.
                const int32 Falls = static_cast<int32>(std::count_if(
                    Loops->GetLoops().begin(), Loops->GetLoops().end(),
                    [](const FVordelDreamLoop& Loop) { return Loop.Name == FName("waterfall"); }));
                Check(
                    Falls == 3 && Waterfall >= 0 && Lantern < 0,
                    "dream: the level's three waterfalls run on the pack skin's cards, and no lantern cards",
                    Str::Printf("%d cards, %d waterfalls; waterfall on frame %d, lantern on %d at %.2f s",
                                Num(Loops->GetLoops()), Falls, Waterfall, Lantern, StepTime()));
            }
            else
            {
                Check(
                    false,
                    "dream: the level's three waterfalls run on the pack skin's cards, and no lantern cards",
                    "no loops actor");
            }
            Player->PlaceAt(Scene->GetMarkerLocation("waterfall"), 1.f);
            SetSubStep(1);
        }
        else if (SubStep == 1 && SubTime() >= 1.2f)
        {
            TakeShot("dream_00_waterfall_2d");
            // SavedCount holds a frame number here, not a count. Without the loops actor it is -1,
            // which makes the comparison in the next sub step fail instead of matching two missing
            // values.
            SavedCount = Loops ? Loops->GetFrameOf("waterfall") : -1;
            SetSubStep(2);
        }
        else if (SubStep == 2 && SubTime() >= 0.5f)
        {
            TakeShot("dream_00_waterfall_2d_later");
            const int32 Later = Loops ? Loops->GetFrameOf("waterfall") : -1;
            // Two samples half a second apart must differ, and both must be real frames. Frame 2
            // then frame 5 passes; 2 then 2 fails, and so does -1 then -1.
            Check(SavedCount >= 0 && Later >= 0 && Later != SavedCount,
                  "dream: half a second on, the waterfall's water has run on to another frame",
                  Str::Printf("frame %d, then %d", SavedCount, Later));
            SetSubStep(3);
        }
        else if (SubStep == 3 && SubTime() >= 0.25f)
        {
            Player->PlaceAt(Scene->GetMarkerLocation("mirror"), 1.f);
            NextStep();
        }
        break;
    case 1:
        if (StepTime() >= 1.2f)
        {
            TakeShot("dream_01_path_to_the_mirror_2d");
            // Both halves matter: the mode must be the side view now, and the manual cut must be
            // off. Step 6 expects the opposite of both.
            Check(Reality && Reality->GetMode() == ERealityMode::Side2D && !Player->bManualCutEnabled,
                  "dream: before the mirror the dream is the side view only (the Cut key is off)");
            // The closed state is tested from several sides because looks and collision are
            // separate: the dressing could be dark and still solid, or hidden while the flag says
            // open. The same values are tested turned round once the camera moment is over.
            Check(!Jungle->bThirdDimensionOpen && Share(Jungle) < 0.02f && Jungle->AreTrickPiecesHidden() &&
                      !Jungle->bWalkwaySolid && !Jungle->PlatformFlask.Get(),
                  "dream jungle: before the camera moment nothing of the 3D part is seen or solid");
            const char* PanelsText =
                "dream: the web's lesson panels hang in the world at the web's places and "
                "show near the hero";
            if (Signs)
            {
                const float Flask = Signs->GetPanelAlpha("flask");
                const float Move = Signs->GetPanelAlpha("move");
                const FVordelPixelPoint Size = Signs->GetPanelSize("move");
                // The hero stands at the mirror here, far from the "move" panel, so that panel
                // must be practically faded out, while the flask panel must answer below 0. The
                // size test makes sure the faded panel still has a real picture behind it.
                Check(Signs->CountPanels() >= 11 && Flask < 0 && Move < 0.05f && Size.X >= 61, PanelsText,
                      Str::Printf("%d panels; flask shown %.2f, move shown %.2f, move is %d x %d px",
                                  Signs->CountPanels(), Flask, Move, Size.X, Size.Y));
            }
            else
            {
                Check(false, PanelsText, "no signs actor");
            }
            NextStep();
        }
        break;
    case 2:
    {
        // Here bShotTaken merely marks that the pollen check has run; no picture is taken. Other
        // steps use the same flag for their own one-time work, so it has to be clear when a step
        // begins.
        if (!bShotTaken && StepTime() >= 0.3f)
        {
            bShotTaken = true;
            const char* MotesText =
                "dream: pollen drifts in the green parts, on whole art pixels (the web's own motes)";
            if (Loops)
            {
                const FVector2D Mote = Loops->GetFirstMotePx();
                // Allows for rounding error but not for a part of a pixel: 12.0004 lies 0.0004
                // from 12 and passes, 12.25 lies 0.25 away and fails. Both coordinates must pass.
                auto Whole = [](double V) { return std::abs(V - std::round(V)) <= 0.001; };
                Check(Loops->GetPollenCount() >= 10 && Loops->IsPollenVisible() && Whole(Mote.X) &&
                          Whole(Mote.Y),
                      MotesText,
                      Str::Printf("%d motes, shown %d, the first at %.2f, %.2f px", Loops->GetPollenCount(),
                                  Loops->IsPollenVisible() ? 1 : 0, Mote.X, Mote.Y));
            }
            else
            {
                Check(false, MotesText, "no loops actor");
            }
        }
        // World centimetres are scaled by a quarter, so the limit of 30 below means 120 cm. From
        // 200 cm away the gap is 50 and he walks on; at 120 cm it is 30 and he stops. The value is
        // signed, so being past the mirror also means stop.
        const double Gap = (Mirror->GetActorLocation().X - Player->GetActorLocation().X) * 0.25;
        Player->SetMoveInput(Gap > 30 ? FVector2D(1, 0) : FVector2D(0, 0));
        // Waits until he has really come to rest, not just until the input is released, so that
        // the pull, the thought and the picture are taken from a still hero.
        if (Gap <= 30 && GroundSpeed(Player) < 5.f && StepTime() >= 0.5f)
        {
            StopMove(Player);
            Check(Mirror->Pull > 0.9f, "dream mirror: the view is drawn to it as he comes close",
                  Str::Printf("pull %.2f", Mirror->Pull));
            const char* ThoughtText = "dream mirror: near it, the thought \"There is no reflection.\"";
            UVordelDialogueSubsystem* Dialogue = UVordelDialogueSubsystem::Get(this);
            // A missing dialogue subsystem and a missing line both end up as null here and are
            // reported alike as "no line".
            const FVordelDialogueLine* Line = Dialogue ? Dialogue->GetActiveLine(this) : nullptr;
            if (Line)
            {
                // The line is lowered first so that capitals do not matter, and one word is
                // searched for, so small changes to the wording around it do not fail the check.
                // The full line goes into the detail.
                Check(Str::ToLower(Line->Text).find("reflection") != std::string::npos, ThoughtText,
                      Line->Text);
            }
            else
            {
                Check(false, ThoughtText, "no line");
            }
            TakeShot("dream_03_at_the_mirror");
            NextStep();
        }
        break;
    }
    case 3:
        if (SubStep == 0 && StepTime() >= 0.5f)
        {
            // A single press. The sub step changes at once, so the attack is not repeated and the
            // glass is left alone long enough to mend.
            Player->InputAttack();
            SetSubStep(1);
        }
        else if (SubStep == 1)
        {
            // The sword needs time to swing, so the hit is polled for up to 2 seconds. Without it
            // neither the mending nor the toppling can be tested, which is why a miss ends the
            // walk.
            if (Mirror->HitCount == 1)
            {
                Check(Phase == 0, "dream mirror: the first hit cracks it and it stands");
                Check(Mirror->CountThrownShards() == 5,
                      "dream mirror: the hit throws shards of glass (the web's own, five for the first)",
                      Str::Printf("%d thrown", Mirror->CountThrownShards()));
                SetSubStep(2);
            }
            else if (SubTime() > 2.f)
            {
                Check(false, "dream mirror: the first hit cracks it and it stands",
                      "the sword did not reach it");
                WriteResults();
            }
        }
        else if (SubStep == 2 && SubTime() >= 0.15f)
        {
            TakeShot("dream_04_first_crack");
            SetSubStep(3);
        }
        else if (SubStep == 3)
        {
            const char* MendText = "dream mirror: too slow, and the glass mends 0.9 s after the hit";
            // The time is measured from the picture, not from the hit. The picture comes about
            // 0.15 s after the hit is seen, so a mend 0.9 s after the hit shows up near 0.75 s
            // here, inside the window from 0.5 to 1.
            if (Mirror->MendCount > 0)
            {
                Check(Mirror->HitCount == 0 && SubTime() > 0.5f && SubTime() < 1.f, MendText,
                      Str::Printf("%.2f s after the picture", SubTime()));
                // Pretends the last blow was a second ago, so the half second spacing in step 4 is
                // already met and its first blow waits just for the 0.4 s start delay.
                StampTime = Now() - 1.f;
                NextStep();
            }
            else if (SubTime() > 2.5f)
            {
                Check(false, MendText);
                WriteResults();
            }
        }
        break;
    case 4:
        // Tested before the attack branch, so no further blow is struck once the mirror has begun
        // to topple.
        if (Phase != 0)
        {
            Check(Mirror->HitCount == 3, "dream mirror: three hits inside each other's shake topple it",
                  Str::Printf("%d hits", Mirror->HitCount));
            // The scene's own tally may be higher than three, while the mirror's count above must
            // be exactly three, having gone back to 0 when the glass mended.
            Check(Scene->GetMirrorHits() > 2, "dream: the scene counted the mirror's hits",
                  Str::Printf("%d", Scene->GetMirrorHits()));
            NextStep();
        }
        else if (StepTime() > 8.f)
        {
            Check(false, "dream mirror: three hits inside each other's shake topple it",
                  Str::Printf("%d hits, %d mends", Mirror->HitCount, Mirror->MendCount));
            WriteResults();
        }
        else if (StepTime() >= 0.4f && Now() - StampTime >= 0.5f)
        {
            Player->InputAttack();
            StampTime = Now();
        }
        break;
    case 5:
        if (!bShotTaken && Mirror->GetFallAlpha() > 0.3f)
        {
            bShotTaken = true;
            TakeShot("dream_05_toppling");
        }
        if (StepTime() >= 1.1f)
        {
            // The inner absolute value accepts a fall to either side, the outer one measures how
            // far it is from a quarter turn. A roll of -89.7 gives 89.7 and then 0.3, which is
            // within the half degree allowed.
            Check(Mirror->GetFallAlpha() >= 1.f && std::abs(std::abs(Mirror->ToppleRoll) - 90.f) <= 0.5f,
                  "dream mirror: it lies fallen and the view has turned a quarter turn with it",
                  Str::Printf("view %.1f", Mirror->ToppleRoll));
            // The mirror's own roll value was tested above; this asks whether the turn has reached
            // the camera, with a slightly wider tolerance.
            Check(std::abs(std::abs(CameraRoll(Player)) - 90.f) <= 1.f,
                  "dream mirror: the world is seen on its side",
                  Str::Printf("camera roll %.1f", CameraRoll(Player)));
            Check(Player->IsBusy(), "dream mirror: the hero is held while the camera lies fallen");
            TakeShot("dream_06_world_on_its_side");
            NextStep();
        }
        break;
    case 6:
        TickDreamCameraMoment(Player, Scene, Mirror, Jungle);
        break;
    case 7:
        TickDreamWalkway(Player, Jungle);
        break;
    case 8:
        TickDreamExit(Player, Scene, Mirror, Jungle);
        break;
    default:
        break;
    }
}

// Follows the mirror's phase 4 with SubStep, mostly waiting on the mirror's own progress values
// (Dolly, Crane, Travel) instead of fixed times, so the pictures keep in step with the move. The
// test for phase 5 does not look at SubStep: once the 3D view is open the step goes on, whichever
// pictures were taken.
void AVordelTutorialTest::TickDreamCameraMoment(AVordelPlayerCharacter* Player, AVordelDreamScene* Scene,
                                                AVordelDreamMirror* Mirror, AVordelDreamJungle* Jungle)
{
    URealityComponent* Reality = Player->Reality.Get();
    const bool bSwitching = Reality && Reality->bSwitching;
    if (Mirror->Phase == 4)
    {
        AVordelPropLadder* Left = Mirror->GetBarLadder(0);
        AVordelPropLadder* Right = Mirror->GetBarLadder(1);
        if (SubStep == 0 && Mirror->bBarsRevealed)
        {
            // The ladders are tested for null before IsHidden is called on them, so the order of
            // these conditions has to stay.
            Check(
                Mirror->Presence >= 1.f && Left && Right && !Left->IsHidden() && !Right->IsHidden() &&
                    std::abs(Mirror->ToppleRoll) < 0.5f && Player->IsBusy(),
                "dream mirror: the fallen view rights itself with the two black bars at its sides, the hero "
                "still held",
                Str::Printf("bars %.2f, view %.1f", Mirror->Presence, Mirror->ToppleRoll));
            TakeShot("dream_06a_bars_at_the_sides");
            SetSubStep(1);
        }
        else if (SubStep == 1 && SubTime() >= 0.8f)
        {
            TakeShot("dream_06b_the_lens_widens");
            SetSubStep(2);
        }
        else if (SubStep == 2 && Mirror->Dolly >= 1.f)
        {
            // Taken when the dolly has finished and the travel to the hero has not begun, the
            // moment at which the camera should be at the film spot, within 5 cm.
            const double Distance = FVector::Dist(CameraLocation(Player), Mirror->FilmSpot);
            Check(Distance < 5 && Mirror->Travel <= 0 && Player->IsBusy(),
                  "dream mirror: the view stands at the film camera's place, the bars the two ladder trees "
                  "right "
                  "beside its lens",
                  Str::Printf("%.0f cm from it, travel %.2f", Distance, Mirror->Travel));
            TakeShot("dream_06c_bars_are_trunks_with_ladders");
            SetSubStep(3);
        }
        else if (SubStep == 3 && Mirror->Crane >= 0.97f)
        {
            const FVector Lens = Mirror->FilmSpot;
            // Seen through this lens, X is left and right and Y is depth. With the lens at X 1000
            // and Y 400, a left tree at X 900 and Y 300 passes, being 100 to the side and 100
            // ahead; at X 870 it is 130 away and fails. The null tests come first because the rest
            // reads both trees.
            const bool bPlaced = Left && Right && Left->GetActorLocation().X < Lens.X &&
                                 Lens.X < Right->GetActorLocation().X &&
                                 std::abs(Left->GetActorLocation().X - Lens.X) <= 120 &&
                                 std::abs(Right->GetActorLocation().X - Lens.X) <= 120 &&
                                 Lens.Y > Left->GetActorLocation().Y &&
                                 Lens.Y - Left->GetActorLocation().Y < 160;
            Check(bPlaced,
                  "dream mirror: the two ladder trees stand at the sides of the film camera's lens, a step "
                  "before "
                  "it (the old tutorial's places)",
                  Str::Printf("left %s, right %s, lens %s", Where(Left).c_str(), Where(Right).c_str(),
                              Lens.ToString().c_str()));
            TakeShot("dream_06d_trees_and_ladders_revealed");
            SetSubStep(4);
        }
        else if (SubStep == 4 && Mirror->Travel > 0.45f)
        {
            Check(Player->IsBusy(), "dream mirror: the hero is held while the view travels from the film "
                                    "camera to over his shoulder");
            TakeShot("dream_06e_travelling_to_the_shoulder");
            SetSubStep(5);
        }
    }
    // Shared by the success and the timeout below, so the same check carries the same name in the
    // results either way.
    const char* OpenText = "dream mirror: the fallen camera's view turns into the 3D view over the shoulder "
                           "(the world's first 3D)";
    if (Mirror->Phase == 5 && !bSwitching)
    {
        // The first tick with the phase at 5 and no switch running sets the stamp; the checks
        // follow 0.6 s later, when the view has had time to settle. The flag keeps the stamp from
        // being renewed.
        if (!bShotTaken)
        {
            bShotTaken = true;
            StampTime = Now();
        }
        else if (Now() - StampTime >= 0.6f)
        {
            Check(Reality && Reality->GetMode() == ERealityMode::FirstPerson3D && Reality->bThirdPerson &&
                      std::abs(CameraRoll(Player)) < 1.f && std::abs(Mirror->ToppleRoll) < 0.5f,
                  OpenText, Str::Printf("camera roll %.1f", CameraRoll(Player)));
            Check(!Player->IsBusy() && !Player->GetHeldBy() && Player->bManualCutEnabled,
                  "dream mirror: in the third dimension the hero is free (scripted cuts allowed; no Cut key "
                  "for "
                  "the player)");
            Check(Jungle->bThirdDimensionOpen && Share(Jungle) > 0.98f && !Jungle->AreTrickPiecesHidden() &&
                      Jungle->bWalkwaySolid,
                  "dream jungle: the forest, the two ladder trees and the vine platforms come with the third "
                  "dimension",
                  Str::Printf("grown %.2f", Share(Jungle)));
            Check(Mirror->Phase != 6 && Mirror->Phase != 8 && !Scene->IsLeaving(),
                  "dream: no shatter at the mirror; the dream goes on in 3D");
            Check(Jungle->Water.Get() != nullptr,
                  "dream jungle: water lies under the row of platforms from the camera moment on");
            const AActor* Wall = Jungle->EndWall.Get();
            const AActor* Door = Jungle->ExitDoor.Get();
            // The door must exist and be hidden: step 8 still walks into it to leave, so removing
            // it would close the way out, while showing it would spoil the black opening.
            Check(Wall && !Wall->IsHidden() && Door && Door->IsHidden(),
                  "dream jungle: the way out is a black opening at the right end; the old door is only its "
                  "unseen "
                  "threshold");
            TakeShot("dream_07_the_third_dimension");
            NextStep();
        }
    }
    else if (StepTime() > 9.f)
    {
        Check(false, OpenText, "it did not open");
        WriteResults();
    }
}

// Climbs the first ladder tree, then tries the vine platforms in 3D, from the side and in 3D
// again, using SubStep for the order 0, then 4 to 13. PlaceAt skips the stretches that are not
// under test, while the climb and the walk between two platforms use real move input.
void AVordelTutorialTest::TickDreamWalkway(AVordelPlayerCharacter* Player, AVordelDreamJungle* Jungle)
{
    AVordelPropLadder* Ladder = Jungle->Ladders.empty() ? nullptr : Jungle->Ladders[0].Get();
    const std::vector<FVector>& Pads = Jungle->PadCenters;
    // Two platforms are the least needed, since the walk goes from Pads[0] to Pads[1]. When the
    // pieces are lacking the failure is noted and the walk moves on, because the exit can still be
    // tested without them.
    if (Pads.size() < 2 || Jungle->Ladders.size() != 2 || !Ladder)
    {
        Check(false, "dream jungle: the two ladder trees and the row of vine platforms are there",
              Str::Printf("%d platforms, %d ladders", Num(Pads), Num(Jungle->Ladders)));
        NextStep();
        return;
    }
    URealityComponent* Reality = Player->Reality.Get();
    const bool bSwitching = Reality && Reality->bSwitching;
    // The first platform's height is the reference for the whole row. Gap and Here are read once
    // at the start of the tick, so they do not reflect a PlaceAt made later in the same tick.
    const float Top = static_cast<float>(Pads[0].Z);
    const float Gap = std::abs(Feet(Player) - Top);
    const FVector Here = Player->GetActorLocation();
    switch (SubStep)
    {
    case 0:
        if (StepTime() >= 0.3f)
        {
            const double Spacing = Pads[1].X - Pads[0].X;
            bool bRow = true;
            bool bApart = true;
            // Neighbours are compared with the spacing of the first pair. With X at 0, 300 and
            // 600.5 the steps are 300 and 300.5, within the 1 cm allowed; a third platform at 605
            // would break the row. Depth is judged separately, as the same platforms must line up
            // from the side and yet stand apart in 3D.
            for (size_t I = 1; I < Pads.size(); ++I)
            {
                bRow = bRow && std::abs(Pads[I].Z - Pads[I - 1].Z) < 0.5 &&
                       std::abs((Pads[I].X - Pads[I - 1].X) - Spacing) <= 1;
                bApart = bApart && std::abs(Pads[I].Y - Pads[I - 1].Y) > 150;
            }
            // The two stems and the landing need no even spacing, just the same height, or there
            // would be a ledge where the hero steps on or off the row.
            for (const FVector& Point : {Jungle->TreeTops[0], Jungle->TreeTops[1], Jungle->LandingCenter})
            {
                bRow = bRow && std::abs(Point.Z - Top) <= 0.5;
            }
            Check(bRow,
                  "dream jungle: the vine tangles hang in one flat row at even steps, level with the two "
                  "stems and "
                  "the landing (from the side, a walkway)",
                  Str::Printf("%d of them, %.0f cm apart", Num(Pads), Spacing));
            Check(bApart,
                  "dream jungle: in depth each hangs more than 1.5 m from the next (separate platforms)");
            const int32 Flasks = CountHealPickups(GetWorld());
            Check(!Jungle->PlatformFlask.Get() && Flasks == 0,
                  "dream: no heal flasks (scrapped), not on the path and not on the platforms",
                  Str::Printf("%d flasks", Flasks));
            Check(Share(Jungle) > 0.98f && Jungle->bWalkwaySolid,
                  "dream jungle: in 3D the two trees are lit, with their ladders, and all of it is solid",
                  Str::Printf("shade %.2f", Share(Jungle)));
            SetSubStep(4);
        }
        break;
    case 4:
        if (SubTime() >= 0.2f)
        {
            // PlaceAt is given the capsule's centre, so the half height is added to bring the feet
            // to the mount point, with 2 cm to spare so that he does not start inside the floor.
            Player->PlaceAt(Ladder->GetMountLocation() + FVector(0, 0, HalfHeight(Player) + 2), 1.f);
            SetSubStep(5);
        }
        break;
    case 5:
        // The view is turned against the ladder's forward vector, so he looks straight at the
        // rungs and forward input leads into them. The call is repeated each tick until it reports
        // the angle reached, and the time test in front keeps it from starting early.
        if (SubTime() >= 0.3f &&
            TurnView(Player, static_cast<float>((-Ladder->GetActorForwardVector()).Rotation().Yaw), 0.f, 2.f))
        {
            TakeShot("dream_08_the_trees_are_ladders_3d");
            SetSubStep(6);
        }
        break;
    case 6:
        Player->SetMoveInput(FVector2D(0, 1));
        if (Ladder->IsClimbing())
        {
            Check(true, "dream jungle: walking into the tree's ladder starts the climb");
            SetSubStep(7);
        }
        else if (SubTime() > 3.f)
        {
            Check(false, "dream jungle: walking into the tree's ladder starts the climb", Here.ToString());
            StopMove(Player);
            // Goes past the climb to the placing on the first platform, so a failed ladder does
            // not stop the platforms from being checked.
            SetSubStep(9);
        }
        break;
    case 7:
        // The input is given again on each tick of the climb, as holding the key would do; it is
        // released as soon as the ladder lets go of him.
        Player->SetMoveInput(FVector2D(0, 1));
        if (!bShotTaken && Feet(Player) >= Jungle->PathZ + 190)
        {
            bShotTaken = true;
            TakeShot("dream_09_on_the_ladder_3d");
        }
        // The end of the climb alone does not say where he got off. The next sub step finds out,
        // once he has stood still for a moment.
        if (!Ladder->IsClimbing())
        {
            StopMove(Player);
            SetSubStep(8);
        }
        break;
    case 8:
        if (SubTime() >= 0.6f && Grounded(Player))
        {
            const FVector Stem = Jungle->TreeTops[0];
            // Height alone could be met elsewhere on the row, so he must also stand within 60 cm
            // of the stem, and the ladder must have counted exactly one exit at its top.
            Check(Gap < 20 && Ladder->GetTopExitCount() == 1 && FVector::Dist2D(Here, Stem) <= 60,
                  "dream jungle: the ladder ends on top of the tree's stem, level with the vine platforms",
                  Str::Printf("feet %.0f cm over the path", Feet(Player) - Jungle->PathZ));
            SetSubStep(9);
        }
        break;
    case 9:
        if (SubTime() >= 0.3f)
        {
            // Placed with the feet 4 cm above the platform, so that he has to land on it: standing
            // there afterwards shows that it is solid, not merely that he was put at that height.
            Player->PlaceAt(FVector(Pads[0].X, Pads[0].Y, Top + HalfHeight(Player) + 4), 1.f);
            SetSubStep(10);
        }
        break;
    case 10:
        if (SubTime() >= 0.8f && Grounded(Player))
        {
            Check(Gap < 6, "dream jungle: a vine platform carries the hero in 3D",
                  Str::Printf("feet %.1f cm from its top", Feet(Player) - Top));
            TakeShot("dream_10_platforms_in_depth_3d");
            if (Reality)
            {
                Reality->RequestMode(ERealityMode::Side2D);
            }
            SetSubStep(11);
        }
        break;
    case 11:
        // Waits for both a fixed time and the end of the switch, so that the position is not read
        // while the change of view is still moving him.
        if (SubTime() >= 1.7f && !bSwitching)
        {
            // The play plane of the side view lies at Y 0, so the hero must have been brought
            // there from the platform's own depth while keeping his height.
            Check(Jungle->bOnSideWalkway && std::abs(Here.Y) < 1 && Gap < 6,
                  "dream jungle: turned to the side while up there, the hero stands on the play plane on the "
                  "walkway",
                  Str::Printf("depth %.0f, feet %.1f cm from the top", Here.Y, Feet(Player) - Top));
            Check(Share(Jungle) < 0.02f, "dream jungle: from the side the two trees are dark shapes",
                  Str::Printf("shade %.2f", Share(Jungle)));
            TakeShot("dream_11_on_the_walkway_2d");
            SetSubStep(12);
        }
        break;
    case 12:
    {
        const double Target = Pads[1].X;
        // The input is released 12 cm early and the check allows 14, leaving 2 cm of slack. For a
        // platform at 600 he walks until 588 and anything from 586 on passes.
        Player->SetMoveInput(Here.X < Target - 12 ? FVector2D(1, 0) : FVector2D(0, 0));
        const bool bThere = Here.X >= Target - 12 && Grounded(Player) && GroundSpeed(Player) < 20.f;
        // Arriving and running out of time lead to the same check, which then decides from his
        // position, so a hero who is stuck or has fallen is reported with the distance he was
        // short.
        if (bThere || SubTime() > 6.f)
        {
            StopMove(Player);
            Check(
                Here.X >= Target - 14 && Gap < 6 && Grounded(Player),
                "dream jungle: from the side the row is one walkway: the hero walks from one tangle onto the "
                "next",
                Str::Printf("%.0f cm short, feet %.1f cm from the top", Target - Here.X, Feet(Player) - Top));
            if (Reality)
            {
                Reality->RequestMode(ERealityMode::FirstPerson3D);
            }
            SetSubStep(13);
        }
        break;
    }
    case 13:
        if (SubTime() >= 1.9f && !bSwitching && Grounded(Player))
        {
            // Back in 3D he must be given the depth of the second platform, the one he walked to,
            // not that of the first where he left the 3D view. Staying at depth 0 would leave him
            // beside the platform.
            Check(std::abs(Here.Y - Pads[1].Y) <= 2 && Gap < 6 && !Jungle->bOnSideWalkway,
                  "dream jungle: turned to 3D again the hero is on that platform, at its own depth",
                  Str::Printf("depth %.0f (the platform hangs at %.0f), feet %.1f cm from its top", Here.Y,
                              Pads[1].Y, Feet(Player) - Top));
            NextStep();
        }
        break;
    default:
        break;
    }
}

// Walks the hero from the landing into the door and watches the shatter that follows. A missing
// door or one that does not open ends the walk, since there is no other way from here to the void.
void AVordelTutorialTest::TickDreamExit(AVordelPlayerCharacter* Player, AVordelDreamScene* Scene,
                                        AVordelDreamMirror* Mirror, AVordelDreamJungle* Jungle)
{
    AVordelPropDoor* Door = Jungle->ExitDoor.Get();
    if (!Door)
    {
        Check(false, "dream jungle: the exit door stands on the landing at the end of the row");
        WriteResults();
        return;
    }
    const char* DoorText = "dream jungle: walking into the exit door opens it";
    switch (SubStep)
    {
    case 0:
        if (StepTime() >= 0.3f)
        {
            const FVector& Landing = Jungle->LandingCenter;
            // Starts him 50 cm to the left of the landing's centre and slightly above it, so that
            // he first lands and then has a short way to walk to the door.
            Player->PlaceAt(FVector(Landing.X - 50, Landing.Y, Landing.Z + HalfHeight(Player) + 4), 1.f);
            SetSubStep(1);
        }
        break;
    case 1:
        if (SubTime() >= 0.8f)
        {
            // The phase must still be 5 here: the shatter may start from the door and not from
            // arriving on the landing.
            Check(Grounded(Player) && !Door->IsOpen() && Mirror->Phase == 5,
                  "dream jungle: the landing carries the hero; the exit door on it is shut");
            AimAt(Player, Door->GetActorLocation() + FVector(0, 0, 120), 4.f);
            TakeShot("dream_12_the_exit_door_3d");
            SetSubStep(2);
        }
        break;
    case 2:
        // Steers before the door is tested, so the tick in which it opens has already given move
        // input; StopMove then takes that back.
        SteerTo(Player, Door->GetActorLocation(), 300.f);
        if (Door->IsOpen())
        {
            StopMove(Player);
            Check(true, DoorText);
            // Cleared by hand because the next sub step belongs to the same step and uses the flag
            // for its own picture.
            bShotTaken = false;
            SetSubStep(3);
        }
        else if (SubTime() > 5.f)
        {
            Check(false, DoorText, Player->GetActorLocation().ToString());
            WriteResults();
        }
        break;
    case 3:
    {
        FVordelTutorialTestRun& Run = FVordelTutorialTestRun::Get();
        const UVordelDissolve* Dissolve = UVordelDissolve::Get(this);
        // Waits until the shatter has run for 0.45 s and the effect has its picture, because
        // before that there would be no broken glass to see. This shot alone in the dream asks for
        // the UI to be shown.
        if (!bShotTaken && Mirror->Phase == 6 && Mirror->PhaseTime >= 0.45f && Dissolve &&
            !Dissolve->bWaitingForPicture)
        {
            bShotTaken = true;
            Check(Dissolve->bActive || Dissolve->bHolding,
                  "dream: through the door the dream shatters behind the shared cracked glass");
            TakeShot("dream_13_the_dream_shatters", true);
        }
        // Run.Phase serves as the guard as well as the result: it is 0 until this block sets it to
        // 1, so the check is written once although the scene may go on leaving for several ticks.
        if (Scene->IsLeaving() && Run.Phase == 0)
        {
            // SubTime counts from the tick in which the door was seen open, so the shatter and the
            // white together must take between 0.9 and 1.6 s.
            Check(Mirror->Phase == 8 && SubTime() > 0.9f && SubTime() < 1.6f,
                  "dream: shatter and white on the web's times; the dream ends with mirror_shattered",
                  Str::Printf("%.2f s after the door opened", SubTime()));
            // Kept in the run's shared storage and not in this actor, because the actor belongs to
            // a world that is about to be left, and the next one must know that the dream is done.
            Run.Phase = 1;
        }
        break;
    }
    default:
        break;
    }
}
