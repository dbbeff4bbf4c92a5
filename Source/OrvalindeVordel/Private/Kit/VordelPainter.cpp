// Pixel plates: the pictures the overlays paint, and the textures behind them.
#include "Kit/VordelPainter.h"

#include "Core/Log.h"
#include "Core/Paths.h"
#include "Framework/Assets.h"
#include "OrvalindeVordel.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace
{
// Bounds for MakeRadialGlow's edge length. The lower one also keeps the glow's centre distance,
// which it divides by, well above zero.
constexpr int32 MinGlowSize = 8;
constexpr int32 MaxGlowSize = 256;

// Reads pixel dimensions only from a UTexture2D. Null and other texture kinds fall through to a
// default FVector2D.
FVector2D SurfaceSize(UTexture* Texture)
{
    const UTexture2D* Texture2D = Cast<UTexture2D>(Texture);
    return Texture2D ? FVector2D(Texture2D->GetSizeX(), Texture2D->GetSizeY()) : FVector2D();
}

// Plate pictures hold sRGB colour; the renderer uploads them again once told.
void PublishPixels(UTexture2D* Texture)
{
    // The flag has to be set before UpdateResource, because the resource is built from the
    // texture's settings at that call.
    Texture->SRGB = true;
    Texture->UpdateResource();
}

// The picture files plates show now, by resolved path. A scene's ribbons, its ending's crowd and the
// dream shift's fog load the same files; without sharing, each kept a full decoded copy.
struct FSharedPicture
{
    // Weak, so the table itself doesn't keep a picture alive. An entry can therefore outlast its
    // texture, and LoadImageFile reloads the file when Get() comes back null.
    TWeakObjectPtr<UTexture2D> Texture;
    // Number of plates showing the picture, raised in LoadImageFile and lowered in
    // LetGoOfSharedPicture. The entry goes when it reaches zero.
    int32 Users = 0;
};

// One table for all plates, built on first use, so a plate can reach it no matter when it is
// created.
std::unordered_map<std::string, FSharedPicture>& SharedPictures()
{
    static std::unordered_map<std::string, FSharedPicture> Pictures;
    return Pictures;
}

// Finds the entry by texture instead of by path, because a plate doesn't remember which file it
// loaded. The search is linear. A texture that isn't in the table changes nothing.
void LetGoOfSharedPicture(const UTexture* Texture)
{
    auto& Pictures = SharedPictures();
    for (auto It = Pictures.begin(); It != Pictures.end(); ++It)
    {
        if (It->second.Texture.Get() == Texture)
        {
            // The last user marks the texture as garbage and drops the entry. With two plates on
            // one file, the first release takes Users from 2 to 1 and the picture stays for the
            // other.
            if (--It->second.Users <= 0)
            {
                if (UTexture2D* Shown = It->second.Texture.Get())
                {
                    Shown->MarkAsGarbage();
                }
                // Erasing invalidates the iterator, so the loop must not go on after this; the
                // return below ends it.
                Pictures.erase(It);
            }
            return;
        }
    }
}
} // namespace

FVordelPlate::~FVordelPlate()
{
    ReleaseTexture();
}

// Reuses move assignment, which first calls ReleaseTexture on this new plate. The member defaults
// must therefore describe an empty plate: no texture and all ownership flags false.
FVordelPlate::FVordelPlate(FVordelPlate&& Other) noexcept
{
    *this = std::move(Other);
}

// Takes over the texture together with its ownership flags and leaves the source empty, so the
// source's destructor has nothing to release. For a shared picture the user count stays as it is,
// since one plate simply replaces another.
FVordelPlate& FVordelPlate::operator=(FVordelPlate&& Other) noexcept
{
    if (this != &Other)
    {
        // The old texture has to go while the flags still describe it; once they are overwritten,
        // nothing tells how it should be released.
        ReleaseTexture();
        Texture = std::exchange(Other.Texture, nullptr);
        Brush = std::exchange(Other.Brush, FSlateBrush());
        PixelWidth = std::exchange(Other.PixelWidth, 0);
        PixelHeight = std::exchange(Other.PixelHeight, 0);
        bIgnoreAlpha = std::exchange(Other.bIgnoreAlpha, false);
        bOwnsTexture = std::exchange(Other.bOwnsTexture, false);
        bSharedPicture = std::exchange(Other.bSharedPicture, false);
        bTextureFromPixels = std::exchange(Other.bTextureFromPixels, false);
    }
    return *this;
}

// Three kinds of texture end differently here: a shared picture loses one user, a texture made by
// SetPixels is marked as garbage, and one borrowed through UseTexture is just forgotten. The flags
// are cleared with the pointer because they speak only of that texture.
void FVordelPlate::ReleaseTexture()
{
    if (bSharedPicture && Texture)
    {
        LetGoOfSharedPicture(Texture.Get());
    }
    else if (bOwnsTexture && Texture)
    {
        Texture->MarkAsGarbage();
    }
    Texture = nullptr;
    bOwnsTexture = false;
    bSharedPicture = false;
    bTextureFromPixels = false;
}

// Common path for showing, swapping or dropping a texture. Given the texture already shown, it
// keeps the ownership flags and only rebuilds the brush. Given a new one, it clears them, so
// callers set bOwnsTexture, bSharedPicture or bTextureFromPixels after this call, never before.
void FVordelPlate::SetTexture(UTexture* InTexture, FVector2D Size)
{
    if (Texture.Get() != InTexture)
    {
        ReleaseTexture();
        Texture = InTexture;
    }
    Brush = FSlateBrush();
    // Reset on each call; UseTexture turns it on again afterwards for textures whose alpha should
    // not count.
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

// Copies the pixels into a texture of the plate's own. Returns false and leaves the plate as it
// was when a side is not positive, there are too few pixels, or no texture can be created. A
// vector longer than Width x Height is accepted.
bool FVordelPlate::SetPixels(int32 Width, int32 Height, const std::vector<FColor>& Pixels)
{
    // The product is taken in size_t so that large sides don't overflow int32 before the
    // comparison.
    if (Width <= 0 || Height <= 0 || Pixels.size() < static_cast<size_t>(Width) * static_cast<size_t>(Height))
    {
        return false;
    }
    UTexture2D* Target = nullptr;
    // A plate repainted at the same size writes into its existing texture, which saves creating
    // one per repaint. bTextureFromPixels must hold as well: a borrowed or shared picture of equal
    // size belongs to others and must not be overwritten.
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
    // On a rewrite the brush, size and flags already fit. Otherwise SetTexture comes first because
    // it releases the old texture and clears the flags set below it.
    if (!bRewrite)
    {
        SetTexture(Target, FVector2D(Width, Height));
        bOwnsTexture = true;
        bTextureFromPixels = true;
        PixelWidth = Width;
        PixelHeight = Height;
    }
    return true;
}

// Shows a texture that stays someone else's: neither ownership flag is set, so releasing it only
// drops the pointer. A null texture, or one without a readable size of at least 1 x 1, clears the
// plate and returns false.
bool FVordelPlate::UseTexture(UTexture* InTexture)
{
    const FVector2D Size = SurfaceSize(InTexture);
    if (!InTexture || Size.X < 1 || Size.Y < 1)
    {
        Clear();
        return false;
    }
    // Asking again for the texture already shown skips the rebuild, so this can be called
    // repeatedly at little cost.
    if (Texture.Get() != InTexture)
    {
        SetTexture(InTexture, Size);
        bIgnoreAlpha = true;
    }
    return true;
}

// Tries Name.jpg and then Name.png under Content/UI. A path that resolves outside the folder, a
// missing file or a failed decode moves on to the next extension; when both fail the plate is
// cleared. Plates that load the same file share one texture.
bool FVordelPlate::LoadImageFile(const std::string& Name)
{
    const std::string Folder = FPaths::Combine(FPaths::ProjectContentDir(), "UI");
    for (const char* Extension : {".jpg", ".png"})
    {
        std::string Path;
        if (!FPaths::ResolveInside(Folder, Name + Extension, Path, "Plate") || !FPaths::FileExists(Path))
        {
            continue;
        }
        // The index operator adds an empty entry for a new path, which is why a failed decode
        // below has to erase it again. Otherwise NumSharedPictures would count a picture that was
        // never loaded.
        FSharedPicture& Shared = SharedPictures()[Path];
        UTexture2D* Loaded = Shared.Texture.Get();
        // The plate already shows this picture, so it returns before the count is raised; a second
        // count from the same plate would never be given back.
        if (Loaded && Texture.Get() == Loaded)
        {
            return true;
        }
        if (!Loaded)
        {
            Loaded = FImageUtils::ImportFileAsTexture2D(Path);
            if (!Loaded)
            {
                SharedPictures().erase(Path);
                UE_LOG(LogVordel, Warning, "Plate %s could not be decoded", Path.c_str());
                continue;
            }
            PublishPixels(Loaded);
            // Starts at zero users because the increment below counts this plate, whether the
            // picture was just loaded or already there.
            Shared = FSharedPicture{Loaded, 0};
            UE_LOG(LogVordel, Log, "Plate %s loaded (%dx%d)", Path.c_str(), Loaded->GetSizeX(),
                   Loaded->GetSizeY());
        }
        // Counted before the old texture goes, so a plate that swaps between pictures never frees
        // the one it is about to show.
        ++Shared.Users;
        SetTexture(Loaded, FVector2D(Loaded->GetSizeX(), Loaded->GetSizeY()));
        // Set after SetTexture, whose release of the previous texture clears this flag.
        bSharedPicture = true;
        return true;
    }
    UE_LOG(LogVordel, Warning, "Plate '%s' is missing under Content/UI", Name.c_str());
    Clear();
    return false;
}

int32 FVordelPlate::NumSharedPictures()
{
    return static_cast<int32>(SharedPictures().size());
}

// Paints a grey disc, bright in the middle and black at the rim, by letting brightness fall with
// the square of the distance. Alpha is 255 throughout, so the fade lies in the colour: drawn with
// adding blending, the black part leaves the background as it is.
bool FVordelPlate::MakeRadialGlow(int32 Size)
{
    const int32 Edge = FMath::Clamp(Size, MinGlowSize, MaxGlowSize);
    // The middle between the first and last pixel, so the glow is symmetric. For an edge of 8 it
    // is 3.5, which falls between pixels.
    const double Centre = (Edge - 1) / 2.0;
    std::vector<FColor> Pixels;
    Pixels.reserve(static_cast<size_t>(Edge * Edge));
    for (int32 Y = 0; Y < Edge; ++Y)
    {
        for (int32 X = 0; X < Edge; ++X)
        {
            // Falls from 1 at the centre to 0 at the nearest edge; the clamp keeps the corners,
            // which lie farther out, at 0. With an edge of 8, pixel (3, 3) is 0.707 from the
            // centre, so D is about 0.798 and the grey value 162.
            const double D = FMath::Clamp(1.0 - std::hypot(X - Centre, Y - Centre) / Centre, 0.0, 1.0);
            const uint8 Grey = static_cast<uint8>(std::floor(255.0 * D * D + 0.5));
            Pixels.push_back(FColor(Grey, Grey, Grey, 255));
        }
    }
    return SetPixels(Edge, Edge, Pixels);
}

namespace
{
// Opacity at or below this counts as invisible. It is about half of one step in an 8-bit channel
// (1/255 is 0.0039).
constexpr float AlphaFloor = 0.002f;

// Turns P about the origin, angle in radians. Since Y grows downwards, a positive angle turns
// clockwise on screen: (1, 0) turned by a quarter becomes (0, 1), which points down.
FVector2D Turn(FVector2D P, float Angle)
{
    if (Angle == 0.f)
    {
        return P;
    }
    const double C = std::cos(Angle);
    const double S = std::sin(Angle);
    return FVector2D(P.X * C - P.Y * S, P.X * S + P.Y * C);
}

// Brush without a texture, for shapes coloured by their vertices alone. It is static so that the
// pointer handed to the draw elements stays valid after the paint call returns.
const FSlateBrush* SolidBrush()
{
    static const FSlateBrush Brush = []
    {
        FSlateBrush White;
        White.DrawAs = ESlateBrushDrawType::Image;
        White.ImageSize = FVector2D(4, 4);
        return White;
    }();
    return &Brush;
}

// The picture's size on screen when it covers the area, before any zoom.
FVector2D CoverSize(FVector2D Area, FVector2D Aspect, float Zoom)
{
    // The larger ratio wins, so the picture fills the area and overflows on the other axis. For an
    // area of 1600 x 1000 and an aspect of 16:9 the ratios are 100 and 111.1, giving about 1778 x
    // 1000; Zoom then scales both sides alike.
    const double S = std::max(Area.X / Aspect.X, Area.Y / Aspect.Y);
    return FVector2D(Aspect.X * S * Zoom, Aspect.Y * S * Zoom);
}

// The anchor is a fraction of the area and the offset is in local units: an anchor of 0.5 with no
// offset puts the picture's middle in the middle of the area.
FVector2D FitCentre(FVector2D Area, const FVordelPictureFit& Fit)
{
    return FVector2D(Area.X * Fit.AnchorX + Fit.OffsetX, Area.Y * Fit.AnchorY + Fit.OffsetY);
}

float Dot(FVector2D A, FVector2D B)
{
    return static_cast<float>(A.X * B.X + A.Y * B.Y);
}

void AddTriangle(std::vector<uint32>& Indices, uint32 A, uint32 B, uint32 C)
{
    Indices.insert(Indices.end(), {A, B, C});
}
} // namespace

// Looks only at what PlaceFlat uses to move a piece. Lift, tilt and alpha are left out, so a
// lifted or faded piece can still count as unmoved.
bool FVordelPieceState::IsIdentity() const
{
    return std::abs(OffsetX) <= 1e-4f && std::abs(OffsetY) <= 1e-4f && std::abs(Angle) <= 1e-4f &&
           std::abs(Scale - 1.f) <= 1e-4f;
}

FVordelPainter::FVordelPainter(FSlateWindowElementList& InElementList, const FGeometry& InGeometry,
                               int32 InLayerId)
    : ElementList(InElementList), Geometry(InGeometry), LayerId(InLayerId), Size(InGeometry.GetLocalSize())
{
}

// Positions elsewhere in the painter are local to the widget; this is where they become absolute,
// so vertices should be built here and not by hand.
FSlateVertex FVordelPainter::MakeVertex(FVector2D Local, FVector2D UV, FColor Colour) const
{
    return FSlateVertex{Geometry.LocalToAbsolute(Local), UV, Colour};
}

// The width and height of the plate's image, used as a ratio. Without a plate, a texture or a
// usable size it falls back to 16:9, so CoverSize never divides by zero.
FVector2D FVordelPainter::PictureAspect(const FVordelPlate* Plate) const
{
    const FVector2D Image = Plate && Plate->Texture ? Plate->Brush.GetImageSize() : FVector2D();
    return Image.X > 0 && Image.Y > 0 ? Image : FVector2D(16, 9);
}

// Exit point for the painter's shapes. Empty geometry adds nothing and uses up no layer, so
// callers can pass lists that turned out empty without checking them first.
void FVordelPainter::AddCustomVerts(const FSlateBrush* Brush, std::vector<FSlateVertex> Vertices,
                                    std::vector<uint32> Indices, bool bPremultiplied, bool bIgnoreAlpha)
{
    if (!Brush || Vertices.empty() || Indices.empty())
    {
        return;
    }
    ESlateDrawEffect Effects = ESlateDrawEffect::None;
    if (bPremultiplied)
    {
        Effects = Effects | ESlateDrawEffect::PreMultipliedAlpha;
    }
    if (bIgnoreAlpha)
    {
        Effects = Effects | ESlateDrawEffect::IgnoreTextureAlpha;
    }
    if (bCoarse)
    {
        Effects = Effects | ESlateDrawEffect::Coarse;
    }
    FSlateDrawElement::MakeCustomVerts(ElementList, LayerId, Brush, std::move(Vertices), std::move(Indices),
                                       Effects);
    // Each batch gets its own layer, so a later call draws over an earlier one. The order of calls
    // is the order of depth.
    ++LayerId;
}

// Adds a line as a quad of two triangles without drawing it, so many segments can go out in one
// batch. Segments shorter than 1e-4 are skipped, since the length is divided by below.
void FVordelPainter::AppendSegment(std::vector<FSlateVertex>& Vertices, std::vector<uint32>& Indices,
                                   FVector2D A, FVector2D B, float Thickness, FColor Colour) const
{
    const FVector2D D = B - A;
    const double Length = D.Size();
    if (Length * Length <= 1e-8 || (std::abs(D.X / Length) <= 1e-4 && std::abs(D.Y / Length) <= 1e-4))
    {
        return;
    }
    // Perpendicular to the line and half the thickness long. From (0, 0) to (10, 0) at thickness 2
    // it is (0, 1), and the corners become (0, 1), (0, -1), (10, -1) and (10, 1).
    const FVector2D N = FVector2D(-D.Y, D.X) * (Thickness / 2.0 / Length);
    const uint32 Base = static_cast<uint32>(Vertices.size());
    const FVector2D Middle(0.5, 0.5);
    Vertices.push_back(MakeVertex(A + N, Middle, Colour));
    Vertices.push_back(MakeVertex(A - N, Middle, Colour));
    Vertices.push_back(MakeVertex(B - N, Middle, Colour));
    Vertices.push_back(MakeVertex(B + N, Middle, Colour));
    AddTriangle(Indices, Base, Base + 1, Base + 2);
    AddTriangle(Indices, Base, Base + 2, Base + 3);
}

void FVordelPainter::Fill(const FLinearColor& Colour)
{
    FillPolygon({FVector2D(0, 0), FVector2D(Size.X, 0), Size, FVector2D(0, Size.Y)}, Colour);
}

void FVordelPainter::FillPolygon(const std::vector<FVector2D>& Points, const FLinearColor& Colour)
{
    if (Points.size() < 3 || Colour.A <= AlphaFloor)
    {
        return;
    }
    const FColor C = VordelPaint::VertexColour(Colour, false);
    std::vector<FSlateVertex> Vertices;
    std::vector<uint32> Indices;
    for (const FVector2D& Point : Points)
    {
        Vertices.push_back(MakeVertex(Point, FVector2D(0.5, 0.5), C));
    }
    // A fan from the first point: four points give 0-1-2 and 0-2-3. This fills the outline
    // correctly for convex shapes; a hollow one can be painted outside its border.
    for (uint32 I = 1; I + 1 < Points.size(); ++I)
    {
        AddTriangle(Indices, 0, I, I + 1);
    }
    AddCustomVerts(SolidBrush(), std::move(Vertices), std::move(Indices), false, false);
}

void FVordelPainter::DrawSegments(const std::vector<FVector2D>& Points, const FLinearColor& Colour,
                                  float Thickness, bool bPremultiplied)
{
    if (Colour.A <= AlphaFloor)
    {
        return;
    }
    const FColor C = VordelPaint::VertexColour(Colour, bPremultiplied);
    std::vector<FSlateVertex> Vertices;
    std::vector<uint32> Indices;
    // Points are read in pairs, not as a connected path, so a joined line must repeat its inner
    // points. A last point without a partner is ignored: five points draw two lines.
    for (size_t I = 0; I + 1 < Points.size(); I += 2)
    {
        AppendSegment(Vertices, Indices, Points[I], Points[I + 1], Thickness, C);
    }
    AddCustomVerts(SolidBrush(), std::move(Vertices), std::move(Indices), bPremultiplied, false);
}

void FVordelPainter::DrawCircle(FVector2D Centre, float Radius, const FLinearColor& Colour, float Thickness,
                                bool bPremultiplied, int32 Segments)
{
    if (Radius <= 0.f)
    {
        return;
    }
    const int32 N = FMath::Clamp(Segments, 6, 128);
    std::vector<FVector2D> Points;
    for (int32 K = 0; K < N; ++K)
    {
        // Gives both ends of each side, as DrawSegments reads pairs. The last end lies at a full
        // turn, which closes the ring.
        for (int32 End : {K, K + 1})
        {
            const double A = 2.0 * UE_PI * End / N;
            Points.emplace_back(Centre.X + Radius * std::cos(A), Centre.Y + Radius * std::sin(A));
        }
    }
    DrawSegments(Points, Colour, Thickness, bPremultiplied);
}

// Draws a line that is brightest along its middle and fades to nothing at half the width on either
// side. The colour is premultiplied with alpha 0, so it adds light to what lies beneath.
void FVordelPainter::DrawSoftLine(FVector2D A, FVector2D B, float Width, const FLinearColor& Colour)
{
    const FVector2D D = B - A;
    const double Length = D.Size();
    if (Length * Length <= 1e-8 || (std::abs(D.X / Length) <= 1e-4 && std::abs(D.Y / Length) <= 1e-4) ||
        Colour.A <= AlphaFloor || Width <= 0.f)
    {
        return;
    }
    const FVector2D N = FVector2D(-D.Y, D.X) * (Width / 2.0 / Length);
    const FColor Core = VordelPaint::VertexColour(Colour, true);
    const FColor Clear(0, 0, 0, 0);
    const FVector2D Middle(0.5, 0.5);
    std::vector<FSlateVertex> Vertices = {MakeVertex(A - N, Middle, Clear), MakeVertex(A, Middle, Core),
                                          MakeVertex(A + N, Middle, Clear), MakeVertex(B - N, Middle, Clear),
                                          MakeVertex(B, Middle, Core),      MakeVertex(B + N, Middle, Clear)};
    // Vertices 0 to 2 cross the line at A and 3 to 5 at B. The first two triangles fill one side
    // of the middle line and the last two the other.
    AddCustomVerts(SolidBrush(), std::move(Vertices), {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4}, true, false);
}

// Stretches a picture over the whole area on a grid whose points can be shifted and faded one by
// one. A null plate paints plain colour, while a plate without a texture paints nothing. A missing
// AlphaAt means fully opaque, and a missing OffsetAt means no shift.
void FVordelPainter::DrawWarpGrid(const FVordelPlate* Plate, int32 Columns, int32 Rows,
                                  const FVordelGridFunction& AlphaAt,
                                  const FVordelGridOffsetFunction& OffsetAt, const FLinearColor& Colour)
{
    if (Plate && !Plate->Texture)
    {
        return;
    }
    const int32 C = FMath::Clamp(Columns, 2, 96);
    const int32 R = FMath::Clamp(Rows, 2, 64);
    std::vector<FSlateVertex> Vertices;
    Vertices.reserve(static_cast<size_t>((C + 1) * (R + 1)));
    bool bAnyShown = false;
    for (int32 J = 0; J <= R; ++J)
    {
        for (int32 I = 0; I <= C; ++I)
        {
            const float U = static_cast<float>(I) / C;
            const float V = static_cast<float>(J) / R;
            const float Alpha = FMath::Clamp(AlphaAt ? AlphaAt(U, V) : 1.f, 0.f, 1.f) * Colour.A;
            // 0.004 is about one 8-bit alpha step. If no grid point gets above it the indices
            // aren't built and nothing is drawn.
            bAnyShown = bAnyShown || Alpha > 0.004f;
            const FVector2D Offset = OffsetAt ? OffsetAt(U, V) : FVector2D();
            // Offsets are fractions of the area. The texture coordinates stay at U, V, so shifting
            // a point bends the picture instead of sliding a window over it.
            const FVector2D Local((U + Offset.X) * Size.X, (V + Offset.Y) * Size.Y);
            Vertices.push_back(
                MakeVertex(Local, FVector2D(U, V), Colour.CopyWithNewOpacity(Alpha).ToFColor(true)));
        }
    }
    if (!bAnyShown)
    {
        return;
    }
    std::vector<uint32> Indices;
    Indices.reserve(static_cast<size_t>(C * R * 6));
    for (int32 J = 0; J < R; ++J)
    {
        for (int32 I = 0; I < C; ++I)
        {
            // Vertices are stored row by row with one more per row than there are cells. With 4
            // columns, the cell at row 1, column 2 has P = 7 above and Q = 12 below.
            const uint32 P = static_cast<uint32>(J * (C + 1) + I);
            const uint32 Q = static_cast<uint32>((J + 1) * (C + 1) + I);
            AddTriangle(Indices, P, P + 1, Q + 1);
            AddTriangle(Indices, P, Q + 1, Q);
        }
    }
    AddCustomVerts(Plate ? &Plate->Brush : SolidBrush(), std::move(Vertices), std::move(Indices), false,
                   false);
}

// Maps a point of the picture, 0 to 1 on both axes, to its local position on screen. UV (0.5, 0.5)
// always lands on the fit's centre, because scaling and turning happen around the picture's
// middle. An aspect that isn't positive is replaced by 16:9.
FVector2D FVordelPainter::FitPicture(const FVordelPictureFit& Fit, FVector2D Aspect, FVector2D UV) const
{
    const FVector2D A = Aspect.X > 0 && Aspect.Y > 0 ? Aspect : FVector2D(16, 9);
    const FVector2D Cover = CoverSize(Size, A, Fit.Zoom);
    const FVector2D P((UV.X - 0.5) * Cover.X, (UV.Y - 0.5) * Cover.Y);
    return FitCentre(Size, Fit) + Turn(P, Fit.Angle);
}

void FVordelPainter::DrawCoverPicture(const FVordelPlate& Plate, const FVordelPictureFit& Fit,
                                      const FLinearColor& Tint, bool bPremultiplied)
{
    if (!Plate.Texture || Tint.A <= AlphaFloor)
    {
        return;
    }
    const FVector2D Aspect = PictureAspect(&Plate);
    const FColor C = VordelPaint::VertexColour(Tint, bPremultiplied);
    std::vector<FSlateVertex> Vertices;
    for (const FVector2D UV : {FVector2D(0, 0), FVector2D(1, 0), FVector2D(1, 1), FVector2D(0, 1)})
    {
        Vertices.push_back(MakeVertex(FitPicture(Fit, Aspect, UV), UV, C));
    }
    AddCustomVerts(&Plate.Brush, std::move(Vertices), {0, 1, 2, 0, 2, 3}, bPremultiplied, Plate.bIgnoreAlpha);
}

// Draws the plate on a square with sides of Edge, whatever its own proportions, turned about
// Centre.
void FVordelPainter::DrawRotatedPicture(const FVordelPlate& Plate, FVector2D Centre, float Edge,
                                        const FLinearColor& Tint, bool bPremultiplied, float Angle)
{
    if (!Plate.Texture || Tint.A <= AlphaFloor || Edge <= 0.f)
    {
        return;
    }
    const FColor C = VordelPaint::VertexColour(Tint, bPremultiplied);
    std::vector<FSlateVertex> Vertices;
    for (const FVector2D UV : {FVector2D(0, 0), FVector2D(1, 0), FVector2D(1, 1), FVector2D(0, 1)})
    {
        const FVector2D Corner((UV.X - 0.5) * Edge, (UV.Y - 0.5) * Edge);
        Vertices.push_back(MakeVertex(Centre + Turn(Corner, Angle), UV, C));
    }
    AddCustomVerts(&Plate.Brush, std::move(Vertices), {0, 1, 2, 0, 2, 3}, bPremultiplied, false);
}

// Draws the picture as four quarters that slide in from the corners of the area, each swaying at
// its own pace. A quarter's outer corner shows the matching corner of the picture and its inner
// corner the picture's middle. The colour has alpha 0 and is blended premultiplied, so it adds
// light.
void FVordelPainter::DrawWavingPicture(const FVordelPlate& Plate, float Opening, float Alpha, float Time)
{
    if (!Plate.Texture || Opening <= 0.f || Alpha <= AlphaFloor)
    {
        return;
    }
    const float Core = FMath::Clamp(Alpha, 0.f, 1.f);
    const FColor CoreColour = FLinearColor(Core, Core, Core, 0.f).ToFColor(true);
    const FColor Clear(0, 0, 0, 0);
    const double W = Size.X;
    const double H = Size.Y;
    // Grid positions across a quarter: full strength up to 72 percent, then a fade to nothing at
    // the inner edge.
    const double Steps[3] = {0.0, 0.72, 1.0};
    std::vector<FSlateVertex> Vertices;
    std::vector<uint32> Indices;
    for (int32 K = 0; K < 4; ++K)
    {
        // The bits of K choose the corner: 0 is top left, 1 top right, 2 bottom left and 3 bottom
        // right.
        const bool bRight = (K & 1) != 0;
        const bool bBottom = (K & 2) != 0;
        const double G = std::sin((0.23 * K + 0.9) * Time + 1.7 * K);
        const double H0 = std::sin((0.17 * K + 0.6) * Time + 2.3 * K);
        // How far the quarter has come in, with a small wobble. Below 1, the missing part becomes
        // Away, a shift out past the border; above 1, the surplus becomes Grow, which enlarges the
        // quarter instead.
        const double Reach = FMath::Clamp(Opening + 0.03 * H0, 0.0, 1.3);
        const double Away = std::max(1.0 - Reach, 0.0);
        const double Grow = std::max(Reach, 1.0);
        const double M = (W / 2 * 0.94 + W / 2 * 0.0329 * G) * Grow;
        const double N = (H / 2 * 0.94 + H / 2 * 0.0329 * G) * Grow;
        const uint32 Base = static_cast<uint32>(Vertices.size());
        for (int32 Row = 0; Row < 3; ++Row)
        {
            const double B = Steps[Row];
            const double Y = bBottom ? H + Away * N - N * B : N * B - Away * N;
            const double V = bBottom ? 1.0 - B / 2 : B / 2;
            for (int32 Column = 0; Column < 3; ++Column)
            {
                const double A = Steps[Column];
                // On the left with W = 1000, Reach = 0.4 and G = 0, M is 470 and Away 0.6, so the
                // quarter runs from -282 to 188. The right side is the mirror image.
                const double X = bRight ? W + Away * M - M * A : M * A - Away * M;
                const double U = bRight ? 1.0 - A / 2 : A / 2;
                const bool bInner = Row == 2 || Column == 2;
                Vertices.push_back(MakeVertex(FVector2D(X, Y), FVector2D(U, V), bInner ? Clear : CoreColour));
            }
        }
        for (uint32 R = 0; R < 2; ++R)
        {
            for (uint32 C = 0; C < 2; ++C)
            {
                // Top-left vertex of a cell in the 3 x 3 grid; the next row starts three further
                // on.
                const uint32 I = Base + 3 * R + C;
                AddTriangle(Indices, I, I + 1, I + 4);
                AddTriangle(Indices, I, I + 4, I + 3);
            }
        }
    }
    AddCustomVerts(&Plate.Brush, std::move(Vertices), std::move(Indices), true, false);
}

namespace
{
// Where point P of a piece lands, with its state's lift, tilt, turn and shift, plus an extra shift.
struct FPlacer
{
    FVector2D PictureSize;
    FVector2D Centre;
    float FitAngle = 0.f;
    // Borrowed: the look has to live as long as the placer. Only Place reads it.
    const FVordelPlateLook* Look = nullptr;

    // Scales and tilts the piece around its own centre, turns it, moves it to its place in the
    // picture, and last applies the turn and centre of the whole picture. With scale 1 and no
    // lift, tilt, turn or shift, the piece's centre cancels out and the result is the same as
    // FitPicture's, so resting pieces join without gaps.
    FVector2D Place(FVector2D P, const FVordelShardPiece& Piece, const FVordelPieceState& T,
                    FVector2D Extra) const
    {
        const double F = (T.Lift * Look->LiftScale + 1.0) * T.Scale;
        FVector2D Q((P.X - Piece.Centre.X) * PictureSize.X * F, (P.Y - Piece.Centre.Y) * PictureSize.Y * F);
        if (T.Tilt > 0.001f)
        {
            // Turns the tilt direction onto the X axis, squeezes along it, and turns back, so the
            // piece narrows in the direction of its tilt. A tilt of 0.5 leaves 84 percent of the
            // width and a tilt of 1 or more leaves 68 percent.
            Q = Turn(Q, -T.TiltAngle);
            Q.X *= 1.0 - std::min(T.Tilt, 1.f) * 0.32;
            Q = Turn(Q, T.TiltAngle);
        }
        Q = Turn(Q, T.Angle);
        Q = Q + FVector2D(
                    (T.Lift * Look->LiftShiftX + Piece.Centre.X + Extra.X - 0.5 + T.OffsetX) * PictureSize.X,
                    (T.Lift * Look->LiftShiftY + Piece.Centre.Y + Extra.Y - 0.5 + T.OffsetY) * PictureSize.Y);
        return Turn(Q, FitAngle) + Centre;
    }

    // Place without lift, tilt or extra shift. Pieces and cracks that are painted separately have
    // to go through the same one of the two, or the lines will not lie on the piece borders.
    FVector2D PlaceFlat(FVector2D P, const FVordelShardPiece& Piece, const FVordelPieceState& T) const
    {
        FVector2D Q((P.X - Piece.Centre.X) * PictureSize.X * T.Scale,
                    (P.Y - Piece.Centre.Y) * PictureSize.Y * T.Scale);
        Q = Turn(Q, T.Angle);
        Q = Q + FVector2D((Piece.Centre.X - 0.5 + T.OffsetX) * PictureSize.X,
                          (Piece.Centre.Y - 0.5 + T.OffsetY) * PictureSize.Y);
        return Turn(Q, FitAngle) + Centre;
    }
};

FVector2D ToVector(const FVordelShardPoint& P)
{
    return FVector2D(P.X, P.Y);
}

// Asks for each piece's state once and stores them by piece index, hidden pieces included, because
// the edges look states up by that index.
std::vector<FVordelPieceState> AskPieces(const FVordelShardSet& Set, const FVordelPieceFunction& PieceAt)
{
    std::vector<FVordelPieceState> States;
    States.reserve(Set.Pieces.size());
    for (size_t I = 0; I < Set.Pieces.size(); ++I)
    {
        States.push_back(PieceAt ? PieceAt(static_cast<int32>(I), Set.Pieces[I]) : FVordelPieceState());
    }
    return States;
}

bool IsShown(const FVordelPieceState& State)
{
    return State.Alpha > AlphaFloor && State.Scale > 0.f;
}
} // namespace

// Paints in four batches, each over the last: shadows and pieces, a light wash on tilted pieces,
// shaded bands along the cracks, and coloured glow lines. A null plate gives plain pieces, while a
// plate without a texture paints nothing.
void FVordelPainter::PaintPlates(const FVordelPlate* Plate, const FVordelShardSet& Set,
                                 const FVordelPictureFit& Fit, const FVordelPieceFunction& PieceAt,
                                 const FVordelEdgeFunction& EdgeAt, const FVordelPlateLook& Look,
                                 const FLinearColor& Tint)
{
    if ((Plate && !Plate->Texture) || Tint.A <= AlphaFloor)
    {
        return;
    }
    FVector2D Light(Look.LightX, Look.LightY);
    const double LightLength = Light.Size();
    // Made unit length so that only its direction counts. A zero light stays zero: no piece is
    // then dimmed or washed, and the bands use the lit colour.
    Light = LightLength * LightLength > 1e-8 ? Light / LightLength : FVector2D();
    const std::vector<FVordelPieceState> States = AskPieces(Set, PieceAt);
    std::vector<int32> Order;
    for (size_t I = 0; I < States.size(); ++I)
    {
        if (IsShown(States[I]))
        {
            Order.push_back(static_cast<int32>(I));
        }
    }
    // Higher pieces come later and so cover lower ones within the batch. The stable sort keeps
    // equal lifts in piece order, so overlapping pieces at the same height don't swap between
    // frames.
    std::stable_sort(Order.begin(), Order.end(),
                     [&](int32 A, int32 B) { return States[A].Lift < States[B].Lift; });

    const FPlacer Placer{CoverSize(Size, PictureAspect(Plate), Fit.Zoom), FitCentre(Size, Fit), Fit.Angle,
                         &Look};
    const FVector2D Middle(0.5, 0.5);
    // K is a position in the set's corner list, not a point index.
    auto Corner = [&](const FVordelShardPiece& Piece, int32 K)
    { return ToVector(Set.Points[Set.Corners[K]]); };
    // How strongly a piece tilts along the light: positive values feed the light wash, negative
    // ones dim the piece.
    auto Facing = [&](const FVordelPieceState& T)
    { return T.Tilt * (std::cos(T.TiltAngle) * Light.X + std::sin(T.TiltAngle) * Light.Y); };

    std::vector<FSlateVertex> Vertices;
    std::vector<uint32> Indices;
    for (int32 I : Order)
    {
        const FVordelShardPiece& Piece = Set.Pieces[I];
        const FVordelPieceState& T = States[I];
        const int32 End = Piece.FirstCorner + Piece.CornerCount;
        // The shadow is two black copies, the fainter one shifted farther, which softens its edge.
        // They are added just before the piece's own triangles, so they fall on lower pieces but
        // stay beneath this one. Strength grows with lift and is full from 0.4 on (0.4 * 2.5 = 1).
        if (Look.ShadowStrength > 0.f && T.Lift > 0.03f)
        {
            const float Weights[2] = {0.6f, 0.35f};
            const float Reach[2] = {1.f, 1.8f};
            for (int32 K = 0; K < 2; ++K)
            {
                const float Alpha =
                    std::min(T.Lift * 2.5f, 1.f) * Look.ShadowStrength * Weights[K] * Tint.A * T.Alpha;
                const FColor Shadow = FLinearColor(0, 0, 0, Alpha).ToFColor(true);
                const FVector2D Extra(T.Lift * Reach[K] * Look.ShadowShiftX,
                                      T.Lift * Reach[K] * Look.ShadowShiftY);
                for (int32 C = Piece.FirstCorner; C < End; ++C)
                {
                    const FVector2D P = Corner(Piece, C);
                    Indices.push_back(static_cast<uint32>(Vertices.size()));
                    Vertices.push_back(MakeVertex(Placer.Place(P, Piece, T, Extra), P, Shadow));
                }
            }
        }
        // A piece tilted fully away from the light keeps 70 percent of its brightness; one tilted
        // towards it isn't dimmed.
        const float Brightness = 1.f - 0.3f * FMath::Clamp(static_cast<float>(-Facing(T)), 0.f, 1.f);
        const FColor Colour =
            FLinearColor(Brightness * Tint.R, Brightness * Tint.G, Brightness * Tint.B, T.Alpha * Tint.A)
                .ToFColor(true);
        // A lifted piece shows a slightly smaller part of the picture, so its content looks
        // nearer: at lift 1 the factor is 1/1.05, about 0.95. Sigma then slides the content along
        // the tilt. Without lift and tilt the coordinates are exactly P, and the picture is
        // continuous across pieces.
        const double Tau = 1.0 / (T.Lift * 0.05 + 1.0);
        const double Sigma = (T.Tilt * 1.5 + T.Lift) * Look.Parallax;
        const FVector2D Shift(std::cos(T.TiltAngle) * Sigma, std::sin(T.TiltAngle) * Sigma);
        const FVector2D PieceCentre = ToVector(Piece.Centre);
        for (int32 C = Piece.FirstCorner; C < End; ++C)
        {
            const FVector2D P = Corner(Piece, C);
            Indices.push_back(static_cast<uint32>(Vertices.size()));
            Vertices.push_back(MakeVertex(Placer.Place(P, Piece, T, FVector2D()),
                                          (P - PieceCentre) * Tau + PieceCentre + Shift, Colour));
        }
    }
    AddCustomVerts(Plate ? &Plate->Brush : SolidBrush(), std::move(Vertices), std::move(Indices), false,
                   Plate && Plate->bIgnoreAlpha);

    std::vector<FSlateVertex> RimVertices;
    std::vector<uint32> RimIndices;
    for (int32 I : Order)
    {
        const FVordelShardPiece& Piece = Set.Pieces[I];
        const FVordelPieceState& T = States[I];
        const float Rho = static_cast<float>(Facing(T));
        if (Rho <= 0.02f)
        {
            continue;
        }
        // Adds at most 9 percent of the lit colour, over the whole face of the piece and not just
        // its outline.
        const float Kappa = FMath::Clamp(Rho * T.Alpha * Tint.A * 0.09f, 0.f, 1.f);
        const FColor Rim =
            FLinearColor(Kappa * Look.LitColourR, Kappa * Look.LitColourG, Kappa * Look.LitColourB, 0.f)
                .ToFColor(true);
        for (int32 C = Piece.FirstCorner; C < Piece.FirstCorner + Piece.CornerCount; ++C)
        {
            RimIndices.push_back(static_cast<uint32>(RimVertices.size()));
            RimVertices.push_back(
                MakeVertex(Placer.Place(Corner(Piece, C), Piece, T, FVector2D()), Middle, Rim));
        }
    }
    AddCustomVerts(SolidBrush(), std::move(RimVertices), std::move(RimIndices), true, false);

    std::vector<FSlateVertex> BandVertices;
    std::vector<uint32> BandIndices;
    std::vector<FSlateVertex> GlowVertices;
    std::vector<uint32> GlowIndices;
    for (const FVordelShardEdge& Edge : Set.Edges)
    {
        const float F = FMath::Clamp(EdgeAt ? EdgeAt(Edge) : 0.f, 0.f, 1.f);
        if (F <= AlphaFloor)
        {
            continue;
        }
        // Each side of a crack is painted with its own piece's placement, since the two pieces may
        // have moved apart.
        for (int32 Side = 0; Side < 2; ++Side)
        {
            const int32 PieceIndex = Side == 0 ? Edge.PieceA : Edge.PieceB;
            const int32 Opposite = Side == 0 ? Edge.OppositeA : Edge.OppositeB;
            // On the picture's border the second piece is -1, so the index has to be tested before
            // the state is read.
            if (PieceIndex < 0 || Opposite < 0 || States[PieceIndex].Alpha <= AlphaFloor)
            {
                continue;
            }
            const FVordelShardPiece& Piece = Set.Pieces[PieceIndex];
            const FVordelPieceState& T = States[PieceIndex];
            const FVector2D G = Placer.Place(ToVector(Set.Points[Edge.PointA]), Piece, T, FVector2D());
            const FVector2D Q = Placer.Place(ToVector(Set.Points[Edge.PointB]), Piece, T, FVector2D());
            const FVector2D O = Placer.Place(ToVector(Set.Points[Opposite]), Piece, T, FVector2D());
            const double K = (Q - G).Size();
            // Sides shorter than one unit on screen are skipped, which also keeps the division by
            // K below sound.
            if (K < 1.0)
            {
                continue;
            }
            // The perpendicular can point either way, so it is flipped towards the triangle's
            // third point. From here on N leads into the piece. It uses the placed points because
            // turning and tilting change the direction.
            FVector2D N = FVector2D(-(Q - G).Y, (Q - G).X) / K;
            if (Dot(N, O - G) < 0.f)
            {
                N = N * -1.0;
            }
            const float Facing = Dot(N, Light);
            const bool bDark = Facing > 0.f;
            const FLinearColor Set3 =
                bDark ? FLinearColor(Look.DarkColourR, Look.DarkColourG, Look.DarkColourB, 1.f)
                      : FLinearColor(Look.LitColourR, Look.LitColourG, Look.LitColourB, 1.f);
            const float Strength = bDark ? Look.DarkStrength : Look.LitStrength;
            // The band widens with lift, tilt and F, where F scales it from 0.4 to 1. The cap
            // relates it to the length of the side: a side of 10 units allows at most 8, so short
            // sides don't get bands that reach far past them.
            const double Omega = std::min(
                (3.0 * std::abs(T.Lift) + T.Tilt * Look.EdgeWidthPerTilt + Look.EdgeWidth) * (0.6 * F + 0.4),
                0.6 * K + 2.0);
            // Even a side that runs along the light keeps 35 percent of the strength; one squarely
            // across it gets all of it.
            const float BandAlpha = (0.65f * std::abs(Facing) + 0.35f) * F * Tint.A * T.Alpha * Strength;
            const FColor Edge8 = Set3.CopyWithNewOpacity(BandAlpha).ToFColor(true);
            const FColor Inner = Set3.CopyWithNewOpacity(0.f).ToFColor(true);
            const uint32 Base = static_cast<uint32>(BandVertices.size());
            // The two points on the crack carry the full band opacity and the two inside the piece
            // none, so the shading fades inwards.
            BandVertices.push_back(MakeVertex(G, Middle, Edge8));
            BandVertices.push_back(MakeVertex(Q, Middle, Edge8));
            BandVertices.push_back(MakeVertex(Q + N * Omega, Middle, Inner));
            BandVertices.push_back(MakeVertex(G + N * Omega, Middle, Inner));
            AddTriangle(BandIndices, Base, Base + 1, Base + 2);
            AddTriangle(BandIndices, Base, Base + 2, Base + 3);
            if (Look.GlowStrength > 0.f)
            {
                const float X = F * Look.GlowStrength * Tint.A * T.Alpha;
                const float Warm = FMath::Clamp((0.3f * std::abs(Facing) + 0.2f) * X, 0.f, 1.f);
                const float Cold = FMath::Clamp((0.27f * std::abs(Facing) + 0.18f) * X, 0.f, 1.f);
                // Both lines lie outside the piece, in the gap. At a thickness of 1.6 the warm one
                // covers 0.4 to 2.0 units from the side and the cold one 1.9 to 3.5, so they meet
                // without a seam.
                AppendSegment(GlowVertices, GlowIndices, G - N * 1.2, Q - N * 1.2, 1.6f,
                              FLinearColor(Warm, 0.3f * Warm, 0.45f * Warm, 0.f).ToFColor(true));
                AppendSegment(GlowVertices, GlowIndices, G - N * 2.7, Q - N * 2.7, 1.6f,
                              FLinearColor(0.25f * Cold, 0.85f * Cold, Cold, 0.f).ToFColor(true));
            }
        }
    }
    // Bands and glows are gathered separately because a batch has a single blend mode: the bands
    // cover, the glows add.
    AddCustomVerts(SolidBrush(), std::move(BandVertices), std::move(BandIndices), false, false);
    AddCustomVerts(SolidBrush(), std::move(GlowVertices), std::move(GlowIndices), true, false);
}

// The plain counterpart of PaintPlates: one batch, pieces in the set's own order, with no shadows,
// light or crack bands. Lift and tilt in the piece states have no effect here.
void FVordelPainter::PaintFlatPlates(const FVordelPlate* Plate, const FVordelShardSet& Set,
                                     const FVordelPictureFit& Fit, const FVordelPieceFunction& PieceAt,
                                     const FLinearColor& Tint, bool bPremultiplied)
{
    if (Plate && !Plate->Texture)
    {
        return;
    }
    // Only fills the placer's pointer; PlaceFlat doesn't read it.
    const FVordelPlateLook Look;
    const FPlacer Placer{CoverSize(Size, PictureAspect(Plate), Fit.Zoom), FitCentre(Size, Fit), Fit.Angle,
                         &Look};
    std::vector<FSlateVertex> Vertices;
    std::vector<uint32> Indices;
    for (size_t I = 0; I < Set.Pieces.size(); ++I)
    {
        const FVordelShardPiece& Piece = Set.Pieces[I];
        const FVordelPieceState T = PieceAt ? PieceAt(static_cast<int32>(I), Piece) : FVordelPieceState();
        if (!IsShown(T))
        {
            continue;
        }
        const FColor Colour =
            VordelPaint::VertexColour(Tint.CopyWithNewOpacity(T.Alpha * Tint.A), bPremultiplied);
        for (int32 C = Piece.FirstCorner; C < Piece.FirstCorner + Piece.CornerCount; ++C)
        {
            const FVector2D P = ToVector(Set.Points[Set.Corners[C]]);
            Indices.push_back(static_cast<uint32>(Vertices.size()));
            Vertices.push_back(MakeVertex(Placer.PlaceFlat(P, Piece, T), P, Colour));
        }
    }
    AddCustomVerts(Plate ? &Plate->Brush : SolidBrush(), std::move(Vertices), std::move(Indices),
                   bPremultiplied, Plate && Plate->bIgnoreAlpha);
}

namespace VordelPaint
{
// A slow drift of at most 0.028 sideways and 0.013 up or down. The differing rates of the sines
// keep it from looking like a plain back-and-forth swing.
FVector2D Sway(float Time)
{
    return FVector2D(0.02 * std::sin(1.15 * Time) + 0.008 * std::sin(2.9 * Time + 1.0),
                     0.013 * std::sin(0.85 * Time + 0.6));
}

// Eases from 0 to 1 with no slope at either end, clamping input outside that range: 0.25 gives
// about 0.156 and 0.5 gives 0.5.
float Smooth(float X)
{
    const float U = FMath::Clamp(X, 0.f, 1.f);
    return (3.f - 2.f * U) * U * U;
}

// Smooth noise between 0 and 1: each whole-number corner gets a fixed pseudo-random value, and
// points between are blended from the four corners around them. Neighbouring cells share corners,
// so there are no jumps, and the same input gives the same value. Flooring keeps this true for
// negative input.
float Noise(float X, float Y)
{
    const float I = std::floor(X);
    const float J = std::floor(Y);
    auto Corner = [](float A, float B)
    {
        const double Z = std::sin(127.1 * A + 311.7 * B) * 43758.547;
        return static_cast<float>(Z - std::floor(Z));
    };
    const float Sx = Smooth(X - I);
    const float Sy = Smooth(Y - J);
    const float Top = Corner(I, J) + (Corner(I + 1, J) - Corner(I, J)) * Sx;
    const float Bottom = Corner(I, J + 1) + (Corner(I + 1, J + 1) - Corner(I, J + 1)) * Sx;
    return Top + (Bottom - Top) * Sy;
}

// Without premultiplying, alpha is kept for normal blending. With it, alpha goes into the colour
// and is then set to 0, so the result adds to the background without covering it: white at alpha
// 0.5 becomes (0.5, 0.5, 0.5, 0). The product is taken in linear colour, before the sRGB
// conversion.
FColor VertexColour(const FLinearColor& Colour, bool bPremultiplied)
{
    if (!bPremultiplied)
    {
        return Colour.ToFColor(true);
    }
    const float A = FMath::Clamp(Colour.A, 0.f, 1.f);
    return FLinearColor(Colour.R * A, Colour.G * A, Colour.B * A, 0.f).ToFColor(true);
}

// Draws cracks as lines that fit the pieces of PaintFlatPlates, as long as both get the same set,
// fit, aspect and piece function. The aspect is passed in because there is no plate to read it
// from; one that isn't positive becomes 16:9. Without EdgeAt nothing is drawn.
void DrawPlateCracks(FVordelPainter& Painter, const FVordelShardSet& Set, const FVordelPictureFit& Fit,
                     FVector2D Aspect, const FVordelPieceFunction& PieceAt, const FVordelEdgeFunction& EdgeAt,
                     const FLinearColor& Colour, float Thickness, bool bPremultiplied)
{
    const std::vector<FVordelPieceState> States = AskPieces(Set, PieceAt);
    const FVordelPlateLook Look;
    const FVector2D A = Aspect.X > 0 && Aspect.Y > 0 ? Aspect : FVector2D(16, 9);
    const FPlacer Placer{CoverSize(Painter.Size, A, Fit.Zoom), FitCentre(Painter.Size, Fit), Fit.Angle,
                         &Look};
    std::vector<FSlateVertex> Vertices;
    std::vector<uint32> Indices;
    for (const FVordelShardEdge& Edge : Set.Edges)
    {
        const float M = EdgeAt ? EdgeAt(Edge) : 0.f;
        if (M <= AlphaFloor || Edge.PieceA < 0)
        {
            continue;
        }
        // When both pieces are unmoved, their copies of the side coincide, and drawing both would
        // make the line stronger than its neighbours. One is enough then, and on the border, where
        // there is no second piece. That case is tested first, so States is never read at -1.
        const bool bOnce =
            Edge.PieceB < 0 || (States[Edge.PieceA].IsIdentity() && States[Edge.PieceB].IsIdentity());
        for (int32 Side = 0; Side < (bOnce ? 1 : 2); ++Side)
        {
            const int32 PieceIndex = Side == 0 ? Edge.PieceA : Edge.PieceB;
            const FVordelPieceState& T = States[PieceIndex];
            // Follows the piece on this side, so a crack fades out along with its piece.
            const float Alpha = Colour.A * M * T.Alpha;
            if (Alpha <= AlphaFloor)
            {
                continue;
            }
            const FVordelShardPiece& Piece = Set.Pieces[PieceIndex];
            Painter.AppendSegment(Vertices, Indices,
                                  Placer.PlaceFlat(ToVector(Set.Points[Edge.PointA]), Piece, T),
                                  Placer.PlaceFlat(ToVector(Set.Points[Edge.PointB]), Piece, T), Thickness,
                                  VertexColour(Colour.CopyWithNewOpacity(Alpha), bPremultiplied));
        }
    }
    Painter.AddCustomVerts(SolidBrush(), std::move(Vertices), std::move(Indices), bPremultiplied, false);
}
} // namespace VordelPaint
