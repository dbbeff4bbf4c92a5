// A far model is dressed by its part's own materials, slot for slot: one whose slots differed, or that
// drew from a slot the mesh lacks, would paint a piece in another piece's material from afar.
#pragma once

#include "Framework/MeshComponents.h"
#include "Framework/World.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

// Every part in World drawing one of Meshes has a far model with fewer than 1 / Lighter of its mesh's
// triangles, the mesh's material slots in their order and no section past them. Returns how many parts
// drew each of Meshes.
inline std::map<std::string, int32> CheckFarModels(UWorld* World, const std::set<std::string>& Meshes,
                                                   int32 Lighter)
{
    std::map<std::string, int32> Parts;
    for (AActor* Actor : World->GetActors())
    {
        for (const auto& Owned : Actor->GetComponents())
        {
            auto* Part = Cast<UStaticMeshComponent>(Owned.Get());
            UStaticMesh* Mesh = Part ? Part->GetStaticMesh() : nullptr;
            const std::string Name = Mesh ? Mesh->GetName() : "";
            if (!Meshes.count(Name))
            {
                continue;
            }
            ++Parts[Name];
            const UStaticMesh* Far = Part->GetFarMesh();
            if (!Far)
            {
                ADD_FAILURE() << Name << " has no far model";
                continue;
            }
            EXPECT_LT(Far->GetNumTriangles() * Lighter, Mesh->GetNumTriangles()) << Name;
            if (Far->GetNumMaterials() != Mesh->GetNumMaterials())
            {
                ADD_FAILURE() << Name << ": " << Far->GetNumMaterials() << " far slots against "
                              << Mesh->GetNumMaterials();
                continue;
            }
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
    return Parts;
}
