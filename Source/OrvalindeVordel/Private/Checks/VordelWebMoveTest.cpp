/*
 * Replays scripted key presses on the player, one movement step at a time, and measures in art
 * pixels how far the path strays from a recorded one. A subsystem spawns the check actor when the
 * command line asks for it; the actor then runs one set-up step followed by one step per named
 * case. A case reads its reference files, places the player in a purpose-built area, lets the
 * movement settle, then installs a step hook that feeds the inputs while the actor's own phase
 * compares positions. In record mode the same path is driven, but the positions are saved instead
 * of compared.
 */
#include "Checks/VordelWebMoveTest.h"

#include "Boss/VordelBoss.h"
#include "Checks/VordelPanCapture.h"
#include "Checks/VordelPogoTest.h"
#include "Core/CommandLine.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/ShapeComponents.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/VordelMovementProfile.h"
#include "Player/VordelPlayerCharacter.h"
#include "Json/Json.h"

#include <cmath>

IMPLEMENT_CLASS(UVordelWebMoveTestSubsystem)
IMPLEMENT_CLASS(AVordelWebMoveTestActor)

namespace
{
// The tag matches the WEBMOVE prefix that the UE_LOG calls below write by hand, so change them
// together. Failures log at the same verbosity as passes; only the text of a line tells them apart
// in the log.
FVordelCheckReportStyle Style()
{
    FVordelCheckReportStyle S;
    S.LogTag = "WEBMOVE";
    S.PassVerbosity = ELogVerbosity::Display;
    S.FailVerbosity = ELogVerbosity::Display;
    S.Folder = "WebMoveTest";
    return S;
}

// The art's pixel in cm, and where the recording's pixels sit on our floor.
constexpr float CmPerPixel = 4.f;
// Six art pixels. OurPixels undoes this offset with the literals 0.25 and 6, so a change here or
// to CmPerPixel has to be made there too.
constexpr float PixelOriginCm = 24.f;
// The feetY that OurPixels reports for a player standing on the floor. Pixel y grows downwards, so
// feet 40 cm up read 336 - 10 = 326.
constexpr float FeetLineY = 336.f;
// The start y that means standing on the floor. It is on a different reference point from feetY: a
// start of 310 gives feet at 336.
constexpr float StandingStartY = 310.f;
// The wall's face: a capsule centred here touches it (a recorded x of 32).
constexpr float WallFaceCm = 152.f;
// A case takes a few seconds at most; a stuck one fails instead of holding the run.
constexpr float CaseBudgetSeconds = 40.f;

// Values that are not strings are dropped silently; they do not make the file fail to read.
std::vector<std::string> ReadKeys(const FJsonValue& Entry, const char* Key)
{
    std::vector<std::string> Keys;
    for (const FJsonValue& Value : Entry.GetArray(Key))
    {
        if (Value.IsString())
        {
            Keys.push_back(Value.AsString());
        }
    }
    return Keys;
}
} // namespace

// The three switches are tested independently, so giving several spawns several actors into the
// same world.
void UVordelWebMoveTestSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    Super::OnWorldBeginPlay(InWorld);
    if (FParse::Param(FCommandLine::Get(), "VordelWebMoveTest"))
    {
        InWorld.SpawnActor<AVordelWebMoveTestActor>(FVector::ZeroVector, FRotator::ZeroRotator);
    }
    if (FParse::Param(FCommandLine::Get(), "VordelPanCapture"))
    {
        InWorld.SpawnActor<AVordelPanCaptureActor>(FVector::ZeroVector, FRotator::ZeroRotator);
    }
    if (FParse::Param(FCommandLine::Get(), "VordelPogoTest"))
    {
        InWorld.SpawnActor<AVordelPogoTestActor>(FVector::ZeroVector, FRotator::ZeroRotator);
    }
}

// Loads the inputs from NAME.input.json and, unless bInputOnly is set, the expected path from
// NAME.json. Input-only reading lets a case be recorded before its path file exists. On false,
// OutError holds the reason and the fields may be partly filled, so the caller must not use them.
bool FVordelWebMoveReference::Read(const std::string& Folder, const std::string& Name, bool bInputOnly,
                                   std::string& OutError)
{
    *this = FVordelWebMoveReference();
    FJsonValue Input;
    if (!FJson::LoadFile(Folder + Name + ".input.json", Input, OutError))
    {
        return false;
    }
    const FJsonValue* Start = Input.Find("start");
    if (!Input.IsObject() || !Start || !Start->IsObject() || !Start->Find("x") ||
        !Start->Find("x")->IsNumber() || !Start->Find("y") || !Start->Find("y")->IsNumber())
    {
        OutError = Name + ".input.json: \"start\" is not an object with the numbers \"x\" and \"y\"";
        return false;
    }
    Description = Input.GetString("description");
    StartX = static_cast<float>(Start->GetNumber("x"));
    StartY = static_cast<float>(Start->GetNumber("y"));
    // Only the sign counts: a negative value faces left along x as -1, while zero, a positive
    // value or a missing key gives 1.
    Face = Start->GetNumber("face", 1.0) < 0 ? -1.f : 1.f;
    SettleSteps = static_cast<int32>(Input.GetNumber("settleSteps", 30));
    RecordSteps = static_cast<int32>(Input.GetNumber("steps", 0));
    for (const FJsonValue& Entry : Input.GetArray("inputs"))
    {
        const FJsonValue* Step = Entry.Find("step");
        if (!Step || !Step->IsNumber())
        {
            OutError = Name + ".input.json: an input without a \"step\" number";
            return false;
        }
        Inputs.push_back(
            {static_cast<int32>(Step->AsNumber()), ReadKeys(Entry, "press"), ReadKeys(Entry, "release")});
    }
    if (bInputOnly)
    {
        // Without a recorded path, the step count is the only thing that says when the case ends,
        // so it must be at least 1 here. When comparing, the number of frames sets the length
        // instead.
        if (RecordSteps < 1)
        {
            OutError = Name + ".input.json: no \"steps\" to record";
            return false;
        }
        return true;
    }
    FJsonValue Recording;
    if (!FJson::LoadFile(Folder + Name + ".json", Recording, OutError))
    {
        return false;
    }
    // A frame's index is its step number: entry 0 is the start position and entry K the position
    // after K steps. One malformed frame fails the whole file, since skipping it would shift the
    // later ones.
    for (const FJsonValue& Frame : Recording.GetArray("frames"))
    {
        const FJsonValue* X = Frame.Find("x");
        const FJsonValue* FeetY = Frame.Find("feetY");
        if (!X || !X->IsNumber() || !FeetY || !FeetY->IsNumber())
        {
            OutError = Name + ".json: a frame without the numbers \"x\" and \"feetY\"";
            return false;
        }
        Frames.emplace_back(X->AsNumber(), FeetY->AsNumber());
    }
    // Frame 0 is never compared, so a single frame would leave nothing to measure.
    if (Frames.size() < 2)
    {
        OutError = Name + ".json: fewer than two frames";
        return false;
    }
    return true;
}

AVordelWebMoveTestActor::AVordelWebMoveTestActor() : AVordelCheck(Style())
{
    CaseNames = AllCaseNames();
    const std::string& CommandLine = FCommandLine::Get();
    bRecordMode = FParse::Param(CommandLine, "WebMoveRecord");
    bTrace = FParse::Param(CommandLine, "WebMoveTrace");
    FParse::Value(CommandLine, "WebMoveOnly=", OnlyCase);
    StepTimeoutSeconds = CaseBudgetSeconds;
}

// Each name is also the base name of the case's files in the reference folder and the value that
// WebMoveOnly= is matched against, so renaming a case means renaming its files. The order is the
// run order.
const std::vector<std::string>& AVordelWebMoveTestActor::AllCaseNames()
{
    static const std::vector<std::string> Names = {"run_right_release",
                                                   "run_turnaround",
                                                   "jump_tap_1step",
                                                   "jump_full_held",
                                                   "jump_release_0.1s",
                                                   "jump_release_0.2s",
                                                   "running_jump",
                                                   "jump_reverse_at_apex",
                                                   "landing_full_jump",
                                                   "dash_ground",
                                                   "dash_ground_hold_sprint",
                                                   "dash_air",
                                                   "dash_then_jump",
                                                   "fall_10_tiles",
                                                   "jump_buffer_tap_before_landing",
                                                   "jump_buffer_hold_before_landing",
                                                   "wall_slide",
                                                   "wallkick_chain_same_wall"};
    return Names;
}

// Strict on both axes and blind to sign: -0.99 passes, 1.0 fails. The largest x and height
// differences may come from different steps; each is judged alone.
bool AVordelWebMoveTestActor::IsUnderOnePixel(float InWorstX, float InWorstHeight)
{
    return std::fabs(InWorstX) < 1.f && std::fabs(InWorstHeight) < 1.f;
}

// The verdict uses the unrounded values, so a difference of 0.996 prints as +1.00 and still reads
// "under one pixel".
std::string AVordelWebMoveTestActor::FormatCaseLine(const std::string& Name, int32 Steps, float InWorstX,
                                                    int32 InWorstXStep, float InWorstHeight,
                                                    int32 InWorstHeightStep)
{
    return Str::Printf("%-34s steps %4d  x %+6.2f px (step %d)  height %+6.2f px (step %d)  %s", Name.c_str(),
                       Steps, InWorstX, InWorstXStep, InWorstHeight, InWorstHeightStep,
                       IsUnderOnePixel(InWorstX, InWorstHeight) ? "under one pixel" : "OVER");
}

std::string AVordelWebMoveTestActor::FormatNotRead(const std::string& Name)
{
    return Str::Printf("%-34s NOT READ", Name.c_str());
}

// Writes the layout that Read expects from a path file, so a recording can serve as a reference.
// The last frame gets no comma, because JSON does not allow a trailing one.
std::string AVordelWebMoveTestActor::FormatRecording(const std::vector<FVector2D>& Frames)
{
    std::string Text = "{\n  \"frames\": [\n";
    for (size_t I = 0; I < Frames.size(); ++I)
    {
        Text += Str::Printf("    {\"x\": %.4f, \"feetY\": %.4f}%s\n", Frames[I].X, Frames[I].Y,
                            I + 1 < Frames.size() ? "," : "");
    }
    return Text + "  ]\n}\n";
}

// Ends in a slash because Read appends the case name directly.
std::string AVordelWebMoveTestActor::ReferenceFolder()
{
    return FPaths::ProjectDir() + "SourceAssets/WebMovementRef/";
}

// False for the first three seconds of the actor's clock and until the player, its profile,
// capsule and movement component are all there. The profile is looked up only together with the
// player, so a player found without one keeps this false, which DescribeMissingSetup then reports.
bool AVordelWebMoveTestActor::FindActors()
{
    if (Now() < 3.f)
    {
        return false;
    }
    if (!Player.IsValid())
    {
        Player = AVordelPlayerCharacter::GetPlayer(this);
        Profile = Player.IsValid() ? Player->FindComponentByClass<UVordelMovementProfile>() : nullptr;
    }
    return Player.IsValid() && Profile.IsValid() && Player->GetCapsuleComponent() &&
           Player->GetCharacterMovement();
}

std::string AVordelWebMoveTestActor::DescribeMissingSetup() const
{
    return Player.IsValid() ? "the player has no movement profile" : "no player";
}

std::string AVordelWebMoveTestActor::FormatSummary() const
{
    return Str::Printf("WORST x %.2f px, height %.2f px", OverallWorstX, OverallWorstHeight);
}

std::vector<AVordelCheck::FStep> AVordelWebMoveTestActor::BuildSteps()
{
    std::vector<FStep> Steps = {SetUp()};
    for (int32 I = 0; I < Num(CaseNames); ++I)
    {
        Steps.push_back(RunCase(I));
    }
    return Steps;
}

// Prepares the world once for the whole run: switches to the Classic2D profile, cuts the player
// off from real input, silences the bosses and builds the test area. The profile switch is not
// assumed to have taken effect here; each case waits for IsExact before it starts.
AVordelCheck::FStep AVordelWebMoveTestActor::SetUp()
{
    FStep Step{"set up", {}};
    Step.Phases.push_back(Do(
        [this]
        {
            const std::string Header = Str::Printf(
                "Web movement comparison, profile Classic2D, frame time %.5f s. Differences in art pixels "
                "(4 cm), ours minus the web's; step = the web step with the largest difference.",
                GetWorld()->GetDeltaSeconds());
            Report.AddInfo(Header);
            UE_LOG(LogVordel, Display, "WEBMOVE %s", Header.c_str());
            UVordelFlowSubsystem::SetProfileByName("Classic2D");
            if (APlayerController* Controller = Player->GetController<APlayerController>())
            {
                // Real key presses would otherwise mix with the scripted ones. The script calls
                // the character's input methods directly and does not go through the controller.
                Player->DisableInput(Controller);
            }
            for (TActorIterator<AVordelBoss> It(GetWorld()); It; ++It)
            {
                It->bAutoAttack = false;
                It->AggroRange = 0.f;
                It->SetActorTickEnabled(false);
            }
            // Makes the profile tick after this actor. A tick of the check thus sees the position
            // left by the previous frame's steps, and a hook installed in that tick is in place
            // before the profile's next steps run.
            Profile->PrimaryComponentTick.AddPrerequisite(&PrimaryActorTick);
            if (!bAreaBuilt)
            {
                bAreaBuilt = true;
                // 600 m to the side and 90 m up from the player's current place, to keep the
                // scene's own geometry out of the measured movement.
                AreaOrigin = Player->GetActorLocation() + FVector(-60000, 0, 9000);
                const FVector& O = AreaOrigin;
                // The box is centred 100 cm below the origin and is 100 cm in half-height, so its
                // top lies exactly at AreaOrigin.Z, the zero height used by PlaceAtStart and
                // OurPixels.
                BuildBox(FVector(O.X + 4000, O.Y, O.Z - 100), FVector(9000, 600, 100));
                const float Radius = Player->GetCapsuleComponent()->GetScaledCapsuleRadius();
                // The box's right face ends at WallFaceCm minus the capsule radius, so a capsule
                // centred at 152 cm just touches it. In pixels that is 152 / 4 - 6 = 32.
                BuildBox(FVector(O.X + WallFaceCm - Radius - 300, O.Y, O.Z + 3000), FVector(300, 600, 3200));
            }
        }));
    return Step;
}

// Two phases: start the case once the profile is exact, then settle and compare. A phase returning
// false is run again on a later tick. A case that is filtered out or cannot be read ends its step
// at once through EndStep.
AVordelCheck::FStep AVordelWebMoveTestActor::RunCase(int32 Index)
{
    FStep Step{CaseNames[Index], {}};
    Step.Phases.push_back(
        [this, Index]
        {
            if (!Profile->IsExact())
            {
                return false;
            }
            if (!StartCase(Index))
            {
                EndStep();
            }
            else if (Reference.SettleSteps < 1)
            {
                // With no settling asked for, recording begins in the same tick as the placement,
                // so no movement step slips in before step 0.
                TrySettle();
            }
            return true;
        });
    // Settling, then the recording: one phase, so the comparison begins on the frame after the start.
    Step.Phases.push_back(
        [this]
        {
            if (!bRecording)
            {
                TrySettle();
                return false;
            }
            if (!CompareStep())
            {
                return false;
            }
            EndCase();
            return true;
        });
    return Step;
}

// Waits by counting movement steps, not seconds: placed at step 500 with 30 settle steps,
// recording begins at the first tick that sees 530 or more. BeginRecording takes the actual count
// as its zero, so an overshoot does not shift the inputs.
void AVordelWebMoveTestActor::TrySettle()
{
    if (Profile->GetStepCount() < SettleStartStep + Reference.SettleSteps)
    {
        return;
    }
    // The small gap between capsule bottom and floor is measured once, the first time a case has
    // settled on the ground, and then kept for later cases. PlaceAtStart adds it and OurPixels
    // subtracts it, so a resting player reads a feetY of 336.
    if (!bSettleMeasured && Player->GetCharacterMovement()->IsMovingOnGround())
    {
        bSettleMeasured = true;
        SettleOffset = static_cast<float>(Player->GetActorLocation().Z - CapsuleHalfHeight() - AreaOrigin.Z);
    }
    BeginRecording(*Profile.Get());
}

// False means there is nothing to run. A case that WebMoveOnly= filters out leaves no report line,
// while one whose files cannot be read leaves a failed line.
bool AVordelWebMoveTestActor::StartCase(int32 Index)
{
    CaseIndex = Index;
    const std::string& Name = CaseNames[Index];
    if (!OnlyCase.empty() && !Str::EqualsIgnoreCase(OnlyCase, Name))
    {
        return false;
    }
    if (!ReadReference(Name))
    {
        AddCaseLine(false, FormatNotRead(Name));
        return false;
    }
    // Lets go of whatever the previous case still held, before the player is placed, so that no
    // key carries over into the settling.
    Player->SetMoveInput(FVector2D(0, 0));
    Player->InputJumpReleased();
    Player->InputDashReleased();
    PlaceAtStart(*Player.Get(), *Profile.Get());
    return true;
}

bool AVordelWebMoveTestActor::ReadReference(const std::string& Name)
{
    std::string Error;
    if (Reference.Read(ReferenceFolder(), Name, bRecordMode, Error))
    {
        return true;
    }
    UE_LOG(LogVordel, Warning, "WEBMOVE %s", Error.c_str());
    return false;
}

// Turns the reference's start pixels into a world position and clears the per-case state. A start
// x of 32 lands at 24 + 4 * 32 = 152 cm; a start y of 270 lifts the player 4 * (310 - 270) = 160
// cm. Needs Reference to have been read already.
void AVordelWebMoveTestActor::PlaceAtStart(AVordelPlayerCharacter& InPlayer,
                                           UVordelMovementProfile& InProfile)
{
    const FVector& O = AreaOrigin;
    const float Lift = CmPerPixel * (StandingStartY - Reference.StartY);
    InPlayer.PlaceAt(FVector(O.X + PixelOriginCm + CmPerPixel * Reference.StartX, O.Y,
                             O.Z + Lift + CapsuleHalfHeight() + SettleOffset),
                     Reference.Face);
    // A lifted start must begin falling; a start within 1 cm of the floor begins walking.
    InPlayer.GetCharacterMovement()->SetMovementMode(Lift > 1.f ? MOVE_Falling : MOVE_Walking);
    InProfile.ResetMovement();
    bLeftHeld = bRightHeld = false;
    // Read after the reset, so the settling counts from whatever step number the reset leaves.
    SettleStartStep = InProfile.GetStepCount();
    WorstX = WorstHeight = 0.f;
    WorstXStep = WorstHeightStep = StepsCompared = 0;
    Recorded.clear();
    bRecordSkipped = false;
    bRecording = false;
}

UBoxComponent* AVordelWebMoveTestActor::BuildBox(const FVector& Centre, const FVector& HalfSize)
{
    auto* Box = NewObject<UBoxComponent>(this, UBoxComponent::StaticClass(),
                                         FName(Str::Printf("TestArea%d", Num(GetComponents()))));
    Box->SetBoxExtent(HalfSize);
    Box->SetupAttachment(GetRootComponent());
    AddInstanceComponent(Box);
    Box->RegisterComponent();
    Box->SetCollisionProfileName("BlockAll");
    Box->SetWorldLocation(Centre);
    return Box;
}

// Fixes the current step as zero and installs the hook that plays the inputs. In record mode the
// start position goes in as entry 0, so that entry K matches step K.
void AVordelWebMoveTestActor::BeginRecording(UVordelMovementProfile& InProfile)
{
    RecordStartStep = InProfile.GetStepCount();
    bRecording = true;
    if (bRecordMode)
    {
        Recorded.push_back(OurPixels());
    }
    // Inputs are matched to the step number handed in, not to the frame, so they keep their place
    // when a frame runs several steps. The hook holds a pointer to this actor and stays installed
    // until EndCase or OnStepTimedOut clears it.
    InProfile.StepHook = [this](int32 StepNumber)
    {
        if (Player.IsValid())
        {
            const int32 RecordingStep = StepNumber - RecordStartStep;
            PlayInputs(*Player.Get(), RecordingStep, RecordingStep);
        }
    };
}

// Applies the entries whose step lies from First to Last, both included. Within an entry releases
// go before presses, so a key named in both ends up held. Key names ignore case and unknown ones
// do nothing; "attack" acts on press only.
void AVordelWebMoveTestActor::PlayInputs(AVordelPlayerCharacter& InPlayer, int32 First, int32 Last)
{
    for (const FVordelWebMoveInputStep& Entry : Reference.Inputs)
    {
        if (Entry.Step < First || Entry.Step > Last)
        {
            continue;
        }
        for (const std::string& Key : Entry.Release)
        {
            if (Str::EqualsIgnoreCase(Key, "left"))
            {
                bLeftHeld = false;
            }
            else if (Str::EqualsIgnoreCase(Key, "right"))
            {
                bRightHeld = false;
            }
            else if (Str::EqualsIgnoreCase(Key, "jump"))
            {
                InPlayer.InputJumpReleased();
            }
            else if (Str::EqualsIgnoreCase(Key, "dash"))
            {
                InPlayer.InputDashReleased();
            }
        }
        for (const std::string& Key : Entry.Press)
        {
            if (Str::EqualsIgnoreCase(Key, "left"))
            {
                bLeftHeld = true;
            }
            else if (Str::EqualsIgnoreCase(Key, "right"))
            {
                bRightHeld = true;
            }
            else if (Str::EqualsIgnoreCase(Key, "jump"))
            {
                InPlayer.InputJumpPressed();
            }
            else if (Str::EqualsIgnoreCase(Key, "dash"))
            {
                InPlayer.InputDash();
            }
            else if (Str::EqualsIgnoreCase(Key, "attack"))
            {
                InPlayer.InputAttack();
            }
        }
    }
    // Sent on each call, even when no entry matched, so a held direction persists between entries.
    // Left and right held together cancel to 0.
    InPlayer.SetMoveInput(FVector2D((bRightHeld ? 1 : 0) - (bLeftHeld ? 1 : 0), 0));
}

float AVordelWebMoveTestActor::CapsuleHalfHeight() const
{
    return Player->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
}

// The inverse of PlaceAtStart's mapping, into the recording's pixels: 152 cm from the origin gives
// 152 * 0.25 - 6 = 32. Height is taken at the capsule's bottom, less the settled gap, and flipped
// because pixel y grows downwards.
FVector2D AVordelWebMoveTestActor::OurPixels() const
{
    const FVector Location = Player->GetActorLocation();
    const double X = (Location.X - AreaOrigin.X) * 0.25 - 6;
    const double FeetY = FeetLineY - (Location.Z - AreaOrigin.Z - CapsuleHalfHeight() - SettleOffset) * 0.25;
    return FVector2D(X, FeetY);
}

// Takes one sample per tick and returns true once the last step is reached. K counts the steps
// since recording began. Steps passed over within a single frame are not compared, which is why
// StepsCompared is counted separately and printed in the case line.
bool AVordelWebMoveTestActor::CompareStep()
{
    const int32 K = Profile->GetStepCount() - RecordStartStep;
    const int32 Length = bRecordMode ? Reference.RecordSteps + 1 : Num(Reference.Frames);
    const FVector2D Ours = OurPixels();
    if (bRecordMode)
    {
        // The recording is a step a frame; a frame that ran two steps leaves one unrecorded.
        bRecordSkipped = bRecordSkipped || (K >= 1 && K != Num(Recorded));
        while (K >= Num(Recorded) && Num(Recorded) < Length)
        {
            Recorded.push_back(Ours);
        }
    }
    else if (K >= 1 && K < Length)
    {
        const FVector2D& Web = Reference.Frames[K];
        const float Dx = static_cast<float>(Ours.X - Web.X);
        // Both values are feetY, so a positive height difference means ours is lower: 326.5
        // against 326 gives +0.5, or 2 cm too low.
        const float Dh = static_cast<float>(Ours.Y - Web.Y);
        if (bTrace)
        {
            const FVector Speed = Profile->GetExactVelocity();
            // Tab-separated columns: step, our x, web x, our feetY, web feetY, on ground, wall
            // sliding, then speed in pixels along x and y. The vertical speed is negated to match
            // the downward pixel axis.
            TraceRows.push_back(
                Str::Printf("%d\t%.2f\t%.2f\t%.2f\t%.2f\t%d\t%d\t%.1f\t%.1f", K, Ours.X, Web.X, Ours.Y, Web.Y,
                            Player->GetCharacterMovement()->IsMovingOnGround() ? 1 : 0,
                            Player->IsWallSliding() ? 1 : 0, Speed.X * 0.25, Speed.Z * -0.25));
        }
        // Strictly greater, so of equal differences the earliest step is reported. The sign is
        // kept to show the direction.
        if (std::fabs(Dx) > std::fabs(WorstX))
        {
            WorstX = Dx;
            WorstXStep = K;
        }
        if (std::fabs(Dh) > std::fabs(WorstHeight))
        {
            WorstHeight = Dh;
            WorstHeightStep = K;
        }
        ++StepsCompared;
    }
    return K >= Length - 1;
}

// Removes the hook first, so this case's script cannot drive the player during the next one's
// settling, then writes the recording or reports the comparison. In record mode it returns before
// the worst values are touched.
void AVordelWebMoveTestActor::EndCase()
{
    const std::string& Name = CaseNames[CaseIndex];
    Profile->StepHook = nullptr;
    Player->SetMoveInput(FVector2D(0, 0));
    if (bRecordMode)
    {
        // Recordings go under the report folder, not the reference folder, so recording leaves the
        // existing references as they are.
        const std::string Folder = Report.GetFolderPath() + "record/";
        std::string Error;
        const bool bWritten =
            !bRecordSkipped && IFileManager::Get().MakeDirectory(Folder, true) &&
            FFileHelper::SaveStringToFile(FormatRecording(Recorded), Folder + Name + ".json", &Error);
        AddCaseLine(bWritten,
                    Str::Printf("%-34s recorded %4d steps%s", Name.c_str(), Num(Recorded) - 1,
                                bRecordSkipped ? ": a frame ran more than one step (run at -fps=120)"
                                : bWritten     ? ""
                                               : ": not written"));
        return;
    }
    AddCaseLine(IsUnderOnePixel(WorstX, WorstHeight),
                FormatCaseLine(Name, StepsCompared, WorstX, WorstXStep, WorstHeight, WorstHeightStep));
    // Magnitudes only, across the compared cases; FormatSummary prints them. The x and height
    // maxima may come from different cases.
    OverallWorstX = FMath::Max(OverallWorstX, std::fabs(WorstX));
    OverallWorstHeight = FMath::Max(OverallWorstHeight, std::fabs(WorstHeight));
    if (!TraceRows.empty())
    {
        const std::string Path = Report.GetFolderPath() + "trace_" + Str::SanitizeFileName(Name) + ".txt";
        std::string Text;
        for (const std::string& Row : TraceRows)
        {
            Text += Row + "\r\n";
        }
        if (!IFileManager::Get().MakeDirectory(Report.GetFolderPath(), true) ||
            !FFileHelper::SaveStringToFile(Text, Path))
        {
            UE_LOG(LogVordel, Error, "WEBMOVE could not write %s", Path.c_str());
        }
        TraceRows.clear();
    }
}

void AVordelWebMoveTestActor::AddCaseLine(bool bPassed, const std::string& Line)
{
    Report.AddCheckLine(bPassed, Line);
}

// Clears the hook as EndCase would, since a stuck case never gets there; the profile may be gone
// by now, hence the check. Step 1 is CaseNames[0], and a step outside the case range is reported
// as "set up".
void AVordelWebMoveTestActor::OnStepTimedOut(int32 Step, int32 Phase, float ElapsedSeconds)
{
    if (Profile.IsValid())
    {
        Profile->StepHook = nullptr;
    }
    const std::string Name = Step >= 1 && Step <= Num(CaseNames) ? CaseNames[Step - 1] : "set up";
    AddCaseLine(false,
                Str::Printf("%-34s TIMED OUT after %.0f s (phase %d)", Name.c_str(), ElapsedSeconds, Phase));
}
