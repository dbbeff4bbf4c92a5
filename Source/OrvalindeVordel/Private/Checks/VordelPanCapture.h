// With -VordelPanCapture, short picture sequences of the player for comparing the look frame by
// frame, into Saved/PanCapture: a slow pan along the lane (the default), a walk (-PanCaptureWalk),
// the Cut into 3D (-PanCaptureCut) or a list of moves (-PanCaptureMoves). It counts frames, not
// seconds, from -PanCaptureAfter= seconds of world time on (8 by default), then quits.
#pragma once

#include "Framework/Actor.h"

#include <string>
#include <string_view>

class AVordelPlayerCharacter;

enum class EVordelPanCaptureMode : uint8
{
    Cut,
    Moves,
    Walk,
    Pan,
};

class AVordelPanCaptureActor : public AActor
{
    DECLARE_CLASS(AVordelPanCaptureActor, AActor)
public:
    AVordelPanCaptureActor();
    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

    // The -PanCaptureName= text made one safe file name: letters, digits, '_' and '-' stay, anything
    // else becomes '_', so no name reaches outside the folder; at most MaxNameLength characters.
    // Empty stays empty (the mode's own name is used then).
    static std::string CleanName(std::string_view Given);
    static constexpr size_t MaxNameLength = 100;
    // The picture's path under the Saved folder: PanCapture/<name>_<suffix>.png.
    static std::string PicturePath(const std::string& SavedDir, const std::string& Name,
                                   const std::string& Suffix);
    // The walk's picture at this frame (every fourth frame from 12 to 40 gives 0 to 7), else -1.
    static int32 WalkShotAt(int32 Frame);
    static const char* DefaultName(EVordelPanCaptureMode Mode);

    // In the moves mode, the picture "<name>_<label>.png".
    void TakeShot(const std::string& Label);

    int32 Frame = -1;
    int32 CutShots = 0;
    FVector StartLocation = FVector::ZeroVector;

private:
    void TakeNumberedShot(int32 Number);
    void RunCut(AVordelPlayerCharacter& Player);
    void RunMoves(AVordelPlayerCharacter& Player);
    void RunWalk(AVordelPlayerCharacter& Player);
    void RunPan(AVordelPlayerCharacter& Player);

    EVordelPanCaptureMode Mode = EVordelPanCaptureMode::Pan;
    std::string Name;
};
