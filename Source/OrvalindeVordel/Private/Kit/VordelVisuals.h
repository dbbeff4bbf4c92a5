// Visual slots: named pieces of art from Data/visual_slots.json that replace the placeholder shapes
// of a scene once the art exists. A slot that is missing, or whose asset does not load, leaves the
// caller's placeholder in place.
#pragma once

#include "Core/Math.h"
#include "Core/Name.h"
#include "Framework/Subsystems.h"
#include "Object/Fields.h"

#include <string>
#include <vector>

class UStaticMeshComponent;

// One row of "slots".
struct FVordelVisualSlot
{
    std::string Slot;
    // Object path of a static mesh, skinned mesh or animation clip.
    std::string Asset;
    float Scale = 1.f;
    FVector Offset;
    FRotator Rotation;
    // Bone or socket of the parent mesh, for attached pieces.
    std::string Bone;
    // Clip seconds, for animations: start, a key moment, end (0 = the clip's end), strikes.
    float Start = 0.f;
    float Time = 0.f;
    float End = 0.f;
    std::vector<float> StrikeTimes;

    UPROPERTIES(Slot, Asset, Scale, Offset, Rotation, Bone, Start, Time, End, StrikeTimes)
    UPROPERTY_RANGES({"Scale", 0.001, 1000}, {"Offset", -10000, 10000}, {"Rotation", -360, 360},
                     {"Start", 0, 3600}, {"Time", 0, 3600}, {"End", 0, 3600})
};

class UVordelVisuals : public UGameInstanceSubsystem
{
    DECLARE_CLASS(UVordelVisuals, UGameInstanceSubsystem)
public:
    static UVordelVisuals* Get(const UObject* WorldContext);

    // The first slot of that name (case ignored); the table is read on first use.
    bool FindSlot(FName Name, FVordelVisualSlot& OutSlot);
    // True when the component now shows the slot's static mesh at the slot's placement.
    bool ApplySlot(UStaticMeshComponent* Component, FName Name);
    // The slot's asset of any kind, or null.
    UObject* LoadMesh(FName Name);

    std::vector<FVordelVisualSlot> Slots;

private:
    void EnsureLoaded();
    const FVordelVisualSlot* Find(FName Name);
    bool bSlotsLoaded = false;
};
