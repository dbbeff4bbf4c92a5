/*
 * Lays the credits out as blocks of words along a corridor and runs them until the player reaches
 * its end. BuildScene reads the text, adds the blocks, then sizes the floor, lights and scenery
 * from the number of blocks, so the blocks have to come first. Tick advances one shared clock that
 * drives the falling words, lets rows sink when those below have been cut, and starts music and
 * cues. Crossing EndX hands over to FinishCredits, which leaves the scene through the flow
 * subsystem or, failing that, by opening a level itself.
 */
#include "Scenes/Credits/VordelCreditsScene.h"

#include "Audio/VordelAudio.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Effects/VordelVfxTuning.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Assets.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Lights.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Kit/VordelPropKit.h"
#include "Kit/VordelUIKit.h"
#include "Kit/VordelVisuals.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"
#include "Reality/CutSeam.h"
#include "Reality/VordelDreamShift.h"
#include "Scenes/Credits/VordelCreditWord.h"
#include "UI/VordelUIDirector.h"

#include <algorithm>
#include <cctype>
#include <cmath>

IMPLEMENT_CLASS(AVordelCreditsScene)

namespace
{
const FName CreditsMusic("music_credits_loop");
// The crab of the breakout, which the audience copies at its own size where no slot names another: the
// arena's deck keeps its own shell and legs, so the slot is not set for the credits' sake.
const char* const AudienceCrabPath =
    "/Game/VordelDemo/Art/Arena/giant_crab/StaticMeshes/SM_GiantCrab.SM_GiantCrab";

// Changes ASCII letters alone. The bytes of a multi-byte UTF-8 character lie outside a to z and
// pass through untouched, so accented letters stay as written.
std::string Capitals(std::string Text)
{
    for (char& C : Text)
    {
        if (C >= 'a' && C <= 'z')
        {
            C = static_cast<char>(C - 'a' + 'A');
        }
    }
    return Text;
}
} // namespace

AVordelCreditsScene::AVordelCreditsScene()
{
    PrimaryActorTick.bCanEverTick = true;
}

FName AVordelCreditsScene::GetSceneName() const
{
    return VordelScenes::Credits;
}

const std::vector<std::string>& AVordelCreditsScene::GetBuiltInLines()
{
    static const std::vector<std::string> Lines = {
        "Models and pictures made by our own mesh and picture makers",
        "Music composed for the game",
        "Made on our own engine layer, version 1.0, by its founding engineers",
    };
    return Lines;
}

// Sorts raw lines into credit lines and team names, skipping blank lines and those starting with
// #. Text beyond the limits is dropped and bCut set, so that the caller can report it once for the
// whole file.
FVordelCreditsText AVordelCreditsScene::ReadCreditsText(const std::vector<std::string>& FileLines)
{
    FVordelCreditsText Out;
    for (const std::string& Raw : FileLines)
    {
        const std::string Line = Str::Trim(Raw);
        if (Line.empty() || Line[0] == '#')
        {
            continue;
        }
        const int32 Letters = Str::Utf8Len(Line);
        Out.bCut = Out.bCut || Letters > FVordelCreditsText::MaxLineLetters;
        // Length is counted and sliced in UTF-8 characters, not bytes, so the cut can't split one.
        // The second trim removes a space that the cut may have left at the end.
        const std::string Kept = Letters > FVordelCreditsText::MaxLineLetters
                                     ? Str::Trim(Str::Utf8Slice(Line, 0, FVordelCreditsText::MaxLineLetters))
                                     : Line;
        if (!Str::StartsWithIgnoreCase(Kept, "Team:"))
        {
            if (Out.CreditLines.size() < FVordelCreditsText::MaxLines)
            {
                Out.CreditLines.push_back(Kept);
            }
            else
            {
                Out.bCut = true;
            }
            continue;
        }
        // The last team line names the team.
        Out.TeamNames.clear();
        // The 5 skips the prefix "Team:". Empty pieces are passed over, so "Team: A, , B" gives
        // two names. As the list was cleared first, a later team line without names leaves none,
        // and BuildScene then omits that block.
        for (const std::string& Piece : Str::Split(std::string_view(Kept).substr(5), ","))
        {
            std::string Name = Str::Trim(Piece);
            if (Name.empty())
            {
                continue;
            }
            // Tested after the empty pieces are skipped, so a trailing comma behind a full list
            // doesn't count as a name left out.
            if (Out.TeamNames.size() == FVordelCreditsText::MaxTeamNames)
            {
                Out.bCut = true;
                break;
            }
            Out.TeamNames.push_back(std::move(Name));
        }
    }
    // Depends on the credit lines alone: a file with just a team line keeps its names and gets the
    // built-in lines beside them.
    if (Out.CreditLines.empty())
    {
        Out.CreditLines = GetBuiltInLines();
    }
    return Out;
}

// If reading yields no lines, ReadCreditsText falls back to the built-in ones, so the credits have
// text either way.
FVordelCreditsText AVordelCreditsScene::LoadCreditsText()
{
    const std::string Path = FPaths::Combine(VordelUIKit::GetUIDir(), "credits.txt");
    std::vector<std::string> FileLines;
    VordelUIKit::ReadTextFile(Path, "the built-in credits stand in", FileLines);
    FVordelCreditsText Text = ReadCreditsText(FileLines);
    if (Text.bCut)
    {
        UE_LOG(LogVordel, Warning,
               "VORDEL_CREDITS %s holds more than the credits show (%d lines of %d letters, %d team names); "
               "the rest is left out",
               Path.c_str(), static_cast<int32>(FVordelCreditsText::MaxLines),
               FVordelCreditsText::MaxLineLetters, static_cast<int32>(FVordelCreditsText::MaxTeamNames));
    }
    return Text;
}

// Fills lines greedily and breaks at spaces. With a limit of 24, "Music composed for the game"
// becomes "Music composed for the" (22) and "game", since adding the last word would make 27. A
// single word longer than the limit is left whole on its own line. Length is counted in bytes
// here, so accented text wraps a little earlier.
std::vector<std::string> AVordelCreditsScene::WrapCreditLine(const std::string& Line, int32 MaxChars)
{
    std::vector<std::string> Out;
    std::string Current;
    for (const std::string& Word : Str::Split(Line, " ", true))
    {
        if (Word.empty())
        {
            continue;
        }
        if (Current.empty())
        {
            Current = Word;
        }
        else if (static_cast<int32>(Current.size() + 1 + Word.size()) > MaxChars)
        {
            Out.push_back(Current);
            Current = Word;
        }
        else
        {
            Current += " " + Word;
        }
    }
    if (!Current.empty())
    {
        Out.push_back(Current);
    }
    return Out;
}

FTransform AVordelCreditsScene::BuildScene()
{
    UWorld* World = GetWorld();
    // Origin, and ArtPixel below, must be set before the first AddCreditBlock, which uses them to
    // place and size the words.
    Origin = FVector(0, 0, 100);
    VordelPropKit::SpawnPostProcessVolume(World, ExposureBias);

    const FVordelCreditsText Text = LoadCreditsText();

    // One letter pixel is one pixel of the pixel look at the side view's distance.
    const auto* Reality = Cast<URealityComponent>(URealityComponent::StaticClass()->GetDefaultObject());
    const float SideFOV = Reality ? Reality->SideFOV : 20.f;
    const float SideDistance = Reality ? Reality->SideDistance : 6000.f;
    const float Rows = std::max(UVordelVfxConfig::GetTuning(this).PixelRows, 16.f);
    // Multiplying degrees by pi / 360 gives half the view angle in radians. With the fallback
    // values and 270 rows, tan(10 degrees) * 6000 * 1.125 / 270 is about 4.4 cm. The floor of 16
    // rows above prevents a division by zero.
    ArtPixel = std::tan(SideFOV * UE_PI / 360.f) * SideDistance * 1.125f / Rows;

    // The order of these calls is the order of the blocks along the corridor and also the order in
    // which they fall.
    AddCreditBlock("VORDEL", {"DIRECTOR'S CUT"}, true);
    if (!Text.TeamNames.empty())
    {
        std::vector<std::string> Names;
        for (const std::string& Name : Text.TeamNames)
        {
            Names.push_back(Capitals(Name));
        }
        AddCreditBlock("A GAME BY", Names, false);
    }
    AddCreditBlock("MADE FOR", {"EVERYONE WHO PLAYS", "ON TO THE END"}, false);
    for (const std::string& Line : Text.CreditLines)
    {
        AddCreditBlock("", WrapCreditLine(Line, 24), false);
    }
    AddCreditBlock("THANK YOU", {"FOR PLAYING"}, true);

    // Needs the final block count. The last block stands 1100 cm before the end of L, and EndX
    // lies 250 cm before it, so the player walks 850 cm past the last words before the scene
    // finishes.
    const float L =
        static_cast<float>(std::max(BlockCount - 1, 0)) * BlockSpacing + FirstBlockDistance + 1100.f;
    EndX = L + static_cast<float>(Origin.X) - 250.f;

    auto* Set = World->SpawnActor<AVordelPropActor>(FVector::ZeroVector);
    if (Set)
    {
        const float X0 = static_cast<float>(Origin.X);
        const float Xm = X0 + L / 2.f - 200.f;
        // Yc and W make the floor span exactly from Y = -520 to NearClipMargin + 1000, where the
        // two side blockers stand. Change one of these and the others have to follow.
        const float Yc = (NearClipMargin + 1000.f) / 2.f - 260.f;
        const float W = NearClipMargin + 1520.f;
        // The box is 40 high and centred at -20, which puts its top at Z = 0, the level the words
        // and props are measured from.
        Set->AddBox(FVector(Xm, Yc, -20), FVector(L + 800, W, 40), FLinearColor(0.03f, 0.026f, 0.055f, 1),
                    true);
        Set->AddBlocker(FVector(X0 - 420, Yc, 400), FVector(40, W, 900));
        Set->AddBlocker(FVector(Xm, NearClipMargin + 1000, 400), FVector(L + 800, 40, 900));
        Set->AddBlocker(FVector(Xm, -520, 400), FVector(L + 800, 40, 900));
        Set->AddBox(FVector(Xm, -260, 1), FVector(L + 800, 6, 3), FLinearColor(0.85f, 0.62f, 0.22f, 1),
                    false);
        Set->AddBox(FVector(EndX + 140, 0, 210), FVector(16, 300, 420), FLinearColor(0.5f, 0.48f, 0.7f, 1),
                    false);
        Set->AddPointLight(FVector(EndX + 60, 120, 220), 14, 900, FLinearColor(0.8f, 0.82f, 1, 1));
        USceneComponent* Sky = Set->AddPivot(FVector(X0, -2600, 0), nullptr, FRotator(0, 90, 0));
        // A fixed seed gives the same sky on each run. The pivot's yaw of 90 degrees turns local Y
        // into negative world X, so the range below runs from 1500 cm before the corridor's start
        // to 1500 cm beyond its length.
        FRandomStream Stream(3);
        for (int32 I = 0; I < 90; ++I)
        {
            const float R1 = Stream.GetFraction();
            const float R2 = Stream.GetFraction();
            const float R3 = Stream.GetFraction();
            const float R4 = Stream.GetFraction();
            const float Size = R1 * 32.f + 14.f;
            Set->AddGlowPlane(FVector(0, 1500.f - R4 * (L + 3000.f), R3 * 1750.f - 250.f),
                              FVector2D(Size, Size), FLinearColor(0.7f, 0.74f, 1, 1), R2 * 3.5f + 1.5f, 1.f,
                              false, true, Sky);
        }
        // One lamp per block, at the same X that AddCreditBlock computes; the two formulas must
        // stay alike.
        for (int32 I = 0; I < BlockCount; ++I)
        {
            Set->AddPointLight(
                FVector(X0 + FirstBlockDistance + static_cast<float>(I) * BlockSpacing, 230, 330), 26, 1000,
                FLinearColor(1, 0.88f, 0.7f, 1));
        }
        DressCorridor(Set, L);
    }
    Seam =
        Cast<ACutSeam>(World->SpawnActor(ACutSeam::StaticClass(), FTransform(Origin + FVector(430, 0, 30))));
    if (!Seam)
    {
        UE_LOG(LogVordel, Error, "VORDEL_CREDITS the cut seam could not be spawned");
    }
    if (auto* Sun = World->SpawnActor<ADirectionalLight>(FVector(0, 0, 3000), FRotator(-38, -68, 0)))
    {
        if (UDirectionalLightComponent* Light = Sun->GetComponent())
        {
            Light->SetMobility(EComponentMobility::Movable);
            Light->SetIntensity(2.6f);
            Light->SetLightColor(FLinearColor(0.62f, 0.68f, 1, 1));
        }
    }
    UE_LOG(LogVordel, Log,
           "VORDEL_CREDITS built: %d words in %d credits along %.0f cm; an audience of %d crabs, %s",
           static_cast<int32>(Words.size()), BlockCount, L, AudienceCrabs,
           bTripodStands ? "the tripod camera" : "no tripod camera (its visual slot is missing)");
    return FTransform(Origin);
}

void AVordelCreditsScene::AddCreditBlock(const std::string& Heading, const std::vector<std::string>& Lines,
                                         bool bTitle)
{
    // The index is taken before anything is spawned, so a block keeps its place, its start time
    // and its entry in RowHeights even if some of its words fail.
    const int32 B = BlockCount++;
    const float BlockX =
        static_cast<float>(Origin.X) + FirstBlockDistance + static_cast<float>(B) * BlockSpacing;
    const float Start = FirstBlockSeconds + static_cast<float>(B) * BlockGapSeconds;
    std::vector<FVordelCreditLineRow> Rows;
    // Rows are collected from the bottom up, with the heading last: for the final block, row 0 is
    // "FOR PLAYING" and row 1 is "THANK YOU". Reflow relies on row 0 being the lowest.
    for (auto It = Lines.rbegin(); It != Lines.rend(); ++It)
    {
        Rows.push_back({*It, static_cast<float>(bTitle ? HeadingPixels : LinePixels) * ArtPixel,
                        FLinearColor(0.86f, 0.87f, 0.96f, 1), false});
    }
    if (!Heading.empty())
    {
        Rows.push_back({Heading, static_cast<float>(bTitle ? TitlePixels : HeadingPixels) * ArtPixel,
                        FLinearColor(0.85f, 0.62f, 0.22f, 1), bTitle});
    }
    RowHeights.emplace_back();
    float Base = BottomLineGap;
    int32 K = 0;
    for (int32 R = 0; R < static_cast<int32>(Rows.size()); ++R)
    {
        const FVordelCreditLineRow& Row = Rows[R];
        // An estimate for a row in which no word could be spawned; otherwise the height of the
        // last word built replaces it.
        float H = 11.f * Row.PixelSize;
        float RowWidth = 0.f;
        std::vector<AVordelCreditWord*> RowWords;
        for (const std::string& Text : Str::Split(Row.Text, " ", true))
        {
            if (Text.empty())
            {
                continue;
            }
            // Spawned high up, because its place is unknown until the whole row has been measured.
            // The second loop below sets it.
            auto* Word = GetWorld()->SpawnActor<AVordelCreditWord>(FVector(BlockX, 0, 5000));
            if (!Word)
            {
                UE_LOG(LogVordel, Error, "VORDEL_CREDITS the word '%s' could not be spawned", Text.c_str());
                continue;
            }
            Word->BuildLetters(Text, Row.PixelSize, Row.Colour, Row.bHeading);
            Word->BlockIndex = B;
            Word->RowIndex = R;
            H = Word->Height;
            RowWidth += Word->Width + (RowWords.empty() ? 0.f : 4.f * Row.PixelSize);
            RowWords.push_back(Word);
        }
        const float Z = Base + H / 2.f;
        // Stored for a row without words as well, so that RowIndex stays a valid index into this
        // list.
        RowHeights.back().push_back(Z);
        // Centres the row on the block. Words 100 and 60 cm wide with a pixel size of 5 have a 20
        // cm gap and a row width of 180, so they are centred 40 cm left and 60 cm right of BlockX.
        float Left = BlockX - RowWidth / 2.f;
        for (AVordelCreditWord* Word : RowWords)
        {
            Word->TargetZ = Z;
            Word->RestLocation = FVector(Left + Word->Width / 2.f, 0, Z);
            Word->DropHeight = DropHeight;
            Word->DropSeconds = std::max(DropSeconds, 0.1f);
            // K goes on counting across rows, so the words of a block fall one after another from
            // the bottom row up; the tenth starts 0.405 s after the first.
            Word->AppearTime = Start + static_cast<float>(K++) * 0.045f;
            Word->TimeSinceLanded = 0.f;
            Word->SetActorLocation(FVector(Word->RestLocation.X, 0, Z + DropHeight));
            Words.push_back(Word);
            Left += Word->Width + 4.f * Row.PixelSize;
        }
        // Leaves a quarter of the row's height free above it: a row 40 cm high puts the next one's
        // base 50 cm further up.
        Base += 1.25f * H;
    }
}

// Lowers what is left of a block once its bottom rows are gone. With row heights 30, 80 and 130
// and row 0 fully cut, row 1 aims for 30 and row 2 for 80. A row counts as gone when its last word
// is cut, and an emptied row in the middle leaves its gap. Targets are computed from the stored
// heights, not the current ones, so calling it every tick adds up no drift.
void AVordelCreditsScene::Reflow()
{
    std::vector<int32> First(RowHeights.size(), -1);
    for (const TObjectPtr<AVordelCreditWord>& Word : Words)
    {
        if (Word && !Word->bCut && Word->BlockIndex >= 0 &&
            Word->BlockIndex < static_cast<int32>(First.size()))
        {
            int32& Lowest = First[Word->BlockIndex];
            Lowest = Lowest < 0 ? Word->RowIndex : std::min(Lowest, Word->RowIndex);
        }
    }
    for (const TObjectPtr<AVordelCreditWord>& Word : Words)
    {
        if (!Word || Word->bCut || Word->BlockIndex < 0 ||
            Word->BlockIndex >= static_cast<int32>(First.size()))
        {
            continue;
        }
        const std::vector<float>& Heights = RowHeights[Word->BlockIndex];
        const int32 Lowest = First[Word->BlockIndex];
        if (Lowest >= 0 && Word->RowIndex < static_cast<int32>(Heights.size()))
        {
            Word->TargetZ = Heights[Word->RowIndex] - (Heights[Lowest] - Heights[0]);
        }
    }
}

void AVordelCreditsScene::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    // Capped so that one long frame can't skip most of a drop. The words still get the full
    // DeltaSeconds, which drives their reading time and their pieces.
    Elapsed += std::min(DeltaSeconds, 0.1f);
    UVordelAudio* Audio = UVordelAudio::Get(this);
    // The flag is set only when audio is there, so the start is tried again each tick until then.
    if (!bMusicStarted && Elapsed >= 0.4f && Audio)
    {
        bMusicStarted = true;
        Audio->PlayLoop(this, CreditsMusic, 2.5f);
    }
    LandedWords = CutWords = 0;
    for (const TObjectPtr<AVordelCreditWord>& Word : Words)
    {
        if (!Word)
        {
            continue;
        }
        Word->TickWord(Elapsed, DeltaSeconds);
        LandedWords += Word->bLanded ? 1 : 0;
        CutWords += Word->bCut ? 1 : 0;
    }
    // Runs after the words have ticked; they move towards the new targets from the next tick on.
    Reflow();
    // Sounds the cue when the block's first word is 30 percent into its fall. At most one block is
    // announced per tick, so blocks that are overdue follow on later ticks.
    if (BlocksShown < BlockCount &&
        Elapsed >= FirstBlockSeconds + static_cast<float>(BlocksShown) * BlockGapSeconds + 0.3f * DropSeconds)
    {
        ++BlocksShown;
        if (Audio)
        {
            Audio->PlayCue(this, "credits_word_appear");
        }
    }
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    if (!Player)
    {
        return;
    }
    if (URealityComponent* Reality = Player->Reality.Get())
    {
        // The foreground dressing lies nearer than this, so only the 3D view shows it.
        Reality->SideNearClipMargin = NearClipMargin;
        // A changed count means the player has switched views since the last tick, and the shift
        // effect marks that once.
        if (Reality->CutCount != LastSwitchCount)
        {
            LastSwitchCount = Reality->CutCount;
            UVordelDreamShift::Shift(this, 0.6f, true);
        }
    }
    // Set again each tick, as are the clip margin and the hidden HUD, so a player or UI director
    // that appears late is covered too.
    Player->bManualCutEnabled = true;
    if (AVordelUIDirector* UI = AVordelUIDirector::Get(this))
    {
        UI->SetHudHidden(true);
    }
    if (!bFinished && Player->GetActorLocation().X >= EndX)
    {
        FinishCredits();
    }
}

// Asks the flow to complete the scene, then checks whether a transition is really under way. If
// not, or without a flow, it opens the level itself with the fallback scene as option. A
// transition already running is left alone.
void AVordelCreditsScene::FinishCredits()
{
    bFinished = true;
    UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(this);
    if (Flow && !Flow->IsTransitioning())
    {
        Flow->CompleteScene();
    }
    if (!Flow || !Flow->IsTransitioning())
    {
        const std::string Map = Flow ? Flow->MapPath : std::string("/Game/VordelDemo/Maps/M_Graybox");
        UGameplayStatics::OpenLevel(this, FName(Map), true, "Scene=" + FallbackNextScene.ToString());
    }
    UE_LOG(LogVordel, Log, "VORDEL_CREDITS done after %.1fs", Elapsed);
}

void AVordelCreditsScene::DressCorridor(AVordelPropActor* Set, float L)
{
    const float X0 = static_cast<float>(Origin.X);
    const float Near = NearClipMargin;
    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    UStaticMesh* Crab = Visuals ? Cast<UStaticMesh>(Visuals->LoadMesh("Arena.Crab")) : nullptr;
    if (!Crab)
    {
        Crab = LoadObject<UStaticMesh>(nullptr, AudienceCrabPath);
    }
    if (Crab)
    {
        const FVector Extent = Crab->GetBounds().GetExtent();
        const FVector Centre = Crab->GetBounds().GetCenter();
        // The wider horizontal side of the mesh, at least 1 so the scale below can't divide by
        // zero. A crab 200 cm across gets a scale of 0.425 to 0.7, that is 85 to 140 cm.
        const float Across = std::max(2.f * static_cast<float>(std::max(Extent.X, Extent.Y)), 1.f);
        FRandomStream Stream(29);
        for (int32 Row = 0; Row < 3; ++Row)
        {
            // Each row starts 120 cm further along than the one before, so the crabs don't line up
            // in columns.
            for (float F = X0 + 700.f + 120.f * static_cast<float>(Row); F < X0 + L - 500.f; F += 310.f)
            {
                const float R1 = Stream.GetFraction();
                const float R2 = Stream.GetFraction();
                const float R3 = Stream.GetFraction();
                const float R4 = Stream.GetFraction();
                const float Scale = (55.f * R1 + 85.f) / Across;
                auto* Part = NewObject<UStaticMeshComponent>(Set);
                Set->AddInstanceComponent(Part);
                Part->SetMobility(EComponentMobility::Movable);
                Part->SetupAttachment(Set->GetRootComponent());
                Part->SetStaticMesh(Crab);
                // Most of the audience stands far down the corridor, a few dozen pixels across:
                // a hundred and sixty full crabs sent some three million triangles a frame through
                // the 3D view and its shadow.
                VordelPropKit::GiveArenaCrabFarModels(Part);
                // Under the corridor's dim moon a crowd's shadows are a faint dither on the floor, and
                // drawing them cost the 3D view as much as drawing the crowd.
                Part->SetCastShadow(false);
                Part->SetCollisionEnabled(ECollisionEnabled::NoCollision);
                Part->SetRelativeScale3D(FVector(Scale));
                // Crabs are shifted by up to 70 cm along and 40 cm across their row to break up
                // the grid. The Z term puts the mesh's lowest point on the floor: a centre at 50
                // with a half height of 60 reaches down to -10, so the part is raised by 10 times
                // its scale.
                Part->SetRelativeLocationAndRotation(
                    FVector(F - 70.f + 140.f * R4,
                            Near + 150.f + 170.f * static_cast<float>(Row) + 80.f * R3 - 40.f,
                            -(Centre.Z - Extent.Z) * Scale),
                    FRotator(0, 50.f * R2 + 155.f, 0));
                Part->RegisterComponent();
                ++AudienceCrabs;
            }
        }
    }
    for (float X = X0 + 900.f; X < X0 + L - 400.f; X += 900.f)
    {
        Set->AddPointLight(FVector(X, Near + 330, 260), 22, 900, FLinearColor(1, 0.78f, 0.5f, 1));
    }
    // Null means the part could not be added; BuildScene's closing log line reports it from this
    // flag.
    bTripodStands = Set->AddAssetPart("Tutorial.TripodCamera", FVector(X0 + 620, Near + 620, 0),
                                      FRotator(0, -90, 0)) != nullptr;
    Set->AddPointLight(FVector(X0 + 620, Near + 520, 240), 9, 700, FLinearColor(1, 0.35f, 0.3f, 1));
    const float T = X0 + 0.55f * L;
    Set->AddAssetPart("Void.DinnerTable", FVector(T, Near + 760, 0), FRotator::ZeroRotator);
    Set->AddAssetPart("Void.Chair", FVector(T - 190, Near + 760, 0), FRotator::ZeroRotator);
    Set->AddAssetPart("Void.Teapot", FVector(T, Near + 760, 78), FRotator::ZeroRotator);
    Set->AddPointLight(FVector(T, Near + 700, 260), 12, 800, FLinearColor(1, 0.8f, 0.55f, 1));
    for (float X = X0 + 300.f; X < X0 + L; X += 1150.f)
    {
        Set->AddAssetPart("Void.CandleTriple", FVector(X, Near + 80, 0), FRotator::ZeroRotator);
        Set->AddPointLight(FVector(X, Near + 80, 90), 3, 520, FLinearColor(1, 0.7f, 0.4f, 1));
    }
    // The five stars of the breakout's figure, drawn again high behind the corridor.
    USceneComponent* Figure = Set->AddPivot(FVector(X0 + L / 2.f, -900, 2300), nullptr, FRotator(0, 90, 0));
    const FVector2D Unit[5] = {{0.46, 0.0}, {0.5, 0.37}, {0.49, 0.54}, {0.27, 0.86}, {0.95, 1.0}};
    FVector Star[5];
    for (int32 I = 0; I < 5; ++I)
    {
        // Unit holds positions from 0 to 1 with Y counted downwards. Subtracting from 0.5 centres
        // the figure and turns it the right way up: (0.95, 1.0) becomes Y = -675, Z = -950, and
        // the pivot's yaw then makes negative Y point along the corridor.
        Star[I] = FVector(0, (0.5 - Unit[I].X) * 1500.0, (0.5 - Unit[I].Y) * 1900.0);
        Set->AddGlowPlane(Star[I], FVector2D(230, 230), FLinearColor(0.75f, 0.8f, 1, 1), 6.f, 1.f, false,
                          true, Figure);
    }
    // Pairs of star indices; star 2 is the joint where three of the four lines meet.
    const int32 Lines[4][2] = {{0, 1}, {1, 2}, {2, 3}, {2, 4}};
    for (const auto& Line : Lines)
    {
        const FVector A = Star[Line[0]];
        const FVector B = Star[Line[1]];
        const float Length = static_cast<float>((B - A).Size());
        // The bar is a cube stretched along Y and set midway between two stars, so its roll is the
        // angle of the line in the YZ plane, in degrees. The first pair lies 60 apart in Y and 703
        // in Z, which makes a bar about 706 long.
        const float Roll = static_cast<float>(std::atan2(B.Z - A.Z, B.Y - A.Y) * 180.0 / UE_PI);
        Set->AddShape(EVordelPropShape::Cube, (A + B) * 0.5, FRotator(0, 0, Roll), FVector(3, Length, 3),
                      FLinearColor(0.55f, 0.6f, 0.9f, 1), false, Figure);
    }
}
