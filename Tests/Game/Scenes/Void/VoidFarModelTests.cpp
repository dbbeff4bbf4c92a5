// The void's heaviest furniture, and the pieces strewn most about it, draw a lighter far model once
// small in the picture, dressed by the part's own materials: a far clock's dial in walnut or a cage's
// bars in its perch's wood would show.
#include "TestSupport.h"

#include "Game/Scenes/FarModelChecks.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

TEST(VoidFarModels, EveryHeavyPieceHasALighterFarModelWithTheSameSlots)
{
    FTempFolder Saved;
    FHeadlessRun Run{Saved.Path};
    Run.Start({"/Game/VordelDemo/Maps/M_Graybox?Scene=Void"});
    Run.Frames(3);
    // Each piece and how many of it the room holds at least (hanging, on poles and on the floor).
    const std::map<std::string, int32> Pieces = {
        {"SM_Void_Cage", 1},          {"SM_Void_ClockFace", 6}, {"SM_Void_AlarmClock", 2},
        {"SM_Void_PictureOrnate", 1}, {"SM_Void_Vase", 1},      {"SM_Void_Cradle", 1},
        {"SM_Void_Lantern", 12},      {"SM_Void_ExitSign", 4},  {"SM_Void_Mirror", 3},
        {"SM_Void_Chair", 6},         {"SM_Void_ArmChair", 2},  {"SM_Void_Cabinet", 2},
        {"SM_Void_Curtains", 1},      {"SM_Void_Flower", 1},
    };
    std::set<std::string> Meshes;
    for (const auto& [Name, Least] : Pieces)
    {
        Meshes.insert(Name);
    }
    std::map<std::string, int32> Seen = CheckFarModels(Run.World(), Meshes, 2);
    for (const auto& [Name, Least] : Pieces)
    {
        EXPECT_GE(Seen[Name], Least) << Name;
    }
}
