#pragma once

#include "UI/Screens/VordelUIPagedScreen.h"

#include <string>

// Over the paused game: resume, settings, controls, restarts and the road back to the title.
class SVordelUIPauseScreen : public SVordelUIPagedScreen
{
public:
    SVordelUIPauseScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector);

    // "Miravo IV · " and the shown name of the current scene.
    static std::string MakeSceneTitle(const UVordelFlowSubsystem* InFlow);

protected:
    FName GetMainPageName() const override { return "Pause"; }
    void GoBackFromMain() override;

private:
    void ResumeGame();
    void PaintKit(FVordelKitPainter& Painter, double Seconds) const override;
    void PaintPlain(FVordelUIPaintContext& Context, FVector2D Size, double Seconds) const override;
};
