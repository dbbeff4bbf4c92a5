/*
 * Each tick weighs three facts: whether the player controller wants the cursor shown, whether the
 * window is in front and whether the mouse is captured. From these it holds the cursor, asks for
 * the capture again or does nothing. The last cursor state and the next retry time live in the
 * object, so a change is acted on at once while a refused capture is asked for only every
 * RetrySeconds.
 */
#include "Flow/VordelMouseLock.h"

#include "Core/CommandLine.h"
#include "Core/Log.h"
#include "Core/Time.h"
#include "Framework/GameFramework.h"
#include "Framework/World.h"
#include "Input/InputSystem.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"

IMPLEMENT_CLASS(UVordelMouseLock)

bool UVordelMouseLock::IsMouseFree()
{
    static const bool bFree = []
    {
        const std::string& Line = FCommandLine::Get();
        for (const char* Switch :
             {"VordelUITest", "VordelAutoTest", "VordelDemoReel", "VordelShowcase", "VordelFreeMouse"})
        {
            if (FParse::Param(Line, Switch))
            {
                return true;
            }
        }
        return false;
    }();
    return bFree;
}

void UVordelMouseLock::Tick(float DeltaTime)
{
    FInputSystem& Input = FInputSystem::Get();
    UWorld* World = GetWorld();
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    if (IsMouseFree() || !Controller || !Input.HasDevices())
    {
        return;
    }
    const bool bHidden = !Controller->WantsCursorShown();
    // The first tick counts as a change, since bWasHidden means nothing until bHasState is set.
    const bool bChanged = !bHasState || bHidden != bWasHidden;
    bHasState = true;
    bWasHidden = bHidden;
    const bool bFront = Input.IsWindowInFront();
    const bool bCaptured = Input.IsMouseCaptured();
    const int32 State = MakeState(bHidden, bFront, bCaptured);
    // Logs changes only. Hidden, in front and captured gives 1 + 2 + 4 = 7; the starting value of
    // -1 matches no state, so the first one is logged.
    if (State != LastLogState)
    {
        LastLogState = State;
        UE_LOG(LogVordel, Log, "Mouse: %s; window %s; %s",
               bHidden ? "play, held in the middle" : "menu, free", bFront ? "in front" : "behind",
               bCaptured ? "captured" : "not captured");
    }
    if (!bHidden || !bFront)
    {
        return;
    }
    if (bCaptured)
    {
        Input.HoldCursorInMiddle();
        return;
    }
    // The system refused the capture (the window lost focus a moment): ask again now and then; play's
    // input mode makes the window take the mouse at the next input step.
    const double Now = FPlatformTime::Seconds();
    if (bChanged || Now >= NextRetryTime)
    {
        NextRetryTime = Now + RetrySeconds;
        Controller->SetInputMode(FInputModeGameOnly());
    }
}
