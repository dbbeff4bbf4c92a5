// Spoken lines: the dialogue subsystem makes a line the active one and tells its listeners (the voice
// player among them).
#pragma once

#include "Framework/Subsystems.h"
#include "Object/Delegates.h"

#include <string>

// A line as shown and as sent to the listeners.
struct FVordelDialogueLine
{
    // None for a line given as plain text.
    FName Id;
    std::string Speaker;
    std::string Text;
    float Seconds = 2.6f;
    // The text variant chosen for the line.
    int32 OptionIndex = 0;
    // World time at which the line was shown.
    double StartTime = 0.0;
};

class UVordelDialogueSubsystem : public UGameInstanceSubsystem
{
    DECLARE_CLASS(UVordelDialogueSubsystem, UGameInstanceSubsystem)
public:
    static UVordelDialogueSubsystem* Get(const UObject* WorldContext);

    // Makes the line the active one, stamped with the context's world time, and tells the listeners.
    void ShowLine(const UObject* WorldContext, const FVordelDialogueLine& Line);

    TMulticastDelegate<const FVordelDialogueLine&> OnLineShown;
    FVordelDialogueLine ActiveLine;
};
