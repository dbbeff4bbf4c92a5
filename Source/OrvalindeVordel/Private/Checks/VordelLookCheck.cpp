/*
 * Runs a small state machine once a frame: each step gives one input, waits a fraction of a second
 * and compares the view with what BeginStep stored when the step began. Input goes in after
 * BeginStep, so the stored angles are those from before it had any effect. The steps go through
 * mouse look first and arrow-key look second, and finish with the setting back on the mouse. Check
 * gathers the lines, and WriteResults saves them and asks the game to exit.
 */
#include "Checks/VordelLookCheck.h"

#include "Core/CommandLine.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Flow/VordelFlowSaveGames.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Engine.h"
#include "Framework/GameFramework.h"
#include "Framework/GameplayStatics.h"
#include "Framework/World.h"
#include "Input/Keys.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"

#include <cmath>

IMPLEMENT_CLASS(UVordelLookCheck)

namespace
{
// A turn read across the ±180° seam is still the small turn it is.
float Normalized(float Degrees)
{
    // Brings an angle into the half turn either side of zero: a yaw going from 358 to 2 gives
    // -356, which becomes 4.
    return static_cast<float>(FRotator::NormalizeAxis(Degrees));
}

// Look input as a mouse movement gives it.
const FVector2D MouseLook(40, 0);
} // namespace

bool UVordelLookCheck::ShouldCreateSubsystem(UObject* Outer) const
{
    return Super::ShouldCreateSubsystem(Outer) && FParse::Param(FCommandLine::Get(), "VordelLookCheck");
}

void UVordelLookCheck::Check(bool bPassed, const std::string& Text)
{
    // The same line goes to the log at once and to the file at the end, so a run that stops early
    // still leaves its finished checks in the log.
    const std::string Line = Str::Printf("%s: %s", bPassed ? "PASS" : "FAIL", Text.c_str());
    Lines.push_back(Line);
    UE_LOG(LogVordel, Display, "VORDEL_LOOKCHECK %s", Line.c_str());
    if (!bPassed)
    {
        ++Failed;
    }
}

bool UVordelLookCheck::IsMouseLookKept(UVordelFlowSubsystem& Flow)
{
    if (!Flow.Profile)
    {
        return true;
    }
    // Saving first matters: the slot is then compared with the current setting and not with an
    // earlier save. A slot that cannot be loaded, or that holds another type, counts as not kept.
    Flow.SaveProfile();
    const auto* Saved =
        Cast<UVordelFlowProfileSave>(UGameplayStatics::LoadGameFromSlot(Flow.GetProfileSlotName(), 0));
    return Saved && !Saved->bArrowKeyLook;
}

void UVordelLookCheck::WriteResults()
{
    // The count is taken before this line joins the list, so Lines holds only checks here: eight
    // checks with one failure give "7 passed, 1 failed".
    Lines.push_back(
        Str::Printf("RESULT: %d passed, %d failed", static_cast<int32>(Lines.size()) - Failed, Failed));
    std::string Text;
    for (const std::string& Line : Lines)
    {
        Text += Line + "\r\n";
    }
    const std::string Path = FPaths::Combine(FPaths::ProjectSavedDir(), "LookCheck/results.txt");
    if (!FFileHelper::SaveStringToFile(Text, Path))
    {
        UE_LOG(LogVordel, Error, "Look check: cannot write %s", Path.c_str());
    }
    // Puts Tick behind its early return, so nothing more is checked or written in frames that
    // still run before the exit.
    Step = 100;
    FPlatformMisc::RequestExit(false);
}

void UVordelLookCheck::BeginStep(int32 Next, float Now, float Yaw, float Pitch)
{
    Step = Next;
    StepStartSeconds = Now;
    StartYaw = Yaw;
    StartPitch = Pitch;
    // The side maximum belongs to one step; kept over, the arrow's side step from step 3 would
    // fail the check in step 5.
    SideMax = 0.f;
}

void UVordelLookCheck::Tick(float DeltaTime)
{
    UWorld* World = GetWorld();
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    auto* Player = Controller ? Cast<AVordelPlayerCharacter>(Controller->GetPawn()) : nullptr;
    UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(this);
    // Until the pawn and the flow exist the check simply waits in its current step; there is no
    // time limit here.
    if (!Player || !Flow || Step >= 100)
    {
        return;
    }
    const float Now = static_cast<float>(World->GetTimeSeconds());
    const FRotator View = Controller->GetControlRotation();
    const float Yaw = static_cast<float>(View.Yaw);
    const float Pitch = Normalized(static_cast<float>(View.Pitch));
    const float Turn = Normalized(Yaw - StartYaw);
    // Both pitches are already normalized, so looking up from 350 to 5 reads as -10 to 5, a tilt
    // of 15.
    const float Tilt = Pitch - StartPitch;
    // Sampled every frame before the switch, so a short side step counts even if the input is back
    // at zero when the step is judged.
    SideMax = std::max(SideMax, static_cast<float>(std::abs(Player->GetMoveInput().X)));
    const float Clock = Now - StepStartSeconds;
    switch (Step)
    {
    case 0:
        if (Now >= 2.f)
        {
            if (Player->Reality)
            {
                Player->Reality->SetModeImmediate(ERealityMode::FirstPerson3D);
            }
            Flow->SetArrowKeyLook(false);
            BeginStep(1, Now, Yaw, Pitch);
        }
        break;
    case 1:
        if (Clock >= 0.5f)
        {
            Check(Player->IsIn3D(), "the pawn is in first person");
            BeginStep(2, Now, Yaw, Pitch);
            Player->AddLookInput(MouseLook);
        }
        break;
    case 2:
        if (Clock >= 0.3f)
        {
            Check(std::abs(Turn) > 1.f,
                  Str::Printf("Look: Mouse cursor: the look input turns the view -- %.1f deg", Turn));
            BeginStep(3, Now, Yaw, Pitch);
            // Held down until step 3 has been judged, 0.4 s or a little more.
            Controller->InputKey(EKeys::Right, true);
        }
        break;
    case 3:
        if (Clock >= 0.4f)
        {
            Check(std::abs(Turn) < 0.5f && SideMax > 0.5f,
                  Str::Printf(
                      "Look: Mouse cursor: the right arrow steps sideways and turns nothing -- side %.2f, "
                      "%.1f deg",
                      SideMax, Turn));
            Controller->InputKey(EKeys::Right, false, 0.f);
            Flow->SetArrowKeyLook(true);
            BeginStep(4, Now, Yaw, Pitch);
        }
        break;
    case 4:
        // A pause between releasing the key and pressing it again. The BeginStep that follows
        // clears SideMax, so side movement left from the first press does not count against
        // arrow-key look.
        if (Clock >= 0.3f)
        {
            BeginStep(5, Now, Yaw, Pitch);
            Controller->InputKey(EKeys::Right, true);
        }
        break;
    case 5:
        if (Clock >= 0.5f)
        {
            Controller->InputKey(EKeys::Right, false, 0.f);
            // In half a second these bounds allow a mean turning speed of 60 to 160 degrees per
            // second. The window also has to take in the last frame, which can run a little past
            // 0.5 s.
            Check(Turn > 30.f && Turn < 80.f,
                  Str::Printf("Look: Arrow keys: the right arrow turns the view -- %.1f deg in 0.5 s", Turn));
            Check(SideMax < 0.05f,
                  Str::Printf("Look: Arrow keys: the right arrow does not step sideways -- side %.2f",
                              SideMax));
            BeginStep(6, Now, Yaw, Pitch);
            Controller->InputKey(EKeys::Up, true);
        }
        break;
    case 6:
        if (Clock >= 0.3f)
        {
            Controller->InputKey(EKeys::Up, false, 0.f);
            // Only the pitch is compared, so any yaw left over from the right arrow has no
            // influence.
            Check(Tilt > 10.f,
                  Str::Printf("Look: Arrow keys: the up arrow tilts the view up -- %.1f deg", Tilt));
            BeginStep(7, Now, Yaw, Pitch);
            Player->AddLookInput(MouseLook);
        }
        break;
    case 7:
        if (Clock >= 0.3f)
        {
            Check(std::abs(Turn) < 0.5f,
                  Str::Printf("Look: Arrow keys: the mouse turns nothing -- %.1f deg", Turn));
            Flow->SetArrowKeyLook(false);
            Check(IsMouseLookKept(*Flow), "the setting is back on the mouse");
            WriteResults();
        }
        break;
    default:
        break;
    }
}
