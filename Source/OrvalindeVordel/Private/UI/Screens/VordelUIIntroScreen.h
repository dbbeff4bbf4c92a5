#pragma once

#include "UI/Screens/VordelUIScreen.h"

#include <string>

// The card between the title and the first scene: the record's name over the logo while the music
// changes; it goes on by itself after a few seconds or at a press.
class SVordelUIIntroScreen : public SVordelUIScreen
{
public:
    SVordelUIIntroScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector);
    FName GetPageName() const override { return "Intro"; }
    void ActivateSelection() override;
    void GoBack() override { ActivateSelection(); }
    void RefreshItems() override;
    bool ClickAt(FVector2D LocalPoint, FVector2D LocalSize) override;
    void PaintScreen(FVordelUIPaintContext& Context, FVector2D LocalSize, double Seconds) const override;

    // "THE NAMELESS" unless the record being played has a name.
    std::string GetRecordName() const;
    std::string GetLoadingText(double Seconds) const;

    float AutoAdvanceSeconds = 4.5f;
    float MinPressSeconds = 1.f;
    bool bAdvanced = false;
    bool bMusicStarted = false;
};
