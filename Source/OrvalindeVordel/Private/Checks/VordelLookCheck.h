// With -VordelLookCheck, the two ways of looking around in first person: with the mouse, where look
// input turns the view and the right arrow steps sideways, and with the arrow keys, where the right
// arrow turns the view, the up arrow tilts it and the mouse turns nothing. Keys go through the player
// controller as the keyboard's would; the results go to Saved/LookCheck/results.txt and the game ends.
#pragma once

#include "Framework/Subsystems.h"

#include <string>
#include <vector>

class UVordelFlowSubsystem;

class UVordelLookCheck : public UTickableWorldSubsystem
{
    DECLARE_CLASS(UVordelLookCheck, UTickableWorldSubsystem)
public:
    bool ShouldCreateSubsystem(UObject* Outer) const override;
    void Tick(float DeltaTime) override;

    void Check(bool bPassed, const std::string& Text);
    void WriteResults();
    // Whether the profile, saved now and read back from its slot, has arrow-key look off: what the
    // next start of the game would find. True when no profile is loaded, as nothing is kept then.
    static bool IsMouseLookKept(UVordelFlowSubsystem& Flow);

    // 0 to 7 while running, 100 once written.
    int32 Step = 0;
    float StepStartSeconds = -1.f;
    float StartYaw = 0.f;
    float StartPitch = 0.f;
    // The largest sideways move input seen during the step.
    float SideMax = 0.f;
    std::vector<std::string> Lines;
    int32 Failed = 0;

private:
    void BeginStep(int32 Next, float Now, float Yaw, float Pitch);
};
