/*
 * Plays the small looping pictures of the dream level: lanterns, waterfalls and drifting pollen.
 * Once a scene has its level loaded, Tick reads the level file and Build cuts frames out of
 * picture sheets into the shared Frames list. Every loop keeps the index of its first frame there,
 * so frames must be added before the cards that show them, and the list must not be reordered.
 * After that Animate picks each frame from the elapsed time and swaps the card's texture.
 */
#include "Scenes/Dream/VordelDreamLoops.h"

#include "Core/Paths.h"
#include "Core/Str.h"
#include "Framework/Assets.h"
#include "Framework/GameplayStatics.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Player/VordelPlayerCharacter.h"
#include "Scenes/Dream/VordelDreamPixels.h"
#include "Scenes/Dream/VordelDreamScene.h"
#include "Json/Json.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(AVordelDreamLoops)

namespace
{
// The loops count 16 pixels a cell whatever tile size the level gives.
constexpr double CellPixels = 16.0;
// Pollen motes stand this far apart along the map, in level pixels.
constexpr double MoteSpacing = 150.0;
// Behind the level plane for the fixed cards, in front of it for the motes (cm).
constexpr double CardDepth = -79.0;
constexpr double MoteDepth = 68.0;

// Every frame is composed over transparent black.
std::vector<FColor> ClearFrame(int32 Width, int32 Height)
{
    return std::vector<FColor>(static_cast<size_t>(Width) * Height, FColor(0, 0, 0, 0));
}

// False for a missing key or a value that is not a string; the comparison ignores case.
bool EqualsName(const FJsonValue& Object, const char* Key, const char* Value)
{
    const FJsonValue* Found = Object.Find(Key);
    return Found && Found->IsString() && Str::EqualsIgnoreCase(Found->AsString(), Value);
}
} // namespace

AVordelDreamLoops::AVordelDreamLoops()
{
    Root = CreateDefaultSubobject<USceneComponent>("Root");
    SetRootComponent(Root.Get());
    PrimaryActorTick.bCanEverTick = true;
    // Animate compares the pawn's position with the start of the pollen, so it runs after physics
    // has moved things for the frame.
    PrimaryActorTick.TickGroup = TG_PostPhysics;
}

void AVordelDreamLoops::EndPlay(EEndPlayReason Reason)
{
    // The frames are transient textures with no owner: they go with the room.
    for (TObjectPtr<UTexture2D>& Frame : Frames)
    {
        if (UTexture2D* Texture = Frame.Get())
        {
            UObject::FreeObject(Texture);
        }
    }
    // With the list empty no freed texture can be reached through an index, and the range check in
    // Animate turns every frame down.
    Frames.clear();
    AActor::EndPlay(Reason);
}

void AVordelDreamLoops::Tick(float DeltaSeconds)
{
    AActor::Tick(DeltaSeconds);
    if (!bBuilt)
    {
        TActorIterator<AVordelDreamScene> Scene(GetWorld());
        if (!Scene || !Scene->IsLevelLoaded())
        {
            return;
        }
        // Set before the file is read, so a failed read is reported once and not tried again on
        // each tick. Animate then simply runs over an empty list of loops.
        bBuilt = true;
        std::string Text;
        FJsonValue Level;
        std::string Error;
        if (!FFileHelper::LoadFileToString(Text, FPaths::ProjectContentDir() + "Data/dream_tutorial.json") ||
            !FJson::Parse(Text, Level, Error) || !Level.IsObject())
        {
            UE_LOG(LogVordel, Warning, "Dream loops: Content/Data/dream_tutorial.json could not be read");
            return;
        }
        // The map size comes from the scene's loaded level, which has passed its size check, and
        // not from the raw JSON parsed here.
        Build(Level, Scene->GetLevel().MapWidth, Scene->GetLevel().MapHeight);
    }
    Animate(DeltaSeconds);
}

void AVordelDreamLoops::Build(const FJsonValue& Level, int32 MapWidth, int32 MapHeight)
{
    // Also set here so that a direct call to Build keeps Tick from building everything a second
    // time.
    bBuilt = true;
    // A picture is read only when the level asks for what it draws, so a level without lanterns or
    // the pack skin does not warn about pictures it never needed.
    int32 Lanterns = 0;
    if (!Level.GetArray("lanterns").empty())
    {
        FVordelDreamPixels WorldPicture;
        if (VordelDreamPixels::LoadPicture("UI/Dream/pk_src_world.png", 384, 320, WorldPicture))
        {
            Lanterns = AddLanterns(Level, WorldPicture);
        }
    }
    int32 Waterfalls = 0;
    if (EqualsName(Level, "skin", "pack"))
    {
        FVordelDreamPixels Atlas;
        if (VordelDreamPixels::LoadPicture("UI/Dream/pk_src_atlas.png", 256, 192, Atlas))
        {
            Waterfalls = AddWaterfalls(Level, Atlas, MapHeight);
        }
    }
    FVordelDreamPixels Fx;
    if (VordelDreamPixels::LoadPicture("UI/Dream/pk_src_fx.png", 384, 768, Fx))
    {
        AddPollen(Level, Fx, MapWidth);
    }
    UE_LOG(LogVordel, Log,
           "Dream loops: %d lanterns and %d waterfalls move, %d pollen motes drift (%d frames)", Lanterns,
           Waterfalls, PollenCount, static_cast<int32>(Frames.size()));
}

int32 AVordelDreamLoops::AddLanterns(const FJsonValue& Level, const FVordelDreamPixels& WorldPicture)
{
    if (WorldPicture.IsEmpty() || Level.GetArray("lanterns").empty())
    {
        return 0;
    }
    // Taken before the frames are added, so it is the index of the first one. All lanterns share
    // these six frames.
    const int32 First = static_cast<int32>(Frames.size());
    for (int32 F = 0; F < 6; ++F)
    {
        std::vector<FColor> Frame = ClearFrame(64, 64);
        // The six pictures lie side by side at row 192: 6 * 64 = 384, the full width of the sheet.
        VordelDreamPixels::BlitOver(Frame, 64, 64, WorldPicture, 64 * F, 192, 64, 64, 0, 0);
        AddFrame(Frame, 64, 64);
    }
    int32 Made = 0;
    for (const FJsonValue& Lantern : Level.GetArray("lanterns"))
    {
        if (!Lantern.IsObject())
        {
            continue;
        }
        const size_t Before = Loops.size();
        // Places the card so that the lantern's point is near the middle of its bottom edge. A
        // lantern at 100, 200 gets left 68 and top 137, covering x 68 to 132 and y 137 to 201. Six
        // frames at 6 a second repeat every second.
        AddCard("lantern", static_cast<int32>(std::floor(Lantern.GetNumber("x") - 31.5)),
                static_cast<int32>(std::floor(Lantern.GetNumber("y") - 62.5)), 64, 64, First, 6, 6.f);
        // AddCard returns nothing, so growth of Loops is what shows that a card was really made.
        Made += Loops.size() > Before ? 1 : 0;
    }
    return Made;
}

int32 AVordelDreamLoops::AddWaterfalls(const FJsonValue& Level, const FVordelDreamPixels& Atlas,
                                       int32 MapHeight)
{
    if (Atlas.IsEmpty())
    {
        return 0;
    }
    const double MapPixels = CellPixels * std::max(MapHeight, 0);
    int32 Made = 0;
    for (const FJsonValue& Object : Level.GetArray("objects"))
    {
        if (!Object.IsObject() || !EqualsName(Object, "type", "waterfall"))
        {
            continue;
        }
        const double X = Object.GetNumber("x");
        // Both ends are rounded to whole pixels first. The range test below is written as a
        // negated condition, so a NaN is left out as well.
        const double Top = std::floor(Object.GetNumber("y0") + 0.5);
        const double Bottom = std::floor(Object.GetNumber("y1") + 0.5);
        // The frame is as tall as the fall: one running upward, or taller than the whole map, would
        // ask for no picture or for gigabytes of one.
        if (!(Bottom - Top >= 0.0 && Bottom - Top <= MapPixels))
        {
            UE_LOG(LogVordel, Warning,
                   "Dream loops: the waterfall at x %.0f falls from y %.0f to %.0f, not 0 to %.0f pixels "
                   "down; left out",
                   X, Top, Bottom, MapPixels);
            continue;
        }
        const int32 Y0 = static_cast<int32>(Top);
        const int32 L = static_cast<int32>(Bottom - Top);
        const int32 Height = L + 4;
        // Each waterfall gets four frames of its own, because the frame height depends on the
        // length of its fall.
        const int32 First = static_cast<int32>(Frames.size());
        static const int32 SplashShift[4] = {0, 1, -2, -1};
        for (int32 I = 0; I < 4; ++I)
        {
            std::vector<FColor> Frame = ClearFrame(40, Height);
            const auto Tile = [&](int32 Sx, int32 Sy, int32 Dx, int32 Dy)
            { VordelDreamPixels::BlitOver(Frame, 40, Height, Atlas, Sx, Sy, 16, 16, Dx, Dy); };
            for (int32 K = 0; 16 * K < L - 16; ++K)
            {
                // Cycles through atlas columns 4 to 7, one step per tile and one per frame: frame
                // 2 uses columns 6, 7, 4, 5 from the top. With L = 64 the loop draws at y 0, 16
                // and 32.
                Tile(16 * ((I + K) % 4 + 4), 80, 12, 16 * K);
            }
            Tile(16 * (I + 4), 80, 12, L - 32);
            Tile(16 * (I + 4), 96, 12, L - 15);
            Tile(16 * (I + 4), 112, 0, L - 22);
            // The shifts give source x 96, 112, 64, 80, while the left splash runs 64, 80, 96,
            // 112. The two splashes are therefore two frames apart and don't move in step.
            Tile(96 + 16 * SplashShift[I], 112, 24, L - 20);
            AddFrame(Frame, 40, Height);
        }
        const size_t Before = Loops.size();
        // The stream is drawn 12 pixels inside the frame, hence the 12 taken off. For x 100 the
        // card starts at 92 - 12 = 80 and the stream covers 92 to 108, centred on the fall.
        AddCard("waterfall", static_cast<int32>(std::floor(X - 7.5)) - 12, Y0, 40, Height, First, 4, 10.f);
        Made += Loops.size() > Before ? 1 : 0;
    }
    return Made;
}

int32 AVordelDreamLoops::AddPollen(const FJsonValue& Level, const FVordelDreamPixels& Fx, int32 MapWidth)
{
    // Where several sections say "walljump", the last one counts.
    const FJsonValue* Climb = nullptr;
    for (const FJsonValue& Section : Level.GetArray("sections"))
    {
        if (Section.IsObject() && EqualsName(Section, "id", "walljump"))
        {
            Climb = &Section;
        }
    }
    if (!Climb || Fx.IsEmpty())
    {
        return 0;
    }
    // This is where the player has to be for the pollen to show. The row of motes may start
    // elsewhere, at the left edge of the section's camera box if it has one.
    PollenStartPx = static_cast<float>(CellPixels * Climb->GetNumber("x0"));
    const FJsonValue* Camera = Climb->Find("camPx");
    const double Start =
        Camera && Camera->IsObject() ? Camera->GetNumber("x0") : static_cast<double>(PollenStartPx);
    const int32 First = static_cast<int32>(Frames.size());
    for (int32 L = 0; L < 6; ++L)
    {
        std::vector<FColor> Frame = ClearFrame(64, 64);
        for (int32 I = 0; I < 64; ++I)
        {
            for (int32 J = 0; J < 64; ++J)
            {
                const FColor Source = Fx.Get(64 * L + J, 576 + I);
                // Dividing by 300 keeps the strength at 0.85 or less, and an alpha of 35 or below
                // stays transparent. Other pixels become fully opaque, with the color mixed toward
                // a fixed green instead: alpha 150 gives 0.5, so red 200 becomes 135.
                const double O = Source.A / 300.0;
                if (O >= 0.12)
                {
                    const auto Toward = [O](uint8 C, double Base)
                    { return static_cast<uint8>(std::floor((C - Base) * O + Base + 0.5)); };
                    Frame[static_cast<size_t>(I) * 64 + J] =
                        FColor(Toward(Source.R, 70), Toward(Source.G, 96), Toward(Source.B, 48), 255);
                }
            }
        }
        AddFrame(Frame, 64, 64);
    }
    // The row starts one mote before the climb's camera, and never further left than one mote before
    // the map: a start far left of the map would otherwise ask for millions of them.
    const double Last = 1.0 + std::ceil(CellPixels * std::max(MapWidth, 0) / MoteSpacing);
    // With a start of 1920 the first index is floor(12.8) - 1 = 11. A map 200 cells wide ends at 1
    // + ceil(3200 / 150) = 23, so motes 11 to 23 are made. The upper limit of Last + 1 leaves the
    // loop empty when the start lies far to the right.
    const double FirstIndex = std::clamp(std::floor(Start / MoteSpacing) - 1.0, -1.0, Last + 1.0);
    for (int32 Index = static_cast<int32>(FirstIndex); Index <= static_cast<int32>(Last); ++Index)
    {
        AddPollenMote(Index, First);
    }
    return PollenCount;
}

// Stores one picture as a texture and returns its index in Frames, or -1 with nothing added when
// the pixel count doesn't match the size or no texture could be made.
int32 AVordelDreamLoops::AddFrame(const std::vector<FColor>& Pixels, int32 Width, int32 Height)
{
    if (Pixels.size() != static_cast<size_t>(std::max(Width, 0)) * std::max(Height, 0))
    {
        return -1;
    }
    UTexture2D* Texture = UTexture2D::CreateTransient(Width, Height);
    if (!Texture)
    {
        return -1;
    }
    Texture->Filter = TF_Nearest;
    Texture->SRGB = true;
    Texture->AddressX = TA_Clamp;
    Texture->AddressY = TA_Clamp;
    Texture->Pixels = Pixels;
    // Must come after the pixels and settings are in place, as it builds the render resource from
    // them.
    Texture->UpdateResource();
    Frames.emplace_back(Texture);
    return static_cast<int32>(Frames.size()) - 1;
}

// Makes the card, its material and its loop entry together. The entry is pushed last, so a caller
// can complete it through Loops.back(), but only after a result that is not null.
UStaticMeshComponent* AVordelDreamLoops::MakeCard(FName Name, int32 FirstFrame, const FVector2D& SheetSize)
{
    if (!bCardArtTried)
    {
        // Set before loading, so missing art is looked for once and not again for every card.
        bCardArtTried = true;
        SpriteMaterial = LoadObject<UMaterialInterface>(
            nullptr, "/Game/VordelDemo/Art/Player2D/M_VordelPlayer_Sprite.M_VordelPlayer_Sprite");
        PlaneMesh = LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Plane.Plane");
    }
    // Checked before anything is created, so a refusal leaves no half-made card or loop behind.
    if (!SpriteMaterial || !PlaneMesh || FirstFrame < 0 || FirstFrame >= static_cast<int32>(Frames.size()))
    {
        return nullptr;
    }
    // Loops hold still on the picture's pixels.
    UStaticMeshComponent* Card =
        VordelDreamPixels::AddArtCard(*this, Root.Get(), PlaneMesh.Get(), VordelDreamPixels::CmPerPixel);
    // Upright, facing the side view: columns along world X, rows running down.
    Card->SetRelativeRotation(FQuat::MakeFromXY(FVector(1, 0, 0), FVector(0, 0, -1)).Rotator());
    // Each card has its own material instance, because cards that share frames can still show
    // different ones at the same time.
    UMaterialInstanceDynamic* Material = UMaterialInstanceDynamic::Create(SpriteMaterial.Get(), this);
    Material->SetTextureParameterValue("Sheet", Frames[FirstFrame].Get());
    Material->SetVectorParameterValue("SheetSize", FLinearColor(SheetSize.X, SheetSize.Y, 0, 0));
    Material->SetVectorParameterValue("Frame", FLinearColor(0, 0, 1, 1));
    Material->SetScalarParameterValue("Flip", 0.f);
    Material->SetScalarParameterValue("Flat", 0.f);
    Material->SetScalarParameterValue("Fade", 1.f);
    Material->SetScalarParameterValue("SelfLight", 1.f);
    Material->SetVectorParameterValue("Tint", FLinearColor(1, 1, 1, 1));
    Card->SetMaterial(0, Material);
    Materials.emplace_back(Material);
    FVordelDreamLoop Loop;
    Loop.Name = Name;
    Loop.Card = Card;
    Loop.Material = Material;
    Loop.FirstFrame = FirstFrame;
    Loops.push_back(Loop);
    return Card;
}

// Left, Top, Width and Height are in level pixels of 4 cm. The location is the card's middle,
// hence the 2.0 * Width and 2.0 * Height. Left 68, top 137 and size 64 put it 400 cm right of the
// origin and 676 cm below it.
void AVordelDreamLoops::AddCard(FName Name, int32 Left, int32 Top, int32 Width, int32 Height,
                                int32 FirstFrame, int32 FrameCount, float Fps)
{
    UStaticMeshComponent* Card = MakeCard(Name, FirstFrame, FVector2D(Width, Height));
    if (!Card)
    {
        return;
    }
    const FVector Origin = AVordelDreamScene::GetOrigin();
    Card->SetWorldLocation(
        FVector(Origin.X + 4.0 * Left + 2.0 * Width, CardDepth, Origin.Z - 4.0 * Top - 2.0 * Height));
    // The engine's plane is 100 cm wide, so 0.04 per pixel gives 4 cm: 64 pixels become a scale of
    // 2.56, or 256 cm.
    Card->SetRelativeScale3D(FVector(0.04 * Width, 0.04 * Height, 1));
    FVordelDreamLoop& Loop = Loops.back();
    Loop.FrameCount = FrameCount;
    Loop.Fps = Fps;
}

void AVordelDreamLoops::AddPollenMote(int32 Index, int32 FirstFrame)
{
    UStaticMeshComponent* Card = MakeCard("pollen", FirstFrame, FVector2D(64, 64));
    if (!Card)
    {
        return;
    }
    Card->SetWorldLocation(FVector(0, MoteDepth, 0));
    Card->SetRelativeScale3D(FVector(2.56, 2.56, 1));
    // The location above is only a placeholder, so the mote stays hidden until Animate shows it
    // and puts it in place.
    Card->SetVisibility(false, true);
    FVordelDreamLoop& Loop = Loops.back();
    Loop.FrameCount = 6;
    Loop.Fps = 5.f;
    Loop.MoteIndex = Index;
    // Phase shifts the mote's sway, its place along the row and its starting frame in Animate;
    // Lane sets its height.
    Loop.Phase = VordelDreamPixels::Noise(Index, 7);
    Loop.Lane = VordelDreamPixels::Noise(Index, 3);
    ++PollenCount;
}

// Answers for the first loop of that name only, so one lantern stands for all of them. Returns -1
// if there is none.
int32 AVordelDreamLoops::GetFrameOf(FName Name) const
{
    for (const FVordelDreamLoop& Loop : Loops)
    {
        if (Loop.Name == Name)
        {
            return Loop.CurrentFrame;
        }
    }
    return -1;
}

// Works every frame and position out from the total time instead of stepping them on, so a long
// tick skips frames and the loops keep their pace.
void AVordelDreamLoops::Animate(float DeltaSeconds)
{
    ElapsedSeconds += DeltaSeconds;
    const double T = ElapsedSeconds;
    const bool bSide = AVordelPlayerCharacter::GetFlatViewAlpha(this) > 0.5f;
    const FVector Origin = AVordelDreamScene::GetOrigin();
    const APawn* Pawn = UGameplayStatics::GetPlayerPawn(this, 0);
    // The pawn's distance from the origin is divided by 4 to get level pixels. A start at 1920
    // pixels is reached 7680 cm to the right of the origin.
    bPollenVisible =
        bSide && PollenCount > 0 && Pawn && (Pawn->GetActorLocation().X - Origin.X) / 4.0 >= PollenStartPx;
    bool bFirstMote = true;
    for (FVordelDreamLoop& Loop : Loops)
    {
        UStaticMeshComponent* Card = Loop.Card.Get();
        UMaterialInstanceDynamic* Material = Loop.Material.Get();
        if (!Card || !Material)
        {
            continue;
        }
        int32 Frame = Loop.CurrentFrame;
        if (Loop.MoteIndex < 0)
        {
            if (Card->IsVisible() != bSide)
            {
                Card->SetVisibility(bSide, true);
            }
            // At 6 frames a second and 2.4 seconds this is floor(14.4) = 14, and 14 % 6 = 2. The
            // lower limit of 1 prevents a division by zero when no frame count is set.
            Frame = static_cast<int32>(std::floor(Loop.Fps * T)) % std::max(Loop.FrameCount, 1);
        }
        else
        {
            if (Card->IsVisible() != bPollenVisible)
            {
                Card->SetVisibility(bPollenVisible, true);
            }
            const double F = Loop.MoteIndex;
            // Sways 14 pixels to either side of the mote's place, about once in 21 seconds; the
            // 31.5 centres the 64-pixel card. At time 0, index 12 with phase 0.5 gives floor(1.98
            // + 1800 + 45 - 31.5) = 1815.
            const double X = std::floor(14.0 * std::sin(0.3 * T + 6.0 * Loop.Phase) + MoteSpacing * F +
                                        90.0 * Loop.Phase - 31.5);
            const double Y = std::floor(8.0 * std::sin(0.5 * T + F) + 150.0 * Loop.Lane + 158.5);
            if (bFirstMote)
            {
                // Half the card is added to record the middle of the mote, and this happens while
                // the pollen is hidden too.
                FirstMotePx = FVector2D(X + 32.0, Y + 32.0);
                bFirstMote = false;
            }
            if (bPollenVisible)
            {
                Card->SetWorldLocation(
                    FVector(Origin.X + 4.0 * X + 128.0, MoteDepth, Origin.Z - 4.0 * Y - 128.0));
                // Phase moves the motes' frames apart: 0.5 starts one three frames ahead of a mote
                // with phase 0.
                Frame = static_cast<int32>(std::floor(Loop.Fps * T + 6.0 * Loop.Phase)) % 6;
            }
        }
        if (Frame != Loop.CurrentFrame && Frame >= 0 &&
            Loop.FirstFrame + Frame < static_cast<int32>(Frames.size()))
        {
            // The texture is set only when the frame changes and lies inside Frames; otherwise the
            // card keeps its last picture.
            Loop.CurrentFrame = Frame;
            Material->SetTextureParameterValue("Sheet", Frames[Loop.FirstFrame + Frame].Get());
        }
    }
}
