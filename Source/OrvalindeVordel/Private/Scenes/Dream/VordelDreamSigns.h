// The dream's lesson signs and the dream events: one list of listeners, shared by every world, to
// the named moments of the dream ("super_granted", "mirror_hit", ...), so that dream actors tell each
// other what happened without knowing each other. The signs are small pixel-art panels painted in
// memory from the pictures under UI/Dream/ (font, key cap, frame, icons): a framed box with an icon,
// a title that may end in key caps, and a few lines of text in which {key} names turn into caps.
#pragma once

#include "Core/Math.h"
#include "Framework/Actor.h"
#include "Object/Delegates.h"
#include "Scenes/Dream/VordelDreamSprite.h"

#include <string>
#include <vector>

class UMaterialInterface;
class UStaticMesh;
class UTexture2D;

// A picture in memory, row by row from the top; every drawing operation clips to it.
struct FDreamSignsCanvas
{
    std::vector<FColor> Pixels;
    int32 Width = 0;
    int32 Height = 0;

    // New pixels are transparent black.
    void SetSize(int32 InWidth, int32 InHeight);
    // Reads a picture under the Content folder; false (with a warning) unless it is exactly W x H.
    bool LoadPicture(const std::string& RelativePath, int32 RequiredWidth, int32 RequiredHeight);
    FColor Get(int32 X, int32 Y) const { return Pixels[static_cast<size_t>(Y) * Width + X]; }
    // Blends a W x H piece of Source taken at (SourceX, SourceY) over this canvas at (X, Y).
    void Blit(const FDreamSignsCanvas& Source, int32 SourceX, int32 SourceY, int32 W, int32 H, int32 X,
              int32 Y);
    // The same, with Color instead of the source's colour (only its alpha is used).
    void BlitTinted(const FDreamSignsCanvas& Source, int32 SourceX, int32 SourceY, int32 W, int32 H, int32 X,
                    int32 Y, FColor Color);
    void BlendPixel(int32 X, int32 Y, FColor Color);
};

// The four pictures and the glyph widths measured from the font.
struct FDreamSignsArt
{
    FDreamSignsCanvas Font;
    FDreamSignsCanvas KeyCap;
    FDreamSignsCanvas Frame;
    FDreamSignsCanvas Icons;
    int32 GlyphWidths[2][103] = {};

    bool Load();
    // Frame style s (the 24 x 24 block at (24 s, 24)) over a W x H area from the canvas's corner.
    void DrawFrame(FDreamSignsCanvas& Canvas, int32 W, int32 H, int32 Style) const;
    // Cell 0..102 of a character: codes 32..126, "?" for every other.
    static int32 GetCell(char Character);
};

// One piece of a line: text in a font, a key cap with its label, or the "+" between two keys.
struct FDreamSignsRun
{
    std::string Text;
    bool bKey = false;
    bool bJoiner = false;
    int32 Font = 0;
    int32 X = 0;
};

struct FDreamSignsLine
{
    std::vector<FDreamSignsRun> Runs;
    int32 Width = 0;
    int32 Height = 7;
    int32 Y = 0;
};

namespace VordelDreamSigns
{
std::vector<FDreamSignsRun> ParseRuns(const std::string& Text, int32 Font);
void AddKeyChord(std::vector<FDreamSignsRun>& Runs, const std::string& Chord);
std::string GetKeyLabel(const std::string& Name);
std::vector<std::string> WrapText(const FDreamSignsArt& Art, const std::string& Text);
FDreamSignsLine LayoutLine(const FDreamSignsArt& Art, const std::vector<FDreamSignsRun>& Runs);
int32 MeasureText(const FDreamSignsArt& Art, const std::string& Text, int32 Font);
FDreamSignsCanvas ComposePanel(const FDreamSignsArt& Art, std::vector<FDreamSignsLine>& Lines, int32 Icon);
// The title line (title runs, then a cap for each comma-separated key) and the wrapped body lines.
std::vector<FDreamSignsLine> BuildLines(const FDreamSignsArt& Art, const std::string& Title,
                                        const std::string& Keys, const std::string& Text, int32 BodyFont);
} // namespace VordelDreamSigns

class UMaterialInstanceDynamic;
class UStaticMeshComponent;

// One lesson panel hanging at its sign.
struct FDreamSignPanel
{
    FName Id;
    // The centre in level pixels, and the reach.
    double X = 0.0;
    double Y = 0.0;
    float Radius = 140.f;
    // Up from the start wherever the player is, until the player first moves.
    bool bAlways = false;
    int32 Width = 0;
    int32 Height = 0;
    float Alpha = 0.f;
    // Offsets the bobbing of neighbouring panels.
    float Phase = 0.f;
    TWeakObjectPtr<UStaticMeshComponent> MainPlane;
    TWeakObjectPtr<UMaterialInstanceDynamic> MainMaterial;
    TWeakObjectPtr<UStaticMeshComponent> BackPlane;
    TWeakObjectPtr<UMaterialInstanceDynamic> BackMaterial;
    TWeakObjectPtr<UStaticMeshComponent> GlowPlane;
    TWeakObjectPtr<UMaterialInstanceDynamic> GlowMaterial;
    bool bInRange = false;
    bool bDone = false;
    bool bGhostSeen = false;
};

class AVordelDreamSigns : public AActor
{
    DECLARE_CLASS(AVordelDreamSigns, AActor)
public:
    using FEventList = TMulticastDelegate<FName, UObject*>;

    AVordelDreamSigns();
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void Tick(float DeltaSeconds) override;

    // Listeners are called from the last added to the first; one whose object is gone is dropped.
    static FEventList& GetEventListeners();
    static void NotifyEvent(FName Event, UObject* Source);

    // A finished panel: every pixel opaque or clear, nearest filtering. Null (the size untouched)
    // when the art cannot be loaded. The icon is clamped to 0..11; a BodyFont other than 0 draws the
    // body in the small font. The texture has no owner: the caller keeps it.
    static UTexture2D* PaintPanel(const std::string& Title, const std::string& Keys, const std::string& Text,
                                  int32 Icon, FVordelPixelPoint& OutSize, int32 BodyFont);

    // Reads the level's signs and paints every panel; called once by the tick.
    void Build();
    // The first panel of that id: its shown share, or -1 when there is none; its size, or (0, 0).
    float GetPanelAlpha(FName Id) const;
    FVordelPixelPoint GetPanelSize(FName Id) const;
    int32 CountPanels() const { return static_cast<int32>(Panels.size()); }
    const std::vector<FDreamSignPanel>& GetPanels() const { return Panels; }

    std::vector<TObjectPtr<UTexture2D>> Textures;
    std::vector<TObjectPtr<UMaterialInstanceDynamic>> Materials;

private:
    UStaticMeshComponent* MakePlane(const FDreamSignsCanvas& Picture, double Depth, bool bCustomDepth);
    // Whether the panel may show now; may mark its lesson learned.
    bool ApplyLessonRule(FDreamSignPanel& Panel, double Px) const;
    bool AreNearbyEnemiesBeaten(const FDreamSignPanel& Panel) const;
    void PlacePanel(FDreamSignPanel& Panel, const FVector& Camera) const;

    TObjectPtr<USceneComponent> Root;
    std::vector<FDreamSignPanel> Panels;
    bool bBuilt = false;
    float Time = 0.f;
    bool bStartSeen = false;
    bool bPlayerMoved = false;
    FVector StartLocation = FVector::ZeroVector;
    float GrantTime = -1.f;
    FDelegateHandle ListenerHandle;
    TObjectPtr<UStaticMesh> PlaneMesh;
    TObjectPtr<UMaterialInterface> SpriteMaterial;
    TObjectPtr<UMaterialInterface> LightMaterial;
};
