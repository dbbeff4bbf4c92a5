#include "Framework/Assets.h"
#include "Framework/MeshComponents.h"
#include "Framework/TextRenderComponent.h"
#include "Framework/World.h"
#include "Game/Scenes/FarModelChecks.h"
#include "Game/VordelGameMode.h"
#include "Kit/VordelVisuals.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Credits/VordelCreditWord.h"
#include "Scenes/Credits/VordelCreditsScene.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>

namespace
{
const std::string CreditsMap = "/Game/VordelDemo/Maps/M_Graybox?Scene=Credits";

AVordelCreditsScene* ActiveCredits(FHeadlessRun& Run)
{
    const auto* Mode = Run.World() ? Run.World()->GetAuthGameMode<AVordelGameMode>() : nullptr;
    return Mode ? Cast<AVordelCreditsScene>(Mode->ActiveScene.Get()) : nullptr;
}
} // namespace

TEST(CreditsTextTest, TheFileGivesTeamAndLinesOrTheBuiltInLines)
{
    struct FCase
    {
        std::vector<std::string> File;
        std::vector<std::string> Team;
        size_t Lines;
    };
    const size_t BuiltIn = AVordelCreditsScene::GetBuiltInLines().size();
    const FCase Cases[] = {
        {{}, {}, BuiltIn},
        {{"# a comment", "  ", "Team: Ann, Bo"}, {"Ann", "Bo"}, BuiltIn},
        {{"TEAM: Ann", "team:  Cy , , Di  ", "One line\r", "  Two  "}, {"Cy", "Di"}, 2},
        {{"Team:", "Only a credit"}, {}, 1},
    };
    for (const FCase& Case : Cases)
    {
        const FVordelCreditsText Text = AVordelCreditsScene::ReadCreditsText(Case.File);
        EXPECT_EQ(Text.TeamNames, Case.Team);
        EXPECT_EQ(Text.CreditLines.size(), Case.Lines);
    }
    EXPECT_EQ(AVordelCreditsScene::ReadCreditsText({"  Two  "}).CreditLines[0], "Two");
    EXPECT_EQ(BuiltIn, 3u);
}

TEST(CreditsTextTest, LinesWrapAtWordsAndALongWordStaysWhole)
{
    const std::string Sixty = "Images read with stb and glTF read with our own small loader";
    const std::vector<std::string> Wrapped = AVordelCreditsScene::WrapCreditLine(Sixty, 24);
    ASSERT_GE(Wrapped.size(), 3u);
    std::string Joined;
    for (const std::string& Line : Wrapped)
    {
        EXPECT_LE(Line.size(), 24u) << Line;
        Joined += (Joined.empty() ? "" : " ") + Line;
    }
    EXPECT_EQ(Joined, Sixty);
    const std::string Long(30, 'x');
    EXPECT_EQ(AVordelCreditsScene::WrapCreditLine("a " + Long + " b", 24),
              (std::vector<std::string>{"a", Long, "b"}));
    EXPECT_TRUE(AVordelCreditsScene::WrapCreditLine("   ", 24).empty());
}

// The built corridor: its blocks in place and time, a word that cannot be cut before it was read, the
// cut, the rows above a cut-away row gliding down, and the walk to the end handing over to the card.
TEST(CreditsSceneTest, WordsFallAreCutCloseTheGapAndTheEndHandsOver)
{
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
    Run.Start({CreditsMap});
    Run.Frames(2);
    AVordelCreditsScene* Scene = ActiveCredits(Run);
    ASSERT_NE(Scene, nullptr);
    EXPECT_TRUE(Log.Has("VORDEL_CREDITS built:"));
    // The foreground's audience and the tripod come from their models, and both stand on the floor.
    EXPECT_GT(Scene->AudienceCrabs, 0);
    EXPECT_TRUE(Scene->bTripodStands);
    const UStaticMesh* Tripod = LoadObject<UStaticMesh>(
        nullptr, "/Game/VordelDemo/Art/Forest/Meshes/SM_Tutorial_TripodCamera.SM_Tutorial_TripodCamera");
    UVordelVisuals* Visuals = Run.GameInstance()->GetSubsystem<UVordelVisuals>();
    const UStaticMesh* Crab = Visuals ? Cast<UStaticMesh>(Visuals->LoadMesh("Arena.Crab")) : nullptr;
    ASSERT_TRUE(Tripod && Crab);
    std::vector<double> TripodFeet, CrabFeet;
    for (TActorIterator<AActor> It(Run.World()); It; ++It)
    {
        for (const TObjectPtr<UActorComponent>& Owned : It->GetComponents())
        {
            const auto* Part = Cast<UStaticMeshComponent>(Owned.Get());
            const UStaticMesh* Mesh = Part ? Part->GetStaticMesh() : nullptr;
            if (Mesh == Tripod || Mesh == Crab)
            {
                (Mesh == Tripod ? TripodFeet : CrabFeet).push_back(Part->GetWorldBounds().Min.Z);
            }
        }
    }
    ASSERT_EQ(TripodFeet.size(), 1u);
    ASSERT_FALSE(CrabFeet.empty());
    EXPECT_NEAR(TripodFeet[0], CrabFeet[0], 5.0) << "the tripod's feet are on the audience's floor";
    ASSERT_FALSE(Scene->Words.empty());
    ASSERT_NE(Scene->Seam.Get(), nullptr);
    for (const TObjectPtr<AVordelCreditWord>& Word : Scene->Words)
    {
        const float BlockX =
            Scene->FirstBlockDistance + Scene->BlockSpacing * static_cast<float>(Word->BlockIndex);
        EXPECT_LT(std::abs(Word->RestLocation.X - BlockX), Scene->BlockSpacing / 2) << Word->Text;
        EXPECT_GE(Word->AppearTime, 1.2f + 0.8f * static_cast<float>(Word->BlockIndex) - 1e-4f);
    }

    // The title block: "DIRECTOR'S CUT" is row 0, "VORDEL" row 1.
    AVordelCreditWord* Title = nullptr;
    std::vector<AVordelCreditWord*> Bottom;
    for (const TObjectPtr<AVordelCreditWord>& Word : Scene->Words)
    {
        if (Word->BlockIndex == 0 && Word->RowIndex == 1)
        {
            Title = Word.Get();
        }
        if (Word->BlockIndex == 0 && Word->RowIndex == 0)
        {
            Bottom.push_back(Word.Get());
        }
    }
    ASSERT_NE(Title, nullptr);
    ASSERT_EQ(Bottom.size(), 2u);
    ASSERT_TRUE(Run.RunUntil([&] { return Title->bLanded && Bottom[1]->bLanded; }, 300));
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(Run.World());
    ASSERT_NE(Player, nullptr);
    Bottom[0]->ReceiveSwordHit(Player, 1.f);
    EXPECT_FALSE(Bottom[0]->bCut) << "a word just down must be read first";
    Bottom[0]->TimeSinceLanded = Bottom[0]->ReadSeconds - 0.1f;
    Bottom[0]->ReceiveSwordHit(Player, 1.f);
    EXPECT_FALSE(Bottom[0]->bCut);
    for (AVordelCreditWord* Word : Bottom)
    {
        Word->TimeSinceLanded = Word->ReadSeconds;
        Word->ReceiveSwordHit(Player, 1.f);
        EXPECT_TRUE(Word->bCut);
    }
    Run.Frames(2);
    const float Drop = Scene->RowHeights[0][1] - Scene->RowHeights[0][0];
    EXPECT_NEAR(Title->TargetZ, Scene->RowHeights[0][1] - Drop, 1e-3f);
    ASSERT_TRUE(Run.RunUntil([&] { return std::abs(Title->RestLocation.Z - Title->TargetZ) < 1.0; }, 240));

    Player->SetActorLocation(FVector(Scene->EndX + 10, 0, Player->GetActorLocation().Z));
    ASSERT_TRUE(Run.RunUntil([&] { return Log.Has("Flow: menu scene 'Ending' shown"); }, 120));
    EXPECT_TRUE(Log.Has("VORDEL_CREDITS done after"));
}

// The audience stands far down the corridor, most of it a few dozen pixels across: every crab there
// draws the crab's far model, dressed slot for slot by its own materials, at under a fifth of the
// triangles, and its back ranks a lighter one still.
TEST(CreditsSceneTest, TheAudienceDrawsTheCrabsLighterFarModel)
{
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    Run.Start({CreditsMap});
    Run.Frames(2);
    const AVordelCreditsScene* Scene = ActiveCredits(Run);
    ASSERT_NE(Scene, nullptr);
    const std::map<std::string, int32> Seen = CheckFarModels(Run.World(), {"SM_VordelArena_Crab"}, 5);
    EXPECT_EQ(Seen.count("SM_VordelArena_Crab") ? Seen.at("SM_VordelArena_Crab") : 0, Scene->AudienceCrabs);
    // The back ranks' model is lighter still, with the same slots.
    const UStaticMesh* Far = LoadObject<UStaticMesh>(
        nullptr,
        "/Game/VordelDemo/Art/Arena/arena_crab/StaticMeshes/SM_VordelArena_Crab_Far.SM_VordelArena_Crab_Far");
    const UStaticMesh* Farthest =
        LoadObject<UStaticMesh>(nullptr, "/Game/VordelDemo/Art/Arena/arena_crab/StaticMeshes/"
                                         "SM_VordelArena_Crab_Farthest.SM_VordelArena_Crab_Farthest");
    ASSERT_TRUE(Far && Farthest);
    EXPECT_LT(Farthest->GetNumTriangles() * 2, Far->GetNumTriangles());
    EXPECT_EQ(Farthest->GetNumMaterials(), Far->GetNumMaterials());
}

// A title's heading is cut from the logo pictures only when every letter is in their table; any other
// word, or a heading with a letter the table lacks, takes the kit's font.
TEST(CreditWordTest, TitleHeadingsTakeTheLogoLettersAndEverythingElseTheFont)
{
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    Run.Start({CreditsMap});
    Run.Frames(2);
    ASSERT_NE(ActiveCredits(Run), nullptr);
    struct FCase
    {
        const char* Text;
        bool bHeading;
        bool bLogo;
    };
    const FCase Cases[] = {
        {"VORDEL", true, true}, {"thank", true, true},       {"VORDEL", false, false},
        {"FOR", true, false},   {"DIRECTOR'S", true, false}, {"B", true, false},
    };
    for (const FCase& Case : Cases)
    {
        auto* Word = Run.World()->SpawnActor<AVordelCreditWord>(FVector(0, 0, 5000), FRotator::ZeroRotator);
        ASSERT_NE(Word, nullptr);
        Word->BuildLetters(Case.Text, 12.f, FLinearColor::White, Case.bHeading);
        EXPECT_TRUE(Word->bPlaneLetters) << Case.Text;
        EXPECT_EQ(Word->bHeadingLetters, Case.bLogo) << Case.Text;
        if (!Case.bLogo)
        {
            continue;
        }
        // Strips sit side by side, each as wide as its table entry, 19 rows tall.
        float Strips = 0.f;
        for (const char* C = Case.Text; *C; ++C)
        {
            const FVordelHeadingLetter* Entry = AVordelCreditWord::FindHeadingLetter(*C);
            ASSERT_NE(Entry, nullptr) << *C;
            Strips += static_cast<float>(Entry->Width);
        }
        const float Pixel = Word->Height / 19.f;
        EXPECT_NEAR(std::fmod(Pixel, 4.f), 0.f, 1e-3f) << "a logo pixel stays on the 4 cm grid";
        EXPECT_NEAR(Word->Width, Strips * Pixel, 1e-3f) << Case.Text;
        ASSERT_EQ(Word->Pieces.size(), std::strlen(Case.Text));
        const float Ends = static_cast<float>(
            AVordelCreditWord::FindHeadingLetter(Case.Text[0])->Width +
            AVordelCreditWord::FindHeadingLetter(Case.Text[Word->Pieces.size() - 1])->Width);
        EXPECT_NEAR(Word->Pieces.back().RestX - Word->Pieces.front().RestX, Word->Width - Ends * Pixel / 2.f,
                    1e-2f)
            << "the word is its strips edge to edge, with no spacing";
    }
    // The logo pictures hold twenty capitals: B, F, J, Q, X and Z are not among them.
    std::string Capitals;
    for (char C = 'A'; C <= 'Z'; ++C)
    {
        Capitals += AVordelCreditWord::FindHeadingLetter(C) ? std::string(1, C) : "";
    }
    EXPECT_EQ(Capitals, "ACDEGHIKLMNOPRSTUVWY");
}

// Without the kit's font every character is a world-text letter of its own, so the words still read and
// a cut still scatters letters.
TEST(CreditWordTest, WithoutTheKitTheLettersAreWorldText)
{
    FPlainLookProject Plain;
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    Run.Start({CreditsMap, Plain.Argument()});
    Run.Frames(2);
    AVordelCreditsScene* Scene = ActiveCredits(Run);
    ASSERT_NE(Scene, nullptr);
    ASSERT_FALSE(Scene->Words.empty());
    for (const TObjectPtr<AVordelCreditWord>& Word : Scene->Words)
    {
        EXPECT_FALSE(Word->bPlaneLetters);
        EXPECT_FALSE(Word->bHeadingLetters);
        ASSERT_EQ(Word->Pieces.size(), Word->Text.size()) << Word->Text;
        for (size_t Index = 0; Index < Word->Pieces.size(); ++Index)
        {
            const auto* Letter = Cast<UTextRenderComponent>(Word->Pieces[Index].Part.Get());
            ASSERT_NE(Letter, nullptr) << Word->Text;
            EXPECT_EQ(Letter->GetText(), std::string(1, Word->Text[Index]));
            EXPECT_FLOAT_EQ(Letter->WorldSize, Word->Height);
            if (Index > 0)
            {
                EXPECT_GT(Word->Pieces[Index].RestX, Word->Pieces[Index - 1].RestX) << Word->Text;
            }
        }
        EXPECT_NEAR(Word->Pieces.front().RestX + Word->Pieces.back().RestX, 0.f, Word->Height)
            << Word->Text << " stands centred on its origin";
    }
}

// The scene's build keeps to the credits it shows, so its first frame comes at once for any file: a
// file of 10,000 lines is built within a second (a sanitizer build is given five).
TEST(CreditsSceneTest, ATenThousandLineFileIsBuiltWithinASecond)
{
#if defined(__SANITIZE_ADDRESS__)
    constexpr double Allowed = 5.0;
#else
    constexpr double Allowed = 1.0;
#endif
    FTempFolder Project;
    LinkProjectWithout(RepoRoot(), Project.Path, "UI", "credits.txt");
    {
        std::ofstream File(Project.Path + "/Content/UI/credits.txt");
        for (int32 I = 0; I < 10000; ++I)
        {
            File << "The crew of the night sea, watch " << I << " of the long voyage\n";
        }
    }
    FTempFolder Saved;
    FLogRecorder Log;
    FHeadlessRun Run{Saved.Path};
    const auto Began = std::chrono::steady_clock::now();
    Run.Start({CreditsMap, "-ProjectDir=" + Project.Path + "/"});
    Run.Frames(1);
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Began).count();
    AVordelCreditsScene* Scene = ActiveCredits(Run);
    ASSERT_NE(Scene, nullptr);
    EXPECT_LT(Seconds, Allowed);
    EXPECT_EQ(Scene->BlockCount, static_cast<int32>(FVordelCreditsText::MaxLines) + 3)
        << "the title, the team, the dedication and the thanks around the credit lines";
    EXPECT_EQ(Log.Count("credits.txt holds more than the credits show"), 1);
}
