// The boss's side-view figure: pixel-art cards rendered from her figure (tools/sprites), read from
// Data/boss_sprite.json and Data/boss_sprite_frames.json into one store for the run. Each frame the
// component picks the picture of her running attack (through the attack maps, or a fallback sweep
// built for rows the data does not map) or of her state, draws it with her crab legs, thrown axes and
// umbrella on pooled cards, and keeps her 3D figure out of the main pass while the view is flat.
// Without valid data, its material or its pages it draws nothing and she stays the 3D figure.
#pragma once

#include "Core/Algo.h"
#include "Effects/VordelVfxField.h"
#include "Fight/VordelAttackData.h"
#include "Framework/Components.h"
#include "Object/Fields.h"

#include <string>
#include <string_view>
#include <vector>

class AVordelBoss;
class UMaterialInstanceDynamic;
class UStaticMeshComponent;
class UTexture2D;

// The moment of her running attack that her figures show (AVordelBoss::GetSpritePose).
struct FVordelBossSpritePose
{
    // The running row's id, or that of the part of its sequence that plays now.
    std::string AttackID;
    float Seconds = 0.f;
    // Never below 0.0001.
    float Length = 0.0001f;
    // The blows shown, in seconds from the start of the attack or part.
    std::vector<float> HitTimes;
    float TelegraphStart = 0.f;
    // 0..1: how far the umbrella (or the shell shield) has opened.
    float Open = 0.f;
    bool bOverhead = false;
};

// A sheet of equal cells; each named strip is one row, its frames run along the row.
struct FVordelBossSpriteProp
{
    std::string Sheet;
    int32 SheetWidth = 0;
    int32 SheetHeight = 0;
    // A sheet whose cells are 0 wide is never drawn.
    int32 CellWidth = 0;
    int32 CellHeight = 0;
    // The pixel of a cell placed on the prop's point (x right, y down).
    int32 AnchorX = 0;
    int32 AnchorY = 0;
    OrderedMap<std::string, int32> Rows;
    OrderedMap<std::string, int32> Frames;
    float Fps = 24.f;
    UPROPERTIES(Sheet, SheetWidth, SheetHeight, CellWidth, CellHeight, AnchorX, AnchorY, Rows, Frames, Fps)
    UPROPERTY_RANGES({"Fps", 0, 1000, EFieldRangeRule::Refuse})

    // The strip's row, or -1.
    int32 FindRow(std::string_view Strip) const;
    // 1 when absent or below 2.
    int32 CountFrames(std::string_view Strip) const;
};

// One step of an attack map; To and Strike are frame tags (UVordelBossSprite::ParseFrameTag).
struct FVordelBossSpriteStep
{
    std::string Anim;
    std::string To;
    std::string Strike;
    // Negative: from StrikeFrames (0 without an entry, or when the step has its own frames).
    int32 StrikeFrame = -1;
    bool Loop = false;
    std::vector<int32> Frames;
    float Fps = 0.f;
    // Pixels the figure is raised by the step's end; negative keeps the previous step's height.
    float Lift = -1.f;
    UPROPERTIES(Anim, To, Strike, StrikeFrame, Loop, Frames, Fps, Lift)
};

struct FVordelBossSpriteAttack
{
    std::string Source;
    std::string Web;
    std::vector<FVordelBossSpriteStep> Steps;
    UPROPERTIES(Source, Web, Steps)
};

// Data/boss_sprite.json.
struct FVordelBossSpriteData
{
    float CmPerPixel = 4.f;
    float TowardCamera = 30.f;
    float SelfLight = 0.f;
    float HitFlashSeconds = 0.09f;
    float HitFlash = 0.85f;
    float FlinchPx = 10.f;
    OrderedMap<std::string, std::string> Base;
    OrderedMap<std::string, std::string> BaseLegs;
    OrderedMap<std::string, int32> StrikeFrames;
    OrderedMap<std::string, FVordelBossSpriteAttack> Attacks;
    FVordelBossSpriteProp Axe;
    FVordelBossSpriteProp Umbrella;
    FVordelBossSpriteProp Leg;
    float LegHipX = 5.f;
    float LegHipStepX = 3.f;
    float LegHipY = 38.f;
    float LegRestX = 38.f;
    float LegRestStepX = 18.f;
    float LegUpper = 52.f;
    float LegLower = 70.f;
    int32 LegsPerSide = 4;
    UPROPERTIES(CmPerPixel, TowardCamera, SelfLight, HitFlashSeconds, HitFlash, FlinchPx, Base, BaseLegs,
                StrikeFrames, Attacks, Axe, Umbrella, Leg, LegHipX, LegHipStepX, LegHipY, LegRestX, LegRestStepX,
                LegUpper, LegLower, LegsPerSide)
    UPROPERTY_RANGES({"CmPerPixel", 0.01, 1000, EFieldRangeRule::Refuse},
                     {"HitFlashSeconds", 0, 60, EFieldRangeRule::Refuse}, {"LegUpper", 0, 10000},
                     {"LegLower", 0, 10000})
};

// Named points of one frame, [x, y] pixels from the anchor (x toward her front, y down); fewer than
// two numbers is no point.
struct FVordelBossSpritePoints
{
    std::vector<float> AxeF;
    std::vector<float> AxeB;
    std::vector<float> HandF;
    std::vector<float> HandB;
    std::vector<float> Canopy;
    std::vector<float> UmbGrip;
    float UmbRot = 0.f;
    UPROPERTIES(AxeF, AxeB, HandF, HandB, Canopy, UmbGrip, UmbRot)
};

// The trimmed picture of one frame: the rectangle X, Y, W, H of page Page, lying OffX, OffY pixels
// from the full frame's top-left corner.
struct FVordelBossSpriteCell
{
    int32 Page = -1;
    int32 X = 0;
    int32 Y = 0;
    int32 W = 0;
    int32 H = 0;
    int32 OffX = 0;
    int32 OffY = 0;
    UPROPERTIES(Page, X, Y, W, H, OffX, OffY)
};

struct FVordelBossSpriteAnim
{
    std::string Name;
    int32 Frames = 1;
    float Fps = 8.f;
    bool Loop = false;
    std::vector<float> Durations;
    std::vector<int32> KeyFrames;
    // "custom" keeps the figure drawn while an umbrella pose hides it.
    std::string Source;
    // The pictures show the crab legs: none are drawn over them and she is not lifted.
    bool HasLegs = false;
    int32 AnchorX = 162;
    int32 AnchorY = 238;
    std::vector<FVordelBossSpritePoints> Points;
    std::vector<FVordelBossSpriteCell> Cells;
    UPROPERTIES(Name, Frames, Fps, Loop, Durations, KeyFrames, Source, HasLegs, AnchorX, AnchorY, Points, Cells)
    UPROPERTY_RANGES({"Fps", 0, 1000, EFieldRangeRule::Refuse})

    // The frame shown T seconds in: past the end, the last one, unless looping.
    int32 FrameAt(float T, bool bLoop, float Speed) const;
    int32 CountFrames() const { return Frames < 2 ? 1 : Frames; }
};

// Data/boss_sprite_frames.json.
struct FVordelBossSpriteFrames
{
    int32 FrameW = 352;
    int32 FrameH = 256;
    std::vector<std::string> Pages;
    std::vector<int32> PageWidths;
    std::vector<int32> PageHeights;
    std::vector<FVordelBossSpriteAnim> Animations;
    UPROPERTIES(FrameW, FrameH, Pages, PageWidths, PageHeights, Animations)
};

// One store for the run, shared by every sprite component and by the checks.
struct FVordelBossSpriteStore
{
    bool bAttempted = false;
    bool bValid = false;
    FVordelBossSpriteData Data;
    FVordelBossSpriteFrames Frames;
    // Lower-case animation name to its index.
    OrderedMap<std::string, int32> AnimationIndex;
    // Lower-case attack id to the map built for rows the data does not map.
    OrderedMap<std::string, FVordelBossSpriteAttack> FallbackAttacks;
};

// The result of a frame choice.
struct FVordelBossSpriteFrame
{
    const FVordelBossSpriteAnim* Anim = nullptr;
    int32 Frame = 0;
    int32 Step = -1;
    float StrikeSeconds = -1.f;
    bool bAtStrike = false;
    float Lift = 0.f;
    std::string Source;
};

struct FVordelBossSpriteCard
{
    TObjectPtr<UStaticMeshComponent> Card;
    TObjectPtr<UMaterialInstanceDynamic> Material;
    TWeakObjectPtr<UTexture2D> LastPicture;
};

class UVordelBossSprite : public USceneComponent, public IVordelSpriteCards
{
    DECLARE_CLASS(UVordelBossSprite, USceneComponent)
public:
    UVordelBossSprite();

    void BeginPlay() override;
    void TickComponent(float DeltaTime, ELevelTick TickType,
                       FActorComponentTickFunction* ThisTickFunction) override;

    // The store: read once per run (a file changed while the game runs has no effect until the next).
    static FVordelBossSpriteStore& GetSpriteData();
    static void ObtainSpriteData();
    // Reads the store from the two texts instead of the files (tests); the files are then not read.
    static void LoadSpriteDataFrom(const std::string& DataText, const std::string& FramesText);
    static void ResetSpriteData();
    static const FVordelBossSpriteData* FindSpriteData();
    static const FVordelBossSpriteFrames* FindSpriteFrames();
    static const FVordelBossSpriteAnim* FindAnimation(std::string_view Name);
    static const FVordelBossSpriteAttack* FindSpriteAttack(
        const OrderedMap<std::string, FVordelBossSpriteAttack>& Maps, const FAttackTiming& Row);
    // The time a frame tag names in the row: "start", "end", "lock", "tail:k", "hitN", a number, each
    // with an optional +/- offset; Default for an empty or unknown tag.
    static float ParseFrameTag(std::string_view Tag, const FAttackTiming& Row, float End, float Default);
    // The frame of a running attack Now seconds in; Clock is the world time for looping steps (-1:
    // the step's own time). False when the store is invalid or no animation is found.
    static bool ResolveAttackFrame(const FAttackTiming& Row, float Now, float Length,
                                   FVordelBossSpriteFrame& OutFrame, float Clock);
    // The map built for a row the data does not map: a sweep for each blow.
    static FVordelBossSpriteAttack BuildFallbackAttack(const FAttackTiming& Row);
    // "fallback", the map's Source, or "own".
    static std::string GetFrameSource(const FAttackTiming& Row);

    void ChooseStateFrame(const AVordelBoss& Boss, float Dt, FVordelBossSpriteFrame& OutFrame);
    std::string ResolveStateAnimation(std::string_view Key, std::string_view BuiltIn) const;

    // The axe tip and the hand of the frame shown; false while no flat figure is shown.
    bool GetAxeLine(FVector& OutAxeTip, FVector& OutHand) const;
    // Cards shown this frame.
    int32 CountDrawnCards() const;
    bool IsReady() const { return bReady; }

    // The pictures: the card material, the pages and the prop sheets; false leaves it unready.
    bool LoadPictures();

    // Her afterimages: whether the body drawn this frame is left behind now, as a ghost of its card in the
    // effect field. One at once when she turns fast (bFast) with a body drawn, then one every Every
    // seconds while she stays so; a rate of 0 or less leaves one a frame.
    bool IsAfterimageDue(float Dt, bool bFast, bool bBody, float Every);
    float AfterimageClock = 0.f;
    bool bWasFast = false;
    int32 AfterimageCount = 0;

    // Reflected members.
    std::vector<TObjectPtr<UStaticMeshComponent>> ThrownHidden;
    std::vector<TObjectPtr<UObject>> AxeMeshes;
    std::vector<FVordelBossSpriteCard> Cards;
    std::vector<TObjectPtr<UTexture2D>> PageTextures;
    TObjectPtr<UTexture2D> AxeTexture;
    TObjectPtr<UTexture2D> UmbrellaTexture;
    TObjectPtr<UTexture2D> LegTexture;
    TObjectPtr<USceneComponent> FigureRoot;

    // The flat figure is drawn.
    bool bShown = false;
    bool bReady = false;
    bool bBodyDrawn = false;
    bool bFigureHidden = false;
    float FigureRecheck = 0.f;
    float FlatAlpha = 1.f;

    // The frame shown.
    const FVordelBossSpriteAnim* CurrentAnim = nullptr;
    int32 CurrentFrame = 0;
    int32 CurrentStep = -1;
    float StrikeTime = -1.f;
    bool bAtStrikeFrame = false;
    float LiftPx = 0.f;
    std::string FrameSource;
    FVector SpriteLocation = FVector::ZeroVector;
    float BodyTopCm = 0.f;
    float FigureLift = 0.f;
    float LastHealth = -1.f;
    float HitFlashLeft = 0.f;
    float FlatParam = 0.f;
    FVector ScreenRight = FVector(1, 0, 0);
    FVector ToCamera = FVector(0, 1, 0);
    FVector CameraLocation = FVector::ZeroVector;
    float Facing = 1.f;

    // State-frame clocks.
    float StateTime = 0.f;
    uint8 LastState = 255;
    float LandedTime = 10.f;
    float LastLift = 0.f;
    float DashTime = 10.f;
    int32 LastDashCount = 0;
    float SideSpeed = 0.f;
    FVector LastBossLocation = FVector::ZeroVector;
    bool bHasLastLocation = false;
    std::string StateAnimName;
    float StateAnimSeconds = 0.f;

    // A forced animation and frame (checks and story scenes).
    std::string ForcedAnimation;
    int32 ForcedFrame = 0;

    // The legs' growth 0..1 and each leg's foot.
    struct FLegState
    {
        double FootX = 0.0;
        double StartX = 0.0;
        double TargetX = 0.0;
        float Progress = -1.f;
        bool bPlaced = false;
    };
    float LegGrowth = 0.f;
    std::vector<FLegState> Legs;

    UStaticMeshComponent* GetCard(int32 Index);
    void HideCardsFrom(int32 Index);
    void DrawCard(int32 Index, UTexture2D* Picture, double X0, double Y0, double X1, double Y1,
                  const FVector& Point, double Angle, bool bMirrored, double Push);
    int32 DrawLegs(const AVordelBoss& Boss, int32 Index, float Dt);
    int32 DrawThrownAxes(const AVordelBoss& Boss, int32 Index, bool bDraw);
    int32 DrawPropCell(const FVordelBossSpriteProp& Prop, UTexture2D* Sheet, std::string_view Strip,
                       const FVector& Point, double Depth, int32 Index);
    void SetFigureHidden(AVordelBoss& Boss, bool bHidden);
    // The umbrella she holds open over her (row "open"), where and as tilted as her figure holds it.
    int32 DrawHeldUmbrella(const AVordelBoss& Boss, int32 Index);

private:
    int32 DrawLegSegment(std::string_view Strip, double JointX, double JointZ, double Angle, double Depth,
                         int32 Index);
    float Now() const;

    TObjectPtr<UMaterialInterface> CardMaterial;
    TObjectPtr<UObject> CanopyMesh;
    bool bAxeMeshesCollected = false;
    bool bAfterRealityTick = false;
};

// The sprite copies of attack rows, kept by id and dropped whenever the attack table reloads, so
// strike frames follow the table's times.
namespace VordelBossSpriteRows
{
const FAttackTiming* Find(UVordelAttackData& Data, const std::string& AttackID);
} // namespace VordelBossSpriteRows
