// The title: the sample record, the sealed ones, settings, controls and quit over the moving backdrop.
#pragma once

#include "UI/Screens/VordelUIPagedScreen.h"

#include <string>

class SVordelUITitleScreen : public SVordelUIPagedScreen
{
public:
    SVordelUITitleScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector);
    void RefreshItems() override;

    // The fake second record, coming apart into dots once the cursor rests on it.
    std::string GetFakeRecordText() const;

    // The sideways jolt of the main menu, in kit pixels, Age seconds after a refused row was confirmed.
    static int32 RefusalShake(double Age);

    float BackdropFramesPerSecond = 8.f;
    float DimAlpha = 0.62f;
    float DissolveDelay = 0.7f;
    float DissolveSeconds = 1.3f;
    double ResetArmedTime = -1000.0;
    double DissolveStartTime = -1.0;
    // When "New Game — Empty" was last confirmed: the press is answered with a refusal, not lost.
    double RefusedAt = -1000.0;

protected:
    FName GetMainPageName() const override { return "Title"; }
    void AddOwnSettingsRows() override;

private:
    void Continue();
    void Refuse();
    void ResetRecords();
    void PaintKit(FVordelKitPainter& Painter, double Seconds) const override;
    void PaintPlain(FVordelUIPaintContext& Context, FVector2D Size, double Seconds) const override;
};
