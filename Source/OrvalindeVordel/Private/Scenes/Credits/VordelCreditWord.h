// One word of the credits standing in the corridor: a flat letter part per character cut from the UI
// kit's pixel font. It falls into place, may be cut once it has been read, and then bursts into its
// letters, which fly, bounce and come to rest on the floor. The credits scene drives it every tick. A
// title's heading is cut from the logo's heading pictures instead, and without the kit's font the
// letters are world text.
#pragma once

#include "Core/Math.h"
#include "Framework/Actor.h"
#include "Kit/VordelLogoLetters.h"
#include "Object/Fields.h"
#include "VordelFighting.h"

#include <string>
#include <vector>

class UBoxComponent;
class UMaterialInstanceDynamic;
class USceneComponent;

struct FVordelCreditPiece
{
    TWeakObjectPtr<USceneComponent> Part;
    float RestX = 0.f;
    FVector Offset = FVector::ZeroVector;
    FVector Velocity = FVector::ZeroVector;
    FVector Spin = FVector::ZeroVector;
    FVector Angles = FVector::ZeroVector;
    bool bResting = false;
};

// One row of a credit block as the corridor lays it out (the credits screen has rows of its own).
struct FVordelCreditLineRow
{
    std::string Text;
    float PixelSize = 4.f;
    FLinearColor Colour = FLinearColor::White;
    bool bHeading = false;
};

class AVordelCreditWord : public AActor, public ISwordHittable
{
    DECLARE_CLASS(AVordelCreditWord, AActor)
public:
    AVordelCreditWord();

    void ReceiveSwordHit(AActor* Hitter, float Damage) override;

    void BuildLetters(const std::string& InText, float PixelSize, const FLinearColor& Colour, bool bHeading);
    void TickWord(float SceneSeconds, float DeltaSeconds);
    bool CanBeCut() const;
    // Capitals of the heading pictures; none for a character the table lacks.
    static const FVordelHeadingLetter* FindHeadingLetter(char Character);

    float ReadSeconds = 3.f;
    float HitStopSeconds = 0.06f;
    float ThrowSpeed = 420.f;
    float Gravity = 1700.f;
    TObjectPtr<USceneComponent> Root;
    TObjectPtr<UBoxComponent> Box;
    std::vector<TObjectPtr<UMaterialInstanceDynamic>> LetterMaterials;
    UPROPERTIES(ReadSeconds, HitStopSeconds, ThrowSpeed, Gravity, Root, Box, LetterMaterials)

    std::string Text;
    std::vector<FVordelCreditPiece> Pieces;
    FRotator PieceBaseRotation = FRotator(0, 90, 0);
    int32 BlockIndex = 0;
    int32 RowIndex = 0;
    float TargetZ = 0.f;
    bool bPlaneLetters = false;
    bool bHeadingLetters = false;
    FVector RestLocation = FVector::ZeroVector;
    float Height = 50.f;
    float Width = 0.f;
    float AppearTime = 0.f;
    float DropHeight = 1200.f;
    float DropSeconds = 1.2f;
    float TimeSinceLanded = 0.f;
    bool bLanded = false;
    bool bCut = false;
    bool bPiecesLanded = false;

private:
    void TickPieces(float DeltaSeconds);
};
