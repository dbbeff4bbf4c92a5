/*
 * Picks a spoken line, makes it the active one and broadcasts it. Say fills the line table on
 * first use, turns down unknown ids and, unless forced, any request made while a line is running,
 * then draws one of the texts; SayText uses neither the table nor those checks. Both end in
 * ShowLine, which stamps the line with its world and start time. No timer ends a line:
 * IsLineRunning works out from that stamp, whenever asked, whether it is still up.
 */
#include "Audio/VordelDialogue.h"

#include "Core/Paths.h"
#include "Framework/Engine.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Json/Json.h"
#include "Json/JsonRecord.h"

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
    // Set before the read, so a missing or malformed file is tried once and not again on every
    // Say.
    bLoaded = true;
    const std::string Path = FPaths::ProjectContentDir() + "Data/dialogue.json";
    FJsonValue Root;
    const FJsonValue* LineArray = nullptr;
    if (!FJson::LoadDataFile(Path, EJsonType::Object, "Dialogue", Root) ||
        !(LineArray = FJson::FindRequired(Root, "lines", EJsonType::Array, "Dialogue", Path)))
    {
        return;
    }
    // A line shows for at most a minute; a bigger number would keep it up for good.
    static const FFieldRange SecondsRange{"Seconds", 0, 60};
    const FJsonReadSite Site{Path.c_str(), "lines"};
    for (size_t I = 0; I < LineArray->AsArray().size(); ++I)
    {
        const FJsonValue& Element = LineArray->AsArray()[I];
        const FJsonValue* Id = Element.IsObject() ? Element.Find("Id") : nullptr;
        if (!Id || !Id->IsString() || Id->AsString().empty())
        {
            VordelJson::WarnIgnored(Site.Element(I), "an object with a text Id");
            continue;
        }
        // A later element with the same id replaces the earlier one whole, option memory included.
        FVordelDialogueEntry& Entry = Lines[FName(Id->AsString())];
        Entry = FVordelDialogueEntry();
        Entry.Speaker = Element.GetString("Speaker");
        const FJsonValue* Options = Element.Find("Options");
        // An entry without options gets a warning but stays in the table; Say then treats its id
        // as unknown. Options that are not text are skipped.
        if (!Options || !Options->IsArray() || Options->AsArray().empty())
        {
            VordelJson::WarnIgnored(Site.Element(I).Field("Options"), "an array of texts");
        }
        for (const FJsonValue& Option : Element.GetArray("Options"))
        {
            if (Option.IsString())
            {
                Entry.Options.push_back(Option.AsString());
            }
        }
        // A missing Seconds, a failed read or a 0 leaves the entry at its default of 2.6.
        double Seconds = 0;
        if (const FJsonValue* Value = Element.Find("Seconds");
            Value && JsonReadNumber(*Value, SecondsRange, Site.Element(I).Field("Seconds"), Seconds) &&
            Seconds > 0)
        {
            Entry.Seconds = static_cast<float>(Seconds);
        }
    }
    UE_LOG(LogVordel, Log, "Dialogue: %d line ids loaded", static_cast<int32>(Lines.size()));
}

// Times from two worlds cannot be compared, so a line counts as running only for a context in the
// world it was shown in. Shown at 10.0 for 2.6 seconds, it runs up to and including 12.6.
bool UVordelDialogueSubsystem::IsLineRunning(const UObject* WorldContext) const
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    const double Now = World ? World->GetTimeSeconds() : 0.0;
    return bLineActive && Now - ActiveLine.StartTime <= ActiveLine.Seconds && World == LineWorld.Get();
}

bool UVordelDialogueSubsystem::Say(const UObject* WorldContext, FName LineId, bool bForce)
{
    LoadLines();
    const auto Found = Lines.find(LineId);
    if (Found == Lines.end() || Found->second.Options.empty())
    {
        UE_LOG(LogVordel, Warning, "Dialogue: unknown line id %s", LineId.ToString().c_str());
        return false;
    }
    // Refused before an option is drawn, so LastOption still names the text that was last shown.
    if (!bForce && IsLineRunning(WorldContext))
    {
        return false;
    }
    FVordelDialogueEntry& Entry = Found->second;
    const int32 Count = static_cast<int32>(Entry.Options.size());
    int32 Index = FMath::RandRange(0, Count - 1);
    // Stepping on by one avoids a repeat without a second draw: with 3 options and 2 used last, a
    // draw of 2 becomes (2 + 1) % 3 = 0. LastOption starts at -1, which no draw matches.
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
    // The start time is taken here; a StartTime in the given line is ignored.
    ActiveLine.StartTime = World ? World->GetTimeSeconds() : 0.0;
    LineWorld = World;
    bLineActive = true;
    UE_LOG(LogVordel, Log, "Dialogue: %s: \"%s\"", ActiveLine.Speaker.c_str(), ActiveLine.Text.c_str());
    // Comes last so that a listener calling GetActiveLine already finds the new line. Listeners
    // get a reference to the stored line, which the next ShowLine overwrites, so one that needs it
    // longer must copy it.
    OnLineShown.Broadcast(ActiveLine);
}

const FVordelDialogueLine* UVordelDialogueSubsystem::GetActiveLine(const UObject* WorldContext) const
{
    return IsLineRunning(WorldContext) ? &ActiveLine : nullptr;
}
