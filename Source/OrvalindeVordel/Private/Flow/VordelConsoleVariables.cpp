/*
 * Defines the game's console variables with their defaults. VordelFlowSaves.cpp overwrites two of
 * them, vordel.Movement.Profile and vordel.Vfx.PixelLookOnWebArt, from the player's profile, so
 * their defaults hold only until then.
 */
#include "Flow/VordelConsoleVariables.h"

namespace VordelCVars
{
TAutoConsoleVariable<int32> CameraKick("vordel.Vfx.CameraKick", 1,
                                       "1 = camera kick on a perfect parry, 0 = off (comfort setting).");

TAutoConsoleVariable<int32> PixelLookOnWebArt(
    "vordel.Vfx.PixelLookOnWebArt", 0,
    "0 = art that is already pixel art (the web version's art, 2D layers, effects) is shown clean at its own "
    "pixels, in the side view and in 3D; 1 = the pixel look runs over it too.");

// The default 2 matches the one in UVordelFlowProfileSave and the fallback of GetMovementProfile,
// so the three have to change together.
TAutoConsoleVariable<int32>
    MovementProfile("vordel.Movement.Profile", 2,
                    "Player movement: 0 = Classic 2D (the web version's), 1 = 3D (ours), "
                    "2 = Balanced (default). Numbers in Content/Data/movement_profiles.json.");

TAutoConsoleVariable<int32> PixelLook("vordel.Vfx.PixelLook", 1,
                                      "1 = pixel-art look in the side view, 0 = off.");

TAutoConsoleVariable<int32>
    Style("vordel.Vfx.Style", 0,
          "The look of the whole picture: 0 = normal, 1 = ink sketch, 2 = night blue, "
          "3 = tape glitch. Starts at 0 in every scene.");
} // namespace VordelCVars
