#pragma once

#include "UI/Screens/VordelUIScreen.h"

#include <string>

class UVordelFlowSlotSave;

// The three save records and BACK; it plays a chosen record and refuses an empty one.
class SVordelUISaveSlotsScreen : public SVordelUIScreen
{
public:
    SVordelUISaveSlotsScreen(UVordelFlowSubsystem* InFlow, AVordelUIDirector* InDirector);
    FName GetPageName() const override { return "SaveSlots"; }
    void MoveSelection(int32 Dx, int32 Dy) override;
    void ActivateSelection() override;
    void GoBack() override;
    std::string GetItemLabel() const override;
    void HoverAt(FVector2D LocalPoint, FVector2D LocalSize) override;
    bool ClickAt(FVector2D LocalPoint, FVector2D LocalSize) override;
    FVector2D GetItemPosition(int32 Index, FVector2D LocalSize) const override;
    void PaintScreen(FVordelUIPaintContext& Context, FVector2D LocalSize, double Seconds) const override;

    // Entries 0..2 are the cards of records 1..3, 3 is BACK.
    void SetSelected(int32 Entry);
    // The entry under a point of the plain layout of that size, or -1.
    static int32 HitTest(FVector2D Point, FVector2D Size);
    static std::string GetSceneTitle(const std::string& Scene);
    static std::string GetSceneDescription(const std::string& Scene);
    // The card's headline: the record's name and furthest scene, but the first-run sample's own words.
    static std::string GetRecordHeadline(const UVordelFlowSlotSave& Record);

    static constexpr int32 BackEntry = 3;
    int32 Selected = 0;
    double SelectionTime = 0.0;

private:
    void PaintCard(FVordelUIPaintContext& Context, int32 Index, FVector2D Size, double Seconds) const;
    float GetEmphasis(int32 Entry, double Seconds) const;
};
