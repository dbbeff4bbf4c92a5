// The flat dream's loops: hanging lanterns that flicker, waterfalls whose water runs down, and pollen
// that drifts before the picture once the player has reached the wall-jump climb. Every frame of every
// loop is composed here from small source pictures and shown on a flat card facing the side view;
// the cards show only in the flat view.
#pragma once

#include "Core/Math.h"
#include "Core/Name.h"
#include "Framework/Actor.h"

#include <vector>

class FJsonValue;
class UMaterialInstanceDynamic;
class UMaterialInterface;
class UStaticMesh;
class UStaticMeshComponent;
class UTexture2D;
struct FVordelDreamPixels;

// One card and the run of frames it plays.
struct FVordelDreamLoop
{
    FName Name;
    TWeakObjectPtr<UStaticMeshComponent> Card;
    TWeakObjectPtr<UMaterialInstanceDynamic> Material;
    int32 FirstFrame = 0;
    int32 FrameCount = 0;
    float Fps = 0.f;
    int32 CurrentFrame = -1;
    // -1 for a card that stays where it was put; otherwise the pollen mote's place in the row.
    int32 MoteIndex = -1;
    // Pollen: two hashes of the index that offset its drift and its height.
    float Phase = 0.f;
    float Lane = 0.f;
};

class AVordelDreamLoops : public AActor
{
    DECLARE_CLASS(AVordelDreamLoops, AActor)
public:
    AVordelDreamLoops();
    void Tick(float DeltaSeconds) override;
    void EndPlay(EEndPlayReason Reason) override;

    // Builds from the level document once it is parsed; the map size is in cells. Called by the tick
    // once the dream scene has read its level.
    void Build(const FJsonValue& Level, int32 MapWidth, int32 MapHeight);
    // The three kinds of loop, each from its source picture; each answers how many it made.
    int32 AddLanterns(const FJsonValue& Level, const FVordelDreamPixels& WorldPicture);
    int32 AddWaterfalls(const FJsonValue& Level, const FVordelDreamPixels& Atlas, int32 MapHeight);
    int32 AddPollen(const FJsonValue& Level, const FVordelDreamPixels& Fx, int32 MapWidth);

    // A texture of the pixels, nearest filtered and clamped; its index in Frames, or -1.
    int32 AddFrame(const std::vector<FColor>& Pixels, int32 Width, int32 Height);
    // A card over the level-pixel rectangle, just behind the level plane.
    void AddCard(FName Name, int32 Left, int32 Top, int32 Width, int32 Height, int32 FirstFrame,
                 int32 FrameCount, float Fps);
    void AddPollenMote(int32 Index, int32 FirstFrame);

    // The frame the first loop of that name shows, or -1 when there is none.
    int32 GetFrameOf(FName Name) const;
    bool IsBuilt() const { return bBuilt; }
    const std::vector<FVordelDreamLoop>& GetLoops() const { return Loops; }
    int32 GetPollenCount() const { return PollenCount; }
    bool IsPollenVisible() const { return bPollenVisible; }
    FVector2D GetFirstMotePx() const { return FirstMotePx; }
    float GetPollenStartPx() const { return PollenStartPx; }

    std::vector<TObjectPtr<UTexture2D>> Frames;
    std::vector<TObjectPtr<UMaterialInstanceDynamic>> Materials;

private:
    UStaticMeshComponent* MakeCard(FName Name, int32 FirstFrame, const FVector2D& SheetSize);
    void Animate(float DeltaSeconds);

    TObjectPtr<USceneComponent> Root;
    TObjectPtr<UStaticMesh> PlaneMesh;
    TObjectPtr<UMaterialInterface> SpriteMaterial;
    bool bCardArtTried = false;
    std::vector<FVordelDreamLoop> Loops;
    bool bBuilt = false;
    float ElapsedSeconds = 0.f;
    int32 PollenCount = 0;
    bool bPollenVisible = false;
    FVector2D FirstMotePx = FVector2D::ZeroVector;
    float PollenStartPx = 0.f;
};
