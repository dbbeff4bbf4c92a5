// The pixel look's frame: the player's stencils, the camera's bloom, kicks and punches, the look
// material's parameters and weight; the cut's splice and flash; and the figure fades.
#include "Boss/VordelBoss.h"
#include "Core/Log.h"
#include "Effects/VordelVfxTuning.h"
#include "Flow/VordelConsoleVariables.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Assets.h"
#include "Framework/Engine.h"
#include "Framework/GameplayStatics.h"
#include "Framework/MeshComponents.h"
#include "Framework/SkeletalMeshComponent.h"
#include "Framework/World.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"
#include "Player/VordelPlayerSprite.h"
#include "Render/PostProcessVolume.h"
#include "Visuals/VordelPixelLook.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* LookMaterialPath = "/Game/VordelDemo/Art/VFX/M_VordelPixel_Post.M_VordelPixel_Post";
constexpr const char* FadeMaterialPath =
    "/Game/VordelDemo/Art/Player2D/M_VordelPlayer_Fade.M_VordelPlayer_Fade";
// The player's flat sprite and what hangs from it, told apart from the 3D parts (1) and kept art (7).
constexpr int32 SpriteStencil = 6;

// Scales the cut's effects and also serves as a flag: a result below 1 means reduced effects,
// which WriteLook and OnCutCommitted test for.
float CalmScale(const UObject* WorldContext)
{
    const UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(WorldContext);
    return Flow && Flow->IsReducedEffects() ? 0.33f : 1.f;
}
} // namespace

void UVordelPixelLook::Tick(float DeltaTime)
{
    // Without a player nothing runs, so flashes hold until one is there.
    if (!HasPlayer())
    {
        return;
    }
    auto* Player = Cast<AVordelPlayerCharacter>(UGameplayStatics::GetPlayerCharacter(this, 0));
    // The cut events are bound once for each new player pawn; without this check every tick would
    // add another binding and each cut would be handled many times.
    if (BoundPlayer.Get() != Player)
    {
        BoundPlayer = Player;
        Player->Reality->OnCutStarted.AddUObject(this, &UVordelPixelLook::OnCutStarted);
        Player->Reality->OnCutCommitted.AddUObject(this, &UVordelPixelLook::OnCutCommitted);
    }
    // Filled in by MarkCustomDepth and handed to WriteLook, so the marking has to come first.
    float HerKeep = 0.f;
    MarkCustomDepth(*Player, HerKeep);
    ReloadTimer += DeltaTime;
    if (ReloadTimer >= 1.f)
    {
        ReloadTimer = 0.f;
        // The reload runs before Tuning is fetched below, so this frame already reads the tuning
        // that results from it.
        if (UVordelVfxConfig* Config = UVordelVfxConfig::Get(GetWorld()->GetGameInstance()))
        {
            Config->ReloadTuning();
        }
    }
    const FVordelVfxTuning& Tuning = UVordelVfxConfig::GetTuning(this);
    FPostProcessSettings& Post = Player->Camera->PostProcessSettings;
    // A negative intensity leaves the camera's own bloom alone. bBloomOverridden makes sure the
    // override flags are dropped once, and just when this class had set them.
    if (Tuning.BloomIntensity < 0.f)
    {
        if (bBloomOverridden)
        {
            Post.bOverride_BloomIntensity = false;
            Post.bOverride_BloomThreshold = false;
            bBloomOverridden = false;
        }
    }
    else
    {
        Post.bOverride_BloomIntensity = true;
        Post.bOverride_BloomThreshold = true;
        Post.BloomIntensity = Tuning.BloomIntensity;
        Post.BloomThreshold = Tuning.BloomThreshold;
        bBloomOverridden = true;
    }
    // While the material is missing the load is tried again every tick, but the warning is logged
    // once.
    if (!Material)
    {
        if (UMaterialInterface* Loaded = LoadObject<UMaterialInterface>(nullptr, LookMaterialPath))
        {
            Material = UMaterialInstanceDynamic::Create(Loaded, this);
        }
        else if (!bWarnedMissing)
        {
            bWarnedMissing = true;
            UE_LOG(LogVordel, Warning, "PixelLook: %s is missing; run Tools/make_vfx_assets",
                   LookMaterialPath);
        }
    }
    // Runs before WriteLook, so the pixel size and the screen projections there use the kicked
    // rotation and punched field of view. It does not need the look material.
    MoveCamera(*Player, DeltaTime);
    if (Material)
    {
        WriteLook(*Player, DeltaTime, HerKeep);
    }
}

void UVordelPixelLook::MarkCustomDepth(AVordelPlayerCharacter& Player, float& OutHerKeep)
{
    // Marks one actor's primitives with a stencil. With bSkipSprite the player sprite and its
    // direct children get SpriteStencil instead, and Found, when given, becomes 1 as soon as one
    // visible primitive was marked.
    auto Mark = [](AActor& Actor, int32 Stencil, bool bSkipSprite, float* Found)
    {
        for (const auto& Owned : Actor.GetComponents())
        {
            auto* Primitive = Cast<UPrimitiveComponent>(Owned.Get());
            // Art that keeps its own pixels (KeepOwnPixels) keeps its own mark: her sprite cards.
            if (!Primitive || Primitive->CustomDepthStencilValue == 7)
            {
                continue;
            }
            const bool bSprite = bSkipSprite && (Cast<UVordelPlayerSprite>(Primitive) ||
                                                 Cast<UVordelPlayerSprite>(Primitive->GetAttachParent()));
            // The flat sprite is never inked as the 3D figure; it carries its own mark, so the look can
            // show the sheet's pixels on their own grid and leave its palette alone.
            const int32 Value = bSprite ? SpriteStencil : Stencil;
            // Custom depth follows visibility, so a hidden mesh leaves no mark. Its old stencil
            // value stays until it is shown again.
            const bool bDraw = Primitive->IsVisible();
            if (Primitive->bRenderCustomDepth != bDraw)
            {
                Primitive->SetRenderCustomDepth(bDraw);
            }
            if (bDraw && Primitive->CustomDepthStencilValue != Value)
            {
                Primitive->SetCustomDepthStencilValue(Value);
            }
            if (bDraw && Found)
            {
                *Found = 1.f;
            }
        }
    };
    Mark(Player, 1, true, nullptr);
    // Vordel with every actor hanging from her, however deep.
    std::vector<AActor*> Kept;
    // Gathers the actors in three steps: the bosses, whatever is attached to them, then the tagged
    // actors.
    for (TActorIterator<AVordelBoss> It(GetWorld()); It; ++It)
    {
        Kept.push_back(*It);
    }
    // Kept grows while it is walked, so the loop goes by index and reads the size again each time;
    // iterators would be invalidated by push_back. An actor attached to a sword attached to her is
    // found when the sword's turn comes.
    for (size_t Seen = 0; Seen < Kept.size(); ++Seen)
    {
        for (AActor* Actor : GetWorld()->GetActors())
        {
            const USceneComponent* Root = Actor->GetRootComponent();
            const USceneComponent* Parent = Root ? Root->GetAttachParent() : nullptr;
            // The search through Kept stops an actor from being added twice, which also guarantees
            // that the outer loop ends.
            if (Parent && Parent->GetOwner() == Kept[Seen] &&
                std::find(Kept.begin(), Kept.end(), Actor) == Kept.end())
            {
                Kept.push_back(Actor);
            }
        }
    }
    // Tagged actors join after the attachment walk, so actors hanging from them are not followed;
    // those need the tag themselves.
    for (AActor* Actor : GetWorld()->GetActors())
    {
        if (Actor->ActorHasTag("VordelKeepColours") &&
            std::find(Kept.begin(), Kept.end(), Actor) == Kept.end())
        {
            Kept.push_back(Actor);
        }
    }
    for (AActor* Actor : Kept)
    {
        // OutHerKeep becomes 1 if anything kept is visible and is left at the caller's 0
        // otherwise. Art with stencil 7 was skipped before that point and does not count.
        Mark(*Actor, 2, false, &OutHerKeep);
    }
}

// Adds the punch and the kick to the camera as it stands this frame. No base view is stored here,
// so the field of view and rotation must be set afresh each frame for the offsets to die away
// instead of adding up.
void UVordelPixelLook::MoveCamera(AVordelPlayerCharacter& Player, float DeltaTime)
{
    UCameraComponent& Camera = *Player.Camera;
    if (FovPunchTime >= 0.f)
    {
        FovPunchTime += DeltaTime;
        const float T = FovPunchTime / FovPunchLength;
        if (T >= 1.f)
        {
            FovPunchTime = -1.f;
        }
        else
        {
            const float F = Camera.FieldOfView;
            // The punch starts at full strength and eases out with the square of the time left, in
            // proportion to the current view. At 90 degrees, a punch of -4 halfway through gives
            // 90 - 4 * 0.25 = 89.
            Camera.SetFieldOfView(F + F / 90.f * FovPunchAmount * (1.f - T) * (1.f - T));
        }
    }
    if (KickTime < 0.f)
    {
        return;
    }
    KickTime += DeltaTime;
    const FVordelVfxTuning& Tuning = UVordelVfxConfig::GetTuning(this);
    // H runs from 0 to 1 over the kick. The wobble below starts at full strength, stands at 44%
    // the other way at a third, and at 11% the first way at two thirds.
    const float H = KickTime / std::max(Tuning.ParryKickSeconds, 0.01f);
    // Asking for permission again ends a running kick as soon as the setting, console variable or
    // tuning turns kicks off.
    if (H >= 1.f || !IsCameraKickAllowed(this))
    {
        KickTime = -1.f;
        return;
    }
    // A damped wobble of one and a half periods.
    const float Amount = std::cos(3.f * UE_PI * H) * (1.f - H) * (1.f - H) * KickStrength *
                         Camera.FieldOfView * Tuning.ParryKickFraction;
    const FQuat Q = Camera.GetComponentTransform().Rotation;
    // U and R are the kick's share along the camera's up and right axes, the two directions a turn
    // can show on the screen.
    double U = FVector::DotProduct(KickDirection, Q.RotateVector(FVector(0, 0, 1)));
    double R = FVector::DotProduct(KickDirection, Q.RotateVector(FVector(0, 1, 0)));
    // A kick almost straight along the view, or one stored as zero, has nearly nothing to show
    // sideways. It goes up and right instead, which also keeps Length away from zero in the
    // divisions below.
    if (U * U + R * R < 0.01)
    {
        U = R = 0.7;
    }
    const double Length = std::sqrt(U * U + R * R);
    FRotator Rotation = Camera.GetComponentRotation();
    // Dividing by Length makes the turn's size depend on Amount alone, not on how far the kick
    // points into the picture.
    Rotation.Pitch += U / Length * Amount;
    Rotation.Yaw += R / Length * Amount;
    Camera.SetWorldRotation(Rotation);
}

void UVordelPixelLook::AddOwnPixelArt(UPrimitiveComponent& Component, float CmPerPixel, bool bOnWorldGrid)
{
    // Registering a component again replaces its entry, so its newest size and grid flag count.
    // Entries whose component is gone are swept out here as well.
    std::erase_if(OwnPixelArt, [&Component](const FOwnPixelArt& Own)
                  { return !Own.Art.Get() || Own.Art.Get() == &Component; });
    OwnPixelArt.push_back({&Component, CmPerPixel, bOnWorldGrid});
}

bool UVordelPixelLook::HasFinerOwnArt(float GridCm) const
{
    return std::any_of(OwnPixelArt.begin(), OwnPixelArt.end(),
                       [GridCm](const FOwnPixelArt& Own)
                       {
                           // The margin of 0.01 cm keeps rounding from making art of the grid's
                           // own size count as finer: on an 8 cm grid 4 cm art is finer, 7.995 cm
                           // art is not.
                           const UPrimitiveComponent* Art = Own.Art.Get();
                           return Art && Art->IsVisible() &&
                                  (Own.CmPerPixel <= 0.f || Own.CmPerPixel < GridCm - 0.01f);
                       });
}

bool UVordelPixelLook::HasOwnArtOnGrid(float GridCm) const
{
    return std::any_of(OwnPixelArt.begin(), OwnPixelArt.end(),
                       [GridCm](const FOwnPixelArt& Own)
                       {
                           // Lying on the world grid is not enough; the art's pixel size must also
                           // match GridCm within 0.01 cm, otherwise its edges and the blocks'
                           // drift apart.
                           const UPrimitiveComponent* Art = Own.Art.Get();
                           return Art && Art->IsVisible() && Own.bOnWorldGrid &&
                                  std::abs(Own.CmPerPixel - GridCm) <= 0.01f;
                       });
}

FVector2D UVordelPixelLook::BlockGridOffset(const FVector2D& WorldOrigin, const FVector2D& Size,
                                           float PixelSize, bool bOnWorldArt)
{
    // Over art laid on the world's pixel edges the blocks count from the corner the pass's pixels count
    // from, its bottom left, so their edges fall on the art's wherever the view's size puts its centre
    // (640 is no whole count of 3-pixel blocks), and the scene drawn a block a pixel keeps the art's
    // pixels as they are. Elsewhere they keep counting from the centre, as those scenes were tuned.
    const double P = std::max(static_cast<double>(PixelSize), 1.0);
    // For a 1280 x 720 view, blocks of 3 and an origin at (700, 400): from the centre the counts
    // are 20 and 13.33, a shift of (0, 0.33); on world art they are 233.33 and 106.67, a shift of
    // (0.33, 0.67).
    const double X = (bOnWorldArt ? WorldOrigin.X : WorldOrigin.X - Size.X / 2) / P;
    const double Y = (bOnWorldArt ? Size.Y - WorldOrigin.Y : WorldOrigin.Y - Size.Y / 2) / P;
    // Subtracting the floor keeps the shift in 0..1 for negative counts too: -0.25 becomes 0.75.
    return FVector2D(X - std::floor(X), Y - std::floor(Y));
}

float UVordelPixelLook::BlockScenePercentage(float PixelSize, float LookAmount, float SpriteKeep,
                                             bool bFinerArt, const FVector2D& Offset,
                                             FVector2D& OutGridOrigin)
{
    OutGridOrigin = FVector2D(0, 0);
    // Each case needs the full-size scene: a look still blending, blocks too small to gain from,
    // or kept art whose detail is smaller than a block. The grid origin then stays at zero.
    if (LookAmount < 0.999f || PixelSize < 1.5f || (SpriteKeep > 0.f && bFinerArt))
    {
        return 100.f;
    }
    OutGridOrigin = Offset;
    // Blocks of 4 screen pixels give 25 percent, one scene pixel for each block.
    return 100.f / PixelSize;
}

float UVordelPixelLook::SnapPixelSize(float B)
{
    const float C = std::clamp(B, 1.f, 64.f);
    const float Nearest = std::round(C);
    // 2.99 becomes 3, so blocks that are nearly whole do not drift against the screen's pixels;
    // 2.9 stays as it is.
    return std::abs(C - Nearest) <= 0.02f ? Nearest : C;
}

// Works out this frame's look from the view, the cut and the running reactions, then writes the
// material's parameters and the camera's post-process settings. Later values build on earlier
// ones: LookAmount decides PixelSize, PixelSize the grid shift, and both the screen percentage.
void UVordelPixelLook::WriteLook(AVordelPlayerCharacter& Player, float DeltaTime, float HerKeep)
{
    FVector2D Size(1280, 720);
    if (GEngine && GEngine->GameViewport)
    {
        GEngine->GameViewport->GetViewportSize(Size);
    }
    // Leaving here also skips RunDown, so flashes and the splice wait while the view is this
    // small.
    if (Size.X < 8 || Size.Y < 8)
    {
        return;
    }
    const FVordelVfxTuning& Tuning = UVordelVfxConfig::GetTuning(this);
    URealityComponent& Reality = *Player.Reality;
    UCameraComponent& Camera = *Player.Camera;
    const float Blend = Reality.GetBlend();
    // Kept at least 0.01 past the start, so the division below has a divisor above zero whatever
    // the tuning holds.
    const float ResolveEnd = std::max(Tuning.ResolveStart + 0.01f, Tuning.ResolveEnd);
    const float T = FMath::SmoothStep01((Blend - Tuning.ResolveStart) / (ResolveEnd - Tuning.ResolveStart));
    const bool bEnabled = Tuning.PixelLookEnabled && VordelCVars::PixelLook.GetValueOnGameThread() != 0;
    // ModeOverride 0 turns the look off, a negative one leaves it to the tuning and the console
    // variable, and 1 ignores both.
    if (ModeOverride == 0 || (ModeOverride < 0 && !bEnabled))
    {
        LookAmount = 0.f;
    }
    else
    {
        // Goes from the full look towards Look3D as the cut resolves: with Look3D 0.4 and T 0.5 it
        // is 0.7.
        LookAmount = ModeOverride == 1 ? 1.f : 1.f + (std::clamp(Tuning.Look3D, 0.f, 1.f) - 1.f) * T;
    }
    const bool bSteadySide = Reality.GetMode() == ERealityMode::Side2D && !Reality.bSwitching;

    // One look pixel is one art pixel of the player's sprite, else 8 cm.
    UVordelPlayerSprite* Sprite = Player.Sprite.Get();
    const bool bSprite = Sprite && Sprite->IsSheetLoaded() && Sprite->IsVisible();
    // A look pixel can span several sheet pixels: LookCells 2 at 4 cm each makes 8 cm.
    const float PixelCm =
        bSprite ? static_cast<float>(std::max(Sprite->LookCells, 1)) * Sprite->CmPerPixel : 8.f;
    float Base = 1.f;
    if (PixelCm > 0.f)
    {
        float B = 0.f;
        // In the settled side view the size is measured from the real camera and remembered in
        // SidePixelSize for the views that follow.
        if (bSteadySide)
        {
            const FVector Forward = Camera.GetComponentTransform().Rotation.RotateVector(FVector(1, 0, 0));
            const double Depth =
                FVector::DotProduct(Player.GetActorLocation() - Camera.GetComponentLocation(), Forward);
            const double Fov =
                FMath::DegreesToRadians(static_cast<double>(std::clamp(Camera.FieldOfView, 1.f, 170.f)));
            // Screen width divided by the world width seen at the player's depth. At 90 degrees
            // and 1000 cm that width is 2000 cm, so 8 cm on a 1280-pixel screen covers 5.12
            // pixels. The depth floor of 10 cm avoids a zero divisor.
            B = static_cast<float>(PixelCm * Size.X / (2.0 * std::max(Depth, 10.0) * std::tan(Fov / 2.0)));
            SidePixelSize = B;
        }
        else if (!bCutTowardSide && SidePixelSize > 0.f)
        {
            B = SidePixelSize;
        }
        else
        {
            // On a cut towards the side, or before anything was measured, the size comes from the
            // width the side view is going to have, not from the moving camera.
            B = static_cast<float>(PixelCm * Size.X /
                                   std::max(static_cast<double>(Reality.GetSideViewWidth()), 100.0));
        }
        Base = SnapPixelSize(B);
    }
    else
    {
        // When the sprite gives no usable size, the screen height is divided into PixelRows rows:
        // 1080 over 360 rows gives blocks of 3.
        Base =
            std::max(std::floor(static_cast<float>(Size.Y) / std::max(Tuning.PixelRows, 16.f) + 0.5f), 1.f);
    }
    // The power blends the size by ratio: a look of 0 gives 1 screen pixel, a look of 1 gives
    // Base, and 0.5 with a Base of 4 gives 2.
    PixelSize = std::pow(Base, LookAmount);
    // Without the look the levels are sixteen times finer, too fine to see.
    const float Finer = std::pow(2.f, (1.f - LookAmount) * 4.f);

    // The shift follows the world's origin at the player's depth, which ties the blocks to the
    // scenery as the camera moves. In other views, or when the origin cannot be projected, the
    // last shift is kept.
    if (bSteadySide)
    {
        FVector2D Screen;
        if (ProjectToScreen(Camera, Size, FVector(0, Player.GetActorLocation().Y, 0), Screen))
        {
            GridOffset = BlockGridOffset(Screen, Size, PixelSize, HasOwnArtOnGrid(PixelCm));
        }
    }
    // The focus is a point 30 cm above the player's location, as a fraction of the screen. It is
    // clamped to the edges and falls back to the middle when the point is behind the camera.
    FVector2D Focus(0.5, 0.5);
    FVector2D FocusScreen;
    if (ProjectToScreen(Camera, Size, Player.GetActorLocation() + FVector(0, 0, 30), FocusScreen))
    {
        Focus = FVector2D(std::clamp(FocusScreen.X / Size.X, 0.0, 1.0),
                          std::clamp(FocusScreen.Y / Size.Y, 0.0, 1.0));
    }
    // Zero at both ends of the blend and 1 halfway, so the cut's blur and fringe swell and vanish
    // without a jump.
    const float Cut = Reality.bSwitching ? 4.f * Blend * (1.f - Blend) : 0.f;
    const float Calm = CalmScale(this);

    // The amounts are run down before they are read below, so an effect that ends in this frame is
    // already written as zero.
    RunDown(DeltaTime);
    // The hit flash and the held tint share one material input; the stronger sets the amount, and
    // the HitColor choice below makes the same comparison to pick its colour.
    const float Hit = std::max(HitFlashAmount, HeldTintShown);
    float Splice = 0.5f, SpliceAmount = 0.f;
    if (SpliceTime >= 0.f)
    {
        SpliceTime += DeltaTime;
        const float P = SpliceTime / std::max(Tuning.SpliceSeconds, 0.01f);
        if (P >= 1.f)
        {
            SpliceTime = -1.f;
        }
        else
        {
            // The position runs from -0.05 to 1.05, a little past both ends of 0..1, while the
            // amount falls from full to half of SpliceFlash. Halfway they are 0.5 and 0.75 of
            // SpliceFlash.
            Splice = 1.1f * P - 0.05f;
            SpliceAmount = (1.f - 0.5f * P) * Tuning.SpliceFlash;
        }
    }
    const int32 Style = GetStyle();
    const bool bWebArt = VordelCVars::PixelLookOnWebArt.GetValueOnGameThread() != 0;
    // How much of the sprite's own pixels the look keeps; with the look allowed on web art it is
    // zero, and the finer-art test below then does not apply.
    const float SpriteKeep = bWebArt ? 0.f : AVordelPlayerCharacter::GetFlatViewAlpha(this);
    // Calm scales just the cut's share, because AddChromaPulse already turns pulses away under
    // reduced effects.
    const float Chroma = Cut * Tuning.CutChroma * Calm + ChromaAmount;
    const float RadialBlur = Cut * Tuning.CutRadialBlur * Calm;
    const float PlayerFloor =
        std::max(Tuning.PlayerFloorSide + (Tuning.PlayerFloor3D - Tuning.PlayerFloorSide) * Blend, 0.f);

    UMaterialInstanceDynamic& M = *Material;
    // The names are the tie to the look material's parameters, so renaming one means changing both
    // sides. At least 2 levels are kept before Finer multiplies them: 8 levels become 128 when the
    // look is at 0.
    const std::pair<const char*, float> Scalars[] = {
        {"PixelSize", PixelSize},
        {"Look", LookAmount},
        {"LumaLevels", std::max(Tuning.LumaLevels, 2.f) * Finer},
        {"LumaCurve", Tuning.LumaCurve},
        {"ColorLevels", std::max(Tuning.ColorLevels, 2.f) * Finer},
        {"Dither", Tuning.Dither},
        {"Saturation", Tuning.Saturation},
        {"Contrast", Tuning.Contrast},
        {"OutlineStrength", Tuning.OutlineStrength},
        {"OutlineThreshold", Tuning.OutlineThreshold},
        {"OutlineWidth", Tuning.OutlineWidth},
        {"Chroma", Chroma},
        {"RadialBlur", RadialBlur},
        {"Flash", FlashAmount},
        {"HitFlash", Hit},
        {"Splice", Splice},
        {"SpliceWidth", 0.06f},
        {"SpliceAmount", SpliceAmount},
        {"PlayerFloor", PlayerFloor},
        {"SpriteKeep", SpriteKeep},
        {"SpriteSub", bSprite ? static_cast<float>(std::max(Sprite->LookCells, 1)) : 2.f},
        {"SpriteLight", Tuning.SpriteLight},
        {"WebArtScene", Tuning.WebArtScene},
        {"SpriteNative", bSteadySide ? 0.f : 1.f},
        {"HerKeep", HerKeep},
        {"Style", static_cast<float>(Style)},
        {"StyleTime", StyleTime},
        {"StyleCalm", Calm < 1.f ? 0.f : 1.f},
    };
    for (const auto& [Name, Value] : Scalars)
    {
        M.SetScalarParameterValue(Name, Value);
    }
    M.SetVectorParameterValue("OutlineColor", Tuning.OutlineColor);
    M.SetVectorParameterValue("FlashColor", FlashColor);
    // On a tie the hit flash wins the colour.
    M.SetVectorParameterValue("HitColor", HitFlashAmount >= HeldTintShown ? Tuning.HitColor : HeldTintColor);
    M.SetVectorParameterValue("GridOffset", FLinearColor(static_cast<float>(GridOffset.X),
                                                         static_cast<float>(GridOffset.Y), 0.f, 0.f));
    M.SetVectorParameterValue(
        "FocusUV", FLinearColor(static_cast<float>(Focus.X), static_cast<float>(Focus.Y), 0.f, 0.f));

    // The pass stays on while anything in it would still show, even with the look itself at 0, so
    // flashes and art styles work without the pixel grid. ModeOverride 0 switches it off
    // regardless.
    bPostActive = ModeOverride != 0 && (LookAmount > 0.001f || Style != 0 || !bWebArt ||
                                        PlayerFloor > 0.001f || FlashAmount > 0.001f || Hit > 0.001f ||
                                        Chroma > 0.00001f || RadialBlur > 0.00001f || SpliceAmount > 0.001f);
    PostCamera = &Camera;
    FPostProcessSettings& Settings = Camera.PostProcessSettings;
    // The reduced scene resolution goes with the pass: once the pass is off, the percentage
    // written below is no longer applied.
    Settings.bOverride_ScreenPercentage = bPostActive;
    // Only art whose own pixels the view keeps can be finer than the grid.
    const bool bFinerArt = SpriteKeep > 0.f && ((bSprite && Sprite->LookCells > 1) || HasFinerOwnArt(PixelCm));
    // GridOffset counts in blocks and the percentage wants screen pixels: a shift of 0.25 with
    // blocks of 4 is 1 pixel.
    Settings.ScreenPercentage = BlockScenePercentage(
        PixelSize, LookAmount, SpriteKeep, bFinerArt,
        FVector2D(GridOffset.X * PixelSize, GridOffset.Y * PixelSize), Settings.ScreenPercentageGridOrigin);
    std::vector<FWeightedBlendable>& Blendables = Settings.WeightedBlendables.Array;
    // The material is added to a camera once and afterwards just changes its weight. Pushing it
    // each frame would grow the list and stack the pass on itself.
    auto Found =
        std::find_if(Blendables.begin(), Blendables.end(),
                     [this](const FWeightedBlendable& B) { return B.Object.Get() == Material.Get(); });
    if (Found == Blendables.end())
    {
        FWeightedBlendable Added;
        Added.Weight = bPostActive ? 1.f : 0.f;
        Added.Object = Material.Get();
        Blendables.push_back(Added);
    }
    else
    {
        Found->Weight = bPostActive ? 1.f : 0.f;
    }
}

bool UVordelPixelLook::ProjectToScreen(const UCameraComponent& Camera, const FVector2D& Size,
                                       const FVector& P, FVector2D& OutScreen)
{
    const FTransform& View = Camera.GetComponentTransform();
    const FVector D = P - View.Translation;
    const double Depth = FVector::DotProduct(D, View.Rotation.RotateVector(FVector(1, 0, 0)));
    // Points behind the camera or less than 1 cm in front are refused before the division by
    // Depth, and OutScreen stays untouched.
    if (Depth < 1.0)
    {
        return false;
    }
    const double Fov =
        FMath::DegreesToRadians(static_cast<double>(std::clamp(Camera.FieldOfView, 1.f, 170.f)));
    // Screen pixels for each unit of sideways distance over depth. At 90 degrees and a width of
    // 1280 it is 640, so a point 100 cm right and 200 cm ahead lands at X = 640 + 320 = 960.
    const double K = Size.X / 2.0 / std::tan(Fov / 2.0);
    OutScreen.X =
        Size.X / 2.0 + FVector::DotProduct(D, View.Rotation.RotateVector(FVector(0, 1, 0))) / Depth * K;
    // Subtracted because screen Y grows downwards while the camera's up axis points up. K comes
    // from the width and serves both axes, as the pixels are square.
    OutScreen.Y =
        Size.Y / 2.0 - FVector::DotProduct(D, View.Rotation.RotateVector(FVector(0, 0, 1))) / Depth * K;
    return true;
}

void UVordelPixelLook::OnCutStarted(ERealityMode From, ERealityMode To, int32 Serial)
{
    // Restarts the splice even if one from an earlier cut is still running; WriteLook advances it
    // and sets it back to -1 at its end.
    SpliceTime = 0.f;
    // Tells WriteLook, while the cut runs, whether to keep the measured pixel size or take the one
    // of the side view ahead.
    bCutTowardSide = To == ERealityMode::Side2D;
}

void UVordelPixelLook::OnCutCommitted(ERealityMode Mode, int32 Serial)
{
    const FVordelVfxTuning& Tuning = UVordelVfxConfig::GetTuning(this);
    const float A = std::min(Tuning.CommitFlash, Tuning.MaxScreenTint) * CalmScale(this);
    // Follows AddFlash's rule that a weaker flash does not replace a stronger one, but with its
    // own warm colour and a fixed fade time. An amount of 0.36 falls by 2 a second.
    if (A > FlashAmount)
    {
        FlashAmount = A;
        FlashColor = FLinearColor(1.f, 0.95f, 0.8f, 1.f);
        // It fades in 0.18 s.
        FlashRate = A * 5.5555553f;
    }
    if (IsCameraKickAllowed(this) && CalmScale(this) >= 1.f)
    {
        AddFovPunch(Tuning.FovPunchDegrees, std::max(Tuning.FovPunchSeconds, 0.01f));
    }
}

// Swaps the materials once when a fade begins, updates the copies on every call while it runs, and
// puts the originals back when Amount reaches either end. Callers must finish with an Amount near
// 0 or 1, or the copies stay on; the method does not hide or show the meshes.
void UVordelPixelLook::FadeActor(USceneComponent* Component, float Amount)
{
    UVordelPixelLook* Look = Component ? Get(Component) : nullptr;
    if (!Look)
    {
        return;
    }
    const bool bActive = Amount > 0.004f && Amount < 0.996f;
    // Entries of destroyed meshes are dropped first, before any iterator into the list is taken.
    std::erase_if(Look->DissolveParts, [](const FVordelDissolvePart& Part) { return !Part.Mesh.Get(); });
    std::vector<USceneComponent*> All;
    Component->GetChildrenComponents(true, All);
    // GetChildrenComponents yields the descendants but not Component itself, so it is added by
    // hand.
    All.insert(All.begin(), Component);
    for (USceneComponent* Scene : All)
    {
        auto* Mesh = Cast<UPrimitiveComponent>(Scene);
        if (!Mesh || !(Cast<UStaticMeshComponent>(Mesh) || Cast<USkinnedMeshComponent>(Mesh)))
        {
            continue;
        }
        auto Entry =
            std::find_if(Look->DissolveParts.begin(), Look->DissolveParts.end(),
                         [Mesh](const FVordelDissolvePart& Part) { return Part.Mesh.Get() == Mesh; });
        if (!bActive)
        {
            if (Entry != Look->DissolveParts.end() && Entry->bSwapped)
            {
                // The mesh may have been given fewer material slots since the swap, so only slots
                // that exist on both sides are visited.
                const size_t Slots =
                    std::min(Entry->Fades.size(), static_cast<size_t>(Mesh->GetNumMaterials()));
                for (size_t I = 0; I < Slots; ++I)
                {
                    // A slot is restored only if it still shows the fade copy; a material that
                    // something else set during the fade is left in place.
                    if (Entry->Fades[I] && Mesh->GetMaterial(static_cast<int32>(I)) == Entry->Fades[I].Get())
                    {
                        Mesh->SetMaterial(static_cast<int32>(I), Entry->Originals[I].Get());
                    }
                }
                // Emptying the lists lets the next fade record whatever materials the mesh wears
                // by then.
                Entry->Originals.clear();
                Entry->Fades.clear();
                Entry->bSwapped = false;
            }
            continue;
        }
        if (Entry == Look->DissolveParts.end())
        {
            FVordelDissolvePart Part;
            Part.Mesh = Mesh;
            Look->DissolveParts.push_back(std::move(Part));
            // Looked up again because push_back may move the vector's storage, which would leave
            // the old iterator dangling.
            Entry = Look->DissolveParts.end() - 1;
        }
        if (!Entry->bSwapped)
        {
            UMaterialInterface* Fade = LoadObject<UMaterialInterface>(nullptr, FadeMaterialPath);
            for (int32 I = 0; I < Mesh->GetNumMaterials(); ++I)
            {
                UMaterialInterface* Own = Mesh->GetMaterial(I);
                Entry->Originals.push_back(Own);
                // The empty entry keeps Fades in step with Originals, slot for slot, even where no
                // copy is made.
                Entry->Fades.push_back(nullptr);
                UTexture* Picture = Own ? Own->GetTextureParameterValue("BaseColorTexture") : nullptr;
                // A slot without a base colour texture keeps its own material and does not fade;
                // if the fade material cannot be loaded, that goes for all slots.
                if (!Fade || !Picture)
                {
                    continue;
                }
                UMaterialInstanceDynamic* Copy = UMaterialInstanceDynamic::Create(Fade, Look);
                Copy->SetTextureParameterValue("BaseColor", Picture);
                float Value = 0.f;
                // Roughness and metallic are carried over where the original has them, so the copy
                // stays close to its shading; otherwise the fade material's own defaults apply.
                if (Own->GetScalarParameterValue("RoughnessFactor", Value))
                {
                    Copy->SetScalarParameterValue("Roughness", Value);
                }
                if (Own->GetScalarParameterValue("MetallicFactor", Value))
                {
                    Copy->SetScalarParameterValue("Metallic", Value);
                }
                Copy->SetScalarParameterValue("Invert", 1.f);
                Entry->Fades.back() = Copy;
                Mesh->SetMaterial(I, Copy);
            }
            // Set even when no slot received a copy, so the slots are not gone through again, and
            // the lists not filled twice, until this fade ends.
            Entry->bSwapped = true;
        }
        for (const auto& Copy : Entry->Fades)
        {
            if (Copy)
            {
                Copy->SetScalarParameterValue("Fade", Amount);
            }
        }
    }
}
