#include "VordelDialogue.h"

#include "Core/Time.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "VordelFlowSubsystem.h"
#include "VordelUIKit.h"

#include <algorithm>

IMPLEMENT_CLASS(UVordelDialogueSubsystem)

UVordelDialogueSubsystem* UVordelDialogueSubsystem::Get(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UVordelDialogueSubsystem>() : nullptr;
}

void UVordelDialogueSubsystem::ShowLine(const UObject* WorldContext, const FVordelDialogueLine& Line)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    ActiveLine = Line;
    ActiveLine.StartTime = World ? World->GetTimeSeconds() : 0.0;
    UE_LOG(LogVordel, Log, "Dialogue: %s: \"%s\"", ActiveLine.Speaker.c_str(), ActiveLine.Text.c_str());
    OnLineShown.Broadcast(ActiveLine);
}

SVordelUIDialogue::SVordelUIDialogue(UVordelFlowSubsystem* InFlow) : Flow(InFlow) {}

void SVordelUIDialogue::TakeLine(const FVordelDialogueLine& Line, double Now)
{
    Speaker = Line.Speaker;
    Text = Line.Text;
    Seconds = std::max(Line.Seconds, 0.3f);
    StartedAt = Now;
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
    if (!IsShowingLine(FPlatformTime::Seconds()))
    {
        return LayerId;
    }
    FVordelUIPaintContext Context{&OutDrawElements, &AllottedGeometry, LayerId};
    const FVector2D Size = AllottedGeometry.GetLocalSize();
    const FVector2D BoxSize(std::min(Size.X * 0.7, 900.0), 110.0);
    const FVector2D BoxPosition((Size.X - BoxSize.X) / 2, Size.Y - BoxSize.Y - 40);
    VordelUIKit::FillRect(Context, BoxPosition, BoxSize, VordelUIKit::SrgbColor(0x0B0A12, 0.82f));
    VordelUIKit::DrawRectOutline(Context, BoxPosition, BoxSize, VordelUIKit::GoldColor(), 2.f);
    const FVector2D TextAt = BoxPosition + FVector2D(24, 16);
    VordelUIKit::DrawText(Context, Speaker, VordelUIKit::MakeFont(18.f, "Bold"), TextAt,
                          VordelUIKit::AmberColor());
    float Y = static_cast<float>(TextAt.Y) + 30.f;
    const FSlateFontInfo Font = VordelUIKit::MakeFont(18.f, "Regular");
    for (const std::string& Line : VordelUIKit::WrapWords(Text, Font, static_cast<float>(BoxSize.X - 48)))
    {
        VordelUIKit::DrawText(Context, Line, Font, FVector2D(TextAt.X, Y), VordelUIKit::CreamColor());
        Y += 24.f;
    }
    return Context.LayerId;
}
