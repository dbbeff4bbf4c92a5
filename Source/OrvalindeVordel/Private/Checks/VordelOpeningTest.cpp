/*
 * Plays the game's opening from the prologue through several changes of scene and checks the
 * player's health, the time dilation and the cover between scenes. A core ticker calls
 * TickOpening, which keeps the clocks and limits, and RunStep then handles the current step: it
 * returns until its condition holds, checks, takes a picture and calls NextStep. Because scenes
 * bring new worlds, RunStep looks up the world, player and scene afresh each tick and keeps none
 * of them. The health carried by the flow links the steps: wounded in the prologue, kept through
 * the Dream and the Void, dropped after a death in the fight.
 */
#include "Checks/VordelOpeningTest.h"

#include "Boss/VordelBoss.h"
#include "Core/CommandLine.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Engine.h"
#include "Framework/GameplayStatics.h"
#include "Game/VordelGameMode.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/GhostHealthComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Reality/VordelAssemble.h"
#include "Scenes/Story/VordelFlowPrologue.h"
#include "UI/VordelUIDirector.h"

#include <cmath>

IMPLEMENT_CLASS(UVordelOpeningTest)

namespace
{
float HealthFraction(const AVordelPlayerCharacter* Player)
{
    // Without a health component or a positive maximum the result is -1, which lies outside the
    // tolerance of each health check here, so a missing player reads as a failure and not as zero
    // health. Secure and ghost health count together: 2 and 1 out of 100 give 0.03.
    const UGhostHealthComponent* Health = Player ? Player->Health.Get() : nullptr;
    if (!Health || Health->MaxHP <= 0.f)
    {
        return -1.f;
    }
    return (Health->SecureHP + Health->GhostHP) / Health->MaxHP;
}

std::string Fraction(float Value)
{
    return Str::Printf("%.3f", Value);
}

bool Near(float Value, float Target, float Tolerance)
{
    return std::abs(Value - Target) <= Tolerance;
}
} // namespace

FVordelCheckReportStyle UVordelOpeningTest::MakeStyle()
{
    FVordelCheckReportStyle Style;
    Style.LogTag = "VORDEL_OPENING_TEST";
    // Failures are logged at the same level as passes; they show in the text, the counts and the
    // exit status.
    Style.PassVerbosity = ELogVerbosity::Log;
    Style.FailVerbosity = ELogVerbosity::Log;
    Style.SummaryVerbosity = ELogVerbosity::Log;
    Style.Folder = "OpeningTest";
    return Style;
}

bool UVordelOpeningTest::ShouldCreateSubsystem(UObject* Outer) const
{
    return FParse::Param(FCommandLine::Get(), "VordelOpeningTest");
}

void UVordelOpeningTest::Initialize(FSubsystemCollectionBase& Collection)
{
    // Clears the folder of an earlier run, so pictures and results found afterwards belong to this
    // one. A folder that does not exist yet is no error.
    IFileManager::Get().DeleteDirectory(Results.GetFolderPath(), false, true);
    TWeakObjectPtr<UVordelOpeningTest> WeakThis(this);
    // The lambda holds a weak pointer, so a tick after this object is gone touches nothing. It
    // returns true in each case, which keeps the ticker registered until Deinitialize removes it.
    TickerHandle = FTSTicker::GetCoreTicker().AddTicker(
        [WeakThis](float DeltaTime)
        {
            UVordelOpeningTest* Self = WeakThis.Get();
            return !Self || Self->TickOpening(DeltaTime);
        });
}

void UVordelOpeningTest::Deinitialize()
{
    if (TickerHandle)
    {
        FTSTicker::RemoveTicker(TickerHandle);
        TickerHandle = 0;
    }
}

std::string UVordelOpeningTest::FormatLine(bool bPassed, const std::string& Text, const std::string& Detail)
{
    // With a detail the line reads "PASS: and again into the Dream  [0.030]"; without one, the
    // blanks and brackets drop out as well.
    return Str::Printf("%s: %s%s%s%s", bPassed ? "PASS" : "FAIL", Text.c_str(), Detail.empty() ? "" : "  [",
                       Detail.c_str(), Detail.empty() ? "" : "]");
}

void UVordelOpeningTest::Check(bool bPassed, const std::string& Text, const std::string& Detail)
{
    Results.AddCheckLine(bPassed, FormatLine(bPassed, Text, Detail));
}

void UVordelOpeningTest::TakeShot(const std::string& Name)
{
    // The number in front keeps the pictures in the order they were asked for, beginning with
    // 01_prologue_start.png.
    ++ShotCount;
    if (GEngine)
    {
        GEngine->RequestScreenshot(
            Results.GetFolderPath() + Str::Printf("%02d_%s.png", ShotCount, Name.c_str()), true);
    }
}

void UVordelOpeningTest::NextStep()
{
    ++Step;
    StepSeconds = 0.f;
    // Remembers the world the step starts in, for HasArrivedIn to compare with. A step that calls
    // StartScene does so just before NextStep, so what is stored must still be the old world.
    StepWorld = GetGameInstance() ? GetGameInstance()->GetWorld() : nullptr;
}

bool UVordelOpeningTest::HasArrivedIn(FName Scene, double Seconds) const
{
    UGameInstance* GameInstance = GetGameInstance();
    UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
    const UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::GetFromGameInstance(GameInstance);
    // The world has to differ from the one stored by NextStep; without that, a request for a new
    // scene could be taken as fulfilled while the old world still runs. The flow must have
    // finished its transition and a player must exist, so callers may use Player without a null
    // test. The age is in real seconds, so slowed time does not stretch the wait.
    return World && World != StepWorld.Get() && World->HasBegunPlay() && Flow && !Flow->IsTransitioning() &&
           Flow->GetCurrentScene() == Scene && World->GetRealTimeSeconds() >= Seconds &&
           AVordelPlayerCharacter::GetPlayer(World);
}

void UVordelOpeningTest::WriteResults()
{
    // Writes once only: the exit is merely requested, and ticks may still come after it.
    if (bDone)
    {
        return;
    }
    bDone = true;
    Results.Write(
        Str::Printf("OPENING TEST: %d passed, %d failed", Results.NumPassed(), Results.NumFailed()));
    UE_LOG(LogVordel, Log, "VORDEL_OPENING_TEST done: %d passed, %d failed", Results.NumPassed(),
           Results.NumFailed());
    FPlatformMisc::RequestExitWithStatus(false, Results.GetExitStatus());
}

bool UVordelOpeningTest::TickOpening(float DeltaSeconds)
{
    if (bDone)
    {
        return true;
    }
    // A long loading frame counts as at most 0.1 s: a hitch of 5 s moves the clocks by 0.1. This
    // keeps loading from using up the limits below, and step 10 relies on it too.
    const float Dt = FMath::Clamp(DeltaSeconds, 0.f, 0.1f);
    StepSeconds += Dt;
    TotalSeconds += Dt;
    UGameInstance* GameInstance = GetGameInstance();
    // RunStep uses these four without testing them again. They can be absent for a while around a
    // change of world, and the tick is then skipped.
    if (!GameInstance || !GameInstance->GetWorld() ||
        !UVordelFlowSubsystem::GetFromGameInstance(GameInstance) || !UVordelAssemble::Get(GameInstance))
    {
        return true;
    }
    // A step whose condition never comes true ends as a failed check naming the step, so results
    // are written even then.
    if (TotalSeconds > 120.f || StepSeconds > 30.f)
    {
        Check(false, "the opening test runs to its end", Str::Printf("stuck at step %d", Step));
        WriteResults();
        return true;
    }
    RunStep();
    return true;
}

void UVordelOpeningTest::RunStep()
{
    UGameInstance* GameInstance = GetGameInstance();
    UWorld* World = GameInstance->GetWorld();
    UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::GetFromGameInstance(GameInstance);
    const UVordelAssemble* Assemble = UVordelAssemble::Get(GameInstance);
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(World);
    const AVordelGameMode* Mode = World->GetAuthGameMode<AVordelGameMode>();
    // Null in scenes other than the prologue, and Boss with it, which is why the early steps test
    // Scene before use.
    const AVordelFlowPrologueScene* Scene =
        Mode ? Cast<AVordelFlowPrologueScene>(Mode->ActiveScene.Get()) : nullptr;
    const AVordelBoss* Boss = Scene ? Scene->Boss.Get() : nullptr;
    const float Health = HealthFraction(Player);
    const float Carried = Flow->CarriedHealth;
    // Counted every frame in whatever step is running, because the fade's black could show between
    // two steps. Step 5 judges the total.
    if (Assemble->Phase == EVordelAssemblePhase::Closed && !Flow->IsPictureCover() &&
        Flow->FadeAlpha > 0.002f)
    {
        ++FadeBlackFrames;
    }
    switch (Step)
    {
    case 0:
        // Waits for the prologue to be in play for 0.45 s of world time before positions are read.
        if (!Scene || !Player || !Boss || !World->HasBegunPlay() || World->GetTimeSeconds() < 0.45)
        {
            return;
        }
        {
            const double X = Player->GetActorLocation().X;
            const double BossX = Boss->GetActorLocation().X;
            Check(std::abs(X - Scene->PlayerStartX) <= 80 && X < -1800,
                  "the player starts on the left side of the arena", Str::Printf("X %.0f", X));
            Check(BossX > X + 300, "she stands to the player's right", Str::Printf("X %.0f", BossX));
            Check(!Player->IsIn3D(), "the opening is in the 2D side view");
            // A negative value stands for nothing carried, so zero would already count as a
            // carried wound.
            Check(Carried < 0.f, "nothing is carried before the dash");
        }
        TakeShot("prologue_start");
        NextStep();
        return;
    case 1:
        if (!Scene || !Player || !Scene->bWounded)
        {
            return;
        }
        Check(Scene->bDashStarted, "she dashes at the player");
        // Reads what the scene recorded at the moment of the blow; the dilation of the current
        // frame may have moved on by now.
        Check(Scene->bHeldAtWound && Scene->DilationAtWound <= Scene->ImpactTimeDilation + 0.05f,
              "time slows before her blow lands: it lands in slow motion",
              Str::Printf("dilation %.3f at the blow", Scene->DilationAtWound));
        // The tolerance allows for rounding: with a target of 0.03, values from 0.026 to 0.034
        // pass.
        Check(Near(Health, Scene->HealthAfterDash, 0.004f),
              "the dash leaves the player at 3 % of their health", Fraction(Health));
        Check(!Player->IsHealthDown(), "the player is alive after the dash");
        if (Boss)
        {
            const double Apart = std::abs(Boss->GetActorLocation().X - Player->GetActorLocation().X);
            Check(Apart < 450, "she has closed in on the player", Str::Printf("%.0f cm apart", Apart));
        }
        else
        {
            // A missing boss is recorded as a failure under the same text, so the check does not
            // silently drop out of the totals.
            Check(false, "she has closed in on the player");
        }
        TakeShot("prologue_dash_hit");
        NextStep();
        return;
    case 2:
        // Measured on the scene's own held clock from the moment of the wound, and 0.15 s beyond
        // the slowdown, so the dilation is read once it has settled.
        if (!Scene || !Player || !Scene->bWounded ||
            Scene->HeldSeconds - Scene->WoundHeldSeconds < Scene->SlowdownSeconds + 0.15f)
        {
            return;
        }
        {
            const float Dilation = World->GetGlobalTimeDilation();
            Check(Scene->HoldReason == FName("dash"), "time slowed as her dash came in",
                  Scene->HoldReason.ToString());
            // Both ends matter: zero would mean a full stop, and anything above the held value
            // would mean the slowdown had not been reached.
            Check(Dilation > 0.f && Dilation <= Scene->HeldTimeDilation + 0.02f,
                  "time is slowed right down, not stopped", Str::Printf("dilation %.3f", Dilation));
            if (Boss)
            {
                Check(Boss->GetState() != EBossState::Idle && Boss->GetRowClock() < 1.4f,
                      "after the blow time crawls: her next swing has not landed",
                      Str::Printf("dash clock %.2f s", Boss->GetRowClock()));
            }
            else
            {
                Check(false, "after the blow time crawls: her next swing has not landed");
            }
            // The same comparison as right after the blow, made later: it fails if the swing took
            // any noticeable health in between.
            Check(Near(Health, Scene->HealthAfterDash, 0.004f) && !Player->IsHealthDown(),
                  "the slowed swing does not hurt the player");
        }
        TakeShot("prologue_slowed_axe");
        NextStep();
        return;
    case 3:
        // Takes the fog at 60 % or more while it is still rolling in, so this step has to catch
        // the phase before it moves on.
        if (Assemble->Phase != EVordelAssemblePhase::FogIn || Assemble->GetProgress() < 0.6f)
        {
            return;
        }
        Check(Scene && Scene->bFogStarted, "the black fog rolls in");
        TakeShot("prologue_fog");
        NextStep();
        return;
    case 4:
        // The wait is very short on purpose of the next check: the new world must be looked at
        // while the cover is still up.
        if (!HasArrivedIn(VordelScenes::Dream, 0.05))
        {
            return;
        }
        Check(true, "the flow moves on to the Dream under the fog");
        Check(Assemble->Phase != EVordelAssemblePhase::Idle, "the cover holds over the change of scene",
              Str::Printf("phase %d", static_cast<int32>(Assemble->Phase)));
        TakeShot("fog_held_over_the_change");
        Check(Carried >= 0.f && Near(Carried, 0.03f, 0.004f), "the flow carries 3 % into the Dream",
              Fraction(Carried));
        // The prologue's scene object is no longer at hand here, so this and the later steps
        // compare with a fixed 0.03. A change to HealthAfterDash has to be followed in these
        // numbers and texts.
        Check(Near(Health, 0.03f, 0.004f), "the player starts the Dream at 3 %", Fraction(Health));
        Check(Near(World->GetGlobalTimeDilation(), 1.f, 0.001f), "time runs normally in the Dream");
        NextStep();
        return;
    case 5:
        // Besides the phase, this waits until neither the assemble's own capture nor an engine
        // screenshot is pending, so the picture asked for here does not run into another one.
        if (Assemble->Phase == EVordelAssemblePhase::Shards && Assemble->GetProgress() >= 0.45f &&
            !Assemble->bCapturing && GEngine && !GEngine->IsCapturePending())
        {
            Check(Assemble->bOwnView && Assemble->Takes > 0, "the shards show the Dream's own view",
                  Str::Printf("%d takes", Assemble->Takes));
            Check(FadeBlackFrames == 0, "no black comes between the fog and the shards: the fog is held",
                  Str::Printf("%d frames of the fade's black", FadeBlackFrames));
            TakeShot("dream_glass");
            NextStep();
        }
        else if (StepSeconds > 6.f)
        {
            Check(false, "the shards show the Dream's own view",
                  Str::Printf("phase %d", static_cast<int32>(Assemble->Phase)));
            NextStep();
        }
        return;
    case 6:
        if (Assemble->Phase != EVordelAssemblePhase::Idle || StepSeconds < 0.6f)
        {
            return;
        }
        Check(Player && Near(Health, 0.03f, 0.004f), "the Dream plays on at 3 %", Fraction(Health));
        TakeShot("dream_start");
        NextStep();
        return;
    case 7:
        // Leaves 0.6 s between asking for the last picture and leaving the scene.
        if (StepSeconds < 0.6f)
        {
            return;
        }
        Flow->StartScene(VordelScenes::Void);
        NextStep();
        return;
    case 8:
        if (!HasArrivedIn(VordelScenes::Void, 1.0))
        {
            return;
        }
        Check(Near(Health, 0.03f, 0.004f), "a change of scene keeps the 3 % (Void)", Fraction(Health));
        TakeShot("void_wounded");
        Flow->StartScene(VordelScenes::Dream);
        NextStep();
        return;
    case 9:
        if (!HasArrivedIn(VordelScenes::Dream, 1.0))
        {
            return;
        }
        Check(Near(Health, 0.03f, 0.004f), "and again into the Dream", Fraction(Health));
        {
            UGhostHealthComponent* Component = Player->Health.Get();
            // The count from before the blow lets the check demand exactly one mercy, whatever
            // happened earlier in this scene.
            const int32 Before = Component ? Component->GetMercyCount() : 0;
            if (Component)
            {
                // The lock is lifted first, since a locked component could ignore the blow and the
                // check would then test nothing.
                Component->bDamageLocked = false;
                Component->TakeDamage(999.f, 0.f, false);
            }
            // Read again, because Health was taken at the top of the tick, before the blow.
            const float After = HealthFraction(Player);
            Check(!Player->IsHealthDown() && Near(After, 1.f, 0.001f) && Component &&
                      Component->GetMercyCount() == Before + 1,
                  "in the Dream nobody dies: a killing blow makes the player whole again", Fraction(After));
            // Also read afresh from the flow. Full health in the Dream must not overwrite the
            // carried 3 %, which step 10 expects to find in the fight.
            Check(Flow->CarriedHealth >= 0.f && Near(Flow->CarriedHealth, 0.03f, 0.004f),
                  "but the opening's wound waits for the next scene", Fraction(Flow->CarriedHealth));
        }
        TakeShot("dream_mercy");
        NextStep();
        return;
    case 10:
        // The window is as wide as the largest step of the clock, so a tick cannot jump over it:
        // from 0.39 s the next one lands at 0.49 s at the latest. At ordinary frame rates several
        // ticks fall inside and each calls StartScene. A narrower window could be missed, leaving
        // the step waiting until its limit.
        if (StepSeconds >= 0.4f && StepSeconds < 0.5f)
        {
            Flow->StartScene(VordelScenes::Boss);
        }
        if (!HasArrivedIn(VordelScenes::Boss, 1.0))
        {
            return;
        }
        Check(Near(Health, 0.03f, 0.004f), "out of the Dream, in the fight, the player is at 3 % again",
              Fraction(Health));
        if (UGhostHealthComponent* Component = Player->Health.Get())
        {
            Component->bDamageLocked = false;
            Component->TakeDamage(999.f, 0.f, false);
        }
        // Unlike in the Dream, the blow has to kill here and also clear the carried wound, so that
        // the next life does not start at 3 %.
        Check(Player->IsHealthDown() && Flow->CarriedHealth < 0.f, "in the fight a killing blow kills");
        NextStep();
        return;
    case 11:
        if (StepSeconds < 0.8f)
        {
            return;
        }
        {
            bool bRenewed = false;
            // With the death screen on, the first UI director found is told to retry, in place of
            // a player's choice. With it off nothing is triggered here, and the next step waits
            // for the respawn to happen by itself.
            if (Flow->bDeathScreenEnabled)
            {
                for (TActorIterator<AVordelUIDirector> It(World); It; ++It)
                {
                    It->RetryAfterDeath();
                    bRenewed = true;
                    break;
                }
            }
            UE_LOG(LogVordel, Log, "VORDEL_OPENING_TEST renewed by %s",
                   bRenewed ? "the contract" : "the scene's own respawn");
        }
        NextStep();
        return;
    case 12:
        // HasArrivedIn would not do here: the player may come back in the same world, and no
        // particular scene is asked for. The conditions therefore cover both a respawn in place
        // and a fresh world that is at least a second old.
        if (!Player || Player->IsHealthDown() || StepSeconds < 1.5f || Flow->IsTransitioning() ||
            !World->HasBegunPlay() || World->GetRealTimeSeconds() < 1.0)
        {
            return;
        }
        Check(Near(Health, 1.f, 0.001f), "after the death the player is whole again", Fraction(Health));
        Check(Flow->CarriedHealth < 0.f, "nothing is carried after the death");
        TakeShot("dream_after_death");
        NextStep();
        return;
    default:
        // Reached after the last numbered step; half a second passes after the last picture
        // request before the results are written and the exit is requested.
        if (StepSeconds >= 0.5f)
        {
            WriteResults();
        }
        return;
    }
}
