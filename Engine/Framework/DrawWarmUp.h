// The warm-up under a cover: while the screen is covered over a new scene (a fade held black), the
// renderer spends only so long a frame on the first draws of programs it has not drawn with (where a
// software driver builds their code) and leaves the other draws with new programs to the frames after,
// so no frame stalls on them all. Whoever holds the cover turns it on and waits for a whole frame.
#pragma once

namespace DrawWarmUp
{
namespace Detail
{
inline bool& On()
{
    static bool bOn = false;
    return bOn;
}
inline bool& HeldBack()
{
    static bool bHeldBack = false;
    return bHeldBack;
}
} // namespace Detail

inline void SetOn(bool bOn)
{
    Detail::On() = bOn;
}
inline bool IsOn()
{
    return Detail::On();
}
// The renderer's side: the last frame drawn left draws out for the warm-up.
inline void SetHeldBack(bool bHeldBack)
{
    Detail::HeldBack() = bHeldBack;
}
inline bool IsHeldBack()
{
    return Detail::HeldBack();
}
} // namespace DrawWarmUp
