/*
 * Runs a scripted play-through that strikes things in the void with the sword and checks the
 * sound, breakage and recovery that follow. BuildSteps queues named steps with time budgets; Tick
 * runs them one after another, calling a step's body each frame until it returns true or its
 * budget runs out. The bodies share one set of fields (Current, the flags, the counts before the
 * blow), so each step resets what it uses on its first call. Check gathers the verdicts, and
 * WriteResults saves them and starts the countdown to an exit whose status tells pass from fail.
 */
#include "Scenes/Void/VordelVoidHitTest.h"

#include "Audio/VordelAudio.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Core/Time.h"
#include "Framework/Engine.h"
#include "Framework/GameFramework.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Void/VordelVoidHits.h"
#include "Scenes/Void/VordelVoidScene.h"

#include <cmath>

IMPLEMENT_CLASS(AVordelVoidHitTest)

namespace
{
// A running total for the cue, 0 when it has not been played; callers compare two readings, so
// earlier plays don't count.
int32 PlayCount(const UObject* Context, FName Cue)
{
    const UVordelAudio* Audio = UVordelAudio::Get(Context);
    const int32* Count = Audio ? Audio->PlayCounts.Find(Cue) : nullptr;
    return Count ? *Count : 0;
}

bool KnowsCue(const UObject* Context, FName Cue)
{
    UVordelAudio* Audio = UVordelAudio::Get(Context);
    return Audio && Audio->HasCue(Cue);
}

// Gives a default box when there is no first target; callers test bIsValid before using it.
FBox FirstBounds(const UVordelHitReaction* Reaction)
{
    const UPrimitiveComponent* First =
        Reaction && !Reaction->Targets.empty() ? Reaction->Targets[0].Get() : nullptr;
    return First ? First->GetWorldBounds() : FBox();
}

// Drops the height and returns zero instead of dividing by a length near zero.
FVector FlatUnitOrZero(const FVector& V)
{
    const FVector F(V.X, V.Y, 0);
    const double Length = F.Size();
    return Length < 0.0001 ? FVector::ZeroVector : F / Length;
}
} // namespace

AVordelVoidHitTest::AVordelVoidHitTest()
{
    PrimaryActorTick.bCanEverTick = true;
    PrimaryActorTick.bStartWithTickEnabled = true;
    // Ticking goes on during a pause, so the run can still reach its exit.
    PrimaryActorTick.bTickEvenWhenPaused = true;
}

double AVordelVoidHitTest::Now() const
{
    return GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0;
}

void AVordelVoidHitTest::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (bFinished)
    {
        // QuitAt is on the platform clock, not the world time that Now() gives; the two must not
        // be mixed.
        if (QuitAt > 0.0 && FPlatformTime::Seconds() >= QuitAt)
        {
            // Cleared first so the exit is requested once. The status is 0 only when no check
            // failed.
            QuitAt = 0.0;
            FPlatformMisc::RequestExitWithStatus(false, Failed == 0 ? 0 : 1);
        }
        return;
    }
    // Without a player nothing advances, but a step already begun keeps its start time, so the
    // wait counts against its budget.
    if (!GetPlayer())
    {
        return;
    }
    // An index of -1 means the steps are not built yet; building waits until 1.5 seconds of world
    // time have passed.
    if (StepIndex == -1)
    {
        if (Now() < 1.5)
        {
            return;
        }
        BuildSteps();
        StepIndex = 0;
        // The shots look through the player's eyes: over the shoulder the camera backs into walls.
        if (AVordelPlayerCharacter* Player = GetPlayer(); Player && Player->Reality)
        {
            Player->Reality->bThirdPerson = false;
        }
    }
    if (StepIndex >= Num(Steps))
    {
        WriteResults();
        return;
    }
    // StepStart is taken in the same tick as the first call, so a body sees Elapsed as exactly 0
    // once at its start. The bodies use that as their cue to set up.
    if (bNewStep)
    {
        StepStart = Now();
        bNewStep = false;
    }
    const float Elapsed = static_cast<float>(Now() - StepStart);
    // A reference into Steps, so a body must not add steps: growing the vector could move the
    // function that is running.
    const FVordelVoidHitStep& Step = Steps[StepIndex];
    // The budget is tested before the body, so an overdue step records a single "timed out"
    // failure and the run goes on to the next.
    if (Elapsed > Step.BudgetSeconds)
    {
        Check(false, Step.Name, "timed out");
    }
    else if (!Step.Body(Elapsed))
    {
        return;
    }
    // The next step begins on the following tick, so no two bodies run in one tick.
    ++StepIndex;
    bNewStep = true;
}

void AVordelVoidHitTest::Check(bool bPassed, const std::string& Text, const std::string& Detail)
{
    // The conditional picks which counter to raise. A line reads like "PASS Floating vase: back
    // together : after 5.2 s"; an empty Detail drops the last separator.
    ++(bPassed ? Passed : Failed);
    const std::string Line = Str::Printf("%s %s%s%s", bPassed ? "PASS" : "FAIL", Text.c_str(),
                                         Detail.empty() ? "" : " : ", Detail.c_str());
    Lines.push_back(Line);
    UE_LOG(LogVordel, Log, "VOID_HIT_TEST %s", Line.c_str());
}

void AVordelVoidHitTest::AddStep(const std::string& Name, float Budget, std::function<bool(float)> Body)
{
    Steps.push_back({Name, Budget, std::move(Body)});
}

AVordelPlayerCharacter* AVordelVoidHitTest::GetPlayer() const
{
    return AVordelPlayerCharacter::GetPlayer(this);
}

// Turns the controller rather than the actor. Without a controller it does nothing, and without
// Reality it aims from the actor's own location.
void AVordelVoidHitTest::AimAt(AVordelPlayerCharacter* Player, const FVector& Point) const
{
    AController* Controller = Player ? Player->GetController() : nullptr;
    if (!Controller)
    {
        return;
    }
    // The view location: the eye above the player's feet, wherever the camera happens to trail.
    const FVector From =
        Player->GetActorLocation() + FVector(0, 0, Player->Reality ? Player->Reality->EyeHeight : 0.f);
    Controller->SetControlRotation((Point - From).Rotation());
    // An aim is a look, as the mouse's would be: the view's framing help waits for it.
    if (Player->Reality)
    {
        Player->Reality->NoteLookInput();
    }
}

// Approach picks the side to stand on; Offset matters only for values other than 0, 1 and 2. The
// move comes before the aim because the aim is worked out from where the player stands.
void AVordelVoidHitTest::StandBeforeThing(UVordelHitReaction* Reaction, int32 Approach,
                                          const FVector2D& Offset)
{
    AVordelPlayerCharacter* Player = GetPlayer();
    const UPrimitiveComponent* First =
        Reaction && !Reaction->Targets.empty() ? Reaction->Targets[0].Get() : nullptr;
    if (!Player || !First)
    {
        return;
    }
    const FBox Bounds = First->GetWorldBounds();
    const FVector C = Bounds.GetCenter();
    const FVector E = Bounds.GetExtent();
    const AActor* Owner = Reaction->GetOwner();
    FVector D;
    switch (Approach)
    {
    case 0:
        // Continues the line from the owner's origin through the target, so the player stands on
        // the target's outer side.
        D = Owner ? C - Owner->GetActorLocation() : FVector::ZeroVector;
        break;
    case 1:
        // In front of the owner, along its forward direction.
        D = Owner ? Owner->GetActorForwardVector() : FVector::ZeroVector;
        break;
    case 2:
        // On the side facing a fixed point in the scene.
        D = FVector(0, -1900, 0) - C;
        break;
    default:
        D = FVector(Offset.X, Offset.Y, 0);
        break;
    }
    D.Z = 0;
    // With no owner, or a target centred on its owner's origin, there is no direction to follow,
    // so +X is used.
    if (std::abs(D.X) < 0.0001 && std::abs(D.Y) < 0.0001)
    {
        D = FVector(1, 0, 0);
    }
    D = D.GetSafeNormal();
    // The wider half-size plus 75: a thing with half-sizes 30 and 25 puts the player 105 from its
    // centre.
    const FVector Stand = C + D * (FMath::Max(E.X, E.Y) + 75.0);
    Player->SetMoveInput(FVector2D(0, 0));
    Player->PlaceAt(FVector(Stand.X, Stand.Y, 92), 1.f);
    AimAt(Player, C);
}

// Backs the player off along the line they already stand on, then aims again. For a thing at
// (1500, 380) and a player at (1395, 380), the new place is (1330, 380).
void AVordelVoidHitTest::StandOffAndAim(UVordelHitReaction* Reaction)
{
    AVordelPlayerCharacter* Player = GetPlayer();
    const FBox Bounds = FirstBounds(Reaction);
    if (!Player || !Bounds.bIsValid)
    {
        return;
    }
    const FVector C = Bounds.GetCenter();
    const FVector D = FlatUnitOrZero(Player->GetActorLocation() - C);
    const FVector Stand = C + D * 170.0;
    Player->SetActorLocation(FVector(Stand.X, Stand.Y, 92));
    AimAt(Player, C);
}

// Whole means no pieces actor and no hidden target. Null targets are skipped, and a missing
// reaction counts as not whole.
bool AVordelVoidHitTest::IsWhole(const UVordelHitReaction* Reaction)
{
    if (!Reaction || Reaction->GetPieces())
    {
        return false;
    }
    for (const auto& Target : Reaction->Targets)
    {
        if (Target && !Target->IsVisible())
        {
            return false;
        }
    }
    return true;
}

// Several chairs share the tag, drifting ones among them, so the one at the table is found by its
// distance from the scene's DinnerSpot.
UVordelHitReaction* AVordelVoidHitTest::FindTableChair() const
{
    UWorld* World = GetWorld();
    const AVordelVoidScene* Scene = World ? *TActorIterator<AVordelVoidScene>(World) : nullptr;
    UVordelVoidHitsSubsystem* Hits = UVordelVoidHitsSubsystem::Get(this);
    if (!Scene || !Hits)
    {
        return nullptr;
    }
    return Hits->FindNearestReaction("Void.Chair", Scene->DinnerSpot);
}

void AVordelVoidHitTest::TakeShot(const std::string& Name)
{
    if (GEngine)
    {
        GEngine->RequestScreenshot(
            FPaths::Combine(FPaths::ProjectSavedDir(), "VoidHitTest", "Shots", Name + ".png"), false);
    }
}

// Queues a step that finds a thing, stands the player before it, swings once and waits for the
// blow to register. The sound is then checked, and After, if given, is called each tick until it
// returns true. The lambda copies its arguments because it runs long after this call has returned.
void AVordelVoidHitTest::AddThingStep(const std::string& Title, FFinder Finder, int32 Approach, FName Cue,
                                      float Budget, FAfterCheck After, const FVector2D& Offset)
{
    AddStep(Title, Budget,
            [this, Title, Finder, Approach, Cue, After, Offset](float Elapsed)
            {
                if (Elapsed <= 0.f)
                {
                    // The lookup happens when the step starts, not when the list is built.
                    Current = Finder ? Finder() : nullptr;
                    // These flags are shared with the steps before, so a leftover true would skip
                    // the swing or the checks.
                    bSwung = bSounded = bLooked = bStoodOff = false;
                    if (!Current.IsValid())
                    {
                        Check(false, Title, "not found");
                        return true;
                    }
                    StandBeforeThing(Current.Get(), Approach, Offset);
                    // Readings from before the swing; the blow is recognised by either count
                    // rising above them.
                    SoundsBefore = PlayCount(this, Cue);
                    HitsBefore = Current->HitCount;
                    return false;
                }
                UVordelHitReaction* Reaction = Current.Get();
                // Current may lose its object between ticks, so it is fetched again on each call.
                if (!Reaction)
                {
                    Check(false, Title, "gone");
                    return true;
                }
                if (!bSwung)
                {
                    // The swing waits 0.35 seconds after the player has been placed and aimed.
                    if (Elapsed >= 0.35f)
                    {
                        bSwung = true;
                        if (AVordelPlayerCharacter* Player = GetPlayer())
                        {
                            Player->InputAttack();
                        }
                    }
                    return false;
                }
                if (bSounded)
                {
                    // After receives the seconds since the blow was noticed, not since the step
                    // began.
                    return !After || After(Reaction, static_cast<float>(Now() - SoundTime));
                }
                const int32 Count = PlayCount(this, Cue);
                // A miss stays here until the budget runs out. A blow that raises HitCount without
                // a sound gets past and fails the check below with "played 0".
                if (Reaction->HitCount <= HitsBefore && Count <= SoundsBefore)
                {
                    return false;
                }
                bSounded = true;
                const int32 Played = UVordelAudio::Get(this) ? Count - SoundsBefore : 0;
                const bool bKnown = !UVordelAudio::Get(this) || KnowsCue(this, Cue);
                Check(Played >= 1 && bKnown, Title + ": the sword sounds " + Cue.ToString(),
                      Str::Printf("played %d", Played));
                SoundTime = Now();
                // Without After the step ends here, with the sound as its only check.
                return !After;
            });
}

// Returns the follow-up for things that break. It backs off at 0.4 seconds, checks and photographs
// the pieces at 0.9, then waits for the thing to come back together. A thing that stays broken
// fails through the step's budget.
AVordelVoidHitTest::FAfterCheck AVordelVoidHitTest::PiecesCheck(const std::string& Title,
                                                                const std::string& Picture)
{
    return [this, Title, Picture](UVordelHitReaction* Reaction, float T)
    {
        // This comes first and returns, so the player has backed off at least one tick before the
        // picture, even if a slow frame jumps past 0.9.
        if (!bStoodOff && T >= 0.4f)
        {
            bStoodOff = true;
            StandOffAndAim(Reaction);
            return false;
        }
        if (bLooked)
        {
            // Both conditions are needed: the count shows that a reform took place, and IsWhole
            // that no pieces or hidden parts remain.
            if (Reaction->ReformCount > 0 && IsWhole(Reaction))
            {
                Check(true, Title + ": back together", Str::Printf("after %.1f s", T));
                return true;
            }
            return false;
        }
        if (T >= 0.9f)
        {
            bLooked = true;
            const AVordelHitPieces* Pieces = Reaction->GetPieces();
            const int32 Count = Pieces ? Num(Pieces->PieceList) : 0;
            const float Spread = Pieces ? Pieces->Spread : 0.f;
            // Needs at least four pieces and a spread above 15, so pieces that exist but have
            // hardly moved apart don't pass.
            Check(Pieces && Count > 3 && Spread > 15.f, Title + ": in pieces in the air",
                  Str::Printf("pieces %d spread %.0f cm", Count, Spread));
            TakeShot(Picture);
        }
        return false;
    };
}

void AVordelVoidHitTest::BuildSteps()
{
    UVordelVoidHitsSubsystem* Hits = UVordelVoidHitsSubsystem::Get(this);
    // Makes a finder for the first reaction with a tag. It copies Hits and Tag, as the finder runs
    // later, and gives null when there is no subsystem.
    const auto Tagged = [Hits](FName Tag) -> FFinder
    { return [Hits, Tag]() { return Hits ? Hits->GetReaction(Tag, 0) : nullptr; }; };

    AddStep("Things found", 6.f,
            [this, Hits](float)
            {
                // Waits for 20 reactions to register before looking at the tags. If they don't
                // arrive within 6 seconds, the step fails as a whole and the checks below are not
                // made.
                if (!Hits || Hits->NumReactions() < 20)
                {
                    return false;
                }
                for (const char* Tag : {"Void.Chair", "Void.Cabinet", "Void.Drift.Sideboard",
                                        "Void.Drift.Vase", "Void.CandleTriple", "Void.Cage", "Void.Picture",
                                        "Void.PictureOrnate", "Void.HangingPicture", "Void.Fireplace",
                                        "Void.Plate", "Void.Drift.Books", "Mother.Seated"})
                {
                    Check(Hits->GetReaction(Tag, 0) != nullptr, Str::Printf("%s answers the sword", Tag));
                }
                Check(true, Str::Printf("%d things answer the sword", Hits->NumReactions()));
                for (const char* Cue :
                     {"void_hit_wood", "void_hit_metal", "void_hit_glass", "void_hit_ceramic",
                      "void_hit_cloth", "void_hit_stone", "void_hit_paper", "void_hit_break",
                      "void_hit_shatter", "void_hit_slice", "void_hit_reform", "void_hit_reform_lock",
                      "void_candle_out"})
                {
                    Check(KnowsCue(this, Cue), Str::Printf("cue %s is in audio_cues.json", Cue));
                }
                return true;
            });
    AddThingStep("Floating vase", Tagged("Void.Drift.Vase"), 2, "void_hit_ceramic", 8.f,
                 PiecesCheck("Floating vase", "01_vase_shattered"));
    // Uses its own finder because index 0 of this tag could be another chair.
    AddThingStep(
        "Chair at the table", [this]() { return FindTableChair(); }, 0, "void_hit_wood", 8.f,
        PiecesCheck("Chair at the table", "02_chair_broken"));
    AddThingStep("Picture on the wall", Tagged("Void.Picture"), 2, "void_hit_wood", 8.f,
                 PiecesCheck("Picture on the wall", "03_picture_sliced"));
    AddThingStep("Hanging picture", Tagged("Void.HangingPicture"), 1, "void_hit_wood", 8.f,
                 PiecesCheck("Hanging picture", "04_frame_sliced"));
    // Given 10 seconds because the step must also outlast the wait until the candles light again.
    AddThingStep("Candles", Tagged("Void.CandleTriple"), 1, "void_candle_out", 10.f,
                 [this](UVordelHitReaction* Reaction, float T)
                 {
                     if (!bLooked)
                     {
                         if (T >= 0.6f)
                         {
                             bLooked = true;
                             Check(Reaction->bCandlesOut, "Candles: go out");
                             TakeShot("05_candles_out");
                         }
                         return false;
                     }
                     if (Reaction->RelightCount > 0 && !Reaction->bCandlesOut)
                     {
                         // T starts when the blow is noticed, slightly after the candles go out,
                         // so 0.2 seconds of slack is allowed. If RelightSeconds were 5, a T of
                         // 4.98 would pass.
                         Check(T >= Reaction->RelightSeconds - 0.2f, "Candles: light again after a while",
                               Str::Printf("after %.1f s", T));
                         TakeShot("06_candles_lit");
                         return true;
                     }
                     return false;
                 });
    AddThingStep("Bird cage", Tagged("Void.Cage"), 2, "void_hit_metal", 4.f,
                 [this](UVordelHitReaction* Reaction, float T)
                 {
                     // A short pause before the sparks are counted and photographed.
                     if (T < 0.08f)
                     {
                         return false;
                     }
                     Check(Reaction->SparkCount > 0, "Bird cage: sparks");
                     TakeShot("07_cage_sparks");
                     return true;
                 });
    AddThingStep("Cabinet", Tagged("Void.Cabinet"), 2, "void_hit_wood", 4.f);
    AddThingStep("Floating drawers", Tagged("Void.Drift.Sideboard"), 2, "void_hit_wood", 4.f);
    AddThingStep("Fireplace", Tagged("Void.Fireplace"), 1, "void_hit_stone", 4.f);
    // Approach 3 takes the direction from Offset, here the +X side of the plate.
    AddThingStep("Plate", Tagged("Void.Plate"), 3, "void_hit_ceramic", 4.f, nullptr, FVector2D(1, 0));
    AddThingStep("Books", Tagged("Void.Drift.Books"), 2, "void_hit_paper", 4.f);
    AddThingStep("Clock face", Tagged("Void.Clock.Face"), 2, "void_hit_glass", 4.f);
    // The offset is normalised later, so (-1, -1) sets the direction and not the distance.
    AddThingStep("Mother", Tagged("Mother.Seated"), 3, "void_hit_cloth", 4.f, nullptr, FVector2D(-1, -1));
    // Repeats the chair blow in the side view. It has a body of its own because it picks its chair
    // by height, changes the view mode and waits a fixed time after the swing.
    AddStep("Side view", 8.f,
            [this, Hits](float Elapsed)
            {
                AVordelPlayerCharacter* Player = GetPlayer();
                if (Elapsed <= 0.f)
                {
                    bSwung = bSounded = false;
                    Current = nullptr;
                    UVordelHitReaction* Best = nullptr;
                    double BestHeight = 0.0;
                    // Walks the chairs by index until GetReaction returns null; a missing
                    // subsystem skips the loop.
                    for (int32 I = 0; Hits; ++I)
                    {
                        UVordelHitReaction* Chair = Hits->GetReaction("Void.Chair", I);
                        if (!Chair)
                        {
                            break;
                        }
                        const FBox Bounds = FirstBounds(Chair);
                        if (!Bounds.bIsValid)
                        {
                            continue;
                        }
                        const FVector C = Bounds.GetCenter();
                        // The lowest chair wins, and 1000 is added to those beyond X -1600 so they
                        // are a last resort: one there at height 45 counts as 1045 and loses to
                        // one at 150 elsewhere.
                        const double Height = C.Z + (C.X < -1600 ? 1000.0 : 0.0);
                        if (!Best || Height < BestHeight)
                        {
                            Best = Chair;
                            BestHeight = Height;
                        }
                    }
                    if (!Best || !Player)
                    {
                        Check(false, "Side view: chair found");
                        return true;
                    }
                    Current = Best;
                    if (Player->Reality)
                    {
                        // The mode is switched before the player is placed.
                        Player->Reality->SetModeImmediate(ERealityMode::Side2D);
                    }
                    const FBox Bounds = FirstBounds(Best);
                    // Stands 70 short of the chair's low-X edge, on the same Y as its centre; no
                    // aim is set here.
                    Player->PlaceAt(
                        FVector(Bounds.GetCenter().X - Bounds.GetExtent().X - 70, Bounds.GetCenter().Y, 92),
                        1.f);
                    SoundsBefore = PlayCount(this, "void_hit_wood");
                    HitsBefore = Best->HitCount;
                    return false;
                }
                UVordelHitReaction* Chair = Current.Get();
                if (!Chair || !Player)
                {
                    return true;
                }
                if (!bSwung)
                {
                    if (Elapsed >= 0.5f)
                    {
                        bSwung = true;
                        Player->InputAttack();
                        // In this step SoundTime holds the moment of the swing, not of the sound.
                        SoundTime = Now();
                    }
                    return false;
                }
                if (!bSounded)
                {
                    // The view mode, hit, sound and pieces are judged together 0.9 seconds after
                    // the swing, not as soon as a count rises.
                    if (Now() - SoundTime > 0.9)
                    {
                        bSounded = true;
                        const int32 Played =
                            UVordelAudio::Get(this) ? PlayCount(this, "void_hit_wood") - SoundsBefore : 0;
                        Check(!Player->IsIn3D() && Chair->HitCount > HitsBefore && Played >= 1,
                              "Side view: the chair sounds wood", Str::Printf("played %d", Played));
                        Check(Chair->GetPieces() != nullptr, "Side view: the chair is in pieces");
                        TakeShot("08_side_chair_broken");
                    }
                    return false;
                }
                // This may be the chair broken earlier at the table, with ReformCount already
                // above 0; then IsWhole alone does the waiting.
                if (Chair->ReformCount > 0 && IsWhole(Chair))
                {
                    Check(true, "Side view: the chair is back together");
                    if (Player->Reality)
                    {
                        // Puts the first-person view back before the step ends.
                        Player->Reality->SetModeImmediate(ERealityMode::FirstPerson3D);
                    }
                    return true;
                }
                return false;
            });
}

void AVordelVoidHitTest::WriteResults()
{
    // Set first, so later ticks go to the exit countdown and the results are written once.
    bFinished = true;
    // The summary is put in front once the counts are final, so it is the first line of the
    // results file.
    Lines.insert(Lines.begin(), Str::Printf("VoidHits: %d passed, %d failed", Passed, Failed));
    std::string Text;
    for (const std::string& Line : Lines)
    {
        Text += Line + "\n";
    }
    const std::string Folder = FPaths::Combine(FPaths::ProjectSavedDir(), "VoidHitTest");
    IFileManager::Get().MakeDirectory(Folder, true);
    FFileHelper::SaveStringToFile(Text, FPaths::Combine(Folder, "results.txt"));
    UE_LOG(LogVordel, Log, "VOID_HIT_TEST DONE %d passed, %d failed", Passed, Failed);
    // Leaves one second of real time between saving the results and asking for the exit.
    QuitAt = FPlatformTime::Seconds() + 1.0;
}
