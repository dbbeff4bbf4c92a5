/*
 * Turns size requests into render targets and keeps track of which scene captures exist and which
 * are due. Target sizing runs through InitCustomFormat, which clamps, stores and then rebuilds the
 * resource. Registration puts a capture on one shared list, and unregistering or destruction takes
 * it off. Between frames a request is just a flag, set by a call or by movement and cleared when
 * TakeCaptureDue reads it.
 */
#include "Framework/SceneCapture.h"

#include "Core/Log.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

IMPLEMENT_CLASS(UTextureRenderTarget2D)
IMPLEMENT_CLASS(USceneCaptureComponent2D)

namespace
{
// Built on first call, so static initialization order does not matter. The pointers are raw and
// own nothing: a capture has to leave the list before its memory goes.
std::vector<USceneCaptureComponent2D*>& Registered()
{
    static std::vector<USceneCaptureComponent2D*> Captures;
    return Captures;
}

int32 ClampSide(int32 Side, const char* Axis)
{
    // A side of 0 becomes 1 and 10000 becomes 8192, each with a warning.
    const int32 Clamped = std::clamp(Side, 1, UTextureRenderTarget2D::MaxSize);
    if (Clamped != Side)
    {
        UE_LOG(LogEngine, Warning, "Render target: %s size %d is out of 1..%d; using %d", Axis, Side,
               UTextureRenderTarget2D::MaxSize, Clamped);
    }
    return Clamped;
}
} // namespace

UTextureRenderTarget2D::UTextureRenderTarget2D()
{
    // A captured view has nothing beyond its edges; repeating would wrap the far side in.
    AddressX = TA_Clamp;
    AddressY = TA_Clamp;
    SRGB = false;
}

void UTextureRenderTarget2D::InitAutoFormat(int32 InSizeX, int32 InSizeY)
{
    InitCustomFormat(InSizeX, InSizeY, RenderTargetFormat);
}

void UTextureRenderTarget2D::InitCustomFormat(int32 InSizeX, int32 InSizeY, ETextureRenderTargetFormat Format)
{
    SizeX = ClampSide(InSizeX, "width");
    SizeY = ClampSide(InSizeY, "height");
    RenderTargetFormat = Format;
    UpdateResource();
}

void UTextureRenderTarget2D::ResizeTarget(int32 InSizeX, int32 InSizeY)
{
    // An unchanged size keeps the current picture, since a new init would replace it with a
    // cleared target.
    if (InSizeX != SizeX || InSizeY != SizeY)
    {
        InitCustomFormat(InSizeX, InSizeY, RenderTargetFormat);
    }
}

USceneCaptureComponent2D::USceneCaptureComponent2D() = default;

void USceneCaptureComponent2D::HideComponent(UPrimitiveComponent* Component)
{
    if (Component && !IsHidden(Component))
    {
        HiddenComponents.emplace_back(Component);
    }
}

void USceneCaptureComponent2D::HideActorComponents(AActor* Actor)
{
    if (!Actor)
    {
        return;
    }
    for (const auto& Owned : Actor->GetComponents())
    {
        // A component of another kind casts to null, which HideComponent ignores.
        HideComponent(Cast<UPrimitiveComponent>(Owned.Get()));
    }
}

void USceneCaptureComponent2D::ShowOnlyComponent(UPrimitiveComponent* Component)
{
    const bool bListed = std::any_of(ShowOnlyComponents.begin(), ShowOnlyComponents.end(),
                                     [Component](const auto& P) { return P.Get() == Component; });
    if (Component && !bListed)
    {
        ShowOnlyComponents.emplace_back(Component);
    }
}

bool USceneCaptureComponent2D::IsHidden(const UPrimitiveComponent* Component) const
{
    return std::any_of(HiddenComponents.begin(), HiddenComponents.end(),
                       [Component](const auto& P) { return P.Get() == Component; });
}

bool USceneCaptureComponent2D::TakeCaptureDue()
{
    // The flag is cleared whatever the answer, so ask once per frame: without bCaptureEveryFrame a
    // second call answers false. Several requests before one call yield one picture.
    const bool bDue = bCaptureEveryFrame || bCaptureRequested;
    bCaptureRequested = false;
    return bDue;
}

const std::vector<USceneCaptureComponent2D*>& USceneCaptureComponent2D::GetRegisteredCaptures()
{
    // This is the live list, not a copy; registering or unregistering a capture while iterating
    // over it invalidates the iterators.
    return Registered();
}

void USceneCaptureComponent2D::OnRegister()
{
    Super::OnRegister();
    Registered().push_back(this);
}

void USceneCaptureComponent2D::OnUnregister()
{
    std::erase(Registered(), this);
    Super::OnUnregister();
}

void USceneCaptureComponent2D::BeginDestroy()
{
    // Freed without being unregistered (a world torn down whole): the renderer must not find it.
    std::erase(Registered(), this);
    Super::BeginDestroy();
}

void USceneCaptureComponent2D::OnUpdateTransform()
{
    Super::OnUpdateTransform();
    // Moving only raises the flag, so many moves within a frame cost one capture.
    if (bCaptureOnMovement && IsRegistered())
    {
        bCaptureRequested = true;
    }
}
