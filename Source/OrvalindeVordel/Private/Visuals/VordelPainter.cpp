// Pixel plates: the pictures the overlays paint, and the textures behind them.
#include "Visuals/VordelPainter.h"

#include "Core/Log.h"
#include "Core/Paths.h"
#include "Framework/Assets.h"
#include "OrvalindeVordel.h"

#include <cmath>
#include <utility>

namespace
{
// The lower bound also keeps MakeRadialGlow's division by Centre sound: the smallest edge of 8
// gives a Centre of 3.5, never zero.
constexpr int32 MinGlowSize = 8;
constexpr int32 MaxGlowSize = 256;

// Anything that is not a UTexture2D, null included, measures 0 x 0, which UseTexture then refuses.
FVector2D SurfaceSize(UTexture* Texture)
{
    const UTexture2D* Texture2D = Cast<UTexture2D>(Texture);
    return Texture2D ? FVector2D(Texture2D->GetSizeX(), Texture2D->GetSizeY()) : FVector2D();
}

// Plate pictures hold sRGB colour; the renderer uploads them again once told.
void PublishPixels(UTexture2D* Texture)
{
    Texture->SRGB = true;
    Texture->UpdateResource();
}
} // namespace

FVordelPlate::~FVordelPlate()
{
    ReleaseTexture();
}

FVordelPlate::FVordelPlate(FVordelPlate&& Other) noexcept
{
    *this = std::move(Other);
}

FVordelPlate& FVordelPlate::operator=(FVordelPlate&& Other) noexcept
{
    // Moving a plate onto itself has to do nothing, since ReleaseTexture would drop the very
    // texture being moved.
    if (this != &Other)
    {
        // The old texture goes while bOwnsTexture still describes it. The exchanges below then
        // carry the ownership flag over and leave Other empty, so Other's destructor cannot mark
        // the moved texture as garbage.
        ReleaseTexture();
        Texture = std::exchange(Other.Texture, nullptr);
        Brush = std::exchange(Other.Brush, FSlateBrush());
        PixelWidth = std::exchange(Other.PixelWidth, 0);
        PixelHeight = std::exchange(Other.PixelHeight, 0);
        bIgnoreAlpha = std::exchange(Other.bIgnoreAlpha, false);
        bOwnsTexture = std::exchange(Other.bOwnsTexture, false);
        bTextureFromPixels = std::exchange(Other.bTextureFromPixels, false);
    }
    return *this;
}

// Brush, bIgnoreAlpha and the pixel size stay as they are; SetTexture and the move assignment put
// the first two right afterwards. Clearing bTextureFromPixels is enough to stop SetPixels from
// trusting the old size.
void FVordelPlate::ReleaseTexture()
{
    if (bOwnsTexture && Texture)
    {
        Texture->MarkAsGarbage();
    }
    Texture = nullptr;
    bOwnsTexture = false;
    bTextureFromPixels = false;
}

void FVordelPlate::SetTexture(UTexture* InTexture, FVector2D Size)
{
    // Setting the texture already held keeps its ownership flags and just rebuilds the brush.
    if (Texture.Get() != InTexture)
    {
        ReleaseTexture();
        Texture = InTexture;
    }
    Brush = FSlateBrush();
    bIgnoreAlpha = false;
    if (InTexture)
    {
        Brush.SetResourceObject(InTexture);
        Brush.ResourceName = InTexture->GetFName();
        Brush.SetImageSize(Size);
        Brush.DrawAs = ESlateBrushDrawType::Image;
    }
}

void FVordelPlate::Clear()
{
    SetTexture(nullptr, FVector2D());
}

bool FVordelPlate::SetPixels(int32 Width, int32 Height, const std::vector<FColor>& Pixels)
{
    // Both sides are widened before multiplying, so a large size cannot overflow int32. Surplus
    // pixels are ignored.
    if (Width <= 0 || Height <= 0 || Pixels.size() < static_cast<size_t>(Width) * static_cast<size_t>(Height))
    {
        return false;
    }
    UTexture2D* Target = nullptr;
    // After 64 x 32, another 64 x 32 reuses the texture, while 32 x 64 makes a new one.
    const bool bRewrite = bTextureFromPixels && Width == PixelWidth && Height == PixelHeight && Texture;
    if (bRewrite)
    {
        Target = Cast<UTexture2D>(Texture.Get());
    }
    else
    {
        Target = UTexture2D::CreateTransient(Width, Height);
        if (!Target)
        {
            return false;
        }
    }
    // A plate made from pixels is opaque whatever the source says.
    for (size_t I = 0; I < Target->Pixels.size(); ++I)
    {
        Target->Pixels[I] = FColor(Pixels[I].R, Pixels[I].G, Pixels[I].B, 255);
    }
    PublishPixels(Target);
    if (!bRewrite)
    {
        // SetTexture comes first because releasing the old texture clears both flags set below. A
        // rewrite skips this and keeps its brush.
        SetTexture(Target, FVector2D(Width, Height));
        bOwnsTexture = true;
        bTextureFromPixels = true;
        PixelWidth = Width;
        PixelHeight = Height;
    }
    return true;
}

bool FVordelPlate::UseTexture(UTexture* InTexture)
{
    const FVector2D Size = SurfaceSize(InTexture);
    if (!InTexture || Size.X < 1 || Size.Y < 1)
    {
        Clear();
        return false;
    }
    // Showing the same texture again leaves the brush alone. For a new one, bIgnoreAlpha has to
    // follow SetTexture, which resets it.
    if (Texture.Get() != InTexture)
    {
        SetTexture(InTexture, Size);
        bIgnoreAlpha = true;
    }
    return true;
}

bool FVordelPlate::LoadImageFile(const std::string& Name)
{
    const std::string Folder = FPaths::Combine(FPaths::ProjectContentDir(), "UI");
    // A .jpg that is refused, absent or undecodable moves on to the .png. If neither loads, the
    // plate ends up cleared, unlike a failed SetPixels.
    for (const char* Extension : {".jpg", ".png"})
    {
        std::string Path;
        if (!FPaths::ResolveInside(Folder, Name + Extension, Path, "Plate") || !FPaths::FileExists(Path))
        {
            continue;
        }
        UTexture2D* Loaded = FImageUtils::ImportFileAsTexture2D(Path);
        if (!Loaded)
        {
            UE_LOG(LogVordel, Warning, "Plate %s could not be decoded", Path.c_str());
            continue;
        }
        PublishPixels(Loaded);
        SetTexture(Loaded, FVector2D(Loaded->GetSizeX(), Loaded->GetSizeY()));
        // The plate owns the loaded texture, but bTextureFromPixels stays false, so a later
        // SetPixels makes its own instead of writing into it.
        bOwnsTexture = true;
        UE_LOG(LogVordel, Log, "Plate %s loaded (%dx%d)", Path.c_str(), Loaded->GetSizeX(),
               Loaded->GetSizeY());
        return true;
    }
    UE_LOG(LogVordel, Warning, "Plate '%s' is missing under Content/UI", Name.c_str());
    Clear();
    return false;
}

bool FVordelPlate::MakeRadialGlow(int32 Size)
{
    const int32 Edge = FMath::Clamp(Size, MinGlowSize, MaxGlowSize);
    const double Centre = (Edge - 1) / 2.0;
    std::vector<FColor> Pixels;
    Pixels.reserve(static_cast<size_t>(Edge * Edge));
    for (int32 Y = 0; Y < Edge; ++Y)
    {
        for (int32 X = 0; X < Edge; ++X)
        {
            // Falls from 1 at the centre to 0 at a distance of Centre; the corners lie further out
            // and clamp to 0.
            const double D = FMath::Clamp(1.0 - std::hypot(X - Centre, Y - Centre) / Centre, 0.0, 1.0);
            // Squaring softens the falloff and the 0.5 rounds to nearest. With an edge of 9 the
            // middle pixel is 255, one two pixels beside it has D 0.5 and gets 64.
            const uint8 Grey = static_cast<uint8>(std::floor(255.0 * D * D + 0.5));
            Pixels.push_back(FColor(Grey, Grey, Grey, 255));
        }
    }
    return SetPixels(Edge, Edge, Pixels);
}
