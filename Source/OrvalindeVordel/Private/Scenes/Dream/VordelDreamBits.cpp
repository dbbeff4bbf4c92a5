/*
 * Flies short-lived sprites, such as shards and leaves, from a pool of cards that are reused once
 * their bit has expired. The burst methods draw random values and pass them to Spawn, which needs
 * the sheet loaded and the kind known before it takes a slot and fills it. Tick then ages and
 * moves the active bits and calls ShowBit for the visible ones. Positions and velocities are in
 * dream pixels with Y growing downward; ShowBit alone turns them into world units.
 */
#include "Scenes/Dream/VordelDreamBits.h"

#include "Core/Paths.h"
#include "Framework/Assets.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Dream/VordelDreamPixels.h"
#include "Scenes/Dream/VordelDreamScene.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(AVordelDreamBits)

namespace
{
struct FBitKind
{
    const char* Name;
    int32 Row;
    int32 FrameCount;
};

// The sheet is 4 frames across and one row a kind, each frame 8 x 8 pixels.
constexpr FBitKind Kinds[] = {
    {"leaf_a", 0, 4}, {"leaf_b", 1, 4}, {"petal_a", 2, 4}, {"petal_b", 3, 4},
    {"rock", 4, 4},   {"sand", 5, 2},   {"mote", 6, 3},    {"firefly", 7, 4},
    {"ember", 8, 3},  {"drop", 9, 2},   {"shard", 10, 2},
};
// Eleven rows of 8 pixels make the 88 that TakeSlot passes as the height in SheetSize, so a new
// row in the table means changing both numbers.
constexpr int32 SheetRows = 11;
// In front of the level plane, toward the side view (cm).
constexpr double BitDepth = 30.0;

// A whole number 0..32767 scaled onto [0, Span].
double Draw(double Span)
{
    return FMath::Rand() * Span / 32767.0;
}
} // namespace

AVordelDreamBits::AVordelDreamBits()
{
    Root = CreateDefaultSubobject<USceneComponent>("Root");
    SetRootComponent(Root.Get());
    PrimaryActorTick.bCanEverTick = true;
    PrimaryActorTick.TickGroup = TG_PostPhysics;
}

void AVordelDreamBits::EndPlay(EEndPlayReason Reason)
{
    // The sheet was read from its file for this room alone.
    if (UTexture2D* Texture = Sheet.Get())
    {
        UObject::FreeObject(Texture);
    }
    // Cleared right after the free: bSheetTried stays set, so LoadSheet now answers false and no
    // later Spawn reaches the freed texture.
    Sheet = nullptr;
    AActor::EndPlay(Reason);
}

// An unknown kind leaves both outputs as they were, so the result has to be tested before they are
// used.
bool AVordelDreamBits::FindKind(FName Kind, int32& OutRow, int32& OutFrameCount)
{
    for (const FBitKind& Entry : Kinds)
    {
        if (Kind == FName(Entry.Name))
        {
            OutRow = Entry.Row;
            OutFrameCount = Entry.FrameCount;
            return true;
        }
    }
    return false;
}

int32 AVordelDreamBits::CountActive() const
{
    return static_cast<int32>(
        std::count_if(Bits.begin(), Bits.end(), [](const FVordelDreamBit& Bit) { return Bit.bActive; }));
}

bool AVordelDreamBits::LoadSheet()
{
    if (!bSheetTried)
    {
        // Set before the import, so a missing file is tried and logged once and not again for
        // every bit of a burst.
        bSheetTried = true;
        const std::string Path = FPaths::ProjectContentDir() + "UI/Dream/cave_fx.png";
        if (UTexture2D* Texture = FImageUtils::ImportFileAsTexture2D(Path))
        {
            Texture->Filter = TF_Nearest;
            Texture->SRGB = true;
            Texture->AddressX = TA_Clamp;
            Texture->AddressY = TA_Clamp;
            // Comes after the filter and address settings, since the render resource is built from
            // them.
            Texture->UpdateResource();
            Sheet = Texture;
        }
        else
        {
            UE_LOG(LogVordel, Warning, "Dream bits: %s is missing; no shards or leaves fly", Path.c_str());
        }
    }
    return Sheet != nullptr;
}

// Prefers an idle slot that still has its card and material, and adds one only while the pool is
// below MaxBits. Null means the bit is simply not thrown. Use the pointer before the next call,
// which may grow Bits.
FVordelDreamBit* AVordelDreamBits::TakeSlot()
{
    for (FVordelDreamBit& Bit : Bits)
    {
        if (!Bit.bActive && Bit.Card.IsValid() && Bit.Material.IsValid())
        {
            return &Bit;
        }
    }
    if (static_cast<int32>(Bits.size()) >= MaxBits)
    {
        return nullptr;
    }
    if (!PlaneMesh || !SpriteMaterial)
    {
        SpriteMaterial = LoadObject<UMaterialInterface>(
            nullptr, "/Game/VordelDemo/Art/Player2D/M_VordelPlayer_Sprite.M_VordelPlayer_Sprite");
        PlaneMesh = LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Plane.Plane");
        if (!PlaneMesh || !SpriteMaterial)
        {
            return nullptr;
        }
    }
    UStaticMeshComponent* Card = VordelDreamPixels::AddArtCard(*this, Root.Get(), PlaneMesh.Get());
    // Hidden until Tick finds the bit active in the side view, so a new card never shows before it
    // has been placed.
    Card->SetVisibility(false, true);
    UMaterialInstanceDynamic* Material = UMaterialInstanceDynamic::Create(SpriteMaterial.Get(), this);
    Material->SetTextureParameterValue("Sheet", Sheet.Get());
    Material->SetVectorParameterValue("SheetSize", FLinearColor(32, 88, 0, 0));
    Material->SetScalarParameterValue("Flip", 0.f);
    Material->SetScalarParameterValue("Flat", 0.f);
    Material->SetScalarParameterValue("Fade", 1.f);
    Material->SetScalarParameterValue("SelfLight", 1.f);
    Material->SetVectorParameterValue("Tint", FLinearColor(1, 1, 1, 1));
    Card->SetMaterial(0, Material);
    Materials.emplace_back(Material);
    FVordelDreamBit& Bit = Bits.emplace_back();
    Bit.Card = Card;
    Bit.Material = Material;
    return &Bit;
}

void AVordelDreamBits::Spawn(FName Kind, const FVector2D& Position, const FVector2D& Velocity, float Life,
                             float Gravity, float Drag, float Fps, float Spin, float SpinRate)
{
    int32 Row = 0;
    int32 FrameCount = 1;
    if (!LoadSheet() || !FindKind(Kind, Row, FrameCount))
    {
        return;
    }
    FVordelDreamBit* Bit = TakeSlot();
    if (!Bit)
    {
        return;
    }
    Bit->Position = Position;
    Bit->Velocity = Velocity;
    Bit->Age = 0.f;
    // The floor keeps Age / Life in ShowBit from dividing by zero.
    Bit->Life = std::max(Life, 0.01f);
    Bit->Gravity = Gravity;
    Bit->Drag = Drag;
    Bit->Fps = Fps;
    Bit->Spin = Spin;
    Bit->SpinRate = SpinRate;
    Bit->Row = Row;
    Bit->FrameCount = FrameCount;
    // No real frame is -1, so the first ShowBit has to set the Frame parameter; a reused card
    // would otherwise still show its previous kind's row.
    Bit->CurrentFrame = -1;
    Bit->bActive = true;
    ++SpawnCount;
}

void AVordelDreamBits::BurstShards(int32 Count, const FVector2D& Origin, int32 Direction)
{
    for (int32 I = 0; I < Count; ++I)
    {
        // The draws keep this order, so a seeded run throws the same shards.
        const float SpinRate = static_cast<float>(Draw(28.0) - 14.0);
        const float Spin = static_cast<float>(Draw(6.0));
        const float Life = static_cast<float>(0.45 + Draw(0.35));
        FVector2D Velocity;
        Velocity.Y = Draw(100.0) - 120.0;
        const double Scatter = Draw(80.0) - 40.0;
        // With Direction 1 the sideways speed runs from -130 to 30, so most shards fly against
        // Direction. The upward start is certain: Y lies between -120 and -20.
        Velocity.X = Scatter - (Draw(80.0) + 10.0) * Direction;
        FVector2D Position;
        Position.Y = Origin.Y + Draw(6.0) - 3.0;
        Position.X = Origin.X + Draw(6.0) - 3.0;
        Spawn("shard", Position, Velocity, Life, 520.f, 0.8f, 12.f, Spin, SpinRate);
    }
}

void AVordelDreamBits::BurstLeaves(int32 Count, const FVector2D& Origin, int32 Direction)
{
    static const FName LeafKinds[3] = {"leaf_a", "leaf_b", "mote"};
    for (int32 I = 0; I < Count; ++I)
    {
        const float SpinRate = static_cast<float>(Draw(8.0) - 4.0);
        const float Spin = static_cast<float>(Draw(6.0));
        const float Life = static_cast<float>(0.6 + Draw(0.5));
        FVector2D Velocity;
        Velocity.Y = Draw(30.0) - 40.0;
        Velocity.X = Draw(60.0) - 30.0;
        // Leaves start 10 to 100 pixels from the origin on the side Direction points to, 2 pixels
        // above it.
        const FVector2D Position(Origin.X + (10.0 + Draw(90.0)) * Direction, Origin.Y - 2.0);
        // Draw can return its full span, and 3 would be past the end of LeafKinds, so the top
        // value is folded into 2.
        const int32 Kind = std::min(static_cast<int32>(Draw(3.0)), 2);
        Spawn(LeafKinds[Kind], Position, Velocity, Life, 40.f, 2.f, 8.f, Spin, SpinRate);
    }
}

void AVordelDreamBits::Tick(float DeltaSeconds)
{
    AActor::Tick(DeltaSeconds);
    // Outside the side view the cards are hidden, but the bits go on ageing and moving, so a burst
    // can run out unseen.
    const bool bSide = AVordelPlayerCharacter::GetFlatViewAlpha(this) > 0.5f;
    const FVector Origin = AVordelDreamScene::GetOrigin();
    for (FVordelDreamBit& Bit : Bits)
    {
        UStaticMeshComponent* Card = Bit.Card.Get();
        if (!Card || !Bit.Material.IsValid())
        {
            Bit.bActive = false;
            continue;
        }
        if (Bit.bActive)
        {
            Bit.Age += DeltaSeconds;
            // Expiry is tested before the move and the drawing, so ShowBit only meets an Age below
            // Life.
            if (Bit.Age >= Bit.Life)
            {
                Bit.bActive = false;
            }
            else
            {
                Bit.Velocity.Y += Bit.Gravity * DeltaSeconds;
                if (Bit.Drag > 0.f)
                {
                    // Exponential damping does not depend on how time is cut into frames: with
                    // drag 2, two steps of 0.05 s multiply to exp(-0.2), the same as one step of
                    // 0.1 s.
                    Bit.Velocity = Bit.Velocity * std::exp(-Bit.Drag * DeltaSeconds);
                }
                Bit.Position = Bit.Position + Bit.Velocity * DeltaSeconds;
                Bit.Spin += Bit.SpinRate * DeltaSeconds;
            }
        }
        const bool bShown = Bit.bActive && bSide;
        if (Card->IsVisible() != bShown)
        {
            Card->SetVisibility(bShown, true);
        }
        if (bShown)
        {
            ShowBit(Bit, Origin);
        }
    }
}

void AVordelDreamBits::ShowBit(FVordelDreamBit& Bit, const FVector& Origin)
{
    // A positive Fps loops the frames: a shard at 12 fps and age 0.3 gives 3, and 3 % 2 shows
    // frame 1. Otherwise the frames are spread once over the life, so a four-frame bit at half its
    // life shows frame 2.
    const int32 Frame = Bit.Fps > 0.f
                            ? static_cast<int32>(std::floor(Bit.Fps * Bit.Age)) % std::max(Bit.FrameCount, 1)
                            : std::min(Bit.FrameCount - 1,
                                       static_cast<int32>(std::floor(Bit.Age / Bit.Life * Bit.FrameCount)));
    UMaterialInstanceDynamic* Material = Bit.Material.Get();
    if (Frame != Bit.CurrentFrame)
    {
        Bit.CurrentFrame = Frame;
        // Offset and size as fractions of the sheet: frame 1 of the shard row is (1/4, 10/11) with
        // size (1/4, 1/11).
        Material->SetVectorParameterValue(
            "Frame",
            FLinearColor(0.25f * Frame, static_cast<float>(Bit.Row) / SheetRows, 0.25f, 1.f / SheetRows));
    }
    // Full strength for the first third of the life, then a straight fade: 0.5 at two thirds, 0 at
    // the end.
    Material->SetScalarParameterValue("Fade", std::min(1.5f * (1.f - Bit.Age / Bit.Life), 1.f));
    const double C = std::cos(Bit.Spin);
    const double S = std::sin(Bit.Spin);
    // Stands the card upright in the XZ plane with its normal along +Y, the side BitDepth moves it
    // to. At Spin 0 its local Y points down, and a positive Spin turns +X toward -Z.
    const FQuat Turn = FQuat::MakeFromXY(FVector(C, 0, -S), FVector(-S, 0, -C));
    // One dream pixel is 4 units, so position (10, 5) lies 40 along X and 20 below the origin. The
    // engine plane is 100 units wide, and 0.32 of it gives 32 units, the 8 pixels of a frame.
    Bit.Card->SetWorldTransform(
        FTransform(Turn, FVector(Origin.X + 4.0 * Bit.Position.X, BitDepth, Origin.Z - 4.0 * Bit.Position.Y),
                   FVector(0.32, 0.32, 1)));
}
