// The credits as a scene to walk: a long side-view corridor where the credits drop in block by block
// as words standing in the world. Each can be cut once read; the rows above a cut row glide down to
// close the gap. Reaching the far end completes the scene and the flow shows the ending card.
#pragma once

#include "Core/Name.h"
#include "Object/Fields.h"
#include "VordelSceneBuilder.h"

#include <string>
#include <vector>

class ACutSeam;
class AVordelCreditWord;
class AVordelPropActor;

// What the credits file holds: the team's names (the last "Team:" line wins) and the credit lines, or
// the built-in lines when it holds none. Each word is an actor of its own in the corridor, so a file
// gives at most MaxLines credit lines of at most MaxLineLetters letters and MaxTeamNames names; bCut
// tells that it held more.
struct FVordelCreditsText
{
    static constexpr size_t MaxLines = 100;
    static constexpr int32 MaxLineLetters = 120;
    static constexpr size_t MaxTeamNames = 12;

    std::vector<std::string> TeamNames;
    std::vector<std::string> CreditLines;
    bool bCut = false;
};

class AVordelCreditsScene : public AVordelSceneBuilder
{
    DECLARE_CLASS(AVordelCreditsScene, AVordelSceneBuilder)
public:
    AVordelCreditsScene();

    FName GetSceneName() const override;
    FTransform BuildScene() override;
    void Tick(float DeltaSeconds) override;

    void AddCreditBlock(const std::string& Heading, const std::vector<std::string>& Lines, bool bTitle);
    static std::vector<std::string> WrapCreditLine(const std::string& Line, int32 MaxChars);
    static FVordelCreditsText ReadCreditsText(const std::vector<std::string>& FileLines);
    // Content/UI/credits.txt read, its faults and cuts named once.
    static FVordelCreditsText LoadCreditsText();
    static const std::vector<std::string>& GetBuiltInLines();
    void FinishCredits();
    void DressCorridor(AVordelPropActor* Set, float Length);
    // Sets the rest heights the words glide to after cuts.
    void Reflow();

    // Wider than one 24-letter line at two art pixels a letter pixel, so neighbouring blocks never touch.
    float BlockSpacing = 1400.f;
    // The title's wider letters keep their left edge clear of the seam's swing.
    float FirstBlockDistance = 1300.f;
    float BottomLineGap = 40.f;
    // A letter pixel of one art pixel (4 cm) breaks up under the pixel look at the side distance; two
    // keep the small lines readable.
    int32 LinePixels = 2;
    int32 HeadingPixels = 3;
    int32 TitlePixels = 4;
    float NearClipMargin = 260.f;
    float ExposureBias = 0.f;
    float FirstBlockSeconds = 1.2f;
    float BlockGapSeconds = 0.8f;
    float DropSeconds = 1.3f;
    float DropHeight = 1400.f;
    FName FallbackNextScene = "Title";
    std::vector<TObjectPtr<AVordelCreditWord>> Words;
    TObjectPtr<ACutSeam> Seam;
    UPROPERTIES(BlockSpacing, FirstBlockDistance, BottomLineGap, LinePixels, HeadingPixels, TitlePixels,
                NearClipMargin, ExposureBias, FirstBlockSeconds, BlockGapSeconds, DropSeconds, DropHeight,
                FallbackNextScene, Words, Seam)

    FVector Origin = FVector(0, 0, 100);
    float EndX = 0.f;
    float Elapsed = 0.f;
    std::vector<std::vector<float>> RowHeights;
    float ArtPixel = 5.f;
    int32 BlockCount = 0;
    int32 BlocksShown = 0;
    int32 LandedWords = 0;
    int32 CutWords = 0;
    int32 LastSwitchCount = 0;
    bool bMusicStarted = false;
    bool bFinished = false;
    // What the dressing could stand in the foreground, for the build's log line.
    int32 AudienceCrabs = 0;
    bool bTripodStands = false;
};
