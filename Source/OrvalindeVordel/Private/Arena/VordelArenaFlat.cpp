/*
 * Draws the arena's side view as upright textured planes, each standing at its own depth along Y.
 * Setup must run first: it reads the JSON record, loads the pictures and builds the quads, or sets
 * bOff, after which Tick does nothing. Tick settles the eye and the view's half sizes, and the
 * layers, claws, far arms, wave and tide are then placed from these shared values. The drawing
 * methods turn picture pixels into centimetres and hand a rectangle on the Y 0 plane to PlaceQuad,
 * which moves it to the quad's depth without changing its place on the screen.
 */
#include "Arena/VordelArenaFlat.h"

#include "Arena/VordelArenaDirector.h"
#include "Arena/VordelArenaHazards.h"
#include "Arena/VordelBossFight.h"
#include "Boss/VordelBossSupperStage.h"
#include "Core/Algo.h"
#include "Core/CommandLine.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Effects/VordelVfxField.h"
#include "Framework/Assets.h"
#include "Framework/Camera.h"
#include "Framework/Engine.h"
#include "Framework/GameFramework.h"
#include "Framework/GameplayStatics.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Kit/VordelPictureParts.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Player/VordelPlayerSprite.h"
#include "Json/JsonRecord.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(AVordelArenaFlat)

namespace
{
const char* const PlanePath = "/Engine/BasicShapes/Plane.Plane";
const char* const LayerMaterialPath = "/Game/VordelDemo/Dream/M_Dream_Layer.M_Dream_Layer";
// A lightning picture lights for two short flashes after each strike.
constexpr float FirstFlashSeconds = 0.1f;
// Between the end of the first flash at 0.1 s and this moment the picture is dark, which is what
// parts the two flashes.
constexpr float SecondFlashFrom = 0.16f;
constexpr float SecondFlashTo = 0.22f;
// The water of a tide strip shows only from five picture pixels up.
constexpr double LowestWaterPixels = 5.0;
constexpr double NarrowestStripCm = 8.0;
// A claw strike at most this high is a low claw that slams down; higher ones rise as steps.
constexpr float LowClawCm = 130.f;
// Without standing lines in the file the hazards get these half widths of a raised and a low claw.
constexpr float HoldHalfWidthCm = 232.f;
constexpr float DownHalfWidthCm = 272.f;
// The far arms stand in the night behind the far rim.
const FLinearColor FarArmTint(0.3f, 0.3f, 0.46f, 1.f);
// A point 800 cm up the arm's last stretch counts as fully risen.
constexpr double FarArmRisePerCm = 0.00125;
// Seconds by which each claw index runs ahead in the hold animation, so risen arms do not sway in
// step.
constexpr double FarArmSwayPhase = 0.37;
// Back in the side view the live camera may stand a little off the framing remembered for the turn;
// the picture walks over to it three picture pixels a frame instead of jumping.
constexpr double EyeCatchUpCm = 12.0;

FLinearColor AsColor(double X, double Y, double Z, double W = 0.0)
{
    return FLinearColor(static_cast<float>(X), static_cast<float>(Y), static_cast<float>(Z),
                        static_cast<float>(W));
}
} // namespace

AVordelArenaFlat::AVordelArenaFlat()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    PrimaryActorTick.bCanEverTick = true;
    // The eye is read from the camera, which has moved by then.
    PrimaryActorTick.TickGroup = TG_PostUpdateWork;
}

// Rounds X and Z to the nearest multiple of 4 cm and leaves Y alone. Halves go up: 5 becomes 4, 6
// becomes 8 and -6 becomes -4.
FVector AVordelArenaFlat::SnapToPixelGrid(const FVector& Location)
{
    return FVector(std::floor(Location.X * 0.25 + 0.5) * 4.0, Location.Y,
                   std::floor(Location.Z * 0.25 + 0.5) * 4.0);
}

// Floors A and wraps it into 0 to Count - 1, also for negative values: with Count 4, 5.7 gives 1
// and -1 gives 3. An empty count or a value that is not finite gives 0, so a caller must check for
// an empty list before indexing with the result.
int32 AVordelArenaFlat::WrapIndex(double A, int32 Count)
{
    if (Count <= 0 || !std::isfinite(A))
    {
        return 0;
    }
    const double K = std::fmod(std::floor(A), static_cast<double>(Count));
    return static_cast<int32>(K < 0 ? K + Count : K);
}

// Runs once; bSetUp is set before anything can fail, so a failed setup is not tried again. The
// claws must already be in InHazards, since the far arm quads are counted from them here.
void AVordelArenaFlat::Setup(AVordelArenaDirector* InDirector, AVordelArenaHazards* InHazards)
{
    if (bSetUp)
    {
        return;
    }
    bSetUp = true;
    Director = InDirector;
    Hazards = InHazards;
    bOff = FParse::Param(FCommandLine::Get(), "Arena2DOff");
    bLiveEye = FParse::Param(FCommandLine::Get(), "Arena2DLiveEye");
    Plane = LoadObject<UStaticMesh>(nullptr, PlanePath);
    if (bOff || !Plane)
    {
        bOff = true;
        return;
    }
    ReadData();
    if (bOff)
    {
        return;
    }
    for (const FVordelArenaFlatLayerRow& Row : Data.Layers)
    {
        FVordelFlatLayer Layer;
        Layer.Row = Row;
        for (const std::string& Path : Row.Textures)
        {
            if (UTexture2D* Picture = LoadPicture(Path))
            {
                Layer.Pictures.push_back(Picture);
            }
        }
        Layer.Quad = MakeQuad(Row.DepthCm);
        // Only the repeating layers tile their picture; the rest leave the pixels past it out.
        if (Layer.Quad.Material)
        {
            Layer.Quad.Material->SetScalarParameterValue("RepeatX", Row.RepeatX > 0.f ? 1.f : 0.f);
            Layer.Quad.Material->SetScalarParameterValue("RepeatY", Row.RepeatY > 0.f ? 1.f : 0.f);
        }
        // The parts are worked out once from all pictures of the layer together, so switching
        // pictures later needs no new quads.
        Layer.Parts =
            LayerParts(Row, std::vector<const UTexture2D*>(Layer.Pictures.begin(), Layer.Pictures.end()));
        // The first part uses Layer.Quad and the others get quads that share its material. One
        // texture change then reaches the whole layer, and since the parts lie at one depth with
        // one picture origin, they can share those parameters too.
        for (size_t I = 1; I < Layer.Parts.size(); ++I)
        {
            Layer.MoreQuads.push_back(MakeQuad(Row.DepthCm, Layer.Quad.Material.Get()));
        }
        FlatLayers.push_back(std::move(Layer));
    }
    WaveTexture = LoadPicture(Data.Wave.Texture);
    WaveTextureFlipped = LoadPicture(Data.Wave.TextureFlipped);
    // An empty path means the wave has no front picture, so LoadPicture is skipped, as it would
    // warn about it.
    WaveFrontTexture = Data.WaveFrontTexture.empty() ? nullptr : LoadPicture(Data.WaveFrontTexture);
    WaveFrontTextureFlipped =
        Data.WaveFrontTextureFlipped.empty() ? nullptr : LoadPicture(Data.WaveFrontTextureFlipped);
    for (const std::string& Path : Data.TideTextures)
    {
        if (UTexture2D* Picture = LoadPicture(Path))
        {
            TideImages.push_back(Picture);
        }
    }
    ClawTexture = LoadPicture(Data.Claw.Texture);
    ClawTextureFlipped = LoadPicture(Data.Claw.TextureFlipped);
    // Quads 0 to 2 belong to the claw strikes and 3 to 5 to the barrage stabs. Their depths run
    // from -90 down to -100 in steps of 2, and DrawClawSprite later reads the depth back from the
    // mesh.
    for (int32 I = 0; I < 6; ++I)
    {
        ClawQuads.push_back(MakeQuad(-90.f - 2.f * I));
    }
    SlamClawStates.assign(3, FVordelFlatClawState());
    for (const FVordelArenaClaw& Claw : Hazards ? Hazards->Claws : std::vector<FVordelArenaClaw>())
    {
        if (Claw.bNear)
        {
            continue;
        }
        // Far arms start at -226 and each next one stands 2 cm further back. UpdateFarArms skips
        // near claws in the same way, so the order here ties a quad to its claw.
        FVordelFlatQuad Quad = MakeQuad(-226.f - 2.f * Num(FarArmQuads));
        if (Quad.Material)
        {
            Quad.Material->SetVectorParameterValue("Tint", FarArmTint);
        }
        FarArmQuads.push_back(Quad);
    }
    for (const float Depth : {-95.f, -93.f, -91.f, 45.f})
    {
        WaveQuads.push_back(MakeQuad(Depth));
    }
    for (int32 I = 0; I < 3; ++I)
    {
        TideQuads.push_back(MakeTideQuad());
    }
    UE_LOG(LogVordel, Log, "Arena 2D: %d layers, %d pictures%s", Num(FlatLayers), Num(Textures),
           Data.Mockup ? " (mockup art)" : "");
}

// Fills Data or sets bOff. Without layers there is nothing to draw, and CmPerPixel has to be above
// zero because later code divides by it.
void AVordelArenaFlat::ReadData()
{
    const std::string Path =
        FPaths::Combine(FPaths::Combine(FPaths::ProjectContentDir(), "Data"), "arena_2d.json");
    FJsonValue Root;
    // A value out of its range is refused with its own warning and keeps its default; the rest reads.
    if (!FJson::LoadDataFile(Path, EJsonType::Object, "Arena 2D", Root))
    {
        UE_LOG(LogVordel, Warning, "Arena 2D: cannot read %s; the side view stays 3D", Path.c_str());
        bOff = true;
        return;
    }
    JsonToRecord(Root, Data, Path.c_str());
    if (Data.Layers.empty() || Data.CmPerPixel <= 0.f)
    {
        bOff = true;
    }
}

// Returns null with a warning for an empty path or a picture that does not load, so callers check
// the result before adding it to a list.
UTexture2D* AVordelArenaFlat::LoadPicture(const std::string& Path)
{
    UTexture2D* Picture = Path.empty() ? nullptr : LoadObject<UTexture2D>(nullptr, Path);
    if (!Picture)
    {
        UE_LOG(LogVordel, Warning, "Arena 2D: missing picture %s", Path.c_str());
        return nullptr;
    }
    Textures.push_back(Picture);
    return Picture;
}

// With Shared given, the new quad reuses that material instance; otherwise it gets its own, so its
// texture, origin and fade can be set apart from other quads. If the layer material does not load,
// Quad.Material stays null, which is why later writes to it are guarded.
FVordelFlatQuad AVordelArenaFlat::MakeQuad(float Depth, UMaterialInstanceDynamic* Shared)
{
    FVordelFlatQuad Quad;
    Quad.Material = Shared;
    if (UMaterialInterface* Parent =
            Shared ? nullptr : LoadObject<UMaterialInterface>(nullptr, LayerMaterialPath))
    {
        Quad.Material = UMaterialInstanceDynamic::Create(Parent, this);
        Quad.Material->SetScalarParameterValue("SelfLight", 1.f);
        Materials.push_back(Quad.Material);
    }
    auto* Mesh = NewObject<UStaticMeshComponent>(this);
    Mesh->SetMobility(EComponentMobility::Movable);
    Mesh->SetupAttachment(GetRootComponent());
    Mesh->SetStaticMesh(Plane.Get());
    // Upright in the X-Z plane, facing along Y toward the eye.
    Mesh->SetRelativeLocationAndRotation(FVector(0, Depth, -1000), FRotator(0, 0, 90));
    if (Quad.Material)
    {
        Mesh->SetMaterial(0, Quad.Material.Get());
    }
    Mesh->SetCastShadow(false);
    Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    // Only the third lighting channel is on, so lights that use just the default first channel do
    // not reach the quads.
    Mesh->SetLightingChannels(false, false, true);
    // Pixel art already; whether it is finer than the look's grid is known once the player is.
    IVordelLookService::KeepOwnPixels(*Mesh, false);
    Mesh->SetVisibility(false, true);
    AddOwnedComponent(Mesh);
    Mesh->RegisterComponent();
    Quads.push_back(Mesh);
    Quad.Mesh = Mesh;
    return Quad;
}

FVordelFlatQuad AVordelArenaFlat::MakeTideQuad()
{
    FVordelFlatQuad Quad = MakeQuad(-40.f);
    // The water's tiles run the strip's whole width.
    if (Quad.Material)
    {
        Quad.Material->SetScalarParameterValue("RepeatX", 1.f);
    }
    return Quad;
}

// Left, Top, Right and Bottom are the visible rectangle in centimetres on the Y 0 plane, with Top
// above Bottom. OriginX and OriginZ say where the top left corner of the whole picture falls, and
// TileSize how large that picture is. The two are separate, so a caller can crop a picture or pick
// one frame of a sheet without stretching it.
void AVordelArenaFlat::PlaceQuad(FVordelFlatQuad& Quad, float Depth, double Left, double Top, double Right,
                                 double Bottom, double OriginX, double OriginZ, const FVector2D& TileSize,
                                 float Fade) const
{
    if (!Quad.Mesh)
    {
        return;
    }
    // A rectangle thinner than 1 cm, or turned inside out by a caller's clamping, hides the quad.
    // UpdateWave relies on this when the wave lies past the deck or below the floor.
    if (Right - Left < 1.0 || Top - Bottom < 1.0)
    {
        HideQuad(Quad);
        return;
    }
    const FVector TopLeft = SnapToPixelGrid(FVector(Left, 0, Top));
    const FVector BottomRight = SnapToPixelGrid(FVector(Right, 0, Bottom));
    const FVector Origin = SnapToPixelGrid(FVector(OriginX, 0, OriginZ));
    // From Depth, the quad must be this much smaller (or larger) to cover the same part of the screen.
    const double S = (EyeDistance - Depth) / std::max(EyeDistance, 1.f);
    const FVector& Eye = EyeLocation;
    // Scaling the distance from the eye keeps the point on the same line of sight. With
    // EyeDistance 1000 and Depth -100, S is 1.1, so a point 200 cm beside the eye is placed 220 cm
    // beside it. The division by 100 is for the plane mesh, which is 100 cm wide at scale 1.
    Quad.Mesh->SetWorldLocation(FVector(Eye.X + S * ((TopLeft.X + BottomRight.X) / 2 - Eye.X), Depth,
                                        Eye.Z + S * ((TopLeft.Z + BottomRight.Z) / 2 - Eye.Z)));
    Quad.Mesh->SetWorldScale3D(
        FVector(S * (BottomRight.X - TopLeft.X) / 100, S * (TopLeft.Z - BottomRight.Z) / 100, 1));
    if (!Quad.Mesh->IsVisible())
    {
        Quad.Mesh->SetVisibility(true, true);
    }
    if (Quad.Material)
    {
        // The picture's origin and size get the same scaling as the mesh. If only the mesh were
        // scaled, the pixels would slide over the quad as the eye moves.
        Quad.Material->SetVectorParameterValue(
            "TexOrigin", AsColor(Eye.X + S * (Origin.X - Eye.X), Depth, Eye.Z + S * (Origin.Z - Eye.Z)));
        Quad.Material->SetVectorParameterValue("TexSize", AsColor(S * TileSize.X, S * TileSize.Y, 0));
        Quad.Material->SetScalarParameterValue("Fade", Fade);
    }
}

void AVordelArenaFlat::HideQuad(FVordelFlatQuad& Quad) const
{
    if (Quad.Mesh && Quad.Mesh->IsVisible())
    {
        Quad.Mesh->SetVisibility(false, true);
    }
}

void AVordelArenaFlat::HideLayer(FVordelFlatLayer& Layer) const
{
    HideQuad(Layer.Quad);
    for (FVordelFlatQuad& Quad : Layer.MoreQuads)
    {
        HideQuad(Quad);
    }
}

// Sets the texture only when it changes, and a null picture leaves the last one in place. Layers
// do not come through here; UpdateLayers keeps its own ShownPicture.
void AVordelArenaFlat::SetPicture(FVordelFlatQuad& Quad, UTexture2D* Picture) const
{
    if (Picture && Quad.Material && Picture != Quad.Picture.Get())
    {
        Quad.Picture = Picture;
        Quad.Material->SetTextureParameterValue("Tex", Picture);
    }
}

void AVordelArenaFlat::HideAll()
{
    for (FVordelFlatLayer& Layer : FlatLayers)
    {
        HideLayer(Layer);
    }
    for (std::vector<FVordelFlatQuad>* Set : {&ClawQuads, &FarArmQuads, &WaveQuads, &TideQuads})
    {
        for (FVordelFlatQuad& Quad : *Set)
        {
            HideQuad(Quad);
        }
    }
    ClawsDrawn = 0;
    FarArmsDrawn = 0;
    bWaveDrawn = false;
    bTideDrawn = false;
}

// Director must not be null here; Tick checks it before calling. The false keeps the director
// itself in Set while its attached actors, and theirs in turn, are added.
void AVordelArenaFlat::HideArenaFrom(APlayerController& Controller, bool bHide) const
{
    std::vector<AActor*> Set{Director.Get()};
    Director->GetAttachedActors(Set, false, true);
    HideFrom(Controller, Set, bHide);
}

// Edits the controller's own list instead of the actors' hidden flag. Tick reads the director's
// IsHidden to decide whether to draw at all, so setting that flag here would switch the picture
// off as well.
void AVordelArenaFlat::HideFrom(APlayerController& Controller, const std::vector<AActor*>& Set, bool bHide)
{
    std::vector<TWeakObjectPtr<AActor>>& Hidden = Controller.HiddenActors;
    for (AActor* Actor : Set)
    {
        const auto Same = [Actor](const TWeakObjectPtr<AActor>& H) { return H.Get() == Actor; };
        if (!bHide)
        {
            std::erase_if(Hidden, Same);
        }
        else if (std::none_of(Hidden.begin(), Hidden.end(), Same))
        {
            Hidden.push_back(Actor);
        }
    }
}

void AVordelArenaFlat::Tick(float DeltaSeconds)
{
    AActor::Tick(DeltaSeconds);
    if (!bSetUp || bOff)
    {
        return;
    }
    APlayerController* Controller = UGameplayStatics::GetPlayerController(this, 0);
    APlayerCameraManager* Camera = Controller ? Controller->GetPlayerCameraManager() : nullptr;
    if (!Camera)
    {
        return;
    }
    const float Alpha = AVordelPlayerCharacter::GetFlatViewAlpha(this);
    const bool bDirectorHidden = Director && Director->IsHidden();
    bShowing = Alpha > 0.001f && !bDirectorHidden;
    // Between the two limits the picture fades over the 3D deck and both are drawn. The deck may
    // go only once the picture covers it fully.
    const bool bFullyFlat = bShowing && Alpha > 0.999f;
    // At supper the fight stands in a closed room far off the deck: the deck, its sea and its sky behind
    // the room's walls would still send all their vertices through, for no pixel. This ticks after the
    // stage, so the deck comes back in the very frame the room goes.
    const UVordelBossFightSubsystem* Fight = UVordelBossFightSubsystem::Get(this);
    const AVordelBossSupperStage* Supper = Fight ? Fight->GetSupperStage() : nullptr;
    const bool bAtSupper = Supper && Supper->Room;
    const bool bHidden = bFullyFlat || bAtSupper;
    // Acts only when the wanted state differs from the last one, so the attached actors are
    // gathered on a change and not each frame.
    if (bHidden != bArenaHidden && Director)
    {
        bArenaHidden = bHidden;
        HideArenaFrom(*Controller, bHidden);
    }
    // The hazards' water is drawn on the deck in the side view too, so it leaves only for the room.
    if (bAtSupper != bHazardsHidden && Hazards)
    {
        bHazardsHidden = bAtSupper;
        HideFrom(*Controller, {Hazards.Get()}, bAtSupper);
    }
    // Stands before the early return for a hidden picture, so the hazards also hear that the flat
    // platforms end when the view turns back to 3D.
    if (Hazards)
    {
        // A line holds its left X, its row and its right X in picture pixels. From 100 to 200 at 4
        // cm per pixel gives a half width of 200 cm; a line with fewer than three values gives the
        // fallback.
        const auto HalfWidth = [this](const std::vector<float>& Line, float Otherwise)
        { return Line.size() >= 3 ? (Line[2] - Line[0]) * 0.5f * Data.CmPerPixel : Otherwise; };
        Hazards->SetFlatPlatforms(Alpha > 0.5f && !bDirectorHidden,
                                  HalfWidth(Data.ClawHoldPlatform, HoldHalfWidthCm),
                                  HalfWidth(Data.ClawDownPlatform, DownHalfWidthCm));
    }
    // Clearing bWasShowing makes the eye jump straight to its target when the picture next
    // appears, instead of walking over from an old place.
    if (!bShowing)
    {
        bWasShowing = false;
        HideAll();
        return;
    }
    FVector Eye = Camera->GetCameraLocation();
    float FieldOfView = Camera->GetCameraCacheView().FOV;
    bool bRemembered = false;
    if (const auto* Player = Cast<AVordelPlayerCharacter>(Controller->GetPawn()))
    {
        MarkFinerPixels(*Player);
        const URealityComponent* Reality = Player->Reality.Get();
        // Only the settled side view, with no switch running and no blend left, refreshes the
        // remembered framing. A player without a reality component counts as settled too.
        if (!Reality || (Reality->GetMode() == ERealityMode::Side2D && !Reality->bSwitching &&
                         Reality->GetBlend() <= 0.0001f))
        {
            EyeOffset = Eye - Player->GetActorLocation();
            EyeFieldOfView = FieldOfView;
            bHasEyeOffset = true;
        }
        else if (bHasEyeOffset && !bLiveEye)
        {
            // During a turn the picture is drawn from the remembered offset, so it follows the
            // player but not the camera's swing. The Arena2DLiveEye switch keeps the live camera
            // instead.
            Eye = Player->GetActorLocation() + EyeOffset;
            FieldOfView = EyeFieldOfView;
            bRemembered = true;
        }
    }
    const FVector Target = SnapToPixelGrid(Eye);
    if (bRemembered || !bEyeCatchingUp || !bWasShowing)
    {
        // The eye goes straight to its target during a turn, when there is nothing to catch up, or
        // on the first frame shown. Setting the flag from bRemembered arms the catch-up for the
        // first live frame after a turn.
        Eye = Target;
        bEyeCatchingUp = bRemembered;
    }
    else
    {
        // Both ends lie on the 4 cm grid and the step is 12 cm, so the eye stays on the grid. A
        // gap of 28 cm closes in steps of 12, 12 and 4, after which the exact comparison below
        // ends the catch-up.
        const auto Toward = [](double From, double To)
        { return From + std::clamp(To - From, -EyeCatchUpCm, EyeCatchUpCm); };
        Eye = FVector(Toward(EyeLocation.X, Target.X), Target.Y, Toward(EyeLocation.Z, Target.Z));
        bEyeCatchingUp = Eye.X != Target.X || Eye.Z != Target.Z;
    }
    bWasShowing = true;
    EyeLocation = SnapToPixelGrid(Eye);
    // The picture plane is Y 0, so the eye's Y is its distance. The floor of 500 keeps PlaceQuad's
    // scale sensible when the camera is near or behind the plane.
    EyeDistance = std::max(static_cast<float>(EyeLocation.Y), 500.f);
    FVector2D Viewport(1280, 720);
    if (GEngine && GEngine->GameViewport)
    {
        GEngine->GameViewport->GetViewportSize(Viewport);
    }
    // The field of view is the full horizontal angle in degrees, so PI / 360 gives half of it in
    // radians. At 90 degrees and a distance of 1000 the half width is 1000, and a 1280 by 720
    // viewport gives a half height of 562.5.
    ViewHalfWidth = std::tan(FieldOfView * UE_PI / 360.0) * EyeDistance;
    ViewHalfHeight = ViewHalfWidth * Viewport.Y / std::max(Viewport.X, 1.0);
    const float Time = GetWorld() ? static_cast<float>(GetWorld()->GetTimeSeconds()) : 0.f;
    // These calls read the eye and half sizes set above, so they have to come after them.
    UpdateLayers(Time, Alpha);
    UpdateClawSprites(Time, Alpha);
    UpdateFarArms(Time, Alpha);
    UpdateWave(Time, Alpha);
    UpdateTide(Time, Alpha);
}

// Called each shown frame with a player, but does its work once, after the sprite sheet is loaded,
// because the grid size comes from the sprite.
void AVordelArenaFlat::MarkFinerPixels(const AVordelPlayerCharacter& Player)
{
    const UVordelPlayerSprite* Sprite = Player.Sprite.Get();
    if (bPixelsMarked || !Sprite || !Sprite->IsSheetLoaded())
    {
        return;
    }
    bPixelsMarked = true;
    // The look's grid is the sprite's look cell. Art at that pixel lets the scene be drawn one pixel a
    // look pixel, a fraction of the cost; finer art needs the scene drawn at full size to keep its pixels.
    const float Grid = static_cast<float>(std::max(Sprite->LookCells, 1)) * Sprite->CmPerPixel;
    // With 2 look cells of 2 cm the grid is 4 cm: art at 4 cm per pixel changes nothing, art at 2
    // cm marks all quads. The 0.01 keeps rounding from making equal sizes look finer.
    if (Data.CmPerPixel < Grid - 0.01f)
    {
        for (const TObjectPtr<UStaticMeshComponent>& Quad : Quads)
        {
            IVordelLookService::KeepOwnPixels(*Quad, true);
        }
    }
}

// Returns rectangles as fractions of the picture: X and Y are the left and top, Z and W the width
// and height. An empty result makes UpdateLayers hide the layer.
std::vector<FVector4> AVordelArenaFlat::LayerParts(const FVordelArenaFlatLayerRow& Row,
                                                   const std::vector<const UTexture2D*>& Pictures)
{
    // Every texel the material leaves out still costs its whole shading, so a layer is drawn over only
    // the stretches that show.
    std::vector<FVector4> Parts = VordelPictureParts::ShownParts(Pictures);
    const bool bAcross = Row.RepeatX > 0.f, bDown = Row.RepeatY > 0.f;
    if ((!bAcross && !bDown) || Parts.empty())
    {
        return Parts;
    }
    // Along a repeating axis the tiles meet, so there the layer keeps its whole length.
    double X0 = 1, Y0 = 1, X1 = 0, Y1 = 0;
    // The bounds start inside out, with the minimum at 1 and the maximum at 0, so the first part
    // sets them. This needs at least one part, which the return above makes sure of.
    for (const FVector4& Part : Parts)
    {
        X0 = std::min(X0, Part.X);
        Y0 = std::min(Y0, Part.Y);
        X1 = std::max(X1, Part.X + Part.Z);
        Y1 = std::max(Y1, Part.Y + Part.W);
    }
    // Parts (0.1, 0.5, 0.2, 0.3) and (0.6, 0.4, 0.1, 0.2) of a layer repeating across become the
    // single part (0, 0.4, 1, 0.4).
    return {FVector4(bAcross ? 0 : X0, bDown ? 0 : Y0, bAcross ? 1 : X1 - X0, bDown ? 1 : Y1 - Y0)};
}

// Returns -1 when the layer must be hidden. One picture is shown steadily, several with a frame
// rate play in a loop, and several without one are lightning that shows only around a strike.
int32 AVordelArenaFlat::ChooseLayerPicture(const FVordelArenaFlatLayerRow& Row, int32 PictureCount,
                                           float Time, float LastFlashTime)
{
    if (PictureCount <= 0)
    {
        return -1;
    }
    if (PictureCount >= 2 && Row.Fps <= 0.f)
    {
        const float D = Time - LastFlashTime;
        const bool bLit = D >= 0.f && (D < FirstFlashSeconds || (D > SecondFlashFrom && D < SecondFlashTo));
        // The index comes from the strike's time and not from the clock, so both flashes of a
        // strike show the same picture. A strike at 12.3 s gives floor(86.1) = 86, which is
        // picture 2 of 4.
        return bLit ? WrapIndex(std::abs(std::floor(LastFlashTime * 7.0)), PictureCount) : -1;
    }
    return PictureCount == 1 ? 0 : WrapIndex(static_cast<double>(Time) * Row.Fps, PictureCount);
}

void AVordelArenaFlat::UpdateLayers(float Time, float Alpha)
{
    const double C = Data.CmPerPixel;
    const double DeckMiddle = (Data.DeckLeftPx + Data.DeckRightPx) / 2.0;
    // The eye in picture pixels: the middle of the deck is world X 0, FloorPx is world Z 0, and
    // picture rows count downwards.
    const double EyePictureX = EyeLocation.X / C + DeckMiddle;
    const double EyePictureY = Data.FloorPx - EyeLocation.Z / C;
    // Without a director the last flash lies far in the past, so lightning layers stay dark.
    const float LastFlash = Director ? Director->LastFlashTime : -100.f;
    for (FVordelFlatLayer& Layer : FlatLayers)
    {
        const FVordelArenaFlatLayerRow& Row = Layer.Row;
        if (!Layer.Quad.Mesh)
        {
            continue;
        }
        const int32 Index = ChooseLayerPicture(Row, Num(Layer.Pictures), Time, LastFlash);
        // A layer without its size would tile its picture over nothing.
        if (Index < 0 || Row.Width < 1.f || Row.Height < 1.f || Layer.Parts.empty())
        {
            HideLayer(Layer);
            continue;
        }
        if (Index != Layer.ShownPicture && Layer.Quad.Material)
        {
            Layer.ShownPicture = Index;
            Layer.Quad.Material->SetTextureParameterValue("Tex", Layer.Pictures[Index].Get());
        }
        // ScrollX 1 fixes the layer in the world and 0 makes it move along with the eye. At 0.25
        // an eye that moves 100 cm takes the layer 75 cm with it, so it slides only 25 cm against
        // the view.
        const double Left = ((1.0 - Row.ScrollX) * EyePictureX + Row.OriginX - DeckMiddle) * C;
        // A layer at the view's bottom rests its lower edge on the lower edge of the view and
        // ignores ScrollY and OriginY.
        const double Top = Row.AtViewBottom
                               ? (EyeLocation.Z - ViewHalfHeight) + Row.Height * C
                               : (Data.FloorPx - ((1.0 - Row.ScrollY) * EyePictureY + Row.OriginY)) * C;
        const bool bAcross = Row.RepeatX > 0.f;
        const bool bDown = Row.RepeatY > 0.f;
        const double W = Row.Width * C, H = Row.Height * C;
        for (size_t I = 0; I < Layer.Parts.size(); ++I)
        {
            const FVector4& Part = Layer.Parts[I];
            FVordelFlatQuad& Quad = I == 0 ? Layer.Quad : Layer.MoreQuads[I - 1];
            // Along a repeating axis the quad spans 1.6 half views to each side of the eye, well
            // past the edge of the screen. Left and Top still go in as the picture's origin, so
            // the tiles keep their scrolling although the quad itself follows the eye.
            PlaceQuad(Quad, Row.DepthCm, bAcross ? EyeLocation.X - 1.6 * ViewHalfWidth : Left + Part.X * W,
                      bDown ? EyeLocation.Z + 1.6 * ViewHalfHeight : Top - Part.Y * H,
                      bAcross ? EyeLocation.X + 1.6 * ViewHalfWidth : Left + (Part.X + Part.Z) * W,
                      bDown ? EyeLocation.Z - 1.6 * ViewHalfHeight : Top - (Part.Y + Part.W) * H, Left, Top,
                      FVector2D(W, H), Alpha);
        }
    }
}

const FVordelArenaFlatAnimRow* AVordelArenaFlat::FindAnim(const FVordelArenaFlatSheetRow& Sheet,
                                                          const std::string& Name)
{
    return FindByPredicate(Sheet.Anims, [&Name](const FVordelArenaFlatAnimRow& Row)
                           { return Str::EqualsIgnoreCase(Row.Name, Name); });
}

// Picks a frame number in the sheet. A "travel" animation, if the sheet has one, wins over the
// other names and plays by time alone, whatever the rise.
int32 AVordelArenaFlat::ChooseWaveFrame(const FVordelArenaFlatSheetRow& Sheet, int32 Quad, float Time,
                                        float Rise, bool bToward)
{
    // Each quad runs 0.13 s ahead of the one before it, so the stacked pieces of the wave do not
    // move in step.
    const double Phase = 0.13 * Quad + Time;
    if (const FVordelArenaFlatAnimRow* Travel = FindAnim(Sheet, "travel"))
    {
        return Travel->First + WrapIndex(Phase * Travel->Fps, Travel->Count < 2 ? 1 : Travel->Count);
    }
    const char* Name = Rise >= 0.999f ? "roll" : bToward ? "crash" : "rise";
    const FVordelArenaFlatAnimRow* Row = FindAnim(Sheet, Name);
    if (!Row || Row->Count <= 0)
    {
        return 0;
    }
    if (Rise >= 0.999f)
    {
        return Row->First + WrapIndex(Phase * Row->Fps, Row->Count);
    }
    // Both animations play forwards: "rise" follows the growing height and "crash" the height
    // already lost. With 4 frames and Rise 0.25 that is frame 1 of "rise" or frame 3 of "crash";
    // the clamp catches an amount of exactly 1.
    const float Amount = bToward ? 1.f - Rise : Rise;
    return Row->First + std::clamp(static_cast<int32>(std::floor(Amount * Row->Count)), 0, Row->Count - 1);
}

const FVordelArenaFlatAnimRow* AVordelArenaFlat::FindClawAnim(const std::string& Name) const
{
    return FindAnim(Data.Claw, Name);
}

// Frame count over frame rate, so 6 frames at 12 per second last 0.5 s. A missing animation, or
// one without a rate, counts as 0.3 s.
float AVordelArenaFlat::GetClawAnimSeconds(const std::string& Name) const
{
    const FVordelArenaFlatAnimRow* Row = FindClawAnim(Name);
    return Row && Row->Fps > 0.f ? static_cast<float>(Row->Count) / Row->Fps : 0.3f;
}

int32 AVordelArenaFlat::GetClawAnimFrame(const std::string& Name, float Time) const
{
    const FVordelArenaFlatAnimRow* Row = FindClawAnim(Name);
    if (!Row || Row->Count < 1)
    {
        return 0;
    }
    const double K = std::floor(std::max(static_cast<double>(Time), 0.0) * Row->Fps);
    // A looping animation wraps and any other holds its last frame. With First 8, Count 4 and 10
    // frames a second, 0.55 s gives step 5: frame 9 when looping, frame 11 when not. Times before
    // the start show the first frame.
    const int32 Step = Row->Loop ? WrapIndex(K, Row->Count)
                                 : static_cast<int32>(std::min(K, static_cast<double>(Row->Count - 1)));
    return Row->First + std::clamp(Step, 0, Row->Count - 1);
}

// X is where the sheet's anchor column goes, and Top is how far the anchor row lies below the
// floor, so a larger Top draws the claw lower and 0 puts the anchor on the floor.
void AVordelArenaFlat::DrawClawSprite(FVordelFlatQuad& Quad, int32 Frame, double X, double Top, bool bPlain,
                                      float Fade)
{
    const FVordelArenaFlatSheetRow& Sheet = Data.Claw;
    const double C = Data.CmPerPixel;
    SetPicture(Quad, bPlain ? ClawTexture.Get() : ClawTextureFlipped.Get());
    // The flipped sheet mirrors each frame, so the anchor is counted from the other side: 30 in a
    // frame of 200 becomes 170.
    const double AnchorX = bPlain ? Sheet.AnchorX : Sheet.FrameWidth - Sheet.AnchorX;
    const double Left = SnapToPicturePixel(X) - AnchorX * C;
    const double Right = Left + Sheet.FrameWidth * C;
    const double TopZ = Sheet.AnchorY * C - SnapToPicturePixel(Top);
    // Cuts the claw off a fixed number of pixels below the floor, so a sinking arm vanishes there
    // instead of hanging under the deck.
    const double Bottom = std::max(TopZ - Sheet.FrameHeight * C, -Data.ClawClipBelowFloorPx * C);
    // PlaceQuad leaves a quad at the Y it was given, so the depth chosen in Setup can be read back
    // here.
    const float Depth = Quad.Mesh ? static_cast<float>(Quad.Mesh->GetComponentLocation().Y) : -90.f;
    // Frames lie side by side in one row, and the sheet's origin is pushed left until the wanted
    // frame falls under the quad. Frame 3 of a 200 pixel frame starts the sheet 600 pixels to the
    // left. Both sheets use the same frame numbers, so they need the same order of frames.
    PlaceQuad(Quad, Depth, Left, TopZ, Right, Bottom, Left - Frame * Sheet.FrameWidth * C, TopZ,
              FVector2D(Sheet.SheetWidth * C, Sheet.SheetHeight * C), Fade);
}

void AVordelArenaFlat::UpdateClawSprites(float Time, float Alpha)
{
    ClawsDrawn = 0;
    if (!Hazards || ClawQuads.size() < 6 || SlamClawStates.size() < 3 || Data.ClawHoldPlatform.size() < 3 ||
        Data.ClawDownPlatform.size() < 3 || !Data.Claw.HasSizes())
    {
        return;
    }
    const double C = Data.CmPerPixel;
    const std::vector<float>& Hold = Data.ClawHoldPlatform;
    const std::vector<float>& Down = Data.ClawDownPlatform;
    const double HoldMiddle = (Hold[0] + Hold[2]) / 2.0 * C;
    const double LowMiddle = (Down[0] + Down[2]) / 2.0 * C;
    const double HoldRow = -Hold[1] * C;
    const double LowRow = -Down[1] * C;
    const float Rise = GetClawAnimSeconds("rise");
    const float Slam = GetClawAnimSeconds("slam");
    const float Sink = GetClawAnimSeconds("sink");

    struct FStrike
    {
        float X = 0.f, Height = 0.f, Start = 0.f, Landing = 0.f;
        bool bLanded = false, bDone = false, bBlocked = false;
        bool Read(const AVordelArenaHazards& H, int32 I)
        {
            return H.GetStrikeInfo(I, X, Height, Start, Landing, bLanded, bDone, bBlocked);
        }
    };
    const int32 Count = Num(Hazards->ClawStrikes);
    FStrike First, Last;
    // When the first and last strike are more than 1 cm apart, the run has a direction and all its
    // arms face the same way. Otherwise each arm faces by the half of the deck its strike is on.
    const bool bDirected = Count > 0 && First.Read(*Hazards, 0) && Last.Read(*Hazards, Count - 1) &&
                           std::abs(First.X - Last.X) > 1.f;
    const bool bRunsLeft = bDirected && First.X > Last.X;
    for (int32 I = 0; I < 3; ++I)
    {
        FVordelFlatQuad& Quad = ClawQuads[I];
        FVordelFlatClawState& State = SlamClawStates[I];
        FStrike S;
        if (S.Read(*Hazards, I) && !S.bDone && !Hazards->bLifting)
        {
            const bool bLow = S.Height <= LowClawCm;
            const bool bPlain = bDirected ? bRunsLeft : S.X < 0.f;
            const double M = bLow ? LowMiddle : HoldMiddle;
            // Shifts the anchor so that the middle of the platform line, not the anchor, lands on
            // the strike. In the flipped picture that middle lies on the other side, hence the
            // changed sign.
            const double X = bPlain ? S.X - M : S.X + M;
            const double H = std::floor(S.Height * 0.25 + 0.5) * 4.0;
            double Top = LowRow - H;
            int32 Frame = 0;
            if (!bLow)
            {
                const double D =
                    S.bLanded ? 1.0
                              : std::clamp((Time - S.Start) / std::max(S.Landing - S.Start, 0.05f), 0.f, 1.f);
                // The fifth power keeps the claw low for most of the warning and lets it shoot up
                // at the end. At 4 cm per pixel and a height of 208 it stands at 16 cm halfway
                // through and at 208 on landing.
                Top = HoldRow - SnapToPicturePixel(2.0 * C + (H - 2.0 * C) * std::pow(D, 5.0));
                Frame = GetClawAnimFrame("hold", Time - S.Start);
            }
            else if (S.bLanded)
            {
                Frame = GetClawAnimFrame("down", Time - S.Landing);
            }
            else if (S.Landing - Time > Slam)
            {
                // Before the slam is due the claw rises once and then holds, however long the wait
                // is.
                Frame = Time - S.Start >= Rise ? GetClawAnimFrame("hold", Time - S.Start)
                                               : GetClawAnimFrame("rise", Time - S.Start);
            }
            else
            {
                // Counts back from the landing so that the slam ends exactly on it: with a slam of
                // 0.5 s and 0.2 s to go, the animation is 0.3 s in.
                Frame = GetClawAnimFrame("slam", Slam - (S.Landing - Time));
            }
            // Keeps the last place and facing, because the sinking below is drawn after the strike
            // itself has ended.
            State = {true, bLow, static_cast<float>(X), static_cast<float>(Top), bPlain, State.SinkStart};
            DrawClawSprite(Quad, Frame, X, Top, bPlain, Alpha);
            ++ClawsDrawn;
            continue;
        }
        // The first frame without a live strike starts the sinking clock; clearing bActive keeps
        // it from starting again on the next frame.
        if (State.bActive)
        {
            State.SinkStart = Time;
            State.bActive = false;
        }
        const float Sunk = Time - State.SinkStart;
        if (Sunk >= Sink)
        {
            HideQuad(Quad);
            continue;
        }
        double Top = State.LastTop;
        int32 Frame = 0;
        if (State.bLow)
        {
            Frame = GetClawAnimFrame("sink", Sunk);
        }
        else
        {
            const double K = Sunk / Sink;
            // A raised claw has its platform line go down to floor level, slowly at first: halfway
            // through the time it has covered a quarter of the way. A low claw stays in place and
            // lets its "sink" frames do this.
            Top = SnapToPicturePixel(State.LastTop + (HoldRow - State.LastTop) * K * K);
            Frame = GetClawAnimFrame("hold", Time);
        }
        DrawClawSprite(Quad, Frame, State.LastX, Top, State.bPlainPicture, Alpha);
        ++ClawsDrawn;
    }

    int32 Q = 3;
    const std::vector<FVordelBarrageStab>& Stabs = Hazards->BarrageStabs;
    const FVordelArenaBarrageTuning& Barrage = Hazards->Tuning.ClawBarrage;
    // Looks at the last three stabs at most, one for each quad left. With no barrage running the
    // loop ends at once and the code after it hides all three.
    for (int32 I = std::max(Num(Stabs) - 3, 0); Hazards->bBarrageRunning && I < Num(Stabs) && Q < 6; ++I)
    {
        const FVordelBarrageStab& Stab = Stabs[I];
        // Time since the stab hits, negative before it. The slam plays in the last Slam seconds
        // before zero, then the claw sticks for StuckSeconds and sinks; outside that span the stab
        // takes no quad.
        const float Since = Time - (Hazards->BarrageStartTime + Stab.MarkStart + Barrage.MarkSeconds);
        int32 Frame = -1;
        if (Since < -Slam)
        {
            continue;
        }
        if (Since < 0.f)
        {
            Frame = GetClawAnimFrame("slam", Slam + Since);
        }
        else if (Since < Barrage.StuckSeconds)
        {
            Frame = GetClawAnimFrame("down", Since);
        }
        else if (Since < Barrage.StuckSeconds + Sink)
        {
            Frame = GetClawAnimFrame("sink", Since - Barrage.StuckSeconds);
        }
        else
        {
            continue;
        }
        const bool bPlain = Stab.Target.X < 0.0;
        const double X = bPlain ? Stab.Target.X - LowMiddle : Stab.Target.X + LowMiddle;
        DrawClawSprite(ClawQuads[Q], Frame, X, 0.0, bPlain, Alpha);
        ++ClawsDrawn;
        ++Q;
    }
    for (; Q < 6; ++Q)
    {
        HideQuad(ClawQuads[Q]);
    }
}

void AVordelArenaFlat::UpdateFarArms(float Time, float Alpha)
{
    FarArmsDrawn = 0;
    if (!Hazards || Hazards->Claws.empty() || !Data.Claw.HasSizes())
    {
        return;
    }
    const FVordelArenaFlatAnimRow* Rise = FindClawAnim("rise");
    // Counts far claws whether or not they are drawn, so an arm keeps its own quad and depth while
    // others are hidden.
    size_t Next = 0;
    for (int32 I = 0; I < Num(Hazards->Claws) && Next < FarArmQuads.size(); ++I)
    {
        const FVordelArenaClaw& Claw = Hazards->Claws[I];
        if (Claw.bNear)
        {
            continue;
        }
        FVordelFlatQuad& Quad = FarArmQuads[Next++];
        // An arm at work on a strike is drawn by the claw sprites instead.
        const bool bIdle = Claw.bOut && Hazards->ClawsState != 0 && (Claw.State == 0 || Claw.EmergeStep == 1);
        // Rise comes from the height of a point on the arm: 400 cm gives 0.5 and 800 cm or more
        // counts as full. Below 0.03, which is 24 cm, the arm is not drawn.
        const double Up =
            Hazards->GetClawLocation(I, Hazards->Tuning.Claws.ArmLengthCm - 1000.f).Z * FarArmRisePerCm;
        const double R = std::clamp(Up, 0.0, 1.0);
        if (!bIdle || R < 0.03 || !Rise || Rise->Count <= 0)
        {
            HideQuad(Quad);
            continue;
        }
        // On the way up or down the frame follows the height and not the clock, so the picture
        // keeps pace with the arm: half risen with 6 frames is step 3.
        const int32 Frame = R >= 0.999
                                ? GetClawAnimFrame("hold", static_cast<float>(I * FarArmSwayPhase + Time))
                                : Rise->First + std::clamp(static_cast<int32>(std::floor(R * Rise->Count)), 0,
                                                           Rise->Count - 1);
        DrawClawSprite(Quad, Frame, Claw.Base.X, 0.0, Claw.Base.X < 0.0, Alpha);
        ++FarArmsDrawn;
    }
}

// Rounds to whole picture pixels of CmPerPixel, unlike SnapToPixelGrid with its fixed 4 cm. At 3
// cm per pixel 10 becomes 9.
double AVordelArenaFlat::SnapToPicturePixel(double V) const
{
    return std::floor(V / Data.CmPerPixel + 0.5) * Data.CmPerPixel;
}

double AVordelArenaFlat::GetDeckHalfWidth() const
{
    return (Data.DeckRightPx - Data.DeckLeftPx) / 2.0 * Data.CmPerPixel;
}

void AVordelArenaFlat::UpdateWave(float Time, float Alpha)
{
    bWaveDrawn = false;
    float Front = 0.f, Direction = 1.f, Rise = 0.f;
    const FVordelArenaFlatSheetRow& Sheet = Data.Wave;
    if (!Hazards || !Hazards->GetWaterSurface(Front, Direction, Rise) || !WaveTexture || !Sheet.HasSizes())
    {
        for (FVordelFlatQuad& Quad : WaveQuads)
        {
            HideQuad(Quad);
        }
        return;
    }
    const double C = Data.CmPerPixel;
    const double J = GetDeckHalfWidth();
    const double D = Direction < 0.f ? -1.0 : 1.0;
    // True once the front has crossed the middle of the deck in the direction it runs. Running
    // right, a front at -300 is still building up and one at 300 is breaking, which decides
    // between "rise" and "crash".
    const bool bToward = D * Front > 0.0;
    const bool bRight = D > 0.0;
    const double AnchorX = bRight ? Sheet.FrameWidth - Sheet.AnchorX : Sheet.AnchorX;
    // The left edge of the frame. The anchor is set WaveFaceAheadPx behind the front, seen in the
    // running direction, and snapped before the anchor offset is taken off.
    const double M = SnapToPicturePixel(Front - D * Data.WaveFaceAheadPx * C) - AnchorX * C;
    // Three pieces stand behind the Y 0 plane and the last stands in front of it, so things on
    // that plane appear inside the water.
    const float Depths[4] = {-95.f, -93.f, -91.f, 45.f};
    for (int32 B = 0; B < Num(WaveQuads); ++B)
    {
        FVordelFlatQuad& Quad = WaveQuads[B];
        const bool bFrontPiece = B == 3;
        UTexture2D* Picture = bFrontPiece ? (bRight ? WaveFrontTextureFlipped.Get() : WaveFrontTexture.Get())
                                          : (bRight ? WaveTextureFlipped.Get() : WaveTexture.Get());
        if (!Picture)
        {
            HideQuad(Quad);
            continue;
        }
        SetPicture(Quad, Picture);
        const int32 Frame = ChooseWaveFrame(Sheet, B, Time, Rise, bToward);
        const double Sink = bFrontPiece ? Data.WaveFrontSinkPx : 0.0;
        // Lowers the wave by whole pixels as it falls. With an anchor at 100 pixels, Rise 0.25 and
        // no extra sink, the drop is 75 pixels and the top stands 25 pixels above the floor.
        const double Top =
            Sheet.AnchorY * C - std::floor((1.0 - Rise) * Sheet.AnchorY + Data.WaveSinkPx + Sink + 0.5) * C;
        const double Bottom = std::max(Top - Sheet.FrameHeight * C, 0.0);
        // The quad is cropped to the deck while the sheet's origin still comes from M, so a wave
        // passing the edge is cut off there and not squeezed.
        PlaceQuad(Quad, Depths[std::min(B, 3)], std::max(-J, M), Top, std::min(M + Sheet.FrameWidth * C, J),
                  Bottom, M - Frame * Sheet.FrameWidth * C, Top,
                  FVector2D(Sheet.SheetWidth * C, Sheet.SheetHeight * C), Alpha);
        // PlaceQuad may have hidden the piece after cropping, so the mesh is asked whether
        // anything was really drawn.
        bWaveDrawn = bWaveDrawn || (Quad.Mesh && Quad.Mesh->IsVisible());
    }
}

void AVordelArenaFlat::UpdateTide(float Time, float Alpha)
{
    bTideDrawn = false;
    if (!Hazards || TideImages.empty() || TideQuads.size() < 3)
    {
        return;
    }
    UTexture2D* Picture = TideImages[WrapIndex(static_cast<double>(Time) * Data.TideFps, Num(TideImages))];
    const double J = GetDeckHalfWidth();
    // With no divide running the height is 0, which makes DrawTideStrip hide both side strips.
    const double Divide = Hazards->bDivideRunning ? Hazards->GetDivideWaterHeight() : 0.0;
    // The divide's shape keeps its channel's centre X and half width in its first two values.
    const double ChannelX = Hazards->DivideShape.R;
    const double HalfWidth = Hazards->DivideShape.G;
    // The water stands on both sides of the dry channel. With a deck half width of 1000, a channel
    // at 200 and a half width of 150, the strips run from -1000 to 50 and from 350 to 1000. A
    // channel over the edge leaves that side too narrow to draw.
    DrawTideStrip(TideQuads[0], Picture, -J, std::min(ChannelX - HalfWidth, J), Divide, Alpha);
    DrawTideStrip(TideQuads[1], Picture, std::max(ChannelX + HalfWidth, -J), J, Divide, Alpha);
    DrawTideStrip(TideQuads[2], Picture, -J, J, Hazards->bCollapsing ? Hazards->FloodLevel : 0.0, Alpha);
}

void AVordelArenaFlat::DrawTideStrip(FVordelFlatQuad& Quad, UTexture2D* Picture, double FromX, double ToX,
                                     double Height, float Alpha)
{
    const double C = Data.CmPerPixel;
    // Rounds down to whole picture pixels, so at 4 cm per pixel a height of 30 gives 28. Anything
    // under five pixels, here 20 cm, hides the strip.
    const double Level = std::floor(Height / C) * C;
    const double Left = SnapToPicturePixel(FromX);
    const double Right = SnapToPicturePixel(ToX);
    if (Level < LowestWaterPixels * C || Right - Left < NarrowestStripCm)
    {
        HideQuad(Quad);
        return;
    }
    SetPicture(Quad, Picture);
    // The water's surface lies TideSurfacePx below the top of the picture, so the picture's top is
    // raised by that much to bring the surface to Level.
    const double Top = Data.TideSurfacePx * C + Level;
    // The picture's origin is the deck's left edge and not the strip's. The waves of both strips
    // therefore line up, and they do not slide when the channel moves or changes width.
    PlaceQuad(Quad, -40.f, Left, Top, Right, 0.0, -GetDeckHalfWidth(), Top,
              FVector2D(Data.TideWidthPx * C, Data.TideHeightPx * C), Alpha);
    bTideDrawn = true;
}
