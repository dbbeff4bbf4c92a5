// Text standing in the world: a line or a few lines in the engine's font, a given height in
// centimetres and one colour, lit by nothing (signs glow). The letters stand in the component's Y-Z
// plane and read from its front (+X), running toward -Y; a negative Y scale writes them mirror-wise.
#pragma once

#include "Framework/Components.h"

#include <string>

class UMaterialInstanceDynamic;
class UStaticMesh;
class UTexture2D;

enum EHorizTextAlignment : uint8
{
    EHTA_Left,
    EHTA_Center,
    EHTA_Right,
};

enum EVerticalTextAlignment : uint8
{
    EVRTA_TextTop,
    EVRTA_TextCenter,
    EVRTA_TextBottom,
};

class UTextRenderComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UTextRenderComponent, UPrimitiveComponent)
public:
    UTextRenderComponent();

    void SetText(const std::string& Value);
    const std::string& GetText() const { return Text; }
    void SetWorldSize(float Value);
    void SetTextRenderColor(FColor Value);
    void SetHorizontalAlignment(EHorizTextAlignment Value);
    void SetVerticalAlignment(EVerticalTextAlignment Value);
    // "Regular", "Medium", "Light", "Bold" or "Italic".
    void SetTypeface(FName Value);

    // The text's box before the component's scale: (0, width, height) in centimetres; zero for no
    // text or when the font is missing.
    FVector GetTextLocalSize() const;
    // The same with the component's scale (its absolute value).
    FVector GetTextWorldSize() const;

    // Built when first drawn after a change: one quad over a picture of the letters.
    UStaticMesh* GetDrawnStaticMesh() const override;
    int32 GetNumMaterials() const override { return 1; }
    UMaterialInterface* GetMaterial(int32 Index) const override;
    void SetMaterial(int32 Index, UMaterialInterface* Material) override;
    FBox GetLocalBounds() const override;

    // The height of one line in centimetres.
    float WorldSize = 24.f;
    FColor TextRenderColor = FColor::White;
    EHorizTextAlignment HorizontalAlignment = EHTA_Left;
    EVerticalTextAlignment VerticalAlignment = EVRTA_TextBottom;
    FName Typeface = "Regular";

private:
    // The box's top-left corner (in Y and Z) for the alignment, before the scale.
    FVector2D BoxCorner(const FVector& Size) const;
    void Rebuild() const;
    void MarkTextDirty();

    std::string Text;
    mutable bool bDirty = true;
    mutable TObjectPtr<UStaticMesh> Quad;
    mutable TObjectPtr<UTexture2D> Glyphs;
    mutable TObjectPtr<UMaterialInstanceDynamic> TextMaterial;
    // A material set in slot 0 in place of the engine's text material.
    TObjectPtr<UMaterialInterface> CustomMaterial;
};
