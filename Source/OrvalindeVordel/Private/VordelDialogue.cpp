/*
 * Picks spoken lines from a JSON table, makes one at a time the active line, and paints a line in
 * a box near the bottom of the screen. Say looks up an id and chooses one of its texts, SayText
 * takes the text as given, and both end in ShowLine, which stores the line and broadcasts it. The
 * subsystem times the active line by world time. The widget holds its own copy, handed over
 * through TakeLine, and times it by the real clock, so the two can end at different moments.
 */
#include "VordelDialogue.h"

#include "Core/Paths.h"
#include "Core/Time.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "VordelFlowSubsystem.h"
#include "VordelUIKit.h"
#include "Json/Json.h"

#include <algorithm>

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
    // Set before the read, so a missing or malformed file is tried and warned about once, and
    // later calls work with an empty table.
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
        // A missing, zero or negative duration keeps the entry's default.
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
    // The world must match because the start time is on that world's clock and means nothing on
    // another's. The end is inclusive: a 2 second line begun at 10 still runs at 12.
    return bLineActive && Now - ActiveLine.StartTime <= ActiveLine.Seconds && World == LineWorld.Get();
}

bool UVordelDialogueSubsystem::Say(const UObject* WorldContext, FName LineId, bool bForce)
{
    LoadLines();
    const auto Found = Lines.find(LineId);
    // An id without any text counts as unknown, which also keeps the random range below from being
    // empty.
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
    // Avoids the same text twice in a row by stepping to the next, wrapping at the end: with 3
    // options and 2 used last, a draw of 2 becomes 0. The option after the last one is therefore
    // twice as likely as it would be by the draw alone.
    if (Count > 1 && Index == Entry.LastOption)
    {
        Index = (Index + 1) % Count;
    }
    // Stored only once the line is accepted, so a refused call leaves the memory alone.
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

// Replaces a running line without asking, unlike an unforced Say. The id stays none and the option
// index 0.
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
    // The start time is taken here; one set by the caller in Line is ignored.
    ActiveLine.StartTime = World ? World->GetTimeSeconds() : 0.0;
    LineWorld = World;
    bLineActive = true;
    UE_LOG(LogVordel, Log, "Dialogue: %s: \"%s\"", ActiveLine.Speaker.c_str(), ActiveLine.Text.c_str());
    // Broadcast last, so a listener that asks for the active line already gets the new one.
    OnLineShown.Broadcast(ActiveLine);
}

const FVordelDialogueLine* UVordelDialogueSubsystem::GetActiveLine(const UObject* WorldContext) const
{
    // Points at the member itself, so the next ShowLine overwrites what the caller sees; copy the
    // line to keep it.
    return IsLineRunning(WorldContext) ? &ActiveLine : nullptr;
}

SVordelUIDialogue::SVordelUIDialogue(UVordelFlowSubsystem* InFlow) : Flow(InFlow) {}

void SVordelUIDialogue::TakeLine(const FVordelDialogueLine& Line, double Now)
{
    Speaker = Line.Speaker;
    Text = Line.Text;
    Seconds = std::max(Line.Seconds, 0.3f);
    StartedAt = Now;
    // A negative value means not ended early, which clears an EndLine made on the previous line.
    EndedAt = -1.0;
}

bool SVordelUIDialogue::IsShowingLine(double Now) const
{
    return !Text.empty() && EndedAt < 0.0 && Now - StartedAt < Seconds;
}

void SVordelUIDialogue::EndLine(double Now)
{
    if (IsShowingLine(Now))
    {
        EndedAt = Now;
    }
}

int32 SVordelUIDialogue::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry,
                                 const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
                                 int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
    // Now in TakeLine and EndLine must come from this same clock, or the line shows for the wrong
    // time.
    if (!IsShowingLine(FPlatformTime::Seconds()))
    {
        return LayerId;
    }
    FVordelUIPaintContext Context{&OutDrawElements, &AllottedGeometry, LayerId};
    const FVector2D Size = AllottedGeometry.GetLocalSize();
    const FVector2D BoxSize(std::min(Size.X * 0.7, 900.0), 110.0);
    // Centered, 40 units above the bottom: at 1920 by 1080 the box is 900 wide and starts at (510,
    // 930).
    const FVector2D BoxPosition((Size.X - BoxSize.X) / 2, Size.Y - BoxSize.Y - 40);
    VordelUIKit::FillRect(Context, BoxPosition, BoxSize, VordelUIKit::SrgbColor(0x0B0A12, 0.82f));
    VordelUIKit::DrawRectOutline(Context, BoxPosition, BoxSize, VordelUIKit::GoldColor(), 2.f);
    const FVector2D TextAt = BoxPosition + FVector2D(24, 16);
    VordelUIKit::DrawText(Context, Speaker, VordelUIKit::MakeFont(18.f, "Bold"), TextAt,
                          VordelUIKit::AmberColor());
    float Y = static_cast<float>(TextAt.Y) + 30.f;
    const FSlateFontInfo Font = VordelUIKit::MakeFont(18.f, "Regular");
    // 48 is the 24 unit text inset on both sides, leaving 852 of a 900 wide box.
    for (const std::string& Line : VordelUIKit::WrapWords(Text, Font, static_cast<float>(BoxSize.X - 48)))
    {
        VordelUIKit::DrawText(Context, Line, Font, FVector2D(TextAt.X, Y), VordelUIKit::CreamColor());
        Y += 24.f;
    }
    return Context.LayerId;
}
