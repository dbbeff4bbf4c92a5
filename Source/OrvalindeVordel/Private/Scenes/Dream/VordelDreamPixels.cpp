/*
 * Reads pictures into pixel buffers, composes them on a caller's canvas, and supplies repeatable
 * noise and unlit-by-default-channel mesh cards. LoadPicture fills a buffer, BlitOver clips a
 * rectangle of it through Get, and BlendOver mixes each pixel into the canvas. Nothing is
 * remembered between calls, so equal inputs give equal pixels and noise.
 */
#include "Scenes/Dream/VordelDreamPixels.h"

#include "Core/Paths.h"
#include "Framework/Actor.h"
#include "Framework/Assets.h"
#include "Framework/MeshComponents.h"
#include "OrvalindeVordel.h"
#include "Visuals/VordelPixelLook.h"

#include <algorithm>
#include <cmath>

// Outside the picture this answers alpha 0, which BlendOver skips.
FColor FVordelDreamPixels::Get(int32 X, int32 Y) const
{
    if (X < 0 || Y < 0 || X >= Width || Y >= Height)
    {
        return FColor(0, 0, 0, 0);
    }
    return Pixels[static_cast<size_t>(Y) * Width + X];
}

bool VordelDreamPixels::LoadPicture(const std::string& RelativePath, int32 Width, int32 Height,
                                    FVordelDreamPixels& Out)
{
    // Resetting first means a failed load leaves a default picture, not the previous contents.
    Out = FVordelDreamPixels();
    const std::string Path = FPaths::ProjectContentDir() + RelativePath;
    UTexture2D* Picture = FImageUtils::ImportFileAsTexture2D(Path);
    const bool bFits = Picture && Picture->GetSizeX() == Width && Picture->GetSizeY() == Height &&
                       Picture->Pixels.size() == static_cast<size_t>(Width) * Height;
    if (bFits)
    {
        Out.Pixels = Picture->Pixels;
        Out.Width = Width;
        Out.Height = Height;
    }
    else
    {
        UE_LOG(LogVordel, Warning, "Dream loops: %s is missing or not %d x %d", Path.c_str(), Width, Height);
    }
    // A texture of the wrong size is freed too. This must stay after the assignment above, which
    // still reads from it.
    if (Picture)
    {
        UObject::FreeObject(Picture);
    }
    return bFits;
}

void VordelDreamPixels::BlendOver(FColor& Destination, const FColor& Source)
{
    if (Source.A == 0)
    {
        return;
    }
    const double A = Source.A / 255.0;
    // B is the share of the destination that shows through. Source alpha 51 over an opaque pixel
    // gives A 0.2 and B 0.8, so 200 over 100 becomes 120.
    const double B = Destination.A / 255.0 * (1.0 - A);
    const double Sum = A + B;
    const auto Channel = [A, B, Sum](uint8 S, uint8 D)
    { return static_cast<uint8>(std::floor((S * A + D * B) / Sum + 0.5)); };
    Destination = FColor(Channel(Source.R, Destination.R), Channel(Source.G, Destination.G),
                         Channel(Source.B, Destination.B), static_cast<uint8>(std::floor(Sum * 255.0 + 0.5)));
}

void VordelDreamPixels::BlitOver(std::vector<FColor>& Destination, int32 DestWidth, int32 DestHeight,
                                 const FVordelDreamPixels& Source, int32 SourceX, int32 SourceY, int32 W,
                                 int32 H, int32 DestX, int32 DestY)
{
    // Clamping negative sizes to 0 stops them turning into huge unsigned values. A canvas that is
    // too small is left unchanged.
    if (Destination.size() < static_cast<size_t>(std::max(DestWidth, 0)) * std::max(DestHeight, 0))
    {
        return;
    }
    for (int32 Row = 0; Row < H; ++Row)
    {
        const int32 Y = DestY + Row;
        const int32 Sy = SourceY + Row;
        if (Y < 0 || Y >= DestHeight || Sy < 0 || Sy >= Source.Height)
        {
            continue;
        }
        for (int32 Column = 0; Column < W; ++Column)
        {
            const int32 X = DestX + Column;
            const int32 Sx = SourceX + Column;
            // Clipping drops pixels without shifting the rest: with DestX -2, columns 0 and 1 are
            // skipped and column 2 lands at X 0.
            if (X >= 0 && X < DestWidth && Sx >= 0 && Sx < Source.Width)
            {
                BlendOver(Destination[static_cast<size_t>(Y) * DestWidth + X], Source.Get(Sx, Sy));
            }
        }
    }
}

float VordelDreamPixels::Noise(int32 A, int32 B)
{
    // Unsigned arithmetic wraps on overflow, where signed would be undefined.
    const uint32 Mixed = 374761393u * static_cast<uint32>(A) + 668265263u * static_cast<uint32>(B);
    const int32 Signed = static_cast<int32>(Mixed);
    const int32 C = Signed ^ (Signed >> 13);
    // The product can exceed 2^53, so the double rounds it; exact integer arithmetic would change
    // the noise. fmod keeps the sign, and going through int64 lets a negative result wrap into
    // uint32.
    const double M = std::fmod(static_cast<double>(C) * 1274126177.0, 4294967296.0);
    uint32 E = static_cast<uint32>(static_cast<int64>(M));
    E ^= E >> 16;
    // A float would round the largest hashes up to 1.
    return std::min(static_cast<float>(E * (1.0 / 4294967296.0)), std::nextafter(1.f, 0.f));
}

UStaticMeshComponent* VordelDreamPixels::AddArtCard(AActor& Owner, USceneComponent* Parent,
                                                    UStaticMesh* Plane, float ArtCmPerPixel)
{
    auto* Card = NewObject<UStaticMeshComponent>(&Owner);
    Card->SetMobility(EComponentMobility::Movable);
    Card->SetupAttachment(Parent);
    Card->SetStaticMesh(Plane);
    Card->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Card->SetCanEverAffectNavigation(false);
    Card->SetCastShadow(false);
    UVordelPixelLook::KeepOwnPixelsAt(*Card, ArtCmPerPixel, ArtCmPerPixel > 0.f);
    // Only the third lighting channel is on, so lights limited to the first two do not reach the
    // card.
    Card->SetLightingChannels(false, false, true);
    // Registration comes last, once attachment, mesh and collision are set.
    Card->RegisterComponent();
    return Card;
}
