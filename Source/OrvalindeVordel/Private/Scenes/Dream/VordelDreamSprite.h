// The dream's sprites: sheets of pixel-art frames described by Data/dream_sprites.json, and the
// component that draws one frame of one sheet on a plane turned to the camera, on the 4 cm pixel grid.
#pragma once

#include "Framework/MeshComponents.h"
#include "Object/Delegates.h"
#include "Object/Fields.h"

#include <string>
#include <vector>

class UMaterialInstanceDynamic;

struct FVordelDreamClipEvent
{
    int32 Frame = 0;
    std::string Name;
    UPROPERTIES(Frame, Name)
};

struct FVordelDreamClip
{
    std::string Name;
    int32 Row = 0;
    int32 Col0 = 0;
    std::vector<float> DurationsMs;
    bool Loop = true;
    std::vector<FVordelDreamClipEvent> Events;
    std::vector<int32> Phases;
    UPROPERTIES(Name, Row, Col0, DurationsMs, Loop, Events, Phases)

    int32 GetFrameCount() const { return static_cast<int32>(DurationsMs.size()); }
    // max(DurationsMs[Frame], 1) ms; a frame outside the list counts 0.1 s.
    float GetFrameSeconds(int32 Frame) const;
    float GetTotalSeconds() const;
};

struct FVordelDreamRect
{
    std::string Name;
    std::string Clip;
    int32 Frame = -1;
    std::vector<int32> Rect;
    UPROPERTIES(Name, Clip, Frame, Rect)
};

struct FVordelDreamGlint
{
    std::string Sheet;
    int32 X = 0;
    int32 Y = 0;
    UPROPERTIES(Sheet, X, Y)
};

// A whole number of sheet pixels along the facing (X) and up (Y).
struct FVordelPixelPoint
{
    int32 X = 0, Y = 0;
};

// A frame-pixel rectangle as (left, top, right, bottom).
struct FVordelDreamPixelRect
{
    int32 Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct FVordelDreamSheet
{
    std::string Name;
    std::string Texture;
    int32 SheetWidth = 0;
    int32 SheetHeight = 0;
    int32 FrameWidth = 32;
    int32 FrameHeight = 32;
    int32 PivotX = 0;
    int32 PivotY = 0;
    std::vector<FVordelDreamClip> Clips;
    std::vector<FVordelDreamRect> Rects;
    UPROPERTIES(Name, Texture, SheetWidth, SheetHeight, FrameWidth, FrameHeight, PivotX, PivotY, Clips, Rects)

    const FVordelDreamClip* FindClip(FName Clip) const;
    // The best box of that name: one of the frame scores 2, one of the clip 1, one of any clip 0.
    bool FindRect(FName Rect, FName Clip, int32 Frame, FVordelDreamPixelRect& Out) const;
};

struct FVordelDreamSpriteData
{
    std::vector<FVordelDreamGlint> Glints;
    std::vector<FVordelDreamSheet> Sheets;
    UPROPERTIES(Glints, Sheets)
};

class UVordelDreamSprite : public UStaticMeshComponent
{
    DECLARE_CLASS(UVordelDreamSprite, UStaticMeshComponent)
public:
    UVordelDreamSprite();

    void TickComponent(float DeltaTime, ELevelTick TickType,
                       FActorComponentTickFunction* ThisTickFunction) override;

    // The sheet file, read on the first call of the run.
    static const FVordelDreamSpriteData& GetSpriteData();
    // Replaces the data (tests and tools); the file is then not read.
    static void SetSpriteData(FVordelDreamSpriteData Data);
    static const FVordelDreamSheet* FindSheet(FName Name);
    static bool FindGlint(FName Sheet, FVordelPixelPoint& OutPoint);

    bool SetSheet(FName Sheet);
    void PlayClip(FName Clip, bool bRestart, float Seconds);
    void SetFrame(int32 Frame);
    void SetPhaseProgress(int32 Phase, float Fraction);
    bool HasClip(FName Clip) const;
    const FVordelDreamSheet* GetSheet() const;
    bool FindRect(FName Rect, FVordelDreamPixelRect& Out) const;
    void UpdatePlane();

    float Facing = 1.f;
    float Flash = 0.f;
    float Opacity = 1.f;
    FLinearColor Tint = FLinearColor::White;
    float SelfLight = 0.35f;
    FVordelPixelPoint OffsetPixels;
    FVector WorldOffset = FVector::ZeroVector;
    float TowardCamera = 0.f;
    TObjectPtr<UMaterialInstanceDynamic> Material;
    UPROPERTIES(Facing, Flash, Opacity, Tint, SelfLight, WorldOffset, TowardCamera)

    // Announces (clip, event) when a frame with events is entered.
    TMulticastDelegate<FName, FName> OnClipEvent;

    FName SheetName;
    int32 SheetIndex = -1;
    bool bSheetReady = false;
    FName ClipName;
    int32 ClipIndex = -1;
    int32 FrameIndex = 0;
    float ClipSeconds = 0.f;
    float PlayRate = 1.f;
    bool bClipDone = false;
    bool bFrameHeld = false;
    bool bFlipped = false;
    bool bTickLinked = false;
    FVector LastDrawLocation = FVector::ZeroVector;

private:
    const FVordelDreamClip* GetClip() const;
};
