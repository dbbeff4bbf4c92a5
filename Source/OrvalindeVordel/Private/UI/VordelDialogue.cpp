/*
 * Loads spoken lines from a JSON table on first use and keeps one line active at a time. Say looks
 * an id up, picks one of its options and hands it to ShowLine; SayText takes the same road with
 * text of the caller's own. ShowLine copies the line, stamps it with the world's time and
 * broadcasts it. Nothing here counts a line down: IsLineRunning compares the stamp with the world
 * clock when asked, and GetActiveLine rests on that answer.
 */
#include "UI/VordelDialogue.h"

#include "Core/Paths.h"
#include "Framework/Engine.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Json/Json.h"

IMPLEMENT_CLASS(UVordelDialogueSubsystem)

UVordelDialogueSubsystem* UVordelDialogueSubsystem::Get(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UVordelDialogueSubsystem>() : nullptr;
}

void UVordelDialogueSubsystem::LoadLines()
{
    if (bLoaded)
    {
        return;
    }
    // Set before the read, so a missing or malformed file is tried and warned about once, not on
    // each Say.
    bLoaded = true;
    const std::string Path = FPaths::ProjectContentDir() + "Data/dialogue.json";
    FJsonValue Root;
    std::string Error;
    if (!FJson::LoadFile(Path, Root, Error) || !Root.IsObject())
    {
        UE_LOG(LogVordel, Warning, "Dialogue: could not read %s", Path.c_str());
        return;
    }
    const FJsonValue* LineArray = Root.Find("lines");
    if (!LineArray || !LineArray->IsArray())
    {
        return;
    }
    for (const FJsonValue& Element : LineArray->AsArray())
    {
        const FJsonValue* Id = Element.IsObject() ? Element.Find("Id") : nullptr;
        if (!Id || !Id->IsString() || Id->AsString().empty())
        {
            continue;
        }
        // A later element with the same id replaces the earlier one whole, option memory included.
        FVordelDialogueEntry& Entry = Lines[FName(Id->AsString())];
        Entry = FVordelDialogueEntry();
        Entry.Speaker = Element.GetString("Speaker");
        for (const FJsonValue& Option : Element.GetArray("Options"))
        {
            if (Option.IsString())
            {
                Entry.Options.push_back(Option.AsString());
            }
        }
        const float Seconds = static_cast<float>(Element.GetNumber("Seconds", 0.0));
        // A zero, negative or absent duration leaves the entry's default Seconds in place.
        if (Seconds > 0.f)
        {
            Entry.Seconds = Seconds;
        }
    }
    UE_LOG(LogVordel, Log, "Dialogue: %d line ids loaded", static_cast<int32>(Lines.size()));
}

bool UVordelDialogueSubsystem::IsLineRunning(const UObject* WorldContext) const
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    const double Now = World ? World->GetTimeSeconds() : 0.0;
    // The world must match as well as the time, because a stamp from one world means nothing on
    // another's clock. The end is inclusive: a 2-second line begun at 10 still runs at 12.
    return bLineActive && Now - ActiveLine.StartTime <= ActiveLine.Seconds && World == LineWorld.Get();
}

// bForce lets a line replace one that is still running. An unknown id, or one without options,
// fails even then.
bool UVordelDialogueSubsystem::Say(const UObject* WorldContext, FName LineId, bool bForce)
{
    LoadLines();
    const auto Found = Lines.find(LineId);
    if (Found == Lines.end() || Found->second.Options.empty())
    {
        UE_LOG(LogVordel, Warning, "Dialogue: unknown line id %s", LineId.ToString().c_str());
        return false;
    }
    if (!bForce && IsLineRunning(WorldContext))
    {
        return false;
    }
    FVordelDialogueEntry& Entry = Found->second;
    const int32 Count = static_cast<int32>(Entry.Options.size());
    int32 Index = FMath::RandRange(0, Count - 1);
    // Stepping on when the roll repeats the last option keeps an id from giving the same option
    // twice running. With 3 options and LastOption 2, a roll of 2 becomes (2 + 1) % 3 = 0.
    if (Count > 1 && Index == Entry.LastOption)
    {
        Index = (Index + 1) % Count;
    }
    Entry.LastOption = Index;

    FVordelDialogueLine Line;
    Line.Id = LineId;
    Line.Speaker = Entry.Speaker;
    Line.Text = Entry.Options[Index];
    Line.Seconds = Entry.Seconds;
    Line.OptionIndex = Index;
    ShowLine(WorldContext, Line);
    return true;
}

void UVordelDialogueSubsystem::SayText(const UObject* WorldContext, const std::string& Speaker,
                                       const std::string& Text, float Seconds)
{
    FVordelDialogueLine Line;
    Line.Speaker = Speaker;
    Line.Text = Text;
    Line.Seconds = Seconds;
    ShowLine(WorldContext, Line);
}

void UVordelDialogueSubsystem::ShowLine(const UObject* WorldContext, const FVordelDialogueLine& Line)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    ActiveLine.Id = Line.Id;
    ActiveLine.Speaker = Line.Speaker;
    ActiveLine.Text = Line.Text;
    ActiveLine.Seconds = Line.Seconds;
    ActiveLine.OptionIndex = Line.OptionIndex;
    ActiveLine.StartTime = World ? World->GetTimeSeconds() : 0.0;
    LineWorld = World;
    bLineActive = true;
    UE_LOG(LogVordel, Log, "Dialogue: %s: \"%s\"", ActiveLine.Speaker.c_str(), ActiveLine.Text.c_str());
    OnLineShown.Broadcast(ActiveLine);
}

// The pointer leads to the subsystem's own ActiveLine, which the next ShowLine overwrites, so copy
// what has to last.
const FVordelDialogueLine* UVordelDialogueSubsystem::GetActiveLine(const UObject* WorldContext) const
{
    return IsLineRunning(WorldContext) ? &ActiveLine : nullptr;
}
