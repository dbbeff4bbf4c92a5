// Invisible collision shapes that are not the root capsule: a box with a half extent.
#pragma once

#include "Framework/Components.h"

class UBoxComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UBoxComponent, UPrimitiveComponent)
public:
    // Half the box's size along each local axis, before the component's scale.
    void SetBoxExtent(const FVector& Extent);
    const FVector& GetUnscaledBoxExtent() const { return BoxExtent; }
    FVector GetScaledBoxExtent() const;
    FBox GetLocalBounds() const override;

private:
    FVector BoxExtent = FVector(32.f);
};
