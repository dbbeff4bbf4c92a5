// The buffer views: with "ShowFlag.VisualizeBuffer 1" the main view shows one of the frame's buffers in
// place of its lit picture, the one "r.BufferVisualizationTarget" names. Only "BaseColor" is kept: each
// surface in its own colour (a lit one its base colour, an unlit one the colour it gives off), with no
// light, shadow, fog, sky, bloom, exposure, tone curve or post material over it. Scene captures keep
// their own light.
#pragma once

#include "Core/CoreTypes.h"

namespace BufferView
{
enum class EBufferView : uint8
{
    None,
    BaseColor,
};

// What the next main view is drawn as: None while the flag is off, or while the target is one this
// renderer does not keep (said once a target).
EBufferView GetActive();
// The full-screen pass that puts the base-colour view into the picture: clamped and display-encoded,
// nothing else.
const char* BaseColorFragment();
} // namespace BufferView
