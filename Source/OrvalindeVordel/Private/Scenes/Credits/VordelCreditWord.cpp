/*
 * Builds a word out of separate letter components, drops it into place and scatters it when a
 * sword cuts it. BuildLetters has to run first: it picks one of three letterings and sets the size
 * that the collision box and the caller's layout depend on. TickWord then moves the whole actor
 * until ReceiveSwordHit accepts a cut, after which TickPieces moves the letters by themselves.
 * Pieces links these steps: building records where a letter rests, the cut gives it speed and
 * spin, and the ticks carry it to the floor.
 */
#include "Scenes/Credits/VordelCreditWord.h"

#include "Audio/VordelAudio.h"
#include "Flow/VordelFlowSubsystem.h"
#include "Framework/Assets.h"
#include "Framework/MeshComponents.h"
#include "Framework/ShapeComponents.h"
#include "Framework/TextRenderComponent.h"
#include "Framework/World.h"
#include "Kit/VordelBasicShapes.h"
#include "Kit/VordelUIKit.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Visuals/VordelPixelLook.h"

#include <algorithm>
#include <cctype>
#include <cmath>

IMPLEMENT_CLASS(AVordelCreditWord)

namespace
{
constexpr float ArtUnit = 4.f;
constexpr const char* LetterMaterialPath =
    "/Game/VordelDemo/Art/Breakout/M_VordelBreakout_Letter.M_VordelBreakout_Letter";

// Case-insensitive FNV-1a: it only varies the burst from word to word.
uint32 HashText(const std::string& Text)
{
    uint32 Hash = 2166136261u;
    for (const char C : Text)
    {
        // The cast to unsigned char matters where char is signed: std::tolower is undefined for
        // negative values other than EOF.
        Hash = (Hash ^ static_cast<uint8>(std::tolower(static_cast<unsigned char>(C)))) * 16777619u;
    }
    return Hash;
}

// Looks for the exact character first and tries its capital only when that is lacking, so a font
// with capitals alone still shows lower-case text. Returns -1 when neither is there.
int32 FindGlyph(const FVordelKitPage& Page, char Character)
{
    const char32_t Code = static_cast<unsigned char>(Character);
    size_t At = Page.Glyphs.find(Code);
    if (At == std::u32string::npos)
    {
        At = Page.Glyphs.find(static_cast<char32_t>(std::toupper(static_cast<unsigned char>(Character))));
    }
    return At == std::u32string::npos ? -1 : static_cast<int32>(At);
}
} // namespace

AVordelCreditWord::AVordelCreditWord()
{
    Root = CreateDefaultSubobject<USceneComponent>("Root");
    SetRootComponent(Root.Get());
    Root->SetMobility(EComponentMobility::Movable);
    Box = CreateDefaultSubobject<UBoxComponent>("Box");
    Box->SetupAttachment(Root.Get());
    Box->SetCollisionObjectType(ECC_WorldStatic);
    // Queries can find the box, but it answers them with an overlap, so a standing word blocks
    // nobody's way.
    Box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    Box->SetCollisionResponseToAllChannels(ECR_Overlap);
    Box->SetGenerateOverlapEvents(false);
    Box->SetCanEverAffectNavigation(false);
}

const FVordelHeadingLetter* AVordelCreditWord::FindHeadingLetter(char Character)
{
    return VordelLogoLetters::FindTableLetter(Character);
}

void AVordelCreditWord::BuildLetters(const std::string& InText, float PixelSize, const FLinearColor& Colour,
                                     bool bHeading)
{
    Text = InText;
    // Rounds the pixel to the nearest multiple of ArtUnit, and to no less than one unit: 9 gives
    // 8, 10 gives 12, and 1 gives 4.
    float U = std::max(std::floor(std::max(PixelSize, 1.f) / ArtUnit + 0.5f), 1.f) * ArtUnit;

    UVordelFlowSubsystem* Flow = UVordelFlowSubsystem::Get(this);
    FVordelUIKit* Kit = Flow ? &Flow->GetKit() : nullptr;
    UMaterialInterface* Material = LoadObject<UMaterialInterface>(nullptr, LetterMaterialPath);
    UStaticMesh* Plane = LoadObject<UStaticMesh>(nullptr, VordelBasicShapes::PlanePath);
    // Each pointer here is null unless the one it depends on is good. A true bPlaneLetters
    // therefore proves that Kit, Page, Picture, Material and Plane may be dereferenced, and the
    // branches below do so without testing again.
    FVordelKitPage* Page = Kit && Kit->bReady ? &VordelUIKit::LoadPage(*Kit, 0) : nullptr;
    FVordelKitPicture* Picture =
        Page && Page->bLoaded ? VordelUIKit::GetPicture(*Kit, Page->Picture) : nullptr;
    UTexture2D* Sheet = Picture ? Picture->Texture.Get() : nullptr;
    bPlaneLetters =
        Material && Plane && Sheet && Picture->Width > 0 && Picture->Height > 0 && Page->CellHeight > 0;

    // Every letter of a heading word must be cut from a usable heading picture, or the whole word
    // takes the font: a word of two letterings would read as a mistake.
    std::vector<FVordelKitPicture*> HeadingPictures;
    bHeadingLetters = bHeading && bPlaneLetters && !Text.empty();
    for (const char Character : Text)
    {
        if (!bHeadingLetters)
        {
            break;
        }
        const FVordelHeadingLetter* Entry = FindHeadingLetter(Character);
        FVordelKitPicture* Strip = Entry ? VordelUIKit::GetPicture(*Kit, FName(Entry->Picture)) : nullptr;
        bHeadingLetters = Strip && Strip->Texture.Get() && Strip->Height >= VordelLogoLetters::LetterHeight &&
                          Strip->Width >= Entry->Left + Entry->Width;
        // Pushed even when the strip fails, which does no harm: the loop stops on the next pass
        // and the list is read only if the whole word passed. In that case it has one entry per
        // character, at the same index as in Text.
        HeadingPictures.push_back(Strip);
    }

    // One flat letter: the rectangle (in pixels) of a picture, W pixels wide, drawn U cm a pixel.
    const auto AddPlaneLetter = [&](const FVordelKitPicture& From, float Left, float Top, float W,
                                    float GlyphHeight, const FLinearColor& Tint, float Brightness, float X)
    {
        // The lambda reads U by reference and Height from the actor, so a branch must have settled
        // both before it adds its first letter.
        auto* Letter = NewObject<UStaticMeshComponent>(this);
        AddInstanceComponent(Letter);
        Letter->SetMobility(EComponentMobility::Movable);
        Letter->SetupAttachment(Root.Get());
        Letter->SetStaticMesh(Plane);
        Letter->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        Letter->SetCanEverAffectNavigation(false);
        Letter->SetCastShadow(false);
        // The factor 0.01 takes the plane as 100 cm across: a glyph 5 pixels wide at U = 8 is 40
        // cm wide and gets a scale of 0.4.
        Letter->SetRelativeScale3D(FVector(W * U * 0.01f, Height * 0.01f, 1.f));
        const float PictureWidth = static_cast<float>(From.Width);
        const float PictureHeight = static_cast<float>(From.Height);
        UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Material, this);
        Instance->SetTextureParameterValue("Sheet", From.Texture.Get());
        // Left, top, width and height of the cut-out as fractions of the picture, so a sheet of
        // another size needs no change here.
        Instance->SetVectorParameterValue("UVRect",
                                          FLinearColor(Left / PictureWidth, Top / PictureHeight,
                                                       W / PictureWidth, GlyphHeight / PictureHeight));
        Instance->SetVectorParameterValue("Tint", Tint);
        Instance->SetScalarParameterValue("Brightness", Brightness);
        Letter->SetMaterial(0, Instance);
        Letter->RegisterComponent();
        LetterMaterials.push_back(Instance);
        FVordelCreditPiece Piece;
        Piece.Part = Letter;
        // Holds the letter's centre measured from the word's left edge for now; the loop at the
        // end of BuildLetters makes it relative to the middle.
        Piece.RestX = X + W * U / 2.f;
        Pieces.push_back(Piece);
    };

    float X = 0.f;
    if (bHeadingLetters)
    {
        // The logo letters are 19 rows tall: their pixel is chosen so the word stands about as tall
        // as the font would have made it, on the same grid.
        PieceBaseRotation = FRotator(0, 0, 90);
        const float Rows = static_cast<float>(VordelLogoLetters::LetterHeight);
        // Picks the whole number of art units whose 19 rows come nearest to the font's height.
        // With a cell height of 12 and U = 12 the font would stand 144 cm; 144 / 76 rounds to 2
        // units, so U becomes 8 and the word stands 152 cm.
        U = std::max(std::floor(static_cast<float>(Page->CellHeight) * U / (Rows * ArtUnit) + 0.5f), 1.f) *
            ArtUnit;
        Height = Rows * U;
        for (size_t Index = 0; Index < Text.size(); ++Index)
        {
            const FVordelHeadingLetter& Entry = *FindHeadingLetter(Text[Index]);
            const float W = static_cast<float>(Entry.Width);
            AddPlaneLetter(*HeadingPictures[Index], static_cast<float>(Entry.Left), 0.f, W, Rows,
                           FLinearColor::White, 1.2f, X);
            X += W * U;
        }
    }
    else if (bPlaneLetters)
    {
        PieceBaseRotation = FRotator(0, 0, 90);
        Height = static_cast<float>(Page->CellHeight) * U;
        const float Spacing = static_cast<float>(Page->LetterSpacing);
        for (const char Character : Text)
        {
            const int32 Glyph = FindGlyph(*Page, Character);
            const int32 GlyphWidth =
                Glyph >= 0 && Glyph < static_cast<int32>(Page->Widths.size()) ? Page->Widths[Glyph] : 0;
            // A missing glyph and one without width are treated alike: they move the pen on by a
            // space and add no piece, so a cut has nothing to throw for them.
            if (GlyphWidth == 0)
            {
                X += static_cast<float>(Page->SpaceWidth) * U;
                continue;
            }
            const int32 Columns = std::max(Page->Columns, 1);
            const int32 Offset = Glyph < static_cast<int32>(Page->Offsets.size()) ? Page->Offsets[Glyph] : 0;
            // The glyph's index gives its cell, counted row by row. With 16 columns, glyph 35 lies
            // in column 3 of row 2, and Offset skips the blank pixels at the left of the cell.
            const float Left = static_cast<float>((Glyph % Columns) * Page->CellWidth + Offset);
            const float Top = static_cast<float>((Glyph / Columns) * Page->CellHeight);
            const float W = static_cast<float>(GlyphWidth);
            AddPlaneLetter(*Picture, Left, Top, W, static_cast<float>(Page->CellHeight), Colour, 1.6f, X);
            X += W * U + Spacing * U;
        }
        if (!Pieces.empty())
        {
            // The loop adds spacing after a letter, so one is taken off again; otherwise the word
            // would sit left of its centre.
            X -= Spacing * U;
        }
    }
    else
    {
        // Without the kit's font the words are world text, one part per character so a cut still
        // scatters letters.
        static bool bReported = false;
        if (!bReported)
        {
            bReported = true;
            UE_LOG(LogVordel, Warning,
                   "VORDEL_CREDITS the UI kit's pixel font is missing; the words are world text");
        }
        PieceBaseRotation = FRotator(0, 90, 0);
        Height = 8.f * U;
        const float Gap = 0.06f * Height;
        for (const char Character : Text)
        {
            auto* Letter = NewObject<UTextRenderComponent>(this);
            AddInstanceComponent(Letter);
            Letter->SetMobility(EComponentMobility::Movable);
            Letter->SetupAttachment(Root.Get());
            Letter->SetHorizontalAlignment(EHTA_Center);
            Letter->SetVerticalAlignment(EVRTA_TextCenter);
            Letter->SetWorldSize(Height);
            Letter->SetTextRenderColor(Colour.ToFColor(true));
            Letter->SetText(std::string(1, Character));
            Letter->SetCastShadow(false);
            Letter->SetCollisionEnabled(ECollisionEnabled::NoCollision);
            Letter->RegisterComponent();
            float Advance = static_cast<float>(Letter->GetTextLocalSize().Y);
            // A character that measures next to nothing, such as a space, would let its neighbours
            // collide. At a height of 64 an advance under 5.12 is replaced by 35.2.
            if (Advance < 0.08f * Height)
            {
                Advance = 0.55f * Height;
            }
            FVordelCreditPiece Piece;
            Piece.Part = Letter;
            Piece.RestX = X + Advance / 2.f;
            Pieces.push_back(Piece);
            X += Advance + Gap;
        }
        if (!Pieces.empty())
        {
            X -= Gap;
        }
    }
    // The lower bound keeps the box and the row layout from getting a zero width when no letter
    // was built.
    Width = std::max(X, 0.3f * Height);
    for (FVordelCreditPiece& Piece : Pieces)
    {
        Piece.RestX -= Width / 2.f;
        if (USceneComponent* Part = Piece.Part.Get())
        {
            Part->SetRelativeLocationAndRotation(FVector(Piece.RestX, 0, 0), PieceBaseRotation);
        }
    }
    // The box reaches 6 cm past both ends of the word and slightly above and below it, and is 90
    // cm deep, so a blade need not meet the thin letters exactly.
    Box->SetBoxExtent(FVector(Width / 2.f + 6.f, 45.f, 0.55f * Height));
}

bool AVordelCreditWord::CanBeCut() const
{
    // TimeSinceLanded grows only in TickWord after landing, so a word needs its full reading time
    // on the ground first. A word that has been cut fails here too, which makes a second hit do
    // nothing.
    return bLanded && !bCut && TimeSinceLanded >= ReadSeconds;
}

void AVordelCreditWord::TickWord(float SceneSeconds, float DeltaSeconds)
{
    if (bCut)
    {
        TickPieces(DeltaSeconds);
        return;
    }
    // P runs from 0 to 1 over the drop, so DropSeconds must be above zero; AddCreditBlock keeps it
    // at 0.1 or more.
    const float A = SceneSeconds - AppearTime;
    const float P = FMath::Clamp(A / DropSeconds, 0.f, 1.f);
    float Wobble = 0.f;
    if (A > 0.f)
    {
        // The sway is at most 3 degrees and starts to fade after 70 percent of the drop. Adding
        // the X position to the phase keeps neighbouring words from swaying in step.
        Wobble = 3.f * std::exp(-1.6f * std::max(A - 0.7f * DropSeconds, 0.f)) *
                 std::sin(5.f * A + 0.01f * static_cast<float>(RestLocation.X));
    }
    const float Q = P - 1.f;
    // At P = 0 the curve puts the word DropHeight above its rest, and at P = 1 exactly on it. In
    // between it overshoots: near P = 0.61 it is about 7 percent of DropHeight below, then rises
    // back.
    const double Z = RestLocation.Z - DropHeight * Q * Q * (2.4f * Q + 1.4f);
    SetActorLocationAndRotation(FVector(RestLocation.X, RestLocation.Y, Z), FRotator(Wobble, 0, 0));
    bLanded = P >= 1.f;
    if (bLanded)
    {
        TimeSinceLanded += DeltaSeconds;
        // Reflow may lower TargetZ once rows beneath are gone. The rest height closes on it by a
        // share of the gap, about 7 percent a tick at 60 ticks a second, and snaps when the gap is
        // negligible. A falling word waits until it has landed, so its drop curve keeps a fixed
        // end.
        const double Gap = TargetZ - RestLocation.Z;
        if (Gap * Gap >= 1e-8)
        {
            RestLocation.Z += FMath::Clamp(4.f * DeltaSeconds, 0.f, 1.f) * Gap;
        }
        else
        {
            RestLocation.Z = TargetZ;
        }
    }
}

void AVordelCreditWord::ReceiveSwordHit(AActor* Hitter, float /*Damage*/)
{
    if (!CanBeCut())
    {
        return;
    }
    bCut = true;
    Box->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    // TickWord stops placing the actor once the word is cut. The last sway would stay frozen in it
    // and tilt the flight and the floor of the pieces, which are relative to the actor.
    SetActorRotation(FRotator::ZeroRotator);
    float Side = 1.f;
    float HitX = 0.f;
    if (Hitter)
    {
        const double Away = RestLocation.X - Hitter->GetActorLocation().X;
        // Points away from the hitter: 1 when the hitter stands at a smaller X than the word, -1
        // at a larger one, 0 when level or unknown.
        Side = Away > 0 ? 1.f : (Away < 0 ? -1.f : 0.f);
        // Kept inside the word, within 35 of 100 cm from its middle, so that a hitter standing
        // beyond its end still parts the letters somewhere within it.
        HitX = FMath::Clamp(static_cast<float>(Hitter->GetActorLocation().X - RestLocation.X), -0.35f * Width,
                            0.35f * Width);
    }
    // The seed comes from the word's place and text, so the same word cut at the same spot bursts
    // the same way.
    FRandomStream Stream(static_cast<int32>(static_cast<int64>(RestLocation.X)) +
                         static_cast<int32>(HashText(Text)));
    for (FVordelCreditPiece& Piece : Pieces)
    {
        // Drawn one by one into variables because C++ leaves the order of evaluating call
        // arguments open; drawing inside the FVector calls could change the burst between
        // compilers.
        const float R1 = Stream.GetFraction();
        const float R2 = Stream.GetFraction();
        const float R3 = Stream.GetFraction();
        const float R4 = Stream.GetFraction();
        const float R5 = Stream.GetFraction();
        const float R6 = Stream.GetFraction();
        const float Away = HitX > Piece.RestX ? -0.75f : 0.75f;
        // With Side = 1 and a throw speed of 420, letters right of the strike leave at 328 to 655
        // cm/s, while those on the left drift back at 50 to 101. The upward speed lies between 294
        // and 630.
        Piece.Velocity = FVector((0.55f * Side + Away) * ThrowSpeed * 0.6f * (1.f + R3),
                                 (R2 - 0.5f) * ThrowSpeed, (0.8f * R1 + 0.7f) * ThrowSpeed);
        Piece.Spin = FVector(840.f * R6 - 420.f, 400.f * R5 - 200.f, 1040.f * R4 - 520.f);
    }
    if (UVordelAudio* Audio = UVordelAudio::Get(this))
    {
        Audio->PlayCueAt(this, "credits_word_cut", GetActorLocation());
    }
    if (UVordelPixelLook* Look = UVordelPixelLook::Get(this))
    {
        Look->AddFlash(FLinearColor(1.f, 0.9f, 0.6f, 1.f), 0.1f, 0.12f);
        Look->AddChromaPulse(0.006f, 0.16f);
        Look->AddCameraKick(FVector(Side, 0, 0.3f), 0.8f);
    }
    if (Hitter && HitStopSeconds > 0.f && GetWorld())
    {
        Hitter->CustomTimeDilation = 0.05f;
        // The timer holds the hitter weakly and captures nothing of the word, so either may be
        // destroyed before it fires.
        TWeakObjectPtr<AActor> WeakHitter(Hitter);
        FTimerHandle Handle;
        GetWorld()->GetTimerManager().SetTimer(
            Handle,
            [WeakHitter]()
            {
                if (AActor* Still = WeakHitter.Get())
                {
                    Still->CustomTimeDilation = 1.f;
                }
            },
            HitStopSeconds, false);
    }
}

void AVordelCreditWord::TickPieces(float DeltaSeconds)
{
    // The floor's height in the actor's own space, since the offsets are relative to it: a word
    // resting at Z = 60 has its flat letters stop at -57, 3 cm above the ground.
    const float Floor = (bPlaneLetters ? 3.f : 0.12f * Height) - static_cast<float>(RestLocation.Z);
    for (FVordelCreditPiece& Piece : Pieces)
    {
        USceneComponent* Part = Piece.Part.Get();
        if (!Part || Piece.bResting)
        {
            continue;
        }
        Piece.Velocity.Z -= Gravity * DeltaSeconds;
        Piece.Offset += Piece.Velocity * DeltaSeconds;
        Piece.Angles += Piece.Spin * DeltaSeconds;
        if (Piece.Offset.Z <= Floor && Piece.Velocity.Z < 0)
        {
            Piece.Offset.Z = Floor;
            // The landing sound belongs to the word, so the first letter to touch down plays it
            // and the others stay silent.
            if (!bPiecesLanded)
            {
                bPiecesLanded = true;
                if (UVordelAudio* Audio = UVordelAudio::Get(this))
                {
                    Audio->PlayCueAt(this, "credits_word_pieces_land", GetActorLocation());
                }
            }
            // A slow touch ends the flight, a faster one bounces. Arriving at 600 cm/s, a letter
            // rises again at 168 and keeps 45 percent of its sideways speed; its next landing is
            // then slow enough to stop it.
            if (Piece.Velocity.Z >= -260)
            {
                // The letter lies nearly flat where it landed.
                Piece.bResting = true;
                Piece.Angles.X = 0;
                // Added to the base roll of the lettering: 90 - 86 leaves a flat letter 4 degrees
                // from level, while world text starts from a roll of 0 and ends at 86.
                Piece.Angles.Z = bPlaneLetters ? -86 : 86;
            }
            else
            {
                Piece.Velocity.X *= 0.45;
                Piece.Velocity.Y *= 0.45;
                Piece.Velocity.Z *= -0.28;
                Piece.Spin *= 0.4;
            }
        }
        Part->SetRelativeLocationAndRotation(
            FVector(Piece.RestX + Piece.Offset.X, Piece.Offset.Y, Piece.Offset.Z),
            FRotator(PieceBaseRotation.Pitch + Piece.Angles.X, PieceBaseRotation.Yaw + Piece.Angles.Y,
                     PieceBaseRotation.Roll + Piece.Angles.Z));
    }
}
