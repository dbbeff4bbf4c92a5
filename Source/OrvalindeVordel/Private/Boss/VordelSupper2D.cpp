/*
 * Shows the supper's dining room as flat pixel-art cards in the side view, and as the real room
 * with an animated lady and her fork otherwise. Setup loads the art and makes the cards once. A
 * tick then reads the flat-view alpha, hides or shows the room as it crosses 0.5, updates the lady
 * and lays out the cards from the current camera. Card positions are worked out in 4 cm pixels
 * from a left edge and the floor, then turned into world positions. The stage supplies the room,
 * the boss and the fork's place, and EndPlay shows the room again if it was hidden.
 */
#include "Boss/VordelSupper2D.h"

#include "Boss/VordelBoss.h"
#include "Boss/VordelBossSupperStage.h"
#include "Boss/VordelDiningRoom.h"
#include "Core/Str.h"
#include "Effects/VordelVfxField.h"
#include "Framework/Assets.h"
#include "Framework/Camera.h"
#include "Framework/GameFramework.h"
#include "Framework/MeshComponents.h"
#include "Framework/SkeletalAssets.h"
#include "Framework/SkeletalMeshComponent.h"
#include "Framework/World.h"
#include "Kit/VordelBasicShapes.h"
#include "Kit/VordelVisuals.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(UVordelSupper2D)

namespace
{
const char* const SpriteMaterialPath = "/Game/VordelDemo/Art/Player2D/M_VordelPlayer_Sprite.M_VordelPlayer_Sprite";
const char* const PicturePaths[] = {
    "/Game/VordelDemo/Art/Dining2D/T_Dining2D_Room.T_Dining2D_Room",
    "/Game/VordelDemo/Art/Dining2D/T_Dining2D_Props.T_Dining2D_Props",
    "/Game/VordelDemo/Art/Dining2D/T_Dining2D_Table.T_Dining2D_Table",
    "/Game/VordelDemo/Art/Dining2D/T_Dining2D_Mother.T_Dining2D_Mother",
    "/Game/VordelDemo/Art/Dining2D/T_Dining2D_MotherFork.T_Dining2D_MotherFork",
};
// Cards are numbered room 0, props 1, mother 2, table 3, fork 4. The paths above list the table
// before the mother, so card 2 uses sheet 3 and card 3 uses sheet 2.
constexpr int32 CardCount = 5;
// The side view's one pixel: every picture stands on its 4 cm grid.
constexpr double Cm = 4.0;

FVector SnapToPixelGrid(const FVector& Location)
{
    // Rounds to the nearest pixel with halves going up: 10 becomes 12 and -10 becomes -8. Y is
    // left alone because it only sets a layer's depth.
    return FVector(std::floor(Location.X / Cm + 0.5) * Cm, Location.Y, std::floor(Location.Z / Cm + 0.5) * Cm);
}

// Her fork's tip in each of the mother's nine frames, in pixels from the picture's anchor.
const FVector2D MotherForkTips[] = {{-90, 59},   {-121, 59},  {-153, 59},  {-148, -180}, {-147, -186},
                                    {-203, 29},  {-202, 33},  {-64, -116}, {-24, -150}};
} // namespace

UVordelSupper2D::UVordelSupper2D()
{
    PrimaryComponentTick.bCanEverTick = true;
    // After the cameras: the pictures follow the view of this frame.
    PrimaryComponentTick.TickGroup = TG_PostUpdateWork;
}

// The stage must be the outer, since Setup casts GetOwner() back to it. Attachment is done before
// registering.
UVordelSupper2D* UVordelSupper2D::Create(AVordelBossSupperStage* Stage)
{
    if (!Stage)
    {
        return nullptr;
    }
    auto* Made = NewObject<UVordelSupper2D>(Stage, UVordelSupper2D::StaticClass(), FName("Supper2D"));
    Made->SetupAttachment(Stage->GetRootComponent());
    Stage->AddInstanceComponent(Made);
    Made->RegisterComponent();
    return Made;
}

void UVordelSupper2D::BeginPlay()
{
    Super::BeginPlay();
    Setup();
}

// Frames 0 to 2 lean in, 3 and 4 hover, 5 and 6 bring the fork down, 7 and 8 stagger. The tests
// run in order of priority, so a stagger breaks into any of the others.
int32 UVordelSupper2D::ChooseMotherFrame(bool bStaggered, float StaggerSeconds, float ShowSeconds,
                                         float InLeanInSeconds, float ForkHeightCm, float HoverHeightCm)
{
    if (bStaggered)
    {
        // Frame 7 lasts a sixth of a second, then 8 holds until the stagger ends.
        return 7 + std::min(static_cast<int32>(std::floor(6.f * StaggerSeconds)), 1);
    }
    if (ShowSeconds < InLeanInSeconds)
    {
        // Splits the lean-in into three equal parts; the floor of 0.01 avoids a division by zero.
        return std::clamp(static_cast<int32>(std::floor(3.f * ShowSeconds / std::max(InLeanInSeconds, 0.01f))), 0, 2);
    }
    if (ForkHeightCm >= 0.6f * HoverHeightCm)
    {
        // While the fork is at 60% of its hover height or more, the two frames swap every quarter
        // second.
        return 3 + (static_cast<int32>(std::floor(4.f * ShowSeconds)) % 2);
    }
    return ForkHeightCm > 40.f ? 5 : 6;
}

FVector2D UVordelSupper2D::GetMotherForkTip(int32 Frame)
{
    // A frame outside the table falls back to the first, so no index reads past its end.
    return MotherForkTips[Frame >= 0 && Frame < 9 ? Frame : 0];
}

// Depth is the share of the camera's travel that the layer follows: at 1 it would stand still on
// screen, at 0 still in the world. With Vx 960, depth 0.7 and shift 295.5 the corner is
// floor(376.5) = 376. Flooring keeps the drift in whole pixels.
double UVordelSupper2D::LayerCornerX(double Depth, double Vx, double Shift)
{
    return std::floor(Depth * Vx - Shift);
}

// Picture rows count downwards and world heights upwards, so the row is flipped round row 352,
// which lies at floor level.
double UVordelSupper2D::LayerCornerZ(double Depth, double Vz, double Shift)
{
    return 352.0 - std::floor(Depth * Vz - Shift);
}

void UVordelSupper2D::Setup()
{
    // A second run would make a second set of cards. After a failure bSetUp stays false, so the
    // tick keeps everything hidden and the room is left as it was.
    if (bSetUp)
    {
        return;
    }
    Stage = Cast<AVordelBossSupperStage>(GetOwner());
    UMaterialInterface* Material = LoadObject<UMaterialInterface>(nullptr, SpriteMaterialPath);
    UStaticMesh* Plane = LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::PlanePath);
    Sheets.clear();
    bool bAllPictures = true;
    for (const char* Path : PicturePaths)
    {
        UTexture2D* Picture = LoadObject<UTexture2D>(nullptr, Path);
        bAllPictures = bAllPictures && Picture;
        // Missing pictures are stored as null too, so a sheet's index still matches its path.
        Sheets.emplace_back(Picture);
    }
    AActor* Owner = GetOwner();
    if (!Stage.IsValid() || !Material || !Plane || !bAllPictures || !Owner)
    {
        UE_LOG(LogVordel, Warning,
               "Supper 2D: the dining room's 2D art or the sprite material is missing; the supper stays 3D");
        return;
    }
    for (int32 I = 0; I < CardCount; ++I)
    {
        auto* Card = NewObject<UStaticMeshComponent>(Owner, UStaticMeshComponent::StaticClass(),
                                                     FName(Str::Printf("Supper2DCard%d", I)));
        Card->SetMobility(EComponentMobility::Movable);
        Card->SetStaticMesh(Plane);
        Card->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        Card->SetGenerateOverlapEvents(false);
        Card->SetCastShadow(false);
        Card->SetupAttachment(this);
        // DrawCard sizes the card in world units; a scale inherited from the stage would break the
        // pixel grid.
        Card->SetUsingAbsoluteScale(true);
        Card->SetVisibility(false);
        // The pictures are pixel art at the side view's own grid.
        IVordelLookService::KeepOwnPixels(*Card, false);
        Owner->AddInstanceComponent(Card);
        Card->RegisterComponent();
        // Sheet, frame and fade differ from card to card, so they cannot share one material
        // instance.
        UMaterialInstanceDynamic* Dynamic = Card->CreateDynamicMaterialInstance(0, Material);
        if (Dynamic)
        {
            Dynamic->SetScalarParameterValue("SelfLight", SelfLight);
        }
        // Both lists grow together, even for a null material, because DrawCard uses one index for
        // the two.
        Cards.emplace_back(Card);
        Materials.emplace_back(Dynamic);
    }
    bSetUp = true;
    SetupLady();
}

// It is all or nothing: if a slot or an asset is missing, bLadyReady stays false and UpdateLady
// leaves the room's own mother in view.
void UVordelSupper2D::SetupLady()
{
    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    FVordelVisualSlot MotherSlot, AnimSlot, WeaponSlot;
    if (!Visuals || !Visuals->FindSlot("Boss.Giant.Mother", MotherSlot) ||
        !Visuals->FindSlot("Boss.Giant.Mother.Anim", AnimSlot) ||
        !Visuals->FindSlot("Boss.Giant.Mother.Weapon", WeaponSlot))
    {
        return;
    }
    auto* Mesh = Cast<USkeletalMesh>(Visuals->LoadMesh("Boss.Giant.Mother"));
    auto* Anim = Cast<UAnimSequence>(Visuals->LoadMesh("Boss.Giant.Mother.Anim"));
    auto* ForkMesh = Cast<UStaticMesh>(Visuals->LoadMesh("Boss.Giant.Mother.Weapon"));
    AActor* Owner = GetOwner();
    if (!Mesh || !Anim || !ForkMesh || !Owner)
    {
        return;
    }
    Lady = NewObject<USkeletalMeshComponent>(Owner, USkeletalMeshComponent::StaticClass(), FName("SupperLady"));
    Lady->SetupAttachment(this);
    Lady->SetSkeletalMesh(Mesh);
    Lady->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Lady->SetUsingAbsoluteScale(true);
    Lady->SetRelativeScale3D(FVector(MotherSlot.Scale, MotherSlot.Scale, MotherSlot.Scale));
    // UpdateLady reads the hand bone to place the fork, so the bones have to keep refreshing even
    // when she is not drawn.
    Lady->VisibilityBasedAnimTickOption = EVisibilityBasedAnimTickOption::AlwaysTickPoseAndRefreshBones;
    Lady->SetAnimationMode(EAnimationMode::AnimationSingleNode);
    Owner->AddInstanceComponent(Lady.Get());
    Lady->RegisterComponent();
    LadyClip = Anim;
    const float Length = Anim->GetPlayLength();
    LadyClipStart = std::clamp(AnimSlot.Start, 0.f, Length);
    // An end of 0 or less means the whole rest of the clip, and an end before the start is pulled
    // up to it. A 2 s clip with start 0.5 and end 0 runs from 0.5 to 2.
    LadyClipEnd = AnimSlot.End > 0.f ? std::clamp(AnimSlot.End, LadyClipStart, Length) : Length;
    Lady->SetAnimation(Anim);
    // The clip is not played by time; UpdateLady sets its position from the fork's height.
    Lady->Stop();
    Lady->SetPosition(LadyClipStart, false);
    Lady->SetVisibility(false, true);

    LadyFork = NewObject<UStaticMeshComponent>(Owner, UStaticMeshComponent::StaticClass(), FName("SupperLadyFork"));
    LadyFork->SetupAttachment(this);
    LadyFork->SetMobility(EComponentMobility::Movable);
    LadyFork->SetStaticMesh(ForkMesh);
    LadyFork->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    LadyFork->SetUsingAbsoluteScale(true);
    Owner->AddInstanceComponent(LadyFork.Get());
    LadyFork->RegisterComponent();
    LadyFork->SetVisibility(false);
    LadyForkScale = WeaponSlot.Scale;
    LadyForkYawDegrees = static_cast<float>(WeaponSlot.Rotation.Yaw);
    const FVector Extent = ForkMesh->GetBounds().GetExtent();
    // Extents are half sizes, so the longest is doubled. The minimum of 1 protects the division in
    // UpdateLady.
    LadyForkLength = static_cast<float>(std::max(2.0 * std::max({Extent.X, Extent.Y, Extent.Z}), 1.0));
    if (!WeaponSlot.Bone.empty())
    {
        LadyHandBone = WeaponSlot.Bone;
    }
    bLadyReady = true;
}

void UVordelSupper2D::HideCards()
{
    for (const TObjectPtr<UStaticMeshComponent>& Card : Cards)
    {
        if (Card && Card->IsVisible())
        {
            Card->SetVisibility(false);
        }
    }
}

void UVordelSupper2D::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    AVordelBossSupperStage* Owner = Stage.Get();
    AVordelDiningRoom* Room = Owner ? Owner->Room.Get() : nullptr;
    const AVordelBoss* Boss = Owner ? Owner->GetBoss() : nullptr;
    const APlayerController* Controller = GetWorld() ? GetWorld()->GetFirstPlayerController() : nullptr;
    const APlayerCameraManager* CameraManager = Controller ? Controller->GetPlayerCameraManager() : nullptr;
    // Room and Boss are null whenever Owner is, so HasEnded is reached only with a valid owner.
    if (!bSetUp || !Room || !Boss || !CameraManager || Owner->HasEnded())
    {
        HideCards();
        for (USceneComponent* Part : {static_cast<USceneComponent*>(Lady.Get()),
                                      static_cast<USceneComponent*>(LadyFork.Get())})
        {
            if (Part && Part->IsVisible())
            {
                Part->SetVisibility(false, true);
            }
        }
        bShowing = false;
        return;
    }
    // Counts in both views, so changing the view does not start the mother's lean-in again.
    ShowTime += DeltaTime;
    const float Alpha = AVordelPlayerCharacter::GetFlatViewAlpha(this);
    bShowing = Alpha > 0.004f;
    // Acts only when alpha crosses the half. Since the cards appear from 0.004 on, cards and room
    // are both shown for the first half of the change.
    if ((Alpha > 0.5f) != bRoomHidden)
    {
        // In the side view the pictures stand for the room.
        bRoomHidden = Alpha > 0.5f;
        Room->SetActorHiddenInGame(bRoomHidden);
    }
    const float Floor = Boss->GetGroundHeight();
    // Must follow the switch above, because it reads bRoomHidden to decide whether the lady is
    // shown.
    UpdateLady(DeltaTime, Floor);
    if (bShowing)
    {
        LayOutPictures(Alpha, Floor, DeltaTime);
    }
    else
    {
        HideCards();
    }
}

// Uses the stage, room, boss and camera without checks, relying on TickComponent having tested
// them in the same tick.
void UVordelSupper2D::LayOutPictures(float Alpha, float Floor, float DeltaSeconds)
{
    AVordelBossSupperStage* Owner = Stage.Get();
    const AVordelDiningRoom* Room = Owner->Room.Get();
    const AVordelBoss* Boss = Owner->GetBoss();
    const APlayerCameraManager* CameraManager = GetWorld()->GetFirstPlayerController()->GetPlayerCameraManager();
    const FVector Lane = Room->GetLanePoint(0, 0);
    // The table picture is 2400 pixels wide, so starting 1200 to the left centres it on the lane.
    const double Left = Lane.X - 1200.0 * Cm;
    const FVector Camera = CameraManager->GetCameraLocation();
    // Vx and Vz are the view's left column and top row in picture pixels: 240 left of the camera
    // and 135 above it, as 352 - 135 = 217. A camera over the lane's centre gives Vx = 1200 - 240
    // = 960.
    const double Vx = (Camera.X - Left) / Cm - 240.0;
    const double Vz = 217.0 - (Camera.Z - Floor) / Cm;

    // The room and its props drift behind the table at their own depths.
    DrawCard(0, Sheets[0].Get(), FVector4(0, 0, 1312, 511),
             FVector(LayerCornerX(0.7, Vx, 295.5) * Cm + Left, Lane.Y - 40, LayerCornerZ(0.7, Vz, 180.5) * Cm + Floor),
             Alpha);
    DrawCard(1, Sheets[1].Get(), FVector4(0, 0, 2148, 560),
             FVector(LayerCornerX(0.15, Vx, 53.5) * Cm + Left, Lane.Y - 30, LayerCornerZ(0.15, Vz, 69.5) * Cm + Floor),
             Alpha);
    // The table does not drift, as its corner is fixed to the lane. The Y offsets give every layer
    // its own plane, with the table at -10 between the mother at -20 and her fork at -5.
    DrawCard(3, Sheets[2].Get(), FVector4(0, 0, 2400, 528), FVector(Left, Lane.Y - 10, 352.0 * Cm + Floor), Alpha);

    const bool bStaggered = Boss->GetState() == EBossState::Staggered;
    // Back to 0 outside a stagger, so the next one begins with frame 7 again.
    StaggerTime = bStaggered ? StaggerTime + DeltaSeconds : 0.f;
    MotherFrame = ChooseMotherFrame(bStaggered, StaggerTime, ShowTime, LeanInSeconds,
                                    static_cast<float>(Owner->GetForkTipHeight() - Floor), Owner->ForkHoverHeight);
    // The mother's anchor stands 203 pixels right of the fork point. In frame 5 the drawn tip is
    // 203 left of the anchor, so it lands exactly on that point.
    const double Mx = (Owner->GetForkPoint().X - Left) / Cm + 203.0;
    // Frames lie side by side, 400 pixels each: frame 3 covers columns 1200 to 1600. Mother and
    // fork use the same rectangle and corner, so the two pictures stay in register.
    const FVector4 Frame(400.0 * MotherFrame, 0, 400.0 * MotherFrame + 400.0, 460);
    const double CornerX = std::floor(Mx - 239.5) * Cm + Left;
    DrawCard(2, Sheets[3].Get(), Frame, FVector(CornerX, Lane.Y - 20, 430.0 * Cm + Floor), Alpha);
    DrawCard(4, Sheets[4].Get(), Frame, FVector(CornerX, Lane.Y - 5, 430.0 * Cm + Floor), Alpha);
    const FVector2D Tip = GetMotherForkTip(MotherFrame);
    // Turns the tip's row into a height: in frame 5, 352 - floor(29 + 322.5) = 1 pixel, or 4 cm
    // above the floor; in frame 3 it is 210 pixels, or 840 cm.
    MotherForkTip = SnapToPixelGrid(FVector(std::floor(Tip.X + Mx + 0.5) * Cm + Left, Lane.Y - 5,
                                            (352.0 - std::floor(Tip.Y + 322.5)) * Cm + Floor));
}

// Corner is the picture's top left in the world and Rect its left, top, right and bottom in sheet
// pixels. A bad index or a null picture, card or material draws nothing.
void UVordelSupper2D::DrawCard(int32 Index, UTexture2D* Picture, const FVector4& Rect, const FVector& Corner,
                               float Fade)
{
    if (!IsValidIndex(Cards, Index) || !Picture)
    {
        return;
    }
    UStaticMeshComponent* Card = Cards[static_cast<size_t>(Index)].Get();
    UMaterialInstanceDynamic* Material = Materials[static_cast<size_t>(Index)].Get();
    if (!Card || !Material)
    {
        return;
    }
    const FVector At = SnapToPixelGrid(Corner);
    // Sizes below 2 count as 1, so the divisions for the frame never meet a zero.
    const double W = Picture->GetSizeX() < 2 ? 1.0 : Picture->GetSizeX();
    const double H = Picture->GetSizeY() < 2 ? 1.0 : Picture->GetSizeY();
    const double X0 = Rect.X, Y0 = Rect.Y, X1 = Rect.Z, Y1 = Rect.W;
    Material->SetTextureParameterValue("Sheet", Picture);
    Material->SetVectorParameterValue("SheetSize", FLinearColor(static_cast<float>(W), static_cast<float>(H), 0, 0));
    // The material takes the frame as offset and size in shares of the sheet: columns 1200 to 1600
    // of a 3600 wide sheet become 1/3 and 1/9.
    Material->SetVectorParameterValue("Frame", FLinearColor(static_cast<float>(X0 / W), static_cast<float>(Y0 / H),
                                                            static_cast<float>((X1 - X0) / W),
                                                            static_cast<float>((Y1 - Y0) / H)));
    Material->SetScalarParameterValue("Flip", 0.f);
    Material->SetScalarParameterValue("Fade", Fade);
    Material->SetScalarParameterValue("Flat", 0.f);
    // Upright in the lane's plane, facing the side camera (which looks along +Y): the plane's X runs
    // along the picture's width and its Y down the picture.
    const FQuat Rotation = FQuat::MakeFromXY(FVector(1, 0, 0), FVector(0, 0, -1));
    // The plane is placed by its middle, so half the width is added to the corner and half the
    // height taken off.
    const FVector Centre(At.X + (X1 - X0) * Cm * 0.5, At.Y, At.Z - (Y1 - Y0) * Cm * 0.5);
    // The factor 0.01 is for a plane 100 units wide at scale 1: a 400 pixel frame spans 1600 cm
    // and gets scale 16.
    Card->SetWorldTransform(FTransform(Rotation, Centre, FVector((X1 - X0) * Cm * 0.01, (Y1 - Y0) * Cm * 0.01, 1.0)));
    if (!Card->IsVisible())
    {
        Card->SetVisibility(true);
    }
}

void UVordelSupper2D::UpdateLady(float DeltaSeconds, float Floor)
{
    AVordelBossSupperStage* Owner = Stage.Get();
    AVordelDiningRoom* Room = Owner ? Owner->Room.Get() : nullptr;
    const AVordelBoss* Boss = Owner ? Owner->GetBoss() : nullptr;
    if (!bLadyReady || !Room || !Boss)
    {
        return;
    }
    // The room's own mother gives way to the lady.
    std::vector<USkeletalMeshComponent*> Figures;
    // Searches the room only. The lady belongs to the stage, so she is not hidden along with the
    // room's figures.
    Room->GetComponents(Figures);
    for (USkeletalMeshComponent* Figure : Figures)
    {
        if (Figure->IsVisible())
        {
            Figure->SetVisibility(false, true);
        }
    }
    // She should be visible exactly when the room is, so equal values here mean that her state is
    // out of date.
    if (Lady->IsVisible() == bRoomHidden)
    {
        Lady->SetVisibility(!bRoomHidden, true);
        LadyFork->SetVisibility(!bRoomHidden);
    }
    if (bRoomHidden)
    {
        return;
    }
    const float Target = static_cast<float>(Owner->GetForkPoint().X);
    const float K = std::clamp(4.f * DeltaSeconds, 0.f, 1.f);
    // The first placement jumps straight to the fork point, as there is no earlier position to
    // slide from; later ones close 4 x DeltaSeconds of the gap, about 7% in a 1/60 s frame.
    if (!bHasLadyX || (Target - LadyX) * (Target - LadyX) < 1e-8f)
    {
        LadyX = Target;
        bHasLadyX = true;
    }
    else
    {
        LadyX += K * (Target - LadyX);
    }
    const FVector RoomAt = Room->GetActorLocation();
    Lady->SetWorldLocationAndRotation(FVector(LadyX, RoomAt.Y - 2500.0, RoomAt.Z - 1920.0), FRotator::ZeroRotator);
    // Share is 1 with the fork at hover height and 0 at the floor or in a stagger. A tip 150 up
    // with a hover height of 600 gives 0.25, which puts a clip from 0 to 2 s at 1.5 s.
    const float Share = Boss->GetState() == EBossState::Staggered
                            ? 0.f
                            : std::clamp(static_cast<float>(Owner->GetForkTipHeight() - Floor) /
                                             std::max(Owner->ForkHoverHeight, 1.f),
                                         0.f, 1.f);
    Lady->SetPosition(LadyClipEnd + (LadyClipStart - LadyClipEnd) * Share, false);

    const FVector Hand = Lady->GetSocketTransform(FName(LadyHandBone)).GetLocation();
    const FVector Point(Owner->GetForkPoint().X, Owner->GetForkPoint().Y, Owner->GetForkTipHeight());
    const double Distance = (Point - Hand).Size();
    // Stretches the fork so that it reaches from the hand to the point: a length of 200 over a
    // distance of 500 needs scale 2.5. The limits keep it between a quarter and three times its
    // slot scale.
    const double Scale = std::clamp(Distance / LadyForkLength, 0.25 * LadyForkScale, 3.0 * LadyForkScale);
    // With hand and point in one place there is no direction to normalize, so the fork points
    // down.
    const FVector X = Distance > 0.0001 ? (Point - Hand) / Distance : FVector(0, 0, -1);
    FVector Toward(0, 0, 1);
    if (const AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this); Player && Player->Camera)
    {
        Toward = Player->Camera->GetComponentLocation() - Hand;
    }
    // Taking away the part along X leaves a direction square to the fork, which turns it about its
    // length towards the camera.
    FVector Y = Toward - X * FVector::DotProduct(Toward, X);
    // Nothing is left when the camera lies along the fork. World up then serves, or world X if the
    // fork itself is nearly vertical.
    if (Y.SizeSquared() < 1e-8)
    {
        Y = std::fabs(X.Z) > 0.9999 ? FVector(1, 0, 0) : FVector(0, 0, 1);
        Y = Y - X * FVector::DotProduct(Y, X);
    }
    // The slot's yaw is the right-hand factor, so it turns the mesh in its own space before the
    // aim is applied.
    const FQuat Aim = FQuat::MakeFromXY(X, Y.GetSafeNormal()) *
                      FQuat(FVector(0, 0, 1), FMath::DegreesToRadians(LadyForkYawDegrees));
    LadyFork->SetWorldTransform(FTransform(Aim, Hand, FVector(Scale, Scale, Scale)));
    // Uses the limited scale, so this is where the stretched length ends, which can differ from
    // the fork point.
    LadyForkTip = Hand + X * (Scale * LadyForkLength);
}

void UVordelSupper2D::EndPlay(EEndPlayReason Reason)
{
    // The hidden flag sits on the room, not on this component, so the room would stay invisible
    // after the pictures are gone.
    if (bRoomHidden)
    {
        if (AVordelBossSupperStage* Owner = Stage.Get(); Owner && Owner->Room)
        {
            Owner->Room->SetActorHiddenInGame(false);
        }
        bRoomHidden = false;
    }
    Super::EndPlay(Reason);
}
