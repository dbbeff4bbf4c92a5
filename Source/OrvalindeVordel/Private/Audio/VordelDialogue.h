// Spoken lines: the dialogue subsystem makes a line the active one and tells its listeners (the voice
// player among them); the dialogue box (VordelUIDialogue) shows it on screen.
#pragma once

#include "Framework/Subsystems.h"
#include "Object/Delegates.h"

#include <string>
#include <unordered_map>
#include <vector>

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

// One line of the dialogue file: who says it and the texts it may be said with.
struct FVordelDialogueEntry
{
    std::string Speaker;
    std::vector<std::string> Options;
    float Seconds = 2.6f;
    // The option chosen last time, so that a line with several options never repeats at once.
    int32 LastOption = -1;
};

// Serves spoken lines by id from Data/dialogue.json (read on the first Say, once per run) and keeps
// the line shown last. It draws nothing: the UI director hands each line to the dialogue box.
class UVordelDialogueSubsystem : public UGameInstanceSubsystem
{
    DECLARE_CLASS(UVordelDialogueSubsystem, UGameInstanceSubsystem)
public:
    static UVordelDialogueSubsystem* Get(const UObject* WorldContext);

    // Shows one of the line's texts; false for an unknown line, or when a line still runs in the
    // caller's world and bForce is not set.
    bool Say(const UObject* WorldContext, FName LineId, bool bForce);
    // Shows the text as a line of its own for exactly the given seconds, replacing any running line.
    void SayText(const UObject* WorldContext, const std::string& Speaker, const std::string& Text,
                 float Seconds);
    // Makes the line the active one, stamped with the context's world time, and tells the listeners.
    void ShowLine(const UObject* WorldContext, const FVordelDialogueLine& Line);
    // The line still up in the context's world, or null.
    const FVordelDialogueLine* GetActiveLine(const UObject* WorldContext) const;
    // Forgets the active line without telling anyone; a box showing it keeps its own copy.
    void ClearLine() { bLineActive = false; }

    TMulticastDelegate<const FVordelDialogueLine&> OnLineShown;
    std::unordered_map<FName, FVordelDialogueEntry> Lines;
    bool bLoaded = false;
    bool bLineActive = false;
    FVordelDialogueLine ActiveLine;
    TWeakObjectPtr<UWorld> LineWorld;

private:
    void LoadLines();
    bool IsLineRunning(const UObject* WorldContext) const;
};
