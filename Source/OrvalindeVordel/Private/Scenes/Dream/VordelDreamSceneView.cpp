// The dream scene's frame: the pixel camera, the look between the flat pictures and the 3D blocks,
// the backdrops, checkpoints, pits, lessons and the pull back to the level plane.
#include "Audio/VordelAudio.h"
#include "Audio/VordelDialogue.h"
#include "Core/CommandLine.h"
#include "Core/Str.h"
#include "Core/Time.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Assets.h"
#include "Framework/Engine.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "OrvalindeVordel.h"
#include "Physics/CharacterMovementComponent.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Player/VordelSuperMove.h"
#include "Scenes/Dream/VordelDreamScene.h"
#include "Scenes/Dream/VordelDreamSigns.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
// Stands in for the real view size until GetViewPx has a usable window and pixel scale.
// SetUpPlayer's 960 is half this width in centimetres: 480 x 4 / 2.
constexpr double ViewWidthPx = 480.0;
constexpr double ViewHeightPx = 270.0;
constexpr double LookaheadPx = 36.0;
// Used twice: it raises the camera's target above the feet, and it gives the pit test a second
// point 13 pixels (52 cm) up the body.
constexpr double FeetOffsetPx = 13.0;
// The middle of the player's figure above the feet: half the capsule's 176 cm.
constexpr double BodyMiddlePx = 22.0;
// A wanted camera further away than this is reached in one jump instead of by easing, as after a
// long warp.
constexpr double SnapDistancePx = 600.0;

// V held inside Lo..Hi; the middle of the two when the range is empty (a level smaller than the view).
double KeepInside(double V, double Lo, double Hi)
{
    // With a 480-pixel view and a 320-pixel level, Lo is 240 and Hi is 80, so the answer is 160,
    // the level's middle. A plain clamp has no meaning for such a range.
    return Lo <= Hi ? FMath::Clamp(V, Lo, Hi) : (Lo + Hi) / 2;
}

// Rounds to the nearest multiple of 4 cm, which is one level pixel, with halves going up: 5 gives
// 4, 6 gives 8, -6 gives -4. Layers and camera must pass through the same rounding, or they shift
// against each other by parts of a pixel.
double Grid4(double V)
{
    return std::floor(V / 4.0 + 0.5) * 4.0;
}

float Smooth(float X)
{
    // The clamp comes first because the cubic leaves 0..1 again outside that range. Callers rely
    // on it: TimeInDream / 0.9 goes on growing long after the fade is done.
    X = FMath::Clamp(X, 0.f, 1.f);
    return X * X * (3.f - 2.f * X);
}

// Where the player's feet stand in the level's pixels: X to the right of the origin, Y down from it.
FVector2D FeetPixels(const AVordelPlayerCharacter& Player)
{
    // The actor's location is the capsule's middle, so half its height is taken off to reach the
    // feet. A player 400 cm right of the origin, with the middle 88 cm above it and a half height
    // of 88, stands at pixel (100, 0).
    const FVector Origin = AVordelDreamScene::GetOrigin();
    const FVector At = Player.GetActorLocation();
    const double Half =
        Player.GetCapsuleComponent() ? Player.GetCapsuleComponent()->GetScaledCapsuleHalfHeight() : 88.0;
    return FVector2D((At.X - Origin.X) / 4.0, (Origin.Z - (At.Z - Half)) / 4.0);
}

// Carries a position or a size to a material as a vector parameter. Alpha is 0 and the values are
// not held to 0..1, since they are centimetres or picture shares rather than colours.
FLinearColor AsColor(double X, double Y, double Z)
{
    return FLinearColor(static_cast<float>(X), static_cast<float>(Y), static_cast<float>(Z), 0.f);
}
} // namespace

// The order matters: the camera focus is worked out first because UpdateLook fits its planes to
// it, and the checks that may move the player come after the pictures are placed.
void AVordelDreamScene::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    // The level may fail to load and the player may not exist yet. In both cases nothing below has
    // anything to work on, and TimeInDream does not run.
    if (!bLevelLoaded || !Player)
    {
        return;
    }
    // The tracked player is held weakly, so a replaced player compares unequal here and gets the
    // whole set-up again, with the checkpoint back at the first one.
    if (TrackedPlayer.Get() != Player)
    {
        SetUpPlayer(Player);
    }
    TimeInDream += DeltaSeconds;
    URealityComponent* Reality = Player->Reality.Get();
    const float Blend = Reality ? Reality->GetBlend() : 0.f;
    const FVector P = CellToWorld(CameraPx, 0);
    // The eye's place in the side view: over the camera's pixel, rounded to the pixel grid, and
    // SideDistance in front of the level plane. Without a reality component the distance is 0 and
    // GetDepthFactor answers 0.
    CameraFocus = FVector(Grid4(P.X), P.Y + (Reality ? Reality->SideDistance : 0.0), Grid4(P.Z));
    // A switch, not a blend: planes are shrunk or grown for their depth only once the flat view is
    // fully in. During the turn to 3D they keep their true size.
    CameraFocusWeight = AVordelPlayerCharacter::GetFlatViewAlpha(this) > 0.999f ? 1.f : 0.f;
    UpdateLook(Player, Blend);
    UpdateBackdrops();
    UpdateCheckpoints(Player);
    UpdateSigns(Player);
    PullToLevelPlane(Player, DeltaSeconds);
    HoldBeforeEndWall(Player);
}

void AVordelDreamScene::SetUpPlayer(AVordelPlayerCharacter* Player)
{
    // Set before anything else because UpdateCamera, further down, asks GetViewPx for the view
    // size, and that reads TrackedPlayer.
    TrackedPlayer = Player;
    if (URealityComponent* Reality = Player->Reality.Get())
    {
        Reality->SideFOV = SideFOV;
        Reality->bThirdPerson = true;
        // Puts the eye where 1920 cm of the level plane, 480 pixels, fill the angle SideFOV.
        // Dividing by 360 halves the angle and turns it into radians: at 6 degrees it is 960 /
        // tan(3 degrees), about 18318 cm. A narrow angle from far away keeps the picture nearly
        // flat.
        Reality->SideDistance = static_cast<float>(960.0 / std::tan(SideFOV * UE_PI / 360.0));
        // The override is stored on the player's component and may outlive the scene, so it holds
        // the scene weakly. Once the scene is gone it leaves the view location as it was.
        TWeakObjectPtr<AVordelDreamScene> Self(this);
        Reality->ViewOverride = [Self](FVector& Location, FRotator&, float&)
        {
            if (AVordelDreamScene* Scene = Self.Get())
            {
                Scene->AdjustSideView(Location);
            }
        };
        // Makes the scene tick after the reality component, so the blend read in Tick is the one
        // that component has left for this frame.
        PrimaryActorTick.AddPrerequisite(&Reality->PrimaryComponentTick);
    }
    Player->bManualCutEnabled = false;
    if (UVordelAudio* Audio = UVordelAudio::Get(this))
    {
        Audio->PlayLoop(this, "world_wind_loop", 1.f);
        Audio->PlayLoop(this, "music_tutorial_loop", 2.f);
    }
    // The first checkpoint counts as taken from the start; UpdateCheckpoints looks only at those
    // after it.
    CurrentCheckpoint = 0;
    if (!Level.Checkpoints.empty())
    {
        Player->SetRespawnPoint(PixelToFeet(Level.Checkpoints.front().Point));
    }
    // A developer's way into the middle of the dream: -VordelDreamWarp=NAME starts at that marker, and
    // the checkpoints it has passed are taken on the first frame as if walked.
    std::string Warp;
    if (FParse::Value(FCommandLine::Get(), "VordelDreamWarp=", Warp))
    {
        // An unknown name only logs a warning and leaves the player in place. The warp comes
        // before the camera snap below, so the first picture already shows the new spot.
        if (const FVector2D* Point = Level.Warps.Find(FName(Warp)))
        {
            Player->PlaceAt(PixelToFeet(*Point), 1.f);
            UE_LOG(LogVordel, Log, "Dream: warped to %s", Warp.c_str());
        }
        else
        {
            UE_LOG(LogVordel, Warning, "Dream: no marker %s to warp to; starting at the camp", Warp.c_str());
        }
    }
    // Snapped before the side view is switched on. For a second player the camera already has a
    // place, and without the snap it would glide over from the old one.
    UpdateCamera(0.f, true);
    if (URealityComponent* Reality = Player->Reality.Get())
    {
        Reality->SetModeImmediate(ERealityMode::Side2D);
    }
}

// Finds the section under the player, aims ahead of them, holds the aim inside the section's box,
// then lets KeepPlayerInMiddle overrule the box. The result goes to CameraPx, which the layers and
// backdrops are placed by.
void AVordelDreamScene::UpdateCamera(float DeltaSeconds, bool bSnap)
{
    const AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    if (!Player)
    {
        return;
    }
    const FVector2D Feet = FeetPixels(*Player);
    const double Px = Feet.X;
    const double Py = Feet.Y;
    const FVordelDreamSection* Section = nullptr;
    for (const FVordelDreamSection& S : Level.Sections)
    {
        // The column keeps its fraction and X1 is exclusive, so with sections 0..40 and 40..80 a
        // player at column 39.9 is in the first and at 40 in the second. Where sections overlap,
        // the earlier in the list wins.
        const double Column = Px / Level.TilePixels;
        if (S.X0 <= Column && Column < S.X1)
        {
            Section = &S;
            break;
        }
    }
    // A player beyond the map or in a gap between sections gets the first section rather than no
    // camera box at all.
    if (!Section && !Level.Sections.empty())
    {
        Section = &Level.Sections.front();
    }
    if (Section && Section->Id != CameraSection)
    {
        CameraSection = Section->Id;
        UE_LOG(LogVordel, Log, "Dream: the camera follows into the section %s",
               Section->Id.ToString().c_str());
    }
    const float Target = static_cast<float>(LookaheadPx * (Player->GetFacingSign() < 0 ? -1.0 : 1.0));
    // Closes 2.5 x DeltaSeconds of the gap each frame. Turning round at 60 frames a second leaves
    // a gap of 72 pixels, and the first frame moves 3 of them. The cap at 1 stops a frame longer
    // than 0.4 s from overshooting.
    Lookahead = bSnap ? Target : Lookahead + FMath::Min(2.5f * DeltaSeconds, 1.f) * (Target - Lookahead);
    const FVector2D View = GetViewPx();
    double U = Px + Lookahead;
    double V = Py - FeetOffsetPx;
    if (Section)
    {
        // Y runs down, so a negative offset, such as the default -24, raises the camera and shows
        // more of what is above the player.
        V += Section->OffsetY;
        const FVordelDreamBox& Box = Section->CameraBox;
        if (Box.bIsValid)
        {
            // The box bounds the picture's edges, not its middle, hence the half view on each
            // side: a box 0..1000 with a 480 view lets the middle run from 240 to 760. A box
            // 0..400 is narrower than the view and is simply centred at 200.
            U = Box.Max.X - Box.Min.X > View.X
                    ? FMath::Clamp(U, Box.Min.X + View.X / 2, Box.Max.X - View.X / 2)
                    : (Box.Min.X + Box.Max.X) / 2;
            V = Box.Max.Y - Box.Min.Y > View.Y
                    ? FMath::Clamp(V, Box.Min.Y + View.Y / 2, Box.Max.Y - View.Y / 2)
                    : (Box.Min.Y + Box.Max.Y) / 2;
        }
    }
    else
    {
        // A level without sections gets the same lift a section has by default.
        V -= 24.0;
    }
    const FVector2D Wanted = KeepPlayerInMiddle(FVector2D(U, V), Px, Py, View);
    const FVector2D Gap = Wanted - CameraPx;
    // Both sides are squared to spare the root. The easing below covers 1 - exp(-7 x DeltaSeconds)
    // of the gap, about 11% in a frame at 60 a second, and for a still target it comes out the
    // same however the time is cut into frames.
    if (!bSnap && bCameraPlaced && Gap.X * Gap.X + Gap.Y * Gap.Y <= SnapDistancePx * SnapDistancePx)
    {
        // The easing trails a running player; it never trails them into the picture's outer quarter.
        CameraPx = KeepPlayerInMiddle(CameraPx + Gap * (1.0 - std::exp(-7.0 * DeltaSeconds)), Px, Py, View);
        return;
    }
    // Reached on a snap, on the first placement and on a gap of more than SnapDistancePx.
    CameraPx = Wanted;
    bCameraPlaced = true;
}

// However a section's box holds the camera, the player stays in the middle half of the picture while
// the level goes on beyond its edge: near a box's end the camera lets go toward the next section rather
// than let the player walk into the picture's outer quarter. Only the level's own ends stop it.
FVector2D AVordelDreamScene::KeepPlayerInMiddle(FVector2D Camera, double Px, double Py,
                                                const FVector2D& View) const
{
    // With a 480-pixel view the camera may be at most 120 pixels to either side of the player.
    Camera.X = FMath::Clamp(Camera.X, Px - View.X / 4, Px + View.X / 4);
    const double Body = Py - BodyMiddlePx;
    // Measured from the middle of the body rather than the feet, so the whole figure is kept in
    // the picture's middle.
    Camera.Y = FMath::Clamp(Camera.Y, Body - View.Y / 4, Body + View.Y / 4);
    const double Wide = static_cast<double>(Level.TilePixels) * Level.MapWidth;
    const double High = static_cast<double>(Level.TilePixels) * Level.MapHeight;
    // Comes last so that the level's ends win over the rule above. Near an end the player may
    // therefore walk out of the middle half, but the picture does not show what lies past the
    // level.
    Camera.X = KeepInside(Camera.X, View.X / 2, Wide - View.X / 2);
    Camera.Y = KeepInside(Camera.Y, View.Y / 2, High - View.Y / 2);
    return Camera;
}

FVector2D AVordelDreamScene::GetViewPx() const
{
    const AVordelPlayerCharacter* Player = TrackedPlayer.Get();
    const URealityComponent* Reality = Player ? Player->Reality.Get() : nullptr;
    FVector2D Size(0, 0);
    if (GEngine && GEngine->GameViewport)
    {
        GEngine->GameViewport->GetViewportSize(Size);
    }
    // Guards the division by the scale below and keeps the answer well above zero, which matters
    // because UpdateLook divides by it. Before SetUpPlayer there is no tracked player, so the
    // default size is given then too.
    if (!Reality || Reality->ArtPixelScale < 1 || Size.X < 8 || Size.Y < 8)
    {
        return FVector2D(ViewWidthPx, ViewHeightPx);
    }
    return Size / static_cast<double>(Reality->ArtPixelScale);
}

void AVordelDreamScene::AdjustSideView(FVector& ViewLocation)
{
    const AVordelPlayerCharacter* Player = TrackedPlayer.Get();
    const UWorld* World = GetWorld();
    if (!Player || !World)
    {
        return;
    }
    // The view can be asked for more than once in a frame. The easing may advance only on the
    // first call, or the camera's speed would depend on the number of calls.
    if (GFrameCounter != LastCameraFrame)
    {
        LastCameraFrame = GFrameCounter;
        UpdateCamera(World->GetDeltaSeconds(), false);
    }
    const URealityComponent* Reality = Player->Reality.Get();
    const double B = Reality ? Reality->GetBlend() : 0.0;
    const double Pivot = Reality ? Reality->SidePivotHeight : 0.0;
    const FVector P = CellToWorld(CameraPx, 0);
    const FVector At = Player->GetActorLocation();
    // Moves the given view from the player to the camera's pixel rather than replacing it, fading
    // out as the view turns to 3D. With the camera 100 cm right of the player, a blend of 0 shifts
    // by 100, 0.25 by 75 and 1 by nothing. Y is left alone.
    ViewLocation.X += (P.X - At.X) * (1.0 - B);
    ViewLocation.Z += (P.Z - (At.Z + Pivot)) * (1.0 - B);
}

// Says how far a depth lies on the way from the level plane (0) to the eye (1); depths behind the
// plane are negative. With the eye 18318 cm away, the front layer at 60 gives about 0.0033 and the
// back layer at -80 about -0.0044.
float AVordelDreamScene::GetDepthFactor(double DepthY) const
{
    if (CameraFocusWeight <= 0.f)
    {
        return 0.f;
    }
    const double D = CameraFocus.Y - GetOrigin().Y;
    // An eye on the plane or behind it has no usable distance; answering 0 also avoids dividing by
    // zero.
    return D > 1.0 ? static_cast<float>((DepthY - GetOrigin().Y) / D) : 0.f;
}

// Scales the picture about the eye's line of sight so that at its own depth it covers the same
// screen pixels as it would on the level plane. A nearer plane shrinks by the factor F and a
// farther one grows, which keeps the layers lined up.
void AVordelDreamScene::FitPlaneToDepth(UStaticMeshComponent* Plane, UMaterialInstanceDynamic* Material,
                                        double DepthY, const FVector4& Part)
{
    if (!Plane)
    {
        return;
    }
    const FVector Origin = GetOrigin();
    const double Wt = 4.0 * Level.TilePixels * Level.MapWidth;
    const double Ht = 4.0 * Level.TilePixels * Level.MapHeight;
    const double K = GetDepthFactor(DepthY);
    const double F = 1.0 - K;
    const double Left = Origin.X + (CameraFocus.X - Origin.X) * K;
    const double Top = Origin.Z + (CameraFocus.Z - Origin.Z) * K;
    // Part picks a share of the whole picture: its left edge plus half its width gives the plane's
    // centre. Z is subtracted because picture rows run down while world Z runs up.
    Plane->SetRelativeLocation(FVector(Left + F * Wt * (Part.X + Part.Z / 2), DepthY,
                                       Top - F * Ht * (Part.Y + Part.W / 2)));
    // A scale of 1 stands for 100 cm: a 19200 cm wide level shown whole needs a scale of 192 at
    // factor 1.
    Plane->SetRelativeScale3D(FVector(F * Wt * Part.Z / 100, F * Ht * Part.W / 100, 1));
    if (Material)
    {
        // The texture is laid out over the whole picture even when the plane covers a part. The
        // light planes share one material, so they must all agree on these values.
        Material->SetVectorParameterValue("TexOrigin", AsColor(Left, DepthY, Top));
        Material->SetVectorParameterValue("TexSize", AsColor(F * Wt, F * Ht, 0));
    }
}

// Works with two measures: A, the strength of the flat pictures, and Blend, how far the view has
// turned to 3D. Costly or rarely changing settings are written on change only, while the fitting
// to the camera runs each frame.
void AVordelDreamScene::UpdateLook(AVordelPlayerCharacter* Player, float Blend)
{
    const float A = AVordelPlayerCharacter::GetFlatViewAlpha(this);
    if (VignetteMaterial)
    {
        const UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(this);
        // Without the flow subsystem there is no setting to ask, so the vignette counts as
        // allowed.
        const bool bAllowed = !Flow || Flow->IsDreamVignetteEnabled();
        VignetteMaterial->SetScalarParameterValue("Vis", bAllowed ? Smooth(TimeInDream / 0.9f) * A : 0.f);
        VignetteMaterial->SetScalarParameterValue("T", TimeInDream);
        VignetteMaterial->SetScalarParameterValue("Motion", Flow && Flow->IsReducedEffects() ? 0.f : 1.f);
        // The mist thins where the player stands, so one at the level's very edge stays in sight.
        const FVector2D Feet = FeetPixels(*Player);
        // Turned into picture shares with 0.5 as the middle and Y pointing up. In a 480-pixel wide
        // view, a player 120 pixels right of the camera gives an X of 0.75.
        const FVector2D View = GetViewPx();
        VignetteMaterial->SetVectorParameterValue(
            "Clear", AsColor(0.5 + (Feet.X - CameraPx.X) / View.X,
                             0.5 - (Feet.Y - BodyMiddlePx - CameraPx.Y) / View.Y, 0.22));
    }
    // The blocks are hidden only when the side view has settled and the flat pictures cover them
    // fully; at any point of the turn they must be there to fade in.
    const bool bShowBlocks = Blend > 0.001f || A < 0.999f;
    if (bShowBlocks != bBlocksVisible)
    {
        bBlocksVisible = bShowBlocks;
        for (const TObjectPtr<UStaticMeshComponent>& Block : Blocks)
        {
            if (Block)
            {
                Block->SetVisibility(bShowBlocks);
            }
        }
    }
    // One number to notice a change of look by. LastLookKey starts at -1, so the first frame
    // writes every setting below.
    const float Key = 2.f * A + Blend;
    if (std::abs(Key - LastLookKey) > 1e-8f)
    {
        LastLookKey = Key;
        for (auto& [Pair, Material] : BlockMaterials)
        {
            if (Material)
            {
                // Blocks and terrain picture cross-fade: one gets 1 - A here, the other A just
                // below.
                Material->SetScalarParameterValue("Fade", 1.f - A);
            }
        }
        if (TerrainMaterial)
        {
            TerrainMaterial->SetScalarParameterValue("Fade", A);
        }
        if (TerrainLayer)
        {
            TerrainLayer->SetVisibility(A > 0.001f);
        }
        if (LightMaterial)
        {
            LightMaterial->SetScalarParameterValue("Strength", A);
        }
        for (FLightPart& Light : LightLayers)
        {
            Light.Plane->SetVisibility(A > 0.001f);
        }
        // As the view turns, the back picture slides from its place close behind the level to
        // behind half the blocks' depth, so the blocks do not cut through it. With 6 tiles of 16
        // pixels it goes from -80 to 5 - 192 = -187, and at half blend it is at -133.5.
        const float Y =
            BackLayerY + Smooth(Blend) * (5.f - 2.f * BlockDepthTiles * Level.TilePixels - BackLayerY);
        if (BackLayer)
        {
            FVector Location = BackLayer->GetRelativeLocation();
            Location.Y = Y;
            BackLayer->SetRelativeLocation(Location);
        }
        if (BackMaterial)
        {
            BackMaterial->SetVectorParameterValue("TexOrigin", AsColor(GetOrigin().X, Y, GetOrigin().Z));
        }
    }
    // Outside the check on Key because the fit depends on the camera focus, which moves even while
    // the look stands still.
    if (TerrainLayer)
    {
        FitPlaneToDepth(TerrainLayer.Get(), TerrainMaterial.Get(), TerrainLayer->GetRelativeLocation().Y);
    }
    if (BackLayer)
    {
        FitPlaneToDepth(BackLayer.Get(), BackMaterial.Get(), BackLayer->GetRelativeLocation().Y);
    }
    for (FLightPart& Light : LightLayers)
    {
        FitPlaneToDepth(Light.Plane.Get(), LightMaterial.Get(), Light.Plane->GetRelativeLocation().Y, Light.Part);
    }
    UpdateForeground(Player, A);
}

void AVordelDreamScene::UpdateForeground(AVordelPlayerCharacter* Player, float FlatAlpha)
{
    for (FVordelDreamForegroundPiece& Piece : Level.ForegroundPieces)
    {
        UStaticMeshComponent* Plane = Piece.Plane.Get();
        if (!Plane)
        {
            continue;
        }
        Plane->SetVisibility(FlatAlpha > 0.001f);
        if (FlatAlpha <= 0.001f)
        {
            continue;
        }
        // A piece sits at its own place when the camera is at its anchor and drifts as the camera
        // leaves it. With a parallax of 1.5 and the camera 100 pixels left of the anchor, it
        // stands 50 pixels further right; with 1 it does not drift.
        const double C = Piece.Parallax - 1.0;
        const FVordelDreamBox& R = Piece.Rect;
        const FVector P = CellToWorld((Piece.Anchor.X - CameraPx.X) * C + R.Min.X,
                                      (Piece.Anchor.Y - CameraPx.Y) * C + R.Min.Y, 0);
        const double Y = GetOrigin().Y + FrontLayerY;
        const double K = GetDepthFactor(Y);
        const double G = 1.0 - K;
        // The corner is rounded to the pixel grid first and then drawn toward the eye's line by
        // the depth factor, the same correction FitPlaneToDepth makes. X and Z are the piece's
        // top-left corner.
        const double X = Grid4(P.X) + (CameraFocus.X - Grid4(P.X)) * K;
        const double Z = Grid4(P.Z) + (CameraFocus.Z - Grid4(P.Z)) * K;
        // Half sizes in centimetres: 4 cm a pixel, halved. Dividing them by 50 below therefore
        // gives the same scale as a full size over 100.
        const double Hw = 2.0 * G * (R.Max.X - R.Min.X);
        const double Hh = 2.0 * G * (R.Max.Y - R.Min.Y);
        Plane->SetRelativeLocation(FVector(X + Hw, Y, Z - Hh));
        Plane->SetRelativeScale3D(FVector(Hw / 50, Hh / 50, 1));
        if (UMaterialInstanceDynamic* Material = Piece.Material.Get())
        {
            // All pieces share one atlas, so the size is the atlas's and its origin is set OffsetX
            // pixels left of the piece, which brings the piece's own stretch onto its plane.
            Material->SetVectorParameterValue("TexSize", AsColor(4 * G * Level.ForegroundAtlasSize.X,
                                                                 4 * G * Level.ForegroundAtlasSize.Y, 0));
            Material->SetVectorParameterValue("TexOrigin", AsColor(X - 4 * G * Piece.OffsetX, Y, Z));
            Material->SetScalarParameterValue("Fade", FlatAlpha);
            const FVector At = Player ? Player->GetActorLocation() : FVector::ZeroVector;
            Material->SetVectorParameterValue("PlayerPos", AsColor(At.X, At.Y, At.Z));
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Backdrops

double AVordelDreamScene::GetSideDistance() const
{
    const AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    // The fallback distance is not zero because PlaceBackdrop divides by it.
    return Player && Player->Reality ? Player->Reality->SideDistance : 34000.0;
}

// Expects the backdrops sorted by MidX. At most two neighbours get a weight, and the two add up to
// 1. An empty list leaves the dominant index at -1.
std::vector<float> AVordelDreamScene::ComputeStripWeights(double Cx, double Cy, int32& OutDominant) const
{
    const std::vector<FVordelDreamBackdrop>& B = Level.Backdrops;
    std::vector<float> Weights(B.size(), 0.f);
    OutDominant = -1;
    if (B.empty())
    {
        return Weights;
    }
    // The border between a strip and the next: the next one's CutX if it is not negative, else the
    // middle between their ranges, so ranges ending at 900 and starting at 1000 meet at 950. The
    // last strip's border is put out of reach.
    auto CutAfter = [&](size_t I)
    {
        if (I + 1 >= B.size())
        {
            return 1e9;
        }
        return B[I + 1].CutX >= 0 ? static_cast<double>(B[I + 1].CutX)
                                  : (B[I].RangeX1 + B[I + 1].RangeX0) / 2.0;
    };
    const double Blend = Level.StripBlend;
    size_t Current = 0;
    // Moves on only when the whole blend zone is behind the camera, so inside a zone Current is
    // still the strip on its left.
    while (Current + 1 < B.size() && CutAfter(Current) + Blend / 2 < Cx)
    {
        ++Current;
    }
    // With a border at 950 and a blend of 120 the zone is 890..1010, and a camera at 920 gives the
    // next strip 0.25. A blend of 0 would divide by zero and becomes a hard cut.
    double T = Blend > 0 ? FMath::Clamp((Cx - (CutAfter(Current) - Blend / 2)) / Blend, 0.0, 1.0)
                         : (Cx >= CutAfter(Current) ? 1.0 : 0.0);
    const bool bHasNext = Current + 1 < B.size();
    if (bHasNext && B[Current + 1].bHasEnter && B[Current + 1].EnterX0 <= Cx)
    {
        // Lets the next strip come in by height before its border is reached. It fades over the 40
        // pixels around EnterY: with EnterY at 300, a camera at 290 gives 0.25 and at 320 gives 1.
        // The larger of the two shares counts.
        T = FMath::Max(T, FMath::Clamp((Cy - (B[Current + 1].EnterY - 20.0)) * 0.025, 0.0, 1.0));
    }
    if (!bHasNext)
    {
        T = 0.0;
    }
    Weights[Current] = static_cast<float>(1.0 - T);
    if (bHasNext)
    {
        Weights[Current + 1] = static_cast<float>(T);
    }
    // At an even split the left strip stays dominant.
    OutDominant = static_cast<int32>(bHasNext && T > 1.0 - T ? Current + 1 : Current);
    return Weights;
}

std::vector<float> AVordelDreamScene::ComputeCaveWeights(double Cx, int32& OutDominant) const
{
    const int32 Count = Num(Level.CaveZoneNames);
    std::vector<float> Weights(static_cast<size_t>(Count), 0.f);
    OutDominant = -1;
    float Best = -1.f;
    for (int32 Z = 0; Z < Count; ++Z)
    {
        double M = 1.0;
        // Cut Z - 1 is the border on a zone's left and cut Z the one on its right; X is the
        // border's middle and Y its width. A zone without a cut on a side is not faded there.
        if (Z >= 1 && Z - 1 < Num(Level.CaveCuts))
        {
            const FVector2D& Cut = Level.CaveCuts[static_cast<size_t>(Z - 1)];
            // With a cut at 1000 of width 200, a camera at 950 gives the zone on the right 0.25
            // and the one on the left 0.75. The floor of 1 keeps a zero width from dividing by
            // zero.
            M = FMath::Clamp((Cx - (Cut.X - Cut.Y / 2)) / FMath::Max(Cut.Y, 1.0), 0.0, 1.0);
        }
        if (Z < Count - 1 && Z < Num(Level.CaveCuts))
        {
            const FVector2D& Cut = Level.CaveCuts[static_cast<size_t>(Z)];
            M *= FMath::Clamp((Cut.X + Cut.Y / 2 - Cx) / FMath::Max(Cut.Y, 1.0), 0.0, 1.0);
        }
        Weights[static_cast<size_t>(Z)] = static_cast<float>(M);
        // Strictly greater, so of two equal zones the left one is dominant.
        if (M > Best)
        {
            Best = static_cast<float>(M);
            OutDominant = Z;
        }
    }
    return Weights;
}

// Left and Top are the picture's corner in level pixels as if it hung on the level plane; the
// plane is then pushed back to Depth and enlarged to look the same. Both callers check that the
// plane exists.
void AVordelDreamScene::PlaceBackdrop(FVordelDreamBackdrop& Backdrop, double Left, double Top, double Depth,
                                      double Fade, double Width, double Height)
{
    const double Dcam = GetSideDistance();
    const FVector Q = CellToWorld(Left, Top, 0);
    const double Cx = Grid4(CellToWorld(CameraPx, 0).X);
    const double Cz = Grid4(CellToWorld(CameraPx, 0).Z);
    // The enlargement for the distance: with the eye at 18318 and a depth of -3000, it is 21318 /
    // 18318, about 1.164. Corner and size must use the same factor, or the picture would slide as
    // the camera moves.
    const double S = (Dcam - Depth) / Dcam;
    const double X = Cx + (Grid4(Q.X) - Cx) * S;
    const double Z = Cz + (Grid4(Q.Z) - Cz) * S;
    const double W = 4.0 * S * Width;
    const double H = 4.0 * S * Height;
    Backdrop.Plane->SetRelativeLocation(FVector(X + W / 2, Depth, Z - H / 2));
    Backdrop.Plane->SetRelativeScale3D(FVector(W / 100, H / 100, 1));
    if (UMaterialInstanceDynamic* Material = Backdrop.Material.Get())
    {
        Material->SetVectorParameterValue("TexOrigin", AsColor(X, Depth, Z));
        Material->SetVectorParameterValue("TexSize", AsColor(W, H, 0));
        Material->SetScalarParameterValue("Fade", static_cast<float>(Fade));
    }
}

void AVordelDreamScene::UpdateBackdrops()
{
    if (Level.Backdrops.empty())
    {
        return;
    }
    if (Level.bCaveMode)
    {
        UpdateCaveBackdrops();
        return;
    }
    // Must come before the weights, which are matched to the backdrops by index. Each entry
    // carries its own plane and material, so sorting does not mix them up, and equal middles keep
    // their order.
    std::stable_sort(Level.Backdrops.begin(), Level.Backdrops.end(),
                     [](const FVordelDreamBackdrop& A, const FVordelDreamBackdrop& B)
                     { return A.MidX < B.MidX; });
    const FVector Camera = CellToWorld(CameraPx, 0);
    // The rounded camera is turned back into pixels, so the parallax here starts from the same
    // spot PlaceBackdrop scales around.
    const double Cx = (Grid4(Camera.X) - GetOrigin().X) / 4.0;
    const double Cy = (GetOrigin().Z - Grid4(Camera.Z)) / 4.0;
    int32 Dominant = 0;
    const std::vector<float> Weights = ComputeStripWeights(Cx, Cy, Dominant);
    if (BackdropMaterial && Dominant >= 0)
    {
        BackdropMaterial->SetVectorParameterValue("Tint",
                                                  Level.Backdrops[static_cast<size_t>(Dominant)].Color);
    }
    const float A = AVordelPlayerCharacter::GetFlatViewAlpha(this);
    const float DominantWeight = Dominant >= 0 ? Weights[static_cast<size_t>(Dominant)] : 0.f;
    for (size_t I = 0; I < Level.Backdrops.size(); ++I)
    {
        FVordelDreamBackdrop& B = Level.Backdrops[I];
        if (!B.Plane)
        {
            continue;
        }
        const float W = Weights[I];
        B.Plane->SetVisibility(W > 0.f && A > 0.001f);
        if (W <= 0.f)
        {
            continue;
        }
        const bool bDominant = static_cast<int32>(I) == Dominant;
        // Past its range by more than StripFadeX, the strip's own scrolling stops and it travels
        // with the camera, so its edge is not scrolled further into view.
        const double Hx = FMath::Clamp(Cx, static_cast<double>(B.RangeX0 - Level.StripFadeX),
                                       static_cast<double>(B.RangeX1 + Level.StripFadeX));
        // Moving the camera 100 pixels right adds 100 and takes away 100 x StripParallaxX. At 0.5
        // the strip follows by 50 and so appears to pass at half the level's speed. At MidX the
        // strip's anchor is in the picture's middle.
        const double Lx = Cx - B.AnchorX - (Hx - B.MidX) * Level.StripParallaxX;
        const double Hy = FMath::Clamp(Cy, static_cast<double>(B.RangeY0 - Level.StripPadY),
                                       static_cast<double>(B.RangeY1 + Level.StripPadY));
        const double Ty = Cy + B.TopWorldY - B.AnchorY - B.RangeY0 - (Hy - B.RangeY0) * Level.StripParallaxY;
        // The dominant strip is drawn in full and the other is faded over it, so the backdrop
        // colour does not shine through halfway: weights of 0.75 and 0.25 give fades of 1 and
        // 0.25. The other lies 15 cm nearer to be in front.
        const double Fade = (bDominant ? 1.0 : W / FMath::Max(DominantWeight + W, 0.001f)) * A;
        PlaceBackdrop(B, Lx, Ty, (bDominant ? 0.0 : 15.0) - BackgroundDepth, Fade, B.Width, B.Height);
    }
}

void AVordelDreamScene::UpdateCaveBackdrops()
{
    const FVector Camera = CellToWorld(CameraPx, 0);
    const double Cx = (Grid4(Camera.X) - GetOrigin().X) / 4.0;
    const double Cy = (GetOrigin().Z - Grid4(Camera.Z)) / 4.0;
    int32 Dominant = -1;
    const std::vector<float> Weights = ComputeCaveWeights(Cx, Dominant);
    // There may be fewer colours than zones; the tint then stays as it was.
    if (BackdropMaterial && Dominant >= 0 && Dominant < Num(Level.CaveZoneColors))
    {
        BackdropMaterial->SetVectorParameterValue("Tint",
                                                  Level.CaveZoneColors[static_cast<size_t>(Dominant)]);
    }
    const float A = AVordelPlayerCharacter::GetFlatViewAlpha(this);
    for (FVordelDreamBackdrop& B : Level.Backdrops)
    {
        if (!B.Plane || B.ZoneIndex < 0 || B.ZoneIndex >= Num(Weights))
        {
            continue;
        }
        const float U = Weights[static_cast<size_t>(B.ZoneIndex)];
        B.Plane->SetVisibility(U > 0.002f && A > 0.001f);
        if (U <= 0.002f)
        {
            continue;
        }
        const bool bDominant = B.ZoneIndex == Dominant;
        // The share of the camera's movement a layer follows: at parallax 1 it is fixed to the
        // level, at 0 it travels with the camera, and at 0.4 it follows 60 of every 100 pixels.
        const double V = 1.0 - B.Parallax;
        // Kinds 2, 1 and 0 lie 10 cm apart, with 2 the nearest. Layers of a fading zone are 40 cm
        // nearer, so even their kind 0, at -2980, stays in front of the dominant zone's kind 2 at
        // -3000.
        const double Depth = (bDominant ? 0.0 : 40.0) - ((2 - B.DepthKind) * 10.0 + BackgroundDepth);
        PlaceBackdrop(B, V * Cx + B.Point.X, V * Cy + B.Point.Y, Depth, (bDominant ? 1.0 : U) * A, B.Width,
                      B.Height);
    }
}

// ---------------------------------------------------------------------------------------------------
// Checkpoints, pits, lessons

void AVordelDreamScene::RespawnAtPixel(AVordelPlayerCharacter* Player, const FVector2D& Point)
{
    if (!Player)
    {
        return;
    }
    Player->PlaceAt(PixelToFeet(Point), Player->GetFacingSign());
    // Snapped because a respawn is often closer than SnapDistancePx, and the camera would
    // otherwise glide back.
    UpdateCamera(0.f, true);
}

void AVordelDreamScene::UpdateCheckpoints(AVordelPlayerCharacter* Player)
{
    // A player whose health is down takes no checkpoint and is not moved by a pit.
    if (!Player || Player->IsHealthDown())
    {
        return;
    }
    const FVector2D Feet = FeetPixels(*Player);
    const double Px = Feet.X;
    const double Py = Feet.Y;
    // Runs from the last checkpoint down to the one after the current, so a player who passes
    // several at once gets the furthest, and walking back does not undo one.
    for (int32 I = Num(Level.Checkpoints) - 1; I > CurrentCheckpoint; --I)
    {
        const FVordelDreamCheckpoint& C = Level.Checkpoints[static_cast<size_t>(I)];
        if (Px >= C.At * Level.TilePixels)
        {
            CurrentCheckpoint = I;
            Player->SetRespawnPoint(PixelToFeet(C.Point));
            UE_LOG(LogVordel, Log, "Dream: checkpoint %s", *C.Id);
            break;
        }
    }
    for (const FVordelDreamPit& Pit : Level.Pits)
    {
        const FVordelDreamBox& B = Pit.Box;
        const bool bInX = B.Min.X < Px && Px < B.Max.X;
        // Either the feet or the point 13 pixels above them may be inside, so a shallow box is
        // less easily missed in a fast fall.
        const bool bInY =
            (B.Min.Y < Py - FeetOffsetPx && Py - FeetOffsetPx < B.Max.Y) || (B.Min.Y < Py && Py < B.Max.Y);
        if (bInX && bInY)
        {
            UE_LOG(LogVordel, Log, "Dream: %s repairs the dream", *Pit.Id);
            RespawnAtPixel(Player, Pit.Respawn);
            // Px and Py are from before the respawn; going on would test the kill height with the
            // old place and move the player a second time.
            return;
        }
    }
    // Y runs down, so greater means lower. Unlike a pit, which has its own respawn point, this
    // fall returns the player to the current checkpoint; a level without checkpoints does nothing
    // here.
    if (Py > Level.KillY && CurrentCheckpoint >= 0 && CurrentCheckpoint < Num(Level.Checkpoints))
    {
        RespawnAtPixel(Player, Level.Checkpoints[static_cast<size_t>(CurrentCheckpoint)].Point);
    }
}

std::string AVordelDreamScene::GetLessonText(const FVordelDreamSign& Sign)
{
    // Built on the first call and kept. A text in this table takes the place of the one in the
    // level file, which is used only for signs not listed here.
    static const OrderedMap<FName, std::string> Lessons = []
    {
        OrderedMap<FName, std::string> Table;
        Table.Add("wake", "Wake up.");
        Table.Add("move", "Move with A and D. Jump with Space; hold it to jump higher.");
        Table.Add("ghost",
                  "Ghost damage: the amber part of your health comes back unless you are hit again.");
        Table.Add("attack", "Attack: J or left mouse.");
        Table.Add("pogo", "Strike from above: jump onto its cap and strike as you come down.");
        // The right mouse button lets the super out, so the parry lessons name F alone.
        Table.Add("parry", "Parry: F, just as it strikes.");
        Table.Add("dash", "Dash: Shift. Pass through the charge.");
        Table.Add("grant", "A warm light gathers in your blade.");
        Table.Add("ranged", "Your moon is full: press K to let the light out and break the boulder.");
        Table.Add("walljump", "Wall jump: jump at a wall, then press Space again to kick off it.");
        Table.Add("leaf", "Parry the claw: F as it lands.");
        Table.Add("heal", "Amber health comes back by itself while you stay unhit.");
        Table.Add("flask", "A red flask: it heals the health you lost.");
        return Table;
    }();
    if (const std::string* Text = Lessons.Find(Sign.Id))
    {
        return *Text;
    }
    return Sign.Sub.empty() ? Sign.Text : Sign.Text + ": " + Sign.Sub;
}

// Works in two steps: all signs reached are marked first, then at most one is said per call. Signs
// reached together thus wait their turn instead of being lost.
void AVordelDreamScene::UpdateSigns(AVordelPlayerCharacter* Player)
{
    UVordelDialogueSubsystem* Dialogue = UVordelDialogueSubsystem::Get(this);
    if (!Dialogue || !Player)
    {
        return;
    }
    const FVector2D Feet = FeetPixels(*Player);
    const double Px = Feet.X;
    const double Py = Feet.Y;
    for (FVordelDreamSign& Sign : Level.Signs)
    {
        if (Sign.bTriggered || Sign.bSaid || !Sign.VariantOf.IsNone() || Sign.Id == FName("parryGood"))
        {
            continue;
        }
        const bool bNear = std::abs(Px - Sign.Point.X) <= Sign.Radius && std::abs(Py - Sign.Point.Y) <= 260.0;
        // A sign also counts once the player is past it on the right, at any height, so jumping
        // over or running by does not skip a lesson.
        if (!Sign.bAlways && !bNear && !(Px > Sign.Point.X + Sign.Radius))
        {
            continue;
        }
        Sign.bTriggered = true;
        // Both signs can fill the gauge, but only the first one reached does, so the player does
        // not get a second free super.
        if (!bSuperGranted && (Sign.Id == FName("grant") || Sign.Id == FName("ranged")))
        {
            bSuperGranted = true;
            if (Player->SuperMove)
            {
                Player->SuperMove->SetGauge(1.f);
            }
            AVordelDreamSigns::NotifyEvent("super_granted", Player);
            UE_LOG(LogVordel, Log, "Dream: the super gauge is full (boulder lesson)");
        }
    }
    const double Now = FPlatformTime::Seconds();
    // Waits for the pause after the last lesson and for any line already being spoken. The marks
    // set above remain, so nothing is dropped meanwhile.
    if (Now < NextSignTime || Dialogue->GetActiveLine(this))
    {
        return;
    }
    FVordelDreamSign* Next = nullptr;
    for (FVordelDreamSign& Sign : Level.Signs)
    {
        // The lowest Order goes first; equal orders follow the list.
        if (Sign.bTriggered && !Sign.bSaid && (!Next || Sign.Order < Next->Order))
        {
            Next = &Sign;
        }
    }
    if (!Next)
    {
        return;
    }
    // Marked even when lessons are not spoken, so CountSaidSigns and the log still follow the
    // player's progress.
    Next->bSaid = true;
    const std::string Text = GetLessonText(*Next);
    if (bSayLessons)
    {
        // Reading time by length: 8 characters come to 1.52 s and are raised to 2.2, 50 give 3.2,
        // and from 83 on it stays at 4.5.
        const float Seconds = FMath::Clamp(0.04f * Str::Utf8Len(Text) + 1.2f, 2.2f, 4.5f);
        Dialogue->SayText(this, "Dream", Text, Seconds);
        NextSignTime = Now + Seconds + 0.2;
    }
    UE_LOG(LogVordel, Log, "Dream: sign %s: %s", *Next->Id, Text.c_str());
}

void AVordelDreamScene::PullToLevelPlane(AVordelPlayerCharacter* Player, float DeltaSeconds)
{
    const URealityComponent* Reality = Player->Reality.Get();
    // Acts only in a settled side view, since depth is the player's own to use in 3D, and leaves a
    // player alone while something holds them.
    if (!Reality || Reality->GetBlend() != 0.f || Reality->bSwitching || Player->GetHeldBy())
    {
        return;
    }
    FVector At = Player->GetActorLocation();
    if (std::abs(At.Y) <= 0.5)
    {
        return;
    }
    const double Step = DeltaSeconds * SidePlaneReturnSpeed;
    // The step is capped by the remaining distance, so the player does not swing past the plane.
    // At 900 cm a second and 60 frames that is 15 cm a frame.
    At.Y += FMath::Clamp(-At.Y, -Step, Step);
    Player->SetActorLocation(At);
    if (UCharacterMovementComponent* Movement = Player->GetCharacterMovement())
    {
        if (Movement->IsConstrainedToPlane())
        {
            // A movement held to a plane would put the player back at the old depth, so the plane
            // has to come along with each step.
            Movement->SetPlaneConstraintOrigin(At);
        }
        Movement->Velocity.Y = 0;
    }
}

// The level's right end is the mirror room's, whose film frame stands at the picture's edges. The
// camera stops at the level's end, so in the side view the player is held where that camera still has
// them in the middle half of the picture, clear of the frame's dark bar.
void AVordelDreamScene::HoldBeforeEndWall(AVordelPlayerCharacter* Player)
{
    const URealityComponent* Reality = Player->Reality.Get();
    if (!Reality || Reality->GetBlend() != 0.f || Reality->bSwitching || Player->GetHeldBy())
    {
        return;
    }
    // The camera stops half a view before the end, and a quarter view to its right is the limit.
    // In a 4800-pixel level with a 480 view the camera stops at 4560 and the player at 4680.
    const double LastPx = static_cast<double>(Level.TilePixels) * Level.MapWidth - GetViewPx().X / 4;
    const double LastX = GetOrigin().X + 4.0 * LastPx;
    FVector At = Player->GetActorLocation();
    if (At.X <= LastX)
    {
        return;
    }
    At.X = LastX;
    Player->SetActorLocation(At);
    if (UCharacterMovementComponent* Movement = Player->GetCharacterMovement())
    {
        // Takes away only the speed toward the wall; a player already turning back to the left
        // keeps theirs.
        Movement->Velocity.X = std::min(Movement->Velocity.X, 0.0);
    }
}
