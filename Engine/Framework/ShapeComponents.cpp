/*
 * Keeps a box as a non-negative half extent and derives its scaled size and local bounds from
 * that.
 */
#include "Framework/ShapeComponents.h"

#include "Object/ClassRegistration.h"

IMPLEMENT_CLASS(UBoxComponent)

void UBoxComponent::SetBoxExtent(const FVector& Extent)
{
    BoxExtent = FVector(FMath::Abs(Extent.X), FMath::Abs(Extent.Y), FMath::Abs(Extent.Z));
    MarkRenderStateDirty();
    UpdatePhysicsBody();
}

FVector UBoxComponent::GetScaledBoxExtent() const
{
    const FVector Scale = GetComponentScale();
    // A mirrored axis still gives a positive size: extent 32 at scale -2 is 64.
    return FVector(BoxExtent.X * FMath::Abs(Scale.X), BoxExtent.Y * FMath::Abs(Scale.Y),
                   BoxExtent.Z * FMath::Abs(Scale.Z));
}

FBox UBoxComponent::GetLocalBounds() const
{
    return FBox(-BoxExtent, BoxExtent);
}
