// What the hazards actor's own files share: the claw arms' states, the warning colour of the deck's
// bands and the small setters the water's meshes and materials are driven through. Only the .cpp files
// of AVordelArenaHazards include it.
#pragma once

#include "Core/Math.h"
#include "Framework/MeshComponents.h"

#include <cmath>

namespace VordelArenaHazards
{
// The claw arms' states (AVordelArenaHazards::ClawsState).
inline constexpr uint8 Down = 0;
inline constexpr uint8 Emerging = 1;
inline constexpr uint8 Out = 2;
inline const FLinearColor WarningRed(1.f, 0.16f, 0.1f, 1.f);

// The smallest |y| over [A, B]: 0 when the piece holds the deck's middle line.
inline float NearestToMiddle(float A, float B)
{
    return (A <= 0.f && B >= 0.f) ? 0.f : FMath::Min(std::fabs(A), std::fabs(B));
}

inline void SetShown(UStaticMeshComponent* Mesh, bool bShown)
{
    if (Mesh && Mesh->IsVisible() != bShown)
    {
        Mesh->SetVisibility(bShown);
    }
}

inline void SetScalar(UMaterialInstanceDynamic* Material, const char* Name, float Value)
{
    if (Material)
    {
        Material->SetScalarParameterValue(Name, Value);
    }
}

inline void SetVector(UMaterialInstanceDynamic* Material, const char* Name, const FLinearColor& Value)
{
    if (Material)
    {
        Material->SetVectorParameterValue(Name, Value);
    }
}
} // namespace VordelArenaHazards
