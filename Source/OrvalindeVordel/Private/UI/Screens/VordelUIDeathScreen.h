#pragma once

#include "UI/Screens/VordelUIScreen.h"

#include <string>

// The ending card over the last world: how the run went, then the boss again or the title.
class SVordelUIDeathScreen : public SVordelUIScreen
{
public:
    SVordelUIDeathScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector, bool bInVictory);
    FName GetPageName() const override { return bVictory ? FName("Victory") : FName("Death"); }
    FVordelMenu* GetActiveMenu() override { return &Menu; }
    void PaintScreen(FVordelUIPaintContext& Context, FVector2D LocalSize, double Seconds) const override;

    // "Time m:ss   ·   Hits taken h   ·   Twinkles p".
    static std::string MakeStatsLine(int32 Seconds, int32 Hits, int32 Twinkles);

    mutable FVordelMenu Menu;
    std::string StatsLine;
    bool bVictory = true;

private:
    void RetryBoss();
    void PaintKit(FVordelKitPainter& Painter, double Seconds) const;
    void PaintPlain(FVordelUIPaintContext& Context, FVector2D Size, double Seconds) const;
};
