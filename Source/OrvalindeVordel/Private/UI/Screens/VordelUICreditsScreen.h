#pragma once

#include "UI/Screens/VordelUIScreen.h"

#include <string>
#include <vector>

// One painted row of the credits; the rows are built anew by every paint.
struct FVordelCreditRow
{
    std::string Text;
    FSlateFontInfo Font;
    FLinearColor Colour;
    // From this row's top to the next row's top.
    float Gap = 0.f;
};

// The scrolling credits card: the team of the "Team:" lines of Content/UI/credits.txt and its credit
// lines, scrolled slowly when they do not fit. A press after a moment, or the clock after a long hold,
// completes the Credits scene once.
class SVordelUICreditsScreen : public SVordelUIScreen
{
public:
    SVordelUICreditsScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector);
    FName GetPageName() const override { return "Credits"; }
    void ActivateSelection() override;
    void GoBack() override { ActivateSelection(); }
    // Ends the card by itself once the scroll has finished and the hold has passed.
    void RefreshItems() override;
    bool ClickAt(FVector2D LocalPoint, FVector2D LocalSize) override;
    void PaintScreen(FVordelUIPaintContext& Context, FVector2D LocalSize, double Seconds) const override;

    // Fills TeamNames and CreditLines from the lines of a credits file; without a credit line the
    // built-in lines stand in.
    void ReadLines(const std::vector<std::string>& Lines);
    // The team and the credit lines as rows, the lines wrapped to a paint of that width.
    std::vector<FVordelCreditRow> BuildRows(double Width) const;
    // Sets ScrollSeconds for a list that overflows its view by that much (0 or less: nothing scrolls).
    void SetOverflow(float Overflow) const;
    // How far the list has moved up T seconds after opening.
    float GetScrollOffset(float T, float Overflow) const;

    static const std::vector<std::string>& GetBuiltInLines();

    float MinPressSeconds = 1.5f;
    float HoldSeconds = 24.f;
    float ScrollSpeed = 46.f;
    float ScrollDelay = 2.5f;
    std::vector<std::string> TeamNames;
    std::vector<std::string> CreditLines;
    // When the scroll ends, in seconds after opening, as the last paint found it.
    mutable float ScrollSeconds = 0.f;
    bool bEnded = false;
};
