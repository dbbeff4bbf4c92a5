// What the screen overlays of the story (the dream shift, the mercy, the cracks, the dissolve and the
// assemble) share: each is a game-instance subsystem that ticks on the core ticker, so that it runs on
// across a change of world and while the game is paused, and shows one widget over the viewport.
#pragma once

#include "Core/SharedPointer.h"
#include "Core/Ticker.h"
#include "Framework/Engine.h"
#include "Object/Object.h"

namespace VordelScreenOverlay
{
// Calls Self's Tick every frame for as long as Self lives and Tick answers true; the ticker goes with
// Self, even when Self was freed without stopping it.
template <typename T> FTSTicker::FDelegateHandle StartTicking(T* Self, bool (T::*Tick)(float))
{
    TWeakObjectPtr<T> WeakSelf(Self);
    return FTSTicker::GetCoreTicker().AddTicker(
        [WeakSelf, Tick](float DeltaTime)
        {
            T* Alive = WeakSelf.Get();
            return Alive && (Alive->*Tick)(DeltaTime);
        });
}

// Ends the ticking and takes the overlay off the viewport.
template <typename TWidget> void Stop(FTSTicker::FDelegateHandle& Handle, TSharedPtr<TWidget>& Overlay)
{
    if (Handle)
    {
        FTSTicker::RemoveTicker(Handle);
        Handle = 0;
    }
    if (Overlay && GEngine && GEngine->GameViewport)
    {
        GEngine->GameViewport->RemoveViewportWidgetContent(Overlay);
    }
    Overlay.reset();
}
} // namespace VordelScreenOverlay
