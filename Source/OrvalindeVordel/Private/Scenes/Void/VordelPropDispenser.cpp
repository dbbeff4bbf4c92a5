/*
 * Builds a vending machine out of simple shapes and throws table items out of it. A sword hit and
 * a touch found in Tick both end in GiveItem, which checks the cooldown, gets an item from
 * SpawnItem and queues a flight record in Items. Tick then moves the queued items along HopPoint
 * until they land, and tints the lamp by the time since LastItemTime. That timestamp is shared, so
 * the cooldown and the lamp's flashes start together.
 */
#include "Scenes/Void/VordelPropDispenser.h"

#include "Audio/VordelAudio.h"
#include "Core/Str.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Void/VordelVoidScene.h"

#include <cmath>

IMPLEMENT_CLASS(AVordelPropDispenser)

namespace
{
struct FItemShape
{
    const char* Name;
    EVordelPropShape Shape;
    FVector Size;
    FVector Location;
    FLinearColor Color;
};

// Location lifts a shape by about half its height, so its base sits at the item's origin: the Cake
// is 32 high and raised by 16. The clamp in SpawnItem and the draw in GiveItem both assume six
// rows, so they must change with the table.
const FItemShape ItemShapes[6] = {
    {"Bell", EVordelPropShape::Sphere, {28, 28, 28}, {0, 0, 14}, {0.9f, 0.1f, 0.1f, 1.f}},
    {"Teacup", EVordelPropShape::Cube, {22, 22, 22}, {0, 0, 11}, {0.95f, 0.95f, 0.95f, 1.f}},
    {"Croissant", EVordelPropShape::Cone, {28, 28, 40}, {0, 0, 20}, {1.f, 0.8f, 0.1f, 1.f}},
    {"Cake", EVordelPropShape::Cylinder, {22, 22, 32}, {0, 0, 16}, {0.1f, 0.6f, 0.55f, 1.f}},
    {"Bread", EVordelPropShape::Cylinder, {30, 30, 6}, {0, 0, 3}, {0.5f, 0.2f, 0.7f, 1.f}},
    {"Candle", EVordelPropShape::Sphere, {24, 24, 31}, {0, 0, 15}, {0.95f, 0.9f, 0.75f, 1.f}},
};

float RandomFraction()
{
    return static_cast<float>(FMath::Rand()) / 32767.f;
}
} // namespace

AVordelPropDispenser::AVordelPropDispenser()
{
    VisualSlot = "Void.Dispenser";
    PrimaryActorTick.bStartWithTickEnabled = true;
}

void AVordelPropDispenser::BeginPlay()
{
    const FLinearColor Shelf(0.072f, 0.21f, 0.3f, 0.6f);
    AddBox(FVector(0, 0, 105), FVector(100, 120, 210), FLinearColor(0.12f, 0.35f, 0.5f, 1.f), true);
    AddBox(FVector(51, 0, 145), FVector(3, 90, 90), FLinearColor(0.7f, 0.85f, 0.9f, 1.f), false);
    AddBox(FVector(56, 0, 62), FVector(16, 70, 34), FLinearColor(0.02f, 0.02f, 0.02f, 1.f), false);
    AddBox(FVector(52, 42, 100), FVector(4, 8, 22), FLinearColor(0.9f, 0.8f, 0.3f, 1.f), false);
    AddBox(FVector(0, 0, 214), FVector(110, 130, 10), Shelf, false);
    // Kept in a field because Tick recolours it and OnSlotVisualApplied shows it again.
    Lamp = AddSphere(FVector(0, 0, 232), FVector(34), FLinearColor(1.f, 0.85f, 0.3f, 1.f), false);
    AddSphere(FVector(58, -26, 128), FVector(22), FLinearColor(0.9f, 0.1f, 0.1f, 1.f), false);
    AddBox(FVector(58, 4, 126), FVector(18), FLinearColor(0.95f, 0.95f, 0.95f, 1.f), false);
    AddShape(EVordelPropShape::Cone, FVector(58, 30, 130), FRotator::ZeroRotator, FVector(20, 20, 28),
             FLinearColor(1.f, 0.8f, 0.1f, 1.f), false);
    AddBox(FVector(58, 0, 112), FVector(16, 88, 3), Shelf, false);
    Super::BeginPlay();
}

void AVordelPropDispenser::OnSlotVisualApplied()
{
    // The model's caged lamp holds the machine's own bulb, which flashes after each item.
    if (Lamp)
    {
        Lamp->SetHiddenInGame(false);
    }
    // Its glazed case is lit from within, so the machine and its goods read in the dark.
    AddPointLight(FVector(110, 0, 160), 16.f, 420.f, FLinearColor(1.f, 0.82f, 0.58f, 1.f));
}

// Damage and hitter play no part. A strike shares the cooldown with a touch but leaves bTouchArmed
// as it was.
void AVordelPropDispenser::ReceiveSwordHit(AActor* Hitter, float Damage)
{
    GiveItem();
}

AVordelPropActor* AVordelPropDispenser::SpawnItem(int32 Index)
{
    const FItemShape& Shape = ItemShapes[FMath::Clamp(Index, 0, 5)];
    // The chute sits elsewhere on the model than on the built shapes, so the start point depends
    // on which of them stands.
    const FVector Chute = bSlotVisualApplied ? ArtChuteLocal : FVector(62, 0, 70);
    UWorld* World = GetWorld();
    auto* Item = World ? World->SpawnActor<AVordelPropActor>(GetActorTransform().TransformPosition(Chute),
                                                             GetActorRotation())
                       : nullptr;
    if (!Item)
    {
        return nullptr;
    }
    Item->AddShape(Shape.Shape, Shape.Location, FRotator::ZeroRotator, Shape.Size, Shape.Color, false);
    Item->VisualSlot = FName(Str::Printf("Void.Item.%s", Shape.Name));
    Item->BuildShared();
    // A copy, so the call below cannot change the count of given items.
    int32 Phase = Given;
    AVordelVoidScene::LightGlowSlotsOf(Item, Phase);
    return Item;
}

bool AVordelPropDispenser::GiveItem()
{
    const double T = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0;
    if (T - LastItemTime < CooldownSeconds)
    {
        return false;
    }
    // Stamped before the spawn, so a failed spawn also starts the cooldown and the flashes. The
    // initial -1000 lets the first item out at once.
    LastItemTime = T;
    // A draw of 32767 would give 6, one past the table, so Min holds it at 5. A draw of 16384
    // gives 98304 / 32767, which is 3.
    const int32 Index = FMath::Min(5, static_cast<int32>(FMath::Rand() * 6 / 32767));
    AVordelPropActor* Item = SpawnItem(Index);
    if (!Item)
    {
        return false;
    }
    FVordelDispensedItem Record;
    Record.Item = Item;
    Record.Start = Item->GetActorLocation();
    // The landing spot lies in a fan of 50 degrees to either side, 50 to 150 units from a point 55
    // in front of the centre. Angle 0 and distance 100 give local (155, 0, 0), level with the
    // machine's origin.
    const double Angle = FMath::DegreesToRadians(-50.0 + 100.0 * RandomFraction());
    const double Distance = 50.0 + 100.0 * RandomFraction();
    Record.End = GetActorTransform().TransformPosition(
        FVector(55 + Distance * std::cos(Angle), Distance * std::sin(Angle), 0));
    LastLanding = Record.End;
    Items.push_back(Record);
    if (UVordelAudio* Audio = UVordelAudio::Get(this))
    {
        // Given is still the count before this item, so the notes run 1, 2, 3 and then 1 again.
        Audio->PlayCueAt(this, FName(Str::Printf("fork_dish_tap_note%d", Given % 3 + 1)), Record.Start);
    }
    ++Given;
    // Runs after the new record went in, so with MaxItems 10 the eleventh item removes the oldest.
    // The floor of 1 keeps the newest item even when MaxItems is 0 or less. A record whose item is
    // already gone is dropped as well.
    while (Num(Items) > FMath::Max(MaxItems, 1))
    {
        if (AVordelPropActor* Old = Items.front().Item.Get())
        {
            Old->Destroy();
        }
        Items.erase(Items.begin());
    }
    return true;
}

// The sine is 0 at both ends and 1 halfway, so the item peaks 90 units above the straight line at
// half the flight. A flight time of 0 or less puts it at End straight away.
FVector AVordelPropDispenser::HopPoint(const FVector& Start, const FVector& End, float Elapsed, float Flight)
{
    const float P = Flight > 0.f ? FMath::Clamp(Elapsed / Flight, 0.f, 1.f) : 1.f;
    return Start + (End - Start) * P + FVector(0, 0, 90.0 * std::sin(UE_PI * P));
}

void AVordelPropDispenser::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this))
    {
        const FVector Local =
            GetActorQuat().Inverse().RotateVector(Player->GetActorLocation() - GetActorLocation());
        const double R = Local.Size2D();
        // Touching works from the front half alone and disarms until the player is more than
        // TouchRadius + 80 away, 250 by default. Without that gap a player standing at the machine
        // would draw a new item after each cooldown. A touch refused by the cooldown also disarms.
        if (Local.X > 0 && R < TouchRadius && bTouchArmed)
        {
            bTouchArmed = false;
            GiveItem();
        }
        else if (R > TouchRadius + 80)
        {
            bTouchArmed = true;
        }
    }
    for (FVordelDispensedItem& Record : Items)
    {
        AVordelPropActor* Item = Record.Item.Get();
        if (!Item || Record.bLanded)
        {
            continue;
        }
        Record.ElapsedSeconds += DeltaSeconds;
        const float P =
            FlightSeconds > 0.f ? FMath::Clamp(Record.ElapsedSeconds / FlightSeconds, 0.f, 1.f) : 1.f;
        Item->SetActorLocationAndRotation(
            HopPoint(Record.Start, Record.End, Record.ElapsedSeconds, FlightSeconds),
            FRotator(0, GetActorRotation().Yaw + 300.0 * P, 0));
        // Set after the item was placed with P at 1, so the last move puts it on End before later
        // ticks skip it.
        Record.bLanded = P >= 1.f;
    }
    if (Lamp)
    {
        const double E = (GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0) - LastItemTime;
        // Three flashes of 0.1 seconds, starting 0, 0.2 and 0.4 seconds after the last item.
        const bool bBright = E < 0.6 && std::fmod(E, 0.2) < 0.1;
        VordelPropKit::SetTint(Lamp.Get(), bBright ? FLinearColor(1.f, 1.f, 0.8f, 1.f)
                                                   : FLinearColor(0.5f, 0.4f, 0.12f, 1.f));
    }
}
