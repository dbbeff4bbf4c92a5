/*
 * Draws the player as a flat pixel-art card for the side view and fades it out as the reality
 * blend moves towards the 3D model. LoadSheetFrom checks the sprite data and textures, and
 * TickComponent does nothing until it has succeeded. A tick computes the fade and the feet point,
 * then lets ChooseAnimation set the frame, SpawnStateEffects start effects, and the card updates
 * place everything against the camera. ChooseAnimation must run before SpawnStateEffects, which
 * overwrites the previous-tick flags both compare with. The classes at the end separately
 * cross-fade skeletal poses, passing them from the instance to its proxy by a serial number.
 */
#include "Player/VordelPlayerSprite.h"

#include "Core/Log.h"
#include "Core/Math.h"
#include "Core/Paths.h"
#include "Core/Str.h"
#include "Framework/Assets.h"
#include "Framework/Camera.h"
#include "Framework/World.h"
#include "Kit/VordelBasicShapes.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/CombatComponent.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Player/VordelSuperMove.h"
#include "Json/Json.h"
#include "Json/JsonRecord.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(UVordelPlayerSprite)
IMPLEMENT_CLASS(UVordelPoseBlendInstance)

namespace
{
const char* const SpriteMaterialPath =
    "/Game/VordelDemo/Art/Player2D/M_VordelPlayer_Sprite.M_VordelPlayer_Sprite";
// A burst of spawns takes over the oldest card instead of growing the pool.
constexpr int32 MaxEffectCards = 32;

UStaticMesh* PlaneMesh()
{
    // Kept between calls, so the mesh is loaded once; a load that gave nothing is tried again on
    // the next call.
    static TObjectPtr<UStaticMesh> Plane;
    if (!Plane)
    {
        Plane = LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::PlanePath);
    }
    return Plane.Get();
}

// Lets a list in the sprite data be short: each missing entry takes its own fallback. A DashTrail
// of {18} still gives 18 for the first value and the caller's default for the second.
float ArrayAt(const std::vector<float>& Values, size_t Index, float Fallback)
{
    return Index < Values.size() ? Values[Index] : Fallback;
}

// Pulled toward the camera along the line of sight and shrunk by the same share, a card keeps its
// place and size on screen while it draws in front of the scene around it.
FTransform MakeCardTransform(const FVector& Centre, const FQuat& Rotation, double Width, double Height,
                             const FVector& CameraAt, const FVector& Normal, double Pull)
{
    // Distance from the card to the camera, measured along the card's normal. At 1 or less there
    // is no room to pull and the division below would blow up, so the card stays where it is.
    const double D = FVector::DotProduct(CameraAt - Centre, Normal);
    double M = 1.0;
    if (D > 1.0)
    {
        // With the camera 1000 units away and a pull of 100, M is 0.9: the card moves a tenth of
        // the way to the camera and is drawn at 0.9 of its size. The lower limit of 0.5 stops a
        // large pull from taking it past halfway.
        M = std::clamp((D - Pull) / D, 0.5, 1.0);
    }
    // The scale counts in hundreds of units, so a card 64 units wide gets 0.64 before M is
    // applied.
    return FTransform(Rotation, CameraAt + (Centre - CameraAt) * M,
                      FVector(Width * 0.01 * M, Height * 0.01 * M, 1.0));
}

// Turns a pixel rectangle into shares of the sheet, packed as left, top, width, height. A 64 pixel
// cell starting at 128 in a 512 pixel wide sheet gives 0.25 and 0.125. A sheet size below 2 counts
// as 1, so the division holds for missing sizes.
FLinearColor FrameRect(double Left, double Top, double Width, double Height, double SheetW, double SheetH)
{
    const double W = SheetW < 2 ? 1.0 : SheetW;
    const double H = SheetH < 2 ? 1.0 : SheetH;
    return FLinearColor(static_cast<float>(Left / W), static_cast<float>(Top / H),
                        static_cast<float>(Width / W), static_cast<float>(Height / H));
}

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2. Rounding away from zero would
// make one uneven step where positions cross the origin.
double Nearest(double V)
{
    return std::floor(V + 0.5);
}
} // namespace

// Durations are in milliseconds. An index outside the list takes the nearest entry, and an empty
// list means a tenth of a second for any frame. The result is at least a millisecond because
// callers divide by it.
float FVordelSpriteAnim::GetFrameSeconds(int32 Index) const
{
    if (Durations.empty())
    {
        return 0.1f;
    }
    const int32 I = std::clamp(Index, 0, static_cast<int32>(Durations.size()) - 1);
    return std::max(Durations[static_cast<size_t>(I)] / 1000.f, 0.001f);
}

// Counts Frames, not the entries in Durations, so frames past the list repeat its last value: 4
// frames with {100, 50} last 100 + 50 + 50 + 50 ms, or 0.25 seconds.
float FVordelSpriteAnim::GetTotalSeconds() const
{
    float Total = 0.f;
    for (int32 I = 0; I < Frames; ++I)
    {
        Total += GetFrameSeconds(I);
    }
    return Total;
}

// The pointer leads into Animations and is good only while that list is unchanged. PlayAnimation
// relies on this to work out the index by subtraction. With duplicate names the first one wins.
const FVordelSpriteAnim* FVordelSpriteSheet::FindAnimation(std::string_view Name) const
{
    for (const FVordelSpriteAnim& Anim : Animations)
    {
        if (Str::EqualsIgnoreCase(Anim.Name, Name))
        {
            return &Anim;
        }
    }
    return nullptr;
}

// Gives an index rather than a pointer because effect cards hold on to it between ticks; -1 means
// there is no such effect.
int32 FVordelSpriteSheet::FindEffect(std::string_view Name) const
{
    for (size_t I = 0; I < Effects.size(); ++I)
    {
        if (Str::EqualsIgnoreCase(Effects[I].Name, Name))
        {
            return static_cast<int32>(I);
        }
    }
    return -1;
}

// The card starts hidden, and only a tick with a loaded sheet shows it. The later tick group lets
// it read the player after this frame's physics.
UVordelPlayerSprite::UVordelPlayerSprite()
{
    SetStaticMesh(PlaneMesh());
    SetCollisionEnabled(ECollisionEnabled::NoCollision);
    SetGenerateOverlapEvents(false);
    SetCanEverAffectNavigation(false);
    SetCastShadow(false);
    SetVisibility(false);
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.TickGroup = TG_PostPhysics;
}

void UVordelPlayerSprite::BeginPlay()
{
    Super::BeginPlay();
    LoadSheet();
}

float UVordelPlayerSprite::Now() const
{
    const UWorld* World = GetWorld();
    return World ? static_cast<float>(World->GetTimeSeconds()) : 0.f;
}

// A file that cannot be read returns before LoadSheetFrom, so a sheet loaded earlier stays in use
// untouched.
bool UVordelPlayerSprite::LoadSheet()
{
    const std::string Path = FPaths::ProjectContentDir() + "Data/player_sprite.json";
    FJsonValue Root;
    FVordelSpriteSheet Sheet;
    if (!FJson::LoadDataFile(Path, EJsonType::Object, "Sprite", Root) || !JsonToRecord(Root, Sheet, Path.c_str()))
    {
        UE_LOG(LogVordel, Warning, "Sprite: cannot read %s; the side view shows the 3D model", Path.c_str());
        return false;
    }
    return LoadSheetFrom(Sheet);
}

// May be called again with new data. The data is copied before it is checked, and bSheetReady
// stays false until the checks pass, so a refused sheet leaves the sprite hidden and the tick
// idle.
bool UVordelPlayerSprite::LoadSheetFrom(const FVordelSpriteSheet& Sheet)
{
    Data = Sheet;
    bSheetReady = false;
    BaseMaterial = LoadObject<UMaterialInterface>(nullptr, SpriteMaterialPath);
    UTexture2D* Texture = Data.Sheet.empty() ? nullptr : LoadObject<UTexture2D>(nullptr, Data.Sheet);
    // CmPerPixel divides positions in the tick, so zero must be refused here. The idle animation
    // is required because PlayAnimation falls back to it for unknown names.
    if (!BaseMaterial || !Texture || Data.CmPerPixel <= 0.f || Data.CellWidth <= 0 || Data.CellHeight <= 0 ||
        !Data.FindAnimation("idle"))
    {
        UE_LOG(
            LogVordel, Warning,
            "Sprite: sheet %s or its material is missing (run tools/sprites/make); the side view shows "
            "the 3D model",
            Data.Sheet.c_str());
        SetVisibility(false);
        return false;
    }
    // Every cell is cut from the sheet by the size the data gives; another picture would show pieces.
    if (Texture->GetSizeX() != Data.SheetWidth || Texture->GetSizeY() != Data.SheetHeight)
    {
        UE_LOG(LogVordel, Warning,
               "Sprite: sheet %s is %d x %d pixels where the sprite data gives %d x %d; the side view shows "
               "the 3D model",
               Data.Sheet.c_str(), Texture->GetSizeX(), Texture->GetSizeY(), Data.SheetWidth,
               Data.SheetHeight);
        SetVisibility(false);
        return false;
    }
    // Nearest filtering keeps pixel edges hard. The resource is updated only when the filter
    // really changes.
    if (Texture->Filter != TF_Nearest)
    {
        Texture->Filter = TF_Nearest;
        Texture->UpdateResource();
    }
    // An instance of its own, since the frame, flip and fade change every visible tick and must
    // not alter the shared base material.
    Material = UMaterialInstanceDynamic::Create(BaseMaterial.Get(), this);
    Material->SetTextureParameterValue("Sheet", Texture);
    Material->SetVectorParameterValue("SheetSize", FLinearColor(static_cast<float>(Data.SheetWidth),
                                                                static_cast<float>(Data.SheetHeight), 0, 0));
    SetMaterial(0, Material.Get());
    bSheetReady = true;
    CmPerPixel = Data.CmPerPixel;
    LookCells = std::max(Data.LookCells, 1);

    const int32 Slash = Data.FindEffect("slash_side");
    // The slash card is made once and kept over later loads. Its light and alpha values come from
    // slash_side and hold for the other slashes too, because UpdateSlashCard changes only the
    // sheet, frame, flip and fade.
    if (Slash >= 0 && !SlashCard)
    {
        const FVordelSpriteFx& Fx = Data.Effects[static_cast<size_t>(Slash)];
        UTexture2D* SlashSheet = FindEffectSheet(Fx.Sheet);
        if (SlashSheet &&
            (SlashSheet->GetSizeX() != Fx.SheetWidth || SlashSheet->GetSizeY() != Fx.SheetHeight))
        {
            UE_LOG(LogVordel, Warning,
                   "Sprite: effect sheet %s is %d x %d pixels where the sprite data gives %d x %d; the slash "
                   "is not drawn",
                   Fx.Sheet.c_str(), SlashSheet->GetSizeX(), SlashSheet->GetSizeY(), Fx.SheetWidth,
                   Fx.SheetHeight);
            // Without a sheet no card is made, and UpdateSlashCard then shows nothing; the rest of
            // the sprite still works.
            SlashSheet = nullptr;
        }
        if (SlashSheet)
        {
            SlashMaterial = UMaterialInstanceDynamic::Create(BaseMaterial.Get(), this);
            SlashMaterial->SetTextureParameterValue("Sheet", SlashSheet);
            SlashMaterial->SetVectorParameterValue(
                "SheetSize",
                FLinearColor(static_cast<float>(Fx.SheetWidth), static_cast<float>(Fx.SheetHeight), 0, 0));
            SlashMaterial->SetScalarParameterValue("SelfLight", Fx.SelfLight);
            SlashMaterial->SetScalarParameterValue("AlphaCut", Fx.AlphaCut);
            SlashMaterial->SetScalarParameterValue("AlphaCover", Fx.AlphaCover);
            SlashCard = CreateCard("SpriteSlash");
            if (SlashCard)
            {
                SlashCard->SetMaterial(0, SlashMaterial.Get());
            }
        }
    }
    // The old index may not fit the new data, and PlayAnimation returns early on an unchanged key.
    // Clearing both forces a real start of idle.
    CurrentKey.clear();
    CurrentAnimIndex = -1;
    PlayAnimation("idle", "idle", 0.f);
    if (auto* Player = Cast<AVordelPlayerCharacter>(GetOwner()); Player && Player->Reality && !bTickLinked)
    {
        // The sprite reads this frame's reality blend, never the last one's.
        PrimaryComponentTick.AddPrerequisite(&Player->Reality->PrimaryComponentTick);
        // Remembers the link so that loading another sheet does not add the same prerequisite
        // twice.
        bTickLinked = true;
    }
    UE_LOG(LogVordel, Log, "Sprite: %d animations, %d effects, %.2f cm per pixel",
           static_cast<int32>(Data.Animations.size()), static_cast<int32>(Data.Effects.size()),
           Data.CmPerPixel);
    return true;
}

// Textures are kept by lower-case path, so two spellings share one entry. Only a successful load
// is stored; a failed one is tried again at the next request.
UTexture2D* UVordelPlayerSprite::FindEffectSheet(const std::string& Path)
{
    const std::string Key = Str::ToLower(Path);
    if (const TObjectPtr<UTexture2D>* Found = EffectSheets.Find(Key); Found && Found->Get())
    {
        return Found->Get();
    }
    UTexture2D* Texture = Path.empty() ? nullptr : LoadObject<UTexture2D>(nullptr, Path);
    if (!Texture)
    {
        return nullptr;
    }
    if (Texture->Filter != TF_Nearest)
    {
        Texture->Filter = TF_Nearest;
        Texture->UpdateResource();
    }
    EffectSheets.Add(Key, Texture);
    return Texture;
}

UStaticMeshComponent* UVordelPlayerSprite::CreateCard(const char* BaseName)
{
    AActor* Owner = GetOwner();
    if (!Owner)
    {
        return nullptr;
    }
    // The number counts the cards made so far, and the pool never shrinks, so names do not repeat.
    // With the slash card present, the first effect card is SpriteEffect1.
    const std::string Name =
        Str::Printf("%s%d", BaseName, static_cast<int32>(EffectCards.size()) + (SlashCard ? 1 : 0));
    auto* Card = NewObject<UStaticMeshComponent>(Owner, UStaticMeshComponent::StaticClass(), FName(Name));
    Card->SetMobility(EComponentMobility::Movable);
    Card->SetStaticMesh(PlaneMesh());
    Card->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Card->SetCastShadow(false);
    // Attached to the sprite but placed in world space by the update methods. It stays hidden
    // until one of them has given it a frame and a place.
    Card->SetupAttachment(this);
    Card->SetVisibility(false);
    Owner->AddInstanceComponent(Card);
    Card->RegisterComponent();
    return Card;
}

// Looks the animation up by index on each call, so a replaced Data cannot leave a dangling
// pointer. An index that does not fit gives null, which callers must handle.
const FVordelSpriteAnim* UVordelPlayerSprite::GetCurrentAnim() const
{
    return CurrentAnimIndex >= 0 && CurrentAnimIndex < static_cast<int32>(Data.Animations.size())
               ? &Data.Animations[static_cast<size_t>(CurrentAnimIndex)]
               : nullptr;
}

// The key names one run of an animation, not the animation itself. Calling again with the same key
// lets the run go on, while a new key starts at frame 0 even for the same name: atk:3 followed by
// atk:4 restarts the attack. An empty key uses the name.
void UVordelPlayerSprite::PlayAnimation(const std::string& Name, const std::string& Key, float Seconds)
{
    const std::string UseKey = Key.empty() ? Name : Key;
    if (GetCurrentAnim() && Str::EqualsIgnoreCase(UseKey, CurrentKey))
    {
        return;
    }
    const FVordelSpriteAnim* Anim = Data.FindAnimation(Name);
    // An unknown name becomes idle, and Seconds is dropped so that idle keeps its own pace instead
    // of being squeezed into a time meant for another clip.
    if (!Anim)
    {
        Anim = Data.FindAnimation("idle");
        Seconds = 0.f;
    }
    if (!Anim)
    {
        return;
    }
    // The requested key is stored even when idle took its place, so a missing animation is not
    // looked up and restarted on every tick.
    CurrentKey = UseKey;
    CurrentAnimIndex = static_cast<int32>(Anim - Data.Animations.data());
    CurrentAnimName = Anim->Name;
    FrameIndex = 0;
    FrameFraction = 0.f;
    bFinished = false;
    // Fits the whole clip into Seconds: a clip of 0.8 seconds asked to last 0.4 runs at rate 2.
    // Zero or less means its own speed.
    PlayRate = Seconds > 0.f ? Anim->GetTotalSeconds() / Seconds : 1.f;
}

// Only records the request; ChooseAnimation shows it once no state with higher priority applies.
// An unknown name changes nothing, so a one-shot already under way goes on.
void UVordelPlayerSprite::PlayOneShot(const std::string& Name, float Seconds, const std::string& FollowUp,
                                      float InFollowUpSeconds)
{
    if (!Data.FindAnimation(Name))
    {
        return;
    }
    ++OneShotCount;
    OneShotName = Name;
    OneShotSeconds = Seconds;
    OneShotElapsed = 0.f;
    // The running number makes the key new each time, so asking for the same one-shot twice plays
    // it from the start again.
    OneShotKey = Str::Printf("%s:%d", Name.c_str(), OneShotCount);
    // A follow-up the sheet does not have is dropped here, and the one-shot then simply ends.
    const bool bFollow = !FollowUp.empty() && Data.FindAnimation(FollowUp);
    FollowUpName = bFollow ? FollowUp : std::string();
    FollowUpSeconds = bFollow ? InFollowUpSeconds : 0.f;
}

// FrameFraction is the share of the current frame already shown, from 0 to just below 1. Names of
// events are added to OutEvents when a frame is entered, so an event on frame 0 comes only when a
// loop wraps round, not when the animation starts.
void UVordelPlayerSprite::AdvanceFrames(float FrameTime, std::vector<std::string>& OutEvents)
{
    const FVordelSpriteAnim* Anim = GetCurrentAnim();
    if (!Anim || bFinished)
    {
        return;
    }
    const int32 Frames = std::max(Anim->Frames, 1);
    FrameFraction += FrameTime * PlayRate / Anim->GetFrameSeconds(FrameIndex);
    // A frame longer than the whole clip never loops more than once a clip's worth per call.
    for (int32 Guard = 0; FrameFraction >= 1.f && Guard < Frames * 4; ++Guard)
    {
        FrameFraction -= 1.f;
        const int32 Next = (FrameIndex + 1) % Frames;
        // The remainder is a share of the old frame and must become a share of the next one. Half
        // of a 0.1 second frame is 0.05 seconds, which is a quarter of a 0.2 second frame.
        FrameFraction *= Anim->GetFrameSeconds(FrameIndex) / Anim->GetFrameSeconds(Next);
        // A clip that does not loop stays on its last frame, and bFinished makes later calls
        // return at once.
        if (FrameIndex + 1 >= Frames && !Anim->Loop)
        {
            bFinished = true;
            FrameFraction = 0.f;
            return;
        }
        FrameIndex = Next;
        if (FrameIndex < static_cast<int32>(Anim->Events.size()) &&
            !Anim->Events[static_cast<size_t>(FrameIndex)].empty())
        {
            OutEvents.emplace_back(Anim->Events[static_cast<size_t>(FrameIndex)]);
        }
    }
    // If the guard ended the loop, the time still left over is thrown away, so the fraction stays
    // below 1.
    FrameFraction = std::min(FrameFraction, 0.9999f);
}

// Sets the frame from progress through a phase instead of from time. Phases holds the number of
// frames in each phase: with {2, 3, 2}, phase 1 covers frames 2 to 4. If these last 0.1 seconds
// each, progress 0.5 is 0.15 seconds in, which gives frame 3 with a fraction of 0.5.
void UVordelPlayerSprite::SetFrameByPhase(int32 Phase, float Progress)
{
    const FVordelSpriteAnim* Anim = GetCurrentAnim();
    if (!Anim || Anim->Phases.empty())
    {
        return;
    }
    const int32 Phases = static_cast<int32>(Anim->Phases.size());
    int32 First = 0;
    // A phase past the end adds up all the counts and a negative one adds none, so those cases end
    // on the last or the first frame below.
    for (int32 I = 0; I < std::min(std::max(Phase, 0), Phases); ++I)
    {
        First += Anim->Phases[static_cast<size_t>(I)];
    }
    const int32 Last = std::max(Anim->Frames - 1, 0);
    if (Phase >= 0 && Phase < Phases && Anim->Phases[static_cast<size_t>(Phase)] > 0)
    {
        const int32 Count = Anim->Phases[static_cast<size_t>(Phase)];
        float Total = 0.f;
        for (int32 I = First; I < First + Count; ++I)
        {
            Total += Anim->GetFrameSeconds(I);
        }
        float Rest = std::clamp(Progress, 0.f, 0.9999f) * Total;
        int32 F = First;
        // Stops at the last frame of the phase, so rounding in the sums cannot spill into the next
        // phase.
        while (F < First + Count - 1 && Rest >= Anim->GetFrameSeconds(F))
        {
            Rest -= Anim->GetFrameSeconds(F);
            ++F;
        }
        FrameIndex = std::min(F, Last);
        // AdvanceFrames may have marked the clip finished earlier in this tick; the phase decides
        // the frame here, so the mark is lifted.
        bFinished = false;
        FrameFraction = Rest / Anim->GetFrameSeconds(F);
        return;
    }
    // Reached for a phase outside the list or one without frames: a fixed frame is held at its
    // start.
    FrameIndex = std::clamp(First, 0, Last);
    FrameFraction = 0.f;
}

void UVordelPlayerSprite::TickComponent(float DeltaTime, ELevelTick TickType,
                                        FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    auto* Player = Cast<AVordelPlayerCharacter>(GetOwner());
    if (!Player || !bSheetReady || !Material)
    {
        return;
    }
    const URealityComponent* Reality = Player->Reality.Get();
    const float B = Reality ? Reality->GetBlend() : 0.f;
    // Keeps the end at least 0.01 past the start, so the division below is never by zero, even
    // when both limits are set equal.
    const float E = std::max(SwapEnd, SwapStart + 0.01f);
    float Out = 0.f;
    if (B >= E)
    {
        Out = 1.f;
    }
    else if (B > SwapStart)
    {
        const float T = (B - SwapStart) / (E - SwapStart);
        // Eases in and out: a quarter of the way through the swap Out is about 0.16, halfway it is
        // 0.5.
        Out = T * T * (3.f - 2.f * T);
    }
    // A ForcedFade of zero or more overrides the reality blend; a negative value leaves the blend
    // in charge.
    Fade = ForcedFade >= 0.f ? std::clamp(ForcedFade, 0.f, 1.f) : 1.f - Out;
    // The pose is held still during a switch, and a little beyond the point where the sprite has
    // faded out.
    bSwapPose = bForceSwapPose || (Reality && Reality->bSwitching && B <= SwapEnd + 0.08f);

    const UCharacterMovementComponent* Movement = Player->GetCharacterMovement();
    const bool bGrounded = Movement && Movement->IsMovingOnGround();
    const FVector Root = Player->GetActorLocation();
    const double C = Data.CmPerPixel;
    const double H =
        Player->GetCapsuleComponent() ? Player->GetCapsuleComponent()->GetScaledCapsuleHalfHeight() : 0.0;
    // Height of the feet in sprite pixels: the actor's location less the capsule's half height and
    // the ground drop.
    const double U = (Root.Z - (H + Data.GroundDropCm)) / C;
    // Snaps the feet to whole sprite pixels. On the ground the height is rounded down, with 0.02
    // added so that tiny errors do not cost a pixel: 11.99 gives 12, but 11.6 gives 11. In the air
    // 11.6 goes to the nearest pixel, 12.
    FeetPoint = FVector(Nearest(Root.X / C) * C, Root.Y, std::floor(U + (bGrounded ? 0.02 : 0.5)) * C);

    std::vector<std::string> Events;
    bool bFlipNow = false;
    // Must come before the tip is read, since it sets FrameIndex, and before SpawnStateEffects,
    // which moves the remembered flags on to this tick.
    ChooseAnimation(*Player, DeltaTime, bFlipNow, Events);
    bFlip = bFlipNow;

    const FVordelSpriteAnim* Anim = GetCurrentAnim();
    FVordelSpriteTip Tip;
    if (Anim && FrameIndex >= 0 && FrameIndex < static_cast<int32>(Anim->Tips.size()))
    {
        Tip = Anim->Tips[static_cast<size_t>(FrameIndex)];
    }
    const double Side = bFlip ? -1.0 : 1.0;
    // Tips are given in pixels from the feet, with Y counted downwards, hence the minus on Z. The
    // side is mirrored together with the sprite.
    TipPoint = FVector(FeetPoint.X + Side * Tip.X * C, FeetPoint.Y, FeetPoint.Z - Tip.Y * C);
    if (GlowHandle != 0)
    {
        MoveEffect(GlowHandle, TipPoint);
    }
    // Runs even while the sprite is hidden, so the remembered states stay current and old events
    // do not set off effects when it comes back.
    SpawnStateEffects(*Player, DeltaTime, Events);

    const bool bVisible = Fade > 0.004f && !Player->IsHidden();
    if (bVisible != IsVisible())
    {
        SetVisibility(bVisible);
    }
    bShown = bVisible;
    Opacity = Fade;
    // Nothing is placed while hidden. Running effects are ended rather than paused, so none
    // reappears halfway through.
    if (!bVisible)
    {
        bSlashShown = false;
        HideCards();
        return;
    }

    const int32 Row = Anim ? Anim->Row : 0;
    const int32 Col0 = Anim ? Anim->Col0 : 0;
    Material->SetVectorParameterValue("Frame",
                                      FrameRect(static_cast<double>(Data.CellWidth) * FrameIndex + Col0,
                                                static_cast<double>(Data.CellHeight) * Row, Data.CellWidth,
                                                Data.CellHeight, Data.SheetWidth, Data.SheetHeight));
    Material->SetScalarParameterValue("Flip", bFlip ? 1.f : 0.f);
    Material->SetScalarParameterValue("Fade", Fade);

    // View used when the player has no camera: 1000 units away along negative Y, with X to the
    // right.
    FVector CameraAt = Root - FVector(0, 1000, 0);
    FVector Axis(1, 0, 0);
    if (const UCameraComponent* Camera = Player->Camera.Get())
    {
        CameraAt = Camera->GetComponentLocation();
        // Dropping the height of the camera's right vector lets the card turn with the camera
        // while it stays upright. If almost nothing is left, the world's X axis is kept, as the
        // vector could not be normalised.
        FVector Right = Camera->GetComponentQuat().RotateVector(FVector(0, 1, 0));
        Right.Z = 0;
        if (Right.SizeSquared() > 1e-8)
        {
            Axis = Right.GetSafeNormal();
        }
    }
    FVector Normal(-Axis.Y, Axis.X, 0);
    // The normal must point to the camera's side; otherwise MakeCardTransform sees a negative
    // distance and applies no pull.
    if (FVector::DotProduct(CameraAt - FeetPoint, Normal) < 0)
    {
        Normal = Normal * -1.0;
    }
    const FVector Up(0, 0, 1);
    // The pivot is the cell pixel that stands on the feet point, and it is mirrored with the
    // picture. In a 64 pixel cell with its pivot at 28, the centre lies 4 pixels to the right of
    // the feet; flipped, the pivot is 36 and the centre lies 4 pixels to the left.
    const double Pivot = bFlip ? Data.CellWidth - Data.PivotX : Data.PivotX;
    const FVector Centre = FeetPoint + Axis * (Data.CellWidth * C / 2 - Pivot * C) +
                           Up * (Data.PivotY * C - Data.CellHeight * C / 2);
    // The card's Y points down, to match pixel rows counted from the top of the cell.
    const FQuat Rotation = FQuat::MakeFromXY(Axis, Up * -1.0);
    SetWorldTransform(MakeCardTransform(Centre, Rotation, Data.CellWidth * C, Data.CellHeight * C, CameraAt,
                                        Normal, TowardCamera));
    UpdateSlashCard(*Player, Axis, Normal, CameraAt);
    UpdateEffectCards(DeltaTime, Axis, Normal, CameraAt);
}

// Works in three steps: it compares this tick with the last to start timers, counters and
// one-shots, then picks one animation from a list of states in order of priority, then sets the
// frame by time, phase or dash progress. The remembered flags it reads are written at the end of
// SpawnStateEffects.
void UVordelPlayerSprite::ChooseAnimation(AVordelPlayerCharacter& Player, float Dt, bool& bOutFlip,
                                          std::vector<std::string>& OutEvents)
{
    const UCharacterMovementComponent* Movement = Player.GetCharacterMovement();
    const UCombatComponent* Combat = Player.Combat.Get();
    const UVordelSuperMove* SuperMove = Player.SuperMove.Get();
    const bool bGrounded = Movement && Movement->IsMovingOnGround();
    const FVector Velocity = Movement ? Movement->Velocity : FVector::ZeroVector;
    const double Speed = std::sqrt(Velocity.X * Velocity.X + Velocity.Y * Velocity.Y);
    const double Vz = Velocity.Z;
    bool bMoving = false;
    if (Player.IsWebMovement())
    {
        const FVector2D In = Player.GetMoveInput();
        // 0.1225 is 0.35 squared, so both views use the same stick threshold, without a square
        // root in 3D.
        bMoving = Player.IsIn3D() ? In.X * In.X + In.Y * In.Y > 0.1225 : std::abs(In.X) > 0.35;
    }
    else if (Movement)
    {
        const FVector A = Movement->GetCurrentAcceleration();
        bMoving = std::abs(A.X) > 0.0001 || std::abs(A.Y) > 0.0001 || std::abs(A.Z) > 0.0001;
    }
    // Needs input as well as speed, so a player who slides on after letting go does not keep
    // running.
    const bool bRunning =
        bGrounded && Speed > Data.CmPerPixel * Data.RunMinSpeed && bMoving && !Player.IsBusy();
    const float GuardAge = Combat ? Combat->TimeSinceGuard() : -1.f;
    const bool bParryWindow = Combat && GuardAge >= 0.f && GuardAge < Combat->PerfectParryWindowSeconds;
    // A new guard shows as an age that starts or falls back: 0.30 on one tick and 0.02 on the next
    // is a second press. The counter goes into the parry key, which restarts the pose.
    if (GuardAge >= 0.f && (LastGuardAge < 0.f || LastGuardAge > GuardAge))
    {
        ++ParryCount;
    }
    LastGuardAge = GuardAge;
    const bool bGuardHeld = Combat && Combat->IsGuardHeld();
    const bool bGuardPose = bGuardHeld && !bParryWindow;
    const bool bAttacking = Combat && Combat->GetSwingState() != ESwordState::Idle;
    const bool bDashing = Player.IsDashing();
    const ESuperPhase Phase = SuperMove ? SuperMove->GetPhase() : ESuperPhase::None;
    const EDefenseOutcome Outcome = Combat ? Combat->GetLastOutcome() : EDefenseOutcome::None;
    const float OutcomeTime = Combat ? Combat->GetLastOutcomeTime() : -1000.f;

    // The counter rises once per dash, on its first tick. The closing animation is asked for only
    // when the dash ends on the ground.
    if (bDashing && !bWasDashing)
    {
        ++DashCount;
    }
    else if (!bDashing && bWasDashing && bGrounded)
    {
        PlayOneShot("dash_end", Data.DashEndSeconds, "", 0.f);
    }
    // Compares a count rather than a state, so a kick is noticed once however long the player
    // stays in the air. The dust flag is used up by SpawnStateEffects in the same tick.
    if (Player.GetWallJumpCount() != LastKickSerial)
    {
        ++KickCount;
        LastKickSerial = Player.GetWallJumpCount();
        KickTimer = Data.WallKickSeconds;
        bKickDustPending = true;
    }
    KickTimer = std::max(KickTimer - Dt, 0.f);
    // FallSpeed is written only while airborne, so on the landing tick it still holds the speed of
    // the fall. Soft landings, attacks, dashes and the super move skip the landing pose.
    if (bGrounded && !bWasGrounded && FallSpeed > Data.CmPerPixel * Data.LandAnimSpeed && !bAttacking &&
        !bDashing && Phase == ESuperPhase::None)
    {
        LandTimer = Data.LandSeconds;
    }
    LandTimer = std::max(LandTimer - Dt, 0.f);
    // The time of the outcome serves as its identity. LastOutcomeSeen is updated only in
    // SpawnStateEffects, so the animation and the effect both react to the same event once.
    if (OutcomeTime != LastOutcomeSeen && Outcome == EDefenseOutcome::Perfect)
    {
        PlayOneShot("parry_perfect", Data.PerfectSeconds, "parry_recover", Data.RecoverSeconds);
    }
    // The perfect parry already leads into the recovery by its follow-up, so letting go of the
    // guard must not start the recovery again.
    const bool bParryOneShot = OneShotName == "parry_perfect" || OneShotName == "parry_recover";
    if (bWasGuarding && !bGuardHeld && !bParryWindow && !bParryOneShot)
    {
        PlayOneShot("parry_recover", Data.RecoverSeconds, "", 0.f);
    }
    if (!OneShotName.empty())
    {
        OneShotElapsed += Dt;
        if (OneShotElapsed >= OneShotSeconds)
        {
            OneShotName.clear();
            if (!FollowUpName.empty())
            {
                // PlayOneShot takes the name by reference and also writes FollowUpName, so it is
                // given a copy.
                const std::string Next = FollowUpName;
                FollowUpName.clear();
                PlayOneShot(Next, FollowUpSeconds, "", 0.f);
            }
        }
    }
    if (WakeTimer > 0.f)
    {
        WakeTimer = std::max(WakeTimer - Dt, 0.f);
    }
    const float Since = Now() - OutcomeTime;
    // A hit that did no damage shows no hurt pose.
    const bool bHurt = Outcome == EDefenseOutcome::Hit && Combat && Combat->GetLastOutcomeDamage() > 0.f &&
                       Since >= 0.f && Since < Data.HurtSeconds;

    std::string Name;
    std::string Key;
    float Seconds = 0.f;
    enum class EFrames
    {
        Advance,
        Held,
        SuperPhase,
        SwingPhase,
        Dash
    };
    EFrames How = EFrames::Advance;
    float Facing = Player.GetFacingSign();
    const std::string Running = OneShotName;
    // The first matching branch wins, so the order of this chain is the priority. A branch that
    // sets no key uses its name, which lets the animation run on for as long as the state lasts.
    if (bSwapPose)
    {
        Name = bGrounded ? "idle" : Vz > 0 ? "jump" : "fall";
        Key = Str::Printf("swap:%s", Name.c_str());
        How = EFrames::Held;
    }
    else if (Player.IsHealthDown())
    {
        Name = "death";
        Seconds = Data.DeathSeconds;
    }
    else if (bSleeping)
    {
        Name = "sleep";
    }
    else if (WakeTimer > 0.f)
    {
        Name = "wake";
        Key = Str::Printf("wake:%d", WakeCount);
        Seconds = WakeDuration;
    }
    else if (bHurt)
    {
        Name = "hurt";
        // The time of the hit is part of the key, so a second hit during the pose starts it over.
        Key = Str::Printf("hurt:%.3f", OutcomeTime);
        Seconds = Data.HurtSeconds;
    }
    else if (Phase == ESuperPhase::Raise)
    {
        Name = "ranged_charge";
        Key = Str::Printf("rc:%d", SuperMove->GetUseCount());
        Seconds = std::max(SuperMove->RaiseSeconds, 0.05f);
    }
    else if (Phase == ESuperPhase::Strike || Phase == ESuperPhase::Recover)
    {
        // Strike and recovery share one key, so the clip is not restarted between them;
        // SetFrameByPhase treats them as its phases 0 and 1.
        Name = "ranged_release";
        Key = Str::Printf("rr:%d", SuperMove->GetUseCount());
        How = EFrames::SuperPhase;
    }
    else if (bParryWindow && !bAttacking && !bDashing)
    {
        Name = "parry";
        Key = Str::Printf("parry:%d", ParryCount);
        Seconds = std::max(Combat->PerfectParryWindowSeconds, 0.08f);
    }
    else if (bGuardPose && !bAttacking && !bDashing && Running == "parry_perfect")
    {
        Name = "parry_perfect";
        Key = OneShotKey;
        Seconds = OneShotSeconds;
    }
    else if (bGuardPose && !bAttacking && !bDashing)
    {
        Name = "guard";
    }
    else if (bAttacking)
    {
        Name = Combat->IsDownSwing()          ? "attack_down"
               : Combat->GetComboIndex() == 1 ? "attack_side2"
                                              : "attack_side";
        Key = Str::Printf("atk:%d", Combat->GetSwingCount());
        How = EFrames::SwingPhase;
    }
    else if (bDashing)
    {
        Name = "dash";
        Key = Str::Printf("dash:%d", DashCount);
        How = EFrames::Dash;
    }
    else if (Player.IsWallSliding())
    {
        Name = "wall_slide";
        // The side comes from the wall's normal, not from the player's facing, so the sprite faces
        // away from the wall it slides on.
        Facing = Player.GetWallNormal().X < 0 ? -1.f : 1.f;
    }
    else if (!bGrounded && KickTimer > 0.f)
    {
        Name = "wall_kick";
        Key = Str::Printf("kick:%d", KickCount);
        Seconds = Data.WallKickSeconds;
    }
    else if (!bGrounded)
    {
        Name = Vz > 0 ? "jump" : "fall";
    }
    else if (!Running.empty() && !bRunning)
    {
        Name = Running;
        Key = OneShotKey;
        Seconds = OneShotSeconds;
    }
    else if (LandTimer > 0.f)
    {
        Name = "land";
        Seconds = Data.LandSeconds;
    }
    else if (bRunning)
    {
        Name = "run";
    }
    else
    {
        Name = "idle";
    }
    if (Key.empty())
    {
        Key = Name;
    }
    // A one-shot pushed aside by another action is dropped, or it would come back halfway through
    // afterwards. The guard pose alone does not cancel it.
    if (!Running.empty() && !Str::EqualsIgnoreCase(Key, OneShotKey) && Name != "guard" &&
        (bAttacking || bDashing || bRunning || !bGrounded || bHurt || bParryWindow ||
         Phase != ESuperPhase::None))
    {
        OneShotName.clear();
    }
    PlayAnimation(Name, Key, Seconds);
    const FVordelSpriteAnim* Anim = GetCurrentAnim();
    if (How == EFrames::Held)
    {
        FrameFraction = 0.f;
        // Checks the animation really playing, not the requested name: if the sheet lacks jump or
        // fall, idle has taken its place and SwapFrame still applies.
        FrameIndex = Anim && CurrentAnimName == "idle"
                         ? std::clamp(Data.SwapFrame, 0, std::max(Anim->Frames - 1, 0))
                         : 0;
    }
    else
    {
        if (Anim && CurrentAnimName == "run")
        {
            // The legs keep pace with the ground: at 300 units a second, with 2 units per pixel
            // and a RunSpeed of 100, the rate is 1.5 before the limits. The reference speed is at
            // least 1 to avoid dividing by zero.
            PlayRate = std::clamp(static_cast<float>(Speed / std::max(Data.CmPerPixel * Data.RunSpeed, 1.f)),
                                  Data.RunRateMin, Data.RunRateMax);
        }
        // Also called for animations driven by phase or dash, so that their frame events are
        // collected; the frame it reaches is then replaced below.
        AdvanceFrames(Dt, OutEvents);
        if (How == EFrames::SuperPhase)
        {
            SetFrameByPhase(Phase == ESuperPhase::Strike ? 0 : 1, SuperMove->GetPhaseAlpha());
        }
        else if (How == EFrames::SwingPhase)
        {
            const ESwordState State = Combat->GetSwingState();
            SetFrameByPhase(State == ESwordState::Startup  ? 0
                            : State == ESwordState::Active ? 1
                                                           : 2,
                            Combat->GetPhaseAlpha());
        }
        else if (How == EFrames::Dash && Anim)
        {
            // Spreads the frames over the dash by their durations. Two frames of 100 and 300 ms
            // change a quarter of the way through the dash, whatever its real length.
            float Rest = std::clamp(Player.GetDashAlpha(), 0.f, 0.9999f) * Anim->GetTotalSeconds();
            int32 F = 0;
            while (F < Anim->Frames - 1 && Rest >= Anim->GetFrameSeconds(F))
            {
                Rest -= Anim->GetFrameSeconds(F);
                ++F;
            }
            FrameIndex = F;
            FrameFraction = Rest / Anim->GetFrameSeconds(F);
        }
    }
    bOutFlip = Facing < 0.f;
}

// Starts effects on changes between the last tick and this one. The remembered values are compared
// first and overwritten only at the end; moving an update up would hide the change from the checks
// after it.
void UVordelPlayerSprite::SpawnStateEffects(AVordelPlayerCharacter& Player, float Dt,
                                            const std::vector<std::string>& Events)
{
    const UCharacterMovementComponent* Movement = Player.GetCharacterMovement();
    const UCombatComponent* Combat = Player.Combat.Get();
    const UVordelSuperMove* SuperMove = Player.SuperMove.Get();
    const bool bGrounded = Movement && Movement->IsMovingOnGround();
    const FVector Velocity = Movement ? Movement->Velocity : FVector::ZeroVector;
    const FVector Root = Player.GetActorLocation();
    const double F = Player.GetFacingSign();
    const double C = Data.CmPerPixel;
    const double H =
        Player.GetCapsuleComponent() ? Player.GetCapsuleComponent()->GetScaledCapsuleHalfHeight() : 0.0;
    // The exact feet height, not the snapped one; UpdateEffectCards snaps the cards to the pixel
    // grid itself.
    const double Feet = Root.Z - H;
    const double Mid = Data.BodyHeight / 2.0;
    const bool bDashing = Player.IsDashing();
    const bool bWallSliding = Player.IsWallSliding();

    for (const std::string& Event : Events)
    {
        if (Event == "foot_contact" && bGrounded)
        {
            SpawnSpriteEffect("step_dust", FVector(Root.X - 4 * F * C, Root.Y, Feet), static_cast<float>(F));
        }
    }
    // Puts a puff behind the dash. The first value is how many pixels back, the second how many
    // below the middle of the body.
    auto Puff = [&](const std::vector<float>& From, float Back, float Below)
    {
        const double B = ArrayAt(From, 0, Back);
        const double D = ArrayAt(From, 1, Below);
        SpawnSpriteEffect("dash_trail", FVector(Root.X - DashTrailSide * B * C, Root.Y, Feet + (Mid - D) * C),
                          DashTrailSide);
    };
    if (bDashing && bWasDashing)
    {
        DashTrailTimer -= Dt;
        // At most one puff comes per tick, and the timer starts afresh without catching up, so a
        // long frame leaves a gap rather than a pile of puffs.
        if (DashTrailTimer <= 0.f)
        {
            DashTrailTimer = Data.DashTrailEvery;
            Puff(Data.DashTrailLoop, 20.f, 6.f);
        }
    }
    else if (bDashing)
    {
        // The side is fixed on the first tick of the dash and used for its whole trail. With
        // almost no sideways speed the facing decides.
        DashTrailSide = std::abs(Velocity.X) > 1.0 ? (Velocity.X > 0 ? 1.f : -1.f) : static_cast<float>(F);
        Puff(Data.DashTrail, 18.f, 6.f);
        DashTrailTimer = Data.DashTrailEvery;
    }
    if (bGrounded && !bWasGrounded && FallSpeed > Data.LandDustSpeed * C)
    {
        SpawnSpriteEffect("land_dust", FVector(Root.X, Root.Y, Feet), 1.f);
    }
    // The wall lies opposite its normal, half a body width from the player. The dust is given the
    // other side, so it faces away from the wall.
    const double WallSide = Player.GetWallNormal().X < 0 ? 1.0 : -1.0;
    const double WallX = Root.X + Data.BodyWidth / 2.0 * WallSide * C;
    if (bWallSliding && !bWasWallSliding)
    {
        SpawnSpriteEffect("wall_dust", FVector(WallX, Root.Y, Feet + 6 * C), static_cast<float>(-WallSide));
    }
    if (bKickDustPending)
    {
        bKickDustPending = false;
        SpawnSpriteEffect("wall_dust", FVector(WallX, Root.Y, Feet + Mid * C), static_cast<float>(-WallSide));
    }
    const float OutcomeTime = Combat ? Combat->GetLastOutcomeTime() : -1000.f;
    // Each outcome sets off its burst once, on the first tick its time is seen; a hit without
    // damage gives none.
    if (Combat && OutcomeTime != LastOutcomeSeen)
    {
        const FVector Parry(Root.X + Data.ParryAtX * F * C, Root.Y, Feet + (Mid + 3) * C);
        switch (Combat->GetLastOutcome())
        {
        case EDefenseOutcome::Perfect:
            SpawnSpriteEffect("parry_perfect", Parry, static_cast<float>(F));
            break;
        case EDefenseOutcome::Guarded:
            SpawnSpriteEffect("parry_guard", Parry, static_cast<float>(F));
            break;
        case EDefenseOutcome::Hit:
            if (Combat->GetLastOutcomeDamage() > 0.f)
            {
                SpawnSpriteEffect("hurt_burst", FVector(Root.X, Root.Y, Feet + (Mid + 2) * C), 1.f);
            }
            break;
        default:
            break;
        }
    }
    const ESuperPhase Phase = SuperMove ? SuperMove->GetPhase() : ESuperPhase::None;
    if (Phase == ESuperPhase::None)
    {
        if (GlowHandle != 0)
        {
            StopEffect(GlowHandle);
            GlowHandle = 0;
        }
    }
    else
    {
        // The glow starts late in the raise, from GlowAt on, and ends when the super move does. A
        // refused spawn returns 0, so the next tick tries again.
        const bool bGlowNow = Phase != ESuperPhase::Raise || SuperMove->GetPhaseAlpha() >= Data.GlowAt;
        if (bGlowNow && GlowHandle == 0)
        {
            GlowHandle = SpawnSpriteEffect("ranged_glow", TipPoint, static_cast<float>(F));
        }
        // Compares shot counts, so several shots within one tick give a single glint.
        if (SuperMove->GetShotCount() != LastShotSerial)
        {
            LastShotSerial = SuperMove->GetShotCount();
            SpawnSpriteEffect("ranged_glint", TipPoint, static_cast<float>(F));
        }
    }

    bWasWallSliding = bWallSliding;
    bWasGuarding = Combat && Combat->IsGuardHeld();
    bWasGrounded = bGrounded;
    bWasDashing = bDashing;
    // Left unchanged on the ground, because the landing checks need the speed from the last
    // airborne tick. Rising counts as 0.
    if (!bGrounded)
    {
        FallSpeed = static_cast<float>(std::max(0.0, -Velocity.Z));
    }
    LastOutcomeSeen = OutcomeTime;
}

// Returns a handle for MoveEffect and StopEffect, or 0 when nothing was started: no sheet, an
// unknown effect, or a sprite faded below half. Offset is in pixels, right and up, and is not
// mirrored by Facing.
int32 UVordelPlayerSprite::SpawnSpriteEffect(std::string_view Effect, const FVector& Location, float Facing,
                                             const FVector2D& Offset)
{
    const int32 Index = bSheetReady && Fade >= 0.5f ? Data.FindEffect(Effect) : -1;
    if (Index < 0 || !BaseMaterial)
    {
        return 0;
    }
    const FVordelSpriteFx& Fx = Data.Effects[static_cast<size_t>(Index)];
    UTexture2D* Sheet = FindEffectSheet(Fx.Sheet);
    if (!Sheet)
    {
        return 0;
    }
    // Takes a free card first, then makes a new one while the pool may grow, and last takes over
    // the card with the greatest age.
    FVordelSpriteFxCard* Card = nullptr;
    for (FVordelSpriteFxCard& Each : EffectCards)
    {
        if (Each.EffectIndex < 0)
        {
            Card = &Each;
            break;
        }
    }
    if (!Card && static_cast<int32>(EffectCards.size()) < MaxEffectCards)
    {
        if (UStaticMeshComponent* Made = CreateCard("SpriteEffect"))
        {
            FVordelSpriteFxCard Fresh;
            Fresh.Card = Made;
            EffectCards.push_back(Fresh);
            // Taken after the push, since growing the vector can move the cards. For the same
            // reason cards are known outside by handle, not by pointer.
            Card = &EffectCards.back();
        }
    }
    if (!Card)
    {
        for (FVordelSpriteFxCard& Each : EffectCards)
        {
            if (!Card || Each.Age > Card->Age)
            {
                Card = &Each;
            }
        }
    }
    if (!Card || !Card->Card)
    {
        return 0;
    }
    // A reused card's last material goes: nothing else draws with it, and kept it would stay with
    // the sprite for good, one for every effect ever shown.
    if (Card->Material)
    {
        Card->Material->MarkAsGarbage();
    }
    Card->Material = UMaterialInstanceDynamic::Create(BaseMaterial.Get(), this);
    Card->Material->SetTextureParameterValue("Sheet", Sheet);
    Card->Material->SetVectorParameterValue(
        "SheetSize",
        FLinearColor(static_cast<float>(Fx.SheetWidth), static_cast<float>(Fx.SheetHeight), 0, 0));
    Card->Material->SetScalarParameterValue("SelfLight", Fx.SelfLight);
    Card->Material->SetScalarParameterValue("AlphaCut", Fx.AlphaCut);
    Card->Material->SetScalarParameterValue("AlphaCover", Fx.AlphaCover);
    Card->Material->SetScalarParameterValue("Flip", Facing < 0.f ? 1.f : 0.f);
    Card->Card->SetMaterial(0, Card->Material.Get());
    Card->EffectIndex = Index;
    // A new handle on each use means the handle of an effect whose card was taken over matches
    // nothing, so its owner cannot move or stop the new effect.
    Card->Handle = NextEffectHandle++;
    Card->Age = 0.f;
    Card->Location = Location + FVector(Offset.X * Data.CmPerPixel, 0, Offset.Y * Data.CmPerPixel);
    Card->bFlip = Facing < 0.f;
    // Spreads overlapping effects over 48 depths, half a unit apart, so they do not flicker
    // through each other. Handle 50 gives 1.0; the largest bias is 23.5.
    Card->DepthBias = static_cast<float>(Card->Handle % 48) * 0.5f;
    ++SpawnCounts[Str::ToLower(Fx.Name)];
    return Card->Handle;
}

// A handle whose effect has ended is ignored. The new place shows at the next UpdateEffectCards.
void UVordelPlayerSprite::MoveEffect(int32 Handle, const FVector& Location)
{
    for (FVordelSpriteFxCard& Card : EffectCards)
    {
        if (Handle != 0 && Card.EffectIndex >= 0 && Card.Handle == Handle)
        {
            Card.Location = Location;
        }
    }
}

// A negative EffectIndex marks the card as free. The component and its material stay for the next
// spawn.
void UVordelPlayerSprite::StopEffect(int32 Handle)
{
    for (FVordelSpriteFxCard& Card : EffectCards)
    {
        if (Handle != 0 && Card.EffectIndex >= 0 && Card.Handle == Handle)
        {
            Card.EffectIndex = -1;
            if (Card.Card)
            {
                Card.Card->SetVisibility(false);
            }
        }
    }
}

void UVordelPlayerSprite::StopEffects()
{
    for (FVordelSpriteFxCard& Card : EffectCards)
    {
        if (Card.EffectIndex >= 0)
        {
            Card.EffectIndex = -1;
            if (Card.Card)
            {
                Card.Card->SetVisibility(false);
            }
        }
    }
    // The glow went with the others; a handle left here would keep SpawnStateEffects from starting
    // a new one.
    GlowHandle = 0;
}

void UVordelPlayerSprite::HideCards()
{
    if (SlashCard && SlashCard->IsVisible())
    {
        SlashCard->SetVisibility(false);
    }
    StopEffects();
}

std::vector<std::string> UVordelPlayerSprite::GetEffectNames() const
{
    std::vector<std::string> Names;
    for (const FVordelSpriteFx& Fx : Data.Effects)
    {
        Names.emplace_back(Fx.Name);
    }
    return Names;
}

int32 UVordelPlayerSprite::GetSpawnCount(std::string_view Effect) const
{
    // Spawns are counted under lower-case names, so the lookup must be lowered too. An effect
    // never shown gives 0.
    const int32* Count = SpawnCounts.Find(Str::ToLower(Effect));
    return Count ? *Count : 0;
}

// Describes the cards in use as text. The sheet and frame are read back from the material, so the
// lines show what is drawn rather than what the data says.
std::vector<std::string> UVordelPlayerSprite::DescribeSlots() const
{
    std::vector<std::string> Lines;
    for (size_t I = 0; I < EffectCards.size(); ++I)
    {
        const FVordelSpriteFxCard& Card = EffectCards[I];
        if (Card.EffectIndex < 0 || !Card.Material || !Card.Card)
        {
            continue;
        }
        const UTexture* Sheet = Card.Material->GetTextureParameterValue("Sheet");
        const FLinearColor Frame = Card.Material->GetVectorParameterValue("Frame");
        Lines.push_back(Str::Printf(
            "slot %d %s age %.2f sheet %s frame %s flip %d | card %s visible %d at %s scale %s",
            static_cast<int32>(I), Data.Effects[static_cast<size_t>(Card.EffectIndex)].Name.c_str(), Card.Age,
            Sheet ? Sheet->GetName().c_str() : "none",
            Str::Printf("(R=%f,G=%f,B=%f,A=%f)", Frame.R, Frame.G, Frame.B, Frame.A).c_str(),
            Card.bFlip ? 1 : 0, Card.Card->GetName().c_str(), Card.Card->IsVisible() ? 1 : 0,
            Card.Card->GetComponentLocation().ToString().c_str(),
            Card.Card->GetComponentScale().ToString().c_str()));
    }
    return Lines;
}

void UVordelPlayerSprite::SetSleeping(bool bSleep)
{
    bSleeping = bSleep;
    // Cancels a wake under way in both cases, so falling asleep is not followed by the rest of an
    // old wake animation.
    WakeTimer = 0.f;
}

// Zero or less takes the length from the sprite data. The counter is part of the animation's key,
// so waking again during a wake starts it over.
void UVordelPlayerSprite::Wake(float Seconds)
{
    bSleeping = false;
    const float S = Seconds > 0.f ? Seconds : Data.WakeSeconds;
    ++WakeCount;
    WakeDuration = S;
    WakeTimer = S;
}

// Spreads one slash over two phases of the swing: Active fills the first half and Recovery the
// second. Halfway through Active is 0.25, halfway through Recovery 0.75. A negative progress means
// there is no slash to show.
void UVordelPlayerSprite::UpdateSlashCard(AVordelPlayerCharacter& Player, const FVector& Axis,
                                          const FVector& Normal, const FVector& CameraAt)
{
    bSlashShown = false;
    const UCombatComponent* Combat = Player.Combat.Get();
    float Progress = -1.f;
    if (Combat && Combat->GetSwingState() == ESwordState::Active)
    {
        Progress = Combat->GetPhaseAlpha() / 2.f;
    }
    else if (Combat && Combat->GetSwingState() == ESwordState::Recovery)
    {
        Progress = (Combat->GetPhaseAlpha() + 1.f) / 2.f;
    }
    const bool bDown = Combat && Combat->IsDownSwing();
    const char* const Effect = bDown                                    ? "slash_down"
                               : Combat && Combat->GetComboIndex() == 1 ? "slash_side2"
                                                                        : "slash_side";
    const int32 Index = Data.FindEffect(Effect);
    UTexture2D* Sheet =
        Index >= 0 ? FindEffectSheet(Data.Effects[static_cast<size_t>(Index)].Sheet) : nullptr;
    const bool bShow = SlashCard && SlashMaterial && !bSwapPose && Progress >= 0.f && Sheet;
    if (SlashCard && SlashCard->IsVisible() != bShow)
    {
        SlashCard->SetVisibility(bShow);
    }
    if (!bShow)
    {
        return;
    }
    bSlashShown = true;
    const FVordelSpriteFx& Fx = Data.Effects[static_cast<size_t>(Index)];
    const double C = Data.CmPerPixel;
    // An effect given in code bypasses the file's ranges: it still has one frame at least.
    const int32 Count = std::max(Fx.Frames, 1);
    // With 6 frames, progress 0.75 gives 4.5 and so column 4. Progress 1 would give 6, one past
    // the end, and is held at 5.
    const int32 Column = std::clamp(static_cast<int32>(Progress * Count), 0, Count - 1);
    // Set on every shown tick because the three slashes share this card and may come from
    // different sheets.
    SlashMaterial->SetTextureParameterValue("Sheet", Sheet);
    SlashMaterial->SetVectorParameterValue(
        "SheetSize",
        FLinearColor(static_cast<float>(Fx.SheetWidth), static_cast<float>(Fx.SheetHeight), 0, 0));
    SlashMaterial->SetVectorParameterValue("Frame", FrameRect(static_cast<double>(Column) * Fx.CellWidth,
                                                              static_cast<double>(Fx.Row) * Fx.CellHeight,
                                                              Fx.CellWidth, Fx.CellHeight, Fx.SheetWidth,
                                                              Fx.SheetHeight));
    SlashMaterial->SetScalarParameterValue("Flip", bFlip ? 1.f : 0.f);
    SlashMaterial->SetScalarParameterValue("Fade", Fade);
    const FVector Up(0, 0, 1);
    FVector Centre;
    if (bDown)
    {
        Centre = FeetPoint + Up * (-10 * C);
    }
    else
    {
        // The box is measured in pixels from the front and top of the body. With the fallbacks and
        // a body of 20 by 40, its centre lies (42 + 20) / 2 - 4 = 27 pixels ahead of the feet and
        // 40 + 2 - 20 = 22 above them.
        const double Dx = ArrayAt(Data.SlashBox, 0, -4.f);
        const double Dy = ArrayAt(Data.SlashBox, 1, -2.f);
        const double W = ArrayAt(Data.SlashBox, 2, 42.f);
        const double H = ArrayAt(Data.SlashBox, 3, 40.f);
        Centre = FeetPoint + Axis * ((bFlip ? -1.0 : 1.0) * ((W + Data.BodyWidth) / 2 + Dx) * C) +
                 Up * ((Data.BodyHeight - Dy - H / 2) * C);
    }
    // The extra pull orders the cards: the slash lies 15 in front of the sprite, and effects start
    // at 25.
    SlashCard->SetWorldTransform(MakeCardTransform(Centre, FQuat::MakeFromXY(Axis, Up * -1.0),
                                                   Fx.CellWidth * C, Fx.CellHeight * C, CameraAt, Normal,
                                                   TowardCamera + 15.f));
}

void UVordelPlayerSprite::UpdateEffectCards(float Dt, const FVector& Axis, const FVector& Normal,
                                            const FVector& CameraAt)
{
    const double C = Data.CmPerPixel;
    const FQuat Rotation = FQuat::MakeFromXY(Axis, FVector(0, 0, -1));
    for (FVordelSpriteFxCard& Card : EffectCards)
    {
        // A newly loaded sheet may list fewer effects than the one a card was started from, so the
        // index is checked against the present list.
        if (Card.EffectIndex < 0 || Card.EffectIndex >= static_cast<int32>(Data.Effects.size()) ||
            !Card.Card || !Card.Material)
        {
            continue;
        }
        const FVordelSpriteFx& Fx = Data.Effects[static_cast<size_t>(Card.EffectIndex)];
        const float Before = Card.Age;
        Card.Age = Before + Dt;
        // Uses the age before this tick, so a new effect shows its frame 0 even after a long tick.
        // At 12 frames a second, an age of 0.3 gives 3.6 and so frame 3.
        int32 Frame = static_cast<int32>(std::floor(Before * Fx.Fps));
        if (Fx.Loop)
        {
            Frame %= std::max(Fx.Frames, 1);
        }
        // An effect that does not loop frees its card after its last frame. A looping one never
        // gets that far, and only the age limit, a fade or a stop ends it.
        if (Frame >= Fx.Frames || Fade <= 0.004f || Card.Age > 12.f)
        {
            Card.EffectIndex = -1;
            Card.Card->SetVisibility(false);
            continue;
        }
        Card.Material->SetVectorParameterValue("Frame", FrameRect(static_cast<double>(Frame) * Fx.CellWidth,
                                                                  static_cast<double>(Fx.Row) * Fx.CellHeight,
                                                                  Fx.CellWidth, Fx.CellHeight, Fx.SheetWidth,
                                                                  Fx.SheetHeight));
        Card.Material->SetScalarParameterValue("Fade", Fade);
        const FVector At(Nearest(Card.Location.X / C) * C, Card.Location.Y, Nearest(Card.Location.Z / C) * C);
        Card.Card->SetWorldTransform(MakeCardTransform(At, Rotation, Fx.CellWidth * C, Fx.CellHeight * C,
                                                       CameraAt, Normal,
                                                       TowardCamera + 25.f + Card.DepthBias));
        // Shown only once the frame and the place are set, so a reused card does not flash its
        // last picture.
        if (!Card.Card->IsVisible())
        {
            Card.Card->SetVisibility(true);
        }
    }
}

FAnimInstanceProxy* UVordelPoseBlendInstance::CreateAnimInstanceProxy()
{
    return new FVordelPoseBlendProxy(this);
}

// Meant to be called repeatedly with the current time. Only a new key or animation raises Serial
// and so starts a blend; repeated calls just move Time on, and their blend length is ignored.
void UVordelPoseBlendInstance::SetPose(FName Key, UAnimSequence* InAnim, float InTime, float InBlendSeconds)
{
    if (Key != PoseKey || InAnim != Anim.Get())
    {
        PoseKey = Key;
        Anim = InAnim;
        ++Serial;
        BlendSeconds = std::max(InBlendSeconds, 0.f);
    }
    Time = InTime;
}

void FVordelPoseBlendProxy::PreUpdate(UAnimInstance* InAnimInstance, float DeltaSeconds)
{
    FAnimInstanceProxy::PreUpdate(InAnimInstance, DeltaSeconds);
    const auto* Instance = Cast<UVordelPoseBlendInstance>(InAnimInstance);
    if (!Instance)
    {
        return;
    }
    Anim = Instance->Anim.Get();
    Time = Instance->Time;
    if (Instance->Serial == Serial)
    {
        Elapsed += DeltaSeconds;
    }
    else
    {
        Serial = Instance->Serial;
        BlendSeconds = Instance->BlendSeconds;
        Elapsed = 0.f;
        // The old pose is taken later, in Evaluate, where LastPose is at hand. Elapsed starts at
        // 0, so the first frame of a blend still shows the old pose in full.
        bCaptureFrom = true;
    }
    if (BlendSeconds > 0.0001f)
    {
        const float T = std::clamp(Elapsed / BlendSeconds, 0.f, 1.f);
        Alpha = T * T * (3.f - 2.f * T);
    }
    else
    {
        // With no blend time the new pose is used at once, which also avoids dividing by zero.
        Alpha = 1.f;
    }
}

bool FVordelPoseBlendProxy::Evaluate(FPoseContext& Output)
{
    if (!Anim || !Output.Skeleton)
    {
        FAnimInstanceProxy::Evaluate(Output);
        return true;
    }
    Output.Pose = Anim->SamplePose(*Output.Skeleton, Time);
    if (bCaptureFrom)
    {
        bCaptureFrom = false;
        // LastPose is what was last shown, blending included, so a change in the middle of a blend
        // goes on from there without a jump.
        FromPose = LastPose;
    }
    // Before the first pose, or after a change in the number of bones, there is nothing to match
    // bone by bone, and the new pose shows directly.
    if (Alpha < 1.f && FromPose.size() == Output.Pose.size())
    {
        VordelPose::Blend(FromPose, Output.Pose, Alpha, Output.Pose);
    }
    LastPose = Output.Pose;
    return true;
}

// Out may be the same vector as To, as in Evaluate. This works because each bone is read in full
// before its entry is written, so the assignment must stay last in the loop.
void VordelPose::Blend(const std::vector<FTransform>& From, const std::vector<FTransform>& To, float A,
                       std::vector<FTransform>& Out)
{
    if (From.size() != To.size())
    {
        Out = To;
        return;
    }
    Out.resize(To.size());
    for (size_t I = 0; I < To.size(); ++I)
    {
        const FTransform& F = From[I];
        const FTransform& T = To[I];
        const FQuat& Q = T.Rotation;
        const double Dot = F.Rotation.X * Q.X + F.Rotation.Y * Q.Y + F.Rotation.Z * Q.Z + F.Rotation.W * Q.W;
        // A rotation and its negative turn a bone the same way. When the two point apart, the sign
        // of the old one is switched so the bone takes the shorter turn: at A 0.25 its weight is
        // -0.75 instead of 0.75.
        const double S = Dot < 0.0 ? -(1.0 - A) : 1.0 - A;
        FQuat R(F.Rotation.X * S + Q.X * A, F.Rotation.Y * S + Q.Y * A, F.Rotation.Z * S + Q.Z * A,
                F.Rotation.W * S + Q.W * A);
        const double Size = R.X * R.X + R.Y * R.Y + R.Z * R.Z + R.W * R.W;
        // A sum close to zero has no direction to normalise, so the bone gets no rotation instead
        // of invalid numbers.
        R = Size < 1e-8 ? FQuat::Identity : R.GetNormalized();
        Out[I] = FTransform(R, F.Translation + (T.Translation - F.Translation) * A,
                            F.Scale3D + (T.Scale3D - F.Scale3D) * A);
    }
}
