/*
 * Builds a framed door whose leaf hangs on a hinge pivot, and runs its opening. A touch found in
 * Tick or a sword hit leads to Open, which starts the swing, drops the leaf's collision, plays the
 * cue and tells the listeners of OnOpened. From then on Tick turns the hinge and, once
 * TravelSeconds have passed, asks for the journey to TargetScene. bOpening is the state that
 * separates the two halves of Tick: waiting for a touch, or swinging.
 */
#include "Scenes/Void/VordelPropDoor.h"

#include "Audio/VordelAudio.h"
#include "Core/Str.h"
#include "Framework/Assets.h"
#include "Framework/GameFramework.h"
#include "Framework/MeshComponents.h"
#include "Framework/TextRenderComponent.h"
#include "Kit/VordelVisuals.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Tutorial/VordelTutorialTravel.h"

IMPLEMENT_CLASS(AVordelPropDoor)

AVordelPropDoor::AVordelPropDoor()
{
    VisualSlot = "Door.Exit";
    PrimaryActorTick.bStartWithTickEnabled = true;
}

void AVordelPropDoor::BeginPlay()
{
    // The shapes are built from the public fields here, so sizes, colours and slots must be set
    // before BeginPlay. Width and Height are also read later by the touch test, which would no
    // longer match the frame if they changed.
    BuildDoor();
    Super::BeginPlay();
}

void AVordelPropDoor::BuildDoor()
{
    const float W = Width;
    const float H = Height;
    // The posts are 14 wide and centred 7 outside the opening, so their inner faces stand exactly
    // Width apart. The top piece is 28 wider than the opening and covers both post ends.
    std::vector<UStaticMeshComponent*> Frame = {
        AddBox(FVector(0, -(W / 2 + 7), H / 2), FVector(16, 14, H), FrameColor),
        AddBox(FVector(0, W / 2 + 7, H / 2), FVector(16, 14, H), FrameColor),
        AddBox(FVector(0, 0, H + 7), FVector(16, W + 28, 14), FrameColor)};
    if (UMaterialInstanceDynamic* Wood = VordelPropKit::MakeSurfaceMaterial(
            this, "dark_wood/dark_wood_diff_2k", 150, WoodTint, 0.55f, 0.f))
    {
        for (UStaticMeshComponent* Part : Frame)
        {
            Part->SetMaterial(0, Wood);
        }
    }
    UStaticMeshComponent* Back =
        AddBox(FVector(-9, 0, H / 2), FVector(2, W, H), FLinearColor(0, 0, 0, 1), false);
    Back->SetCastShadow(false);
    // The pivot stands on the leaf's edge, and the leaf is set half a width away from it. Turning
    // the pivot therefore swings the leaf about that edge instead of its middle.
    Hinge = AddPivot(FVector(5, -W / 2, 0));
    Panel = AddBox(FVector(0, W / 2, H / 2), FVector(6, W - 2, H - 2), PanelColor, true, Hinge.Get());
    Handle = AddSphere(FVector(6, W - 16, 0.47 * H), FVector(9), FLinearColor(0.9f, 0.75f, 0.2f, 1.f), false,
                       Hinge.Get());
    // Parts holds what a slot's model replaces. The leaf and handle leave the list so that they
    // stay when a model takes the frame's place.
    std::erase_if(Parts, [this](const TObjectPtr<UStaticMeshComponent>& P)
                  { return P.Get() == Panel.Get() || P.Get() == Handle.Get(); });
    UVordelVisuals* Visuals = UVordelVisuals::Get(this);
    if (!PanelSlot.IsNone() && Visuals)
    {
        auto* Art = NewObject<UStaticMeshComponent>(this);
        AddInstanceComponent(Art);
        Art->SetMobility(EComponentMobility::Movable);
        Art->SetupAttachment(Hinge.Get());
        Art->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        Art->RegisterComponent();
        PanelArt = Art;
        if (Visuals->ApplySlot(Art, PanelSlot))
        {
            // Hidden but still there: the art has no collision, so the invisible panel goes on
            // blocking the doorway until Open switches it off.
            Panel->SetVisibility(false);
            Handle->SetVisibility(false);
            UMaterialInstanceDynamic* Wood = VordelPropKit::MakeSurfaceMaterial(
                this, "dark_wood/dark_wood_diff_2k", 150, WoodTint, 0.5f, 0.f);
            UMaterialInstanceDynamic* Metal = VordelPropKit::MakeSurfaceMaterial(
                this, "shell_floor_01/shell_floor_01_diff_2k", 60, HandleTint, 0.25f, 0.35f);
            const std::vector<FName> Names = Art->GetMaterialSlotNames();
            for (int32 Slot = 0; Slot < Art->GetNumMaterials(); ++Slot)
            {
                // The name list may be shorter than the number of materials; a slot without a name
                // counts as wood. The match ignores case.
                const bool bMetal =
                    Slot < Num(Names) && Str::ContainsIgnoreCase(Names[Slot].ToString(), "Metal");
                if (UMaterialInstanceDynamic* Material = bMetal ? Metal : Wood)
                {
                    Material->SetScalarParameterValue("LocalSpace", 1.f);
                    Art->SetMaterial(Slot, Material);
                }
            }
        }
    }
    // The text sign is the fallback for an unset slot or a sign model that could not be added. The
    // green light comes with the model alone.
    if (!SignSlot.IsNone() && AddAssetPart(SignSlot, FVector(10, 0, H + 19), FRotator::ZeroRotator))
    {
        AddPointLight(FVector(53, 0, H + 48), 2.5f, 240.f, FLinearColor(0.35f, 1.f, 0.55f, 1.f));
    }
    else if (!SignText.empty())
    {
        auto* Text = NewObject<UTextRenderComponent>(this, UTextRenderComponent::StaticClass(), "Sign");
        AddInstanceComponent(Text);
        Text->SetupAttachment(Root.Get());
        // Starts from the frame's top at H + 14 and goes up by 0.62 of the letter height: 220 + 14
        // + 26 = 260 with the defaults.
        Text->SetRelativeLocation(FVector(9, 0, H + 14 + 0.62f * SignSize));
        Text->SetHorizontalAlignment(EHTA_Center);
        Text->SetVerticalAlignment(EVRTA_TextCenter);
        Text->SetWorldSize(SignSize);
        Text->SetTextRenderColor(FColor(90, 255, 120, 255));
        Text->SetText(SignText);
        Text->RegisterComponent();
        Sign = Text;
    }
    if (LightCandelas > 0.f)
    {
        // The vector from the lamp to the middle of the doorway. With Height 220 the lamp hangs at
        // 550 and the aim drops 429, meeting the door plane at 121, which is 0.55 of the height.
        const FVector Aim(-260, 0, 0.55 * H - (H + 330));
        AddSpotLight(FVector(260, 0, H + 330), Aim.Rotation(), LightCandelas, 24.f, 1600.f, LightColor, true);
    }
}

void AVordelPropDoor::ReceiveSwordHit(AActor* Hitter, float Damage)
{
    if (bOpenOnStrike)
    {
        Open(Hitter);
    }
}

// Tests the player in the door's own axes: within half the width sideways, and up to TouchDepth in
// front. The feet must lie between 40 below the sill and 0.6 of the height, 132 by default, so a
// player passing well above does not open it. Without a capsule the root's own height counts as
// the feet.
bool AVordelPropDoor::IsPawnInTouchZone(const AVordelPlayerCharacter* Player) const
{
    if (!Player || !Player->GetRootComponent())
    {
        return false;
    }
    const FVector Local = GetActorQuat().Inverse().RotateVector(
        Player->GetRootComponent()->GetComponentLocation() - GetActorLocation());
    const double Feet =
        Local.Z -
        (Player->GetCapsuleComponent() ? Player->GetCapsuleComponent()->GetScaledCapsuleHalfHeight() : 0.0);
    if (std::abs(Local.Y) > Width / 2 || Feet < -40.0 || Feet > 0.6 * Height)
    {
        return false;
    }
    return (Local.X >= 0.0 && Local.X <= TouchDepth) ||
           (bTouchFromBothSides && Local.X >= -TouchDepth && Local.X < 0.0);
}

// Works once per door, since nothing here clears bOpening; later calls return at the top.
// Instigator may be null and is used just for the log. The touch and strike switches are checked
// by the callers, so a direct call opens the door regardless of them.
void AVordelPropDoor::Open(AActor* Instigator)
{
    if (bOpening)
    {
        return;
    }
    // Set before the broadcast, so a listener that calls Open again gets straight back out.
    bOpening = true;
    OpenTime = 0.f;
    if (Panel)
    {
        Panel->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    }
    UE_LOG(LogVordel, Log, "%s opened by %s; leads to '%s'", GetName().c_str(),
           Instigator ? Instigator->GetName().c_str() : "None", TargetScene.ToString().c_str());
    if (UVordelAudio* Audio = UVordelAudio::Get(this))
    {
        Audio->PlayCueAt(this, OpenCue, GetActorLocation() + FVector(0, 0, Height / 2));
    }
    if (!TargetScene.IsNone())
    {
        VordelTutorialTravel::DreamShiftAtDoor(this);
    }
    OnOpened.Broadcast(this);
}

void AVordelPropDoor::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    if (bOpening)
    {
        OpenTime += DeltaSeconds;
        const float A = OpenSeconds > 0.f ? FMath::Clamp(OpenTime / OpenSeconds, 0.f, 1.f) : 1.f;
        if (Hinge)
        {
            // The cubic eases the swing in and out. A quarter of the way through the time it gives
            // 0.156, about 16 of the 105 degrees; at half time it gives 0.5.
            Hinge->SetRelativeRotation(FRotator(0, -OpenAngleDegrees * (3 * A * A - 2 * A * A * A), 0));
        }
        // The flag keeps the request to a single one while the door goes on ticking. By default
        // travel starts at 0.6 seconds, just after the swing ends at 0.55; without a target the
        // door merely opens.
        if (!TargetScene.IsNone() && !bTravelRequested && OpenTime >= TravelSeconds)
        {
            bTravelRequested = true;
            VordelTutorialTravel::TravelToScene(this, TargetScene);
        }
        return;
    }
    if (!bOpenOnTouch)
    {
        return;
    }
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    // A player who is down or held by something else, such as a ladder, does not set the door off.
    if (Player && !Player->IsHealthDown() && !Player->GetHeldBy() && IsPawnInTouchZone(Player))
    {
        Open(Player);
    }
}
