// The void's heaviest furniture draws a lighter far model once it is small in the picture. The far model
// is dressed by the part's own materials, slot for slot, so one whose slots differed would paint a
// clock's dial in walnut or a cage's bars in its perch's wood from afar.
#include "TestSupport.h"

#include "Framework/MeshComponents.h"
#include "Framework/World.h"

#include <gtest/gtest.h>

#include <map>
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
        {"SM_Void_PictureOrnate", 1}, {"SM_Void_Vase", 1},
    };
    std::map<std::string, int32> Seen;
    for (AActor* Actor : Run.World()->GetActors())
    {
        for (const auto& Owned : Actor->GetComponents())
        {
            auto* Part = Cast<UStaticMeshComponent>(Owned.Get());
            UStaticMesh* Mesh = Part ? Part->GetStaticMesh() : nullptr;
            const std::string Name = Mesh ? Mesh->GetName() : "";
            if (!Pieces.count(Name))
            {
                continue;
            }
            ++Seen[Name];
            const UStaticMesh* Far = Part->GetFarMesh();
            ASSERT_NE(Far, nullptr) << Name;
            EXPECT_LT(Far->GetNumTriangles() * 2, Mesh->GetNumTriangles()) << Name;
            ASSERT_EQ(Far->GetNumMaterials(), Mesh->GetNumMaterials()) << Name;
            for (int32 Slot = 0; Slot < Mesh->GetNumMaterials(); ++Slot)
            {
                EXPECT_EQ(Far->GetMaterialSlotName(Slot), Mesh->GetMaterialSlotName(Slot))
                    << Name << " " << Slot;
            }
            for (const FStaticMeshSection& Section : Far->GetSections())
            {
                EXPECT_LT(Section.MaterialIndex, Mesh->GetNumMaterials()) << Name;
            }
        }
    }
    for (const auto& [Name, Least] : Pieces)
    {
        EXPECT_GE(Seen[Name], Least) << Name;
    }
}
