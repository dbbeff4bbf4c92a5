// A cloud of small glowing motes that wander slowly in a box and always face the camera: pollen and
// dust in the light of the tutorial's forest and the dream rooms.
#pragma once

#include "Kit/VordelPropKit.h"

#include <vector>

class AVordelPropMotes : public AVordelPropActor
{
    DECLARE_CLASS(AVordelPropMotes, AVordelPropActor)
public:
    AVordelPropMotes();

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

    FVector Extent = FVector(800, 150, 320);
    int32 Count = 110;
    FLinearColor Color = FLinearColor(0.85f, 1.f, 0.6f, 1.f);
    float SizeCm = 6.f;
    float Brightness = 1.3f;
    float WanderCm = 34.f;
    TObjectPtr<UInstancedStaticMeshComponent> Motes;

    UPROPERTIES(Extent, Count, Color, SizeCm, Brightness, WanderCm, Motes)

private:
    struct FMote
    {
        FVector Base;
        float Phase = 0.f;
        float Speed = 0.f;
        float Size = 0.f;
    };
    std::vector<FMote> Scattered;
    std::vector<FTransform> Placed;
};
