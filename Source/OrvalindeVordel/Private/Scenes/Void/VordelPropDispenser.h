// A small vending machine in the void: walked up to or struck, it spits out one of six table items,
// which hops to the floor in front of it while a dish-tap note plays and its lamp flashes.
#pragma once

#include "Kit/VordelPropKit.h"
#include "VordelFighting.h"

#include <vector>

struct FVordelDispensedItem
{
    TObjectPtr<AVordelPropActor> Item;
    FVector Start;
    FVector End;
    float ElapsedSeconds = 0.f;
    bool bLanded = false;

    UPROPERTIES(Item)
};

class AVordelPropDispenser : public AVordelPropActor, public ISwordHittable
{
    DECLARE_CLASS(AVordelPropDispenser, AVordelPropActor)
public:
    AVordelPropDispenser();

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;
    void ReceiveSwordHit(AActor* Hitter, float Damage) override;
    void OnSlotVisualApplied() override;

    bool GiveItem();
    AVordelPropActor* SpawnItem(int32 Index);
    int32 GetGivenCount() const { return Given; }
    double GetLastItemTime() const { return LastItemTime; }
    const FVector& GetLastLanding() const { return LastLanding; }
    // Where a flight of FlightSeconds stands after Elapsed seconds: the straight way raised by a hop.
    static FVector HopPoint(const FVector& Start, const FVector& End, float Elapsed, float FlightSeconds);

    float CooldownSeconds = 0.7f;
    int32 MaxItems = 10;
    float TouchRadius = 170.f;
    float FlightSeconds = 0.7f;
    FVector ArtChuteLocal = FVector(44, 0, 42);
    std::vector<FVordelDispensedItem> Items;
    TObjectPtr<UStaticMeshComponent> Lamp;

    UPROPERTIES(CooldownSeconds, MaxItems, TouchRadius, FlightSeconds, ArtChuteLocal, Items, Lamp)

private:
    double LastItemTime = -1000.0;
    FVector LastLanding;
    int32 Given = 0;
    bool bTouchArmed = true;
};
