/*
 * Checks the order, layers, clips and pixel positions that drawing calls leave in their lists. The
 * widget tests share a fixture: Add hands the host a recording widget, and Paint empties the
 * element list, lets the host paint into it and reads every box back as an id and a layer. The id
 * travels in the red channel of the box's tint, so the expected lists can name the widgets. The
 * later tests build geometries, element lists and canvas lists of their own and compare what is
 * stored with values worked out by hand.
 */
#include "Slate/Slate.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
// Paints one box over its geometry on its first layer, tinted red by its id, and claims LayersUsed
// layers in all.
class SRecordingWidget : public SLeafWidget
{
public:
    SRecordingWidget(float InId, int32 InLayersUsed) : Id(InId), LayersUsed(InLayersUsed) {}

    // Far from the 800 by 600 the viewport test expects, so a host that laid widgets out at their
    // desired size would fail there.
    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override { return {10, 10}; }

    // Mutable because OnPaint is const; it holds the geometry of the latest paint alone.
    mutable FGeometry LastGeometry;

protected:
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override
    {
        LastGeometry = AllottedGeometry;
        // This brush dies when OnPaint returns, so the element must hold a copy of it, not the
        // pointer.
        const FSlateBrush Brush;
        FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), &Brush,
                                   ESlateDrawEffect::None, FLinearColor(Id, 0, 0));
        // The result is the last layer used, not the next free one: starting on 0 with three
        // layers gives 2, and the next widget then starts on 3.
        return LayerId + LayersUsed - 1;
    }

private:
    float Id;
    int32 LayersUsed;
};

// One box as the tests compare it. Equality is exact even for the float, which holds for the small
// whole ids used here.
struct FPainted
{
    float Id;
    int32 Layer;
    bool operator==(const FPainted&) const = default;
};

// GoogleTest builds a new fixture for each test, so every test starts with an empty host and no
// elements.
class ViewportWidgetHostTest : public ::testing::Test
{
protected:
    // Returns the widget so that a test can still change its visibility, read its geometry or
    // remove it once the host has it.
    TSharedRef<SRecordingWidget> Add(float Id, int32 ZOrder, int32 LayersUsed = 1)
    {
        TSharedRef<SRecordingWidget> Widget = MakeShared<SRecordingWidget>(Id, LayersUsed);
        Host.AddViewportWidgetContent(Widget, ZOrder);
        return Widget;
    }

    std::vector<FPainted> Paint()
    {
        // Without this the boxes of an earlier paint would be counted again.
        Elements.Reset();
        Host.Paint(Elements);
        std::vector<FPainted> Painted;
        for (const FSlateDrawElement& Element : Elements.GetElements())
        {
            // Kept in list order, unsorted, so a comparison checks the order of drawing as well as
            // the layers.
            Painted.push_back({Element.Tint.R, Element.Layer});
        }
        return Painted;
    }

    FViewportWidgetHost Host;
    FSlateWindowElementList Elements;
};

TEST_F(ViewportWidgetHostTest, PaintsInAscendingZOrderWithEqualZInInsertionOrder)
{
    Add(1, 5);
    Add(2, -1);
    Add(3, 5);
    Add(4, 0);

    // Z -1 comes first, then 0, then the two widgets at 5 in the order they were added: ids 2, 4,
    // 1, 3.
    EXPECT_EQ(Paint(), (std::vector<FPainted>{{2, 0}, {4, 1}, {1, 2}, {3, 3}}));
}

TEST_F(ViewportWidgetHostTest, EachWidgetStartsOnTheLayerAfterThePreviousOnesLast)
{
    Add(1, 0, 3);
    Add(2, 1, 1);
    Add(3, 2, 2);

    // Widget 1 claims layers 0 to 2 though it draws on 0 alone, widget 2 takes 3, and widget 3
    // claims 4 and 5.
    EXPECT_EQ(Paint(), (std::vector<FPainted>{{1, 0}, {2, 3}, {3, 4}}));
    // The list still holds the first paint's boxes, yet layers count from 0 again and the last one
    // claimed is 5.
    EXPECT_EQ(Host.Paint(Elements), 5);
}

TEST_F(ViewportWidgetHostTest, OnlyCollapsedAndHiddenWidgetsAreSkipped)
{
    const std::pair<EVisibility, bool> Cases[] = {
        {EVisibility::Visible, true},
        {EVisibility::Collapsed, false},
        {EVisibility::Hidden, false},
        {EVisibility::HitTestInvisible, true},
        {EVisibility::SelfHitTestInvisible, true},
    };
    for (const auto& [Visibility, bPainted] : Cases)
    {
        // The host outlives each case, so the previous pair must go before the next is added.
        Host.RemoveAllViewportWidgets();
        // Set after the widget was added, so the host has to look at the visibility when it
        // paints.
        Add(1, 0)->SetVisibility(Visibility);
        Add(2, 1);

        // A skipped widget takes no layer.
        const std::vector<FPainted> Expected =
            bPainted ? std::vector<FPainted>{{1, 0}, {2, 1}} : std::vector<FPainted>{{2, 0}};
        EXPECT_EQ(Paint(), Expected) << static_cast<int>(Visibility);
    }
}

TEST_F(ViewportWidgetHostTest, WidgetsCoverTheViewportAndAreClippedToIt)
{
    const TSharedRef<SRecordingWidget> Widget = Add(1, 0);
    // The size a host has before one is set.
    EXPECT_EQ(Host.GetViewportSize(), FVector2D(1280, 720));

    Host.SetViewportSize({800, 600});
    // A size with a zero side is ignored, and the 800 by 600 set before it stays.
    Host.SetViewportSize({0, 600});
    Paint();

    EXPECT_EQ(Host.GetViewportSize(), FVector2D(800, 600));
    EXPECT_EQ(Widget->LastGeometry.GetAbsolutePosition(), FVector2D(0, 0));
    EXPECT_EQ(Widget->LastGeometry.GetLocalSize(), FVector2D(800, 600));
    ASSERT_EQ(Elements.Num(), 1);
    EXPECT_EQ(Elements.GetElements()[0].ClipRect, FSlateRect(0, 0, 800, 600));
    // The host takes its own clip off the list again, so whoever paints next is not cut to the
    // viewport.
    EXPECT_EQ(Elements.GetClipRect(), FSlateRect::Unbounded());
}

TEST_F(ViewportWidgetHostTest, AddingTwiceKeepsTheFirstPlaceAndRemovalForgetsTheWidget)
{
    const TSharedRef<SRecordingWidget> First = Add(1, 0);
    const TSharedRef<SRecordingWidget> Second = Add(2, 1);
    // Adding a widget again neither duplicates it nor moves it: had Z 9 been taken, widget 1 would
    // paint after widget 2.
    Host.AddViewportWidgetContent(First, 9);
    // A null widget is ignored, so the count below stays at two.
    Host.AddViewportWidgetContent(nullptr, 0);

    EXPECT_EQ(Host.NumWidgets(), 2);
    EXPECT_EQ(Paint(), (std::vector<FPainted>{{1, 0}, {2, 1}}));

    Host.RemoveViewportWidgetContent(First);
    EXPECT_FALSE(Host.HasWidget(First));
    EXPECT_TRUE(Host.HasWidget(Second));

    Host.RemoveAllViewportWidgets();
    EXPECT_EQ(Host.NumWidgets(), 0);
    EXPECT_TRUE(Paint().empty());
}

TEST(SlateGeometryTest, ChildrenArePlacedAndScaledInTheParentsUnits)
{
    const FGeometry Parent({100, 50}, {400, 300}, 2.f);

    const FGeometry Child = Parent.MakeChild({10, 20}, {30, 40});
    // Offsets are scaled by the parent before its position is added: 100 + 10 * 2 = 120 and 50 +
    // 20 * 2 = 90.
    EXPECT_EQ(Child.GetAbsolutePosition(), FVector2D(120, 90));
    EXPECT_EQ(Child.GetLocalSize(), FVector2D(30, 40));
    EXPECT_EQ(Child.GetAbsoluteSize(), FVector2D(60, 80));
    EXPECT_EQ(Child.Scale, 2.f);
    // A child's scale multiplies its parent's: 2 * 0.5 = 1.
    EXPECT_EQ(Parent.MakeChild({0, 0}, {1, 1}, 0.5f).Scale, 1.f);

    const FPaintGeometry Paint = Child.ToPaintGeometry({5, 5}, {10, 10});
    // The offset and size are in the child's units, at scale 2: 120 + 5 * 2 = 130, 90 + 5 * 2 =
    // 100, and 10 becomes 20 pixels.
    EXPECT_EQ(Paint.DrawPosition, FVector2D(130, 100));
    EXPECT_EQ(Paint.DrawSize, FVector2D(20, 20));
    EXPECT_EQ(Paint.DrawScale, 2.f);

    EXPECT_EQ(Child.AbsoluteToLocal(Child.LocalToAbsolute({7, 3})), FVector2D(7, 3));
    // A scale of 0 has no inverse; the answer is the origin, not the result of dividing 4 by 0.
    EXPECT_EQ(FGeometry({5, 5}, {1, 1}, 0.f).AbsoluteToLocal({9, 9}), FVector2D(0, 0));
}

TEST(SlateElementListTest, NestedClipsIntersectAndPoppingRestoresTheOuterOne)
{
    FSlateWindowElementList List;
    EXPECT_EQ(List.GetClipRect(), FSlateRect::Unbounded());

    List.PushClip({0, 0, 100, 100});
    List.PushClip({50, 50, 200, 200});
    EXPECT_EQ(List.GetClipRect(), FSlateRect(50, 50, 100, 100));

    // Shares no area with the clip in force, which leaves an empty clip, not an inverted one that
    // still draws.
    List.PushClip({300, 300, 400, 400});
    EXPECT_TRUE(List.GetClipRect().IsEmpty());

    List.PopClip();
    List.PopClip();
    EXPECT_EQ(List.GetClipRect(), FSlateRect(0, 0, 100, 100));
    List.PopClip();
    // One pop more than the three pushes; it must leave the list unbounded.
    List.PopClip();
    EXPECT_EQ(List.GetClipRect(), FSlateRect::Unbounded());
}

TEST(SlateElementListTest, BoxesKeepGeometryClipAndTheirOwnCopyOfTheBrush)
{
    FSlateWindowElementList List;
    const FGeometry Geometry({10, 20}, {50, 25}, 2.f);
    FSlateBrush Brush;
    Brush.DrawAs = ESlateBrushDrawType::Box;
    Brush.Margin = FMargin(0.25f);
    // Any address would do, since the test compares the pointer and nothing else.
    Brush.SetResourceObject(&List);
    Brush.ResourceName = "T_Panel";

    List.PushClip({0, 0, 64, 64});
    FSlateDrawElement::MakeBox(List, 3, Geometry.ToPaintGeometry(), &Brush,
                               ESlateDrawEffect::NoBlending | ESlateDrawEffect::Additive, FLinearColor::Red);
    // Changed after the call: the element must still show the values the brush had when the box
    // was made.
    Brush.ResourceName = "T_Other";
    Brush.Margin = FMargin(0.f);

    ASSERT_EQ(List.Num(), 1);
    const FSlateDrawElement& Box = List.GetElements()[0];
    EXPECT_EQ(Box.Type, ESlateDrawElementType::Box);
    EXPECT_EQ(Box.Layer, 3);
    EXPECT_EQ(Box.Position, FVector2D(10, 20));
    // The local 50 by 25 times the scale of 2; the position was in window pixels already and stays
    // as it is.
    EXPECT_EQ(Box.Size, FVector2D(100, 50));
    EXPECT_EQ(Box.Scale, 2.f);
    EXPECT_EQ(Box.ClipRect, FSlateRect(0, 0, 64, 64));
    EXPECT_TRUE(EnumHasAnyFlags(Box.DrawEffects, ESlateDrawEffect::Additive));
    EXPECT_FALSE(EnumHasAnyFlags(Box.DrawEffects, ESlateDrawEffect::PreMultipliedAlpha));
    EXPECT_EQ(Box.Tint, FLinearColor::Red);
    EXPECT_EQ(Box.Brush.GetResourceName(), FName("T_Panel"));
    EXPECT_EQ(Box.Brush.GetResourceObject(), &List);
    EXPECT_EQ(Box.Brush.Margin, FMargin(0.25f));
    EXPECT_EQ(Box.Brush.GetUVRegion(), FSlateUVRegion());
}

TEST(SlateElementListTest, ElementsWithNothingToDrawAreLeftOut)
{
    FSlateWindowElementList List;
    const FPaintGeometry Geometry({0, 0}, {10, 10}, 1.f);
    FSlateBrush Invisible;
    Invisible.DrawAs = ESlateBrushDrawType::NoDrawType;

    FSlateDrawElement::MakeBox(List, 0, Geometry, nullptr);
    FSlateDrawElement::MakeBox(List, 0, Geometry, &Invisible);
    FSlateDrawElement::MakeRotatedBox(List, 0, Geometry, nullptr);
    // A single point makes no line.
    FSlateDrawElement::MakeLines(List, 0, Geometry, {{1, 1}});
    FSlateDrawElement::MakeText(List, 0, Geometry, "", FSlateFontInfo());
    FSlateDrawElement::MakeGradient(List, 0, Geometry, {}, Orient_Vertical);
    // Two indices do not make a whole triangle.
    FSlateDrawElement::MakeCustomVerts(List, 0, nullptr, {{}, {}, {}}, {0, 1});
    // Index 3 points past the three vertices, whose last index is 2.
    FSlateDrawElement::MakeCustomVerts(List, 0, nullptr, {{}, {}, {}}, {0, 1, 3});

    EXPECT_EQ(List.Num(), 0);
}

TEST(SlateElementListTest, PointsPivotsAndStopsAreStoredInWindowPixels)
{
    FSlateWindowElementList List;
    const FPaintGeometry Geometry({10, 20}, {40, 20}, 2.f);
    const FSlateBrush Brush;

    FSlateDrawElement::MakeLines(List, 0, Geometry, {{0, 0}, {5, 5}}, ESlateDrawEffect::None,
                                 FLinearColor::Green, false, 1.5f);
    FSlateDrawElement::MakeGradient(
        List, 0, Geometry, {{{0, 0}, FLinearColor::Black}, {{20, 0}, FLinearColor::White}}, Orient_Vertical);
    FSlateDrawElement::MakeRotatedBox(List, 0, Geometry, &Brush, ESlateDrawEffect::None, 0.5f);
    FSlateDrawElement::MakeRotatedBox(List, 0, Geometry, &Brush, ESlateDrawEffect::None, 0.5f,
                                      FVector2D(1, 2));
    FSlateDrawElement::MakeRotatedBox(List, 0, Geometry, &Brush, ESlateDrawEffect::None, 0.5f,
                                      FVector2D(1, 2), FSlateDrawElement::RelativeToWorld);

    ASSERT_EQ(List.Num(), 5);
    const std::vector<FSlateDrawElement>& E = List.GetElements();
    // Local points are scaled, then moved by the draw position: 5 * 2 + 10 = 20 and 5 * 2 + 20 =
    // 30.
    EXPECT_EQ(E[0].Points, (std::vector<FVector2D>{{10, 20}, {20, 30}}));
    // Thickness scales as well: 1.5 * 2 = 3.
    EXPECT_EQ(E[0].Thickness, 3.f);
    EXPECT_FALSE(E[0].bAntialias);
    EXPECT_EQ(E[0].Tint, FLinearColor::Green);
    EXPECT_EQ(E[1].GradientStops[1].Position, FVector2D(50, 20));
    EXPECT_EQ(E[1].GradientStops[1].Color, FLinearColor::White);
    EXPECT_EQ(E[2].Angle, 0.5f);
    // With no pivot given the box turns about its centre. The draw size is in pixels already, so
    // it is halved but not scaled: 10 + 40 / 2 = 30 and 20 + 20 / 2 = 30.
    EXPECT_EQ(E[2].RotationPoint, FVector2D(30, 30));
    // A pivot is local to the element by default: 10 + 1 * 2 = 12 and 20 + 2 * 2 = 24.
    EXPECT_EQ(E[3].RotationPoint, FVector2D(12, 24));
    // RelativeToWorld takes the pivot as window pixels, unchanged.
    EXPECT_EQ(E[4].RotationPoint, FVector2D(1, 2));
}

TEST(SlateElementListTest, TextAndCustomVertsKeepTheirData)
{
    FSlateWindowElementList List;
    FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle("Bold", 18.f);
    Font.LetterSpacing = 50;

    FSlateDrawElement::MakeText(List, 2, FPaintGeometry({4, 8}, {100, 20}, 1.f), "Grüße", Font,
                                ESlateDrawEffect::None, FLinearColor::Yellow);
    FSlateDrawElement::MakeCustomVerts(List, 4, nullptr,
                                       {{{10, 40}, {0, 0}, FColor::White},
                                        {{30, 40}, {1, 0}, FColor::White},
                                        {{20, 10}, {0.5, 1}, FColor::Black}},
                                       {0, 1, 2});

    ASSERT_EQ(List.Num(), 2);
    const FSlateDrawElement& Text = List.GetElements()[0];
    EXPECT_EQ(Text.Text, "Grüße");
    EXPECT_EQ(Text.Font.FamilyName, FName("Roboto"));
    EXPECT_EQ(Text.Font.TypefaceFontName, FName("Bold"));
    EXPECT_EQ(Text.Font.Size, 18.f);
    EXPECT_EQ(Text.Font.LetterSpacing, 50);
    EXPECT_EQ(Text.Tint, FLinearColor::Yellow);

    const FSlateDrawElement& Verts = List.GetElements()[1];
    EXPECT_EQ(Verts.Type, ESlateDrawElementType::CustomVerts);
    // Position and size are the bounds of the vertices: x runs from 10 to 30 and y from 10 to 40.
    EXPECT_EQ(Verts.Position, FVector2D(10, 10));
    EXPECT_EQ(Verts.Size, FVector2D(20, 30));
    EXPECT_EQ(Verts.Vertices[2].Color, FColor::Black);
    EXPECT_EQ(Verts.Indices, (std::vector<uint32>{0, 1, 2}));
    EXPECT_EQ(Verts.Brush.GetResourceObject(), nullptr);
}

TEST(CanvasDrawListTest, KeepsRecordsInDrawingOrder)
{
    FCanvasDrawList Canvas(640, 360);
    Canvas.DrawRect(FLinearColor::Red, 1, 2, 3, 4);
    Canvas.DrawText("HP 100", FLinearColor::White, 5, 6, 1.5f);
    Canvas.DrawLine(7, 8, 9, 10, FLinearColor::Blue, 2.f);

    ASSERT_EQ(Canvas.Num(), 3);
    const std::vector<FCanvasDrawItem>& Items = Canvas.GetItems();
    EXPECT_EQ(Items[0].Type, ECanvasDrawType::Rect);
    EXPECT_EQ(Items[0].Size, FVector2D(3, 4));
    EXPECT_EQ(Items[1].Text, "HP 100");
    EXPECT_EQ(Items[1].Scale, 1.5f);
    EXPECT_EQ(Items[2].Position, FVector2D(7, 8));
    // The second point itself, not an extent from the first.
    EXPECT_EQ(Items[2].EndPosition, FVector2D(9, 10));
    EXPECT_EQ(Items[2].Thickness, 2.f);

    Canvas.Reset();
    EXPECT_EQ(Canvas.Num(), 0);
    // Reset drops the records but keeps the canvas size.
    EXPECT_EQ(Canvas.SizeX, 640);
}
} // namespace
