/*
 * Builds a mirror whose glass shows a live picture of the room, and answers sword hits with
 * cracks, a sound and the OnStruck event. BeginPlay sets up the glass, render target, frame, sign,
 * hit zone and cracks, in an order where later steps read what earlier ones placed. Each tick,
 * UpdateCapture decides whether a new picture is worth taking; if so, it reflects the player's eye
 * through the glass and renders from there with a projection fitted to the glass's edges. That
 * maths happens in glass space: X out of the front, Y across, Z up.
 */
#include "Scenes/Void/VordelPropMirror.h"

#include "Audio/VordelAudio.h"
#include "Framework/Assets.h"
#include "Framework/Camera.h"
#include "Framework/GameplayStatics.h"
#include "Framework/MeshComponents.h"
#include "Framework/SceneCapture.h"
#include "Framework/ScreenProjection.h"
#include "Framework/ShapeComponents.h"
#include "Framework/TextRenderComponent.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(AVordelPropMirror)

namespace
{
// How often the pieces under the player's camera are looked up again, so that ones attached later
// also get hidden.
constexpr float HideIntervalSeconds = 0.5f;

// A crack line: its angle in the glass (degrees from the glass's horizontal toward its up axis), the
// radii it runs between around the hit zone's centre, and whether the second strike reveals it.
struct FCrackLine
{
    float Angle, From, To;
    bool bSecond;
};
// The first strike shows six lines and the second adds five.
constexpr FCrackLine CrackLines[] = {
    {18, 0, 46, false},   {96, 0, 58, false},   {158, 0, 40, false},  {222, 0, 52, false},
    {291, 0, 44, false},  {62, 46, 74, false},  {40, 20, 150, true},  {128, 30, 140, true},
    {190, 34, 120, true}, {255, 30, 150, true}, {330, 26, 130, true},
};
} // namespace

AVordelPropMirror::AVordelPropMirror()
{
    PrimaryActorTick.bStartWithTickEnabled = true;
    // The reflection follows the camera, so it is taken after the camera moved this frame.
    PrimaryActorTick.TickGroup = TG_PostUpdateWork;
    auto* Zone = CreateDefaultSubobject<UBoxComponent>("HitZone");
    Zone->SetupAttachment(Root.Get());
    Zone->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    Zone->SetCollisionObjectType(ECC_WorldDynamic);
    // Overlapping everything with queries only lets a hit test find the zone while nothing is
    // stopped by it.
    Zone->SetCollisionResponseToAllChannels(ECR_Overlap);
    Zone->SetGenerateOverlapEvents(false);
    HitZone = Zone;
    // Placed in the world before each picture, so it only hangs under the root for its lifetime.
    auto* Camera = CreateDefaultSubobject<USceneCaptureComponent2D>("Capture");
    Camera->SetupAttachment(Root.Get());
    // The component takes no pictures by itself; UpdateCapture calls CaptureScene when one is
    // needed.
    Camera->bCaptureEveryFrame = false;
    Camera->bCaptureOnMovement = false;
    Camera->bUseCustomProjectionMatrix = true;
    Capture = Camera;
    GlassMaterial =
        LoadObject<UMaterialInterface>(nullptr, "/Engine/EngineMaterials/EmissiveTexturedMaterial");
}

void AVordelPropMirror::BeginPlay()
{
    BuildMirror();
    Super::BeginPlay();
}

void AVordelPropMirror::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    SecondsSinceHide += DeltaSeconds;
    // Hiding comes before the capture, so a newly found piece is already missing from this frame's
    // picture.
    if (SecondsSinceHide >= HideIntervalSeconds)
    {
        SecondsSinceHide = 0.f;
        HidePlayerPieces();
    }
    UpdateCapture(DeltaSeconds);
}

void AVordelPropMirror::TakeOutOfParts(UStaticMeshComponent* Part)
{
    // Parts are what the slot's model replaces; the glass and its cracks stay on the model too.
    std::erase_if(Parts, [Part](const TObjectPtr<UStaticMeshComponent>& P) { return P.Get() == Part; });
}

void AVordelPropMirror::BuildMirror()
{
    const float W = GlassWidth;
    const float H = GlassHeight;
    const float B = GlassBottom;
    const float T = FrameThickness;
    // The middle of a side bar: half the glass plus half the bar's thickness, so its inner edge
    // meets the glass.
    const float O = (W + T) / 2;
    GlassPivot = AddPivot(GlassOrigin, nullptr, FRotator(GlassLeanDegrees, 0, 0));
    // The plane's texture runs along its Y and down its X: mirrored in X it stands with the picture's
    // top row up and its first column toward -Y, where the reflection's left edge is.
    auto* Plane =
        AddShape(EVordelPropShape::Plane, FVector(0, 0, B + H / 2), FRotator(-90, 0, 0), FVector(-H, W, 100),
                 FLinearColor(0.16f, 0.18f, 0.22f, 1.f), false, GlassPivot.Get());
    Plane->SetCastShadow(false);
    Glass = Plane;
    TakeOutOfParts(Plane);
    // Needs Glass to be set, since it hides the glass from the capture and gives it the reflecting
    // material.
    BuildReflection(W, H);
    if (T > 0.f)
    {
        BuildFrame(W, H, B, T, O);
    }
    if (bOnFeet)
    {
        // The post reaches from 3 above the floor to 3 past the bottom bar's lower edge at B - T,
        // so the two overlap. A low glass still gets posts 8 high.
        const float F = std::max(B - T, 8.f);
        for (const float Side : {-1.f, 1.f})
        {
            AddBox(FVector(0, Side * O, F / 2 + 3), FVector(14, 18, F), FrameColor, false);
            AddBeam(FVector(-FootReach, Side * O, 8), FVector(FootReach, Side * O, 8), 12.f, FrameColor,
                    false);
            for (const float End : {-1.f, 1.f})
            {
                AddSphere(FVector(End * (FootReach + 2), Side * O, 9), FVector(20, 20, 18), FrameColor,
                          false);
            }
        }
    }
    // The place of this call matters: the frame and feet exist by now, while the backing and the
    // sign are added later with their own looks.
    if (!FrameTexture.empty())
    {
        SetPartsSurface(FrameTexture, FrameTextureTile, FrameColor, FrameRoughness);
    }
    if (bArchedTop && T > 0.f)
    {
        const FLinearColor Back(0.05f, 0.035f, 0.025f, 1.f);
        // The backing follows the arch: a box up to where the curve begins, then a disc whose
        // centre lies half a glass width below the top.
        AddBox(FVector(-5, 0, B + (H - W / 2) / 2), FVector(4, W + T, H - W / 2), Back, false);
        AddCylinder(FVector(-5, 0, B + H - W / 2), W + T, 4.f, Back, FRotator(90, 0, 0), false);
    }
    if (bBlockPawn)
    {
        // The full height from the floor to the frame's top. An arched mirror gets a plain
        // blocker, while the flat one gets a solid board in a darkened frame colour that also
        // closes its back.
        const float E = B + H + T;
        if (bArchedTop)
        {
            AddBlocker(FVector(-2, 0, E / 2), FVector(14, W + 2 * T, E));
        }
        else
        {
            AddBox(FVector(-6, 0, E / 2), FVector(10, W + 2 * T, E), FrameColor * 0.4f, true);
        }
    }
    const double Lean = FMath::DegreesToRadians(GlassLeanDegrees);
    // The leaning glass has its up axis at (-sin, cos) in X and Z, so the sign follows the top
    // edge. With a lean of 10 degrees and B + H = 200, the top moves back by 34.7 and stands 197
    // high; the sign then goes 6 forward and up by T + 5.
    const FVector SignSpot(GlassOrigin.X - std::sin(Lean) * (B + H) + 6, 0,
                           GlassOrigin.Z + std::cos(Lean) * (B + H) + T + 5);
    bool bSignModel = false;
    if (!SignSlot.IsNone())
    {
        if (UStaticMeshComponent* Art =
                AddAssetPart(SignSlot, SignSpot, FRotator::ZeroRotator, nullptr, bMirrorSign))
        {
            if (USceneComponent* Pivot = Art->GetAttachParent())
            {
                // The scale goes on the pivot above the model, and a negative Y flips the sign
                // left to right.
                Pivot->SetRelativeScale3D(
                    FVector(SignScale, bMirrorSign ? -SignScale : SignScale, SignScale));
            }
            bSignModel = true;
        }
    }
    // The written sign is the fallback when no slot is set or its model could not be added.
    if (!bSignModel && !SignText.empty())
    {
        auto* Text = NewObject<UTextRenderComponent>(this, UTextRenderComponent::StaticClass(), "Sign");
        AddInstanceComponent(Text);
        Text->SetupAttachment(Root.Get());
        Text->SetRelativeLocation(SignSpot + FVector(2, 0, 21));
        Text->SetRelativeScale3D(FVector(1, bMirrorSign ? -1 : 1, 1));
        Text->SetHorizontalAlignment(EHTA_Center);
        Text->SetVerticalAlignment(EVRTA_TextCenter);
        Text->SetWorldSize(42.f);
        Text->SetTextRenderColor(FColor(90, 255, 120, 255));
        Text->SetText(SignText);
        Text->RegisterComponent();
        Sign = Text;
    }
    if ((bSignModel || Sign) && SignLightCandelas > 0.f)
    {
        AddPointLight(SignSpot + FVector(42, 0, 24), SignLightCandelas, 130.f,
                      FLinearColor(0.75f, 1.f, 0.8f, 1.f));
    }
    // Moved from the root to the glass pivot so that the zone leans with the glass.
    HitZone->SetupAttachment(GlassPivot.Get());
    // An extent of zero on all three axes means that no zone was given. The zone then covers the
    // whole glass and reaches from its surface to 40 in front, since the extent counts half sizes.
    const bool bOwnZone = std::abs(HitZoneExtent.X) > 0.0001 || std::abs(HitZoneExtent.Y) > 0.0001 ||
                          std::abs(HitZoneExtent.Z) > 0.0001;
    HitZone->SetRelativeLocation(bOwnZone ? HitZoneCenter : FVector(20, 0, B + H / 2));
    HitZone->SetBoxExtent(bOwnZone ? HitZoneExtent : FVector(20, W / 2, H / 2));
    // Has to follow the zone's placement, because the cracks spread from its centre.
    if (bShowSlashOnStrike)
    {
        BuildCracks(W, H, B);
    }
}

void AVordelPropMirror::BuildFrame(float W, float H, float B, float T, float O)
{
    if (bArchedTop)
    {
        // The height at which the straight sides end and a half circle of radius W / 2 takes over.
        // H must be more than W / 2, or the side bars would have no length.
        const float Rise = H - W / 2;
        for (const float Side : {-1.f, 1.f})
        {
            AddBox(FVector(2, Side * O, B + Rise / 2), FVector(16, T, Rise), FrameColor, false);
        }
        const int32 Pieces = 14;
        // Fourteen straight pieces span 180 degrees, so half a piece covers pi / 28. The outer
        // diameter times that tangent makes neighbours meet at the outer rim, and the extra 1
        // closes the seams. With W = 100 and T = 10 it is 120 * 0.1127 + 1 = 14.5.
        const float PieceWidth = (W + 2 * T) * std::tan(UE_PI / 28) + 1;
        for (int32 I = 0; I < Pieces; ++I)
        {
            // The middle of piece I, counted from the +Y side: the first stands at 6.4 degrees and
            // the last at 173.6.
            const float Theta = (I + 0.5f) * UE_PI / Pieces;
            AddShape(EVordelPropShape::Cube, FVector(2, O * std::cos(Theta), B + Rise + O * std::sin(Theta)),
                     FRotator(0, 0, 90.f - (I + 0.5f) * 180.f / Pieces), FVector(16, PieceWidth, T),
                     FrameColor, false);
        }
        AddSphere(FVector(4, 0, B + H + T + 8), FVector(24, 44, 40), FrameColor, false);
        AddCone(FVector(4, 0, B + H + T + 40), 20.f, 34.f, FrameColor);
        for (const float Side : {-1.f, 1.f})
        {
            AddSphere(FVector(6, Side * O, B + Rise), FVector(22, T + 16, 30), FrameColor, false);
            AddSphere(FVector(6, Side * O, B - T / 2), FVector(22, T + 12, T + 8), FrameColor, false);
        }
    }
    else
    {
        AddBox(FVector(2, 0, B + H + T / 2), FVector(10, W + 2 * T, T), FrameColor, false);
        AddBox(FVector(2, -O, B + H / 2), FVector(10, T, H), FrameColor, false);
        AddBox(FVector(2, O, B + H / 2), FVector(10, T, H), FrameColor, false);
    }
    AddBox(FVector(2, 0, B - T / 2), FVector(bArchedTop ? 16 : 10, W + 2 * T, T), FrameColor, false);
}

void AVordelPropMirror::BuildReflection(float W, float H)
{
    int32 Width = 0, Height = 0;
    GetReflectionSize(RenderTargetWidth, W, H, Width, Height);
    RenderTarget = NewObject<UTextureRenderTarget2D>(this);
    RenderTarget->ClearColor = FLinearColor::Black;
    RenderTarget->InitCustomFormat(Width, Height, RTF_RGBA16f);
    Capture->TextureTarget = RenderTarget;
    // The capture looks through the glass from behind, so the glass must not be in its picture.
    Capture->HideComponent(Glass.Get());
    // Without the material the glass keeps its plain dark colour; the rest of the mirror works as
    // before.
    if (!GlassMaterial)
    {
        return;
    }
    GlassMaterialInstance = UMaterialInstanceDynamic::Create(GlassMaterial.Get(), this);
    UMaterial* Base = GlassMaterial->GetBaseMaterial();
    if (!Base || Base->TextureParameters.begin() == Base->TextureParameters.end())
    {
        UE_LOG(LogVordel, Warning,
               "Mirror: glass material has no texture parameter; the reflection will not show");
    }
    else
    {
        // Uses the first texture parameter the base material has, whatever its name, so another
        // material works if that parameter is the one it shows.
        GlassMaterialInstance->SetTextureParameterValue(Base->TextureParameters.begin()->first,
                                                        RenderTarget.Get());
    }
    Glass->SetMaterial(0, GlassMaterialInstance.Get());
}

void AVordelPropMirror::BuildCracks(float W, float H, float B)
{
    const FVector Centre = HitZone->GetRelativeLocation();
    for (const FCrackLine& Line : CrackLines)
    {
        const double Angle = FMath::DegreesToRadians(Line.Angle);
        const double Mid = (Line.From + Line.To) / 2;
        // In the glass plane: Y across, Z up, 1.5 cm in front of the glass.
        const FVector Place(1.5, Centre.Y + std::cos(Angle) * Mid, Centre.Z + std::sin(Angle) * Mid);
        UStaticMeshComponent* Crack = AddShape(EVordelPropShape::Cube, Place, FRotator(0, 0, Line.Angle),
                                               FVector(1.5, Line.To - Line.From, Line.bSecond ? 3.2f : 2.4f),
                                               FLinearColor::White, false, GlassPivot.Get());
        Crack->SetCastShadow(false);
        // Cracks are made up front but stay hidden until SetCrackStage shows them.
        Crack->SetVisibility(false);
        TakeOutOfParts(Crack);
        // The lines lie on the glass, not in the room it shows.
        Capture->HideComponent(Crack);
        (Line.bSecond ? SecondCracks : FirstCracks).push_back(Crack);
    }
}

void AVordelPropMirror::HideFromReflection(UPrimitiveComponent* Component)
{
    if (Component && Capture)
    {
        Capture->HideComponent(Component);
    }
}

// Stage 0 hides the cracks, 1 shows the first set, and 2 or more shows both. It sets both lists
// each time, so going back to a lower stage works too.
void AVordelPropMirror::SetCrackStage(int32 Stage)
{
    for (const auto& Crack : FirstCracks)
    {
        if (Crack)
        {
            Crack->SetVisibility(Stage > 0);
        }
    }
    for (const auto& Crack : SecondCracks)
    {
        if (Crack)
        {
            Crack->SetVisibility(Stage > 1);
        }
    }
}

void AVordelPropMirror::GetReflectionSize(int32 AskedWidth, float Width, float Height, int32& OutWidth,
                                          int32& OutHeight)
{
    OutWidth = std::clamp(AskedWidth, 64, 2048);
    // Doubling, adding a half and halving again rounds to the nearest pixel. A width of 512 for a
    // glass 100 by 150 gives 1536.5, then 768. The floor of 1 on Width prevents a division by
    // zero.
    const int32 Doubled = FMath::RoundToInt(OutWidth * 2.0 * Height / std::max(Width, 1.f) + 0.5);
    // When the clamp changes the height the picture is not distorted, because the projection fits
    // the glass's edges to the target's edges; just the sharpness differs between the two
    // directions.
    OutHeight = std::clamp(Doubled / 2, 64, 2048);
}

// Makes a lopsided view frustum that passes through the glass's four edges as seen from the
// reflected eye. Eye is the real eye in glass space. Its X must be above 0, which UpdateCapture
// ensures, and the glass needs a width and a height.
FMatrix AVordelPropMirror::GetReflectionProjection(const FVector& Eye, float Width, float Height,
                                                   float Bottom, float Zoom, float& OutFOV)
{
    const double X = Eye.X, Y = Eye.Y, Z = Eye.Z;
    // The near plane lies 1 unit beyond the glass, so whatever stands between the reflected eye
    // and the glass, such as the wall behind the mirror, is cut away.
    const double N = X + 1;
    // Carries distances on the glass over to the near plane. For X = 100 and no zoom it is 1.01,
    // so a glass 100 wide seen from its middle reaches from -50.5 to 50.5. A zoom above 1 narrows
    // the view and enlarges the picture; below 1 it has no effect.
    const double K = N / (std::max(Zoom, 1.f) * X);
    const double R = (Width / 2 - Y) * K, L = (-Width / 2 - Y) * K;
    const double T = (Bottom + Height - Z) * K, B = (Bottom - Z) * K;
    FMatrix M;
    M.M[0][0] = 2 * N / (R - L);
    M.M[1][1] = 2 * N / (T - B);
    // These two terms shift the picture when the eye is off centre. With the eye 20 towards +Y in
    // the example above, R is 30.3 and L is -70.7, which gives 0.4.
    M.M[2][0] = -(R + L) / (R - L);
    M.M[2][1] = -(T + B) / (T - B);
    M.M[2][3] = 1;
    M.M[3][2] = N;
    // The angle that matches the frustum's width, 53 degrees in the example, kept between 1 and
    // 170.
    OutFOV =
        std::clamp(static_cast<float>(FMath::RadiansToDegrees(2 * std::atan((R - L) / 2 / N))), 1.f, 170.f);
    return M;
}

// Hides what hangs below the player's camera at whatever depth, such as things held in front of
// the eye. Components elsewhere on the character are left in the reflection.
void AVordelPropMirror::HidePlayerPieces()
{
    ACharacter* Player = UGameplayStatics::GetPlayerCharacter(this, 0);
    UCameraComponent* Eye = Player ? Player->FindComponentByClass<UCameraComponent>() : nullptr;
    if (!Eye || !Capture)
    {
        return;
    }
    std::vector<USceneComponent*> Below;
    Eye->GetChildrenComponents(true, Below);
    for (USceneComponent* Child : Below)
    {
        // The cast gives null for a component that draws nothing, and HideFromReflection ignores
        // null.
        HideFromReflection(Cast<UPrimitiveComponent>(Child));
    }
}

// Leaves early whenever a new picture would not pay off, cheapest tests first; the glass then goes
// on showing the last one.
void AVordelPropMirror::UpdateCapture(float DeltaSeconds)
{
    SecondsSinceCapture += DeltaSeconds;
    APlayerController* Controller = UGameplayStatics::GetPlayerController(this, 0);
    APlayerCameraManager* Camera = Controller ? Controller->GetPlayerCameraManager() : nullptr;
    if (!Camera || !RenderTarget || !Capture)
    {
        return;
    }
    const FTransform G = GetGlassTransform();
    const FVector Eye = G.InverseTransformPosition(Camera->GetCameraLocation());
    const double Distance = Eye.Size();
    // An eye behind the glass or closer than 4 units gets no picture, which also keeps the
    // projection's division by X away from zero. Up to FullRateDistance the picture may be renewed
    // each frame, beyond it once per FarIntervalSeconds, and past MaxCaptureDistance not at all.
    // Distance is measured to the glass pivot, not to the glass's middle.
    if (Eye.X < 4 || Distance > MaxCaptureDistance ||
        (Distance > FullRateDistance && SecondsSinceCapture < FarIntervalSeconds))
    {
        return;
    }
    const FVector Forward = Camera->GetCameraRotation().Vector();
    // Skips a glass whose middle lies behind the camera by more than its longer side. The
    // allowance is for a large glass that still reaches into view while its middle is behind.
    if (FVector::DotProduct(GetGlassCenter() - Camera->GetCameraLocation(), Forward) <
        -std::max(GlassHeight, GlassWidth))
    {
        return;
    }
    int32 ShownWidth = 0;
    if (!IsGlassOnScreen(Camera->GetCameraCacheView(), FScreenProjection::GetViewportSize(), ShownWidth))
    {
        return;
    }
    if (bFitReflectionToScreen)
    {
        int32 Width = 0, Height = 0;
        GetReflectionSize(FitReflectionWidth(RenderTargetWidth, RenderTarget->SizeX, ShownWidth), GlassWidth,
                          GlassHeight, Width, Height);
        // Sized before the capture, so the new picture already has the new resolution.
        RenderTarget->ResizeTarget(Width, Height);
    }
    // Reset just when a picture is taken. The time goes on adding up while the glass is out of
    // view, so a far one is renewed as soon as it returns and the interval has passed.
    SecondsSinceCapture = 0.f;
    // Flipping X reflects the eye through the glass: an eye at (100, 20, 150) is rendered from
    // (-100, 20, 150), looking out of the glass's front.
    Capture->SetWorldLocationAndRotation(G.TransformPosition(FVector(-Eye.X, Eye.Y, Eye.Z)), G.Rotator());
    float FOV = 90.f;
    Capture->CustomProjectionMatrix =
        GetReflectionProjection(Eye, GlassWidth, GlassHeight, GlassBottom, ReflectionZoom, FOV);
    Capture->FOVAngle = FOV;
    Capture->CaptureScene();
}

// Projects the glass's four corners and compares the rectangle around them with the viewport.
// OutShownWidth gets the width in pixels that FitReflectionWidth works from; it is left alone when
// all four corners fail to project.
bool AVordelPropMirror::IsGlassOnScreen(const FMinimalViewInfo& View, const FVector2D& ViewportSize,
                                        int32& OutShownWidth) const
{
    const FTransform G = GetGlassTransform();
    const double Half = GlassWidth / 2;
    const FVector Corners[4] = {FVector(0, -Half, GlassBottom), FVector(0, Half, GlassBottom),
                                FVector(0, -Half, GlassBottom + GlassHeight),
                                FVector(0, Half, GlassBottom + GlassHeight)};
    // Starts inside out, so the first projected corner sets both bounds.
    FVector2D Min(1e30, 1e30), Max(-1e30, -1e30);
    int32 Behind = 0;
    for (const FVector& Corner : Corners)
    {
        FVector2D Screen;
        if (!FScreenProjection::ProjectWithView(View, ViewportSize, G.TransformPosition(Corner), Screen))
        {
            ++Behind;
            continue;
        }
        Min = FVector2D(std::min(Min.X, Screen.X), std::min(Min.Y, Screen.Y));
        Max = FVector2D(std::max(Max.X, Screen.X), std::max(Max.Y, Screen.Y));
    }
    // A glass wholly behind the eye shows nowhere, however near: just past it, as the player stands
    // after stepping through, it would otherwise be drawn at full width every frame for nothing.
    if (Behind == 4)
    {
        return false;
    }
    if (Behind > 0)
    {
        // Part of the glass lies beside or behind the eye: as near as that, it may fill the view.
        OutShownWidth = static_cast<int32>(ViewportSize.X);
        return true;
    }
    // Not cut to the viewport, so a near glass can come out wider than the screen;
    // FitReflectionWidth limits it.
    OutShownWidth = static_cast<int32>(std::ceil(Max.X - Min.X));
    // The view is last frame's: a glass a little way past the edge is taken too, so one coming into the
    // picture never shows a stale reflection.
    const FVector2D Margin = ViewportSize * 0.25;
    // The margin is a quarter of the viewport on each side, 480 pixels for a width of 1920.
    return Max.X >= -Margin.X && Min.X <= ViewportSize.X + Margin.X && Max.Y >= -Margin.Y &&
           Min.Y <= ViewportSize.Y + Margin.Y;
}

// Doubles from 64 until the glass's width on screen is covered or the asked width is reached. A
// shown width of 300 with 1024 asked gives 512. An asked width that is not such a step, such as
// 700, is used as it is at the top end.
int32 AVordelPropMirror::FitReflectionWidth(int32 AskedWidth, int32 CurrentWidth, int32 ShownWidth)
{
    const int32 Most = std::clamp(AskedWidth, 64, 2048);
    int32 Wanted = 64;
    while (Wanted < ShownWidth && Wanted < Most)
    {
        Wanted *= 2;
    }
    Wanted = std::min(Wanted, Most);
    // A glass shown near a step's size keeps its picture rather than change it every few frames.
    const bool bKeep = CurrentWidth > Wanted && CurrentWidth <= Most && ShownWidth * 5 > CurrentWidth * 2;
    return bKeep ? CurrentWidth : Wanted;
}

FTransform AVordelPropMirror::GetGlassTransform() const
{
    const FTransform Local(FRotator(GlassLeanDegrees, 0, 0), GlassOrigin);
    // The lean and offset apply first, then the actor's own placement. They are the values
    // BuildMirror gave the glass pivot, so changing those fields after BeginPlay would part the
    // reflection from the visible glass.
    return Local * GetActorTransform();
}

FVector AVordelPropMirror::GetGlassCenter() const
{
    return GetGlassTransform().TransformPosition(FVector(0, 0, GlassBottom + GlassHeight / 2));
}

// Counts strikes without an upper limit; from the second on, the cracks stay at their full stage.
// Damage is not used.
void AVordelPropMirror::ReceiveSwordHit(AActor* Hitter, float Damage)
{
    ++StrikeCount;
    if (bShowSlashOnStrike)
    {
        SetCrackStage(StrikeCount);
    }
    if (UVordelAudio* Audio = UVordelAudio::Get(this))
    {
        Audio->PlayCueAt(this, StrikeCue, GetGlassCenter());
    }
    // Comes last, so listeners find the count and the cracks already up to date.
    OnStruck.Broadcast(this, Hitter);
}
