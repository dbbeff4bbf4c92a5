// The dream's mirror room: the hits, mends and topple, the camera moment and its moves, the shatter at
// the jungle's door, the side-view picture composed in memory, and the hook over the side camera.
#include "Scenes/Dream/VordelDreamMirror.h"

#include "Audio/VordelAudio.h"
#include "Audio/VordelDialogue.h"
#include "Core/Paths.h"
#include "Effects/VordelDissolve.h"
#include "Framework/Assets.h"
#include "Framework/MeshComponents.h"
#include "Framework/ScreenProjection.h"
#include "Framework/ShapeComponents.h"
#include "Framework/World.h"
#include "Kit/VordelBasicShapes.h"
#include "Kit/VordelPropKit.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/RealityComponent.h"
#include "Player/VordelPlayerCharacter.h"
#include "Reality/VordelDreamShift.h"
#include "Scenes/Dream/VordelDreamActorRegistry.h"
#include "Scenes/Dream/VordelDreamBits.h"
#include "Scenes/Dream/VordelDreamJungle.h"
#include "Scenes/Dream/VordelDreamLoops.h"
#include "Scenes/Dream/VordelDreamPixels.h"
#include "Scenes/Dream/VordelDreamScene.h"
#include "Scenes/Dream/VordelDreamSigns.h"
#include "Scenes/Dream/VordelForestKit.h"
#include "Scenes/Void/VordelPropDoor.h"
#include "Scenes/Void/VordelPropLadder.h"
#include "Scenes/Void/VordelPropMirror.h"
#include "Visuals/VordelVfx.h"

#include <algorithm>
#include <cmath>

// Runs a mirror that cracks under sword hits, topples on the third, and leads the player from the
// side view into 3D and on to the dream's end. Tick advances the timers, moves a one-way chain of
// phases through TickPhase, then refreshes the composed picture, the flat card and the gold
// mirror. The camera hook calls ApplyCamera separately, and the two sides meet in shared fields:
// Tick writes the pull, roll, shake and progress values, and ApplyCamera turns them into a view
// and places the bars. ApplyCamera also saves the last steady side view, which the 3D turn starts
// from, so that turn needs at least one flat frame before it.
IMPLEMENT_CLASS(AVordelDreamMirror)

namespace
{
const char* const CardMaterialPath =
    "/Game/VordelDemo/Art/Player2D/M_VordelPlayer_Sprite.M_VordelPlayer_Sprite";

// The mirror's hook on the side camera: a type of its own, so the mirror tells its binding from
// the scene's and never gives back a hook it did not take.
struct FVordelMirrorCameraHook
{
    TWeakObjectPtr<AVordelDreamMirror> Mirror;
    // Only compared, never followed: the weak pointer reads null while the mirror ends its play.
    const void* BoundBy = nullptr;

    // Once the mirror is gone this leaves the view as it came in, and the hook it replaced is not
    // called either. That is why EndPlay puts the earlier hook back.
    void operator()(FVector& Location, FRotator& Rotation, float& FieldOfView) const
    {
        if (AVordelDreamMirror* Owner = Mirror.Get())
        {
            Owner->ApplyCamera(Location, Rotation, FieldOfView);
        }
    }
};

const FVordelMirrorCameraHook* GetHook(const URealityComponent* Reality)
{
    // target() answers null when the stored callable has another type, so this doubles as the test
    // of whether the current hook came from a mirror.
    return Reality && Reality->ViewOverride ? Reality->ViewOverride.target<FVordelMirrorCameraHook>()
                                            : nullptr;
}

// Takes a picture only at the exact size asked for, since ComposePicture indexes the sheets with
// fixed widths. On failure Out is left empty, which ComposePicture reads as a layer to skip.
bool LoadPixels(const char* Name, int32 Width, int32 Height, std::vector<FColor>& Out)
{
    const std::string Path = FPaths::ProjectContentDir() + "UI/Dream/" + Name;
    UTexture2D* Texture = FImageUtils::ImportFileAsTexture2D(Path);
    const size_t Count = static_cast<size_t>(Width) * Height;
    if (!Texture || Texture->GetSizeX() != Width || Texture->GetSizeY() != Height ||
        Texture->Pixels.size() < Count)
    {
        UE_LOG(LogVordel, Warning, "Dream mirror: %s is missing or not %d x %d", Path.c_str(), Width, Height);
        Out.clear();
        return false;
    }
    Out.assign(Texture->Pixels.begin(), Texture->Pixels.begin() + static_cast<std::ptrdiff_t>(Count));
    return true;
}

// Progress 0..1 of a span that begins at Start and lasts Seconds, eased at both ends.
float Span(double T, double Start, double Seconds)
{
    // The floor on Seconds avoids a division by zero; a span of no length becomes a plain jump
    // from 0 to 1 just after Start.
    return static_cast<float>(VordelDreamMirror::Smooth((T - Start) / std::max(Seconds, 1e-4)));
}

FVector Lerp(const FVector& A, const FVector& B, double Alpha)
{
    return A + (B - A) * Alpha;
}

double Radians(double Degrees)
{
    return Degrees * UE_PI / 180.0;
}

// Every drawn part of an actor, the slot models' included.
std::vector<UPrimitiveComponent*> DrawnParts(AActor* Actor)
{
    std::vector<UPrimitiveComponent*> Parts;
    if (Actor)
    {
        Actor->GetComponents(Parts);
    }
    return Parts;
}

// Makes the mirror available to level objects under the name "mirror". The set-up function is
// empty because the mirror takes nothing from its object spec.
bool RegisterMirror()
{
    VordelDreamActorRegistry::Add("mirror", VordelDreamActorRegistry::MakeFactory<AVordelDreamMirror>(
                                                [](AVordelDreamMirror&, const FVordelDreamObjectSpec&) {}));
    return true;
}
// The value matters less than its initialiser, which performs the registration while the program
// loads. Without this constant nothing here would call RegisterMirror.
const bool bMirrorRegistered = RegisterMirror();
} // namespace

// ---------------------------------------------------------------------------------------------------
// The picture

double VordelDreamMirror::Smooth(double Q)
{
    if (Q <= 0.0)
    {
        return 0.0;
    }
    if (Q >= 1.0)
    {
        return 1.0;
    }
    // The curve is flat at both ends, so eased moves start and stop without a jerk. For example
    // 0.25 gives 0.0625 * 2.5 = 0.156, and 0.5 stays 0.5.
    return Q * Q * (3.0 - 2.0 * Q);
}

// Halves go toward plus infinity on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where
// std::round would give -3. Steps therefore stay evenly spaced as a value crosses zero.
int32 VordelDreamMirror::RoundHalfUp(double V)
{
    return static_cast<int32>(std::floor(V + 0.5));
}

bool VordelDreamMirror::IsInGlass(int32 I, int32 J)
{
    if (J < 14 || J > 49 || I < 17 || I > 109)
    {
        return false;
    }
    if (I > 34)
    {
        return true;
    }
    const double Di = I - 34.5;
    const double Dj = J - 31.5;
    return Di * Di + Dj * Dj <= 18.0 * 18.0;
}

// Paints each pixel from back to front: glass, recording camera, the pane overlay, cracks, then
// the frame. The mirror sheet holds three bands of 112 rows: the frame at row 0, the overlay at
// row 112 and the crack stages at row 224. Glass, camera and overlay are confined to the glass
// shape; cracks and frame may cover the whole picture.
void VordelDreamMirror::ComposePicture(const FVordelMirrorArt& Art, int32 GlassOffset, int32 CamColumn,
                                       int32 Frame, int32 HitCount, int32 HitSide, std::vector<FColor>& Out)
{
    constexpr int32 W = PictureWidth;
    constexpr int32 H = PictureHeight;
    Out.assign(static_cast<size_t>(W) * H, FColor(0, 0, 0, 0));
    // A sheet that failed to load is empty, so these size tests drop its layer and keep the
    // indexing below within bounds.
    const bool bMirror = Art.Mirror.size() >= 192u * 336u;
    const bool bGlass = Art.Glass.size() >= 64u * 100u;
    const bool bCam = Art.Cam.size() >= 48u * 32u;
    const auto MirrorAt = [&](int32 Row, int32 Column)
    { return Art.Mirror[static_cast<size_t>(Row) * 192 + Column]; };
    // Picks the crack cell: no hits give -1 and draw none, one hit gives cell 0, and three or more
    // stay on cell 2.
    const int32 Crack = std::min(HitCount, 3) - 1;
    const int32 CamFrame = Frame & 1;
    for (int32 I = 0; I < H; ++I)
    {
        for (int32 J = 0; J < W; ++J)
        {
            FColor& Pixel = Out[static_cast<size_t>(I) * W + J];
            if (IsInGlass(I, J))
            {
                const int32 Gx = J - GlassOffset;
                // The glass picture starts at row 13 of the whole, so the first glass row, 17,
                // reads its row 4. The column shifts with GlassOffset, and the bounds test below
                // leaves out columns that slide past the picture's edge.
                const int32 Gy = I - 13;
                if (bGlass && I > 12 && Gx >= 0 && Gx < 64 && Gy >= 0 && Gy < 100)
                {
                    VordelDreamPixels::BlendOver(Pixel, Art.Glass[static_cast<size_t>(Gy) * 64 + Gx]);
                }
                // The camera is read inside its own 24-column frame only, as the glass is read inside
                // the glass picture: columns left of it or past it belong to the other frame or to
                // nothing at all.
                const int32 Cx = J - CamColumn;
                if (bCam && I >= 77 && I <= 108 && Cx >= 0 && Cx < 24)
                {
                    // The sheet holds two frames side by side, each 24 columns wide. With
                    // CamColumn 24, picture column 30 is column 6 of the frame, which is sheet
                    // column 6 in frame 0 and 30 in frame 1.
                    VordelDreamPixels::BlendOver(
                        Pixel, Art.Cam[static_cast<size_t>(I - 77) * 48 + 24 * CamFrame + Cx]);
                }
                if (bMirror)
                {
                    VordelDreamPixels::BlendOver(Pixel, MirrorAt(I + 112, J));
                }
            }
            if (bMirror && Crack >= 0)
            {
                // The crack art is flipped for a hit from the right, so picture column 0 reads
                // column 63 of its cell. The flip stays inside the 64-column cell, so a stage does
                // not pick up pixels of its neighbour.
                const int32 Column = HitSide >= 1 ? 63 - J : J;
                VordelDreamPixels::BlendOver(Pixel, MirrorAt(I + 224, 64 * Crack + Column));
            }
            if (bMirror)
            {
                // The frame goes on last so that it covers the edges of the glass and any crack
                // that runs over it.
                VordelDreamPixels::BlendOver(Pixel, MirrorAt(I, J));
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Set-up

AVordelDreamMirror::AVordelDreamMirror()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    PrimaryActorTick.bCanEverTick = true;
    // Ticking after physics lets the distances and the hook work from positions already settled by
    // that step.
    PrimaryActorTick.TickGroup = TG_PostPhysics;

    Card = CreateDefaultSubobject<UStaticMeshComponent>("Card");
    Card->SetupAttachment(GetRootComponent());
    Card->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::PlanePath));
    Card->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Card->SetGenerateOverlapEvents(false);
    Card->SetCanEverAffectNavigation(false);
    Card->SetCastShadow(false);
    // The card sits on the third lighting channel alone, so lights that work on the first two do
    // not brighten it.
    Card->SetLightingChannels(false, false, true);
    // Stays hidden until UpdateCardAndGold finds that the view is flat and the web art has loaded.
    Card->SetVisibility(false);

    HitBox = CreateDefaultSubobject<UBoxComponent>("HitBox");
    HitBox->SetupAttachment(GetRootComponent());
    // These are half sizes, and the box is raised by its own half height, so it reaches from the
    // foot to 424 units up. It answers queries as an overlap and blocks nobody.
    HitBox->SetBoxExtent(FVector(96, 160, 212));
    HitBox->SetRelativeLocation(FVector(0, 0, 212));
    HitBox->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    HitBox->SetCollisionObjectType(ECC_WorldDynamic);
    HitBox->SetCollisionResponseToAllChannels(ECR_Overlap);
    HitBox->SetGenerateOverlapEvents(false);
    HitBox->SetCanEverAffectNavigation(false);
}

// The camera hook is not taken here: Tick takes it once there is a player whose view override is
// already set.
void AVordelDreamMirror::BeginPlay()
{
    AActor::BeginPlay();
    LoadArt();
    BuildGold();
    SpawnRooms();
    BuildBars();
    const FVector At = GetActorLocation();
    UE_LOG(LogVordel, Log, "Dream mirror: at (%.0f, %.0f, %.0f), web art %s, gold mirror %s", At.X, At.Y,
           At.Z, bWebArt ? "loaded" : "missing", Gold ? "up" : "missing");
}

void AVordelDreamMirror::LoadArt()
{
    // The three sheets are loaded before any is judged, so each missing one gets its own warning
    // in the log.
    const bool bMirror = LoadPixels("mirror.png", 192, 336, Art.Mirror);
    const bool bCam = LoadPixels("mirror_cam.png", 48, 32, Art.Cam);
    const bool bGlass = LoadPixels("mirror_glass.png", 64, 100, Art.Glass);
    UMaterialInterface* Base = LoadObject<UMaterialInterface>(nullptr, CardMaterialPath);
    // The web art counts as loaded only as a whole. If one part is missing, Picture stays null,
    // UpdatePicture does nothing, and the gold mirror is left standing in the flat view.
    bWebArt = bMirror && bCam && bGlass && Base;
    if (!bWebArt)
    {
        UE_LOG(
            LogVordel, Warning,
            "Dream mirror: no web art (Content/UI/Dream) or no card material; the gold mirror stands in the "
            "side view too");
        return;
    }
    Picture = UTexture2D::CreateTransient(VordelDreamMirror::PictureWidth, VordelDreamMirror::PictureHeight);
    if (!Picture)
    {
        bWebArt = false;
        return;
    }
    // Nearest filtering keeps the small picture's pixels hard when it is enlarged, and clamping
    // stops one edge from bleeding into the opposite one.
    Picture->Filter = TF_Nearest;
    Picture->SRGB = true;
    Picture->AddressX = TA_Clamp;
    Picture->AddressY = TA_Clamp;
    PicturePixels.assign(static_cast<size_t>(VordelDreamMirror::PictureWidth) *
                             VordelDreamMirror::PictureHeight,
                         FColor(0, 0, 0, 0));
    CardMaterial = UMaterialInstanceDynamic::Create(Base, this);
    CardMaterial->SetTextureParameterValue("Sheet", Picture.Get());
    CardMaterial->SetVectorParameterValue("SheetSize", FLinearColor(64, 112, 0, 0));
    CardMaterial->SetVectorParameterValue("Frame", FLinearColor(0, 0, 1, 1));
    CardMaterial->SetScalarParameterValue("Flip", 0.f);
    CardMaterial->SetScalarParameterValue("Flat", 0.f);
    CardMaterial->SetScalarParameterValue("Fade", 1.f);
    CardMaterial->SetScalarParameterValue("SelfLight", 1.f);
    CardMaterial->SetVectorParameterValue("Tint", FLinearColor(1, 1, 1, 1));
    Card->SetMaterial(0, CardMaterial.Get());
}

// Sets the gold mirror back from the lane by GoldBehindLane and puts the film camera 300 units in
// front of it, turned by half a circle to look back at the glass. When the mirror can't be built,
// the film camera is left out too.
void AVordelDreamMirror::BuildGold()
{
    UWorld* World = GetWorld();
    const FVector At = GetActorLocation();
    Gold = VordelForestKit::BuildGoldMirror(World, At - FVector(0, GoldBehindLane, 0), GoldYaw);
    if (!Gold)
    {
        return;
    }
    // The gold mirror is for show: sword hits are handled by this actor, and the player must be
    // able to walk past the model.
    Gold->SetActorEnableCollision(false);
    Gold->SetPartsLighting(true, true, false, false);
    // The kit's gilt burns to a pale glow under the jungle's lights; the tutorial's mirror gold reads.
    Gold->SetPartsTint(FLinearColor(1.1f, 0.75f, 0.18f, 1.f));
    Gold->MaxCaptureDistance = 2600.f;
    Gold->FullRateDistance = 1400.f;
    const double Yaw = Radians(GoldYaw);
    const FVector Front(std::cos(Yaw), std::sin(Yaw), 0);
    FilmCamera =
        VordelForestKit::BuildFilmCamera(World, Gold->GetActorLocation() + Front * 300.0, GoldYaw + 180.f);
    if (FilmCamera)
    {
        FilmCamera->SetActorScale3D(FVector(2.2));
        FilmCamera->SetActorEnableCollision(false);
        // Seen only in the gold mirror's reflection: the camera that records the dream is never in it.
        for (UPrimitiveComponent* Part : DrawnParts(FilmCamera.Get()))
        {
            Part->bVisibleInSceneCaptureOnly = true;
        }
    }
}

// The jungle and the bits are kept because later phases call them. The loops and the signs need no
// pointer here; the signs are reached through the static NotifyEvent.
void AVordelDreamMirror::SpawnRooms()
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    JungleRoom = World->SpawnActor<AVordelDreamJungle>(FVector::ZeroVector, FRotator::ZeroRotator);
    World->SpawnActor<AVordelDreamLoops>(FVector::ZeroVector, FRotator::ZeroRotator);
    World->SpawnActor<AVordelDreamSigns>(FVector::ZeroVector, FRotator::ZeroRotator);
    BitsRoom = World->SpawnActor<AVordelDreamBits>(FVector::ZeroVector, FRotator::ZeroRotator);
}

// Builds the two bars at the sides of the view as ladders with trunks, black and hidden at first.
// Their order counts: PlaceBars treats index 0 as the left bar and the next one as the right.
void AVordelDreamMirror::BuildBars()
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    for (const int32 S : {-1, 1})
    {
        const FTransform Place(FRotator(0, 90.0 + S * LadderToeInDegrees, 0), GetActorLocation());
        // Spawning is deferred so that the height, width and colour are in place before the ladder
        // finishes its construction.
        auto* Ladder = World->SpawnActorDeferred<AVordelPropLadder>(nullptr, Place);
        if (!Ladder)
        {
            continue;
        }
        Ladder->VisualSlot = "Tutorial.Ladder";
        Ladder->Color = FLinearColor::Black;
        Ladder->Height = 300.f;
        Ladder->Width = 72.f;
        Ladder->RailDepth = 6.f;
        World->FinishSpawningActor(Ladder, Place);
        BarTrunks.emplace_back(Ladder->AddCylinder(FVector(-52, -14.0 * S, -460), 96.f, 1480.f,
                                                   FLinearColor::Black, FRotator::ZeroRotator, false));
        BarTrunks.emplace_back(Ladder->AddCylinder(FVector(-20, -90.0 * S, 150), 84.f, 2700.f,
                                                   FLinearColor::Black, FRotator::ZeroRotator, false));
        for (UPrimitiveComponent* Part : DrawnParts(Ladder))
        {
            // With no lighting channel at all the parts catch no light and stay black silhouettes.
            // RevealBars later gives them a channel.
            Part->SetLightingChannels(false, false, false);
            Part->SetCastShadow(false);
        }
        Ladder->SetActorEnableCollision(false);
        Ladder->SetActorHiddenInGame(true);
        BarLadders.emplace_back(Ladder);
    }
}

// Gives back the earlier hook only while ours is still installed. If something else has since
// replaced it, putting the old one back would throw that newer hook away.
void AVordelDreamMirror::EndPlay(EEndPlayReason Reason)
{
    AVordelPlayerCharacter* Player = HookedPlayer.Get();
    if (Player && IsHookedTo(Player))
    {
        Player->Reality->ViewOverride = PrevViewOverride;
    }
    PrevViewOverride = nullptr;
    AActor::EndPlay(Reason);
}

bool AVordelDreamMirror::IsHookedTo(const AVordelPlayerCharacter* Player) const
{
    const FVordelMirrorCameraHook* Hook = Player ? GetHook(Player->Reality.Get()) : nullptr;
    // Matching the type is not enough, since another mirror's hook has the same type; the stored
    // address tells whose it is.
    return Hook && Hook->BoundBy == this;
}

AVordelPropLadder* AVordelDreamMirror::GetBarLadder(int32 Index) const
{
    return Index >= 0 && Index < static_cast<int32>(BarLadders.size())
               ? BarLadders[static_cast<size_t>(Index)].Get()
               : nullptr;
}

float AVordelDreamMirror::GetFallAlpha() const
{
    if (Phase == static_cast<uint8>(EVordelMirrorPhase::Standing))
    {
        return 0.f;
    }
    // Squaring makes the fall gather speed: halfway through FallSeconds the mirror has turned a
    // quarter of the way, 22.5 degrees. FallTime keeps growing after the landing, so the limit of
    // 1 holds the mirror flat.
    const float F = std::min(FallTime / std::max(FallSeconds, 1e-4f), 1.f);
    return F * F;
}

// ---------------------------------------------------------------------------------------------------
// Hits and phases

FVector2D AVordelDreamMirror::GetFootPixel() const
{
    const FVector Origin = AVordelDreamScene::GetOrigin();
    const FVector At = GetActorLocation();
    // Converts to level pixels at 4 units each, with Y counted downward. A foot 400 units right of
    // the origin and 200 below it is at pixel (100, 50).
    return FVector2D((At.X - Origin.X) / 4.0, (Origin.Z - At.Z) / 4.0);
}

void AVordelDreamMirror::Cue(FName Name) const
{
    if (UVordelAudio* Audio = UVordelAudio::Get(this))
    {
        Audio->PlayCueAt(this, Name, GetActorLocation() + FVector(0, 0, 220));
    }
}

void AVordelDreamMirror::Shake(float Amplitude, float Seconds)
{
    ShakeAmplitude = Amplitude;
    ShakeDuration = std::max(Seconds, 0.01f);
    ShakeLeft = ShakeDuration;
}

// Restarts PhaseTime alone. FallTime and LandTime run across several phases and are reset by
// Topple and Land.
void AVordelDreamMirror::SetPhase(EVordelMirrorPhase NewPhase)
{
    Phase = static_cast<uint8>(NewPhase);
    PhaseTime = 0.f;
}

// Hands control of the player to the mirror, from the topple until the camera moment ends, and
// again for the shatter. Sideways speed is cleared so the player doesn't slide on; vertical speed
// is left alone. A null player is ignored.
void AVordelDreamMirror::Hold(AVordelPlayerCharacter* Player)
{
    if (!Player)
    {
        return;
    }
    Player->SetHeldBy(this);
    if (UCharacterMovementComponent* Movement = Player->GetCharacterMovement())
    {
        Movement->Velocity.X = 0;
        Movement->Velocity.Y = 0;
    }
    if (UVordelDialogueSubsystem* Dialogue = UVordelDialogueSubsystem::Get(this))
    {
        Dialogue->ClearLine();
    }
}

// Counts hits that fall within HitWindow of one another and topples the mirror on the third. Hits
// after that are ignored because the phase is no longer Standing. HitCount then stays at 3, which
// keeps the last crack stage in the picture.
void AVordelDreamMirror::ReceiveSwordHit(AActor* Hitter, float Damage)
{
    if (Phase != static_cast<uint8>(EVordelMirrorPhase::Standing))
    {
        return;
    }
    if (HitWindowLeft <= 0.f)
    {
        HitCount = 0;
    }
    const int32 Before = HitCount;
    // The side must be settled before Topple, which throws the mirror the opposite way. A null
    // hitter counts as coming from the left.
    HitSide = Hitter && Hitter->GetActorLocation().X > GetActorLocation().X ? 1 : -1;
    ++HitCount;
    HitWindowLeft = HitWindow;
    static const float Amplitudes[] = {1.4f, 3.2f, 6.f};
    static const float Seconds[] = {0.9f, 0.9f, 0.5f};
    const int32 N = std::clamp(HitCount, 1, 3) - 1;
    Shake(Amplitudes[N], Seconds[N]);
    Cue("world_mirror_crack");
    const FVector2D Foot = GetFootPixel();
    ThrownShards = 0;
    if (AVordelDreamBits* Bits = BitsRoom.Get())
    {
        // Uses the count before this hit, so the three hits throw 5, 8 and 11 shards.
        ThrownShards = 3 * Before + 5;
        Bits->BurstShards(ThrownShards, FVector2D(Foot.X + 9.0 * HitSide, Foot.Y - 22.0), HitSide);
    }
    UE_LOG(LogVordel, Log, "Dream mirror: hit %d (from the %s)", HitCount, HitSide > 0 ? "right" : "left");
    AVordelDreamSigns::NotifyEvent("mirror_hit", this);
    if (HitCount >= 3)
    {
        Topple();
    }
}

// Starts the fall away from the hitter: a last blow from the right (HitSide 1) gives TopDir -1.
// The hold taken here lasts through the landing and the whole camera moment.
void AVordelDreamMirror::Topple()
{
    SetPhase(EVordelMirrorPhase::Falling);
    TopDir = -HitSide;
    FallTime = 0.f;
    HitWindowLeft = 0.f;
    Hold(AVordelPlayerCharacter::GetPlayer(this));
    Cue("world_mirror_shatter");
    UE_LOG(LogVordel, Log, "Dream mirror: it topples to the %s", TopDir > 0 ? "right" : "left");
    AVordelDreamSigns::NotifyEvent("mirror_topple", this);
}

// Tick calls this once, when the fall time is up. Resetting LandTime starts both the bounce and
// the wait before the next phase.
void AVordelDreamMirror::Land()
{
    SetPhase(EVordelMirrorPhase::Landed);
    LandTime = 0.f;
    Shake(5.f, 0.4f);
    Cue("world_mirror_shatter");
    AVordelDreamSigns::NotifyEvent("mirror_land", this);
    const FVector2D Foot = GetFootPixel();
    if (AVordelDreamBits* Bits = BitsRoom.Get())
    {
        Bits->BurstShards(22, FVector2D(Foot.X + 80.0 * TopDir, Foot.Y - 8.0), HitSide);
        Bits->BurstLeaves(10, Foot, TopDir);
    }
    if (UVordelVfxDirector* Vfx = UVordelVfxDirector::Get(this))
    {
        // Spreads the dust along the ground the fallen mirror covers, which is 448 units long for
        // the card.
        for (const double Reach : {120.0, 240.0, 360.0})
        {
            Vfx->SpawnLandDust(GetActorLocation() + FVector(Reach * TopDir, 0, 0), 1.6f);
        }
    }
}

void AVordelDreamMirror::TickStanding(AVordelPlayerCharacter* Player, float DeltaSeconds, double DistancePx)
{
    // Gives 1 at PullNearPx or closer and 0 at PullFarPx or farther, so the view leans toward the
    // mirror as the player approaches. The floor of 1 on the range avoids a division by zero if
    // the two distances are equal.
    const double Q = 1.0 - (DistancePx - PullNearPx) / std::max(PullFarPx - PullNearPx, 1.f);
    Pull = static_cast<float>(VordelDreamMirror::Smooth(Q));
    PullOffsetPx =
        static_cast<float>((GetActorLocation().X - Player->GetActorLocation().X) / 4.0 * PullShare * Pull);

    UVordelDialogueSubsystem* Dialogue = UVordelDialogueSubsystem::Get(this);
    // Each thought is spoken once, kept so by its flag. The second waits 3.4 seconds, just past
    // the 3.2 seconds of the first, and no longer depends on the distance. Without a dialogue
    // system the lines wait instead of being marked as said.
    if (!bLineOneSaid && DistancePx < ThoughtDistancePx && Dialogue)
    {
        Dialogue->SayText(this, "Dream", "There is no reflection.", 3.2f);
        bLineOneSaid = true;
        LineTwoDelay = 3.4f;
    }
    else if (bLineOneSaid && !bLineTwoSaid)
    {
        LineTwoDelay -= DeltaSeconds;
        if (LineTwoDelay <= 0.f && Dialogue)
        {
            Dialogue->SayText(this, "Dream", "Behind the glass, something is recording.", 3.2f);
            bLineTwoSaid = true;
        }
    }

    if (HitWindowLeft > 0.f)
    {
        HitWindowLeft -= DeltaSeconds;
        // The window ran out with no new hit, so the mirror heals. Clearing HitCount makes the
        // next picture free of cracks, and MendFlash drives the card's flash for 0.35 seconds.
        if (HitWindowLeft <= 0.f && HitCount > 0)
        {
            ++MendCount;
            HitCount = 0;
            MendFlash = 0.35f;
            Cue("reality_repair");
            UE_LOG(LogVordel, Log, "Dream mirror: the glass mends (%d)", MendCount);
            AVordelDreamSigns::NotifyEvent("mirror_mend", this);
        }
    }
}

void AVordelDreamMirror::BeginCameraMoment(AVordelPlayerCharacter* Player)
{
    bCameraMoment = true;
    MirrorShare = 0.f;
    // Must come before the clearing is set below, because RevealBars works out FilmSpot, which
    // centres the 3000-unit clearing.
    RevealBars();
    if (URealityComponent* Reality = Player->Reality.Get())
    {
        Reality->bThirdPerson = true;
        Reality->RequestMode(ERealityMode::FirstPerson3D);
    }
    UVordelDreamShift::Shift(this, 1.f, true);
    if (AVordelDreamJungle* Jungle = JungleRoom.Get())
    {
        Jungle->OpenThirdDimension();
        Jungle->ClearingTarget = 1.f;
        Jungle->Clearing = 1.f;
        Jungle->LastLight = -1.f;
        Jungle->ClearingMinX = static_cast<float>(FilmSpot.X - 1500.0);
        Jungle->ClearingMaxX = static_cast<float>(FilmSpot.X + 1500.0);
    }
    UE_LOG(
        LogVordel, Log,
        "Dream mirror: the camera moment; the bars are two trunks with ladders, the view turns into 3D (film "
        "camera at (%.0f, %.0f, %.0f))",
        FilmSpot.X, FilmSpot.Y, FilmSpot.Z);
    AVordelDreamSigns::NotifyEvent("camera_moment", this);
}

// Turns the black bars into lit wooden ladders and bark trunks, once. Setting bBarsRevealed also
// stops PlaceBars from hiding them, and a full Presence puts them at their final place at the
// picture's edge.
void AVordelDreamMirror::RevealBars()
{
    if (bBarsRevealed)
    {
        return;
    }
    bBarsRevealed = true;
    Presence = 1.f;
    for (const auto& Ladder : BarLadders)
    {
        if (!Ladder)
        {
            continue;
        }
        Ladder->SetActorHiddenInGame(false);
        for (UPrimitiveComponent* Part : DrawnParts(Ladder.Get()))
        {
            Part->SetLightingChannels(false, true, false);
            Part->SetCastShadow(false);
        }
        Ladder->SetPartsSurface("dark_wood/dark_wood_diff_2k", 110.f, FLinearColor(0.95f, 0.9f, 0.85f, 1.f),
                                0.7f);
    }
    if (UMaterialInstanceDynamic* Bark = VordelPropKit::MakeSurfaceMaterial(
            this, "file:UI/TutorialForest/bark.png", 150.f, FLinearColor(1.1f, 1.f, 0.92f, 1.f), 0.9f, false))
    {
        for (const auto& Trunk : BarTrunks)
        {
            if (Trunk)
            {
                Trunk->SetMaterial(0, Bark);
            }
        }
    }
    // This is where the dolly in ApplyCamera ends: the saved side view's X and Z, at FilmDistance
    // along Y. PlaceFallenCamera builds its props around it.
    FilmSpot = FVector(SideCamLocation.X, FilmDistance, SideCamLocation.Z);
}

void AVordelDreamMirror::BeginShatter(AVordelPlayerCharacter* Player)
{
    SetPhase(EVordelMirrorPhase::Shattering);
    Hold(Player);
    Shake(4.5f, 0.45f);
    Cue("world_mirror_shatter");
    // The cracks start from the player's place on the screen, as a share of its size, or from the
    // centre if that can't be found. Keeping it between 0.1 and 0.9 holds it off the edges: x =
    // 1270 on a 1280-wide view gives 0.99 and becomes 0.9.
    FVector2D Eye(0.5, 0.5);
    FVector2D Screen;
    const APlayerController* Controller = Player ? Cast<APlayerController>(Player->GetController()) : nullptr;
    if (Player && FScreenProjection::ProjectWorldToScreen(Controller, Player->GetActorLocation(), Screen))
    {
        FVector2D Size = FScreenProjection::GetViewportSize();
        if (Size.X < 1 || Size.Y < 1)
        {
            Size = FVector2D(1280, 720);
        }
        Eye = FVector2D(std::clamp(Screen.X / Size.X, 0.1, 0.9), std::clamp(Screen.Y / Size.Y, 0.1, 0.9));
    }
    // This applies to the next dissolve, so it has to be set before DissolveScreen is called.
    UVordelDissolve::SetNextCrackShare(this, 0.7f);
    // The dissolve is asked to run longer than the phase, so the phase ends with it about 85
    // percent done: a 1.7-second phase would ask for 2 seconds. TickPhase then finishes it early.
    UVordelDissolve::DissolveScreen(this, ShatterSeconds / 0.85f, Eye, FVector2D::ZeroVector, nullptr,
                                    EVordelDissolveStyle::Shards);
    AVordelDreamSigns::NotifyEvent("dream_shatter", this);
}

// Moves on by at most one phase per call. Tick calls it with a valid player after adding to the
// timers, and handles the step from Falling to Landed itself.
void AVordelDreamMirror::TickPhase(AVordelPlayerCharacter* Player)
{
    switch (GetPhase())
    {
    case EVordelMirrorPhase::Landed:
        if (LandTime >= HoldAfterLanding)
        {
            SetPhase(EVordelMirrorPhase::Holding);
        }
        break;
    case EVordelMirrorPhase::Holding:
        if (PhaseTime >= HoldBeforeTurnSeconds)
        {
            SetPhase(EVordelMirrorPhase::CameraMoment);
            // Arms the one-time start below. While this is false the phase is still unrolling the
            // view in 2D; BeginCameraMoment sets it.
            bCameraMoment = false;
            if (UVordelDialogueSubsystem* Dialogue = UVordelDialogueSubsystem::Get(this))
            {
                Dialogue->ClearLine();
            }
        }
        break;
    case EVordelMirrorPhase::CameraMoment:
    {
        // Falls from 1 to 0 over UnrollSeconds. Tick multiplies the camera roll by it and the card
        // fades with it, so the picture turns upright while the mirror disappears.
        MirrorShare =
            static_cast<float>(1.0 - VordelDreamMirror::Smooth(PhaseTime / std::max(UnrollSeconds, 1e-4f)));
        if (!bCameraMoment && PhaseTime >= UnrollSeconds)
        {
            BeginCameraMoment(Player);
        }
        if (!bCameraMoment)
        {
            break;
        }
        MirrorShare = 0.f;
        // Runs three moves in turn, with a pause after the first. If the reveal took 2 seconds,
        // the pause 1, the crane 2 and the travel 3, Dolly would run from 0 to 2, Crane from 3 to
        // 5 and Travel from 5 to 8.
        const double T = PhaseTime - UnrollSeconds;
        const double CraneStart = RevealSeconds + RevealHoldSeconds;
        const double TravelStart = CraneStart + CraneSeconds;
        Dolly = Span(T, 0.0, RevealSeconds);
        Crane = Span(T, CraneStart, CraneSeconds);
        Travel = Span(T, TravelStart, TravelSeconds);
        // The far wood grows back once the view has travelled most of its way.
        AVordelDreamJungle* Jungle = JungleRoom.Get();
        if (Travel > 0.55f && Jungle && Jungle->ClearingTarget > 0.5f)
        {
            Jungle->ClearingTarget = 0.f;
        }
        const URealityComponent* Reality = Player->Reality.Get();
        // Also waits for the switch to 3D to finish, so control does not return halfway through
        // it. Travel simply rests at 1 meanwhile.
        if (T >= TravelStart + TravelSeconds && !(Reality && Reality->bSwitching))
        {
            SetPhase(EVordelMirrorPhase::AtDoor);
            Travel = 1.f;
            // Clears the pull left over from the mirror, because the ordinary camera path, which
            // adds it, takes over again from here.
            PullOffsetPx = 0.f;
            AVordelPlayerCharacter::ReleaseHold(this, Player);
            Player->bManualCutEnabled = true;
            UE_LOG(LogVordel, Log, "Dream mirror: the camera moment ends; the player walks in 3D");
        }
        break;
    }
    case EVordelMirrorPhase::AtDoor:
    {
        const AVordelDreamJungle* Jungle = JungleRoom.Get();
        const AVordelPropDoor* Door = Jungle ? Jungle->ExitDoor.Get() : nullptr;
        if (!Door)
        {
            // Without the door nothing would ever end the dream: end it here rather than wait for ever.
            UE_LOG(LogVordel, Error, "Dream mirror: the jungle has no exit door; the dream shatters now");
            BeginShatter(Player);
        }
        else if (Door->IsOpen())
        {
            BeginShatter(Player);
        }
        break;
    }
    case EVordelMirrorPhase::Shattering:
        if (PhaseTime >= ShatterSeconds)
        {
            SetPhase(EVordelMirrorPhase::Flash);
            if (UVordelDissolve* Dissolve = UVordelDissolve::Get(this))
            {
                // The shards are let go and finished before the black dissolve starts, so the two
                // don't run at the same time.
                Dissolve->ReleaseHold();
                if (Dissolve->bActive)
                {
                    Dissolve->Finish(true);
                }
            }
            UVordelDissolve::DissolveColour(this, FLinearColor::Black, 1.3f, FVector2D(0.5, 0.5),
                                            FVector2D::ZeroVector, EVordelDissolveStyle::Ash);
        }
        break;
    case EVordelMirrorPhase::Flash:
        if (PhaseTime >= FlashSeconds)
        {
            // Done is the last phase: Tick stops the timers and TickPhase from here on, and the
            // event tells the signs that the dream is over.
            SetPhase(EVordelMirrorPhase::Done);
            UE_LOG(LogVordel, Log, "Dream mirror: the dream shatters; the dream ends");
            AVordelDreamSigns::NotifyEvent("mirror_shattered", this);
        }
        break;
    default:
        break;
    }
}

void AVordelDreamMirror::Tick(float DeltaSeconds)
{
    AActor::Tick(DeltaSeconds);
    AVordelPlayerCharacter* Player = AVordelPlayerCharacter::GetPlayer(this);
    if (!Player)
    {
        return;
    }
    URealityComponent* Reality = Player->Reality.Get();
    // Waits for a hook to wrap and keeps it so ApplyCamera can call it first. The ownership test
    // matters: saving our own hook as the earlier one would make ApplyCamera call itself without
    // end. If another hook is installed later, the next tick wraps that one.
    if (Reality && Reality->ViewOverride && !IsHookedTo(Player))
    {
        PrevViewOverride = Reality->ViewOverride;
        Reality->ViewOverride = FVordelMirrorCameraHook{TWeakObjectPtr<AVordelDreamMirror>(this), this};
        HookedPlayer = Player;
    }
    if (!bPlayerUnreflected && Gold)
    {
        for (UPrimitiveComponent* Part : DrawnParts(Player))
        {
            Gold->HideFromReflection(Part);
        }
        bPlayerUnreflected = true;
    }
    RunTime += DeltaSeconds;
    MendFlash = std::max(MendFlash - DeltaSeconds, 0.f);

    const double DistancePx = std::abs(GetActorLocation().X - Player->GetActorLocation().X) / 4.0;
    const bool bStanding = Phase == static_cast<uint8>(EVordelMirrorPhase::Standing);
    // The bars come in while the player is near a standing mirror, and stay in once it has begun
    // to fall. Presence moves toward the goal at a steady rate, taking BarInSeconds for the whole
    // way.
    const float PresenceGoal = !bStanding || DistancePx < PullFarPx ? 1.f : 0.f;
    const float Step = DeltaSeconds / std::max(BarInSeconds, 1e-3f);
    Presence = PresenceGoal > Presence ? std::min(Presence + Step, PresenceGoal)
                                       : std::max(Presence - Step, PresenceGoal);

    if (bStanding)
    {
        TickStanding(Player, DeltaSeconds, DistancePx);
    }
    else if (Phase < static_cast<uint8>(EVordelMirrorPhase::Done))
    {
        PhaseTime += DeltaSeconds;
        FallTime += DeltaSeconds;
        // LandTime stands still during the fall, and Land sets it to zero. The landing is tested
        // before TickPhase so that TickPhase sees the new phase.
        if (Phase != static_cast<uint8>(EVordelMirrorPhase::Falling))
        {
            LandTime += DeltaSeconds;
        }
        if (Phase == static_cast<uint8>(EVordelMirrorPhase::Falling) && FallTime >= FallSeconds)
        {
            Land();
        }
        TickPhase(Player);
    }

    const double F = bStanding ? 0.0 : GetFallAlpha();
    const double LandShare = LandTime / std::max(BounceSeconds, 1e-4f);
    const bool bBouncing =
        Phase >= static_cast<uint8>(EVordelMirrorPhase::Landed) && LandShare > 0.0 && LandShare < 1.0;
    // After landing, half a sine wave lifts the view back by up to Bounce of the full turn and
    // lets it settle within BounceSeconds.
    const double B = bBouncing ? Bounce * std::sin(UE_PI * LandShare) : 0.0;
    // The view rolls against the fall: with TopDir 1 and the mirror flat this is -90 degrees, and
    // a quarter of the way it is -22.5. MirrorShare takes the roll out again during the unroll.
    ToppleRoll = static_cast<float>((F - B) * MirrorShare * (-TopDir * 90.0));

    if (ShakeLeft > 0.f)
    {
        ShakeLeft -= DeltaSeconds;
        const double Scale = ShakeAmplitude * std::max(ShakeLeft, 0.f) / std::max(ShakeDuration, 1e-3f);
        ShakeOffset =
            FVector2D(ShakeStream.FRandRange(-1.f, 1.f) * Scale, ShakeStream.FRandRange(-1.f, 1.f) * Scale);
    }
    else
    {
        ShakeOffset = FVector2D::ZeroVector;
    }

    // These come last so that the picture, card and gold mirror use this tick's phase, hits and
    // fall.
    UpdatePicture(Player);
    UpdateCardAndGold(AVordelPlayerCharacter::GetFlatViewAlpha(this));
}

// ---------------------------------------------------------------------------------------------------
// Picture, card and gold mirror

void AVordelDreamMirror::UpdatePicture(const AVordelPlayerCharacter* Player)
{
    if (!bWebArt || !Picture)
    {
        return;
    }
    // Player offset in level pixels, limited to 160 either way. Glass and camera slide against the
    // player at different rates, which gives depth: at 0 they are at 0 and 24, and at 100 pixels
    // to the right they are at -6 and 12.
    const double P = std::clamp((Player->GetActorLocation().X - GetActorLocation().X) / 4.0, -160.0, 160.0);
    const int32 Offset = VordelDreamMirror::RoundHalfUp(-0.06 * P);
    const int32 Column = VordelDreamMirror::RoundHalfUp(36.0 - 0.12 * P) - 12;
    // Changes the camera's frame 1.6 times a second, once every 0.625 seconds.
    const int32 Frame = static_cast<int32>(std::floor(1.6 * RunTime)) % 2;
    // Composing and uploading are skipped while nothing visible has changed. Any further input to
    // ComposePicture must be added to this test, or the picture would go stale.
    if (Offset == PaintedOffset && Column == PaintedColumn && Frame == PaintedFrame &&
        HitCount == PaintedHits && HitSide == PaintedSide)
    {
        return;
    }
    PaintedOffset = Offset;
    PaintedColumn = Column;
    PaintedFrame = Frame;
    PaintedHits = HitCount;
    PaintedSide = HitSide;
    VordelDreamMirror::ComposePicture(Art, Offset, Column, Frame, HitCount, HitSide, PicturePixels);
    Picture->Pixels = PicturePixels;
    Picture->UpdateResource();
}

void AVordelDreamMirror::UpdateCardAndGold(float FlatView)
{
    const FVector Foot = GetActorLocation();
    const double F = Phase == static_cast<uint8>(EVordelMirrorPhase::Standing) ? 0.0 : GetFallAlpha();
    const double Angle = Radians(TopDir * F * 90.0);
    // Up turns toward +X for a positive angle about +Y: the mirror falls to the TopDir side.
    const FQuat Turn(FVector(0, 1, 0), Angle);
    // The turn is about a point 100 units out on the falling side, near the foot, so the mirror
    // tips over an edge instead of spinning about its centre. Card and gold mirror share both the
    // point and the turn, so they fall alike.
    const FVector Pivot = Foot + FVector(100.0 * TopDir, 0, 0);
    // The card and the gold mirror are not shown together. Without web art this stays false, so
    // the gold mirror appears in the flat view as well.
    const bool bShowCard = bWebArt && FlatView > 0.5f && MirrorShare > 0.001f;
    if (Card)
    {
        if (Card->IsVisible() != bShowCard)
        {
            Card->SetVisibility(bShowCard);
        }
        if (bShowCard)
        {
            // Half of the card's 448-unit height, so its lower edge rests at the foot. The scale
            // further down follows from 4 units per pixel: 64 by 112 pixels are 256 by 448 units,
            // on a plane 100 units wide.
            const FVector Rest = Foot + FVector(0, -20, 224);
            // Lays the plane's X along the level and its Y downward, so picture rows run down and
            // the face points to +Y, where the side camera stands.
            const FQuat Face = Turn * FQuat::MakeFromXY(FVector(1, 0, 0), FVector(0, 0, -1));
            Card->SetWorldTransform(
                FTransform(Face, Pivot + Turn.RotateVector(Rest - Pivot), FVector(2.56, 4.48, 1)));
            if (CardMaterial)
            {
                // The mend flash starts at 0.7 and fades to nothing in 0.35 seconds; halfway
                // through it is 0.35.
                CardMaterial->SetScalarParameterValue("Flat", std::min(MendFlash / 0.35f, 1.f) * 0.7f);
                CardMaterial->SetScalarParameterValue("Fade", MirrorShare);
            }
        }
    }
    if (Gold)
    {
        const bool bHidden = bShowCard || MirrorShare <= 0.001f;
        if (Gold->IsHidden() != bHidden)
        {
            Gold->SetActorHiddenInGame(bHidden);
        }
        Gold->SetCrackStage(Phase == static_cast<uint8>(EVordelMirrorPhase::Standing) ? std::min(HitCount, 2)
                                                                                      : 2);
        const FVector Rest = Foot - FVector(0, GoldBehindLane, 0);
        const FQuat Yaw = FRotator(0, GoldYaw, 0).Quaternion();
        Gold->SetActorTransform(FTransform(Turn * Yaw, Pivot + Turn.RotateVector(Rest - Pivot), FVector(1)));
    }
}

// ---------------------------------------------------------------------------------------------------
// The camera

void AVordelDreamMirror::PlaceBars(const FVector& Camera, float FieldOfView)
{
    // L is half the width of the view at the bars. Standing them L / TanHalf ahead of the camera
    // keeps that true for any field of view, so they hold their size on screen while the lens
    // changes: a half-angle tangent of 0.5 puts them at 2 L, one of 1 at L.
    const double L = 960.0 / std::max(FilmDistance, 1.f) * LadderDistance;
    // Place of the bars as a share of the half width. At no presence they stand at 1.08, just
    // outside the picture, and slide in to BarEdge as Presence rises.
    const double E = 1.08 + (BarEdge - 1.08) * VordelDreamMirror::Smooth(Presence);
    const double TanHalf = std::max(std::tan(Radians(FieldOfView) / 2.0), 0.0005);
    for (size_t K = 0; K < BarLadders.size(); ++K)
    {
        AVordelPropLadder* Ladder = BarLadders[K].Get();
        if (!Ladder)
        {
            continue;
        }
        const double S = K == 0 ? -1.0 : 1.0;
        const double Yaw = 90.0 + S * LadderToeInDegrees;
        const FVector U(std::cos(Radians(Yaw)), std::sin(Radians(Yaw)), 0);
        const FVector At(Camera.X + E * L * S - 3.0 * U.X + 36.0 * S * U.Y,
                         Camera.Y - L / TanHalf - 3.0 * U.Y - 36.0 * S * U.X,
                         Camera.Z - FilmLensHeight - 3.0 * U.Z);
        Ladder->SetActorLocationAndRotation(At, FRotator(0, Yaw, 0));
        // Before the reveal this decides whether the bars show. Afterwards RevealBars has shown
        // them for good.
        if (!bBarsRevealed)
        {
            const bool bHidden = Presence <= 0.f;
            if (Ladder->IsHidden() != bHidden)
            {
                Ladder->SetActorHiddenInGame(bHidden);
            }
        }
    }
}

void AVordelDreamMirror::PlaceFallenCamera()
{
    // Set before anything is built, so a failed build is not tried again on each frame. It also
    // ends the calls to PlaceBars, which leaves the bars standing where they are.
    bFilmPlaced = true;
    UWorld* World = GetWorld();
    const FVector Feet(FilmSpot.X, FilmSpot.Y + 60.0, FilmSpot.Z - FilmLensHeight);
    FallenTrunk = VordelForestKit::BuildLadderTrunk(World, Feet - FVector(0, 0, 1400), 1400.f, 300.f);
    if (FallenTrunk)
    {
        FallenTrunk->SetActorEnableCollision(false);
    }
    FallenCamera = VordelForestKit::BuildFilmCamera(World, Feet + FVector(0, 0, 20), 0.f);
    if (FallenCamera)
    {
        // The prop lies on its side with the same roll the side view had when the mirror lay flat,
        // -90 * TopDir.
        FallenCamera->SetActorRotation(FRotator(0, -90, -90.0 * TopDir));
        FallenCamera->SetActorEnableCollision(false);
    }
}

void AVordelDreamMirror::ApplyCamera(FVector& Location, FRotator& Rotation, float& FieldOfView)
{
    if (PrevViewOverride)
    {
        // The earlier hook goes first, so the mirror works on top of the scene's own framing.
        PrevViewOverride(Location, Rotation, FieldOfView);
    }
    const AVordelPlayerCharacter* Player = HookedPlayer.Get();
    const URealityComponent* Reality = Player ? Player->Reality.Get() : nullptr;
    if (!Reality)
    {
        return;
    }
    if (GetPhase() == EVordelMirrorPhase::CameraMoment && bCameraMoment && bSideCamSaved)
    {
        const double D0 = std::max(static_cast<double>(FilmDistance) + 1.0, SideCamLocation.Y);
        // Interpolates the distance by ratio, so the approach looks even: from 1600 to 400 the
        // halfway point is 800, not 1000.
        const double D =
            std::exp(std::log(D0) + (std::log(static_cast<double>(FilmDistance)) - std::log(D0)) * Dolly);
        // Keeps tan(half angle) times distance constant, so things at Y = 0 keep their size while
        // the depth around them opens up. Moving from 1600 to 400 makes the tangent four times as
        // large.
        const double F = 2.0 * std::atan(std::tan(Radians(SideCamFov) / 2.0) * D0 / D) * 180.0 / UE_PI;
        const FVector Base(SideCamLocation.X, D, SideCamLocation.Z);
        if (!bFilmPlaced)
        {
            // Done before PlaceFallenCamera, so the bars get their final place at the full dolly
            // before further placing stops.
            PlaceBars(Base, static_cast<float>(F));
            if (Dolly >= 1.f)
            {
                PlaceFallenCamera();
            }
        }
        FRotator Target = SideCamRotation;
        Target.Pitch += Crane * CranePitchDegrees;
        const FVector P0 = Base + CraneOffset * Crane;
        // Location and Rotation still hold the view from the earlier hook. At full Travel the
        // result is exactly that view, so leaving this branch in the next phase causes no jump.
        Location = Lerp(P0, Location, Travel);
        Rotation = FQuat::Slerp(Target.Quaternion(), Rotation.Quaternion(), Travel).Rotator();
        FieldOfView = static_cast<float>(F + (FieldOfView - F) * Travel);
        return;
    }
    const double A = Reality->GetBlend();
    // The pull is rounded to whole level pixels before it is turned into units, so a pull of 12.5
    // moves the camera by 13 * 4 = 52 units in the flat view. It fades out as the blend rises.
    const double N = VordelDreamMirror::RoundHalfUp(PullOffsetPx);
    Location.X += 4.0 * (1.0 - A) * N;
    const double Z = (Zoom - 1.0) * (1.0 - A) + 1.0;
    if (Z > 1.001)
    {
        FieldOfView =
            static_cast<float>(2.0 * std::atan(std::tan(Radians(FieldOfView) / 2.0) / Z) * 180.0 / UE_PI);
    }
    // Saved in a fully flat view, before shake and roll are added, so the dolly starts from a
    // steady, upright frame.
    const bool bSaved = 1.0 - A > 0.999 && Phase < static_cast<uint8>(EVordelMirrorPhase::AtDoor);
    if (bSaved)
    {
        SideCamLocation = Location;
        SideCamRotation = Rotation;
        SideCamFov = FieldOfView;
        bSideCamSaved = true;
    }
    const FQuat View = Rotation.Quaternion();
    Location += (View.RotateVector(FVector(0, 1, 0)) * ShakeOffset.X +
                 View.RotateVector(FVector(0, 0, 1)) * ShakeOffset.Y) *
                4.0;
    Rotation.Roll += ToppleRoll;
    if (!bSaved)
    {
        return;
    }
    if (!bFilmPlaced)
    {
        FVector BarCamera = Location;
        if (std::abs(ToppleRoll) <= 0.05f)
        {
            // Snaps to the 4-unit pixel grid while the view is upright, so 1003 becomes 1004.
            // During a roll the exact position is used.
            BarCamera.X = std::round(BarCamera.X / 4.0) * 4.0;
        }
        PlaceBars(BarCamera, FieldOfView);
    }
    const double E = std::clamp(std::abs(ToppleRoll) / 90.0, 0.0, 1.0);
    if (E > 0.0)
    {
        // Widens the view as it rolls. At 90 degrees the tangent grows by 16/9, so on a 16:9
        // screen the short side shows as much as the width did before; at 45 degrees it grows by
        // 1.39. The bars were placed above for the view before this widening.
        FieldOfView = static_cast<float>(
            2.0 * std::atan((1.0 + 0.7777778 * E) * std::tan(Radians(FieldOfView) / 2.0)) * 180.0 / UE_PI);
    }
}
