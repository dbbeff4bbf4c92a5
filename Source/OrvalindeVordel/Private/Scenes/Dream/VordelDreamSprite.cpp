/*
 * Plays clips from sprite sheets and places the current frame in the world. One shared holder
 * keeps the sprite data for the whole run, and components refer to it by sheet and clip index.
 * SetSheet has to succeed first: it prepares the material and starts the first clip, and until
 * then the playing and drawing methods return early. On a tick the clip clock picks a frame,
 * SetFrame announces the events passed on the way, and UpdatePlane updates the material and moves
 * the plane. SetPhaseProgress lets a caller choose the frame instead of the clock, one tick at a
 * time.
 */
#include "Scenes/Dream/VordelDreamSprite.h"

#include "Core/Paths.h"
#include "Framework/Assets.h"
#include "Framework/Camera.h"
#include "Framework/World.h"
#include "Kit/VordelBasicShapes.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Json/Json.h"
#include "Json/JsonRecord.h"

#include <cmath>

IMPLEMENT_CLASS(UVordelDreamSprite)

namespace
{
const char* const SpriteMaterialPath =
    "/Game/VordelDemo/Art/Player2D/M_VordelPlayer_Sprite.M_VordelPlayer_Sprite";

struct FSpriteDataHolder
{
    FVordelDreamSpriteData Data;
    bool bLoaded = false;
};

FSpriteDataHolder& Holder()
{
    static FSpriteDataHolder Value;
    return Value;
}

// Rounds to the nearest multiple of 4, with halves going up: 5.9 gives 4, 6 gives 8 and -6 gives
// -4.
double Grid4(double V)
{
    return std::floor(V / 4.0 + 0.5) * 4.0;
}
} // namespace

float FVordelDreamClip::GetFrameSeconds(int32 Frame) const
{
    if (Frame < 0 || Frame >= GetFrameCount())
    {
        return 0.1f;
    }
    return FMath::Max(DurationsMs[static_cast<size_t>(Frame)], 1.f) * 0.001f;
}

float FVordelDreamClip::GetTotalSeconds() const
{
    float Total = 0.f;
    for (int32 I = 0; I < GetFrameCount(); ++I)
    {
        Total += GetFrameSeconds(I);
    }
    return Total;
}

// The result points into Clips itself, which PlayClip relies on to work out the clip's index. Of
// two clips with the same name the first wins.
const FVordelDreamClip* FVordelDreamSheet::FindClip(FName Clip) const
{
    for (const FVordelDreamClip& C : Clips)
    {
        if (FName(C.Name) == Clip)
        {
            return &C;
        }
    }
    return nullptr;
}

bool FVordelDreamSheet::FindRect(FName Rect, FName Clip, int32 Frame, FVordelDreamPixelRect& Out) const
{
    int32 BestScore = -1;
    for (const FVordelDreamRect& R : Rects)
    {
        if (R.Rect.size() != 4 || FName(R.Name) != Rect)
        {
            continue;
        }
        int32 Score = 0;
        // A box without a clip fits any clip, and its Frame is then not looked at.
        if (!R.Clip.empty())
        {
            if (FName(R.Clip) != Clip)
            {
                continue;
            }
            Score = 1;
            if (R.Frame >= 0)
            {
                if (R.Frame != Frame)
                {
                    continue;
                }
                Score = 2;
            }
        }
        // Strictly greater, so among boxes of equal score the first in the list is kept. Out stays
        // untouched when nothing matches.
        if (Score > BestScore)
        {
            BestScore = Score;
            // The data gives left, top, width and height: {4, 6, 10, 12} becomes (4, 6, 14, 18).
            Out = {R.Rect[0], R.Rect[1], R.Rect[0] + R.Rect[2], R.Rect[1] + R.Rect[3]};
        }
    }
    return BestScore >= 0;
}

UVordelDreamSprite::UVordelDreamSprite()
{
    static TObjectPtr<UStaticMesh> Plane;
    if (!Plane)
    {
        Plane = LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::PlanePath);
    }
    SetStaticMesh(Plane.Get());
    SetCollisionEnabled(ECollisionEnabled::NoCollision);
    SetGenerateOverlapEvents(false);
    SetCanEverAffectNavigation(false);
    SetCastShadow(false);
    // Hidden until UpdatePlane finds a ready sheet and an opacity worth drawing.
    SetVisibility(false);
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.TickGroup = TG_PostPhysics;
}

const FVordelDreamSpriteData& UVordelDreamSprite::GetSpriteData()
{
    FSpriteDataHolder& H = Holder();
    if (H.bLoaded)
    {
        return H.Data;
    }
    // Set before the read, so a missing or broken file is tried and logged once instead of on
    // every call.
    H.bLoaded = true;
    const std::string Path = FPaths::ProjectContentDir() + "Data/dream_sprites.json";
    FJsonValue Root;
    std::string Error;
    if (FJson::LoadFile(Path, Root, Error) && Root.IsObject() && JsonToRecord(Root, H.Data, Path.c_str()))
    {
        UE_LOG(LogVordel, Log, "DreamSprite: %d sheets", static_cast<int32>(H.Data.Sheets.size()));
    }
    else
    {
        UE_LOG(LogVordel, Warning, "DreamSprite: cannot read %s (run tools/dreamart/make)", Path.c_str());
    }
    return H.Data;
}

// Pointers to sheets or clips obtained earlier must not be used after this call. Components keep
// their old indices, so they need SetSheet again to match the new data.
void UVordelDreamSprite::SetSpriteData(FVordelDreamSpriteData Data)
{
    Holder().Data = std::move(Data);
    Holder().bLoaded = true;
}

const FVordelDreamSheet* UVordelDreamSprite::FindSheet(FName Name)
{
    for (const FVordelDreamSheet& Sheet : GetSpriteData().Sheets)
    {
        if (FName(Sheet.Name) == Name)
        {
            return &Sheet;
        }
    }
    return nullptr;
}

bool UVordelDreamSprite::FindGlint(FName Sheet, FVordelPixelPoint& OutPoint)
{
    for (const FVordelDreamGlint& Glint : GetSpriteData().Glints)
    {
        if (FName(Glint.Sheet) == Sheet)
        {
            OutPoint = {Glint.X, Glint.Y};
            return true;
        }
    }
    return false;
}

// Looks the sheet up by index on each call instead of storing a pointer, so replaced data leaves
// no dangling pointer behind and an index past its end gives null.
const FVordelDreamSheet* UVordelDreamSprite::GetSheet() const
{
    const auto& Sheets = GetSpriteData().Sheets;
    return SheetIndex >= 0 && SheetIndex < static_cast<int32>(Sheets.size())
               ? &Sheets[static_cast<size_t>(SheetIndex)]
               : nullptr;
}

const FVordelDreamClip* UVordelDreamSprite::GetClip() const
{
    const FVordelDreamSheet* Sheet = GetSheet();
    return Sheet && ClipIndex >= 0 && ClipIndex < static_cast<int32>(Sheet->Clips.size())
               ? &Sheet->Clips[static_cast<size_t>(ClipIndex)]
               : nullptr;
}

bool UVordelDreamSprite::SetSheet(FName Sheet)
{
    SheetName = Sheet;
    SheetIndex = -1;
    // Cleared before any check, so each failing return below leaves the component unable to play
    // or draw, even if an earlier sheet had worked.
    bSheetReady = false;
    const auto& Sheets = GetSpriteData().Sheets;
    for (size_t I = 0; I < Sheets.size(); ++I)
    {
        if (FName(Sheets[I].Name) == Sheet)
        {
            SheetIndex = static_cast<int32>(I);
            break;
        }
    }
    const FVordelDreamSheet* Found = GetSheet();
    UMaterialInterface* Base = LoadObject<UMaterialInterface>(nullptr, SpriteMaterialPath);
    UTexture2D* Texture = Found ? LoadObject<UTexture2D>(nullptr, Found->Texture) : nullptr;
    if (!Found || !Base || !Texture || Found->Clips.empty())
    {
        UE_LOG(LogVordel, Warning,
               "DreamSprite: sheet %s, its texture or M_VordelPlayer_Sprite is missing (tools/dreamart/make)",
               *Sheet);
        SetVisibility(false);
        return false;
    }
    // Frames are cut from the sheet by the size the data gives; another picture would show pieces.
    if (Texture->GetSizeX() != Found->SheetWidth || Texture->GetSizeY() != Found->SheetHeight)
    {
        UE_LOG(LogVordel, Warning,
               "DreamSprite: sheet %s: its texture %s is %d x %d pixels where the sprite data gives %d x %d; "
               "it is not drawn",
               *Sheet, Found->Texture.c_str(), Texture->GetSizeX(), Texture->GetSizeY(), Found->SheetWidth,
               Found->SheetHeight);
        SetVisibility(false);
        return false;
    }
    // Nearest filtering keeps pixel edges hard and stops neighbouring frames from bleeding in. The
    // setting is made on the texture object itself, so other users of that texture get it too.
    if (Texture->Filter != TF_Nearest)
    {
        Texture->Filter = TF_Nearest;
        Texture->UpdateResource();
    }
    // One material instance serves all sheets of this component and is made anew only when its
    // parent is a different material.
    if (!Material || Material->Parent.Get() != Base)
    {
        Material = UMaterialInstanceDynamic::Create(Base, this);
        SetMaterial(0, Material.Get());
    }
    Material->SetTextureParameterValue("Sheet", Texture);
    Material->SetVectorParameterValue(
        "SheetSize",
        FLinearColor(static_cast<float>(Found->SheetWidth), static_cast<float>(Found->SheetHeight), 0, 0));
    bSheetReady = true;
    ClipIndex = -1;
    ClipName = NAME_None;
    PlayClip(FName(Found->Clips.front().Name), true, -1.f);
    return true;
}

bool UVordelDreamSprite::HasClip(FName Clip) const
{
    const FVordelDreamSheet* Sheet = GetSheet();
    return Sheet && Sheet->FindClip(Clip);
}

void UVordelDreamSprite::PlayClip(FName Clip, bool bRestart, float Seconds)
{
    const FVordelDreamSheet* Sheet = bSheetReady ? GetSheet() : nullptr;
    const FVordelDreamClip* Found = Sheet ? Sheet->FindClip(Clip) : nullptr;
    if (!Found)
    {
        return;
    }
    // Seconds is the time the whole clip should take: a 0.8 s clip asked to last 0.4 s runs at
    // rate 2. Zero or less means the authored speed. This comes before the early return below, so
    // a clip that is already running can change speed without restarting.
    PlayRate = Seconds > 0.f ? Found->GetTotalSeconds() / Seconds : 1.f;
    const int32 Index = static_cast<int32>(Found - Sheet->Clips.data());
    if (Index == ClipIndex && !bRestart)
    {
        return;
    }
    ClipIndex = Index;
    ClipName = FName(Found->Name);
    ClipSeconds = 0.f;
    bClipDone = false;
    // No frame has been entered yet. Without this, SetFrame(0) would return early when frame 0 was
    // showing, and the events of the new clip's first frame would be lost.
    FrameIndex = -1;
    SetFrame(0);
}

// Walks forward from the current frame to the wanted one, wrapping at the end, and announces the
// events of each frame it enters. In a clip of 4 frames, going from 1 to 3 announces 2 and 3, and
// going from 3 to 1 announces 0 and 1.
void UVordelDreamSprite::SetFrame(int32 Frame)
{
    const FVordelDreamClip* Clip = bSheetReady ? GetClip() : nullptr;
    if (!Clip || Frame == FrameIndex)
    {
        return;
    }
    const int32 Count = FMath::Max(Clip->GetFrameCount(), 1);
    int32 F = FrameIndex;
    // The step limit ends the walk after one round when the wanted frame lies outside the clip and
    // would never be reached.
    for (int32 Step = 0; F != Frame && Step < Count; ++Step)
    {
        F = F < 0 ? 0 : (F + 1) % Count;
        for (const FVordelDreamClipEvent& Event : Clip->Events)
        {
            if (Event.Frame == F)
            {
                OnClipEvent.Broadcast(ClipName, FName(Event.Name));
            }
        }
    }
    // Stored after the broadcasts, so a listener that reads FrameIndex still sees the frame being
    // left.
    FrameIndex = FMath::Clamp(Frame, 0, Count - 1);
}

// Shows the frame that lies Fraction of the way through one phase, where Phases holds the number
// of frames in each. With Phases {2, 3, 1} phase 1 starts at frame 2; if its frames last 100 ms
// each, Fraction 0.5 is 0.15 s in, which is frame 3.
void UVordelDreamSprite::SetPhaseProgress(int32 Phase, float Fraction)
{
    const FVordelDreamClip* Clip = bSheetReady ? GetClip() : nullptr;
    if (!Clip || Clip->Phases.empty())
    {
        return;
    }
    const int32 Phases = static_cast<int32>(Clip->Phases.size());
    int32 Start = 0;
    for (int32 I = 0; I < FMath::Min(Phase, Phases); ++I)
    {
        Start += Clip->Phases[static_cast<size_t>(I)];
    }
    int32 F = Start;
    // A negative phase keeps Start at 0, and one past the end leaves it after the last phase, to
    // be clamped to the clip below. A phase of no frames shows the frame where it would have
    // begun.
    if (Phase >= 0 && Phase < Phases && Clip->Phases[static_cast<size_t>(Phase)] >= 1)
    {
        const int32 C = Clip->Phases[static_cast<size_t>(Phase)];
        float T = 0.f;
        for (int32 I = Start; I < Start + C; ++I)
        {
            T += Clip->GetFrameSeconds(I);
        }
        float X = FMath::Clamp(Fraction, 0.f, 0.9999f) * T;
        while (F < Start + C - 1 && X >= Clip->GetFrameSeconds(F))
        {
            X -= Clip->GetFrameSeconds(F);
            ++F;
        }
    }
    SetFrame(FMath::Clamp(F, 0, FMath::Max(Clip->GetFrameCount() - 1, 0)));
    bClipDone = false;
    // Holds the frame for the next tick only, because TickComponent clears the flag. A caller has
    // to repeat the call every frame, or the clip goes on from its own ClipSeconds, which is not
    // changed here.
    bFrameHeld = true;
}

bool UVordelDreamSprite::FindRect(FName Rect, FVordelDreamPixelRect& Out) const
{
    const FVordelDreamSheet* Sheet = GetSheet();
    return Sheet && Sheet->FindRect(Rect, ClipName, FrameIndex, Out);
}

void UVordelDreamSprite::TickComponent(float DeltaTime, ELevelTick TickType,
                                       FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    const FVordelDreamClip* Clip = bSheetReady ? GetClip() : nullptr;
    if (!Clip)
    {
        return;
    }
    // UpdatePlane reads the player's reality mode, so that component has to tick first or the
    // plane would follow last frame's mode. The player may not exist yet, hence the retry on each
    // tick until the link is made.
    if (!bTickLinked)
    {
        if (AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
            Player && Player->Reality)
        {
            PrimaryComponentTick.AddPrerequisite(&Player->Reality->PrimaryComponentTick);
            bTickLinked = true;
        }
    }
    if (!bFrameHeld && !bClipDone && Clip->GetFrameCount() > 0)
    {
        ClipSeconds += DeltaTime * PlayRate;
        const float Length = Clip->GetTotalSeconds();
        float T = ClipSeconds;
        if (Clip->Loop)
        {
            T = std::fmod(ClipSeconds, FMath::Max(Length, 0.001f));
        }
        else if (ClipSeconds >= Length)
        {
            bClipDone = true;
            // Just inside the last frame, which a finished clip goes on showing.
            T = Length - 0.0001f;
        }
        int32 F = 0;
        while (F < Clip->GetFrameCount() - 1 && T >= Clip->GetFrameSeconds(F))
        {
            T -= Clip->GetFrameSeconds(F);
            ++F;
        }
        SetFrame(F);
    }
    bFrameHeld = false;
    // Runs for held and finished clips as well, since the owner and the camera can still move.
    UpdatePlane();
}

void UVordelDreamSprite::UpdatePlane()
{
    const FVordelDreamSheet* Sheet = bSheetReady ? GetSheet() : nullptr;
    const AActor* Owner = GetOwner();
    if (!Sheet || !Owner || !Material)
    {
        return;
    }
    const bool bVisible = Opacity > 0.004f && !Owner->IsHidden();
    if (bVisible != IsVisible())
    {
        SetVisibility(bVisible);
    }
    if (!bVisible)
    {
        return;
    }
    const AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    FVector R(1, 0, 0);
    if (Player && Player->Camera)
    {
        FVector Right = Player->Camera->GetComponentQuat().RotateVector(FVector(0, 1, 0));
        // Only the horizontal part counts, so the plane stays upright when the camera pitches or
        // rolls. If nothing horizontal is left, R keeps the world X axis.
        Right.Z = 0;
        if (Right.SizeSquared() > 1e-8)
        {
            R = Right.GetSafeNormal();
        }
    }
    const FVector U(0, 0, 1);
    // Points from the plane towards the viewer: with R along +X it is +Y.
    const FVector N = FVector::CrossProduct(R, U * -1.0);
    // Facing is a direction along world X. When the camera's right points to -X the picture has to
    // be mirrored for the same facing: Facing 1 with R.X at -0.7 gives -1, so the frame is
    // flipped.
    const double M = (R.X >= 0 ? 1.0 : -1.0) * Facing;
    bFlipped = M < 0;
    const double S = bFlipped ? -1.0 : 1.0;
    const USceneComponent* Root = Owner->GetRootComponent();
    FVector A = (Root ? Root->GetComponentLocation() : FVector::ZeroVector) + WorldOffset +
                R * (S * 4.0 * OffsetPixels.X) + U * (4.0 * OffsetPixels.Y);
    const URealityComponent* Reality = Player ? Player->Reality.Get() : nullptr;
    // Snaps X and Z to the pixel grid, also when there is no reality component. In first person
    // and during a switch the place stays unrounded, so the sprite does not move in 4 cm jumps.
    if (!Reality || (Reality->GetMode() != ERealityMode::FirstPerson3D && !Reality->bSwitching))
    {
        A.X = Grid4(A.X);
        A.Z = Grid4(A.Z);
    }
    LastDrawLocation = A;
    const double W = FMath::Max(Sheet->SheetWidth, 1);
    const double H = FMath::Max(Sheet->SheetHeight, 1);
    const FVordelDreamClip* Clip = GetClip();
    const int32 Row = Clip ? Clip->Row : 0;
    const int32 Col0 = Clip ? Clip->Col0 : 0;
    // Start and size of the frame as fractions of the sheet. With Col0 at 0, frame 3 of row 1 in
    // 32 x 32 frames on a 256 x 64 sheet starts at (0.375, 0.5) and measures (0.125, 0.5).
    Material->SetVectorParameterValue(
        "Frame",
        FLinearColor(static_cast<float>((Col0 + FrameIndex * Sheet->FrameWidth) / W),
                     static_cast<float>(Row * Sheet->FrameHeight / H),
                     static_cast<float>(Sheet->FrameWidth / W), static_cast<float>(Sheet->FrameHeight / H)));
    Material->SetScalarParameterValue("Flip", bFlipped ? 1.f : 0.f);
    Material->SetScalarParameterValue("Flat", FMath::Clamp(Flash, 0.f, 1.f));
    Material->SetScalarParameterValue("Fade", FMath::Clamp(Opacity, 0.f, 1.f));
    Material->SetScalarParameterValue("SelfLight", SelfLight);
    Material->SetVectorParameterValue("Tint", Tint);
    // Mirroring moves the pivot to the other side of the frame: pixel 10 of 32 becomes 22.
    const double Px = bFlipped ? Sheet->FrameWidth - Sheet->PivotX : Sheet->PivotX;
    // Shifts the centre so that the pivot pixel lands on A at 4 cm a pixel. A pivot at 10 in a
    // frame 32 wide lies 6 pixels left of the middle, so the centre goes 64 - 40 = 24 cm to the
    // right. PivotY counts down from the top of the frame.
    const FVector Centre = A + R * (2.0 * Sheet->FrameWidth - 4.0 * Px) +
                           U * (4.0 * Sheet->PivotY - 2.0 * Sheet->FrameHeight) + N * TowardCamera;
    const FQuat Rotation = FQuat::MakeFromXY(R, U * -1.0);
    // A plane of 100 cm scaled by 0.04 per pixel keeps each pixel at 4 cm: 32 pixels give 1.28, or
    // 128 cm.
    SetWorldTransform(
        FTransform(Rotation, Centre, FVector(0.04 * Sheet->FrameWidth, 0.04 * Sheet->FrameHeight, 1)));
}
