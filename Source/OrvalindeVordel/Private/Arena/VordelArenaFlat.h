// The sea arena seen flat: in the side view the 3D set gives way to a painted picture of the same
// night sea, built from upright textured quads that are laid out each frame for the player's eye so
// that on screen they read as pixel art seen straight on, with parallax between the layers, lightning
// flashes, and sprites for the wave and the water of the hazards. Data/arena_2d.json describes it.
#pragma once

#include "Core/Math.h"
#include "Framework/Actor.h"
#include "Object/Fields.h"

#include <string>
#include <vector>

class AVordelArenaDirector;
class AVordelArenaHazards;
class AVordelPlayerCharacter;
class APlayerController;
class UMaterialInstanceDynamic;
class UStaticMesh;
class UStaticMeshComponent;
class UTexture2D;

// One background layer of the picture. Picture coordinates are pixels, x to the right, y down.
struct FVordelArenaFlatLayerRow
{
    std::string Name;
    std::string Role;
    std::vector<std::string> Textures;
    // 1: fixed in the world; 0: fixed to the eye; between: parallax.
    float ScrollX = 1.f;
    float ScrollY = 1.f;
    float OriginX = 0.f;
    float OriginY = 0.f;
    // Pixels, also the size of one picture tile.
    float Width = 0.f;
    float Height = 0.f;
    // Above 0: the layer spans the whole view that way, its picture repeating.
    float RepeatX = 0.f;
    float RepeatY = 0.f;
    // Pictures a second; with two or more pictures, 0 makes a lightning flash layer.
    float Fps = 0.f;
    // World Y: below 0 farther from the eye than the picture plane.
    float DepthCm = -100.f;
    bool AtViewBottom = false;
    UPROPERTIES(Name, Role, Textures, ScrollX, ScrollY, OriginX, OriginY, Width, Height, RepeatX, RepeatY,
                Fps, DepthCm, AtViewBottom)
    UPROPERTY_RANGES({"Width", 1, 1e6, EFieldRangeRule::Refuse}, {"Height", 1, 1e6, EFieldRangeRule::Refuse},
                     {"Fps", 0, 1000, EFieldRangeRule::Refuse})
};

struct FVordelArenaFlatAnimRow
{
    std::string Name;
    int32 First = 0;
    int32 Count = 1;
    float Fps = 8.f;
    bool Loop = false;
    UPROPERTIES(Name, First, Count, Fps, Loop)
    UPROPERTY_RANGES({"First", 0, 1e6, EFieldRangeRule::Refuse}, {"Count", 0, 1e6, EFieldRangeRule::Refuse},
                     {"Fps", 0, 1000, EFieldRangeRule::Refuse})
};

// A sprite sheet: frames of FrameWidth in one row from the left.
struct FVordelArenaFlatSheetRow
{
    std::string Texture;
    // The same sheet mirrored left to right.
    std::string TextureFlipped;
    int32 SheetWidth = 0;
    int32 SheetHeight = 0;
    int32 FrameWidth = 0;
    int32 FrameHeight = 0;
    // The frame's pixel placed on the sprite's position (in the plain picture).
    int32 AnchorX = 0;
    int32 AnchorY = 0;
    std::vector<FVordelArenaFlatAnimRow> Anims;
    UPROPERTIES(Texture, TextureFlipped, SheetWidth, SheetHeight, FrameWidth, FrameHeight, AnchorX, AnchorY,
                Anims)
    UPROPERTY_RANGES({"SheetWidth", 1, 1e6, EFieldRangeRule::Refuse},
                     {"SheetHeight", 1, 1e6, EFieldRangeRule::Refuse},
                     {"FrameWidth", 1, 1e6, EFieldRangeRule::Refuse},
                     {"FrameHeight", 1, 1e6, EFieldRangeRule::Refuse})

    // Sizes left at 0 would make the quad's picture span nothing.
    bool HasSizes() const
    {
        return SheetWidth >= 1 && SheetHeight >= 1 && FrameWidth >= 1 && FrameHeight >= 1;
    }
};

// The whole of Data/arena_2d.json. World X 0 is the picture x midway between the deck's edges, world
// Z 0 the picture row FloorPx; one picture pixel is CmPerPixel centimetres.
struct FVordelArenaFlatData
{
    // Only marks the build log line.
    bool Mockup = true;
    float CmPerPixel = 4.f;
    float DeckLeftPx = 400.f;
    float DeckRightPx = 2000.f;
    float FloorPx = 352.f;
    std::vector<FVordelArenaFlatLayerRow> Layers;
    FVordelArenaFlatSheetRow Claw;
    // Standing lines on the claw sprite: left x, y, right x.
    std::vector<float> ClawHoldPlatform;
    std::vector<float> ClawDownPlatform;
    float ClawClipBelowFloorPx = 20.f;
    FVordelArenaFlatSheetRow Wave;
    float WaveFaceAheadPx = 70.f;
    float WaveSinkPx = 0.f;
    std::string WaveFrontTexture;
    std::string WaveFrontTextureFlipped;
    float WaveFrontSinkPx = 40.f;
    std::vector<std::string> TideTextures;
    float TideWidthPx = 64.f;
    float TideHeightPx = 256.f;
    float TideSurfacePx = 4.f;
    float TideFps = 6.f;
    UPROPERTIES(Mockup, CmPerPixel, DeckLeftPx, DeckRightPx, FloorPx, Layers, Claw, ClawHoldPlatform,
                ClawDownPlatform, ClawClipBelowFloorPx, Wave, WaveFaceAheadPx, WaveSinkPx, WaveFrontTexture,
                WaveFrontTextureFlipped, WaveFrontSinkPx, TideTextures, TideWidthPx, TideHeightPx,
                TideSurfacePx, TideFps)
    UPROPERTY_RANGES({"CmPerPixel", 0.001, 1e4, EFieldRangeRule::Refuse},
                     {"TideWidthPx", 1, 1e6, EFieldRangeRule::Refuse},
                     {"TideHeightPx", 1, 1e6, EFieldRangeRule::Refuse},
                     {"TideFps", 0, 1000, EFieldRangeRule::Refuse})
};

// A quad of the picture: the picture last set on it is remembered, so it is only set on a change.
struct FVordelFlatQuad
{
    TObjectPtr<UStaticMeshComponent> Mesh;
    TObjectPtr<UMaterialInstanceDynamic> Material;
    TObjectPtr<UTexture2D> Picture;
};

// What a claw strike's sprite showed last, so that it can sink away from there once the strike ends.
struct FVordelFlatClawState
{
    bool bActive = false;
    // A low claw slams down; a raised one rises from the floor to its step.
    bool bLow = true;
    float LastX = 0.f;
    float LastTop = 0.f;
    bool bPlainPicture = true;
    float SinkStart = -100.f;
};

struct FVordelFlatLayer
{
    FVordelArenaFlatLayerRow Row;
    // Draws the first of Parts; MoreQuads, sharing its material, the rest.
    FVordelFlatQuad Quad;
    std::vector<FVordelFlatQuad> MoreQuads;
    // The stretches of one tile that show anything in any of the pictures, as shares of it (left, top,
    // width, height); none when nothing ever shows. A repeating layer keeps its whole length along the
    // way it repeats.
    std::vector<FVector4> Parts{FVector4(0, 0, 1, 1)};
    std::vector<TObjectPtr<UTexture2D>> Pictures;
    int32 ShownPicture = -1;
};

class AVordelArenaFlat : public AActor
{
    DECLARE_CLASS(AVordelArenaFlat, AActor)
public:
    AVordelArenaFlat();

    // Builds everything once, or leaves the view off for good ("Arena2DOff", no plane mesh, an
    // unusable file); a second call does nothing. Either actor may be null.
    void Setup(AVordelArenaDirector* InDirector, AVordelArenaHazards* InHazards);
    void Tick(float DeltaSeconds) override;

    // X and Z to the nearest multiple of 4 cm, Y kept: the grid is the side view's pixel, whatever
    // the picture's CmPerPixel.
    static FVector SnapToPixelGrid(const FVector& Location);
    // A hidden quad standing upright at world Y = Depth, facing the eye; with its own material unless it
    // is given one to share.
    FVordelFlatQuad MakeQuad(float Depth, UMaterialInstanceDynamic* Shared = nullptr);
    // A quad of the water at depth -40, its tiles repeating across.
    FVordelFlatQuad MakeTideQuad();
    // Lays the quad, from Depth, over the rectangle [Left, Right] x [Bottom, Top] of the picture plane
    // as the eye sees it; the picture's top-left corner at (OriginX, OriginZ), one tile TileSize cm.
    void PlaceQuad(FVordelFlatQuad& Quad, float Depth, double Left, double Top, double Right, double Bottom,
                   double OriginX, double OriginZ, const FVector2D& TileSize, float Fade) const;
    // Null, with a warning, when nothing loads from the path.
    UTexture2D* LoadPicture(const std::string& Path);

    // The stretches of a layer's tile that it is drawn over: those that show in any of its pictures,
    // each whole along an axis the layer repeats on.
    static std::vector<FVector4> LayerParts(const FVordelArenaFlatLayerRow& Row,
                                            const std::vector<const UTexture2D*>& Pictures);
    // The picture index a layer shows at Time, -1 when it shows none (a flash layer between flashes).
    static int32 ChooseLayerPicture(const FVordelArenaFlatLayerRow& Row, int32 PictureCount, float Time,
                                    float LastFlashTime);
    // The wave sheet's frame for quad Quad: travel when the sheet has it, else rise, roll or crash by
    // the wave's rise (0..1) and whether its front has passed the middle.
    static int32 ChooseWaveFrame(const FVordelArenaFlatSheetRow& Sheet, int32 Quad, float Time, float Rise,
                                 bool bToward);
    static const FVordelArenaFlatAnimRow* FindAnim(const FVordelArenaFlatSheetRow& Sheet,
                                                   const std::string& Name);
    // floor(A) modulo Count, never negative; 0 for no count.
    static int32 WrapIndex(double A, int32 Count);
    // The claw sheet's animation of that name (case ignored), its length (0.3 s without a usable row)
    // and its sheet frame at Time into it.
    const FVordelArenaFlatAnimRow* FindClawAnim(const std::string& Name) const;
    float GetClawAnimSeconds(const std::string& Name) const;
    int32 GetClawAnimFrame(const std::string& Name, float Time) const;
    // A claw frame whose standing line's middle is at X and whose anchor row is Top cm under the floor;
    // the plain picture has the stalk on the left.
    void DrawClawSprite(FVordelFlatQuad& Quad, int32 Frame, double X, double Top, bool bPlain, float Fade);
    // The frame's drawing, in this order, for the eye of the frame; Alpha is the flat view's strength.
    void UpdateLayers(float Time, float Alpha);
    // The claw strikes' and the barrage's claws, then the far arms standing behind the far rim.
    void UpdateClawSprites(float Time, float Alpha);
    void UpdateFarArms(float Time, float Alpha);
    void UpdateWave(float Time, float Alpha);
    void UpdateTide(float Time, float Alpha);

    TObjectPtr<AVordelArenaDirector> Director;
    TObjectPtr<AVordelArenaHazards> Hazards;
    std::vector<TObjectPtr<UStaticMeshComponent>> Quads;
    std::vector<TObjectPtr<UMaterialInstanceDynamic>> Materials;
    std::vector<TObjectPtr<UTexture2D>> Textures;
    TObjectPtr<UTexture2D> ClawTexture;
    TObjectPtr<UTexture2D> ClawTextureFlipped;
    TObjectPtr<UTexture2D> WaveTexture;
    TObjectPtr<UTexture2D> WaveTextureFlipped;
    TObjectPtr<UTexture2D> WaveFrontTexture;
    TObjectPtr<UTexture2D> WaveFrontTextureFlipped;
    TObjectPtr<UStaticMesh> Plane;

    FVordelArenaFlatData Data;
    std::vector<FVordelFlatLayer> FlatLayers;
    // Depths -90 to -100: three for the claw strikes, three for the barrage's stabs.
    std::vector<FVordelFlatQuad> ClawQuads;
    // One a far arm, from depth -226 back, tinted into the night behind the far rim.
    std::vector<FVordelFlatQuad> FarArmQuads;
    std::vector<FVordelFlatClawState> SlamClawStates;
    // Depths -95, -93, -91 and the front piece at +45, before the player.
    std::vector<FVordelFlatQuad> WaveQuads;
    // All at depth -40: the divide's two sides and the tide.
    std::vector<FVordelFlatQuad> TideQuads;
    std::vector<TObjectPtr<UTexture2D>> TideImages;

    FVector EyeLocation = FVector::ZeroVector;
    float EyeDistance = 6000.f;
    // Half the view at the picture plane, cm.
    double ViewHalfWidth = 1000.0;
    double ViewHalfHeight = 560.0;
    // The camera's offset from the player and its field of view, remembered while the player stands
    // steadily in the side view, so a Cut does not drag the picture into 3D with the camera.
    FVector EyeOffset = FVector(0, 6000, 100);
    float EyeFieldOfView = 20.f;
    bool bHasEyeOffset = false;
    bool bLiveEye = false;
    // The eye walks from the remembered framing to the live camera once a turn has ended.
    bool bEyeCatchingUp = false;
    bool bWasShowing = false;
    bool bSetUp = false;
    bool bOff = false;
    bool bShowing = false;
    bool bArenaHidden = false;
    bool bHazardsHidden = false;
    // The quads were told to the look as finer than its grid, or found not to be.
    bool bPixelsMarked = false;
    // What was drawn this frame.
    int32 ClawsDrawn = 0;
    int32 FarArmsDrawn = 0;
    bool bWaveDrawn = false;
    bool bTideDrawn = false;

private:
    void ReadData();
    void HideAll();
    void MarkFinerPixels(const AVordelPlayerCharacter& Player);
    void HideQuad(FVordelFlatQuad& Quad) const;
    void HideLayer(FVordelFlatLayer& Layer) const;
    void SetPicture(FVordelFlatQuad& Quad, UTexture2D* Picture) const;
    // The set and every actor hung on it leave (or rejoin) the player's view.
    void HideArenaFrom(APlayerController& Controller, bool bHide) const;
    static void HideFrom(APlayerController& Controller, const std::vector<AActor*>& Set, bool bHide);
    void DrawTideStrip(FVordelFlatQuad& Quad, UTexture2D* Picture, double FromX, double ToX, double Height,
                       float Alpha);
    // The nearest whole picture pixel.
    double SnapToPicturePixel(double V) const;
    // Half the deck's width, cm.
    double GetDeckHalfWidth() const;
};
