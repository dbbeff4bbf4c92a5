// The game module: its log category and the shared scene names.
#pragma once

#include "Core/Log.h"
#include "Core/Name.h"

DECLARE_LOG_CATEGORY_EXTERN(LogVordel, Log);

// The scenes, named once for every part that asks for one. Names compare without case.
namespace VordelScenes
{
inline const FName Title("Title");
inline const FName SaveSlots("SaveSlots");
inline const FName Intro("Intro");
inline const FName Prologue("Prologue");
inline const FName Dream("Dream");
inline const FName Void("Void");
inline const FName Breakout("Breakout");
inline const FName Boss("Boss");
inline const FName Credits("Credits");
inline const FName Ending("Ending");
inline const FName Tutorial("Tutorial");
// A name no builder answers; the UI check uses it to reach the gray-box room.
inline const FName UITestNoSuchScene("UITestNoSuchScene");
} // namespace VordelScenes
